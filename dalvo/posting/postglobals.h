#pragma once
// The posting rules' own program-wide state, beside the shell's globals.

#include "platform/vb/currency.h"

#include <QString>

namespace dalvo {

// Contract posts are found by EquipmentID rather than ResourceID; only the legacy desktop
// database reads it, the server database always keys them by equipment.
inline bool gPostByEquipment = false;

// The last row check of a post grid split the edited row at midnight: the grid re-reads.
inline bool gRowSplit = false;

// The contractor chosen last on the posting window's equipment tab.
inline qint32 gContractorID = 0;

// The rate types ("Hourly", "Daily", "Mileage", "Units", "Each") of the chosen equipment's
// primary and special unit of measure; empty when it has none.
inline QString gPrimaryRateType;
inline QString gSpecialRateType;
// Their rates and the primary unit's guarantee, as the half-rate boxes leave them; 0 when none.
inline vb::Currency gPrimaryRate;
inline vb::Currency gSpecialRate;
inline vb::Currency gPrimaryGuarantee;

// Every posting global back to its value at program start.
void ResetPostingGlobals();

} // namespace dalvo
