#include "dalvo/posting/modmath.h"

#include <QVariant>
#include <gtest/gtest.h>

using namespace dalvo;

namespace {

struct HoursCase {
    QTime start;
    QTime stop;
    float hours;
};

} // namespace

// 00:00 as a stop is 24:00, 00:01 as a start is 00:00, spans ending in 9 minutes count one more.
TEST(HoursBetween, MidnightRulesAndMinuteRounding) {
    const HoursCase cases[] = {
        {QTime(8, 0), QTime(16, 0), 8.0f},
        {QTime(8, 0), QTime(12, 30), 4.5f},
        {QTime(22, 0), QTime(0, 0), 2.0f},
        {QTime(0, 0), QTime(0, 0), 0.0f},
        {QTime(0, 1), QTime(0, 0), 24.0f},
        {QTime(0, 1), QTime(8, 0), 8.0f},
        {QTime(0, 0), QTime(8, 0), 8.0f},
        {QTime(8, 0), QTime(8, 59), 1.0f},
        {QTime(8, 0), QTime(23, 59), 16.0f},
        {QTime(8, 30), QTime(23, 59), 15.5f},
        {QTime(8, 15), QTime(23, 59), 944.0f / 60},
        {QTime(8, 0), QTime(7, 59), 0.0f},
        {QTime(23, 0), QTime(22, 1), 24.0f - 58.0f / 60},
        {QTime(20, 0), QTime(6, 0), 10.0f},
        {QTime(8, 0, 45), QTime(9, 0, 10), 1.0f},
    };
    for (const HoursCase& c : cases)
        EXPECT_FLOAT_EQ(HoursBetween(c.start, c.stop), c.hours)
            << c.start.toString().toStdString() << " to " << c.stop.toString().toStdString();
}

namespace {

struct AmountCase {
    float hours;
    const char* rate;
    float threshold;
    float factor;
    const char* amount;
};

vb::Currency money(const char* text) {
    return *vb::Currency::parse(QString::fromLatin1(text));
}

} // namespace

TEST(ComputeAmount, HoursBeyondTheThresholdPaidAtTheFactor) {
    const float minutes944 = HoursBetween(QTime(8, 15), QTime(23, 59));
    const AmountCase cases[] = {
        {10, "20.00", 8, 1.5f, "220.00"},
        {6, "20.00", 8, 1.5f, "120.00"},
        {10, "20.00", 0, 1.5f, "200.00"},
        {8, "20.00", 8, 1.5f, "160.00"},
        {0, "20.00", 8, 1.5f, "0"},
        {minutes944, "20.00", 0, 1, "314.6667"},
        {minutes944, "20.00", 8, 1.5f, "392.00"},
        {10, "15.50", 0, 1, "155.00"},
    };
    for (const AmountCase& c : cases)
        EXPECT_EQ(ComputeAmount(c.hours, money(c.rate), c.threshold, c.factor), money(c.amount))
            << c.hours << " h at " << c.rate << ", threshold " << c.threshold;
}

TEST(ComputeAmount, ThresholdSplitsTheHours) {
    EXPECT_FLOAT_EQ(HoursUpToThreshold(10, 8), 8);
    EXPECT_FLOAT_EQ(HoursAboveThreshold(10, 8), 2);
    EXPECT_FLOAT_EQ(HoursUpToThreshold(8, 8), 8);
    EXPECT_FLOAT_EQ(HoursAboveThreshold(8, 8), 0);
    EXPECT_FLOAT_EQ(HoursUpToThreshold(10, 0), 10);
    EXPECT_FLOAT_EQ(HoursAboveThreshold(10, 0), 0);
}
