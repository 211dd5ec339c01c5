#include "scrivo/parts.h"

namespace scrivo {

void RegisterViewerParts() {
    RegisterListingQueries();
    RegisterHoursQueries();
    RegisterMenu();
    RegisterDayReportForms();
    RegisterParameterForms();
    RegisterTimeReportForm();
    RegisterInvoiceParts();
}

} // namespace scrivo
