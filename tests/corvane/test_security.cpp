// Connecting through the library: the login by application code, the picker, the
// failure boxes, the one connection per process, the log-in history.
#include "corvane/loginhistory.h"
#include "corvane/logins.h"
#include "corvane/security.h"
#include "database/routines.h"
#include "platform/ado/ado.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"
#include "platform/server/servercatalogue.h"
#include "tests/corvane/privateserver.h"
#include "tests/support/dialogscript.h"
#include "tests/support/earlierbuild.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

using testsupport::whenModal;

namespace {

const QString kConnectionError = "Corvane Connection Error";

// Fills the picker with a server and database and presses OK; an empty server cancels.
void pickerChooses(const QString& server, const QString& database, QStringList* offered = nullptr,
                   QStringList* databases = nullptr) {
    whenModal([=](QDialog* d) {
        auto* s = d->findChild<QComboBox*>("cboServer");
        auto* db = d->findChild<QComboBox*>("cboDatabase");
        if (offered)
            for (int i = 0; i < s->count(); ++i)
                *offered << s->itemText(i);
        if (server.isEmpty()) {
            d->findChild<QPushButton*>("cmdCancel")->click();
            return;
        }
        s->setCurrentText(server);
        Q_EMIT s->activated(0);
        if (databases)
            for (int i = 0; i < db->count(); ++i)
                *databases << db->itemText(i);
        db->setCurrentText(database);
        d->findChild<QPushButton*>("cmdOK")->click();
    });
}

void pickerCancels() {
    pickerChooses({}, {});
}

QString localServer() {
    return server::LocalServer::instanceName();
}

class SecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ini = dir.path() + "/rusko.ini";
        corvane::Security().CloseDBConn();
    }
    void TearDown() override { corvane::Security().CloseDBConn(); }

    testsupport::TestDatabase db;
    QTemporaryDir dir;
    QString ini;
    testsupport::ModalGuard guard;
};

} // namespace

TEST_F(SecurityTest, NamesGivenAndRightConnectWithoutAQuestion) {
    testsupport::TestDialogScript script;
    QString server = "(local)", database = db.name();
    corvane::Security security;
    const QString text =
        security.dbConnStrMSDE("Rusko", ini, server, database, false, "someone", "secret", "5.1");
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("data source=(local);")) << text.toStdString();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(server, "(local)");
    EXPECT_EQ(database, db.name());
    // The shared login, whatever the program passed.
    EXPECT_EQ(security.CurUserID(), "QELMS");
    EXPECT_EQ(security.CurPwd(), corvane::libraryPassword("(local)", "QELMS"));
    ASSERT_NE(security.dbConn(), nullptr);
    EXPECT_EQ(security.dbConn()->State(), ado::ObjectState::Open);

    // The caller can open a connection of its own with the text.
    auto own = ado::Connection::create();
    EXPECT_TRUE(own->Open(text));

    // Every object of the process shares the connection; closing forgets it.
    corvane::Security other;
    EXPECT_EQ(other.dbConn(), security.dbConn());
    other.CloseDBConn();
    EXPECT_EQ(security.dbConn(), nullptr);
    auto again = ado::Connection::create();
    EXPECT_TRUE(again->Open(text)); // the text stays usable

    const auto history = corvane::readLoginHistory(ini);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].server, "(local)");
    EXPECT_EQ(history[0].catalog, db.name());
}

TEST_F(SecurityTest, ApplicationCodeChoosesTheLogin) {
    struct Case {
        QString app, user, password;
        QString expectedUser; // empty: no connection
    };
    const QString dalvo = corvane::libraryPassword("(local)", "QDALVAPP");
    const Case cases[] = {
        {"Dalvo", "", "", "QDALVAPP"},
        {"DALVO", "QDALVAPP", "", "QDALVAPP"},
        {"dalvo", "QDALVAPP", dalvo, "QDALVAPP"},
        {"Fennic", "", "", "QELMS"},
        {"Tovan", "", "", "QELMS"},
        {"Lurra", "QDALVAPP", dalvo, "QELMS"},
        {"CorvaneKeystead", "QDALVAPP", dalvo, "QDALVAPP"},
        {"CorvaneKeystead", "", "", ""},
        {"Sendra", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app.toStdString() + " " + c.user.toStdString());
        testsupport::TestDialogScript script;
        corvane::Security security;
        security.CloseDBConn();
        QString server = "(local)", database = db.name();
        const QString text =
            security.dbConnStrMSDE(c.app, ini, server, database, false, c.user, c.password, "");
        EXPECT_EQ(text.isEmpty(), c.expectedUser.isEmpty()) << c.app.toStdString();
        EXPECT_TRUE(script.shown().empty()) << c.app.toStdString();
        if (c.expectedUser.isEmpty()) {
            EXPECT_EQ(security.dbConn(), nullptr) << c.app.toStdString();
            continue;
        }
        EXPECT_EQ(security.CurUserID(), c.expectedUser) << c.app.toStdString();
        EXPECT_TRUE(text.contains("user id=" + c.expectedUser + ";")) << c.app.toStdString();
    }
}

