// The Merge button's work on two generated incidents (2,000 resources, 10,000 persons, 60 days
// each): key shift, row copy, counter sync and the result's archive, beside a baseline that
// moves the same rows from A into an empty database with COPY and writes one archive.
// Bound: 3x the baseline. Each phase's time is printed.
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "database/suitedb.h"
#include "lurrawizard/merge.h"
#include "lurrawizard/progress.h"
#include "platform/ado/connection.h"
#include "platform/ado/copy.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Times the merge's phases by the lines it writes.
class PhaseClock : public lurra::Progress {
public:
    void log(lurra::ListKind, const QString& text, bool detail) override {
        if (detail) return;
        const qint64 now = m_clock.elapsed();
        if (!m_last.isEmpty()) std::printf("  %-60s %8lld ms\n", qPrintable(m_last), now - m_mark);
        m_last = text;
        m_mark = now;
    }
    void setStatus(lurra::ListKind, int, int) override {}
    PhaseClock() { m_clock.start(); }
    // The merge's first line starts its first phase; the check's lines before it are not timed.
    void start() {
        m_clock.restart();
        m_last.clear();
        m_mark = 0;
    }

private:
    QElapsedTimer m_clock;
    QString m_last;
    qint64 m_mark = 0;
};

} // namespace

int main(int argc, char** argv) {
    benchsupport::BenchServer bench;
    // The library shows its busy pointer while it connects: a GUI application, off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qputenv("CORVANE_DATABASE_DIR", (bench.path() + QStringLiteral("/Database")).toUtf8());
    QString error;
    generator::Options options;
    if (!bench.startGenerated(QStringLiteral("fire_a"), options, nullptr, &error)) {
        std::fprintf(stderr, "bench_lurrawizard: %s\n", qPrintable(error));
        return 1;
    }
    options.seed = 2;
    for (const char* name : {"fire_b", "baseline"})
        if (!suitedb::createSuiteDatabase(bench.local(), QString::fromLatin1(name), &error)) {
            std::fprintf(stderr, "bench_lurrawizard: %s\n", qPrintable(error));
            return 1;
        }
    if (!generator::Generate(bench.local().adminConnInfo(QStringLiteral("fire_b")), options, nullptr,
                             &error)) {
        std::fprintf(stderr, "bench_lurrawizard: %s\n", qPrintable(error));
        return 1;
    }
    PhaseClock clock;
    lurra::Context context;
    context.progress = &clock;
    context.programFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../../lurrawizard");
    context.workFolder = bench.path() + QStringLiteral("/work");
    context.serverName = server::LocalServer::instanceName();
    context.loginPassword = server::Credentials().password(context.serverName, QStringLiteral("VESAPP"));
    lurra::WizardServer srv(context);
    const QString folder = server::databaseFolder();
    server::Failure f;
    if (!srv.makeWorkCopy(folder + QStringLiteral("/fire_a.mdf"), QStringLiteral("w_o_r_k_a"), &f) ||
        !srv.makeWorkCopy(folder + QStringLiteral("/fire_b.mdf"), QStringLiteral("w_o_r_k_b"), &f)) {
        std::fprintf(stderr, "bench_lurrawizard: %s\n", qPrintable(f.text));
        return 1;
    }

    lurra::Merge merge(context, srv);
    merge.sourceAPath = folder + QStringLiteral("/fire_a.mdf");
    merge.sourceBPath = folder + QStringLiteral("/fire_b.mdf");
    merge.targetDBPath = folder + QStringLiteral("/merged.mdf");
    merge.newDatabaseName = QStringLiteral("merged");
    merge.instructionFile = context.programFile(QStringLiteral("Lurra_4x.txt"));
    merge.sourceVersion = merge.destinationVersion = QStringLiteral("5.01.00");
    if (!merge.initialize()) {
        std::fprintf(stderr, "bench_lurrawizard: the check failed\n");
        return 1;
    }
    // The baseline: the same tables' rows from A into an empty database, then one archive.
    QStringList tables;
    for (const lurra::PTable& t : merge.model.tables)
        tables << t.tableName();
    ado::ConnectionPtr a = bench.connect(QStringLiteral("fire_a"), &error);
    ado::ConnectionPtr base = bench.connect(QStringLiteral("baseline"), &error);
    QElapsedTimer t;
    t.start();
    for (const QString& table : tables) {
        lurra::Sql s(a);
        QStringList columns;
        for (const QString& c : s.columns(table))
            columns << lurra::q(c);
        if (!ado::CopyBetween(
                *a, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), lurra::q(table)),
                *base, lurra::q(table), columns))
            std::fprintf(stderr, "baseline copy of %s failed: %s\n", qPrintable(table),
                         qPrintable(base->Errors().Description()));
    }
    const qint64 copied = t.elapsed();
    server::AdminConnection c;
    srv.open(c, &f);
    server::dumpDatabase(c, QStringLiteral("baseline"), bench.path() + QStringLiteral("/baseline.mdf"), &f);
    const qint64 baseline = t.elapsed();
    std::printf("Baseline: copy %lld ms, archive %lld ms, total %lld ms\n", copied, baseline - copied,
                baseline);

    std::printf("Merge phases:\n");
    clock.start();
    t.restart();
    const bool ok = merge.copyTables();
    const qint64 merged = t.elapsed();
    clock.log(lurra::ListKind::Merge, QStringLiteral("(end)"), false);
    std::printf("Merge: %s in %lld ms; merge / baseline: %.2f (bound 3.00)\n", ok ? "done" : "FAILED", merged,
                baseline > 0 ? static_cast<double>(merged) / static_cast<double>(baseline) : 0.0);
    srv.releaseWork(QStringLiteral("w_o_r_k_a"));
    srv.releaseWork(QStringLiteral("w_o_r_k_b"));
    return ok ? 0 : 1;
}
