// Run Reports on a real database: the families and their panels, every standard template run
// and looked at, the refused sort, the outputs (print, preview, RTF under the typed name),
// custom reports from the list, and what a missing template or formula field tells.

#include "tests/tovan/reports/reportsdb.h"

#include "platform/forms/grid.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "tovan/reports/checkout.h"
#include "tovan/reports/designreports.h"
#include "tovan/reports/runreports.h"
#include "tovan/reports/standardquery.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tovan;
using reportsdb::ReportsDbTest;

namespace {

class RunReports : public ReportsDbTest {
protected:
    void TearDown() override {
        if (frmRunReports* w = RunReportsForm()) w->close();
        if (report::ViewerWindow* p = OpenStandardPreview()) p->close();
        ReportsDbTest::TearDown();
    }
    frmRunReports* open(const char* mode) {
        gCheckinSettings.mode = QLatin1String(mode);
        return ShowRunReports();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(RunReports, FamiliesAndPanelsFollowTheChoice) {
    frmRunReports* w = open("inc");
    EXPECT_EQ(w->windowTitle(), "Run Reports");
    EXPECT_FALSE(w->fra_incident->isHidden());
    EXPECT_TRUE(w->fra_dispatch->isHidden());
    EXPECT_TRUE(w->opt_incident_reports[0]->isChecked());
    EXPECT_TRUE(w->opt_select[0]->isChecked());
    EXPECT_TRUE(w->opt_mob_demob[0]->isChecked());
    EXPECT_TRUE(w->fra_mob_demob->isHidden());
    EXPECT_TRUE(w->cmd_checkout->isHidden());
    struct Case {
        int report;
        bool status, sort, subtotals, components, checkout, mob;
    };
    const Case cases[] = {
        {IncAircraft, true, true, true, true, false, false},
        {Inc209, false, false, false, false, false, false},
        {IncCheckout, false, true, false, false, true, false},
        {IncDemobPlan, true, true, true, true, false, false},
        {IncMobDemob, false, false, false, false, false, true},
        {IncSection, false, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        w->ChooseReport(c.report);
        EXPECT_EQ(!w->fra_status->isHidden(), c.status) << c.report;
        EXPECT_EQ(!w->fra_sort->isHidden(), c.sort) << c.report;
        EXPECT_EQ(!w->chk_subtotals->isHidden(), c.subtotals) << c.report;
        EXPECT_EQ(!w->chk_components->isHidden(), c.components) << c.report;
        EXPECT_EQ(!w->cmd_checkout->isHidden(), c.checkout) << c.report;
        EXPECT_EQ(!w->fra_mob_demob->isHidden(), c.mob) << c.report;
    }
    w->resize(620, 640);
    ASSERT_TRUE(w->grab().save(pngPath("tovan_runreports")));
    w->close();

    w = open("dsp");
    EXPECT_TRUE(w->fra_incident->isHidden());
    EXPECT_TRUE(w->opt_select[3]->isChecked());
    EXPECT_FALSE(w->opt_dispatch_reports[DspDailyCost]->isEnabled());
    EXPECT_FALSE(w->opt_dispatch_reports[DspSummary]->isEnabled());
    w->ChooseReport(DspAircraft);
    EXPECT_TRUE(w->chk_components->isHidden());
    ASSERT_TRUE(w->grab().save(pngPath("tovan_runreports_dispatch")));
}

// Every standard template over the fixture's rows: formatted, printed as text, looked at.
TEST_F(RunReports, EveryStandardTemplateRuns) {
    db.exec("INSERT INTO quals (resourceid, kindcode, trainee) VALUES (103, 'FFT1', NULL)");
    gCheckinSettings.checkoutBoxes = {"y", "y", "n", "y", "y", "n", "y", "y", "n"};
    gCheckinSettings.checkoutTitles = {"Medical \"Unit\"", " "};
    struct Case {
        ReportFamily family;
        int report;
        int mob;
        const char* expect; // text each must print
    };
    const Case cases[] = {
        {ReportFamily::Incident, IncAircraft, 0, "Aircraft Report"},
        {ReportFamily::Incident, IncCrew, 0, "Smith Crew"},
        {ReportFamily::Incident, IncEquipment, 0, "Engine ST"},
        {ReportFamily::Incident, IncOverhead, 0, "Overhead Report"},
        {ReportFamily::Incident, Inc209, 0, "Engine 1"},
        {ReportFamily::Incident, IncCheckout, 0, "CHECK-OUT"},
        {ReportFamily::Incident, IncDemobPlan, 0, "Engine ST"},
        {ReportFamily::Incident, IncMobDemob, 0, "Old Engine"},
        {ReportFamily::Incident, IncMobDemob, 1, "Old Engine"},
        {ReportFamily::Incident, IncMobDemob, 2, "Old Engine"},
        {ReportFamily::Incident, IncQualifications, 0, "Smith Crew"},
        {ReportFamily::Incident, IncSection, 0, "Engine ST"},
        {ReportFamily::Dispatch, DspAircraft, 0, "Aircraft Report"},
        {ReportFamily::Dispatch, DspCrew, 0, "Smith Crew"},
        {ReportFamily::Dispatch, DspEquipment, 0, "Engine 1"},
        {ReportFamily::Dispatch, DspOverhead, 0, "JONES, AMY"},
        {ReportFamily::Dispatch, DspCumulative, 0, "Old Engine"},
    };
    for (const Case& c : cases) {
        StandardChoices choices;
        choices.family = c.family;
        choices.report = c.report;
        choices.mobDemob = c.mob;
        choices.status = 6;
        choices.includeComponents = true;
        choices.subtotals = true;
        choices.multInc = QStringLiteral("one");
        if (ReportAt(c.family, c.report).sort) choices.sort = QStringList{"Kind"};
        const ComposedReport composed = ComposeStandardReport(choices);
        QString error;
        std::unique_ptr<report::Report> r = PrepareStandardReport(composed, &error);
        ASSERT_TRUE(r) << composed.file.toStdString() << ": " << error.toStdString();
        const QString pdf = dir.filePath(composed.file + ".pdf");
        r->format()->exportPdf(pdf);
        const QString text = reporttest::pdfText(pdf);
        EXPECT_TRUE(text.contains(QLatin1String(c.expect))) << composed.file.toStdString() << "\n"
                                                            << text.toStdString();
        EXPECT_FALSE(text.contains("123456789")) << "no social security number";
        EXPECT_TRUE(text.contains(QRegularExpression("Page 1 of \\d+"))) << composed.file.toStdString();
        // As CSV a table: every row as many cells as the headings, which are not the page's
        // date, title and page number.
        const QString csv = dir.filePath(composed.file + ".csv");
        r->exportTo(report::ExportFormat::DelimitedText, csv);
        const auto table = reporttest::csvTable(csv);
        EXPECT_EQ(reporttest::cellsDiffer(table, {}).toStdString(), "") << composed.file.toStdString();
        if (!table.empty()) {
            EXPECT_FALSE(table[0].join('|').contains("Page") || table[0].join('|').contains("Report"))
                << composed.file.toStdString() << ": " << table[0].join('|').toStdString();
        }
        if (composed.file == "inc_overhead.rpt") {
            EXPECT_EQ(reporttest::cellsDiffer(table, {{"JONES, AMY", "Request #", "O-1"},
                                                      {"JONES, AMY", "Kind", "Cook"},
                                                      {"JONES, AMY", "Agency", "BLM"},
                                                      {"JONES, AMY", "Checked In", ""},
                                                      {"JONES, AMY", "Status", "F"},
                                                      {"Total:", "Name", "1"},
                                                      {"Total:", "Pers.", "1"}})
                          .toStdString(),
                      "");
        }
        if (composed.file == "inc_crew.rpt") {
            EXPECT_EQ(golden(text, "standard_inc_crew.txt"), QString());
        }
        report::ReportViewer v;
        v.resize(1100, 850);
        v.setReportSource(*r);
        v.viewReport();
        v.setZoom(90);
        ASSERT_TRUE(v.grabPage().save(pngPath("tovan_std_" + QString(composed.file).replace(".rpt", ""))))
            << composed.file.toStdString();
    }
}

// The Mob/Demob report in each of its orders prints its headings and dates whole.
TEST_F(RunReports, MobDemobHeadingsAndDatesPrintWhole) {
    for (int mob = 0; mob < 3; ++mob) {
        SCOPED_TRACE(mob);
        frmRunReports* w = open("inc");
        w->ChooseReport(IncMobDemob);
        w->opt_mob_demob[mob]->setChecked(true);
        reporttest::PrintToFile printer;
        w->Command2_Click(0);
        ASSERT_EQ(printer.jobs().size(), 1);
        const QString text = reporttest::pdfText(printer.jobs().last());
        const QString headings = text.section('\n', 0, 3).simplified();
        EXPECT_TRUE(headings.contains("Request # Name Kind Agency Pers. Mob Checked In Demob Status"))
            << text.toStdString();
        const QString checkin = db.scalar("SELECT to_char(min(checkindate), 'MM/DD/YYYY') FROM resources");
        ASSERT_FALSE(checkin.isEmpty());
        EXPECT_TRUE(text.contains(checkin)) << text.toStdString();
    }
}

TEST_F(RunReports, StandardOutputsAndTheirFailures) {
    frmRunReports* w = open("inc");
    w->ChooseReport(IncCrew);
    w->opt_select[6]->setChecked(true);
    reporttest::PrintToFile printer;
    w->Command2_Click(0);
    ASSERT_EQ(printer.jobs().size(), 1);
    EXPECT_TRUE(reporttest::pdfText(printer.jobs().last()).contains("Smith Crew"));

    // Preview: frm_preview with its viewer, reused.
    w->Command2_Click(1);
    report::ViewerWindow* preview = OpenStandardPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->objectName(), "frm_preview");
    EXPECT_EQ(preview->viewer()->objectName(), "CRViewer1");
    EXPECT_EQ(preview->windowTitle(), "Crew Report");
    EXPECT_EQ(preview->viewer()->zoom(), 100);
    w->ChooseReport(IncSection);
    w->Command2_Click(1);
    EXPECT_EQ(OpenStandardPreview(), preview);
    EXPECT_EQ(preview->windowTitle(), "Section Report");

    // Print to File: RTF under exactly the name typed; Cancel writes nothing.
    const QString rtf = dir.filePath("section report");
    {
        testsupport::TestDialogScript script;
        script.input(rtf);
        w->Command2_Click(2);
    }
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("{\\rtf"));
    {
        testsupport::TestDialogScript script;
        script.cancel();
        w->Command2_Click(2);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    // Demob planning by a name the view lacks: the message, and nothing is printed.
    w->ChooseReport(IncDemobPlan);
    w->lst_sort->addItem("ContractorName");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        w->Command2_Click(0);
        EXPECT_EQ(script.last().text, "Cannot sort by selected field.");
        EXPECT_EQ(script.last().title, ProgramTitle());
    }
    EXPECT_EQ(printer.jobs().size(), 1);
    w->lst_sort->clear();
    w->lst_sort->addItem("Name");
    w->Command2_Click(0);
    EXPECT_EQ(printer.jobs().size(), 2);

    // A template missing, or without the formula field the window sets: named, and the window stays.
    const QString saved = gReportFolder;
    gReportFolder = dir.path();
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        w->Command2_Click(0);
        EXPECT_TRUE(script.last().text.contains("demob_plan.rpt")) << script.last().text.toStdString();
    }
    QFile::copy(QDir(saved).filePath("209.rpt"), dir.filePath("demob_plan.rpt"));
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        w->Command2_Click(0);
        EXPECT_EQ(script.last().text, "The report demob_plan.rpt has no formula field sort_field.");
    }
    gReportFolder = saved;
    EXPECT_TRUE(w->isVisible());
}

