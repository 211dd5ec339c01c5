#pragma once
// A run-time error of the platform's language: its number and its text, as the
// programs show them ("6 Overflow"). Conversions throw it where the language
// would raise; callers that must not fail catch it.

#include <QString>
#include <stdexcept>

namespace vb {

class Error : public std::runtime_error {
public:
    enum Number {
        InvalidCall = 5, // "Invalid procedure call or argument"
        Overflow = 6,    // "Overflow"
        DivisionByZero = 11,
        TypeMismatch = 13, // "Type mismatch"
        InvalidNull = 94,  // "Invalid use of Null"
    };

    explicit Error(int number, QString description = {});

    int number() const { return m_number; }
    QString description() const { return m_description; }
    // The standard text of a run-time error number; empty for numbers it does not know.
    static QString standardText(int number);

private:
    int m_number;
    QString m_description;
};

} // namespace vb
