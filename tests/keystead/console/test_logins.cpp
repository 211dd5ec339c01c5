// The console's log-in on a cluster of the test's own (roles are cluster-wide): the pass that
// makes the suite's logins, the first start, the log-in dialog and the tool password.

#include "corvane/passwords.h"
#include "database/suitedb.h"
#include "keystead/console/frmlogin.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "keystead/console/toolpassword.h"
#include "keystead/ctspuser.h"
#include "keystead/schema/clsupdatedb.h"
#include "platform/profile/profile.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

using namespace keystead;

namespace {

// The local instance is this test's cluster for the whole process.
class OwnCluster : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        place = new QTemporaryDir(QStringLiteral("/tmp/hkl-XXXXXX"));
        QFile::setPermissions(place->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        qputenv("CORVANE_CLUSTER_DIR", (place->path() + "/d").toUtf8());
        qputenv("CORVANE_CLUSTER_CREDENTIALS", (place->path() + "/s.ini").toUtf8());
        cluster = new server::LocalServer(
            server::LocalServer::Options{place->path() + "/d", place->path() + "/s.ini", true});
        QString error;
        ASSERT_TRUE(cluster->ensureRunning(&error)) << error.toStdString();
    }
    static void TearDownTestSuite() {
        cluster->destroy();
        delete cluster;
        delete place;
    }
    void SetUp() override {
        resetSession();
        session().LocalMachineName = QStringLiteral("(local)");
        QFile::remove(settingsFile());
    }

    // Connects as a role; the connection status says whether it was let in.
    static PGconn* as(const QString& role, const QString& password, const QString& db = "postgres") {
        const QByteArray info = QStringLiteral("host='%1' port=5432 dbname='%2' user='%3' password='%4'")
                                    .arg(cluster->endpoint().host, db, role, password)
                                    .toUtf8();
        return PQconnectdb(info.constData());
    }
    static bool accepts(const QString& role, const QString& password) {
        PGconn* c = as(role, password);
        const bool ok = PQstatus(c) == CONNECTION_OK;
        PQfinish(c);
        return ok;
    }
    static QString run(PGconn* c, const QString& sql) {
        PGresult* res = PQexec(c, sql.toUtf8().constData());
        QString out;
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0)
            out = QString::fromUtf8(PQgetvalue(res, 0, 0));
        else if (PQresultStatus(res) != PGRES_COMMAND_OK && PQresultStatus(res) != PGRES_TUPLES_OK)
            out = QStringLiteral("ERROR ") + QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        PQclear(res);
        return out;
    }
    static QString admin(const QString& sql, const QString& db = "postgres") {
        PGconn* c = PQconnectdb(cluster->adminConnInfo(db).toUtf8().constData());
        const QString out = run(c, sql);
        PQfinish(c);
        return out;
    }
    static QString stored(const QString& login) { return server::Credentials().password("(local)", login); }

    static QTemporaryDir* place;
    static server::LocalServer* cluster;
};

QTemporaryDir* OwnCluster::place = nullptr;
server::LocalServer* OwnCluster::cluster = nullptr;

} // namespace

