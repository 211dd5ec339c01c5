// SQLite standing in for the legacy single-file desktop database.

#include "platform/ado/backend.h"
#include "platform/ado/dialect.h"
#include "platform/ado/sqlitefunctions.h"
#include "platform/vb/currency.h"
#include "platform/vb/vbdate.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace ado::detail {

namespace {

// Goes with each error this backend reports, both those it words itself and those taken from
// SQLite.
const QString kSource = QStringLiteral("Microsoft JET Database Engine");

// Dates are kept as text that sorts and compares in time order.
QString sqliteDateText(const QDateTime& dt) {
    // Year first and each part at a fixed width, so plain text comparison gives time order:
    // "2024-03-01 09:00:00" sorts before "2024-03-01 10:00:00".
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads by the storage class of this one value, not by the column's declared type, because SQLite
// lets a column hold different classes from row to row. The text or blob is copied into the Qt
// value, since SQLite's pointer is good only until the next step or finalize. SQLITE_NULL falls to
// the default and gives an invalid QVariant, which counts as Null.
QVariant readRaw(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, c);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                 sqlite3_column_bytes(st, c));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    default:
        return {};
    }
}

// Turns a stored value into the type the column promises. It is applied when a value is asked for,
// so the raw value stays available beside it. Null stays Null for every kind.
QVariant fromRaw(const QVariant& raw, Kind kind) {
    if (raw.isNull()) return {};
    const int type = raw.userType();
    switch (kind) {
    case Kind::Variant:
        if (type == QMetaType::LongLong) {
            const qint64 v = raw.toLongLong();
            // A value that fits 32 bits is answered as int, a larger one stays 64-bit: 7 becomes
            // an int, 3000000000 does not.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return static_cast<int>(v);
        }
        return raw;
    case Kind::Bool:
        // Text counts as True only when it is "true" in either case, "1" or "-1"; other text is
        // False. For the other storage classes any number but zero is True, so both 1 and -1 read
        // as True.
        return type == QMetaType::QString
                   ? QVariant(raw.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                              raw.toString() == QLatin1String("1") || raw.toString() == QLatin1String("-1"))
                   : QVariant(raw.toDouble() != 0);
    case Kind::Date:
    case Kind::DateTime:
    case Kind::Time:
        if (type == QMetaType::QString) {
            const QByteArray text = raw.toString().toLatin1();
            bool ok = false;
            const QDateTime dt = parseDateTime(text.constData(), static_cast<int>(text.size()), &ok);
            // Text that does not parse as a date reads as Null here, while the source's original()
            // still answers the text itself.
            return ok ? QVariant(dt) : QVariant();
        }
        // A date stored as a number is taken as days from 1899-12-30 with the time as the
        // fraction: 1.5 is noon on 1899-12-31.
        return vb::fromOADate(raw.toDouble());
    default: {
        QVariant out;
        // A value that cannot be converted to the declared kind is passed on as stored rather than
        // lost, so a caller may meet text in a column declared as a number.
        return coerce(raw, kind, &out) ? out : raw;
    }
    }
}

// The rows of one result, held as raw values in a single flat vector and converted only on
// reading. The number of kinds is the number of columns, so raw must hold exactly rows times kinds
// values.
class SqliteSource : public Source {
public:
    SqliteSource(std::vector<QVariant> raw, std::vector<Kind> kinds, int rows)
        : m_raw(std::move(raw))
        , m_kinds(std::move(kinds))
        , m_rows(rows) {}
    int rowCount() const override { return m_rows; }
    QVariant value(int row, int column) const override {
        return fromRaw(original(row, column), m_kinds[static_cast<size_t>(column)]);
    }
    // The value as SQLite stored it, before any conversion. Rows lie one after the other: with
    // three columns, row 2, column 1 is at 2 * 3 + 1 = 7. Neither index is checked.
    QVariant original(int row, int column) const override {
        return m_raw[static_cast<size_t>(row) * m_kinds.size() + static_cast<size_t>(column)];
    }

private:
    std::vector<QVariant> m_raw;
    std::vector<Kind> m_kinds;
    int m_rows;
};

