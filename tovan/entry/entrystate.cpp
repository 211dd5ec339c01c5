#include "tovan/entry/entrystate.h"

#include "tovan/entry/entryform.h"

namespace tovan {

QPointer<frmDataEntry> gEntryForm;
QString gEntryMode;
bool gDemobMode = false;
bool gRosterOpen = false;
QString gStatusAtOpen;
QString gIncidentStartDate;
QString gRequestNumChanged = QStringLiteral("n");
bool gEntrySelecting = false;
forms::XArray gCategoryKinds;
forms::XArray gConfigChoices;

void ResetEntryState() {
    delete gEntryForm.data();
    gEntryForm.clear();
    gEntryMode.clear();
    gDemobMode = false;
    gRosterOpen = false;
    gStatusAtOpen.clear();
    gIncidentStartDate.clear();
    gRequestNumChanged = QStringLiteral("n");
    gEntrySelecting = false;
    gCategoryKinds.clear();
    gConfigChoices.clear();
}

} // namespace tovan
