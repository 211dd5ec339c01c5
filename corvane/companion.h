#pragma once
// The optional companion program the library starts after each successful log-in.

#include <QString>

namespace corvane {

// The companion program in that folder when it may be started: a regular executable
// file (not a link) that neither the file nor its folder lets anyone but its owner (the
// user or the administrator) change. Empty otherwise.
QString companionProgram(const QString& folder);
// Starts the companion program of the suite's own program folder, when there is one.
void startCompanion();

} // namespace corvane
