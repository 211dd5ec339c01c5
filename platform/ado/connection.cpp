#include "platform/ado/connection.h"
#include "platform/ado/backend.h"
#include "platform/ado/command.h"
#include "platform/ado/connectionstring.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/server/servercatalogue.h"

#include <QRegularExpression>

namespace ado {

const Error& Errors::Item(int index) const {
    static const Error none;
    return index >= 0 && index < m_items.size() ? m_items[index] : none;
}

namespace {
thread_local quint64 t_action = 1;
thread_local quint64 t_lostLinks = 0;
thread_local quint64 t_lostFailures = 0;
thread_local quint64 t_storedIn = 0; // the last action a server confirmed a write of
thread_local QString t_lostText;
thread_local quint64 t_refusals = 0;
thread_local int t_ownRefusals = 0;
thread_local QString t_failureText; // the words of the last lost link or refusal
// The last refusal: the action it was met in and the server's own text of it.
thread_local quint64 t_refusedIn = 0;
thread_local QString t_refusedRaw;
} // namespace

void beginAction() {
    ++t_action;
}

quint64 currentAction() {
    return t_action;
}

quint64 lostLinkCount() {
    return t_lostLinks;
}

quint64 lostLinkFailures() {
    return t_lostFailures;
}

bool actionStored() {
    return t_storedIn == t_action;
}

QString lostLinkMessage() {
    return t_lostText.isEmpty() ? QStringLiteral("The connection to the server was lost.") : t_lostText;
}

quint64 refusalFailures() {
    return t_refusals;
}

quint64 serverFailures() {
    return t_lostFailures + t_refusals;
}

QString failureMessage() {
    return t_failureText.isEmpty() ? lostLinkMessage() : t_failureText;
}

OwnRefusals::OwnRefusals() {
    ++t_ownRefusals;
}

OwnRefusals::~OwnRefusals() {
    --t_ownRefusals;
}

namespace {
QString serverOf(const QString& connectionString) {
    return ado::ConnectionString(connectionString)
        .value({"data source", "server", "address", "addr", "network address"});
}
QString lostLinkStart(const QString& connectionString) {
    return QStringLiteral("The connection to the server %1 was lost").arg(serverOf(connectionString));
}
} // namespace

bool namesLostLink(const QString& text) {
    static const QRegularExpression lost(QStringLiteral("The connection to the server .* was lost"));
    return lost.match(text).hasMatch();
}

namespace {

const QString kRefusedStart = QStringLiteral("The server %1 refused the last action: ");

// What the user is told of a refusal for the cause the server gave (its SQLSTATE), or nothing for
// a failure of the values given, which the caller's own words tell.
QString refusalWords(const QString& state, const QString& server) {
    QString cause, todo;
    if (state == QLatin1String("42501")) {
        cause = QStringLiteral("the login this program uses has no right to read or change this data.");
        todo = QStringLiteral("Ask whoever runs the server to give the login its rights again, then do it "
                              "again.");
    } else if (state == QLatin1String("25006")) {
        cause = QStringLiteral("it takes no changes now (its database is read-only).");
        todo = QStringLiteral("Do it again once whoever runs the server has it take changes again.");
    } else if (state == QLatin1String("57014")) {
        cause = QStringLiteral("it stopped a statement that took too long.");
        todo =
            QStringLiteral("Do it again in a moment; if it is refused again, ask whoever runs the server.");
    } else if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
               state == QLatin1String("40001")) {
        cause = QStringLiteral("another user's work held the same rows.");
        todo = QStringLiteral("Do it again in a moment.");
    } else if (state.startsWith(QLatin1String("53"))) {
        cause = QStringLiteral("it has no room or memory left for it.");
        todo = QStringLiteral("Ask whoever runs the server to free room on it, then do it again.");
    } else {
        return {};
    }
    const QString stored =
        actionStored() ? QStringLiteral(" The changes before it were stored; the rest of it was not done. ")
                       : QStringLiteral(" Nothing was saved from it. ");
    return kRefusedStart.arg(server) + cause + stored + todo;
}

} // namespace

bool namesRefusal(const QString& text) {
    static const QRegularExpression refused(QStringLiteral("The server .* refused the last action: "));
    return refused.match(text).hasMatch();
}

QString serverFailureWords(const Errors& errors) {
    const QString text = errors.Description();
    if (text.isEmpty()) return {};
    if (namesLostLink(text)) return text;
    const QString words = inWords(text);
    return namesRefusal(words) ? words : QString();
}

