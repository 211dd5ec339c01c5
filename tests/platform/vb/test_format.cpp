#include "platform/vb/format.h"
#include "platform/vb/value.h"

#include <gtest/gtest.h>

using vb::Currency;

namespace {

const QDateTime kMorning(QDate(2005, 6, 15), QTime(8, 5, 9)); // a Wednesday
const QDateTime kEvening(QDate(2005, 6, 15), QTime(20, 5, 9));

struct Case {
    QVariant value;
    const char* pattern;
    const char* expected;
};

void check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        QString got;
        try {
            got = vb::Format(c->value, QString::fromUtf8(c->pattern));
        } catch (const vb::Error& e) {
            got = QStringLiteral("error ") + QString::number(e.number());
        }
        EXPECT_EQ(got.toStdString(), c->expected)
            << "Format(" << c->value.toString().toStdString() << ", \"" << c->pattern << "\")";
    }
}

QVariant cur(const char* text) {
    return vb::fromCurrency(*Currency::parse(QString::fromLatin1(text)));
}

} // namespace

TEST(Format, DatePatterns) {
    const Case cases[] = {
        {kMorning, "mm/dd/yyyy", "06/15/2005"},
        {kMorning, "MM/DD/YYYY", "06/15/2005"},
        {kMorning, "MM/dd/yyyy", "06/15/2005"},
        {kMorning, "m/d/yyyy", "6/15/2005"},
        {kMorning, "mm/dd/yy", "06/15/05"},
        {kMorning, "yyyymmdd", "20050615"},
        {kMorning, "_mmddyy_", "_061505_"},
        {kMorning, "mmddyy_hhmmss", "061505_080509"},
        {kMorning, "YYYY,MM,DD", "2005,06,15"},
        {kMorning, "mmm d", "Jun 15"},
        {kMorning, "mmmm", "June"},
        {kMorning, "dddd", "Wednesday"},
        {kMorning, "ddd", "Wed"},
        {kMorning, "ddddd", "6/15/2005"},
        {kMorning, "dddddd", "Wednesday, June 15, 2005"},
        {kMorning, "q", "2"},
        {kMorning, "y", "166"},
        {kMorning, "w", "4"},
        {kMorning, "ww", "25"},
        {kMorning, "dd\\/mm", "15/06"},
        {kMorning, "\"Date: \"mm/dd", "Date: 06/15"},
        {kMorning, "c", "6/15/2005 8:05:09 AM"},
        // Times: m after h is the minute; h is 24-hour unless AM/PM is asked for.
        {kMorning, "hh:nn", "08:05"},
        {kMorning, "hh:mm", "08:05"},
        {kMorning, "HH:mm", "08:05"},
        {kMorning, "h:nn", "8:05"},
        {kMorning, "hhnn", "0805"},
        {kMorning, "hhmm", "0805"},
        {kMorning, "hhmmss", "080509"},
        {kMorning, "mm:ss", "05:09"},
        {kMorning, "SS", "09"},
        {kEvening, "hh:nn", "20:05"},
        {kEvening, "mm/dd/yy  h:mm", "06/15/05  20:05"},
        {kEvening, "H:MM:SS AMPM", "8:05:09 PM"},
        {kMorning, "H:MM:SS AMPM", "8:05:09 AM"},
        {kEvening, "h:nn AM/PM", "8:05 PM"},
        {kEvening, "h:nn am/pm", "8:05 pm"},
        {kEvening, "h:nn a/p", "8:05 p"},
        {QDateTime(QDate(2005, 6, 15), QTime(0, 0)), "hh:nn", "00:00"},
        {QDateTime(QDate(2005, 6, 15), QTime(0, 30)), "h:nn AM/PM", "12:30 AM"},
        {QDateTime(QDate(2005, 6, 15), QTime(12, 30)), "h:nn AM/PM", "12:30 PM"},
        // Shown to the nearest second.
        {QDateTime(QDate(2005, 6, 15), QTime(8, 5, 9, 600)), "hh:nn:ss", "08:05:10"},
        {QDateTime(QDate(2005, 6, 15), QTime(23, 59, 59, 700)), "mm/dd hh:nn:ss", "06/16 00:00:00"},
        // QDate and QTime values are dates too.
        {QDate(2005, 6, 15), "mm/dd/yyyy", "06/15/2005"},
        {QTime(14, 30), "hh:nn", "14:30"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, NamedDateFormats) {
    const Case cases[] = {
        {kMorning, "Short Date", "6/15/2005"},
        {kMorning, "Long Date", "Wednesday, June 15, 2005"},
        {kMorning, "Medium Date", "15-Jun-05"},
        {kMorning, "Long Time", "8:05:09 AM"},
        {kMorning, "Medium Time", "08:05 AM"},
        {kMorning, "Short Time", "08:05"},
        {kEvening, "General Date", "6/15/2005 8:05:09 PM"},
        {kEvening, "general date", "6/15/2005 8:05:09 PM"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, TextAndNumbersMeetDatePatterns) {
    const Case cases[] = {
        {QStringLiteral("6/15/2005"), "mm/dd/yyyy", "06/15/2005"},
        {QStringLiteral("June 15, 2005"), "mm/dd/yyyy", "06/15/2005"},
        {QStringLiteral("8:00 PM"), "hh:nn", "20:00"},
        {QStringLiteral("20:15"), "hh:nn", "20:15"},
        {QStringLiteral("abc"), "mm/dd/yyyy", "abc"},
        {QStringLiteral(""), "mm/dd/yyyy", ""},
        {QStringLiteral("13/45/2005"), "mm/dd/yyyy", "13/45/2005"},
        {38518, "mm/dd/yyyy", "06/15/2005"},
        {0.5, "hh:nn", "12:00"},
        {1.0 / 3.0, "hh:nn:ss", "08:00:00"},
        {QStringLiteral("38518"), "mm/dd/yyyy", "06/15/2005"},
        // A date with a number pattern shows its day count.
        {QDateTime(QDate(2005, 6, 15), QTime(12, 0)), "0.00", "38518.50"},
        {1e10, "mm/dd/yyyy", "error 6"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, NamedNumberFormats) {
    const Case cases[] = {
        {1234.5, "Standard", "1,234.50"},
        {-1234.5, "Standard", "-1,234.50"},
        {0, "Standard", "0.00"},
        {1234.5, "Currency", "$1,234.50"},
        {-1234.5, "Currency", "($1,234.50)"},
        {10000, "currency", "$10,000.00"},
        {cur("1234.5"), "Currency", "$1,234.50"},
        {1234.5, "Fixed", "1234.50"},
        {0.5, "Percent", "50.00%"},
        {1234.5, "Scientific", "1.23E+03"},
        {0.00012, "Scientific", "1.20E-04"},
        {9.999, "Scientific", "1.00E+01"},
        {12.5, "General Number", "12.5"},
        {0, "Yes/No", "No"},
        {5, "Yes/No", "Yes"},
        {-1, "True/False", "True"},
        {0, "On/Off", "Off"},
        {QStringLiteral("1,234.5"), "Standard", "1,234.50"},
        {QStringLiteral("abc"), "Standard", "abc"},
        {QVariant(), "Standard", ""},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, NumberPatterns) {
    const Case cases[] = {
        // Rounding is half away from zero, on the 15 significant digits of a double.
        {62.625, "#,##0.00", "62.63"},
        {1.005, "0.00", "1.01"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {1234.5, "$#,###,###", "$1,235"},
        // Digit places: # shows nothing for a zero whole part, 0 a zero.
        {0, "0.00", "0.00"},
        {5, "0.00", "5.00"},
        {5, "#.##", "5."},
        {0.5, "#.00", ".50"},
        {0.5, "0.0#", "0.5"},
        {0.567, "0.0#", "0.57"},
        {12345.678, ".00", "12345.68"},
        {7, "000", "007"},
        {1234567, "0", "1234567"},
        // Amount patterns of the programs.
        {1234.5, "\\$###,##0.00", "$1,234.50"},
        {-25.95, "\\$###,##0.00", "-$25.95"},
        {0, "\\$###,##0.00", "$0.00"},
        {2500000, "$#,###,###", "$2,500,000"},
        {0, "$#,###,###", "$"},
        {0.4, "$#,###,###", "$"},
        {0, "$#,###,##0", "$0"},
        {0, "##,###", ""},
        {12345, "##,###", "12,345"},
        {1234567, "##,###", "1,234,567"},
        {1234567, "#,###,####", "1,234,567"},
        {0.4, "#,###,####", ""},
        {62.625, "$#,##0.00", "$62.63"},
        {-1234.5, "$#,##0.00;($#,##0.00)", "($1,234.50)"},
        {1234.5, "$#,##0.00;($#,##0.00)", "$1,234.50"},
        {123456789, "###-##-####", "123-45-6789"},
        {QStringLiteral("012345678"), "###-##-####", "12-34-5678"},
        {0.256, "0 %", "26 %"},
        {0.5, "0%", "50%"},
        // Sections: negative without its sign, zero, and null.
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);\"Zero\"", "Zero"},
        {QVariant(), "0;(0);Z;\"none\"", "none"},
        {QVariant(), "0.00", ""},
        {-5, "0;;", "-5"},
        // Thousands scaling by commas after the last digit place.
        {1234567, "#,##0,", "1,235"},
        {1234567, "0,,.0", "1.2"},
        // A negative value that rounds to zero keeps its sign, as the language's does.
        {-0.001, "0.00", "-0.00"},
        {-0.0, "0.00", "0.00"},
        // Literals, escapes and quotes.
        {5, "\"n=\"0", "n=5"},
        {5, "(0)", "(5)"},
        {1, "0 \\h\\r", "1 hr"},
        {1234.5, "0.00E+00", "1.23E+03"},
        {0.000123, "0.0E-0", "1.2E-4"},
        {0, "0.00E+00", "0.00E+00"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, ExactTypes) {
    const Case cases[] = {
        {cur("0.005"), "0.00", "0.01"},
        {cur("-0.005"), "0.00", "-0.01"},
        {cur("0.0049"), "0.00", "0.00"},
        {cur("922337203685477.5807"), "#,##0.00", "922,337,203,685,477.58"},
        {vb::fromCurrency(Currency::fromRaw(INT64_MIN)), "0", "-922337203685478"},
        {QVariant(qint64(1234567890123)), "#,##0", "1,234,567,890,123"},
        {QVariant(qint16(-32768)), "0", "-32768"},
        {true, "0", "-1"},
        {false, "0", "0"},
        {QVariant(0.1f), "0.00", "0.10"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, NoPatternGivesTheDefaultText) {
    const Case cases[] = {
        {1e20, "", "1E+20"},
        {0.1 + 0.2, "", "0.3"},
        {QVariant(qint16(5)), "", "5"},
        {QStringLiteral("abc"), "", "abc"},
        {kMorning, "", "6/15/2005 8:05:09 AM"},
        {true, "", "True"},
        {cur("12.50"), "", "12.5"},
        {QVariant(), "", ""},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, TextPatterns) {
    const Case cases[] = {
        {QStringLiteral("abc"), ">", "ABC"},
        {QStringLiteral("ABC"), "<", "abc"},
        {QStringLiteral("ab"), "@@@@", "  ab"},
        {QStringLiteral("ab"), "!@@@@", "ab  "},
        {QStringLiteral("ab"), "&&&&", "ab"},
        {QStringLiteral("123456789"), "@@@-@@-@@@@", "123-45-6789"},
        {QStringLiteral("abcdef"), "@@@", "abcdef"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, CurrencyOverload) {
    EXPECT_EQ(vb::Format(*Currency::parse(QStringLiteral("-25.95")), QStringLiteral("\\$###,##0.00")),
              QStringLiteral("-$25.95"));
    EXPECT_EQ(vb::Format(*Currency::parse(QStringLiteral("10000")), QStringLiteral("Currency")),
              QStringLiteral("$10,000.00"));
}
