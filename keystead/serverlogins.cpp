#include "keystead/serverlogins.h"

#include "platform/server/credentials.h"

namespace keystead {

namespace {

LoginLookup lookUp(const QString& server, const QString& login) {
    LoginLookup out;
    const server::Credentials credentials;
    const auto found = credentials.login(server, login, &out.error);
    if (found)
        out.login = ServerLogin{found->user, found->password};
    else if (out.error.isEmpty() && credentials.isLocal(server))
        out.error = QStringLiteral("The local server holds no password for the login %1 in %2.")
                        .arg(login, credentials.files().local);
    else if (out.error.isEmpty())
        out.error = QStringLiteral("No password for the login %1 on the server %2 has been entered "
                                   "(corvane-server set-password).")
                        .arg(login, server);
    return out;
}

} // namespace

LoginLookup administratorLogin(const QString& server) {
    return lookUp(server, server::kAdministratorLogin);
}

LoginLookup administrationLogin(const QString& server) {
    return lookUp(server, QStringLiteral("VESAPP"));
}

} // namespace keystead
