#pragma once
// One libpq session of the generator: statements, numbers, key blocks and COPY loads, each
// reporting its failure through an error text.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <libpq-fe.h>

namespace generator {

// Rows for COPY ... FROM STDIN in text format.
class CopyBuffer {
public:
    CopyBuffer& field(const QByteArray& v) {
        sep();
        for (char c : v) {
            if (c == '\\' || c == '\t' || c == '\n' || c == '\r') m_data += '\\';
            m_data += c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\t' ? 't' : c;
        }
        return *this;
    }
    CopyBuffer& field(const QString& v) { return field(v.toUtf8()); }
    CopyBuffer& field(const char* v) { return field(QByteArray(v)); }
    CopyBuffer& field(qint64 v) { return field(QByteArray::number(v)); }
    CopyBuffer& field(int v) { return field(QByteArray::number(v)); }
    CopyBuffer& null() {
        sep();
        m_data += "\\N";
        return *this;
    }
    void end() {
        m_data += '\n';
        m_first = true;
        ++m_rows;
    }
    const QByteArray& data() const { return m_data; }
    int rows() const { return m_rows; }

private:
    void sep() {
        if (!m_first) m_data += '\t';
        m_first = false;
    }
    QByteArray m_data;
    bool m_first = true;
    int m_rows = 0;
};

class Session {
public:
    explicit Session(const QString& connInfo)
        : m_conn(PQconnectdb(connInfo.toUtf8().constData())) {}
    ~Session() { PQfinish(m_conn); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok(QString* error) const {
        if (PQstatus(m_conn) == CONNECTION_OK) return true;
        if (error) *error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        return false;
    }

    bool exec(const QByteArray& sql, QString* error) {
        PGresult* res = PQexec(m_conn, sql.constData());
        const auto st = PQresultStatus(res);
        const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        if (!ok && error) *error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
        return ok;
    }

    // The first column of the first row as an integer; -1 on failure.
    qint64 number(const QByteArray& sql, QString* error) {
        PGresult* res = PQexec(m_conn, sql.constData());
        qint64 v = -1;
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0 && !PQgetisnull(res, 0, 0))
            v = QByteArray(PQgetvalue(res, 0, 0)).toLongLong();
        else if (error)
            *error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
        return v;
    }

    // First key of a block of `n` keys from the table's counter.
    qint64 keys(const char* table, qint64 n, QString* error) {
        if (n <= 0) return 0;
        return number(QByteArray("SELECT nextnumber_reserve('") + table + "', '', " + QByteArray::number(n) +
                          ")",
                      error);
    }

    bool copy(const QByteArray& target, const CopyBuffer& rows, QString* error) {
        if (rows.rows() == 0) return true;
        const QByteArray command = "COPY " + target + " FROM STDIN";
        PGresult* res = PQexec(m_conn, command.constData());
        const bool started = PQresultStatus(res) == PGRES_COPY_IN;
        if (!started && error) *error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
        if (!started) return false;
        const QByteArray& d = rows.data();
        constexpr qsizetype chunk = 1 << 20;
        for (qsizetype at = 0; at < d.size(); at += chunk) {
            if (PQputCopyData(m_conn, d.constData() + at, int(std::min(chunk, d.size() - at))) != 1) {
                if (error) *error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
                return false;
            }
        }
        if (PQputCopyEnd(m_conn, nullptr) != 1) {
            if (error) *error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
            return false;
        }
        bool ok = true;
        while ((res = PQgetResult(m_conn)) != nullptr) {
            if (PQresultStatus(res) != PGRES_COMMAND_OK) {
                ok = false;
                if (error) *error = target + ": " + QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
            }
            PQclear(res);
        }
        return ok;
    }

private:
    PGconn* m_conn;
};

} // namespace generator
