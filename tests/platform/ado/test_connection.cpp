#include "adotest.h"

#include "platform/ado/backend.h"
#include "platform/server/localserver.h"
#include "platform/server/servercatalogue.h"
#include "platform/vb/currency.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>

using namespace ado;
using adotest::errorsOf;

namespace {

class ConnectionTest : public adotest::Db {};

QString connText(const QString& user, const QString& pwd, const QString& database, const QString& server) {
    return QStringLiteral(
               "provider=SQLOLEDB;Persist security info=False;user id=%1;pwd=%2;initial catalog=%3;"
               "data source=%4;connect timeout = 15")
        .arg(user, pwd, database, server);
}

} // namespace

namespace ado::detail {
PGconn* pgNative(Backend* backend);
}

namespace {

// How often the connection waited for the server's answer while `step` ran: the turns from what
// it sent to what it read, in its session's trace.
int roundTrips(ado::Connection& c, const std::function<void()>& step) {
    PGconn* native = ado::detail::pgNative(c.backend());
    char* text = nullptr;
    size_t size = 0;
    FILE* trace = open_memstream(&text, &size);
    PQtrace(native, trace);
    PQsetTraceFlags(native, PQTRACE_SUPPRESS_TIMESTAMPS);
    step();
    PQuntrace(native);
    std::fclose(trace);
    int turns = 0;
    char last = 0;
    for (const QByteArray& line : QByteArray(text, static_cast<qsizetype>(size)).split('\n')) {
        if (line.isEmpty()) continue;
        if (line[0] == 'B' && last == 'F') ++turns;
        last = line[0];
    }
    std::free(text);
    return turns;
}

} // namespace

