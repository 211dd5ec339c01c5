#pragma once
// How report values turn into text: the formula language's ToText and the
// format of a field on the page share these rules.
//
// Number patterns: "#,##0.00", "0", "$#,##0.00;($#,##0.00)", "0.0%": text before
// the digits is a prefix, after them a suffix; "," in the integer part groups
// thousands; digits after "." give the decimals ("0" always shown, "#" only
// when not zero); a second pattern after ";" is used for negative values.
// Date patterns: d dd ddd dddd M MM MMM MMMM yy yyyy h hh H HH m mm s ss tt,
// text in apostrophes taken as it stands. Rounding is half away from zero.

#include "platform/report/value.h"

#include <QString>

namespace report {

// Fixed decimals with the given separators (empty thousands: no grouping).
QString formatNumber(double value, int decimals, const QString& thousands = QStringLiteral(","),
                     const QString& decimalSep = QStringLiteral("."));
QString formatCurrency(vb::Currency value, int decimals, const QString& thousands = QStringLiteral(","),
                       const QString& decimalSep = QStringLiteral("."));
// A number or currency by a number pattern.
QString formatNumberPattern(const Value& value, const QString& pattern);
// A date or date-time by a date pattern.
QString formatDatePattern(const QDateTime& value, const QString& pattern);
// Any value by a pattern fitting its type; an empty pattern gives the value's
// default text (numbers "1,234.50" style with two decimals, dates MM/dd/yyyy).
QString formatValue(const Value& value, const QString& pattern);
// Default text of a value on a page or through ToText without arguments.
QString defaultText(const Value& value);

// Rounds half away from zero to the given decimals.
double roundHalfAway(double value, int decimals);

// A number as the pattern prints it: rounded to the decimals it shows (two with no pattern), of
// the same type. Percentages and values that are not numbers come back as they are.
Value printedNumber(const Value& value, const QString& pattern);

} // namespace report
