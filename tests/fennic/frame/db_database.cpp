// The database routines, the version check, request numbers and the start-date table against a
// real suite database.
#include "corvane/servers.h"
#include "fennic/frame/about.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/mainwindow.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/widgets.h"
#include "platform/vb/error.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>

#include <cstdlib>
#include <gtest/gtest.h>

using namespace fennic;
using fennictest::FrameDb;

namespace {
int g_endCode = -1;
} // namespace

TEST_F(FrameDb, StatementsAnswerTrueOnlyForChangedRowsAndFailQuietly) {
    db.exec("DELETE FROM l_section"); // two sections of the test's own
    db.exec("INSERT INTO l_section (code, description) VALUES ('OPS', 'Operations'), ('PLN', 'Planning')");
    EXPECT_FALSE(ExecuteSQL("UPDATE l_section SET description = 'x' WHERE code = 'NONE'"));
    EXPECT_EQ(RecordsAffected(), 0);
    EXPECT_TRUE(ExecuteSQL("UPDATE l_section SET description = ? WHERE code <> ?", {"O'Neil's", "NONE"}));
    EXPECT_EQ(RecordsAffected(), 2);
    EXPECT_EQ(scalar("SELECT description FROM l_section WHERE code = 'OPS'"), "O'Neil's");
    EXPECT_FALSE(ExecuteCommand("UPDATE no_such_table SET x = 1"));
    EXPECT_EQ(RecordsAffected(), 0); // after a failure
    EXPECT_FALSE(ExecuteSQL("SELECT 1"));

    ado::RecordsetPtr rs = OpenRecordset("SELEC code FROM l_section");
    EXPECT_EQ(rs, nullptr);
    CloseRecordset(rs);
    rs = OpenRecordset("SELECT code FROM l_section WHERE code = ?", {"PLN"});
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->Value(0).toString(), "PLN");
    CloseRecordset(rs);

    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(ExecuteSQLWithError("INSERT INTO l_section (code) VALUES ('OPS')"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.startsWith("An Application Error Has Occured In Fennic"));
    EXPECT_TRUE(script.last().text.contains("Description: ")) << script.last().text.toStdString();
}

// Opened from the start or File > Open, the refused database is named after the fixed text.
TEST_F(FrameDb, TheVersionBoxNamesTheDatabaseRefused) {
    db.exec("UPDATE version SET version = '4.25.01' WHERE module = 'Database'");
    testsupport::ModalGuard guard;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    int picked = 0;
    testsupport::whenModal([&](QDialog* d) {
        ++picked;
        d->reject(); // OK in the version box offers the picker; the user gives up there
    });
    QString database = db.name();
    QString server = QStringLiteral("(local)");
    EXPECT_FALSE(OpenDatabase(database, server));
    EXPECT_EQ(picked, 1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith(VersionRefusalText("4.25.01")));
    EXPECT_EQ(script.shown()[0].text.split("\r\n").last(), corvane::serverLine("(local)", db.name()));
}

TEST_F(FrameDb, TheVersionBoxOffersThePickerOrEndsTheProgram) {
    EXPECT_EQ(GetDatabaseVersion(), "5.01.00");
    EXPECT_TRUE(CheckDatabaseVersion(5, 0, 0));
    db.exec("UPDATE version SET version = '4.25.01' WHERE module = 'Database'");
    SetProgramEnd([](int code) { g_endCode = code; });
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::Cancel);
        EXPECT_FALSE(CheckDatabaseVersion(5, 0, 0));
        EXPECT_EQ(script.last().title, "Incorrect Database Version");
        EXPECT_TRUE(script.last().text.contains("(version 4.25.01)"));
        g_endCode = -1;
        CheckDatabaseVersion(5, 0, 0);
        EXPECT_EQ(g_endCode, 0);
    }
    db.exec("DELETE FROM version WHERE module = 'Database'");
    EXPECT_EQ(GetDatabaseVersion(), "");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(CheckDatabaseVersion(5, 0, 0));
        EXPECT_TRUE(script.last().text.contains("(version )"));
    }
    SetProgramEnd([](int code) { std::exit(code); });
}

TEST_F(FrameDb, RequestNumbersAreNormalisedAndDuplicatesWarned) {
    db.exec(
        "INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'A', 'OR-1'), (2, 'B', "
        "'OR-2')");
    db.exec("INSERT INTO resources (resourceid, incidentid, requestnumber) VALUES (10, 2, 'C-12.3'), (11, 1, "
            "'O''1')");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    QString typed = "c-012.3";
    EXPECT_EQ(FormatRequestNumber(typed), "C-12.3");
    EXPECT_EQ(typed, "C-12.3");
    ASSERT_EQ(script.shown().size(), 1u); // another incident's resource counts too
    EXPECT_EQ(script.last().text, "Request Number C-12.3 Already Used By Another Resource");
    EXPECT_EQ(script.last().title, "Resource Request Number Edit");
    typed = "E-7";
    EXPECT_EQ(FormatRequestNumber(typed), "E-7");
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(RequestNumberExists("O'1"));
}

