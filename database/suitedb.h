#pragma once
// Creation of a new, empty suite database (or legacy database file) from the scripts that
// ship with the suite.

#include "platform/server/administration.h"
#include "platform/server/localserver.h"

#include <QStringList>

namespace suitedb {

// The schema scripts in the order they run.
QStringList scriptNames();
QString scriptText(const QString& name);

// Loads every script into an existing, empty database.
bool loadSchema(const server::AdminServer& server, const QString& database, QString* error = nullptr);
// Creates the database, loads the schema and gives the suite's logins (created when
// missing, see logins.h) their rights on it; fails when the name is taken. `made` receives
// the database, for dropMade.
bool createSuiteDatabase(const server::AdminServer& server, const QString& database, QString* error = nullptr,
                         server::MadeDatabase* made = nullptr);

// Places the empty database archive new incident databases are copied from (the console
// refuses to attach it): a dump of a new suite database. An existing file is never touched.
bool placeEmptyArchive(const server::LocalServer& server, const QString& file, QString* error = nullptr);

// The legacy single-file database: its scripts in the order they run, and a new file made
// from them. The file appears whole or not at all; an existing file is never touched.
// The merge wizard's work databases: each run names its own "w_o_r_k_<letter>_<8 hex>", and
// no user database may take a name of that prefix (any case).
QString workDatabaseName(const QString& letter);
bool isWorkDatabaseName(const QString& name);
inline const QString kWorkDatabaseNameText =
    QStringLiteral("Names beginning with w_o_r_k_ are kept for the merge wizard's work databases.");

QStringList legacyScriptNames();
QString legacyScriptText(const QString& name);
bool createLegacyDatabase(const QString& file, QString* error = nullptr);

} // namespace suitedb
