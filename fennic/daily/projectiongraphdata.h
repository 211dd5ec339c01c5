#pragma once
// What the projection graphs read: the projection list and, for one projection, its dates and
// the projected cost of each kind graph group (day and support rows only). Each routine ends
// quietly at a failing query, leaving what it had written. Sets are found again by the group
// kept beside their legends, so a group text holding " (" finds its own set; rows that match no
// set or point are passed over, and an empty sum counts 0.

#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;

namespace fennic {

class GraphModel;

struct ProjectionEntry {
    QString text; // the description, or "Projection n" for the n-th without one
    int projectionGroupId = 0;
};
// Every projection in the order of its key; ok false after a failing query (the entries read
// before it stay).
std::vector<ProjectionEntry> ProjectionEntries(bool* ok);

// Cost by date: one point per projection date (the date lists' entries answered), one set per
// group with its cost in the legend, then the values.
QStringList ProjectionLoadDates(GraphModel& graph, int projectionGroupId);
void ProjectionLoadLegends(GraphModel& graph, int projectionGroupId);
void ProjectionPlotDailyCosts(GraphModel& graph, int projectionGroupId);

// Total cost: one point per group of any row type, then each group's cost and share.
void ProjectionLoadGroupLabels(GraphModel& graph, int projectionGroupId);
void ProjectionPlotTotalCosts(GraphModel& graph, int projectionGroupId);

} // namespace fennic
