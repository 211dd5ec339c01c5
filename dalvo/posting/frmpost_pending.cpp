// Stand-ins for the grid checks, the crew copy and the crew results window until the posting
// rules provide them.
#include "dalvo/posting/frmpost.h"

#include "platform/forms/dialogs.h"

namespace dalvo {

bool frmPost::applyClassRate(forms::Grid*, QVariant&) {
    return false;
}

bool frmPost::premiumCodeStands(forms::Grid*, QVariant&) {
    return true;
}

bool frmPost::hasCopiedPostings() const {
    return false;
}

void frmPost::fCopyPostings() {}

void frmPost::fAddPostings() {}

void frmPost::showCrewPostResults() {}

frmPost::EquipmentCommitResult frmPost::postEquipmentEntry() {
    return EquipmentCommitResult::NotStored;
}

bool frmPost::equipmentRowStands(forms::ColumnUpdate&, const QString&) {
    return false;
}

} // namespace dalvo
