#include "dalvo/posting/postglobals.h"

namespace dalvo {

void ResetPostingGlobals() {
    gPostByEquipment = false;
    gRowSplit = false;
}

} // namespace dalvo
