// The read-only run of one user-written statement: what runs, what is refused with the
// server's reason, and that nothing of a run reaches the next one or the connection's other work.

#include "adotest.h"

#include "platform/ado/readonlyrun.h"
#include "platform/server/credentials.h"

using adotest::Db;
using adotest::errorsOf;

namespace {

// The runs are made as the login the check-in and cost-accounting programs share, so that a
// right only the administrator holds cannot make a case pass.
class ReadOnlyRun : public Db {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE things (id serial PRIMARY KEY, name varchar(20))");
        db.exec("INSERT INTO things (name) VALUES ('a;b'), ('c')");
        const QString login = QStringLiteral("QELMS");
        conn = ado::Connection::create();
        ASSERT_TRUE(conn->Open(QStringLiteral("provider=SQLOLEDB;user id=%1;pwd=%2;initial catalog=%3;"
                                              "data source=(local)")
                                   .arg(login, programPassword(login), db.name())))
            << errorsOf(*conn);
    }
    static QString programPassword(const QString& login) {
        server::Credentials::Files files;
        files.local = testsupport::cluster().options().credentialsFile;
        return server::Credentials(files).password(QStringLiteral("(local)"), login);
    }
    QString count() { return db.scalar("SELECT count(*) FROM things"); }
    // A grid's write-back on the same connection: changes one row's name through the
    // recordset; answers the names of all rows afterwards.
    QString writeBack(int id, const QString& name) {
        auto rs = ado::Recordset::create();
        if (!rs->Open("SELECT id, name FROM things ORDER BY id", conn, ado::CursorType::Keyset,
                      ado::LockType::Optimistic))
            return QString::fromStdString("open failed: " + errorsOf(*conn));
        for (rs->MoveFirst(); !rs->Eof() && rs->Value("id").toInt() != id; rs->MoveNext()) {
        }
        if (rs->Eof() || !rs->SetValue("name", name) || !rs->Update())
            return QString::fromStdString("write-back failed: " + errorsOf(*conn));
        return db.scalar("SELECT string_agg(id || '=' || name, ',' ORDER BY id) FROM things");
    }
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
        {"SELECT * FROM things ;\n  ", 2},
        {"SELECT * FROM things -- the lot", 2},
        {"SELECT * FROM things /* the lot */", 2},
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

TEST_F(ReadOnlyRun, AnythingButAQueryIsRefusedAndAWriteBackAfterwardsTouchesOnlyItsRow) {
    struct Case {
        const char* sql;
        const char* reason; // part of the server's message
    };
    const Case cases[] = {
        {"SELECT 1; DELETE FROM things", "multiple commands"},
        {"DELETE FROM things", "syntax error"},
        {"WITH d AS (DELETE FROM things RETURNING *) SELECT * FROM d", "data-modifying"},
        {"SELECT * INTO copied FROM things", "INTO"},
        {"SELECT nextval('things_id_seq')", "read-only transaction"},
        // Statements whose effect the rollback would not undo.
        {"PREPARE ado_w1(int) AS DELETE FROM things WHERE id <> $1", "syntax error"},
        {"DEALLOCATE ado_w1", "syntax error"},
        {"DEALLOCATE ALL", "syntax error"},
        {"SET statement_timeout = 1", "syntax error"},
        {"SELECT 1; SET statement_timeout = 1", "multiple commands"},
        // Server functions whose effect outlives the transaction are not the program's to call.
        {"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = current_user "
         "AND pid <> pg_backend_pid()",
         "permission denied"},
        {"SELECT pg_cancel_backend(pg_backend_pid())", "permission denied"},
        {"SELECT pg_logical_emit_message(false, 'x', 'y')", "permission denied"},
    };
    QString names[] = {"a;b", "c"};
    auto expected = [&] { return QStringLiteral("1=%1,2=%2").arg(names[0], names[1]); };
    int round = 0;
    for (const Case& c : cases) {
        // A cached write-back statement exists before the run.
        const int id = 1 + round % 2;
        names[id - 1] = QStringLiteral("r%1").arg(++round);
        ASSERT_EQ(writeBack(id, names[id - 1]), expected()) << c.sql;
        EXPECT_FALSE(ado::OpenReadOnly(conn, QString::fromLatin1(c.sql))) << c.sql;
        EXPECT_TRUE(conn->Errors().Description().contains(QLatin1String(c.reason))) << c.sql << "\n"
                                                                                    << errorsOf(*conn);
        EXPECT_EQ(conn->TransactionLevel(), 0);
        names[id - 1] = QStringLiteral("s%1").arg(round);
        EXPECT_EQ(writeBack(id, names[id - 1]), expected()) << c.sql;
    }
    conn->SetCommandTimeout(1);
    EXPECT_FALSE(ado::OpenReadOnly(conn, "SELECT count(*) FROM generate_series(1, 100000) a, "
                                         "generate_series(1, 100000) b"));
    EXPECT_TRUE(conn->Errors().Description().contains("statement timeout")) << errorsOf(*conn);
    EXPECT_EQ(count(), "2");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_class WHERE relname = 'copied'"), "0");
}

TEST_F(ReadOnlyRun, AStatementLeftPreparedByEarlierWorkIsForgottenByTheRun) {
    // Whatever a session holds prepared goes with the run, so no name can be taken over.
    ASSERT_TRUE(conn->Execute("PREPARE ado_w1(int) AS DELETE FROM things WHERE id <> $1")) << errorsOf(*conn);
    ASSERT_TRUE(ado::OpenReadOnly(conn, "SELECT 1")) << errorsOf(*conn);
    EXPECT_EQ(writeBack(2, "z"), "1=a;b,2=z");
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
