// The dialogs that make a database, driven as the administrator drives them: restore, copy,
// rename and attach, each with its questions and refusals.

#include "keystead/clsdbutils.h"
#include "keystead/console/backup.h"
#include "keystead/console/databasedialogs.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/paintedtexts.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QAtomicInt>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

using namespace keystead;

namespace {

// A session of another program (the shared login) on a database, named as that program names it.
struct Held {
    explicit Held(const QString& database, const QString& application = {}) {
        server::Credentials::Files files;
        files.local = testsupport::cluster().options().credentialsFile;
        const QString password = server::Credentials(files).password("(local)", "QELMS");
        const QByteArray info =
            QStringLiteral("host='%1' port=5432 dbname='%2' user=qelms password='%3' application_name='%4'")
                .arg(testsupport::cluster().endpoint().host, database, password, application)
                .toUtf8();
        conn = PQconnectdb(info.constData());
    }
    ~Held() {
        const int pid = PQbackendPID(conn);
        PQfinish(conn);
        consoletest::waitUntilGone(pid);
    }
    // Whether the server still serves the session.
    bool alive() {
        PGresult* res = PQexec(conn, "SELECT 1");
        const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
        PQclear(res);
        return ok;
    }
    PGconn* conn;
};

class Dialogs : public ::testing::Test {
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
    QString incident(const QString& base, const QString& incidentName = "Big Fire") {
        const QString db = name(base);
        EXPECT_TRUE(testsupport::cluster().execute(
            "postgres", QStringLiteral("CREATE DATABASE %1 TEMPLATE corvane_template OWNER vesapp").arg(db)));
        EXPECT_TRUE(testsupport::cluster().execute(
            db, QStringLiteral(
                    "INSERT INTO incidents (incidentid, incidentnumber, incidentname) VALUES (1, 'AZ-1', "
                    "'%1'); INSERT INTO persons (personid, ssn) VALUES (1, '123456789')")
                    .arg(incidentName)));
        // The session that filled it is gone before a restore asks about the sessions on it.
        consoletest::waitUntilNone(
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' "
                           "AND backend_type = 'client backend'")
                .arg(db));
        return db;
    }
    QString scalar(const QString& db, const QString& sql) { return consoletest::scalar(db, sql); }
    bool attached(const QString& db) { return testsupport::cluster().databaseExists(db); }
    QString backupOf(const QString& db) {
        const QString file = m_dir.path() + "/" + db + "_070426_100000.BAK";
        server::Failure f;
        EXPECT_TRUE(BackupDatabase(db, file, &f)) << f.text.toStdString();
        return file;
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& box : script.shown())
            out << box.text;
        return out;
    }

    QTemporaryDir m_dir;
    consoletest::MadeDatabases m_made{QLatin1Char('d')};
    testsupport::TestDialogScript script;
    std::unique_ptr<frmMain> w;
};

const QString kSessionsQuestion =
    QStringLiteral("There are currently open connections to the database being restored.  Continue?");

} // namespace

TEST_F(Dialogs, RestoreAsANewDatabase) {
    const QString source = incident("src");
    const QString file = backupOf(source);
    frmRestore dialog;
    EXPECT_EQ(dialog.txtRestore->text(), server::backupFolder());
    script.file(file);
    dialog.cmdDialog_Click();
    EXPECT_EQ(dialog.txtRestoreAs->text(), source);
    const QString restored = name("restored");
    dialog.txtRestoreAs->setText(restored);
    script.answer(forms::Answer::OK);
    dialog.cmdOK_Click();
    EXPECT_EQ(script.last().text, "The Database was restored.");
    EXPECT_EQ(scalar(restored, "SELECT incidentname FROM incidents"), "Big Fire");
    EXPECT_TRUE(QFileInfo(server::databaseFolder() + "/" + restored + ".mdf").isFile());
    EXPECT_EQ(w->currentDatabase(), restored);
    EXPECT_EQ(scalar(restored,
                     "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"),
              "vesapp");
}

