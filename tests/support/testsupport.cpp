#include "tests/support/testsupport.h"

#include "platform/ado/connection.h"
#include "platform/server/servercatalogue.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

void enterTestRun() {
    const QByteArray run = QByteArray::number(::getppid());
    QList<QByteArray> names;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (entry.contains("%RUN%")) names << entry.left(entry.indexOf('='));
    }
    for (const QByteArray& name : names)
        qputenv(name.constData(), qgetenv(name.constData()).replace("%RUN%", run));
}

const server::LocalServer& cluster() {
    static const server::LocalServer instance = [] {
        if (!qEnvironmentVariableIsSet("CORVANE_CLUSTER_DIR"))
            throw std::runtime_error("CORVANE_CLUSTER_DIR is not set: run the tests through ctest");
        server::LocalServer s;
        if (!s.isRunning())
            throw std::runtime_error("the test cluster is not running: run the tests through ctest "
                                     "(the pgcluster fixture starts it)");
        return s;
    }();
    return instance;
}

void writeServerCatalogue(const QString& text) {
    const QString file = server::ServerCatalogue::defaultFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << "cannot write " << file.toStdString();
    ASSERT_EQ(f.write(text.toUtf8()), text.toUtf8().size()) << "cannot write " << file.toStdString();
}

QString sourceDir() {
    return qEnvironmentVariable("CORVANE_SOURCE_DIR");
}

bool hostileSettings() {
    return qEnvironmentVariableIsSet("CORVANE_TEST_HOSTILE_SETTINGS");
}

namespace {

// A zone whose day is not this machine's day now: a date the server makes in it shows.
QString otherDayZone() {
    const QDate today = QDate::currentDate();
    for (const char* zone : {"Pacific/Kiritimati", "Etc/GMT+12"})
        if (QDateTime::currentDateTime().toTimeZone(QTimeZone(zone)).date() != today)
            return QString::fromLatin1(zone);
    return QStringLiteral("Pacific/Kiritimati");
}

// The test's own sessions read with the usual settings whatever the database's are.
QString ownConnInfo(const QString& database) {
    QString info = cluster().adminConnInfo(database);
    if (hostileSettings())
        info +=
            QStringLiteral(" options='-c datestyle=ISO,MDY -c intervalstyle=postgres -c extra_float_digits=1 "
                           "-c standard_conforming_strings=on -c TimeZone=%1'")
                .arg(QString::fromLatin1(QTimeZone::systemTimeZoneId()));
    return info;
}

// The databases that take no new sessions now (refuseSessions), by the connection text the test's
// own sessions open them with: how to let one in.
QHash<QString, std::function<void(bool)>>& refusing() {
    static QHash<QString, std::function<void(bool)>> databases;
    return databases;
}

// The test's own session: let in for a moment by a database that refuses the programs'.
PGconn* ownSession(const QString& connInfo) {
    const auto refused = refusing().constFind(connInfo);
    if (refused == refusing().constEnd()) return PQconnectdb(connInfo.toUtf8().constData());
    (*refused)(true);
    PGconn* conn = PQconnectdb(connInfo.toUtf8().constData());
    (*refused)(false);
    return conn;
}

void allowConnections(const server::LocalServer& server, const QString& database, bool on) {
    QString error;
    if (!server.execute(QStringLiteral("postgres"),
                        QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                            .arg(database, on ? QStringLiteral("true") : QStringLiteral("false")),
                        &error))
        ADD_FAILURE() << error.toStdString();
}

} // namespace

bool execOn(const QString& connInfo, const QString& sql, QString* error) {
    PGconn* conn = ownSession(connInfo);
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        const auto status = PQresultStatus(res);
        ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
        PQclear(res);
    }
    if (!ok) *error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    PQfinish(conn);
    return ok;
}

namespace {

bool execIn(const QString& database, const QString& sql, QString* error) {
    return execOn(ownConnInfo(database), sql, error);
}

} // namespace