TEST_F(OwnCluster, LoginPassFirstStartLogInAndPasswordChange) {
    testsupport::TestDialogScript script;

    // The pass on a cluster without the roles.
    ASSERT_TRUE(EnsureServerLogins());
    EXPECT_EQ(
        admin("SELECT count(*) FROM pg_roles WHERE rolname IN ('qelms', 'vesapp', 'qdalvapp', 'ctspctsp')"),
        "4");
    EXPECT_EQ(
        admin("SELECT count(*) FROM pg_roles WHERE rolname IN ('qelms', 'vesapp', 'qdalvapp', 'ctspctsp', "
              "'corvane_owner') AND (rolsuper OR rolcreaterole)"),
        "0");
    EXPECT_EQ(admin("SELECT pg_has_role('vesapp', 'pg_signal_backend', 'MEMBER') AND "
                    "pg_has_role('vesapp', 'pg_read_all_stats', 'MEMBER') AND rolcreatedb "
                    "FROM pg_roles WHERE rolname = 'vesapp'"),
              "t");
    const QString qelms = stored("QELMS");
    const QString firstVesapp = stored("VESAPP");
    ASSERT_FALSE(qelms.isEmpty());

    // QELMS may neither create a database nor end a session; VESAPP sees and ends another's.
    PGconn* shared = as("qelms", qelms);
    ASSERT_EQ(PQstatus(shared), CONNECTION_OK);
    EXPECT_EQ(run(shared, "CREATE DATABASE qelms_made"), "ERROR 42501");
    EXPECT_EQ(run(shared, "SELECT 'seen by the console'"), "seen by the console");
    const QString sharedPid = QString::number(PQbackendPID(shared));
    PGconn* tool = as("vesapp", firstVesapp);
    ASSERT_EQ(PQstatus(tool), CONNECTION_OK);
    EXPECT_EQ(run(tool, "SELECT query FROM pg_stat_activity WHERE pid = " + sharedPid),
              "SELECT 'seen by the console'");
    EXPECT_EQ(run(tool, "SELECT pg_terminate_backend(" + sharedPid + ")"), "t");
    PQfinish(shared);

    // CTSPCTSP reads a database only once it was given its rights.
    EXPECT_EQ(run(tool, "CREATE DATABASE ctsp_plain"), "");
    PQfinish(tool);
    tool = as("vesapp", firstVesapp, "ctsp_plain");
    EXPECT_EQ(run(tool, "CREATE TABLE persons (personid int, ssn text); INSERT INTO persons VALUES (1, '1')"),
              "");
    PQfinish(tool);
    admin("REVOKE CONNECT ON DATABASE ctsp_plain FROM PUBLIC");
    EXPECT_FALSE(accepts("ctspctsp", stored("CTSPCTSP")) && [&] {
        PGconn* c = as("ctspctsp", stored("CTSPCTSP"), "ctsp_plain");
        const bool in = PQstatus(c) == CONNECTION_OK;
        PQfinish(c);
        return in;
    }());
    QString why;
    ASSERT_TRUE(AddCtspUser("(local)", ServerLogin{"VESAPP", firstVesapp}, "ctsp_plain", &why))
        << why.toStdString();
    PGconn* ctsp = as("ctspctsp", stored("CTSPCTSP"), "ctsp_plain");
    ASSERT_EQ(PQstatus(ctsp), CONNECTION_OK);
    EXPECT_EQ(run(ctsp, "SELECT count(*) FROM persons"), "1");
    EXPECT_EQ(run(ctsp, "DROP TABLE persons"), "ERROR 42501");
    PQfinish(ctsp);

    // A second pass keeps every password.
    ASSERT_TRUE(EnsureServerLogins());
    EXPECT_EQ(stored("VESAPP"), firstVesapp);
    EXPECT_TRUE(accepts("vesapp", firstVesapp));

    // First start: no Serial# yet; the set form has no old password box.
    EXPECT_TRUE(IsFirstStart());
    {
        frmPassword first(true);
        EXPECT_EQ(first.windowTitle(), "Set Keystead Password");
        EXPECT_TRUE(first.findChild<QLineEdit*>("txtOldPW")->isHidden());
        first.findChild<QLineEdit*>("txtNewPW")->setText("fire2026");
        first.findChild<QLineEdit*>("txtConfirmNewPW")->setText("fire2026");
        first.cmdOK_Click();
        EXPECT_EQ(first.result(), QDialog::Accepted);
    }
    const QString sqlForm = corvane::sqlFormOfPassword("fire2026");
    EXPECT_EQ(sqlForm, "70ire2026");
    EXPECT_TRUE(accepts("vesapp", sqlForm));
    EXPECT_TRUE(accepts("ctspctsp", "fire2026"));
    EXPECT_FALSE(accepts("vesapp", firstVesapp));
    EXPECT_EQ(stored("VESAPP"), sqlForm);
    EXPECT_EQ(stored("CTSPCTSP"), "fire2026");
    EXPECT_FALSE(IsFirstStart());
    const QString serial = GetIniString(settingsFile(), "Corvane", "Serial#");
    EXPECT_FALSE(serial.contains("fire2026"));
    EXPECT_TRUE(corvane::verifyPasswordHash("fire2026", serial));
    EXPECT_NE(corvane::hashPassword("fire2026"), serial); // salted
    EXPECT_EQ(QFileInfo(settingsFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions{});

    // The log-in dialog: empty does nothing, wrong says so, right logs in.
    {
        frmLogin login;
        login.findChild<QLineEdit*>("txtPassword")->setText("   ");
        login.cmdOK_Click();
        EXPECT_TRUE(script.shown().empty());
        login.findChild<QLineEdit*>("txtPassword")->setText("Fire2027");
        script.answer(forms::Answer::OK);
        login.cmdOK_Click();
        EXPECT_EQ(script.last().text, "Password incorrect.");
        EXPECT_EQ(script.last().title, "Login Failed");
        EXPECT_NE(login.result(), QDialog::Accepted);
        login.findChild<QLineEdit*>("txtPassword")->setText("Fire2026"); // the first letter's case is folded
        login.cmdOK_Click();
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_EQ(session().SessionLogin, "VESAPP");
        EXPECT_EQ(session().SessionPassword, sqlForm);
        EXPECT_EQ(session().SessionServer, session().LocalMachineName + "\\CORVANE");
    }
    {
        frmLogin login;
        login.cmdCancel_Click();
        EXPECT_EQ(session().SessionServer, "");
    }
    session().SessionServer = "(local)";

    // The schema update runs under the session login on a database of the restarted tool.
    QString error;
    ASSERT_TRUE(suitedb::createSuiteDatabase(*cluster, "incident1", &error)) << error.toStdString();
    admin("UPDATE version SET version = '4.26' WHERE module = 'Database'", "incident1");
    clsUpdateDb update(session().login());
    EXPECT_TRUE(update.ExecuteUpdate("(local)", "incident1"))
        << update.GetErrorDescription().toString().toStdString();

    // The password change: a wrong old password changes nothing.
    server::Failure f;
    bool oldRefused = false;
    const QString wrongOld = "fire2025";
    EXPECT_FALSE(ChangeToolPassword("(local)", &wrongOld, "ember1", &f, &oldRefused));
    EXPECT_TRUE(oldRefused);
    EXPECT_TRUE(accepts("vesapp", sqlForm));
    {
        frmPassword change(false);
        change.findChild<QLineEdit*>("txtOldPW")->setText("fire2025");
        change.findChild<QLineEdit*>("txtNewPW")->setText("ember1");
        change.findChild<QLineEdit*>("txtConfirmNewPW")->setText("ember1");
        script.answer(forms::Answer::OK);
        change.cmdOK_Click();
        EXPECT_EQ(script.last().text, "The old password is incorrect.  The password was not changed.");
    }
    // The second change failing rolls the first back.
    admin("ALTER ROLE ctspctsp RENAME TO ctspctsp_away");
    const QString old = "fire2026";
    EXPECT_FALSE(ChangeToolPassword("(local)", &old, "ember1", &f, &oldRefused));
    EXPECT_FALSE(oldRefused);
    EXPECT_TRUE(accepts("vesapp", sqlForm));
    EXPECT_EQ(session().SessionPassword, sqlForm);
    EXPECT_EQ(stored("VESAPP"), sqlForm);
    admin("ALTER ROLE ctspctsp_away RENAME TO ctspctsp");
    ASSERT_TRUE(ChangeToolPassword("(local)", &old, "ember1", &f, &oldRefused)) << f.text.toStdString();
    EXPECT_TRUE(accepts("vesapp", corvane::sqlFormOfPassword("ember1")));
    EXPECT_EQ(session().SessionPassword, "69mber1");
    EXPECT_TRUE(accepts("ctspctsp", "ember1"));

    // Server down and unstartable: the log-in says the server is stopped, and why the start
    // failed, as every program says it (a start by hand fails alike).
    ASSERT_TRUE(cluster->stop());
    QFile conf(place->path() + "/d/postgresql.auto.conf");
    ASSERT_TRUE(conf.open(QIODevice::Append));
    conf.write("no_such_setting_here = 1\n");
    conf.close();
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(EnsureServerLogins());
    // The message's own words, then which server and why it did not start.
    const QString stopped = "The server is stopped.\nServer: " + server::LocalServer::instanceName() +
                            " (this computer's private server).\nThe private database server " +
                            server::LocalServer::instanceName() + " could not be started from its folder " +
                            place->path() + "/d. Ask the technician to look in the server's log, " +
                            place->path() + "/d/server.log";
    EXPECT_TRUE(script.last().text.startsWith(stopped)) << script.last().text.toStdString();
    EXPECT_FALSE(script.last().text.contains("pg_ctl")) << script.last().text.toStdString();
    {
        frmLogin login;
        login.findChild<QLineEdit*>("txtPassword")->setText("ember1");
        script.answer(forms::Answer::OK);
        login.cmdOK_Click();
        EXPECT_TRUE(script.last().text.startsWith("The server is stopped.\nServer: ") &&
                    script.last().text.contains("private server).\nThe private database server ") &&
                    script.last().text.contains(place->path() + "/d/server.log"))
            << script.last().text.toStdString();
        EXPECT_NE(login.result(), QDialog::Accepted);
    }

    // Its folder moved away: the pass names it and the way back rather than a start that
    // cannot help, and makes no server in its place.
    const QString folder = place->path() + "/d";
    ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(EnsureServerLogins());
    EXPECT_TRUE(script.last().text.startsWith(
                    "The server is stopped.\nServer: " + server::LocalServer::instanceName() +
                    " (this computer's private server).\nThe folder ") &&
                script.last().text.contains(folder + ", is gone") &&
                script.last().text.contains("Put the folder back"))
        << script.last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    ASSERT_TRUE(QDir().rename(folder + ".away", folder));
}

TEST(ToolPassword, TheFormOfANewPassword) {
    struct Case {
        const char* typed;
        const char* confirmation;
        NewPasswordCheck check;
    };
    const Case cases[] = {
        {"abcdefghijkl", "abcdefghijkl", NewPasswordCheck::Fine},
        {"abcdefghijklm", "abcdefghijklm", NewPasswordCheck::TooLong},
        {"abc", "abcdefghijklm", NewPasswordCheck::TooLong},
        {"", "abc", NewPasswordCheck::Empty},
        {"fire 1", "fire 1", NewPasswordCheck::BadCharacter},
        {"fire_1", "fire_1", NewPasswordCheck::BadCharacter},
        {"Fire1", "fire1", NewPasswordCheck::Mismatch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewPassword(c.typed, c.confirmation), c.check) << c.typed;
    EXPECT_EQ(corvane::sqlFormOfPassword("fire"), corvane::sqlFormOfPassword("Fire").left(2) + "ire");
}

namespace {

// Types into the dialog's boxes as a user does, then clicks OK.
void typeAndOK(QDialog* dialog, const QList<QPair<const char*, QString>>& boxes) {
    for (const auto& [name, text] : boxes) {
        auto* box = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
}

// A cluster of its own: the tests above leave theirs stopped.
class StartAndPassword : public OwnCluster {
protected:
    void SetUp() override {
        OwnCluster::SetUp();
        ASSERT_TRUE(EnsureServerLogins());
    }
};

} // namespace

// The first start asks for the new password once and logs in with it; a later start asks
// for the password at the login, and only then puts the server's logins in order, stopping
// the start-up when that fails.
TEST_F(StartAndPassword, StartUpAsksOnceAndStopsWhenTheLoginPassFails) {
    testsupport::TestDialogScript script;
    testsupport::ModalGuard guard;
    {
        testsupport::whenModal([](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Set Keystead Password");
            typeAndOK(d, {{"txtNewPW", "fire2026"}, {"txtConfirmNewPW", "fire2026"}});
        });
        frmMain w;
        EXPECT_TRUE(w.Form_Load());
        EXPECT_EQ(session().SessionServer, session().LocalMachineName + "\\CORVANE");
        EXPECT_EQ(session().SessionPassword, corvane::sqlFormOfPassword("fire2026"));
        EXPECT_TRUE(script.shown().empty());
        w.close();
    }
    EXPECT_FALSE(IsFirstStart());
    resetSession();
    session().LocalMachineName = QStringLiteral("(local)");

    // The pass cannot read the logins' passwords once their file is open to others.
    const QString file = place->path() + "/s.ini";
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    std::size_t boxesAtLogin = 99;
    testsupport::whenModal([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Login");
        boxesAtLogin = script.shown().size();
        typeAndOK(d, {{"txtPassword", "fire2026"}});
    });
    script.answer(forms::Answer::OK);
    {
        frmMain w;
        EXPECT_FALSE(w.Form_Load());
    }
    EXPECT_EQ(boxesAtLogin, 0u);
    ASSERT_FALSE(script.shown().empty());
    EXPECT_TRUE(script.last().text.startsWith("Error creating new login"))
        << script.last().text.toStdString();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// A password change whose files cannot be written leaves the server, the credential file and
// the settings file's hash as they were, and says so.
TEST_F(StartAndPassword, AChangeThatCannotWriteItsFilesChangesNothing) {
    server::Failure f;
    bool oldRefused = false;
    ASSERT_TRUE(ChangeToolPassword("(local)", nullptr, "fire2026", &f, &oldRefused)) << f.text.toStdString();
    session().SessionServer = "(local)";
    const QString sqlForm = corvane::sqlFormOfPassword("fire2026");
    const QString folder = profile::settingsFolder();
    const QString credentials = place->path() + "/s.ini";
    struct Case {
        const char* what;
        QString blocked; // made a folder where a file must go, or a file where a folder must be
        bool asFolder;
        int boxes; // the settings file's own error box comes before the change's
    };
    const Case cases[] = {
        {"settings folder", folder, false, 2},
        {"credential file", credentials + ".new", true, 1},
    };
    for (const Case& c : cases) {
        testsupport::TestDialogScript script;
        const QString aside = c.blocked + ".aside";
        if (QFileInfo::exists(c.blocked)) {
            ASSERT_TRUE(QDir().rename(c.blocked, aside)) << c.what;
        }
        if (c.asFolder) {
            ASSERT_TRUE(QDir().mkpath(c.blocked));
        } else {
            QFile blocker(c.blocked);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        frmPassword change(false);
        change.show();
        for (int i = 0; i < c.boxes; ++i)
            script.answer(forms::Answer::OK);
        typeAndOK(&change, {{"txtOldPW", "fire2026"}, {"txtNewPW", "ember1"}, {"txtConfirmNewPW", "ember1"}});
        EXPECT_NE(change.result(), QDialog::Accepted) << c.what;
        ASSERT_EQ(script.shown().size(), std::size_t(c.boxes)) << c.what;
        EXPECT_TRUE(script.last().text.startsWith("The password was not changed: "))
            << script.last().text.toStdString();
        EXPECT_TRUE(accepts("vesapp", sqlForm)) << c.what;
        EXPECT_TRUE(accepts("ctspctsp", "fire2026")) << c.what;
        EXPECT_FALSE(accepts("vesapp", corvane::sqlFormOfPassword("ember1"))) << c.what;
        EXPECT_EQ(session().SessionPassword, sqlForm) << c.what;
        if (c.asFolder)
            QDir(c.blocked).removeRecursively();
        else
            QFile::remove(c.blocked);
        if (QFileInfo::exists(aside)) {
            ASSERT_TRUE(QDir().rename(aside, c.blocked)) << c.what;
        }
        EXPECT_EQ(stored("VESAPP"), sqlForm) << c.what;
        EXPECT_EQ(stored("CTSPCTSP"), "fire2026") << c.what;
        EXPECT_TRUE(
            corvane::verifyPasswordHash("fire2026", GetIniString(settingsFile(), "Corvane", "Serial#")))
            << c.what;
    }
    // With the files writable again the change goes through and says so.
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    frmPassword change(false);
    change.show();
    typeAndOK(&change, {{"txtOldPW", "fire2026"}, {"txtNewPW", "ember1"}, {"txtConfirmNewPW", "ember1"}});
    EXPECT_EQ(change.result(), QDialog::Accepted);
    EXPECT_EQ(script.last().text, "The password was changed.");
    EXPECT_TRUE(accepts("vesapp", corvane::sqlFormOfPassword("ember1")));
    EXPECT_EQ(stored("CTSPCTSP"), "ember1");
}
