#pragma once
// The log-in history a program's settings file keeps: key "Login" of section SETTINGS
// counts the remembered log-ins, and sections LOGIN1 to LOGINn hold each one's SERVER,
// CATALOG and LASTCONNECT ("MM/DD/YYYY H:MM:SS AMPM").

#include <QDateTime>
#include <QList>
#include <QString>

namespace corvane {

struct LoginEntry {
    int number = 0; // n of section LOGINn
    QString server;
    QString catalog;
    QString lastConnect; // as stored
    QDateTime when;      // read from lastConnect; invalid when it is no date
};

// The remembered log-ins of the file, in section order (missing sections left out).
QList<LoginEntry> readLoginHistory(const QString& iniPath);
// The same, most recent first (entries without a readable date last).
QList<LoginEntry> recentLogins(const QString& iniPath);
// Records a successful log-in: a server and database already listed (compared without
// regard to case) get a new LASTCONNECT, others are appended and the count raised.
bool recordLogin(const QString& iniPath, const QString& server, const QString& catalog,
                 const QDateTime& when);
// "MM/DD/YYYY H:MM:SS AMPM".
QString lastConnectText(const QDateTime& when);

} // namespace corvane
