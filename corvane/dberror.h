#pragma once
// A database failure raised to the caller: the routines that "have no error handling of
// their own" turn the connection's first error into the language's run-time error.

#include "platform/ado/types.h"
#include "platform/vb/error.h"

namespace corvane {

// Throws vb::Error with the number and description of the connection's first error (error
// 3709 when there is no connection, or it reports none).
[[noreturn]] void raiseDbError(const ado::ConnectionPtr& connection);

// Throws error 3709 unless the connection exists and is open.
void requireOpen(const ado::ConnectionPtr& connection);

} // namespace corvane
