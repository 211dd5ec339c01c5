// A catalogue server administered through the administrator login the credential service holds.

#include "platform/server/networkserver.h"

#include "platform/server/secretfile.h"

#include <libpq-fe.h>

namespace server {

NetworkServer::NetworkServer(QString name, Endpoint endpoint, Login admin, Credentials credentials)
    : m_name(std::move(name))
    , m_endpoint(std::move(endpoint))
    , m_admin(std::move(admin))
    , m_credentials(std::move(credentials)) {}

std::optional<NetworkServer> NetworkServer::open(const QString& serverName, const Credentials& credentials,
                                                 QString* error) {
    if (credentials.isLocal(serverName)) {
        setError(error, QStringLiteral("%1 is this computer's own server, which the suite prepares itself.")
                            .arg(serverName));
        return std::nullopt;
    }
    QString why;
    const auto endpoint = ServerCatalogue(credentials.files().catalogue).resolve(serverName, &why);
    if (!endpoint) {
        setError(error, why.isEmpty() ? QStringLiteral("%1 is not named in the server catalogue %2.")
                                            .arg(serverName, credentials.files().catalogue)
                                      : why);
        return std::nullopt;
    }
    const auto admin = credentials.login(serverName, kAdministratorLogin, &why);
    if (!admin) {
        setError(error, why.isEmpty() ? QStringLiteral("No password is kept for the administrator of %1: run "
                                                       "corvane-server set-password '%1' SA ROLE first.")
                                            .arg(serverName)
                                      : why);
        return std::nullopt;
    }
    return NetworkServer(serverName.trimmed(), *endpoint, *admin, credentials);
}

QString NetworkServer::adminConnInfo(const QString& database) const {
    return connectionInfo(m_endpoint, database, m_admin.user, m_admin.password);
}

bool NetworkServer::suitePasswords(QMap<QString, QString>* passwords, QStringList* generated,
                                   QString* error) const {
    return m_credentials.ensureServerPasswords(
        m_name, m_machineWide ? Credentials::Scope::Machine : Credentials::Scope::User, passwords, generated,
        error);
}

LoginCheck checkLogin(const Endpoint& endpoint, const Login& login, QString* answer) {
    const QByteArray bare =
        connectionInfo(endpoint, QStringLiteral("postgres"), login.user, QString()).toUtf8();
    if (PQping(bare.constData()) == PQPING_NO_RESPONSE) {
        setError(answer, QStringLiteral("%1 port %2 does not answer.").arg(endpoint.host).arg(endpoint.port));
        return LoginCheck::Unreachable;
    }
    const QByteArray info =
        connectionInfo(endpoint, QStringLiteral("postgres"), login.user, login.password).toUtf8();
    PGconn* conn = PQconnectdb(info.constData());
    const QString text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const bool open = PQstatus(conn) == CONNECTION_OK;
    PQfinish(conn);
    // The password was taken when only the database is refused (a login without CONNECT on it).
    if (open || text.contains(QLatin1String("database \"postgres\""))) return LoginCheck::Accepted;
    // Said in words: the driver's text names neither what to do nor, on its own line, the server.
    const QString where = QStringLiteral("%1 port %2").arg(endpoint.host).arg(endpoint.port);
    if (text.contains(QLatin1String("password authentication failed")))
        setError(answer, QStringLiteral("%1 refused the password of the role %2 (or has no such role)")
                             .arg(where, login.user));
    else if (text.contains(QLatin1String("no pg_hba.conf entry")))
        setError(answer,
                 QStringLiteral("%1 takes no logins of the role %2 from this computer: its pg_hba.conf "
                                "needs a host line for this computer's address")
                     .arg(where, login.user));
    else
        setError(answer, QStringLiteral("%1 refused the login of the role %2; the server's log tells why")
                             .arg(where, login.user));
    return LoginCheck::Refused;
}

} // namespace server
