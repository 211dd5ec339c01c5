/*
 * Gives the window manager a factory for each code-table editor under a text key, so that a link
 * label or any other caller of ShowTag can open an editor knowing just its key.
 */
#include "fennic/codetables/codetablewindows.h"

#include "fennic/codetables/listeditors.h"
#include "fennic/codetables/ratewindows.h"
#include "fennic/codetables/simpleeditors.h"
#include "fennic/frame/clswindow.h"

namespace fennic {

// Has to run before one of these keys is asked for. The keys must match those passed to linkLabel,
// and they do not always follow the class name: "RateGroups" makes frmRateGroup and "Rates" makes
// frmRateTest. Registering creates no window; the lambda does that when called.
void RegisterCodeTableWindows() {
    clsWindow::RegisterWindow(QStringLiteral("Shift"), [] { return new frmShift; });
    clsWindow::RegisterWindow(QStringLiteral("DailyForm"), [] { return new frmDailyForm; });
    clsWindow::RegisterWindow(QStringLiteral("RateType"), [] { return new frmRateType; });
    clsWindow::RegisterWindow(QStringLiteral("KindGroup"), [] { return new frmKindGroup; });
    clsWindow::RegisterWindow(QStringLiteral("NVCType"), [] { return new frmNVCType; });
    clsWindow::RegisterWindow(QStringLiteral("RateGroups"), [] { return new frmRateGroup; });
    clsWindow::RegisterWindow(QStringLiteral("AgencyGroup"), [] { return new frmAgencyGroup; });
    clsWindow::RegisterWindow(QStringLiteral("Kind"), [] { return new frmKind; });
    clsWindow::RegisterWindow(QStringLiteral("Agency"), [] { return new frmAgency; });
    clsWindow::RegisterWindow(QStringLiteral("Unit"), [] { return new frmUnit; });
    clsWindow::RegisterWindow(QStringLiteral("NVC"), [] { return new frmNVC; });
    clsWindow::RegisterWindow(QStringLiteral("Acres"), [] { return new frmAcres; });
    clsWindow::RegisterWindow(QStringLiteral("Rates"), [] { return new frmRateTest; });
    clsWindow::RegisterWindow(QStringLiteral("RateArea"), [] { return new frmRateArea; });
    clsWindow::RegisterWindow(QStringLiteral("Cost"), [] { return new frmCost; });
}

} // namespace fennic
