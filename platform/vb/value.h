#pragma once
// Values as the programs hold them in variants, and the language's conversions.
//
// A value is a QVariant holding qint16, int, qint64, double, float, bool, QString,
// QDateTime (QDate/QTime are taken as dates too) or vb::Currency. Null is a null
// QVariant (QVariant(), or one made from a type with no value); an invalid date
// counts as Null as well. The conversions throw vb::Error where the language
// raises: Null (94), text that is no number or date (13), a result out of range (6).

#include "platform/vb/currency.h"
#include "platform/vb/error.h"

#include <QDateTime>
#include <QVariant>
#include <optional>

namespace vb {

// --- Null ---------------------------------------------------------------------

inline QVariant Null() {
    return QVariant();
}
bool IsNull(const QVariant& v);
// The value, or the replacement when it is Null ("Null reads as 0").
QVariant Nz(const QVariant& v, const QVariant& valueIfNull = QVariant(0));
// The value as text the way the & operator joins it: Null gives "".
QString Text(const QVariant& v);

inline QVariant fromCurrency(Currency c) {
    return QVariant::fromValue(c);
}

// --- Tests ----------------------------------------------------------------------

// True for numbers, Booleans, Currency and text that reads as a number in US
// settings ("1,234.5", "$12", "(3)", " 4 ", "1e3", "&H1F"); false for Null, dates
// and other text.
bool IsNumeric(const QVariant& v);
// True for dates and for text in a date or time form the US settings accept
// ("6/15/2005", "06-15-05", "June 15, 2005", "15-Jun-2005", "2005-06-15",
// "8:00", "8:00 PM", "6/15/2005 20:15"); false for Null, numbers and other text.
bool IsDate(const QVariant& v);

// --- Conversions ----------------------------------------------------------------

// Whole-number conversions round half to even: CInt(2.5) is 2, CInt(3.5) is 4.
qint16 CInt(const QVariant& v);   // -32768..32767, else Overflow
qint32 CLng(const QVariant& v);   // 32-bit
Currency CCur(const QVariant& v); // four decimals, half to even; text is read exactly
double CDbl(const QVariant& v);
float CSng(const QVariant& v);
bool CBool(const QVariant& v);      // numbers: non-zero is True; text "True"/"False" or a number
QDateTime CDate(const QVariant& v); // numbers count days from 1899-12-30
// The default text of a value: numbers in up to 15 significant digits ("0.1",
// "1E+15"), Booleans "True"/"False", dates as DateText. Null raises 94.
QString CStr(const QVariant& v);

// The default text of a date in US English: "6/15/2005 8:00:00 AM"; a date at
// midnight shows the date alone, one on 1899-12-30 the time alone, and the
// base date at midnight "12:00:00 AM". Times are shown to the nearest second.
QString DateText(const QDateTime& dt);

// Val: the number at the start of the text; blanks, tabs and line feeds are
// skipped anywhere, reading stops at the first other character ("12abc" 12,
// "1 2 3" 123, "1,234" 1, "&H10" 16, "" 0).
double Val(const QString& text);

// Round half to even to the given number of decimals (0 when omitted); the
// result keeps the value's type (Currency stays exact). Null gives Null; text is
// read as a number first; negative decimals raise 5.
QVariant Round(const QVariant& v, int decimals = 0);
double Round(double v, int decimals = 0);
Currency Round(Currency v, int decimals = 0);
// Fix cuts the fraction off toward zero, Int toward minus infinity. Null gives Null.
QVariant Fix(const QVariant& v);
QVariant Int(const QVariant& v);

// Half-to-even rounding of a double to a whole number, as the whole-number
// conversions do it.
double roundHalfEven(double v);

// Text read as a date or time with the US settings (the forms IsDate accepts): a
// date alone is at midnight, a time alone on 1899-12-30. nullopt when it is none.
std::optional<QDateTime> parseDate(const QString& text);

} // namespace vb
