#include "corvane/routinesatopen.h"

#include "corvane/servers.h"
#include "database/routines.h"
#include "platform/ado/ado.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"

#include <QCoreApplication>

namespace corvane {

namespace {

struct Versions {
    QString database, routines;
};

Versions versionsOf(const ado::ConnectionPtr& connection) {
    Versions versions;
    auto rs = connection->Execute(QStringLiteral("SELECT lower(module::text), version::text FROM version "
                                                 "WHERE lower(module::text) IN ('database', 'routines')"));
    for (; rs && rs->State() == ado::ObjectState::Open && !rs->Eof(); rs->MoveNext())
        (rs->Value(0).toString() == QLatin1String("database") ? versions.database : versions.routines) =
            rs->Value(1).toString().trimmed();
    // A database without the table is the program's to refuse, not this check's.
    connection->Errors().Clear();
    return versions;
}

void tell(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Exclamation, QCoreApplication::applicationName());
}

} // namespace

bool bringRoutinesAtOpen(const ado::ConnectionPtr& connection, const QString& server, const QString& database,
                         QString* refusal) {
    if (!connection) return true;
    const Versions versions = versionsOf(connection);
    // A newer build's database may hold rows and rules this build does not know: it is not
    // worked on here, as the console's update leaves it too.
    if (suitedb::laterVersion(versions.database, suitedb::schemaVersion())) {
        const QString text = suitedb::newerDatabaseText(database, versions.database) + QLatin1Char('\n') +
                             serverLine(server, database);
        if (refusal)
            *refusal = text;
        else
            tell(text);
        return false;
    }
    // Another schema version is left to the program's own version check and the console's update.
    if (versions.database != suitedb::schemaVersion() || versions.routines == suitedb::routinesMark())
        return true;
    if (!server::Credentials().isLocal(server)) {
        tell(QStringLiteral(
                 "The database %1 holds the procedures, functions and views of an earlier build of "
                 "the suite: the mends of this build do not reach it yet.\n%2\nAsk the technician to "
                 "run corvane-server prepare --machine '%3' %1 again on the server's machine; it "
                 "brings them up, the rows untouched.")
                 .arg(database, serverLine(server, database), server));
        return true;
    }
    server::AdminConnection admin;
    server::Failure failure;
    suitedb::RoutinesOutcome outcome;
    const server::LocalServer local;
    if (admin.openAsAdministrator(local, &failure, database))
        outcome = suitedb::bringRoutinesUpToDate(admin, database);
    else
        outcome.text = QStringLiteral("The procedures, functions and views of the database %1 are an earlier "
                                      "build's and could not be brought up to this build's.\n%2")
                           .arg(database, failure.text);
    if (outcome.state == suitedb::RoutinesState::Brought) {
        forms::debugLog(QStringLiteral("the procedures, functions and views of %1 were an earlier build's: "
                                       "brought up to this build's")
                            .arg(database));
        return true;
    }
    if (!outcome.text.isEmpty())
        tell(outcome.text + QLatin1Char('\n') + serverLine(server, database) +
             QStringLiteral("\nThe program goes on with them; the console's update brings them up once the "
                            "cause is mended."));
    return true;
}

} // namespace corvane
