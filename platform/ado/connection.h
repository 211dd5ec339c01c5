#pragma once
// A connection to one database: PostgreSQL standing in for SQL Server, or a
// SQLite file standing in for the legacy desktop database.

#include "platform/ado/errors.h"
#include "platform/ado/types.h"

#include <QVariantList>
#include <functional>
#include <memory>

namespace ado {

// Marks the start of a user's action (a click, a key, a Refresh). A connection whose link to
// the server was lost is opened again by the first statement of a later action, never within
// the action that found it lost: a sequence that failed half-way is not finished on a new
// session. A session the server ended while the connection stood idle (a restart between two
// actions) is found before the action's first statement on it and opened again then, unseen: it
// holds nothing of the action. Counted per thread.
void beginAction();
// The action under way (see beginAction).
quint64 currentAction();
// Counts the links found lost and the attempts to open them again: what a user is told of a
// lost link is news once per action and count.
quint64 lostLinkCount();
// Counts the operations that failed for a lost link (found lost, refused on it, or not opened
// again): whether a step could not read what it meant to.
quint64 lostLinkFailures();
// Whether a server confirmed a write of the action under way as stored: a commit, or a write
// outside a transaction. What an action stored is not put back when a later step of it fails.
bool actionStored();
// The words of the last failure for a lost link: which server, whether anything was stored, what
// to do.
QString lostLinkMessage();
// Whether a message says that the link to a server was lost (the texts this layer gives the
// errors of a lost link, in any box that carries one).
bool namesLostLink(const QString& text);
// Counts the operations a server refused for a cause that is not the values given: a right the
// login lacks, a server that takes no changes, a statement stopped by a lock or a timeout. With
// the lost links' failures (serverFailures): whether a step could not read or write what it meant to.
quint64 refusalFailures();
quint64 serverFailures();
// The words of the last failure of a step (a lost link or a refusal): which server, what was
// stored and what not, what to do.
QString failureMessage();
// A box's text in words: a text that carries the server's own text of a refusal met in the action
// under way is that refusal's words alone; any other text is itself.
QString inWords(const QString& text);
// Whether a text is the words of a refusal (inWords), in any box that carries one.
bool namesRefusal(const QString& text);
// The words of the failure the errors carry when it is the server's (a lost link, a refusal),
// else nothing: what a step that reads quietly says of it.
QString serverFailureWords(const Errors& errors);
// While one lives, a statement refused as read-only or stopped for its time is the caller's own
// (a read-only run of a user's statement refuses what is no query): not counted, its text left
// as the server gave it.
class OwnRefusals {
public:
    OwnRefusals();
    ~OwnRefusals();
    OwnRefusals(const OwnRefusals&) = delete;
    OwnRefusals& operator=(const OwnRefusals&) = delete;
};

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
    // A connection whose link was lost still counts as open, as the platform's does: its next
    // statement finds out, and in a later action opens it again (see beginAction).
    ObjectState State() const;
    // True while the link to the server is lost and the connection has not been opened again.
    bool LinkLost() const;

    // Opens the connection again, with the text, user and password of its last open, after
    // its link was lost: one attempt an action, through the reopener when one is set, and none in
    // the action whose statement found it lost (refused as a statement would be). True when open.
    // A transaction that was open when the link broke must be ended first (its work is gone).
    bool Reopen();
    // Asked when Reopen finds no server: starts it and answers true, so that the open is tried
    // once more (the library's connection starts the local server this way). Answering false,
    // it may say in `why` what keeps the server from starting; the user is told it.
    using ServerStarter = std::function<bool(QString* why)>;
    void SetServerStarter(ServerStarter starter) { m_serverStarter = std::move(starter); }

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
                  const QString& source = {}, const QString& column = {});
    // Called by the backend when the link broke.
    void linkLost();
    // Called by the backend when the server confirmed a commit or a write outside a transaction.
    void storeConfirmed();
    // For the other objects of this layer, before they use the backend: true when it is open,
    // after opening it again when the link was lost in an earlier action; otherwise the
    // connection's errors say why.
    bool ensureOpen(const QString& source = {});

private:
    bool endTransaction(bool commit);
    bool backendOpen() const;
    // The link marked lost, not yet as a failure: the one who tells it counts that.
    void markLost();
    // A break no statement of a caller's met, marked as a lost link.
    void noticeBrokenLink();
    // Whether a connection not open may be opened again in this action; otherwise the refusal
    // is recorded (closed on purpose, or lost in this action or inside a transaction).
    bool mayOpenAgain(const QString& source = {});
    // One attempt, through the server starter when the server is not found.
    bool openAgain();
    // Record why an operation cannot run and answer false: the connection is closed, or its
    // link was lost (counted as a failure of what was refused).
    bool refuseClosed(const QString& source = {});
    bool refuseLost();
    std::unique_ptr<detail::Backend> m_backend;
    std::shared_ptr<ado::Errors> m_errors;
    QString m_connectionString;
    int m_connectTimeout = 15;
    int m_commandTimeout = 30;
    int m_transactionLevel = 0; // after a lost link: the levels the caller has still to end
    CursorLocation m_cursorLocation = CursorLocation::Server;
    QString m_openUser;
    QString m_openPassword;
    bool m_linkLost = false;
    quint64 m_lostInAction = 0; // the action that found the link lost, or last tried to reopen
    quint64 m_usedInAction = 0; // the last action a statement ran in
    ServerStarter m_serverStarter;
};

} // namespace ado
