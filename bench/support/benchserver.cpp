#include "bench/support/benchserver.h"

#include "database/suitedb.h"

#include <QFile>
#include <cstdio>

namespace benchsupport {

BenchServer::BenchServer()
    : m_place(QStringLiteral("/tmp/cvb-XXXXXX")) {
    // The server runs as another user when we are root; it must reach its folder.
    QFile::setPermissions(m_place.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    const QString cluster = m_place.path() + QStringLiteral("/d");
    const QString credentials = m_place.path() + QStringLiteral("/s.ini");
    qputenv("CORVANE_CLUSTER_DIR", cluster.toUtf8());
    qputenv("CORVANE_CLUSTER_CREDENTIALS", credentials.toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_place.path() + QStringLiteral("/config")).toUtf8());
    m_local = std::make_unique<server::LocalServer>(server::LocalServer::Options{cluster, credentials, true});
}

BenchServer::~BenchServer() {
    m_local->destroy();
}

bool BenchServer::start(const QString& database, QString* error) {
    return m_local->ensureRunning(error) && suitedb::createSuiteDatabase(*m_local, database, error);
}

bool BenchServer::startGenerated(const char* benchmark, const QString& database,
                                 const generator::Options& options, generator::Result* made) {
    QString error;
    if (startGenerated(database, options, made, &error)) return true;
    std::fprintf(stderr, "%s: %s\n", benchmark, qPrintable(error));
    return false;
}

bool BenchServer::startGenerated(const QString& database, const generator::Options& options,
                                 generator::Result* made, QString* error) {
    return start(database, error) &&
           generator::Generate(m_local->adminConnInfo(database), options, made, error);
}

QString BenchServer::connectionString(const QString& database) const {
    return QStringLiteral("provider=SQLOLEDB;user id=%1;pwd=%2;initial catalog=%3;data source=(local)")
        .arg(m_local->adminUser(), m_local->adminPassword(), database);
}

ado::ConnectionPtr BenchServer::connect(const QString& database, QString* error) {
    ado::ConnectionPtr connection = ado::Connection::create();
    if (connection->Open(connectionString(database))) return connection;
    if (error) *error = connection->Errors().Description();
    return nullptr;
}

} // namespace benchsupport
