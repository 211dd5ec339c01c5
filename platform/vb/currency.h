#pragma once
// The four-decimal fixed-point money type. Exact: never passes through a double
// except when a caller explicitly converts one.

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace vb {

__extension__ typedef __int128 Int128; // products of two scaled values need 128 bits

class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    // Whole units (dollars).
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * kScale); }
    // The scaled value: 1.2345 is 12345.
    static constexpr Currency fromRaw(std::int64_t raw) {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // Rounds half to even at the fourth decimal, as the platform's conversion does.
    static Currency fromDouble(double value);
    // Parses "-1234.5", "1,234.50", "$12.00", "(12.00)"; nullopt when it is not a number.
    static std::optional<Currency> parse(const QString& text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / kScale; }
    // Plain decimal text with no trailing zeros: "12.5", "-0.0001", "3".
    QString toString() const;
    // Fixed number of decimals (0..4), half-even rounded: toFixed(2) of 1.005 is "1.00".
    QString toFixed(int decimals) const;
    // Rounds half to even to the given number of decimals (0..4).
    Currency rounded(int decimals) const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency& operator+=(Currency o) {
        m_raw += o.m_raw;
        return *this;
    }
    Currency& operator-=(Currency o) {
        m_raw -= o.m_raw;
        return *this;
    }
    // Products and quotients round half to even at the fourth decimal.
    Currency operator*(Currency o) const;
    Currency operator*(std::int64_t n) const { return fromRaw(m_raw * n); }
    Currency operator/(Currency o) const;
    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool isZero() const { return m_raw == 0; }

private:
    std::int64_t m_raw = 0;
};

// Divides a by b rounding half to even (b != 0).
std::int64_t divideHalfEven(Int128 a, Int128 b);

} // namespace vb

Q_DECLARE_METATYPE(vb::Currency)
