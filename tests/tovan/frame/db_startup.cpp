// The connect sequence on a real database: the start, the version rule's refusals, the picker
// paths of File, Open Database, a database without incidents, and the settings file written
// when the main window closes.

#include "corvane/servers.h"
#include "tests/tovan/frame/framedb.h"

#include "database/routines.h"
#include "tests/corvane/privateserver.h"
#include "tests/support/earlierbuild.h"

#include "platform/ado/ado.h"
#include "platform/forms/application.h"
#include "platform/forms/lists.h"
#include "platform/forms/widgets.h"
#include "platform/vb/error.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/lookups.h"
#include "tovan/frame/settings.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace tovan;
using tovantest::FrameDbTest;

namespace {

void pickerChooses(const QString& database) {
    testsupport::whenModal([database](QDialog* d) {
        d->findChild<QComboBox*>("cboServer")->setCurrentText(QStringLiteral("(local)"));
        d->findChild<QComboBox*>("cboDatabase")->setCurrentText(database);
        d->findChild<QPushButton*>("cmdOK")->click();
    });
}

void pickerCancels() {
    testsupport::whenModal([](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
}

TEST_F(FrameDbTest, StartShowsTheTableViewOnTheFirstIncident) {
    testsupport::ModalGuard guard;
    testsupport::TestDialogScript script;
    frmTableView* view = start();
    frmMain* main = MainForm();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->windowTitle().startsWith("Tovan")); // the maximised child adds its caption
    EXPECT_EQ(gCheckinServer, "(local)");
    EXPECT_EQ(gCheckinDatabase, db.name());
    EXPECT_EQ(gCheckinDatabaseVersion, "5.01.00");
    EXPECT_EQ(gCurrentIncidentID, 3); // the lowest id, not the first row read
    EXPECT_EQ(main->StatusBar1->panel(1)->text(), "Server: (local) Database: " + db.name());
    EXPECT_EQ(gCheckinSettings.mode, "inc");
    EXPECT_EQ(gCheckinSettings.mult_inc, "separate");
    EXPECT_EQ(gFieldSizes.size("RequestNumber"), 20);
    EXPECT_EQ(gFieldSizes.size("checkindate"), 0); // not text
    EXPECT_TRUE(gFieldSizes.contains("LeaderName"));
    EXPECT_EQ(gIncidentList.rowCount(), 2);
    EXPECT_EQ(gIncidentList.value(0, 0).toString(), "O'Hare Fire");
    EXPECT_EQ(main->txt_IncidentSelected->text(), "O'Hare Fire");
    EXPECT_EQ(main->txt_IncidentNumberSelected->text(), "CA-KNF-003");
    EXPECT_TRUE(main->txt_IncidentSelected->isVisible());
    // "separate" restricts the table view to the selected incident.
    EXPECT_EQ(view->grd_tableview->rowCount(), 2);
    EXPECT_EQ(view->TableViewStatement().params, (QVariantList{"O'Hare Fire", "CA-KNF-003"}));
    EXPECT_EQ(gTableViewColumns[1], "RequestNumber");
    EXPECT_EQ(gDeleteContext, "tableview");
    EXPECT_TRUE(script.shown().empty());
    // Closing writes the database back for the next start.
    tovantest::writeIni("CATALOG", "other");
    main->close();
    EXPECT_EQ(tovantest::readIni("CATALOG"), db.name());
    EXPECT_EQ(tovantest::readIni("SERVER"), "(local)");
}

TEST_F(FrameDbTest, FirstStartWithoutSettingsFileOffersThePicker) {
    testsupport::ModalGuard guard;
    QFile::remove(TovanIniPath());
    pickerChooses(db.name());
    start();
    EXPECT_EQ(gCheckinDatabase, db.name());
    MainForm()->close();
    EXPECT_EQ(tovantest::readIni("CATALOG"), db.name());
    EXPECT_FALSE(tovantest::readIni("SERVER").isEmpty());
}

TEST_F(FrameDbTest, ASettingsFileThatCannotBeUsedIsShownOnceAndTheProgramGoesOn) {
    forms::showSettingsProblems(QStringLiteral("Tovan")); // as the program's application object does
    const auto cleanUp = qScopeGuard([] {
        profile::setProblemHandler({});
        QDir(TovanIniPath()).removeRecursively();
    });
    QFile::remove(TovanIniPath());
    ASSERT_TRUE(QDir().mkpath(TovanIniPath()));
    testsupport::ModalGuard guard;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    pickerChooses(db.name());
    start();
    EXPECT_EQ(gCheckinDatabase, db.name());
    MainForm()->close(); // writes the database back: the same file, no second box
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Tovan");
    EXPECT_TRUE(script.last().text.contains(TovanIniPath())) << script.last().text.toStdString();
    EXPECT_TRUE(
        script.last().text.endsWith("Tovan goes on without the settings it cannot read or keep there."));
}

TEST_F(FrameDbTest, AnErrorRaisedWhileStartingIsShownAndTheProgramRunsOn) {
    Hooks().SelectEntryForm = [] { throw vb::Error(5, QStringLiteral("The entry window cannot open.")); };
    const auto restore = qScopeGuard([] { Hooks().SelectEntryForm = nullptr; });
    testsupport::ModalGuard guard;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_TRUE(StartProgramReported());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Error: 5: The entry window cannot open.");
    EXPECT_EQ(script.last().icon, forms::Icon::Critical);
    ASSERT_NE(MainForm(), nullptr);
    EXPECT_TRUE(MainForm()->isVisible());
}

TEST_F(FrameDbTest, StartGivenUpInThePickerOpensNoWindow) {
    testsupport::ModalGuard guard;
    tovantest::writeIni("CATALOG", "");
    pickerCancels();
    EXPECT_FALSE(StartProgram());
    EXPECT_EQ(MainForm(), nullptr);
}

TEST_F(FrameDbTest, OlderOrUnreadableVersionsAreRefused) {
    const struct {
        const char* sql;
        const char* shown;
    } cases[] = {{"UPDATE version SET version = '5.00.05' WHERE module = 'Database'", "5.00.05"},
                 {"UPDATE version SET version = '5.x' WHERE module = 'Database'", "5.x"},
                 {"DELETE FROM version WHERE module = 'Database'", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        db.exec(c.sql);
        testsupport::ModalGuard guard;
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Cancel);
        EXPECT_FALSE(StartProgram());
        EXPECT_EQ(MainForm(), nullptr);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].title, "Incorrect Database Version");
        EXPECT_TRUE(script.shown()[0].text.startsWith(VersionMessage(QString::fromLatin1(c.shown))));
        // The database refused, named on the last line.
        EXPECT_EQ(script.shown()[0].text.split("\r\n").last(), corvane::serverLine("(local)", db.name()));
        db.exec("DELETE FROM version WHERE module = 'Database'; "
                "INSERT INTO version (module, version) VALUES ('Database', '5.01.00')");
        corvane::Security().CloseDBConn();
        ResetCheckinState();
    }
}

