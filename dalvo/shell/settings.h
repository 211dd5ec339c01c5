#pragma once
// The time-recording program's settings file dalvo.ini (section "Dalvo"): the server,
// database and incident of the last run, the folders, and the diagnostic switches. The
// library keeps its log-in history in the same file.

#include <QString>

namespace dalvo {

struct DalvoSettings {
    QString server;
    QString database;
    qint32 incident = -1;      // -1 when none is kept
    QString dbsPath;           // the legacy database the report viewer reads ("DBSPath")
    QString dumpFolder;        // folder of the diagnostic dumps and the debug log
    bool screenTiming = false; // the stopwatch shows each window's binding time
    bool detailTiming = false; // ... and the detail timings
    bool debugLog = false;     // diagnostic lines go to the debug log
    QString cardReaderPort;    // the card reader's device ("CardReaderPort"); empty: no reader
};

// The section and key names.
inline const QString kSettingsSection = QStringLiteral("Dalvo");

// dalvo.ini in the user's settings folder.
QString SettingsFilePath();
// The request file, whose text asks every user to leave the database: in the machine-wide
// settings folder, so that one file reaches every user of the machine.
QString RequestFilePath();

DalvoSettings ReadSettings(const QString& iniPath);
// Writes what a run changes: the current incident, server and database.
bool WriteRunSettings(const QString& iniPath, const DalvoSettings& settings);
// The settings file's Incident value alone.
qint32 ReadIncidentSetting(const QString& iniPath);
bool WriteIncidentSetting(const QString& iniPath, qint32 incident);

} // namespace dalvo
