#pragma once
// The routines, views and triggers of a suite database are written when it is made; a
// database made by an earlier build is brought up to this build's when the console updates
// it. The version table's 'Routines' row names the build's scripts they came from, so that
// a database that already has them is left alone at the price of one read.

#include "platform/server/administration.h"

#include <QString>
#include <QStringList>

namespace suitedb {

// The statements of the shipped scripts that define routines, views and triggers, in order.
QStringList routineStatements();
// This build's mark of those statements, as the 'Routines' row holds it.
QString routinesMark();
QString routinesModule();
// This build's 'Database' version.
QString schemaVersion();

enum class RoutinesState {
    Current, // the database holds this build's routines
    Brought, // they were rewritten now
    Other,   // an older generation or no suite database: left to the upgrade
    Newer,   // made by a newer build: left as it is
    Failed   // rewriting failed; nothing was changed
};
struct RoutinesOutcome {
    RoutinesState state = RoutinesState::Failed;
    QString text; // what a user is told, for Newer and Failed
};

// Brings the database `c` is open on up to this build's routines, in one transaction, its
// rows untouched. The login must be a member of the suite's owner role.
RoutinesOutcome bringRoutinesUpToDate(server::AdminConnection& c, const QString& database);

// Whether one version text is later than another, part by part ("5.10.00" after "5.9.1").
bool laterVersion(const QString& version, const QString& than);
// What a user is told of a database of a newer build's version, which this build leaves alone.
QString newerDatabaseText(const QString& database, const QString& version);

} // namespace suitedb
