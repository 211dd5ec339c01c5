#include "fennic/frame/basdatabase.h"

#include "corvane/security.h"
#include "corvane/servers.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basfennic.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"

#include <QRegularExpression>

#include <cstdlib>
#include <tuple>

namespace fennic {

namespace {

// connection is never null: it starts as a closed one, and each place that replaces it stores
// either a checked or a newly created connection. Code below calls Errors() on it without a test,
// so a new assignment must keep this rule.
struct DatabaseState {
    ado::ConnectionPtr connection = ado::Connection::create();
    QString connectionText;
    QString openConnectionString;
    long lastRecordsAffected = 0;
};

quint64 g_readFailures = 0;

DatabaseState& state() {
    static DatabaseState s;
    return s;
}

// A plain function pointer, so a replacement cannot capture anything. It may also return, unlike
// std::exit.
void (*g_end)(int) = [](int code) { std::exit(code); };

bool linkLost() {
    const ado::ConnectionPtr& c = state().connection;
    return c && c->LinkLost();
}

// The number a part begins with, 0 when it begins with none.
int leadingNumber(const QString& part) {
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d+)?"));
    const auto m = number.match(part);
    return m.hasMatch() ? qRound(m.captured(0).trimmed().toDouble()) : 0;
}

// The three public execute routines end here. True means rows changed, not merely that the
// statement ran: an UPDATE that matches no row succeeds and still answers false.
bool run(const QString& sql, const QVariantList& params, bool showError) {
    DatabaseState& s = state();
    s.lastRecordsAffected = 0;
    long affected = 0;
    // Old errors go first, so that the error box and the callers that read the errors afterwards
    // see those of this statement.
    s.connection->Errors().Clear();
    const ado::RecordsetPtr rs = params.isEmpty() ? s.connection->Execute(sql, &affected)
                                                  : s.connection->Execute(sql, params, &affected);
    if (!rs) {
        if (showError) ShowAppError(appErrorOf(s.connection->Errors()));
        return false;
    }
    s.lastRecordsAffected = affected;
    return affected > 0;
}

} // namespace

ado::ConnectionPtr DbConnection() {
    return state().connection;
}

QString ConnectionText() {
    return state().connectionText;
}

// Changes the text only, not the connection. ConnectionStatus takes an empty text as not
// connected, so clearing it changes what the status bar says.
void SetConnectionText(const QString& text) {
    state().connectionText = text;
}

QString OpenConnectionString() {
    return state().openConnectionString;
}

// A null connection puts the state back to a closed connection with empty texts. The database's
// version is not checked here.
void UseConnection(const ado::ConnectionPtr& connection, const QString& server, const QString& database) {
    DatabaseState& s = state();
    s.connection = connection ? connection : ado::Connection::create();
    s.openConnectionString =
        connection ? QStringLiteral("data source=") + server + QStringLiteral(";") : QString();
    s.connectionText = connection
                           ? QStringLiteral("Server: ") + server + QStringLiteral(" Database: ") + database
                           : QString();
}

void SetProgramEnd(void (*end)(int)) {
    g_end = end;
}

void EndProgram(int code) {
    g_end(code);
}

bool OpenDatabase(QString& database, QString& server) {
    DatabaseState& s = state();
    for (;;) {
        s.connectionText.clear();
        s.openConnectionString.clear();
        s.connection = ado::Connection::create();
        QString srv = database.isEmpty() || server.isEmpty() ? QString() : server;
        QString db = database.isEmpty() || server.isEmpty() ? QString() : database;
        corvane::Security security;
        const QString text = security.dbConnStrMSDE(QStringLiteral("Fennic"), Settings().FileName(), srv, db,
                                                    false, {}, {}, {});
        if (text.isEmpty()) return false;
        const ado::ConnectionPtr connection = security.dbConn();
        if (!connection || connection->State() != ado::ObjectState::Open) {
            forms::msgBox(QStringLiteral("Open Database Error: 0 - no connection"), forms::Buttons::OK,
                          forms::Icon::None, QStringLiteral("Fennic"));
            return false;
        }
        s.openConnectionString = text;
        s.connection = connection;
        if (!CheckDatabaseVersion(5, 0, 0, corvane::serverLine(srv, db))) {
            // OK in the version box: the picker again, with nothing chosen.
            s.openConnectionString.clear();
            s.connection = ado::Connection::create();
            database.clear();
            server.clear();
            continue;
        }
        // The library hands back the names it used; its connection text quotes them.
        server = srv;
        database = connection->DefaultDatabase();
        if (database.isEmpty()) database = db;
        Settings().WriteString(QStringLiteral("SETTINGS"), QStringLiteral("CATALOG"), database);
        Settings().WriteString(QStringLiteral("SETTINGS"), QStringLiteral("SERVER"), server);
        s.connectionText = QStringLiteral("Server: ") + server + QStringLiteral(" Database: ") + database;
        return true;
    }
}

