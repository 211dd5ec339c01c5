// The program against a suite database: the version check and its retries, start-up, Open a
// Database and the closing sequence.

#include "corvane/security.h"
#include "corvane/serverchoice.h"
#include "corvane/servers.h"
#include "platform/forms/widgets.h"
#include "platform/profile/profile.h"
#include "rusko/shell/columns.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/incidents.h"
#include "rusko/shell/kindfilters.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/newincident.h"
#include "rusko/shell/settings.h"
#include "rusko/shell/state.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rusko;

namespace {

// Queues what the user will do in the next modal box, so it is called before the code that opens
// the picker: that call does not return until the box closes. The name is captured by value
// because the lambda runs later.
void pickerChooses(const QString& database) {
    testsupport::whenModal([database](QDialog* d) {
        d->findChild<QComboBox*>("cboServer")->setCurrentText(QStringLiteral("(local)"));
        d->findChild<QComboBox*>("cboDatabase")->setCurrentText(database);
        d->findChild<QPushButton*>("cmdOK")->click();
    });
}

// Gives up one picker per call; a test that expects two pickers calls it twice.
void pickerCancels() {
    testsupport::whenModal([](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
}

// Writes one key of the settings file. Start-up reads that file, so a test puts its values before
// it calls StartRusko.
void put(const QString& key, const QString& value) {
    profile::WritePrivateProfileString(kSettingsSection, key, value, SettingsFilePath());
}

// Reads a key back from the file and not from the state, so it shows what was really written. A
// missing key gives an empty string.
QString stored(const QString& key) {
    QString value;
    profile::GetPrivateProfileString(kSettingsSection, key, {}, &value, 255, SettingsFilePath());
    return value;
}

class ConnectTest : public ::testing::Test {
protected:
    // Brings back a blank start: the state, the library's connection and the chosen server are
    // shared by the whole process and would carry over from the test before.
    void SetUp() override {
        ResetState();
        RegisterShellForms();
        corvane::Security().CloseDBConn();
        // The folder may not exist yet, and the later writes need it. The old file is then removed
        // so that no stored server or incident leaks in.
        QDir().mkpath(QFileInfo(SettingsFilePath()).path());
        QFile::remove(SettingsFilePath());
        // A server picked in an earlier test would be where this one starts.
        corvane::chooseServer({});
        // These names serve the tests that call ConnectDatabase directly; those that go through
        // StartRusko take theirs from the settings file.
        State().gServerName = "(local)";
        State().gDBName = db.name();
    }
    void TearDown() override {
        // The window goes first, while its connection and the state it uses still exist.
        main.reset();
        corvane::Security().CloseDBConn();
        ResetState();
        QFile::remove(SettingsFilePath());
    }
    // Sets the version the check will read. The text is joined into the statement as it is, so it
    // must hold no quote.
    void setVersion(const QString& version) const {
        db.exec("UPDATE version SET version = '" + version + "' WHERE module = 'Database'");
    }

    // Each test gets a fixture of its own and with it a database of its own, so changes to tables
    // need no undoing. It is declared before the window and so outlives it.
    testsupport::TestDatabase db;
    testsupport::ModalGuard guard;
    std::unique_ptr<mdiMain> main;
};

} // namespace

TEST_F(ConnectTest, VersionsAcceptedRefusedOrUnreadable) {
    struct Case {
        const char* version;
        int outcome; // 1 accepted, 0 refused (the box, then Cancel), -1 error box
    };
    // The cases close in on the limit: 5.00.06 is accepted and 5.00.05 refused. "5.00" without a
    // third part ranks below it, while "5.01" needs none. A single number, an empty text or a
    // letter among the parts cannot be read as a version.
    const Case cases[] = {
        {"5.00.06", 1}, {"5.00.99", 1}, {"5.01", 1}, {"5.01.00", 1}, {"5.00.05", 0},
        {"5.00", 0},    {"4.26", 0},    {"5", -1},   {"", -1},       {"5.x.1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        setVersion(QLatin1String(c.version));
        // The names are set again in each round so that no case depends on what the one before
        // left in the state.
        State().gServerName = "(local)";
        State().gDBName = db.name();
        // The answers are queued before the call because the boxes open inside it. An accepted
        // version queues none, as no box may appear.
        testsupport::TestDialogScript script;
        if (c.outcome == 0) script.answer(forms::Answer::Cancel);
        if (c.outcome < 0) script.answer(forms::Answer::OK);
        EXPECT_EQ(ConnectDatabase(), c.outcome == 1);
        // The version read stays in the state whatever the outcome, a refused or unreadable one
        // included.
        EXPECT_EQ(State().gDatabaseVersion,
                  c.outcome < 0 && QLatin1String(c.version).isEmpty() ? "" : c.version);
        if (c.outcome == 1) {
            EXPECT_TRUE(script.shown().empty());
            EXPECT_NE(State().gDbConnection, nullptr);
        } else {
            // Exactly one box for either failure; the read of the first entry below relies on it.
            ASSERT_EQ(script.shown().size(), 1u);
            const forms::ShownDialog& box = script.shown()[0];
            if (c.outcome == 0) {
                EXPECT_EQ(box.title, "Incorrect Database Version");
                EXPECT_TRUE(box.text.startsWith(PriorVersionMessage(QLatin1String(c.version))));
                // The database refused, named on the last line.
                EXPECT_EQ(box.text.split("\r\n").last(), corvane::serverLine("(local)", db.name()));
                EXPECT_TRUE(box.text.startsWith(
                    QStringLiteral(
                        "You are trying to connect to a prior year database (version %1).  This version of "
                        "Rusko "
                        "requires a 2005 database (version 5.01.00 or greater).\r\n\r\nOptions:\r\n1)  ")
                        .arg(QLatin1String(c.version))));
                // After Cancel the refused database must not stay connected.
                EXPECT_EQ(State().gDbConnection, nullptr);
            } else {
                // A version that cannot be read is an error of its own, not reported as a prior
                // year's database.
                EXPECT_NE(box.title, "Incorrect Database Version");
                EXPECT_FALSE(box.text.isEmpty());
            }
        }
        // Closes the connection so that the next round has to open one and read the new version.
        corvane::Security().CloseDBConn();
    }
    // The program's own check takes a later version too; a database of one is a newer build's,
    // which the library refuses before the check.
    for (const char* later : {"6.00.00", "6.00.05"})
        EXPECT_FALSE(IsPriorDbVersion(QLatin1String(later))) << later;
}

TEST_F(ConnectTest, RefusedThenTheUserPicksAgain) {
    // A second new database, left at its own version 5.01.00, is the valid choice; the fixture's
    // is made too old.
    testsupport::TestDatabase current;
    setVersion("4.26");

    // OK, then a valid database in the picker.
    {
        testsupport::TestDialogScript script;
        // OK on the refusal leads to the picker, where Cancel would have ended the attempt.
        script.answer(forms::Answer::OK);
        pickerChooses(current.name());
        EXPECT_TRUE(ConnectDatabase());
        // The state must now name the picked database and its version, not the refused one.
        EXPECT_EQ(State().gServerName, "(local)");
        EXPECT_EQ(State().gDBName, current.name());
        EXPECT_EQ(State().gDatabaseVersion, "5.01.00");
        EXPECT_NE(State().gDbConnection, nullptr);
    }
    // OK, then the picker cancelled.
    {
        // The block before left the picked database in the state, so the old one is put back to be
        // refused again.
        State().gServerName = "(local)";
        State().gDBName = db.name();
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        pickerCancels();
        EXPECT_FALSE(ConnectDatabase());
        // The connection made in the first block must be gone too: a given-up picker leaves none.
        EXPECT_EQ(State().gDbConnection, nullptr);
    }
    // The picker cancelled at once: no box of the program's own.
    {
        // With no names to try, connecting goes straight to the picker, so there is nothing to
        // refuse and no box to show.
        State().gServerName.clear();
        State().gDBName.clear();
        testsupport::TestDialogScript script;
        pickerCancels();
        EXPECT_FALSE(ConnectDatabase());
        EXPECT_TRUE(script.shown().empty());
        EXPECT_EQ(State().gDbConnection, nullptr);
    }
}

TEST_F(ConnectTest, StartUpShowsServerAndDatabaseAndExitWritesTheSettings) {
    put("ServerName", "(local)");
    put("DBName", db.name());
    put("IncidentID", "3");
    put("NameOrder", "True");
    // Lower case on purpose: the state is expected to hold "TRUE".
    db.exec("UPDATE defaults SET value = 'true' WHERE id = 'DateCheck'");
    testsupport::TestDialogScript script;
    main = StartRusko();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->statusLine()->panel(1)->text(), "Server: (local) Database: " + db.name());
    EXPECT_EQ(State().gDateCheck, "TRUE");
    EXPECT_EQ(State().gNew220Seq, 25000);
    // The new database has no incidents, so the number from the settings stays although no entry
    // matches it.
    EXPECT_EQ(State().gCurIncidentID, 3);
    EXPECT_GT(State().gViewHeight, 0);
    EXPECT_EQ(main->menuItem("mnuName")->text(), "Last Name, First Name");
    // The window as a user sees it.
    main->setGeometry(0, 0, 1280, 800);
    // Lets the new size be laid out before the window is grabbed; the picture is written beside
    // the test program.
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("rusko_main.png")));

