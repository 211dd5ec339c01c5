#include "bench/rusko/actionplanbench.h"

#include "bench/support/benchserver.h"
#include "rusko/shell/state.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace ruskobench {

namespace {

ActionPlan gBench;

// Notes the first paint of a widget.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

} // namespace

const ActionPlan& Bench() {
    return gBench;
}

int RunOnActionPlan(const char* name, int argc, char** argv, const std::function<int()>& verdict) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before the application: the server points the settings folders into its own.
    benchsupport::BenchServer server;
    QApplication app(argc, argv);
    const QString database = QStringLiteral("bench");
    generator::Options options;
    options.actionPlan = true;
    if (!server.startGenerated(name, database, options, &gBench.made)) return 1;
    std::fprintf(stderr, "incident %d: %d persons, %d action-plan forms\n", gBench.made.incidentId,
                 gBench.made.persons, gBench.made.actionPlanForms);
    QString error;
    gBench.db = server.connect(database, &error);
    if (!gBench.db) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
        return 1;
    }
    rusko::ProgramState& s = rusko::State();
    s.gDbConnection = gBench.db;
    s.gCurIncidentID = gBench.made.incidentId;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const int status = verdict ? verdict() : 0;
    s.gDbConnection.reset();
    gBench.db.reset();
    return status;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

double ShowToFirstPaint(QWidget* window, QWidget* canvas, const QElapsedTimer& since) {
    FirstPaint paint;
    canvas->installEventFilter(&paint);
    window->show();
    while (!paint.painted && since.elapsed() < 10000)
        QApplication::processEvents();
    const double ms = since.nsecsElapsed() / 1e6;
    canvas->removeEventFilter(&paint);
    return ms;
}

} // namespace ruskobench
