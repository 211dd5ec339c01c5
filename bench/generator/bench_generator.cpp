// Generating the reference incident: 2,000 resources, 10,000 persons, 60 days
// (the bound is 30 s), on a throwaway server of its own.
#include "bench/generator/generator.h"
#include "database/suitedb.h"
#include "platform/server/localserver.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_GenerateIncident(benchmark::State& state) {
    QTemporaryDir dir(QStringLiteral("/tmp/cvg-XXXXXX"));
    // QTemporaryDir makes a directory that its owner alone can enter. The added execute bit for
    // others lets a process under another account reach known paths below it without listing it.
    QFile::setPermissions(dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    server::LocalServer s({dir.path() + QStringLiteral("/d"), dir.path() + QStringLiteral("/s.ini"), true});
    QString error;
    if (!s.ensureRunning(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // Numbers the databases, gen_0 and so on, so that each iteration fills a fresh one.
    int run = 0;
    for (auto _ : state) {
        // Creating the empty suite database is kept out of the measured time, which covers
        // Generate alone.
        state.PauseTiming();
        const QString name = QStringLiteral("gen_%1").arg(run++);
        if (!suitedb::createSuiteDatabase(s, name, &error)) state.SkipWithError(qPrintable(error));
        state.ResumeTiming();
        generator::Options o;
        o.resources = int(state.range(0));
        o.persons = int(state.range(1));
        o.days = int(state.range(2));
        generator::Result r;
        if (!generator::Generate(s.adminConnInfo(name), o, &r, &error))
            state.SkipWithError(qPrintable(error));
        state.counters["person_posts"] = r.personsPosts;
    }
    s.destroy();
}
// The arguments are resources, persons and days, read by position through state.range.
BENCHMARK(BM_GenerateIncident)->Args({2000, 10000, 60})->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
