// Templates rendered to PDF and read back as text.

#include "reporttest.h"

#include "platform/report/error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using report::Report;
using report::Value;
using namespace reporttest;

namespace {

const QDateTime kPrinted(QDate(2004, 8, 2), QTime(14, 5, 0));

std::unique_ptr<Report> costSummary() {
    auto r = Report::open(templatePath(QStringLiteral("costsummary.rpt")));
    r->setDataSource(costRows());
    r->openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    r->setPrintTime(kPrinted);
    return r;
}

QString renderText(const Report& r, const QString& file) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(file);
    r.exportTo(report::ExportFormat::Pdf, pdf);
    if (qEnvironmentVariableIsSet("CORVANE_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("CORVANE_KEEP_PDF") + QLatin1Char('/') + file);
    return pdfText(pdf);
}

} // namespace

TEST(Render, GroupsSummariesFormulasSubreportAndHiddenSection) {
    auto r = costSummary();
    ASSERT_TRUE(setFormula(*r, "Title", "'Weekly Agency Cost Summary'"));
    ASSERT_TRUE(setFormula(*r, "SubTitle", "'With Agency Assignments'"));
    ASSERT_TRUE(setFormula(*r, "Code", "'Agency'"));
    ASSERT_TRUE(setFormula(*r, "DateRange", "'Date Range: 07/12/2004 To 07/25/2004'"));
    ASSERT_TRUE(setFormula(*r, "GroupByDate", "truncate(({qryWeeklySummary.ResDate} - Date(2004,07,12))/7)"));
    r->suppressSection(QStringLiteral("ReportFooterSection2"), true);
    const QString text = renderText(*r, QStringLiteral("costsummary.pdf"));
    EXPECT_EQ(compareGolden(text, QStringLiteral("costsummary.txt")).toStdString(), "");
    EXPECT_FALSE(text.contains(QLatin1String("Footer that the program hides")));
}

TEST(Render, TemplateTextsStandWhenTheProgramSetsNothing) {
    auto r = costSummary();
    const QString text = renderText(*r, QStringLiteral("plain.pdf"));
    // The stored formulas: one week ("Week 0") per code, the stored title, the second footer.
    EXPECT_TRUE(text.contains(QLatin1String("Cost Summary"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Footer that the program hides")));
    EXPECT_EQ(text.count(QLatin1String("Week 0 total")), 3) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Week 1")));
}
