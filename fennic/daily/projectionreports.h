#pragma once
// The projection reports: the projection itself, its weekly summary and the total costs of the
// incident to date plus the projection.

#include <QString>

class QWidget;

namespace fennic {

struct ProjectionReportInput {
    int projectionGroupId = 0;
    QString firstDay;       // MM/DD/YYYY, the projection's first day
    QString whiteBox;       // the user's subtitle
    QString projectionName; // the projection's description
    int incidentId = 0;
};

// reportIndex: 0 "Projection", 1 "Weekly (Proj)", 2 "Total Costs". Failures show
// "Unable To Run Report " and the template's path; nothing is thrown.
void RunProjectionReport(int reportIndex, bool preview, const ProjectionReportInput& input, QWidget* parent);

} // namespace fennic
