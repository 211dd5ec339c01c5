#pragma once
// The label commands on the rows selected in the table view, and the routines that print one
// label from the table view's current row.

namespace tovan {

void PrintBarcodeLabels();
void PrintTCardLabels();

} // namespace tovan