// A chosen file proposes its database's name (or its own, when its name carries none) until
// the user types one; a typed name stays whatever file is chosen.
TEST_F(Dialogs, ChoosingAFileKeepsATypedRestoreName) {
    frmRestore dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* browse = dialog.findChild<QPushButton*>("cmdDialog");
    ASSERT_TRUE(browse);
    const QString folder = m_dir.path() + "/none/";
    const struct {
        const char* typed; // typed over the box first, or null
        const char* file;
        const char* name;
    } steps[] = {
        {nullptr, "Inc5_041505_101500.BAK", "Inc5"},
        {nullptr, "Inc6_041505_101500.BAK", "Inc6"},
        {nullptr, "old.BAK", "old"},
        {"mine", "Inc7_041505_101500.BAK", "mine"},
        {nullptr, "old.BAK", "mine"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.file);
        if (step.typed) {
            QTest::mouseDClick(dialog.txtRestoreAs, Qt::LeftButton);
            dialog.txtRestoreAs->selectAll();
            QTest::keyClicks(dialog.txtRestoreAs, step.typed);
        }
        script.file(folder + step.file);
        QTest::mouseClick(browse, Qt::LeftButton);
        EXPECT_EQ(dialog.txtRestoreAs->text(), step.name);
        EXPECT_EQ(dialog.txtRestore->text(), folder + step.file);
    }
}

TEST_F(Dialogs, RestoreOverAnAttachedDatabaseAsksInOrderAndEndsNothingUntilDone) {
    const QString target = incident("target", "Old Fire");
    const QString file = backupOf(incident("newer", "New Fire"));
    struct Case {
        std::vector<forms::Answer> answers;
        QString lastText;
        bool restored;
    };
    const Case cases[] = {
        {{forms::Answer::Cancel}, kSessionsQuestion, false},
        {{forms::Answer::OK, forms::Answer::No, forms::Answer::OK},
         "You must first either Detach or rename the current Database before\n restoring this database. The "
         "Db will "
         "NOT be restored",
         false},
        {{forms::Answer::OK, forms::Answer::Yes, forms::Answer::No, forms::Answer::OK},
         "The Database was NOT restored",
         false},
        {{forms::Answer::OK, forms::Answer::Yes, forms::Answer::Yes, forms::Answer::OK},
         "The Database was restored.",
         true},
    };
    for (const Case& c : cases) {
        Held other(target);
        ASSERT_TRUE(other.alive());
        script.clearShown();
        for (forms::Answer a : c.answers)
            script.answer(a);
        frmRestore dialog;
        dialog.txtRestore->setText(file);
        dialog.txtRestoreAs->setText(target);
        dialog.cmdOK_Click();
        EXPECT_EQ(script.last().text, c.lastText);
        EXPECT_EQ(other.alive(), !c.restored) << c.lastText.toStdString();
        EXPECT_EQ(scalar(target, "SELECT incidentname FROM incidents"), c.restored ? "New Fire" : "Old Fire");
        if (c.answers.size() >= 2) {
            EXPECT_EQ(script.shown().at(1).title, "Overwrite?");
            if (c.answers.size() == 4) {
                EXPECT_EQ(script.shown().at(2).title, "Really Sure?");
            }
        }
    }
    EXPECT_TRUE(QFileInfo(server::databaseFolder() + "/" + target + ".mdf").isFile());
}

