// The division record: its record operations and the copies to other days.

#include "fennic/daily/clsdivision.h"
#include "platform/vb/datetime.h"
#include "tests/fennic/frame/framedb.h"

#include <gtest/gtest.h>

namespace {

class Divisions : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        db.exec("insert into division values (10, 1, 'A', 2, '2024-07-01', 50, 30, 20, 'North''s')");
    }
    QString divisions() {
        return scalar(
            "select string_agg(concat_ws('/', divisionid > 10, incidentid, divisioncode, shiftid, "
            "coalesce(to_char(divisiondate, 'MM/DD'), '-'), fedpct, statepct, otherpct, description), "
            "' ' order by divisiondate nulls first, divisionid) from division");
    }
    fennic::clsDivision division;
};

TEST_F(Divisions, AutoCopiesToEveryDayUpToToday) {
    const QDate today = vb::Today().date();
    division.Auto(today, 10);
    division.Auto(today.addDays(2), 10);
    EXPECT_EQ(scalar("select count(*) from division"), "1");
    division.Auto(today.addDays(-3), 10);
    EXPECT_EQ(scalar("select count(*) || ' ' || (max(divisiondate)::date = current_date) || ' ' || "
                     "(min(divisiondate)::date = current_date - 2) from division where divisionid <> 10"),
              "3 true true");
    EXPECT_EQ(division.mclsError.number, 0);
}

TEST_F(Divisions, CopyRecord) {
    EXPECT_TRUE(division.CopyRecord(10, ""));
    EXPECT_TRUE(division.CopyRecord(10, "07/05/2024"));
    EXPECT_FALSE(division.CopyRecord(999, "07/05/2024"));
    EXPECT_EQ(divisions(), "f/1/A/2/07/01/50/30/20/North's t/1/A/2/07/01/50/30/20/North's "
                           "t/1/A/2/07/05/50/30/20/North's");
    // The object's own properties are not changed.
    EXPECT_EQ(division.DivisionId, 0);
}

TEST_F(Divisions, InsertRetrieveUpdateDelete) {
    division.IncidentId = 3;
    division.setDivisionCode("B'X");
    division.ShiftId = 4;
    division.setDivisionDate("");
    division.FedPct = 33.5f;
    division.StatePct = 66.5f;
    division.setDescription("O'Brien's ridge and everything beyond it");
    ASSERT_TRUE(division.InsertRecord());
    EXPECT_GT(division.DivisionId, 10);
    EXPECT_EQ(divisions(), "t/3/B'/4/-/33.5/66.5/0/O'Brien's ridge and every f/1/A/2/07/01/50/30/20/North's");

    fennic::clsDivision read;
    ASSERT_TRUE(read.RetriveRecord(10));
    EXPECT_EQ(read.DivisionCode(), "A");
    EXPECT_EQ(read.DivisionDate(), "07/01/2024");
    EXPECT_EQ(read.Description(), "North's");
    EXPECT_FLOAT_EQ(read.OtherPct, 20);
    // A missing id leaves the properties as they were.
    EXPECT_FALSE(read.RetriveRecord(999));
    EXPECT_EQ(read.DivisionId, 10);
    EXPECT_EQ(read.Description(), "North's");

    read.setDivisionDate("07/09/2024");
    read.FedPct = 100;
    read.StatePct = 0;
    read.OtherPct = 0;
    EXPECT_TRUE(read.UpdateRecord());
    EXPECT_EQ(
        scalar("select to_char(divisiondate, 'MM/DD') || ' ' || fedpct from division where divisionid = 10"),
        "07/09 100");

    // Without an id the object's own row goes.
    EXPECT_TRUE(division.DeleteRecord());
    EXPECT_TRUE(read.DeleteRecord(10));
    EXPECT_FALSE(read.DeleteRecord(10));
    EXPECT_EQ(scalar("select count(*) from division"), "0");
    read.DivisionId = 10;
    EXPECT_FALSE(read.UpdateRecord());
}

} // namespace
