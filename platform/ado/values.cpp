/*
 * Converts single values between three forms: the text an engine sends or receives, the QVariant
 * the program holds, and the text a person types. Both conversions to a column's type meet in
 * Kind: kindOf folds a DataType into one, then fromPgText decodes engine text by it, coerce
 * converts a program value to it and readText reads typed text. toPgText goes the other way, and
 * appendCopyField adds COPY escaping to its result. Apart from the refused placeholder count,
 * which is added to the connection's errors, failures are reported through return values, and no
 * state is kept between calls.
 */
#include "platform/ado/backend.h"
#include "platform/ado/recordset.h"
#include "platform/vb/currency.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace ado::detail {

namespace {

// Reads exactly n decimal digits, with -1 for a non-digit, which cannot collide with a real result
// because no sign is accepted. The caller must have checked that n characters are there.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// True only when the number uses up the whole text and fits T: "12a" stops at the letter and
// "70000" overflows a qint16, so both give false. from_chars accepts neither leading spaces nor a
// plus sign. *out means something only when the answer is true.
template <typename T> bool parseInteger(const char* text, int length, T* out) {
    const auto r = std::from_chars(text, text + length, *out);
    return r.ec == std::errc() && r.ptr == text + length;
}

} // namespace

// Reads decimal text into a count of ten-thousandths using integers only, so no binary rounding
// enters an amount: "12.5" gives 125000. Digits past the fourth decimal round half to even. Text
// with no digit, with anything after the number, or out of range gives false and leaves *raw
// alone.
bool parseCurrency(const char* text, int length, qint64* raw) {
    int i = 0;
    bool negative = false;
    while (i < length && text[i] == ' ')
        ++i;
    if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 whole = 0;
    int count = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++count) {
        // Checked before multiplying, since signed overflow is undefined: the limit is
        // 922337203685477579, and ten times that plus 9 still fits.
        if (whole > (kMax - 9) / 10) return false;
        whole = whole * 10 + (text[i] - '0');
    }
    qint64 frac = 0;
    int fracDigits = 0;
    bool beyondHalf = false; // digits after the fifth decimal that are not all zero
    int fifth = -1;
    if (i < length && text[i] == '.') {
        for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++count) {
            // Four decimals are kept. The fifth decides the rounding, and later ones matter only
            // for whether the rest is exactly half, so any number of decimals can be read without
            // overflow.
            if (fracDigits < 4)
                frac = frac * 10 + (text[i] - '0');
            else if (fracDigits == 4)
                fifth = text[i] - '0';
            else if (text[i] != '0')
                beyondHalf = true;
            ++fracDigits;
        }
    }
    // The count covers digits on both sides of the point, so "5." and ".5" pass while "." and "-"
    // do not.
    if (count == 0 || i != length) return false;
    // Scales a short fraction up to four places: ".5" arrives as 5 and becomes 5000.
    for (int d = fracDigits; d < 4; ++d)
        frac *= 10;
    // Leaves room for the fraction and for a round-up by one, so neither the sum nor the increment
    // below can overflow.
    if (whole > (kMax - frac - 1) / vb::Currency::kScale) return false;
    qint64 value = whole * vb::Currency::kScale + frac;
    // Half to even on the magnitude, with the sign applied afterwards: 2.34565 is exactly half
    // above the even 23456 and stays, 2.34575 goes from 23457 to 23458, and 2.345651 is past half
    // and becomes 23457.
    if (fifth > 5 || (fifth == 5 && (beyondHalf || (value & 1)))) ++value;
    *raw = negative ? -value : value;
    return true;
}

