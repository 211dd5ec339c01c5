#pragma once
// The report formula language: the expressions that templates hold and that
// programs set by name. A formula is parsed once, bound to the names of one
// report (its table's columns, its formulas, its parameters) and then
// evaluated for each row.
//
//   literals     'text' "text" (a doubled quote inside), 12 1.5, True, False
//   references   {table.column} {column} {@formula} {?parameter}
//   operators    if c then a [else b], or, and, not, = <> < <= > >=,
//                & (joins as text), + - * / \ (whole division) mod ^, unary -
//   functions    see the table in formula.cpp; names ignore case
//
// Dates: Date(2004,07,31); a date less a date is a number of days, a date plus
// or less a number is a date. Null in arithmetic, joins and comparisons gives
// Null; "if" takes Null as False.

#include "platform/report/value.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <stdexcept>

namespace report {

// A formula that does not parse, names an unknown column or fails while it runs.
class FormulaError : public std::runtime_error {
public:
    FormulaError(const QString& message, int position = -1)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_position(position) {}
    const QString& message() const { return m_message; }
    // Character offset in the formula text, -1 when it is not tied to a place.
    int position() const { return m_position; }

private:
    QString m_message;
    int m_position;
};

// Resolves names while a formula is bound; -1 means unknown.
class FormulaScope {
public:
    virtual ~FormulaScope() = default;
    virtual int resolveField(const QString& table, const QString& column) = 0;
    virtual int resolveFormula(const QString& name) = 0;
    virtual int resolveParameter(const QString& name) = 0;
};

// Supplies values while a bound formula runs.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value fieldValue(int index) = 0;
    virtual Value formulaValue(int index) = 0;
    virtual Value parameterValue(int index) = 0;
    virtual QDateTime now() = 0;
};

struct FormulaNode;

class Formula {
public:
    Formula();
    ~Formula();
    Formula(Formula&&) noexcept;
    Formula& operator=(Formula&&) noexcept;
    Formula(const Formula&) = delete;
    Formula& operator=(const Formula&) = delete;

    // Throws FormulaError. An empty (or blank) text is a formula that gives Null.
    static Formula parse(const QString& text);
    // Resolves every reference; throws FormulaError naming the first unknown one.
    void bind(FormulaScope& scope);
    // Throws FormulaError on a type mismatch, division by zero and the like.
    Value evaluate(EvalContext& context) const;

    const QString& text() const { return m_text; }
    bool isEmpty() const { return !m_root; }
    // True when the formula reads a column (directly; not through another formula).
    bool readsFields() const;

private:
    QString m_text;
    std::unique_ptr<FormulaNode> m_root;
};

// A text as a formula text literal: in the given quotes, each of them inside doubled, so
// that any text (an incident named O'Brien) reads back as itself.
QString textLiteral(const QString& text, QChar quote = QLatin1Char('\''));

} // namespace report
