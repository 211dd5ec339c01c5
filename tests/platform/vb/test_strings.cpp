/*
 * Checks the string functions in platform/vb/strings.h against tables of literal inputs and
 * results, with positions counted from one. Where a row may raise a vb::Error, the table holds a
 * lambda and outcome runs it, so one expected column can name either the text or the error number.
 * The search table holds results already computed while it is built, so its raising calls are
 * asserted apart from it. The last test covers the QVariant overloads, which hand Null on instead
 * of raising.
 */
#include "platform/vb/strings.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vb;

namespace {

// Folds a thrown vb::Error into text, so that Left(s, -1) yields "error 5" and compares like any
// other result. Other exception types pass through and end the test.
template <class F> std::string outcome(F f) {
    try {
        return f().toStdString();
    } catch (const vb::Error& e) {
        return "error " + std::to_string(e.number());
    }
}

} // namespace

TEST(Strings, LeftRightMid) {
    struct Case {
        // Held as a call because some rows throw: evaluated in the table's initialiser, one Error
        // would end the test before a single row was compared.
        std::function<QString()> call;
        const char* expected;
    };
    const QString s = QStringLiteral("Corvane");
    // Corvane has seven letters with v at position 4, so Mid(s, 4) gives "vane". A length past the
    // end is cut, as in Mid(s, 7, 5), and a start one past the end, 8, gives empty text. Start 0
    // and negative lengths raise error 5.
    const Case cases[] = {
        {[&] { return Left(s, 3); }, "Cor"},
        {[&] { return Left(s, 0); }, ""},
        {[&] { return Left(s, 99); }, "Corvane"},
        {[&] { return Left(s, -1); }, "error 5"},
        {[&] { return Right(s, 4); }, "vane"},
        {[&] { return Right(s, 99); }, "Corvane"},
        {[&] { return Right(s, -1); }, "error 5"},
        {[&] { return Mid(s, 4); }, "vane"},
        {[&] { return Mid(s, 4, 2); }, "va"},
        {[&] { return Mid(s, 1, 0); }, ""},
        {[&] { return Mid(s, 7, 5); }, "e"},
        {[&] { return Mid(s, 8); }, ""},
        {[&] { return Mid(s, 0); }, "error 5"},
        {[&] { return Mid(s, 1, -2); }, "error 5"},
        {[&] { return Space(3); }, "   "},
        {[&] { return String(3, QStringLiteral("xy")); }, "xxx"},
        {[&] { return String(2, QChar(u'-')); }, "--"},
        {[&] { return String(2, QString()); }, "error 5"},
        {[&] { return Space(-1); }, "error 5"},
        // Trimming takes blanks only.
        {[&] { return Trim(QStringLiteral("  a b  ")); }, "a b"},
        {[&] { return LTrim(QStringLiteral("  a  ")); }, "a  "},
        {[&] { return RTrim(QStringLiteral("  a  ")); }, "  a"},
        {[&] { return Trim(QStringLiteral("\ta\t")); }, "\ta\t"},
        {[&] { return UCase(QStringLiteral("abc-é")); }, "ABC-É"},
        {[&] { return LCase(QStringLiteral("ABC")); }, "abc"},
    };
    // The index goes into the message because a std::function has no readable form to name the
    // failing row by.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(outcome(cases[i].call), cases[i].expected) << "case " << i;
    EXPECT_EQ(Len(s), 7);
    EXPECT_EQ(Len(QString()), 0);
}

