#pragma once
// The administration console's session values, its settings file and the routines of its
// Main module. One copy per process; the import and merge wizards read the session too.

#include "keystead/serverlogins.h"
#include "platform/ado/ado.h"
#include "platform/server/administration.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace keystead {

struct Session {
    QString LocalMachineName;
    QString SessionServer;
    QString SessionLogin;
    QString SessionPassword;
    bool AutoBackupEnabled = false;
    QStringList AutoBackupDatabases;
    QVariant AutoBackupInterval;
    QDateTime NextBackupTime; // zeroDateTime() when none is scheduled
    QVariant AutoBackupDestination;

    // The settings keys read from the file or set since: the exit writes back these only,
    // so an early stop never overwrites stored values it did not read.
    QSet<QString> known;

    // The login every connection of the session uses.
    ServerLogin login() const { return ServerLogin{SessionLogin, SessionPassword}; }
};

Session& session();
// Back to the values of a new process (tests).
void resetSession();

// "12:00:00 AM" of day zero: no backup scheduled.
QDateTime zeroDateTime();

// The settings file: corvanekeystead.ini in the user's settings folder.
QString settingsFile();

// Main module. Paths use "/".
QString AddBackslash(const QString& path);
QString TrimNull(const QString& text);
// Reads one value into a 255-character buffer, so at most 254 characters come back.
QString GetIniString(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue = {});
void WriteIniString(const QString& file, const QString& section, const QString& key, const QVariant& value);
// "ServerName" of the [Keystead] section; any other key gives the empty text.
QString ReadIniSetting(const QString& key);
QString GetMachineName();
// A path beginning with "/.." segments, resolved against the program's folder (given for tests).
QString ResolveRelativePath(const QString& path, const QString& programFolder = {});
// The folder of a data file; the database folder when the path holds no "/".
QString GetDbFolder(const QString& path);
// Whether the folder part of the path holds an entry of the last part's name (case ignored,
// hidden entries not listed).
bool PathExists(const QString& path);
bool IsAlphaNumeric(const QString& text);
// "Inc5_041505_101500.BAK" gives "Inc5"; a name without the stamp gives its name less ".BAK".
QString DbNameFromBackupFile(const QString& fileName);
// The tool's backup file name: database, "_mmddyy_hhmmss", ".BAK".
QString BackupFileName(const QString& database, const QDateTime& at);

// Start-up step 3. False when NextBackup holds no date: `problem` then names the key, the
// scheduled backup is off for the run and the key is not written back.
bool ReadSettings(QString* problem);
// The exit write-back of the values read or set.
void WriteSettings();

// What the console's box says of a failure: its text, a blank and its number; a server that does
// not answer in words, with who starts it and no number.
QString FailureText(const server::Failure& failure);
// The console's box for a failure (FailureText).
void ShowFailure(const server::Failure& failure);

// A connection of the console's that could not be opened, in words: what was not done, the
// session's server (with the database tried) and what to do; no driver text for a server that
// does not answer.
QString OpenFailureText(const QString& notDone, const ado::Errors& errors, const QString& database = {});

// The schema update of every attached database, and of one, under the session login.
void UpdateAllDatabases();
void UpdateDatabase(const QString& database);

} // namespace keystead
