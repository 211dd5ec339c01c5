#include "scrivo/processinvoice.h"

namespace scrivo {

namespace {
InvoicePrinter& printer() {
    static InvoicePrinter p;
    return p;
}
} // namespace

bool IsInvoiceReport(int reportNumber) {
    return reportNumber == 6 || reportNumber == 7 || reportNumber == 13 || reportNumber == 14;
}

void RegisterInvoicePrinter(InvoicePrinter p) {
    printer() = std::move(p);
}

bool ProcessInvoicePrint(RunState& state, int window, bool closeWindows, InvoiceOutput output) {
    if (!IsInvoiceReport(state.gReportNumber) || state.gPrintMode == 1) return true;
    if (!printer()) return false;
    return printer()(state, window, closeWindows, output);
}

} // namespace scrivo
