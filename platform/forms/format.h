#pragma once
// Display text of a value under a number or date format ("Currency", "mm/dd/yyyy", "HH:mm",
// "$#,##0.00;($#,##0.00)", "Short Time", ...), as grids, lists and masked boxes show it.

#include <QString>
#include <QVariant>

namespace forms {

// An empty format gives the value's plain text; Null gives "".
QString formatValue(const QVariant& value, const QString& format);

// The date or time a text or value holds, if it holds one ("3/1/2024", "07:45", a QDate...).
std::optional<QDateTime> toDateTime(const QVariant& value);

// A text that pads a key out of sight behind a run of blanks ("NAME" + blanks + id) as it shows:
// the name alone. Any other text whole.
QString withoutPaddedKey(const QString& text);

} // namespace forms
