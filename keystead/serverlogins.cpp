#include "keystead/serverlogins.h"

#include "database/logins.h"
#include "platform/server/localserver.h"

namespace keystead {

namespace {

QString textValue(const QString& v) {
    const bool plain = !v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('=')) &&
                       !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\'')) && v == v.trimmed();
    if (plain) return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

ServerLogin administratorLogin() {
    const server::LocalServer local;
    return {local.adminUser(), local.adminPassword()};
}

ServerLogin administrationLogin() {
    const QString name = QStringLiteral("VESAPP");
    return {name, suitedb::loginPassword(name)};
}

QString connectionText(const ServerLogin& login, const QString& server, const QString& database) {
    return QStringLiteral("provider=SQLOLEDB;Persist security info=False;user id=") + textValue(login.user) +
           QStringLiteral(";pwd=") + textValue(login.password) + QStringLiteral(";initial catalog=") +
           textValue(database) + QStringLiteral(";data source=") + textValue(server) +
           QStringLiteral(";connect timeout = 15");
}

} // namespace keystead
