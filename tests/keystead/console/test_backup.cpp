// Backups: one now from the dialog, the schedule's settings, and the scheduled run.

#include "keystead/console/backup.h"
#include "keystead/console/frmbackup.h"
#include "keystead/console/session.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "platform/vb/datetime.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace keystead;

namespace {

class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        consoletest::signIn(m_dir.path());
        Session& s = session();
        s.known << "Enabled"
                << "DBName"
                << "Interval"
                << "NextBackup"
                << "Destination";
        QDir().mkpath(destination());
    }
    void TearDown() override { qunsetenv("CORVANE_DATABASE_DIR"); }
    QString destination() const { return m_dir.path() + "/Auto"; }
    QStringList files() const { return QDir(destination()).entryList(QDir::Files); }

    QTemporaryDir m_dir;
    testsupport::TestDialogScript script;
};

} // namespace

TEST_F(Backup, BackupNowTwiceWritesOneVerifiedFile) {
    testsupport::TestDatabase db;
    frmBackupDB dialog;
    EXPECT_EQ(dialog.vsIndexTab1->tabText(0), "Manul Backup");
    EXPECT_EQ(dialog.txtDestination->text(), server::backupFolder());
    EXPECT_TRUE(QFileInfo(server::backupFolder()).isDir());
    EXPECT_EQ(dialog.txtAutoBackupNext->text(), "Disabled");
    EXPECT_FALSE(dialog.cmdApply->isEnabled());
    dialog.cboDatabases->setCurrentText(db.name());
    EXPECT_TRUE(dialog.txtName->text().startsWith(db.name() + "_"));
    dialog.txtName->setText("nightly");
    dialog.txtDestination->setText(destination());
    // The second press asks before it replaces the first file.
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes).answer(forms::Answer::OK);
    dialog.cmdBackup_Click();
    dialog.cmdBackup_Click();
    EXPECT_EQ(script.last().text, "Backup completed successfully.\nFile: " + destination() + "/nightly.BAK");
    EXPECT_EQ(files(), QStringList{"nightly.BAK"});
    server::Failure f;
    EXPECT_TRUE(server::verifyArchive(destination() + "/nightly.BAK", &f)) << f.text.toStdString();

    // A name that is no file name never reaches a tool.
    dialog.txtName->setText("../escape");
    script.answer(forms::Answer::OK);
    dialog.cmdBackup_Click();
    EXPECT_TRUE(script.last().text.contains("cannot be the name of a backup file"))
        << script.last().text.toStdString();
    EXPECT_EQ(files(), QStringList{"nightly.BAK"});
}

TEST_F(Backup, ApplyLayoutAndRefusals) {
    EXPECT_EQ(TickedLayout({"a", "b", "c", "d", "e", "f"}, {false, false, true, false, true, false}),
              (QStringList{"", "", "c", "", "e"}));
    EXPECT_EQ(TickedLayout({"a", "b"}, {false, false}), QStringList{});
    for (const auto& [stored, hours] :
         QList<QPair<QVariant, int>>{{"3", 3}, {6, 6}, {"", 0}, {"7", 0}, {"x", 0}})
        EXPECT_EQ(IntervalHours(stored), hours) << stored.toString().toStdString();

    session().AutoBackupDatabases = {"keep"};
    // A database of its own to tick: the server's list holds no other this test can count on,
    // and may hold others before it, as the neighbour here.
    testsupport::TestDatabase neighbour, db;
    frmBackupDB dialog;
    const QList<QListWidgetItem*> mine = dialog.lstDatabases->findItems(db.name(), Qt::MatchExactly);
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(dialog.cboAutoBackupInterval->currentIndex(), -1);
    // Off, nothing ticked: the former list stays.
    dialog.cmdApply_Click();
    EXPECT_EQ(session().AutoBackupDatabases, QStringList{"keep"});

    dialog.chkAutoBackUp->setChecked(true);
    dialog.txtAutoDestination->clear();
    script.answer(forms::Answer::OK);
    dialog.cmdApply_Click();
    EXPECT_EQ(script.last().text, "No Database selected.");
    mine[0]->setCheckState(Qt::Checked);
    script.answer(forms::Answer::OK);
    dialog.cmdApply_Click();
    EXPECT_EQ(script.last().text, "No Backup Interval selected.");
    dialog.cboAutoBackupInterval->setCurrentIndex(1);
    script.answer(forms::Answer::OK);
    dialog.cmdApply_Click();
    EXPECT_EQ(script.last().text, "No Backup Destination selected.");
    EXPECT_FALSE(session().AutoBackupEnabled);
    EXPECT_FALSE(dialog.cmdApply->isEnabled());

    dialog.txtAutoDestination->setText(destination());
    const QDateTime now(QDate(2026, 7, 4), QTime(10, 0, 0));
    vb::HeldClock clock(now);
    dialog.cmdApply_Click();
    EXPECT_TRUE(session().AutoBackupEnabled);
    EXPECT_EQ(session().AutoBackupInterval.toInt(), 2);
    EXPECT_EQ(session().NextBackupTime, now.addSecs(2 * 3600));
    // Kept by place in the list, as TickedLayout lays it out.
    QStringList ticked(dialog.lstDatabases->row(mine[0]));
    ticked << db.name();
    EXPECT_EQ(session().AutoBackupDatabases, ticked);
    script.answer(forms::Answer::OK);
    dialog.close();
    EXPECT_TRUE(script.last().text.startsWith("Note:\nThe Corvane Keystead has been configured"));
}

