// The OF-288 on a generated incident (2,000 resources, 10,000 persons, 60 days): a 20-member
// crew from Preview to both report windows shown (bound: under 1 s), its ORIGINAL recorded and
// printed to PDF (under 2 s), and a DRAFT for all personnel to the first preview page (under
// 30 s).
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/report/report.h"
#include "scrivo/getsql.h"
#include "scrivo/invoicesql.h"
#include "scrivo/of288prep.h"
#include "scrivo/parts.h"
#include "scrivo/personsinvoices.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace scrivo;

qint32 g_crew = 0;
QDate g_end;

// The window's run, from the postings to both report windows (preview) or to the prepared
// forms (a direct print).
bool runOf288(const Of288Selection& sel, int mode, bool preview) {
    RunState& s = State();
    s.gPrintMode = mode;
    s.gOrigRpt = mode == 1 ? QStringLiteral("D") : QStringLiteral("O");
    s.gEndDate = g_end;
    s.gInvoiceID = 0;
    s.gResourceID = sel.kind == Of288Selection::Kind::Resource ? sel.id : 0;
    s.gPersonID = 0;
    std::vector<Of288Posting> posts = SelectUninvoicedPosts(s, sel);
    if (posts.empty()) return false;
    LayOutColumns(posts);
    SaveLayout(posts);
    SetFinalColumn(s, sel, false);
    BuildPrevInvoices(s, sel);
    s.gPreparedRows = mode == 2 ? Of288PreparedRows(s) : QString();
    s.gReportNumber = 14;
    if (GetSQL(s.gInvoiceID) && preview) ShowReport(true, 2);
    s.gReportNumber = 6;
    if (!GetSQL(s.gInvoiceID)) return false;
    if (preview) ShowReport(true, 1);
    return true;
}

void withdrawCrew() {
    const ado::RecordsetPtr persons =
        invoicesql::Rows(QStringLiteral("SELECT PersonID FROM Persons WHERE ResourceID = ?"), {g_crew});
    for (; !persons->Eof(); persons->MoveNext())
        DeleteLastInvoice(persons->Value(0).toInt(), QStringLiteral("BENCH"));
}

void BM_CrewPreview(benchmark::State& state) {
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!runOf288({Of288Selection::Kind::Resource, g_crew}, 1, true)) {
            state.SkipWithError("nothing to invoice");
            break;
        }
        QApplication::processEvents();
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        CloseViewerWindows();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_CrewPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CrewOriginalRecordedAndPrinted(benchmark::State& state) {
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!runOf288({Of288Selection::Kind::Resource, g_crew}, 2, false)) {
            state.SkipWithError("nothing to invoice");
            break;
        }
        forms::DialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::Yes);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        ProcessInvoicePrint(1, false);
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (invoicesql::Scalar(QStringLiteral("SELECT COUNT(*) FROM PersonsInvoices WHERE Del = 0"))
                .toInt() == 0)
            state.SkipWithError("nothing was recorded");
        withdrawCrew();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_CrewOriginalRecordedAndPrinted)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DraftForAllPersonnel(benchmark::State& state) {
    for (auto _ : state) {
        if (!runOf288({Of288Selection::Kind::All, 0}, 1, true)) {
            state.SkipWithError("nothing to invoice");
            break;
        }
        QApplication::processEvents();
        state.PauseTiming();
        CloseViewerWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DraftForAllPersonnel)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    const QString database = QStringLiteral("bench");
    generator::Result made;
    if (!server.startGenerated("bench_scrivo_of288", database, generator::Options(), &made)) return 1;
    RegisterViewerParts();
    SetReportFolder(
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../dalvo/reports")).absolutePath());
    RunState& s = State();
    s.gServer = QStringLiteral("(local)");
    s.gCatalog = database;
    s.gSecurity.dbConnStrMSDE(QStringLiteral("Dalvo"), server.path() + QStringLiteral("/dalvo.ini"),
                              s.gServer, s.gCatalog, false, {}, {}, {});
    if (!s.connection() || s.connection()->State() != ado::ObjectState::Open) {
        std::fprintf(stderr, "bench_scrivo_of288: no connection\n");
        return 1;
    }
    s.gIncidentID = made.incidentId;
    const ado::RecordsetPtr crew =
        invoicesql::Rows(QStringLiteral("SELECT ResourceID, COUNT(*) AS Members FROM Persons GROUP BY "
                                        "ResourceID HAVING COUNT(*) >= 20 ORDER BY "
                                        "ABS(COUNT(*) - 20), ResourceID LIMIT 1"));
    const QVariant last = invoicesql::Scalar(QStringLiteral("SELECT MAX(ActivityDT) FROM PersonsPost"));
    if (crew->Eof() || last.isNull()) {
        std::fprintf(stderr, "bench_scrivo_of288: no crew of 20 with postings\n");
        return 1;
    }
    g_crew = crew->Value(0).toInt();
    g_end = invoicesql::Day(last);
    std::fprintf(stderr, "incident %d: crew %d of %d members, %d person postings\n", made.incidentId, g_crew,
                 crew->Value(1).toInt(), made.personsPosts);
    QTemporaryDir pdfs;
    int job = 0;
    report::setPrinterFactory([&pdfs, &job]() {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfs.filePath(QStringLiteral("job%1.pdf").arg(++job)));
        return printer;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseViewerWindows();
    s.gReport.reset();
    s.gSecurity.CloseDBConn();
    return 0;
}
