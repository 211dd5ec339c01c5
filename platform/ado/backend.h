#pragma once
// Inside the data-access layer: the rows a statement read, and the engine
// that runs statements. Not for callers outside platform/ado.

#include "platform/ado/connection.h"
#include "platform/ado/copy.h"
#include "platform/ado/types.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace ado::detail {

// The Source of the errors this layer raises.
inline const QString kDataLayerSource = QStringLiteral("Corvane data layer");

// A connection's link lost, in the users' words: its server's name, and what became of the
// action; `unconfirmed`: the server may have stored changes it did not confirm.
QString lostLinkText(const Connection& connection, bool unconfirmed);

// How text from the engine becomes a value.
enum class Kind : quint8 {
    Text,
    Int16,
    Int32,
    Int64,
    Bool,
    Currency, // exact, four decimals
    Double,
    Date,
    DateTime,
    Time, // on the platform's base date
    Bytes,
    Variant, // whatever the engine holds (SQLite expressions, columns built in memory)
};

struct Column {
    QString name;
    DataType type = DataType::Variant;
    Kind kind = Kind::Variant;
    long definedSize = 0;
    int precision = 0;
    int scale = 0;
    long attributes = FieldIsNullable;
    int table = -1;      // index into Store::tables; -1 when the column cannot be written
    QString baseName;    // the column's name in its table
    bool key = false;    // part of the table's key
    bool compare = true; // takes part in the optimistic check
    bool exact = true;   // the engine stores a value of its kind as given (no rounding, no precision lost)
    int digits = -1;     // decimals the engine keeps (money, seconds); -1 for all
};

struct BaseTable {
    QString name; // quoted for SQL
    std::vector<int> keyColumns;
};

// A row changed or added since the statement read it.
struct RowData {
    std::vector<QVariant> values;
    // The engine's own form of each value as last read or written, for the optimistic check.
    std::vector<QVariant> originals;
};

struct Row {
    int src = -1; // row of the source, -1 for a row added here
    std::unique_ptr<RowData> data;
    bool deleted = false;
};

// Rows as the engine gave them, converted when read.
class Source {
public:
    virtual ~Source() = default;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    virtual QVariant original(int row, int column) const = 0;
};

// The rows a recordset and its clones share.
struct Store {
    std::vector<Column> columns;
    std::vector<BaseTable> tables;
    std::shared_ptr<Source> source;
    std::vector<Row> rows;
    QHash<QString, int> byName;            // lower-case name -> first column of that name
    QHash<QByteArray, QString> statements; // write-back statements by shape
    quint64 version = 1;                   // raised when rows are added or deleted
    // What was run, for Requery.
    QString sql;
    QVariantList params;
    bool withParams = false;
    CommandType commandType = CommandType::Text;

    QVariant value(int row, int column) const {
        const Row& r = rows[static_cast<size_t>(row)];
        if (r.data) return r.data->values[static_cast<size_t>(column)];
        return source ? source->value(r.src, column) : QVariant();
    }
    QVariant original(int row, int column) const {
        const Row& r = rows[static_cast<size_t>(row)];
        if (r.data) return r.data->originals[static_cast<size_t>(column)];
        return source ? source->original(r.src, column) : QVariant();
    }
    // Gives the row its own copy of its values, so that they can change.
    RowData& materialize(int row);
    void indexNames();
};

struct ExecResult {
    std::shared_ptr<Store> store; // rows, when the statement gave any
    long affected = -1;
};

// The values a write-back statement returned, for the columns it was asked for. Only the
// values the caller does not know already (wanted, when given) are converted.
struct Returned {
    std::vector<bool> wanted;
    std::vector<QVariant> values;
    std::vector<QVariant> originals;
    bool hasRow = false;
    bool want(size_t i) const { return wanted.empty() || wanted[i]; }
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual ado::Engine engine() const = 0;
    virtual bool isOpen() const = 0;
    // The session is gone though nobody was told: a statement the layer ran for itself found it so.
    virtual bool linkBroken() const { return false; }
    // Reads what the server sent while the session was idle: false when it has ended the session
    // (a restart, a stop) before anything more was sent on it.
    virtual bool stillOpenWhileIdle() { return isOpen(); }
    virtual void close() = 0;
    virtual QString database() const = 0;

