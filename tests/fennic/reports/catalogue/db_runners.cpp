// Every runner row over the window's choices, recorded call by call against golden files, then
// every runner once on the real templates; and the cases the report runs must get right.

#include "tests/fennic/reports/catalogue/catalogtest.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/reports/catalogue/runners.h"
#include "platform/forms/dialogs.h"
#include "platform/report/adosource.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/wrapper.h"
#include "tests/platform/report/reporttest.h"
#include "tests/support/dialogscript.h"

#include <QTemporaryDir>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

using namespace catalogtest;
using fennic::ReportRun;
using fennic::RunnerChoices;
using fennic::RunnerRow;

namespace {

// Runs the catalogue's report runners against the fixture database and checks the calls they make,
// the boxes they raise and the text of the finished pages. Choices come from twoIncidents or
// dailyTo, RunRunner takes them with one runner row, and the RecordingEngine keeps the calls as
// lines and the rows in lastRows. The golden test compares those lines through record, which
// empties what the previous run left. Tests that set engine.real read the report itself through
// pdfOf or a CSV export. Both take the wrapper's current report, so they must follow the run they
// are about.
QString golden(const QString& name) {
    return QStringLiteral("../../../fennic/reports/catalogue/golden/") + name;
}

class Runners : public CatalogDb {
protected:
    void SetUp() override {
        // This override hides the base's SetUp, so it is called here by hand and first; without it
        // the test would start without what CatalogDb prepares.
        CatalogDb::SetUp();
        run.SetEngine(&engine);
        run.ReportFolder = templateFolder();
        run.RunMode = 1;
    }

    // Gives a complete set of choices from which a test changes just the fields it is about. It
    // leaves assignmentOption at its default, so callers set that themselves before the run.
    RunnerChoices twoIncidents() const {
        RunnerChoices c;
        c.standardIncident = c.analysisIncident = c.aircraftIncident = c.costIncident = c.kindIncident = 1;
        // The count is told to the runner and not read from the database, so a test that deletes
        // an incident has to lower it here as well.
        c.incidentCount = 2;
        // The apostrophe is there to exercise quoting: inside a formula's string it has to come
        // out doubled, as 'O''Brien'.
        c.lastIncidentName = QStringLiteral("O'Brien");
        c.kindDate = QDate(2004, 7, 12);
        return c;
    }

    // Both incidents, every assignment, from 07/01/2004 to the day.
    RunnerChoices dailyTo(const QDate& day) const {
        RunnerChoices c = twoIncidents();
        c.assignmentOption = 2;
        c.selectedRange = true;
        c.startDate = QDate(2004, 7, 1);
        c.endDate = day;
        return c;
    }