// Another program puts its own database under the name after the user agreed to replace it: the
// restore overwrites only the database the user agreed to overwrite, and leaves no work copy.
TEST_F(Dialogs, RestoreOverwritesOnlyTheDatabaseTheUserAgreedTo) {
    const QString target = incident("agreed", "Old Fire");
    const QString theirs = incident("theirs", "Theirs");
    const QString file = backupOf(incident("newer", "New Fire"));
    // As the last question is asked, the other program's database takes the name: the restore
    // reads the name again only once its copy is made.
    bool swapped = false;
    script.whenShown([&](const forms::ShownDialog& box) {
        if (box.title != QLatin1String("Really Sure?")) return;
        swapped = testsupport::cluster().execute(
                      "postgres", QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(target)) &&
                  testsupport::cluster().execute(
                      "postgres", QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(theirs, target));
    });
    script.answer(forms::Answer::Yes).answer(forms::Answer::Yes).answer(forms::Answer::OK);
    frmRestore dialog;
    dialog.txtRestore->setText(file);
    dialog.txtRestoreAs->setText(target);
    dialog.cmdOK_Click();
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(script.last().text.contains(target + " changed after you agreed to replace it"))
        << script.last().text.toStdString();
    EXPECT_EQ(scalar(target, "SELECT incidentname FROM incidents"), "Theirs");
    EXPECT_EQ(scalar("postgres", "SELECT count(*) FROM pg_database WHERE datname LIKE 'restore\\_%'"), "0");
}

