// The personnel windows on a generated incident (2,000 resources, 10,000 persons, 60 days).
// Bounds: the personnel search and the personnel screen open and paint in 1 s; a search by
// last-name fragment and status in 300 ms; the largest crew's roster with its counts in 300 ms.
#include "bench/dalvo/dalvobench.h"
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "corvane/security.h"
#include "dalvo/personnel/frmpersonnel.h"
#include "dalvo/personnel/frmsearch.h"
#include "dalvo/personnel/personlists.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/startup.h"
#include "platform/ado/ado.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

qint32 g_largestCrew = 0;

template <typename Window> void openAndPaint(benchmark::State& state) {
    for (auto _ : state) {
        Window window;
        window.resize(1200, 800);
        window.show();
        window.tbFormOpen();
        QApplication::processEvents();
        const QImage frame = window.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_PersonnelSearchOpens(benchmark::State& state) {
    openAndPaint<dalvo::frmPersonnelFilter>(state);
}
BENCHMARK(BM_PersonnelSearchOpens)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PersonnelScreenOpens(benchmark::State& state) {
    openAndPaint<dalvo::frmPersonnel>(state);
}
BENCHMARK(BM_PersonnelScreenOpens)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SearchByLastNameAndStatus(benchmark::State& state) {
    std::array<QString, 7> boxes;
    boxes[2] = QStringLiteral("SM");
    boxes[4] = QStringLiteral("C");
    for (auto _ : state) {
        const dalvo::BoundStatement s =
            dalvo::PersonnelSearchStatement(boxes, true, false, dalvo::gIncidentID);
        ado::Recordset rs;
        rs.SetCursorLocation(ado::CursorLocation::Client);
        if (!rs.Open(s.sql, dalvo::gConnection, s.params, ado::CursorType::Static, ado::LockType::ReadOnly)) {
            state.SkipWithError("the search failed");
            break;
        }
        state.counters["rows"] = rs.RecordCount();
    }
}
BENCHMARK(BM_SearchByLastNameAndStatus)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RosterOfTheLargestCrew(benchmark::State& state) {
    dalvo::frmCrewRoster roster;
    roster.resize(1200, 800);
    roster.show();
    roster.tbFormOpen();
    for (auto _ : state) {
        roster.chooseCrew(0, g_largestCrew);
        QApplication::processEvents();
        const QImage frame = roster.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_RosterOfTheLargestCrew)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    const QString database = QStringLiteral("bench");
    generator::Result made;
    if (!server.startGenerated("bench_dalvo_personnel", database, generator::Options(), &made)) return 1;
    dalvobench::PointDalvoAt(database, made.incidentId);
    std::unique_ptr<dalvo::frmMain> main = dalvo::StartDalvo({});
    if (!main) return 1;
    ado::Recordset rs;
    if (rs.Open(QStringLiteral(
                    "SELECT r.ResourceID, count(*) AS n FROM Resources r JOIN Persons p ON p.ResourceID = "
                    "r.ResourceID WHERE r.Collection = 1 AND r.ParentID <> -1 AND r.IncidentID = ? "
                    "GROUP BY r.ResourceID ORDER BY n DESC"),
                dalvo::gConnection, {made.incidentId}, ado::CursorType::ForwardOnly,
                ado::LockType::ReadOnly) &&
        !rs.Eof()) {
        g_largestCrew = rs.Value(0).toInt();
        std::fprintf(stderr, "largest crew %d: %d members\n", g_largestCrew, rs.Value(1).toInt());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    main->close();
    main.reset();
    corvane::Security().CloseDBConn();
    return 0;
}
