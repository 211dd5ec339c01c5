/*
 * Turns report values into printed text, and computes the rounded amount that a printed line
 * stands for. Each value is dispatched by type: numbers become an integer digit string and a
 * fraction digit string, rounded half away from zero, and the separators, padding, sign and
 * pattern text are added to those strings afterwards. Currency takes an integer-only path unless a
 * percent pattern applies, while plain numbers go through the decimal text of the double. Printing
 * and rounding for sums share the same digit helpers and pattern parser, so a change to either
 * affects both.
 */
#include "platform/report/textformat.h"

#include <QLocale>
#include <cmath>

namespace report {

namespace {

QString group(const QString& intDigits, const QString& sep) {
    if (sep.isEmpty() || intDigits.size() <= 3) return intDigits;
    QString out;
    const int n = intDigits.size();
    for (int i = 0; i < n; ++i) {
        // Counts the digits still to come, so "1234567" gets separators before the 2 and the 5:
        // 1,234,567. The i > 0 test keeps "123456" from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += intDigits.at(i);
    }
    return out;
}

// Decimal digits of |value| rounded half away from zero: integer part and
// exactly `decimals` fraction digits. Works from the shortest decimal text of
// the double so that 1.005 rounds as written.
void roundedDigits(double value, int decimals, QString* intPart, QString* fracPart) {
    // Fifteen significant digits hide the binary tail: 1.005 is stored slightly low but reads
    // "1.005" here, so two decimals give 1.01.
    QString s = QString::number(std::fabs(value), 'g', 15);
    // Very large or very small magnitudes come back in exponent form, which the split at the point
    // below cannot read, so they are written out in fixed notation.
    if (s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E')))
        s = QString::number(std::fabs(value), 'f', std::min(decimals + 2, 30));
    QString ip = s.section(QLatin1Char('.'), 0, 0);
    QString fp = s.contains(QLatin1Char('.')) ? s.section(QLatin1Char('.'), 1) : QString();
    bool up = false;
    if (fp.size() > decimals) {
        up = fp.at(decimals).digitValue() >= 5;
        fp.truncate(decimals);
    }
    while (fp.size() < decimals)
        fp += QLatin1Char('0');
    // Carries through the integer and fraction digits as one string. For 9.995 at two decimals,
    // "999" becomes "000", the loop runs off the front, and the prepended 1 gives "1000", split
    // again into "10" and "00".
    if (up) {
        QString all = ip + fp;
        int i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all.at(i) == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) all.prepend(QLatin1Char('1'));
        ip = all.left(all.size() - decimals);
        fp = all.right(decimals);
    }
    if (ip.isEmpty()) ip = QStringLiteral("0");
    *intPart = ip;
    *fracPart = fp;
}

// Raw currency counts ten-thousandths, so the rounding stays in integers and never passes through
// a double. With raw 12350 and two decimals, div is 100, q is 123 and the remainder 50 is exactly
// half, so the result is 1.24.
void currencyDigits(vb::Currency value, int decimals, QString* intPart, QString* fracPart) {
    std::int64_t raw = value.raw();
    const bool neg = raw < 0;
    // Work on the magnitude in 128 bits so the most negative value is safe.
    vb::Int128 mag = neg ? -static_cast<vb::Int128>(raw) : static_cast<vb::Int128>(raw);
    int d = std::clamp(decimals, 0, 4);
    vb::Int128 div = 1;
    for (int i = d; i < 4; ++i)
        div *= 10;
    vb::Int128 q = mag / div;
    if ((mag % div) * 2 >= div && div > 1) ++q;
    vb::Int128 scale = 1;
    for (int i = 0; i < d; ++i)
        scale *= 10;
    vb::Int128 ip = q / scale, fp = q % scale;
    *intPart = QString::number(static_cast<qulonglong>(ip));
    // The fraction needs its leading zeros back: raw 10500 at two decimals leaves fp as 5, which
    // must read "05". Decimals past the fourth are filled with zeros below.
    QString f =
        d > 0 ? QString::number(static_cast<qulonglong>(fp)).rightJustified(d, QLatin1Char('0')) : QString();
    while (f.size() < decimals)
        f += QLatin1Char('0');
    *fracPart = f;
}

bool isZeroDigits(const QString& ip, const QString& fp) {
    for (QChar c : QString(ip + fp))
        if (c != QLatin1Char('0')) return false;
    return true;
}

QString assemble(bool negative, const QString& ip, const QString& fp, const QString& thousands,
                 const QString& decimalSep) {
    QString out = group(ip, thousands);
    if (!fp.isEmpty()) out += decimalSep + fp;
    // The sign is decided on the rounded digits, so -0.004 at two decimals prints 0.00 without a
    // minus.
    if (negative && !isZeroDigits(ip, fp)) out.prepend(QLatin1Char('-'));
    return out;
}

struct NumberPattern {
    QString prefix, suffix;
    bool grouping = false;
    int minInt = 1;
    int minDec = 0, maxDec = 0;
    bool percent = false;
};

// Splits one pattern section into literal prefix, digit body and literal suffix. "$#,##0.0#" gives
// prefix "$", grouping, at least one integer digit, and one to two decimals. The body ends at the
// first other character, and everything after that is suffix, even further # or 0.
NumberPattern parseNumberPattern(const QString& p) {
    NumberPattern np;
    int i = 0;
    const int n = p.size();
    auto isBody = [](QChar c) {
        return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
               c == QLatin1Char('.');
    };
    while (i < n && !isBody(p.at(i)))
        np.prefix += p.at(i++);
    int intZeros = 0;
    bool inFrac = false;
    while (i < n && isBody(p.at(i))) {
        const QChar c = p.at(i++);
        if (c == QLatin1Char('.')) {
            inFrac = true;
        } else if (c == QLatin1Char(',')) {
            if (!inFrac) np.grouping = true;
        } else if (inFrac) {
            ++np.maxDec;
            // The last 0 in the fraction sets the minimum, so "0.#0" requires two decimals just as
            // "0.00" does.
            if (c == QLatin1Char('0')) np.minDec = np.maxDec;
        } else if (c == QLatin1Char('0')) {
            ++intZeros;
        }
    }
    np.minInt = intZeros;
    np.suffix = p.mid(i);
    np.percent = np.suffix.contains(QLatin1Char('%')) || np.prefix.contains(QLatin1Char('%'));
    return np;
}

} // namespace

double roundHalfAway(double value, int decimals) {
    QString ip, fp;
    roundedDigits(value, std::max(decimals, 0), &ip, &fp);
    const double mag = QString(ip + QLatin1Char('.') + fp).toDouble();
    return value < 0 ? -mag : mag;
}

// Gives the number a reader would see on paper, for adding up lines as printed. Its choice of
// pattern section and its two-decimal default must stay in step with formatNumberPattern and
// defaultText, or totals would differ from the printed lines.
Value printedNumber(const Value& value, const QString& pattern) {
    if (!value.isNumeric()) return value;
    const bool neg =
        value.type() == Value::Type::Currency ? value.toCurrency().raw() < 0 : value.toDouble() < 0;
    int decimals = 2;
    if (!pattern.isEmpty()) {
        const QString negative =
            pattern.contains(QLatin1Char(';')) ? pattern.section(QLatin1Char(';'), 1, 1) : QString();
        const NumberPattern np = parseNumberPattern(
            neg && !negative.isEmpty() ? negative : pattern.section(QLatin1Char(';'), 0, 0));
        // A percent pattern shows the value times 100, so its decimals do not apply to the value
        // itself, which is returned unrounded.
        if (np.percent) return value;
        decimals = np.maxDec;
    }
    if (value.type() == Value::Type::Number) return Value::number(roundHalfAway(value.toDouble(), decimals));
    QString ip, fp;
    currencyDigits(neg ? -value.toCurrency() : value.toCurrency(), decimals, &ip, &fp);
    const vb::Currency c =
        vb::Currency::parse(fp.isEmpty() ? ip : ip + QLatin1Char('.') + fp).value_or(value.toCurrency());
    return Value::currency(neg ? -c : c);
}

QString formatNumber(double value, int decimals, const QString& thousands, const QString& decimalSep) {
    QString ip, fp;
    roundedDigits(value, std::max(decimals, 0), &ip, &fp);
    return assemble(value < 0, ip, fp, thousands, decimalSep);
}

QString formatCurrency(vb::Currency value, int decimals, const QString& thousands,
                       const QString& decimalSep) {
    QString ip, fp;
    currencyDigits(value, std::max(decimals, 0), &ip, &fp);
    return assemble(value.raw() < 0, ip, fp, thousands, decimalSep);
}

// A negative value uses the second section when there is one, and that section supplies its own
// sign: -1.5 with "0.00;(0.00)" prints (1.50). Without it, the minus goes before the prefix, as in
// -$5.00.
QString formatNumberPattern(const Value& value, const QString& pattern) {
    const QString positive = pattern.section(QLatin1Char(';'), 0, 0);
    const QString negative =
        pattern.contains(QLatin1Char(';')) ? pattern.section(QLatin1Char(';'), 1, 1) : QString();
    const bool neg =
        value.type() == Value::Type::Currency ? value.toCurrency().raw() < 0 : value.toDouble() < 0;
    const NumberPattern np = parseNumberPattern(neg && !negative.isEmpty() ? negative : positive);
    QString ip, fp;
    if (value.type() == Value::Type::Currency && !np.percent) {
        currencyDigits(value.toCurrency(), np.maxDec, &ip, &fp);
    } else {
        double v = value.toDouble();
        if (np.percent) v *= 100;
        roundedDigits(v, np.maxDec, &ip, &fp);
    }
    // Drops optional zeros down to the minimum: 1.5 under "0.0#" goes from "50" to "5". This must
    // come before the test below, so that zero under "#.##" has no fraction left and still prints
    // 0.
    while (fp.size() > np.minDec && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // "#" alone shows nothing for a zero integer part before decimals (".50").
    if (np.minInt == 0 && ip == QLatin1String("0") && !fp.isEmpty()) ip.clear();
    while (ip.size() < np.minInt)
        ip.prepend(QLatin1Char('0'));
    // Grouping follows the padding, so 7 under "0,000" prints 0,007.
    QString body = group(ip, np.grouping ? QStringLiteral(",") : QString());
    if (!fp.isEmpty()) body += QLatin1Char('.') + fp;
    const bool zero = isZeroDigits(ip, fp);
    QString out = np.prefix + body + np.suffix;
    if (neg && negative.isEmpty() && !zero) out.prepend(QLatin1Char('-'));
    return out;
}

QString formatDatePattern(const QDateTime& value, const QString& pattern) {
    if (!value.isValid()) return QString();
    // Qt's patterns match ours but for the AM/PM marker.
    QString qt;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) quoted = !quoted;
        // Both t and tt become AP, which also puts Qt's h on the 12-hour clock. A t inside single
        // quotes is literal text and is copied as it stands.
        if (!quoted && c == QLatin1Char('t')) {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('t')) ++i;
            qt += QStringLiteral("AP");
            continue;
        }
        qt += c;
    }
    // The fixed locale keeps month names and AM/PM the same whatever the machine's regional
    // settings.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, qt);
}

