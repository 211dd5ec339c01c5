// The common routines, request numbers and the version rule: tables of typed input.
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "platform/forms/dialogs.h"
#include "tests/support/dialogscript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace fennic;

TEST(FixDateEntry, DigitsAndSeparatorsAsTyped) {
    const QDate in2005(2005, 3, 9);
    struct Case {
        const char* typed;
        const char* result;
    } const cases[] = {
        {"65", "06/05/2005"},
        {"615", "06/15/2005"},
        {"1231", "12/31/2005"},
        {"1399", "01/03/2099"},
        {"1332", "01/03/2032"},
        {"12505", "12/05/2005"},
        {"061504", "06/15/2004"},
        {"612004", "06/01/2004"},
        {"6152004", "06/15/2004"},
        {"06152004", "06/15/2004"},
        {"6/15", "06/15/2005"},
        {"6-15", "06/15/2005"},
        {"12/5", "12/05/2005"},
        {"6/15/04", "06/15/2004"},
        {"12/25/2004", "12/25/2004"},
        {"12/5/2004", "12/05/2004"},
        {"6/5", "06/05/2005"},
        {"6/5/2004", "06/05/2004"},
        {"1", ""},
        {"123456789", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixDateEntry(QString::fromLatin1(c.typed), in2005), QString::fromLatin1(c.result))
            << c.typed;
    // Two-digit years fall in the current century.
    EXPECT_EQ(FixDateEntry("1231", QDate(2031, 1, 1)), "12/31/2031");
}

TEST(RequestNumbers, NormalFormOfWhatIsTyped) {
    struct Case {
        const char* typed;
        const char* result;
    } const cases[] = {
        {"c-012.3", "C-12.3"}, {"O12", "O-12"},  {"e-05.1a", "E-5.1"},   {"", "-0"},    {"1234", ""},
        {"C-12A", "C-12"},     {"E.5", "E-0.5"}, {"o-1.2.3", "O-1.2.3"}, {"c-", "C-0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalRequestNumber(QString::fromLatin1(c.typed)), QString::fromLatin1(c.result))
            << c.typed;
}

TEST(Versions, AcceptedFromFiveOnAndTheRefusalNamesTheVersion) {
    EXPECT_EQ(FormatProgramVersion(5, 1, 0), "5.01.00");
    EXPECT_EQ(FormatProgramVersion(5, 12, 3), "5.12.03");
    struct Case {
        const char* version;
        bool accepted;
    } const cases[] = {{"5.00.06", true},  {"5.01.00", true}, {"5.2", true}, {"6.0.0", true},
                       {"4.25.01", false}, {"5", false},      {"", false},   {"4.99.99", false},
                       {"x.1.1", false},   {"10.0", true}};
    for (const Case& c : cases)
        EXPECT_EQ(VersionAccepted(QString::fromLatin1(c.version), 5, 0, 0), c.accepted) << c.version;
    // The requirement is one tuple: 5.1.0 refuses 5.0.9, accepts 6.0.0.
    EXPECT_FALSE(VersionAccepted("5.0.9", 5, 1, 0));
    EXPECT_TRUE(VersionAccepted("6.0.0", 5, 1, 0));
    EXPECT_TRUE(
        VersionRefusalText("").startsWith("You are trying to connect to a prior year database (version )."));
    EXPECT_TRUE(VersionRefusalText("4.25.01").contains("(version 4.25.01)"));
}

TEST(Quoting, ApostrophesDoubledAndEmptyIsNull) {
    EXPECT_EQ(QuoteOrNull(""), "NULL");
    EXPECT_EQ(QuoteOrNull("O'Neil"), "'O''Neil'");
    EXPECT_EQ(QuoteOrNull("07/01/2024"), "'07/01/2024'");
    EXPECT_EQ(FixQuotes("it's 'x'"), "it''s ''x''");
}

TEST(CommonRoutines, TheDateReaderIsMonthFirstOrTheServersForm) {
    const struct {
        const char* text;
        QDate day; // invalid: no date
    } cases[] = {
        {"07/04/2024", QDate(2024, 7, 4)},
        {"7/4/2024", QDate(2024, 7, 4)},
        {" 01/13/2024 ", QDate(2024, 1, 13)},
        {"7-4-2024", QDate(2024, 7, 4)},
        {"7/4/24", QDate(2024, 7, 4)},
        {"7/4/35", QDate(1935, 7, 4)},
        {"2024-07-04", QDate(2024, 7, 4)},
        {"2024-07-04T10:30:00.000", QDate(2024, 7, 4)},
        {"2024-07-04 10:30:00", QDate(2024, 7, 4)},
        {"13/01/2024", {}}, // never day first
        {"02/30/2024", {}},
        {"2024-07-04x", {}},
        {"July 4, 2024", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const std::optional<QDate> day = ReadDate(c.text);
        EXPECT_EQ(day.value_or(QDate()), c.day) << c.text;
        EXPECT_EQ(day.has_value(), c.day.isValid()) << c.text;
    }
    EXPECT_EQ(FormatDate("13/01/2024"), "13/01/2024"); // no date: given back as it is
}

TEST(CommonRoutines, StopwatchDatesAndListSearch) {
    EXPECT_EQ(ElapsedTime(), 0); // before any start and stop
    StartTimer();
    StopTimer();
    EXPECT_GE(ElapsedTime(), 0);

    EXPECT_EQ(FormatDate(""), "");
    EXPECT_EQ(FormatDate("7/4/2024"), "07/04/2024");
    EXPECT_EQ(EarlierDate("07/04/2024", "07/01/2024"), "07/01/2024");
    EXPECT_EQ(EarlierDate("", "07/01/2024"), "07/01/2024");
    EXPECT_EQ(EarlierDate("garbage", ""), "");
    EXPECT_EQ(LaterDate("07/04/2024", "07/01/2024"), "07/04/2024");
    EXPECT_EQ(LaterDate("7/4/2024", "07/04/2024"), "07/04/2024"); // equal: the second

    QComboBox combo;
    EXPECT_EQ(FindComboString(&combo, "AP"), -1);
    combo.addItems({"Apple", "apricot"});
    EXPECT_EQ(FindComboString(&combo, "AP"), 0);
    EXPECT_EQ(FindComboString(&combo, "apr"), 1);
    QListWidget list;
    list.addItems({"Kind", "Form"});
    EXPECT_EQ(FindListString(&list, "fo"), 1);

    QLineEdit digits, upper;
    SetNumericOnly(&digits);
    SetUpperCase(&upper);
    QTest::keyClicks(&digits, "1a2");
    QTest::keyClicks(&upper, "crw1");
    EXPECT_EQ(digits.text(), "12");
    EXPECT_EQ(upper.text(), "CRW1");
}

TEST(CommonRoutines, ApplicationErrorBox) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    ShowAppError({-2147217900, "syntax error at or near \"SELEC\"", "Microsoft OLE DB Provider"});
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Fennic");
    EXPECT_EQ(script.last().icon, forms::Icon::Information);
    EXPECT_EQ(script.last().text,
              "An Application Error Has Occured In Fennic\r\nNumber: -2147217900\r\n"
              "Description: syntax error at or near \"SELEC\"\r\nSource: Microsoft OLE DB Provider");
}
