// Repository files, shrinking and statistics.

#include "database/logins.h"
#include "keystead/clsdbutils.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/maintenancedialogs.h"
#include "keystead/console/session.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "platform/vb/datetime.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"
#include "tests/support/suitelogin.h"
#include "tests/support/testsupport.h"

#include <QAtomicInt>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <memory>

using namespace keystead;

namespace {

class Maintenance : public ::testing::Test {
protected:
    void SetUp() override {
        consoletest::signIn(m_dir.path());
        QDir().mkpath(server::databaseFolder());
        w = std::make_unique<frmMain>();
        db.exec("INSERT INTO incidents (incidentid, incidentnumber, incidentname) VALUES "
                "(1, ' AZ-ABCD-0000123 ', 'Big Fire'), (2, 'AZ-ABCD-0000124', 'Small, Fire');"
                "INSERT INTO persons (personid, ssn) VALUES (1, '123456789'), (2, NULL);"
                "INSERT INTO contractor (contractorid, contractornum) VALUES (1, '111223333')");
    }
    void TearDown() override {
        w.reset();
        qunsetenv("CORVANE_DATABASE_DIR");
    }
    QStringList repository() const {
        return QDir(server::repositoryFolder()).entryList(QDir::Files | QDir::Hidden);
    }
    QString work() const {
        return testsupport::TestDatabase().scalar("SELECT count(*) FROM pg_database WHERE datname LIKE "
                                                  "'repository\\_%' OR datname LIKE 'listing\\_%'");
    }
    // Reads a repository file back through a database of its own.
    QString readBack(const QString& file, const QString& sql) {
        static QAtomicInt counter;
        const QString name = QStringLiteral("rb%1_%2").arg(::getpid()).arg(counter.fetchAndAddRelaxed(1));
        server::Failure f;
        EXPECT_TRUE(server::restoreNewDatabase(
            testsupport::cluster(), name, file,
            suitedb::restoreRules(testsupport::cluster(), testsupport::suiteLogin("VESAPP")), &f))
            << f.text.toStdString();
        PGconn* conn = PQconnectdb(testsupport::cluster().adminConnInfo(name).toUtf8().constData());
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        const QString out = PQntuples(res) > 0 ? QString::fromUtf8(PQgetvalue(res, 0, 0)) : QString();
        PQclear(res);
        PQfinish(conn);
        testsupport::cluster().execute("postgres", QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
        return out;
    }

    QTemporaryDir m_dir;
    testsupport::TestDatabase db;
    testsupport::TestDialogScript script;
    std::unique_ptr<frmMain> w;
};

} // namespace

TEST_F(Maintenance, RepositoryFilesFromADatabaseInUseAreBlanked) {
    PGconn* inUse = PQconnectdb(db.connInfo().toUtf8().constData());
    ASSERT_EQ(PQstatus(inUse), CONNECTION_OK);
    w->LoadDBs(db.name());
    frmRepository dialog;
    EXPECT_EQ(dialog.txtSource->text(), server::databaseFolder() + "/" + db.name() + ".mdf");
    ASSERT_EQ(dialog.lstIncidents->count(), 2);
    EXPECT_EQ(dialog.lstIncidents->item(1)->text(), "Small, Fire");
    EXPECT_EQ(dialog.IncidentNumbers, (QStringList{"AZ-ABCD-0000123", "AZ-ABCD-0000124"}));
    dialog.lstIncidents->item(0)->setCheckState(Qt::Checked);
    dialog.lstIncidents->item(1)->setCheckState(Qt::Checked);
    vb::HeldClock clock(QDateTime(QDate(2006, 7, 3), QTime(14, 7)));
    script.answer(forms::Answer::No).answer(forms::Answer::OK);
    dialog.cmdOK_Click();
    EXPECT_EQ(script.last().title, "Repository Files Created") << script.last().text.toStdString();
    const QStringList made{"AZ-ABCD-0000123_Big_Fire_20060703_1407.mdf",
                           "AZ-ABCD-0000124_Small,_Fire_20060703_1407.mdf"};
    EXPECT_EQ(repository(), made);
    EXPECT_TRUE(script.last().text.contains("AZ-ABCD-0000123_Big_Fire_20060703_1407"));
    const QString file = server::repositoryFolder() + "/" + made.first();
    EXPECT_EQ(readBack(file, "SELECT count(*) FROM persons WHERE ssn IS DISTINCT FROM '999999999'"), "0");
    EXPECT_EQ(readBack(file, "SELECT contractornum FROM contractor"), "999999999");
    EXPECT_EQ(readBack(file, "SELECT count(*) FROM incidents"), "2");
    // The source is untouched and its session kept.
    EXPECT_EQ(db.scalar("SELECT ssn FROM persons WHERE personid = 1"), "123456789");
    PGresult* res = PQexec(inUse, "SELECT 1");
    EXPECT_EQ(PQresultStatus(res), PGRES_TUPLES_OK);
    PQclear(res);
    PQfinish(inUse);
    EXPECT_EQ(work(), "0");
    EXPECT_TRUE(QDir(server::backupFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(Maintenance, AComplexAndAFailureLeaveNothingBehind) {
    w->LoadDBs(db.name());
    frmRepository dialog;
    dialog.optComplex->setChecked(true);
    EXPECT_FALSE(dialog.lstIncidents->isEnabled());
    vb::HeldClock clock(QDateTime(QDate(2006, 7, 3), QTime(14, 7)));
    script.input("az-abcd-0000123")
        .input("Big Fire Complex")
        .answer(forms::Answer::Yes)
        .answer(forms::Answer::OK);
    dialog.cmdOK_Click();
    EXPECT_EQ(repository(), QStringList{"AZ-ABCD-0000123_BIG_FIRE_COMPLEX_20060703_FINAL.mdf"});

    // The blanking fails in the copy: no file, no work database, no snapshot.
    db.exec("ALTER TABLE contractor RENAME TO contractor_gone");
    clsDbUtils utils(session().login());
    QString name = "AZ-1_Broken";
    EXPECT_FALSE(utils.CreateRepository(session().SessionServer, dialog.txtSource->text(), name));
    EXPECT_EQ(repository().size(), 1);
    EXPECT_EQ(work(), "0");
    EXPECT_TRUE(QDir(server::backupFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QString bad = "../AZ-1";
    EXPECT_FALSE(utils.CreateRepository(session().SessionServer, dialog.txtSource->text(), bad));
}

// A failed file's error block replaces the heading: a box that begins "Created" reads as made.
TEST_F(Maintenance, AFailedFileIsReportedInPlaceOfTheHeading) {
    const QString first = "AZ-ABCD-0000123_Big_Fire_20060703_1407";
    const QString second = "AZ-ABCD-0000124_Small,_Fire_20060703_1407";
    const struct {
        QString taken, failedName, listedAfter;
    } cases[] = {
        {first, first, second},      // the failure first: the file made after it is listed under its block
        {second, second, QString()}, // made before the failure: only the block is told
    };
    w->LoadDBs(db.name());
    vb::HeldClock clock(QDateTime(QDate(2006, 7, 3), QTime(14, 7)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken.toStdString());
        for (const QString& f : repository())
            QFile::remove(server::repositoryFolder() + "/" + f);
        QDir().mkpath(server::repositoryFolder());
        QFile taken(server::repositoryFolder() + "/" + c.taken + ".mdf");
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.close();
        frmRepository dialog;
        ASSERT_EQ(dialog.lstIncidents->count(), 2);
        dialog.lstIncidents->item(0)->setCheckState(Qt::Checked);
        dialog.lstIncidents->item(1)->setCheckState(Qt::Checked);
        script.answer(forms::Answer::No).answer(forms::Answer::OK);
        dialog.cmdOK_Click();
        EXPECT_EQ(script.last().title, "Repository Error");
        const QString text = script.last().text;
        EXPECT_TRUE(text.startsWith("An error occured in creating the repository file for incident\n" +
                                    c.failedName + "\nThe Error Number is: "))
            << text.toStdString();
        EXPECT_FALSE(text.contains("Created the following")) << text.toStdString();
        const QString after = text.mid(text.indexOf("The Error Description is: "));
        if (c.listedAfter.isEmpty())
            EXPECT_EQ(after.count('\n'), 2) << text.toStdString();
        else
            EXPECT_TRUE(after.contains("\n" + c.listedAfter + "\n")) << text.toStdString();
        EXPECT_EQ(repository().size(), 2);
    }
}

TEST_F(Maintenance, ADetachedSourceIsListedThroughADatabaseOfItsOwn) {
    server::AdminConnection c;
    server::Failure f;
    const Session& s = session();
    ASSERT_TRUE(c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, &f));
    const QString file = m_dir.path() + "/Fire.mdf";
    ASSERT_TRUE(server::dumpDatabase(c, db.name(), file, &f)) << f.text.toStdString();
    const QByteArray before = [&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }();
    w->lstDatabases->clear();
    frmRepository dialog;
    EXPECT_EQ(dialog.lstIncidents->count(), 0);
    dialog.SelectSourceDatabase(file);
    EXPECT_EQ(dialog.lstIncidents->count(), 2);
    EXPECT_EQ(work(), "0");
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(in.readAll(), before);
    script.answer(forms::Answer::OK);
    dialog.SelectSourceDatabase(m_dir.path() + "/nodot");
    EXPECT_EQ(script.last().text, "Please select a valid file.");
}

TEST(ShrinkChoicesTable, FromTheFreeShare) {
    struct Case {
        double allocated, free;
        QString first;
        int count;
        QString chosen;
    };
    const Case cases[] = {
        {10, 3, "30", 31, "5"}, {100, 2, "2", 3, "2"}, {50, 0, "0", 1, "0"}, {50, 12.5, "25", 26, "5"}};
    for (const Case& c : cases) {
        const ShrinkChoices choices = ShrinkPercentages(c.allocated, c.free);
        EXPECT_EQ(choices.rows.first(), c.first);
        EXPECT_EQ(choices.rows.size(), c.count);
        EXPECT_EQ(choices.rows.last(), "0");
        EXPECT_EQ(choices.rows.value(choices.chosen), c.chosen);
    }
    EXPECT_EQ(ShrinkKeep(0), -1);
    EXPECT_EQ(ShrinkKeep(5), 5);
}

TEST_F(Maintenance, ShrinkBacksUpFirstAndStatisticsAnalyseEveryTable) {
    w->LoadDBs(db.name());
    frmShrink shrink;
    EXPECT_EQ(shrink.cboDatabases->currentText(), db.name());
    EXPECT_EQ(shrink.windowTitle(), "Shrink Database - " + db.name());
    EXPECT_TRUE(shrink.lblSpaceAllocated->text().endsWith(" MB"));
    ASSERT_GT(shrink.lstPercent->count(), 0);
    shrink.cmdOK_Click();
    EXPECT_EQ(shrink.result(), QDialog::Accepted);
    const QStringList backups = QDir(server::backupFolder()).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(DbNameFromBackupFile(backups.first()), db.name());

    frmUpdateStats stats;
    EXPECT_EQ(stats.cboDatabases->currentText(), db.name());
    stats.cmdOK_Click();
    EXPECT_EQ(stats.result(), QDialog::Accepted);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_stat_user_tables WHERE last_analyze IS NULL"), "0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_stat_user_tables WHERE relname = 'persons'"), "1");

    stats.cboDatabases->setCurrentText("no_such_database");
    script.answer(forms::Answer::OK);
    stats.cmdOK_Click();
    EXPECT_TRUE(script.last().text.contains("no_such_database")) << script.last().text.toStdString();
}
