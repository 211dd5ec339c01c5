/*
 * Converts, tests, rounds and prints loosely typed QVariant values by the language's rules.
 * Functions first sort the value into a Kind; arithmetic conversions mostly go through toNumber as
 * a double, while whole numbers and Currency have exact integer paths. Text is read by
 * parseNumberText or parseDate, which return nullopt for bad input and leave it to the caller to
 * throw, answer false or fall back. Null makes a conversion throw InvalidNull, but passes through
 * Round, Int and Fix as an empty variant.
 */
#include "platform/vb/value.h"

#include "platform/vb/decimal.h"
#include "platform/vb/vbdate.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace vb {

namespace {

// Folds the many Qt types into the few the language tells apart. Other has no numeric meaning and
// ends in TypeMismatch, unless CStr finds that it converts to text.
enum class Kind { Null, Bool, Integer, Double, Single, Currency, String, Date, Other };

// Null is tested first, so code switching on the other kinds does not meet an empty variant or an
// invalid date.
Kind kindOf(const QVariant& v) {
    if (IsNull(v)) return Kind::Null;
    // A custom type gets its id at run time, so it cannot be a case label below.
    if (v.metaType() == QMetaType::fromType<vb::Currency>()) return Kind::Currency;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return Kind::Bool;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        return Kind::Integer;
    case QMetaType::Double:
        return Kind::Double;
    case QMetaType::Float:
        return Kind::Single;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return Kind::String;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return Kind::Date;
    default:
        return Kind::Other;
    }
}

// A lone day gets midnight and a lone time gets the base date, so each can stand as a full date or
// a day count.
QDateTime dateOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(baseDate(), v.toTime());
    default:
        return v.toDateTime();
    }
}

// The earliest and latest dates the language allows, as day counts.
constexpr double kMinDate = -657434.0;      // 100-01-01
constexpr double kMaxDate = 2958465.999999; // 9999-12-31 23:59:59

// A number read from text: an exact decimal, or the integer of a hex or octal literal.
struct ParsedNumber : Decimal {
    bool isInteger = false; // from a hex or octal literal
    qint64 integer = 0;

    // Hides the base version because a hex or octal literal leaves `digits` empty. Code that uses
    // the digits must look at isInteger first.
    double toDouble() const { return isInteger ? static_cast<double>(integer) : Decimal::toDouble(); }
};

// "&H1F" and "&O17": up to 4 digits read as 16-bit, up to 8 hex (11 octal) as
// 32-bit, as the language's literals are.
std::optional<qint64> radixLiteral(const QString& t, int* consumed) {
    // An "&" with no letter means octal, so "&17" is 15. `consumed` reports where the literal
    // ended: Val ignores what follows, while parseNumberText insists that nothing does.
    if (t.size() < 2 || t[0] != QLatin1Char('&')) return std::nullopt;
    int base = 8;
    int i = 1;
    const QChar c = t[1].toUpper();
    if (c == QLatin1Char('H')) {
        base = 16;
        i = 2;
    } else if (c == QLatin1Char('O')) {
        i = 2;
    }
    quint64 value = 0;
    int n = 0;
    while (i < t.size()) {
        const int d =
            t[i].isDigit() ? t[i].digitValue()
            : (base == 16 && t[i].toUpper() >= QLatin1Char('A') && t[i].toUpper() <= QLatin1Char('F'))
                ? t[i].toUpper().unicode() - 'A' + 10
                : -1;
        if (d < 0 || d >= base) break;
        value = value * base + d;
        ++n;
        ++i;
        // The limit also keeps `value` small: 8 hex digits fill 32 bits and 11 octal digits 33,
        // far from overflowing 64.
        if (n > (base == 16 ? 8 : 11)) return std::nullopt;
    }
    if (n == 0) return std::nullopt;
    *consumed = i;
    // Hex goes by the number of digits, octal by the value. "&HFFFF" has four digits and becomes
    // -1, while "&H0FFFF" has five and stays 65535.
    const bool shortForm = base == 16 ? n <= 4 : value <= 0177777;
    if (shortForm) return static_cast<qint64>(static_cast<qint16>(static_cast<quint16>(value)));
    // Only octal can get here with too much: eleven digits reach 33 bits.
    if (value > 0xFFFFFFFFull) return std::nullopt;
    // Bit 31 becomes the sign, so "&HFFFFFFFF" is -1.
    return static_cast<qint64>(static_cast<qint32>(static_cast<quint32>(value)));
}

