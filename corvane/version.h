#pragma once
#include <QString>

namespace corvane {
// The suite's own release, shown beside a program's name.
inline QString suiteRelease() {
    return QStringLiteral(CORVANE_VERSION);
}
} // namespace corvane