TEST_F(FrameDb, StartDatesDateCheckAndTheFirstWindow) {
    db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(1, 'A', 'OR-1', '2024-07-01'), (2, 'B', 'OR-2', '2024-08-02')");
    db.exec("INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) VALUES "
            "(10, 1, 'P1', 1), (11, 1, 'P2', 0)");
    db.exec("DELETE FROM defaults WHERE id = 'DateCheck'");
    frmMDIFennic main;
    DateCheckEnabled = true;
    EXPECT_FALSE(main.Check_fireStartDate(true));
    EXPECT_TRUE(DateCheckEnabled); // no DateCheck row keeps the flag
    ASSERT_EQ(IncidentCacheLast(), 1);
    EXPECT_EQ(GetIncidentStartDate(1), "07/01/2024");
    EXPECT_EQ(GetIncidentStartDate(0), "");
    bool found = false;
    for (const IncidentCacheEntry& e : IncidentCache())
        if (e.incidentId == 2) found = e.defaultAccountingId == 0;
    EXPECT_TRUE(found);
    db.exec("INSERT INTO defaults (id, value) VALUES ('DateCheck', 'tRUe')");
    DateCheckEnabled = false;
    db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (3, 'C', 'OR-3')");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_TRUE(main.Check_fireStartDate(true));
        EXPECT_TRUE(script.last().text.startsWith("One or more Incident(s) do not have a start date."));
    }
    EXPECT_TRUE(DateCheckEnabled);
    EXPECT_EQ(GetIncidentStartDate(3), "");
    EXPECT_TRUE(main.Check_fireStartDate(false)); // no box without bMsg

    EXPECT_FALSE(main.HasResources());
    db.exec("INSERT INTO resources (resourceid, incidentid) VALUES (10, 99)");
    EXPECT_FALSE(main.HasResources()); // of an incident that no longer exists
    db.exec("INSERT INTO resources (resourceid, incidentid) VALUES (11, 1)");
    EXPECT_TRUE(main.HasResources());
    DateCheckEnabled = false;
}

TEST_F(FrameDb, TheAboutBoxShowsTheVersionsAndSysInfoSaysWhenThereIsNone) {
    auto* about = ShowAbout(nullptr);
    if (const QString folder = qEnvironmentVariable("FENNIC_PNG_DIR"); !folder.isEmpty())
        about->grab().save(folder + "/about.png");
    EXPECT_EQ(about->windowTitle(), "About Fennic");
    EXPECT_EQ(about->findChild<QLabel*>("lblDBVersion")->text(), "5.01.00");
    EXPECT_TRUE(about->findChild<QLabel*>("lblVersion")->text().endsWith(ProgramVersion()));
    about->close();
    db.exec("DELETE FROM version");
    about = ShowAbout(nullptr);
    EXPECT_EQ(about->findChild<QLabel*>("lblDBVersion")->text(), "");
    about->close();
}

TEST_F(FrameDb, CancelInTheVersionBoxEndsTheProcess) {
    db.exec("UPDATE version SET version = '4.25.01' WHERE module = 'Database'");
    const QString connInfo = db.adoConnectionString();
    EXPECT_EXIT(
        {
            // The child talks to the server on a connection of its own.
            auto own = ado::Connection::create();
            own->Open(connInfo);
            UseConnection(own, "(local)", "x");
            testsupport::TestDialogScript script;
            script.answer(forms::Answer::Cancel);
            CheckDatabaseVersion(5, 0, 0);
            std::_Exit(3); // not reached when Cancel ends the program
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameDb, AnErrorRaisedWhileStartingIsShownAndTheMainWindowRunsOn) {
    // The start reads the program's own settings file: it names this database.
    Settings().SetFileName(SettingsFilePath());
    Settings().WriteString("SETTINGS", "SERVER", "(local)");
    Settings().WriteString("SETTINGS", "CATALOG", db.name());
    clsWindow::RegisterWindow("Incident", []() -> QWidget* {
        throw vb::Error(5, QStringLiteral("The first window cannot open."));
    });
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).allowUnused();
    frmMDIFennic* main = StartApplicationReported();
    clsWindow::UnregisterWindow("Incident");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.last().text, "Error: 5: The first window cannot open.");
    EXPECT_EQ(script.last().icon, forms::Icon::Critical);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "frmSplash" && w->isVisible()) << "the splash stays up";
    main->close();
    UseConnection(nullptr, {}, {});
}

TEST_F(FrameDb, AfterAnOpenTheResourcesOrTheIncidentWindowOpens) {
    std::vector<QString> opened;
    for (const char* tag : {"Incident", "Resource"})
        clsWindow::RegisterWindow(tag, [&opened, tag] {
            opened.push_back(tag);
            return new QWidget;
        });
    frmMDIFennic main;
    main.AfterOpen(); // no incidents at all
    EXPECT_EQ(opened, std::vector<QString>{"Incident"});
    EXPECT_TRUE(main.menuItem("mnuEdit")->isEnabled());
    main.area()->closeAllSubWindows();
    db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(1, 'A', 'OR-1', '2024-07-01')");
    db.exec("INSERT INTO resources (resourceid, incidentid) VALUES (11, 1)");
    opened.clear();
    main.AfterOpen();
    EXPECT_EQ(opened, std::vector<QString>{"Resource"});
    main.area()->closeAllSubWindows();
    db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (2, 'B', 'OR-2')");
    opened.clear();
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        main.AfterOpen(); // the warning, then the incidents, not the resources
    }
    EXPECT_EQ(opened, std::vector<QString>{"Incident"});
    clsWindow::UnregisterWindow("Incident");
    clsWindow::UnregisterWindow("Resource");
    DateCheckEnabled = false;
}
