/*
 * Wires the report windows and prints into the frame's hook table and gives the report library the
 * factory it makes printers with, so RegisterReports has to run before a command goes through
 * those hooks.
 */
#include "tovan/reports/register.h"

#include "platform/report/report.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/printing.h"
#include "tovan/reports/checkout.h"
#include "tovan/reports/designreports.h"
#include "tovan/reports/runreports.h"

#include <QPrinter>

namespace tovan {

void RegisterReports() {
    FrameHooks& h = Hooks();
    h.PrintTableView = [] { PrintTableView(); };
    h.PrintCheckoutForm = [] { PrintCheckoutForm(); };
    h.ShowRunReports = [] { ShowRunReports(); };
    h.ShowDesignReports = [] { ShowDesignReports(); };
    h.ShowCheckoutForm = [] { ShowCheckoutForm(); };
    // Reports print on the program's current printer; each job gets its own copy of its settings.
    report::setPrinterFactory([]() -> std::unique_ptr<QPrinter> {
        // Read when a report asks for a printer, not at registration, so a printer chosen later
        // counts for the next job.
        QPrinter& current = CurrentPrinter();
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(current.printerName());
        printer->setOutputFormat(current.outputFormat());
        printer->setOutputFileName(current.outputFileName());
        printer->setPageLayout(current.pageLayout());
        return printer;
    });
}

} // namespace tovan