TEST_F(Backup, TheScheduleRunsWhenDueAndGoesOnPastAFailingDatabase) {
    testsupport::TestDatabase first, second;
    // A database the console's login may not open: its backup fails. It stays the console's:
    // the suite's set-up, which another program may run meanwhile, hands every database the
    // administrator owns to the console's login, and a database made the administrator's was
    // then backed up after all.
    testsupport::TestDatabase closed;
    closed.exec(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC, vesapp").arg(closed.name()));
    Session& s = session();
    s.AutoBackupEnabled = true;
    s.AutoBackupInterval = "2";
    s.AutoBackupDestination = destination();
    s.AutoBackupDatabases = {first.name(), "", closed.name(), "detached_since", second.name()};
    const QDateTime at(QDate(2026, 7, 4), QTime(10, 0, 0));
    s.NextBackupTime = at.addSecs(60);
    {
        vb::HeldClock clock(at);
        AutoBackupTick();
        EXPECT_TRUE(files().isEmpty());
    }
    vb::HeldClock clock(at.addSecs(120));
    script.answer(forms::Answer::OK);
    AutoBackupTick();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains(closed.name())) << script.last().text.toStdString();
    EXPECT_FALSE(script.last().text.contains(first.name()));
    EXPECT_EQ(files(),
              (QStringList{first.name() + "_070426_100200.BAK", second.name() + "_070426_100200.BAK"}));
    EXPECT_EQ(s.NextBackupTime, at.addSecs(120 + 2 * 3600));
    // No partial file of the failed one.
    EXPECT_TRUE(QDir(destination()).entryList(QDir::Hidden | QDir::Files).size() == 2);
    AutoBackupTick(); // not due again
    EXPECT_EQ(script.shown().size(), 1u);
}

TEST_F(Backup, ADestinationThatCannotBeWrittenAndABadInterval) {
    testsupport::TestDatabase db;
    Session& s = session();
    s.AutoBackupEnabled = true;
    s.AutoBackupInterval = "1";
    QFile blocker(m_dir.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    s.AutoBackupDestination = blocker.fileName();
    s.AutoBackupDatabases = {db.name()};
    vb::HeldClock clock(QDateTime(QDate(2026, 7, 4), QTime(10, 0, 0)));
    script.answer(forms::Answer::OK);
    AutoBackupTick();
    EXPECT_TRUE(script.last().text.contains(db.name()));
    EXPECT_EQ(s.NextBackupTime, QDateTime(QDate(2026, 7, 4), QTime(11, 0, 0)));

    // An interval outside 1 to 6: no run, said once.
    s.AutoBackupInterval = "9";
    s.AutoBackupDestination = destination();
    s.NextBackupTime = zeroDateTime();
    script.answer(forms::Answer::OK);
    AutoBackupTick();
    EXPECT_TRUE(script.last().text.contains("\"9\"")) << script.last().text.toStdString();
    const auto shown = script.shown().size();
    AutoBackupTick();
    EXPECT_EQ(script.shown().size(), shown);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(Backup, ADestinationFillingUpMidWriteLeavesNoPartialFile) {
    testsupport::TestDatabase db;
    const QString small = m_dir.path() + "/small";
    QDir().mkpath(small);
    if (::geteuid() == 0) {
        // A file system too small for the archive: the write fails half way.
        QProcess mount;
        mount.start("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", small});
        ASSERT_TRUE(mount.waitForFinished() && mount.exitCode() == 0)
            << mount.readAllStandardError().toStdString();
    } else {
        QFile::setPermissions(small, QFile::ReadOwner | QFile::ExeOwner);
    }
    server::Failure f;
    EXPECT_FALSE(BackupDatabase(db.name(), small + "/full.BAK", &f));
    EXPECT_TRUE(QDir(small).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(small).entryList(QDir::Files | QDir::Hidden).join(",").toStdString();
    if (::geteuid() == 0) {
        QProcess umount;
        umount.start("umount", {small});
        umount.waitForFinished();
    }
}