// Reads "yyyy-MM-dd", an optional space or T, "HH:mm:ss" with an optional fraction, and an
// optional offset from UTC. The date or the time may be missing. Success is told by *ok, which
// stays false on each early return.
QDateTime parseDateTime(const char* text, int length, bool* ok) {
    *ok = false;
    // Text with a time alone keeps this date, so "14:30:00" becomes half past two on the
    // platform's base date.
    QDate date = vb::baseDate();
    int i = 0;
    if (length >= 10 && text[4] == '-' && text[7] == '-') {
        const int y = digits(text, 4), m = digits(text + 5, 2), d = digits(text + 8, 2);
        if (y < 0 || m < 0 || d < 0) return {};
        date = QDate(y, m, d);
        i = 10;
        if (i < length && (text[i] == ' ' || text[i] == 'T')) ++i;
    }
    QTime time(0, 0);
    // The length test comes first because it is what makes reading the two colon positions valid.
    if (i + 8 <= length && text[i + 2] == ':' && text[i + 5] == ':') {
        const int h = digits(text + i, 2), mi = digits(text + i + 3, 2), s = digits(text + i + 6, 2);
        if (h < 0 || mi < 0 || s < 0) return {};
        i += 8;
        int ms = 0;
        if (i < length && text[i] == '.') {
            int scale = 100;
            // Keeps milliseconds and drops finer digits: ".5" adds 500, and ".123456" adds 100, 20
            // and 3, after which scale is 0 and the rest add nothing.
            for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
                ms += (text[i] - '0') * scale;
                scale /= 10;
            }
        }
        // PostgreSQL can send 24:00:00 for the end of a day, which QTime cannot hold, so it
        // becomes the last millisecond of the same day.
        time = h == 24 ? QTime(23, 59, 59, 999) : QTime(h, mi, s, ms);
    }
    // digits checks the form only; a day such as February 30 is refused here.
    if (!date.isValid() || !time.isValid()) return {};
    QDateTime dt(date, time);
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        const int sign = text[i] == '-' ? -1 : 1;
        // The offset's hours are required and its minutes optional: "+02" gives 7200 seconds and
        // "+05:30" gives 19800.
        const int zh = i + 3 <= length ? digits(text + i + 1, 2) : -1;
        int zm = 0;
        if (i + 6 <= length && text[i + 3] == ':') zm = digits(text + i + 4, 2);
        if (zh < 0 || zm < 0) return {};
        // The result is moved to local time, the same time base as text without an offset, so
        // callers get one kind of QDateTime.
        dt = QDateTime(date, time, Qt::OffsetFromUTC, sign * (zh * 3600 + zm * 60)).toLocalTime();
    } else if (i != length) {
        // Leftover text, such as the BC suffix of an early date, refuses the whole value rather
        // than being dropped.
        return {};
    }
    *ok = true;
    return dt;
}

// Turns a column's text into the QVariant for its kind. A number that does not fit its kind is not
// lost: the case breaks out of the switch and the text is tried as a double, then kept as a
// string. An Int32 column holding 3000000000 therefore yields a double. The caller handles SQL
// nulls beforehand, as there is no argument for one.
QVariant fromPgText(const char* text, int length, Kind kind) {
    switch (kind) {
    case Kind::Int32: {
        int v = 0;
        if (parseInteger(text, length, &v)) return v;
        break;
    }
    case Kind::Int16: {
        qint16 v = 0;
        if (parseInteger(text, length, &v)) return QVariant::fromValue(v);
        break;
    }
    case Kind::Int64: {
        qint64 v = 0;
        if (parseInteger(text, length, &v)) return v;
        break;
    }
    case Kind::Bool:
        return length > 0 && (text[0] == 't' || text[0] == '1');
    case Kind::Currency: {
        qint64 raw = 0;
        if (parseCurrency(text, length, &raw)) return QVariant::fromValue(vb::Currency::fromRaw(raw));
        break; // beyond the currency range: a double rather than a wrong amount
    }
    case Kind::Double:
        break;
    case Kind::Date:
    case Kind::DateTime:
    case Kind::Time: {
        bool ok = false;
        QDateTime dt = parseDateTime(text, length, &ok);
        if (ok) return dt;
        return QVariant(); // infinity and dates before the common era have no platform value
    }
    case Kind::Bytes: {
        // The hex form of bytea starts with \x. fromRawData wraps the digits without copying them,
        // which is fine here because fromHex builds its own array before the wrapper goes.
        if (length >= 2 && text[0] == '\\' && text[1] == 'x')
            return QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2));
        return QByteArray(text, length);
    }
    case Kind::Text:
    case Kind::Variant:
        return QString::fromUtf8(text, length);
    }
    // Double, and the fall-backs above.
    double d = 0;
    // The whole text must be a number; from_chars also ignores the locale, so the decimal
    // separator is a point on any machine.
    const auto r = std::from_chars(text, text + length, d);
    if (r.ec == std::errc() && r.ptr == text + length) return d;
    if (length == 3 && qstrncmp(text, "NaN", 3) == 0) return std::numeric_limits<double>::quiet_NaN();
    if (length == 8 && qstrncmp(text, "Infinity", 8) == 0) return std::numeric_limits<double>::infinity();
    if (length == 9 && qstrncmp(text, "-Infinity", 9) == 0) return -std::numeric_limits<double>::infinity();
    return QString::fromUtf8(text, length);
}