TEST_F(SecurityTest, WrongDatabaseIsReportedAndThePickerOffersTheSuiteDatabases) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    QStringList offered, databases;
    pickerChooses(localServer(), db.name(), &offered, &databases);
    QString server = "(local)", database = "no_such_database";
    corvane::Security security;
    const QString text = security.dbConnStrMSDE("Tovan", ini, server, database, false, "", "", "");
    ASSERT_FALSE(text.isEmpty());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, kConnectionError);
    // The message's own words, then what was tried and the way on.
    EXPECT_EQ(script.shown()[0].text, "Server or database does not exist or access denied.\n"
                                      "Server: (local) (this computer's private server); database: "
                                      "no_such_database.\n"
                                      "Choose a database the server lists, or ask the technician whether the "
                                      "login may use it.");
    EXPECT_EQ(server, localServer());
    EXPECT_EQ(database, db.name());
    EXPECT_TRUE(offered.contains(localServer()));
    EXPECT_TRUE(databases.contains(db.name()));
    EXPECT_FALSE(databases.contains("postgres"));
}

TEST_F(SecurityTest, WrongPasswordIsReportedAndCancelGivesNothing) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    pickerCancels();
    QString server = "(local)", database = db.name();
    corvane::Security security;
    const QString text =
        security.dbConnStrMSDE("Dalvo", ini, server, database, false, "QDALVAPP", "WRONG", "");
    EXPECT_TRUE(text.isEmpty());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text,
              "Login failed for user.\n\nThe server (local) refused the login QDALVAPP.");
    EXPECT_EQ(script.shown()[0].title, kConnectionError);
    EXPECT_EQ(security.dbConn(), nullptr);
    EXPECT_TRUE(corvane::readLoginHistory(ini).isEmpty());
}