    // The state is changed and the stored server blanked after the start, so the values found
    // after the exit can have come only from the state at closing.
    State().gCurIncidentID = 5;
    State().gNameOrder = false;
    put("ServerName", "");
    main->menuItem("mnuExit")->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(stored("ServerName"), "(local)");
    EXPECT_EQ(stored("DBName"), db.name());
    EXPECT_EQ(stored("IncidentID"), "5");
    EXPECT_EQ(stored("NameOrder"), "False");
    // Both holders must have let go: the program's state and the library's shared connection.
    EXPECT_EQ(State().gDbConnection, nullptr);
    EXPECT_EQ(corvane::Security().dbConn(), nullptr);
}

TEST_F(ConnectTest, DateCheckIsOnOnlyForTrue) {
    // Near misses for a switch that is on: "yes" and "1" leave it off just as "FALSE" and an empty
    // value do.
    for (const char* value : {"FALSE", "yes", "", "1"}) {
        SCOPED_TRACE(value);
        db.exec(QStringLiteral("UPDATE defaults SET value = '%1' WHERE id = 'DateCheck'")
                    .arg(QLatin1String(value)));
        put("ServerName", "(local)");
        put("DBName", db.name());
        testsupport::TestDialogScript script;
        main = StartRusko();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(State().gDateCheck, "");
        // The window is closed and freed before the next round, because assigning the new one to
        // main would keep the old alive during the start.
        main->close();
        main.reset();
    }
    db.exec("DELETE FROM defaults WHERE id = 'DateCheck'");
    testsupport::TestDialogScript script;
    // Nothing is put this time: the last close wrote the server and database to the settings, and
    // this start reads them from there. A missing row must count as off.
    main = StartRusko();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(State().gDateCheck, "");
}