// Missing parts and parts without a leading number read as 0. "5.01.00" gives 5, 1, 0 and "5.2"
// gives 5, 2, 0.
VersionParts ParseVersion(const QString& version) {
    VersionParts v;
    if (!version.contains(QLatin1Char('.'))) return v;
    const QStringList parts = version.split(QLatin1Char('.'));
    v.major = leadingNumber(parts.value(0));
    v.minor = parts.size() > 1 ? leadingNumber(parts.value(1)) : 0;
    v.patch = parts.size() > 2 ? leadingNumber(parts.value(2)) : 0;
    return v;
}

// The test for a dot is repeated here because ParseVersion answers 0, 0, 0 for such a text, which
// would pass a requirement of 0, 0, 0.
bool VersionAccepted(const QString& version, int major, int minor, int patch) {
    if (!version.contains(QLatin1Char('.'))) return false;
    const VersionParts v = ParseVersion(version);
    // Compares major first, then minor, then patch. Against 5, 0, 0 the text "5.01.00" passes on
    // its minor part, while "4.99.0" fails on the major part whatever follows.
    return std::tie(v.major, v.minor, v.patch) >= std::tie(major, minor, patch);
}

QString VersionRefusalText(const QString& version, const QString& tried) {
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("You are trying to connect to a prior year database (version ") + version +
           QStringLiteral(").  ") +
           QStringLiteral("This version of Fennic requires a 2005 database (version 5.01.00 or greater).") +
           br + br + QStringLiteral("Options:") + br +
           QStringLiteral(
               "1)  If you're using a 2004 database (version 4.xx) you must upgrade it using the Lurra "
               "(Lurra) utility.  ") +
           QStringLiteral("Select the Cancel button below.") + br + br +
           QStringLiteral(
               "2)  If you're trying to open a 2005 database, select the OK button below and let Corvane "
               "check for existing servers/databases.  ") +
           QStringLiteral(
               "Once this is done, the Server and Database Selection window will appear.  Select or type "
               "the server name with \\Corvane at the end ") +
           QStringLiteral(
               "(eg. FIRELAPTOP\\CORVANE), then select or type the database name and select the OK "
               "button.") +
           (tried.isEmpty() ? QString() : br + br + tried);
}

bool CheckDatabaseVersion(int major, int minor, int patch, const QString& tried) {
    const QString version = GetDatabaseVersion();
    if (VersionAccepted(version, major, minor, patch)) return true;
    const forms::Answer a = forms::msgBox(VersionRefusalText(version, tried), forms::Buttons::OKCancel,
                                          forms::Icon::None, QStringLiteral("Incorrect Database Version"));
    if (a == forms::Answer::Cancel) EndProgram(0);
    return false;
}

// Reads the first row only. CloseRecordset takes the null of a failed read as well, so no separate
// path is needed.
QString GetDatabaseVersion() {
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT Version FROM Version WHERE UPPER(Module) = ?"), {QStringLiteral("DATABASE")});
    QString version;
    if (rs && !rs->Eof()) version = rs->Value(0).toString();
    CloseRecordset(rs);
    return version;
}