QString defaultText(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        return QString();
    case Value::Type::Number:
        return formatNumber(value.toDouble(), 2);
    case Value::Type::Currency: {
        const vb::Currency c = value.toCurrency();
        // Formats the magnitude so that the minus can go before the dollar sign; the comparison
        // below leaves it off when the amount rounds to $0.00.
        const QString t = QLatin1Char('$') + formatCurrency(c.raw() < 0 ? -c : c, 2);
        return c.raw() < 0 && t != QLatin1String("$0.00") ? QLatin1Char('-') + t : t;
    }
    case Value::Type::Date:
        return formatDatePattern(value.toDateTime(), QStringLiteral("MM/dd/yyyy"));
    case Value::Type::DateTime:
        return formatDatePattern(value.toDateTime(), QStringLiteral("MM/dd/yyyy h:mm:ss tt"));
    default:
        return value.toString();
    }
}

// Null prints as nothing whatever the pattern. Types that are not numeric, date-like or Boolean
// ignore the pattern and print their plain text.
QString formatValue(const Value& value, const QString& pattern) {
    if (value.isNull()) return QString();
    if (pattern.isEmpty()) return defaultText(value);
    if (value.isNumeric()) return formatNumberPattern(value, pattern);
    if (value.isDateLike()) return formatDatePattern(value.toDateTime(), pattern);
    if (value.type() == Value::Type::Boolean) {
        // "Yes;No" style: the first text for True, the second for False.
        if (pattern.contains(QLatin1Char(';')))
            return pattern.section(QLatin1Char(';'), value.toBool() ? 0 : 1, value.toBool() ? 0 : 1);
        return value.toString();
    }
    return value.toString();
}

} // namespace report