TEST_F(ConnectTest, NoConnectionAtStartUpEndsTheProgramAfterWritingTheSettings) {
    // No server or database is put, so the start goes to the picker at once; the names SetUp left
    // in the state do not count.
    put("IncidentID", "8");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    pickerCancels();
    main = StartRusko();
    EXPECT_EQ(main, nullptr);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "This application cannot function without a valid server\r\n"
                                      "and database connection and will be closed.\r\n"
                                      "No server and database were opened. Start the program again and "
                                      "choose them in its server box.");
    // The incident number passes from the file to the state and back, even though the program
    // never got as far as showing a window.
    EXPECT_EQ(stored("IncidentID"), "8");
    EXPECT_EQ(stored("ServerName"), "");
}

// The closing box after the start gave up names the database last tried and the way on as the
// cause was: a newer build's database, a prior year's (refused, or refused and the picker given
// up), and a database the server does not have.
TEST_F(ConnectTest, TheClosingBoxAtStartUpSaysWhyTheDatabaseWasRefused) {
    const QString fixed = "This application cannot function without a valid server\r\n"
                          "and database connection and will be closed.\r\n";
    const QString newer =
        "A newer build of the suite made that database, and this build does not work on it: "
        "start the program again and choose another database in its box.";
    const QString prior =
        "That database is of a prior year: upgrade it with the Lurra utility, then start the "
        "program again, or choose another database in its box.";
    const QString away = "Start the program again once the server answers, or choose another server or "
                         "database in its box.";
    // The answers are for the boxes before the closing one, and the number of pickers tells how
    // many have to be given up on the way to it.
    const struct {
        const char* name;
        const char* version;
        bool missing; // the settings name a database the server does not have
        QList<forms::Answer> answers;
        int pickers; // picker boxes given up
        QString way;
    } cases[] = {
        {"a newer build's", "99.00.00", false, {forms::Answer::OK}, 1, newer},
        {"a prior year's, Cancel", "4.26", false, {forms::Answer::Cancel}, 0, prior},
        {"a prior year's, OK, the picker given up", "4.26", false, {forms::Answer::OK}, 1, prior},
        {"one the server lacks", "5.01.00", true, {forms::Answer::OK}, 1, away},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setVersion(QLatin1String(c.version));
        // The closing box must name the database that was tried, so the missing one is kept here
        // and used again in the expected text.
        const QString database = c.missing ? QStringLiteral("no_such_database") : db.name();
        put("ServerName", "(local)");
        put("DBName", database);
        testsupport::TestDialogScript script;
        // Each answer is followed by an OK for the closing box that comes after it.
        for (const forms::Answer a : c.answers)
            script.answer(a).answer(forms::Answer::OK);
        // A case may show fewer boxes than were answered, and a leftover answer is no failure
        // here.
        script.allowUnused();
        for (int i = 0; i < c.pickers; ++i)
            pickerCancels();
        main = StartRusko();
        EXPECT_EQ(main, nullptr);
        ASSERT_FALSE(script.shown().empty());
        // The closing box is the last one shown, whatever came before it. Its text is the fixed
        // part, the line naming server and database, then the advice for the cause.
        EXPECT_EQ(script.shown().back().text,
                  fixed + corvane::serverLine("(local)", database) + "\r\n" + c.way);
        main.reset();
        // Leaves no connection for the next case, which must fail for its own reason.
        corvane::Security().CloseDBConn();
    }
    setVersion("5.01.00");
}

