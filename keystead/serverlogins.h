#pragma once
// The server logins the administration tool connects under, with the passwords the suite
// holds for them on the server named (never written in the code, never another server's).

#include "corvane/logins.h"

#include <optional>

namespace keystead {

using ServerLogin = corvane::SqlLogin;
using corvane::connectionText;

// A login the tool may use on a server; nothing, with the reason in `error`, when the
// suite holds no password for it there.
struct LoginLookup {
    std::optional<ServerLogin> login;
    QString error;
};

// The server's system administrator.
LoginLookup administratorLogin(const QString& server);
// The administration tool's own login, the one that may change a database's schema.
LoginLookup administrationLogin(const QString& server);

} // namespace keystead
