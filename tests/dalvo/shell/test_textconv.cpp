#include "dalvo/shell/textconv.h"
#include "platform/vb/vbdate.h"
#include "tests/support/dialogscript.h"

#include <gtest/gtest.h>

using namespace dalvo;

TEST(NzValue, EmptyValuesBecomeZeroOrEmptyText) {
    struct Case {
        QVariant value;
        bool numeric;
        QVariant expected;
    };
    const Case cases[] = {
        {QVariant(), true, 0},
        {QVariant(), false, QString()},
        {QString(), true, 0},
        {QString(""), false, QString()},
        {QString(" "), true, QString(" ")},
        {0, false, 0},
        {QString("ABC"), true, QString("ABC")},
        {12.5, true, 12.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NzValue(c.value, c.numeric), c.expected) << c.value.toString().toStdString();
}

TEST(NormalizeTimeEntry, RoundsToTheQuarterHour) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"0800", "08:00"},
        {"0807", "08:00"},
        {"0808", "08:15"},
        {"08:22", "08:15"},
        {"0823", "08:30"},
        {"0837", "08:30"},
        {"0838", "08:45"},
        {"0852", "08:45"},
        {"0853", "09:00"},
        {"2353", "00:01"},
        {"2359", "00:01"},
        {"0005", "00:01"},
        {"0008", "00:15"},
        {"1230", "12:30"},
        {"2410", "00:15"},
        {"23:45", "23:45"},
        // Midnight typed as such is the platform's text of midnight.
        {"0000", "12:00:00 AM"},
        {"2400", "12:00:00 AM"},
        {"00:00", "12:00:00 AM"},
        {"24:00", "12:00:00 AM"},
    };
    for (const Case& c : cases) {
        testsupport::TestDialogScript script;
        EXPECT_EQ(NormalizeTimeEntry(c.text), QString(c.expected)) << c.text;
        EXPECT_TRUE(script.shown().empty()) << c.text;
    }
}

TEST(NormalizeTimeEntry, AnythingElseWarnsAndGivesMidnight) {
    for (const char* text : {"", "8", "800", "ab12", "08:30:00", "2500", "0860", "8:3x"}) {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_EQ(NormalizeTimeEntry(text), QString("00:00")) << text;
        ASSERT_EQ(script.shown().size(), 1u) << text;
        EXPECT_EQ(script.last().text, QString("Invalid Time Entered...Time Will be 2400"));
        EXPECT_EQ(script.last().title, QString("Dalvo:Post Update Error"));
        EXPECT_EQ(script.last().icon, forms::Icon::Exclamation);
    }
}

TEST(FormatClockTime, TwelveHourToTwentyFourHour) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"12:00 AM", "00:00"},
        {"12:30 AM", "00:30"},
        {"1:05 AM", "01:05"},
        {"11:59 AM", "11:59"},
        {"12:00 PM", "12:00"},
        {"12:45 PM", "12:45"},
        {"1:00 PM", "13:00"},
        {"09:15 pm", "21:15"},
        {"11:59PM", "23:59"},
        {"13:00 PM", ""},
        {"7:5 AM", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatClockTime(c.text), QString(c.expected)) << c.text;
}

TEST(FormatText, RequestNumbersInStoredForm) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},          {"C-0", "C-"},      {"O-0012.003", "O-12.3"},
        {"O0012", "O-12"}, {"E-25", "E-25"},   {"E-0025.10", "E-25.10"},
        {"C", "C-"},       {"C-  12", "C-12"}, {"O-1.01.001", "O-1.1.1"},
    };
    for (const Case& c : cases) {
        testsupport::TestDialogScript script;
        EXPECT_EQ(FormatText(c.text, kFormatRequestNumber), QString(c.expected)) << c.text;
        EXPECT_TRUE(script.shown().empty()) << c.text;
    }
    // Other kinds leave the text alone.
    EXPECT_EQ(FormatText("o0012", 1), QString("o0012"));
}

TEST(FormatText, LettersInTheNumberAreRefused) {
    for (const char* text : {"C-12A", "OX12", "E-1-2", "C-1/2"}) {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_EQ(FormatText(text, kFormatRequestNumber), QString()) << text;
        ASSERT_EQ(script.shown().size(), 1u) << text;
        EXPECT_EQ(script.last().text,
                  QString("Characters entered after the hypen must be a number or a decimal."));
        EXPECT_EQ(script.last().title, QString("Dalvo"));
        EXPECT_EQ(script.last().buttons, QStringList{"OK"});
    }
}

TEST(StripChars, RemovesGivenOrKeepsPrintable) {
    struct Case {
        QVariant value;
        const char* characters;
        const char* expected;
    };
    const Case cases[] = {
        {QString("123-45-6789"), "-", "123456789"},
        {QString("(555) 123-4567"), "() -", "5551234567"},
        {QString("a b\tc-d~"), "", "abcd"},
        {QVariant(), "-", ""},
        {QString(), "", ""},
        {1234, "3", "124"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripChars(c.value, c.characters), QString(c.expected)) << c.value.toString().toStdString();
}

TEST(UpperCaseKey, LettersOnly) {
    EXPECT_EQ(UpperCaseKey(97), 65);
    EXPECT_EQ(UpperCaseKey(122), 90);
    EXPECT_EQ(UpperCaseKey(65), 65);
    EXPECT_EQ(UpperCaseKey(48), 48);
    EXPECT_EQ(UpperCaseKey(123), 123);
    EXPECT_EQ(UpperCaseKey(96), 96);
}
