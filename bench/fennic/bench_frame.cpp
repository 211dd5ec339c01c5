// The frame's database tools over a generated incident (2,000 resources, 10,000 persons, 60
// days, with daily rows from the daily build).
//  - Division Fix beside one hand-written set-based UPDATE per table (a join on incident, code and
//    date), each in a transaction that is rolled back; counter "ratio" = fix / hand-written.
//    Bound: at most 3.
//  - The SQL window showing SELECT * FROM daily, with the peak memory it added and what it still
//    holds after its runs ("held_growth_mb"). Bound: under 1 s.
//  - The spreadsheet export of those rows, at a quarter, half and all of them; counter
//    "rss_growth_mb" is the peak memory the export added. Bound: under 15 s, memory flat.
#include "bench/fennic/fennicbench.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/frame/sqlwindow.h"
#include "fennic/frame/xlsxexport.h"
#include "platform/ado/ado.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

ado::ConnectionPtr g_connection;
QString g_folder;

double timedAndUndone(const QString& sql) {
    g_connection->BeginTrans();
    QElapsedTimer t;
    t.start();
    long affected = 0;
    if (!g_connection->Execute(sql, &affected))
        std::fprintf(stderr, "%s\n", qPrintable(g_connection->Errors().Description()));
    const double ms = t.nsecsElapsed() / 1e6;
    g_connection->RollbackTrans();
    return ms;
}

const QString kHandDaily = QStringLiteral(
    "UPDATE daily d SET divisionid = n.divisionid FROM division o, division n "
    "WHERE d.divisionid = o.divisionid AND n.incidentid = o.incidentid AND n.divisioncode = o.divisioncode "
    "AND n.divisiondate = d.dailydate AND n.divisionid <> d.divisionid");
const QString kHandAirday = QStringLiteral(
    "UPDATE airday a SET divisionid = n.divisionid FROM division o, division n "
    "WHERE a.divisionid = o.divisionid AND n.incidentid = o.incidentid AND n.divisioncode = o.divisioncode "
    "AND n.divisiondate = a.airdate AND n.divisionid <> a.divisionid");

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_DivisionFixBesideHandWrittenUpdate(benchmark::State& state) {
    std::vector<double> fix, hand;
    for (auto _ : state) {
        const QStringList statements = fennic::frmMDIFennic::DivisionFixStatements();
        fix.push_back(timedAndUndone(statements[0]) + timedAndUndone(statements[1]));
        hand.push_back(timedAndUndone(kHandDaily) + timedAndUndone(kHandAirday));
        state.SetIterationTime(fix.back() / 1000);
    }
    state.counters["fix_ms"] = median(fix);
    state.counters["hand_ms"] = median(hand);
    state.counters["ratio"] = median(fix) / std::max(median(hand), 0.001);
}
BENCHMARK(BM_DivisionFixBesideHandWrittenUpdate)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// What the process holds now; the peak above stays at the largest earlier benchmark's.
long residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void BM_SpreadsheetExport(benchmark::State& state) {
    auto rs = ado::Recordset::create();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    const long total =
        g_connection->Execute(QStringLiteral("SELECT count(*) FROM daily"))->Value(0).toLongLong();
    rs->Open(QStringLiteral("SELECT * FROM daily ORDER BY dailyid LIMIT %1").arg(total * state.range(0) / 4),
             g_connection, ado::CursorType::Static, ado::LockType::ReadOnly);
    const long before = peakKb();
    for (auto _ : state) {
        const fennic::XlsxResult r = fennic::WriteXlsx(rs, g_folder, fennic::ExportKind::Query);
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.error));
            break;
        }
        QFile::remove(r.path);
    }
    state.counters["rows"] = rs->RecordCount();
    state.counters["rss_growth_mb"] = (peakKb() - before) / 1024.0;
}
// Smallest first, so that a growing peak shows in the larger runs.
BENCHMARK(BM_SpreadsheetExport)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqlWindowShowsAllDailyRows(benchmark::State& state) {
    fennic::frmSQL window;
    window.resize(900, 600);
    window.show();
    window.txtSQL->setPlainText(QStringLiteral("SELECT * FROM daily"));
    const long before = peakKb(), held = residentKb();
    for (auto _ : state) {
        window.ExecuteSQL();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab().toImage().constBits());
        state.counters["rows"] = window.TBDGridQuery->rowCount();
    }
    state.counters["rss_growth_mb"] = (peakKb() - before) / 1024.0;
    state.counters["held_growth_mb"] = (residentKb() - held) / 1024.0;
}
BENCHMARK(BM_SqlWindowShowsAllDailyRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fennicbench::GeneratedIncident incident([](ado::Connection& c, const generator::Result&) {
        // Daily rows from the daily build, then divisions per incident, code and day, and every
        // row pointed at its code's division of the incident's first day, for the fix to move.
        c.Execute(QStringLiteral(
            "INSERT INTO division (divisionid, incidentid, divisioncode, shiftid, divisiondate) "
            "SELECT row_number() OVER (), i.incidentid, c.code, 1, d.day FROM incidents i "
            "CROSS JOIN (VALUES ('A'), ('B'), ('C')) c(code) "
            "CROSS JOIN (SELECT DISTINCT dailydate AS day FROM daily) d"));
        c.Execute(QStringLiteral(
            "UPDATE daily x SET divisionid = (SELECT min(v.divisionid) FROM division v JOIN resources r ON "
            "r.incidentid = v.incidentid WHERE r.resourceid = x.resourceid AND v.divisioncode = "
            "CASE x.dailyid % 3 WHEN 0 THEN 'A' WHEN 1 THEN 'B' ELSE 'C' END)"));
        c.Execute(QStringLiteral(
            "UPDATE airday x SET divisionid = (SELECT min(v.divisionid) FROM division v JOIN resources r ON "
            "r.incidentid = v.incidentid WHERE r.resourceid = x.resourceid AND v.divisioncode = 'A')"));
    });
    if (!incident.error.isEmpty()) {
        std::fprintf(stderr, "bench_fennic_frame: %s\n", qPrintable(incident.error));
        return 1;
    }
    g_connection = incident.connection;
    g_folder = incident.server.path();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_connection->Close();
    return 0;
}
