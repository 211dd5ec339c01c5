#include "fennic/codetables/codetablewindows.h"
#include "fennic/daily/frmlocking.h"
#include "fennic/daily/frmprojection.h"
#include "fennic/daily/frmprojectiongraph.h"
#include "fennic/frame/about.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/graphs/graphwindow.h"
#include "fennic/reports/catalogue/frmreports.h"
#include "fennic/resources/autodailymenu.h"
#include "fennic/resources/frmobligation.h"
#include "fennic/resources/frmresource.h"
#include "fennic/resources/incident.h"
#include "platform/forms/application.h"

namespace fennic {

// Every window the menus open, made by the window manager from its tag; a menu item whose
// window is not here stays disabled.
void RegisterProgramWindows() {
    RegisterFrameWindows(); // Options, SQL, Narrative
    RegisterCodeTableWindows();
    RegisterReportWindows();
    RegisterGraphWindows();
    RegisterDailyWindows(); // Locking, Division
    RegisterProjectionWindow();
    RegisterProjectionGraphWindows();
    RegisterResourceWindow();
    RegisterAutoDaily();
    RegisterObligationWindow();
    RegisterIncidentWindows();
}

} // namespace fennic

#ifndef FENNIC_NO_MAIN
int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("Fennic"));
    fennic::UseCurrentPrinterForReports();
    fennic::RegisterProgramWindows();
    // Closing the main window ends the program; a start that failed before it came up ends it.
    if (!fennic::StartApplicationReported()) return 1;
    return app.exec();
}
#endif
