#include "scrivo/parts.h"

namespace scrivo {

void RegisterViewerParts() {
    RegisterListingQueries();
}

} // namespace scrivo