// A newer build's database: one box that says so, then the picker to choose another; given up,
// no window opens and the database is as it was.
TEST_F(FrameDbTest, ADatabaseOfANewerBuildIsRefusedAndLeftAsItIs) {
    db.exec("UPDATE version SET version = '99.00.00' WHERE module = 'Database'");
    const QString routines = db.scalar(testsupport::kRoutineDefinitionsSql);
    testsupport::ModalGuard guard;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    pickerCancels();
    EXPECT_FALSE(StartProgram());
    EXPECT_EQ(MainForm(), nullptr);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, suitedb::newerDatabaseText(db.name(), "99.00.00") + "\n" +
                                          corvane::serverLine("(local)", db.name()));
    const auto kept = corvane::Security().dbConn();
    EXPECT_FALSE(kept && kept->State() == ado::ObjectState::Open) << "the refused database was kept open";
    EXPECT_EQ(db.scalar("SELECT version FROM version WHERE module = 'Database'"), "99.00.00");
    EXPECT_EQ(db.scalar(testsupport::kRoutineDefinitionsSql), routines);
    db.exec("UPDATE version SET version = '5.01.00' WHERE module = 'Database'");
}

TEST_F(FrameDbTest, VersionOkOffersThePickerForAnotherDatabase) {
    testsupport::TestDatabase good;
    good.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'Good', 'G-1')");
    db.exec("UPDATE version SET version = '4.26.00' WHERE module = 'Database'");
    testsupport::ModalGuard guard;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    pickerChooses(good.name());
    start();
    EXPECT_EQ(gCheckinDatabase, good.name());
    EXPECT_EQ(gCurrentIncidentID, 1);
}

