#pragma once
// A database an earlier build of the suite made keeps that build's procedures, functions and
// views until they are brought up to this build's. A program that opens one does not run on
// them unknowingly: on this computer's private server it brings them up itself, as the console
// does; a network server's are brought up by its technician, and the user is told so.

#include "platform/ado/types.h"

#include <QString>

namespace corvane {

// After the library's connection opened the database: one read when it holds this build's.
// False when a newer build made it: the caller does not work on it. The user is told, or the
// text goes to `refusal` for a caller that tells its failures itself.
bool bringRoutinesAtOpen(const ado::ConnectionPtr& connection, const QString& server, const QString& database,
                         QString* refusal = nullptr);

} // namespace corvane
