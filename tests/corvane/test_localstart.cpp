// A program started directly, after a reboot or on first use: the library starts the
// local instance itself, and a first start's picker offers it with its suite database.

#include "corvane/security.h"
#include "corvane/serverchoice.h"
#include "corvane/servers.h"
#include "corvane/waitbox.h"
#include "database/suitedb.h"
#include "platform/ado/connection.h"
#include "platform/server/localserver.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/ownlocalinstance.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

using testsupport::whenModal;

namespace {

// The process's local instance is one of the suite's own, made once and stopped before each
// test, so that the library finds it down; the shared test cluster is left alone.
class LocalStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        instance = new testsupport::OwnLocalInstance(QStringLiteral("/tmp/cvl-XXXXXX"));
        server::LocalServer local;
        made = local.ensureRunning(&madeError) && suitedb::createSuiteDatabase(local, "only", &madeError);
    }
    static void TearDownTestSuite() { delete instance; }
    void SetUp() override {
        ASSERT_TRUE(made) << madeError.toStdString();
        QString error;
        ASSERT_TRUE(server::LocalServer().stop(&error)) << error.toStdString();
        corvane::Security().CloseDBConn();
    }
    void TearDown() override { corvane::Security().CloseDBConn(); }
    // Opens the program's connection as time recording does, on the local instance's database.
    bool openAsDalvo(corvane::Security& security) {
        QString server = "(local)", database = "only";
        return !security
                    .dbConnStrMSDE("Dalvo", dir.filePath("dalvo.ini"), server, database, false, "", "", "")
                    .isEmpty();
    }

    static inline testsupport::OwnLocalInstance* instance = nullptr;
    static inline bool made = false;
    static inline QString madeError;

    QTemporaryDir dir;
    testsupport::ModalGuard guard;
};

struct Seen {
    QString firstOffered, server, database;
};

// Reads what the picker shows first, then presses OK (or Cancel) on it.
void pickerShows(Seen* seen, bool ok) {
    whenModal([=](QDialog* d) {
        auto* s = d->findChild<QComboBox*>("cboServer");
        seen->firstOffered = s->count() ? s->itemText(0) : QString();
        seen->server = s->currentText();
        seen->database = d->findChild<QComboBox*>("cboDatabase")->currentText();
        d->findChild<QPushButton*>(ok ? "cmdOK" : "cmdCancel")->click();
    });
}

// Presses F5 in a window `presses` times while the server stays away: each press's statement
// fails in the words of a lost link, and `told` judges what it said. Then `back` puts the server
// right and the next press opens the same connection again.
void pressedAwayThenBack(corvane::Security& security, const ado::ConnectionPtr& connection, int presses,
                         const std::function<void(const QString&)>& told, const std::function<void()>& back) {
    ado::beginAction();
    EXPECT_FALSE(connection->Execute("SELECT 1"));
    QWidget window;
    for (int press = 1; press <= presses; ++press) {
        SCOPED_TRACE(press);
        QTest::keyClick(&window, Qt::Key_F5);
        EXPECT_FALSE(connection->Execute("SELECT 1"));
        const QString said = connection->Errors().Description();
        EXPECT_TRUE(said.startsWith("The connection to the server")) << said.toStdString();
        told(said);
    }
    back();
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_TRUE(connection->Execute("SELECT 1")) << connection->Errors().Description().toStdString();
    EXPECT_EQ(security.dbConn(), connection);
}

} // namespace

// The wait box's texts as it shows them.
class WaitBoxWatch : public QObject {
public:
    WaitBoxWatch() { qApp->installEventFilter(this); }
    ~WaitBoxWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == corvane::waitBox())
            shown << corvane::waitBox()->findChild<QLabel*>("lblMessage")->text();
        return false;
    }
};

