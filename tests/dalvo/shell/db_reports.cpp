// The reports that run inside the time-recording program, against a populated database.

#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/modrpt.h"
#include "dalvo/shell/reports.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/report/viewer.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalvo;

namespace {

// Two incidents, each with a crew of members, personnel debits and a piece of equipment.
class InProgramReports : public ::testing::Test {
protected:
    // Order matters here: the rows go in first, then the connection opens on that database and
    // becomes gConnection, and the program folder is set last. If the connection fails to open,
    // the ASSERT leaves the rest undone and googletest skips the test body but still runs
    // TearDown.
    void SetUp() override {
        ResetGlobals();
        db.exec(
            "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(1, 'Bear Ridge', 'OR-DEF-001', '2024-07-01'), (2, 'Alder Creek', 'CA-KNF-002', '2024-08-02')");
        // Resources 100 and 101 belong to incident 1 and 200 to incident 2. Persons, debits and
        // equipment reach their incident only through these rows, so moving one changes the row
        // counts expected below.
        db.exec("INSERT INTO resources (resourceid, incidentid, name, requestnumber, kindcode, assigndate) "
                "VALUES "
                "(100, 1, 'Hotshot Crew 7', 'C-7', 'CRW1', '2024-07-02'), "
                "(101, 1, 'Water Tender', 'E-12', 'WT', '2024-07-03'), "
                "(200, 2, 'Engine Crew', 'C-9', 'CRW2', '2024-08-03')");
        // The doubled quote stores O'Neil, a name that would break a statement built by pasting
        // values in. The ssn is stored as bare digits; the roster test looks for it with dashes.
        db.exec("INSERT INTO persons (personid, resourceid, firstname, lastname, ssn, pstatus, fedcode, "
                "kindcode) "
                "VALUES (1000, 100, 'Ann', 'O''Neil', '123456789', 'C', 'AD', 'FFT2'), "
                "(1001, 100, 'Bob', 'Baker', '987654321', 'C', 'FED', 'FFT1'), "
                "(2000, 200, 'Cy', 'Cole', '111223333', 'C', 'AD', 'ENGB')");
        // Debits 1 and 2 fall under incident 1 by way of crew 100, and debit 3 under incident 2 by
        // way of crew 200. That gives report 2 two rows for incident 1 and three for all
        // incidents.
        db.exec("INSERT INTO personsdebit (personsdebitid, personid, activitydt, description, amt) VALUES "
                "(1, 1000, '2024-07-04', 'boots', 45.5), (2, 1001, '2024-07-03', 'gloves', 12.25), "
                "(3, 2000, '2024-08-05', 'socks', 8)");
        db.exec("INSERT INTO equipment (equipmentid, resourceid, uniqueequipmentname) VALUES (500, 101, "
                "'WT-4411')");
        conn = ado::Connection::create();
        ASSERT_TRUE(conn->Open(db.adoConnectionString())) << conn->Errors().Description().toStdString();
        gConnection = conn;
        // The report files beside a program folder of the test's own.
        QDir(program.path()).mkpath("reports");
        const QDir sources(testsupport::sourceDir() + "/dalvo/shell/reports");
        // Copies are used because a test below adds a file to this folder and deletes a report
        // from it. The result of each copy is not checked here; the ReportFile() existence check
        // covers the reports it names.
        for (const QString& name : sources.entryList({"*.rpt"}))
            QFile::copy(sources.filePath(name), program.filePath("reports/" + name));
        SetProgramFolder(program.path());
    }
    // The connection is closed before the members are destroyed, so it no longer holds the
    // database when db goes.
    void TearDown() override {
        SetProgramFolder({});
        conn->Close();
        ResetGlobals();
    }

    // Runs the statement left by the last successful GetSQL, so call that first and fill
    // statementParams to match. The static cursor is what lets RecordCount give a real count; in
    // ADO a forward-only one reports -1.
    long rows() {
        auto rs = ado::Recordset::create();
        EXPECT_TRUE(rs->Open(ModRpt::ReportStatement(), conn, statementParams, ado::CursorType::Static));
        return rs->RecordCount();
    }

    testsupport::TestDatabase db;
    ado::ConnectionPtr conn;
    QTemporaryDir program;
    // Values for the statement's ? marks, matched by position.
    QVariantList statementParams;
};

} // namespace

TEST_F(InProgramReports, GetSQLRefusesWithoutIncidentOrCrew) {
    struct Case {
        int report;
        qint32 incident;
        bool manageAll;
        qint32 resource;
        const char* message; // "" when ready
        const char* title;
    };
    // Both -1 and 0 count as no incident. Manage-all lifts the need for an incident but not for a
    // crew, and only report 12 needs a crew.
    const Case cases[] = {
        {12, -1, false, 100, "Cannot find current incident.", "Dalvo: Cannot Print Selection"},
        {12, 0, false, 100, "Cannot find current incident.", "Dalvo: Cannot Print Selection"},
        {12, 1, false, 0, "No Crew Selected", "Dalvo: GetSQLRS"},
        {12, -1, true, 0, "No Crew Selected", "Dalvo: GetSQLRS"},
        {12, 1, false, 100, "", ""},
        {12, -1, true, 200, "", ""},
        {2, -1, false, 0, "Cannot find current incident.", "Dalvo: Cannot Print Selection"},
        {2, 1, false, 0, "", ""},
        {11, 2, false, 0, "", ""},
        {5, 1, false, 0, "", ""}, // not one of the program's own: nothing to prepare
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.report) + " incident " + std::to_string(c.incident));
        gIncidentID = c.incident;
        gManageAll = c.manageAll;
        gResourceID = c.resource;
        testsupport::TestDialogScript script;
        if (*c.message) script.answer(forms::Answer::OK);
        const bool ready = ModRpt::GetSQL(c.report);
        // Report 5 is the odd case: GetSQL returns false for it, yet no message is expected.
        EXPECT_EQ(ready, !*c.message && c.report != 5);
        if (*c.message) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.last().text, QLatin1String(c.message));
            EXPECT_EQ(script.last().title, QLatin1String(c.title));
        }
    }
}