TEST_F(SecurityTest, EmptyNamesShowThePickerAndBringTheChoiceBack) {
    testsupport::TestDialogScript script;
    QString caption;
    whenModal([&](QDialog* d) {
        caption = d->windowTitle();
        d->findChild<QComboBox*>("cboServer")->setCurrentText(localServer());
        d->findChild<QComboBox*>("cboDatabase")->setCurrentText(db.name());
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    QString server, database;
    corvane::Security security;
    EXPECT_FALSE(security.dbConnStrMSDE("Rusko", ini, server, database, false, "", "", "").isEmpty());
    EXPECT_EQ(caption, "RUSKO Server and Database Selection");
    EXPECT_EQ(server, localServer());
    EXPECT_EQ(database, db.name());
    EXPECT_TRUE(script.shown().empty());

    // The next time the picker starts from the last log-in.
    security.CloseDBConn();
    QString presetServer, presetDatabase;
    whenModal([&](QDialog* d) {
        presetServer = d->findChild<QComboBox*>("cboServer")->currentText();
        presetDatabase = d->findChild<QComboBox*>("cboDatabase")->currentText();
        d->findChild<QPushButton*>("cmdCancel")->click();
    });
    server.clear();
    database.clear();
    EXPECT_TRUE(security.dbConnStrMSDE("Rusko", ini, server, database, false, "", "", "").isEmpty());
    EXPECT_EQ(presetServer, localServer());
    EXPECT_EQ(presetDatabase, db.name());
    EXPECT_TRUE(server.isEmpty());
}

TEST_F(SecurityTest, CancelWithTheOpenFlagFallsBackToTheNamesPassedIn) {
    testsupport::TestDialogScript script;
    pickerCancels();
    QString server = "(local)", database = db.name();
    corvane::Security security;
    EXPECT_FALSE(security.dbConnStrMSDE("Tovan", ini, server, database, true, "", "", "").isEmpty());
    EXPECT_EQ(server, "(local)");
    EXPECT_EQ(database, db.name());
    EXPECT_TRUE(script.shown().empty());
    ASSERT_NE(security.dbConn(), nullptr);

    // Names passed in that do not connect end with the "No Connection" box.
    security.CloseDBConn();
    script.answer(forms::Answer::OK);
    pickerCancels();
    server = "(local)";
    database = "no_such_database";
    EXPECT_TRUE(security.dbConnStrMSDE("Tovan", ini, server, database, true, "", "", "").isEmpty());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "No Connection");
    EXPECT_EQ(script.shown()[0].text, "Cannot connect to ...\nServer: (local)\nDatabase: no_such_database");
    EXPECT_EQ(security.dbConn(), nullptr);

    // With an empty database name, giving up gives nothing.
    pickerCancels();
    server = "(local)";
    database.clear();
    EXPECT_TRUE(security.dbConnStrMSDE("Tovan", ini, server, database, true, "", "", "").isEmpty());
}

TEST_F(SecurityTest, AFailedConnectLeavesTheEarlierConnection) {
    testsupport::TestDialogScript script;
    QString server = "(local)", database = db.name();
    corvane::Security security;
    ASSERT_FALSE(security.dbConnStrMSDE("Fennic", ini, server, database, false, "", "", "").isEmpty());
    const auto first = security.dbConn();
    script.answer(forms::Answer::OK);
    pickerCancels();
    database = "no_such_database";
    EXPECT_TRUE(security.dbConnStrMSDE("Fennic", ini, server, database, false, "", "", "").isEmpty());
    EXPECT_EQ(security.dbConn(), first);
}

// A server of its own, named in the server catalogue as a network server would be, that
// the test can stop.
TEST_F(SecurityTest, ANetworkServerThatIsDownIsClosed) {
    corvanetest::PrivateServer own("FIRELINE\\CORVANE", "fireline");
    ASSERT_TRUE(own.ok());
    const QString name = own.name();
    QString error;

    testsupport::TestDialogScript script;
    corvane::Security security;
    QString server = name, database = "fireline";
    EXPECT_FALSE(security.dbConnStrMSDE("Rusko", ini, server, database, false, "", "", "").isEmpty());
    security.CloseDBConn();

    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    script.answer(forms::Answer::OK);
    pickerCancels();
    EXPECT_TRUE(security.dbConnStrMSDE("Rusko", ini, server, database, false, "", "", "").isEmpty());
    ASSERT_EQ(script.shown().size(), 1u);
    const auto at = server::ServerCatalogue().resolve(name);
    ASSERT_TRUE(at);
    EXPECT_EQ(script.shown()[0].text,
              QStringLiteral("The server is closed.\nServer: %1 at %2 port %3; database: fireline.\n"
                             "Ask the technician whether it runs and whether this computer reaches it, then "
                             "choose it again.")
                  .arg(name, at->host)
                  .arg(at->port));

    // A server nobody knows does not exist.
    script.answer(forms::Answer::OK);
    pickerCancels();
    server = "NOWHERE\\CORVANE";
    EXPECT_TRUE(security.dbConnStrMSDE("Rusko", ini, server, database, false, "", "", "").isEmpty());
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(
        script.shown()[1].text,
        "Server or database does not exist or access denied.\nServer: NOWHERE\\CORVANE, named in no line "
        "of " +
            server::ServerCatalogue::defaultFile() +
            ". Choose a server of the list, or ask the technician for its line of [Servers].");
}

// A server the catalogue names but whose passwords were never kept here: the box says which login
// lacks one and what its administrator runs. A line of the catalogue that is no host:port is named.
TEST_F(SecurityTest, ALoginWithoutAPasswordOrALineUnreadSaysWhatToDo) {
    ASSERT_NO_FATAL_FAILURE(testsupport::writeServerCatalogue(
        "[Servers]\nBARE\\CORVANE=127.0.0.1:1\nTYPO\\CORVANE=db.example:54e2\n"));
    struct Case {
        const char* app;
        const char* server;
        QString says;
    };
    const Case cases[] = {
        {"Tovan", "BARE\\CORVANE",
         "Login failed for user.\n\nNo password is kept for the login QELMS on the server BARE\\CORVANE. Its "
         "administrator keeps one for every user of this computer with:\n"
         "corvane-server set-password --machine 'BARE\\CORVANE' QELMS"},
        {"Dalvo", "BARE\\CORVANE", "No password is kept for the login QDALVAPP on the server BARE\\CORVANE."},
        {"Fennic", "TYPO\\CORVANE",
         QStringLiteral("Line 3 of the server catalogue %1 (\"TYPO\\CORVANE=db.example:54e2\") is not "
                        "host:port with a port from 1 to 65535.")
             .arg(server::ServerCatalogue::defaultFile())},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.server);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        // The picker comes back on the server that failed, its hint saying the same.
        QString offered, hint;
        whenModal([&](QDialog* d) {
            offered = d->findChild<QComboBox*>("cboServer")->currentText();
            hint = d->findChild<QLabel*>("lblHint")->text();
            d->findChild<QPushButton*>("cmdCancel")->click();
        });
        corvane::Security security;
        QString server = k.server, database = "incident";
        EXPECT_TRUE(security.dbConnStrMSDE(k.app, ini, server, database, false, "", "", "").isEmpty());
        EXPECT_EQ(offered, k.server);
        EXPECT_TRUE(hint.contains(QString(k.says).remove("Login failed for user.\n\n"))) << hint;
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].title, kConnectionError);
        EXPECT_TRUE(script.shown()[0].text.contains(k.says)) << script.shown()[0].text;
    }
}

