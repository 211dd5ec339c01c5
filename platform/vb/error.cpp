#include "platform/vb/error.h"

namespace vb {

Error::Error(int number, QString description)
    : std::runtime_error((description.isEmpty() ? standardText(number) : description).toStdString())
    , m_number(number)
    , m_description(description.isEmpty() ? standardText(number) : std::move(description)) {}

QString Error::standardText(int number) {
    switch (number) {
    case InvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case Overflow:
        return QStringLiteral("Overflow");
    case DivisionByZero:
        return QStringLiteral("Division by zero");
    case TypeMismatch:
        return QStringLiteral("Type mismatch");
    case InvalidNull:
        return QStringLiteral("Invalid use of Null");
    default:
        return {};
    }
}

} // namespace vb
