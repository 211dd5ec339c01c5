#pragma once
// Resolves the server names the programs write ("(local)", "HOST\INSTANCE") to
// where the server is reached. The local instance needs no entry; a network
// server is named in the [Servers] section of the machine's servers.ini
// (/etc/xdg/corvane/servers.ini, or $CORVANE_SERVER_CATALOGUE):
//   FIRECAMP\CORVANE=db.example.org:5432
// The passwords of its logins are the credential service's (credentials.h).

#include "platform/server/localserver.h"

#include <optional>

namespace server {

class ServerCatalogue {
public:
    static QString defaultFile();
    explicit ServerCatalogue(QString file = defaultFile());

    // Nothing for a name it does not know, or for a line it cannot read (`error` names the line).
    std::optional<Endpoint> resolve(const QString& serverName, QString* error = nullptr) const;
    // Every server named in the catalogue, as written there.
    QStringList names() const;
    static bool isLocalName(const QString& serverName);

private:
    QString m_file;
};

} // namespace server
