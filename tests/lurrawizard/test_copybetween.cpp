/*
 * Runs ado::CopyBetween from one PostgreSQL test database to another and compares the two ends
 * with plain SQL. Rows go in through the test database, the copy runs over two separately opened
 * connections, and results are read back through the test databases again, so the copying
 * connections do not vouch for themselves. The second test reuses one pair of connections across
 * two failing copies and a good one.
 */
#include "platform/ado/connection.h"
#include "platform/ado/copy.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

const char* kTable = "CREATE TABLE kinds (i integer, b bigint, s smallint, t text, c citext, v varchar(20), "
                     "d timestamp, m numeric(19,4), r real, f double precision, y bytea, k boolean)";

ado::ConnectionPtr open(const testsupport::TestDatabase& db) {
    auto c = ado::Connection::create();
    EXPECT_TRUE(c->Open(db.adoConnectionString())) << c->Errors().Description().toStdString();
    return c;
}

} // namespace

TEST(CopyBetween, EveryColumnTypeArrivesUnchanged) {
    testsupport::TestDatabase a, b;
    a.exec(kTable);
    b.exec(kTable);
    // The values sit at edges: 3000000000 does not fit 32 bits, and v is '' in one row and NULL in
    // another.
    a.exec(
        "INSERT INTO kinds VALUES "
        "(1, 3000000000, -7, 'it''s', 'Ca\u00e9', '', '2026-07-02 06:30:15.25', 1234567.8912, 0.1, 1e-300, "
        "'\\x00ff0a', true),"
        "(-1, NULL, NULL, NULL, NULL, NULL, NULL, -0.0001, NULL, NULL, NULL, NULL),"
        "(0, -9000000000, 32767, E'tab\\there\\nline', 'back\\slash', 'x', '1899-12-30 14:30', 0, -3.5, 2.5, "
        "'', false)");
    auto ca = open(a), cb = open(b);
    qint64 rows = 0;
    ASSERT_TRUE(ado::CopyBetween(*ca, "SELECT i, b, s, t, c, v, d, m, r, f, y, k FROM kinds", *cb, "kinds",
                                 {"i", "b", "s", "t", "c", "v", "d", "m", "r", "f", "y", "k"}, &rows))
        << cb->Errors().Description().toStdString();
    EXPECT_EQ(rows, 3);
    // The row's text form covers all twelve columns at once, and ordering by i makes the sum
    // independent of arrival order.
    const QString sum = "SELECT md5(string_agg(kinds::text, '|' ORDER BY i)) FROM kinds";
    EXPECT_EQ(a.scalar(sum), b.scalar(sum));
    EXPECT_EQ(b.scalar("SELECT count(*) FROM kinds WHERE v = ''"), "1");
    EXPECT_EQ(b.scalar("SELECT count(*) FROM kinds WHERE v IS NULL"), "1");
}

TEST(CopyBetween, AColumnTheTargetLacksFailsAndLeavesNothing) {
    testsupport::TestDatabase a, b;
    a.exec("CREATE TABLE t (i integer, extra text)");
    b.exec("CREATE TABLE t (i integer)");
    a.exec("INSERT INTO t VALUES (1, 'x'), (2, 'y')");
    auto ca = open(a), cb = open(b);
    EXPECT_FALSE(ado::CopyBetween(*ca, "SELECT i, extra FROM t", *cb, "t", {"i", "extra"}));
    EXPECT_FALSE(cb->Errors().Description().isEmpty());
    EXPECT_EQ(b.scalar("SELECT count(*) FROM t"), "0");
    // A failing source breaks the target's copy off: nothing arrives.
    b.exec("ALTER TABLE t ADD extra text");
    // Row i=1 yields 1/(1-2) = -1 and row i=2 divides by zero, so the source can fail after a good
    // row.
    EXPECT_FALSE(ado::CopyBetween(*ca, "SELECT i, 1/(i-2) FROM t", *cb, "t", {"i", "extra"}));
    EXPECT_EQ(b.scalar("SELECT count(*) FROM t"), "0");
    // Both connections work on afterwards.
    EXPECT_TRUE(ado::CopyBetween(*ca, "SELECT i, extra FROM t", *cb, "t", {"i", "extra"}));
    EXPECT_EQ(b.scalar("SELECT count(*) FROM t"), "2");
}
