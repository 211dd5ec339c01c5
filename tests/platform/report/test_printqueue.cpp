// Printing through the system's print service: a private print scheduler with
// one queue that hands each job on unchanged to a file, so the test reads back
// what the default printer received.

#include "reporttest.h"

#include "platform/report/runtime.h"
#include "platform/report/wrapper.h"

#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// One scheduler for the program: the print system keeps the server it first reached.
PrintQueue& sharedQueue() {
    static PrintQueue queue;
    queue.clear();
    return queue;
}

} // namespace

TEST(PrintQueue, TheDefaultPrinterReceivesTheReportAsThePreviewShowsIt) {
    PrintQueue& queue = sharedQueue();
    // Printing is part of what the writer must do: no print service is a failure, not a skip.
    ASSERT_TRUE(queue.ready()) << queue.why().toStdString();
    ASSERT_EQ(QPrinterInfo::defaultPrinterName().toStdString(), "corvanetest");

    std::vector<report::Error> errors;
    report::ReportWrapper w(report::ReportWrapper::Hooks{[&](const report::Error& e) { errors.push_back(e); },
                                                         nullptr, nullptr, QStringLiteral("Viewer")});
    ASSERT_TRUE(w.openReport(templatePath(QStringLiteral("costsummary.rpt")), costRows()));
    w.currentReport().openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    w.currentReport().setPrintTime(QDateTime(QDate(2004, 8, 2), QTime(14, 5, 0)));
    ASSERT_TRUE(w.setFormula(QStringLiteral("Title"), QStringLiteral("'Weekly Agency Cost Summary'")));
    ASSERT_TRUE(w.setFormula(QStringLiteral("SubTitle"), QStringLiteral("'With Agency Assignments'")));
    ASSERT_TRUE(w.setFormula(QStringLiteral("Code"), QStringLiteral("'Agency'")));
    ASSERT_TRUE(
        w.setFormula(QStringLiteral("DateRange"), QStringLiteral("'Date Range: 07/12/2004 To 07/25/2004'")));
    ASSERT_TRUE(w.setFormula(QStringLiteral("GroupByDate"),
                             QStringLiteral("truncate(({qryWeeklySummary.ResDate} - Date(2004,07,12))/7)")));
    ASSERT_TRUE(w.sectionSuppress(QStringLiteral("ReportFooterSection2"), true));
    ASSERT_TRUE(w.printReport()) << (errors.empty() ? "" : errors.back().description().toStdString());

    const QByteArray job = queue.printed();
    ASSERT_TRUE(job.startsWith("%PDF")) << queue.log().toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(job);
    f.close();
    // The same texts on the same lines as the PDF export of the same report; the
    // printer's resolution may move a column by a character in the text layout.
    const auto words = [](const QString& text) {
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& l : lines)
            l = l.simplified();
        lines.removeAll(QString());
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    QFile golden(goldenPath(QStringLiteral("costsummary.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(words(pdfText(path)), words(QString::fromUtf8(golden.readAll())));
}

TEST(PrintQueue, EachJobKeepsItsCopiesAndOrientation) {
    PrintQueue& queue = sharedQueue();
    ASSERT_TRUE(queue.ready()) << queue.why().toStdString();
    report::RuntimeLayout layout;
    layout.add(report::RuntimeLayout::text(QRect(0, 0, 4000, 300), QStringLiteral("Queued"),
                                           report::FontSpec{QStringLiteral("Arial"), 10}));
    const auto document = report::Document::create(layout);
    struct Case {
        int copies;
        QPageLayout::Orientation orientation;
    };
    const std::vector<Case> cases = {{1, QPageLayout::Portrait}, {3, QPageLayout::Landscape}};
    for (const Case& c : cases) {
        auto printer = report::defaultPrinter();
        ASSERT_TRUE(printer);
        printer->setPageOrientation(c.orientation);
        report::printDocument(*document, *printer, report::PrintOptions{c.copies});
    }
    const auto jobs = queue.jobs(2);
    ASSERT_EQ(jobs.size(), 2u) << queue.log().toStdString();
    EXPECT_EQ(jobs[0].copies, 1);
    EXPECT_EQ(jobs[1].copies, 3);
    for (const auto& j : jobs)
        EXPECT_TRUE(j.output.startsWith("%PDF"));
    // The document's own page layout governs: a portrait layout prints portrait.
    EXPECT_TRUE(pdfInfo(jobs[1].output).contains("612 x 792")) << pdfInfo(jobs[1].output).toStdString();
}