// A number in the forms the US settings accept: blanks around, a leading or
// trailing sign, parentheses for negative, "$", thousands commas, an exponent.
std::optional<ParsedNumber> parseNumberText(const QString& input) {
    const QString t = input.trimmed();
    if (t.isEmpty()) return std::nullopt;
    ParsedNumber out;
    if (t.startsWith(QLatin1Char('&'))) {
        int used = 0;
        const auto v = radixLiteral(t, &used);
        if (!v || used != t.size()) return std::nullopt;
        out.isInteger = true;
        out.integer = *v;
        out.negative = *v < 0;
        return out;
    }
    int i = 0;
    const int n = t.size();
    auto skipBlanks = [&] {
        while (i < n && t[i].isSpace())
            ++i;
    };
    bool paren = false, sign = false, dollar = false;
    // Takes the prefixes in several orders, each at most once: "-$5", "$-5" and "($5)" all pass. A
    // parenthesis after a sign is not taken, so "-(5)" fails below for want of a digit.
    for (;;) {
        if (i < n && t[i] == QLatin1Char('(') && !paren && !sign) {
            paren = true;
            ++i;
        } else if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')) && !sign) {
            sign = true;
            out.negative = t[i] == QLatin1Char('-');
            ++i;
        } else if (i < n && t[i] == QLatin1Char('$') && !dollar) {
            dollar = true;
            ++i;
        } else {
            break;
        }
        skipBlanks();
    }
    QString intDigits, fracDigits;
    bool anyDigit = false;
    // Commas are skipped wherever they stand after the first digit, without checking groups of
    // three: "1,23" reads as 123.
    while (i < n && (t[i].isDigit() || (t[i] == QLatin1Char(',') && anyDigit))) {
        if (t[i].isDigit()) {
            intDigits += t[i];
            anyDigit = true;
        }
        ++i;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i].isDigit()) {
            fracDigits += t[i];
            anyDigit = true;
            ++i;
        }
    }
    // Refuses text such as "$" or "." that has the trimmings of a number but no digit.
    if (!anyDigit) return std::nullopt;
    int exponent = 0;
    if (i < n && (t[i].toUpper() == QLatin1Char('E') || t[i].toUpper() == QLatin1Char('D'))) {
        int j = i + 1;
        bool expNegative = false;
        if (j < n && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+'))) {
            expNegative = t[j] == QLatin1Char('-');
            ++j;
        }
        // An exponent letter must be followed by digits, so "1E" is no number here, whereas Val
        // reads it as 1.
        if (j >= n || !t[j].isDigit()) return std::nullopt;
        qint64 e = 0;
        while (j < n && t[j].isDigit()) {
            // The cap keeps a long run of exponent digits from overflowing; 100000 is already far
            // beyond a double's range.
            e = std::min<qint64>(e * 10 + t[j].digitValue(), 100000);
            ++j;
        }
        exponent = static_cast<int>(expNegative ? -e : e);
        i = j;
    }
    skipBlanks();
    // A trailing sign counts only when none came before: "5-" is -5, but in "-5-" the last
    // character is left over and the text is refused.
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')) && !sign) {
        sign = true;
        out.negative = t[i] == QLatin1Char('-');
        ++i;
        skipBlanks();
    }
    if (paren) {
        if (i >= n || t[i] != QLatin1Char(')')) return std::nullopt;
        if (out.negative) return std::nullopt; // "(-1)" is no number
        out.negative = true;
        ++i;
        skipBlanks();
    }
    // The whole text has to be used up; "12abc" fails.
    if (i != n) return std::nullopt;
    QString digits = intDigits + fracDigits;
    int lead = 0;
    // Without leading zeros the length of `digits` is the count of significant digits, which
    // CCur's overflow test relies on.
    while (lead < digits.size() && digits[lead] == QLatin1Char('0'))
        ++lead;
    out.digits = digits.mid(lead);
    // The value is digits * 10^exponent. "12.50" gives "1250" and -2; "1.5E3" gives "15" and 3 - 1
    // = 2, which is 1500.
    out.exponent = exponent - static_cast<int>(fracDigits.size());
    // Zero leaves no digits and carries no sign, so "-0" equals "0".
    if (out.digits.isEmpty()) out.negative = false;
    return out;
}

std::optional<double> numberFromText(const QString& text) {
    const auto d = parseNumberText(text);
    if (!d) return std::nullopt;
    return d->toDouble();
}

