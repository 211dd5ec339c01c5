// First start of the private server (with initdb) and a later start.
#include "platform/server/localserver.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_FirstStart(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir(QStringLiteral("/tmp/cvb-XXXXXX"));
        QFile::setPermissions(dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        server::LocalServer s(
            {dir.path() + QStringLiteral("/d"), dir.path() + QStringLiteral("/s.ini"), false});
        state.ResumeTiming();
        QString error;
        if (!s.ensureRunning(&error)) state.SkipWithError(qPrintable(error));
        state.PauseTiming();
        s.destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LaterStart(benchmark::State& state) {
    QTemporaryDir dir(QStringLiteral("/tmp/cvb-XXXXXX"));
    QFile::setPermissions(dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    server::LocalServer s({dir.path() + QStringLiteral("/d"), dir.path() + QStringLiteral("/s.ini"), false});
    QString error;
    if (!s.ensureRunning(&error)) state.SkipWithError(qPrintable(error));
    for (auto _ : state) {
        state.PauseTiming();
        s.stop();
        state.ResumeTiming();
        if (!s.ensureRunning(&error)) state.SkipWithError(qPrintable(error));
    }
    s.destroy();
}
BENCHMARK(BM_LaterStart)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
