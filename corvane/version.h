#pragma once
#include "platform/ado/connection.h"

#include <QString>
#include <optional>

namespace corvane {
// The suite's own release, shown beside a program's name.
inline QString suiteRelease() {
    return QStringLiteral(CORVANE_VERSION);
}

// The version text of the database's 'Database' row: nothing when the table cannot be read, an empty
// text when the row is missing or blank.
std::optional<QString> ReadDatabaseVersion(const ado::ConnectionPtr& connection);
} // namespace corvane