// Started while the user waits with no window yet: the wait box says what is being done, and
// goes once the instance runs.
TEST_F(LocalStart, TheLibraryStartsTheLocalInstanceWhenItIsDown) {
    ASSERT_FALSE(server::LocalServer().isRunning());
    testsupport::TestDialogScript script;
    WaitBoxWatch watch;
    corvane::Security security;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(openAsDalvo(security));
    // A user who stopped it learns in the terminal why it runs again.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(QString(QCoreApplication::applicationName() + ": " +
                                server::LocalServer().startedText() + "\n")
                            .toStdString()),
              std::string::npos)
        << said;
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(server::LocalServer().isRunning());
    EXPECT_EQ(watch.shown, QStringList{corvane::kPreparingServerText});
    EXPECT_EQ(corvane::waitBox(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LocalStart, AFirstStartPreselectsTheLocalInstanceAndItsOnlySuiteDatabase) {
    testsupport::TestDialogScript script;
    corvane::Security security;
    Seen seen;
    pickerShows(&seen, true);
    QString server, database;
    EXPECT_FALSE(
        security.dbConnStrMSDE("Rusko", dir.filePath("rusko.ini"), server, database, false, "", "", "")
            .isEmpty());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(seen.firstOffered, server::LocalServer::instanceName());
    EXPECT_EQ(seen.server, server::LocalServer::instanceName());
    EXPECT_EQ(seen.database, "only");
    EXPECT_EQ(server, server::LocalServer::instanceName());
    EXPECT_EQ(database, "only");

    // With two suite databases the choice is the user's: none is preselected (another user's
    // first start, with no server picked in any program yet).
    security.CloseDBConn();
    ASSERT_TRUE(corvane::chooseServer({}));
    QString error;
    ASSERT_TRUE(suitedb::createSuiteDatabase(server::LocalServer(), "second", &error)) << error.toStdString();
    pickerShows(&seen, false);
    server.clear();
    database.clear();
    EXPECT_TRUE(
        security.dbConnStrMSDE("Tovan", dir.filePath("tovan.ini"), server, database, false, "", "", "")
            .isEmpty());
    EXPECT_EQ(seen.server, server::LocalServer::instanceName());
    EXPECT_EQ(seen.database, "");
}

// The local instance stops under a running program: the action that finds the link lost says
// so, and the next one (a key press) starts the instance and opens the same connection again.
TEST_F(LocalStart, TheNextActionStartsTheLostLocalInstanceAndOpensTheConnectionAgain) {
    testsupport::TestDialogScript script;
    corvane::Security security;
    ASSERT_TRUE(openAsDalvo(security));
    const ado::ConnectionPtr connection = security.dbConn();
    QString error;
    ASSERT_TRUE(server::LocalServer().stop(&error)) << error.toStdString();

    ado::beginAction();
    EXPECT_FALSE(connection->Execute("SELECT 1"));
    EXPECT_TRUE(connection->LinkLost());
    EXPECT_FALSE(connection->Execute("SELECT 1"));
    EXPECT_FALSE(server::LocalServer().isRunning());

    QWidget window;
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_TRUE(connection->Execute("SELECT 1")) << connection->Errors().Description().toStdString();
    EXPECT_TRUE(server::LocalServer().isRunning());
    EXPECT_EQ(security.dbConn(), connection);

    // A Refresh asks for it at once, in the same way.
    ASSERT_TRUE(server::LocalServer().stop(&error)) << error.toStdString();
    EXPECT_FALSE(connection->Execute("SELECT 1"));
    // In the press of the Refresh: the action that found the link lost does not open it again.
    EXPECT_FALSE(security.Reopen());
    ado::beginAction();
    EXPECT_TRUE(security.Reopen()) << connection->Errors().Description().toStdString();
    EXPECT_TRUE(connection->Execute("SELECT 1"));
    EXPECT_TRUE(script.shown().empty());
}

// The instance's folder moved away under a running program (the user tidying the home): every
// press while it stays away says so in the words of a lost link, naming the folder and the way
// back, and no new instance is made in its place, its credentials kept. Put back, the next press
// opens the same connection on the incident's database.
TEST_F(LocalStart, AFolderGoneUnderARunningProgramIsToldAndNotMadeAgain) {
    testsupport::TestDialogScript script;
    corvane::Security security;
    ASSERT_TRUE(openAsDalvo(security));
    const ado::ConnectionPtr connection = security.dbConn();
    server::LocalServer local;
    const QString folder = local.options().clusterDir;
    const QString moved = folder + ".moved";
    const auto credentials = [&] {
        QFile f(local.options().credentialsFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray kept = credentials();
    QString error;
    ASSERT_TRUE(local.stop(&error)) << error.toStdString();
    ASSERT_TRUE(QDir().rename(folder, moved));
    struct PutBack {
        QString from, to;
        ~PutBack() {
            if (QFileInfo::exists(from) && !QFileInfo::exists(to)) QDir().rename(from, to);
        }
    } putBack{moved, folder};

    pressedAwayThenBack(
        security, connection, 3,
        [&](const QString& said) {
            for (const QString& named : {folder, QStringLiteral("Put the folder back")})
                EXPECT_TRUE(said.contains(named)) << said.toStdString();
            EXPECT_FALSE(QFileInfo::exists(folder));
            EXPECT_EQ(credentials(), kept);
        },
        [&] { ASSERT_TRUE(QDir().rename(moved, folder)); });
    EXPECT_EQ(connection->DefaultDatabase(), "only");
    EXPECT_TRUE(script.shown().empty());
}

// The instance's folder closed to its server (a chmod by hand): the program opening on it says in
// its box which server, which folder and what to do, as does every press under a running program,
// in the words of a lost link; never the start tool's text. Opened again, the next press opens the
// same connection.
TEST_F(LocalStart, AFolderClosedToTheServerIsToldInWordsAndTheNextPressOnceOpenedStartsIt) {
    server::LocalServer local;
    const QString folder = local.options().clusterDir;
    const QByteArray path = QFile::encodeName(folder);
    struct Reopen {
        QByteArray path;
        ~Reopen() { ::chmod(path.constData(), 0700); }
    } reopen{path};
    const auto toldInWords = [&](const QString& said) {
        for (const QString& named : QStringList{server::LocalServer::instanceName() + " could not be started",
                                                "its folder " + folder + " may not be read or written",
                                                QStringLiteral("then try again")})
            EXPECT_TRUE(said.contains(named)) << said.toStdString();
        for (const char* raw : {"pg_ctl", "Permission denied", "PID file", "It could not be started"})
            EXPECT_FALSE(said.contains(raw)) << said.toStdString();
    };
    ASSERT_EQ(::chmod(path.constData(), 0), 0);

    // Opening: the box, then the picker on the server that failed, cancelled.
    {
        testsupport::TestDialogScript opening;
        corvane::Security security;
        opening.answer(forms::Answer::OK);
        Seen seen;
        pickerShows(&seen, false);
        EXPECT_FALSE(openAsDalvo(security));
        const QString box = opening.last().text;
        EXPECT_TRUE(box.startsWith("The server is closed.\nServer: (local) (this computer's private server); "
                                   "database: only.\nThe private database server "))
            << box.toStdString();
        toldInWords(box);
    }

    // Under a running program: each press while it stays closed says so.
    ASSERT_EQ(::chmod(path.constData(), 0700), 0);
    testsupport::TestDialogScript script;
    corvane::Security security;
    ASSERT_TRUE(openAsDalvo(security));
    const ado::ConnectionPtr connection = security.dbConn();
    QString error;
    ASSERT_TRUE(local.stop(&error)) << error.toStdString();
    ASSERT_EQ(::chmod(path.constData(), 0), 0);
    pressedAwayThenBack(security, connection, 2, toldInWords,
                        [&] { ASSERT_EQ(::chmod(path.constData(), 0700), 0); });
    EXPECT_TRUE(script.shown().empty());
}
