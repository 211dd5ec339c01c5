#pragma once
// Conversions of a Database 1 older than 4.13: before the merge on its work copy, after the
// merge on the merged database.

#include "lurrawizard/context.h"
#include "lurrawizard/sql.h"

namespace lurra {

// The tables whose identity keys become plain integer columns, with their keys.
const QList<QPair<QString, QString>>& identityTables();

// owner: a connection to A as the login that may change its structure; b: the work copy of
// Database 2.
bool preConvertWorkDatabase(Context& context, Sql& owner, Sql& a, Sql& b);
bool postConvertFinalDatabase(Context& context, Sql& merged);

bool removeIdentityColumn(Context& context, Sql& owner, const QString& table, const QString& column);
bool convertTraineeToBit(Sql& a);
bool syncStandardKinds(Sql& a, Sql& b);
bool convertRequestNumbers(Sql& merged);
bool fillAdminOffices(Sql& merged);
bool updateKindCodes(Sql& merged);

} // namespace lurra
