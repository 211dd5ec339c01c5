#pragma once
// Text and time conversions of the entry boxes and grids: masked-edit texts to dates and
// times, typed times to quarter hours, request numbers to their stored form.

#include "corvane/masktodate.h"

#include <QString>
#include <QVariant>

namespace dalvo {

// 0 (numeric) or "" when the value reads as empty text (empty, Null); otherwise the value.
QVariant NzValue(const QVariant& value, bool numeric);

// The value of a masked-edit text, kept in the library for the report viewer too.
using corvane::MaskToDateValue;

// A typed time ("hhmm" or "hh:mm") on the quarter hour as "hh:nn": "00:00" and "24:00" give
// the text of midnight, 00:00 after rounding becomes 00:01. Any other text shows
// "Invalid Time Entered...Time Will be 2400" and gives "00:00".
QString NormalizeTimeEntry(const QString& timeText);

// "h:mm AM" / "hh:mm PM" in 24-hour form "hh:mm"; empty (and unreadable) text gives "".
QString FormatClockTime(const QString& clockText);

// Kinds of FormatText.
constexpr int kFormatRequestNumber = 3;

// Kind 3: a request number in its stored form: "-" after the category letter, no leading
// zeros in the number parts ("O-0012.003" gives "O-12.3"). A number part that holds anything
// but digits, "." and blanks is refused with a message and gives "". Other kinds: unchanged.
QString FormatText(const QString& text, int kind);

// The value as text without the given characters; with none given only the characters with
// codes 48 to 122 remain. Null and empty give "".
QString StripChars(const QVariant& value, const QString& characters = {});

// Key codes of a..z as A..Z; other codes unchanged.
int UpperCaseKey(int keyCode);

} // namespace dalvo
