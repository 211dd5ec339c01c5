/*
 * Turns formula text into a tree of nodes and computes values from it. Formula::parse runs the
 * Lexer and Parser over the text, bind() writes an index into each field, formula and parameter
 * reference, and evaluate() walks the tree with eval(). That order matters, because eval() refuses
 * a reference that has no index yet. Functions come from one static table that parser and
 * evaluator share through pointers. Errors in the text, in names and in values leave through
 * fail(), which attaches the character position in the formula.
 */
#include "platform/report/formula.h"

#include "platform/report/textformat.h"
#include "platform/vb/vbdate.h"

#include <QHash>
#include <cmath>
#include <functional>
#include <vector>

namespace report {

// ---------------------------------------------------------------- nodes

enum class NodeKind { Literal, Field, FormulaRef, Parameter, Unary, Binary, If, Call, And, Or, Not };

// Neg belongs to Unary nodes and the rest to Binary nodes. In eval(), Concat is worked out in
// place, Eq to Ge go to comparison() and the others to arithmetic(), so a new operator has to be
// routed there as well as parsed.
enum class Op { Neg, Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge };

struct FunctionDef;

// One node of the tree; which members mean something depends on kind. The order of kids is fixed
// by the parser and relied on by eval(): left then right for Binary, And and Or; condition, result
// and optional else result for If; the arguments in order for Call.
struct FormulaNode {
    NodeKind kind = NodeKind::Literal;
    // Offset in the formula text of the token that made the node, which for a binary operator is
    // the operator itself and not its left operand. Errors found during evaluation point here.
    int pos = 0;
    Value literal;
    QString table, name; // references
    // Stays -1 until bindNode() sets it; eval() treats a negative index as an unbound formula.
    int index = -1;      // bound reference
    Op op = Op::Add;
    // Points into the static table of functions(), so the node does not own it and it stays valid
    // for as long as the program runs.
    const FunctionDef* function = nullptr;
    std::vector<std::unique_ptr<FormulaNode>> kids;
};

using Args = std::vector<Value>;
using Impl = std::function<Value(const Args&, EvalContext&, int pos)>;

// A row of the function table. The name must be lower case, because findFunction() lowers the word
// it looks up. The parser checks the argument count against the two limits, so impl may index its
// first minArgs arguments without a test, but must check the size before it reads further. IsNull
// has to turn nullPassesThrough off, or it would never see the Null it tests for.
struct FunctionDef {
    const char* name;
    int minArgs, maxArgs;
    Impl impl;
    bool nullPassesThrough; // any Null argument gives Null without calling impl
};

namespace {

// Being noreturn, it can end a function that returns a value, or a switch case, with no return or
// break after it.
[[noreturn]] void fail(const QString& message, int pos) {
    throw FormulaError(message, pos);
}

QString describe(const Value& v) {
    return Value::typeName(v.type()).toLower();
}

// Text is not converted on the way in; a formula has to ask for that with ToNumber.
double needNumber(const Value& v, int pos) {
    if (!v.isNumeric()) fail(QStringLiteral("A number is required here, not a %1").arg(describe(v)), pos);
    return v.toDouble();
}

QString needString(const Value& v, int pos) {
    if (v.type() != Value::Type::String)
        fail(QStringLiteral("A string is required here, not a %1").arg(describe(v)), pos);
    return v.toString();
}

QDateTime needDate(const Value& v, int pos) {
    if (!v.isDateLike()) fail(QStringLiteral("A date is required here, not a %1").arg(describe(v)), pos);
    return v.toDateTime();
}

// The range is tested before the cast, since casting a double that does not fit an int is
// undefined; the isfinite test catches NaN, which would pass the comparison. The fraction is cut
// towards zero: 2.9 gives 2 and -2.9 gives -2.
int needInt(const Value& v, int pos) {
    const double d = needNumber(v, pos);
    if (!std::isfinite(d) || std::fabs(d) > 1e9) fail(QStringLiteral("The number is out of range"), pos);
    return static_cast<int>(std::trunc(d));
}

// Lets Truncate, Round and Int give back Currency for a Currency argument and a plain number for
// any other, although they calculate in double.
Value keepType(const Value& like, double result) {
    if (like.type() == Value::Type::Currency) return Value::currency(vb::Currency::fromDouble(result));
    return Value::number(result);
}

// A day that the month lacks is an error and does not roll over into the next month: 2023,2,29
// fails, 2024,2,29 passes.
QDate makeDate(int y, int m, int d, int pos) {
    const QDate date(y, m, d);
    if (!date.isValid()) fail(QStringLiteral("%1,%2,%3 is not a valid date").arg(y).arg(m).arg(d), pos);
    return date;
}

// Reads with a fixed United States locale, so a text gives the same date whatever the machine's
// settings: 3/4/2024 is March 4. Forms with a time are tried first, then plain dates, which get
// midnight; the first form that matches the whole text wins.
QDateTime parseDateText(const QString& text, int pos) {
    const QString t = text.trimmed();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (const char* f : {"M/d/yyyy h:mm:ss AP", "M/d/yyyy H:mm:ss", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm",
                          "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = us.toDateTime(t, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    for (const char* f : {"M/d/yyyy", "yyyy-MM-dd", "M/d/yy", "MMMM d, yyyy", "MMM d, yyyy"}) {
        const QDate d = us.toDate(t, QString::fromLatin1(f));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    fail(QStringLiteral("'%1' is not a date").arg(text), pos);
}

// Interval arithmetic for DateAdd, DateDiff and DatePart.
QDateTime addInterval(const QString& iv, int n, const QDateTime& dt, int pos) {
    const QString i = iv.toLower();
    // QDateTime moves a day that the target month lacks back to that month's last day, for years,
    // quarters and months alike: January 31 plus one month is February 28 or 29.
    if (i == QLatin1String("yyyy")) return dt.addYears(n);
    if (i == QLatin1String("q")) return dt.addMonths(3 * n);
    if (i == QLatin1String("m")) return dt.addMonths(n);
    // All three letters add single days here, whereas dateDiff() counts "w" in spans of seven
    // days.
    if (i == QLatin1String("d") || i == QLatin1String("y") || i == QLatin1String("w")) return dt.addDays(n);
    // The long long factor keeps the product from overflowing an int: needInt() lets n reach 1e9,
    // and seven times that needs more than 32 bits. The hours and minutes below need it for the
    // same reason.
    if (i == QLatin1String("ww")) return dt.addDays(7LL * n);
    if (i == QLatin1String("h")) return dt.addSecs(3600LL * n);
    if (i == QLatin1String("n")) return dt.addSecs(60LL * n);
    if (i == QLatin1String("s")) return dt.addSecs(n);
    fail(QStringLiteral("'%1' is not a date interval").arg(iv), pos);
}

// Qt numbers Monday 1 to Sunday 7. The remainder turns Sunday into 0, so after adding 1 Sunday is
// 1, Monday 2 and Saturday 7.
int dayOfWeekSunday1(const QDate& d) {
    return d.dayOfWeek() % 7 + 1;
}

// Week of the year: week 1 holds January 1 and weeks begin on Sunday.
int weekOfYear(const QDate& d) {
    // The weekday of January 1 shifts the count so that a new week starts on each Sunday. In 2022
    // January 1 was a Saturday (7): that day gives (0 + 7 - 1) / 7 + 1 = 1, and Sunday January 2
    // gives (1 + 7 - 1) / 7 + 1 = 2.
    const QDate jan1(d.year(), 1, 1);
    return (jan1.daysTo(d) + dayOfWeekSunday1(jan1) - 1) / 7 + 1;
}

int datePart(const QString& iv, const QDateTime& dt, int pos) {
    const QString i = iv.toLower();
    const QDate d = dt.date();
    if (i == QLatin1String("yyyy")) return d.year();
    // Months are counted from 0 before the division, so 1 to 3 give quarter 1 and month 4 gives 3
    // / 3 + 1 = 2.
    if (i == QLatin1String("q")) return (d.month() - 1) / 3 + 1;
    if (i == QLatin1String("m")) return d.month();
    if (i == QLatin1String("y")) return d.dayOfYear();
    if (i == QLatin1String("d")) return d.day();
    if (i == QLatin1String("w")) return dayOfWeekSunday1(d);
    if (i == QLatin1String("ww")) return weekOfYear(d);
    if (i == QLatin1String("h")) return dt.time().hour();
    if (i == QLatin1String("n")) return dt.time().minute();
    if (i == QLatin1String("s")) return dt.time().second();
    fail(QStringLiteral("'%1' is not a date interval").arg(iv), pos);
}

// Counts interval boundaries crossed from a to b.
qint64 dateDiff(const QString& iv, const QDateTime& a, const QDateTime& b, int pos) {
    // The result is negative when b is earlier than a. Years, quarters and months look at the
    // calendar only, so December 31 to January 1 of the next year counts 1 in each of them.
    const QString i = iv.toLower();
    if (i == QLatin1String("yyyy")) return b.date().year() - a.date().year();
    // Numbers the quarters in one running series and subtracts. The last quarter of 2023 is 2023 *
    // 4 + 3 = 8095 and the first of 2024 is 2024 * 4 + 0 = 8096, a difference of 1.
    if (i == QLatin1String("q"))
        return (b.date().year() * 4 + (b.date().month() - 1) / 3) -
               (a.date().year() * 4 + (a.date().month() - 1) / 3);
    if (i == QLatin1String("m"))
        return (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    if (i == QLatin1String("d") || i == QLatin1String("y")) return a.date().daysTo(b.date());
    // Counts full spans of seven days from a, whatever weekday a falls on: Saturday to the
    // following Sunday is 0 here but 1 with "ww".
    if (i == QLatin1String("w")) return a.date().daysTo(b.date()) / 7;
    if (i == QLatin1String("ww")) {
        // Sundays passed: the week starts of both days, a week apart each.
        const QDate sa = a.date().addDays(-(dayOfWeekSunday1(a.date()) - 1));
        // Both days go back to their own Sunday, so the distance is an exact multiple of seven.
        // Sunday to the Saturday after it gives 0, and Saturday to the next day gives 1.
        const QDate sb = b.date().addDays(-(dayOfWeekSunday1(b.date()) - 1));
        return sa.daysTo(sb) / 7;
    }
    // Units below a day come from the elapsed seconds, and the integer division drops an
    // unfinished unit: 10:30 to 11:29 is 59 minutes and 0 hours.
    const qint64 secs = a.secsTo(b);
    if (i == QLatin1String("h")) return secs / 3600;
    if (i == QLatin1String("n")) return secs / 60;
    if (i == QLatin1String("s")) return secs;
    fail(QStringLiteral("'%1' is not a date interval").arg(iv), pos);
}

// Serves ToText and CStr. The type of the second argument picks the form: a string is a format
// pattern, a number is a count of decimals that separators for thousands and decimals may follow.
// Null arguments never get here, because the table lets Null pass through for both names.
Value toText(const Args& a, int pos) {
    const Value& v = a[0];
    if (a.size() == 1) return Value::string(defaultText(v));
    if (a[1].type() == Value::Type::String) {
        const QString pattern = a[1].toString();
        if (v.isNumeric()) return Value::string(formatNumberPattern(v, pattern));
        if (v.isDateLike()) return Value::string(formatDatePattern(v.toDateTime(), pattern));
        if (v.type() == Value::Type::Boolean) return Value::string(formatValue(v, pattern));
        return Value::string(v.toString());
    }
    if (!v.isNumeric()) fail(QStringLiteral("A number is required here, not a %1").arg(describe(v)), pos);
    const int decimals = needInt(a[1], pos);
    if (decimals < 0 || decimals > 15) fail(QStringLiteral("The number of decimals must be 0 to 15"), pos);
    const QString thousands = a.size() > 2 ? needString(a[2], pos) : QStringLiteral(",");
    const QString point = a.size() > 3 ? needString(a[3], pos) : QStringLiteral(".");
    // The amount is formatted without its sign and the minus is put back in front, so it stands
    // before the dollar sign: -5 with two decimals prints as -$5.00. Only Currency gets the dollar
    // sign; plain numbers take the last line.
    if (v.type() == Value::Type::Currency) {
        const vb::Currency c = v.toCurrency();
        const QString t = QLatin1Char('$') + formatCurrency(c.raw() < 0 ? -c : c, decimals, thousands, point);
        return Value::string(c.raw() < 0 ? QLatin1Char('-') + t : t);
    }
    return Value::string(formatNumber(v.toDouble(), decimals, thousands, point));
}

// Shifts the point by n places, cuts and shifts back: 2.789 with n = 2 goes through 278.9 and 278
// to 2.78. A negative n cuts before the point, so 1234 with n = -2 gives 1200. A small negative
// such as -0.004 with n = 2 would end as -0, which the last line turns into 0.
double truncTo(double x, int n) {
    const double f = std::pow(10.0, n);
    const double r = std::trunc(x * f) / f;
    return r == 0 ? 0.0 : r; // no negative zero on the page
}

// Built on the first call and never changed afterwards, which keeps valid the pointers that
// findFunction() and the nodes hold into it. A new row is all a new function needs, since the
// lookup and the argument count check both read this table. Names must be unique, as a later row
// would replace an earlier one in the lookup.
const std::vector<FunctionDef>& functions() {
    static const std::vector<FunctionDef> table = {
        {"date", 1, 3,
         [](const Args& a, EvalContext&, int pos) -> Value {
             // The limits of 1 to 3 let two arguments through the parser, so that count is refused
             // here, when the formula is evaluated. DateTime does the same for the counts between
             // its allowed forms.
             if (a.size() == 2) fail(QStringLiteral("Date takes one or three arguments"), pos);
             if (a.size() == 3)
                 return Value::date(
                     makeDate(needInt(a[0], pos), needInt(a[1], pos), needInt(a[2], pos), pos));
             if (a[0].isDateLike()) return Value::date(a[0].toDate());
             return Value::date(parseDateText(needString(a[0], pos), pos).date());
         },
         true},
        {"datetime", 1, 6,
         [](const Args& a, EvalContext&, int pos) -> Value {
             if (a.size() == 1) {
                 if (a[0].isDateLike()) return Value::dateTime(a[0].toDateTime());
                 return Value::dateTime(parseDateText(needString(a[0], pos), pos));
             }
             if (a.size() != 3 && a.size() != 6)
                 fail(QStringLiteral("DateTime takes one, three or six arguments"), pos);
             const QDate d = makeDate(needInt(a[0], pos), needInt(a[1], pos), needInt(a[2], pos), pos);
             // With three arguments the time stays at midnight.
             QTime t(0, 0);
             if (a.size() == 6) {
                 t = QTime(needInt(a[3], pos), needInt(a[4], pos), needInt(a[5], pos));
                 if (!t.isValid()) fail(QStringLiteral("Not a valid time of day"), pos);
             }
             return Value::dateTime(QDateTime(d, t));
         },
         true},
        {"currentdate", 0, 0, [](const Args&, EvalContext& c, int) { return Value::date(c.now().date()); },
         false},
        {"currentdatetime", 0, 0, [](const Args&, EvalContext& c, int) { return Value::dateTime(c.now()); },
         false},
        {"totext", 1, 4, [](const Args& a, EvalContext&, int pos) { return toText(a, pos); }, true},
        {"cstr", 1, 4, [](const Args& a, EvalContext&, int pos) { return toText(a, pos); }, true},
        {"tonumber", 1, 1,
         [](const Args& a, EvalContext&, int pos) -> Value {
             // A numeric value is returned as it is, so Currency stays Currency; only text and
             // Booleans become a plain number.
             if (a[0].isNumeric()) return a[0];
             if (a[0].type() == Value::Type::Boolean) return Value::number(a[0].toBool() ? 1 : 0);
             QString t = needString(a[0], pos).trimmed();
             t.remove(QLatin1Char(','));
             t.remove(QLatin1Char('$'));
             bool ok = false;
             const double d = t.toDouble(&ok);
             if (!ok) fail(QStringLiteral("'%1' is not a number").arg(a[0].toString()), pos);
             return Value::number(d);
         },
         true},
        {"truncate", 1, 2,
         [](const Args& a, EvalContext&, int pos) {
             const int n = a.size() > 1 ? needInt(a[1], pos) : 0;
             return keepType(a[0], truncTo(needNumber(a[0], pos), n));
         },
         true},
        {"round", 1, 2,
         [](const Args& a, EvalContext&, int pos) {
             const int n = a.size() > 1 ? needInt(a[1], pos) : 0;
             return keepType(a[0], roundHalfAway(needNumber(a[0], pos), n));
         },
         true},
        {"abs", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             // Currency changes sign in its own type, so the amount does not pass through a
             // double.
             if (a[0].type() == Value::Type::Currency) {
                 const vb::Currency c = a[0].toCurrency();
                 return Value::currency(c.raw() < 0 ? -c : c);
             }
             return Value::number(std::fabs(needNumber(a[0], pos)));
         },
         true},
        {"int", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             // Rounds down and not towards zero: Int(-2.5) is -3, while Truncate(-2.5) is -2.
             return keepType(a[0], std::floor(needNumber(a[0], pos)));
         },
         true},
        {"remainder", 2, 2,
         [](const Args& a, EvalContext&, int pos) {
             const double d = needNumber(a[1], pos);
             // Tested first because fmod by zero gives NaN and no error. The result takes the sign
             // of the first argument: Remainder(-7, 3) is -1.
             if (d == 0) fail(QStringLiteral("Division by zero"), pos);
             return Value::number(std::fmod(needNumber(a[0], pos), d));
         },
         true},
        {"left", 2, 2,
         [](const Args& a, EvalContext&, int pos) {
             // QString::left() and right() return the whole string for a negative count, so the
             // count is held at 0 or more and a negative one gives an empty text.
             return Value::string(needString(a[0], pos).left(std::max(0, needInt(a[1], pos))));
         },
         true},
        {"right", 2, 2,
         [](const Args& a, EvalContext&, int pos) {
             return Value::string(needString(a[0], pos).right(std::max(0, needInt(a[1], pos))));
         },
         true},
        {"mid", 2, 3,
         [](const Args& a, EvalContext&, int pos) {
             const QString s = needString(a[0], pos);
             const int start = needInt(a[1], pos);
             if (start < 1) fail(QStringLiteral("The start position must be 1 or more"), pos);
             // To QString::mid() a length of -1 means the rest of the string. It is used only when
             // the argument is absent; a negative length from the formula becomes 0 and gives an
             // empty text.
             const int len = a.size() > 2 ? std::max(0, needInt(a[2], pos)) : -1;
             // Formulas count characters from 1 and QString from 0: Mid('abcdef', 2, 3) starts at
             // index 1 and gives bcd.
             return Value::string(s.mid(start - 1, len));
         },
         true},
        {"length", 1, 1,
         [](const Args& a, EvalContext&, int pos) { return Value::number(needString(a[0], pos).size()); },
         true},
        {"len", 1, 1,
         [](const Args& a, EvalContext&, int pos) { return Value::number(needString(a[0], pos).size()); },
         true},
        {"trim", 1, 1,
         [](const Args& a, EvalContext&, int pos) { return Value::string(needString(a[0], pos).trimmed()); },
         true},
        {"trimleft", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             QString s = needString(a[0], pos);
             int i = 0;
             while (i < s.size() && s.at(i).isSpace())
                 ++i;
             return Value::string(s.mid(i));
         },
         true},
        {"trimright", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             QString s = needString(a[0], pos);
             // The empty test has to come first, since back() may not be called on an empty
             // string; a text of blanks only ends up empty.
             while (!s.isEmpty() && s.back().isSpace())
                 s.chop(1);
             return Value::string(s);
         },
         true},
        {"uppercase", 1, 1,
         [](const Args& a, EvalContext&, int pos) { return Value::string(needString(a[0], pos).toUpper()); },
         true},
        {"ucase", 1, 1,
         [](const Args& a, EvalContext&, int pos) { return Value::string(needString(a[0], pos).toUpper()); },
         true},
        {"lowercase", 1, 1,
         [](const Args& a, EvalContext&, int pos) { return Value::string(needString(a[0], pos).toLower()); },
         true},
        {"lcase", 1, 1,
         [](const Args& a, EvalContext&, int pos) { return Value::string(needString(a[0], pos).toLower()); },
         true},
        {"replace", 3, 3,
         [](const Args& a, EvalContext&, int pos) {
             QString s = needString(a[0], pos);
             const QString find = needString(a[1], pos);
             // An empty search text matches between all characters, so QString would insert the
             // replacement everywhere; the text is returned unchanged instead.
             if (find.isEmpty()) return Value::string(s);
             return Value::string(s.replace(find, needString(a[2], pos)));
         },
         true},
        {"instr", 2, 2,
         [](const Args& a, EvalContext&, int pos) {
             // indexOf() counts from 0 and gives -1 when nothing is found, so adding 1 yields a
             // position counted from 1, with 0 for not found. The search is case sensitive.
             return Value::number(needString(a[0], pos).indexOf(needString(a[1], pos)) + 1);
         },
         true},
        {"year", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             return Value::number(needDate(a[0], pos).date().year());
         },
         true},
        {"month", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             return Value::number(needDate(a[0], pos).date().month());
         },
         true},
        {"day", 1, 1,
         [](const Args& a, EvalContext&, int pos) { return Value::number(needDate(a[0], pos).date().day()); },
         true},
        {"hour", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             return Value::number(needDate(a[0], pos).time().hour());
         },
         true},
        {"minute", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             return Value::number(needDate(a[0], pos).time().minute());
         },
         true},
        {"second", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             return Value::number(needDate(a[0], pos).time().second());
         },
         true},
        {"dayofweek", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             return Value::number(dayOfWeekSunday1(needDate(a[0], pos).date()));
         },
         true},
        {"weekofyear", 1, 1,
         [](const Args& a, EvalContext&, int pos) {
             return Value::number(weekOfYear(needDate(a[0], pos).date()));
         },
         true},
        {"datepart", 2, 2,
         [](const Args& a, EvalContext&, int pos) {
             return Value::number(datePart(needString(a[0], pos), needDate(a[1], pos), pos));
         },
         true},
        {"datediff", 3, 3,
         [](const Args& a, EvalContext&, int pos) {
             return Value::number(static_cast<double>(
                 dateDiff(needString(a[0], pos), needDate(a[1], pos), needDate(a[2], pos), pos)));
         },
         true},
        {"dateadd", 3, 3,
         [](const Args& a, EvalContext&, int pos) {
             const QDateTime r =
                 addInterval(needString(a[0], pos), needInt(a[1], pos), needDate(a[2], pos), pos);
             // The result has the type of the date passed in. For a Date the time of day is
             // dropped, so adding hours to one shows only when they reach another day.
             return a[2].type() == Value::Type::Date ? Value::date(r.date()) : Value::dateTime(r);
         },
         true},
        {"isnull", 1, 1, [](const Args& a, EvalContext&, int) { return Value::boolean(a[0].isNull()); },
         false},
    };
    return table;
}