// The one text form for dates with times, used both for engines and for text fields. It carries
// milliseconds and no offset, and parseDateTime reads it back.
QString dateTimeText(const QDateTime& value) {
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Writes a value as engine text. False means the value is Null and *out is untouched; it is not a
// failure, and the caller must send a null instead of an empty string.
bool toPgText(const QVariant& value, QByteArray* out) {
    if (value.isNull() || !value.isValid()) return false;
    const int type = value.userType();
    if (type == qMetaTypeId<RawText>()) {
        *out = value.value<RawText>().text;
        return true;
    }
    // The ids of registered types are looked up at run time and cannot be case labels, so these
    // two types are tested before the switch.
    if (type == qMetaTypeId<vb::Currency>()) {
        *out = value.value<vb::Currency>().toString().toLatin1();
        return true;
    }
    switch (type) {
    case QMetaType::Bool:
        *out = value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
        return true;
    case QMetaType::Double:
    // Writes the fewest digits that read back as the same double, so 0.1 goes out as "0.1" and no
    // precision is lost.
    case QMetaType::Float:
        *out = QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return true;
    case QMetaType::QDateTime:
        *out = dateTimeText(value.toDateTime()).toLatin1();
        return true;
    case QMetaType::QDate:
        *out = value.toDate().toString(Qt::ISODate).toLatin1();
        return true;
    // A bare time goes out as a full timestamp on 1899-12-30, so it can be stored in a
    // date-and-time column.
    case QMetaType::QTime:
        *out = QByteArrayLiteral("1899-12-30 ") +
               value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        return true;
    case QMetaType::QByteArray:
        *out = QByteArrayLiteral("\\x") + value.toByteArray().toHex();
        return true;
    default:
        *out = value.toString().toUtf8();
        return true;
    }
}

// Chooses how a column's values are held in memory. Types with the same Kind are decoded, coerced
// and range-checked alike, so a difference within a group has to be tested on the DataType itself,
// as takes and typedValueFits do for Single.
Kind kindOf(DataType type) {
    switch (type) {
    case DataType::SmallInt:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
        return Kind::Int16;
    case DataType::Integer:
        return Kind::Int32;
    case DataType::BigInt:
        return Kind::Int64;
    case DataType::Boolean:
        return Kind::Bool;
    case DataType::Currency:
        return Kind::Currency;
    // Decimal and Numeric are held as doubles, so they have a double's precision and not the exact
    // digits of Currency.
    case DataType::Single:
    case DataType::Double:
    case DataType::Decimal:
    case DataType::Numeric:
        return Kind::Double;
    case DataType::Date:
    case DataType::DBTimeStamp:
        return Kind::DateTime;
    case DataType::DBDate:
        return Kind::Date;
    case DataType::DBTime:
        return Kind::Time;
    case DataType::Binary:
    case DataType::VarBinary:
    case DataType::LongVarBinary:
        return Kind::Bytes;
    case DataType::BSTR:
    case DataType::Char:
    case DataType::WChar:
    case DataType::VarChar:
    case DataType::LongVarChar:
    case DataType::VarWChar:
    case DataType::LongVarWChar:
    case DataType::GUID:
        return Kind::Text;
    case DataType::Empty:
    case DataType::Variant:
        break;
    }
    return Kind::Variant;
}

namespace {

// Brings numbers, Booleans and text to a 64-bit whole number, with fractions rounded half to even:
// 2.5 gives 2 and 3.5 gives 4. Narrower ranges are left to coerce. *out may be overwritten even
// when the answer is false.
bool toWhole(const QVariant& in, qint64* out) {
    const int type = in.userType();
    if (type == qMetaTypeId<vb::Currency>()) {
        // Whole numbers round half to even, as the platform converts.
        *out = vb::Currency::fromRaw(in.value<vb::Currency>().raw()).rounded(0).raw() / vb::Currency::kScale;
        return true;
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = in.toDouble();
        // The bound sits just under 2^63, about 9.223e18, because casting a double beyond the
        // qint64 range is undefined. The finite test also catches NaN, which would pass the
        // comparison.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return false;
        *out = static_cast<qint64>(std::nearbyint(d));
        return true;
    }
    // True is -1 in the platform's number conversions, not 1.
    if (type == QMetaType::Bool) {
        *out = in.toBool() ? -1 : 0;
        return true;
    }
    if (type == QMetaType::QString) {
        const QString s = in.toString().trimmed();
        bool ok = false;
        *out = s.toLongLong(&ok);
        if (ok) return true;
        const auto c = vb::Currency::parse(s);
        if (!c) return false;
        *out = c->rounded(0).raw() / vb::Currency::kScale;
        return true;
    }
    bool ok = false;
    *out = in.toLongLong(&ok);
    return ok;
}

} // namespace

// Converts a program value to a column's kind. Null is accepted for every kind and gives an empty
// QVariant. When the answer is false, *out still holds what it held before, so a refused
// assignment does not damage the old value.
bool coerce(const QVariant& in, Kind kind, QVariant* out) {
    if (in.isNull() || !in.isValid()) {
        *out = QVariant();
        return true;
    }
    const int type = in.userType();
    switch (kind) {
    case Kind::Variant:
        *out = in;
        return true;
    case Kind::Text:
        // QVariant's own text for a date has a T between date and time, so the layer's common form
        // is written explicitly.
        if (type == QMetaType::QDateTime) {
            *out = dateTimeText(in.toDateTime());
            return true;
        }
        if (type == qMetaTypeId<vb::Currency>()) {
            *out = in.value<vb::Currency>().toString();
            return true;
        }
        *out = in.toString();
        return true;
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64: {
        qint64 v = 0;
        if (!toWhole(in, &v)) return false;
        if (kind == Kind::Int16) {
            // Out-of-range values are refused, since the cast would wrap them: 40000 would turn
            // into -25536.
            if (v < -32768 || v > 32767) return false;
            *out = QVariant::fromValue(static_cast<qint16>(v));
        } else if (kind == Kind::Int32) {
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
            *out = static_cast<int>(v);
        } else {
            *out = v;
        }
        return true;
    }
    case Kind::Bool:
        if (type == QMetaType::QString) {
            const QString s = in.toString().trimmed();
            // The words are matched in any case, and other text must be a number: "-1" gives True,
            // "0.0" gives False and "yes" is refused.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                *out = true;
            else if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                *out = false;
            else {
                bool ok = false;
                const double d = s.toDouble(&ok);
                if (!ok) return false;
                *out = d != 0;
            }
            return true;
        }
        if (type == qMetaTypeId<vb::Currency>()) {
            *out = !in.value<vb::Currency>().isZero();
            return true;
        }
        *out = in.toBool();
        return true;
    case Kind::Currency: {
        if (type == qMetaTypeId<vb::Currency>()) {
            *out = in;
            return true;
        }
        if (type == QMetaType::Double || type == QMetaType::Float) {
            const double d = in.toDouble();
            // Keeps the amount below the Currency limit of about 922,337,203,685,477.58 before it
            // is scaled.
            if (!std::isfinite(d) || std::fabs(d) >= 922337203685477.0) return false;
            *out = QVariant::fromValue(vb::Currency::fromDouble(d));
            return true;
        }
        if (type == QMetaType::QString) {
            const auto c = vb::Currency::parse(in.toString().trimmed());
            if (!c) return false;
            *out = QVariant::fromValue(*c);
            return true;
        }
        qint64 v = 0;
        if (!toWhole(in, &v)) return false;
        *out = QVariant::fromValue(vb::Currency::fromUnits(v));
        return true;
    }
    case Kind::Double: {
        if (type == qMetaTypeId<vb::Currency>()) {
            *out = in.value<vb::Currency>().toDouble();
            return true;
        }
        // A date becomes its day number, with the time as the fraction; the date branch below
        // turns a double back through fromOADate.
        if (type == QMetaType::QDateTime) {
            *out = vb::toOADate(in.toDateTime());
            return true;
        }
        bool ok = false;
        const double d =
            type == QMetaType::QString ? in.toString().trimmed().toDouble(&ok) : in.toDouble(&ok);
        if (!ok) return false;
        *out = d;
        return true;
    }
    case Kind::Date:
    case Kind::DateTime:
    case Kind::Time: {
        QDateTime dt;
        if (type == QMetaType::QDateTime)
            dt = in.toDateTime();
        else if (type == QMetaType::QDate)
            dt = QDateTime(in.toDate(), QTime(0, 0));
        else if (type == QMetaType::QTime)
            dt = QDateTime(vb::baseDate(), in.toTime());
        else if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                 type == QMetaType::LongLong)
            dt = vb::fromOADate(in.toDouble());
        else if (type == QMetaType::QString) {
            // The engine form is tried first, then month-first forms, so "3/4/2024" is March 4
            // whatever the machine's locale.
            const QByteArray text = in.toString().trimmed().toLatin1();
            bool ok = false;
            dt = parseDateTime(text.constData(), static_cast<int>(text.size()), &ok);
            if (!ok) {
                for (const char* f : {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss",
                                      "M/d/yyyy H:mm", "M/d/yyyy"}) {
                    dt = QDateTime::fromString(QString::fromLatin1(text), QLatin1String(f));
                    if (dt.isValid()) break;
                }
            }
        }
        if (!dt.isValid()) return false;
        // A Date keeps midnight as its time, so two values of the same day compare equal.
        if (kind == Kind::Date) dt.setTime(QTime(0, 0));
        *out = dt;
        return true;
    }
    case Kind::Bytes:
        if (type == QMetaType::QString)
            *out = in.toString().toUtf8();
        else if (type == QMetaType::QByteArray)
            *out = in;
        else
            return false;
        return true;
    }
    return false;
}

