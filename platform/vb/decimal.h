#pragma once
// The language layer's exact decimal, shared by number reading and number formatting.

#include <QString>

namespace vb {

// An exact decimal: value = digits * 10^exponent, digits without leading zeros.
struct Decimal {
    bool negative = false;
    QString digits;
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }
    double toDouble() const {
        if (isZero()) return 0.0;
        const double d = QString(digits + QLatin1Char('e') + QString::number(exponent)).toDouble();
        return negative ? -d : d;
    }
    void normalise() {
        int lead = 0;
        while (lead < digits.size() && digits[lead] == QLatin1Char('0'))
            ++lead;
        digits.remove(0, lead);
        while (digits.endsWith(QLatin1Char('0'))) {
            digits.chop(1);
            ++exponent;
        }
        if (digits.isEmpty()) exponent = 0;
    }
    // Half away from zero to the given number of decimals.
    void roundTo(int decimals) {
        const int drop = -exponent - decimals;
        if (drop <= 0 || isZero()) return;
        const int len = static_cast<int>(digits.size());
        if (drop > len) {
            digits.clear();
            exponent = 0;
            return;
        }
        const bool up = digits[len - drop].digitValue() >= 5;
        QString keep = digits.left(len - drop);
        if (up) {
            int k = static_cast<int>(keep.size()) - 1;
            while (k >= 0 && keep[k] == QLatin1Char('9')) {
                keep[k] = QLatin1Char('0');
                --k;
            }
            if (k < 0)
                keep.prepend(QLatin1Char('1'));
            else
                keep[k] = QChar(keep[k].unicode() + 1);
        }
        digits = keep;
        exponent = -decimals;
        normalise();
    }
    // Whole digits ("" for zero) and exactly `decimals` fraction digits.
    void split(int decimals, QString* whole, QString* fraction) const {
        const int len = static_cast<int>(digits.size());
        if (exponent >= 0) {
            *whole = isZero() ? QString() : digits + QString(exponent, QLatin1Char('0'));
            *fraction = QString(decimals, QLatin1Char('0'));
            return;
        }
        const int pointAt = len + exponent;
        if (pointAt > 0) {
            *whole = digits.left(pointAt);
            *fraction = digits.mid(pointAt);
        } else {
            whole->clear();
            *fraction = QString(-pointAt, QLatin1Char('0')) + digits;
        }
        *fraction = fraction->leftJustified(decimals, QLatin1Char('0'), true);
    }
};

} // namespace vb
