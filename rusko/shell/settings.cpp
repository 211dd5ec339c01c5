#include "rusko/shell/settings.h"

#include "platform/profile/profile.h"
#include "rusko/shell/state.h"

namespace rusko {

namespace {

const QString kDBName = QStringLiteral("DBName");
const QString kServerName = QStringLiteral("ServerName");
const QString kIncidentID = QStringLiteral("IncidentID");
const QString kNameOrder = QStringLiteral("NameOrder");

QString read(const QString& key) {
    QString value;
    profile::GetPrivateProfileString(kSettingsSection, key, {}, &value, 255, SettingsFilePath());
    return value;
}

bool write(const QString& key, const QString& value) {
    return profile::WritePrivateProfileString(kSettingsSection, key, value, SettingsFilePath());
}

} // namespace

QString SettingsFilePath() {
    return profile::resolvePath(QStringLiteral("rusko.ini"));
}

QString GetIniDbSetting(const QString& key) {
    if (key != kDBName && key != kServerName) return {};
    return read(key);
}

qint32 GetIniIncidentID(const QString& key) {
    if (key != kIncidentID) return 0;
    bool ok = false;
    const qint32 id = read(key).toInt(&ok);
    return ok ? id : -1;
}

bool GetIniNameOrder(const QString& key) {
    if (key != kNameOrder) return false;
    return read(key).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void ReadSettings() {
    ProgramState& s = State();
    s.gDBName = GetIniDbSetting(kDBName);
    s.gServerName = GetIniDbSetting(kServerName);
    s.gCurIncidentID = GetIniIncidentID(kIncidentID);
    s.gNameOrder = GetIniNameOrder(kNameOrder);
}

bool WriteSettings() {
    const ProgramState& s = State();
    // Every key is tried; a file that takes none is reported once by the problem handler.
    bool ok = write(kDBName, s.gDBName);
    ok = write(kServerName, s.gServerName) && ok;
    ok = write(kIncidentID, QString::number(s.gCurIncidentID)) && ok;
    ok = write(kNameOrder, s.gNameOrder ? QStringLiteral("True") : QStringLiteral("False")) && ok;
    return ok;
}

} // namespace rusko
