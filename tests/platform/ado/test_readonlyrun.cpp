// The read-only run of one user-written statement: what runs, what is refused with the
// server's reason, and that nothing of a run reaches the next one or the connection's other work.

#include "adotest.h"

#include "platform/ado/readonlyrun.h"

using adotest::Db;
using adotest::errorsOf;

namespace {

class ReadOnlyRun : public Db {
protected:
    void SetUp() override {
        Db::SetUp();
        exec("CREATE TABLE things (id serial PRIMARY KEY, name varchar(20))");
        exec("INSERT INTO things (name) VALUES ('a;b'), ('c')");
    }
    QString count() { return db.scalar("SELECT count(*) FROM things"); }
};

} // namespace

TEST_F(ReadOnlyRun, OneReadingStatementRuns) {
    struct Case {
        const char* sql;
        int rows;
    };
    const Case cases[] = {
        {"SELECT * FROM things WHERE name = 'a;b'", 1},
        {"SELECT * FROM things -- ; delete from things\n", 2},
        {"SELECT * FROM things;", 2},
        {"WITH t AS (SELECT * FROM things) SELECT * FROM t", 2},
    };
    for (const Case& c : cases) {
        ado::RecordsetPtr rs = ado::OpenReadOnly(conn, QString::fromLatin1(c.sql));
        ASSERT_TRUE(rs) << c.sql << "\n" << errorsOf(*conn);
        EXPECT_EQ(rs->RecordCount(), c.rows) << c.sql;
        EXPECT_FALSE(rs->ActiveConnection()) << c.sql;
    }
    // Values bind to the markers.
    ado::RecordsetPtr rs =
        ado::OpenReadOnly(conn, "SELECT name FROM things WHERE name = ?", {QStringLiteral("c")});
    ASSERT_TRUE(rs) << errorsOf(*conn);
    EXPECT_EQ(rs->Value(0).toString(), "c");
}

TEST_F(ReadOnlyRun, WritesSecondStatementsAndLongRunsAreRefusedWithTheServersReason) {
    struct Case {
        const char* sql;
        const char* reason; // part of the server's message
    };
    const Case cases[] = {
        {"SELECT 1; DELETE FROM things", "multiple commands"},
        {"DELETE FROM things", "read-only transaction"},
        {"WITH d AS (DELETE FROM things RETURNING *) SELECT * FROM d", "read-only transaction"},
        {"SELECT * INTO copied FROM things", "read-only transaction"},
        {"SELECT nextval('things_id_seq')", "read-only transaction"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ado::OpenReadOnly(conn, QString::fromLatin1(c.sql))) << c.sql;
        EXPECT_TRUE(conn->Errors().Description().contains(QLatin1String(c.reason))) << c.sql << "\n"
                                                                                    << errorsOf(*conn);
        EXPECT_EQ(conn->TransactionLevel(), 0);
    }
    conn->SetCommandTimeout(1);
    EXPECT_FALSE(ado::OpenReadOnly(conn, "SELECT count(*) FROM generate_series(1, 100000) a, "
                                         "generate_series(1, 100000) b"));
    EXPECT_TRUE(conn->Errors().Description().contains("statement timeout")) << errorsOf(*conn);
    EXPECT_EQ(count(), "2");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_class WHERE relname = 'copied'"), "0");
}

TEST_F(ReadOnlyRun, NothingOfARunReachesTheNextOrTheConnectionsOtherWork) {
    ASSERT_TRUE(ado::OpenReadOnly(conn, "SELECT set_config('application_name', 'leaked', false)"))
        << errorsOf(*conn);
    ASSERT_TRUE(ado::OpenReadOnly(conn, "SELECT pg_advisory_lock(4711)")) << errorsOf(*conn);
    ado::RecordsetPtr rs = ado::OpenReadOnly(
        conn,
        "SELECT current_setting('application_name') AS app, current_setting('transaction_read_only') AS ro, "
        "(SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()) AS locks");
    ASSERT_TRUE(rs) << errorsOf(*conn);
    EXPECT_NE(rs->Value("app").toString(), "leaked");
    EXPECT_EQ(rs->Value("locks").toInt(), 0);
    // The connection writes again outside the run.
    ASSERT_TRUE(conn->Execute("INSERT INTO things (name) VALUES ('d')")) << errorsOf(*conn);
    EXPECT_EQ(count(), "3");
    rs = ado::Recordset::create();
    ASSERT_TRUE(rs->Open(
        "SELECT current_setting('transaction_read_only') AS ro, current_setting('statement_timeout') "
        "AS t",
        conn));
    EXPECT_EQ(rs->Value("ro").toString(), "off");
    EXPECT_EQ(rs->Value("t").toString(), "0");
}

TEST_F(ReadOnlyRun, RefusedInsideAnOpenTransaction) {
    ASSERT_TRUE(conn->BeginTrans());
    ASSERT_TRUE(conn->Execute("INSERT INTO things (name) VALUES ('e')"));
    EXPECT_FALSE(ado::OpenReadOnly(conn, "SELECT * FROM things"));
    EXPECT_TRUE(conn->Errors().Description().contains("open transaction"));
    EXPECT_EQ(conn->TransactionLevel(), 1);
    ASSERT_TRUE(conn->CommitTrans());
    EXPECT_EQ(count(), "3");
}
