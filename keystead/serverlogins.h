#pragma once
// The server logins the administration tool connects under, with the passwords the
// installation holds for them (never written in the code).

#include <QString>

namespace keystead {

struct ServerLogin {
    QString user;
    QString password;
};

// The server's system administrator.
ServerLogin administratorLogin();
// The administration tool's own login, the one that may change a database's schema;
// one password for every database.
ServerLogin administrationLogin();

// "provider=SQLOLEDB;Persist security info=False;user id=...;pwd=...;initial catalog=...;
// data source=...;connect timeout = 15". A value that holds ";", "=" or a quote is quoted,
// so that a database or server name can never add or change a setting.
QString connectionText(const ServerLogin& login, const QString& server, const QString& database);

} // namespace keystead
