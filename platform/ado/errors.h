#pragma once
// What went wrong with the last operation: the platform's Errors collection.
// Every operation that fails fills it and answers false (or no object).

#include <QList>
#include <QString>

namespace ado {

class Error {
public:
    long Number = 0;      // the platform's error number (e.g. ado::err::ErrorsInCommand)
    QString Description;  // the engine's message
    long NativeError = 0; // the SQL Server number callers test for (ado::native)
    QString SQLState;     // five characters, as the engine reports it
    QString Source;       // the component that raised it
    QString Column; // the column of a value the engine refused as missing or repeated, when it named one
};

class Errors {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    // An empty error when out of range.
    const Error& Item(int index) const;
    void Clear() { m_items.clear(); }
    void Append(Error e) { m_items.append(std::move(e)); }
    bool isEmpty() const { return m_items.isEmpty(); }

    // The first error's fields, 0 or "" when there is none (what the caller's error object shows).
    long Number() const { return m_items.isEmpty() ? 0 : m_items.first().Number; }
    long NativeError() const { return m_items.isEmpty() ? 0 : m_items.first().NativeError; }
    QString Description() const { return m_items.isEmpty() ? QString() : m_items.first().Description; }
    QString SQLState() const { return m_items.isEmpty() ? QString() : m_items.first().SQLState; }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    QList<Error> m_items;
};

} // namespace ado
