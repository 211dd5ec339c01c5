// The report statements over a generated incident (2,000 resources, 10,000 persons, 60 days,
// daily rows from the daily build, some kinds overhead personnel), side by side with a plain
// SELECT of the same incident's daily and air-day rows. Every statement is opened as the
// report opens it: run on the program's connection and read into a recordset.
//  - Weekly Summary (Agency, all assignments, entire range).
//  - Cumulative Cost Detail (Agency, plain report, all assignments, entire range).
// Counter "ratio" = report statement / plain SELECT (medians). Bound: at most 2.
#include "bench/fennic/fennicbench.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/reports/queries/reportqueries.h"
#include "platform/ado/ado.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

ado::ConnectionPtr g_connection;
int g_incidentId = 0;

const QString kPlainCostRows = QStringLiteral(
    "SELECT D.dailyid, D.resourceid, D.dailydate, D.quantity, D.unitcost, D.units, D.divisionid, D.shiftid,"
    " D.ratetypeid, D.accountingid, D.underutilized, D.costupdatelevel"
    " FROM daily D JOIN resources R ON R.resourceid = D.resourceid WHERE R.incidentid = ?"
    " UNION ALL SELECT A.airdayid, A.resourceid, A.airdate, 1, A.doltotal, 1, A.divisionid, A.shiftid, NULL,"
    " A.accountingid, 0, NULL FROM airday A JOIN resources R ON R.resourceid = A.resourceid WHERE "
    "R.incidentid = ?");

// Milliseconds to open the statement and read every row; the rows it gave.
double timedOpen(const fennic::ReportQuery& q, long* rows) {
    QElapsedTimer t;
    t.start();
    ado::RecordsetPtr rs = fennic::OpenRecordset(q.sql, q.values);
    const double ms = t.nsecsElapsed() / 1e6;
    *rows = rs ? rs->RecordCount() : -1;
    fennic::CloseRecordset(rs);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void besidePlainSelect(benchmark::State& state, fennic::ReportQuery (*build)()) {
    std::vector<double> report, plain;
    long reportRows = 0, plainRows = 0;
    const fennic::ReportQuery plainQuery{kPlainCostRows, {g_incidentId, g_incidentId}};
    for (auto _ : state) {
        fennic::ReportDateFilter = false;
        report.push_back(timedOpen(build(), &reportRows));
        plain.push_back(timedOpen(plainQuery, &plainRows));
        state.SetIterationTime(report.back() / 1000);
    }
    if (reportRows < 0) state.SkipWithError("the report statement failed");
    state.counters["report_ms"] = median(report);
    state.counters["plain_ms"] = median(plain);
    state.counters["ratio"] = median(report) / std::max(median(plain), 0.001);
    state.counters["report_rows"] = double(reportRows);
    state.counters["plain_rows"] = double(plainRows);
}

void BM_WeeklySummaryBesidePlainSelect(benchmark::State& state) {
    besidePlainSelect(state, [] { return fennic::GetWeeklyAgencySQL(g_incidentId, fennic::AssignAll, {}); });
}
BENCHMARK(BM_WeeklySummaryBesidePlainSelect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CumulativeCostDetailBesidePlainSelect(benchmark::State& state) {
    besidePlainSelect(
        state, [] { return fennic::GetCumulativeAgencySQL(g_incidentId, fennic::AssignAll, {}, true); });
}
BENCHMARK(BM_CumulativeCostDetailBesidePlainSelect)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fennicbench::GeneratedIncident incident([](ado::Connection& c, const generator::Result&) {
        // Every fifth kind in use is overhead personnel, so that the plain report leaves rows out.
        c.Execute(QStringLiteral(
            "UPDATE l_kind SET kindlike = (SELECT min(kindluid) FROM l_kindgrouprpt WHERE groupcode = 'OS'"
            " AND kindrptgroup = 'KindLike') WHERE kindcode IN (SELECT kindcode FROM (SELECT DISTINCT "
            "kindcode"
            " FROM resources) k WHERE abs(hashtext(kindcode)) % 5 = 0)"));
    });
    if (!incident.error.isEmpty()) {
        std::fprintf(stderr, "bench_fennic_reportqueries: %s\n", qPrintable(incident.error));
        return 1;
    }
    g_connection = incident.connection;
    g_incidentId = incident.made.incidentId;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_connection->Close();
    return 0;
}
