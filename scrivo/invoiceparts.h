#pragma once
// The invoices' registrations, each in its own file.

namespace scrivo {

void RegisterInvoiceQueries();
void RegisterInvoiceRecording();
void RegisterInvoiceForms();
void RegisterOf288Form();
void RegisterOf286Form();
void RegisterContractorInvoiceForm();

} // namespace scrivo
