#pragma once
// The language's Format function with US English settings.
//
// Named formats (any case): "General Number", "Currency" ($1,234.50, negative
// ($1,234.50)), "Fixed", "Standard" (1,234.50), "Percent", "Scientific",
// "Yes/No", "True/False", "On/Off", "General Date", "Long Date", "Medium Date",
// "Short Date", "Long Time", "Medium Time", "Short Time".
//
// Number patterns: up to four sections "positive;negative;zero;null"; 0 and #
// digit places, "." decimal point, "," thousands (or, just before the point,
// thousands scaling), "%", E+/E- exponents, \x and "text" literals; numbers
// round half away from zero ("0.00" of 62.625 is "62.63"), a double through its
// 15 significant digits, Currency exactly. A single section writes a negative
// number with "-" in front of everything ("\$###,##0.00" of -25.95 is -$25.95).
//
// Date patterns (any case): d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm
// (m after h, or before s, is the minute), q, y yy yyyy, h hh (24-hour unless
// the pattern has AM/PM, am/pm, A/P, a/p or AMPM), n nn, s ss, ttttt, c, "/"
// and ":"; other characters stand as written. "mm/dd/yyyy", "hh:nn", "HH:mm",
// "yyyymmdd", "_mmddyy_", "mmm d", "H:MM:SS AMPM" all work as the language's.
//
// Text patterns: @ & < > !.
//
// A number with a date pattern is read as a day count, a date with a number
// pattern as its day count; text is read as a number, else as a date, else it is
// returned as it stands. Null gives "" (or the fourth section). An empty pattern
// gives the value's default text (CStr).

#include "platform/vb/currency.h"
#include "platform/vb/datetime.h"

#include <QString>
#include <QVariant>

namespace vb {

QString Format(const QVariant& value, const QString& pattern = QString(), int firstDayOfWeek = vbSunday,
               int firstWeekOfYear = vbFirstJan1);
QString Format(Currency value, const QString& pattern = QString(), int firstDayOfWeek = vbSunday,
               int firstWeekOfYear = vbFirstJan1);

} // namespace vb
