// The daily grids' rules that need no window: new-row dates, typed dates, the number display,
// the sub-grid of a daily form, kind categories, the total's text and placeholder names.

#include "fennic/resources/dailygridrules.h"
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

namespace {

using fennic::DailyGridRules;

// A fixed day passed in as today keeps the expected dates the same whenever the tests run; it also
// supplies the year 2024 for a date typed as 6/3.
const QDate kToday(2024, 6, 15);

// An absent day becomes the word none, so the tables below can hold dates and missing dates alike
// as plain strings.
QString dayText(const std::optional<QDate>& day) {
    return day ? day->toString(QStringLiteral("MM/dd/yyyy")) : QStringLiteral("none");
}

TEST(DailyGridRules, NewRowsStartOnTheResourcesDateButNeverAfterToday) {
    struct Case {
        const char* assign;
        const char* checkIn;
        const char* daily;
        const char* airDay;
    };
    // With today at 06/15/2024, an assign date of 06/16 is cut back to 06/15 for both grids, while
    // 06/08 is kept. When both dates are given, the aircraft row takes the earlier one, 03/03
    // rather than 03/05.
    const Case cases[] = {
        {"06/16/2024", "", "06/15/2024", "06/15/2024"},           // assigned tomorrow
        {"06/08/2024", "", "06/08/2024", "06/08/2024"},           // last week
        {"03/05/2024", "03/03/2024", "03/05/2024", "03/03/2024"}, // the earlier for an aircraft
        {"", "03/03/2024", "none", "03/03/2024"},                 // check-in alone
        {"", "", "none", "none"},
    };
    for (const Case& c : cases) {
        // The daily rule is given no check-in date, so a resource with a check-in alone gets none
        // here but 03/03/2024 as its aircraft day.
        EXPECT_EQ(dayText(DailyGridRules::NewDailyDate(c.assign, kToday)), c.daily) << c.assign;
        EXPECT_EQ(dayText(DailyGridRules::NewAirDayDate(c.assign, c.checkIn, kToday)), c.airDay)
            << c.assign << " " << c.checkIn;
    }
}

TEST(DailyGridRules, TypedDatesAreNormalisedOrRefused) {
    struct Case {
        const char* typed;
        const char* day;
        const char* message;
    };
    // An empty entry gives no day and no message, so a missing day alone doesn't mean a refusal;
    // the message tells the two apart. A refusal quotes the text as typed and the column name
    // passed in.
    const Case cases[] = {
        {"", "none", ""},
        {"6/3", "06/03/2024", ""},
        {"06032024", "06/03/2024", ""},
        {"13/45/2024", "none", "Invalid Date (13/45/2024) In Column Daily"},
        {"abc", "none", "Invalid Date (abc) In Column Daily"},
    };
    for (const Case& c : cases) {
        const DailyGridRules::DateEntry e = DailyGridRules::ReadDateEntry(c.typed, "Daily", kToday);
        EXPECT_EQ(dayText(e.day), c.day) << c.typed;
        EXPECT_EQ(e.message, c.message) << c.typed;
    }
}

TEST(DailyGridRules, NumbersShowTwoDecimalsOrTheirIntegerAndCostsWhole) {
    struct Case {
        QVariant value;
        const char* number;
        const char* cost;
    };
    // Halves go to the even neighbour: as a cost 124.5 gives 124 but 125.5 gives 126, and at two
    // decimals 2.125 gives 2.12 but 2.375 gives 2.38. These values are exact in binary, so they
    // are true ties. Trailing zeros drop, text is treated like a number, and a null value stays
    // blank.
    const Case cases[] = {
        {2.5f, "2.5", "2"},      {QString("2.50"), "2.5", "2"}, {QString("3.00"), "3", "3"},
        {3.0, "3", "3"},         {2.125, "2.12", "2"},          {2.375, "2.38", "2"},
        {124.5, "124.5", "124"}, {125.5, "125.5", "126"},       {-2.5, "-2.5", "-2"},
        {QVariant(), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DailyGridRules::NumberText(c.value, c.value.toString()), c.number)
            << c.value.toString().toStdString();
        EXPECT_EQ(DailyGridRules::CostText(c.value, c.value.toString()), c.cost)
            << c.value.toString().toStdString();
    }
    // Division id 0 means a blank cell even though the text handed in is "0"; a nonzero id shows
    // its text.
    EXPECT_EQ(DailyGridRules::DivisionText(0, "0"), "");
    EXPECT_EQ(DailyGridRules::DivisionText(4, "A"), "A");
    EXPECT_EQ(DailyGridRules::DivisionText(QVariant(), ""), "");
}

TEST(DailyGridRules, AircraftCellsCountByTheirLeadingNumber) {
    EXPECT_EQ(DailyGridRules::LeadingNumber("125.50"), 125.5);
    // Trailing letters are ignored, and text with no number at its start counts as 0 instead of
    // failing.
    EXPECT_EQ(DailyGridRules::LeadingNumber("12abc"), 12);
    EXPECT_EQ(DailyGridRules::LeadingNumber("abc"), 0);
    EXPECT_EQ(DailyGridRules::LeadingNumber(""), 0);
}

TEST(DailyGridRules, DailyFormsPickTheSubGrid) {
    using S = DailyGridRules::SubGrid;
    // Letters are matched by case, so a lower-case e gets no sub-grid although E gets the daily
    // one.
    const std::pair<const char*, S> cases[] = {{"E", S::Daily},  {"O", S::Daily},  {"A", S::AirDay},
                                               {"T", S::AirDay}, {"H", S::AirDay}, {"", S::None},
                                               {"X", S::None},   {"e", S::None}};
    for (const auto& [form, grid] : cases)
        EXPECT_EQ(DailyGridRules::SubGridOf(form), grid) << form;
    // A and H share the aircraft-day grid, so the helicopter columns need this separate check on
    // the form letter.
    EXPECT_TRUE(DailyGridRules::ShowsHelicopterColumns("H"));
    EXPECT_FALSE(DailyGridRules::ShowsHelicopterColumns("A"));
}

TEST(DailyGridRules, RequestLettersChooseKindCategories) {
    const std::pair<const char*, QStringList> cases[] = {
        {"S", {"S", "E"}}, {"E", {"S", "E"}}, {"A", {"A"}}, {"C", {"C"}},
        {"O", {"O"}},      {"X", {"I"}},      {"e", {"I"}}, {"I", {}},
    };
    for (const auto& [letter, categories] : cases)
        EXPECT_EQ(DailyGridRules::KindCategories(letter), categories) << letter;
}

TEST(DailyGridRules, TotalsAreWholeDollarsWithTheirSign) {
    EXPECT_EQ(DailyGridRules::TotalText(2500000), "$2,500,000");
    EXPECT_EQ(DailyGridRules::TotalText(0), "$0");
    EXPECT_EQ(DailyGridRules::TotalText(999), "$999");
    // The minus sign goes before the dollar sign, not between it and the digits.
    EXPECT_EQ(DailyGridRules::TotalText(-1250), "-$1,250");
}

TEST(DailyGridRules, PlaceholderNamesSplitAtTheFirstComma) {
    struct Case {
        const char* name;
        const char* last;
        const char* first;
    };
    // Without a comma the whole name goes into the first name and the last name stays empty. Later
    // commas stay in the first name, and outer spaces are trimmed from both parts, so " O'Neil
    // ,Pat, Jr " gives "O'Neil" and "Pat, Jr".
    const Case cases[] = {
        {"Smith, John", "Smith", "John"},
        {"John Smith", "", "John Smith"},
        {" O'Neil ,Pat, Jr ", "O'Neil", "Pat, Jr"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const DailyGridRules::PersonName n = DailyGridRules::SplitName(c.name);
        EXPECT_EQ(n.last, c.last) << c.name;
        EXPECT_EQ(n.first, c.first) << c.name;
    }
}

} // namespace
