// The check-in program on a generated incident (2,000 resources, 10,000 persons, 60 days):
// the start to a shown table view with its lookups and statistics (bound 1 s), the resource
// grid's refresh in request-number order with a filter and the all-persons refresh to the
// first paint (300 ms each), and the quick statistics (200 ms).
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "bench/tovan/tovanbench.h"
#include "corvane/security.h"
#include "platform/forms/grid.h"
#include "platform/profile/profile.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/startup.h"
#include "tovan/frame/tableview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

// The grid painted once, as a user first sees it.
void paint(QWidget* w) {
    QApplication::processEvents();
    const QImage frame = w->grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
}

void BM_StartToTableView(benchmark::State& state) {
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!tovan::StartProgram()) {
            state.SkipWithError("the program did not start");
            break;
        }
        paint(tovan::MainForm());
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        state.counters["rows"] = tovan::OpenTableView()->grd_tableview->rowCount();
        tovanbench::CloseTovan();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_StartToTableView)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Refreshes(benchmark::State& state) {
    if (!tovan::StartProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    tovan::frmTableView* view = tovan::OpenTableView();
    view->setFilterCell(2, QStringLiteral("A OR B OR C OR D OR E"));
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        switch (state.range(0)) {
        case 0:
            view->RefreshTableView(QStringLiteral(" order by RequestNumber"));
            paint(view->grd_tableview);
            break;
        case 1:
            view->RefreshAllPersons(QStringLiteral(" order by FullName"));
            paint(view->grd_allpersons);
            break;
        default:
            view->calc_quickstats();
            break;
        }
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["rows"] =
        state.range(0) == 1 ? view->grd_allpersons->rowCount() : view->grd_tableview->rowCount();
    tovanbench::CloseTovan();
}
// 0: resources in request-number order with a filter; 1: all persons; 2: quick statistics.
BENCHMARK(BM_Refreshes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return tovanbench::RunTovanBenchmarks(argc, argv, "bench_tovan_frame");
}