    // One run recorded: status line, boxes, builder, template calls, result.
    QString record(const RunnerRow& row, const RunnerChoices& c) {
        // The engine adds to the same list run after run, so without this the record would begin
        // with the calls of the run before.
        engine.lines.clear();
        fennic::SetStatus(QStringLiteral("Fennic Reports"));
        run.ReportMessage.clear();
        // The empty handler lets a box pass without failing the test; the box is still kept in
        // script.shown() and so ends up in the record.
        forms::DialogScript script([](const QString&) {});
        const bool ok = run.RunRunner(row, c);
        QStringList out;
        out << QStringLiteral("status: ") + fennic::StatusText();
        // Boxes are written ahead of the engine's lines whenever they appeared, so the record does
        // not tell whether a box came before or after a given call.
        for (const forms::ShownDialog& d : script.shown())
            out << QStringLiteral("box: %1 | %2").arg(d.title, d.text);
        out << engine.lines;
        // The message follows the result only when there is one: a refusal without a message ends
        // in plain "result: False", which other tests compare to the letter.
        out << QStringLiteral("result: %1%2")
                   .arg(ok ? QStringLiteral("True") : QStringLiteral("False"),
                        run.ReportMessage.isEmpty() ? QString() : QStringLiteral(", ") + run.ReportMessage);
        return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    // Declared before run because run is given its address in SetUp: members are destroyed in
    // reverse order, so the engine outlives the run that points to it.
    RecordingEngine engine;
    ReportRun run;
};

// Each runner gets one text holding its runs over the choices that apply to it. A row that uses
// everything has 5 assignment choices, 2 date ranges, 2 local settings and 2 incident counts, 40
// runs; a row that uses none of the extras has only the 2 date ranges.
TEST_F(Runners, EveryRunnerOverTheWindowsChoicesMatchesItsGoldenFile) {
    for (const RunnerRow& row : fennic::RunnerRows()) {
        SCOPED_TRACE(row.name.toStdString());
        // An assertion here ends the whole test and not just this row, so the rows after an
        // unknown builder are not compared.
        ASSERT_TRUE(fennic::BuilderKnown(row.builder)) << row.builder.toStdString();
        QString text;
        const bool assignments = row.checkAssignments;
        // args is a set of bits, so this asks whether the ArgLocal bit is set, whatever other bits
        // the row has.
        const bool local = row.args & fennic::ArgLocal;
        // Only rows of format 8 that have steps are also run with a single incident; for the
        // others the golden text has no such block.
        const bool oneIncident = row.format == 8 && row.steps.size() > 0;
        struct Option {
            int option;
            QStringList list;
        };
        std::vector<Option> options = {{2, {}}};
        // Option 3 comes twice: with two names, one holding an apostrophe that must survive
        // quoting, and with an empty list, the case in which nothing was picked.
        if (assignments)
            options = {
                {0, {}}, {1, {}}, {2, {}}, {3, {QStringLiteral("Crew's"), QStringLiteral("ORBLU")}}, {3, {}}};
        for (const Option& o : options) {
            for (bool selected : {false, true}) {
                for (bool localOnly : local ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
                    for (int incidents : oneIncident ? std::vector<int>{2, 1} : std::vector<int>{2}) {
                        RunnerChoices c = twoIncidents();
                        c.assignmentOption = o.option;
                        c.assignments = o.list;
                        c.selectedRange = selected;
                        // The dates are filled in even when selected is false, so a runner that
                        // used them without looking at selectedRange would show them in an Entire
                        // Range block.
                        c.startDate = QDate(2004, 7, 12);
                        c.endDate = QDate(2004, 7, 14);
                        c.localOnly = localOnly;
                        c.incidentCount = incidents;
                        // Dates left by an earlier run must not leak into this one's text.
                        fennic::ReportStartDate = QDate(2000, 1, 1);
                        fennic::ReportEndDate = QDate(2000, 1, 2);
                        // The number goes in first and the four strings together in one arg call,
                        // so a percent sign inside one string is not taken for a place of the
                        // next. A heading reads "== option 3 [Crew's,ORBLU], Entire Range".
                        text += QStringLiteral("== option %1 [%2], %3%4%5\n")
                                    .arg(o.option)
                                    .arg(o.list.join(QLatin1Char(',')),
                                         selected ? QStringLiteral("07/12/2004 To 07/14/2004")
                                                  : QStringLiteral("Entire Range"),
                                         localOnly ? QStringLiteral(", local") : QString(),
                                         incidents == 1 ? QStringLiteral(", one incident") : QString());
                        text += record(row, c);
                    }
                }
            }
        }
        // compareGolden gives an empty string when the texts agree. Comparing that string, and not
        // a bool, puts the difference itself into the test's output.
        EXPECT_EQ(reporttest::compareGolden(text, golden(row.name + QStringLiteral(".txt"))).toStdString(),
                  "");
    }
}

TEST_F(Runners, EveryRunnerOpensItsRealTemplateAndSetsEveryFormulaAndSection) {
    engine.real = true;
    // Here a box is a failure: its text is reported and the loop goes on, so one run of the test
    // names every row that raised one.
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    for (const RunnerRow& row : fennic::RunnerRows()) {
        SCOPED_TRACE(row.name.toStdString());
        RunnerChoices c = twoIncidents();
        c.assignmentOption = 2;
        if (row.incident == fennic::IncidentFrom::Analysis) c.specificIncident = false;
        // Reports that only the other incident or the whole database fill.
        if (row.category == QLatin1String("Aircraft")) c.aircraftIncident = 1;
        EXPECT_TRUE(run.RunRunner(row, c)) << run.ReportMessage.toStdString() << "\n"
                                           << engine.lines.join(QLatin1Char('\n')).toStdString();
        // Emptied so that a failure on the next row does not also print this row's calls.
        engine.lines.clear();
        // Every report formats; CORVANE_KEEP_PDF keeps each for a person to look at.
        EXPECT_TRUE(engine.DisplayReport());
        const QString keep = qEnvironmentVariable("CORVANE_KEEP_PDF");
        if (!keep.isEmpty()) {
            report::Report shown(fennic::CrystalReport().currentReport());
            // The report needs its rows handed over separately; they are the ones the engine kept
            // from the run just made.
            shown.setDataSource(report::recordsetRows(engine.lastRows));
            shown.exportTo(report::ExportFormat::Pdf, QDir(keep).filePath(row.name + QStringLiteral(".pdf")));
            const auto doc = shown.format();
            // A twip is 1/1440 inch, so one pixel for ten twips draws 144 pixels to the inch: a
            // page of 12240 by 15840 twips becomes 1224 by 1584. The painter's scale of 0.1 below
            // must match this divisor, or the page is cropped or leaves a margin.
            QImage page(doc->pageSizeTwips() / 10, QImage::Format_RGB32);
            // A new QImage holds undefined pixels, so the paper has to be painted before the page
            // is drawn on it.
            page.fill(Qt::white);
            QPainter painter(&page);
            painter.scale(0.1, 0.1);
            doc->renderPage(painter, 0);
            // The painter is ended before the image is saved, so that drawing is finished and the
            // image is no longer in use by it.
            painter.end();
            page.save(QDir(keep).filePath(row.name + QStringLiteral(".png")));
        }
    }
}

} // namespace

namespace {

// Gives the text of the report that the last run opened. It depends on two things that run left
// behind, the wrapper's current report and engine.lastRows, so a test with two runs must call it
// after each and not once at the end.
QString pdfOf(const RecordingEngine& engine, const QString& file) {
    // The folder and the PDF in it are removed when the function returns; the text has been read
    // out by then.
    QTemporaryDir dir;
    report::Report shown(fennic::CrystalReport().currentReport());
    shown.setDataSource(report::recordsetRows(engine.lastRows));
    const QString pdf = dir.filePath(file);
    shown.exportTo(report::ExportFormat::Pdf, pdf);
    return reporttest::pdfText(pdf);
}

// The figure a line of a page ends with, or "" when no line holds the text.
QString figureOf(const QString& page, const QString& text) {
    // The first matching line wins, so the text must be one that no earlier line of the page
    // holds. "P0A1B2 50.01" gives "50.01". A line that holds a non-blank text has at least one
    // word, so last() has something to return.
    for (const QString& line : page.split('\n'))
        if (line.contains(text)) return line.split(' ', Qt::SkipEmptyParts).last();
    return {};
}

TEST_F(Runners, ACategoryTotalPrintsOneFooterLinePerCodeOrIncident) {
    engine.real = true;
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    RunnerChoices c = twoIncidents();
    c.assignmentOption = 2;
    ASSERT_TRUE(run.RunRunner(*fennic::FindRunner("RunCategoryTotalAgency"), c));
    const QString agencies = pdfOf(engine, "agency.pdf");
    for (const char* line : {"BL'M", "Bureau's Land", "Totals by Agency", "All Codes"})
        EXPECT_TRUE(agencies.contains(QString::fromUtf8(line))) << line << "\n" << agencies.toStdString();
    EXPECT_FALSE(agencies.contains("Week 0")) << "the groups and details are hidden";
    ASSERT_TRUE(run.RunRunner(*fennic::FindRunner("RunCategoryTotalIncident"), c));
    const QString incidents = pdfOf(engine, "incident.pdf");
    for (const char* line : {"Totals by Incident", "OR-BLU-001", "CA-OBR-002", "All Incidents"})
        EXPECT_TRUE(incidents.contains(QString::fromUtf8(line))) << line << "\n" << incidents.toStdString();
    // The headings of the hidden lines' columns go with them: over a line of an incident's number,
    // name and cost, "Kind" stood over the name and Date, Qty, Unit and Units over nothing.
    for (const QString& page : {agencies, incidents}) {
        EXPECT_EQ(figureOf(page, "Totals by"), "Cost") << page.toStdString();
        for (const char* heading : {"Kind", "Qty", "Units"})
            EXPECT_FALSE(page.contains(QString::fromUtf8(heading))) << heading << "\n" << page.toStdString();
    }
}

// A category total's Grand Total adds its codes' lines as they print, as All Codes does (each code
// a day of half a unit of 100.01, 50.005: the unrounded sum made the Grand Total a cent short).
TEST_F(Runners, ACategoryTotalsGrandTotalFootsWithItsCodes) {
    // Both cost tables are emptied first, so these two rows are the report's only costs. They
    // carry different accounting codes, which gives two code lines: 50.01 and 50.01 foot to
    // 100.02, while 50.005 twice is 100.01.
    db.exec(
        "DELETE FROM daily; DELETE FROM airday;"
        "INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, accountingid) VALUES"
        " (901, 101, '2004-07-12', 0.5, 100.01, 1, 1), (902, 102, '2004-07-12', 0.5, 100.01, 1, 5)");
    engine.real = true;
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    RunnerChoices c = twoIncidents();
    c.assignmentOption = 2;
    ASSERT_TRUE(run.RunRunner(*fennic::FindRunner("RunCategoryTotalAccounting"), c));
    const QString totals = pdfOf(engine, "totals.pdf");
    EXPECT_EQ(figureOf(totals, "P0A1B2"), "50.01") << totals.toStdString();
    EXPECT_EQ(figureOf(totals, "All Codes"), "$100.02") << totals.toStdString();
    EXPECT_EQ(figureOf(totals, "Grand Total"), "$100.02") << totals.toStdString();
}

TEST_F(Runners, OneIncidentNamedOBrienTitlesItsCategoryTotalAndPreviews) {
    // The cost rows go before the resources because they are found through them: with the
    // resources already gone the subquery would be empty and these rows would stay.
    db.exec("DELETE FROM daily WHERE resourceid IN (SELECT resourceid FROM resources WHERE incidentid = 1)");
    db.exec("DELETE FROM airday WHERE resourceid IN (SELECT resourceid FROM resources WHERE incidentid = 1)");
    db.exec("DELETE FROM resources WHERE incidentid = 1");
    db.exec("DELETE FROM incidents WHERE incidentid = 1");
    engine.real = true;
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    RunnerChoices c = twoIncidents();
    // Incident 1 was just deleted, so the choice moves to the one left, and the count below says
    // that there is only one.
    c.standardIncident = 2;
    c.incidentCount = 1;
    c.assignmentOption = 2;
    ASSERT_TRUE(run.RunRunner(*fennic::FindRunner("RunCategoryTotalDivision"), c));
    // The name stands inside a quoted string of the formula, so its apostrophe is doubled there;
    // the PDF below must show it single again.
    EXPECT_TRUE(engine.lines.contains("formula: CategoryIncident = 'O''Brien'"))
        << engine.lines.join('\n').toStdString();
    EXPECT_TRUE(engine.DisplayReport());
    EXPECT_TRUE(pdfOf(engine, "obrien.pdf").contains("O'Brien"));
}

TEST_F(Runners, TheDailySummarySplitsTheCutoffDayFromTheCostToDate) {
    engine.real = true;
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    ASSERT_TRUE(run.RunRunner(*fennic::FindRunner("RunDailyIncident"), dailyTo(QDate(2004, 7, 14))));
    const QString text = pdfOf(engine, "daily.pdf");
    // The engine: 100 on the 14th, and 3 daily rows of 100 and 2 air-day rows of 500 to date.
    bool found = false;
    // Both amounts must stand on the engine's own line, so a 100.00 or 1,300.00 printed elsewhere
    // on the page does not satisfy the test.
    for (const QString& line : text.split('\n'))
        if (line.contains("Type 3 Engine") && line.contains("100.00") && line.contains("1,300.00"))
            found = true;
    EXPECT_TRUE(found) << text.toStdString();
    EXPECT_TRUE(text.contains("For Date: 07/14/2004"));
}

TEST_F(Runners, TheDailySummaryAsCsvIsATableWhoseTotalsFootAndWhoseCostsReadAsTyped) {
    // Half-units of 100.01 print 50.01 each; the day of 12,345.67 is a single's seven figures.
    db.exec(
        "DELETE FROM daily; DELETE FROM airday;"
        "INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, accountingid) VALUES"
        " (901, 101, '2004-07-12', 1, 12345.67, 1, 1), (902, 102, '2004-07-12', 0.5, 100.01, 1, 1),"
        " (903, 104, '2004-07-12', 0.5, 100.01, 1, 1)");
    engine.real = true;
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    ASSERT_TRUE(run.RunRunner(*fennic::FindRunner("RunDailyAccounting"), dailyTo(QDate(2004, 7, 12))));
    report::Report shown(fennic::CrystalReport().currentReport());
    shown.setDataSource(report::recordsetRows(engine.lastRows));
    const auto table = reporttest::csvOf(shown);
    ASSERT_FALSE(table.empty());
    // The incident's title line is a column of its own, not a value under Accounting Code; the
    // code stands on each of its rows.
    EXPECT_EQ(table[0].join('|').toStdString(),
              "Incident|Code description|Accounting Code|Kind|Day Cost|To Date Cost");
    // The code's total is its printed lines' sum (its rows' costs add to 12,445.68), and so are
    // the code's line and the total of the totals by code.
    EXPECT_EQ(table[table.size() - 2].join('|').toStdString(), "||P0A1B2|||12,445.69");
    EXPECT_EQ(reporttest::cellsDiffer(
                  table, {{"Type 2 Crew", "To Date Cost", "12,345.67"},
                          {"Type 3 Engine", "Day Cost", "50.01"},
                          {"Type 3 Engine", "Incident", "OR-BLU-001 Blue Ridge"},
                          {"Finance Overhead", "To Date Cost", "50.01"},
                          {"Finance Overhead", "Accounting Code", "P0A1B2"},
                          {"Code Total P0A1B2", "Day Cost", "12,445.69"},
                          {"Code Total P0A1B2", "To Date Cost", "12,445.69"},
                          {"Total OR-BLU-001", "To Date Cost", "12,445.69"},
                          {"Totals by Accounting Code", "Accounting Code", "Totals by Accounting Code"},
                          {"All Codes", "To Date Cost", "$12,445.69"}})
                  .toStdString(),
              "");
}

TEST_F(Runners, BadChoicesStopTheRunBeforeAnyQuery) {
    RunnerChoices c = twoIncidents();
    c.assignmentOption = 2;
    c.selectedRange = true;
    // Start on the 14th and end on the 12th, with selectedRange set so that the dates count.
    c.startDate = QDate(2004, 7, 14);
    c.endDate = QDate(2004, 7, 12);
    const QString text = record(*fennic::FindRunner("RunWeeklyDetailAgency"), c);
    EXPECT_TRUE(text.contains("box: Fennic Reports | The Start Date Must Not Be After The End Date"))
        << text.toStdString();
    // The record has a builder line once a query is being put together, so its absence shows that
    // the run stopped before that.
    EXPECT_FALSE(text.contains("builder:"));

    c = twoIncidents();
    c.standardIncident.reset(); // no incident in the database
    // Compared as a whole: the status line followed directly by the result means that no box was
    // shown and no engine call was made.
    EXPECT_EQ(record(*fennic::FindRunner("RunCumulativeAgency"), c),
              "status: Running Report: Agency Cumulative Cost Detail\nresult: False\n");
    // The multi-incident formats read no incident.
    EXPECT_TRUE(record(*fennic::FindRunner("RunDailyMultiAgency"), c).contains("result: True"));
    // Exception with no list chosen builds nothing and runs nothing.
    c = twoIncidents();
    // All checks are turned off by reference in this copy of the choices, so the run has no
    // exception list to build.
    for (bool& check : c.exceptionChecks)
        check = false;
    EXPECT_FALSE(record(*fennic::FindRunner("RunException"), c).contains("open:"));
}

// The weeks of a weekly report count from the incident's first cost day: when that day cannot
// be read the report is refused with the reason, not grouped into weeks counted from 1900. The
// server refuses the first read of the aircraft days of each run, the first-day read, and no other.
TEST_F(Runners, AWeeklyReportWhoseFirstCostDayCannotBeReadIsRefused) {
    // The count is kept in a sequence because PostgreSQL does not take nextval back when a
    // statement fails: the refused read stays counted, and the reads after it get 2 and more. A
    // counter in a table would be rolled back with the error and refuse again and again.
    db.exec("ALTER TABLE airday RENAME TO airday_rows; CREATE SEQUENCE airday_reads;"
            "CREATE FUNCTION refused_once(d anyelement) RETURNS anyelement AS $$ BEGIN "
            "IF nextval('airday_reads') = 1 THEN RAISE EXCEPTION 'the aircraft days are refused'; END IF; "
            "RETURN d; END $$ LANGUAGE plpgsql");
    // The view takes the table's old name and lists its columns in their own order, with just
    // airdate passed through the function, so queries written for the table still run against it.
    db.exec("CREATE VIEW airday AS SELECT " +
            db.scalar("SELECT string_agg(CASE WHEN column_name = 'airdate' THEN 'refused_once(airdate) AS "
                      "airdate' ELSE quote_ident(column_name) END, ', ' ORDER BY ordinal_position) FROM "
                      "information_schema.columns WHERE table_name = 'airday_rows'") +
            " FROM airday_rows");
    // The function is called for a row's date, so with no rows it would never raise its error and
    // the test would prove nothing.
    ASSERT_NE(db.scalar("SELECT count(*) FROM airday_rows"), "0");
    for (const char* name : {"RunWeeklyIncident", "RunWeeklyMultiAccounting"}) {
        SCOPED_TRACE(name);
        // With false as the last argument the next nextval returns 1 itself and not 2, so the
        // second runner meets the refusal just as the first does.
        db.exec("SELECT setval('airday_reads', 1, false)");
        RunnerChoices c = twoIncidents();
        c.assignmentOption = 2;
        const QString text = record(*fennic::FindRunner(QString::fromLatin1(name)), c);
        EXPECT_TRUE(text.contains("the aircraft days are refused")) << text.toStdString();
        EXPECT_FALSE(text.contains("1900")) << text.toStdString();
        // record would put a ReportMessage after the result, so this ending also shows that the
        // run left none.
        EXPECT_TRUE(text.endsWith("result: False\n")) << text.toStdString();
    }
}

TEST(ExceptionOptions, TypedNumbersRoundHalfToEvenAndLettersReadAsZero) {
    // A half goes to the even neighbour, 2.5 to 2 and 3.5 to 4. Digits before a letter count, so
    // "12x" is 12, and a number too large stops at 32767, the top of a signed 16-bit integer.
    const struct {
        const char* typed;
        int days;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"3", 3}, {"abc", 0}, {"", 0}, {"12x", 12}, {"99999", 32767}};
    for (const auto& c : cases)
        EXPECT_EQ(fennic::ExceptionDays(QString::fromUtf8(c.typed)), c.days) << c.typed;
    EXPECT_EQ(fennic::ExceptionAmount("10000.5"), 10000);
    EXPECT_EQ(fennic::ExceptionAmount("10001.5"), 10002);
}

TEST_F(Runners, NoRowsWritesNoWorkbookAndTheNextFailureIsPlain) {
    db.exec("DELETE FROM daily");
    db.exec("DELETE FROM airday");
    // The resources go as well, because a resource without cost rows can still give a query a row,
    // as the supply unit does in the weekly summary.
    db.exec("DELETE FROM resources");
    run.SetEngine(&engine);
    testsupport::TestDialogScript script;
    // One answer is for the no-data box of the first run and two are for the second, which shows
    // the runner's own message and then the general one.
    script.answer(forms::Answer::OK).answer(forms::Answer::OK).answer(forms::Answer::OK);
    RunnerChoices c = twoIncidents();
    c.assignmentOption = 2;
    const RunnerRow& row = *fennic::FindRunner("RunCumulativeAgency");
    run.RunSelectedReport(4, "Agency", [&] { return run.RunRunner(row, c); });
    EXPECT_EQ(script.last().text, "No Data Found For Report:  Agency Cumulative Cost Detail");
    // Each command empties the message first; a run failing otherwise says so plainly, naming
    // the report by the status line, which a runner stopping before its own status leaves as the
    // window's caption put it.
    run.ReportMessage.clear();
    fennic::SetStatus("Fennic Reports");
    // Option 3 with the list still empty makes the runner refuse, a failure that has nothing to do
    // with missing rows.
    c.assignmentOption = 3;
    run.RunSelectedReport(4, "Agency",
                          [&] { return run.RunRunner(*fennic::FindRunner("RunDailyAgency"), c); });
    // The first run showed one box and this one two; the assertion also guards the index used
    // below.
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[1].text, "You Must Select At Least 1 Assignment");
    EXPECT_EQ(script.last().text, "Unable To Display Report: ");
}

} // namespace

