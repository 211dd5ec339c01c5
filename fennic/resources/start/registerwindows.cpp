// Linked into the program itself (not through the library) so that the menus find the
// resources windows from the start. One line per window.

#include "fennic/resources/autodailymenu.h"
#include "fennic/resources/frmobligation.h"
#include "fennic/resources/frmresource.h"
#include "fennic/resources/incident.h"

namespace {

const bool resourcesWindowsRegistered = [] {
    fennic::RegisterResourceWindow();
    fennic::RegisterAutoDaily();
    fennic::RegisterObligationWindow();
    fennic::RegisterIncidentWindows();
    return true;
}();

} // namespace
