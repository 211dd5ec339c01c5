#include "keystead/serverlogins.h"

#include "database/logins.h"
#include "platform/server/localserver.h"

namespace keystead {

ServerLogin administratorLogin() {
    const server::LocalServer local;
    return {local.adminUser(), local.adminPassword()};
}

ServerLogin administrationLogin() {
    const QString name = QStringLiteral("VESAPP");
    return {name, suitedb::loginPassword(name)};
}

} // namespace keystead
