// The frame's own windows, made by the window manager when their menu items are chosen.
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/frame/narrative.h"
#include "fennic/frame/options.h"
#include "fennic/frame/sqlwindow.h"

namespace fennic {

void RegisterFrameWindows() {
    clsWindow::RegisterWindow(QStringLiteral("Options"), [] { return new frmOptions; });
    clsWindow::RegisterWindow(QStringLiteral("SQL"), [] { return new frmSQL; });
    clsWindow::RegisterWindow(QStringLiteral("Narrative"), [] { return new frmNarrative; });
}

} // namespace fennic
