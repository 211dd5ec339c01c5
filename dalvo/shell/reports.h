#pragma once
// The main window's reports: most run in the report viewer, a program of its own started
// with one command-line argument; a few run inside the time-recording program.

#include "corvane/viewerlaunch.h"

#include <QString>

namespace dalvo {

// The time-recording program's folder (the viewer lives in its "reports" folder below it);
// the program's own folder unless set.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);
// The viewer's program file in that reports folder; empty when it is missing.
QString ViewerProgram();

// What the viewer is started with for a report: the current incident, the selection of
// the posting screen (frmMain.sID), server and database, the log-in, and the three flags.
corvane::ViewerRequest ViewerRequestFor(int reportNumber);

// Runs report n: with the viewer present, reports 2 and 11 (11 only on a server database)
// run here and every other number starts the viewer over the window asked from, or brings
// the viewer already open for the same report to the front; without it the user is told so.
void RunReport(int reportNumber);

} // namespace dalvo
