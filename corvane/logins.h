#pragma once
// Which SQL login an application code connects under, and the connection text for it.

#include <QString>

#include <optional>

namespace corvane {

struct SqlLogin {
    QString user;
    QString password;
};

// The suite's server logins.
inline const QString kDalvoLogin = QStringLiteral("QDALVAPP");
inline const QString kSharedLogin = QStringLiteral("QELMS");

// The login for an application code (compared upper-cased) on a server: "Dalvo" the
// user id and password given, or QDALVAPP with its default password when either is
// empty; "Fennic", "Tovan", "Rusko" and "Lurra" the shared login QELMS, whatever they
// pass; "CorvaneKeystead" the user id and password given, nothing without them; any
// other code nothing. Nothing as well when the suite holds no password for a login on
// that server (platform/server/credentials.h); `refusal` then tells why when a password
// file could not be used.
std::optional<SqlLogin> loginFor(const QString& appCode, const QString& server, const QString& userId,
                                 const QString& password, QString* refusal = nullptr);

// The login an application code connects under (as loginFor), whether or not a password is
// held for it; empty for a code that has none.
QString loginNameFor(const QString& appCode, const QString& userId, const QString& password);

// The password the suite holds for one of the library's logins on a server; empty when none.
QString libraryPassword(const QString& server, const QString& login, QString* refusal = nullptr);

// A value of a connection text, quoted when it holds the text's own punctuation, so
// that a name cannot add or change a setting.
QString connectionValue(const QString& value);

// The connection text for a login on a database of a server, as the callers open it.
QString connectionText(const SqlLogin& login, const QString& server, const QString& database);

} // namespace corvane
