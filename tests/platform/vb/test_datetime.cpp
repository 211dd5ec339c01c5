#include "platform/vb/datetime.h"
#include "platform/vb/error.h"
#include "platform/vb/vbdate.h"

#include <gtest/gtest.h>

namespace {

QDateTime dt(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, n, s));
}

std::string text(const QDateTime& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

} // namespace

TEST(DateAdd, AddsCalendarAndClockIntervals) {
    struct Case {
        const char* interval;
        double number;
        QDateTime from;
        QDateTime expected; // invalid: raises 5
    };
    const Case cases[] = {
        {"d", 1, dt(2005, 6, 15, 8), dt(2005, 6, 16, 8)},
        {"D", -15, dt(2005, 6, 15), dt(2005, 5, 31)},
        {"y", 1, dt(2005, 12, 31), dt(2006, 1, 1)},
        {"w", 2, dt(2005, 6, 15), dt(2005, 6, 17)},
        {"ww", 2, dt(2005, 6, 15), dt(2005, 6, 29)},
        {"m", 1, dt(2005, 1, 31), dt(2005, 2, 28)},
        {"m", 1, dt(2004, 1, 31), dt(2004, 2, 29)},
        {"m", -1, dt(2005, 3, 31, 10), dt(2005, 2, 28, 10)},
        {"m", 13, dt(2005, 6, 15), dt(2006, 7, 15)},
        {"q", 1, dt(2005, 11, 30), dt(2006, 2, 28)},
        {"yyyy", 1, dt(2004, 2, 29), dt(2005, 2, 28)},
        {"yyyy", -5, dt(2005, 6, 15), dt(2000, 6, 15)},
        {"h", 5, dt(2005, 6, 15, 22), dt(2005, 6, 16, 3)},
        {"h", -1, dt(2005, 6, 15, 0, 30), dt(2005, 6, 14, 23, 30)},
        {"n", 90, dt(2005, 6, 15, 23, 0), dt(2005, 6, 16, 0, 30)},
        {"s", 86400, dt(2005, 6, 15, 8), dt(2005, 6, 16, 8)},
        {"n", -1441, dt(2005, 6, 15, 0, 0), dt(2005, 6, 13, 23, 59)},
        // The fraction is cut off.
        {"d", 1.9, dt(2005, 6, 15), dt(2005, 6, 16)},
        {"d", -1.9, dt(2005, 6, 15), dt(2005, 6, 14)},
        // Out of range or unknown interval.
        {"yyyy", 1, dt(9999, 6, 1), {}},
        {"d", -1, dt(100, 1, 1), {}},
        {"x", 1, dt(2005, 6, 15), {}},
        {"", 1, dt(2005, 6, 15), {}},
    };
    for (const Case& c : cases) {
        const QString iv = QString::fromLatin1(c.interval);
        if (!c.expected.isValid()) {
            EXPECT_THROW(vb::DateAdd(iv, c.number, c.from), vb::Error) << c.interval;
            continue;
        }
        EXPECT_EQ(text(vb::DateAdd(iv, c.number, c.from)), text(c.expected))
            << c.interval << " " << c.number << " " << text(c.from);
    }
}

