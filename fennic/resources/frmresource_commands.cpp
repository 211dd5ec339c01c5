// The Resources window's search, copy, delete and lock commands.

#include "fennic/resources/frmresource.h"

namespace fennic {

void frmResource::setupCommands() {}

void frmResource::cmdSearch_Click() {}
void frmResource::cmdCopy_Click() {}
void frmResource::cmdClose_Click() {}
void frmResource::cmdDelete_Click() {}
void frmResource::cmdDeleteRecord_Click() {}
void frmResource::cmdDeleteCancel_Click() {}
void frmResource::cmdLockUnlock_Click() {}
void frmResource::cmdLock_Click() {}
void frmResource::cmdUnlock_Click() {}
void frmResource::cmdCancel_Click() {}
void frmResource::AddPlaceholderPerson() {}
void frmResource::ResetDragMarquee() {}

} // namespace fennic