TEST_F(FrameDbTest, OpenDatabaseGivenUpOrCancelledReturnsToThePreviousDatabase) {
    testsupport::TestDatabase old;
    old.exec("UPDATE version SET version = '5.00' WHERE module = 'Database'");
    start();
    frmMain* main = MainForm();
    {
        testsupport::ModalGuard guard;
        pickerCancels();
        main->mnuOpenDatabase();
    }
    EXPECT_EQ(gCheckinDatabase, db.name());
    EXPECT_EQ(main->StatusBar1->panel(1)->text(), "Server: (local) Database: " + db.name());
    ASSERT_NE(OpenTableView(), nullptr);
    EXPECT_TRUE(gPreviousDatabase.isEmpty());
    {
        testsupport::ModalGuard guard;
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Cancel);
        pickerChooses(old.name());
        main->mnuOpenDatabase();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].title, "Incorrect Database Version");
    }
    EXPECT_EQ(gCheckinDatabase, db.name());
    EXPECT_EQ(gCheckinDatabaseVersion, "5.01.00");
    EXPECT_EQ(main->StatusBar1->panel(1)->text(), "Server: (local) Database: " + db.name());
    EXPECT_NE(OpenTableView(), nullptr);
    EXPECT_FALSE(main->gSuppressSelectorEvents);
}

// The user picks a network server in the time-recording program: the check-in program, which
// remembers this computer's server, starts on the one picked; picking again here moves the suite back.
TEST_F(FrameDbTest, AServerPickedInAnotherProgramIsWhereTheCheckInStarts) {
    corvanetest::PrivateServer network("FIRELINE\\CORVANE", "fireline");
    ASSERT_TRUE(network.ok());
    ASSERT_TRUE(network.addIncident("fireline"));
    {
        testsupport::ModalGuard guard;
        testsupport::whenModal([](QDialog* d) {
            d->findChild<QComboBox*>("cboServer")->setCurrentText(QStringLiteral("FIRELINE\\CORVANE"));
            d->findChild<QComboBox*>("cboDatabase")->setCurrentText(QStringLiteral("fireline"));
            d->findChild<QPushButton*>("cmdOK")->click();
        });
        QTemporaryDir dalvoFolder;
        QString server, database;
        corvane::Security security;
        ASSERT_FALSE(security
                         .dbConnStrMSDE("Dalvo", dalvoFolder.filePath("dalvo.ini"), server, database, false,
                                        {}, {}, {})
                         .isEmpty());
        security.CloseDBConn();
    }
    testsupport::ModalGuard guard;
    testsupport::TestDialogScript script;
    start();
    frmMain* main = MainForm();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->StatusBar1->panel(1)->text(), "Server: FIRELINE\\CORVANE Database: fireline");
    EXPECT_EQ(main->txt_IncidentSelected->text(), "Fireline");
    EXPECT_TRUE(script.shown().empty());

    pickerChooses(db.name());
    main->mnuOpenDatabase();
    EXPECT_EQ(main->StatusBar1->panel(1)->text(), "Server: (local) Database: " + db.name());
    const corvane::ServerChoice chosen = corvane::chosenServer();
    EXPECT_EQ(chosen.server, "(local)");
    EXPECT_EQ(chosen.database, db.name());
}

TEST_F(FrameDbTest, DatabaseWithoutIncidentsSaysSoAndShowsTheTableView) {
    db.exec("DELETE FROM incidents");
    testsupport::ModalGuard guard;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    start();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "Initializing Incidents ...");
    EXPECT_EQ(script.shown()[0].text,
              "There are no incidents defined in the database.  At least one incident must be defined.");
    EXPECT_EQ(gCurrentIncidentID, 0);
    EXPECT_EQ(gIncidentList.rowCount(), 0);
    EXPECT_EQ(MainForm()->txt_IncidentSelected->text(), "");
}