TEST(DateDiff, CountsBoundariesCrossed) {
    struct Case {
        const char* interval;
        QDateTime a, b;
        qint64 expected;
        int firstDay = vb::vbSunday;
    };
    const Case cases[] = {
        {"d", dt(2005, 6, 15, 23), dt(2005, 6, 16, 1), 1},
        {"d", dt(2005, 6, 16), dt(2005, 6, 15), -1},
        {"d", dt(2004, 1, 1), dt(2005, 1, 1), 366},
        {"y", dt(2005, 6, 15), dt(2005, 6, 20), 5},
        {"yyyy", dt(2004, 12, 31), dt(2005, 1, 1), 1},
        {"yyyy", dt(2005, 1, 1), dt(2005, 12, 31), 0},
        {"q", dt(2005, 3, 31), dt(2005, 4, 1), 1},
        {"q", dt(2004, 11, 1), dt(2005, 2, 1), 1},
        {"m", dt(2005, 1, 31), dt(2005, 2, 1), 1},
        {"m", dt(2005, 6, 15), dt(2004, 6, 15), -12},
        {"w", dt(2005, 6, 15), dt(2005, 6, 28), 1},
        {"w", dt(2005, 6, 15), dt(2005, 6, 29), 2},
        {"w", dt(2005, 6, 29), dt(2005, 6, 15), -2},
        // Calendar weeks: the first days of the week between (the later date counts).
        {"ww", dt(2005, 6, 18), dt(2005, 6, 19), 1},               // Saturday to Sunday
        {"ww", dt(2005, 6, 19), dt(2005, 6, 25), 0},               // Sunday to Saturday
        {"ww", dt(2005, 6, 19), dt(2005, 6, 20), 1, vb::vbMonday}, // Sunday to Monday
        {"ww", dt(2005, 6, 12), dt(2005, 6, 26), 2},
        {"h", dt(2005, 6, 15, 10, 59), dt(2005, 6, 15, 11, 1), 1},
        {"h", dt(2005, 6, 15, 10, 0), dt(2005, 6, 15, 10, 59), 0},
        {"h", dt(2005, 6, 15, 23), dt(2005, 6, 16, 1), 2},
        {"n", dt(2005, 6, 15, 10, 0, 59), dt(2005, 6, 15, 10, 1, 0), 1},
        {"n", dt(2005, 6, 15, 8), dt(2005, 6, 15, 17, 30), 570},
        {"s", dt(2005, 6, 15, 23, 59, 59), dt(2005, 6, 16), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vb::DateDiff(QString::fromLatin1(c.interval), c.a, c.b, c.firstDay), c.expected)
            << c.interval << " " << text(c.a) << " " << text(c.b);
    EXPECT_THROW(vb::DateDiff(QStringLiteral("x"), dt(2005, 1, 1), dt(2005, 1, 2)), vb::Error);
    EXPECT_THROW(vb::DateDiff(QStringLiteral("ww"), dt(2005, 1, 1), dt(2005, 1, 2), 8), vb::Error);
}

TEST(DatePart, PartsAndWeekNumbers) {
    struct Case {
        const char* interval;
        QDateTime d;
        int firstDay, firstWeek;
        int expected;
    };
    using namespace vb;
    const Case cases[] = {
        {"yyyy", dt(2005, 6, 15), vbSunday, vbFirstJan1, 2005},
        {"q", dt(2005, 6, 15), vbSunday, vbFirstJan1, 2},
        {"q", dt(2005, 10, 1), vbSunday, vbFirstJan1, 4},
        {"m", dt(2005, 6, 15), vbSunday, vbFirstJan1, 6},
        {"y", dt(2005, 6, 15), vbSunday, vbFirstJan1, 166},
        {"d", dt(2005, 6, 15), vbSunday, vbFirstJan1, 15},
        {"h", dt(2005, 6, 15, 20, 5, 9), vbSunday, vbFirstJan1, 20},
        {"n", dt(2005, 6, 15, 20, 5, 9), vbSunday, vbFirstJan1, 5},
        {"s", dt(2005, 6, 15, 20, 5, 9), vbSunday, vbFirstJan1, 9},
        // Weekday counted from the first day of the week (2005-07-24 is a Sunday).
        {"w", dt(2005, 7, 24), vbSunday, vbFirstJan1, 1},
        {"w", dt(2005, 7, 24), vbMonday, vbFirstJan1, 7},
        {"w", dt(2005, 6, 15), vbUseSystemDayOfWeek, vbFirstJan1, 4},
        // Week of the year, the week of January 1 being week 1.
        {"ww", dt(2005, 1, 1), vbSunday, vbFirstJan1, 1}, // Saturday
        {"ww", dt(2005, 1, 2), vbSunday, vbFirstJan1, 2}, // Sunday
        {"ww", dt(2005, 6, 15), vbSunday, vbFirstJan1, 25},
        {"ww", dt(2024, 12, 30), vbSunday, vbFirstJan1, 53},
        {"ww", dt(2005, 1, 2), vbMonday, vbUseSystem, 1},
        // At least four days: the ISO week with Monday first.
        {"ww", dt(2005, 1, 1), vbMonday, vbFirstFourDays, 53},
        {"ww", dt(2004, 12, 31), vbMonday, vbFirstFourDays, 53},
        {"ww", dt(2008, 12, 29), vbMonday, vbFirstFourDays, 1},
        {"ww", dt(2010, 1, 3), vbMonday, vbFirstFourDays, 53},
        {"ww", dt(2009, 12, 31), vbMonday, vbFirstFourDays, 53},
        {"ww", dt(2005, 6, 15), vbMonday, vbFirstFourDays, 24},
        // The first full week.
        {"ww", dt(2005, 1, 1), vbSunday, vbFirstFullWeek, 52},
        {"ww", dt(2005, 1, 2), vbSunday, vbFirstFullWeek, 1},
        {"ww", dt(2006, 1, 1), vbSunday, vbFirstFullWeek, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vb::DatePart(QString::fromLatin1(c.interval), c.d, c.firstDay, c.firstWeek), c.expected)
            << c.interval << " " << text(c.d) << " fdw " << c.firstDay << " fwy " << c.firstWeek;
    EXPECT_THROW(vb::DatePart(QStringLiteral("ww"), dt(2005, 1, 1), vb::vbSunday, 4), vb::Error);
}

TEST(Weekday, NamesAndNumbers) {
    EXPECT_EQ(vb::Weekday(dt(2005, 7, 24)), 1);
    EXPECT_EQ(vb::Weekday(dt(2005, 7, 23)), 7);
    EXPECT_EQ(vb::Weekday(dt(2005, 7, 24), vb::vbMonday), 7);
    EXPECT_EQ(vb::Weekday(dt(2005, 7, 25), vb::vbMonday), 1);
    EXPECT_EQ(vb::WeekdayName(1), QStringLiteral("Sunday"));
    EXPECT_EQ(vb::WeekdayName(1, true, vb::vbMonday), QStringLiteral("Mon"));
    EXPECT_EQ(vb::WeekdayName(7, false, vb::vbMonday), QStringLiteral("Sunday"));
    EXPECT_EQ(vb::MonthName(9), QStringLiteral("September"));
    EXPECT_EQ(vb::MonthName(9, true), QStringLiteral("Sep"));
    EXPECT_THROW(vb::MonthName(13), vb::Error);
    EXPECT_THROW(vb::WeekdayName(0), vb::Error);
}

TEST(DateSerial, CarriesOverAndReadsTwoDigitYears) {
    struct Case {
        int y, m, d;
        QDateTime expected; // invalid: raises 5
    };
    const Case cases[] = {
        {2005, 6, 15, dt(2005, 6, 15)},
        {2005, 13, 1, dt(2006, 1, 1)},
        {2005, 3, 0, dt(2005, 2, 28)},
        {2005, 0, 1, dt(2004, 12, 1)},
        {2005, 1, -1, dt(2004, 12, 30)},
        {2005, 2, 30, dt(2005, 3, 2)},
        {5, 6, 15, dt(2005, 6, 15)},
        {29, 1, 1, dt(2029, 1, 1)},
        {30, 1, 1, dt(1930, 1, 1)},
        {99, 12, 31, dt(1999, 12, 31)},
        {10000, 1, 1, {}},
        {9999, 12, 32, {}},
    };
    for (const Case& c : cases) {
        if (!c.expected.isValid()) {
            EXPECT_THROW(vb::DateSerial(c.y, c.m, c.d), vb::Error) << c.y;
            continue;
        }
        EXPECT_EQ(text(vb::DateSerial(c.y, c.m, c.d)), text(c.expected)) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(TimeSerial, TimesOnTheBaseDate) {
    const QDate base = vb::baseDate();
    EXPECT_EQ(vb::TimeSerial(8, 0, 0), QDateTime(base, QTime(8, 0)));
    EXPECT_EQ(vb::TimeSerial(12, -15, 0), QDateTime(base, QTime(11, 45)));
    EXPECT_EQ(vb::TimeSerial(0, 90, 30), QDateTime(base, QTime(1, 30, 30)));
    EXPECT_EQ(vb::TimeSerial(25, 0, 0), QDateTime(base.addDays(1), QTime(1, 0)));
    EXPECT_EQ(vb::TimeSerial(-1, 0, 0), QDateTime(base.addDays(-1), QTime(23, 0)));
    EXPECT_DOUBLE_EQ(vb::toOADate(vb::TimeSerial(18, 0, 0)), 0.75);
}

TEST(DateValue, DateAndTimeParts) {
    EXPECT_EQ(vb::DateValue(QStringLiteral("6/15/2005 8:00 PM")), dt(2005, 6, 15));
    EXPECT_EQ(vb::TimeValue(QStringLiteral("6/15/2005 8:00 PM")), QDateTime(vb::baseDate(), QTime(20, 0)));
    EXPECT_EQ(vb::TimeValue(QStringLiteral("8:15")), QDateTime(vb::baseDate(), QTime(8, 15)));
    EXPECT_EQ(vb::DateValue(dt(2005, 6, 15, 20)), dt(2005, 6, 15));
    EXPECT_THROW(vb::DateValue(QStringLiteral("13/45/2005")), vb::Error);
    EXPECT_THROW(vb::TimeValue(QVariant()), vb::Error);
}

TEST(Clock, NowIsToTheSecond) {
    const QDateTime now = vb::Now();
    EXPECT_EQ(now.time().msec(), 0);
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_EQ(vb::Today().time(), QTime(0, 0));
    const double t = vb::Timer();
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 86400.0);
}

TEST(Clock, HeldThenReleased) {
    const QDateTime held(QDate(2004, 7, 12), QTime(14, 30, 15, 250));
    {
        const vb::HeldClock hold(held);
        EXPECT_EQ(vb::Now(), QDateTime(QDate(2004, 7, 12), QTime(14, 30, 15)));
        EXPECT_EQ(vb::Today(), dt(2004, 7, 12));
        vb::HoldClock(dt(2005, 1, 31, 23));
        EXPECT_EQ(vb::Today(), dt(2005, 1, 31));
    }
    EXPECT_LE(qAbs(vb::Now().secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_EQ(vb::Today().date(), QDate::currentDate());
}
