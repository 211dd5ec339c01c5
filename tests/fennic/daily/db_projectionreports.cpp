// The three projection reports: their statements on the cost-report fixture, each previewed and
// printed on the real templates against golden text, and the failures that end in a message.

#include "fennic/daily/projectionreports.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "platform/ado/ado.h"
#include "platform/report/adosource.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"
#include "tests/fennic/reports/catalogue/catalogtest.h"
#include "tests/platform/report/reporttest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/lostsweep.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using fennic::ProjectionReportInput;
using fennic::RunProjectionReport;

namespace {

// The print date of the page footers is the day the test runs.
QString withoutPrintDate(QString text) {
    // The (?m) flag lets ^ match at the start of each line of the text, and the lookahead leaves
    // the words after the date in place, so "07/20/2004   Page 1" becomes "<print date>   Page 1".
    // A date that opens a body line with no Page after it stays as it is, so the projection's own
    // dates are still compared.
    static const QRegularExpression printDate(QStringLiteral("(?m)^\\d\\d/\\d\\d/\\d{4}(?=\\s+Page )"));
    return text.replace(printDate, QStringLiteral("<print date>"));
}

QString golden(const QString& name) {
    return QStringLiteral("../../../fennic/daily/golden/") + name;
}

// The order is that of the index passed to RunProjectionReport: 0 project, 1 weekly, 2 totalcost.
// The same names make up the golden file names, so a changed name needs its golden file renamed
// too.
const QString kReportNames[] = {QStringLiteral("project"), QStringLiteral("weekly"),
                                QStringLiteral("totalcost")};

// Each test changes input or setup where it needs to, calls run(), and then looks at the engine's
// recorded lines, the wrapper's current report or the scripted dialogs. The setup holds a pointer
// to the engine, so both are members and last as long as the test.
class ProjectionReports : public catalogtest::CatalogDb {
protected:
    void SetUp() override {
        CatalogDb::SetUp();
        // Projection 1 of Blue Ridge from 07/20/2004 over nine days: crews and engines, support
        // rows, a head row, and a day row of a kind the kind table lacks. Projection 2 is empty.
        db.exec(QStringLiteral(
            "INSERT INTO l_kind (kindcode, kinddesc, direct, kindlike, kindgroup, cat1a) VALUES"
            " ('SPT', 'Support', 0, 12, 22, 0);"
            "INSERT INTO projectiongroup VALUES (1, 1, '2004-07-20', 9, 'Crew''s Plan'),"
            " (2, 1, '2004-07-20', 3, 'Empty');"
            "INSERT INTO projection VALUES (1, 1, NULL, 'C2', 2, 4500, 40, 'H'),"
            " (2, 1, '2004-07-20', 'C2', 2, 4500, 40, 'D'), (3, 1, '2004-07-20', 'E3', 1, 1234.5, 3, 'D'),"
            " (4, 1, '2004-07-26', 'C2', 1, 4500, 20, 'D'), (5, 1, '2004-07-27', 'C2', 1.5, 4500, 30, 'D'),"
            " (6, 1, '2004-07-28', 'E3', 3, 1234.5, 9, 'D'), (7, 1, '2004-07-20', 'SPT', 43, 10.25, 43, 'S'),"
            " (8, 1, '2004-07-27', 'SPT', 30, 10.25, 30, 'S'), (9, 1, '2004-07-21', 'ZZZ', 1, 99, 1, 'D')"));
        // These are the values of a run that succeeds for all three reports; tests override single
        // fields. The apostrophes and the double quotes are there because both texts end up inside
        // quoted report formulas.
        input.projectionGroupId = 1;
        input.firstDay = QStringLiteral("07/20/2004");
        input.whiteBox = QStringLiteral("O'Brien's \"note\"");
        input.projectionName = QStringLiteral("Crew's Plan");
        input.incidentId = 1;
        setup.folder = catalogtest::templateFolder();
        engine.real = true;
        setup.engine = &engine;
    }
    // Each preview leaves a viewer window open in the wrapper, which the fixture does not own. The
    // windows are deleted here, before the base class takes down its part, so none is left over
    // for the next test.
    void TearDown() override {
        for (report::ViewerWindow* w : fennic::CrystalReport().viewerWindows())
            delete w;
        CatalogDb::TearDown();
    }
    // The report the wrapper holds, as text of its PDF.
    QString shownText() const {
        // A run must come first: the report is copied from the wrapper, given the rows the engine
        // recorded last, and exported again. After two runs this gives the text of the second one.
        // The PDF lives in a temporary directory that goes away with the function.
        QTemporaryDir dir;
        report::Report shown(fennic::CrystalReport().currentReport());
        shown.setDataSource(report::recordsetRows(engine.lastRows));
        const QString pdf = dir.filePath(QStringLiteral("shown.pdf"));
        shown.exportTo(report::ExportFormat::Pdf, pdf);
        return withoutPrintDate(reporttest::pdfText(pdf));
    }
    // A true preview opens a viewer and a false one prints. The input and setup are taken as they
    // stand at the call, so a test sets its fields before calling run().
    void run(int index, bool preview) { RunProjectionReport(index, preview, input, nullptr, setup); }

