#include "corvane/loginhistory.h"

#include "platform/profile/profile.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

#include <algorithm>

namespace corvane {

namespace {

const QString kSettings = QStringLiteral("SETTINGS");
const QString kCount = QStringLiteral("Login");

QString read(const QString& file, const QString& section, const QString& key) {
    QString value;
    profile::GetPrivateProfileString(section, key, QString(), &value, 1024, file);
    return value;
}

QString sectionOf(int n) {
    return QStringLiteral("LOGIN") + QString::number(n);
}

int count(const QString& file) {
    return static_cast<int>(
        std::min<quint32>(profile::GetPrivateProfileInt(kSettings, kCount, 0, file), 10000));
}

} // namespace

QString lastConnectText(const QDateTime& when) {
    return vb::Format(when, QStringLiteral("mm/dd/yyyy")) + QLatin1Char(' ') +
           vb::Format(when, QStringLiteral("h:nn:ss AMPM"));
}

QList<LoginEntry> readLoginHistory(const QString& iniPath) {
    QList<LoginEntry> out;
    if (iniPath.isEmpty()) return out;
    const int n = count(iniPath);
    for (int i = 1; i <= n; ++i) {
        LoginEntry e;
        e.number = i;
        e.server = read(iniPath, sectionOf(i), QStringLiteral("SERVER"));
        e.catalog = read(iniPath, sectionOf(i), QStringLiteral("CATALOG"));
        e.lastConnect = read(iniPath, sectionOf(i), QStringLiteral("LASTCONNECT"));
        if (e.server.isEmpty() && e.catalog.isEmpty()) continue; // pruned or never written
        if (const auto when = vb::parseDate(e.lastConnect)) e.when = *when;
        out << e;
    }
    return out;
}

QList<LoginEntry> recentLogins(const QString& iniPath) {
    QList<LoginEntry> out = readLoginHistory(iniPath);
    std::stable_sort(out.begin(), out.end(), [](const LoginEntry& a, const LoginEntry& b) {
        if (a.when.isValid() != b.when.isValid()) return a.when.isValid();
        return a.when > b.when;
    });
    return out;
}

bool recordLogin(const QString& iniPath, const QString& server, const QString& catalog,
                 const QDateTime& when) {
    if (iniPath.isEmpty()) return false;
    const QString stamp = lastConnectText(when);
    for (const LoginEntry& e : readLoginHistory(iniPath)) {
        if (e.server.compare(server, Qt::CaseInsensitive) == 0 &&
            e.catalog.compare(catalog, Qt::CaseInsensitive) == 0)
            return profile::WritePrivateProfileString(sectionOf(e.number), QStringLiteral("LASTCONNECT"),
                                                      stamp, iniPath);
    }
    const int next = count(iniPath) + 1;
    const QString section = sectionOf(next);
    // The section first: a crash between the writes leaves an entry the count does not reach yet.
    return profile::WritePrivateProfileString(section, QStringLiteral("SERVER"), server, iniPath) &&
           profile::WritePrivateProfileString(section, QStringLiteral("CATALOG"), catalog, iniPath) &&
           profile::WritePrivateProfileString(section, QStringLiteral("LASTCONNECT"), stamp, iniPath) &&
           profile::WritePrivateProfileString(kSettings, kCount, QString::number(next), iniPath);
}

} // namespace corvane
