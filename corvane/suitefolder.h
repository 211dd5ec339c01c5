#pragma once
// Where the suite is installed, and the build-version file every program reads from there.

#include <QString>

namespace corvane {

// The suite's folder: CORVANE_SUITE_DIR when set, else the folder above the program's.
QString SuiteFolder();
// "bin/corvane_version" of the suite folder.
QString BuildVersionFilePath();

} // namespace corvane
