/*
 * Registers the three invoice forms by calling each one's own registration.
 */
#include "scrivo/invoiceparts.h"

namespace scrivo {

void RegisterInvoiceForms() {
    RegisterOf288Form();
    RegisterOf286Form();
    RegisterContractorInvoiceForm();
}

} // namespace scrivo
