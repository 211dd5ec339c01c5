// The action-plan program on a generated incident with its action plan (three shifts, 60 days:
// 2,700 forms): the Form view and a one-type view (bound 300 ms each) and the Plan view
// (600 ms) of the tree of forms, and the person list of 10,000 persons into a list model
// (200 ms).
#include "bench/rusko/actionplanbench.h"
#include "platform/ado/recordset.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"
#include "rusko/shell/tree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringListModel>
#include <benchmark/benchmark.h>

namespace {

void BM_TreeViews(benchmark::State& state) {
    // 3: the Form view in the main window's tree, shown.
    std::unique_ptr<rusko::mdiMain> main;
    forms::TreeView own;
    forms::TreeView& tree = state.range(0) == 3 ? *(main = std::make_unique<rusko::mdiMain>())->tree() : own;
    if (main) main->show();
    rusko::State().gFormType = QStringLiteral("204");
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bool ok = false;
        switch (state.range(0)) {
        case 0:
            ok = rusko::BuildFormTree(&tree);
            break;
        case 3:
            ok = rusko::BuildFormTree(&tree);
            QApplication::processEvents();
            break;
        case 1:
            ok = rusko::RefreshFormTypeNode(&tree);
            break;
        default:
            ok = rusko::BuildPlanTree(&tree);
            break;
        }
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        if (!ok) {
            state.SkipWithError("the tree was not built");
            break;
        }
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["nodes"] = double(tree.allNodes().size());
}
// 0: Form view; 1: one-type view of the 204s; 2: Plan view; 3: Form view in the main window.
BENCHMARK(BM_TreeViews)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PeopleList(benchmark::State& state) {
    QStringListModel model;
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto rs = ado::Recordset::create();
        if (!rs->Open(rusko::PeopleQuery(), rusko::State().gDbConnection, ado::CursorType::Static,
                      ado::LockType::ReadOnly)) {
            state.SkipWithError("the person list was not read");
            break;
        }
        QStringList names;
        while (!rs->Eof()) {
            names << vb::CStr(vb::Nz(rs->Value(0), QString()));
            rs->MoveNext();
        }
        model.setStringList(names);
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_PeopleList)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return ruskobench::RunOnActionPlan("bench_rusko_shell", argc, argv);
}
