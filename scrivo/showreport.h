#pragma once
// Showing or printing what GetSQL prepared, and the viewer's two report windows: frmViewRpt
// (CRViewer91) for the report asked for, frmViewRpt2 (CRViewer92) for an invoice's companion
// beside it. Each call replaces the window of its number. A window keeps a copy of the run
// state its report was made from; its Print and Export buttons hand that copy to
// ProcessInvoicePrint.

#include "scrivo/runstate.h"

#include <memory>

namespace report {
class ViewerWindow;
}

namespace scrivo {

// Preview in window 1 or 2, or print on the default printer without asking. Any other
// window number shows and prints nothing. Report writer errors go to the caller.
// False only when a print straight to the printer was cancelled by the user (the PDF file output's
// file dialog).
bool ShowReport(RunState& state, bool preview, int viewer);
inline bool ShowReport(bool preview, int viewer) {
    return ShowReport(State(), preview, viewer);
}

// The open report window of that number (1 or 2); null when none.
report::ViewerWindow* ViewerWindow(int viewer);
// The run state the window's report was made from; null without the window.
std::shared_ptr<RunState> ViewerContext(int viewer);
// Closes the report window of that number, or both with 0.
void CloseViewerWindows(int viewer = 0);

} // namespace scrivo