TEST_F(ConnectionTest, OpensExecutesAndReadsForward) {
    EXPECT_EQ(conn->State(), ObjectState::Open);
    EXPECT_EQ(conn->Engine(), Engine::PostgreSQL);
    EXPECT_EQ(conn->DefaultDatabase(), db.name());
    exec("CREATE TABLE people (id int PRIMARY KEY, name citext, born date, paid numeric(19,4), flag "
         "smallint)");
    long affected = 0;
    ASSERT_TRUE(conn->Execute("INSERT INTO people VALUES (1, 'Ann', '2001-02-03', 12.5, 1), "
                              "(2, 'Bob', NULL, NULL, 0)",
                              &affected))
        << errorsOf(*conn);
    EXPECT_EQ(affected, 2);
    RecordsetPtr rs = conn->Execute("SELECT * FROM People ORDER BY id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->State(), ObjectState::Open);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields().Count(), 5);
    EXPECT_EQ(rs->Value("ID").userType(), QMetaType::Int);
    EXPECT_EQ(rs->Value("id").toInt(), 1);
    EXPECT_EQ(rs->Value("NAME").toString(), "Ann");
    EXPECT_EQ(rs->Value("born").toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
    EXPECT_EQ(rs->Value("paid").value<vb::Currency>(), vb::Currency::fromRaw(125000));
    EXPECT_EQ(rs->Value("flag").userType(), QMetaType::Short);
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_EQ(rs->Value(1).toString(), "Bob");
    EXPECT_TRUE(rs->Value("born").isNull());
    EXPECT_TRUE(rs->Value("paid").isNull());
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_TRUE(rs->Eof());
    // A statement without rows answers a closed recordset.
    RecordsetPtr none = conn->Execute("UPDATE people SET flag = 2", &affected);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->State(), ObjectState::Closed);
    EXPECT_EQ(affected, 2);
}

TEST_F(ConnectionTest, ReportsFailedOpensWithTheServerNumbers) {
    const auto& c = testsupport::cluster();
    struct Case {
        const char* what;
        QString text;
        long number;
        long nativeError;
    };
    const Case cases[] = {
        {"wrong password", connText(c.adminUser(), "WRONG", db.name(), "(local)"), err::LoginFailed,
         native::LoginFailed},
        {"unknown user", connText("nobody_here", "x", db.name(), "(local)"), err::LoginFailed,
         native::LoginFailed},
        {"missing database", connText(c.adminUser(), c.adminPassword(), "no_such_db", "(local)"),
         err::ProviderFailed, native::CannotOpenDatabase},
        {"unknown server", connText(c.adminUser(), c.adminPassword(), db.name(), "NOWHERE\\CORVANE"),
         err::ProviderFailed, native::ServerNotFound},
    };
    for (const auto& k : cases) {
        auto other = Connection::create();
        EXPECT_FALSE(other->Open(k.text)) << k.what;
        EXPECT_EQ(other->State(), ObjectState::Closed) << k.what;
        ASSERT_GE(other->Errors().Count(), 1) << k.what;
        EXPECT_EQ(other->Errors().Number(), k.number) << k.what << "\n" << errorsOf(*other);
        EXPECT_EQ(other->Errors().NativeError(), k.nativeError) << k.what << "\n" << errorsOf(*other);
        // The password never shows in what the connection reports.
        EXPECT_FALSE(other->Errors().Description().contains(c.adminPassword())) << k.what;
        EXPECT_FALSE(other->ConnectionString().contains(c.adminPassword())) << k.what;
    }
}

TEST_F(ConnectionTest, RefusesAnotherOpenAndWorkAfterClose) {
    EXPECT_FALSE(conn->Open(db.adoConnectionString()));
    EXPECT_EQ(conn->Errors().Number(), err::ObjectOpen);
    conn->Close();
    EXPECT_EQ(conn->State(), ObjectState::Closed);
    EXPECT_FALSE(conn->Execute("SELECT 1"));
    EXPECT_EQ(conn->Errors().Number(), err::InvalidConnection);
    auto rs = Recordset::create();
    EXPECT_FALSE(rs->Open("SELECT 1", conn));
    EXPECT_FALSE(rs->Open("SELECT 1", nullptr));
    // Open again with the text it had.
    ASSERT_TRUE(conn->Open()) << errorsOf(*conn);
    EXPECT_TRUE(conn->Execute("SELECT 1"));
    // A recordset keeps its connection alive after the caller lets go of it.
    ASSERT_TRUE(rs->Open("SELECT 1 AS one", conn));
    conn.reset();
    EXPECT_EQ(rs->ActiveConnection()->State(), ObjectState::Open);
    EXPECT_EQ(rs->Value("one").toInt(), 1);
}

// The server's list of sessions names a session as its text asks, else by the program.
TEST_F(ConnectionTest, AnApplicationNameInTheTextNamesTheSession) {
    const struct {
        QString extra;
        QString named;
    } cases[] = {
        {QString(), QCoreApplication::applicationName().isEmpty() ? QStringLiteral("corvane")
                                                                  : QCoreApplication::applicationName()},
        {QStringLiteral(";Application Name = Tovan (listing databases)"),
         QStringLiteral("Tovan (listing databases)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.toStdString());
        auto other = Connection::create();
        ASSERT_TRUE(other->Open(db.adoConnectionString() + c.extra)) << errorsOf(*other);
        RecordsetPtr rs = other->Execute("SELECT current_setting('application_name')");
        ASSERT_TRUE(rs && !rs->Eof()) << errorsOf(*other);
        EXPECT_EQ(rs->Value(0).toString(), c.named);
    }
}

TEST(ConnectionLoss, ReportsAStoppedServerAndOpensAgainInALaterAction) {
    // A private server, so that stopping it disturbs no other test.
    QTemporaryDir dir(QStringLiteral("/tmp/cva-XXXXXX"));
    QFile::setPermissions(dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    server::LocalServer s({dir.path() + "/data", dir.path() + "/s.ini", true});
    QString error;
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    // The programs name it as a server of the catalogue.
    ASSERT_NO_FATAL_FAILURE(testsupport::writeServerCatalogue(
        QStringLiteral("[Servers]\nPRIVATE\\CORVANE=%1:%2\n").arg(s.endpoint().host).arg(s.endpoint().port)));

    auto conn = Connection::create();
    const QString text = connText(s.adminUser(), s.adminPassword(), "postgres", "private\\corvane");
    ASSERT_TRUE(conn->Open(text)) << errorsOf(*conn);
    ASSERT_TRUE(conn->Execute("CREATE TABLE kept (n integer)")) << errorsOf(*conn);
    auto rs = Recordset::create();
    ASSERT_TRUE(rs->Open("SELECT 1 AS one", conn));
    int starts = 0;
    conn->SetServerStarter([&](QString*) {
        ++starts;
        return false;
    });
    ASSERT_TRUE(s.stop(&error)) << error.toStdString();

    // The action that finds the link broken, and every later statement of it, says so; the
    // connection still counts as open, as the platform's does.
    beginAction();
    EXPECT_FALSE(conn->Execute("SELECT 1"));
    EXPECT_EQ(conn->Errors().NativeError(), native::CommunicationLink) << errorsOf(*conn);
    EXPECT_EQ(conn->State(), ObjectState::Open);
    EXPECT_TRUE(conn->LinkLost());
    EXPECT_FALSE(rs->Requery());
    EXPECT_EQ(conn->Errors().NativeError(), native::CommunicationLink) << errorsOf(*conn);
    EXPECT_EQ(starts, 0);
    // Rows already read stay readable.
    EXPECT_EQ(rs->Value("one").toInt(), 1);

    // A later action tries once to open it again; the server is still down, so it says why.
    beginAction();
    EXPECT_FALSE(conn->Execute("SELECT 1"));
    EXPECT_EQ(conn->Errors().NativeError(), native::ServerNotFound) << errorsOf(*conn);
    EXPECT_EQ(starts, 1);
    const quint64 told = lostLinkCount();
    EXPECT_FALSE(conn->Execute("SELECT 1"));
    EXPECT_EQ(conn->Errors().NativeError(), native::CommunicationLink) << errorsOf(*conn);
    // Asked again in the same action, by the statement or by the program: no second try, no news.
    EXPECT_FALSE(conn->Reopen());
    EXPECT_EQ(conn->Errors().NativeError(), native::CommunicationLink) << errorsOf(*conn);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(lostLinkCount(), told);

    // Back: not in the action that last tried, but in the next one, on the same object.
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    EXPECT_FALSE(conn->Execute("SELECT 1"));
    beginAction();
    EXPECT_TRUE(conn->Execute("SELECT 1")) << errorsOf(*conn);
    EXPECT_FALSE(conn->LinkLost());
    EXPECT_TRUE(rs->Requery()) << errorsOf(*conn);

    // Lost inside a transaction: nothing of it stays, and no later action writes on a new
    // session as if it belonged to it until the caller has ended the transaction.
    ASSERT_TRUE(conn->BeginTrans());
    ASSERT_TRUE(conn->Execute("INSERT INTO kept VALUES (1)"));
    ASSERT_TRUE(s.stop(&error)) << error.toStdString();
    EXPECT_FALSE(conn->Execute("INSERT INTO kept VALUES (2)"));
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    beginAction();
    EXPECT_FALSE(conn->Execute("INSERT INTO kept VALUES (3)"));
    EXPECT_EQ(conn->Errors().NativeError(), native::CommunicationLink) << errorsOf(*conn);
    EXPECT_FALSE(conn->CommitTrans());
    EXPECT_EQ(conn->TransactionLevel(), 0);
    EXPECT_FALSE(conn->Execute("INSERT INTO kept VALUES (4)"));
    beginAction();
    auto count = conn->Execute("SELECT count(*) FROM kept");
    ASSERT_TRUE(count) << errorsOf(*conn);
    EXPECT_EQ(count->Value(0).toInt(), 0);

    // Broken under a statement the layer runs for itself (a read-only run's clean-up): lost all
    // the same, so a later action opens it again instead of taking it as closed on purpose.
    ASSERT_TRUE(s.stop(&error)) << error.toStdString();
    beginAction();
    conn->backend()->forgetPreparedStatements();
    EXPECT_TRUE(conn->LinkLost());
    EXPECT_EQ(conn->State(), ObjectState::Open);
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    beginAction();
    EXPECT_TRUE(conn->Execute("SELECT 1")) << errorsOf(*conn);
    EXPECT_FALSE(conn->LinkLost());

    // A rolled-back transaction ends as well; a connection closed on purpose is not opened again.
    ASSERT_TRUE(conn->BeginTrans());
    ASSERT_TRUE(s.stop(&error)) << error.toStdString();
    EXPECT_FALSE(conn->Execute("INSERT INTO kept VALUES (5)"));
    EXPECT_TRUE(conn->RollbackTrans());
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    conn->Close();
    beginAction();
    EXPECT_FALSE(conn->Execute("SELECT 1"));
    EXPECT_EQ(conn->Errors().Number(), err::InvalidConnection);
    EXPECT_EQ(conn->State(), ObjectState::Closed);
    ASSERT_TRUE(conn->Open(text)) << errorsOf(*conn);
    EXPECT_TRUE(conn->Execute("SELECT 1"));
    conn->Close();
    s.destroy();
}

// A link lost under a commit, or under a write outside a transaction, may have lost only the
// server's answer: the caller is told the changes may have been stored, not that they failed.
TEST_F(ConnectionTest, ALinkLostUnderACommitSaysTheChangesMayHaveBeenStored) {
    exec("CREATE TABLE kept (n integer)");
    exec("CREATE TABLE cut (n integer)");
    // The session ends itself from inside the statement, as a server stopped at once would.
    exec("CREATE FUNCTION cut_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
    exec("CREATE TRIGGER cut_now BEFORE INSERT ON cut FOR EACH ROW EXECUTE FUNCTION cut_session()");
    exec("CREATE FUNCTION cut_proc(presourceid integer DEFAULT -1) RETURNS integer LANGUAGE plpgsql AS $$ "
         "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN 1; END $$");
    exec("CREATE PROCEDURE cut_call() LANGUAGE plpgsql AS $$ BEGIN "
         "PERFORM pg_terminate_backend(pg_backend_pid()); END $$");
    // A function the catalogue marks as a read changes nothing.
    exec("CREATE FUNCTION cut_read() RETURNS integer LANGUAGE plpgsql STABLE AS $$ BEGIN "
         "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN 1; END $$");
    exec("CREATE TABLE cut_at_commit (n integer)");
    exec("CREATE CONSTRAINT TRIGGER cut_later AFTER INSERT ON cut_at_commit DEFERRABLE INITIALLY DEFERRED "
         "FOR EACH ROW EXECUTE FUNCTION cut_session()");

    const auto endIdle = [this](ado::Connection& c) {
        const RecordsetPtr pid = c.Execute("SELECT pg_backend_pid()");
        db.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid->Value(0).toInt()));
    };
    const struct {
        const char* what;
        std::function<bool(ado::Connection&)> run;
        const char* state;
    } cases[] = {
        {"a write outside a transaction",
         [](ado::Connection& c) { return bool(c.Execute("INSERT INTO cut VALUES (1)")); }, "08007"},
        {"a bound write outside a transaction",
         [](ado::Connection& c) { return bool(c.Execute("INSERT INTO cut VALUES (?)", {1})); }, "08007"},
        {"a row written back outside a transaction",
         [this](ado::Connection&) {
             auto rs = Recordset::create();
             return rs->Open("SELECT n FROM cut", conn, CursorType::Keyset, LockType::Optimistic) &&
                    rs->AddNew({"n"}, {1});
         },
         "08007"},
        // The server is asked afterwards: the session ended inside the commit, which rolled back.
        {"the commit",
         [](ado::Connection& c) {
             return c.BeginTrans() && c.Execute("INSERT INTO cut_at_commit VALUES (1)") && c.CommitTrans();
         },
         "08S01"},
        // A procedure's own statements may have written and committed.
        {"a procedure outside a transaction",
         [](ado::Connection& c) { return bool(c.Execute("cut_proc", nullptr, CommandType::StoredProc)); },
         "08007"},
        // Every other road to a procedure, as the programs take them.
        {"a procedure command with its values",
         [this](ado::Connection&) {
             Command command;
             command.SetActiveConnection(conn);
             command.SetCommandType(CommandType::StoredProc);
             command.SetCommandText("cut_proc");
             command.Parameters().Append(
                 command.CreateParameter("pResourceid", DataType::Integer, ParameterDirection::Input, 0, 7));
             return bool(command.Execute());
         },
         "08007"},
        {"a recordset opened on a procedure",
         [this](ado::Connection&) {
             auto rs = Recordset::create();
             return rs->Open("cut_proc", conn, CursorType::ForwardOnly, LockType::ReadOnly,
                             CommandType::StoredProc);
         },
         "08007"},
        {"a procedure called in a statement",
         [](ado::Connection& c) { return bool(c.Execute("SELECT dbo.Cut_Proc (1)")); }, "08007"},
        {"a procedure called in a statement with values",
         [](ado::Connection& c) { return bool(c.Execute("SELECT n FROM cut_proc(?) n", {1})); }, "08007"},
        {"a procedure's row opened as a recordset",
         [this](ado::Connection&) {
             auto rs = Recordset::create();
             return rs->Open("SELECT * FROM cut_proc(?)", conn, {1}, CursorType::ForwardOnly,
                             LockType::ReadOnly);
         },
         "08007"},
        {"a procedure command by its text",
         [this](ado::Connection&) {
             Command command;
             command.SetActiveConnection(conn);
             command.SetCommandText("SELECT cut_proc(?)");
             return bool(command.Execute(nullptr, {1}));
         },
         "08007"},
        {"a CALL", [](ado::Connection& c) { return bool(c.Execute("CALL cut_call()")); }, "08007"},
        {"a read function", [](ado::Connection& c) { return bool(c.Execute("SELECT cut_read()")); }, "08S01"},
        // Ended from outside while idle: the layer's own question about the function finds it gone,
        // and the call itself is never sent.
        {"a procedure named on a session ended while idle",
         [&](ado::Connection& c) {
             endIdle(c);
             return bool(c.Execute("SELECT cut_proc(1)"));
         },
         "08S01"},
        // The server ended the session (stopped, restarted) before the write was sent: nothing
        // can have been stored.
        {"a write on a session ended while idle",
         [&](ado::Connection& c) {
             endIdle(c);
             return bool(c.Execute("INSERT INTO kept VALUES (?)", {1}));
         },
         "08S01"},
        {"a row written back on a session ended while idle",
         [&](ado::Connection& c) {
             auto rs = Recordset::create();
             if (!rs->Open("SELECT n FROM kept", conn, CursorType::Keyset, LockType::Optimistic)) return true;
             endIdle(c);
             return rs->AddNew({"n"}, {1});
         },
         "08S01"},
        {"a commit on a session ended while idle",
         [&](ado::Connection& c) {
             if (!c.BeginTrans() || !c.Execute("INSERT INTO kept VALUES (1)")) return true;
             endIdle(c);
             return c.CommitTrans();
         },
         "08S01"},
        {"a procedure called in a statement inside a transaction",
         [](ado::Connection& c) { return c.BeginTrans() && c.Execute("SELECT cut_proc(1)"); }, "08S01"},
        // Nothing can have been kept: the transaction had not reached its commit.
        {"a write inside a transaction",
         [](ado::Connection& c) { return c.BeginTrans() && c.Execute("INSERT INTO cut VALUES (1)"); },
         "08S01"},
        {"a procedure inside a transaction",
         [](ado::Connection& c) {
             return c.BeginTrans() && c.Execute("cut_proc", nullptr, CommandType::StoredProc);
         },
         "08S01"},
        {"a read",
         [](ado::Connection& c) { return bool(c.Execute("SELECT pg_terminate_backend(pg_backend_pid())")); },
         "08S01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ado::beginAction();
        ASSERT_TRUE(conn->Execute("SELECT 1")) << errorsOf(*conn);
        EXPECT_FALSE(c.run(*conn));
        EXPECT_TRUE(conn->LinkLost());
        EXPECT_EQ(conn->Errors().NativeError(), native::CommunicationLink) << errorsOf(*conn);
        EXPECT_EQ(conn->Errors().SQLState().toStdString(), c.state) << errorsOf(*conn);
        EXPECT_EQ(conn->Errors().Description().contains(QLatin1String("may have been stored")),
                  QByteArray(c.state) == "08007")
            << errorsOf(*conn);
        // In words, naming the server and raised by this suite's layer.
        EXPECT_TRUE(conn->Errors().Description().startsWith("The connection to the server (local) was lost"))
            << errorsOf(*conn);
        EXPECT_EQ(conn->Errors().Item(0).Source, "Corvane data layer");
        if (conn->TransactionLevel() > 0) conn->RollbackTrans();
        ado::beginAction(); // the next action opens the session again
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM kept"), "0");
}

// A session the server ended while the program stood idle (restarted between two presses) holds
// nothing of the next action: its first statement, a read or a write, goes on a new session
// unseen, and counts no failure. Only when no new session can be had is the link lost.
TEST_F(ConnectionTest, ASessionEndedBetweenActionsIsOpenedAgainByTheNextActionsFirstStatement) {
    exec("CREATE TABLE kept (n integer)");
    const struct {
        const char* what;
        std::function<bool()> first;
    } cases[] = {
        {"a read", [this] { return bool(conn->Execute("SELECT count(*) FROM kept")); }},
        {"a bound write", [this] { return bool(conn->Execute("INSERT INTO kept VALUES (?)", {1})); }},
        {"a transaction begun", [this] { return conn->BeginTrans() && conn->CommitTrans(); }},
        {"a recordset opened",
         [this] {
             auto rs = Recordset::create();
             return rs->Open("SELECT n FROM kept", conn, CursorType::Keyset, LockType::Optimistic);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ado::beginAction();
        ASSERT_TRUE(conn->Execute("SELECT 1")) << errorsOf(*conn);
        testsupport::endSessions(db);
        ado::beginAction();
        const quint64 failures = ado::serverFailures();
        EXPECT_TRUE(c.first()) << errorsOf(*conn);
        EXPECT_FALSE(conn->LinkLost());
        EXPECT_EQ(ado::serverFailures(), failures);
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM kept"), "1");

    // Ended within the action, after a statement of it ran: lost, never finished on a new session.
    ado::beginAction();
    ASSERT_TRUE(conn->Execute("SELECT 1")) << errorsOf(*conn);
    testsupport::endSessions(db);
    EXPECT_FALSE(conn->Execute("INSERT INTO kept VALUES (2)"));
    EXPECT_TRUE(conn->LinkLost());
    EXPECT_EQ(conn->Errors().NativeError(), native::CommunicationLink) << errorsOf(*conn);

    // Ended between actions with the server still away: the first statement says the link went.
    ado::beginAction();
    ASSERT_TRUE(conn->Execute("SELECT 1")) << errorsOf(*conn);
    {
        const testsupport::ServerAway away(db);
        const quint64 failures = ado::serverFailures();
        EXPECT_FALSE(conn->Execute("INSERT INTO kept VALUES (3)"));
        EXPECT_TRUE(conn->LinkLost());
        EXPECT_EQ(conn->Errors().NativeError(), native::CommunicationLink) << errorsOf(*conn);
        EXPECT_TRUE(ado::namesLostLink(conn->Errors().Description())) << errorsOf(*conn);
        // One statement refused, one failure: a step that counts them takes it for one.
        EXPECT_EQ(ado::serverFailures(), failures + 1);
    }
    EXPECT_TRUE(conn->Execute("SELECT 1")) << errorsOf(*conn);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM kept"), "1");
}

// A commit asks the server once, with what a lost answer needs to be asked after; one the server
// refuses says why, rolls back and leaves the session working.
TEST_F(ConnectionTest, ACommitIsOneRoundTripAndOneTheServerRefusesSaysWhy) {
    exec("CREATE TABLE kept (n integer)");
    exec("CREATE TABLE parent (n integer PRIMARY KEY)");
    exec("CREATE TABLE child (n integer REFERENCES parent DEFERRABLE INITIALLY DEFERRED)");
    const struct {
        const char* what;
        const char* sql;
        bool stored;
    } cases[] = {
        {"a transaction that wrote", "INSERT INTO kept VALUES (1)", true},
        {"a transaction that wrote nothing", "SELECT count(*) FROM kept", true},
        {"a row its key refuses at the commit", "INSERT INTO child VALUES (7)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ado::beginAction();
        const RecordsetPtr session = conn->Execute("SELECT pg_backend_pid()");
        ASSERT_TRUE(session) << errorsOf(*conn);
        const QVariant pid = session->Value(0);
        ASSERT_TRUE(conn->BeginTrans()) << errorsOf(*conn);
        ASSERT_TRUE(conn->Execute(c.sql)) << errorsOf(*conn);
        bool committed = false;
        EXPECT_EQ(roundTrips(*conn, [&] { committed = conn->CommitTrans(); }), 1);
        EXPECT_EQ(committed, c.stored) << errorsOf(*conn);
        EXPECT_EQ(ado::actionStored(), c.stored);
        EXPECT_EQ(conn->TransactionLevel(), 0);
        if (!c.stored) {
            EXPECT_EQ(conn->Errors().SQLState(), "23503") << errorsOf(*conn);
            EXPECT_EQ(conn->Errors().NativeError(), native::ConstraintConflict) << errorsOf(*conn);
        }
        const RecordsetPtr after = conn->Execute("SELECT pg_backend_pid()");
        ASSERT_TRUE(after) << errorsOf(*conn);
        EXPECT_EQ(after->Value(0), pid);
        EXPECT_FALSE(conn->LinkLost());
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM kept"), "1");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM child"), "0");
}
