// The check-in reports on a generated incident (2,000 resources, 10,000 persons, 60 days): a
// custom report over every resource to its first preview page (bound 1 s) and to a text file
// (1 s), the all-persons table print to PDF (5 s), and the read-only run of that statement
// beside a plain open of it (at most 1.2 times as long).
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "bench/tovan/tovanbench.h"
#include "corvane/security.h"
#include "platform/ado/readonlyrun.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/startup.h"
#include "tovan/frame/tableview.h"
#include "tovan/reports/checkout.h"
#include "tovan/reports/customoutput.h"
#include "tovan/reports/previewcustom.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char* const kEveryResource = "select requestnumber, name, kinddesc, agencycode, status, checkindate, "
                                   "numberpersonnel from q_basic_rpts order by requestnumber";

bool started() {
    static bool ok = tovan::StartProgram();
    return ok;
}

void BM_CustomPreviewFirstPage(benchmark::State& state) {
    if (!started()) {
        state.SkipWithError("the program did not start");
        return;
    }
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QString sql = QString::fromLatin1(kEveryResource);
        tovan::RunCustomReport(sql, QStringLiteral("Every resource"), 1, 1);
        QApplication::processEvents();
        const QImage page = tovan::PreviewCustomForm()->VSPrinter1->grabPage();
        benchmark::DoNotOptimize(page.constBits());
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["pages"] = tovan::PreviewCustomForm()->VSPrinter1->pageCount();
}
BENCHMARK(BM_CustomPreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CustomTextFile(benchmark::State& state) {
    if (!started()) {
        state.SkipWithError("the program did not start");
        return;
    }
    QTemporaryDir dir;
    double worstMs = 0;
    for (auto _ : state) {
        forms::DialogScript script;
        script.input(dir.filePath(QStringLiteral("every.txt")));
        QElapsedTimer t;
        t.start();
        QString sql = QString::fromLatin1(kEveryResource);
        tovan::RunCustomReport(sql, QStringLiteral("Every resource"), 2, 1);
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_CustomTextFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AllPersonsTablePrint(benchmark::State& state) {
    if (!started()) {
        state.SkipWithError("the program did not start");
        return;
    }
    QTemporaryDir dir;
    report::setPrinterFactory([&dir]() -> std::unique_ptr<QPrinter> {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir.filePath(QStringLiteral("persons.pdf")));
        return p;
    });
    tovan::frmTableView* view = tovan::OpenTableView();
    view->ToolbarClick(9);
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        tovan::PrintTableView();
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["rows"] = view->grd_allpersons->rowCount();
    report::setPrinterFactory(nullptr);
    view->ToolbarClick(1);
}
BENCHMARK(BM_AllPersonsTablePrint)->Unit(benchmark::kMillisecond)->Iterations(3);

// Side by side in one run: 0 the read-only run, 1 a plain open.
void BM_ReadOnlyRunBesidePlainOpen(benchmark::State& state) {
    if (!started()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const QString sql = QString::fromLatin1(kEveryResource);
    for (auto _ : state) {
        ado::RecordsetPtr rs;
        if (state.range(0) == 0) {
            rs = ado::OpenReadOnly(tovan::gCheckinConnection, sql);
        } else {
            rs = ado::Recordset::create();
            rs->SetCursorLocation(ado::CursorLocation::Client);
            if (!rs->Open(sql, tovan::gCheckinConnection, QVariantList{}, ado::CursorType::Static,
                          ado::LockType::ReadOnly))
                rs.reset();
        }
        if (!rs) {
            state.SkipWithError("the statement failed");
            break;
        }
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}
BENCHMARK(BM_ReadOnlyRunBesidePlainOpen)
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return tovanbench::RunTovanBenchmarks(argc, argv, "bench_tovan_reports");
}
