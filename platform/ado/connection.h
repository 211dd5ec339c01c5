#pragma once
// A connection to one database: PostgreSQL standing in for SQL Server, or a
// SQLite file standing in for the legacy desktop database.

#include "platform/ado/errors.h"
#include "platform/ado/types.h"

#include <QVariantList>
#include <memory>

namespace ado {

namespace detail {
class Backend;
}

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    static ConnectionPtr create() { return std::make_shared<Connection>(); }

    // Opens with the connection text as the programs build it:
    //   "provider=SQLOLEDB;user id=u;pwd=p;initial catalog=DB;data source=SERVER;connect timeout = 15"
    //   "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/path/file.mdb"
    // user and password, when given, take the place of those in the text.
    bool Open(const QString& connectionString = {}, const QString& userId = {}, const QString& password = {});
    void Close();
    ObjectState State() const;

    // The text given to Open, or set before it. The password is left out of what this returns
    // unless the text says "Persist Security Info=True".
    QString ConnectionString() const;
    void SetConnectionString(const QString& text);
    int ConnectionTimeout() const { return m_connectTimeout; }
    void SetConnectionTimeout(int seconds) { m_connectTimeout = seconds; }
    int CommandTimeout() const { return m_commandTimeout; }
    void SetCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    CursorLocation cursorLocation() const { return m_cursorLocation; }
    void SetCursorLocation(CursorLocation location) { m_cursorLocation = location; }
    // The database in use.
    QString DefaultDatabase() const;
    ado::Engine Engine() const;

    // Runs SQL text. Answers the rows as an open recordset, a closed recordset for a
    // statement without rows, or no recordset when it failed (Errors says why).
    RecordsetPtr Execute(const QString& sql, long* recordsAffected = nullptr,
                         CommandType type = CommandType::Text);
    // The same with values bound to the "?" placeholders of the text, in order. User text
    // reaches SQL only this way.
    RecordsetPtr Execute(const QString& sql, const QVariantList& params, long* recordsAffected = nullptr);

    // Transactions nest: an inner level is a savepoint of the outer one.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    int TransactionLevel() const { return m_transactionLevel; }

    ado::Errors& Errors() { return *m_errors; }
    const ado::Errors& Errors() const { return *m_errors; }

    // For the other objects of this layer.
    detail::Backend* backend() const { return m_backend.get(); }
    std::shared_ptr<ado::Errors> errorsPtr() const { return m_errors; }
    // Records a failure of an operation on this connection.
    void addError(long number, const QString& description, long nativeError = 0, const QString& sqlState = {},
                  const QString& source = {});
    // Called by the backend when the link broke: the connection counts as closed.
    void linkLost();

private:
    bool endTransaction(bool commit);
    std::unique_ptr<detail::Backend> m_backend;
    std::shared_ptr<ado::Errors> m_errors;
    QString m_connectionString;
    int m_connectTimeout = 15;
    int m_commandTimeout = 30;
    int m_transactionLevel = 0;
    CursorLocation m_cursorLocation = CursorLocation::Server;
};

} // namespace ado
