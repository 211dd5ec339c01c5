/*
 * Turns connection trouble into vb::Error exceptions: requireOpen tests before work begins,
 * raiseDbError reports after a statement has failed.
 */
#include "corvane/dberror.h"

#include "platform/ado/connection.h"

namespace corvane {

namespace {
const char* const kNoConnection = "The connection cannot be used to perform this operation. It is either "
                                  "closed or invalid in this context.";
}

void raiseDbError(const ado::ConnectionPtr& connection) {
    if (connection && connection->Errors().Count() > 0)
        throw vb::Error(static_cast<int>(connection->Errors().Number()), connection->Errors().Description());
    throw vb::Error(static_cast<int>(ado::err::InvalidConnection), QString::fromLatin1(kNoConnection));
}

void requireOpen(const ado::ConnectionPtr& connection) {
    // A missing connection and a closed one give the same error, so callers need not tell them
    // apart.
    if (!connection || connection->State() != ado::ObjectState::Open)
        throw vb::Error(static_cast<int>(ado::err::InvalidConnection), QString::fromLatin1(kNoConnection));
}

} // namespace corvane
