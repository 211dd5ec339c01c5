#pragma once
// A server of the catalogue administered from this machine: its administrator login is the
// one the credential service holds for it ("SA"), which may be any role with the rights to
// make roles and databases, not the suite's own.

#include "platform/server/credentials.h"
#include "platform/server/localserver.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace server {

class NetworkServer : public AdminServer {
public:
    // The server the catalogue names, with the administrator login ("SA") the credential
    // service holds for it; nothing, with the reason, when either is missing.
    static std::optional<NetworkServer> open(const QString& serverName, const Credentials& credentials,
                                             QString* error = nullptr);

    Endpoint endpoint() const override { return m_endpoint; }
    QString adminConnInfo(const QString& database = QStringLiteral("postgres")) const override;
    // Generated passwords are kept in the machine's file when `machineWide`, else in the user's.
    bool suitePasswords(QMap<QString, QString>* passwords, QStringList* generated,
                        QString* error = nullptr) const override;
    void setMachineWide(bool machineWide) { m_machineWide = machineWide; }

    const QString& name() const { return m_name; }
    const Login& admin() const { return m_admin; }

private:
    NetworkServer(QString name, Endpoint endpoint, Login admin, Credentials credentials);
    QString m_name;
    Endpoint m_endpoint;
    Login m_admin;
    Credentials m_credentials;
    bool m_machineWide = false;
};

// What a server answers to a login and its password.
enum class LoginCheck { Accepted, Refused, Unreachable };
// Opens and closes one session; `answer` receives the server's words when it is not accepted.
LoginCheck checkLogin(const Endpoint& endpoint, const Login& login, QString* answer = nullptr);

} // namespace server
