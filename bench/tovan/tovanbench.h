#pragma once
// Points the check-in program's settings at a benchmark's database, as a user's settings file
// would, so that its start-up finds it.

#include "tovan/frame/startup.h"

#include <QString>

namespace tovanbench {

inline void PointTovanAt(const QString& database) {
    tovan::WriteIniString(tovan::TovanIniPath(), QStringLiteral("Tovan"), QStringLiteral("SERVER"),
                          QStringLiteral("(local)"));
    tovan::WriteIniString(tovan::TovanIniPath(), QStringLiteral("Tovan"), QStringLiteral("CATALOG"),
                          database);
}

} // namespace tovanbench
