#include "tests/support/secondconnection.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace testsupport {

namespace {

bool run(PGconn* c, const QByteArray& sql, QString* firstValue = nullptr) {
    PGresult* r = PQexec(c, sql.constData());
    const ExecStatusType st = PQresultStatus(r);
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok) ADD_FAILURE() << sql.constData() << ": " << PQresultErrorMessage(r);
    if (ok && firstValue && PQntuples(r) > 0) *firstValue = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return ok;
}

} // namespace

SecondConnection::SecondConnection(const TestDatabase& db)
    : m_conn(PQconnectdb(db.connInfo().toUtf8().constData())) {
    if (PQstatus(m_conn) != CONNECTION_OK) ADD_FAILURE() << PQerrorMessage(m_conn);
}

SecondConnection::~SecondConnection() {
    done();
    PQfinish(m_conn);
}

void SecondConnection::exec(const QString& sql) {
    run(m_conn, sql.toUtf8());
}

void SecondConnection::commitWhenWaiting(int pid) {
    m_thread = std::thread([this, pid] {
        const QByteArray waiting =
            QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = %1 AND NOT granted").arg(pid).toUtf8();
        while (!m_stop) {
            QString n;
            if (!run(m_conn, waiting, &n)) break;
            if (n.toInt() > 0) {
                m_sawWait = true;
                break;
            }
        }
        run(m_conn, "COMMIT");
    });
}

void SecondConnection::done() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

} // namespace testsupport
