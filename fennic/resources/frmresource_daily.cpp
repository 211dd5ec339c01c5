// The daily and air-day grids of the Resources window and which of them shows.

#include "fennic/resources/frmresource.h"

namespace fennic {

void frmResource::setupSubGrids() {}

void frmResource::Display_Daily() {}
void frmResource::ShowDailyTotal() {}
void frmResource::Refresh_Daily() {}
void frmResource::Refresh_AirDaily(const QString&) {}
void frmResource::Refresh_Division(const QString&) {}

} // namespace fennic
