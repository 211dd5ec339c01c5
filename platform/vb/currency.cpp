#include "platform/vb/currency.h"

#include <cmath>

namespace vb {

std::int64_t divideHalfEven(Int128 a, Int128 b) {
    if (b < 0) {
        a = -a;
        b = -b;
    }
    Int128 q = a / b;
    Int128 r = a % b;
    if (r < 0) r = -r;
    const Int128 twice = 2 * r;
    if (twice > b || (twice == b && (q % 2) != 0)) q += (a < 0) ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

Currency Currency::fromDouble(double value) {
    // Work from the shortest decimal text of the double so that 0.1 stays 0.1.
    const auto parsed = parse(QString::number(value, 'f', 10));
    if (parsed) return *parsed;
    return fromRaw(static_cast<std::int64_t>(std::nearbyint(value * kScale)));
}

std::optional<Currency> Currency::parse(const QString& input) {
    QString t = input.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1).trimmed();
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(QLatin1Char('$'))) t = t.mid(1).trimmed();
    if (t.startsWith(QLatin1Char('-')) && !negative) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return std::nullopt;
    Int128 whole = 0;
    Int128 frac = 0; // in units of 10^-k
    int fracDigits = 0;
    bool seenDot = false, seenDigit = false;
    for (QChar ch : t) {
        if (ch == QLatin1Char('.')) {
            if (seenDot) return std::nullopt;
            seenDot = true;
            continue;
        }
        if (!ch.isDigit()) return std::nullopt;
        seenDigit = true;
        const int d = ch.digitValue();
        if (!seenDot) {
            whole = whole * 10 + d;
            if (whole > (Int128(1) << 62)) return std::nullopt;
        } else if (fracDigits < 18) {
            frac = frac * 10 + d;
            ++fracDigits;
        }
    }
    if (!seenDigit) return std::nullopt;
    Int128 scale = 1;
    for (int i = 0; i < fracDigits; ++i)
        scale *= 10;
    const Int128 total = whole * scale + frac; // value * scale
    std::int64_t raw = divideHalfEven(total * kScale, scale);
    return fromRaw(negative ? -raw : raw);
}

QString Currency::toFixed(int decimals) const {
    decimals = std::clamp(decimals, 0, 4);
    std::int64_t div = 1;
    for (int i = decimals; i < 4; ++i)
        div *= 10;
    const std::int64_t v = divideHalfEven(m_raw, div);
    const std::int64_t unit = kScale / div;
    const bool negative = v < 0;
    const std::uint64_t a =
        negative ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
    QString out = QString::number(a / static_cast<std::uint64_t>(unit));
    if (decimals > 0)
        out +=
            QLatin1Char('.') +
            QString::number(a % static_cast<std::uint64_t>(unit)).rightJustified(decimals, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + out : out;
}

QString Currency::toString() const {
    QString s = toFixed(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

Currency Currency::rounded(int decimals) const {
    decimals = std::clamp(decimals, 0, 4);
    std::int64_t div = 1;
    for (int i = decimals; i < 4; ++i)
        div *= 10;
    return fromRaw(divideHalfEven(m_raw, div) * div);
}

Currency Currency::operator*(Currency o) const {
    return fromRaw(divideHalfEven(static_cast<Int128>(m_raw) * o.m_raw, kScale));
}

Currency Currency::operator/(Currency o) const {
    return fromRaw(divideHalfEven(static_cast<Int128>(m_raw) * kScale, o.m_raw));
}

} // namespace vb
