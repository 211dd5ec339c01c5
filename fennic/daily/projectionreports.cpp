#include "fennic/daily/projectionreports.h"

namespace fennic {

void RunProjectionReport(int reportIndex, bool preview, const ProjectionReportInput& input, QWidget* parent) {
    Q_UNUSED(reportIndex);
    Q_UNUSED(preview);
    Q_UNUSED(input);
    Q_UNUSED(parent);
}

} // namespace fennic