TEST_F(ConnectTest, OpenADatabase) {
    // The database to change to; the program starts on the fixture's.
    testsupport::TestDatabase other;
    put("ServerName", "(local)");
    put("DBName", db.name());
    main = StartRusko();
    ASSERT_NE(main, nullptr);

    // Another database chosen in the picker.
    pickerChooses(other.name());
    main->menuItem("mnuOpenDB")->trigger();
    EXPECT_EQ(State().gDBName, other.name());
    EXPECT_EQ(main->statusLine()->panel(1)->text(), "Server: (local) Database: " + other.name());

    // The picker cancelled: back to the database before.
    pickerCancels();
    main->menuItem("mnuOpenDB")->trigger();
    // Giving up the picker must leave the program working on the database it had, with a
    // connection and the window still open.
    EXPECT_EQ(State().gDBName, other.name());
    EXPECT_NE(State().gDbConnection, nullptr);
    EXPECT_TRUE(main->isVisible());

    // An editor that will not close stops it: the connection stays.
    class Refusing : public QWidget {
    protected:
        // An ignored close event keeps the window open, as an editor does whose user declines to
        // close it.
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    main->addChild(new Refusing);
    const ado::ConnectionPtr before = State().gDbConnection;
    // No picker is scripted here: the editors are asked to close first, and a refusal must end the
    // command before the picker opens.
    main->menuItem("mnuOpenDB")->trigger();
    // Compares the pointers: it must be the same connection, not a new one to the same database.
    EXPECT_EQ(State().gDbConnection, before);
    // The editor refuses to close, so it is deleted with the frame around it. Left in place it
    // would stop the next Open as well.
    for (QWidget* w : forms::childForms(main->area()))
        delete w->parentWidget();

    // The fallback failing too: the program says so and closes.
    State().gDBName = "no_such_database";
    // The state now names a database the server lacks, so going back to the database before must
    // fail as well.
    testsupport::TestDialogScript script;
    script.allowUnused();
    script.answer(forms::Answer::OK).answer(forms::Answer::OK).answer(forms::Answer::OK);
    // Two pickers are given up: the one the command opens, and the one offered after the way back
    // has failed.
    pickerCancels();
    pickerCancels();
    main->menuItem("mnuOpenDB")->trigger();
    ASSERT_FALSE(script.shown().empty());
    // The names tried follow the fixed text.
    EXPECT_EQ(script.shown().back().text,
              "This application cannot function without a valid server\r\n"
              "and database connection and will be closed.\r\n" +
                  corvane::serverLine("(local)", "no_such_database") +
                  "\r\nStart the program again once the server answers, or choose another server or "
                  "database in its box.");
    EXPECT_FALSE(main->isVisible());
    // The program closes by its usual way and so still writes the settings, with the name that
    // could not be opened.
    EXPECT_EQ(stored("DBName"), "no_such_database");
}

TEST_F(ConnectTest, IncidentBoxAndSwitch) {
    // Two incidents share the name Alder Creek, so a name does not identify one, and incident 4
    // has no start date.
    db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(1, 'Bear Ridge', 'OR-DEF-001', '2024-07-01'), (2, 'Alder Creek', 'CA-KNF-002', '2024-08-02'), "
            "(4, 'Dry Gulch', 'NV-ELD-004', NULL), (6, 'Alder Creek', 'CA-KNF-006', '2024-09-03')");
    put("ServerName", "(local)");
    put("DBName", db.name());
    put("IncidentID", "4");
    main = StartRusko();
    ASSERT_NE(main, nullptr);
    QComboBox* box = main->incidentBox();
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    EXPECT_EQ(names.size(), 4);
    // The list is sorted by name, so the two Alder Creek entries come first. Their texts are not
    // checked; the comparison starts at the third.
    EXPECT_EQ(names.mid(2), (QStringList{"Bear Ridge", "Dry Gulch"}));
    EXPECT_EQ(box->currentText(), "Dry Gulch");
    EXPECT_EQ(State().gCurIncidentID, 4);
    // A missing start date gives an empty text and not an error.
    EXPECT_EQ(State().gCurIncidentStart, "");
    // The dates are looked up by the incident's number as text, and written month first without
    // leading zeros.
    EXPECT_EQ(State().gIncidentStartDates.value("1"), "7/1/2024");
    EXPECT_TRUE(State().gFormView);

    // Another incident; then one of the same name is another incident too.
    auto choose = [&](qint32 id) {
        // Finds the entry by the incident's number, which tells two of the same name apart. Qt
        // emits activated for a user's choice but not for setCurrentIndex, so the signal is sent
        // by hand.
        const int index = box->findData(id);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    };
    choose(2);
    EXPECT_EQ(State().gCurIncidentID, 2);
    EXPECT_EQ(State().gCurIncidentStart, "8/2/2024");
    choose(6);
    EXPECT_EQ(State().gCurIncidentID, 6);
    EXPECT_EQ(State().gCurIncidentStart, "9/3/2024");

    // The shown incident chosen again: nothing closes.
    class Editor : public QWidget {
    public:
        bool refuse = false;
        // Counts the requests to close, so a test can tell an editor that was never asked from one
        // that agreed.
        int asked = 0;

    protected:
        void closeEvent(QCloseEvent* e) override {
            ++asked;
            if (refuse) e->ignore();
        }
    };
    auto* editor = new Editor;
    main->addChild(editor);
    choose(6);
    // The choice must be recognised as the current incident before any editor is asked to close.
    EXPECT_EQ(editor->asked, 0);
    // Another one while an editor refuses to close: the current incident stays and shows again.
    editor->refuse = true;
    choose(1);
    // The editor is asked once, and its refusal stops the switch before the state changes.
    EXPECT_EQ(editor->asked, 1);
    EXPECT_EQ(State().gCurIncidentID, 6);
    // The user's choice had already moved the box to incident 1, so it has to be set back to 6.
    EXPECT_EQ(box->currentData().toInt(), 6);
    delete editor->parentWidget();

    // A refill after the table changed: an id not listed gives the first by name.
    db.exec("DELETE FROM incidents WHERE incidentid = 6; UPDATE incidents SET startdate = '2024-10-10' "
            "WHERE incidentid = 2");
    // Incident 6, the current one, is gone. Of the remaining three the first by name is Alder
    // Creek, number 2, whose changed date must be read anew.
    FillIncidentCombo(box);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(State().gCurIncidentID, 2);
    EXPECT_EQ(State().gCurIncidentStart, "10/10/2024");
    // The dates are rebuilt with the list, so a deleted incident leaves none behind.
    EXPECT_FALSE(State().gIncidentStartDates.contains("6"));

    // No incident at all: the box is empty and the current id stays.
    db.exec("DELETE FROM incidents");
    FillIncidentCombo(box);
    EXPECT_EQ(box->count(), 0);
    // With nothing to choose from, the state keeps the last number and does not fall to zero.
    EXPECT_EQ(State().gCurIncidentID, 2);
}

