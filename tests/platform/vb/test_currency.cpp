#include "platform/vb/currency.h"
#include "platform/vb/vbdate.h"

#include <gtest/gtest.h>

using vb::Currency;

TEST(Currency, ParsesAndPrints) {
    struct Case {
        const char* in;
        bool ok;
        std::int64_t raw;
        const char* text;
    };
    const Case cases[] = {
        {"12.5", true, 125000, "12.5"},
        {"-0.0001", true, -1, "-0.0001"},
        {"1,234.50", true, 12345000, "1234.5"},
        {"$12.00", true, 120000, "12"},
        {"(3.25)", true, -32500, "-3.25"},
        {"0.00005", true, 0, "0"},
        {"0.00015", true, 2, "0.0002"},
        {"0.00025", true, 2, "0.0002"},
        {"abc", false, 0, ""},
        {"", false, 0, ""},
        {"1.2.3", false, 0, ""},
        {"922337203685477.5807", true, INT64_MAX, "922337203685477.5807"},
    };
    for (const Case& c : cases) {
        const auto v = Currency::parse(QString::fromLatin1(c.in));
        ASSERT_EQ(v.has_value(), c.ok) << c.in;
        if (!v) continue;
        EXPECT_EQ(v->raw(), c.raw) << c.in;
        EXPECT_EQ(v->toString().toStdString(), c.text) << c.in;
    }
}

TEST(Currency, ArithmeticIsExactAndRoundsHalfEven) {
    EXPECT_EQ((Currency::parse("0.1")->operator+(*Currency::parse("0.2"))).toString(), "0.3");
    EXPECT_EQ((*Currency::parse("1.0001") * *Currency::parse("0.5")).toString(), "0.5");    // 0.50005 -> even
    EXPECT_EQ((*Currency::parse("1.0003") * *Currency::parse("0.5")).toString(), "0.5002"); // 0.50015 -> even
    EXPECT_EQ((*Currency::parse("10") / *Currency::parse("3")).toString(), "3.3333");
    EXPECT_EQ(Currency::parse("1.005")->toFixed(2), "1.00");
    EXPECT_EQ(Currency::parse("1.015")->toFixed(2), "1.02");
    EXPECT_EQ(Currency::parse("-2.5")->toFixed(0), "-2");
    EXPECT_EQ(Currency::parse("-0.5")->toFixed(0), "0");
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(2.00005).raw(), 20000);
    EXPECT_LT(*Currency::parse("-1"), Currency());
}

TEST(VbDate, ConvertsToAndFromTheBaseDate) {
    struct Case {
        double oa;
        QDateTime dt;
    };
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {1.0 / 3.0, QDateTime(QDate(1899, 12, 30), QTime(8, 0))},
        {45000.0, QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::fromOADate(c.oa), c.dt) << c.oa;
        EXPECT_NEAR(vb::toOADate(c.dt), c.oa, 1e-9) << c.oa;
    }
}
