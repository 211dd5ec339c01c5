#pragma once
// The library's own settings: corvane.ini in the suite's settings folder. It holds the
// support details and, for network servers, the passwords of the library's logins that
// the administrator entered ([Logins <server>]); the passwords of the local server live
// with the server's own settings. A file that others than its owner (and group) may
// read gives no passwords.

#include <QString>

namespace corvane {

class LibrarySettings {
public:
    LibrarySettings();
    explicit LibrarySettings(QString file);
    static QString defaultFile();
    QString file() const { return m_file; }

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The password of a login on a network server; empty when none is kept (or the file is
    // open to others).
    QString serverPassword(const QString& server, const QString& login) const;

private:
    QString m_file;
};

// The password the library holds for one of its logins on a server: the local server's
// from the server's settings, a network server's from the library's settings.
QString loginPassword(const QString& server, const QString& login);

} // namespace corvane
