#pragma once
// The console's log-in: the pass that puts the suite's server logins in order, the
// connection test of the log-in dialog, and the tool password that VESAPP (its SQL form)
// and CTSPCTSP (as typed) carry.

#include "platform/server/administration.h"

#include <QString>

namespace keystead {

// The suite's logins on the local instance, as its administrator: started when down,
// missing logins made, none a superuser. Shows its own "Error ..." box; true when done.
bool EnsureServerLogins();

// "The server is stopped." with the server on a line of its own and who starts it, or, when
// the program's own start of the private server failed, why (startLocalServer's: a folder gone
// names it, its passwords file and the way back).
QString ServerStoppedText(const QString& server, const QString& whyNotStarted = {});

// Connects to the server under the login and disconnects.
bool TestConnection(const QString& server, const QString& login, const QString& password,
                    server::Failure* failure);

// No tool password was ever set on this machine (no Serial# in the settings file).
bool IsFirstStart();

// What the form of a new password lacks: empty when it may be set.
enum class NewPasswordCheck { Fine, Empty, TooLong, BadCharacter, Mismatch };
NewPasswordCheck CheckNewPassword(const QString& typed, const QString& confirmation);

// The tool password changes: with an old password (none on the first start) it is checked
// by a connection as VESAPP first; both logins change in one transaction as the server's
// administrator; then the session, the credential service and the settings file's hash.
// `oldRefused` tells a wrong old password from other failures.
bool ChangeToolPassword(const QString& server, const QString* oldTyped, const QString& newTyped,
                        server::Failure* failure, bool* oldRefused);

} // namespace keystead
