#pragma once
// The program's settings kept in a folder of the test's own, so that a test may point the
// program at a server of its own.

#include "dalvo/shell/settings.h"
#include "platform/profile/profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dalvo::test {

inline void writeSetting(const QString& key, const QString& value) {
    ASSERT_TRUE(profile::WritePrivateProfileString(kSettingsSection, key, value, SettingsFilePath()));
}

inline QString setting(const QString& key) {
    QString value;
    profile::GetPrivateProfileString(kSettingsSection, key, {}, &value, 256, SettingsFilePath());
    return value;
}

// A settings folder of the test's own: each settings file is told about once per run.
class OwnSettingsFolder {
public:
    OwnSettingsFolder()
        : m_saved(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
        QDir().mkpath(profile::settingsFolder());
    }
    ~OwnSettingsFolder() { qputenv("XDG_CONFIG_HOME", m_saved); }
    OwnSettingsFolder(const OwnSettingsFolder&) = delete;
    OwnSettingsFolder& operator=(const OwnSettingsFolder&) = delete;

private:
    QTemporaryDir m_home;
    QByteArray m_saved;
};

} // namespace dalvo::test
