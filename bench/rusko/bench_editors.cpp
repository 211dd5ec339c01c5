// On a generated incident with its action plan and 10,000 persons: Propagate Changes for the
// whole Master Frequency List beside three plain UPDATE ... FROM statements writing the same
// rows in one transaction (the command may take at most twice as long, medians side by side in
// one run), and a stored ICS 203 of 67 rows opened with its person list, to the first paint of
// its canvas (bound 1 s).
#include "bench/generator/generator.h"
#include "bench/support/benchserver.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "rusko/editors/frm203.h"
#include "rusko/editors/propagate.h"
#include "rusko/shell/state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

ado::ConnectionPtr gDb;
qint32 gIncident = 0;
std::vector<double> gPropagate, gPlain;

// The list changes between runs, as it does before a user propagates.
void touchList(int round) {
    gDb->Execute(QStringLiteral("UPDATE MasterFrequency SET Remarks = ?"),
                 QVariantList{QString::number(round)});
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PropagateChanges(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touchList(++round);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QString error;
        if (!rusko::PropagateFrequencyChanges(gDb, gIncident, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        gPropagate.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["median_ms"] = median(gPropagate);
}
BENCHMARK(BM_PropagateChanges)->Unit(benchmark::kMillisecond)->Iterations(15);

// The yardstick: the same writes as bare statements with the incident written in.
void BM_ThreePlainUpdates(benchmark::State& state) {
    const QString inc = QString::number(gIncident);
    const QString statements[] = {
        "UPDATE \"205_channels\" c SET cache = m.system, channel = m.channel::text, rx = m.rx, rtfrx = m.rx, "
        "tx = m.tx, rtftx = m.tx, assignment = m.assignment, rtfassignment = m.assignment, remarks = "
        "m.remarks "
        "FROM masterfrequency m, ics205 f WHERE c.masterfrequencyid = m.id AND f.formid = c.formid "
        "AND f.final = 0 AND f.incidentid = " +
            inc,
        "UPDATE \"204_com\" c SET rx = m.rx, rtfrx = m.rx, tx = m.tx, rtftx = m.tx, tone = m.tone, "
        "system = m.system, channel = m.channel::text FROM masterfrequency m, ics204 f "
        "WHERE c.mastfreqid = m.id AND f.formid = c.formid AND f.final = 0 AND f.incidentid = " +
            inc,
        "UPDATE \"220_persfreq\" c SET am = m.rx, fm = m.tx FROM masterfrequency m, ics220 f "
        "WHERE c.mastfreqid = m.id AND f.formid = c.formid AND f.final = 0 AND f.incidentid = " +
            inc,
    };
    int round = 100;
    for (auto _ : state) {
        state.PauseTiming();
        touchList(++round);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        ado::Transaction tx(gDb);
        for (const QString& sql : statements)
            if (!gDb->Execute(sql)) {
                state.SkipWithError(qPrintable(gDb->Errors().Description()));
                return;
            }
        if (!tx.commit()) {
            state.SkipWithError("not committed");
            return;
        }
        gPlain.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["median_ms"] = median(gPlain);
    state.counters["ratio"] = median(gPlain) > 0 ? median(gPropagate) / median(gPlain) : 0;
}
BENCHMARK(BM_ThreePlainUpdates)->Unit(benchmark::kMillisecond)->Iterations(15);

// Notes the first paint of a widget.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

std::vector<double> gOpen203;

void BM_Open203(benchmark::State& state) {
    auto rs = ado::Recordset::create();
    qint32 formID = 0;
    if (rs->Open(QStringLiteral("SELECT min(FormID) FROM ICS203 WHERE IncidentID = ?"), gDb,
                 QVariantList{gIncident}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly) &&
        !rs->Eof())
        formID = rs->Value(0).toInt();
    if (formID == 0) {
        state.SkipWithError("no stored ICS 203");
        return;
    }
    rusko::ProgramState& s = rusko::State();
    s.gDbConnection = gDb;
    s.gCurIncidentID = gIncident;
    for (auto _ : state) {
        s.gFormType = QStringLiteral("203");
        s.gFormID = formID;
        QElapsedTimer t;
        t.start();
        auto* e = new rusko::frm203;
        FirstPaint paint;
        e->picInside()->installEventFilter(&paint);
        e->show();
        while (!paint.painted && t.elapsed() < 10000)
            QApplication::processEvents();
        gOpen203.push_back(t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        e->bFormChanged = false;
        e->picInside()->removeEventFilter(&paint);
        delete e;
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median(gOpen203);
    state.counters["worst_ms"] = *std::max_element(gOpen203.begin(), gOpen203.end());
}
BENCHMARK(BM_Open203)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    QString error;
    const QString database = QStringLiteral("bench");
    generator::Options options;
    options.actionPlan = true;
    generator::Result made;
    if (!server.startGenerated(database, options, &made, &error)) {
        std::fprintf(stderr, "bench_rusko_editors: %s\n", qPrintable(error));
        return 1;
    }
    gDb = server.connect(database, &error);
    if (!gDb) {
        std::fprintf(stderr, "bench_rusko_editors: %s\n", qPrintable(error));
        return 1;
    }
    gIncident = made.incidentId;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ratio = median(gPlain) > 0 ? median(gPropagate) / median(gPlain) : 0;
    std::printf("propagate %.1f ms, three updates %.1f ms, ratio %.2f (bound 2.0)\n", median(gPropagate),
                median(gPlain), ratio);
    const double open203 = median(gOpen203);
    std::printf("ICS 203 of 67 rows with its person list to the first paint: %.1f ms (bound 1000)\n",
                open203);
    return ratio <= 2.0 && open203 < 1000 ? 0 : 1;
}
