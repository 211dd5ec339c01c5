#pragma once
// The invoices' registrations, each in its own file.

namespace scrivo {

void RegisterInvoiceQueries();
void RegisterInvoiceRecording();
void RegisterInvoiceForms();

} // namespace scrivo
