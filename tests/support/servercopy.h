#pragma once
// A copy of a test database on a server of the test's own, which the test may really stop and start
// again while the shared test cluster runs on for the other tests. A program's connection moved
// onto it meets a stopped server as on a user's machine: every statement fails until it is started.

#include "tests/support/testsupport.h"

#include "platform/ado/types.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class ServerCopy {
public:
    // The server is named in the server catalogue, as a network server is (the programs do not
    // start it themselves), and holds the rows of `db` in a database of the same schema.
    explicit ServerCopy(const TestDatabase& db, const QString& name = QStringLiteral("EMBERS\\CORVANE"));
    ~ServerCopy();
    ServerCopy(const ServerCopy&) = delete;
    ServerCopy& operator=(const ServerCopy&) = delete;

    bool ok() const { return m_ok; }
    const QString& name() const { return m_name; }
    static QString database() { return QStringLiteral("embers"); }
    server::LocalServer& server() { return *m_server; }
    // The administrator's connection text on the copy.
    QString adoConnectionString() const;
    // The connection closed and opened again on the copy; false when it does not open.
    bool moveOnto(const ado::ConnectionPtr& connection) const;
    // Runs SQL on the copy as its administrator; fails the test when it fails.
    void exec(const QString& sql) const;
    // The first column of the first row of a query on the copy ("" for Null or no row).
    QString scalar(const QString& sql) const;
    // Ends every session on the copy's database but this one's, as a network server's restart
    // ends them, and waits until they are gone.
    void endSessions() const;
    // Whether the copy's database takes new sessions (testsupport::takeSessions).
    void takeSessions(bool on) const;
    bool stop();
    bool start();

private:
    QString m_name;
    QTemporaryDir m_place;
    std::unique_ptr<server::LocalServer> m_server;
    bool m_ok = false;
};

} // namespace testsupport