TEST_F(Dialogs, RestoreRefusesACorruptBackupAndADetachedFileOfTheName) {
    const QString target = incident("keep");
    Held other(target);
    const QString junk = m_dir.path() + "/junk.BAK";
    QFile out(junk);
    out.open(QIODevice::WriteOnly);
    out.write("not an archive");
    out.close();
    // A backup cut short, as a copy that stopped part way leaves it.
    const QString whole = backupOf(target);
    const QString cut = m_dir.path() + "/cut_070426_100000.BAK";
    {
        QFile in(whole), part(cut);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && part.open(QIODevice::WriteOnly));
        part.write(in.read(in.size() / 2));
    }
    frmRestore dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    testsupport::PaintedTexts painted(dialog.lblWorking);
    for (const QString& file : {junk, cut}) {
        SCOPED_TRACE(file.toStdString());
        painted.texts.clear();
        script.answer(forms::Answer::OK);
        dialog.txtRestore->setText(file);
        if (file == junk) {
            EXPECT_EQ(script.last().text, "Please select a valid file to restore from.");
        }
        dialog.txtRestoreAs->setText(target);
        script.answer(forms::Answer::OK)
            .answer(forms::Answer::Yes)
            .answer(forms::Answer::Yes)
            .answer(forms::Answer::OK);
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(
            script.last().text,
            QStringLiteral("The file %1 is not a whole backup of a suite database: it is another kind of "
                           "file, or one cut short (a copy that stopped part way). Choose another backup, "
                           "or make one with Backup Now in Backup Database.")
                .arg(file));
        // While it ran the dialog said so; afterwards the line is gone.
        EXPECT_TRUE(painted.painted("Restoring " + file + " as the database " + target))
            << painted.texts.join('|').toStdString();
        EXPECT_FALSE(dialog.lblWorking->isVisible());
        EXPECT_TRUE(other.alive());
        EXPECT_EQ(scalar(target, "SELECT count(*) FROM persons"), "1");
    }

    // Not attached, but a detached file of the name (another case) lies in the database folder.
    QFile detached(server::databaseFolder() + "/Lonely.MDF");
    detached.open(QIODevice::WriteOnly);
    detached.close();
    dialog.txtRestore->setText(backupOf(target));
    dialog.txtRestoreAs->setText("lonely");
    script.answer(forms::Answer::OK);
    dialog.cmdOK_Click();
    EXPECT_EQ(script.last().title, "Cannot OverWrite");
    EXPECT_FALSE(attached("lonely"));
    EXPECT_TRUE(dialog.isVisible() || dialog.result() != QDialog::Accepted);

    // No file of the name, but another attached database records its path.
    const QString holder = incident("holder");
    const QString path = server::databaseFolder() + "/taken.mdf";
    server::AdminConnection c;
    server::Failure f;
    ASSERT_TRUE(c.openAsAdministrator(testsupport::cluster(), &f) && server::recordFile(c, holder, path, &f))
        << f.text.toStdString();
    dialog.txtRestoreAs->setText("taken");
    script.answer(forms::Answer::OK);
    dialog.cmdOK_Click();
    EXPECT_TRUE(script.last().text.startsWith(
        QStringLiteral("The file %1 is in use by the database %2.").arg(path, holder)))
        << script.last().text.toStdString();
    EXPECT_FALSE(attached("taken"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(Dialogs, CopyFromTheSelectedDatabase) {
    const QString source = incident("tocopy");
    w->LoadDBs(source);
    frmCopyDatabase dialog;
    EXPECT_EQ(dialog.txtMDFSource->text(), server::databaseFolder() + "/" + source + ".mdf");
    EXPECT_FALSE(dialog.txtLocation->isEnabled());
    struct Refusal {
        const char* name;
        const char* source;
        const char* text;
    };
    const Refusal refusals[] = {
        {"a b", nullptr, "Please remove any spaces from the database name."},
        {"CorVane", nullptr, "Please enter a name other than Corvane for the database name."},
        {"", "", "Please select a valid file to copy."},
        {"x", "/data/Fire.MDF", "Please select a valid file to copy."},
        {"", nullptr, "Please enter a name for the copy of the database."},
        {"it's", nullptr, "Please enter a database name of letters, digits, '_' or '-' only."},
    };
    const QString good = dialog.txtMDFSource->text();
    for (const Refusal& r : refusals) {
        dialog.txtName->setText(r.name);
        dialog.txtMDFSource->setText(r.source ? QString::fromLatin1(r.source) : good);
        script.answer(forms::Answer::OK);
        dialog.cmdOK_Click();
        EXPECT_EQ(script.last().text, r.text) << r.name;
    }
    dialog.txtMDFSource->setText(good);
    dialog.txtName->setText(source);
    script.answer(forms::Answer::OK);
    dialog.cmdOK_Click();
    EXPECT_EQ(script.last().text,
              QStringLiteral("A database or database file named %1 already exists.").arg(source));

    // Typed in capitals, the copy is made under the name the programs open.
    const QString copy = name("copy");
    dialog.txtName->clear();
    QTest::keyClicks(dialog.txtName, copy.toUpper());
    const auto before = script.shown().size();
    dialog.cmdOK_Click();
    EXPECT_EQ(script.shown().size(), before);
    EXPECT_EQ(scalar(copy, "SELECT count(*) FROM persons"), "1");
    EXPECT_EQ(scalar(copy, "SELECT has_table_privilege('ctspctsp', 'persons', 'SELECT')"), "t");
    EXPECT_EQ(w->currentDatabase(), copy);
    EXPECT_TRUE(attached(source));
    EXPECT_TRUE(QDir(server::databaseFolder() + "/Backup").entryList(QDir::Files).isEmpty());
}

// Another program's server box looks into each database a moment as it lists them: a restore over
// the database or a rename of it meanwhile neither asks about that look nor fails for it.
TEST_F(Dialogs, AProgramListingItsDatabasesIsNotAskedAboutAndNotInTheWay) {
    const QString target = incident("listed", "Old Fire");
    const QString file = backupOf(incident("newer", "New Fire"));
    const QString listing = QStringLiteral("Tovan") + server::kListingSessionMark;
    {
        Held looking(target, listing);
        ASSERT_TRUE(looking.alive());
        script.answer(forms::Answer::Yes).answer(forms::Answer::Yes).answer(forms::Answer::OK);
        frmRestore dialog;
        dialog.txtRestore->setText(file);
        dialog.txtRestoreAs->setText(target);
        dialog.cmdOK_Click();
        EXPECT_FALSE(texts().contains(kSessionsQuestion)) << texts().join(" / ").toStdString();
        EXPECT_EQ(script.last().text, "The Database was restored.");
        EXPECT_EQ(scalar(target, "SELECT incidentname FROM incidents"), "New Fire");
    }
    w->LoadDBs(target);
    Held looking(target, listing);
    ASSERT_TRUE(looking.alive());
    script.clearShown();
    frmRenameDB dialog;
    ASSERT_EQ(dialog.cboDatabases->currentText(), target);
    const QString renamed = name("renamed");
    dialog.txtName->setText(renamed);
    dialog.cmdOK_Click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(" / ").toStdString();
    EXPECT_TRUE(attached(renamed));
    EXPECT_FALSE(attached(target));
}

TEST_F(Dialogs, RenameAsksForEachSessionFirst) {
    const QString old = incident("old");
    // Its file lies in the database folder, as an attached file.
    server::AdminConnection c;
    server::Failure f;
    const Session& s = session();
    ASSERT_TRUE(c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, &f));
    ASSERT_TRUE(server::detachDatabase(c, old, &f)) << f.text.toStdString();
    const QString oldFile = server::databaseFolder() + "/" + old + ".mdf";
    ASSERT_TRUE(server::attachFile(c, testsupport::cluster(), oldFile, old, SuiteRestore(s.login()), &f))
        << f.text.toStdString();
    c.close();
    w->LoadDBs(old);

    Held one(old), two(old), three(old);
    frmRenameDB dialog;
    EXPECT_EQ(dialog.cboDatabases->currentText(), old);
    EXPECT_EQ(dialog.txtMDFSource->text(), oldFile);
    dialog.txtMDFSource->setText("/nowhere");
    EXPECT_EQ(dialog.cboDatabases->currentText(), "");
    dialog.txtMDFSource->setText(oldFile);
    EXPECT_EQ(dialog.cboDatabases->currentText(), old);

    const QString renamed = name("renamed");
    dialog.txtName->setText(renamed);
    script.answer(forms::Answer::OK).answer(forms::Answer::Cancel);
    dialog.cmdOK_Click();
    EXPECT_TRUE(one.alive() && two.alive() && three.alive());
    EXPECT_TRUE(attached(old));

    dialog.txtName->setText(old);
    script.answer(forms::Answer::OK);
    dialog.cmdOK_Click();
    EXPECT_TRUE(script.last().text.startsWith("You cannot rename a database to a DB file of the same name."));

    script.answer(forms::Answer::OK).answer(forms::Answer::OK).answer(forms::Answer::OK);
    dialog.txtName->setText(renamed);
    dialog.cmdOK_Click();
    EXPECT_FALSE(attached(old));
    EXPECT_EQ(scalar(renamed, "SELECT count(*) FROM persons"), "1");
    EXPECT_FALSE(QFileInfo::exists(oldFile));
    EXPECT_TRUE(QFileInfo(server::databaseFolder() + "/" + renamed + ".mdf").isFile());
    EXPECT_EQ(w->currentDatabase(), renamed);
    EXPECT_FALSE(one.alive());
}

TEST_F(Dialogs, AttachRefusesAndAttaches) {
    const QString db = incident("attach");
    server::AdminConnection c;
    server::Failure f;
    const Session& s = session();
    ASSERT_TRUE(c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, &f));
    ASSERT_TRUE(server::detachDatabase(c, db, &f)) << f.text.toStdString();
    const QString file = server::databaseFolder() + "/" + db + ".mdf";

    frmAttachDB dialog;
    EXPECT_FALSE(dialog.cmdOK->isEnabled());
    dialog.txtMDF->setText(server::databaseFolder() + "/Fire.MDF");
    EXPECT_FALSE(dialog.cmdOK->isEnabled());
    for (const QString& refused :
         QStringList{server::databaseFolder() + "/My Fire.mdf", server::databaseFolder() + "/CorVane.mdf"}) {
        dialog.txtMDF->setText(refused);
        script.answer(forms::Answer::OK);
        dialog.cmdOK_Click();
    }
    EXPECT_EQ(texts().at(0),
              "This filename has a space in it. You must remove the space in order to attach.");
    EXPECT_TRUE(texts().at(1).startsWith("You cannot attach to the corvane DB."));

    dialog.txtMDF->setText(file);
    EXPECT_EQ(dialog.txtAttachAs->text(), db);
    EXPECT_EQ(dialog.findChild<QLabel*>("lblLDFFile")->text(),
              "None needed: the database file holds its log.");
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(attached(db));
    EXPECT_EQ(w->currentDatabase(), db);
    EXPECT_EQ(scalar(db, "SELECT has_table_privilege('ctspctsp', 'persons', 'UPDATE')"), "t");
    // The process list shows the server after the attach, the dialog's own session gone.
    for (int i = 0; i < w->lvwProcesses->topLevelItemCount(); ++i)
        EXPECT_NE(w->lvwProcesses->topLevelItem(i)->text(4), "COMMENT") << i;

    // The same file again under another name: refused, the dialog stays.
    frmAttachDB again;
    again.txtMDF->setText(file);
    again.txtAttachAs->setText(name("again"));
    script.answer(forms::Answer::OK);
    again.cmdOK_Click();
    EXPECT_TRUE(script.last().text.contains("is in use by the database " + db))
        << script.last().text.toStdString();
    EXPECT_NE(again.result(), QDialog::Accepted);
}