// Finds a function whatever the case of its name, or gives null when there is none. The map is
// built once and holds pointers into the static table.
const FunctionDef* findFunction(const QString& name) {
    static const QHash<QString, const FunctionDef*> byName = [] {
        QHash<QString, const FunctionDef*> h;
        for (const FunctionDef& f : functions())
            h.insert(QString::fromLatin1(f.name), &f);
        return h;
    }();
    return byName.value(name.toLower(), nullptr);
}

// ---------------------------------------------------------------- lexer

enum class Tok { End, Number, String, Ident, Ref, Sym };

// For a string, text holds the contents with the outer quotes gone and doubled quotes made single;
// for a reference, what stands between the braces, trimmed. The End token's pos is the length of
// the text, so errors about a missing ending point just past it.
struct Token {
    Tok kind = Tok::End;
    QString text; // identifier, symbol, string contents or reference body
    double number = 0;
    int pos = 0;
};

// Hands out one token per call and, once the text is used up, End on each further call. It does
// not tell keywords from function names; both are Ident and the parser decides. It keeps a
// reference to the text, which must outlive it.
class Lexer {
public:
    explicit Lexer(const QString& s)
        : m_s(s) {}

    Token next() {
        skipSpace();
        Token t;
        t.pos = m_i;
        if (m_i >= m_s.size()) return t;
        const QChar c = m_s.at(m_i);
        // A number starts with a digit, or with a point that a digit follows, so .5 and 5. are
        // both numbers. A sign is not part of it: the minus of -5 is a symbol that unary()
        // handles. There is no exponent form, so 1e5 is read as the number 1 and the word e5.
        if (c.isDigit() || (c == QLatin1Char('.') && m_i + 1 < m_s.size() && m_s.at(m_i + 1).isDigit())) {
            const int start = m_i;
            while (m_i < m_s.size() && m_s.at(m_i).isDigit())
                ++m_i;
            if (m_i < m_s.size() && m_s.at(m_i) == QLatin1Char('.')) {
                ++m_i;
                while (m_i < m_s.size() && m_s.at(m_i).isDigit())
                    ++m_i;
            }
            t.kind = Tok::Number;
            t.number = m_s.mid(start, m_i - start).toDouble();
            return t;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++m_i;
            QString body;
            // Two quotes of the opening kind in a row stand for one in the text: 'it''s' gives
            // it's. The other kind of quote needs no doubling. Text that ends before the closing
            // quote is reported at the opening one.
            for (;;) {
                if (m_i >= m_s.size()) fail(QStringLiteral("The text is missing its closing quote"), t.pos);
                const QChar d = m_s.at(m_i++);
                if (d == c) {
                    if (m_i < m_s.size() && m_s.at(m_i) == c) {
                        body += c;
                        ++m_i;
                        continue;
                    }
                    break;
                }
                body += d;
            }
            t.kind = Tok::String;
            t.text = body;
            return t;
        }
        if (c == QLatin1Char('{')) {
            // The first closing brace ends the reference; there is no way to write a brace inside
            // a name.
            const int close = m_s.indexOf(QLatin1Char('}'), m_i);
            if (close < 0) fail(QStringLiteral("The field reference is missing its closing brace"), t.pos);
            t.kind = Tok::Ref;
            t.text = m_s.mid(m_i + 1, close - m_i - 1).trimmed();
            m_i = close + 1;
            return t;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = m_i;
            while (m_i < m_s.size() && (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == QLatin1Char('_')))
                ++m_i;
            t.kind = Tok::Ident;
            t.text = m_s.mid(start, m_i - start);
            return t;
        }
        // The pairs are tried before the single characters, or <= would come out as < followed by
        // =.
        static const char* twoChar[] = {"<>", "<=", ">="};
        for (const char* s : twoChar) {
            if (m_s.mid(m_i, 2) == QLatin1String(s)) {
                t.kind = Tok::Sym;
                t.text = QString::fromLatin1(s);
                m_i += 2;
                return t;
            }
        }
        if (QStringLiteral("()+-*/\\^&=<>,;").contains(c)) {
            t.kind = Tok::Sym;
            t.text = c;
            ++m_i;
            return t;
        }
        fail(QStringLiteral("The character '%1' is not expected here").arg(c), t.pos);
    }

private:
    // Skips blanks and comments that run from // to the end of the line. It loops because more
    // blanks or another comment can follow. It runs only between tokens, so // inside a quoted
    // text or a reference is left alone.
    void skipSpace() {
        for (;;) {
            while (m_i < m_s.size() && m_s.at(m_i).isSpace())
                ++m_i;
            if (m_s.mid(m_i, 2) == QLatin1String("//")) {
                while (m_i < m_s.size() && m_s.at(m_i) != QLatin1Char('\n'))
                    ++m_i;
                continue;
            }
            return;
        }
    }
    const QString& m_s;
    int m_i = 0;
};

