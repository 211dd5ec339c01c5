#pragma once
// The server's client tools (pg_dump, pg_restore) run with an argument list, never through a
// shell, the password in their environment only.

#include "platform/server/localserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace server {

struct Failure;

// Runs the tool; on failure the failure carries `number` and the tool's own message. `output`
// receives what it wrote to its standard output when given.
bool runClient(const QString& tool, const QStringList& args, const QString& password, Failure* failure,
               qint32 number, QByteArray* output = nullptr);

// A server's or tool's message without the row values it quotes (a person's SSN among them):
// "Failing row contains (...)" and a COPY line's text are left out, "Key (personid)=(5) already
// exists." keeps its columns and reason. Works line by line.
QString withoutRowValues(const QString& text);

// --host, --port, --username and --dbname for a tool.
QStringList connectionArgs(const Endpoint& e, const QString& user, const QString& database);

} // namespace server