// Tells for which kinds readText has a conversion. For the other three, readText answers false to
// anything but blank text.
bool readsText(Kind kind) {
    return kind != Kind::Text && kind != Kind::Variant && kind != Kind::Bytes;
}

// Reads text a person typed, by the platform's conversion rules, where coerce takes values from
// code. Blank text means Null for whatever kind. When the answer is false, *out is unchanged.
bool readText(const QString& text, Kind kind, QVariant* out) {
    if (text.trimmed().isEmpty()) {
        *out = QVariant();
        return true;
    }
    // CCur, CDbl and CBool raise vb::Error on text they cannot read; the catch turns that into the
    // false at the end, so the caller sees no exception for a typing mistake.
    try {
        switch (kind) {
        case Kind::Date:
        case Kind::DateTime:
        case Kind::Time: {
            std::optional<QDateTime> dt = vb::parseDate(text);
            if (!dt) {
                // The engines' own text form, as this layer writes dates into text.
                const QByteArray latin = text.trimmed().toLatin1();
                bool ok = false;
                const QDateTime engine =
                    parseDateTime(latin.constData(), static_cast<int>(latin.size()), &ok);
                if (!ok) return false;
                dt = engine;
            }
            if (kind == Kind::Date) dt->setTime(QTime(0, 0));
            *out = *dt;
            return true;
        }
        case Kind::Currency:
            *out = QVariant::fromValue(vb::CCur(text));
            return true;
        case Kind::Double:
            *out = vb::CDbl(text);
            return true;
        case Kind::Bool:
            *out = vb::CBool(text);
            return true;
        case Kind::Int16:
        case Kind::Int32:
        case Kind::Int64: {
            // Read exactly, then rounded half to even as the whole-number conversions do.
            const QVariant whole = QVariant::fromValue(vb::Round(vb::CCur(text), 0));
            // coerce applies the range of the kind, so "40000" reads as a number but is refused
            // for an Int16.
            return coerce(whole, kind, out);
        }
        case Kind::Text:
        case Kind::Variant:
        case Kind::Bytes:
            break;
        }
    } catch (const vb::Error&) {
    }
    return false;
}