// ---------------------------------------------------------------- parser

using NodePtr = std::unique_ptr<FormulaNode>;

// A recursive descent parser that looks one token ahead. Each method handles the operators of one
// level and calls the next tighter level for its operands; from loosest to tightest these are or,
// and, not, comparisons, &, + and -, the multiplying operators, the sign, and ^. A method is
// entered with m_tok on its first token and leaves it on the first token it did not use; new ones
// must keep to this.
class Parser {
public:
    explicit Parser(const QString& s)
        : m_lex(s) {
        // Loads the first token, which the methods expect to find in m_tok. The constructor can
        // therefore already throw when the text starts with something unreadable.
        advance();
    }

    NodePtr parseAll() {
        NodePtr n = expr();
        // Semicolons are accepted at the end only; a second expression after one is an error.
        while (isSym(";"))
            advance();
        if (m_tok.kind != Tok::End)
            fail(QStringLiteral("The remaining text does not appear to be part of the formula"), m_tok.pos);
        return n;
    }

private:
    void advance() { m_tok = m_lex.next(); }
    bool isSym(const char* s) const { return m_tok.kind == Tok::Sym && m_tok.text == QLatin1String(s); }
    // Keywords match in any case.
    bool isWord(const char* w) const {
        return m_tok.kind == Tok::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expectSym(const char* s, const char* what) {
        if (!isSym(s)) fail(QStringLiteral("%1 is missing").arg(QLatin1String(what)), m_tok.pos);
        advance();
    }

    static NodePtr make(NodeKind k, int pos) {
        auto n = std::make_unique<FormulaNode>();
        n->kind = k;
        n->pos = pos;
        return n;
    }
    static NodePtr binary(Op op, int pos, NodePtr l, NodePtr r) {
        NodePtr n = make(NodeKind::Binary, pos);
        n->op = op;
        n->kids.push_back(std::move(l));
        n->kids.push_back(std::move(r));
        return n;
    }

    NodePtr expr() { return orExpr(); }

    // The loop wraps what it has read so far as the left operand of the next node, so a chain
    // groups from the left. andExpr(), concat(), additive() and multiplicative() work in the same
    // way.
    NodePtr orExpr() {
        NodePtr l = andExpr();
        while (isWord("or")) {
            const int pos = m_tok.pos;
            advance();
            NodePtr n = make(NodeKind::Or, pos);
            n->kids.push_back(std::move(l));
            n->kids.push_back(andExpr());
            l = std::move(n);
        }
        return l;
    }

    NodePtr andExpr() {
        NodePtr l = notExpr();
        while (isWord("and")) {
            const int pos = m_tok.pos;
            advance();
            NodePtr n = make(NodeKind::And, pos);
            n->kids.push_back(std::move(l));
            n->kids.push_back(notExpr());
            l = std::move(n);
        }
        return l;
    }

    // Sits above the comparisons, so not a = b means not (a = b). Calling itself allows not not a.
    NodePtr notExpr() {
        if (isWord("not")) {
            const int pos = m_tok.pos;
            advance();
            NodePtr n = make(NodeKind::Not, pos);
            n->kids.push_back(notExpr());
            return n;
        }
        return comparison();
    }

    // Takes one comparison at most. In a < b < c the second sign is left over, and the caller
    // reports it as text that does not belong to the formula.
    NodePtr comparison() {
        NodePtr l = concat();
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne}, {"<", Op::Lt},
                                                         {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
        for (const auto& [s, op] : ops) {
            if (isSym(s)) {
                const int pos = m_tok.pos;
                advance();
                return binary(op, pos, std::move(l), concat());
            }
        }
        return l;
    }

    // Binds more loosely than + and more tightly than the comparisons: 'No ' & 1 + 2 joins the
    // text with 3.
    NodePtr concat() {
        NodePtr l = additive();
        while (isSym("&")) {
            const int pos = m_tok.pos;
            advance();
            l = binary(Op::Concat, pos, std::move(l), additive());
        }
        return l;
    }

    NodePtr additive() {
        NodePtr l = multiplicative();
        while (isSym("+") || isSym("-")) {
            // Operator and position are read before advance() replaces the token. Grouping from
            // the left makes 10 - 4 - 3 equal 3.
            const Op op = isSym("+") ? Op::Add : Op::Sub;
            const int pos = m_tok.pos;
            advance();
            l = binary(op, pos, std::move(l), multiplicative());
        }
        return l;
    }

    NodePtr multiplicative() {
        NodePtr l = unary();
        for (;;) {
            Op op;
            if (isSym("*"))
                op = Op::Mul;
            else if (isSym("/"))
                op = Op::Div;
            else if (isSym("\\"))
                op = Op::IntDiv;
            else if (isWord("mod"))
                op = Op::Mod;
            else
                return l;
            const int pos = m_tok.pos;
            advance();
            l = binary(op, pos, std::move(l), unary());
        }
    }

    // The minus takes in a following power, so -2 ^ 2 is -(2 ^ 2) = -4. The exponent is again read
    // by unary(), which permits 2 ^ -1 and groups from the right: 2 ^ 3 ^ 2 is 2 ^ 9 = 512. A plus
    // sign leaves no node, so it does not check that its operand is a number.
    NodePtr unary() {
        if (isSym("-")) {
            const int pos = m_tok.pos;
            advance();
            NodePtr n = make(NodeKind::Unary, pos);
            n->op = Op::Neg;
            n->kids.push_back(unary());
            return n;
        }
        if (isSym("+")) {
            advance();
            return unary();
        }
        NodePtr base = primary();
        if (isSym("^")) {
            const int pos = m_tok.pos;
            advance();
            return binary(Op::Pow, pos, std::move(base), unary());
        }
        return base;
    }

    NodePtr primary() {
        // Copied because advance() overwrites m_tok, while the text and position are still needed
        // afterwards.
        const Token t = m_tok;
        switch (t.kind) {
        case Tok::End:
            fail(QStringLiteral("The formula ends where a value is expected"), t.pos);
        case Tok::Number: {
            advance();
            NodePtr n = make(NodeKind::Literal, t.pos);
            n->literal = Value::number(t.number);
            return n;
        }
        case Tok::String: {
            advance();
            NodePtr n = make(NodeKind::Literal, t.pos);
            n->literal = Value::string(t.text);
            return n;
        }
        case Tok::Ref:
            advance();
            return reference(t);
        case Tok::Sym:
            if (t.text == QLatin1String("(")) {
                // Parentheses leave no node of their own; the shape of the tree carries the
                // grouping.
                advance();
                NodePtr n = expr();
                expectSym(")", "The closing parenthesis");
                return n;
            }
            fail(QStringLiteral("A value is expected here, not '%1'").arg(t.text), t.pos);
        case Tok::Ident:
            break;
        }
        // An if counts as a value and may stand inside a larger expression or an argument. Its
        // last branch is a full expression that takes in all it can: if a then 1 else 2 + 3 gives
        // 1 or 5, so parentheses are needed to add to the result of the whole.
        if (isWord("if")) return ifExpr();
        if (isWord("true") || isWord("false")) {
            advance();
            NodePtr n = make(NodeKind::Literal, t.pos);
            n->literal = Value::boolean(t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
            return n;
        }
        // Without this test a misplaced keyword would reach the function lookup and be reported as
        // an unknown function.
        for (const char* kw : {"then", "else", "and", "or", "mod"})
            if (isWord(kw)) fail(QStringLiteral("A value is expected here, not '%1'").arg(t.text), t.pos);
        const FunctionDef* f = findFunction(t.text);
        if (!f) fail(QStringLiteral("'%1' is not a known function").arg(t.text), t.pos);
        advance();
        NodePtr n = make(NodeKind::Call, t.pos);
        n->function = f;
        n->name = t.text;
        // The parentheses are optional, so CurrentDate works with or without them. A function that
        // needs arguments but has none fails the count check below.
        if (isSym("(")) {
            advance();
            if (!isSym(")")) {
                for (;;) {
                    n->kids.push_back(expr());
                    if (isSym(",")) {
                        advance();
                        continue;
                    }
                    break;
                }
            }
            expectSym(")", "The closing parenthesis");
        }
        const int argc = static_cast<int>(n->kids.size());
        // Checked while parsing, so a wrong count shows up before any row is read and impl can
        // rely on the limits.
        if (argc < f->minArgs || argc > f->maxArgs) {
            const QString want = f->minArgs == f->maxArgs
                                     ? QString::number(f->minArgs)
                                     : QStringLiteral("%1 to %2").arg(f->minArgs).arg(f->maxArgs);
            fail(QStringLiteral("%1 takes %2 argument(s), not %3").arg(t.text, want).arg(argc), t.pos);
        }
        return n;
    }

    NodePtr ifExpr() {
        const int pos = m_tok.pos;
        advance();
        NodePtr n = make(NodeKind::If, pos);
        n->kids.push_back(expr());
        if (!isWord("then")) fail(QStringLiteral("The keyword 'then' is missing"), m_tok.pos);
        advance();
        n->kids.push_back(expr());
        // Without an else the node has only two kids, and eval() gives Null when the condition
        // does not hold.
        if (isWord("else")) {
            advance();
            n->kids.push_back(expr());
        }
        return n;
    }

    // Sorts a reference by its first character: @ for a formula, ? for a parameter, otherwise a
    // field. Only the names are stored here; whether they exist is settled by bindNode().
    static NodePtr reference(const Token& t) {
        const QString body = t.text;
        if (body.isEmpty()) fail(QStringLiteral("The field reference is empty"), t.pos);
        if (body.startsWith(QLatin1Char('@'))) {
            NodePtr n = make(NodeKind::FormulaRef, t.pos);
            n->name = body.mid(1).trimmed();
            return n;
        }
        if (body.startsWith(QLatin1Char('?'))) {
            NodePtr n = make(NodeKind::Parameter, t.pos);
            n->name = body.mid(1).trimmed();
            return n;
        }
        NodePtr n = make(NodeKind::Field, t.pos);
        // The last point splits table from column, so a table name may itself hold points:
        // {dbo.orders.total} gives table dbo.orders and column total. Without a point the table
        // stays empty, and the scope has to resolve the column by its name alone.
        const int dot = body.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0) {
            n->table = body.left(dot).trimmed();
            n->name = body.mid(dot + 1).trimmed();
        } else {
            n->name = body;
        }
        if (n->name.isEmpty()) fail(QStringLiteral("The field reference names no column"), t.pos);
        return n;
    }

    Lexer m_lex;
    Token m_tok;
};

// ---------------------------------------------------------------- evaluation

Value arithmetic(Op op, const Value& a, const Value& b, int pos) {
    using T = Value::Type;
    // Null comes first, ahead of the type checks and the test for division by zero, so an
    // operation with a Null operand gives Null and never an error.
    if (a.isNull() || b.isNull()) return Value();
    // Only two strings are joined by +. A string and a number fail further down, whereas & turns
    // both sides into text.
    if (op == Op::Add && a.type() == T::String && b.type() == T::String)
        return Value::string(a.toString() + b.toString());
    // Dates.
    if (a.isDateLike() || b.isDateLike()) {
        // Gives the difference in days, with the time of day as a fraction: six hours are 0.25.
        if (op == Op::Sub && a.isDateLike() && b.isDateLike())
            return Value::number(a.toOADate() - b.toOADate());
        if ((op == Op::Add || op == Op::Sub) && a.isDateLike() && b.isNumeric()) {
            // A Date moves by whole days and stays a Date, so adding 1.9 moves it one day. A
            // DateTime also uses the fraction, so adding 0.5 moves it twelve hours.
            const double days = op == Op::Add ? b.toDouble() : -b.toDouble();
            if (a.type() == T::Date)
                return Value::date(a.toDate().addDays(static_cast<qint64>(std::trunc(days))));
            return Value::dateTime(vb::fromOADate(a.toOADate() + days));
        }
        // Swaps the operands so that the branch above handles them; the second call cannot come
        // back here. A number minus a date has no meaning and fails below.
        if (op == Op::Add && a.isNumeric() && b.isDateLike()) return arithmetic(Op::Add, b, a, pos);
        fail(QStringLiteral("A %1 and a %2 cannot be used with this operator").arg(describe(a), describe(b)),
             pos);
    }
    if (!a.isNumeric()) fail(QStringLiteral("A number is required here, not a %1").arg(describe(a)), pos);
    if (!b.isNumeric()) fail(QStringLiteral("A number is required here, not a %1").arg(describe(b)), pos);
    const bool ca = a.type() == T::Currency, cb = b.type() == T::Currency;
    // Stands before the Currency branch so that it covers both kinds of division as well as the
    // remainder.
    if ((op == Op::Div || op == Op::IntDiv || op == Op::Mod) && b.toDouble() == 0)
        fail(QStringLiteral("Division by zero"), pos);
    // Sums, differences and products with a Currency on either side are Currency. An amount
    // divided by a plain number is an amount, but one divided by another amount is a ratio and so
    // a plain number. Integer division, remainder and power leave the switch and are calculated in
    // double, giving plain numbers.
    if (ca || cb) {
        switch (op) {
        case Op::Add:
            return Value::currency(a.toCurrency() + b.toCurrency());
        case Op::Sub:
            return Value::currency(a.toCurrency() - b.toCurrency());
        case Op::Mul:
            return Value::currency(a.toCurrency() * b.toCurrency());
        case Op::Div:
            if (ca && !cb) return Value::currency(a.toCurrency() / b.toCurrency());
            return Value::number(a.toDouble() / b.toDouble());
        default:
            break;
        }
    }
    const double x = a.toDouble(), y = b.toDouble();
    switch (op) {
    case Op::Add:
        return Value::number(x + y);
    case Op::Sub:
        return Value::number(x - y);
    case Op::Mul:
        return Value::number(x * y);
    case Op::Div:
        return Value::number(x / y);
    case Op::IntDiv:
        return Value::number(std::trunc(x / y));
    case Op::Mod:
        return Value::number(std::fmod(x, y));
    case Op::Pow: {
        const double r = std::pow(x, y);
        // pow() reports trouble through its result: a negative base with a fractional exponent
        // gives NaN, and too large a power gives infinity. Neither may go on into the report as a
        // number.
        if (!std::isfinite(r)) fail(QStringLiteral("The result is not a number"), pos);
        return Value::number(r);
    }
    default:
        break;
    }
    fail(QStringLiteral("Unknown operator"), pos);
}

Value comparison(Op op, const Value& a, const Value& b, int pos) {
    // A comparison with Null is Null, which truth() counts as false. For a Null field neither {a}
    // = 1 nor {a} <> 1 therefore holds, and IsNull is the way to test for it.
    if (a.isNull() || b.isNull()) return Value();
    // Types are checked first, so compare() is called only for a pair it can order. Text is
    // compared with case, which makes 'A' = 'a' false.
    if (!Value::comparable(a, b))
        fail(QStringLiteral("A %1 cannot be compared with a %2").arg(describe(a), describe(b)), pos);
    const int c = Value::compare(a, b, Qt::CaseSensitive);
    switch (op) {
    case Op::Eq:
        return Value::boolean(c == 0);
    case Op::Ne:
        return Value::boolean(c != 0);
    case Op::Lt:
        return Value::boolean(c < 0);
    case Op::Le:
        return Value::boolean(c <= 0);
    case Op::Gt:
        return Value::boolean(c > 0);
    case Op::Ge:
        return Value::boolean(c >= 0);
    default:
        break;
    }
    fail(QStringLiteral("Unknown operator"), pos);
}

// Reads a condition: Null counts as false, and anything else that is not a Boolean is an error, so
// a number cannot serve as a condition.
bool truth(const Value& v, int pos) {
    if (v.isNull()) return false;
    if (v.type() != Value::Type::Boolean)
        fail(QStringLiteral("A boolean is required here, not a %1").arg(describe(v)), pos);
    return v.toBool();
}

// Computes a node from its kids by recursion and keeps nothing between calls; values of fields,
// formulas and parameters are asked of the context each time.
Value eval(const FormulaNode& n, EvalContext& c) {
    switch (n.kind) {
    case NodeKind::Literal:
        return n.literal;
    case NodeKind::Field:
        if (n.index < 0) fail(QStringLiteral("The formula is not bound"), n.pos);
        return c.fieldValue(n.index);
    case NodeKind::FormulaRef:
        if (n.index < 0) fail(QStringLiteral("The formula is not bound"), n.pos);
        return c.formulaValue(n.index);
    case NodeKind::Parameter:
        if (n.index < 0) fail(QStringLiteral("The formula is not bound"), n.pos);
        return c.parameterValue(n.index);
    case NodeKind::Unary: {
        const Value v = eval(*n.kids[0], c);
        if (v.isNull()) return v;
        if (v.type() == Value::Type::Currency) return Value::currency(-v.toCurrency());
        return Value::number(-needNumber(v, n.pos));
    }
    case NodeKind::Not: {
        const Value v = eval(*n.kids[0], c);
        // Null stays Null under not, so an if takes its else branch both for a Null condition and
        // for its negation.
        if (v.isNull()) return v;
        return Value::boolean(!truth(v, n.kids[0]->pos));
    }
    // The right side is evaluated only when the left is true, so {a} <> 0 and 10 / {a} > 1 does
    // not divide by zero. Null counts as false on both sides, and the result is a Boolean, never
    // Null. Or works alike and skips its right side when the left is true.
    case NodeKind::And:
        if (!truth(eval(*n.kids[0], c), n.kids[0]->pos)) return Value::boolean(false);
        return Value::boolean(truth(eval(*n.kids[1], c), n.kids[1]->pos));
    case NodeKind::Or:
        if (truth(eval(*n.kids[0], c), n.kids[0]->pos)) return Value::boolean(true);
        return Value::boolean(truth(eval(*n.kids[1], c), n.kids[1]->pos));
    case NodeKind::If:
        // Only the chosen branch is evaluated, so an error in the other one does not appear.
        if (truth(eval(*n.kids[0], c), n.kids[0]->pos)) return eval(*n.kids[1], c);
        return n.kids.size() > 2 ? eval(*n.kids[2], c) : Value();
    case NodeKind::Binary: {
        // Both operands are evaluated, left first, before the operator is looked at; unlike and
        // and or, no operator here skips its right side.
        const Value a = eval(*n.kids[0], c);
        const Value b = eval(*n.kids[1], c);
        switch (n.op) {
        case Op::Concat:
            // A single Null makes the whole joined text Null, so one empty field in a chain of &
            // blanks all of it unless the formula tests it with IsNull.
            if (a.isNull() || b.isNull()) return Value();
            return Value::string(defaultText(a) + defaultText(b));
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge:
            return comparison(n.op, a, b, n.pos);
        default:
            return arithmetic(n.op, a, b, n.pos);
        }
    }
    case NodeKind::Call: {
        Args args;
        args.reserve(n.kids.size());
        for (const auto& k : n.kids) {
            args.push_back(eval(*k, c));
            // Stops at the first Null argument; those after it are not evaluated, so their errors
            // do not show.
            if (n.function->nullPassesThrough && args.back().isNull()) return Value();
        }
        return n.function->impl(args, c, n.pos);
    }
    }
    return Value();
}

// Looks up the references of the whole tree and stores the index the scope gives; a negative index
// means unknown. It stops at the first unknown name, which leaves the later references unbound.
// Binding again overwrites the old indexes.
void bindNode(FormulaNode& n, FormulaScope& scope) {
    switch (n.kind) {
    case NodeKind::Field:
        n.index = scope.resolveField(n.table, n.name);
        if (n.index < 0) {
            const QString full = n.table.isEmpty() ? n.name : n.table + QLatin1Char('.') + n.name;
            fail(QStringLiteral("The field {%1} is not known").arg(full), n.pos);
        }
        break;
    case NodeKind::FormulaRef:
        n.index = scope.resolveFormula(n.name);
        if (n.index < 0) fail(QStringLiteral("The formula {@%1} is not known").arg(n.name), n.pos);
        break;
    case NodeKind::Parameter:
        n.index = scope.resolveParameter(n.name);
        if (n.index < 0) fail(QStringLiteral("The parameter field {?%1} is not known").arg(n.name), n.pos);
        break;
    default:
        break;
    }
    for (auto& k : n.kids)
        bindNode(*k, scope);
}

// Finds field references in this tree only. A reference to another formula is not followed, so a
// formula that reaches fields just through {@name} answers false.
bool readsFieldsNode(const FormulaNode& n) {
    if (n.kind == NodeKind::Field) return true;
    for (const auto& k : n.kids)
        if (readsFieldsNode(*k)) return true;
    return false;
}

} // namespace

