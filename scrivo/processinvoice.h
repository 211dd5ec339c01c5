#pragma once
// The print and the export of a report window, and the invoice windows' direct print: an ORIGINAL
// or a DUPLICATE ORIGINAL invoice is recorded before it goes to the printer or to a file;
// everything else prints and exports as it is.

#include "scrivo/runstate.h"

#include <functional>

namespace scrivo {

// Whether the report is an invoice or its companion (6, 7, 13, 14).
bool IsInvoiceReport(int reportNumber);

// Where the forms of a recorded invoice go: the default printer, or files the user names (the
// report window's Export, for a clerk without a printer).
enum class InvoiceOutput { Printer, File };

// Records and prints an invoice of that run state; answers whether the caller goes on with
// its own printing.
using InvoicePrinter =
    std::function<bool(RunState& state, int window, bool closeWindows, InvoiceOutput output)>;
void RegisterInvoicePrinter(InvoicePrinter printer);

// True, doing nothing, for a report that is no invoice and for a draft; otherwise the
// invoice printer's answer (false without one: nothing is printed unrecorded).
bool ProcessInvoicePrint(RunState& state, int window, bool closeWindows,
                         InvoiceOutput output = InvoiceOutput::Printer);
inline bool ProcessInvoicePrint(int window, bool closeWindows) {
    return ProcessInvoicePrint(State(), window, closeWindows);
}

} // namespace scrivo
