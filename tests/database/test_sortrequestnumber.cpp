// The request-number sort key: the key bytes of readable numbers, the order it
// gives within a category, and a key for unreadable numbers that sorts them last.
#include "tests/database/pgconn.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* requestNumber; // nullptr for Null
    const char* hexKey;
};

class SortRequestNumberKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SortRequestNumberKey, GivesTheKeyBytes) {
    static testsupport::TestDatabase db;
    dbtest::Connection c(db.connInfo());
    ASSERT_TRUE(c.ok());
    const KeyCase k = GetParam();
    auto key = c.value(
        "select encode(dbo.f_SortRequestNumber($1), 'hex')",
        {k.requestNumber ? std::optional<QString>(QString::fromUtf8(k.requestNumber)) : std::nullopt});
    ASSERT_TRUE(key) << c.lastError().toStdString();
    EXPECT_EQ(key->toStdString(), k.hexKey);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortRequestNumberKey,
    ::testing::Values(KeyCase{nullptr, "00000000"}, KeyCase{"", "00000000"}, KeyCase{"   ", "00000000"},
                      KeyCase{"C-2", "00000000000002"}, KeyCase{"C-10", "0000000000000a"},
                      KeyCase{"E-12.3", "0000000000000c000003"},
                      KeyCase{"O-1.2.3", "00000000000001000002000003"},
                      // two characters: one empty piece, which reads as 0
                      KeyCase{"C-", "00000000000000"}, KeyCase{"A-7.", "00000000000007000000"},
                      KeyCase{"C- 5 ", "00000000000005"}, KeyCase{"C-+5", "00000000000005"},
                      // only the three low bytes of a piece take part
                      KeyCase{"S-16777217", "00000000000001"}, KeyCase{"S-16777215", "00000000ffffff"},
                      // only the first 20 characters are read
                      KeyCase{"O-1.2.3.4.5.6.7.8.99999",
                              "000000000000010000020000030000040000050000060000070000080000"
                              "63"},
                      // unreadable: above every readable key, then the text upper-cased
                      KeyCase{"C", "ffffffff43"}, KeyCase{"C-2a", "ffffffff432d3241"},
                      KeyCase{"c-x.1", "ffffffff432d582e31"}, KeyCase{"E-1.-", "ffffffff452d312e2d"}));

TEST(SortRequestNumber, OrdersNumbersWithinACategoryAndUnreadableLast) {
    testsupport::TestDatabase db;
    db.exec("create table req (rn text);"
            "insert into req values ('C-10'), ('C-2'), ('C-2.10'), ('C-2.1'), ('C-1'), ('C'), ('C-zz'), "
            "(null), ('C-100'), ('C-2.2')");
    EXPECT_EQ(
        db.scalar("select string_agg(coalesce(rn, '<null>'), ' ' order by dbo.f_sortrequestnumber(rn), rn) "
                  "from req"),
        "<null> C-1 C-2 C-2.1 C-2.2 C-2.10 C-10 C-100 C C-zz");
    // The statements the programs send keep working with an unreadable number.
    EXPECT_EQ(db.scalar("select count(*) from (select rn from req order by left(rn, 1), "
                        "dbo.f_SortRequestNumber(rn) asc) q"),
              "10");
}

} // namespace
