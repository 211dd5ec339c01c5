// The report writer over 50,000 detail rows in two group levels: the first
// preview page, the whole report to PDF, and the memory a formatted report and
// paging through it take.

#include "platform/report/report.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

using report::Value;

namespace {

QString templatePath() {
    return QDir(qEnvironmentVariable("CORVANE_SOURCE_DIR", QStringLiteral(CORVANE_SOURCE_DIR)))
        .filePath(QStringLiteral("bench/report/weekly.rpt"));
}

// Rows of 40 codes over ten weeks; costs are exact amounts.
std::shared_ptr<report::MemoryRowSource> makeRows(int count) {
    auto rows = std::make_shared<report::MemoryRowSource>(QStringList{
        "Code", "CodeDescription", "Description", "ResDate", "ResQuantity", "ResUnitCost", "Cost"});
    rows->reserve(count);
    const QDate origin(2004, 7, 12);
    for (int i = 0; i < count; ++i) {
        const int code = (i * 7919) % 40;
        const int kind = (i * 104729) % 60;
        const qint64 raw = 100000 + (i * 2654435761LL) % 50000000; // 10.0000 to 5,010.0000
        const vb::Currency unit = vb::Currency::fromRaw(raw);
        const int qty = 1 + i % 5;
        rows->addRow({Value::string(QStringLiteral("C%1").arg(code, 3, 10, QLatin1Char('0'))),
                      Value::string(QStringLiteral("Agency number %1").arg(code)),
                      Value::string(QStringLiteral("Kind %1, Type %2").arg(kind).arg(kind % 4 + 1)),
                      Value::dateTime(QDateTime(origin.addDays(i % 70), QTime(0, 0))), Value::number(qty),
                      Value::currency(unit), Value::currency(unit * qty)});
    }
    return rows;
}

long residentKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

std::unique_ptr<report::Report> openReport(const std::shared_ptr<report::RowSource>& rows) {
    auto r = report::Report::open(templatePath());
    r->setDataSource(rows);
    return r;
}

// The preview draws a page at 100 % on a 96 dpi screen.
QImage previewImage(const report::Document& doc) {
    const double scale = 96.0 / 1440.0;
    const QSize t = doc.pageSizeTwips();
    QImage img(qRound(t.width() * scale), qRound(t.height() * scale), QImage::Format_ARGB32_Premultiplied);
    return img;
}

void renderInto(QImage& img, const report::Document& doc, int page) {
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(96.0 / 1440.0, 96.0 / 1440.0);
    doc.renderPage(p, page);
}

void BM_FirstPreviewPage(benchmark::State& state) {
    const auto rows = makeRows(static_cast<int>(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        auto r = openReport(rows);
        const auto doc = r->format();
        QImage img = previewImage(*doc);
        renderInto(img, *doc, 0);
        pages = doc->pageCount();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_FirstPreviewPage)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WholeReportToPdf(benchmark::State& state) {
    const auto rows = makeRows(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("weekly.pdf"));
    qint64 size = 0;
    for (auto _ : state) {
        auto r = openReport(rows);
        r->exportTo(report::ExportFormat::Pdf, path);
        size = QFileInfo(path).size();
    }
    state.counters["pdf_kb"] = static_cast<double>(size) / 1024;
}
BENCHMARK(BM_WholeReportToPdf)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Memory a formatted report takes beyond its rows, and what paging through
// every page in the preview adds (nothing should stay behind per page).
void BM_MemoryAsRowsGrow(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto rows = makeRows(count);
    double formatKb = 0, pagingKb = 0, pages = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = residentKb();
        auto r = openReport(rows);
        const auto doc = r->format();
        malloc_trim(0);
        const long formatted = residentKb();
        QImage img = previewImage(*doc);
        renderInto(img, *doc, 0);
        malloc_trim(0);
        const long firstPage = residentKb();
        for (int p = 1; p < doc->pageCount(); ++p)
            renderInto(img, *doc, p);
        malloc_trim(0);
        const long allPages = residentKb();
        formatKb = formatted - before;
        pagingKb = allPages - firstPage;
        pages = doc->pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["formatted_kb"] = formatKb;
    state.counters["formatted_bytes_per_row"] = formatKb * 1024 / count;
    state.counters["paging_growth_kb"] = pagingKb;
}
BENCHMARK(BM_MemoryAsRowsGrow)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
