// The console's main window on the test cluster: its menus, both lists, and the commands
// that live only there.

#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace keystead;

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        consoletest::signIn(m_dir.path());
        db.exec("INSERT INTO persons (personid, ssn) VALUES (1, '123456789'), (2, NULL);"
                "INSERT INTO contractor (contractorid, contractornum) VALUES (1, '111223333')");
    }
    void TearDown() override { qunsetenv("CORVANE_DATABASE_DIR"); }
    QAction* item(const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); }
    QString caption(const QString& frame) {
        for (QGroupBox* box : w.findChildren<QGroupBox*>())
            if (box->objectName() == frame) return box->title();
        return {};
    }

    QTemporaryDir m_dir;
    testsupport::TestDatabase db;
    testsupport::TestDialogScript script;
    frmMain w;
};

} // namespace

TEST_F(MainWindow, MenusInTheirOrderWithTheirCaptions) {
    const QList<QPair<const char*, const char*>> items = {
        {"mnuExit", "E&xit"},
        {"mnuAttachDatabase", "A&ttach Database"},
        {"mnuDetachDatabase", "&Detach Database"},
        {"mnuBackupDatabase", "&Backup Database"},
        {"mnuRestoreDatabase", "&Restore Database"},
        {"mnuCopyDatabase", "Copy Database"},
        {"mnuRenameDatabase", "Re&name Database"},
        {"mnuRepository", "Create Repository file"},
        {"mnuImportData", "I&mport Data"},
        {"mnuShrinkDatabase", "S&hrink Database"},
        {"mnuUpdateStatistics", "&Update Statistics"},
        {"mnuUpdateStatsAutomatically", "Update Statistics Automatically"},
        {"mnuRefresh", "&Refresh"},
        {"mnuChangePassword", "&Change Keystead Password"},
        {"mnuSetDalvoPassword", "Set &Dalvo Password"},
        {"mnuClearDalvoPassword", "C&lear Dalvo Password"},
        {"mnuClearSSNEIN", "Clear &SSN/EIN"},
        {"mnuAbout", "About"},
        {"mnuSupport", "S&upport"},
    };
    for (const auto& [name, text] : items) {
        QAction* a = item(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), QString::fromLatin1(text)) << name;
    }
    EXPECT_FALSE(item("mnuShrinkDatabase")->isVisible());
    // Hidden, yet it opens its window.
    QString opened;
    testsupport::whenModal([&](QDialog* d) {
        opened = d->objectName();
        d->reject();
    });
    item("mnuShrinkDatabase")->trigger();
    EXPECT_EQ(opened, "frmShrink");
    EXPECT_FALSE(item("mnuUpdateStatsAutomatically")->isVisible());
    EXPECT_TRUE(item("mnuUpdateStatsAutomatically")->isChecked());
    EXPECT_EQ(item("mnuRefresh")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(w.windowTitle(), "Keystead");
}

TEST_F(MainWindow, ListsSelectTheNamedDatabaseAndNameEachProgram) {
    w.LoadDBs(db.name());
    EXPECT_EQ(w.currentDatabase(), db.name());
    EXPECT_TRUE(item("mnuUpdateStatsAutomatically")->isVisible());
    w.LoadDBs(QStringLiteral("no such database"));
    EXPECT_EQ(w.lstDatabases->currentRow(), 0);
    w.LoadDBs(db.name());
    w.mnuRefresh_Click();
    EXPECT_EQ(w.currentDatabase(), db.name());
    for (int i = 0; i < w.lstDatabases->count(); ++i)
        EXPECT_NE(w.lstDatabases->item(i)->text(), "postgres");

    w.LoadProcessInfo();
    EXPECT_EQ(w.lvwProcesses->columnCount(), 10);
    EXPECT_EQ(w.lvwProcesses->headerItem()->text(7), "Memory Usage");
    EXPECT_EQ(caption("fraProcesses"),
              QStringLiteral("Process Information - %1 Items").arg(w.lvwProcesses->topLevelItemCount()));
    bool own = false;
    for (int i = 0; i < w.lvwProcesses->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = w.lvwProcesses->topLevelItem(i);
        if (row->text(3) == QCoreApplication::applicationName() && row->text(5) == "postgres") {
            own = true;
            EXPECT_EQ(row->text(4), "SELECT");
            EXPECT_FALSE(row->text(2).isEmpty());
        }
    }
    EXPECT_TRUE(own) << "the console's own session is not listed under its program's name";
}

TEST_F(MainWindow, ClearSsnEin) {
    w.lstDatabases->clear();
    script.answer(forms::Answer::OK);
    w.mnuClearSSNEIN_Click();
    EXPECT_EQ(script.last().text, "Please select a database first.");

    w.LoadDBs(db.name());
    script.answer(forms::Answer::No);
    w.mnuClearSSNEIN_Click();
    EXPECT_TRUE(script.last().text.contains("in the '" + db.name() + "' Database."))
        << script.last().text.toStdString();
    script.answer(forms::Answer::Yes).answer(forms::Answer::No);
    w.mnuClearSSNEIN_Click();
    EXPECT_EQ(db.scalar("SELECT ssn FROM persons WHERE personid = 1"), "123456789");

    script.answer(forms::Answer::Yes).answer(forms::Answer::Yes).answer(forms::Answer::OK);
    w.mnuClearSSNEIN_Click();
    EXPECT_EQ(script.last().text, "Update Complete");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM persons WHERE ssn IS DISTINCT FROM '999999999'"), "0");
    EXPECT_EQ(db.scalar("SELECT contractornum FROM contractor"), "999999999");
}

TEST_F(MainWindow, AutomaticStatisticsPerDatabaseAndDetach) {
    w.LoadDBs(db.name());
    QAction* automatic = item("mnuUpdateStatsAutomatically");
    EXPECT_TRUE(automatic->isChecked());
    automatic->trigger();
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_EQ(db.scalar("SELECT array_to_string(reloptions, ',') FROM pg_class WHERE relname = 'persons'"),
              "autovacuum_analyze_threshold=2147483647,autovacuum_analyze_scale_factor=100");
    // The mark shows the selected database's state.
    w.LoadDBs(QString());
    w.LoadDBs(db.name());
    EXPECT_FALSE(automatic->isChecked());
    automatic->trigger();
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_EQ(
        db.scalar(
            "SELECT coalesce(array_to_string(reloptions, ','), '') FROM pg_class WHERE relname = 'persons'"),
        "");

    w.mnuDetachDatabase_Click();
    EXPECT_FALSE(testsupport::cluster().databaseExists(db.name()));
    EXPECT_TRUE(QFileInfo(server::databaseFolder() + "/" + db.name() + ".mdf").isFile());
    for (int i = 0; i < w.lstDatabases->count(); ++i)
        EXPECT_NE(w.lstDatabases->item(i)->text(), db.name());
}

TEST_F(MainWindow, AboutBox) {
    frmAbout about(&w);
    EXPECT_EQ(about.windowTitle(), "About Keystead");
    EXPECT_EQ(about.findChild<QLabel*>("lblTitle")->text(), "Corvane - Keystead");
    EXPECT_TRUE(about.findChild<QLabel*>("lblVersion")->text().startsWith("Version Number 5.01."));
    EXPECT_TRUE(about.findChild<QLabel*>("lblBuild")->text().startsWith("(Corvane build "));
}
