// Templates rendered to PDF and read back as text.

#include "reporttest.h"

#include "platform/report/error.h"
#include "platform/report/painter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using report::Report;
using report::Value;
using namespace reporttest;

namespace {

// Renders report templates on fixed rows and checks what comes out: the PDF read back as text
// against golden files, the texts and rectangles of the formatted pages, and the CSV and RTF
// exports. A test builds a Report from a template, gives it rows, formulas, parameters or hidden
// sections, and then either exports through renderText or calls format() and reads pageTexts. What
// a report needs must be set before it is exported or formatted, since that is when rows are read
// and formulas run. Refused calls and failing exports must throw report::Error, often with the
// exact message. Golden texts carry a print date, so the tests that compare PDF texts set this one
// time on their report.
const QDateTime kPrinted(QDate(2004, 8, 2), QTime(14, 5, 0));

// The cost summary as printed at kPrinted.
std::unique_ptr<Report> printedCostSummary() {
    auto r = costSummary();
    // The page footer prints this date (08/02/2004), so without a fixed time the golden text would
    // match on one day and differ on the next.
    r->setPrintTime(kPrinted);
    return r;
}

// The pictures of a PDF as pdfimages lists them: "page width height" each.
QStringList pdfPictures(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // A failed run comes back as a text of its own, so a comparison shows the failure instead of
    // taking it for a PDF without pictures.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {QStringLiteral("<pdfimages failed>")};
    QStringList out;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& l : lines.mid(2)) { // two heading lines
        // The listing pads its columns with runs of blanks; simplified() leaves one blank between
        // them, so a line such as "1 0 image 64 64 ..." splits into page, number, type, width and
        // height, and gives "1 64 64".
        const QStringList f = l.simplified().split(QLatin1Char(' '));
        // The output ends with a line break, so the last split line is empty and has one field;
        // the size check drops it and keeps f[3] and f[4] in range.
        if (f.size() > 4) out << f[0] + QLatin1Char(' ') + f[3] + QLatin1Char(' ') + f[4];
    }
    return out;
}

