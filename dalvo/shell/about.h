#pragma once
// The about box: the program's name, the suite build read from the build-version file and
// the version of the open database.

#include <QString>

namespace dalvo {

// The build the build-version file holds (its first line, trimmed); empty when it is missing.
QString SuiteBuild();
// The lines of the about box.
QString AboutText();
void ShowAboutBox();

} // namespace dalvo
