// Linked into the program itself (not through the library) so that the Reports menu finds the
// catalogue window from the start.

#include "fennic/reports/catalogue/frmreports.h"

namespace {

const bool registered = [] {
    fennic::RegisterReportWindows();
    return true;
}();

} // namespace