TEST_F(ConnectTest, KindFiltersFromTheTemplatesByColumnPosition) {
    ASSERT_TRUE(ConnectDatabase());
    // The order of a table's columns is remembered between calls, so it is dropped to have it read
    // from this test's database.
    ForgetColumnOrder();
    Load203KindFilters();
    Load204KindFilters();
    // Checked before the reads by index below, which a shorter list would not allow.
    ASSERT_EQ(State().gKindFilters203.size(), 67);
    EXPECT_EQ(State().gKindFilters203[0], (QStringList{"ICT1", "ICT2", "ICT3", "ICT4", "ICT5", "DPIC"}));
    EXPECT_EQ(State().gKindFilters203[2], (QStringList{"SOF1", "SOF2", "SOF3"}));
    EXPECT_EQ(State().gKindFilters204, (QList<QStringList>{{"OSC1", "OSC2"},
                                                           {"DIVS"},
                                                           {"OSC1", "OSC2"},
                                                           {"AAGS", "AOBD", "ATGS"},
                                                           {"OSC1", "OSC2", "OPBD", "DIVS"},
                                                           {"SOF1", "SOF2", "SOF3"}}));

    // No row: six empty filters.
    db.exec("DELETE FROM \"204_template\"");
    Load204KindFilters();
    // The list keeps its length of six with nothing in each filter, so a reader may still index
    // it.
    EXPECT_EQ(State().gKindFilters204, QList<QStringList>(6));

    // A table that does not reach a position: a message naming it, nothing read.
    db.exec("ALTER TABLE \"204_template\" DROP COLUMN safetyofficerkc, DROP COLUMN opchiefrtf, DROP COLUMN "
            "divgroupsuprtf, DROP COLUMN opchief2rtf, DROP COLUMN airattacksuprtf, DROP COLUMN branchdirrtf, "
            "DROP COLUMN safetyofficerrtf");
    // The columns were just dropped; with the remembered order the loader would go by positions
    // the table no longer has.
    ForgetColumnOrder();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    // A stale filter is planted so that the check at the end proves the old list was replaced and
    // not merely left alone.
    State().gKindFilters204 = {{"X"}};
    Load204KindFilters();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.contains("204_Template")) << script.shown()[0].text.toStdString();
    EXPECT_EQ(State().gKindFilters204, QList<QStringList>(6));
}

