#pragma once
// What the picker offers: servers, and the suite databases of one server.

#include "corvane/logins.h"

#include <QStringList>

namespace corvane {

// The local instance, the servers of the server catalogue, then those of the program's
// log-in history, most recent first; each name once (compared without regard to case).
QStringList offeredServers(const QString& iniPath);

// When the name means the local instance and it does not run, starts it (making it on
// first use), as scripts/run does. True when it was started now, so that a connection
// that found it down may be tried again; `error` says why it could not be started.
// The wait box says so meanwhile.
bool startLocalServer(const QString& server, QString* error = nullptr);
inline const QString kPreparingServerText = QStringLiteral(
    "The local database server is being prepared. The first start takes a while, please wait...");

// The server a message names, with where it is: "Server: FIRECAMP\CORVANE at 10.1.0.5 port 5432."
// or "Server: VM\CORVANE (this computer's private server)."; one the catalogue does not name
// says so and where its line belongs. With a database, that too.
QString serverLine(const QString& server, const QString& database = {});
// The way on from a server that does not answer: who starts it.
QString startServerHint(const QString& server);
// A box's text for a step the server did not answer: what the server said (its name in it),
// that nothing was done on it, and who starts it.
QString serverAwayText(const QString& notAnswered, const QString& server);

// The suite databases (those holding a Version table) that the login may open on the
// server, by name; empty when the server cannot be reached. `failure`: the error of the
// connection that could not list them (ado::err::LoginFailed: the login refused), 0 when listed.
QStringList suiteDatabases(const QString& server, const SqlLogin& login, long* failure = nullptr);

} // namespace corvane