// The value as a double for the arithmetic conversions; throws for Null and
// text that is no number.
double toNumber(const QVariant& v) {
    switch (kindOf(v)) {
    case Kind::Null:
        throw Error(Error::InvalidNull);
    case Kind::Bool:
        // True counts as -1 in the language, not 1.
        return v.toBool() ? -1.0 : 0.0;
    case Kind::Integer:
        return static_cast<double>(v.toLongLong());
    case Kind::Double:
    case Kind::Single:
        return v.toDouble();
    case Kind::Currency:
        return v.value<Currency>().toDouble();
    case Kind::Date:
        return toOADate(dateOf(v));
    case Kind::String: {
        const auto d = numberFromText(v.toString());
        if (!d) throw Error(Error::TypeMismatch);
        return *d;
    }
    case Kind::Other:
        break;
    }
    throw Error(Error::TypeMismatch);
}

// Rounds to a whole number, halves to even, and throws Overflow outside lo..hi. CInt and CLng pass
// the bounds of their result type, so their narrowing casts lose nothing.
qint64 toWhole(const QVariant& v, qint64 lo, qint64 hi) {
    const Kind k = kindOf(v);
    if (k == Kind::Integer) {
        const qint64 x = v.toLongLong();
        // An unsigned value above the signed 64-bit range would turn negative in toLongLong and
        // could pass the range test, so it is compared unsigned first.
        if (v.metaType().id() == QMetaType::ULongLong && v.toULongLong() > quint64(hi))
            throw Error(Error::Overflow);
        if (x < lo || x > hi) throw Error(Error::Overflow);
        return x;
    }
    if (k == Kind::Currency) {
        // Works on the scaled integer without going through a double: 2.5 is stored as 25000, and
        // 25000 / 10000 rounds to the even 2.
        const qint64 r = divideHalfEven(v.value<Currency>().raw(), Currency::kScale);
        if (r < lo || r > hi) throw Error(Error::Overflow);
        return r;
    }
    const double d = roundHalfEven(toNumber(v));
    // NaN compares false with both bounds, so it needs the isfinite test to be caught.
    if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
        throw Error(Error::Overflow);
    return static_cast<qint64>(d);
}

// Prints with `precision` significant digits; CStr asks for 15 for a Double and 7 for a Single. At
// 15 digits the sum 0.1 + 0.2 comes out as "0.3".
QString numberText(double d, int precision) {
    // Also catches negative zero, which printf would write as "-0".
    if (d == 0) return QStringLiteral("0");
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", precision, d);
    QString s = QString::fromLatin1(buf);
    // The language writes the exponent with at least two digits and no leading zero beyond that.
    const int e = s.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        QString mant = s.left(e), exp = s.mid(e + 1);
        // %G writes a sign after the E even for positive exponents, so the first character is the
        // sign and the rest are digits.
        const QChar sign = exp[0];
        QString digits = exp.mid(1);
        while (digits.size() > 2 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        s = mant + QLatin1Char('E') + sign + digits;
    }
    return s;
}

} // namespace

// --- Null -----------------------------------------------------------------------

