#include "tests/support/servercopy.h"

#include "database/suitedb.h"
#include "platform/ado/connection.h"
#include "platform/profile/profile.h"
#include "platform/server/servercatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Every table of the copy emptied: the schema's own rows (the lookup lists) come with the test's.
const char* const kEmptyTables = R"(DO $$ DECLARE t text; BEGIN
  SELECT string_agg(format('%I.%I', schemaname, tablename), ', ') INTO t FROM pg_tables
   WHERE schemaname NOT IN ('pg_catalog', 'information_schema');
  IF t IS NOT NULL THEN EXECUTE 'TRUNCATE ' || t || ' CASCADE'; END IF;
END $$)";

} // namespace

ServerCopy::ServerCopy(const TestDatabase& db, const QString& name)
    : m_name(name)
    , m_place(QStringLiteral("/tmp/cvs-XXXXXX")) {
    // Socket paths are short, and the folder must be open to the server's account.
    QFile::setPermissions(m_place.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    m_server = std::make_unique<server::LocalServer>(
        server::LocalServer::Options{m_place.path() + "/d", m_place.path() + "/s.ini", true});
    QString error;
    if (!m_server->ensureRunning(&error) || !suitedb::createSuiteDatabase(*m_server, database(), &error) ||
        !m_server->execute(database(), QString::fromLatin1(kEmptyTables), &error)) {
        ADD_FAILURE() << error.toStdString();
        return;
    }
    QProcess dump;
    QProcess load;
    dump.setStandardOutputProcess(&load);
    dump.start(server::LocalServer::pgBinary(QStringLiteral("pg_dump")),
               {QStringLiteral("--data-only"), QStringLiteral("--disable-triggers"),
                QStringLiteral("--no-owner"), QStringLiteral("--dbname=") + db.connInfo()});
    load.start(server::LocalServer::pgBinary(QStringLiteral("psql")),
               {QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("--dbname=") + m_server->adminConnInfo(database())});
    const bool dumped = dump.waitForFinished(120000) && dump.exitCode() == 0;
    const bool loaded = load.waitForFinished(120000) && load.exitCode() == 0;
    if (!dumped || !loaded) {
        ADD_FAILURE() << "the copy of " << db.name().toStdString()
                      << " failed: " << dump.readAllStandardError().toStdString()
                      << load.readAllStandardError().toStdString();
        return;
    }
    // Earlier runs leave the entry behind: it is replaced.
    const QString catalogue = server::ServerCatalogue::defaultFile();
    QDir().mkpath(QFileInfo(catalogue).absolutePath());
    profile::WritePrivateProfileString(QStringLiteral("Servers"), name,
                                       m_server->endpoint().host + QStringLiteral(":5432"), catalogue);
    m_ok = true;
}

ServerCopy::~ServerCopy() {
    m_server->destroy();
}

QString ServerCopy::adoConnectionString() const {
    return QStringLiteral(
               "provider=SQLOLEDB;Persist security info=False;user id=%1;pwd=%2;initial catalog=%3;"
               "data source=%4;connect timeout = 15")
        .arg(m_server->adminUser(), m_server->adminPassword(), database(), m_name);
}

bool ServerCopy::moveOnto(const ado::ConnectionPtr& connection) const {
    connection->Close();
    return connection->Open(adoConnectionString());
}

void ServerCopy::exec(const QString& sql) const {
    QString error;
    if (!execOn(m_server->adminConnInfo(database()), sql, &error))
        ADD_FAILURE() << "SQL failed: " << error.toStdString();
}

QString ServerCopy::scalar(const QString& sql) const {
    return scalarOn(m_server->adminConnInfo(database()), sql);
}

void ServerCopy::endSessions() const {
    QString error;
    // Each session waited for until it has ended, however busy the machine: a press made while
    // one still runs would find the server there. Asked from another database, so that one that
    // takes no sessions now ends them too.
    if (!m_server->execute(QStringLiteral("postgres"),
                           QStringLiteral("SELECT pg_terminate_backend(pid, 120000) FROM pg_stat_activity "
                                          "WHERE datname = '%1'")
                               .arg(database()),
                           &error))
        ADD_FAILURE() << error.toStdString();
}

void ServerCopy::takeSessions(bool on) const {
    refuseSessions(*m_server, database(), m_server->adminConnInfo(database()), !on);
}

bool ServerCopy::stop() {
    QString error;
    const bool stopped = m_server->stop(&error);
    if (!stopped) ADD_FAILURE() << error.toStdString();
    return stopped;
}

bool ServerCopy::start() {
    QString error;
    const bool started = m_server->ensureRunning(&error);
    if (!started) ADD_FAILURE() << error.toStdString();
    return started;
}

} // namespace testsupport
