#pragma once
// The suite's server logins: one PostgreSQL role per SQL login that the programs
// connect under, each with the least rights its programs need on a suite database.
//
//   QDALVAPP  time recording and its report viewer: read and write every table, run
//             the shipped procedures, temporary tables.
//   QELMS     check-in, cost accounting, action plan and the merge wizard's data
//             connections: as QDALVAPP, and may reset QDALVAPP's password through
//             set_dalvo_password().
//   VESAPP    administration tool and merge wizard sessions: as QELMS, plus schema
//             changes (member of the role that owns the suite's objects) and
//             creating databases.
//   CTSPCTSP  the incident's computer specialist: reads and writes table rows only.
//
// Their passwords on the local instance are generated once (10 upper-case letters and
// digits) and kept by the credential service (platform/server/credentials.h); they are
// never logged or shown.

#include "platform/server/administration.h"
#include "platform/server/localserver.h"

#include <QString>
#include <QStringList>

namespace suitedb {

// The login names, as the programs spell them.
QStringList loginNames();

// The server role of a login: roles are created unquoted, so their names are lower
// case, and the data-access layer folds the user id of a connection text the same way.
QString roleName(const QString& login);

// The role that owns every object of a suite database.
QString ownerRole();

// Creates the roles that are missing on the server, with the passwords the server's
// credentials keep (server::AdminServer::suitePasswords). A role that exists keeps its
// password (the time-recording login's may have been changed by its users) unless
// the installation had to generate a new one.
bool ensureLogins(const server::AdminServer& server, QString* error = nullptr);

// The logins whose kept password the server refuses (a password file copied from an older
// one, a role whose password was changed at the server) are given that kept password on the
// server, as its administrator: the kept file is the one every clerk's machine copies. Each
// login so mended is named in `mended`.
bool mendRefusedLogins(const server::AdminServer& server, QStringList* mended, QString* error = nullptr);

// Gives the logins their rights on one suite database and hands its objects to the
// owner role.
// A database holding an event trigger or a SECURITY DEFINER routine the suite did not make is
// refused before any statement runs.
bool grantSuiteRights(const server::AdminServer& server, const QString& database, QString* error = nullptr);

// How an archive from outside becomes a suite database: restored by the login under the owner
// role, then given the suite's rights by the server's administrator.
server::RestoreRules restoreRules(const server::LocalServer& admin, const server::Login& login);

} // namespace suitedb