QString inWords(const QString& text) {
    if (!t_refusedRaw.isEmpty() && t_refusedIn == t_action && text.contains(t_refusedRaw) &&
        !namesRefusal(text))
        return t_failureText;
    return text;
}

Connection::Connection()
    : m_errors(std::make_shared<ado::Errors>()) {}

Connection::~Connection() = default;

void Connection::addError(long number, const QString& description, long nativeError, const QString& sqlState,
                          const QString& source, const QString& column) {
    if (namesLostLink(description)) t_lostText = t_failureText = description;
    // A read-only run's own limits are the caller's to tell, as the server words them.
    const bool ownLimit =
        t_ownRefusals > 0 && (sqlState == QLatin1String("25006") || sqlState == QLatin1String("57014"));
    if (!ownLimit && !sqlState.isEmpty()) {
        const QString words = refusalWords(sqlState, serverOf(m_connectionString));
        if (!words.isEmpty()) {
            ++t_refusals;
            t_failureText = words;
            t_refusedIn = t_action;
            t_refusedRaw = description;
        }
    }
    m_errors->Append({number, description, nativeError, sqlState,
                      source.isEmpty() ? detail::kDataLayerSource : source, column});
}

QString detail::lostLinkText(const Connection& connection, bool unconfirmed) {
    const QString lost = lostLinkStart(connection.ConnectionString());
    if (unconfirmed)
        return lost +
               QStringLiteral(" before it confirmed the changes: they may have been stored. Look for them "
                              "before entering them again. The connection is opened again with your next "
                              "action.");
    if (actionStored())
        return lost +
               QStringLiteral(" after your changes were stored. It is opened again with your next action; "
                              "the rest of the last one was not done.");
    return lost +
           QStringLiteral(". It is opened again with your next action; nothing was saved from the last one.");
}

void Connection::linkLost() {
    markLost();
    ++t_lostFailures;
}

void Connection::markLost() {
    // The transaction levels stay until the caller ends them: the server has rolled them back,
    // and a new session must not take the rest of their work as if it were on its own.
    m_linkLost = true;
    m_lostInAction = t_action;
    ++t_lostLinks;
}

void Connection::storeConfirmed() {
    t_storedIn = t_action;
}

bool Connection::backendOpen() const {
    return m_backend && m_backend->isOpen();
}

bool Connection::LinkLost() const {
    return m_linkLost || (m_backend && m_backend->linkBroken());
}

void Connection::noticeBrokenLink() {
    // Broken under a statement of the layer's own (no caller saw it fail): lost all the same, or
    // the connection would count as closed on purpose and never be opened again.
    if (!m_linkLost && m_backend && m_backend->linkBroken()) markLost();
}

ObjectState Connection::State() const {
    return backendOpen() || LinkLost() ? ObjectState::Open : ObjectState::Closed;
}

bool Connection::Reopen() {
    if (backendOpen()) return true;
    m_errors->Clear();
    return mayOpenAgain() && openAgain();
}

bool Connection::mayOpenAgain(const QString& source) {
    noticeBrokenLink();
    if (!m_linkLost) return refuseClosed(source);
    // Not in the action whose statement found it lost: the rest of a sequence that failed
    // half-way would go on on a new session (a press whose focus change met the loss, then its
    // click). Nor twice in one action: a server that does not answer is news once a press. Nor
    // inside a transaction not yet ended: its work is gone with the session.
    if (m_transactionLevel > 0 || m_lostInAction == t_action) {
        m_lostInAction = t_action;
        return refuseLost();
    }
    return true;
}

