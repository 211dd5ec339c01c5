#include "platform/vb/datetime.h"

#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <cmath>
#include <optional>

namespace vb {

namespace {

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalOf(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("yyyy")) return Interval::Year;
    if (t == QLatin1String("q")) return Interval::Quarter;
    if (t == QLatin1String("m")) return Interval::Month;
    if (t == QLatin1String("y")) return Interval::DayOfYear;
    if (t == QLatin1String("d")) return Interval::Day;
    if (t == QLatin1String("w")) return Interval::Weekday;
    if (t == QLatin1String("ww")) return Interval::Week;
    if (t == QLatin1String("h")) return Interval::Hour;
    if (t == QLatin1String("n")) return Interval::Minute;
    if (t == QLatin1String("s")) return Interval::Second;
    throw Error(Error::InvalidCall);
}

int firstDay(int firstDayOfWeek) {
    if (firstDayOfWeek == vbUseSystemDayOfWeek) return vbSunday;
    if (firstDayOfWeek < vbSunday || firstDayOfWeek > vbSaturday) throw Error(Error::InvalidCall);
    return firstDayOfWeek;
}

int firstWeek(int firstWeekOfYear) {
    if (firstWeekOfYear == vbUseSystem) return vbFirstJan1;
    if (firstWeekOfYear < vbFirstJan1 || firstWeekOfYear > vbFirstFullWeek) throw Error(Error::InvalidCall);
    return firstWeekOfYear;
}

// 1 for Sunday to 7 for Saturday.
int sundayWeekday(const QDate& d) {
    return d.dayOfWeek() % 7 + 1;
}

int weekdayFrom(const QDate& d, int fdw) {
    return (sundayWeekday(d) - fdw + 7) % 7 + 1;
}

QDate weekStart(const QDate& d, int fdw) {
    return d.addDays(-(weekdayFrom(d, fdw) - 1));
}

QDate firstWeekStart(int year, int fdw, int fwy) {
    const QDate jan1(year, 1, 1);
    const QDate ws = weekStart(jan1, fdw);
    switch (fwy) {
    case vbFirstFourDays:
        return weekdayFrom(jan1, fdw) <= 4 ? ws : ws.addDays(7);
    case vbFirstFullWeek:
        return ws == jan1 ? ws : ws.addDays(7);
    default:
        return ws;
    }
}

int weekOfYear(const QDate& d, int fdw, int fwy) {
    int year = d.year();
    if (fwy == vbFirstFourDays && d >= firstWeekStart(year + 1, fdw, fwy)) return 1;
    QDate w1 = firstWeekStart(year, fdw, fwy);
    if (d < w1) w1 = firstWeekStart(--year, fdw, fwy);
    return static_cast<int>(w1.daysTo(weekStart(d, fdw)) / 7) + 1;
}

void checkRange(const QDate& d) {
    if (!d.isValid() || d.year() < 100 || d.year() > 9999) throw Error(Error::InvalidCall);
}

QDate addMonths(const QDate& d, qint64 months) {
    const qint64 total = static_cast<qint64>(d.year()) * 12 + (d.month() - 1) + months;
    if (total < 100 * 12 || total > 9999 * 12 + 11) throw Error(Error::InvalidCall);
    const int y = static_cast<int>(total / 12), m = static_cast<int>(total % 12) + 1;
    const int days = QDate(y, m, 1).daysInMonth();
    return QDate(y, m, std::min(d.day(), days));
}

qint64 secondsOf(const QDateTime& dt) {
    return baseDate().daysTo(dt.date()) * 86400 + dt.time().msecsSinceStartOfDay() / 1000;
}

} // namespace

QDateTime DateAdd(const QString& interval, double number, const QDateTime& date) {
    const Interval iv = intervalOf(interval);
    if (!std::isfinite(number) || std::fabs(number) > 1e12) throw Error(Error::InvalidCall);
    const qint64 n = static_cast<qint64>(std::trunc(number));
    QDate d = date.date();
    const QTime t = date.time();
    switch (iv) {
    case Interval::Year:
        d = addMonths(d, n * 12);
        break;
    case Interval::Quarter:
        d = addMonths(d, n * 3);
        break;
    case Interval::Month:
        d = addMonths(d, n);
        break;
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
        d = d.addDays(n);
        break;
    case Interval::Week:
        d = d.addDays(n * 7);
        break;
    case Interval::Hour:
    case Interval::Minute:
    case Interval::Second: {
        const qint64 unit = iv == Interval::Hour ? 3600000 : iv == Interval::Minute ? 60000 : 1000;
        const qint64 ms = t.msecsSinceStartOfDay() + n * unit;
        const qint64 days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
        d = d.addDays(days);
        checkRange(d);
        return QDateTime(d, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - days * 86400000)));
    }
    }
    checkRange(d);
    return QDateTime(d, t);
}

