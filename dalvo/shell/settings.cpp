#include "dalvo/shell/settings.h"

#include "platform/profile/profile.h"

namespace dalvo {

namespace {

const QString kServer = QStringLiteral("Server");
const QString kDatabase = QStringLiteral("Database");
const QString kIncident = QStringLiteral("Incident");
const QString kDbsPath = QStringLiteral("DBSPath");
const QString kDumpFolder = QStringLiteral("DumpFolder");
const QString kScreenTiming = QStringLiteral("ScreenTiming");
const QString kDetailTiming = QStringLiteral("DetailTiming");
const QString kDebugLog = QStringLiteral("DebugLog");
const QString kCardReaderPort = QStringLiteral("CardReaderPort");

QString text(const QString& iniPath, const QString& key) {
    QString value;
    profile::GetPrivateProfileString(kSettingsSection, key, {}, &value, 1024, iniPath);
    return value;
}

bool flag(const QString& iniPath, const QString& key) {
    const QString value = text(iniPath, key).trimmed();
    return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1") ||
           value == QLatin1String("-1");
}

bool write(const QString& iniPath, const QString& key, const QString& value) {
    return profile::WritePrivateProfileString(kSettingsSection, key, value, iniPath);
}

} // namespace

QString SettingsFilePath() {
    return profile::resolvePath(QStringLiteral("dalvo.ini"));
}

QString RequestFilePath() {
    return profile::machineFolder() + QStringLiteral("/Corvane.xdb");
}

DalvoSettings ReadSettings(const QString& iniPath) {
    DalvoSettings s;
    s.server = text(iniPath, kServer).trimmed();
    s.database = text(iniPath, kDatabase).trimmed();
    s.incident = ReadIncidentSetting(iniPath);
    s.dbsPath = text(iniPath, kDbsPath).trimmed();
    s.dumpFolder = text(iniPath, kDumpFolder).trimmed();
    s.screenTiming = flag(iniPath, kScreenTiming);
    s.detailTiming = flag(iniPath, kDetailTiming);
    s.debugLog = flag(iniPath, kDebugLog);
    s.cardReaderPort = text(iniPath, kCardReaderPort).trimmed();
    return s;
}

bool WriteRunSettings(const QString& iniPath, const DalvoSettings& settings) {
    bool ok = WriteIncidentSetting(iniPath, settings.incident);
    ok = write(iniPath, kServer, settings.server) && ok;
    ok = write(iniPath, kDatabase, settings.database) && ok;
    return ok;
}

qint32 ReadIncidentSetting(const QString& iniPath) {
    bool ok = false;
    const qint32 incident = text(iniPath, kIncident).trimmed().toInt(&ok);
    return ok ? incident : -1;
}

bool WriteIncidentSetting(const QString& iniPath, qint32 incident) {
    return write(iniPath, kIncident, QString::number(incident));
}

} // namespace dalvo
