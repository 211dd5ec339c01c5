/*
 * Streams the result of a select on one server into a table on another by joining two COPY
 * commands through libpq. The target's COPY is opened before the source's, so from then on each
 * way out must also end the target's. Each connection has its results read to the end before the
 * function returns, since libpq accepts no new command until then.
 */
#include "platform/ado/copy.h"

#include "platform/ado/backend.h"
#include "platform/ado/connection.h"

#include <libpq-fe.h>

namespace ado {

namespace detail {
PGconn* pgNative(Backend* backend);
}

namespace {

bool failOn(Connection& c, PGconn* conn, const QString& what) {
    c.addError(err::ProviderFailed,
               what + QStringLiteral(": ") + QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    return false;
}

// Reads results until none is left; false when one of them failed.
bool drain(PGconn* conn, QString* message) {
    bool ok = true;
    // Reading goes on past a failed result, as stopping early would leave the connection busy.
    while (PGresult* res = PQgetResult(conn)) {
        const auto status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_OUT &&
            status != PGRES_COPY_IN) {
            ok = false;
            if (message) *message = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        }
        PQclear(res);
    }
    return ok;
}

} // namespace

bool CopyBetween(Connection& from, const QString& select, Connection& to, const QString& table,
                 const QStringList& columns, qint64* rows) {
    if (rows) *rows = 0;
    if (!from.ensureOpen() || !to.ensureOpen()) return false;
    PGconn* src = detail::pgNative(from.backend());
    PGconn* dst = detail::pgNative(to.backend());
    if (!src || !dst) {
        (src ? to : from)
            .addError(err::ProviderFailed,
                      QStringLiteral("Rows can only be copied between server databases."));
        return false;
    }
    const QByteArray in =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QLatin1Char(','))).toUtf8();
    PGresult* res = PQexec(dst, in.constData());
    if (PQresultStatus(res) != PGRES_COPY_IN) {
        const QString msg = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
        drain(dst, nullptr);
        to.addError(err::ProviderFailed, msg);
        return false;
    }
    PQclear(res);
    const QByteArray out = QStringLiteral("COPY (%1) TO STDOUT").arg(select).toUtf8();
    res = PQexec(src, out.constData());
    if (PQresultStatus(res) != PGRES_COPY_OUT) {
        const QString msg = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
        drain(src, nullptr);
        // The target is already waiting for rows. Ending with a message makes its server fail the
        // COPY, so nothing is stored, and the error that this brings is read and dropped.
        PQputCopyEnd(dst, "the source failed");
        drain(dst, nullptr);
        from.addError(err::ProviderFailed, msg);
        return false;
    }
    PQclear(res);
    qint64 count = 0;
    bool sent = true;
    for (;;) {
        char* buffer = nullptr;
        // Waits for one whole row: a positive length, -1 at the end, -2 on an error. libpq
        // allocates the buffer, so PQfreemem must release it.
        const int n = PQgetCopyData(src, &buffer, 0);
        if (n == -1) break;
        if (n < 0) {
            sent = false;
            break;
        }
        // After a failed send the loop still reads, without sending, so that the source's COPY
        // runs out.
        if (sent && PQputCopyData(dst, buffer, n) != 1) sent = false;
        PQfreemem(buffer);
        ++count;
    }
    QString srcMessage, dstMessage;
    // drain stands first because with sent in front a failed send would skip it.
    const bool readOk = drain(src, &srcMessage) && sent;
    if (!readOk) {
        PQputCopyEnd(dst, "the copy was broken off");
        drain(dst, nullptr);
        if (!srcMessage.isEmpty())
            from.addError(err::ProviderFailed, srcMessage);
        else
            failOn(to, dst, QStringLiteral("Copying rows into %1").arg(table));
        return false;
    }
    if (PQputCopyEnd(dst, nullptr) != 1)
        return failOn(to, dst, QStringLiteral("Copying rows into %1").arg(table));
    // PQputCopyEnd only sends the end mark. The server's verdict, such as a violated constraint,
    // comes with the results, so rows is set after them.
    if (!drain(dst, &dstMessage)) {
        to.addError(err::ProviderFailed, dstMessage);
        return false;
    }
    if (rows) *rows = count;
    return true;
}

} // namespace ado