TEST_F(Dialogs, RenameChecksInTheirOrder) {
    const QString db = incident("checks");
    QFile taken(server::databaseFolder() + "/Taken.mdf");
    taken.open(QIODevice::WriteOnly);
    taken.close();
    w->LoadDBs(db);
    frmRenameDB dialog;
    const QString source = dialog.txtMDFSource->text();
    struct Check {
        const char* name;
        QString source;
        const char* text;
    };
    const Check checks[] = {
        {" new", source, "Please enter a name without any spaces."},
        {"CORVANE", source, "Please enter a name other than Corvane for the database name."},
        {"new", server::databaseFolder() + "/Fire.MDF", "Please select a valid file to rename."},
        {"new", server::databaseFolder() + "/Missing.mdf", "The Master Data File entered does not exist."},
        {"", source, "Please enter a name."},
        {"taken", source,
         "You cannot rename a database to a DB file of the same name. \nEither choose another name "
         "or rename the other DB."},
        {"-new", source, "Please enter a database name of letters, digits, '_' or '-' only."},
    };
    for (const Check& c : checks) {
        dialog.txtName->setText(c.name);
        dialog.txtMDFSource->setText(c.source);
        script.answer(forms::Answer::OK);
        dialog.cmdOK_Click();
        EXPECT_EQ(script.last().text, c.text) << c.name;
    }
    EXPECT_EQ(script.shown().at(5).icon, forms::Icon::Critical);
    EXPECT_TRUE(attached(db));
}

