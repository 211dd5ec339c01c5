// The key-counter record class, and the fixed widths every record class keeps.
#include "codetablesdb.h"

#include "fennic/codetables/records.h"

using namespace fennic;

namespace fennictest {
namespace {

class NextNumberRecord : public CodeTablesDb {};

TEST_F(NextNumberRecord, ACounterStartsAtOneAndCountsOn) {
    clsNextNumber n;
    EXPECT_EQ(n.GetNextNumber("ZZCOUNTER"), 1);
    EXPECT_EQ(scalar("SELECT maxnumber FROM nextnumber WHERE tablename = 'ZZCOUNTER'"), "1");
    EXPECT_EQ(n.GetNextNumber("ZZCOUNTER"), 2);
    EXPECT_EQ(scalar("SELECT maxnumber FROM nextnumber WHERE tablename = 'zzcounter'"), "2");
}

TEST_F(NextNumberRecord, SyncOnlyForACounterOfATableKeyedByItsNameAndID) {
    db.exec("DELETE FROM nextnumber WHERE tablename IN ('nvc', 'l_shift')");
    db.exec("INSERT INTO nextnumber (tablename, maxnumber) VALUES ('NVC', 3), ('l_shift', 4)");
    db.exec("INSERT INTO nvc (nvcid, nvctypeid, fil, nvcperacre) VALUES (5, 1, 1, 1), (9, 1, 2, 2)");
    clsNextNumber n;
    EXPECT_TRUE(n.Sync("NVC"));
    EXPECT_EQ(scalar("SELECT maxnumber FROM nextnumber WHERE tablename = 'nvc'"), "9");
    // The key of l_shift is shiftid, not l_shiftID.
    EXPECT_FALSE(n.Sync("l_shift"));
    EXPECT_EQ(scalar("SELECT maxnumber FROM nextnumber WHERE tablename = 'l_shift'"), "4");
    const struct {
        const char* name;
    } refused[] = {{"NOSUCHTABLE"}, {"nvc'; DELETE FROM nvc; --"}, {"nvc' OR '1'='1"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(n.Sync(r.name));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM nvc"), "2");
    EXPECT_EQ(scalar("SELECT maxnumber FROM nextnumber WHERE tablename = 'nvc'"), "9");
}

TEST(FixedWidthText, CutsAndTrims) {
    clsShift s;
    s.setShiftCode("DAY");
    EXPECT_EQ(s.ShiftCode(), "D");
    s.setDescription(" x ");
    EXPECT_EQ(s.Description(), "x");
    clsKind k;
    k.setDescription(QString(22, 'a'));
    EXPECT_EQ(k.Description().size(), 20);
    clsAgencyGroup g;
    g.setDescription(QString(45, 'b'));
    EXPECT_EQ(g.Description().size(), 40);
}

} // namespace
} // namespace fennictest
