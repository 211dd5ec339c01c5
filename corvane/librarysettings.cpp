#include "corvane/librarysettings.h"

#include "platform/profile/profile.h"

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

} // namespace corvane