// Derives type, kind and size from the declared type's text. The tests look for a word anywhere in
// the upper-cased declaration and the first match wins, so their order matters: BIGINT and
// SMALLINT must be tried before the plain INT that both contain. The statement must still be
// alive, as SQLite owns the names.
Column describe(sqlite3_stmt* st, int c) {
    Column col;
    col.name = QString::fromUtf8(sqlite3_column_name(st, c));
    const QString decl = QString::fromUtf8(sqlite3_column_decltype(st, c)).toUpper();
    auto has = [&](const char* s) { return decl.contains(QLatin1String(s)); };
    // An expression such as COUNT(*) has no declared type, so each of its values keeps the type it
    // was stored with.
    if (decl.isEmpty()) {
        col.type = DataType::Variant, col.kind = Kind::Variant;
    } else if (has("CHAR") || has("TEXT") || has("MEMO") || has("CLOB") || has("GUID")) {
        const qsizetype open = decl.indexOf(QLatin1Char('('));
        // For "VARCHAR(50)" the brackets are at 7 and 10, so two characters from 8 are read and
        // the size is 50. Without brackets, or with something other than a number in them, the
        // size is 0 and the column counts as long text.
        const long size =
            open > 0 ? decl.mid(open + 1, decl.indexOf(QLatin1Char(')')) - open - 1).toLong() : 0;
        col.type = size > 0 ? DataType::VarWChar : DataType::LongVarWChar;
        col.kind = Kind::Text;
        col.definedSize = size > 0 ? size : 1073741823;
    } else if (has("BIGINT")) {
        col.type = DataType::BigInt, col.kind = Kind::Int64, col.definedSize = 8;
    } else if (has("SMALLINT") || has("TINYINT") || has("SHORT") || has("BYTE")) {
        col.type = DataType::SmallInt, col.kind = Kind::Int16, col.definedSize = 2;
    } else if (has("INT") || has("LONG") || has("COUNTER") || has("AUTOINCREMENT")) {
        col.type = DataType::Integer, col.kind = Kind::Int32, col.definedSize = 4;
    } else if (has("BIT") || has("BOOL") || has("YESNO") || has("LOGICAL")) {
        col.type = DataType::Boolean, col.kind = Kind::Bool, col.definedSize = 2;
    } else if (has("MONEY") || has("CURRENCY")) {
        col.type = DataType::Currency, col.kind = Kind::Currency, col.definedSize = 8, col.precision = 19;
        col.scale = 4;
    } else if (has("DATE") || has("TIME")) {
        col.type = DataType::Date, col.kind = Kind::DateTime, col.definedSize = 8;
    } else if (has("REAL") || has("FLOA") || has("DOUB") || has("SINGLE") || has("DECIMAL") ||
               has("NUMERIC")) {
        col.type = DataType::Double, col.kind = Kind::Double, col.definedSize = 8;
    } else if (has("BLOB") || has("BINARY") || has("IMAGE") || has("OLE")) {
        col.type = DataType::LongVarBinary, col.kind = Kind::Bytes, col.definedSize = 2147483647;
    } else {
        col.type = DataType::Variant, col.kind = Kind::Variant;
    }
    return col;
}

struct SqliteTable {
    bool exists = false;
    QSet<QString> key;     // lower-case column names
    QSet<QString> notNull; // lower-case names of the columns that take no Null
};

// One SQLite file behind the Backend interface. A null m_db is the closed state, which checkOpen
// tests before statements are run. Failures are added to the owning connection's errors and
// answered with false. The owner is held by reference and must outlive this object.
class SqliteBackend : public Backend {
public:
    explicit SqliteBackend(Connection& owner)
        : m_owner(owner) {}
    ~SqliteBackend() override { close(); }

