// The Resources window over a generated incident (2,000 resources, 10,000 persons, 60 days,
// daily rows from one daily build).
//  - Opening the window until its list is drawn. Bound: 1 s.
//  - A filter change (request category, Not Released) until the list is drawn again. Bound: 300 ms.
//  - Moving to another resource with Display Daily on, until its daily or air-day rows are drawn.
//    Bound: 100 ms.
#include "bench/fennic/fennicbench.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/resources/frmresource.h"
#include "platform/ado/ado.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Incident = fennicbench::GeneratedIncident;

Incident& incident() {
    static Incident instance;
    return instance;
}

bool ready(benchmark::State& state) {
    if (incident().error.isEmpty()) return true;
    state.SkipWithError(qPrintable(incident().error));
    return false;
}

void drawn(QWidget* window) {
    QApplication::processEvents();
    benchmark::DoNotOptimize(window->grab().toImage().constBits());
}

void BM_ResourceWindowOpen(benchmark::State& state) {
    if (!ready(state)) return;
    int rows = 0;
    for (auto _ : state) {
        auto window = std::make_unique<fennic::frmResource>();
        window->resize(1200, 800);
        window->show();
        drawn(window.get());
        rows = window->tdbGridResource->rowCount();
        window->close();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ResourceWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResourceFilterChange(benchmark::State& state) {
    if (!ready(state)) return;
    fennic::frmResource window;
    window.resize(1200, 800);
    window.show();
    drawn(&window);
    const QStringList categories = {QStringLiteral("Crews"), QStringLiteral("All Except O/H"),
                                    QStringLiteral("Equipment"), QStringLiteral("All Resources")};
    int step = 0;
    for (auto _ : state) {
        if (step % 5 == 4)
            window.chkReleased->setChecked(!window.chkReleased->isChecked());
        else
            window.cboRequest->setCurrentIndex(window.cboRequest->findText(categories.at(step % 4)));
        ++step;
        drawn(&window);
    }
    state.counters["rows"] = window.tdbGridResource->rowCount();
}
BENCHMARK(BM_ResourceFilterChange)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ResourceMoveWithDisplayDaily(benchmark::State& state) {
    if (!ready(state)) return;
    fennic::frmResource window;
    window.resize(1200, 800);
    window.show();
    window.chkDisplay->setChecked(true);
    drawn(&window);
    forms::Grid* list = window.tdbGridResource;
    const int rows = list->rowCount();
    if (rows < 2) {
        state.SkipWithError("no resources listed");
        return;
    }
    int row = 0, subRows = 0;
    for (auto _ : state) {
        // Every 37th row: resources of every kind, far from the last one read.
        row = (row + 37) % rows;
        list->setRow(row);
        // The grid's row change shows the sub-grid; shown here when nothing took the move yet.
        const QVariant id = list->cellValue(row, 0);
        if (!window.dtaDaily->recordSourceParams().contains(id) &&
            !window.dtaAirDay->recordSourceParams().contains(id))
            window.Display_Daily();
        drawn(&window);
        subRows += window.tdbGridDaily->isVisible()    ? window.tdbGridDaily->rowCount()
                   : window.tdbGridAirDay->isVisible() ? window.tdbGridAirDay->rowCount()
                                                       : 0;
    }
    state.counters["subgrid_rows"] = benchmark::Counter(subRows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResourceMoveWithDisplayDaily)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
