// The eight graph windows over a generated incident (2,000 resources, 10,000 persons, 60 days,
// with cost rows from the daily build and every kind in a graph group).
//  - Each window's refresh for "All Incidents", from the click to the drawn graph. Bound: 1 s.
//  - A Full Page print of the cost-by-date graph to a PDF file. Bound: 2 s.
#include "bench/fennic/fennicbench.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphprint.h"
#include "fennic/graphs/graphwindow.h"
#include "platform/ado/ado.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Incident : fennicbench::GeneratedIncident {
    Incident()
        : GeneratedIncident([](ado::Connection& c, const generator::Result&) {
            // Six graph groups shared out over the kinds.
            c.Execute(QStringLiteral(
                "INSERT INTO l_kindgrouprpt (kindluid, kindrptgroup, groupcode, kdescription) "
                "SELECT 900 + g, 'Graph', 'G' || g, 'Graph group ' || g FROM generate_series(1, 6) g"));
            c.Execute(QStringLiteral("UPDATE l_kind SET graphgroup = 901 + kindid % 6"));
            // Three division codes per incident and day, the rows shared out over them, and
            // gallons, water hours and dollars on the aircraft days, so every graph has points.
            c.Execute(QStringLiteral(
                "INSERT INTO division (divisionid, incidentid, divisioncode, shiftid, divisiondate) "
                "SELECT row_number() OVER (), i.incidentid, c.code, 1, d.day FROM incidents i "
                "CROSS JOIN (VALUES ('A'), ('B'), ('C')) c(code) "
                "CROSS JOIN (SELECT DISTINCT dailydate AS day FROM daily) d"));
            c.Execute(QStringLiteral(
                "UPDATE daily x SET divisionid = (SELECT min(v.divisionid) FROM division v JOIN resources r "
                "ON "
                "r.incidentid = v.incidentid WHERE r.resourceid = x.resourceid AND v.divisioncode = "
                "CASE x.dailyid % 3 WHEN 0 THEN 'A' WHEN 1 THEN 'B' ELSE 'C' END)"));
            c.Execute(QStringLiteral(
                "UPDATE airday x SET divisionid = (SELECT min(v.divisionid) FROM division v JOIN resources r "
                "ON "
                "r.incidentid = v.incidentid WHERE r.resourceid = x.resourceid AND v.divisioncode = 'A'), "
                "galret = 500 + airdayid % 700, galwater = airdayid % 300, hrswater = 1 + airdayid % 4, "
                "dolwater = 1000 + airdayid % 500, dolret = 200"));
        }) {}
};

Incident& incident() {
    static Incident instance;
    return instance;
}

bool ready(benchmark::State& state) {
    if (incident().error.isEmpty()) return true;
    state.SkipWithError(qPrintable(incident().error));
    return false;
}

void BM_GraphRefreshAllIncidents(benchmark::State& state) {
    if (!ready(state)) return;
    const QString tag = fennic::GraphWindowTags().at(static_cast<int>(state.range(0)));
    std::unique_ptr<fennic::frmGraph> window(fennic::MakeGraphWindow(tag));
    window->resize(1000, 600);
    window->show();
    QApplication::processEvents();
    for (auto _ : state) {
        window->cmdRefresh->click();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->grab().toImage().constBits());
    }
    state.SetLabel(tag.toStdString());
    state.counters["points"] = window->grphGraph->model().NumPoints();
    state.counters["sets"] = window->grphGraph->model().NumSets();
}
BENCHMARK(BM_GraphRefreshAllIncidents)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullPagePrintToPdf(benchmark::State& state) {
    if (!ready(state)) return;
    std::unique_ptr<fennic::frmGraph> window(fennic::MakeGraphWindow(QStringLiteral("CostByDate")));
    window->resize(1000, 600);
    window->show();
    QApplication::processEvents();
    const QString pdf = incident().server.path() + QStringLiteral("/graph.pdf");
    fennic::Graph::SetPrinterSource([pdf] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    fennic::CurrentGraph = window->grphGraph;
    for (auto _ : state) {
        fennic::frmGraphPrint dialog;
        dialog.optGraph[3]->click();
        dialog.cmdPrint->click();
    }
    fennic::Graph::SetPrinterSource({});
}
BENCHMARK(BM_FullPagePrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