bool Connection::openAgain() {
    m_lostInAction = t_action;
    ++t_lostLinks;
    const QString text = m_connectionString;
    bool ok = Open(text, m_openUser, m_openPassword);
    QString notStarted;
    if (!ok && m_serverStarter && m_errors->NativeError() == native::ServerNotFound &&
        m_serverStarter(&notStarted))
        ok = Open(text, m_openUser, m_openPassword);
    if (ok) return true;
    ++t_lostFailures;
    // Said in words as a lost link, the numbers as they came: a server set up again since (its
    // logins given new passwords, its databases made anew) refuses what it took before.
    QString why;
    switch (m_errors->NativeError()) {
    case native::ServerNotFound:
        why = notStarted.isEmpty()
                  ? QStringLiteral(" and the server does not answer yet. It is opened again with your next "
                                   "action; nothing was saved from the last one.")
                  : QStringLiteral(" and the server does not answer.\n%1\nNothing was saved from the last "
                                   "action; the connection is opened again with your next one.")
                        .arg(notStarted);
        break;
    case native::LoginFailed:
        why =
            QStringLiteral(", and the server refused the login %1 as it was opened again. Nothing was saved "
                           "from the last action. Ask whoever runs the server for the login's password, "
                           "then do it again.")
                .arg(m_openUser.isEmpty() ? ado::ConnectionString(text).value({"user id", "uid", "user"})
                                          : m_openUser);
        break;
    case native::CannotOpenDatabase:
        why = QStringLiteral(", and the server no longer opens the database %1. Nothing was saved from the "
                             "last action. Ask whoever runs the server about the database, then do it again.")
                  .arg(ado::ConnectionString(text).value({"initial catalog", "database"}));
        break;
    default:
        return false;
    }
    const Error first = m_errors->Item(0);
    m_errors->Clear();
    addError(first.Number, lostLinkStart(text) + why, first.NativeError, first.SQLState);
    return false;
}

bool Connection::ensureOpen(const QString& source) {
    if (backendOpen()) {
        if (m_usedInAction == t_action) return true;
        m_usedInAction = t_action;
        if (m_transactionLevel > 0 || m_backend->stillOpenWhileIdle()) return true;
        // Ended by the server before this action sent anything (restarted while the user was
        // away): nothing of the action is on it, so a new session takes it, unseen by the user.
        if (Open(m_connectionString, m_openUser, m_openPassword)) return true;
        m_errors->Clear();
        markLost();
        return refuseLost();
    }
    m_usedInAction = t_action;
    return mayOpenAgain(source) && openAgain();
}

bool Connection::refuseClosed(const QString& source) {
    addError(err::InvalidConnection, QStringLiteral("Operation is not allowed when the object is closed."), 0,
             {}, source.isEmpty() ? QStringLiteral("ADODB.Connection") : source);
    return false;
}

bool Connection::refuseLost() {
    ++t_lostFailures;
    addError(err::ProviderFailed, detail::lostLinkText(*this, false), native::CommunicationLink,
             QStringLiteral("08S01"));
    return false;
}

QString Connection::ConnectionString() const {
    const ado::ConnectionString cs(m_connectionString);
    if (cs.value({"persist security info"}).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return m_connectionString;
    return cs.withoutPassword();
}

void Connection::SetConnectionString(const QString& text) {
    m_connectionString = text;
}

QString Connection::DefaultDatabase() const {
    return m_backend ? m_backend->database() : QString();
}

ado::Engine Connection::Engine() const {
    return m_backend ? m_backend->engine() : ado::Engine::None;
}

bool Connection::Open(const QString& connectionString, const QString& userId, const QString& password) {
    m_errors->Clear();
    if (backendOpen()) {
        addError(err::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."), 0, {},
                 QStringLiteral("ADODB.Connection"));
        return false;
    }
    m_backend.reset();
    m_transactionLevel = 0;
    // Opened again without a text: with the user and password given to the last open too.
    if (!connectionString.isEmpty() || !userId.isEmpty() || !password.isEmpty()) {
        m_openUser = userId;
        m_openPassword = password;
    }
    if (!connectionString.isEmpty()) m_connectionString = connectionString;
    const ado::ConnectionString cs(m_connectionString);
    const QString provider = cs.value({"provider"});
    const QString source = cs.value({"data source", "server", "address", "addr", "network address"});
    bool ok = false;
    if (provider.startsWith(QLatin1String("microsoft.jet.oledb"), Qt::CaseInsensitive) ||
        provider.startsWith(QLatin1String("microsoft.ace.oledb"), Qt::CaseInsensitive)) {
        m_backend = detail::makeSqliteBackend(*this, source, &ok);
    } else {
        const QString user =
            (m_openUser.isEmpty() ? cs.value({"user id", "uid", "user"}) : m_openUser).toLower();
        const QString pwd = m_openPassword.isEmpty() ? cs.value({"pwd", "password"}) : m_openPassword;
        const QString database = cs.value({"initial catalog", "database"}).toLower();
        const QString timeout = cs.value({"connect timeout", "connection timeout", "timeout"});
        if (!timeout.isEmpty()) m_connectTimeout = timeout.toInt();
        const QString application = cs.value({"application name", "app"});
        const auto endpoint = server::ServerCatalogue().resolve(source);
        if (!endpoint) {
            addError(
                err::ProviderFailed,
                QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access "
                               "denied. (No server is known by the name \"%1\".)")
                    .arg(source),
                native::ServerNotFound, QStringLiteral("08001"));
            return false;
        }
        m_backend = detail::makePgBackend(*this, endpoint->host, endpoint->port, database, user, pwd,
                                          m_connectTimeout, application, &ok);
    }
    if (!ok) m_backend.reset();
    if (ok) m_linkLost = false;
    return ok;
}

