#pragma once
// The key=value text of an ADO connection string. Keys compare without regard
// to case and to spaces around "="; values may be quoted.

#include <QList>
#include <QPair>
#include <QString>

namespace ado {

class ConnectionString {
public:
    explicit ConnectionString(const QString& text = {});
    // The first of the given keys that is present ("" when none); keys in lower case.
    QString value(std::initializer_list<const char*> keys) const;
    bool has(std::initializer_list<const char*> keys) const;
    // The text without the password, as the platform shows a connection string that does not
    // persist its security information.
    QString withoutPassword() const;

private:
    QList<QPair<QString, QString>> m_items; // key lower-cased, value as written
    QString m_text;
};

} // namespace ado
