#pragma once
// What the action-plan benchmarks share: a server of their own with a generated incident, its
// action plan (60 days, three shifts) and 10,000 persons, one connection that the program
// state holds as well, the median of a run's times, the time to a window's first paint and the
// first stored form of a type.

#include "bench/generator/generator.h"
#include "platform/ado/connection.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace ruskobench {

struct ActionPlan {
    ado::ConnectionPtr db;
    generator::Result made;
};

// The incident the benchmarks run on.
const ActionPlan& Bench();

// Makes the incident, runs the registered benchmarks and answers the exit status: 1 when the
// incident could not be made, else what the verdict answers after the runs (0 without one).
int RunOnActionPlan(const char* name, int argc, char** argv, const std::function<int()>& verdict = {});

double Median(std::vector<double> times);

// The milliseconds from `since` until one of the widgets first paints (10 s at the most).
double UntilFirstPaint(const QList<QWidget*>& widgets, const QElapsedTimer& since);
// Shows the window and answers the milliseconds from `since` until its canvas first paints
// (10 s at the most).
double ShowToFirstPaint(QWidget* window, QWidget* canvas, const QElapsedTimer& since);

// The smallest FormID of a form table stored for the incident; 0 when there is none.
qint32 FirstStored(const QString& table);

} // namespace ruskobench
