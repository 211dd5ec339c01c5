// The console's backup and restore on a generated incident (2,000 resources, 10,000 persons,
// 60 days), each beside the plain tool run it is built on, in one run: Backup Now (dump,
// verify, rename; bound: 2x a plain pg_dump -Fc) and a restore under a new name (restore,
// rights, record; bound: 1.5x a plain pg_restore into an empty database).
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "keystead/clsdbutils.h"
#include "keystead/console/backup.h"
#include "keystead/console/session.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <benchmark/benchmark.h>

#include <map>

namespace {

benchsupport::BenchServer* g_server = nullptr;
const QString kDatabase = QStringLiteral("bench");
std::map<std::string, double> g_mean;
int g_restores = 0;

QString file(const QString& name) {
    return g_server->path() + QLatin1Char('/') + name;
}

bool tool(const QString& name, const QStringList& args, const QString& password) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(server::LocalServer::pgBinary(name), args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

QStringList where(const QString& user, const QString& database) {
    const server::Endpoint e = g_server->local().endpoint();
    return {QStringLiteral("--host=") + e.host, QStringLiteral("--port=") + QString::number(e.port),
            QStringLiteral("--username=") + user, QStringLiteral("--dbname=") + database};
}

void record(benchmark::State& state, const char* name, double total) {
    g_mean[name] = total / static_cast<double>(state.iterations());
    state.counters["mean_ms"] = g_mean[name];
}

void BM_PlainDump(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        QFile::remove(file("plain.dump"));
        QElapsedTimer t;
        t.start();
        if (!tool(QStringLiteral("pg_dump"),
                  QStringList{QStringLiteral("--format=custom"),
                              QStringLiteral("--file=") + file("plain.dump")} +
                      where(QStringLiteral("vesapp"), kDatabase),
                  keystead::session().SessionPassword))
            state.SkipWithError("pg_dump failed");
        total += t.nsecsElapsed() / 1e6;
    }
    record(state, "dump", total);
}

void BM_BackupNow(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        server::Failure f;
        if (!keystead::BackupDatabase(kDatabase, file("now.BAK"), &f))
            state.SkipWithError(qPrintable(f.text));
        total += t.nsecsElapsed() / 1e6;
    }
    record(state, "backup", total);
}

void BM_PlainRestore(benchmark::State& state) {
    double total = 0;
    const server::LocalServer& admin = g_server->local();
    for (auto _ : state) {
        const QString name = QStringLiteral("plain_%1").arg(++g_restores);
        admin.execute(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name));
        QElapsedTimer t;
        t.start();
        if (!tool(QStringLiteral("pg_restore"),
                  QStringList{QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction")} +
                      where(admin.adminUser(), name) + QStringList{file("plain.dump")},
                  admin.adminPassword()))
            state.SkipWithError("pg_restore failed");
        total += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        admin.execute(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE %1").arg(name));
        state.ResumeTiming();
    }
    record(state, "restore", total);
}

void BM_RestoreNewName(benchmark::State& state) {
    double total = 0;
    const server::LocalServer& admin = g_server->local();
    const keystead::Session& s = keystead::session();
    for (auto _ : state) {
        const QString name = QStringLiteral("restored_%1").arg(++g_restores);
        QElapsedTimer t;
        t.start();
        server::AdminConnection c;
        server::Failure f;
        const QString target = server::databaseFolder() + QLatin1Char('/') + name + QStringLiteral(".mdf");
        if (!c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, &f) ||
            !server::restoreNewDatabase(admin, name, file("now.BAK"),
                                        keystead::SuiteRestore({s.SessionLogin, s.SessionPassword}), &f) ||
            !server::copyArchive(file("now.BAK"), target, &f) || !server::recordFile(c, name, target, &f))
            state.SkipWithError(qPrintable(f.text));
        total += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        c.close();
        admin.execute(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE %1").arg(name));
        QFile::remove(target);
        state.ResumeTiming();
    }
    record(state, "restore_new_name", total);
}

BENCHMARK(BM_PlainDump)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupNow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainRestore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreNewName)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchsupport::BenchServer server;
    g_server = &server;
    QCoreApplication app(argc, argv);
    qputenv("CORVANE_DATABASE_DIR", (server.path() + QStringLiteral("/Database")).toUtf8());
    generator::Result made;
    if (!server.startGenerated("bench_keystead", kDatabase, generator::Options(), &made)) return 1;
    keystead::Session& s = keystead::session();
    s.SessionServer = QStringLiteral("(local)");
    s.SessionLogin = QStringLiteral("VESAPP");
    s.SessionPassword = server::Credentials().password(QStringLiteral("(local)"), QStringLiteral("VESAPP"));
    std::fprintf(stderr, "incident %d: %d person postings\n", made.incidentId, made.personsPosts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_mean["dump"] > 0 && g_mean["restore"] > 0)
        std::printf("Backup Now / pg_dump: %.2f (bound 2.00); restore under a new name / pg_restore: %.2f "
                    "(bound 1.50)\n",
                    g_mean["backup"] / g_mean["dump"], g_mean["restore_new_name"] / g_mean["restore"]);
    return 0;
}