// These are defaulted here and not in the class, because destroying the node tree needs the full
// definition of FormulaNode.
Formula::Formula() = default;
Formula::~Formula() = default;
Formula::Formula(Formula&&) noexcept = default;
Formula& Formula::operator=(Formula&&) noexcept = default;

// The text is kept even when it is blank. Such a text leaves the root null, because Parser would
// report a missing value for it; bind(), evaluate() and readsFields() all test for that.
Formula Formula::parse(const QString& text) {
    Formula f;
    f.m_text = text;
    bool blank = true;
    {
        // A text of blanks and comments only is an empty formula.
        Lexer lex(text);
        // Reading one token is enough, as the lexer skips blanks and comments before it. Parser
        // then starts again from the beginning with a lexer of its own.
        blank = lex.next().kind == Tok::End;
    }
    if (!blank) f.m_root = Parser(text).parseAll();
    return f;
}

void Formula::bind(FormulaScope& scope) {
    if (m_root) bindNode(*m_root, scope);
}

Value Formula::evaluate(EvalContext& context) const {
    // A blank formula evaluates to Null and is no error.
    if (!m_root) return Value();
    return eval(*m_root, context);
}

bool Formula::readsFields() const {
    return m_root && readsFieldsNode(*m_root);
}

// Writes a text as a literal that the lexer reads back unchanged, by doubling each quote inside
// it: it's becomes 'it''s'. For that the quote must be one of the two the lexer knows, the single
// or the double one.
QString textLiteral(const QString& text, QChar quote) {
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

} // namespace report
