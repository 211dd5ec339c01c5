#pragma once
// A plain libpq connection for database tests that need their own sessions
// (concurrency) or typed parameters.

#include <QString>
#include <QStringList>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace dbtest {

class Connection {
public:
    explicit Connection(const QString& connInfo);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const;
    // Runs a statement with text parameters; on failure returns nullopt and keeps
    // the server's message in lastError(). Null parameters are passed as nullopt.
    std::optional<std::vector<QStringList>> query(const QString& sql,
                                                  const std::vector<std::optional<QString>>& params = {});
    // Runs statements separated by semicolons, without parameters; false on failure.
    bool script(const QString& sql);
    // The first column of the first row, "" when null or no row; nullopt on failure.
    std::optional<QString> value(const QString& sql, const std::vector<std::optional<QString>>& params = {});
    // The SQLSTATE of the last failure.
    const QString& lastState() const { return m_state; }
    const QString& lastError() const { return m_error; }

private:
    PGconn* m_conn;
    QString m_error;
    QString m_state;
};

} // namespace dbtest
