// The time-recording program from its start to the main window with the lookups loaded,
// on a generated incident of 10,000 persons. Bound: under 1 s.
#include "bench/dalvo/dalvobench.h"
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "corvane/security.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

QString g_database;

void BM_StartToMainWindow(benchmark::State& state) {
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<dalvo::frmMain> main = dalvo::StartDalvo({});
        if (!main) {
            state.SkipWithError("the program did not start");
            break;
        }
        QApplication::processEvents();
        const QImage frame = main->grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        state.counters["incident"] = dalvo::gIncidentID;
        main->close();
        main.reset();
        dalvo::ResetGlobals();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_StartToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    g_database = QStringLiteral("bench");
    generator::Options options;
    options.persons = 10000;
    generator::Result made;
    if (!server.startGenerated("bench_dalvo_startup", g_database, options, &made)) return 1;
    std::fprintf(stderr, "incident %d: %d resources, %d persons, %d person postings\n", made.incidentId,
                 made.resources, made.persons, made.personsPosts);
    dalvobench::PointDalvoAt(g_database, made.incidentId);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    corvane::Security().CloseDBConn();
    return 0;
}
