#include "platform/report/value.h"

#include "platform/vb/vbdate.h"

#include <cmath>

namespace report {

Value Value::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return Value();
    if (v.canConvert<vb::Currency>() && v.metaType() == QMetaType::fromType<vb::Currency>())
        return currency(v.value<vb::Currency>());
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return number(v.toDouble());
    case QMetaType::QDate:
        return date(v.toDate());
    case QMetaType::QDateTime:
        return dateTime(v.toDateTime());
    case QMetaType::QTime:
        return dateTime(QDateTime(vb::baseDate(), v.toTime()));
    default:
        return string(v.toString());
    }
}

bool Value::toBool() const {
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_v);
    case Type::Number:
        return std::get<double>(m_v) != 0;
    case Type::Currency:
        return !std::get<vb::Currency>(m_v).isZero();
    case Type::String: {
        const QString& s = std::get<QString>(m_v);
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    default:
        return false;
    }
}

double Value::toDouble() const {
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_v) ? -1 : 0;
    case Type::Number:
        return std::get<double>(m_v);
    case Type::Currency:
        return std::get<vb::Currency>(m_v).toDouble();
    case Type::Date:
    case Type::DateTime:
        return toOADate();
    default:
        return 0;
    }
}

vb::Currency Value::toCurrency() const {
    if (type() == Type::Currency) return std::get<vb::Currency>(m_v);
    return vb::Currency::fromDouble(toDouble());
}

QString Value::toString() const {
    switch (type()) {
    case Type::Null:
        return QString();
    case Type::Boolean:
        return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Number:
        return QString::number(std::get<double>(m_v), 'g', 15);
    case Type::Currency:
        return std::get<vb::Currency>(m_v).toString();
    case Type::String:
        return std::get<QString>(m_v);
    case Type::Date:
        return std::get<QDate>(m_v).toString(QStringLiteral("MM/dd/yyyy"));
    case Type::DateTime:
        return std::get<QDateTime>(m_v).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    }
    return QString();
}

QDate Value::toDate() const {
    if (type() == Type::Date) return std::get<QDate>(m_v);
    if (type() == Type::DateTime) return std::get<QDateTime>(m_v).date();
    return QDate();
}

QDateTime Value::toDateTime() const {
    if (type() == Type::DateTime) return std::get<QDateTime>(m_v);
    if (type() == Type::Date) return QDateTime(std::get<QDate>(m_v), QTime(0, 0));
    return QDateTime();
}

double Value::toOADate() const {
    if (type() == Type::Date) return vb::toOADate(QDateTime(std::get<QDate>(m_v), QTime(0, 0)));
    if (type() == Type::DateTime) return vb::toOADate(std::get<QDateTime>(m_v));
    return 0;
}

QVariant Value::toVariant() const {
    switch (type()) {
    case Type::Null:
        return QVariant();
    case Type::Boolean:
        return std::get<bool>(m_v);
    case Type::Number:
        return std::get<double>(m_v);
    case Type::Currency:
        return QVariant::fromValue(std::get<vb::Currency>(m_v));
    case Type::String:
        return std::get<QString>(m_v);
    case Type::Date:
        return std::get<QDate>(m_v);
    case Type::DateTime:
        return std::get<QDateTime>(m_v);
    }
    return QVariant();
}

namespace {

int kindOf(Value::Type t) {
    switch (t) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Boolean:
        return 1;
    case Value::Type::Number:
    case Value::Type::Currency:
        return 2;
    case Value::Type::String:
        return 3;
    case Value::Type::Date:
    case Value::Type::DateTime:
        return 4;
    }
    return 5;
}

template <typename T> int cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool Value::comparable(const Value& a, const Value& b) {
    return a.isNull() || b.isNull() || kindOf(a.type()) == kindOf(b.type());
}

int Value::compare(const Value& a, const Value& b, Qt::CaseSensitivity cs) {
    const int ka = kindOf(a.type()), kb = kindOf(b.type());
    if (ka != kb) return cmp(ka, kb);
    switch (ka) {
    case 0:
        return 0;
    case 1:
        return cmp(a.toBool() ? 1 : 0, b.toBool() ? 1 : 0);
    case 2:
        if (a.type() == Type::Currency && b.type() == Type::Currency)
            return cmp(a.toCurrency(), b.toCurrency());
        return cmp(a.toDouble(), b.toDouble());
    case 3: {
        const int c = std::get<QString>(a.m_v).compare(std::get<QString>(b.m_v), cs);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 4:
        if (a.type() == Type::Date && b.type() == Type::Date) return cmp(a.toDate(), b.toDate());
        return cmp(a.toDateTime(), b.toDateTime());
    }
    return 0;
}

QString Value::typeName(Type t) {
    switch (t) {
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Boolean:
        return QStringLiteral("Boolean");
    case Type::Number:
        return QStringLiteral("Number");
    case Type::Currency:
        return QStringLiteral("Currency");
    case Type::String:
        return QStringLiteral("String");
    case Type::Date:
        return QStringLiteral("Date");
    case Type::DateTime:
        return QStringLiteral("DateTime");
    }
    return QString();
}

} // namespace report
