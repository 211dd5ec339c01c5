#pragma once
// How the check-in program starts and connects: the settings file, the suite build text, the
// connection through the shared library, the database version rule, the settings, the column
// sizes of q_dataentry, the lookup lists, the table view and the current incident.

#include <QString>

namespace tovan {

// The per-user settings file "tovan.ini" and its routines.
QString TovanIniPath();
// Appends the folder separator unless the path already ends in one ("" gives "/").
QString AddBackslash(const QString& path);
// A profile read of at most 255 characters, cut at the first NUL.
QString GetIniString(const QString& fileName, const QString& section, const QString& key,
                     const QString& defaultValue);
void WriteIniString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value);
// "CATALOG" and "SERVER" (exactly these) from section Tovan of tovan.ini; "" for any other key.
QString ReadIniSetting(const QString& key);

// The suite build file's first line; "unknown" when it cannot be read.
QString ReadSuiteBuildText(const QString& path);

// True when the version text is older than 5.00.06, or unreadable (fewer than two parts, a
// part that is no 16-bit number, no text at all).
bool IsVersionTooOld(const QString& version);
// The rule on gCheckinDatabaseVersion.
bool CheckDatabaseVersion();
// The text of the box refusing an older database; `tried` names that database on a line of
// its own.
QString VersionMessage(const QString& version, const QString& tried = {});

// Fills gFieldSizes from the columns of q_dataentry; false with the error's text.
bool LoadFieldSizes(QString* error);

// The connect sequence; showPicker asks the library for its picker first (File, Open
// Database). Reports its own failures. True when a database is open and the table view shows.
bool OpenDatabase(bool showPicker);

// The program's start: the build text, the report folder, the remembered database, then the
// connect sequence. True when a window is open.
bool StartProgram();
// The start as the program runs it, before its event loop: an error raised in it is shown as
// an event handler's is. True when the program runs on (its main window is open).
bool StartProgramReported();

} // namespace tovan
