#pragma once
// A value as report formulas, fields and summaries see it. Money stays exact
// (vb::Currency); plain numbers are doubles, as the formula language has them.

#include "platform/vb/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <variant>

namespace report {

class Value {
public:
    enum class Type { Null, Boolean, Number, Currency, String, Date, DateTime };

    Value() = default;
    static Value null() { return Value(); }
    static Value boolean(bool b) { return Value(b); }
    static Value number(double d) { return Value(d); }
    static Value currency(vb::Currency c) { return Value(c); }
    static Value string(const QString& s) { return Value(s); }
    static Value date(const QDate& d) { return d.isValid() ? Value(d) : Value(); }
    static Value dateTime(const QDateTime& dt) { return dt.isValid() ? Value(dt) : Value(); }
    // From a Qt variant as data layers hand them over (vb::Currency included).
    static Value fromVariant(const QVariant& v);

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const { return type() == Type::Number || type() == Type::Currency; }
    bool isDateLike() const { return type() == Type::Date || type() == Type::DateTime; }

    bool toBool() const;
    double toDouble() const;         // numbers, currency, booleans (-1/0); 0 otherwise
    vb::Currency toCurrency() const; // exact for currency; rounded for numbers
    QString toString() const;        // the plain text of the value (no formatting)
    QDate toDate() const;            // dates and date-times
    QDateTime toDateTime() const;    // date-times, dates at midnight
    double toOADate() const;         // the platform's day count, for date arithmetic
    QVariant toVariant() const;

    // Ordering: Null first, then by value; numbers and currency compare by
    // value, dates with date-times, booleans False before True. Values of
    // unrelated types order by type. Sorts and groups compare texts without
    // regard to case, as the suite database collates; formulas with it.
    static int compare(const Value& a, const Value& b, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    // True when both have comparable types (or either is Null).
    static bool comparable(const Value& a, const Value& b);
    friend bool operator==(const Value& a, const Value& b) {
        return a.type() == b.type() && compare(a, b, Qt::CaseSensitive) == 0;
    }

    static QString typeName(Type t);

private:
    explicit Value(bool b)
        : m_v(b) {}
    explicit Value(double d)
        : m_v(d) {}
    explicit Value(vb::Currency c)
        : m_v(c) {}
    explicit Value(const QString& s)
        : m_v(s) {}
    explicit Value(const QDate& d)
        : m_v(d) {}
    explicit Value(const QDateTime& dt)
        : m_v(dt) {}

    std::variant<std::monostate, bool, double, vb::Currency, QString, QDate, QDateTime> m_v;
};

} // namespace report
