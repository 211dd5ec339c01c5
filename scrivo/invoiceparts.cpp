/*
 * Registers the invoice queries, then the recording, then the forms.
 */
#include "scrivo/invoiceparts.h"

#include "scrivo/parts.h"

namespace scrivo {

void RegisterInvoiceParts() {
    RegisterInvoiceQueries();
    RegisterInvoiceRecording();
    RegisterInvoiceForms();
}

} // namespace scrivo
