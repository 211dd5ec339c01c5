#include "scrivo/showreport.h"

#include "platform/forms/mdi.h"
#include "platform/forms/screen.h"
#include "platform/forms/twips.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "scrivo/guard.h"
#include "scrivo/processinvoice.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace scrivo {

namespace {

struct Slot {
    QPointer<report::ViewerWindow> window;
    std::shared_ptr<RunState> context;
    // The window the run was started from: it takes the keyboard back when the report windows close.
    QPointer<QWidget> opener;
};

// The window whose Print button is running: the print may close it, but it must outlive the click.
QPointer<report::ViewerWindow> g_printing;

Slot& slot(int viewer) {
    static Slot slots[2];
    return slots[viewer - 1];
}

// A report window's guard, gone with the window.
struct GuardOf : QObject {
    explicit GuardOf(QWidget* window)
        : QObject(window)
        , guard(window) {}
    WindowGuard guard;
};

void centre(QWidget* w) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - w->rect().center());
    }
}

report::ViewerWindow* makeWindow(int viewer, const QString& caption,
                                 const std::shared_ptr<RunState>& context) {
    auto* window =
        viewer == 1 ? new report::ViewerWindow(QStringLiteral("frmViewRpt"), QStringLiteral("CRViewer91"))
                    : new report::ViewerWindow(QStringLiteral("frmViewRpt2"), QStringLiteral("CRViewer92"));
    window->setWindowTitle(caption);
    window->resize(forms::twipsToPixelsX(viewer == 1 ? 12045 : 11880), forms::twipsToPixelsY(8595));
    // The second window's viewer starts a little below its top edge.
    if (viewer == 2) window->layout()->setContentsMargins(0, forms::twipsToPixelsY(360), 0, 0);
    // Print and Export both record an ORIGINAL or DUPLICATE ORIGINAL before anything leaves the window.
    auto* guard = new GuardOf(window);
    const auto recording = [viewer, context, window, guard](InvoiceOutput output) {
        return [viewer, context, window, guard, output]() {
            const QPointer<report::ViewerWindow> outer = g_printing;
            g_printing = window;
            bool goOn = false;
            RunAction(guard->guard, [&] { goOn = ProcessInvoicePrint(*context, viewer, true, output); });
            g_printing = outer;
            return goOn;
        };
    };
    window->viewer()->setPrintButtonHandler(recording(InvoiceOutput::Printer));
    window->viewer()->setExportButtonHandler(recording(InvoiceOutput::File));
    return window;
}

// A page wider than the window at 100% (a landscape form) would open cut at its right: the
// window grows to show the page across, within the screen.
void fitPageAcross(report::ViewerWindow* window) {
    auto* scroll = window->viewer()->findChild<QScrollArea*>();
    if (!scroll || !scroll->widget()) return;
    const QWidget* page = scroll->widget();
    // Measured before the scroll area lays out its bars: a page taller than the view takes the
    // vertical bar's width from it once shown.
    const QScrollBar* bar = scroll->verticalScrollBar();
    const int barWidth = !bar->isVisible() && scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                 page->height() > scroll->viewport()->height()
                             ? bar->sizeHint().width()
                             : 0;
    const int missing = page->width() - (scroll->viewport()->width() - barWidth);
    if (missing <= 0) return;
    const QRect area = forms::availableArea(window);
    const int frame = window->frameGeometry().width() - window->width();
    window->resize(std::min(window->width() + missing, area.width() - frame), window->height());
    centre(window);
}

} // namespace

report::ViewerWindow* ViewerWindow(int viewer) {
    if (viewer != 1 && viewer != 2) return nullptr;
    return slot(viewer).window.data();
}

std::shared_ptr<RunState> ViewerContext(int viewer) {
    if (!ViewerWindow(viewer)) return nullptr;
    return slot(viewer).context;
}

// The window active now, or the one a report window now active was opened from.
QWidget* runWindow() {
    QWidget* active = QApplication::activeWindow();
    for (int n = 1; n <= 2; ++n)
        if (active && active == slot(n).window) return slot(n).opener;
    return active;
}

void CloseViewerWindows(int viewer) {
    QPointer<QWidget> back;
    for (int n = 1; n <= 2; ++n) {
        if (viewer != 0 && viewer != n) continue;
        Slot& s = slot(n);
        // Closing the window in use would leave the keyboard and the boxes that follow (an invoice's
        // confirmations) to whichever window comes first, the report menu as likely as any.
        const QWidget* active = QApplication::activeWindow();
        if (s.window && s.opener && (!active || active == s.window)) back = s.opener;
        if (s.window) {
            s.window->close();
            // At once, not at the next turn of the event loop; the one printing goes after its click.
            if (s.window != g_printing) delete s.window.data();
        }
        s.window.clear();
        s.context.reset();
        s.opener.clear();
    }
    if (back && back->isVisible()) {
        back->raise();
        back->activateWindow();
        QApplication::setActiveWindow(back);
    }
}

bool ShowReport(RunState& state, bool preview, int viewer) {
    if (viewer != 1 && viewer != 2) return true;
    const QPointer<QWidget> opener = runWindow();
    CloseViewerWindows(viewer);
    if (!state.gReport) return true;
    if (!preview) return state.gReport->printOut();
    auto context = std::make_shared<RunState>(state);
    report::ViewerWindow* window =
        makeWindow(viewer, viewer == 1 ? state.gReportTitle : state.gReportTitle2, context);
    try {
        window->viewer()->setReportSource(*state.gReport);
        window->viewer()->setZoom(100);
        window->viewer()->viewReport();
        while (window->viewer()->isBusy())
            forms::doEvents();
    } catch (...) {
        delete window;
        throw;
    }
    slot(viewer) = {window, context, opener};
    centre(window);
    window->show();
    fitPageAcross(window);
    return true;
}

} // namespace scrivo