// Answers null without a box or a count when no connection is open. Rows come forward-only and
// read-only: a caller walks them once and cannot write through them.
ado::RecordsetPtr OpenRecordset(const QString& sql, const QVariantList& params) {
    const ado::ConnectionPtr& c = state().connection;
    if (!c || c->State() != ado::ObjectState::Open) return nullptr;
    auto rs = ado::Recordset::create();
    const bool ok = params.isEmpty()
                        ? rs->Open(sql, c, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)
                        : rs->Open(sql, c, params, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
    if (!ok || rs->State() != ado::ObjectState::Open) {
        // Counted before the box is shown, so the count is right even when the box is held back.
        ++g_readFailures;
        TellLostOrRefused();
        return nullptr;
    }
    return rs;
}

quint64 ReadFailures() {
    return g_readFailures;
}

// The type has no effect: the rows come forward-only and read-only, as from OpenRecordset.
ado::RecordsetPtr OpenRecordsetType(const QString& sql, const QString& type, const QVariantList& params) {
    Q_UNUSED(type);
    return OpenRecordset(sql, params);
}

// Also empties the caller's pointer, so a second call on it does nothing.
void CloseRecordset(ado::RecordsetPtr& rs) {
    if (rs && rs->State() == ado::ObjectState::Open) rs->Close();
    rs.reset();
}

bool ExecuteCommand(const QString& sql, const QVariantList& params) {
    return run(sql, params, false);
}

bool ExecuteSQL(const QString& sql, const QVariantList& params) {
    return run(sql, params, false);
}

bool ExecuteSQLWithError(const QString& sql, const QVariantList& params) {
    return run(sql, params, true);
}

// With a transaction already open, write simply runs inside it and the commit stays with whoever
// opened it. Otherwise the answer of write decides: false skips the commit, and a write that
// passes on ExecuteSQL's answer gives false when no row changed.
bool WriteInTransaction(const std::function<bool()>& write) {
    const ado::ConnectionPtr c = state().connection;
    if (!c || c->TransactionLevel() > 0) return write();
    ado::Transaction t(c);
    if (!t.ok()) return false;
    if (!write()) return false;
    // Taken before the commit and put back after it, so that RecordsAffected reports the rows of
    // the write itself.
    const long affected = state().lastRecordsAffected;
    if (!t.commit()) {
        state().lastRecordsAffected = 0;
        return false;
    }
    state().lastRecordsAffected = affected;
    return true;
}

long RecordsAffected() {
    return state().lastRecordsAffected;
}

QString FixQuotes(const QString& text) {
    QString t = text;
    return t.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString QuoteOrNull(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("NULL");
    return QLatin1Char('\'') + FixQuotes(text) + QLatin1Char('\'');
}

bool MayTellFailure() {
    // The kit's boxes that name the lost link take it as told: the box this allows says it.
    return !linkLost() || !forms::failureToldInAction();
}

bool LinkLost() {
    return linkLost();
}

// True means there was a loss or a refusal, even when the box was held back because this action
// has already told it.
bool TellLostOrRefused() {
    const QString words = ado::serverFailureWords(state().connection->Errors());
    if (!linkLost() && words.isEmpty()) return false;
    if (MayTellFailure())
        forms::msgBox(linkLost() ? state().connection->Errors().Description() : words, forms::Buttons::OK,
                      forms::Icon::Exclamation, QStringLiteral("Fennic"));
    return true;
}

// The column is placed into the SQL as it stands, so it must be a column name or expression, not a
// typed value.
QString ExactNumber(const QString& column) {
    // The server writes a single the shortest way that reads back as the same value: the data
    // layer pins that setting on every session it opens.
    return QStringLiteral("CAST(CAST(%1 AS text) AS numeric)").arg(column);
}

// With the link up the box shows on each call; only the lost link is limited to once per action.
void TellFailure(const QString& text) {
    if (!linkLost()) {
        // A refusal of the server says why after the window's text.
        const QString words = ado::serverFailureWords(state().connection->Errors());
        forms::msgBox(words.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + words);
        return;
    }
    if (!MayTellFailure()) return;
    const QString why = state().connection->Errors().Description();
    forms::msgBox(why.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + why);
}

// A null control answers false without adding to the failure count.
bool ConnectDataControl(forms::DataControl* control) {
    if (!control) return false;
    control->setConnection(state().connection);
    if (control->refresh()) return true;
    ++g_readFailures;
    return false;
}

// True when nothing was open. The state gets a fresh closed connection even when closing failed,
// so later statements cannot reach the old one through it.
bool CloseDatabase() {
    DatabaseState& s = state();
    bool ok = true;
    if (s.connection && s.connection->State() == ado::ObjectState::Open) {
        s.connection->Close();
        ok = s.connection->State() == ado::ObjectState::Closed;
    }
    s.connection = ado::Connection::create();
    return ok;
}

} // namespace fennic
