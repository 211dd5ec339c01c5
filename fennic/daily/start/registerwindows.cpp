// Linked into the program itself (not through the library) so that the menus find the daily
// records' windows from the start.

#include "fennic/daily/frmlocking.h"
#include "fennic/daily/frmprojection.h"
#include "fennic/daily/frmprojectiongraph.h"

namespace {

const bool dailyWindowsRegistered = [] {
    fennic::RegisterDailyWindows();
    fennic::RegisterProjectionGraphWindows();
    fennic::RegisterProjectionWindow();
    return true;
}();

} // namespace
