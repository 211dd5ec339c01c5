// Connecting through the library to the local server with server and database given,
// the log-in history written as part of it. Bound: under 200 ms.
#include "corvane/security.h"
#include "database/logins.h"
#include "database/suitedb.h"
#include "platform/ado/ado.h"
#include "platform/server/localserver.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString g_database;
QString g_ini;

void BM_ConnectWithNamesGiven(benchmark::State& state) {
    corvane::Security security;
    for (auto _ : state) {
        QString server = QStringLiteral("(local)"), database = g_database;
        const QString text =
            security.dbConnStrMSDE(QStringLiteral("Rusko"), g_ini, server, database, false, {}, {}, {});
        if (text.isEmpty()) {
            state.SkipWithError("no connection");
            break;
        }
    }
    security.CloseDBConn();
}
BENCHMARK(BM_ConnectWithNamesGiven)->Unit(benchmark::kMillisecond)->Iterations(50);

// The part the data-access layer and the server take, for comparison.
void BM_OpenOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto conn = ado::Connection::create();
        if (!conn->Open(QStringLiteral(
                            "provider=SQLOLEDB;user id=QELMS;pwd=%1;initial catalog=%2;data source=(local)")
                            .arg(suitedb::loginPassword(QStringLiteral("QELMS")), g_database))) {
            state.SkipWithError("no connection");
            break;
        }
    }
}
BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A local server of the benchmark's own, so that the user's is left alone.
    QTemporaryDir place(QStringLiteral("/tmp/cvb-XXXXXX"));
    QFile::setPermissions(place.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    qputenv("CORVANE_CLUSTER_DIR", (place.path() + QStringLiteral("/d")).toUtf8());
    qputenv("CORVANE_CLUSTER_CREDENTIALS", (place.path() + QStringLiteral("/s.ini")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (place.path() + QStringLiteral("/config")).toUtf8());
    QApplication app(argc, argv);
    server::LocalServer local(
        {place.path() + QStringLiteral("/d"), place.path() + QStringLiteral("/s.ini"), true});
    QString error;
    g_database = QStringLiteral("bench");
    g_ini = place.path() + QStringLiteral("/rusko.ini");
    if (!local.ensureRunning(&error) || !suitedb::createSuiteDatabase(local, g_database, &error)) {
        std::fprintf(stderr, "bench_corvane_connect: %s\n", qPrintable(error));
        local.destroy();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    local.destroy();
    return 0;
}
