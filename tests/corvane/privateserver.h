#pragma once
// A database server of a test's own, named in the server catalogue as a network server
// would be, with the passwords of the suite's logins entered as its administrator enters
// them. It may be stopped, and its logins' passwords changed, without touching other tests.

#include "database/suitedb.h"
#include "platform/profile/profile.h"
#include "platform/server/credentials.h"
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
    // `logins`: the logins whose passwords are entered for the server. `durable`: commits wait
    // for the disk, as on a user's machine, so that a power cut shows what it keeps.
    PrivateServer(const QString& name, const QString& database,
                  const QStringList& logins = {QStringLiteral("QELMS"), QStringLiteral("QDALVAPP")},
                  bool durable = false)
        : m_name(name)
        , m_place(QStringLiteral("/tmp/cvc-XXXXXX")) {
        // Socket paths are short, and the folder must be open to the server's account.
        QFile::setPermissions(m_place.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        m_server = std::make_unique<server::LocalServer>(
            server::LocalServer::Options{m_place.path() + "/d", m_place.path() + "/s.ini", !durable});
        QString error;
        m_ok = m_server->ensureRunning(&error) && suitedb::createSuiteDatabase(*m_server, database, &error);
        if (!m_ok) ADD_FAILURE() << error.toStdString();
        // Earlier runs of the test leave these files behind: the entries are replaced.
        const QString catalogue = server::ServerCatalogue::defaultFile();
        QDir().mkpath(QFileInfo(catalogue).absolutePath());
        profile::WritePrivateProfileString(QStringLiteral("Servers"), name,
                                           m_server->endpoint().host + QStringLiteral(":5432"), catalogue);
        // One private server at a time: the passwords an earlier run entered go.
        QFile::remove(server::Credentials().files().servers);
        for (const QString& login : logins)
            enter(login);
    }
    // Enters the password the server gave the login, as its administrator would.
    void enter(const QString& login) {
        const server::Login own = this->login(login);
        QString error;
        if (!server::Credentials().enter(m_name, login, own.password, own.user, &error))
            ADD_FAILURE() << error.toStdString();
    }
    // One incident in the server's database, for a program that starts there to open.
    bool addIncident(const QString& database) {
        QString error;
        if (m_server->execute(
                database,
                QStringLiteral("INSERT INTO incidents (incidentid, incidentname, incidentnumber, "
                               "startdate) VALUES (1, 'Fireline', 'OR-FIR-001', '2024-07-01')"),
                &error))
            return true;
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    ~PrivateServer() { m_server->destroy(); }

    bool ok() const { return m_ok; }
    const QString& name() const { return m_name; }
    server::LocalServer& server() { return *m_server; }
    // The login as the server knows it, with the password the installation gave it.
    server::Login login(const QString& login) const {
        server::Credentials::Files files;
        files.local = m_server->options().credentialsFile;
        return server::Credentials(files).login(QStringLiteral("(local)"), login).value_or(server::Login{});
    }
    QString password(const QString& login) const { return this->login(login).password; }
    // The logins the server has refused so far, as its log tells them (it writes each before the
    // client hears of it).
    int refusedLogins() const {
        QFile log(m_server->options().clusterDir + QStringLiteral("/server.log"));
        if (!log.open(QIODevice::ReadOnly)) return 0;
        return static_cast<int>(log.readAll().count("password authentication failed"));
    }

private:
    QString m_name;
    QTemporaryDir m_place;
    std::unique_ptr<server::LocalServer> m_server;
    bool m_ok = false;
};

} // namespace corvanetest