TestDatabase::TestDatabase() {
    static QAtomicInt counter;
    m_name = QStringLiteral("t_%1_%2").arg(::getpid()).arg(counter.fetchAndAddRelaxed(1));
    QString error;
    if (!cluster().execute(
            QStringLiteral("postgres"),
            QStringLiteral("CREATE DATABASE %1 TEMPLATE corvane_template OWNER vesapp").arg(m_name), &error))
        throw std::runtime_error("cannot create the test database: " + error.toStdString());
    if (hostileSettings() &&
        !cluster().execute(QStringLiteral("postgres"),
                           QStringLiteral("ALTER DATABASE %1 SET extra_float_digits = -15;"
                                          "ALTER DATABASE %1 SET DateStyle = 'SQL, DMY';"
                                          "ALTER DATABASE %1 SET IntervalStyle = 'sql_standard';"
                                          "ALTER DATABASE %1 SET TimeZone = '%2';"
                                          "ALTER DATABASE %1 SET standard_conforming_strings = off")
                               .arg(m_name, otherDayZone()),
                           &error))
        throw std::runtime_error("cannot set the test database's settings: " + error.toStdString());
}

TestDatabase::~TestDatabase() {
    cluster().execute(QStringLiteral("postgres"),
                      QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

QString TestDatabase::connInfo() const {
    return cluster().adminConnInfo(m_name);
}

QString TestDatabase::adoConnectionString() const {
    return QStringLiteral(
               "provider=SQLOLEDB;Persist security info=False;user id=%1;pwd=%2;initial catalog=%3;"
               "data source=(local);connect timeout = 15")
        .arg(cluster().adminUser(), cluster().adminPassword(), m_name);
}

void TestDatabase::exec(const QString& sql) const {
    QString error;
    if (!execIn(m_name, sql, &error)) ADD_FAILURE() << "SQL failed: " << error.toStdString();
}

QString TestDatabase::scalar(const QString& sql) const {
    return scalarIn(m_name, sql);
}

void endSessions(const TestDatabase& db) {
    const QString others = QStringLiteral(
        "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
    db.exec(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others);
    for (int i = 0; i < 500 && db.scalar(QStringLiteral("SELECT count(*) ") + others) != QLatin1String("0");
         ++i)
        usleep(10000);
}

void refuseSessions(const server::LocalServer& server, const QString& database, const QString& ownConnInfo,
                    bool refused) {
    allowConnections(server, database, !refused);
    if (refused)
        refusing().insert(ownConnInfo,
                          [&server, database](bool on) { allowConnections(server, database, on); });
    else
        refusing().remove(ownConnInfo);
}

void takeSessions(const TestDatabase& db, bool on) {
    refuseSessions(cluster(), db.name(), ownConnInfo(db.name()), !on);
}

ServerAway::ServerAway(const TestDatabase& db)
    : m_back([&db] { takeSessions(db, true); }) {
    endSessions(db);
    takeSessions(db, false);
    ado::beginAction();
}

ServerAway::ServerAway(const server::LocalServer& server) {
    // Through a database no program opens, which lets the others in again.
    const QString own = server.adminConnInfo(QStringLiteral("template1"));
    const QStringList names =
        scalarOn(own, QStringLiteral("SELECT string_agg(quote_ident(datname), ',') FROM pg_database "
                                     "WHERE datallowconn AND datname <> 'template1'"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto allow = [own, names](bool on) {
        QString error;
        for (const QString& name : names)
            if (!execOn(own,
                        QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                            .arg(name, on ? QStringLiteral("true") : QStringLiteral("false")),
                        &error))
                ADD_FAILURE() << error.toStdString();
    };
    allow(false);
    m_back = [allow] { allow(true); };
    const QString others = QStringLiteral(
        "FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND backend_type = 'client backend'");
    QString error;
    if (!execOn(own, QStringLiteral("SELECT pg_terminate_backend(pid) ") + others, &error))
        ADD_FAILURE() << error.toStdString();
    for (int i = 0;
         i < 500 && scalarOn(own, QStringLiteral("SELECT count(*) ") + others) != QLatin1String("0"); ++i)
        usleep(10000);
    ado::beginAction();
}

ServerAway::~ServerAway() {
    m_back();
    ado::beginAction();
}

QString scalarIn(const QString& database, const QString& sql) {
    return scalarOn(ownConnInfo(database), sql);
}

QString scalarOn(const QString& connInfo, const QString& sql) {
    PGconn* conn = ownSession(connInfo);
    QString out;
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << PQerrorMessage(conn);
    } else {
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        if (PQresultStatus(res) != PGRES_TUPLES_OK)
            ADD_FAILURE() << "SQL failed: " << PQerrorMessage(conn);
        else if (PQntuples(res) > 0 && !PQgetisnull(res, 0, 0))
            out = QString::fromUtf8(PQgetvalue(res, 0, 0));
        PQclear(res);
    }
    PQfinish(conn);
    return out;
}

} // namespace testsupport