qint64 DateDiff(const QString& interval, const QDateTime& d1, const QDateTime& d2, int firstDayOfWeek,
                int firstWeekOfYear) {
    const Interval iv = intervalOf(interval);
    const int fdw = firstDay(firstDayOfWeek);
    firstWeek(firstWeekOfYear);
    const QDate a = d1.date(), b = d2.date();
    switch (iv) {
    case Interval::Year:
        return b.year() - a.year();
    case Interval::Quarter:
        return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    case Interval::Month:
        return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    case Interval::DayOfYear:
    case Interval::Day:
        return a.daysTo(b);
    case Interval::Weekday:
        return a.daysTo(b) / 7;
    case Interval::Week:
        return weekStart(a, fdw).daysTo(weekStart(b, fdw)) / 7;
    case Interval::Hour:
        return (baseDate().daysTo(b) * 24 + d2.time().hour()) -
               (baseDate().daysTo(a) * 24 + d1.time().hour());
    case Interval::Minute: {
        auto minutes = [](const QDateTime& x) {
            return baseDate().daysTo(x.date()) * 1440 + x.time().hour() * 60 + x.time().minute();
        };
        return minutes(d2) - minutes(d1);
    }
    case Interval::Second:
        return secondsOf(d2) - secondsOf(d1);
    }
    return 0;
}

int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek, int firstWeekOfYear) {
    const Interval iv = intervalOf(interval);
    const int fdw = firstDay(firstDayOfWeek);
    const int fwy = firstWeek(firstWeekOfYear);
    const QDate d = date.date();
    const QTime t = date.time();
    switch (iv) {
    case Interval::Year:
        return d.year();
    case Interval::Quarter:
        return (d.month() - 1) / 3 + 1;
    case Interval::Month:
        return d.month();
    case Interval::DayOfYear:
        return d.dayOfYear();
    case Interval::Day:
        return d.day();
    case Interval::Weekday:
        return weekdayFrom(d, fdw);
    case Interval::Week:
        return weekOfYear(d, fdw, fwy);
    case Interval::Hour:
        return t.hour();
    case Interval::Minute:
        return t.minute();
    case Interval::Second:
        return t.second();
    }
    return 0;
}

int Weekday(const QDateTime& date, int firstDayOfWeek) {
    return weekdayFrom(date.date(), firstDay(firstDayOfWeek));
}

QString WeekdayName(int weekday, bool abbreviate, int firstDayOfWeek) {
    static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    if (weekday < 1 || weekday > 7) throw Error(Error::InvalidCall);
    const int sunday = (weekday - 1 + firstDay(firstDayOfWeek) - 1) % 7;
    const QString name = QLatin1String(names[sunday]);
    return abbreviate ? name.left(3) : name;
}

QString MonthName(int month, bool abbreviate) {
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    if (month < 1 || month > 12) throw Error(Error::InvalidCall);
    const QString name = QLatin1String(names[month - 1]);
    return abbreviate ? name.left(3) : name;
}

QDateTime DateSerial(int year, int month, int day) {
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    const qint64 months = static_cast<qint64>(year) * 12 + (month - 1);
    if (months < 0) throw Error(Error::InvalidCall);
    const QDate first(static_cast<int>(months / 12), static_cast<int>(months % 12) + 1, 1);
    const QDate d = first.addDays(static_cast<qint64>(day) - 1);
    checkRange(d);
    return QDateTime(d, QTime(0, 0));
}

QDateTime TimeSerial(int hour, int minute, int second) {
    const qint64 secs = static_cast<qint64>(hour) * 3600 + static_cast<qint64>(minute) * 60 + second;
    const qint64 days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    const QDate d = baseDate().addDays(days);
    checkRange(d);
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(static_cast<int>((secs - days * 86400) * 1000)));
}

QDateTime DateValue(const QVariant& v) {
    return QDateTime(CDate(v).date(), QTime(0, 0));
}

QDateTime TimeValue(const QVariant& v) {
    return QDateTime(baseDate(), CDate(v).time());
}

namespace {
std::optional<QDateTime>& heldClock() {
    static std::optional<QDateTime> held;
    return held;
}
} // namespace

QDateTime Now() {
    const QDateTime now = heldClock().value_or(QDateTime::currentDateTime());
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

QDateTime Today() {
    return QDateTime(Now().date(), QTime(0, 0));
}

void HoldClock(const QDateTime& at) {
    heldClock() = at;
}

void ReleaseClock() {
    heldClock().reset();
}

double Timer() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

} // namespace vb
