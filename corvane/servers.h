#pragma once
// What the picker offers: servers, and the suite databases of one server.

#include "corvane/logins.h"

#include <QStringList>

namespace corvane {

// The local instance, the servers of the server catalogue, then those of the program's
// log-in history, most recent first; each name once (compared without regard to case).
QStringList offeredServers(const QString& iniPath);

// The suite databases (those holding a Version table) that the login may open on the
// server, by name; empty when the server cannot be reached.
QStringList suiteDatabases(const QString& server, const SqlLogin& login);

} // namespace corvane
