/*
 * Converts between QDateTime and the platform's day count, splitting a value into whole days from
 * baseDate() and a time-of-day fraction.
 */
#include "platform/vb/vbdate.h"

#include <cmath>

namespace vb {

QDate baseDate() {
    return QDate(1899, 12, 30);
}

double toOADate(const QDateTime& dt) {
    const qint64 days = baseDate().daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // The fraction takes the sign of the days: 1899-12-29 06:00 is -1 day and 0.25, so -1 - 0.25 =
    // -1.25.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime fromOADate(double value) {
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    // Round to the millisecond so that 8:00 does not come back as 7:59:59.999.
    qint64 ms = std::llround(frac * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += value < 0 ? -1 : 1;
    }
    return QDateTime(baseDate().addDays(static_cast<qint64>(whole)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace vb
