// Linked into the program itself (not through the library) so that the menus find the
// resources windows from the start. One line per window.

#include "fennic/resources/frmresource.h"

namespace {

const bool resourcesWindowsRegistered = [] {
    fennic::RegisterResourceWindow();
    return true;
}();

} // namespace
