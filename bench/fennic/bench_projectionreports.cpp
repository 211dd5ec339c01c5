// The Total Costs report of a 30-day projection over a generated incident (2,000 resources,
// 10,000 persons, 60 days, daily rows from the daily build, the projection made here from the
// incident's last day): its statement, rows and template, then the report formatted and its
// first page drawn, as the preview shows it. Bound: 2 s.
#include "bench/fennic/fennicbench.h"
#include "fennic/daily/projectionreports.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "platform/ado/ado.h"
#include "platform/report/adosource.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/wrapper.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times a projection report from its query to a drawn first page, without opening a viewer. The
// incident is built once, on first use, and its setup adds report groups, a projection group and
// the rows the procedure makes from it. The benchmark then hands RunProjectionReport an engine
// that passes report calls to the shared CrystalReport wrapper but does the preview itself.
// OpenReport must come before DisplayReport, which formats the recordset kept there. The engine's
// page count tells the loop whether a report was really drawn.
constexpr int kProjectionId = 1;

struct Incident : fennicbench::GeneratedIncident {
    int incidentId = 0;
    int projectionId = kProjectionId;
    int projectionRows = 0;

    Incident()
        : GeneratedIncident([](ado::Connection& c, const generator::Result& made) {
            // Twelve kind-like and four kind groups shared out over the kinds, so the report has
            // its groups.
            c.Execute(QStringLiteral(
                "INSERT INTO l_kindgrouprpt (kindluid, kindrptgroup, groupcode, kdescription) "
                "SELECT 800 + g, 'KindLike', 'L' || g, 'Kind like ' || g FROM generate_series(1, 12) g "
                "UNION ALL SELECT 850 + g, 'KindGroup', 'G' || g, 'Kind group ' || g "
                "FROM generate_series(1, 4) g"));
            // The remainders land exactly on the group ids inserted above, 801 to 812 and 851 to
            // 854. Kind 25 gets 801 + 1 = 802 and 851 + 1 = 852.
            c.Execute(QStringLiteral(
                "UPDATE l_kind SET kindlike = 801 + kindid % 12, kindgroup = 851 + kindid % 4"));
            c.Execute(QStringLiteral("INSERT INTO projectiongroup VALUES (%1, %2, '%3', 30, 'Bench plan')")
                          .arg(kProjectionId)
                          .arg(made.incidentId)
                          .arg(QDate::currentDate().addDays(1).toString(Qt::ISODate)));
            // Reads the group row by its id, so that row has to be inserted first.
            c.Execute(QStringLiteral("SELECT usp_projection_manager(%1, 'INSERT')").arg(kProjectionId));
        }) {
        // After a failed setup the ids and counts keep their defaults and no query is sent; the
        // benchmark reports the error instead.
        if (!error.isEmpty()) return;
        incidentId = made.incidentId;
        ado::RecordsetPtr counted = connection->Execute(
            QStringLiteral("SELECT count(*) FROM projection WHERE projectiongroupid = %1").arg(projectionId));
        if (counted && !counted->Eof()) projectionRows = counted->Value(0).toInt();
    }
};

Incident& incident() {
    static Incident instance;
    return instance;
}

// The program's report wrapper, except that the preview formats the report and draws its first
// page instead of opening a viewer window.
class FirstPage : public fennic::ReportEngine {
public:
    // Kept after the run as well, for the row counter.
    ado::RecordsetPtr rows;
    int pages = 0;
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
    bool DisplayReport() override {
        report::Report shown(fennic::CrystalReport().currentReport());
        shown.setDataSource(report::recordsetRows(rows));
        const auto doc = shown.format();
        // A twip is 1/1440 inch, so dividing by 15 gives 96 dots per inch: a 12240 by 15840 page
        // becomes 816 by 1056 pixels. The painter's scale below must use the same factor, or the
        // page would not fit the image.
        QImage page(doc->pageSizeTwips() / 15, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        p.scale(1.0 / 15, 1.0 / 15);
        doc->renderPage(p, 0);
        pages = doc->pageCount();
        return true;
    }
    bool PrintReport() override { return false; }
};

void BM_TotalCostsFirstPreviewPage(benchmark::State& state) {
    Incident& in = incident();
    if (!in.error.isEmpty()) {
        state.SkipWithError(qPrintable(in.error));
        return;
    }
    FirstPage engine;
    fennic::ProjectionReportSetup setup;
    setup.engine = &engine;
    // Found from the executable's directory, so the working directory doesn't matter.
    setup.folder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../fennic/reports/"));
    fennic::ProjectionReportInput input;
    input.projectionGroupId = in.projectionId;
    input.incidentId = in.incidentId;
    // Tomorrow, the same first day as the inserted projection group.
    input.firstDay = QDate::currentDate().addDays(1).toString(QStringLiteral("MM/dd/yyyy"));
    input.projectionName = QStringLiteral("Bench plan");
    for (auto _ : state) {
        // Cleared each time, so that a page count left by an earlier iteration can't hide a run
        // that drew nothing.
        engine.pages = 0;
        fennic::RunProjectionReport(2, true, input, nullptr, setup);
        if (engine.pages == 0) {
            state.SkipWithError("the report did not run");
            return;
        }
    }
    state.counters["rows"] = double(engine.rows ? engine.rows->RecordCount() : 0);
    state.counters["pages"] = engine.pages;
    state.counters["projection_rows"] = in.projectionRows;
    double load[1] = {0};
    // The load average gives context for the timing and is left out when the system can't supply
    // it.
    if (getloadavg(load, 1) == 1) state.counters["load1"] = load[0];
}
BENCHMARK(BM_TotalCostsFirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