namespace {

// What a column of the type takes, as a message says it: for numbers with decimals the range a
// person types (see typedValueFits), not the type's own.
QString takes(DataType type) {
    // Tested before kindOf, which would make Single a plain Double and lose its narrower range.
    if (type == DataType::Single) return QStringLiteral("a number from -9,999,999 to 9,999,999");
    switch (kindOf(type)) {
    case Kind::Date:
        return QStringLiteral("a date");
    case Kind::DateTime:
    case Kind::Time:
        return QStringLiteral("a date or time");
    case Kind::Int16:
        return QStringLiteral("a whole number from -32,768 to 32,767");
    case Kind::Int32:
        return QStringLiteral("a whole number from -2,147,483,648 to 2,147,483,647");
    case Kind::Int64:
        return QStringLiteral("a whole number from -9,223,372,036,854,775,808 to 9,223,372,036,854,775,807");
    case Kind::Currency:
        return QStringLiteral("a number from -999,999,999,999.99 to 999,999,999,999.99");
    case Kind::Double:
        return QStringLiteral("a number");
    case Kind::Bool:
        return QStringLiteral("True or False");
    default:
        return QStringLiteral("a value of its kind");
    }
}

} // namespace

// A second check after the conversion: a value can be valid for its kind and still be more than a
// typed entry may hold. Types without a limit here answer true.
bool typedValueFits(const QVariant& value, DataType type) {
    if (value.isNull()) return true;
    // A single keeps seven digits; past them the server stores another number or refuses.
    if (type == DataType::Single) return std::fabs(value.toDouble()) < 10000000.0;
    if (kindOf(type) == Kind::Currency && value.userType() == qMetaTypeId<vb::Currency>()) {
        const std::int64_t limit = 10000000000000000LL; // 1,000,000,000,000 in four-decimal units
        const std::int64_t raw = value.value<vb::Currency>().raw();
        // Both ends are exclusive: 999,999,999,999.9999 passes and 1,000,000,000,000 does not.
        return raw < limit && raw > -limit;
    }
    return true;
}