    bool open(const QString& file) {
        m_file = file;
        // Checked first so that a missing file gets a plain message with its path. The open below
        // does not pass SQLITE_OPEN_CREATE, so it would not make a new file either.
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            m_owner.addError(err::ProviderFailed, QStringLiteral("Could not find file '%1'.").arg(file), 0,
                             QStringLiteral("HY000"), kSource);
            return false;
        }
        // The message is read from the handle, so it must be taken before close() drops it. SQLite
        // usually hands out a handle even when opening fails, and that one has to be closed too.
        auto cannotOpen = [&] {
            m_owner.addError(err::ProviderFailed,
                             QStringLiteral("Cannot open the database '%1': %2")
                                 .arg(file, QString::fromUtf8(sqlite3_errmsg(m_db))),
                             0, QStringLiteral("HY000"), kSource);
            close();
            return false;
        };
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return cannotOpen();
        // When another connection holds the lock, SQLite retries for up to five seconds before a
        // statement fails as busy.
        sqlite3_busy_timeout(m_db, 5000);
        // SQLite keeps this setting per connection, not in the file, so it has to be made at each
        // open. It has no effect inside a transaction, hence its place before any BEGIN.
        sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        if (!registerSqliteFunctions(m_db)) return cannotOpen();
        return true;
    }

    ado::Engine engine() const override { return ado::Engine::SQLite; }
    bool isOpen() const override { return m_db != nullptr; }
    void close() override {
        // The v2 form accepts a handle that still has unfinalized statements and frees it once the
        // last of them is gone. A second close() finds m_db null and does nothing.
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    QString database() const override { return m_file; }

    // Runs every statement in the text, one after the other. The first that has columns supplies
    // out.store, even when it yields no rows; later ones are run but their rows are dropped. An
    // error stops the run, and what earlier statements did is not undone here. Null params skips
    // the placeholder check, and any placeholder is then bound as Null.
    bool execute(const QString& sql, const QVariantList* params, bool forUpdate, int maxRows,
                 ExecResult& out) override {
        if (!checkOpen()) return false;
        int placeholders = 0;
        const QByteArray text = dialect::toSqlite(sql, &placeholders).toUtf8();
        if (params && !placeholdersMatch(m_owner, placeholders, params->size(), kSource)) return false;
        const char* tail = text.constData();
        const char* end = tail + text.size();
        // Counts on across the statements: with two placeholders in the first and one in the
        // second, the second takes the third value.
        int nextParam = 0;
        // Stays -1 when no statement is counted, which keeps "nothing to count" apart from
        // "changed 0 rows".
        long affected = -1;
        while (tail < end) {
            sqlite3_stmt* st = nullptr;
            // SQLite compiles one statement and moves tail to the start of the next, which is what
            // drives the loop.
            if (sqlite3_prepare_v2(m_db, tail, static_cast<int>(end - tail), &st, &tail) != SQLITE_OK) {
                reportError(false);
                return false;
            }
            if (!st) continue; // white space or a comment
            const int n = sqlite3_bind_parameter_count(st);
            for (int i = 1; i <= n; ++i) {
                bind(st, i, params && nextParam < params->size() ? params->at(nextParam) : QVariant());
                ++nextParam;
            }
            const int columns = sqlite3_column_count(st);
            const bool capture = columns > 0 && !out.store;
            std::vector<QVariant> raw;
            int rows = 0;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                // Rows past the limit are stepped over, not kept, so the statement still runs to
                // its end and finishes with SQLITE_DONE. A limit of 0 keeps all rows.
                if (!capture || (maxRows > 0 && rows >= maxRows)) continue;
                for (int c = 0; c < columns; ++c)
                    raw.push_back(readRaw(st, c));
                ++rows;
            }
            if (rc != SQLITE_DONE) {
                // Reported before the finalize, while the connection still holds this statement's
                // code and message.
                reportError(false);
                sqlite3_finalize(st);
                return false;
            }
            if (capture) {
                auto store = std::make_shared<Store>();
                std::vector<Kind> kinds;
                for (int c = 0; c < columns; ++c) {
                    // The columns are described while the statement lives, and their kinds are
                    // collected in the same order, since the source finds a value's kind by its
                    // column index.
                    store->columns.push_back(describe(st, c));
                    kinds.push_back(store->columns.back().kind);
                }
                // Looking up base tables and keys costs extra queries, so it is done only for a
                // result that is to be changed.
                if (forUpdate) findBaseTables(st, *store);
                store->source = std::make_shared<SqliteSource>(std::move(raw), std::move(kinds), rows);
                store->rows.resize(static_cast<size_t>(rows));
                for (int i = 0; i < rows; ++i)
                    store->rows[static_cast<size_t>(i)].src = i;
                store->indexNames();
                out.store = store;
            } else if (columns == 0 && !sqlite3_stmt_readonly(st)) {
                // The first counted statement replaces the -1 and later ones add to it: two
                // updates of 3 and 2 rows give 5.
                affected = (affected < 0 ? 0 : affected) + sqlite3_changes(m_db);
            }
            sqlite3_finalize(st);
        }
        out.affected = affected;
        return true;
    }

    // Runs one statement for a changed row, with its values bound in order from 1. If it returns
    // columns, the i-th of them must belong to store column returning[i], whose kind converts it.
    // Both out and affected may be null.
    bool write(const QString& sql, const std::vector<QVariant>& params, const Store& store,
               const std::vector<int>& returning, Returned* out, long* affected) override {
        if (!checkOpen()) return false;
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &st, nullptr) !=
            SQLITE_OK) {
            reportError(true);
            return false;
        }
        for (size_t i = 0; i < params.size(); ++i)
            bind(st, static_cast<int>(i) + 1, params[i]);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // Only the first returned row is kept, but stepping goes on until SQLite reports the
            // statement done.
            if (!out || out->hasRow) continue;
            out->hasRow = true;
            out->values.resize(returning.size());
            out->originals.resize(returning.size());
            for (size_t i = 0; i < returning.size(); ++i) {
                // The raw value is kept for each column, while the converted one is filled in only
                // where the caller wants it.
                out->originals[i] = readRaw(st, static_cast<int>(i));
                if (out->want(i))
                    out->values[i] =
                        fromRaw(out->originals[i], store.columns[static_cast<size_t>(returning[i])].kind);
            }
        }
        if (rc != SQLITE_DONE) {
            reportError(true);
            sqlite3_finalize(st);
            return false;
        }
        sqlite3_finalize(st);
        if (affected) *affected = sqlite3_changes(m_db);
        // Autocommit is on only outside a transaction, and there the change is already permanent.
        // Inside one it can still be rolled back, so the confirmation waits for the outermost
        // commit().
        if (sqlite3_get_autocommit(m_db)) m_owner.storeConfirmed();
        return true;
    }

    // SQLite does not nest BEGIN, so level 1 is the real transaction and deeper levels are
    // savepoints named by their number: level 2 is ado_2. commit() and rollback() must be given
    // the same level to find the same name.
    bool begin(int level) override {
        return run(level <= 1 ? QByteArray("BEGIN") : "SAVEPOINT ado_" + QByteArray::number(level));
    }
    bool commit(int level) override {
        // Releasing a savepoint only merges its changes into the level around it; nothing is
        // permanent until level 1 commits.
        if (level > 1) return run("RELEASE SAVEPOINT ado_" + QByteArray::number(level));
        if (!run("COMMIT")) return false;
        m_owner.storeConfirmed();
        return true;
    }
    bool rollback(int level) override {
        if (level <= 1) return run("ROLLBACK");
        const QByteArray sp = "ado_" + QByteArray::number(level);
        // ROLLBACK TO undoes the changes but leaves the savepoint in place, so it must be released
        // as well to end the level.
        return run("ROLLBACK TO SAVEPOINT " + sp) && run("RELEASE SAVEPOINT " + sp);
    }
    // A statement that breaks a constraint normally undoes only its own changes, and the
    // transaction around it can go on.
    bool transactionFailed() const override { return false; }

    // SQLite has no stored procedures, so every name is refused with an error and the bool
    // argument is left untouched.
    bool procedureReturnsRows(const QString& name, bool*) override {
        m_owner.addError(err::FeatureNotAvailable,
                         QStringLiteral("The desktop database has no stored procedure '%1'.").arg(name),
                         native::ProcedureNotFound, QStringLiteral("42000"), kSource);
        return false;
    }

