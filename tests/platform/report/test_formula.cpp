/*
 * Runs formulas from text to value and checks the texts that values print as. Row plays the report
 * on both sides: while a formula is bound it turns names into indexes, and during evaluation it
 * hands out the values behind those indexes, so binding has to come first. The helper run goes
 * through parse, bind and evaluate and flattens the result or the error into one string, which
 * lets a table of text pairs cover types, values, messages and error positions alike. The later
 * tests call the formatting functions directly, and the literal test sends its output back through
 * run.
 */
#include "platform/report/formula.h"
#include "platform/report/textformat.h"

#include <gtest/gtest.h>

#include <map>

using report::Formula;
using report::FormulaError;
using report::Value;

namespace {

// A row of the table "qryWeeklySummary", two formulas and one parameter.
class Row : public report::FormulaScope, public report::EvalContext {
public:
    // The position of an entry is the index resolveField gives out, so the order is free but must
    // not change between binding and evaluation. Code is Null on purpose, to show how an absent
    // value spreads through operators and conditions.
    Row() {
        columns = {{"Description", Value::string("Engine, Type 3")},
                   {"Cost", Value::currency(*vb::Currency::parse("1234.5"))},
                   {"ResQuantity", Value::number(3)},
                   {"ResDate", Value::dateTime(QDateTime(QDate(2004, 7, 19), QTime(0, 0)))},
                   {"Code", Value()},
                   {"Direct", Value::boolean(true)}};
    }
    // An empty table name is accepted, so {Cost} and {qryWeeklySummary.Cost} reach the same
    // column, while {Other.Cost} gives -1, which surfaces as the "is not known" error. Table and
    // column are compared without regard to case.
    int resolveField(const QString& table, const QString& column) override {
        if (!table.isEmpty() && table.compare(QLatin1String("qryWeeklySummary"), Qt::CaseInsensitive) != 0)
            return -1;
        for (int i = 0; i < static_cast<int>(columns.size()); ++i)
            if (QString::fromLatin1(columns[i].first).compare(column, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // Compared with regard to case, unlike fields: {@Title} resolves to 0 while {@title} is
    // refused.
    int resolveFormula(const QString& name) override {
        if (name == QLatin1String("Title")) return 0;
        return -1;
    }
    int resolveParameter(const QString& name) override { return name == QLatin1String("StartDate") ? 0 : -1; }
    Value fieldValue(int i) override { return columns[i].second; }
    // The index can be ignored here and in parameterValue because the resolvers give out no index
    // but 0.
    Value formulaValue(int) override { return Value::string(QStringLiteral("Weekly Summary")); }
    Value parameterValue(int) override { return Value::date(QDate(2004, 7, 12)); }
    // A fixed clock, so that CurrentDate has one expected answer, 2004-08-02, on whatever day the
    // test runs.
    QDateTime now() override { return QDateTime(QDate(2004, 8, 2), QTime(14, 5, 9)); }

    std::vector<std::pair<const char*, Value>> columns;
};

// Puts the type in front of the value, so a result of the right size but the wrong type fails:
// {Cost} / {Cost} must be "Number 1", not "Currency 1". Quotes around strings make stray spaces
// visible.
QString show(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return QStringLiteral("Null");
    case Value::Type::Date:
        return QStringLiteral("Date ") + v.toDate().toString(Qt::ISODate);
    case Value::Type::DateTime:
        return QStringLiteral("DateTime ") + v.toDateTime().toString(Qt::ISODate);
    case Value::Type::String:
        return QStringLiteral("String '") + v.toString() + QLatin1Char('\'');
    default:
        return Value::typeName(v.type()) + QLatin1Char(' ') + v.toString();
    }
}

// Whichever of the three steps throws a FormulaError, the result is "error@position: message", so
// syntax, name and evaluation errors fit the same table. Another kind of exception passes through
// and fails the test.
QString run(const QString& text) {
    Row row;
    try {
        Formula f = Formula::parse(text);
        f.bind(row);
        return show(f.evaluate(row));
    } catch (const FormulaError& e) {
        return QStringLiteral("error@%1: %2").arg(e.position()).arg(e.message());
    }
}

} // namespace

TEST(Formula, EvaluatesTheLanguageSubset) {
    struct Case {
        const char* text;
        // Written the way show and run produce it: the type name and the value, or "error@" with a
        // zero-based position. A missing operand is placed at the end of the text, so "1 +" gives
        // 3; a division by zero at its operator, so "{Cost} / 0" gives 7; a wrong argument at the
        // function's name.
        const char* expected;
    };
    // Some results worth knowing before a change: 07-19 minus 07-25 is -6 days, and -6/7 truncates
    // towards zero to 0. A Null condition takes the else branch, and "or" stops at a true left
    // side, so 1/0 is not reached. Weeks begin on Sunday: Saturday 2004-01-03 is in week 1, the
    // next day in week 2. Adding a month to 01-31 stops at 02-29. With a number on the right, &
    // joins its default text, giving 'Page 5.00', while + refuses the mix.
    const Case cases[] = {
        // Literals as the programs write them.
        {"'Accounting Daily Summary'", "String 'Accounting Daily Summary'"},
        {"\"With \"\"quotes\"\"\"", "String 'With \"quotes\"'"},
        {"'It''s'", "String 'It's'"},
        {"'For Date: 07/31/2004'", "String 'For Date: 07/31/2004'"},
        {"Date(2004,07,31)", "Date 2004-07-31"},
        {"12.25", "Number 12.25"},
        {"True", "Boolean True"},
        {"", "Null"},
        {"  // nothing but a comment", "Null"},
        // The week-number formula.
        {"truncate(({qryWeeklySummary.ResDate} - Date(2004,07,12))/7)", "Number 1"},
        {"truncate(({qryWeeklySummary.ResDate} - Date(2004,07,13))/7)", "Number 0"},
        {"truncate(({qryWeeklySummary.ResDate} - Date(2004,07,25))/7)", "Number 0"},
        {"truncate((Date(2004,07,18) - Date(2004,07,12))/7)", "Number 0"},
        {"{ResDate} - {?StartDate}", "Number 7"},
        {"Date(2004,07,31) + 1", "Date 2004-08-01"},
        {"Date(2004,03,01) - 1", "Date 2004-02-29"},
        // Fields, formulas and parameters.
        {"{qryweeklysummary.DESCRIPTION}", "String 'Engine, Type 3'"},
        {"{@Title} & ' (' & {Description} & ')'", "String 'Weekly Summary (Engine, Type 3)'"},
        {"{Code}", "Null"},
        {"IsNull({Code})", "Boolean True"},
        {"{Code} & 'x'", "Null"},
        {"{Code} + 1", "Null"},
        // Arithmetic and money.
        {"1 + 2 * 3 - 4 / 2", "Number 5"},
        {"(1 + 2) * 3", "Number 9"},
        {"-2 ^ 2", "Number -4"},
        {"7 \\ 2", "Number 3"},
        {"7 mod 4", "Number 3"},
        {"{Cost} * {ResQuantity}", "Currency 3703.5"},
        {"{Cost} + 0.1", "Currency 1234.6"},
        {"{Cost} / 4", "Currency 308.625"},
        {"{Cost} / {Cost}", "Number 1"},
        {"'a' + 'b'", "String 'ab'"},
        {"'Page ' & 5", "String 'Page 5.00'"},
        // Comparisons, logic and if.
        {"{ResQuantity} >= 3 and not ({Description} = 'x')", "Boolean True"},
        {"'abc' = 'ABC'", "Boolean False"},
        {"{Code} = ''", "Null"},
        {"if {Code} = '' then 'blank' else 'other'", "String 'other'"},
        {"if {ResQuantity} > 2 then 'many' else 'few'", "String 'many'"},
        {"If {Direct} Then 'D' Else 'I'", "String 'D'"},
        {"if false then 1", "Null"},
        {"if {ResQuantity} = 1 then 'one' else if {ResQuantity} = 3 then 'three' else 'other'",
         "String 'three'"},
        {"{ResDate} > Date(2004,07,18)", "Boolean True"},
        {"1 < 2 or 1/0 = 1", "Boolean True"},
        // Text functions.
        {"ToText(1234.567)", "String '1,234.57'"},
        {"ToText(1234.567, 0)", "String '1,235'"},
        {"ToText(1234.5, 1, '')", "String '1234.5'"},
        {"totext({Cost}, 2)", "String '$1,234.50'"},
        {"ToText({ResDate}, 'MM/dd/yyyy')", "String '07/19/2004'"},
        {"ToText(Date(2004,7,5), 'dddd, MMMM d, yyyy')", "String 'Monday, July 5, 2004'"},
        {"ToText(2.5, '0')", "String '3'"},
        {"ToText(-1234.5, '#,##0.00;(#,##0.00)')", "String '(1,234.50)'"},
        {"ToText(True)", "String 'True'"},
        {"CStr(12, 0)", "String '12'"},
        {"Mid('ynnyyn', 4, 1)", "String 'y'"},
        {"Left('Engine', 3) & Right('Engine', 3)", "String 'Engine'"},
        {"UpperCase(Trim('  x y  '))", "String 'X Y'"},
        {"Length('abc')", "Number 3"},
        {"Replace('a-b-c', '-', '/')", "String 'a/b/c'"},
        {"InStr('abc', 'c')", "Number 3"},
        {"ToNumber('1,234.5')", "Number 1234.5"},
        // Numbers and dates.
        {"Round(2.345, 2)", "Number 2.35"},
        {"Round(-2.5)", "Number -3"},
        {"truncate(-7.9)", "Number -7"},
        {"Abs(-3)", "Number 3"},
        {"Remainder(10, 4)", "Number 2"},
        {"Year({ResDate}) * 100 + Month({ResDate})", "Number 200407"},
        {"DayOfWeek(Date(2004,07,18))", "Number 1"},
        {"WeekOfYear(Date(2004,01,03))", "Number 1"},
        {"WeekOfYear(Date(2004,01,04))", "Number 2"},
        {"DatePart('ww', Date(2004,12,31))", "Number 53"},
        {"DateDiff('d', Date(2004,07,12), {ResDate})", "Number 7"},
        {"DateDiff('ww', Date(2004,07,17), Date(2004,07,18))", "Number 1"},
        {"DateAdd('m', 1, Date(2004,01,31))", "Date 2004-02-29"},
        {"Date('07/31/2004')", "Date 2004-07-31"},
        {"DateTime(2004,07,31,13,5,0)", "DateTime 2004-07-31T13:05:00"},
        {"CurrentDate", "Date 2004-08-02"},
        // Errors: each names what is wrong and where.
        {"truncate(({qryWeeklySummary.ResDate} - Date()))/7)",
         "error@39: Date takes 1 to 3 argument(s), not 0"},
        {"Date(2004,07)", "error@0: Date takes one or three arguments"},
        {"Date(2004,02,30)", "error@0: 2004,2,30 is not a valid date"},
        {"'unclosed", "error@0: The text is missing its closing quote"},
        {"{qryWeeklySummary.ResDate", "error@0: The field reference is missing its closing brace"},
        {"{qryWeeklySummary.Nothing}", "error@0: The field {qryWeeklySummary.Nothing} is not known"},
        {"{Other.Cost}", "error@0: The field {Other.Cost} is not known"},
        {"{@title}", "error@0: The formula {@title} is not known"},
        {"{?EndDate}", "error@0: The parameter field {?EndDate} is not known"},
        {"1 +", "error@3: The formula ends where a value is expected"},
        {"(1 + 2", "error@6: The closing parenthesis is missing"},
        {"1 2", "error@2: The remaining text does not appear to be part of the formula"},
        {"if 1 = 1 'x'", "error@9: The keyword 'then' is missing"},
        {"Frobnicate(1)", "error@0: 'Frobnicate' is not a known function"},
        {"1 # 2", "error@2: The character '#' is not expected here"},
        {"1 / 0", "error@2: Division by zero"},
        {"{Cost} / 0", "error@7: Division by zero"},
        {"'a' - 1", "error@4: A number is required here, not a string"},
        {"'a' + 1", "error@4: A number is required here, not a string"},
        {"'a' = 1", "error@4: A string cannot be compared with a number"},
        {"if 'x' then 1 else 2", "error@3: A boolean is required here, not a string"},
        {"Left(12, 1)", "error@0: A string is required here, not a number"},
        {"Year('x')", "error@0: A date is required here, not a string"},
        {"Date('not a date')", "error@0: 'not a date' is not a date"},
        {"DatePart('zz', CurrentDate)", "error@0: 'zz' is not a date interval"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run lists the failing formulas
    // together, with their texts.
    for (const Case& c : cases)
        EXPECT_EQ(run(QString::fromUtf8(c.text)).toStdString(), c.expected) << c.text;
}

TEST(Formula, TextFormatsRoundHalfAwayAndKeepMoneyExact) {
    struct Case {
        Value value;
        const char* pattern;
        const char* expected;
    };
    // The double nearest 1.005 lies slightly below it, yet 1.01 is expected, so rounding has to
    // follow the decimal figure. The amount 922337203685477.5807 has 19 digits, more than a double
    // can hold, and so fails if money passes through one. Negative values that round to zero lose
    // their sign, and a Null prints as nothing.
    const Case cases[] = {
        {Value::number(1.005), "0.00", "1.01"},
        {Value::number(0.5), "#.##", ".5"},
        {Value::number(0), "#,##0.00", "0.00"},
        {Value::number(-0.001), "0.00", "0.00"},
        {Value::number(1234567.891), "#,##0.0", "1,234,567.9"},
        {Value::number(0.256), "0.0%", "25.6%"},
        {Value::currency(*vb::Currency::parse("-1234.565")), "$#,##0.00", "-$1,234.57"},
        {Value::currency(*vb::Currency::parse("922337203685477.5807")), "#,##0.00", "922,337,203,685,477.58"},
        {Value::currency(*vb::Currency::parse("-0.004")), "0.00", "0.00"},
        {Value::date(QDate(2004, 7, 5)), "MM/dd/yy", "07/05/04"},
        {Value::dateTime(QDateTime(QDate(2004, 7, 5), QTime(0, 7))), "h:mm tt", "12:07 AM"},
        {Value::dateTime(QDateTime(QDate(2004, 7, 5), QTime(13, 7))), "HH:mm", "13:07"},
        {Value::boolean(false), "Yes;No", "No"},
        {Value(), "0.00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::formatValue(c.value, QString::fromLatin1(c.pattern)).toStdString(), c.expected)
            << c.pattern << " " << c.value.toString().toStdString();
    // Without a pattern both kinds get two decimals and grouped thousands; money also gets the
    // dollar sign, with the minus in front of it.
    EXPECT_EQ(report::defaultText(Value::currency(*vb::Currency::parse("-5"))).toStdString(), "-$5.00");
    EXPECT_EQ(report::defaultText(Value::number(1234.5)).toStdString(), "1,234.50");
}

TEST(FormulaTextLiteral, DoublesItsOwnQuoteAndReadsBackAsTheText) {
    struct Case {
        QString text;
        QChar quote;
        QString literal;
    };
    // Only the quote that encloses the text is doubled: O'Brien in single quotes becomes
    // 'O''Brien', while the apostrophe of it's stays single between double quotes.
    const Case cases[] = {
        {QStringLiteral("O'Brien"), QLatin1Char('\''), QStringLiteral("'O''Brien'")},
        {QString(), QLatin1Char('\''), QStringLiteral("''")},
        {QStringLiteral("Rock \"n\" Roll"), QLatin1Char('"'), QStringLiteral("\"Rock \"\"n\"\" Roll\"")},
        {QStringLiteral("it's"), QLatin1Char('"'), QStringLiteral("\"it's\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(report::textLiteral(c.text, c.quote), c.literal);
        // The round trip matters more than the spelling: the literal, evaluated as a formula, has
        // to give back the text it was made from.
        EXPECT_EQ(run(c.literal), QStringLiteral("String '") + c.text + QLatin1Char('\''));
    }
}
