#include "bench/rusko/actionplanbench.h"

#include "bench/support/benchserver.h"
#include "platform/ado/recordset.h"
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

double UntilFirstPaint(const QList<QWidget*>& widgets, const QElapsedTimer& since) {
    FirstPaint paint;
    for (QWidget* w : widgets)
        w->installEventFilter(&paint);
    while (!paint.painted && since.elapsed() < 10000)
        QApplication::processEvents();
    const double ms = since.nsecsElapsed() / 1e6;
    for (QWidget* w : widgets)
        w->removeEventFilter(&paint);
    return ms;
}

double ShowToFirstPaint(QWidget* window, QWidget* canvas, const QElapsedTimer& since) {
    window->show();
    return UntilFirstPaint({canvas}, since);
}

qint32 FirstStored(const QString& table) {
    auto rs = ado::Recordset::create();
    if (rs->Open(QStringLiteral("SELECT min(FormID) FROM %1 WHERE IncidentID = ?").arg(table), gBench.db,
                 QVariantList{gBench.made.incidentId}, ado::CursorType::ForwardOnly,
                 ado::LockType::ReadOnly) &&
        !rs->Eof())
        return rs->Value(0).toInt();
    return 0;
}

} // namespace ruskobench
