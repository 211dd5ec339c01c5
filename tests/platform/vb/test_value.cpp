/*
 * Checks how QVariant values are converted and tested under VB rules: Null, text, whole numbers,
 * Currency, doubles, booleans, dates, rounding and the error numbers raised. Most tests walk a
 * table of inputs and expected results; converted turns a raised vb::Error into text such as
 * "error 6", so refusals sit in the same column as values. Money inputs are parsed from text, so
 * that no binary fraction creeps in before the code under test runs.
 */
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using vb::Currency;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid amount within range.
QVariant money(const char* text) {
    return vb::fromCurrency(*Currency::parse(QString::fromLatin1(text)));
}

// The result of a conversion as text, or "error N".
template <class F> std::string converted(F f) {
    try {
        return f();
    } catch (const vb::Error& e) {
        return "error " + std::to_string(e.number());
    }
}

// Null is answered first because typeName gives a null pointer for an invalid variant, and a
// std::string must not be built from that.
std::string desc(const QVariant& v) {
    return v.isNull() ? std::string("Null") : (v.typeName() + std::string(" ") + v.toString().toStdString());
}

} // namespace

TEST(Null, NullAndItsHelpers) {
    EXPECT_TRUE(vb::IsNull(QVariant()));
    EXPECT_TRUE(vb::IsNull(vb::Null()));
    // A variant with a type but no value counts as Null, and so does one holding an invalid
    // QDateTime. An empty QString is still text and does not.
    EXPECT_TRUE(vb::IsNull(QVariant(QMetaType::fromType<int>())));
    EXPECT_TRUE(vb::IsNull(QVariant(QDateTime())));
    EXPECT_FALSE(vb::IsNull(QVariant(QString())));
    EXPECT_FALSE(vb::IsNull(QVariant(0)));
    EXPECT_EQ(vb::Nz(QVariant()).toInt(), 0);
    EXPECT_EQ(vb::Nz(QVariant(), QStringLiteral("")).toString(), QString());
    EXPECT_EQ(vb::Nz(QVariant(7)).toInt(), 7);
    // Text turns Null into empty text, so it can be used in concatenation; CStr raises error 94
    // for the same value.
    EXPECT_EQ(vb::Text(QVariant()), QString());
    EXPECT_EQ(QStringLiteral("0") + vb::Text(QVariant()), QStringLiteral("0"));
    EXPECT_EQ(vb::Text(QVariant(12.5)), QStringLiteral("12.5"));
}