QString renderText(const Report& r, const QString& file, QStringList* pictures = nullptr) {
    // The folder is deleted with everything in it when this function returns, so the pictures and
    // the text have to be read from the PDF before that; the caller gets strings, never a path.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(file);
    r.exportTo(report::ExportFormat::Pdf, pdf);
    // With this variable set to a folder, the PDF is also kept there under its own name for
    // looking at. QFile::copy does not overwrite, so a PDF kept by an earlier run has to be
    // removed first to get the new one.
    if (qEnvironmentVariableIsSet("CORVANE_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("CORVANE_KEEP_PDF") + QLatin1Char('/') + file);
    // The picture listing is one more process to run, so it is made only for a caller that asks
    // for it.
    if (pictures) *pictures = pdfPictures(pdf);
    return pdfText(pdf);
}

} // namespace

TEST(Render, GroupsSummariesFormulasSubreportAndHiddenSection) {
    auto r = printedCostSummary();
    // A formula that the template does not have gives false, and ASSERT stops here, before a long
    // golden difference that would not say which name was missing.
    ASSERT_TRUE(setFormula(*r, "Title", "'Weekly Agency Cost Summary'"));
    ASSERT_TRUE(setFormula(*r, "SubTitle", "'With Agency Assignments'"));
    ASSERT_TRUE(setFormula(*r, "Code", "'Agency'"));
    ASSERT_TRUE(setFormula(*r, "DateRange", "'Date Range: 07/12/2004 To 07/25/2004'"));
    // Groups the dates by week counted from 07/12: 07/14 is 2 days on, 2/7 truncates to 0; 07/19
    // is 7 days on and gives 1. The two weeks of costRows so fall into groups 0 and 1.
    ASSERT_TRUE(setFormula(*r, "GroupByDate", "truncate(({qryWeeklySummary.ResDate} - Date(2004,07,12))/7)"));
    r->suppressSection(QStringLiteral("ReportFooterSection2"), true);
    QStringList pictures;
    const QString text = renderText(*r, QStringLiteral("costsummary.pdf"), &pictures);
    EXPECT_EQ(compareGolden(text, QStringLiteral("costsummary.txt")).toStdString(), "");
    // Checked apart from the golden file, because a run that rewrites the golden files would
    // accept the footer as part of the expected text.
    EXPECT_FALSE(text.contains(QLatin1String("Footer that the program hides")));
    // The badge of the report header, once, on the first page, at its own size.
    EXPECT_EQ(pictures.join(QLatin1Char('|')).toStdString(), "1 64 64");
}

TEST(Render, AFooterSubreportTotalsTheHoldersRowsPerGroupValue) {
    auto r = Report::open(templatePath(QStringLiteral("categorytotal.rpt")));
    r->setDataSource(costRows());
    // Rows the program hands the subreport are not what it reads.
    auto other = std::make_shared<report::MemoryRowSource>(QStringList{"Code", "Cost"});
    // This source has both columns but no row. If the subreport read it instead of the holder's
    // rows, its totals per code would be missing and the golden comparison would fail.
    r->openSubreport(QStringLiteral("percode")).setDataSource(other);
    r->setPrintTime(kPrinted);
    // Hiding a section takes away its print, not its rows: the subreport in the footer still has
    // to total all of them.
    for (const char* hidden : {"GroupHeaderSection1", "DetailSection1", "GroupFooterSection1"})
        r->suppressSection(QString::fromLatin1(hidden), true);
    const QString text = renderText(*r, QStringLiteral("categorytotal.pdf"));
    EXPECT_EQ(compareGolden(text, QStringLiteral("categorytotal.txt")).toStdString(), "");
    EXPECT_FALSE(text.contains(QLatin1String("Group footer the program hides")));
}

TEST(Render, TemplateTextsStandWhenTheProgramSetsNothing) {
    auto r = printedCostSummary();
    const QString text = renderText(*r, QStringLiteral("plain.pdf"));
    // The stored formulas: one week ("Week 0") per code, the stored title, the second footer.
    EXPECT_TRUE(text.contains(QLatin1String("Cost Summary"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Footer that the program hides")));
    // One total for each of the three codes. The rows cover two weeks, so a second group per code,
    // "Week 1", would show that a grouping formula other than the stored one was in force.
    EXPECT_EQ(text.count(QLatin1String("Week 0 total")), 3) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Week 1")));
}

namespace {

// Answers the statement of the debits subreport from fixed rows and keeps
// every statement and value it was given.
class DebitStatements : public report::StatementRunner {
public:
    // Takes the place of a database connection. The first bound value is the person's number:
    // person 1 has two debits, 12.50 and 3.25, and anyone else gets a source that has its columns
    // but no rows, which is an empty result and not a failure. A statement without values throws
    // at values.at(0).
    std::shared_ptr<report::RowSource> run(const QString& statement,
                                           const std::vector<Value>& values) override {
        // Recorded before the answer is made, so the list holds the statements in the order the
        // report ran them, including those that brought no rows.
        calls.emplace_back(statement, values);
        auto rows = std::make_shared<report::MemoryRowSource>(QStringList{"amount", "note"});
        if (values.at(0).toDouble() == 1) {
            rows->addRow(
                {Value::currency(*vb::Currency::parse("12.50")), Value::string(QStringLiteral("Boots"))});
            rows->addRow(
                {Value::currency(*vb::Currency::parse("3.25")), Value::string(QStringLiteral("Gloves"))});
        }
        return rows;
    }
    // The statement text and its bound values for each run; the test reads entry 0 as person 1 and
    // entry 1 as person 2.
    std::vector<std::pair<QString, std::vector<Value>>> calls;
};

// The rows come as persons 2, 1, 1, 2, and for person 1 the later day comes first. The statements
// are nevertheless expected for person 1 and then person 2, so the report has to sort the rows
// itself. The hours add up to 28.25 for person 1 and 23.5 for person 2, with two rows on each side
// of the 14 that the test sets as MinValue.
std::shared_ptr<report::MemoryRowSource> hourRows() {
    auto rows =
        std::make_shared<report::MemoryRowSource>(QStringList{"PersonID", "Name", "ActivityDate", "Hours"});
    auto add = [&](int id, const char* name, int day, double hours) {
        rows->addRow({Value::number(id), Value::string(QString::fromLatin1(name)),
                      Value::dateTime(QDateTime(QDate(2004, 7, day), QTime(0, 0))), Value::number(hours)});
    };
    add(2, "Baker, Ann", 13, 14.5);
    add(1, "Adams, Joe", 14, 12);
    add(1, "Adams, Joe", 12, 16.25);
    add(2, "Baker, Ann", 12, 9);
    return rows;
}

} // namespace

TEST(Render, ParametersAndSubreportsFedByStatementAndByRows) {
    auto r = Report::open(templatePath(QStringLiteral("hours.rpt")));
    r->setDataSource(hourRows());
    r->setParameterValue(QStringLiteral("StartDate"), Value::date(QDate(2004, 7, 12)));
    // Given as a date with a time, yet the statement must receive it as a plain date; the checks
    // on values[1] below hold the type and the day.
    r->setParameterValue(QStringLiteral("enddate"),
                         Value::dateTime(QDateTime(QDate(2004, 7, 18), QTime(0, 0))));
    r->setParameterValue(QStringLiteral("MinValue"), Value::number(14));
    auto statements = std::make_shared<DebitStatements>();
    // The test keeps its own pointer to the runner, so it can read the recorded calls after the
    // report is rendered. Without a runner, formatting this template fails with DataSourceFailed.
    r->setStatementRunner(statements);
    // The summary rows go to the subreport in the report footer, section 6.
    auto summary = std::make_shared<report::MemoryRowSource>(QStringList{"Name", "Days"});
    summary->addRow({Value::string(QStringLiteral("Adams, Joe")), Value::number(2)});
    summary->addRow({Value::string(QStringLiteral("Baker, Ann")), Value::number(2)});
    // The template holds another subreport, debits, which gets no rows here because it reads its
    // own through the statement runner.
    r->openSubreportInSection(6, QStringLiteral("subreport1")).setDataSource(summary);
    r->setPrintTime(kPrinted);
    const QString text = renderText(*r, QStringLiteral("hours.pdf"));
    EXPECT_EQ(compareGolden(text, QStringLiteral("hours.txt")).toStdString(), "");

    // The statement ran once per person with the values bound, never spliced in.
    ASSERT_EQ(statements->calls.size(), 2u);
    for (const auto& [sql, values] : statements->calls) {
        // The text is the same for both persons, with question marks where the values go; a value
        // written into the statement would make the two texts differ.
        EXPECT_EQ(sql.toStdString(), "SELECT amount, note FROM debits WHERE personid = ? AND debitdate <= ?");
        ASSERT_EQ(values.size(), 2u);
        // The type is checked as well as the day: a date with a time at midnight would give the
        // same toDate() but bind as another type.
        EXPECT_EQ(values[1].type(), Value::Type::Date);
        EXPECT_EQ(values[1].toDate(), QDate(2004, 7, 18));
    }
    EXPECT_EQ(statements->calls[0].second[0].toDouble(), 1);
    EXPECT_EQ(statements->calls[1].second[0].toDouble(), 2);
}

TEST(Render, ParameterFieldsAndSubreportsAreFoundOrRefused) {
    auto r = Report::open(templatePath(QStringLiteral("hours.rpt")));
    struct Case {
        // Each call runs later, inside the try block, and works on the one report captured by
        // reference. The cases run from top to bottom, so what an earlier call sets would be seen
        // by a later one; the last case, which sets rows, stands at the end.
        std::function<void()> call;
        report::ErrorCode code;
        const char* message;
    };
    const Case cases[] = {
        {[&] { r->setParameterValue(QStringLiteral("Leader"), Value::string(QStringLiteral("x"))); },
         report::ErrorCode::ParameterNotFound,
         "The report template hours.rpt has no parameter field named Leader"},
        {[&] {
             r->setParameterValue(QStringLiteral("StartDate"), Value::string(QStringLiteral("07/12/2004")));
         },
         report::ErrorCode::InvalidArgument,
         "The parameter field StartDate takes a date value, not a string"},
        {[&] { r->setParameterValue(QStringLiteral("MinValue"), Value::boolean(true)); },
         report::ErrorCode::InvalidArgument,
         "The parameter field MinValue takes a number value, not a boolean"},
        {[&] { r->openSubreportInSection(8, QStringLiteral("subreport1")); },
         report::ErrorCode::SectionNotFound, "The report template hours.rpt has no section number 8"},
        {[&] { r->openSubreportInSection(5, QStringLiteral("subreport1")); },
         report::ErrorCode::SubreportNotFound,
         "Section 5 (GroupFooterSection2) of the report template hours.rpt holds no subreport subreport1"},
        {[&] { r->openSubreport(QStringLiteral("other")); }, report::ErrorCode::SubreportNotFound,
         "The report template hours.rpt has no subreport named other"},
        {[&] { r->setDataSource(hourRows(), 2); }, report::ErrorCode::TableNotFound,
         "The report template hours.rpt reads one table; it has no table 2"},
        {[&] { r->setPaperOrientation(3); }, report::ErrorCode::InvalidArgument,
         "The paper orientation must be 1 (portrait) or 2 (landscape), not 3"},
        // Formatting without a connection for the statement-fed subreport.
        {[&] {
             r->setDataSource(hourRows());
             // Both the report and this subreport are given rows, so the statement without a
             // connection is the one source still missing and the message names debits.
             r->openSubreport(QStringLiteral("subreport1"))
                 .setDataSource(std::make_shared<report::MemoryRowSource>(QStringList{"Name", "Days"}));
             r->format();
         },
         report::ErrorCode::DataSourceFailed,
         "The subreport debits of the report template hours.rpt reads a statement, but the report has no "
         "connection "
         "to run it on"},
    };
    // A refusal must come as report::Error with the right code and exactly this text. Other
    // exceptions are not caught here and fail the test as a whole.
    for (const Case& c : cases) {
        try {
            c.call();
            // ADD_FAILURE notes the missing error and goes on, so the remaining cases still run;
            // FAIL would leave the test at the first one.
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const report::Error& e) {
            EXPECT_EQ(e.code(), c.code) << c.message;
            EXPECT_EQ(e.description().toStdString(), c.message);
        }
    }
    EXPECT_EQ(r->parameterValue(QStringLiteral("SortField")).toString().toStdString(),
              "P"); // the template's default
    // Clearing leaves the parameter with no value at all: it reads as null afterwards and does not
    // fall back to the default "P".
    r->clearParameterValue(QStringLiteral("SortField"));
    EXPECT_TRUE(r->parameterValue(QStringLiteral("SortField")).isNull());
}

TEST(Render, PagesBreakAtSectionsKeepGroupsTogetherAndRepeatThePageHeader) {
    // 12 codes of 9 rows each: 2 codes fit a page; no code may start on one page and end on another.
    auto rows = std::make_shared<report::MemoryRowSource>(
        QStringList{"Code", "CodeDescription", "Description", "ResDate", "ResQuantity", "Cost"});
    // Codes K00 to K11, named "Code 0" to "Code 11", each with the days 07/12 to 07/20. The two
    // digits in the code keep the text order the same as the number order.
    for (int c = 0; c < 12; ++c)
        for (int i = 0; i < 9; ++i)
            rows->addRow({Value::string(QStringLiteral("K%1").arg(c, 2, 10, QLatin1Char('0'))),
                          Value::string(QStringLiteral("Code %1").arg(c)),
                          Value::string(QStringLiteral("Item %1").arg(i)),
                          Value::dateTime(QDateTime(QDate(2004, 7, 12 + i), QTime(0, 0))), Value::number(1),
                          Value::currency(vb::Currency::fromUnits(100 + i))});
    auto t = report::Template::load(templatePath(QStringLiteral("costsummary.rpt")));
    // The same template with keep-together on the code group.
    QFile f(templatePath(QStringLiteral("costsummary.rpt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    // If the group line in the template is ever written differently, this replaces nothing and
    // both runs use the same layout; the keep-together run then finds split codes and fails below.
    xml.replace("<group on=\"{qryWeeklySummary.Code}\"/>",
                "<group on=\"{qryWeeklySummary.Code}\" keep-together=\"true\"/>");
    for (const bool keep : {false, true}) {
        // The changed XML is parsed from memory, so the folder of the real template is passed with
        // it; the unchanged run uses the template as loaded from its file.
        Report r(keep ? report::Template::parse(xml, QStringLiteral("keep.rpt"), QFileInfo(f).absolutePath())
                      : t);
        r.setDataSource(rows);
        r.openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
        r.suppressSection(QStringLiteral("ReportHeaderSection1"), true);
        const auto doc = r.format();
        ASSERT_GT(doc->pageCount(), 3);
        // Counts codes that start on a page without ending there. For "Code 3", mid(5) gives "3",
        // padded to "03", so "Total K03" has to be among the same page's texts. The column heading
        // "Code" has no blank after it and is not counted.
        int split = 0;
        for (int p = 0; p < doc->pageCount(); ++p) {
            QStringList texts;
            for (const auto& pt : doc->pageTexts(p))
                texts << pt.text;
            EXPECT_TRUE(texts.contains(QStringLiteral("Kind"))) << "page header on page " << p + 1;
            // The total has to be right on page 1 already, so page footers can be filled in only
            // once the number of pages is known.
            EXPECT_TRUE(texts.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(doc->pageCount())));
            // A code whose header is on this page but whose total is not.
            for (const QString& s : texts)
                if (s.startsWith(QLatin1String("Code ")) &&
                    !texts.contains(QStringLiteral("Total K") + s.mid(5).rightJustified(2, QLatin1Char('0'))))
                    ++split;
        }
        // The run without keep-together has to split at least one code. This shows that the rows
        // do reach across page ends, without which zero splits in the other run would prove
        // nothing.
        if (keep)
            EXPECT_EQ(split, 0);
        else
            EXPECT_GT(split, 0);
    }
}

// Crew A's second kind runs on to page 2: page 2 opens with the crew line, the column headings
// and the kind line again. Crew B ends so low on page 2 that only Crew C's crew line would fit
// under it: the line goes to page 3 with its headings and first member instead of ending page 2
// alone.
TEST(Render, AGroupRunOnToANewPageRepeatsItsHeadersAndNoHeaderEndsAPage) {
    auto rows = std::make_shared<report::MemoryRowSource>(
        QStringList{"Crew", "Kind", "LastName", "FirstName", "Status"});
    struct Block {
        const char* crew;
        const char* kind;
        int members;
    };
    // The member counts decide where the pages end, so they belong to the golden text: changing
    // one moves the breaks and may no longer bring a crew line to the foot of page 2.
    const Block blocks[] = {{"C-1 Crew A", "CRWX", 60},
                            {"C-1 Crew A", "CRWB", 10},
                            {"C-2 Crew B", "CRWX", 26},
                            {"C-3 Crew C", "CRWX", 3}};
    // Counts on across the blocks, so the members are MEMBER000 to MEMBER098 and no name comes
    // twice; a line lost or printed twice at a page break shows in the comparison.
    int n = 0;
    for (const Block& b : blocks)
        for (int i = 0; i < b.members; ++i, ++n)
            rows->addRow(
                {Value::string(QString::fromLatin1(b.crew)), Value::string(QString::fromLatin1(b.kind)),
                 Value::string(QStringLiteral("MEMBER%1").arg(n, 3, 10, QLatin1Char('0'))),
                 Value::string(QStringLiteral("First%1").arg(n)), Value::string(QStringLiteral("C"))});
    auto r = Report::open(templatePath(QStringLiteral("crews.rpt")));
    r->setDataSource(rows);
    r->setPrintTime(kPrinted);
    EXPECT_EQ(
        compareGolden(renderText(*r, QStringLiteral("crews.pdf")), QStringLiteral("crews.txt")).toStdString(),
        "");
}

// What goes over to a new page to stay whole goes only when it fits that page under its tall
// page heading; what cannot fit there stays on its page and runs on.
// - cards: a crew line and its first card need more than a page under the heading. The crew line
//   stays on page 1 under the report's title, its cards on pages 2 and 3 (page 1 was left with
//   the title and heading alone, the crew line alone on page 2).
// - kept crews: Crew B of 47 members, kept together, fits a page without the heading but not
//   under it. It starts on page 1 under Crew A and runs on to page 2 (it left two thirds of page 1
//   empty and still ran on to page 3).
TEST(Render, WhatCannotFitANewPageUnderItsHeadingStaysOnItsPage) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> crews;
    };
    // The name picks the template, the PDF and the golden file alike, such as cards.rpt, cards.pdf
    // and cards.txt. The number beside each crew is its count of members.
    const Case cases[] = {{"cards", {{"C-1 Crew A", 2}}},
                          {"keptcrews", {{"C-1 Crew A", 3}, {"C-2 Crew B", 47}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = std::make_shared<report::MemoryRowSource>(QStringList{"Crew", "Name", "CheckIn"});
        for (const auto& [crew, members] : c.crews)
            for (int i = 1; i <= members; ++i)
                rows->addRow({Value::string(QString::fromLatin1(crew)),
                              Value::string(QStringLiteral("MEMBER %1").arg(i)),
                              Value::string(QStringLiteral("07/%1/2026").arg(10 + i % 20))});
        const QString name = QString::fromLatin1(c.name);
        auto r = Report::open(templatePath(name + QStringLiteral(".rpt")));
        r->setDataSource(rows);
        r->setPrintTime(kPrinted);
        EXPECT_EQ(compareGolden(renderText(*r, name + QStringLiteral(".pdf")), name + QStringLiteral(".txt"))
                      .toStdString(),
                  "");
    }
}

TEST(Render, ReportWithoutRowsPrintsItsHeadersAndZeroTotals) {
    auto r = Report::open(templatePath(QStringLiteral("costsummary.rpt")));
    // The source has the column names the template reads but no rows. The names have to be there,
    // as a field of an unknown column is something else than a field without a value.
    r->setDataSource(std::make_shared<report::MemoryRowSource>(
        QStringList{"Code", "CodeDescription", "Description", "ResDate", "ResQuantity", "Cost"}));
    // The notes do have rows, yet none of them appears in the expected text, because there is no
    // code for them to belong to.
    r->openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    r->setPrintTime(kPrinted);
    const auto doc = r->format();
    ASSERT_EQ(doc->pageCount(), 1);
    QStringList texts;
    for (const auto& pt : doc->pageTexts(0))
        texts << pt.text;
    // Sums and counts are zero; the smallest, average and latest of nothing stay blank.
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
              "Cost Summary|All Dates|Code|Kind|Date|Qty|Cost|Grand total|0|$0.00|0 rows|Smallest|Average|"
              "Footer that the program hides|08/02/2004|Page 1 of 1");
}

TEST(Render, OrientationSetByTheProgramTurnsThePage) {
    auto r = printedCostSummary();
    EXPECT_EQ(r->paperOrientation(), 1);
    r->setPaperOrientation(2);
    const auto doc = r->format();
    // Sizes are in twips, 1440 to the inch: letter paper is 12240 by 15840, and landscape swaps
    // the two. At 20 twips to the point this is the 792 x 612 that pdfinfo must give for the file.
    EXPECT_EQ(doc->pageSizeTwips(), QSize(15840, 12240));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
    doc->exportPdf(pdf);
    QProcess info;
    // The file is asked as well as the document, since a page could be laid out wide and still be
    // written to an upright sheet.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QLatin1String("Page size:       792 x 612 pts")));
}

TEST(Render, AFormulaThatFailsOnARowStopsTheExportAndLosesNoFile) {
    // The divisor is zero on a row whose quantity is 2, so the report is set up without an error
    // and fails only when that row is laid out. The origin is given as a path, while the message
    // names just the file, rate.rpt.
    Report r(
        costSummaryWithRate(QStringLiteral("{qryWeeklySummary.Cost} / ({qryWeeklySummary.ResQuantity} - 2)"),
                            QStringLiteral("/t/rate.rpt")));
    r.setDataSource(costRows());
    r.openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    // The same report is exported in both rounds, so the first failure must also leave it able to
    // fail again with the same message.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier export" : "new file");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("rate.pdf"));
        QByteArray before;
        if (earlier) {
            // A different, working report writes the earlier file; its bytes are kept to show that
            // the failed export did not touch them.
            printedCostSummary()->exportTo(report::ExportFormat::Pdf, pdf);
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
            ASSERT_TRUE(before.startsWith("%PDF"));
        }
        try {
            r.exportTo(report::ExportFormat::Pdf, pdf);
            FAIL() << "exported";
        } catch (const report::Error& e) {
            EXPECT_EQ(e.description().toStdString(), "The field Rate in section DetailSection1 in the report "
                                                     "template rate.rpt fails: Division by zero");
        }
        // The earlier file stays as it was, a new one is not made, and no unfinished file is left.
        QFile f(pdf);
        EXPECT_EQ(f.exists(), earlier);
        if (earlier) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
        }
        // Hidden files are listed too, so an unfinished file under a name starting with a dot
        // would be counted. One entry is right when there was an earlier export, none when there
        // was not.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), earlier ? 1 : 0);
    }
}

TEST(Render, DelimitedAndRichTextExportsCarryWhatThePageShows) {
    auto r = printedCostSummary();
    // The title holds a comma and quotes, the characters that split or end a CSV cell, so the
    // golden file also holds how they are written. In RTF they have no special meaning and must
    // appear unchanged.
    ASSERT_TRUE(setFormula(*r, "Title", "'Agency, \"Weekly\"'"));
    r->suppressSection(QStringLiteral("ReportFooterSection2"), true);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    r->exportTo(report::ExportFormat::DelimitedText, csv);
    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(c.readAll());
    EXPECT_EQ(compareGolden(text, QStringLiteral("costsummary.csv")).toStdString(), "");

    const QString rtf = dir.filePath(QStringLiteral("out.rtf"));
    // Turned only after the CSV is written, so the landscape checks below concern the RTF file
    // alone. It must carry the turned sizes, in twips, as well as the landscape mark.
    r->setPaperOrientation(2);
    r->exportTo(report::ExportFormat::RichText, rtf);
    QFile rf(rtf);
    ASSERT_TRUE(rf.open(QIODevice::ReadOnly));
    const QString body = QString::fromLatin1(rf.readAll());
    EXPECT_TRUE(body.startsWith(QLatin1String("{\\rtf1\\ansi")));
    EXPECT_TRUE(body.contains(QLatin1String("\\paperw15840\\paperh12240")));
    EXPECT_TRUE(body.contains(QLatin1String("\\landscape")));
    EXPECT_TRUE(body.contains(QLatin1String("Agency, \"Weekly\"")));
    // One detail line as the page shows it: the cells are parted by tabs, and the date and the
    // amount keep their print format, thousands comma included.
    EXPECT_TRUE(body.contains(QLatin1String("Dozer\\tab 07/14/2004\\tab 1\\tab 2,100.25")));
    // Braces open and close groups in RTF, so unequal counts mean a group left open or closed
    // twice. This holds as long as the report's own texts contain no single brace.
    EXPECT_EQ(body.count(QLatin1Char('{')), body.count(QLatin1Char('}')));

    // A file that cannot be written is a failure, not a silent loss.
    try {
        r->exportTo(report::ExportFormat::DelimitedText, QStringLiteral("/nonexistent/dir/out.csv"));
        FAIL() << "exported";
    } catch (const report::Error& e) {
        EXPECT_EQ(e.code(), report::ErrorCode::ExportFailed);
    }
}

TEST(Render, AGrowingFieldMakesItsBandAsTallAsItsTextAndPagesFollow) {
    const QByteArray xml = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<report name="grow">
  <page size="letter" orientation="portrait"/>
  <font family="DejaVu Sans" size="9"/>
  <table name="t"/>
  <section area="Detail" height="760">
    <field source="{t.Name}" x="0" y="0" width="3000" height="240"/>
    <field source="{t.Notes}" x="0" y="240" width="3000" height="240" grow="true"/>
    <field source="'below ' &amp; {t.Name}" x="0" y="500" width="3000" height="240"/>
    <field source="'beside ' &amp; {t.Name}" x="4000" y="240" width="3000" height="240"/>
  </section>
</report>)XML";
    const auto t = report::Template::parse(xml, QStringLiteral("grow.rpt"));
    // The template asks for grow alone; wrap has to follow from it, because a text on one line
    // would never need more height.
    ASSERT_TRUE(t->sections()[0].objects[1].grow);
    ASSERT_TRUE(t->sections()[0].objects[1].wrap);
    auto rows = std::make_shared<report::MemoryRowSource>(QStringList{"Name", "Notes"});
    QStringList words;
    for (int i = 0; i < 100; ++i)
        words << QStringLiteral("word%1").arg(i);
    rows->addRow({Value::string("short"), Value::string("one line")});
    rows->addRow(
        {Value::string("long"), Value::string(words.join(QLatin1Char(' ')) + QStringLiteral(" lastword"))});
    rows->addRow({Value::string("next"), Value::string("")});
    Report r(t);
    r.setDataSource(rows);
    const auto doc = r.format();
    // Finds a text's rectangle by its first 12 characters: the long note is under "word0 word1 ",
    // with the blank at the end. Only page 1 is kept, as heights on different pages cannot be
    // compared. A key that is not there gives an empty rectangle instead of an error, so the three
    // rows have to stay on the first page.
    std::map<QString, QRect> at;
    QString all;
    for (int p = 0; p < doc->pageCount(); ++p)
        for (const auto& pt : doc->pageTexts(p)) {
            if (p == 0) at[pt.text.left(12)] = pt.rect;
            all += pt.text + QLatin1Char('\n');
        }
    // The short row keeps its height; the long row's text is whole and pushes what lies under
    // it, not what stands beside it; the next row starts below it.
    EXPECT_EQ(at["below short"].y() - at["short"].y(), 500);
    EXPECT_TRUE(all.contains(QLatin1String("lastword")));
    const QRect notes = at["word0 word1 "];
    // The field is 240 high in the template; over 1500 means that its rectangle grew to more than
    // six times that.
    EXPECT_GT(notes.height(), 1500);
    EXPECT_GE(at["below long"].y(), notes.bottom());
    // 240 is the distance between the two fields in the template. The field beside the note starts
    // at the note's own height, so it must not be pushed down.
    EXPECT_EQ(at["beside long"].y(), at["long"].y() + 240);
    EXPECT_GE(at["next"].y(), at["below long"].y() + 240);

    // Many long rows need more pages than their fixed height would.
    auto many = std::make_shared<report::MemoryRowSource>(QStringList{"Name", "Notes"});
    // At the fixed height the 12 rows would take 12 x 760 = 9120 twips and fit one letter page of
    // 15840. Four pages or more can only come from the grown bands.
    for (int i = 0; i < 12; ++i)
        many->addRow(
            {Value::string(QStringLiteral("row%1").arg(i)), Value::string(words.join(QLatin1Char(' ')))});
    Report grown(t);
    grown.setDataSource(many);
    EXPECT_GE(grown.format()->pageCount(), 4);
    // No text may end below 15840 - 720 = 15120 twips, half an inch above the paper's edge, so a
    // grown band has to move or run on and not print into the margin. The size comes from the
    // first document, which has the same template.
    for (int p = 0; p < grown.format()->pageCount(); ++p)
        for (const auto& pt : grown.format()->pageTexts(p))
            EXPECT_LE(pt.rect.bottom(), doc->pageSizeTwips().height() - 720)
                << pt.text.left(20).toStdString();
}

namespace {

// All texts in one list with a line for each page, so two layouts with the same texts but another
// page break compare as different. On a document laid out as needed, reading through to the end
// also brings in the remaining rows.
QStringList allPageTexts(const report::Document& doc) {
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        out << QStringLiteral("--- page %1").arg(p + 1);
        for (const auto& t : doc.pageTexts(p))
            out << t.text;
    }
    return out;
}

} // namespace

TEST(Render, RowsThatComeInBlocksAreLaidOutAsThePagesNeedThemAndPrintAsWhole) {
    for (const bool grandTotal : {false, true}) {
        // The reference: the same template with all rows there from the start. Whatever the
        // blocks, the pages must come out equal to these.
        Report whole(perPersonTemplate(grandTotal));
        whole.setDataSource(perPersonRows());
        const QStringList expected = allPageTexts(*whole.format());
        ASSERT_EQ(expected.count(QStringLiteral("--- page 1")), 1);
        struct Case {
            std::vector<int> blocks;
        };
        // A block may end inside a person's rows, and may bring no row at all.
        for (const Case& c : {Case{{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                              Case{{2, 0, 5, 3}}, Case{{100}}}) {
            SCOPED_TRACE(testing::Message()
                         << "grand total " << grandTotal << ", first block " << c.blocks[0]);
            auto rows = std::make_shared<BlockRows>(perPersonRows(), c.blocks);
            // A BlockRows source has no rows until its first fetch. Fetching once before it is
            // handed over starts the report with the first block in place and the rest still to
            // come.
            rows->fetchMore();
            Report r(perPersonTemplate(grandTotal));
            r.setDataSource(rows);
            const auto doc = r.format(report::Pagination::AsNeeded);
            // Only page 1 is read before complete() is checked. Asking for the number of pages or
            // for a later page first would fetch more rows, and the check would say nothing about
            // what the first page needs.
            QStringList first;
            for (const auto& t : doc->pageTexts(0))
                first << t.text;
            // Without a total over the whole report, the first page waits for no later block.
            EXPECT_EQ(rows->complete(), grandTotal || c.blocks[0] >= 100);
            EXPECT_TRUE(first.contains(QStringLiteral("P01")));
            EXPECT_EQ(allPageTexts(*doc), expected);
            EXPECT_TRUE(rows->complete());
            // Printing formats the report whole from the same rows.
            EXPECT_EQ(allPageTexts(*r.format()), expected);
        }
    }
}

TEST(Render, ABlockOfRowsOutOfTheReportsOrderIsRefused) {
    auto all = perPersonRows();
    auto shuffled = std::make_shared<report::MemoryRowSource>(QStringList{"Person", "Col", "Hours"});
    // The fourth person's rows come first.
    std::vector<int> order;
    // Takes the rows of P04 first and then the others in their old order, so P01 arrives only
    // after rows that belong behind it.
    for (int r = 0; r < all->rowCount(); ++r)
        if (all->value(r, 0).toString() == QLatin1String("P04")) order.push_back(r);
    for (int r = 0; r < all->rowCount(); ++r)
        if (all->value(r, 0).toString() != QLatin1String("P04")) order.push_back(r);
    for (int r : order)
        shuffled->addRow({all->value(r, 0), all->value(r, 1), all->value(r, 2)});
    // With blocks of three, later rows arrive when pages may already be laid out from the earlier
    // ones. Sorting cannot put them back in place at that point, so the report has to refuse them.
    auto rows = std::make_shared<BlockRows>(shuffled, std::vector<int>{3, 3, 3, 3, 3, 3});
    rows->fetchMore();
    Report r(perPersonTemplate(false));
    r.setDataSource(rows);
    try {
        // Pages laid out as needed do not read all rows at once; asking for the page count takes
        // the layout to the end and so reaches the block that is out of order.
        r.format(report::Pagination::AsNeeded)->pageCount();
        FAIL() << "rows out of order were laid out";
    } catch (const report::Error& e) {
        EXPECT_EQ(e.code(), report::ErrorCode::DataSourceFailed);
        EXPECT_TRUE(e.description().contains("out of the report's order")) << e.description().toStdString();
    }
}

// A name marked to fit prints smaller, then cut with an ellipsis, inside its box, on the page and
// in the PDF; a figure beside it is not marked and prints as it is.
TEST(Render, AFittedNamePrintsSmallerThenCutInsideItsBox) {
    const QByteArray xml = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<report name="fit">
  <page size="letter" orientation="portrait"/>
  <font family="DejaVu Sans" size="8"/>
  <table name="t"/>
  <section area="Detail" height="240">
    <field source="{t.Name}" x="0" y="0" width="1500" height="240" fit="true"/>
    <field source="{t.Cost}" x="1600" y="0" width="1500" height="240" align="right"/>
  </section>
</report>)XML";
    const auto t = report::Template::parse(xml, QStringLiteral("fit.rpt"));
    ASSERT_TRUE(t->sections()[0].objects[0].fit);
    auto rows = std::make_shared<report::MemoryRowSource>(QStringList{"Name", "Cost"});
    struct Case {
        QString name;
        bool smaller, cut;
    };
    // The box is 1500 twips, or 75 points, wide. The first name fits it at the full 8 points, the
    // second fits once it is smaller, and the third is too long even at the least size and loses
    // its end.
    const std::vector<Case> cases = {
        {QStringLiteral("Short"), false, false},
        {QStringLiteral("Engine Strike Team"), true, false},
        {QStringLiteral("Engine Strike Team Alpha of the Northern Ridge"), true, true},
    };
    for (const Case& c : cases)
        rows->addRow({Value::string(c.name), Value::string(QStringLiteral("1234567.89"))});
    Report r(t);
    r.setDataSource(rows);
    const auto doc = r.format();
    std::vector<report::Document::PageText> names;
    // The name field stands at x = 0, so its texts start exactly at the left margin, while the
    // cost starts 1600 twips further right. The names come in row order, which lets the loop below
    // match them to the cases by index.
    for (const auto& pt : doc->pageTexts(0))
        if (pt.rect.x() == t->page().left) names.push_back(pt);
    ASSERT_EQ(names.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        const auto& pt = names[i];
        // Measured with the font the text was given, so a smaller size that is still too wide for
        // the box is caught here.
        EXPECT_LE(report::detail::lineWidth(pt.font, pt.text), pt.rect.width());
        EXPECT_EQ(pt.font.size < 8, cases[i].smaller);
        EXPECT_GE(pt.font.size, report::detail::kLeastFitPoints);
        EXPECT_EQ(pt.text.endsWith(QChar(0x2026)), cases[i].cut);
        // The ellipsis is removed from a copy, because remove() changes the string it is called
        // on. What is left must be the beginning of the name, with nothing changed or left out in
        // the middle.
        EXPECT_TRUE(cases[i].name.startsWith(QString(pt.text).remove(QChar(0x2026))))
            << pt.text.toStdString();
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fit.pdf"));
    doc->exportPdf(pdf);
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("Engine Strike Team"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Northern Ridge"))) << text.toStdString();
    // Once for each of the three rows: the cost has no fit mark, so the long name beside it must
    // not cut or move it out of the print.
    EXPECT_EQ(text.count(QLatin1String("1234567.89")), 3) << text.toStdString();
}

namespace {

struct FootCase {
    const char* what;
    // Suppresses the detail section, which leaves the group totals as the lowest lines in print.
    bool detailsHidden;
    // Puts exact="true" on the group total and the grand total; the total inside the subreport
    // never has it.
    bool exact;
    // The printed total expected for code A, whose values add up to 2.005.
    const char* totalA;
    // The printed total expected for the whole report. It includes the currency sign, since that
    // summary has a format of its own.
    const char* grandTotal;
};

class Footing : public ::testing::TestWithParam<FootCase> {};

// Costs whose lines round away from their exact sums: A's two lines of 1.0025 print 1.00 each
// (exact sum 2.005, printed 2.01); B's 2.005 and 1 print 2.01 and 1.00 (exact 3.005).
std::shared_ptr<report::MemoryRowSource> footRows() {
    auto rows = std::make_shared<report::MemoryRowSource>(QStringList{"Code", "Kind", "Cost"});
    // Parsed from text and not from a double, so the four decimals are held exactly and 2.005
    // rounds from a true half.
    const auto money = [](const char* v) { return Value::currency(*vb::Currency::parse(QLatin1String(v))); };
    rows->addRow({Value::string("A"), Value::string("Engine"), money("1.0025")});
    rows->addRow({Value::string("A"), Value::string("Crew"), money("1.0025")});
    rows->addRow({Value::string("B"), Value::string("Dozer"), money("2.005")});
    rows->addRow({Value::string("B"), Value::string("Tender"), money("1")});
    return rows;
}

} // namespace

TEST_P(Footing, ATotalIsTheSumOfTheLinesItTotalsAsTheyPrint) {
    const FootCase c = GetParam();
    // Begins with a blank to stand apart from the attribute before it. When empty, it leaves the
    // summary element without the attribute.
    const QString exact = c.exact ? QStringLiteral(" exact=\"true\"") : QString();
    // %1 is the suppress value of the details and %2 the exact attribute, which arg() puts into
    // both places that have it. The rows="holder" subreport at the end hides its own details and
    // totals the outer report's rows.
    const QString xml =
        QStringLiteral(
            "<report name=\"foot\"><page size=\"letter\"/><font family=\"DejaVu Sans\" size=\"9\"/>"
            "<table name=\"t\"/><group on=\"{t.Code}\"/>"
            "<section area=\"ReportHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"9000\" "
            "height=\"300\">Costs</text></section>"
            "<section area=\"PageHeader\" height=\"240\">"
            "<special kind=\"PrintDate\" x=\"0\" y=\"0\" width=\"2000\" height=\"240\"/>"
            "<text x=\"0\" y=\"240\" width=\"2000\" height=\"240\">Kind</text>"
            "<text x=\"4000\" y=\"240\" width=\"2000\" height=\"240\" align=\"right\">Cost</text></section>"
            "<section area=\"Detail\" height=\"240\" suppress=\"%1\">"
            "<field source=\"{t.Kind}\" x=\"0\" y=\"0\" width=\"2000\" height=\"240\"/>"
            "<field source=\"{t.Cost}\" x=\"4000\" y=\"0\" width=\"2000\" height=\"240\" align=\"right\" "
            "format=\"#,##0.00\"/></section>"
            "<section area=\"GroupFooter\" group=\"1\" height=\"240\">"
            "<field source=\"'Total ' &amp; {t.Code}\" x=\"0\" y=\"0\" width=\"2000\" height=\"240\"/>"
            "<summary source=\"{t.Cost}\"%2 x=\"4000\" y=\"0\" width=\"2000\" height=\"240\" align=\"right\" "
            "format=\"#,##0.00\"/></section>"
            "<section area=\"ReportFooter\" height=\"240\">"
            "<text x=\"0\" y=\"0\" width=\"2000\" height=\"240\">Grand total</text>"
            "<summary source=\"{t.Cost}\"%2 x=\"3000\" y=\"0\" width=\"3000\" height=\"240\" align=\"right\" "
            "format=\"$#,##0.00\"/></section>"
            "<section area=\"ReportFooter\" height=\"300\"><subreport name=\"all\" rows=\"holder\" x=\"0\" "
            "y=\"0\" width=\"9000\" height=\"300\"><report name=\"all\"><table name=\"t\"/>"
            "<section area=\"Detail\" height=\"0\" suppress=\"true\"/><section area=\"ReportFooter\" "
            "height=\"240\"><text x=\"0\" y=\"0\" width=\"2000\" height=\"240\">All codes</text>"
            "<summary source=\"{t.Cost}\" x=\"3000\" y=\"0\" width=\"3000\" height=\"240\" "
            "align=\"right\" format=\"$#,##0.00\"/></section></report></subreport></section>"
            "<section area=\"PageFooter\" height=\"240\"><special kind=\"PageNofM\" x=\"0\" y=\"0\" "
            "width=\"3000\" height=\"240\"/></section></report>")
            .arg(c.detailsHidden ? QStringLiteral("true") : QStringLiteral("false"), exact);
    Report r(report::Template::parse(xml.toUtf8(), QStringLiteral("foot.rpt")));
    r.setDataSource(footRows());
    const auto table = csvOf(r);
    // Checked first because cellUnder finds a cell by its place under a heading, which has a
    // meaning only when all rows have as many cells as the heading row.
    ASSERT_EQ(ragged(table).toStdString(), "") << c.what;
    EXPECT_EQ(table[0].join('|').toStdString(), "Kind|Cost")
        << c.what << ": the page header's date is no heading";
    EXPECT_EQ(cellUnder(table, "Total A", "Cost").toStdString(), c.totalA) << c.what;
    EXPECT_EQ(cellUnder(table, "Grand total", "Cost").toStdString(), c.grandTotal) << c.what;
    // A subreport of the same rows totals the lines printed above it, not the values.
    EXPECT_EQ(cellUnder(table, "All codes", "Cost").toStdString(), c.exact ? "$5.01" : c.grandTotal)
        << c.what;
    // With the details hidden there is no "Crew" row to find. When it is there, its 1.0025 prints
    // as 1.00, which is the figure that the totals of printed lines have to add.
    if (!c.detailsHidden) {
        EXPECT_EQ(cellUnder(table, "Crew", "Cost").toStdString(), "1.00") << c.what;
    }
    // The report's title and the page number belong to the page and not to the table, so no row of
    // the CSV may carry them.
    for (const QStringList& row : table)
        EXPECT_FALSE(row.contains("Costs") || row.join(' ').contains("Page 1"))
            << c.what << ": " << row.join('|').toStdString();
    // The page says the same.
    EXPECT_TRUE(renderText(r, "foot.pdf").contains(QString::fromLatin1(c.grandTotal))) << c.what;
}

// Printed lines give A 1.00 + 1.00 = 2.00 and B 2.01 + 1.00 = 3.01, together 5.01. With the
// details hidden, the group lines are what prints: A 2.005 as 2.01 and B 3.005 as 3.01, together
// 5.02. The exact totals add the values: 2.005 prints as 2.01, and 2.005 + 3.005 is 5.01. The
// totals of A and of the report together tell the three ways apart.
INSTANTIATE_TEST_SUITE_P(
    Totals, Footing,
    ::testing::Values(FootCase{"each detail as printed", false, false, "2.00", "$5.01"},
                      FootCase{"details hidden: each group line as printed", true, false, "2.01", "$5.02"},
                      FootCase{"an exact total adds the values", false, true, "2.01", "$5.01"}));
