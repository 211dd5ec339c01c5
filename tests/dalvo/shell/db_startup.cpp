// The program started headless against a suite database: connect, version check, lookups,
// current incident, main window, refresh and incident change, exit write-back.

#include "corvane/security.h"
#include "corvane/serverchoice.h"
#include "corvane/servers.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/reports.h"
#include "dalvo/shell/screenkeys.h"
#include "dalvo/shell/settings.h"
#include "dalvo/shell/startup.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/widgets.h"
#include "platform/profile/profile.h"
#include "tests/corvane/privateserver.h"
#include "tests/dalvo/shell/testscreens.h"
#include "tests/support/dialects.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace dalvo;
using dalvotest::verbLog;

namespace {

void writeSetting(const QString& key, const QString& value) {
    profile::WritePrivateProfileString(kSettingsSection, key, value, SettingsFilePath());
}

QString setting(const QString& key) {
    QString value;
    profile::GetPrivateProfileString(kSettingsSection, key, {}, &value, 256, SettingsFilePath());
    return value;
}

// Three incidents (one without any account code) with default accounts, persons and debits.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        verbLog().clear();
        dalvotest::registerTestScreens();
        QFile::remove(SettingsFilePath());
        corvane::Security().CloseDBConn();
        // A server picked in an earlier test would be where this one starts.
        corvane::chooseServer({});
        db.exec(
            "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(1, 'Bear Ridge', 'OR-DEF-001', '2024-07-01'), (2, 'Alder Creek', 'CA-KNF-002', '2024-08-02'), "
            "(4, 'Dry Gulch', 'NV-ELD-004', NULL)");
        db.exec("INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, agencycode, "
                "incidentdefault) VALUES (10, 1, 'P1AB12', 'USFS', 1), (11, 1, 'P1AB13', 'BLM', 0), "
                "(20, 2, 'P2CD34', 'CDF', 1)");
        writeSetting("Server", "(local)");
        writeSetting("Database", db.name());
    }
    void TearDown() override {
        main.reset();
        corvane::Security().CloseDBConn();
        ResetGlobals();
        QFile::remove(SettingsFilePath());
    }

    void start(const QString& commandLine = {}) {
        main = StartDalvo(commandLine);
        ASSERT_NE(main, nullptr);
    }

    testsupport::TestDatabase db;
    testsupport::ModalGuard guard;
    std::unique_ptr<frmMain> main;
};

} // namespace

TEST_F(StartUpTest, ShowsTheMainWindowWithLookupsLoaded) {
    writeSetting("Incident", "2");
    db.exec(
        "INSERT INTO L_ClassRates (ClassRatesCode, Class, Area, Rate) VALUES ('Q9', 'AD-9', 'Quartz', 9.5)");
    start();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "Dalvo");
    ASSERT_NE(gConnection, nullptr);
    EXPECT_EQ(gDatabaseVersion, "5.01.00");
    EXPECT_TRUE(gMSDE);
    EXPECT_EQ(gServer, "(local)");
    EXPECT_EQ(gDatabase, db.name());

    // The incident kept in the settings file is current and shown in both selectors.
    EXPECT_EQ(gIncidentID, 2);
    EXPECT_EQ(gAccountingID, 20);
    EXPECT_EQ(gIncidentStartDate.toString(), "8/2/2024");
    EXPECT_EQ(main->dbcIncident(0)->text(), "Alder Creek");
    EXPECT_EQ(main->dbcIncident(1)->text(), "CA-KNF-002");
    EXPECT_EQ(main->dbcIncident(0)->list()->rowCount(), 3);
    // The account combos list its codes without the incident being chosen again.
    ASSERT_EQ(lookupArray(LookupKind::AccountingCodes).rowCount(), 1);
    EXPECT_EQ(lookupArray(LookupKind::AccountingCodes).value(0, 0).toString(), "P2CD34");
    for (LookupKind kind : {LookupKind::Kinds, LookupKind::States, LookupKind::Statuses,
                            LookupKind::RateTypes, LookupKind::PostableStatuses})
        EXPECT_GT(lookupArray(kind).rowCount(), 0) << static_cast<int>(kind);
    // The person screens' area and class lists, read from the class rates.
    EXPECT_GE(FindInLookupArray(lookupArray(LookupKind::Areas), 0, QStringLiteral("Quartz")), 0);
    EXPECT_GE(FindInLookupArray(lookupArray(LookupKind::Classes), 0, QStringLiteral("AD-9")), 0);
    EXPECT_GT(lookupArray(LookupKind::Agencies).rowCount(), 0);
    EXPECT_FALSE(gRequestCategories.isEmpty());
    EXPECT_EQ(main->statusLine()->panel(1)->text(), "Server: (local) Database: " + db.name());

    QStringList menus;
    for (QAction* a : main->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Personnel", "P&osting", "&Contracts", "&Incident Data",
                                  "&Reports", "&Help"}));
    for (int i = 0; i < ibCount; ++i)
        EXPECT_TRUE(main->iconBarButton(i)->isVisible()) << i;

    // The viewer gets the library's log-in, the password never on its command line.
    const corvane::ViewerRequest request = ViewerRequestFor(1);
    EXPECT_EQ(request.userID, corvane::Security().CurUserID());
    EXPECT_FALSE(request.password.isEmpty());
    EXPECT_EQ(request.password, corvane::Security().CurPwd());
    EXPECT_FALSE(corvane::viewerArgument(request).contains(request.password));
    EXPECT_TRUE(corvane::viewerArgument(request).startsWith("2,1,0,(local)/" + db.name() + ","));

    // The window as a user sees it.
    main->resize(1100, 700);
    QApplication::processEvents();
    const QDir out(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(main->grab().toImage().save(out.filePath("dalvo_main.png")));

    // On exit the incident, server and database go back into the settings file.
    writeSetting("Server", "");
    writeSetting("Incident", "");
    main->close();
    EXPECT_EQ(setting("Server"), "(local)");
    EXPECT_EQ(setting("Database"), db.name());
    EXPECT_EQ(setting("Incident"), "2");
    EXPECT_EQ(gConnection, nullptr);
    EXPECT_EQ(corvane::Security().dbConn(), nullptr);
}

