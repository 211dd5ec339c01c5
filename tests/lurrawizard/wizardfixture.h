#pragma once
// Two or three generated suite databases on the test cluster and the wizard's context on
// them, with work database names of this process.

#include "bench/generator/generator.h"
#include "lurrawizard/context.h"
#include "lurrawizard/progress.h"
#include "lurrawizard/serverops.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

namespace lurratest {

inline QString dataPath(const testsupport::TestDatabase& db) {
    return QDir(server::databaseFolder()).absoluteFilePath(db.name() + QStringLiteral(".mdf"));
}

// The rows of a table as one checksum.
inline QString checksum(const testsupport::TestDatabase& db, const QString& table) {
    return db.scalar(
        QStringLiteral("SELECT md5(coalesce(string_agg(t::text, '|' ORDER BY t::text), '')) FROM %1 t")
            .arg(server::quoteIdentifier(table)));
}

using testsupport::scalarIn;

// Another program's session on a database of the test cluster, open while the object lives.
class Session {
public:
    explicit Session(const QString& database)
        : m_conn(PQconnectdb(
              (testsupport::cluster().adminConnInfo(database) + QStringLiteral(" application_name=other"))
                  .toUtf8()
                  .constData())) {
        EXPECT_EQ(PQstatus(m_conn), CONNECTION_OK) << PQerrorMessage(m_conn);
    }
    ~Session() { PQfinish(m_conn); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Whether the session still answers.
    bool alive() const {
        PGresult* res = PQexec(m_conn, "SELECT 1");
        const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
        PQclear(res);
        return ok;
    }

private:
    PGconn* m_conn;
};

// Databases the wizard made under a scratch name from `name` and left behind.
inline QString scratchDatabases(const QString& name) {
    return scalarIn(QStringLiteral("postgres"),
                    QStringLiteral("SELECT string_agg(datname, ',') FROM pg_database WHERE datname LIKE "
                                   "'%1\\_lurra\\_%'")
                        .arg(name.left(40)));
}

// A database of the user's own, named as a run's work copy is, holding one incident "Mine".
inline void makeUsersDatabase(const QString& name) {
    QString error;
    ASSERT_TRUE(testsupport::cluster().execute(
        QStringLiteral("postgres"),
        QStringLiteral("CREATE DATABASE %1 TEMPLATE corvane_template OWNER vesapp").arg(name), &error))
        << error.toStdString();
    ASSERT_TRUE(testsupport::cluster().execute(
        name,
        QStringLiteral(
            "INSERT INTO incidents (incidentid, incidentnumber, incidentname) VALUES (1, 'AZ-1', 'Mine')"),
        &error))
        << error.toStdString();
}

// Waits until the sessions a test closed on a database have ended at the server too: a backend
// outlives its client's close for a moment, and the wizard refuses a database with sessions on it.
inline void waitUntilNoSessions(const QString& database) {
    const QString sql =
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1'").arg(database);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return scalarIn(QStringLiteral("postgres"), sql) == QLatin1String("0"); }, 10000))
        << "sessions stay on " << database.toStdString();
}

inline void generate(const testsupport::TestDatabase& db, quint32 seed, int resources = 12,
                     int persons = 30) {
    generator::Options o;
    o.resources = resources;
    o.persons = persons;
    o.days = 3;
    o.seed = seed;
    o.firstDay = QDate(2026, 7, 1).addDays(seed);
    QString error;
    ASSERT_TRUE(generator::Generate(db.connInfo(), o, nullptr, &error)) << error.toStdString();
}

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        progress.details[0] = progress.details[1] = progress.details[2] = true;
        context.progress = &progress;
        context.programFolder = testsupport::sourceDir() + QStringLiteral("/lurrawizard/files");
        context.workFolder = work.path();
        context.serverName = server::LocalServer::instanceName();
        context.loginPassword = server::Credentials().password(context.serverName, QStringLiteral("VESAPP"));
        ASSERT_FALSE(context.loginPassword.isEmpty());
        suffix = QString::number(::getpid()) + QLatin1Char('_') +
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                     .toLower()
                     .left(20);
        workA = QStringLiteral("w_a_") + suffix;
        workB = QStringLiteral("w_b_") + suffix;
        newName = QStringLiteral("merged_") + suffix;
        target = work.filePath(newName + QStringLiteral(".mdf"));
    }
    void TearDown() override {
        for (const QString& name : {workA, workB, newName})
            testsupport::cluster().execute(
                QStringLiteral("postgres"),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server::quoteIdentifier(name)));
    }
    bool attached(const QString& name) {
        QString error;
        return testsupport::cluster().databaseExists(name, &error);
    }

    QTemporaryDir work;
    lurra::MemoryProgress progress;
    lurra::Context context;
    lurra::WizardServer server{context};
    QString suffix, workA, workB, newName, target;
};

} // namespace lurratest
