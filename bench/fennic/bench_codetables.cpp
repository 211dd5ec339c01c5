// The code-table windows over full tables.
//  - Rates window: 200,000 l_rates rows (2,000 kinds x 10 rate types x 5 rate groups x 2 areas);
//    choosing another kind until its matrix is painted. Bound: under 100 ms.
//  - Kind editor: 2,000 kinds with full group lists; opened until its first page is painted.
//    Bound: under 500 ms.
#include "bench/support/benchserver.h"
#include "fennic/codetables/listeditors.h"
#include "fennic/codetables/ratewindows.h"
#include "fennic/frame/basdatabase.h"
#include "platform/ado/ado.h"
#include "platform/forms/grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

ado::ConnectionPtr g_connection;

void run(const QString& sql) {
    if (!g_connection->Execute(sql))
        std::fprintf(stderr, "%s\n", qPrintable(g_connection->Errors().Description()));
}

void BM_RatesWindowShowsAnotherKind(benchmark::State& state) {
    fennic::frmRateTest window;
    window.resize(1000, 600);
    window.show();
    QApplication::processEvents();
    int row = 0;
    for (auto _ : state) {
        row = (row + 397) % window.tdbGridKind->rowCount();
        QElapsedTimer t;
        t.start();
        window.tdbGridKind->setRow(row);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.tdbGridRate->grab().toImage().constBits());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["kinds"] = window.tdbGridKind->rowCount();
    state.counters["rate_cells"] = window.matrix.rateTypes() * window.matrix.rateGroups();
}
BENCHMARK(BM_RatesWindowShowsAnotherKind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_KindEditorFirstPage(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        fennic::frmKind window;
        window.resize(900, 500);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab().toImage().constBits());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["kinds"] = window.mlRecordCount;
    }
}
BENCHMARK(BM_KindEditorFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    QString error;
    if (!server.start(QStringLiteral("bench"), &error)) {
        std::fprintf(stderr, "bench_fennic_codetables: %s\n", qPrintable(error));
        return 1;
    }
    g_connection = server.connect(QStringLiteral("bench"), &error);
    if (!g_connection) {
        std::fprintf(stderr, "bench_fennic_codetables: %s\n", qPrintable(error));
        return 1;
    }
    // 2,000 kinds in all, 10 rate types, 5 rate groups, 2 areas, and 40 groups in each report
    // group the kinds name.
    run(QStringLiteral("DELETE FROM l_rates"));
    run(QStringLiteral(
        "INSERT INTO l_kind (kindcode, kinddesc) SELECT chr((85 + n / 1000)::int) || lpad((n % 1000)::text, "
        "3, '0'), 'Bench kind ' || n FROM generate_series(0, 1999 - (SELECT count(*) FROM l_kind)) n"));
    run(QStringLiteral("INSERT INTO l_ratetype (ratetypeid, ratetypecode, description, monetary) VALUES "
                       "(101, 'BX1', 'Bench 1', 1), (102, 'BX2', 'Bench 2', 1), (103, 'BX3', 'Bench 3', 1)"));
    run(QStringLiteral(
        "INSERT INTO l_rategroup (rategroupid, rategroupcode, description) VALUES (5, 'TRB', 'Tribal')"));
    run(QStringLiteral("INSERT INTO l_ratearea (areaid, description, status) VALUES (2, 'North', 'A')"));
    run(QStringLiteral("INSERT INTO l_kindgrouprpt (kindluid, kindrptgroup, groupcode, kdescription) "
                       "SELECT 1000 + g * 100 + n, r, 'G' || n, 'Group ' || n FROM generate_series(0, 39) n, "
                       "(VALUES ('KindLike', 1), ('KindGroup', 2), ('Graph', 3), ('CAT1A', 4), ('CAT1B', 5)) "
                       "AS x(r, g)"));
    run(QStringLiteral(
        "UPDATE l_kind SET kindlike = 1100 + length(kinddesc) % 40, kindgroup = 1200 + "
        "length(kinddesc) % 40, graphgroup = 1300, cat1a = 1400, cat1b = 1500, dailyformid = 1, "
        "ratetypeid = 1, direct = 1"));
    run(QStringLiteral(
        "INSERT INTO l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost, comment, "
        "updateddate, standard) SELECT (SELECT coalesce(max(ratesid), 0) FROM l_rates) + row_number() OVER "
        "(), "
        "k.kindcode, t.ratetypeid, g.rategroupid, "
        "a.areaid, 100 + t.ratetypeid + g.rategroupid * 0.25, 'bench', '2024-01-01', 0 FROM l_kind k, "
        "l_ratetype t, l_rategroup g, l_ratearea a"));
    run(QStringLiteral("VACUUM ANALYZE"));
    ado::RecordsetPtr rs = g_connection->Execute(QStringLiteral("SELECT count(*) FROM l_rates"));
    std::fprintf(stderr, "l_rates rows: %s\n", rs ? qPrintable(rs->Value(0).toString()) : "?");
    fennic::UseConnection(g_connection, QStringLiteral("(local)"), QStringLiteral("bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fennic::UseConnection(nullptr, {}, {});
    g_connection->Close();
    return 0;
}
