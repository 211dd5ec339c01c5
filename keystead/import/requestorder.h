#pragma once
// Request numbers in the window's order (category letter A, C, E, I, O, S, then the rest; then
// the dotted numbers after the hyphen as numbers), the header sorts of the import grids, and
// the clean-up of a typed request number.

#include "platform/forms/rowsource.h"

#include <QString>

namespace keystead::import {

// The leading zeros and blanks of each dotted number go: C-007.01 gives C-7.1.
QString RemoveLeadingZeroes(const QString& requestNumber);

// Reorders the array's rows by the request number in the column; equal keys keep their
// order, rows without a request number go last.
void SortByRequestNumber(forms::XArray& array, int column);

enum class SortAs { Numbers, Dates, Text };
// Reorders the rows ascending by one column (dates as mm/dd/yyyy texts in calendar order);
// empty cells first, equal ones in their order.
void SortRows(forms::XArray& array, int column, SortAs as);

} // namespace keystead::import
