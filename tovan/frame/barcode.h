#pragma once
// The label commands on the rows selected in the table view, and the routines that print one
// label from the table view's current row.

#include "tovan/frame/labels.h"

namespace tovan {

// One label per selected row, in the order of the selection: on the Monarch printer, or on
// the special label printer (made the current printer first), as enable_prt says for each row.
void PrintBarcodeLabels();
// One T-card per selected row on the current printer (the special label printer first when
// enable_prt is "special").
void PrintTCardLabels();

// One label of the table view's current row. A failure raises vb::Error.
void PrintMonarchLabel();
void PrintSpecialLabel();
void PrintTCard();

// The record the special label's symbol carries, for a name nameHeight inches high.
PdfSymbolRecord SpecialLabelRecord(ado::Recordset& row, const ado::ConnectionPtr& connection,
                                   const QString& today, double nameHeight);
// Today in the platform's short date form.
QString ShortDateToday();

} // namespace tovan
