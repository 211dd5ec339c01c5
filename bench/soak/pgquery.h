#pragma once
// The checker's own connection as the administrator, beside the clients' library connections:
// rows as text, columns joined by " | ".

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

namespace soak {

class PgQuery {
public:
    explicit PgQuery(const QString& connInfo) { open(connInfo); }
    ~PgQuery() { close(); }
    PgQuery(const PgQuery&) = delete;
    PgQuery& operator=(const PgQuery&) = delete;

    void open(const QString& connInfo) {
        close();
        m_conn = PQconnectdb(connInfo.toUtf8().constData());
    }
    void close() {
        if (m_conn) PQfinish(m_conn);
        m_conn = nullptr;
    }
    QStringList rows(const QString& sql, QString* error = nullptr) {
        QStringList out;
        PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
        const auto status = PQresultStatus(res);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            if (error) *error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        } else {
            for (int r = 0; r < PQntuples(res); ++r) {
                QStringList cells;
                for (int c = 0; c < PQnfields(res); ++c)
                    cells << (PQgetisnull(res, r, c) ? QStringLiteral("NULL")
                                                     : QString::fromUtf8(PQgetvalue(res, r, c)));
                out << cells.join(QStringLiteral(" | "));
            }
        }
        PQclear(res);
        return out;
    }
    // The first column of the first row; "" for none.
    QString scalar(const QString& sql) {
        PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
        QString value;
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0 && !PQgetisnull(res, 0, 0))
            value = QString::fromUtf8(PQgetvalue(res, 0, 0));
        PQclear(res);
        return value;
    }

private:
    PGconn* m_conn = nullptr;
};

} // namespace soak
