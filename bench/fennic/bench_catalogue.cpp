// The catalogue's Cumulative Cost Detail (Agency, plain report, all assignments, entire range) over
// a generated incident (2,000 resources, 10,000 persons, 60 days, daily rows from the daily build):
//  - first preview page: the runner (statement, rows, template, formulas), then the report formatted
//    and its first page drawn. Bound: 10 s.
//  - CSV export: the same runner in export mode, the file written. Bound: 5 s.
#include "bench/fennic/fennicbench.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "fennic/reports/catalogue/reportrun.h"
#include "platform/ado/ado.h"
#include "platform/report/adosource.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/wrapper.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

ado::ConnectionPtr g_connection;
int g_incidentId = 0;

// Keeps the rows the runner opened, so the formatted report can be given them as the viewer is.
class KeepRows : public fennic::ReportEngine {
public:
    ado::RecordsetPtr rows;
    bool OpenReport(const QString& path, const ado::RecordsetPtr& rs) override {
        rows = rs;
        return fennic::CrystalReport().openReport(path, rs);
    }
    bool SetFormula(const QString& n, const QString& t) override {
        return fennic::CrystalReport().setFormula(n, t);
    }
    bool SectionSuppress(const QString& n, bool s) override {
        return fennic::CrystalReport().sectionSuppress(n, s);
    }
    void SetPreviewCaption(const QString& c) override { fennic::CrystalReport().setPreviewCaption(c); }
    bool DisplayReport() override { return true; }
    bool PrintReport() override { return true; }
};

fennic::RunnerChoices choices() {
    fennic::RunnerChoices c;
    c.standardIncident = g_incidentId;
    c.incidentCount = 1;
    c.assignmentOption = fennic::AssignAll;
    return c;
}

fennic::ReportRun makeRun(KeepRows& engine) {
    fennic::ReportRun run;
    run.SetEngine(&engine);
    run.ReportFolder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../fennic/reports/"));
    return run;
}

void BM_CumulativeDetailFirstPreviewPage(benchmark::State& state) {
    KeepRows engine;
    fennic::ReportRun run = makeRun(engine);
    run.RunMode = 1;
    int pages = 0;
    long rows = 0;
    for (auto _ : state) {
        if (!run.RunRunner(*fennic::FindRunner(QStringLiteral("RunCumulativeAgency")), choices())) {
            state.SkipWithError("the runner failed");
            return;
        }
        report::Report shown(fennic::CrystalReport().currentReport());
        shown.setDataSource(report::recordsetRows(engine.rows));
        const auto doc = shown.format();
        QImage page(doc->pageSizeTwips() / 15, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        p.scale(1.0 / 15, 1.0 / 15);
        doc->renderPage(p, 0);
        pages = doc->pageCount();
        rows = engine.rows->RecordCount();
    }
    state.counters["rows"] = double(rows);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_CumulativeDetailFirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CumulativeDetailCsvExport(benchmark::State& state) {
    KeepRows engine;
    fennic::ReportRun run = makeRun(engine);
    QTemporaryDir dir;
    run.RunMode = 3;
    run.ExportFilePath = dir.filePath(QStringLiteral("export.csv"));
    for (auto _ : state) {
        if (!run.RunRunner(*fennic::FindRunner(QStringLiteral("RunCumulativeAgency")), choices())) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    state.counters["bytes"] = double(QFileInfo(run.ExportFilePath).size());
}
BENCHMARK(BM_CumulativeDetailCsvExport)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fennicbench::GeneratedIncident incident;
    if (!incident.error.isEmpty()) {
        std::fprintf(stderr, "bench_fennic_catalogue: %s\n", qPrintable(incident.error));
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