    ProjectionReportInput input;
    fennic::ProjectionReportSetup setup;
    catalogtest::RecordingEngine engine;
};

// The statements are run without any template, so a difference found here lies in the SQL or its
// values and not in the layout. GetTotalCostSQL takes the projection first and the incident
// second, and 0 stands for none: (1, 0) is a projection alone, (0, 1) an incident alone.
TEST_F(ProjectionReports, StatementsMatchTheirGoldenRows) {
    struct Case {
        QString name;
        fennic::ReportQuery query;
    } cases[] = {
        {QStringLiteral("project"), fennic::GetProjectionReportSQL(1)},
        {QStringLiteral("weekly"), fennic::GetWeeklyReportSQL(1)},
        {QStringLiteral("totalcost"), fennic::GetTotalCostSQL(1, 1)},
        {QStringLiteral("totalcost-noincident"), fennic::GetTotalCostSQL(1, 0)},
        {QStringLiteral("totalcost-noprojection"), fennic::GetTotalCostSQL(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The values go along beside the statement text, so the golden rows also cover the order
        // in which the values are bound.
        const QString rows = reportfixture::rowsText(c.query.sql, c.query.values);
        EXPECT_EQ(
            reporttest::compareGolden(rows, golden(QStringLiteral("rows-") + c.name + QStringLiteral(".txt")))
                .toStdString(),
            "");
    }
}

// The two sets of rows have to be summed separately: 3 x 100 + 2 x 500 = 1300. Joined row by row
// they would make six pairs and count 6 x 100 + 6 x 500 = 3600. The projection passed is 2, the
// empty one, so it adds nothing to the engine's cost.
TEST_F(ProjectionReports, TotalCostsSumsDailyAndAirDayRowsOfAResourceApart) {
    // Engine 12 holds three daily rows of 100 and two air days of 500; the incident's only E3.
    const fennic::ReportQuery q = fennic::GetTotalCostSQL(2, 1);
    // The report's statement is wrapped as a subquery to pick one column and one group. The
    // wrapper brings no values of its own, so q.values still fits the statement unchanged.
    const QString rows = reportfixture::rowsText(QStringLiteral("SELECT \"KCost\" FROM (") + q.sql +
                                                     QStringLiteral(") T WHERE \"KindLike\" = 'Engines'"),
                                                 q.values);
    EXPECT_EQ(rows, QStringLiteral("KCost\n1300\n(1 rows)\n"));
}

// Day rows of 1,000.004 each print 1,000.00: the three reports print the projection's total as
// the sum of those printed lines, 3,000.00 (the Total Costs report added the unrounded costs into
// 3,000.01).
TEST_F(ProjectionReports, EveryReportTotalsTheProjectionAsItsDayRowsPrint) {
    // The quantity is 1 on each day, so a day's cost is its average cost. Unrounded the three add
    // up to 3,000.012, which prints as 3,000.01; rounded first they are 3 x 1,000.00 = 3,000.00. A
    // third decimal in the cost is what makes the two ways differ.
    db.exec(QStringLiteral("INSERT INTO projectiongroup VALUES (3, 1, '2004-07-20', 3, 'Thirds');"
                           "INSERT INTO projection VALUES (20, 3, '2004-07-20', 'C2', 1, 1000.004, 20, 'D'),"
                           " (21, 3, '2004-07-21', 'C2', 1, 1000.004, 20, 'D'),"
                           " (22, 3, '2004-07-22', 'C2', 1, 1000.004, 20, 'D')"));
    input.projectionGroupId = 3;
    input.incidentId = 0; // no cost to date beside the projection
    // No answer is queued, because no box is expected; the check after the loop confirms that none
    // of the three runs showed one.
    testsupport::TestDialogScript script;
    struct Case {
        int index;
        const char* total; // the line that totals the projection
    } cases[] = {{0, "Projection Total"}, {1, "Grand Total"}, {2, "Grand Total"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kReportNames[c.index].toStdString());
        run(c.index, true);
        const QString text = shownText();
        // The Total Costs report prints no day.
        if (c.index < 2) {
            EXPECT_TRUE(text.contains(QStringLiteral("1,000.00"))) << text.toStdString();
        }
        // A later match overwrites an earlier one, so the last line with that label is the one
        // checked. When no line matches, the string stays empty and the check below fails with the
        // whole text printed. simplified() takes out the column spacing, which differs between the
        // reports.
        QString line;
        for (const QString& l : text.split(QLatin1Char('\n')))
            if (l.simplified().startsWith(QLatin1String(c.total))) line = l.simplified();
        EXPECT_TRUE(line.endsWith(QLatin1String("$3,000.00"))) << line.toStdString() << "\n"
                                                               << text.toStdString();
    }
    EXPECT_TRUE(script.shown().empty());
}

// As CSV each day line of the Projection Report carries its week and its date under those headings
// (the week stood under Date and the date under "Date 2").
TEST_F(ProjectionReports, TheProjectionReportAsCsvPutsEachLinesWeekAndDateUnderTheirHeadings) {
    testsupport::TestDialogScript script;
    run(0, true);
    // As in shownText(), the copied report needs the rows of the last run set as its data source
    // before it can be exported again.
    report::Report shown(fennic::CrystalReport().currentReport());
    shown.setDataSource(report::recordsetRows(engine.lastRows));
    const auto table = reporttest::csvOf(shown);
    // This is an ASSERT because the next line reads table[0], the headings.
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0].join('|').toStdString(), "Week|Date|Kind|Group|Qty|Avg Cost|Cost");
    // Each triple is a row's label, a column heading and the cell expected there; an empty result
    // means that all of them agree. With 07/20/2004 as first day, 07/27/2004 is 7 days on and 7/7
    // gives week 1, while the first day gives 0/7 and week 0.
    EXPECT_EQ(reporttest::cellsDiffer(table, {{"Type 3 Engine", "Week", "Week 0"},
                                              {"Type 3 Engine", "Date", "07/20/2004"},
                                              {"Total 07/27/2004", "Week", "Week 1"},
                                              {"Total 07/27/2004", "Date", "07/27/2004"}})
                  .toStdString(),
              "");
}

// The preview is compared with the golden file, and the printout is then compared with the
// preview. The golden text therefore covers both ways out, though only one file per report is
// kept.
TEST_F(ProjectionReports, EachReportPreviewsAndPrintsItsGoldenText) {
    testsupport::TestDialogScript script;
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(kReportNames[index].toStdString());
        // Viewers of earlier rounds stay open until TearDown, so the check is that the count grows
        // by one, not that it is one.
        const auto viewers = fennic::CrystalReport().viewerWindows().size();
        run(index, true);
        EXPECT_EQ(fennic::CrystalReport().viewerWindows().size(), viewers + 1);
        const QString text = shownText();
        EXPECT_EQ(
            reporttest::compareGolden(text, golden(QStringLiteral("report-") + kReportNames[index] + ".txt"))
                .toStdString(),
            "");
        // When the variable names a directory, each report's PDF is also written there to be
        // looked at. Unset or empty, it changes nothing, and no check depends on it.
        const QString keep = qEnvironmentVariable("CORVANE_KEEP_PDF");
        if (!keep.isEmpty()) {
            report::Report shown(fennic::CrystalReport().currentReport());
            shown.setDataSource(report::recordsetRows(engine.lastRows));
            shown.exportTo(report::ExportFormat::Pdf, QDir(keep).filePath(kReportNames[index] + ".pdf"));
        }

        // The printer is made anew in each round, so its job list holds only this report's job and
        // the expected count is 1 for every index.
        reporttest::PrintToFile printer;
        run(index, false);
        // Stopping here when there is no job keeps first() below from being called on an empty
        // list.
        ASSERT_EQ(printer.jobs().size(), 1);
        // The printer lays the page out at its own resolution: the same words, other spacing.
        EXPECT_EQ(withoutPrintDate(reporttest::pdfText(printer.jobs().first())).simplified(),
                  text.simplified());
    }
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ProjectionReports, CaptionsStatusAndFormulasOfEachReport) {
    testsupport::TestDialogScript script;
    // The texts stand in the order of the report index. They are read after run() has returned, so
    // the status line has to keep the report's text once the preview is up.
    const QString status[] = {QStringLiteral("Running Projection Report"),
                              QStringLiteral("Running Weekly Projection Report"),
                              QStringLiteral("Running Total Cost Projection Report")};
    QStringList lines;
    for (int index = 0; index < 3; ++index) {
        // Without the clear, the lines of earlier reports would be added to the list again on the
        // second and third round.
        engine.lines.clear();
        run(index, true);
        EXPECT_EQ(fennic::StatusText(), status[index]);
        lines << engine.lines;
    }
    // The whole sequence is compared, so the order counts too: each report is opened, given its
    // formulas, then captioned, and displayed last. The first day 07/20/2004 becomes
    // Date(2004,07,20). Texts go into single quotes with each apostrophe doubled, so Crew's Plan
    // becomes 'Crew''s Plan', while double quotes pass through unchanged.
    const QStringList want = {
        QStringLiteral("open: project.rpt (7 rows)"),
        QStringLiteral("formula: GroupByDate = truncate(({project.ProjectionDate} - Date(2004,07,20))/7)"),
        QStringLiteral("caption: Projection Report"),
        QStringLiteral("display"),
        QStringLiteral("open: weeklysummary.rpt (7 rows)"),
        QStringLiteral("formula: GroupByDate = truncate(({qryWeeklySummary.ResDate} - Date(2004,07,20))/7)"),
        QStringLiteral("formula: Title = 'Weekly Projection'"),
        QStringLiteral("formula: SubTitle = 'O''Brien''s \"note\"'"),
        QStringLiteral("section: ReportFooterSection1"),
        QStringLiteral("section: ReportFooterSection2"),
        QStringLiteral("caption: Weekly Projection Report"),
        QStringLiteral("display"),
        QStringLiteral("open: projectcost.rpt (7 rows)"),
        QStringLiteral("formula: TITLE = 'Crew''s Plan'"),
        QStringLiteral("caption: Total Cost To Date and Projection Cost Report"),
        QStringLiteral("display"),
    };
    EXPECT_EQ(lines, want);
}