TEST_F(ConnectTest, AddNewIncident) {
    db.exec(
        "INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'Bear Ridge', 'OR-1')");
    put("ServerName", "(local)");
    put("DBName", db.name());
    main = StartRusko();
    ASSERT_NE(main, nullptr);
    // No incident was stored in the settings, so the sole one becomes current. The case of the
    // repeated name below needs it to be Bear Ridge.
    ASSERT_EQ(State().gCurIncidentID, 1);

    // An empty name is refused in the dialog.
    {
        frmNewIncident dialog(main.get());
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        // The click is called directly and the dialog never runs as a modal one, so the test goes
        // on after it.
        dialog.cmdEnter_Click();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, "Please enter a name.");
        EXPECT_EQ(script.shown()[0].title, "Rusko");
        // A dialog's result is Rejected until it is accepted, so this shows that the click did not
        // close it with success.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM incidents"), "1");
    }
    // A name like the current incident's is a new incident, and it becomes current.
    {
        frmNewIncident dialog(main.get());
        EXPECT_EQ(dialog.txtName->maxLength(), 20);
        EXPECT_EQ(dialog.txtNumber->maxLength(), 13);
        dialog.txtName->setText("Bear Ridge");
        dialog.cmdEnter_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The new incident got the highest number, which must differ from that of the incident
        // with the same name.
        const qint32 id = db.scalar("SELECT max(incidentid) FROM incidents").toInt();
        EXPECT_NE(id, 1);
        // A NULL number would come out as "-". The expected text ends at the slash, so a number
        // left blank is stored as an empty text.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT incidentname || '/' || coalesce(incidentnumber, '-') FROM "
                                           "incidents WHERE incidentid = %1")
                                .arg(id)),
                  "Bear Ridge/");
        EXPECT_EQ(State().gCurIncidentID, id);
        // The list was refilled and the new entry selected by its number; by name the box could
        // have landed on the old one.
        EXPECT_EQ(main->incidentBox()->currentData().toInt(), id);
        EXPECT_EQ(main->incidentBox()->count(), 2);
    }
    // An editor that stays open: nothing is stored and the dialog stays.
    {
        class Refusing : public QWidget {
        protected:
            void closeEvent(QCloseEvent* e) override { e->ignore(); }
        };
        auto* editor = new Refusing;
        main->addChild(editor);
        frmNewIncident dialog(main.get());
        dialog.txtName->setText("Cedar Flat");
        // The editors are asked to close before the incident is stored, so a refusal leaves the
        // count at 2.
        dialog.cmdEnter_Click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM incidents"), "2");
        delete editor->parentWidget();
    }
    // The counter at its limit: the database's refusal is shown, nothing stored.
    {
        // The next number would be 32768, one past the largest signed 16-bit value.
        db.exec("UPDATE nextnumber SET maxnumber = 32767 WHERE tablename = 'Incidents'");
        const qint32 before = State().gCurIncidentID;
        frmNewIncident dialog(main.get());
        dialog.txtName->setText("Cedar Flat");
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        dialog.cmdEnter_Click();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_FALSE(script.shown()[0].text.isEmpty());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // The typed name stays in the field, so the user can try again without entering it anew.
        EXPECT_EQ(dialog.txtName->text(), "Cedar Flat");
        EXPECT_EQ(db.scalar("SELECT count(*) FROM incidents"), "2");
        // The current incident changes only after the new one is stored, so a failed insert leaves
        // it alone.
        EXPECT_EQ(State().gCurIncidentID, before);
    }
}