TEST_F(FrameDbTest, LookupListsAreOneStatementEachAndAFailureKeepsTheLaterLists) {
    start();
    db.exec("INSERT INTO l_agency (agencycode, agencydesc) VALUES ('', 'Blank')");
    db.exec("INSERT INTO l_kind (kindcode, kinddesc) VALUES ('ZZZ', 'Last kind')");
    const int agencies = gLookupArrays.Agencies.rowCount();
    ASSERT_TRUE(LoadLookupLists());
    EXPECT_EQ(gLookupArrays.Agencies.rowCount(), agencies); // the empty code is left out
    EXPECT_EQ(gLookupArrays.Kinds.rowCount(), gLookupArrays.RosterKinds.rowCount());
    EXPECT_EQ(gLookupArrays.Kinds.value(gLookupArrays.Kinds.rowCount() - 1, 0).toString(), "ZZZ");
    const int statuses = gLookupArrays.Statuses.rowCount();
    ASSERT_GT(statuses, 0);
    db.exec("ALTER TABLE l_state RENAME TO l_state_gone");
    db.exec("DELETE FROM l_status");
    QString error;
    EXPECT_FALSE(LoadLookupLists(&error));
    EXPECT_TRUE(error.startsWith("L_State: ")) << error.toStdString();
    EXPECT_EQ(gLookupArrays.Statuses.rowCount(), statuses);
    db.exec("ALTER TABLE l_state_gone RENAME TO l_state");
    ASSERT_TRUE(LoadLookupLists(&error));
    EXPECT_EQ(gLookupArrays.Statuses.rowCount(), 0);
    db.exec("DELETE FROM incidents");
    ASSERT_TRUE(LoadIncidentList());
    EXPECT_EQ(gIncidentList.rowCount(), 0);
}

TEST_F(FrameDbTest, SettingsReadFromDefaultsAndWrittenBack) {
    start();
    const ado::ConnectionPtr c = gCheckinConnection;
    // An update-only row that is missing is inserted; a write finds a row in other letter case.
    db.exec("DELETE FROM defaults WHERE id = 'scanner'");
    ASSERT_TRUE(WriteSetting(c, "scanner", "com4", SettingWrite::Update));
    db.exec("INSERT INTO defaults (id, value) VALUES ('FONTNAME', 'Courier')");
    ASSERT_TRUE(WriteSetting(c, "fontname", "Arial", SettingWrite::InsertOrUpdate));
    ASSERT_TRUE(WriteSetting(c, "fontsize1", SettingNumberText(10), SettingWrite::InsertOrUpdate));
    ASSERT_TRUE(WriteSetting(c, "auto_tcard", SettingBoolText(true), SettingWrite::InsertOrUpdate));
    ASSERT_TRUE(WriteSetting(c, "default_prt", "", SettingWrite::UpdateUnlessEmpty));
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'default_prt'"), "");
    ASSERT_TRUE(WriteSetting(c, "default_prt", "Laser", SettingWrite::UpdateUnlessEmpty));
    ASSERT_TRUE(WriteSetting(c, "default_prt", "", SettingWrite::UpdateUnlessEmpty));
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'default_prt'"), "Laser");
    EXPECT_EQ(scalar("SELECT id::text FROM defaults WHERE id = 'fontname'"), "fontname");
    gCheckinSettings = CheckinSettings();
    ASSERT_TRUE(ReadCheckinSettings(c, nullptr));
    EXPECT_EQ(gCheckinSettings.scanner, "com4");
    EXPECT_EQ(gCheckinSettings.fontname, "Arial");
    EXPECT_FLOAT_EQ(gCheckinSettings.fontsize1, 10);
    EXPECT_TRUE(gCheckinSettings.auto_tcard);
    EXPECT_EQ(gCheckinSettings.default_prt, "Laser");
    EXPECT_EQ(gCheckinSettings.otherTitles[0], "Other 1");
    EXPECT_EQ(gCheckinSettings.checkoutTitles[0], " ");
}

} // namespace