// The week is truncate((day - first day)/7). For 07/26/2004 that is truncate(6/7) = 0 and for
// 07/27/2004 truncate(7/7) = 1, so these two dates are the edge between the weeks.
TEST_F(ProjectionReports, TheWeeksStartAtZeroOnTheFirstDay) {
    testsupport::TestDialogScript script;
    // Only reports 0 and 1 are run, since the Total Costs report prints no day and sets no week
    // formula.
    for (int index : {0, 1}) {
        run(index, true);
        const QString text = shownText();
        // Positions in the text stand for the order on the page. indexOf gives the first
        // occurrence, or -1 when there is none, which the two ASSERT lines rule out before the
        // dates are compared with the positions.
        const qsizetype week0 = text.indexOf(QStringLiteral("Week 0"));
        const qsizetype week1 = text.indexOf(QStringLiteral("Week 1"));
        ASSERT_GE(week0, 0) << text.toStdString();
        ASSERT_GT(week1, week0) << text.toStdString();
        // The first day and the seventh in week 0, the eighth in week 1.
        EXPECT_LT(text.indexOf(QStringLiteral("07/26/2004")), week1);
        // As this is the first occurrence, the check also shows that the eighth day is not printed
        // anywhere before the heading of week 1.
        EXPECT_GT(text.indexOf(QStringLiteral("07/27/2004")), week1);
        EXPECT_FALSE(text.contains(QStringLiteral("Week -1")));
    }
}