// The user picked a network server in another program of the suite: the time-recording program
// starts there, though its own settings name this computer's server.
TEST_F(StartUpTest, StartsOnTheServerPickedInAnotherProgram) {
    corvanetest::PrivateServer network("FIRELINE\\CORVANE", "fireline");
    ASSERT_TRUE(network.ok());
    ASSERT_TRUE(network.addIncident("fireline"));
    ASSERT_TRUE(corvane::chooseServer({network.name(), "fireline"}));
    testsupport::TestDialogScript script;
    start();
    EXPECT_EQ(gServer, network.name());
    EXPECT_EQ(gDatabase, "fireline");
    EXPECT_EQ(main->statusLine()->panel(1)->text(), "Server: FIRELINE\\CORVANE Database: fireline");
    EXPECT_TRUE(script.shown().empty());
    main->close();
    EXPECT_EQ(setting("Server"), network.name());
}

TEST_F(StartUpTest, OlderDatabaseIsRefusedAndThePickerOffered) {
    db.exec("UPDATE version SET version = '4.25' WHERE module = 'Database'");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    bool pickerShown = false;
    testsupport::whenModal([&](QDialog* d) {
        pickerShown = true;
        d->findChild<QPushButton*>("cmdCancel")->click();
    });
    main = StartDalvo({});
    EXPECT_EQ(main, nullptr);
    ASSERT_GE(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith(OldDatabaseMessage("4.25")));
    EXPECT_TRUE(script.shown()[0].text.contains("merge and split wizard"));
    // The database refused, named on the last line.
    EXPECT_EQ(script.shown()[0].text.split("\r\n").last(), corvane::serverLine("(local)", db.name()));
    EXPECT_TRUE(pickerShown);
    EXPECT_EQ(gConnection, nullptr);
    EXPECT_EQ(corvane::Security().dbConn(), nullptr);
}

TEST_F(StartUpTest, LoadCurrentIncidentFallsBack) {
    start();
    struct Case {
        const char* kept; // the settings file's Incident before the call
        qint32 key;
        qint32 current;
        int row; // incidents are ordered by name: Alder Creek, Bear Ridge, Dry Gulch
        qint32 account;
        const char* keptAfter;
    };
    const Case cases[] = {
        {"", 1, 1, 1, 10, "1"},     // found: written back
        {"4", -1, 4, 2, -1, "4"},   // the settings file's key; no account code
        {"2", 99, 2, 0, 20, "2"},   // not found: the settings file's key
        {"77", 99, 2, 0, 20, "77"}, // neither: the first row, not written
        {"", 99, 2, 0, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " kept " + c.kept);
        writeSetting("Incident", QLatin1String(c.kept));
        EXPECT_EQ(LoadCurrentIncident(c.key), c.current);
        EXPECT_EQ(gIncidentID, c.current);
        EXPECT_EQ(gIncidentRow, c.row);
        EXPECT_EQ(gAccountingID, c.account);
        EXPECT_EQ(setting("Incident"), QLatin1String(c.keptAfter));
    }
    // No incident at all.
    db.exec("DELETE FROM accountingcodes; DELETE FROM incidents");
    EXPECT_EQ(LoadCurrentIncident(1), -1);
    EXPECT_EQ(gIncidentRow, -1);
    EXPECT_TRUE(gIncidentStartDate.isNull());
    // A failure: 0, and the incident current before stays.
    gConnection->Close();
    EXPECT_EQ(LoadCurrentIncident(1), 0);
    EXPECT_EQ(gIncidentID, -1);
    EXPECT_EQ(gIncidentRow, -1);
}

