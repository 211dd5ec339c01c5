#pragma once
// Date arithmetic of the platform's language. Dates are QDateTime values read as
// calendar date and time of day, with no time zone arithmetic: adding a day
// keeps the time of day.

#include <QDateTime>
#include <QVariant>

namespace vb {

// First day of the week (0 means the system's: Sunday in the US).
enum FirstDayOfWeek {
    vbUseSystemDayOfWeek = 0,
    vbSunday = 1,
    vbMonday = 2,
    vbTuesday = 3,
    vbWednesday = 4,
    vbThursday = 5,
    vbFriday = 6,
    vbSaturday = 7,
};

// Which week is week 1 of a year (0 means the system's: the week of January 1).
enum FirstWeekOfYear {
    vbUseSystem = 0,
    vbFirstJan1 = 1,     // the week that holds January 1
    vbFirstFourDays = 2, // the first week with at least four days in the new year
    vbFirstFullWeek = 3, // the first week wholly in the new year
};

// Intervals: "yyyy" years, "q" quarters, "m" months, "y", "d" and "w" days, "ww"
// weeks, "h" hours, "n" minutes, "s" seconds (any case). Another interval, or a
// result outside the years 100 to 9999, raises 5. The number's fraction is cut off.
// Adding months keeps the day, or takes the month's last day when it has fewer.
QDateTime DateAdd(const QString& interval, double number, const QDateTime& date);

// Intervals crossed from d1 to d2 (negative when d2 is earlier): "yyyy", "q" and
// "m" count calendar boundaries, "d" and "y" days between the dates, "w" whole
// weeks of days, "ww" first days of the week passed, "h", "n", "s" clock
// boundaries.
qint64 DateDiff(const QString& interval, const QDateTime& d1, const QDateTime& d2,
                int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);

// One part of a date: "yyyy" year, "q" quarter, "m" month, "y" day of the year,
// "d" day, "w" weekday (1 = firstDayOfWeek), "ww" week of the year, "h", "n", "s".
// With vbFirstFourDays a late-December date in the next year's week 1 gives 1 and
// an early-January date before week 1 gives the last week of the year before.
int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek = vbSunday,
             int firstWeekOfYear = vbFirstJan1);

// Day of the week, 1 for firstDayOfWeek up to 7.
int Weekday(const QDateTime& date, int firstDayOfWeek = vbSunday);
QString WeekdayName(int weekday, bool abbreviate = false, int firstDayOfWeek = vbSunday);
QString MonthName(int month, bool abbreviate = false);

// A date at midnight. Two-digit years 0-29 are 2000-2029, 30-99 are 1930-1999;
// months and days outside their range carry over (month 13 is January of the
// next year, day 0 the last day of the month before).
QDateTime DateSerial(int year, int month, int day);
// A time of day on 1899-12-30; hours past 23 carry into the following days.
QDateTime TimeSerial(int hour, int minute, int second);
// The date part (at midnight) and the time part (on 1899-12-30) of a date or of
// text in a date form; Null and text that is no date raise 94 and 13.
QDateTime DateValue(const QVariant& v);
QDateTime TimeValue(const QVariant& v);

// The clock, to the second as the language gives it.
QDateTime Now();
QDateTime Today(); // the language's Date: today at midnight

// Holding the clock makes Now and Today answer the held time (to the second) until
// it is released, so that anything dated "today" can be checked against a fixed day.
// Timer keeps running: it measures spans, not dates.
void HoldClock(const QDateTime& at);
void ReleaseClock();

// Holds the clock for its own lifetime.
class HeldClock {
public:
    explicit HeldClock(const QDateTime& at) { HoldClock(at); }
    ~HeldClock() { ReleaseClock(); }
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;
};
// Seconds since midnight, with the fraction.
double Timer();

} // namespace vb
