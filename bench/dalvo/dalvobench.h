#pragma once
// Points the time-recording program's settings at a benchmark's database and incident, as a
// user's settings file would, so that its start-up finds them.

#include "dalvo/shell/settings.h"
#include "platform/profile/profile.h"

#include <QString>

namespace dalvobench {

inline void PointDalvoAt(const QString& database, qint32 incidentID) {
    const QString ini = dalvo::SettingsFilePath();
    profile::WritePrivateProfileString(dalvo::kSettingsSection, QStringLiteral("Server"),
                                       QStringLiteral("(local)"), ini);
    profile::WritePrivateProfileString(dalvo::kSettingsSection, QStringLiteral("Database"), database, ini);
    profile::WritePrivateProfileString(dalvo::kSettingsSection, QStringLiteral("Incident"),
                                       QString::number(incidentID), ini);
}

} // namespace dalvobench