// Doubles are written with up to 15 significant digits, so 1/3 has fifteen threes. Plain notation
// holds for 123456789012345 and 0.0001; 1e15 and 1e-5 go over to an exponent of at least two
// digits. A float is shown at its own precision: widened to double first, 0.1f would show stray
// digits.
TEST(Conversions, DefaultText) {
    struct Case {
        QVariant v;
        const char* text;
    };
    // A date at midnight drops its time, and a time on the base day, 1899-12-30, drops its date;
    // when both apply, the time is written. Times are rounded to the nearest second, so
    // 23:59:59.600 becomes midnight of the next day and prints as that date alone.
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {1.5e20, "1.5E+20"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {-2.5, "-2.5"},
        {QVariant(0.1f), "0.1"},
        {QVariant(qint16(-7)), "-7"},
        {QVariant(qint64(1) << 40), "1099511627776"},
        {true, "True"},
        {false, "False"},
        {money("12.50"), "12.5"},
        {QStringLiteral(" as is "), " as is "},
        {QDateTime(QDate(2005, 6, 15), QTime(8, 0)), "6/15/2005 8:00:00 AM"},
        {QDateTime(QDate(2005, 6, 15), QTime(0, 0)), "6/15/2005"},
        {QDateTime(QDate(1899, 12, 30), QTime(8, 0)), "8:00:00 AM"},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "12:00:00 AM"},
        {QDateTime(QDate(2005, 6, 15), QTime(12, 30)), "6/15/2005 12:30:00 PM"},
        {QDateTime(QDate(2005, 6, 15), QTime(0, 30, 5)), "6/15/2005 12:30:05 AM"},
        {QDateTime(QDate(2005, 6, 15), QTime(23, 59, 59, 600)), "6/16/2005"},
        {QDate(2005, 1, 2), "1/2/2005"},
        {QTime(17, 45), "5:45:00 PM"},
        {QVariant(), "error 94"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(converted([&] { return vb::CStr(c.v).toStdString(); }), c.text) << desc(c.v);
}

TEST(Conversions, WholeNumbersRoundHalfToEvenAndReportOverflow) {
    struct Case {
        QVariant v;
        const char* cint;
        const char* clng;
    };
    // Rounding comes before the range check. 32767.5 goes to the even 32768 and overflows CInt's
    // 16 bits, while -32768.5 goes to the even -32768 and still fits. In the same way 2147483647.5
    // overflows CLng's 32 bits. A date counts as days from 1899-12-30: 1900-01-01 at 18:00 is
    // 2.75, hence 3. Unreadable text is error 13, but NaN is reported as overflow, error 6.
    const Case cases[] = {
        {2.5, "2", "2"},
        {3.5, "4", "4"},
        {-2.5, "-2", "-2"},
        {-3.5, "-4", "-4"},
        {2.4999, "2", "2"},
        {32767.0, "32767", "32767"},
        {32767.5, "error 6", "32768"},
        {32768, "error 6", "32768"},
        {-32768.5, "-32768", "-32768"},
        {-32769, "error 6", "-32769"},
        {2147483647.5, "error 6", "error 6"},
        {-2147483648.0, "error 6", "-2147483648"},
        {QStringLiteral("12.5"), "12", "12"},
        {QStringLiteral(" 1,234 "), "1234", "1234"},
        {QStringLiteral("$12.50"), "12", "12"},
        {QStringLiteral("(3)"), "-3", "-3"},
        {QStringLiteral("abc"), "error 13", "error 13"},
        {QStringLiteral(""), "error 13", "error 13"},
        {QStringLiteral("&HFF"), "255", "255"},
        {true, "-1", "-1"},
        {money("2.5"), "2", "2"},
        {money("-7.5"), "-8", "-8"},
        {QVariant(qint64(40000)), "error 6", "40000"},
        {QDateTime(QDate(1900, 1, 1), QTime(18, 0)), "3", "3"},
        {std::nan(""), "error 6", "error 6"},
        {QVariant(), "error 94", "error 94"},
    };
    for (const Case& c : cases) {
        // Both conversions run on every row, so a value such as 40000 shows where their ranges
        // part.
        EXPECT_EQ(converted([&] { return std::to_string(vb::CInt(c.v)); }), c.cint) << "CInt " << desc(c.v);
        EXPECT_EQ(converted([&] { return std::to_string(vb::CLng(c.v)); }), c.clng) << "CLng " << desc(c.v);
    }
}

// Amounts have four decimals, and a tie goes to the even last digit: 0.00005 lies midway between 0
// and 0.0001 and gives 0, while 0.00015 gives 0.0002. The accepted ends are those of a signed
// 64-bit integer counting ten-thousandths; one step above the upper end is error 6.
TEST(Conversions, CurrencyIsExact) {
    struct Case {
        QVariant v;
        const char* text;
    };
    // The long fractions show that no digit may be dropped before rounding. 1.00005 followed by
    // zeros is a tie and gives 1, but a single 1 some forty places down lifts it above the tie, to
    // 1.0001. Doubles are rounded by their decimal reading too, so 2.00015 gives 2.0002.
    const Case cases[] = {
        {QStringLiteral("0.1"), "0.1"},
        {QStringLiteral("1234.56789"), "1234.5679"},
        {QStringLiteral("0.00005"), "0"},
        {QStringLiteral("0.00015"), "0.0002"},
        {QStringLiteral("-0.00025"), "-0.0002"},
        {QStringLiteral("$1,234.50"), "1234.5"},
        {QStringLiteral("1.5e3"), "1500"},
        {QStringLiteral("922337203685477.5807"), "922337203685477.5807"},
        {QStringLiteral("-922337203685477.5808"), "-922337203685477.5808"},
        {QStringLiteral("922337203685477.5808"), "error 6"},
        {QStringLiteral("1e20"), "error 6"},
        // Long fractions: trailing zeros and digits far below the fourth decimal.
        {QStringLiteral("1.00000000000000000000000000000000000000000"), "1"},
        {QStringLiteral("0.000150000000000000000000000000000000000000000"), "0.0002"},
        {QStringLiteral("1.000050000000000000000000000000000000000000000"), "1"},
        {QStringLiteral("1.0000500000000000000000000000000000000000000001"), "1.0001"},
        {QStringLiteral("-2.000150000000000000000000000000000000000000000"), "-2.0002"},
        {QStringLiteral("0.00000000000000000000000000000000000000005"), "0"},
        {QStringLiteral("12abc"), "error 13"},
        {0.1, "0.1"},
        {2.00005, "2"},
        {2.00015, "2.0002"},
        {1e15, "error 6"},
        {QVariant(qint64(922337203685477)), "922337203685477"},
        {QVariant(qint64(922337203685478)), "error 6"},
        {true, "-1"},
        {QVariant(), "error 94"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(converted([&] { return vb::CCur(c.v).toString().toStdString(); }), c.text) << desc(c.v);
}

TEST(Conversions, DoublesBooleansAndDates) {
    EXPECT_DOUBLE_EQ(vb::CDbl(QStringLiteral("1,234.5")), 1234.5);
    // D works as an exponent mark like E, and a minus sign may follow the number.
    EXPECT_DOUBLE_EQ(vb::CDbl(QStringLiteral("1.5D2")), 150.0);
    EXPECT_DOUBLE_EQ(vb::CDbl(QStringLiteral("12-")), -12.0);
    EXPECT_DOUBLE_EQ(vb::CDbl(money("0.0001")), 0.0001);
    // Noon on the day after the base date is one and a half days.
    EXPECT_DOUBLE_EQ(vb::CDbl(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
    EXPECT_FLOAT_EQ(vb::CSng(QStringLiteral("0.1")), 0.1f);
    // 1e40 is finite as a double but beyond a float's range, and must raise rather than become
    // infinity.
    EXPECT_THROW(vb::CSng(1e40), vb::Error);
    EXPECT_TRUE(vb::CBool(QStringLiteral("True")));
    EXPECT_FALSE(vb::CBool(QStringLiteral("false")));
    EXPECT_TRUE(vb::CBool(QStringLiteral("-1")));
    // The value is compared with zero as it stands; rounded to a whole number first, 0.5 would
    // turn false.
    EXPECT_TRUE(vb::CBool(0.5));
    EXPECT_FALSE(vb::CBool(money("0")));
    EXPECT_THROW(vb::CBool(QStringLiteral("yes")), vb::Error);
    EXPECT_EQ(vb::CDate(45000), QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    EXPECT_EQ(vb::CDate(QStringLiteral("6/15/2005 8:00 PM")), QDateTime(QDate(2005, 6, 15), QTime(20, 0)));
    EXPECT_EQ(vb::CDate(QDate(2005, 6, 15)), QDateTime(QDate(2005, 6, 15), QTime(0, 0)));
    // The number 45000 is a day count, but the same digits as text are no date and give a type
    // mismatch. A count of 3e6 would fall after the year 9999 and is reported as overflow instead.
    EXPECT_EQ(converted([] { return vb::CDate(QStringLiteral("45000")).toString().toStdString(); }),
              "error 13");
    EXPECT_EQ(converted([] { return vb::CDate(3e6).toString().toStdString(); }), "error 6");
    EXPECT_EQ(converted([] { return vb::CDate(QVariant()).toString().toStdString(); }), "error 94");
}

TEST(Tests, IsNumeric) {
    struct Case {
        QVariant v;
        bool numeric;
    };
    // One sign mark is allowed, be it a leading minus, a trailing minus or parentheses, so "--1"
    // and "(-1)" fail. A point needs a digit on at least one side, and an exponent needs its
    // digits. A date value is not numeric, although CDbl converts it.
    const Case cases[] = {
        {QStringLiteral("12"), true},
        {QStringLiteral(" 12 "), true},
        {QStringLiteral("-12.5"), true},
        {QStringLiteral("1,234.50"), true},
        {QStringLiteral("$12"), true},
        {QStringLiteral("-$12"), true},
        {QStringLiteral("(12)"), true},
        {QStringLiteral("12-"), true},
        {QStringLiteral(".5"), true},
        {QStringLiteral("1e5"), true},
        {QStringLiteral("&H1F"), true},
        {QStringLiteral("5."), true},
        {QStringLiteral(""), false},
        {QStringLiteral(" "), false},
        {QStringLiteral("-"), false},
        {QStringLiteral("."), false},
        {QStringLiteral("1e"), false},
        {QStringLiteral("12abc"), false},
        {QStringLiteral("1.2.3"), false},
        {QStringLiteral("--1"), false},
        {QStringLiteral("(-1)"), false},
        {QStringLiteral("(1"), false},
        {QStringLiteral(",1"), false},
        {QStringLiteral("6/15/2005"), false},
        {QStringLiteral("&HZZ"), false},
        {12, true},
        {2.5, true},
        {true, true},
        {money("1"), true},
        {QVariant(), false},
        {QDateTime(QDate(2005, 6, 15), QTime(0, 0)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vb::IsNumeric(c.v), c.numeric) << desc(c.v);
}

TEST(Tests, IsDateAndTheFormsItReads) {
    // Rows that name no year, such as "6/15", expect the current one.
    const int year = QDate::currentDate().year();
    struct Case {
        const char* text;
        QDateTime value; // invalid: not a date
    };
    const QDate base = vb::baseDate();
    // Two-digit years turn at 30: 29 is read as 2029 and 30 as 1930. A month with a year alone
    // means its first day, and a time alone falls on the base date. "13/45/2005" fails because
    // neither order of month and day gives a date. A bare number is refused, and so is an input
    // mask that is blank or half filled.
    const Case cases[] = {
        {"6/15/2005", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"06/15/2005", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {" 6-15-2005 ", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"6.15.2005", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"6/15/05", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"12/31/99", QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {"1/1/29", QDateTime(QDate(2029, 1, 1), QTime(0, 0))},
        {"1/1/30", QDateTime(QDate(1930, 1, 1), QTime(0, 0))},
        {"2005-06-15", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"2005/6/15", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"June 15, 2005", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"Jun 15 2005", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"15-Jun-2005", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"15 june 05", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"Wednesday, June 15, 2005", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"June 2005", QDateTime(QDate(2005, 6, 1), QTime(0, 0))},
        {"Sept 1, 2005", QDateTime(QDate(2005, 9, 1), QTime(0, 0))},
        {"6/15", QDateTime(QDate(year, 6, 15), QTime(0, 0))},
        {"June 15", QDateTime(QDate(year, 6, 15), QTime(0, 0))},
        // Month and day are read the other way round when only that reading is a date.
        {"15/6/2005", QDateTime(QDate(2005, 6, 15), QTime(0, 0))},
        {"2/29/2004", QDateTime(QDate(2004, 2, 29), QTime(0, 0))},
        {"8:00", QDateTime(base, QTime(8, 0))},
        {"08:00:30", QDateTime(base, QTime(8, 0, 30))},
        {"8:00 PM", QDateTime(base, QTime(20, 0))},
        {"8:00PM", QDateTime(base, QTime(20, 0))},
        {"8 pm", QDateTime(base, QTime(20, 0))},
        {"12:00 AM", QDateTime(base, QTime(0, 0))},
        {"12:30 PM", QDateTime(base, QTime(12, 30))},
        {"23:59", QDateTime(base, QTime(23, 59))},
        {"6/15/2005 8:00 PM", QDateTime(QDate(2005, 6, 15), QTime(20, 0))},
        {"6/15/2005 20:15:30", QDateTime(QDate(2005, 6, 15), QTime(20, 15, 30))},
        {"8:00 6/15/2005", QDateTime(QDate(2005, 6, 15), QTime(8, 0))},
        {"", {}},
        {"   ", {}},
        {"13/45/2005", {}},
        {"2/30/2005", {}},
        {"2/29/2005", {}},
        {"__/__/____", {}},
        {"06/15/____", {}},
        {"24:00", {}},
        {"12:60", {}},
        {"13:00 PM", {}},
        {"8:00 XM", {}},
        {"15", {}},
        {"45000", {}},
        {"1/2/3/4", {}},
        {"6//15/2005", {}},
        {"6/15/2005/", {}},
        {"Jun Jul 2005", {}},
        {"abc", {}},
        {"6/15/10000", {}},
        {"6/15/0099", {}},
        {"8:", {}},
        {"123:00", {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(vb::IsDate(text), c.value.isValid()) << c.text;
        const auto parsed = vb::parseDate(text);
        // Whether the text is accepted is asserted through IsDate above; this guard keeps an empty
        // result from being dereferenced.
        if (c.value.isValid() && parsed) {
            EXPECT_EQ(*parsed, c.value) << c.text;
        }
    }
    EXPECT_TRUE(vb::IsDate(QDateTime(QDate(2005, 6, 15), QTime(0, 0))));
    EXPECT_TRUE(vb::IsDate(QDate(2005, 6, 15)));
    // 38518 is the day number of 2005-06-15. IsDate still refuses it, since a plain number is not
    // a date value.
    EXPECT_FALSE(vb::IsDate(38518));
    EXPECT_FALSE(vb::IsDate(QVariant()));
}

TEST(Conversions, Val) {
    struct Case {
        const char* text;
        double value;
    };
    // Val reads as far as the text makes a number and drops the rest: "1,234" stops at the comma
    // and "1e" gives 1. Blanks are skipped even between digits, so "1 2 3" is 123. Text with no
    // number at its start gives 0, where CInt raises error 13. "&HFFFF" is taken as a signed
    // 16-bit value, hence -1.
    const Case cases[] = {
        {"12abc", 12},  {"  12  ", 12},       {"1 2 3", 123}, {"1,234", 1}, {"-1.5", -1.5},   {" - 1", -1},
        {".5", 0.5},    {"1e3", 1000},        {"1.5D2", 150}, {"1e", 1},    {"1e5x", 100000}, {"&H10", 16},
        {"&HFFFF", -1}, {"&O17", 15},         {"&H", 0},      {"", 0},      {"abc", 0},       {"$12", 0},
        {"-", 0},       {"2005-06-15", 2005}, {"\t7\n", 7},   {"0.1", 0.1}, {"5.", 5},        {"+3", 3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Conversions, RoundFixAndInt) {
    struct Case {
        double v;
        int decimals;
        double rounded;
    };
    // Ties go to the even digit: 0.125 gives 0.12 and 0.375 gives 0.38, both exact in binary.
    // 2.675 is stored slightly below the tie, yet 2.68 is expected, so rounding the exact stored
    // value would fail this row. At 1e300 there is no fraction left and the value must come back
    // unchanged.
    const Case cases[] = {
        {2.5, 0, 2},      {3.5, 0, 4},       {-2.5, 0, -2},      {12.5, 0, 12},    {13.5, 0, 14},
        {0.125, 2, 0.12}, {0.375, 2, 0.38},  {2.675, 2, 2.68},   {0.285, 2, 0.28}, {1.23456, 4, 1.2346},
        {-1.5, 0, -2},    {1e300, 2, 1e300}, {62.625, 2, 62.62},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(vb::Round(c.v, c.decimals), c.rounded) << c.v << " " << c.decimals;

    // The variant form keeps a double a double and Currency as Currency, and turns text into a
    // double.
    EXPECT_EQ(vb::Round(QVariant(2.5)).metaType().id(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(vb::Round(QVariant(QStringLiteral("12.5"))).toDouble(), 12.0);
    // The amount is already rounded to four decimals when parsed, 1.00005 being a tie that goes to
    // 1, so Round receives exactly 1.
    EXPECT_EQ(vb::Round(money("1.00005"), 4).value<Currency>().toString(), QStringLiteral("1"));
    EXPECT_EQ(vb::Round(money("2.345"), 2).value<Currency>().toString(), QStringLiteral("2.34"));
    EXPECT_EQ(vb::Round(money("2.355"), 2).value<Currency>().toString(), QStringLiteral("2.36"));
    EXPECT_EQ(vb::Round(QVariant(7), 2).toInt(), 7);
    EXPECT_TRUE(vb::IsNull(vb::Round(QVariant())));
    EXPECT_THROW(vb::Round(1.5, -1), vb::Error);

    // Fix cuts toward zero and Int goes down, so they differ for negative fractions: -2.7 gives -2
    // and -3.
    EXPECT_DOUBLE_EQ(vb::Fix(QVariant(-2.7)).toDouble(), -2.0);
    EXPECT_DOUBLE_EQ(vb::Int(QVariant(-2.7)).toDouble(), -3.0);
    EXPECT_DOUBLE_EQ(vb::Fix(QVariant(2.7)).toDouble(), 2.0);
    EXPECT_EQ(vb::Int(money("-2.5")).value<Currency>().toString(), QStringLiteral("-3"));
    EXPECT_EQ(vb::Fix(money("-2.5")).value<Currency>().toString(), QStringLiteral("-2"));
    // For a date the whole part is the day, so Int drops the time and keeps the type.
    EXPECT_EQ(vb::Int(QDateTime(QDate(2005, 6, 15), QTime(20, 0))).toDateTime(),
              QDateTime(QDate(2005, 6, 15), QTime(0, 0)));
    EXPECT_TRUE(vb::IsNull(vb::Fix(QVariant())));
}

TEST(Errors, CarryTheLanguagesNumbersAndTexts) {
    const vb::Error e(vb::Error::Overflow);
    EXPECT_EQ(e.number(), 6);
    EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
    EXPECT_STREQ(e.what(), "Overflow");
    EXPECT_EQ(vb::Error(13).description(), QStringLiteral("Type mismatch"));
    EXPECT_EQ(vb::Error(94).description(), QStringLiteral("Invalid use of Null"));
    EXPECT_EQ(vb::Error(5).description(), QStringLiteral("Invalid procedure call or argument"));
    // A text given with the number is what description returns.
    EXPECT_EQ(vb::Error(3021, QStringLiteral("No current record.")).description(),
              QStringLiteral("No current record."));
}
