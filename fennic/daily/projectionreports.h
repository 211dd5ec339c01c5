#pragma once
// The projection reports: the projection by day and week, its weekly summary and its cost beside
// the cost to date of its incident. Each feeds one template of the reports folder with one
// statement; user text reaches the templates' formulas only as formula text literals.

#include "fennic/reports/queries/reportqueries.h"

#include <QString>

class QWidget;

namespace fennic {

class ReportEngine;

struct ProjectionReportInput {
    int projectionGroupId = 0;
    QString firstDay;       // MM/DD/YYYY, the projection's first day
    QString whiteBox;       // the window's white box, the weekly report's subtitle
    QString projectionName; // the group row's "Projection Name"
    int incidentId = 0;     // the group row's incident; 0 when it has none
};

// The day and support rows of a projection with their kind, kind group and incident.
ReportQuery GetProjectionReportSQL(int projectionGroupId);
// The same rows summed per incident, kind and day in the weekly summary's fields.
ReportQuery GetWeeklyReportSQL(int projectionGroupId);
// Projected cost and cost to date per incident, direct flag, kind-like and kind group. The
// daily and air-day rows of a resource are summed apart, so neither multiplies the other.
ReportQuery GetTotalCostSQL(int projectionGroupId, int incidentId);

// "Date(2024,07,01)" of an MM/DD/YYYY text; empty when the text is no date.
QString ProjectionFirstDayFormula(const QString& firstDay);

// Where the runs send their reports and where the templates lie (ends with a separator); by
// default the program's report wrapper and the reports folder beside the program.
struct ProjectionReportSetup {
    ReportEngine* engine = nullptr;
    QString folder;
};

// reportIndex: 0 "Projection", 1 "Weekly (Proj)", 2 "Total Costs". Prints or previews the
// chosen report; a failure shows its message and the caller carries on.
void RunProjectionReport(int reportIndex, bool preview, const ProjectionReportInput& input, QWidget* parent);
void RunProjectionReport(int reportIndex, bool preview, const ProjectionReportInput& input, QWidget* parent,
                         const ProjectionReportSetup& setup);

} // namespace fennic
