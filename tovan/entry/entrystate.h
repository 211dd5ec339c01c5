#pragma once
// The state of the resource entry window that outlives it or that other windows read: the
// window in use, its modes, the status it last showed from the database and the start date
// of its incident.

#include "platform/forms/rowsource.h"

#include <QPointer>
#include <QString>

namespace tovan {

class frmDataEntry;

// The entry window in use (incident or dispatch mode); null when none is loaded.
extern QPointer<frmDataEntry> gEntryForm;
extern QString gEntryMode; // "add" or "edit"
extern bool gDemobMode;
extern bool gRosterOpen;
extern QString gStatusAtOpen;
extern QString gIncidentStartDate;
extern QString gRequestNumChanged; // "y" or "n"
// True while the entry window itself changes the table view's selection: the table view then
// does not load the resource again.
extern bool gEntrySelecting;
// The kinds of one request category behind the resource's kind drop-down.
extern forms::XArray gCategoryKinds;
// The configurations the configuration drop-down offers in the window's mode.
extern forms::XArray gConfigChoices;

// Back to how a run starts.
void ResetEntryState();

} // namespace tovan
