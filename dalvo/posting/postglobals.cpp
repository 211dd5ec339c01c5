#include "dalvo/posting/postglobals.h"

namespace dalvo {

void ResetPostingGlobals() {
    gPostByEquipment = false;
    gRowSplit = false;
    gContractorID = 0;
    gPrimaryRateType.clear();
    gSpecialRateType.clear();
    gPrimaryRate = {};
    gSpecialRate = {};
    gPrimaryGuarantee = {};
}

} // namespace dalvo