namespace {

TEST_F(Runners, AResourceWithoutCostRowsStandsUnderItsOwnLabelInTheWeeklyReports) {
    // The query gives the supply unit, which has no daily or air-day rows, one row without a
    // date; unlabelled it read as a broken week at the top of the report, its total under no name.
    engine.real = true;
    forms::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    RunnerChoices c = twoIncidents();
    c.assignmentOption = 2;
    // The unit's name is its kind's: the detail prints both on its one line.
    const struct {
        const char* runner;
        qsizetype named;
    } cases[] = {{"RunWeeklyIncident", 1}, {"RunWeeklyDetailIncident", 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.runner);
        ASSERT_TRUE(run.RunRunner(*fennic::FindRunner(k.runner), c));
        const QString text = pdfOf(engine, "weekly.pdf");
        const qsizetype without = text.indexOf("Without Cost Dates\n");
        const qsizetype idle = text.indexOf("Supply Unit");
        const qsizetype week0 = text.indexOf("Week 0\n");
        ASSERT_GE(without, 0) << text.toStdString();
        EXPECT_LT(without, idle);
        EXPECT_LT(idle, week0);
        EXPECT_TRUE(text.contains("Without Cost Dates total")) << text.toStdString();
        EXPECT_EQ(text.count("Supply Unit"), k.named);
    }
}

} // namespace