TEST(Strings, InStrAndInStrRev) {
    struct Case {
        qint64 got;
        qint64 expected;
    };
    const QString s = QStringLiteral("a-b-c");
    // The dashes stand at 2 and 4, so a forward search from 3 finds 4 and one from 5 finds
    // nothing. Empty search text matches at the start position, except in empty text. For InStrRev
    // the whole match must end at or before the start: "b-c" fills 3 to 5, so start 4 gives 0. A
    // start past the end also gives 0, and -1 means the end of the text.
    const Case cases[] = {
        {InStr(s, QStringLiteral("-")), 2},
        {InStr(3, s, QStringLiteral("-")), 4},
        {InStr(5, s, QStringLiteral("-")), 0},
        {InStr(6, s, QStringLiteral("-")), 0},
        {InStr(s, QStringLiteral("x")), 0},
        {InStr(s, QString()), 1},
        {InStr(3, s, QString()), 3},
        {InStr(QString(), QString()), 0},
        {InStr(QStringLiteral("ABC"), QStringLiteral("b")), 0},
        {InStr(1, QStringLiteral("ABC"), QStringLiteral("b"), vbTextCompare), 2},
        {InStrRev(s, QStringLiteral("-")), 4},
        {InStrRev(s, QStringLiteral("-"), 3), 2},
        {InStrRev(s, QStringLiteral("-"), 1), 0},
        {InStrRev(s, QStringLiteral("b-c")), 3},
        {InStrRev(s, QStringLiteral("b-c"), 4), 0},
        {InStrRev(s, QString()), 5},
        {InStrRev(s, QStringLiteral("-"), 9), 0},
        {InStrRev(QStringLiteral("ABAB"), QStringLiteral("a"), -1, vbTextCompare), 3},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    // A start of 0 or an unknown compare mode raises, where a mere miss returns 0. These calls
    // stand outside the table because its rows are evaluated while it is built.
    EXPECT_THROW(InStr(0, s, QStringLiteral("-")), Error);
    EXPECT_THROW(InStrRev(s, QStringLiteral("-"), 0), Error);
    EXPECT_THROW(InStr(1, s, QStringLiteral("-"), 2), Error);
}

TEST(Strings, ReplaceSplitJoinStrComp) {
    EXPECT_EQ(Replace(QStringLiteral("a--b--c"), QStringLiteral("--"), QStringLiteral("-")),
              QStringLiteral("a-b-c"));
    EXPECT_EQ(
        Replace(QStringLiteral("aXbxc"), QStringLiteral("x"), QStringLiteral("_"), 1, -1, vbTextCompare),
        QStringLiteral("a_b_c"));
    // The last argument limits the replacements, counted from the left: two of the four letters
    // change.
    EXPECT_EQ(Replace(QStringLiteral("aaaa"), QStringLiteral("a"), QStringLiteral("b"), 1, 2),
              QStringLiteral("bbaa"));
    // The result begins at start.
    EXPECT_EQ(Replace(QStringLiteral("abcabc"), QStringLiteral("a"), QStringLiteral("x"), 3),
              QStringLiteral("cxbc"));
    // Empty search text changes nothing, while an empty replacement deletes each match.
    EXPECT_EQ(Replace(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    EXPECT_EQ(Replace(QStringLiteral("abc"), QStringLiteral("b"), QString()), QStringLiteral("ac"));
    // A start past the end leaves no text to return. QString's equality treats null and empty as
    // the same, so either would pass.
    EXPECT_EQ(Replace(QStringLiteral("abc"), QStringLiteral("b"), QStringLiteral("x"), 9), QString());
    EXPECT_THROW(Replace(QStringLiteral("abc"), QStringLiteral("b"), QStringLiteral("x"), 0), Error);

    // Two delimiters side by side enclose an empty piece, which is kept; so is the one after a
    // trailing delimiter. Empty input gives no pieces at all, not one empty piece.
    EXPECT_EQ(Split(QStringLiteral("a,b,,c"), QStringLiteral(",")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    EXPECT_EQ(Split(QStringLiteral("a b")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(Split(QString(), QStringLiteral(",")).isEmpty());
    EXPECT_EQ(Split(QStringLiteral("a,b"), QString()), QStringList{QStringLiteral("a,b")});
    // The limit counts pieces, not cuts: with 2, the second piece keeps its comma.
    EXPECT_EQ(Split(QStringLiteral("a,b,c"), QStringLiteral(","), 2),
              (QStringList{QStringLiteral("a"), QStringLiteral("b,c")}));
    EXPECT_EQ(Split(QStringLiteral("aXbxc"), QStringLiteral("x"), -1, vbTextCompare).size(), 3);
    EXPECT_EQ(Split(QStringLiteral("a,"), QStringLiteral(",")),
              (QStringList{QStringLiteral("a"), QString()}));
    EXPECT_EQ(Join({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral(", ")), QStringLiteral("a, b"));
    EXPECT_EQ(Join({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a b"));

    // The default compares character codes, where a (97) lies above B (66), hence 1. The text
    // compare ignores case, so a comes before b and the sign turns.
    EXPECT_EQ(StrComp(QStringLiteral("a"), QStringLiteral("B")), 1);
    EXPECT_EQ(StrComp(QStringLiteral("a"), QStringLiteral("B"), vbTextCompare), -1);
    EXPECT_EQ(StrComp(QStringLiteral("abc"), QStringLiteral("ABC"), vbTextCompare), 0);
    EXPECT_EQ(StrComp(QStringLiteral("abc"), QStringLiteral("abc")), 0);
}

TEST(Strings, VariantFormsPassNullThrough) {
    const QVariant null;
    EXPECT_TRUE(IsNull(Trim(null)));
    EXPECT_TRUE(IsNull(UCase(null)));
    EXPECT_TRUE(IsNull(LCase(null)));
    EXPECT_TRUE(IsNull(LTrim(null)));
    EXPECT_TRUE(IsNull(RTrim(null)));
    EXPECT_TRUE(IsNull(Left(null, 2)));
    EXPECT_TRUE(IsNull(Right(null, 2)));
    EXPECT_TRUE(IsNull(Mid(null, 2)));
    EXPECT_TRUE(IsNull(Len(null)));
    const QVariant v(QStringLiteral(" ab "));
    EXPECT_EQ(Trim(v).toString(), QStringLiteral("ab"));
    EXPECT_EQ(UCase(v).toString(), QStringLiteral(" AB "));
    EXPECT_EQ(Left(v, 2).toString(), QStringLiteral(" a"));
    EXPECT_EQ(Len(v).toLongLong(), 4);
    // A number is turned into text first: from position 2 of "12345", three characters are "234".
    EXPECT_EQ(Mid(QVariant(12345), 2, 3).toString(), QStringLiteral("234"));
    // Plain text picks the text forms.
    EXPECT_EQ(Trim(QStringLiteral(" x ")), QStringLiteral("x"));
}