TEST_F(RunReports, CustomReportsFromTheListAndTheChoiceState) {
    db.exec("insert into customreports (title, report_type, fields, \"select\", sort, line_spacing) values "
            "('Filled', 'R', 'RequestNumber, Name', 'status = ''F''', 'Name', 1), (NULL, 'A', NULL, NULL, "
            "NULL, NULL)");
    frmRunReports* w = open("inc");
    ASSERT_EQ(w->grd_customreports->rowCount(), 2);
    int filled = w->grd_customreports->cellText(0, 0) == "Filled" ? 0 : 1;
    w->ChooseCustomReport(filled);
    EXPECT_TRUE(w->customChosen());
    EXPECT_FALSE(w->opt_incident_reports[0]->isChecked());
    EXPECT_TRUE(w->fra_status->isHidden());
    EXPECT_TRUE(w->fra_sort->isHidden());
    reporttest::PrintToFile printer;
    w->Command2_Click(0);
    ASSERT_EQ(printer.jobs().size(), 1);
    QString text = reporttest::pdfText(printer.jobs().last());
    EXPECT_TRUE(text.contains("Filled"));
    EXPECT_TRUE(text.contains("O-1"));
    EXPECT_FALSE(text.contains("C-2"));
    // No stored statement: the server's reason, under the custom message.
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        w->ChooseCustomReport(1 - filled);
        w->Command2_Click(0);
        EXPECT_TRUE(script.last().text.startsWith("Error on design of report - "));
    }
    // An option button again: the standard report runs.
    w->ChooseReport(IncOverhead);
    EXPECT_FALSE(w->customChosen());
    w->opt_select[6]->setChecked(true);
    w->Command2_Click(0);
    ASSERT_EQ(printer.jobs().size(), 2);
    EXPECT_TRUE(reporttest::pdfText(printer.jobs().last()).contains("Overhead Report"));
    // Design opens the designer and closes this window.
    QPointer<frmRunReports> guard(w);
    w->Command2_Click(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    ASSERT_NE(DesignReportsForm(), nullptr);
    DesignReportsForm()->close();
}