// Each report run as the server goes: the box that says the link was lost, and no second box
// calling the report's file unable to run.
TEST_F(ProjectionReports, AReportRunOnALostServerSaysWhyOnce) {
    const testsupport::ServerLoss server = testsupport::endedSessions(db, fennic::DbConnection());
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(kReportNames[index].toStdString());
        // A script for each report keeps the counts apart: one answer is queued and exactly one
        // box must have been shown in that run.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        server.lose();
        ado::beginAction();
        run(index, true);
        QStringList shown;
        for (const auto& box : script.shown())
            shown << box.text;
        ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown[0].contains(server.lostText)) << shown[0].toStdString();
        // The server comes back before the next round, so each report starts from a working
        // connection and loses it itself.
        server.restore();
    }
}

TEST_F(ProjectionReports, FailuresEndInAMessageAndOpenNoViewer) {
    // One directory gets altered copies of the templates and the other stays empty, which
    // separates a template that opens but lacks a formula from one that cannot be opened.
    QTemporaryDir broken;
    // Templates without the formula each run sets.
    for (const QString& file : {QStringLiteral("project.rpt"), QStringLiteral("weeklysummary.rpt"),
                                QStringLiteral("projectcost.rpt")}) {
        QFile in(catalogtest::templateFolder() + file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(in.readAll());
        // The quoted name and its {@...} references are renamed together, so the template still
        // agrees with itself and only the run's own formula is not found. GroupByDate serves the
        // first two reports and TITLE the third. The replacement is case-sensitive, so the weekly
        // report's Title is untouched.
        for (const QString& name : {QStringLiteral("GroupByDate"), QStringLiteral("TITLE")})
            text.replace(QStringLiteral("\"") + name + QStringLiteral("\""), QStringLiteral("\"Other\""))
                .replace(QStringLiteral("{@") + name + QStringLiteral("}"), QStringLiteral("{@Other}"));
        // The file is closed when this round of the loop ends, so its text is on disk before any
        // report opens it.
        QFile out(broken.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    QTemporaryDir empty;
    const QString files[] = {QStringLiteral("project.rpt"), QStringLiteral("weeklysummary.rpt"),
                             QStringLiteral("projectcost.rpt")};
    // Every field that a run varies is set by each case, so no case depends on what an earlier one
    // left in input or setup. The folders end in a slash because the file name is appended to them
    // directly.
    struct Case {
        const char* what;
        int index;
        int projection;
        int incident;
        QString firstDay;
        QString folder;
        bool engineError; // the report writer's own box comes first
    } cases[] = {
        {"no projection", 0, 0, 1, QStringLiteral("07/20/2004"), catalogtest::templateFolder(), false},
        {"no projection, weekly", 1, 0, 1, QStringLiteral("07/20/2004"), catalogtest::templateFolder(),
         false},
        {"projection without rows", 0, 2, 1, QStringLiteral("07/20/2004"), catalogtest::templateFolder(),
         false},
        {"no projection nor incident", 2, 0, 0, QStringLiteral("07/20/2004"), catalogtest::templateFolder(),
         false},
        {"first day no date", 0, 1, 1, QStringLiteral("7/40/2004"), catalogtest::templateFolder(), false},
        {"missing template", 0, 1, 1, QStringLiteral("07/20/2004"), empty.path() + "/", true},
        {"missing template, totals", 2, 1, 1, QStringLiteral("07/20/2004"), empty.path() + "/", true},
        {"missing formula", 0, 1, 1, QStringLiteral("07/20/2004"), broken.path() + "/", false},
        {"missing formula, weekly", 1, 1, 1, QStringLiteral("07/20/2004"), broken.path() + "/", false},
        {"missing formula, totals", 2, 1, 1, QStringLiteral("07/20/2004"), broken.path() + "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestDialogScript script;
        // A missing template shows two boxes, the report writer's and then the report's own, and
        // so needs two answers. The other failures show one.
        if (c.engineError) script.answer(forms::Answer::OK);
        script.answer(forms::Answer::OK);
        input.projectionGroupId = c.projection;
        input.incidentId = c.incident;
        input.firstDay = c.firstDay;
        setup.folder = c.folder;
        const auto viewers = fennic::CrystalReport().viewerWindows().size();
        run(c.index, true);
        // The exact count comes first because back() below needs at least one box; back() is then
        // the report's own message in both kinds of case.
        ASSERT_EQ(script.shown().size(), c.engineError ? 2u : 1u);
        // Without a projection chosen, the way on follows on a line of its own.
        const bool unchosen = c.index < 2 && c.projection == 0;
        // The hint is expected only for reports 0 and 1 with projection 0. The Total Costs report
        // can run on an incident alone, so its failure with neither of them ends after the file
        // name.
        EXPECT_EQ(script.shown().back().text,
                  QStringLiteral("Unable To Run Report ") +
                      QDir::toNativeSeparators(c.folder + files[c.index]) +
                      (unchosen ? QStringLiteral("\nNo projection is chosen: choose one in the list of "
                                                 "projections, then Print or Preview again.")
                                : QString()));
        EXPECT_EQ(script.shown().back().buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(fennic::CrystalReport().viewerWindows().size(), viewers);
    }
}

// The incident id stays 1 from SetUp, so the costs to date alone fill the report. With incident 0
// as well, the same call ends in the message checked in the test of failures.
TEST_F(ProjectionReports, TotalCostsRunWithoutAProjectionWhenTheIncidentHasCosts) {
    testsupport::TestDialogScript script;
    input.projectionGroupId = 0;
    run(2, true);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(shownText().contains(QStringLiteral("Blue Ridge")));
}

TEST_F(ProjectionReports, NoPrinterSaysSo) {
    // The false argument stands for a machine without a printer, and the print path is taken by
    // the false passed to run().
    reporttest::PrintToFile printer(false);
    testsupport::TestDialogScript script;
    // Two answers are queued, but the checks fix only that a box was shown and what the last one
    // said.
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    run(0, false);
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().back().text, QStringLiteral("Unable To Print Report: Projection Report"));
}

} // namespace
