// A database file from outside that carries its own code: every road of the console that makes
// a database from a file refuses it before anything runs, and leaves nothing behind.

#include "database/logins.h"
#include "keystead/clsdbutils.h"
#include "keystead/console/databasedialogs.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/maintenancedialogs.h"
#include "keystead/console/session.h"
#include "platform/server/administration.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/plantedcode.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QAtomicInt>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace keystead;
using plantedcode::Kind;

namespace {

class Planted : public ::testing::Test {
protected:
    void SetUp() override {
        consoletest::signIn(m_dir.path());
        QDir().mkpath(server::databaseFolder());
        w = std::make_unique<frmMain>();
    }
    void TearDown() override {
        w.reset();
        qunsetenv("CORVANE_DATABASE_DIR");
    }
    QString name(const QString& base) { return m_made.name(base); }
    // The archive of a suite database with the code planted, in the database folder.
    QString plantedFile(Kind kind) {
        const QString db = name("planted");
        plantedcode::makePlanted(db, kind, marker);
        const QString file = server::databaseFolder() + "/" + db + ".mdf";
        server::AdminConnection admin;
        server::Failure f;
        EXPECT_TRUE(admin.openAsAdministrator(testsupport::cluster(), &f) &&
                    server::dumpDatabase(admin, db, file, &f))
            << f.text.toStdString();
        testsupport::cluster().execute("postgres", QStringLiteral("DROP DATABASE %1").arg(db));
        return file;
    }
    bool attached(const QString& db) { return testsupport::cluster().databaseExists(db); }
    QString workDatabases() {
        return testsupport::scalarIn("postgres", "SELECT count(*) FROM pg_database WHERE datname LIKE "
                                                 "'repository\\_%' OR datname LIKE 'listing\\_%' OR "
                                                 "datname LIKE 'restore\\_%'");
    }

    QTemporaryDir m_dir;
    consoletest::MadeDatabases m_made{QLatin1Char('p')};
    plantedcode::Marker marker;
    testsupport::TestDialogScript script;
    std::unique_ptr<frmMain> w;
};

} // namespace

TEST_F(Planted, EveryRoadFromAFileRefusesItAndLeavesNothing) {
    clsDbUtils utils(session().login());
    // Each road takes the file and a free database name and gives the refusal it showed.
    struct Road {
        const char* name;
        std::function<QString(const QString& file, const QString& as)> run;
    };
    const Road roads[] = {
        {"attach",
         [&](const QString& file, const QString& as) {
             EXPECT_FALSE(utils.Attach("(local)", file, as));
             return utils.GetErrorDescription().toString();
         }},
        {"attach dialog",
         [&](const QString& file, const QString& as) {
             frmAttachDB dialog;
             dialog.txtMDF->setText(file);
             dialog.txtAttachAs->setText(as);
             script.answer(forms::Answer::OK);
             dialog.cmdOK_Click();
             return script.last().text;
         }},
        {"restore dialog",
         [&](const QString& file, const QString& as) {
             frmRestore dialog;
             dialog.txtRestore->setText(file);
             dialog.txtRestoreAs->setText(as);
             script.answer(forms::Answer::OK);
             dialog.cmdOK_Click();
             return script.last().text;
         }},
        {"copy of a detached file",
         [&](const QString& file, const QString& as) {
             EXPECT_FALSE(utils.CopyDB("(local)", file, server::databaseFolder(), as));
             return utils.GetErrorDescription().toString();
         }},
        {"rename of a detached file",
         [&](const QString& file, const QString& as) {
             frmRenameDB dialog;
             dialog.txtMDFSource->setText(file);
             dialog.txtName->setText(as);
             script.answer(forms::Answer::OK);
             dialog.cmdOK_Click();
             return script.last().text;
         }},
        {"repository source list",
         [&](const QString& file, const QString&) {
             frmRepository dialog;
             script.answer(forms::Answer::OK);
             dialog.SelectSourceDatabase(file);
             return script.last().text;
         }},
        {"repository",
         [&](const QString& file, const QString& as) {
             QString copy = as;
             EXPECT_FALSE(utils.CreateRepository("(local)", file, copy));
             EXPECT_FALSE(QFileInfo::exists(server::repositoryFolder() + "/" + as + ".mdf"));
             return utils.GetErrorDescription().toString();
         }},
    };
    const struct {
        Kind kind;
        const char* shown;
    } kinds[] = {{Kind::EventTrigger, "an event trigger (EVENT TRIGGER - takeover)"},
                 {Kind::SecurityDefiner, "a SECURITY DEFINER routine (FUNCTION takeover()"}};
    for (const auto& k : kinds) {
        const QString file = plantedFile(k.kind);
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            const QString as = name("as");
            const QString shown = road.run(file, as);
            EXPECT_TRUE(shown.startsWith(QStringLiteral("The file %1 is refused: it holds ").arg(file)) &&
                        shown.contains(QString::fromLatin1(k.shown)))
                << shown.toStdString();
            EXPECT_FALSE(marker.ran());
            EXPECT_FALSE(attached(as));
            EXPECT_EQ(workDatabases(), "0");
        }
        EXPECT_TRUE(QFileInfo(file).isFile());
    }
}

// A database attached by other means: its rights are refused before any statement runs as the
// administrator; the suite's own password routine passes.
TEST_F(Planted, SuiteRightsRefuseADatabaseWithPlantedCode) {
    for (Kind kind : {Kind::EventTrigger, Kind::SecurityDefiner}) {
        const QString db = name("rights");
        plantedcode::makePlanted(db, kind, marker);
        QString error;
        EXPECT_FALSE(suitedb::grantSuiteRights(testsupport::cluster(), db, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("The database %1 holds the ").arg(db)) &&
                    error.contains("takeover"))
            << error.toStdString();
        EXPECT_FALSE(marker.ran());
    }
    testsupport::TestDatabase clean;
    QString error;
    EXPECT_TRUE(suitedb::grantSuiteRights(testsupport::cluster(), clean.name(), &error))
        << error.toStdString();
}
