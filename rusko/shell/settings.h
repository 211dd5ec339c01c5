#pragma once
// The program's settings file rusko.ini (section "Rusko"): the server, database, incident and
// name order of the last run. The library keeps its log-in history in the same file.

#include <QString>

namespace rusko {

inline const QString kSettingsSection = QStringLiteral("Rusko");

// rusko.ini in the user's settings folder.
QString SettingsFilePath();

// "DBName" and "ServerName" only; any other key reads as empty without reading the file.
QString GetIniDbSetting(const QString& key);
// "IncidentID" only (any other key: 0); -1 when missing or not a whole number.
qint32 GetIniIncidentID(const QString& key);
// "NameOrder" only (any other key: false); true only for "True" in any case.
bool GetIniNameOrder(const QString& key);

// Start-up: the four values into the program state.
void ReadSettings();
// Exit: the four values from the program state. False when the file could not be written
// (the settings-file box has told the user).
bool WriteSettings();

} // namespace rusko