bool IsNull(const QVariant& v) {
    // Besides an empty variant, a date or time that holds no valid value counts as Null.
    if (v.isNull()) return true;
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

// The substitute is returned as it is, without conversion to the type of `v`.
QVariant Nz(const QVariant& v, const QVariant& valueIfNull) {
    return IsNull(v) ? valueIfNull : v;
}

// Like CStr, but Null gives an empty string where CStr would throw.
QString Text(const QVariant& v) {
    return IsNull(v) ? QString() : CStr(v);
}

// --- Tests ------------------------------------------------------------------------

bool IsNumeric(const QVariant& v) {
    // Text passes if parseNumberText accepts it, so "(5)" and "&H1F" are numeric. A date is not,
    // although toNumber can turn one into a day count.
    switch (kindOf(v)) {
    case Kind::Bool:
    case Kind::Integer:
    case Kind::Double:
    case Kind::Single:
    case Kind::Currency:
        return true;
    case Kind::String:
        return parseNumberText(v.toString()).has_value();
    default:
        return false;
    }
}

// Only real dates and text that parseDate can read pass; a plain number answers false even where
// CDate would convert it.
bool IsDate(const QVariant& v) {
    switch (kindOf(v)) {
    case Kind::Date:
        return true;
    case Kind::String:
        return parseDate(v.toString()).has_value();
    default:
        return false;
    }
}

// --- Conversions ----------------------------------------------------------------

double roundHalfEven(double v) {
    return std::nearbyint(v); // the default rounding mode is to nearest, ties to even
}

qint16 CInt(const QVariant& v) {
    return static_cast<qint16>(toWhole(v, -32768, 32767));
}

qint32 CLng(const QVariant& v) {
    return static_cast<qint32>(
        toWhole(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

Currency CCur(const QVariant& v) {
    constexpr Int128 kMaxRaw = std::numeric_limits<std::int64_t>::max();
    switch (kindOf(v)) {
    case Kind::Currency:
        return v.value<Currency>();
    case Kind::Integer: {
        // The product is formed in 128 bits, so it cannot overflow before the range test looks at
        // it.
        const Int128 raw = static_cast<Int128>(v.toLongLong()) * Currency::kScale;
        if (raw > kMaxRaw || raw < -kMaxRaw - 1) throw Error(Error::Overflow);
        return Currency::fromRaw(static_cast<std::int64_t>(raw));
    }
    case Kind::String: {
        const auto d = parseNumberText(v.toString());
        if (!d) throw Error(Error::TypeMismatch);
        // A literal has no decimal digits to work on, so it goes round again as an integer.
        if (d->isInteger) return CCur(QVariant(d->integer));
        // Exact: digits * 10^exponent scaled by 10^4, rounded half to even.
        Decimal n = *d;
        n.normalise();
        // The raw value counts ten-thousandths, hence the 4. "12.5" is 125 * 10^-1, so shift is 3
        // and the raw value 125000.
        int shift = n.exponent + 4;
        // digits plus shift is the length of the raw value's whole part. The 64-bit limit has 19
        // digits, so more than 20 is surely too large; closer cases are caught below. This also
        // bounds the loops that multiply by ten.
        if (n.digits.size() + shift > 20) throw Error(Error::Overflow);
        // Rounding needs only the first two digits below the fourth decimal and whether any
        // later digit is non-zero; a longer fraction would not fit the 128-bit sum below.
        if (shift < -2) {
            // For "1.23456789" the digits are 123456789 and shift is -4, so keep is 9 - 4 + 2 = 7.
            // That leaves "1234567", to which a 1 is added for the dropped tail, with shift -3:
            // 12345671 / 1000 rounds to 12346, or 1.2346. The added 1 stops a cut-off value from
            // passing for an exact half.
            const qsizetype keep = n.digits.size() + shift + 2;
            // Here the value is below a hundredth of the smallest unit, so it rounds to zero.
            if (keep <= 0) return Currency();
            const bool sticky = n.digits.size() > keep;
            n.digits = n.digits.left(keep) + (sticky ? QStringLiteral("1") : QString());
            shift = sticky ? -3 : -2;
        }
        // At most 23 digits remain after the steps above, well within 128 bits.
        Int128 value = 0;
        for (QChar c : n.digits)
            value = value * 10 + c.digitValue();
        std::int64_t raw = 0;
        if (shift >= 0) {
            for (int i = 0; i < shift; ++i)
                value *= 10;
            // The negative range reaches one unit further than the positive one.
            if (value > kMaxRaw + (n.negative ? 1 : 0)) throw Error(Error::Overflow);
            raw = n.negative ? static_cast<std::int64_t>(-value) : static_cast<std::int64_t>(value);
        } else {
            Int128 div = 1;
            for (int i = 0; i < -shift; ++i)
                div *= 10;
            const Int128 q = value / div;
            if (q > kMaxRaw) throw Error(Error::Overflow);
            // Exact halves go to the even unit: "0.00005" is 5 / 10 and gives 0, while "0.00015"
            // is 15 / 10 and gives 2, or 0.0002.
            raw = divideHalfEven(n.negative ? -value : value, div);
        }
        return Currency::fromRaw(raw);
    }
    default: {
        const double d = toNumber(v);
        // Doubles, singles, dates and Booleans come this way, and Null throws inside toNumber. The
        // limit is the largest Currency value, tested before fromDouble has to scale the number.
        if (!std::isfinite(d) || std::fabs(d) >= 922337203685477.5807) throw Error(Error::Overflow);
        return Currency::fromDouble(d);
    }
    }
}

double CDbl(const QVariant& v) {
    return toNumber(v);
}

float CSng(const QVariant& v) {
    const double d = toNumber(v);
    // Only a finite value can overflow; an infinity or NaN is passed on as a float.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) throw Error(Error::Overflow);
    return static_cast<float>(d);
}

// The words True and False are accepted in any case and with blanks around them. Other text must
// read as a number, so "0" is False, "2" is True and "yes" throws TypeMismatch.
bool CBool(const QVariant& v) {
    if (kindOf(v) == Kind::Bool) return v.toBool();
    if (kindOf(v) == Kind::String) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    }
    if (kindOf(v) == Kind::Currency) return !v.value<Currency>().isZero();
    return toNumber(v) != 0.0;
}

// Dates pass through and text is read by parseDate alone, so "38000" as text is a TypeMismatch
// although the number 38000 is a valid day count.
QDateTime CDate(const QVariant& v) {
    switch (kindOf(v)) {
    case Kind::Null:
        throw Error(Error::InvalidNull);
    case Kind::Date:
        return dateOf(v);
    case Kind::String: {
        const auto d = parseDate(v.toString());
        if (!d) throw Error(Error::TypeMismatch);
        return *d;
    }
    default: {
        const double d = toNumber(v);
        // The range is tested before fromOADate, so a day count outside the allowed years throws
        // Overflow.
        if (!std::isfinite(d) || d < kMinDate || d > kMaxDate + 1e-6) throw Error(Error::Overflow);
        return fromOADate(d);
    }
    }
}

QString CStr(const QVariant& v) {
    switch (kindOf(v)) {
    case Kind::Null:
        throw Error(Error::InvalidNull);
    case Kind::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer:
        return v.toString();
    case Kind::Double:
        return numberText(v.toDouble(), 15);
    case Kind::Single:
        // Seven digits hide what widening adds: a Single of 0.1 would print as 0.100000001490116
        // with fifteen.
        return numberText(static_cast<double>(v.toFloat()), 7);
    case Kind::Currency:
        return v.value<Currency>().toString();
    case Kind::Date:
        return DateText(dateOf(v));
    case Kind::String:
        return v.toString();
    case Kind::Other:
        break;
    }
    // Types the language has no kind for are still printed if Qt can turn them into text.
    if (v.canConvert<QString>()) return v.toString();
    throw Error(Error::TypeMismatch);
}

// Shows the date, the time or both: midnight drops the time, and the base date drops the date
// because it marks a time alone. An invalid date gives an empty string.
QString DateText(const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    QDate date = dt.date();
    // Rounds to the nearest second. From 23:59:59.500 on this reaches 86400, which the next step
    // turns into midnight of the following day.
    qint64 secs = (dt.time().msecsSinceStartOfDay() + 500) / 1000;
    if (secs >= 86400) {
        secs -= 86400;
        date = date.addDays(1);
    }
    const bool onBase = date == baseDate();
    QString out;
    if (!onBase || secs == 0) {
        out = QString::number(date.month()) + QLatin1Char('/') + QString::number(date.day()) +
              QLatin1Char('/') + QString::number(date.year());
        if (!onBase && secs == 0) return out;
        // Midnight on the base date would otherwise print nothing useful as a time; with the date
        // cleared it shows as "12:00:00 AM".
        if (onBase) out.clear();
    }
    const int h = static_cast<int>(secs / 3600), m = static_cast<int>(secs / 60 % 60),
              s = static_cast<int>(secs % 60);
    // Hours 0 and 12 both show as 12; 13 shows as 1.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    const QString time = QString::number(h12) + QLatin1Char(':') +
                         QString::number(m).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') +
                         QString::number(s).rightJustified(2, QLatin1Char('0')) +
                         (h < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
    return out.isEmpty() ? time : out + QLatin1Char(' ') + time;
}

// Reads as much of the start of the text as makes a number and ignores the rest, giving 0 where
// there is none; it does not throw. "12abc" is 12, "1 234" is 1234, and "1,234" is 1 because
// commas end the number.
double Val(const QString& text) {
    // Blanks, tabs and line feeds are ignored wherever they stand.
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            t += c;
    if (t.startsWith(QLatin1Char('&'))) {
        int used = 0;
        const auto v = radixLiteral(t, &used);
        return v ? static_cast<double>(*v) : 0.0;
    }
    int i = 0;
    const int n = t.size();
    QString num;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) num += t[i++];
    bool digits = false;
    while (i < n && t[i].isDigit()) {
        num += t[i++];
        digits = true;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        num += t[i++];
        while (i < n && t[i].isDigit()) {
            num += t[i++];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (i < n && (t[i].toUpper() == QLatin1Char('E') || t[i].toUpper() == QLatin1Char('D'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+'))) exp += t[j++];
        bool expDigits = false;
        while (j < n && t[j].isDigit()) {
            exp += t[j++];
            expDigits = true;
        }
        if (expDigits) num += exp;
    }
    // "12." was copied with its point; a point with no digits after it is taken off before the
    // conversion.
    if (num.endsWith(QLatin1Char('.'))) num.chop(1);
    return num.toDouble();
}

// Scales, rounds halves to even and scales back: 0.125 to two places becomes 12.5, then 12, then
// 0.12, while 0.375 becomes 0.38.
double Round(double v, int decimals) {
    if (decimals < 0) throw Error(Error::InvalidCall);
    // 10^22 is the largest power of ten a double holds exactly, so finer requests return the value
    // unchanged.
    if (!std::isfinite(v) || decimals > 22) return v;
    const double scale = std::pow(10.0, decimals);
    const double scaled = v * scale;
    // From 2^52 upwards a double has no fraction, and scaling back could only disturb the value.
    if (std::fabs(scaled) >= 4503599627370496.0) return v; // no fraction left to round
    return roundHalfEven(scaled) / scale;
}

Currency Round(Currency v, int decimals) {
    if (decimals < 0) throw Error(Error::InvalidCall);
    // Currency holds four decimals, so asking for four or more changes nothing.
    return decimals >= 4 ? v : v.rounded(decimals);
}

// Keeps the kind of its argument: a Single stays a Single and a date a date. Null gives an empty
// variant, and text is read as a number and returned as a double.
QVariant Round(const QVariant& v, int decimals) {
    if (decimals < 0) throw Error(Error::InvalidCall);
    switch (kindOf(v)) {
    case Kind::Null:
        return QVariant();
    case Kind::Integer:
    case Kind::Bool:
        return v;
    case Kind::Currency:
        return fromCurrency(Round(v.value<Currency>(), decimals));
    case Kind::Single:
        return QVariant(static_cast<float>(Round(static_cast<double>(v.toFloat()), decimals)));
    case Kind::Date:
        // A date is rounded as a day count, so with 0 decimals it goes to the nearest midnight.
        return QVariant(fromOADate(Round(toOADate(dateOf(v)), decimals)));
    default:
        return QVariant(Round(toNumber(v), decimals));
    }
}

namespace {

// Shared by Fix, which cuts toward zero, and Int, which goes down: -2.5 gives -2 and -3. The kind
// is kept as in Round, and text becomes a double.
QVariant wholePart(const QVariant& v, bool toward0) {
    auto cut = [toward0](double d) { return toward0 ? std::trunc(d) : std::floor(d); };
    switch (kindOf(v)) {
    case Kind::Null:
        return QVariant();
    case Kind::Integer:
    case Kind::Bool:
        return v;
    case Kind::Currency: {
        const std::int64_t raw = v.value<Currency>().raw();
        std::int64_t whole = raw / Currency::kScale;
        // Integer division cuts toward zero, so going down needs one less for a negative amount
        // with a fraction: -25000 / 10000 is -2 and becomes -3.
        if (!toward0 && raw < 0 && raw % Currency::kScale != 0) --whole;
        return fromCurrency(Currency::fromUnits(whole));
    }
    case Kind::Single:
        return QVariant(static_cast<float>(cut(static_cast<double>(v.toFloat()))));
    case Kind::Date:
        return QVariant(fromOADate(cut(toOADate(dateOf(v)))));
    default:
        return QVariant(cut(toNumber(v)));
    }
}

} // namespace

QVariant Fix(const QVariant& v) {
    return wholePart(v, true);
}

QVariant Int(const QVariant& v) {
    return wholePart(v, false);
}

// --- Date text ------------------------------------------------------------------

namespace {

// A piece of date text. `text` is kept beside `value` because the number of digits matters: "05"
// is a two-digit year, "2005" a full one. `sep` is set for Sep only.
struct DateToken {
    enum Type { Num, Word, Colon, Sep } type;
    QString text;
    int value = 0;
    QChar sep;
};

// Accepts the full name, its first three letters or "sept", in any case; 0 means no month.
int monthFromName(const QString& w) {
    static const char* const names[] = {"january",   "february", "march",    "april",
                                        "may",       "june",     "july",     "august",
                                        "september", "october",  "november", "december"};
    const QString l = w.toLower();
    for (int i = 0; i < 12; ++i) {
        const QString full = QLatin1String(names[i]);
        if (l == full || (l.size() == 3 && full.startsWith(l))) return i + 1;
    }
    if (l == QLatin1String("sept")) return 9;
    return 0;
}

bool isWeekdayName(const QString& w) {
    static const char* const names[] = {"sunday",   "monday", "tuesday", "wednesday",
                                        "thursday", "friday", "saturday"};
    const QString l = w.toLower();
    for (const char* n : names) {
        const QString full = QLatin1String(n);
        if (l == full || (l.size() == 3 && full.startsWith(l))) return true;
    }
    return false;
}

// 0 for AM, 1 for PM, -1 for neither.
int meridiem(const QString& w) {
    const QString l = w.toLower();
    if (l == QLatin1String("am") || l == QLatin1String("a")) return 0;
    if (l == QLatin1String("pm") || l == QLatin1String("p")) return 1;
    return -1;
}

// Splits date text into numbers, words, colons and separators, or gives nullopt for any other
// character. A run of blanks becomes one separator.
std::optional<QList<DateToken>> tokenize(const QString& text) {
    QList<DateToken> out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isDigit()) {
            int j = i;
            while (j < n && text[j].isDigit())
                ++j;
            // No part of a date has more than four digits, so "20050615" is refused.
            if (j - i > 4) return std::nullopt;
            DateToken t{DateToken::Num, text.mid(i, j - i)};
            t.value = t.text.toInt();
            out.append(t);
            i = j;
        } else if (c.isLetter()) {
            int j = i;
            while (j < n && text[j].isLetter())
                ++j;
            out.append(DateToken{DateToken::Word, text.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char(':')) {
            out.append(DateToken{DateToken::Colon, QStringLiteral(":")});
            ++i;
        } else if (c.isSpace()) {
            while (i < n && text[i].isSpace())
                ++i;
            if (out.isEmpty() || out.last().type != DateToken::Sep)
                out.append(DateToken{DateToken::Sep, {}, 0, QLatin1Char(' ')});
        } else if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
                   c == QLatin1Char(',')) {
            // A blank next to a separator belongs to it ("June 15, 2005").
            if (!out.isEmpty() && out.last().type == DateToken::Sep) {
                // A blank already noted gives way to the real separator, so "6 / 15" equals
                // "6/15". Two real ones in a row, as in "6//15", are refused.
                if (out.last().sep != QLatin1Char(' ')) return std::nullopt;
                out.last().sep = c;
            } else {
                out.append(DateToken{DateToken::Sep, {}, 0, c});
            }
            ++i;
            while (i < n && text[i].isSpace())
                ++i;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

int fullYear(const DateToken& t) {
    // Two-digit years: 00-29 are this century, 30-99 the last.
    if (t.text.size() <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

// Three digits or a value above 31 cannot be a day, so they mark the number as a year.
bool looksLikeYear(const DateToken& t) {
    return t.text.size() >= 3 || t.value > 31;
}

} // namespace

// Works in two passes: the first finds a time and removes its tokens, the second reads what is
// left as a date. A time alone gets the base date, a date alone gets midnight. In "6/15/2005 3:30
// PM" the first pass takes 15:30 and leaves "6/15/2005".
std::optional<QDateTime> parseDate(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    auto tokens = tokenize(text);
    if (!tokens) return std::nullopt;
    QList<DateToken>& t = *tokens;

    // The time: h:mm[:ss] with an optional AM/PM, or an hour followed by AM/PM.
    std::optional<QTime> time;
    for (int i = 0; i < t.size() && !time; ++i) {
        if (t[i].type != DateToken::Num) continue;
        int j = i + 1;
        int parts[3] = {t[i].value, 0, 0};
        int count = 1;
        while (count < 3 && j + 1 < t.size() && t[j].type == DateToken::Colon &&
               t[j + 1].type == DateToken::Num) {
            if (t[j + 1].text.size() > 2) return std::nullopt;
            parts[count++] = t[j + 1].value;
            j += 2;
        }
        if (j < t.size() && t[j].type == DateToken::Colon) return std::nullopt;
        int k = j;
        if (k < t.size() && t[k].type == DateToken::Sep && t[k].sep == QLatin1Char(' ')) ++k;
        const int ampm = k < t.size() && t[k].type == DateToken::Word ? meridiem(t[k].text) : -1;
        // A number with neither a colon nor AM/PM after it belongs to the date, so the search
        // moves on.
        if (count == 1 && ampm < 0) continue;
        if (t[i].text.size() > 2) return std::nullopt;
        int h = parts[0];
        if (ampm >= 0) {
            if (h > 12) return std::nullopt;
            // 12 AM is hour 0, and 12 PM is 0 + 12 = 12; this must come before the PM addition.
            if (h == 12) h = 0;
            if (ampm == 1) h += 12;
            j = k + 1;
        }
        if (h > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
        time = QTime(h, parts[1], parts[2]);
        // Drop the time's tokens and a separator next to them.
        int from = i, to = j;
        // Only one neighbouring separator goes. If the time stood between two parts of the date,
        // the other one still divides them; if both stayed, the date pass would refuse the doubled
        // separator.
        if (from > 0 && t[from - 1].type == DateToken::Sep)
            --from;
        else if (to < t.size() && t[to].type == DateToken::Sep)
            ++to;
        t.remove(from, to - from);
    }

    // The date: numbers and at most one month name, separators between them.
    QList<DateToken> nums;
    int month = 0;
    int monthPos = -1;
    // True at the start and after a separator, when a number or word has to follow.
    bool expectValue = true;
    for (const DateToken& tok : t) {
        if (tok.type == DateToken::Sep) {
            if (expectValue) return std::nullopt; // leading or doubled separator
            expectValue = true;
            continue;
        }
        if (tok.type == DateToken::Colon) return std::nullopt;
        // A number needs a separator before it, but a word may follow directly: "15June" is read,
        // "June15" is not.
        if (!expectValue && tok.type == DateToken::Num) return std::nullopt;
        expectValue = false;
        if (tok.type == DateToken::Num) {
            nums.append(tok);
        } else if (const int m = monthFromName(tok.text); m > 0 && month == 0) {
            month = m;
            // Remembers how many numbers came before the month name, to tell "June 2005" from "15
            // June".
            monthPos = static_cast<int>(nums.size());
        } else if (!isWeekdayName(tok.text)) {
            return std::nullopt;
        }
    }
    if (!t.isEmpty() && expectValue) return std::nullopt; // trailing separator

    if (nums.isEmpty() && month == 0) {
        // Nothing but a weekday name, with no time, is not a date.
        if (!time) return std::nullopt;
        return QDateTime(baseDate(), *time);
    }
    // Dates without a year take the current one, so the same text can give another result next
    // year.
    const int thisYear = QDate::currentDate().year();
    int y = 0, m = 0, d = 0;
    if (month > 0) {
        m = month;
        if (nums.size() == 1) {
            // "June 2005" means the first of that month, while "June 15" is a day in the current
            // year.
            if (looksLikeYear(nums[0]) && monthPos == 0) {
                y = fullYear(nums[0]);
                d = 1;
            } else {
                d = nums[0].value;
                y = thisYear;
            }
        } else if (nums.size() == 2) {
            // Two numbers with a month name are year then day if the first looks like a year, as
            // in "2005 June 15"; otherwise day then year.
            if (looksLikeYear(nums[0])) {
                y = fullYear(nums[0]);
                d = nums[1].value;
            } else {
                d = nums[0].value;
                y = fullYear(nums[1]);
            }
        } else {
            return std::nullopt;
        }
    } else if (nums.size() == 2) {
        // Without a month name, "2005-06" and "6/2005" both mean 1 June 2005, and "6/15" is month
        // and day of the current year.
        if (nums[0].text.size() >= 3) {
            y = fullYear(nums[0]);
            m = nums[1].value;
            d = 1;
        } else if (looksLikeYear(nums[1])) {
            m = nums[0].value;
            y = fullYear(nums[1]);
            d = 1;
        } else {
            m = nums[0].value;
            d = nums[1].value;
            y = thisYear;
            // "15/6" can only be day first, so it is turned round; "5/6" stays May 6.
            if (m > 12 && d <= 12) std::swap(m, d);
        }
    } else if (nums.size() == 3) {
        // A leading year fixes the order as year, month, day; otherwise month comes first.
        if (looksLikeYear(nums[0])) {
            y = fullYear(nums[0]);
            m = nums[1].value;
            d = nums[2].value;
        } else {
            m = nums[0].value;
            d = nums[1].value;
            y = fullYear(nums[2]);
            // Month and day the other way round when only that reading is a date.
            if (m > 12 && d <= 12) std::swap(m, d);
        }
    } else {
        return std::nullopt;
    }
    // Keeps to the years the language allows. Two-digit years were widened before this, but "005"
    // stays 5 and is refused.
    if (y < 100 || y > 9999) return std::nullopt;
    const QDate date(y, m, d);
    // Catches days the month does not have, such as 2/30/2005.
    if (!date.isValid()) return std::nullopt;
    return QDateTime(date, time.value_or(QTime(0, 0)));
}

} // namespace vb
