#include "tovan/frame/barcode.h"

namespace tovan {

void PrintBarcodeLabels() {}
void PrintTCardLabels() {}

} // namespace tovan