void Connection::Close() {
    if (m_backend) m_backend->close();
    m_backend.reset();
    m_transactionLevel = 0;
    m_linkLost = false;
}

namespace {

bool requireOpen(Connection& c) {
    return c.ensureOpen();
}

RecordsetPtr resultOf(detail::ExecResult& result, const ConnectionPtr& connection, long* recordsAffected) {
    if (recordsAffected) *recordsAffected = result.affected;
    auto rs = std::make_shared<Recordset>();
    if (result.store) {
        result.store->indexNames();
        rs->attachResult(result.store, connection, CursorType::ForwardOnly, LockType::ReadOnly);
    }
    return rs;
}

} // namespace

RecordsetPtr Connection::Execute(const QString& sql, long* recordsAffected, CommandType type) {
    m_errors->Clear();
    if (recordsAffected) *recordsAffected = -1;
    if (type == CommandType::StoredProc) {
        Command cmd;
        cmd.SetActiveConnection(shared_from_this());
        cmd.SetCommandText(sql);
        cmd.SetCommandType(CommandType::StoredProc);
        return cmd.Execute(recordsAffected);
    }
    if (!requireOpen(*this)) return nullptr;
    const QString text = type == CommandType::Table || type == CommandType::TableDirect
                             ? QStringLiteral("SELECT * FROM ") + sql
                             : sql;
    detail::ExecResult result;
    if (!m_backend->execute(text, nullptr, false, 0, result)) return nullptr;
    return resultOf(result, shared_from_this(), recordsAffected);
}

RecordsetPtr Connection::Execute(const QString& sql, const QVariantList& params, long* recordsAffected) {
    m_errors->Clear();
    if (recordsAffected) *recordsAffected = -1;
    if (!requireOpen(*this)) return nullptr;
    detail::ExecResult result;
    if (!m_backend->execute(sql, &params, false, 0, result)) return nullptr;
    return resultOf(result, shared_from_this(), recordsAffected);
}

bool Connection::BeginTrans() {
    m_errors->Clear();
    if (!requireOpen(*this)) return false;
    if (!m_backend->begin(m_transactionLevel + 1)) return false;
    ++m_transactionLevel;
    return true;
}

bool Connection::CommitTrans() {
    return endTransaction(true);
}

bool Connection::RollbackTrans() {
    return endTransaction(false);
}

bool Connection::endTransaction(bool commit) {
    m_errors->Clear();
    if (!backendOpen()) noticeBrokenLink();
    if (!backendOpen() && !m_linkLost) return requireOpen(*this);
    if (m_transactionLevel == 0) {
        addError(err::NoTransaction, QStringLiteral("No transaction is active."), 0, QStringLiteral("25000"),
                 QStringLiteral("ADODB.Connection"));
        return false;
    }
    if (!backendOpen()) {
        // The server ended the transaction with the session: its work is gone.
        --m_transactionLevel;
        if (!commit) return true;
        return refuseLost();
    }
    const bool ok = commit ? m_backend->commit(m_transactionLevel) : m_backend->rollback(m_transactionLevel);
    // A failed commit has rolled back (or the link broke): the level is gone either way.
    if (m_transactionLevel > 0) --m_transactionLevel;
    return ok;
}

Transaction::Transaction(ConnectionPtr connection)
    : m_connection(std::move(connection)) {
    m_active = m_connection && m_connection->BeginTrans();
}

Transaction::~Transaction() {
    if (!m_active) return;
    // Keep the errors of the failure that made the guard roll back.
    const ado::Errors saved = m_connection->Errors();
    m_connection->RollbackTrans();
    if (!saved.isEmpty()) m_connection->Errors() = saved;
}

bool Transaction::commit() {
    if (!m_active) return false;
    m_active = false;
    return m_connection->CommitTrans();
}

bool Transaction::rollback() {
    if (!m_active) return false;
    m_active = false;
    return m_connection->RollbackTrans();
}

} // namespace ado