// The passwords entered for a server in a file others may read are not used, and the box
// says so instead of a failed log-in.
TEST_F(SecurityTest, APasswordFileOthersMayReadIsRefusedAndSaysSo) {
    corvanetest::PrivateServer own("FIRESIDE\\CORVANE", "fireside");
    ASSERT_TRUE(own.ok());
    const QString file = server::Credentials().files().servers;
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    pickerCancels();
    corvane::Security security;
    QString server = own.name(), database = "fireside";
    EXPECT_TRUE(security.dbConnStrMSDE("Tovan", ini, server, database, false, "", "", "").isEmpty());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, kConnectionError);
    EXPECT_TRUE(script.shown()[0].text.contains(file)) << script.shown()[0].text;
    EXPECT_TRUE(script.shown()[0].text.contains("other users")) << script.shown()[0].text;

    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    server = own.name();
    database = "fireside";
    EXPECT_FALSE(security.dbConnStrMSDE("Tovan", ini, server, database, false, "", "", "").isEmpty());
}

// A network server that refuses the password kept here: the box says who keeps the right one,
// and names the user's own file when that is the one in use. The server chosen again from its
// list is asked once: the hint beside the empty list tells the refusal of the list's own
// connection instead of trying the login a second time.
TEST_F(SecurityTest, AWrongPasswordSaysWhoKeepsTheRightOneAndWhichFileIsInUse) {
    corvanetest::PrivateServer own("FIRESTONE\\CORVANE", "firestone", {"QELMS"});
    ASSERT_TRUE(own.ok());
    const group* g = ::getgrgid(::getegid());
    ASSERT_TRUE(g);
    qputenv("CORVANE_SUITE_GROUP", g->gr_name);
    const server::Credentials credentials;
    // The technician's way out needs only the server's administrator, whom prepare runs as.
    const QString machineWay = "Ask the technician to run, on the machine that prepared the server:\n"
                               "corvane-server prepare --machine 'FIRESTONE\\CORVANE' firestone\n"
                               "which gives the server the passwords its " +
                               credentials.files().machine +
                               " keeps, and to copy that file to this computer again.";
    const struct {
        server::Credentials::Scope scope;
        bool namesOwnFile;
    } cases[] = {{server::Credentials::Scope::Machine, false}, {server::Credentials::Scope::User, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(credentials.file(k.scope).toStdString());
        QString error;
        ASSERT_TRUE(credentials.enter(own.name(), "QDALVAPP", "WRONG", "qdalvapp", &error, k.scope))
            << error.toStdString();
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        // The server box that comes back lists no database, and says why beside the empty list.
        QString hint;
        int refusedByChoice = 0;
        whenModal([&](QDialog* d) {
            const auto* label = d->findChild<QLabel*>("lblHint");
            hint = label && label->isVisibleTo(d) ? label->text() : QStringLiteral("no hint");
            const int before = own.refusedLogins();
            auto* servers = d->findChild<QComboBox*>("cboServer");
            Q_EMIT servers->activated(servers->currentIndex());
            refusedByChoice = own.refusedLogins() - before;
            d->findChild<QPushButton*>("cmdCancel")->click();
        });
        corvane::Security security;
        QString server = own.name(), database = "firestone";
        EXPECT_TRUE(security.dbConnStrMSDE("Dalvo", ini, server, database, false, "", "", "").isEmpty());
        ASSERT_EQ(script.shown().size(), 1u);
        const QString text = script.shown()[0].text;
        EXPECT_EQ(hint, text);
        EXPECT_EQ(refusedByChoice, 1);
        EXPECT_TRUE(text.startsWith("Login failed for user.\n\nThe server FIRESTONE\\CORVANE refused the "
                                    "login QDALVAPP. "))
            << text;
        EXPECT_TRUE(text.contains(machineWay)) << text;
        EXPECT_EQ(text.contains("your own file " + credentials.files().servers), k.namesOwnFile) << text;
    }
    QFile::remove(credentials.files().machine);
    qunsetenv("CORVANE_SUITE_GROUP");
}

// The refused login mended while the server box stands with its hint (the technician's run): the
// hint says to open the database list again, which asks the server anew and lists its databases,
// the hint gone, as after a server that did not answer; the clerk need not choose the server again.
TEST_F(SecurityTest, ARefusedLoginMendedListsTheDatabasesWhenTheListIsOpenedAgain) {
    corvanetest::PrivateServer own("FIREHOLE\\CORVANE", "firehole", {"QELMS"});
    ASSERT_TRUE(own.ok());
    QString error;
    ASSERT_TRUE(server::Credentials().enter(own.name(), "QDALVAPP", "WRONG", "qdalvapp", &error))
        << error.toStdString();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    QStringList before, after;
    QString said;
    bool hintBefore = false, hintAfter = true;
    whenModal([&](QDialog* d) {
        auto* databases = d->findChild<QComboBox*>("cboDatabase");
        const auto* hint = d->findChild<QLabel*>("lblHint");
        for (int i = 0; i < databases->count(); ++i)
            before << databases->itemText(i);
        hintBefore = hint->isVisibleTo(d);
        said = hint->text();
        own.enter("QDALVAPP");
        // What the list's arrow or Alt+Down does.
        databases->showPopup();
        for (int i = 0; i < databases->count(); ++i)
            after << databases->itemText(i);
        databases->hidePopup();
        hintAfter = hint->isVisibleTo(d);
        d->findChild<QPushButton*>("cmdCancel")->click();
    });
    corvane::Security security;
    QString server = own.name(), database = "firehole";
    EXPECT_TRUE(security.dbConnStrMSDE("Dalvo", ini, server, database, false, "", "", "").isEmpty());
    EXPECT_TRUE(before.isEmpty()) << before.join(", ").toStdString();
    EXPECT_TRUE(hintBefore);
    // The hint's way on ends in the box itself.
    EXPECT_TRUE(
        said.endsWith("\n\nOnce that is done, open the database list again: it asks the server anew."))
        << said.toStdString();
    EXPECT_EQ(after, QStringList{"firehole"});
    EXPECT_FALSE(hintAfter);
}

TEST_F(SecurityTest, LoginHistoryIsWrittenAndRewritten) {
    testsupport::TestDialogScript script;
    testsupport::TestDatabase second;
    corvane::Security security;
    const QString names[][2] = {
        {"(local)", db.name()}, {"(local)", second.name()}, {"(LOCAL)", db.name().toUpper()}};
    for (const auto& n : names) {
        QString server = n[0], database = n[1];
        ASSERT_FALSE(security.dbConnStrMSDE("Rusko", ini, server, database, false, "", "", "").isEmpty());
    }
    const auto history = corvane::readLoginHistory(ini);
    ASSERT_EQ(history.size(), 2); // the third is the first again, compared without regard to case
    EXPECT_EQ(history[0].catalog, db.name());
    EXPECT_EQ(history[1].catalog, second.name());
    EXPECT_TRUE(history[0].when.isValid());
    EXPECT_GE(history[0].when, history[1].when);
}

TEST_F(SecurityTest, AHistoryThatCannotBeWrittenIsLoggedAndTheConnectionStands) {
    testsupport::TestDialogScript script;
    // A settings file whose folder is a plain file cannot be written, also by root.
    QFile blocker(dir.path() + "/notafolder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unwritable = blocker.fileName() + "/rusko.ini";
    QStringList log;
    forms::setDebugLogWriter([&](const QString& line) { log << line; });
    QString server = "(local)", database = db.name();
    corvane::Security security;
    const QString text = security.dbConnStrMSDE("Rusko", unwritable, server, database, false, "", "", "");
    forms::setDebugLogWriter({});
    EXPECT_FALSE(text.isEmpty());
    EXPECT_NE(security.dbConn(), nullptr);
    EXPECT_EQ(log, QStringList{QString("the log-in history could not be written to " + unwritable)});
}

// A program opening a database an earlier build made: on this computer's private server its
// procedures, functions and views are brought up to this build's without a word, its rows
// untouched; a network server's are left to its technician, and the box says so and how.
TEST_F(SecurityTest, ADatabaseOfAnEarlierBuildIsBroughtUpOrTheUserToldWhoBringsIt) {
    const testsupport::EarlierBuildDatabase old;
    const QString todays = db.scalar(testsupport::kRoutineDefinitionsSql);
    ASSERT_NE(testsupport::scalarIn(old.name(), testsupport::kRoutineDefinitionsSql), todays)
        << "the fixture should hold an earlier procedure";
    testsupport::cluster().execute(old.name(),
                                   "INSERT INTO nextnumber (tablename, maxnumber) VALUES ('KEPT', 7)");
    const auto routinesRow = [](const QString& database) {
        return testsupport::scalarIn(database, "SELECT count(*) FROM version WHERE module = 'Routines' AND "
                                               "version = '" +
                                                   suitedb::routinesMark() + "'");
    };
    {
        testsupport::TestDialogScript script;
        QString server = "(local)", database = old.name();
        corvane::Security security;
        EXPECT_FALSE(security.dbConnStrMSDE("Tovan", ini, server, database, false, "", "", "").isEmpty());
        EXPECT_TRUE(script.shown().empty());
        EXPECT_EQ(testsupport::scalarIn(old.name(), testsupport::kRoutineDefinitionsSql), todays);
        EXPECT_EQ(routinesRow(old.name()), "1");
        EXPECT_EQ(
            testsupport::scalarIn(old.name(), "SELECT maxnumber FROM nextnumber WHERE tablename = 'KEPT'"),
            "7");
        security.CloseDBConn();
    }

    corvanetest::PrivateServer own("FIREBREAK\\CORVANE", "firebreak");
    ASSERT_TRUE(own.ok());
    const testsupport::EarlierBuildDatabase far(own.server(), "firebreak_earlier");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    QString server = own.name(), database = far.name();
    corvane::Security security;
    EXPECT_FALSE(security.dbConnStrMSDE("Rusko", ini, server, database, false, "", "", "").isEmpty());
    ASSERT_EQ(script.shown().size(), 1u);
    const auto at = server::ServerCatalogue().resolve(own.name());
    ASSERT_TRUE(at);
    EXPECT_EQ(
        script.shown()[0].text,
        QStringLiteral("The database firebreak_earlier holds the procedures, functions and views of an "
                       "earlier build of the suite: the mends of this build do not reach it yet.\n"
                       "Server: FIREBREAK\\CORVANE at %1 port %2; database: firebreak_earlier.\n"
                       "Ask the technician to run corvane-server prepare --machine 'FIREBREAK\\CORVANE' "
                       "firebreak_earlier again on the server's machine; it brings them up, the rows "
                       "untouched.")
            .arg(at->host)
            .arg(at->port));
    server::AdminConnection c;
    server::Failure failure;
    ASSERT_TRUE(c.openAsAdministrator(own.server(), &failure, far.name())) << failure.text.toStdString();
    QList<QStringList> rows;
    ASSERT_TRUE(c.query("SELECT count(*) FROM version WHERE module = 'Routines'", {}, &rows, &failure));
    EXPECT_EQ(rows.value(0).value(0), "0") << "a network server's database is its technician's to bring up";
    // A database of this build's opens without a box.
    security.CloseDBConn();
    server = own.name();
    database = "firebreak";
    EXPECT_FALSE(security.dbConnStrMSDE("Rusko", ini, server, database, false, "", "", "").isEmpty());
    EXPECT_EQ(script.shown().size(), 1u);
}