// Builds the sentence shown when typed text is refused. "&Quantity:" with an Integer column and
// "abc" gives: Quantity takes a whole number from -2,147,483,648 to 2,147,483,647, not "abc".
QString conversionRefusal(const QString& text, DataType type, const QString& caption) {
    // A caption as a label shows it: "* Purchase Amount", "&Quantity:".
    QString name = caption.trimmed();
    if (name.startsWith(QLatin1String("* "))) name = name.mid(2);
    // Removes the ampersand that marks an access key. In a doubled one only the second goes, so
    // "P&&L" reads "P&L".
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    // One arg call with all three texts fills the places in a single pass, so a "%1" typed by the
    // user is shown as typed and not replaced.
    return QStringLiteral("%1 takes %2, not \"%3\".").arg(name.trimmed(), takes(type), text);
}

// Appends one field in the text format of PostgreSQL's COPY. The caller adds the tabs between
// fields and the line end.
void appendCopyField(QByteArray& out, const QVariant& value) {
    QByteArray text;
    if (!toPgText(value, &text)) {
        // An unescaped \N is COPY's null mark. A value that really contains those two characters
        // has its backslash doubled below, so the two cannot be confused.
        out += "\\N";
        return;
    }
    out.reserve(out.size() + text.size());
    for (const char c : text) {
        // Tab and newline separate fields and rows, and the backslash starts an escape, so none
        // may appear bare in a value. Bytes written by toPgText as \x0a therefore leave here as
        // \\x0a.
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// The base version ignores its arguments: false means nothing was copied, and the row count is not
// written.
bool Backend::copyIn(const QString&, const QStringList&, const CopySource&, long*) {
    return false;
}

// Doubles inner quotes so that the name cannot end early: my"table becomes "my""table". The
// argument is taken as one name, so a schema and its table must be quoted separately; "a.b" would
// name a single object with a dot in it.
QString Backend::quote(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Compares the placeholders found with the values given. On a difference it records the error on
// the connection under SQLSTATE 07002 and answers false, and the caller must then not run the
// statement.
bool placeholdersMatch(Connection& owner, int found, qsizetype given, const QString& source) {
    if (found == given) return true;
    owner.addError(
        err::InvalidArgument,
        QStringLiteral("The statement has %1 placeholders but %2 values were given.").arg(found).arg(given),
        0, QStringLiteral("07002"), source);
    return false;
}

} // namespace ado::detail

namespace ado {

// Makes the same sentence available outside the detail namespace.
QString ConversionRefusal(const QString& text, DataType type, const QString& caption) {
    return detail::conversionRefusal(text, type, caption);
}

} // namespace ado
