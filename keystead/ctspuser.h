#pragma once
// The incident's computer specialist's rights on one database: read and write table rows.

#include "keystead/serverlogins.h"

#include <QString>

namespace keystead {

// Takes CTSPCTSP's rights on the database away and gives them again: CONNECT, schema
// USAGE, SELECT/INSERT/UPDATE/DELETE on tables and views, USAGE/SELECT on sequences. In
// one transaction, under the login given (the database's owner).
bool AddCtspUser(const QString& server, const ServerLogin& login, const QString& database, QString* error);

} // namespace keystead
