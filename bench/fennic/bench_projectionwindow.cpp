// Saving a new 30-day projection in the Projections window over a generated incident (2,000
// resources, 10,000 persons, 60 days, daily rows from the daily build): from the saved group row
// through the projection procedure to its head grid and its first kind's day grid drawn.
// Bound: 1 s.
#include "bench/fennic/fennicbench.h"
#include "fennic/daily/frmprojection.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "platform/ado/ado.h"
#include "platform/forms/grid.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Incident : fennicbench::GeneratedIncident {
    int incidentId = made.incidentId;
};

Incident& incident() {
    static Incident instance;
    return instance;
}

bool typeCell(forms::Grid* g, int row, int column, const QVariant& value) {
    return g->model()->setData(g->model()->index(row, column), value, Qt::EditRole);
}

void BM_SaveNewProjection(benchmark::State& state) {
    if (!incident().error.isEmpty()) {
        state.SkipWithError(qPrintable(incident().error));
        return;
    }
    fennic::frmProjection window;
    window.resize(1000, 800);
    window.show();
    QApplication::processEvents();
    forms::Grid* g = window.tdbGridProjectionGroup;
    int heads = 0, days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int added = g->rowCount();
        typeCell(g, added, fennic::frmProjection::kGroupIncident, incident().incidentId);
        typeCell(g, added, fennic::frmProjection::kGroupDays, 30);
        typeCell(g, added, fennic::frmProjection::kGroupName, QStringLiteral("Next month"));
        state.ResumeTiming();
        // The save: the row written, the procedure run, the grids loaded and drawn.
        g->update();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab().toImage().constBits());
        state.PauseTiming();
        heads = window.tdbGridProjectionHead->rowCount();
        days = window.tdbGridProjection->rowCount();
        if (heads == 0 || days != 30) state.SkipWithError("the new projection did not show");
        window.cmdDelete_Click();
        state.ResumeTiming();
    }
    state.counters["kinds"] = heads;
    state.counters["days"] = days;
}
BENCHMARK(BM_SaveNewProjection)->Unit(benchmark::kMillisecond)->Iterations(5);

// The projection procedure alone, for the share of the save it takes.
void BM_ProjectionProcedureAlone(benchmark::State& state) {
    if (!incident().error.isEmpty()) {
        state.SkipWithError(qPrintable(incident().error));
        return;
    }
    const ado::ConnectionPtr c = incident().connection;
    c->Execute(
        QStringLiteral("INSERT INTO projectiongroup VALUES (999999, ?, current_date + 1, 30, 'Alone')"),
        {incident().incidentId});
    for (auto _ : state)
        c->Execute(QStringLiteral("SELECT usp_projection_manager(999999, 'INSERT')"));
    c->Execute(QStringLiteral("DELETE FROM projection WHERE projectiongroupid = 999999"));
    c->Execute(QStringLiteral("DELETE FROM projectiongroup WHERE projectiongroupid = 999999"));
}
BENCHMARK(BM_ProjectionProcedureAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
