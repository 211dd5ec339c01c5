#pragma once
// The library's own settings: corvane.ini in the suite's settings folder (the support
// details). Passwords are never kept here: see platform/server/credentials.h.

#include <QString>

namespace corvane {

class LibrarySettings {
public:
    LibrarySettings();
    explicit LibrarySettings(QString file);
    static QString defaultFile();
    QString file() const { return m_file; }

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;

private:
    QString m_file;
};

} // namespace corvane
