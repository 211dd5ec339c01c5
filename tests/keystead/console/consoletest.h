#pragma once
// What the console's tests share: the session signed in as the console's login on the test
// cluster, and one value read from a database of it.

#include "keystead/console/session.h"
#include "platform/server/credentials.h"
#include "tests/support/testsupport.h"

#include "platform/server/localserver.h"

#include <QAtomicInt>
#include <QString>
#include <QStringList>
#include <libpq-fe.h>

#include <unistd.h>

namespace consoletest {

// Signs the session in as VESAPP on the test cluster; the databases' files go below folder.
inline void signIn(const QString& folder) {
    qputenv("CORVANE_DATABASE_DIR", (folder + "/Database").toUtf8());
    keystead::resetSession();
    keystead::Session& s = keystead::session();
    s.SessionServer = QStringLiteral("(local)");
    s.SessionLogin = QStringLiteral("VESAPP");
    server::Credentials::Files files;
    files.local = testsupport::cluster().options().credentialsFile;
    s.SessionPassword = server::Credentials(files).password("(local)", "VESAPP");
}

// The server ends a session a moment after its client has gone: waits until a count of the
// server's sessions is none, so that what the console counts next is only the case's own.
inline void waitUntilNone(const QString& countSql) {
    for (int i = 0; i < 10000 && testsupport::scalarIn(QStringLiteral("postgres"), countSql) != "0"; ++i) {
    }
}

inline void waitUntilGone(int pid) {
    waitUntilNone(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid));
}

// The first value of a query on a database of the cluster; "<none>" when it gives none. Its
// session has ended when it returns.
inline QString scalar(const QString& db, const QString& sql) {
    PGconn* conn = PQconnectdb(testsupport::cluster().adminConnInfo(db).toUtf8().constData());
    PGresult* res = PQexec(conn, sql.toUtf8().constData());
    const QString out = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0
                            ? QString::fromUtf8(PQgetvalue(res, 0, 0))
                            : QStringLiteral("<none>");
    PQclear(res);
    const int pid = PQbackendPID(conn);
    PQfinish(conn);
    if (pid != 0) waitUntilGone(pid);
    return out;
}

// Database names of one test's own, unique across the test programs running at once, dropped when
// the test ends.
class MadeDatabases {
public:
    explicit MadeDatabases(QChar prefix)
        : m_prefix(prefix) {}
    ~MadeDatabases() {
        for (const QString& name : m_made)
            testsupport::cluster().execute(
                "postgres",
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server::quoteIdentifier(name)));
    }
    QString name(const QString& base) {
        static QAtomicInt counter;
        const QString made = QStringLiteral("%1%2_%3_%4")
                                 .arg(m_prefix)
                                 .arg(::getpid())
                                 .arg(counter.fetchAndAddRelaxed(1))
                                 .arg(base);
        m_made << made;
        return made;
    }

private:
    QChar m_prefix;
    QStringList m_made;
};

} // namespace consoletest
