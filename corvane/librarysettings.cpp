#include "corvane/librarysettings.h"

#include "database/logins.h"
#include "platform/profile/profile.h"
#include "platform/server/servercatalogue.h"

#include <QFile>

namespace corvane {

LibrarySettings::LibrarySettings()
    : m_file(defaultFile()) {}

LibrarySettings::LibrarySettings(QString file)
    : m_file(std::move(file)) {}

QString LibrarySettings::defaultFile() {
    return profile::settingsFolder() + QStringLiteral("/corvane.ini");
}

QString LibrarySettings::value(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    QString out;
    profile::GetPrivateProfileString(section, key, defaultValue, &out, 1024, m_file);
    return out;
}

QString LibrarySettings::serverPassword(const QString& server, const QString& login) const {
    if (!QFile::exists(m_file) || (QFile::permissions(m_file) & (QFile::ReadOther | QFile::WriteOther)))
        return {};
    return value(QStringLiteral("Logins ") + server.trimmed(), login);
}

QString loginPassword(const QString& server, const QString& login) {
    const server::ServerCatalogue catalogue;
    bool named = false;
    for (const QString& name : catalogue.names())
        named = named || name.compare(server.trimmed(), Qt::CaseInsensitive) == 0;
    if (!named && server::ServerCatalogue::isLocalName(server)) return suitedb::loginPassword(login);
    return LibrarySettings().serverPassword(server, login);
}

} // namespace corvane