TEST_F(InProgramReports, RowsOfTheCurrentIncidentOrAll) {
    struct Case {
        int report;
        qint32 incident;
        bool manageAll;
        qint32 resource;
        const char* name;
        long rows;
    };
    // Report 12 filters by crew and, unless manage-all is set, by incident too. Crew 100 with
    // incident 2 therefore gives 0 rows, and the same pair with manage-all gives its 2 members.
    const Case cases[] = {
        {12, 1, false, 100, "Crew Roster", 2},
        {12, 2, false, 100, "Crew Roster", 0}, // the crew is not of the current incident
        {12, 2, true, 100, "Crew Roster", 2},
        {2, 1, false, 0, "Commissary Charges By Date", 2},
        {2, 1, true, 0, "Commissary Charges By Date", 3},
        {11, 1, false, 0, "Equipment Management", 1},
        {11, 2, false, 0, "Equipment Management", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.report) + " incident " + std::to_string(c.incident));
        gIncidentID = c.incident;
        gManageAll = c.manageAll;
        gResourceID = c.resource;
        ASSERT_TRUE(ModRpt::GetSQL(c.report));
        EXPECT_EQ(ModRpt::ReportName(), QLatin1String(c.name));
        EXPECT_TRUE(QFile::exists(ModRpt::ReportFile())) << ModRpt::ReportFile().toStdString();
        statementParams.clear();
        // The crew goes before the incident, following the order of the ? marks. Report 12 on
        // incident 1 binds (100, 1), with manage-all just (100), and report 2 with manage-all
        // binds nothing.
        if (c.report == 12) statementParams << c.resource;
        if (!c.manageAll) statementParams << c.incident;
        EXPECT_EQ(rows(), c.rows);
    }
    // The keys are bound, never written into the statement.
    EXPECT_TRUE(ModRpt::ReportStatement().endsWith(
        "WHERE IncidentID = ? ORDER BY IncidentName, KindCode, RequestNumber"));
}

TEST_F(InProgramReports, ShowReportOpensTheReportWindow) {
    frmMain main;
    main.show();
    gIncidentID = 1;
    gResourceID = 100;
    // ShowReport is given no report number, so it depends on what this call prepared.
    ASSERT_TRUE(ModRpt::GetSQL(ModRpt::kCrewRoster));
    QWidget* window = ModRpt::ShowReport(true, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Crew Roster Report");
    EXPECT_EQ(forms::activeChild(main.area()), window);
    auto* viewer = window->findChild<report::ReportViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->zoom(), 100);
    EXPECT_EQ(viewer->pageCount(), 1);
    QStringList texts;
    for (const auto& t : viewer->document()->pageTexts(0))
        texts << t.text;
    // The separator keeps neighbouring texts apart, so a match below cannot be made up of the end
    // of one and the start of the next.
    const QString page = texts.join('|');
    EXPECT_TRUE(page.contains("Crew Roster")) << page.toStdString();
    EXPECT_TRUE(page.contains("O'Neil")) << page.toStdString();
    EXPECT_TRUE(page.contains("C-7  Hotshot Crew 7")) << page.toStdString();
    EXPECT_TRUE(page.contains("123-45-6789")) << page.toStdString();
    // This searches the list for a text that is exactly "2". Searching the joined page would prove
    // nothing, since the ssn already contains that digit.
    EXPECT_TRUE(texts.contains("2")) << page.toStdString(); // the member count
    const QDir out(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(viewer->grabPage().save(out.filePath("dalvo_crew_roster.png")));

    // Reports 2 and 11 run here when the viewer program is present; a missing file is said.
    QFile viewerProgram(program.filePath("reports/Scrivo"));
    ASSERT_TRUE(viewerProgram.open(QIODevice::WriteOnly));
    viewerProgram.write("#!/bin/sh\n");
    viewerProgram.close();
    // A newly created file has no execute permission, so it is granted explicitly.
    viewerProgram.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The incident is still 1 from above, so report 2 passes its incident check.
    RunReport(2);
    EXPECT_EQ(forms::activeChild(main.area())->windowTitle(), "Commissary Charges By Date Report");
    RunReport(11);
    EXPECT_EQ(forms::activeChild(main.area())->windowTitle(), "Equipment Management Report");
    QFile::remove(program.filePath("reports/EquipMgmt.rpt"));
    // Created only now, so the single box counted below comes from the missing file. GetSQL still
    // succeeds because it does not depend on the report file; ShowReport is the one that tells the
    // user and returns null.
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_TRUE(ModRpt::GetSQL(11));
    EXPECT_EQ(ModRpt::ShowReport(true, false), nullptr);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Dalvo: Equipment Management");
}
