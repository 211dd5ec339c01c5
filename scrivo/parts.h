#pragma once
// Where the viewer's reports and windows make themselves known: their queries to GetSQL, their
// windows to OpenReportForm, the invoice printer to ProcessInvoicePrint.

namespace scrivo {

// Registers every part of the viewer; the start calls it once, and so does each test.
void RegisterViewerParts();

// Each family's registration.
void RegisterListingQueries();
void RegisterHoursQueries();
void RegisterMenu();
void RegisterDayReportForms();
void RegisterParameterForms();
void RegisterTimeReportForm();
// The invoices: their forms' queries, recording and windows.
void RegisterInvoiceParts();

} // namespace scrivo
