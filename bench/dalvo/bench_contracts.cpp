// The contracts windows on a generated incident (2,000 resources, 10,000 persons, 60 days).
// Bounds: opening the contracts window 1 s; choosing a contracted resource 200 ms; an
// equipment search 300 ms; deleting an unused accounting code 300 ms.
#include "bench/dalvo/dalvobench.h"
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "corvane/security.h"
#include "dalvo/contracts/accounts.h"
#include "dalvo/contracts/dbops.h"
#include "dalvo/contracts/equipsearch.h"
#include "dalvo/contracts/frmcontracts.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/startup.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace dalvo;
using namespace dalvo::contracts;

namespace {

// Keeps the slowest pass, because the bounds apply to each single action and an average would hide
// one slow pass. Times of 180, 250 and 210 ms leave 250. The clock is read in here, so the call
// must come last in the measured part.
void worst(benchmark::State& state, double& worstMs, const QElapsedTimer& t) {
    worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    state.counters["worst_ms"] = worstMs;
}

void BM_OpenContractsWindow(benchmark::State& state) {
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A new window is built on every pass. Its destruction comes after worst has read the
        // clock, so worst_ms leaves it out.
        frmContracts form;
        form.resize(1200, 800);
        form.show();
        form.tbFormOpen();
        QApplication::processEvents();
        // Grabbing renders the whole form into a pixmap, so painting is counted even on a platform
        // with no screen.
        const QImage frame = form.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        worst(state, worstMs, t);
    }
}
BENCHMARK(BM_OpenContractsWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ChooseContractedResource(benchmark::State& state) {
    frmContracts form;
    form.resize(1200, 800);
    form.show();
    form.tbFormOpen();
    // The first paints of the program's windows belong to opening them, not to the choice.
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.grab().toImage().constBits());
    auto* resources = forms::arrayMember<forms::DataCombo>(&form, QStringLiteral("dbcSelect"), 2);
    const int rows = resources->list()->rowCount();
    // Also protects the remainder taken by rows in the loop, which would divide by zero.
    if (rows == 0) {
        state.SkipWithError("no contracted resource");
        return;
    }
    double worstMs = 0;
    int i = 0;
    for (auto _ : state) {
        // Walks through the list and starts again at its end: with 8 rows, 20 passes visit rows 0
        // to 7 twice and then 0 to 3. The id is fetched before the clock starts.
        const QVariant id = resources->list()->fieldValue(i++ % rows, QStringLiteral("EquipmentID"));
        QElapsedTimer t;
        t.start();
        resources->setBoundText(id);
        // The choice is made by code, so the signal is raised explicitly for the form's handling
        // of it to run inside the measured part.
        Q_EMIT resources->itemChange();
        QApplication::processEvents();
        const QImage frame = form.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        worst(state, worstMs, t);
    }
    state.counters["resources"] = rows;
}
BENCHMARK(BM_ChooseContractedResource)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EquipmentSearch(benchmark::State& state) {
    frmEquipSearch form;
    form.resize(1200, 800);
    form.show();
    form.tbFormOpen();
    auto* box = forms::arrayMember<forms::MaskedEdit>(&form, QStringLiteral("mskEquip"), 3);
    // Used in turn, so 20 passes search with each text five times. The empty one leaves this box
    // blank.
    const char* texts[] = {"E-1", "E-", "E-2", ""};
    double worstMs = 0;
    int i = 0;
    for (auto _ : state) {
        // The box is cleared and filled before the clock starts. Only the refresh, the events it
        // causes and the painting count.
        box->clearText();
        box->setText(QLatin1String(texts[i++ % 4]));
        QElapsedTimer t;
        t.start();
        form.tbRefresh();
        QApplication::processEvents();
        const QImage frame = form.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        worst(state, worstMs, t);
    }
}
BENCHMARK(BM_EquipmentSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DeleteUnusedAccountingCode(benchmark::State& state) {
    double worstMs = 0;
    int n = 0;
    for (auto _ : state) {
        // Creating the code to be deleted is preparation and is kept out of both clocks. The
        // running number gives each pass a code of its own.
        state.PauseTiming();
        AccountSave save;
        save.incidentID = gIncidentID;
        save.code = QStringLiteral("UNUSED%1").arg(n++);
        SaveAccountCode(save);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // The check for uses is timed together with the deletion, since the bound covers the two
        // as one action.
        const QStringList uses = AccountCodeUses(save.accountingID);
        if (!uses.isEmpty()) state.SkipWithError("the new code is in use");
        DeleteAccountCode(save.accountingID, -1);
        worst(state, worstMs, t);
    }
    // Reports how many person postings the database holds, to give the times a scale. It is
    // counted after the loop, untimed.
    state.counters["postings"] = vb::CDbl(Scalar(QStringLiteral("SELECT count(*) FROM PersonsPost")));
}
BENCHMARK(BM_DeleteUnusedAccountingCode)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    const QString database = QStringLiteral("bench");
    generator::Result made;
    if (!server.startGenerated("bench_dalvo_contracts", database, generator::Options{}, &made)) return 1;
    std::fprintf(stderr, "incident %d: %d resources, %d equipment, %d persons, %d person postings\n",
                 made.incidentId, made.resources, made.equipment, made.persons, made.personsPosts);
    // The program must be pointed at the generated database and incident before StartDalvo runs.
    dalvobench::PointDalvoAt(database, made.incidentId);
    std::unique_ptr<frmMain> main = StartDalvo({});
    if (!main) {
        std::fprintf(stderr, "bench_dalvo_contracts: the program did not start\n");
        return 1;
    }
    // No box may wait for a person.
    forms::DialogScript script(
        [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    script.allowUnused();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window is closed and destroyed first, then the database connection, all while the
    // application object still exists.
    main->close();
    main.reset();
    corvane::Security().CloseDBConn();
    return 0;
}
