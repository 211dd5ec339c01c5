#pragma once
// The server logins the administration tool connects under, with the passwords the
// installation holds for them (never written in the code).

#include "corvane/logins.h"

namespace keystead {

using ServerLogin = corvane::SqlLogin;
using corvane::connectionText;

// The server's system administrator.
ServerLogin administratorLogin();
// The administration tool's own login, the one that may change a database's schema;
// one password for every database.
ServerLogin administrationLogin();

} // namespace keystead
