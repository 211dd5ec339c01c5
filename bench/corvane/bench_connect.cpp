// Connecting through the library to the local server with server and database given,
// the log-in history written as part of it. Bound: under 200 ms.
#include "bench/support/benchserver.h"
#include "corvane/logins.h"
#include "corvane/security.h"
#include "platform/ado/ado.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Filled in by main before the benchmarks run, since a benchmark function receives nothing but its
// state.
QString g_database;
QString g_ini;

void BM_ConnectWithNamesGiven(benchmark::State& state) {
    corvane::Security security;
    for (auto _ : state) {
        // Set afresh on each pass, so every call starts from the same two names.
        QString server = QStringLiteral("(local)"), database = g_database;
        const QString text =
            security.dbConnStrMSDE(QStringLiteral("Rusko"), g_ini, server, database, false, {}, {}, {});
        if (text.isEmpty()) {
            state.SkipWithError("no connection");
            // Leaves the loop rather than the function, so the connection is still closed below.
            break;
        }
    }
    security.CloseDBConn();
}
BENCHMARK(BM_ConnectWithNamesGiven)->Unit(benchmark::kMillisecond)->Iterations(50);

// The part the data-access layer and the server take, for comparison.
void BM_OpenOnly(benchmark::State& state) {
    // The connection goes out of scope at the end of each pass, so releasing it is timed along
    // with opening it, as is the password lookup.
    for (auto _ : state) {
        auto conn = ado::Connection::create();
        if (!conn->Open(QStringLiteral(
                            "provider=SQLOLEDB;user id=QELMS;pwd=%1;initial catalog=%2;data source=(local)")
                            .arg(corvane::libraryPassword(QStringLiteral("(local)"), QStringLiteral("QELMS")),
                                 g_database))) {
            state.SkipWithError("no connection");
            break;
        }
    }
}
BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    // Qt reads this when the application object is built, so it has to be set before that. A value
    // already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    QString error;
    g_database = QStringLiteral("bench");
    g_ini = server.path() + QStringLiteral("/rusko.ini");
    // The server is started before any benchmark runs, so its start-up cost stays out of the
    // figures.
    if (!server.start(g_database, &error)) {
        std::fprintf(stderr, "bench_corvane_connect: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