// The console's update on each database it opens: one an earlier build made (a view it lacked,
// no Routines row) gets this build's; one a newer build made is left alone, with a box.
TEST_F(Dialogs, TheUpdateBringsAnEarlierDatabaseAndRefusesANewerOne) {
    testsupport::TestDatabase earlier, newer;
    earlier.exec("DROP VIEW qryagency CASCADE; DELETE FROM version WHERE module = 'Routines'");
    newer.exec(
        "UPDATE version SET version = '5.02.00' WHERE module = 'Database'; DROP VIEW qryagency CASCADE");
    testsupport::TestDialogScript script;
    UpdateDatabase(earlier.name());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(earlier.scalar("SELECT count(*) FROM pg_views WHERE viewname = 'qryagency'"), "1");
    EXPECT_EQ(earlier.scalar("SELECT count(*) FROM version WHERE module = 'Routines'"), "1");

    script.answer(forms::Answer::OK);
    UpdateDatabase(newer.name());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith(
        QStringLiteral("The database %1 was made by a newer build of the suite (database version 5.02.00")
            .arg(newer.name())))
        << script.shown()[0].text.toStdString();
    EXPECT_EQ(newer.scalar("SELECT count(*) FROM pg_views WHERE viewname = 'qryagency'"), "0");
}