    // Runs caller SQL (translated to the engine's dialect first). With params, "?" marks them.
    // forUpdate: find the base tables and keys so that changes can be written back.
    virtual bool execute(const QString& sql, const QVariantList* params, bool forUpdate, int maxRows,
                         ExecResult& out) = 0;
    // Runs a statement this layer built ("?" placeholders, engine dialect, quoted names). When
    // returning is not empty the statement ends in RETURNING and the row comes back converted
    // like those store columns.
    virtual bool write(const QString& sql, const std::vector<QVariant>& params, const Store& store,
                       const std::vector<int>& returning, Returned* out, long* affected) = 0;
    // The engine's own form of a value just written to a column, when it can be known without
    // reading the row back (false: ask for it with RETURNING).
    virtual bool originalOf(const Column&, const QVariant&, QVariant*) const { return false; }
    // Both engines quote names the standard way.
    static QString quote(const QString& identifier);

    virtual bool begin(int level) = 0;
    virtual bool commit(int level) = 0;
    virtual bool rollback(int level) = 0;
    // A statement of the current transaction failed: it can only be rolled back.
    virtual bool transactionFailed() const = 0;
    // Drops every statement the session holds prepared, the write-back cache's and any other,
    // so that the next write-back prepares its own again.
    virtual void forgetPreparedStatements() {}

    // COPY into a table (names already folded and quoted). False when the engine has none or
    // it failed; the owner's errors say why.
    virtual bool copyIn(const QString& table, const QStringList& columns, const CopySource& source,
                        long* copied);

    // A stored procedure: answers whether it returns a table (rows), and runs it.
    virtual bool procedureReturnsRows(const QString& name, bool* returnsRows) = 0;
    // Runs the call execute would, taking it for a write: a procedure may change rows whatever
    // its text says.
    virtual bool callProcedure(const QString& sql, const QVariantList& params, ExecResult& out) {
        return execute(sql, &params, false, 0, out);
    }
};

// `application` names the session in the server's list of sessions (the program's name when empty).
std::unique_ptr<Backend> makePgBackend(Connection& owner, const QString& host, int port,
                                       const QString& database, const QString& user, const QString& password,
                                       int timeout, const QString& application, bool* ok);
std::unique_ptr<Backend> makeSqliteBackend(Connection& owner, const QString& file, bool* ok);

// Whether the values given match the placeholders found; records the error when not.
bool placeholdersMatch(Connection& owner, int found, qsizetype given, const QString& source);

// Converts a value to the kind of a column (Null stays Null); false when it cannot.
bool coerce(const QVariant& in, Kind kind, QVariant* out);
// Whether text set into a column of this kind is read as a value (dates, times, numbers,
// truth values), and that reading: blank is Null, a date or time as vb::parseDate reads it, a
// number or truth value as the language's conversions read it; false when the text is none.
bool readsText(Kind kind);
bool readText(const QString& text, Kind kind, QVariant* out);
// The refusal of a text that a column of the type cannot hold; see ado::ConversionRefusal.
QString conversionRefusal(const QString& text, DataType type, const QString& caption);
// Whether a value read from typed text lies in the range the refusal names: singles within
// seven digits, four-decimal numbers below a million million.
bool typedValueFits(const QVariant& value, DataType type);
Kind kindOf(DataType type);

} // namespace ado::detail

namespace ado::detail {

// A value in PostgreSQL's own text form, bound as it stands (the optimistic check).
struct RawText {
    QByteArray text;
};

// A value as a field of COPY's text format: backslash, tab, CR and LF escaped, Null as \N.
void appendCopyField(QByteArray& out, const QVariant& value);

// PostgreSQL text output to a value of the given kind (never Null: the caller checks).
QVariant fromPgText(const char* text, int length, Kind kind);
// A value as PostgreSQL text input; false for Null.
bool toPgText(const QVariant& value, QByteArray* out);
// Decimal text ("-12.34567") to currency, rounded half to even at the fourth decimal;
// false when it is not a number or does not fit.
bool parseCurrency(const char* text, int length, qint64* raw);
// "2024-03-01", "2024-03-01 08:30:00.123456", "08:30:00" (on the base date), with an
// optional zone ("+02", "-05:30") converted to local time.
QDateTime parseDateTime(const char* text, int length, bool* ok);
// The engines' text form of a date and time.
QString dateTimeText(const QDateTime& value);

} // namespace ado::detail

Q_DECLARE_METATYPE(ado::detail::RawText)
