// The entry window on a generated incident (2,000 resources, 10,000 persons, 60 days): a crew
// of 20 persons opened for edit (window filled, roster loaded), saved with a status change that
// reaches all 20, and Next through 200 rows of the table view; each bound 100 ms (median).
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "bench/tovan/tovanbench.h"
#include "corvane/security.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/vb/value.h"
#include "tovan/entry/entryform.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/register.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/startup.h"
#include "tovan/frame/tableview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void closeProgram() {
    tovan::ResetEntryState();
    tovanbench::CloseTovan();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The first resource of the table view, given a crew of exactly 20 persons.
qint32 crewOf20(tovan::frmTableView* view) {
    forms::Grid* grid = view->grd_tableview;
    grid->setRow(0);
    const qint32 id = vb::CLng(view->CurrentResourceId());
    auto& c = tovan::gCheckinConnection;
    c->Execute(
        QStringLiteral("DELETE FROM persons WHERE resourceid = ? AND personid NOT IN (SELECT personid FROM "
                       "persons WHERE resourceid = ? ORDER BY personid LIMIT 20)"),
        {id, id});
    auto have = c->Execute(QStringLiteral("SELECT count(*) FROM persons WHERE resourceid = ?"), {id});
    for (int n = vb::CLng(have->Value(0)); n < 20; ++n)
        c->Execute(QStringLiteral(
                       "INSERT INTO persons (personid, resourceid, lastname, firstname, pstatus, ssn) SELECT "
                       "max(personid) + 1, ?, 'CREW', 'MEMBER', 'C', '999999999' FROM persons"),
                   {id});
    c->Execute(QStringLiteral("UPDATE persons SET pstatus = 'C' WHERE resourceid = ?"), {id});
    grid->clearSelectedRows();
    grid->selectBookmark(grid->bookmark());
    return id;
}

void BM_EditCrew(benchmark::State& state) {
    if (!tovan::StartProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    tovan::frmTableView* view = tovan::OpenTableView();
    const qint32 id = crewOf20(view);
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        tovan::EditResource(id);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["rostered"] = tovan::gEntryForm->txtNumberRostered->text().toInt();
    state.counters["median_ms"] = median(times);
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
    closeProgram();
}

void BM_NextThroughRows(benchmark::State& state) {
    if (!tovan::StartProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    tovan::frmTableView* view = tovan::OpenTableView();
    forms::Grid* grid = view->grd_tableview;
    grid->setRow(0);
    grid->selectBookmark(grid->bookmark());
    tovan::EditResource(vb::CLng(view->CurrentResourceId()));
    std::vector<double> times;
    for (auto _ : state) {
        for (int step = 0; step < 200; ++step) {
            QElapsedTimer t;
            t.start();
            tovan::gEntryForm->cmdNext_Click();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    state.counters["rows"] = grid->rowCount();
    state.counters["median_ms"] = median(times);
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
    closeProgram();
}

} // namespace

BENCHMARK(BM_EditCrew)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_NextThroughRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// The save needs the crew loaded first.
static void BM_SaveCrew(benchmark::State& state) {
    if (!tovan::StartProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    tovan::frmTableView* view = tovan::OpenTableView();
    const qint32 id = crewOf20(view);
    tovan::EditResource(id);
    std::vector<double> times;
    bool toggle = false;
    for (auto _ : state) {
        toggle = !toggle;
        tovan::gEntryForm->txt_Status->setText(toggle ? QStringLiteral("P") : QStringLiteral("C"));
        QElapsedTimer t;
        t.start();
        if (!tovan::SaveResource(tovan::gEntryMode)) state.SkipWithError("the save failed");
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    auto reached = tovan::gCheckinConnection->Execute(
        QStringLiteral("SELECT count(*) FROM persons WHERE resourceid = ? AND pstatus = ?"),
        QVariantList{id, tovan::gEntryForm->txt_Status->text()});
    state.counters["persons_reached"] = vb::CLng(reached->Value(0));
    state.counters["median_ms"] = median(times);
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
    closeProgram();
}
BENCHMARK(BM_SaveCrew)->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
    return tovanbench::RunTovanBenchmarks(argc, argv, "bench_tovan_entry", [] { tovan::RegisterEntry(); });
}
