#pragma once
// How the time-recording program starts and ends: the command line, the settings file,
// the connection through the shared library, the database version check, the lookups,
// the current incident and the main window; on exit the settings written back.

#include <QString>
#include <QStringList>
#include <memory>

namespace dalvo {

class frmMain;

// The command line: empty for a server database; a comma-separated list whose first item is
// "False" names the legacy desktop database in its second item.
struct CommandLine {
    bool msde = true;
    QString legacyPath;
    bool valid = true; // false for any other text
};
CommandLine ParseCommandLine(const QString& text);
// The program's arguments joined back into the one text the command line is.
QString CommandLineText(const QStringList& arguments);

// The settings-file path and switches; unless the current incident is known (above 0) and a
// connection is open, loads it. Every screen's load calls it when no connection is open.
void InitGlobals();

// Reloads the incidents lookup and makes the incident of the key current (-1: the key kept
// in the settings file). A key not found falls back once to the settings file's key, then to
// the first row, which is not written back. Answers the current incident: -1 when there is
// none, 0 after a failure. A failure keeps the current incident as it was and sets
// gIncidentUnconfirmed, so that the exit writes nothing back.
qint32 LoadCurrentIncident(qint32 key);
// The same, but the failure reaches the caller as the error it was.
qint32 ReloadCurrentIncident(qint32 key);

// Opens the program's connection (the library's) again when its link to the server was lost:
// one attempt, starting the local server when it is the one named. A failure raises vb::Error.
void ReopenWhenClosed();

// The database generation of a version text ("5.01.00" gives 5, "4.25" gives 4); 0 when the
// text holds no number.
int VersionGeneration(const QString& version);
// The lowest generation the program works on.
constexpr int kMinimumGeneration = 5;
// What a database of an older generation is refused with; `tried` names that database on a
// line of its own.
QString OldDatabaseMessage(const QString& version, const QString& tried = {});

// Loads the lookups the screens read from the start: kinds, states, incidents, statuses,
// rate types, postable statuses and the request categories. Raises on a database failure.
void LoadStartUpLookups();

// From now on a settings file that cannot be read or written is shown to the user, once per
// file, in a box naming the file and the reason; the program goes on.
void ShowSettingsProblems();

// The whole start: connects (asking again after a refused database), loads the lookups and
// the current incident and shows the main window. Null when the user gave up or the
// command line is not understood (after saying why).
std::unique_ptr<frmMain> StartDalvo(const QString& commandLine);

// On exit: the current incident, server and database written back (not after a failed load
// of the incident) and the connection closed.
void ExitDalvo();

} // namespace dalvo
