#pragma once
// A database server of a test's own, named in the server catalogue as a network server
// would be, with the passwords of the library's logins entered in the library's settings.
// It may be stopped, and its logins' passwords changed, without touching other tests.

#include "corvane/librarysettings.h"
#include "database/logins.h"
#include "database/suitedb.h"
#include "platform/profile/profile.h"
#include "platform/server/localserver.h"
#include "platform/server/servercatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace corvanetest {

class PrivateServer {
public:
    PrivateServer(const QString& name, const QString& database)
        : m_name(name)
        , m_place(QStringLiteral("/tmp/cvc-XXXXXX")) {
        // Socket paths are short, and the folder must be open to the server's account.
        QFile::setPermissions(m_place.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        m_server = std::make_unique<server::LocalServer>(
            server::LocalServer::Options{m_place.path() + "/d", m_place.path() + "/s.ini", true});
        QString error;
        m_ok = m_server->ensureRunning(&error) && suitedb::createSuiteDatabase(*m_server, database, &error);
        if (!m_ok) ADD_FAILURE() << error.toStdString();
        // Earlier runs of the test leave these files behind: the entries are replaced.
        const QString catalogue = server::ServerCatalogue::defaultFile();
        QDir().mkpath(QFileInfo(catalogue).absolutePath());
        profile::WritePrivateProfileString(QStringLiteral("Servers"), name,
                                           m_server->endpoint().host + QStringLiteral(":5432"), catalogue);
        const QString settings = corvane::LibrarySettings::defaultFile();
        QDir().mkpath(QFileInfo(settings).absolutePath());
        for (const QString& login : {QStringLiteral("QELMS"), QStringLiteral("QDALVAPP")})
            profile::WritePrivateProfileString("Logins " + name, login, password(login), settings);
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    }
    ~PrivateServer() { m_server->destroy(); }

    bool ok() const { return m_ok; }
    const QString& name() const { return m_name; }
    server::LocalServer& server() { return *m_server; }
    // The password the installation gave the login.
    QString password(const QString& login) const {
        return suitedb::loginPassword(login, m_server->options().credentialsFile);
    }

private:
    QString m_name;
    QTemporaryDir m_place;
    std::unique_ptr<server::LocalServer> m_server;
    bool m_ok = false;
};

} // namespace corvanetest
