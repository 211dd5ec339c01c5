#pragma once
// The value of a masked entry box's text as a date or a time of day.

#include <QString>
#include <QVariant>

namespace corvane {

// Every "_" is removed (and the cleaned text written back).
// Time mode: "24:00" gives midnight, a date or time gives "hh:nn", a 4-digit number "hhmm"
// gives "hh:mm", a text of 5 characters comes back as it is, anything else Null.
// Date mode: a date gives "mm/dd/yyyy", anything else Null.
QVariant MaskToDateValue(QString& text, bool timeMode);

} // namespace corvane