private:
    bool checkOpen() {
        if (m_db) return true;
        m_owner.addError(err::InvalidConnection,
                         QStringLiteral("Operation is not allowed when the object is closed."), 0, {},
                         kSource);
        return false;
    }

    bool run(const QByteArray& sql) {
        if (!checkOpen()) return false;
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        reportError(false);
        return false;
    }

    // Binds by the type of the value given, not by the column it is meant for. Positions count
    // from 1. A type without a case of its own goes in as its text.
    void bind(sqlite3_stmt* st, int i, const QVariant& v) {
        if (v.isNull() || !v.isValid()) {
            sqlite3_bind_null(st, i);
            return;
        }
        const int type = v.userType();
        // Tested ahead of the switch because the id of a custom type is given at run time and
        // cannot be a case label.
        if (type == qMetaTypeId<vb::Currency>()) {
            sqlite3_bind_double(st, i, v.value<vb::Currency>().toDouble());
            return;
        }
        switch (type) {
        case QMetaType::Bool:
            sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            sqlite3_bind_int64(st, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, i, v.toDouble());
            break;
        case QMetaType::QDateTime:
            bindText(st, i, sqliteDateText(v.toDateTime()));
            break;
        case QMetaType::QDate:
            // A date alone gets midnight, so it has the same form as a date with time and compares
            // correctly with one.
            bindText(st, i, sqliteDateText(QDateTime(v.toDate(), QTime(0, 0))));
            break;
        case QMetaType::QTime:
            // A time alone is put on the base date, as every stored date text has both parts.
            bindText(st, i, sqliteDateText(QDateTime(vb::baseDate(), v.toTime())));
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local array is gone before
            // the statement is stepped.
            sqlite3_bind_blob(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            bindText(st, i, v.toString());
            break;
        }
    }

    static void bindText(sqlite3_stmt* st, int i, const QString& s) {
        const QByteArray b = s.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }

    // Translates SQLite's last error into the number, native error and state the callers know. It
    // must run before another call on the connection replaces that error. write() passes true,
    // execute() and run() false, which changes only the number given for a broken constraint.
    void reportError(bool fromRecordset) {
        const int code = sqlite3_extended_errcode(m_db);
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        long number = err::ErrorsInCommand;
        long nativeError = 0;
        QString state = QStringLiteral("HY000");
        QString column;
        // The low byte of an extended code is the general one, so this catches every kind of
        // constraint: a unique violation is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
        if ((code & 0xff) == SQLITE_CONSTRAINT) {
            number = fromRecordset ? err::ProviderFailed : err::IntegrityViolation;
            state = QStringLiteral("23000");
            if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
                nativeError = native::DuplicateKey;
            else if (code == SQLITE_CONSTRAINT_NOTNULL)
                nativeError = native::NullNotAllowed;
            else
                nativeError = native::ConstraintConflict;
            // "NOT NULL constraint failed: l_state.code": one column named, a key of several not.
            const QString named = msg.section(QLatin1String(": "), 1);
            if (nativeError != native::ConstraintConflict && !named.contains(QLatin1Char(',')))
                column = named.section(QLatin1Char('.'), -1);
        } else if (msg.startsWith(QLatin1String("no such table"))) {
            nativeError = native::InvalidObject, state = QStringLiteral("42S02");
        } else if (msg.startsWith(QLatin1String("no such column"))) {
            nativeError = native::InvalidColumn, state = QStringLiteral("42S22");
        } else if (msg.contains(QLatin1String("syntax error"))) {
            nativeError = native::SyntaxError, state = QStringLiteral("42000");
        }
        m_owner.addError(number, msg, nativeError, state, kSource, column);
    }

    // Ties each result column to the table and column it comes from, then works out which tables
    // can have their rows found again by key. Columns that are expressions have no origin and stay
    // without the updatable mark.
    void findBaseTables(sqlite3_stmt* st, Store& store) {
        QHash<QString, int> tableIndex;
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            const char* table = sqlite3_column_table_name(st, c);
            const char* origin = sqlite3_column_origin_name(st, c);
            if (!table || !origin) continue;
            const QString t = QString::fromUtf8(table);
            const SqliteTable& meta = tableMeta(t);
            if (!meta.exists) continue;
            Column& col = store.columns[static_cast<size_t>(c)];
            int& ti = tableIndex[t];
            // A name new to the hash starts at 0, so the stored number is the table's index plus
            // one; the first table gets 1 and its columns get index 0.
            if (ti == 0) {
                store.tables.push_back({quote(t), {}});
                ti = static_cast<int>(store.tables.size());
            }
            col.table = ti - 1;
            col.baseName = QString::fromUtf8(origin);
            col.attributes |= FieldUpdatable;
            if (meta.notNull.contains(col.baseName.toLower())) col.attributes &= ~FieldIsNullable;
            if (meta.key.contains(col.baseName.toLower())) {
                col.key = true;
                col.attributes |= FieldKeyColumn;
            }
        }
        for (auto it = tableIndex.constBegin(); it != tableIndex.constEnd(); ++it) {
            const SqliteTable& meta = tableMeta(it.key());
            BaseTable& table = store.tables[static_cast<size_t>(it.value() - 1)];
            QSet<QString> seen;
            for (int c = 0; c < n; ++c) {
                const Column& col = store.columns[static_cast<size_t>(c)];
                // A key column selected twice is listed once, at its first position, so that the
                // count below compares distinct names.
                if (col.table == it.value() - 1 && col.key && !seen.contains(col.baseName.toLower())) {
                    seen.insert(col.baseName.toLower());
                    table.keyColumns.push_back(c);
                }
            }
            // A key is of use only when whole: with a key of two columns and one of them selected,
            // a row could match several, so the table is left without key columns.
            if (meta.key.isEmpty() || seen.size() != meta.key.size()) table.keyColumns.clear();
        }
    }

    // Asks SQLite once per table name and keeps the answer, including that of a table not found.
    // The reference points into the hash, so use it before a call with a new name can insert and
    // move the entries.
    const SqliteTable& tableMeta(const QString& table) {
        auto it = m_tables.find(table);
        if (it != m_tables.end()) return *it;
        SqliteTable meta;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = "PRAGMA table_info(" + quote(table).toUtf8() + ")";
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                meta.exists = true;
                const QString name =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower();
                // Field 5 is the column's place in the primary key, counted from 1, and 0 for a
                // column outside it. Field 3 is the NOT NULL flag and field 1 the name.
                if (sqlite3_column_int(st, 5) > 0) meta.key.insert(name);
                if (sqlite3_column_int(st, 3) > 0) meta.notNull.insert(name);
            }
        }
        // Also reached when the prepare failed; st is then null, which sqlite3_finalize accepts.
        sqlite3_finalize(st);
        return *m_tables.insert(table, meta);
    }

    Connection& m_owner;
    sqlite3* m_db = nullptr;
    QString m_file;
    QHash<QString, SqliteTable> m_tables;
};

} // namespace

// A backend is returned even when opening fails, closed and with the reason in the owner's errors;
// success is told only through ok, which must not be null.
std::unique_ptr<Backend> makeSqliteBackend(Connection& owner, const QString& file, bool* ok) {
    auto b = std::make_unique<SqliteBackend>(owner);
    *ok = b->open(file);
    return b;
}

} // namespace ado::detail
