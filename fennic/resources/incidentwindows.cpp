#include "fennic/frame/clswindow.h"
#include "fennic/resources/accounting.h"
#include "fennic/resources/incident.h"

namespace fennic {

void RegisterIncidentWindows() {
    clsWindow::RegisterWindow(QStringLiteral("Incident"), [] { return new frmIncident; });
    clsWindow::RegisterWindow(QStringLiteral("Accounting"), [] { return new frmAccounting; });
}

} // namespace fennic
