#include "tests/database/pgconn.h"

namespace dbtest {

Connection::Connection(const QString& connInfo)
    : m_conn(PQconnectdb(connInfo.toUtf8().constData())) {}

Connection::~Connection() {
    PQfinish(m_conn);
}

bool Connection::ok() const {
    return PQstatus(m_conn) == CONNECTION_OK;
}

std::optional<std::vector<QStringList>> Connection::query(const QString& sql,
                                                          const std::vector<std::optional<QString>>& params) {
    std::vector<QByteArray> bytes;
    std::vector<const char*> values;
    bytes.reserve(params.size());
    for (const auto& p : params) {
        bytes.push_back(p ? p->toUtf8() : QByteArray());
        values.push_back(p ? bytes.back().constData() : nullptr);
    }
    PGresult* res = PQexecParams(m_conn, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0);
    const auto status = PQresultStatus(res);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        m_error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        m_state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        PQclear(res);
        return std::nullopt;
    }
    std::vector<QStringList> rows;
    for (int r = 0; r < PQntuples(res); ++r) {
        QStringList row;
        for (int c = 0; c < PQnfields(res); ++c)
            row << (PQgetisnull(res, r, c) ? QString() : QString::fromUtf8(PQgetvalue(res, r, c)));
        rows.push_back(row);
    }
    PQclear(res);
    return rows;
}

bool Connection::script(const QString& sql) {
    PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
    const auto status = PQresultStatus(res);
    const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    if (!ok) {
        m_error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        m_state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
    }
    PQclear(res);
    return ok;
}

std::optional<QString> Connection::value(const QString& sql,
                                         const std::vector<std::optional<QString>>& params) {
    auto rows = query(sql, params);
    if (!rows) return std::nullopt;
    if (rows->empty() || rows->front().isEmpty()) return QString();
    return rows->front().front();
}

} // namespace dbtest