TEST_F(StartUpTest, IncidentChangeAndRefresh) {
    writeSetting("Incident", "1");
    start();
    main->OpenForm("Accounts", false, 0);
    main->OpenForm("Personnel", false, 0);
    verbLog().clear();

    // Choosing by number makes that incident current everywhere and refreshes every screen.
    forms::DataCombo* byNumber = main->dbcIncident(1);
    const int row = byNumber->list()->findRow("IncidentNumber", "CA-KNF-002");
    ASSERT_GE(row, 0);
    byNumber->setCurrentIndex(row);
    Q_EMIT byNumber->activated(row);
    main->dbcIncident_ItemChange(1);
    EXPECT_EQ(gIncidentID, 2);
    EXPECT_EQ(gAccountingID, 20);
    EXPECT_EQ(main->dbcIncident(0)->text(), "Alder Creek");
    EXPECT_EQ(lookupArray(LookupKind::AccountingCodes).value(0, 0), QVariant("P2CD34"));
    EXPECT_EQ(setting("Incident"), "2");
    EXPECT_TRUE(verbLog().contains("frmAccounts.tbFormOpen"));
    EXPECT_TRUE(verbLog().contains("frmPersonnel.tbFormOpen"));
    EXPECT_TRUE(verbLog().contains("frmPersonnel.fClearPersonUpdate")); // its person combo is empty

    // While Working is set the choice is ignored, and Refresh leaves the screens alone.
    SetWorking(true);
    verbLog().clear();
    main->dbcIncident_ItemChange(0);
    EXPECT_EQ(gIncidentID, 2);
    main->menuItem("mnuFileRefresh")->trigger();
    EXPECT_TRUE(verbLog().isEmpty());
    EXPECT_FALSE(Working); // Refresh clears it
    EXPECT_FALSE(gRefreshing);

    // An incident added elsewhere appears after Refresh.
    db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (5, 'Elk Bend', "
            "'ID-PAF-005')");
    main->toolbar()->button("Refresh")->trigger();
    EXPECT_EQ(main->dbcIncident(0)->list()->rowCount(), 4);
    EXPECT_EQ(verbLog().count("frmAccounts.tbFormOpen"), 1);

    // Emptying a selector leaves no incident current.
    main->dbcIncident(0)->setEditText(QString());
    EXPECT_EQ(gIncidentID, -1);
    EXPECT_EQ(gIncidentRow, -1);
    EXPECT_EQ(gAccountingID, -1);

    // Manage All Incidents as One is the global flag.
    main->menuItem("mnuManageAll")->trigger();
    EXPECT_TRUE(gManageAll);
    main->menuItem("mnuManageAll")->trigger();
    EXPECT_FALSE(gManageAll);
}

TEST_F(StartUpTest, ASettingsWriteBackThatFailsIsLogged) {
    start();
    QTemporaryDir logs;
    SetDebugLog(true, logs.path());
    // A settings file whose folder is a plain file cannot be written, also by root.
    QFile blocker(logs.filePath("notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    gIniPath = blocker.fileName() + "/dalvo.ini";
    const QString unwritable = gIniPath;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    main->close();
    SetDebugLog(false, {});
    // The user is told once, with the file named.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains(unwritable)) << script.last().text;
    QFile log(logs.filePath("dalvo.debug.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll()).contains("the settings could not be written back to " + unwritable));
    EXPECT_EQ(gConnection, nullptr);
}

TEST(LegacyStartUp, DesktopDatabaseFromTheCommandLine) {
    ResetGlobals();
    struct Case {
        const char* version;
        bool starts;
    };
    for (const Case& c : {Case{"5.01.00", true}, Case{"4.25", false}}) {
        SCOPED_TRACE(c.version);
        const testsupport::DialectDatabase legacy(testsupport::Dialect::Legacy);
        const QString path = legacy.file();
        {
            auto conn = legacy.connect();
            ASSERT_NE(conn, nullptr);
            for (const auto& [sql, params] : std::initializer_list<std::pair<QString, QVariantList>>{
                     {"UPDATE Version SET Version = ? WHERE Module = 'Database'", {QString(c.version)}},
                     {"INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber) VALUES (1, 'Bear "
                      "Ridge', 'B-1')",
                      {}}})
                ASSERT_TRUE(conn->Execute(sql, params)) << sql.toStdString();
            conn->Close();
        }
        testsupport::TestDialogScript script;
        if (!c.starts) script.answer(forms::Answer::OK);
        std::unique_ptr<frmMain> main = StartDalvo("False," + path);
        EXPECT_EQ(main != nullptr, c.starts);
        if (main) {
            EXPECT_FALSE(gMSDE);
            EXPECT_EQ(gIncidentID, 1);
            EXPECT_EQ(main->dbcIncident(0)->text(), "Bear Ridge");
            EXPECT_EQ(main->statusLine()->panel(1)->text(), "Server:  Database: " + path);
            main->close();
        } else {
            EXPECT_TRUE(script.last().text.startsWith(OldDatabaseMessage(c.version)));
            EXPECT_EQ(script.last().text.split("\r\n").last(), "File: " + path + ".");
        }
        corvane::Security().CloseDBConn();
        ResetGlobals();
    }
}
