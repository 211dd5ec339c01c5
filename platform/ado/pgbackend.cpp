// PostgreSQL standing in for SQL Server.

#include "platform/ado/backend.h"
#include "platform/ado/dialect.h"
#include "platform/server/clienttool.h"
#include "platform/vb/currency.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimeZone>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

namespace ado::detail {

namespace {

// Type ids of the built-in types (pg_type.h).
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kJson = 114,
    kXml = 142,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
    kUuid = 2950,
    kJsonb = 3802,
};

struct PgResult {
    PGresult* res;
    explicit PgResult(PGresult* r)
        : res(r) {}
    ~PgResult() { PQclear(res); }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
};

class PgSource : public Source {
public:
    PgSource(PGresult* res, std::vector<Kind> kinds)
        : m_res(res)
        , m_kinds(std::move(kinds)) {}
    int rowCount() const override { return PQntuples(m_res.res); }
    QVariant value(int row, int column) const override {
        if (PQgetisnull(m_res.res, row, column)) return {};
        return fromPgText(PQgetvalue(m_res.res, row, column), PQgetlength(m_res.res, row, column),
                          m_kinds[static_cast<size_t>(column)]);
    }
    QVariant original(int row, int column) const override {
        if (PQgetisnull(m_res.res, row, column)) return {};
        return QVariant::fromValue(
            RawText{QByteArray(PQgetvalue(m_res.res, row, column), PQgetlength(m_res.res, row, column))});
    }

private:
    PgResult m_res;
    std::vector<Kind> m_kinds;
};

struct TableMeta {
    QString name;
    QHash<int, QString> columns; // attnum -> name
    QSet<int> key;               // attnums of the primary (or first unique) key
    bool view = false;
    QHash<int, QPair<Oid, int>> origin; // a view's column -> the table column it shows
    bool writeThrough = false;          // a view with INSTEAD OF triggers: changes go to the view
    bool keyKnown = false;              // a write-through view's key has been worked out
    QHash<int, int> width;              // text columns of a sized type -> their width
    QSet<int> notNull;                  // columns that take no Null
};

// The table column behind each output column of a view, from the view's stored
// query tree: the top query's target entries carry :resorigtbl and :resorigcol.
QHash<int, QPair<Oid, int>> viewOrigins(const QByteArray& tree) {
    QHash<int, QPair<Oid, int>> out;
    int depth = 0;
    int listDepth = -1; // depth of the top query's target list, once found
    int resno = 0;
    Oid table = 0;
    int column = 0;
    const qsizetype n = tree.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = tree[i];
        if (c == '\\') {
            ++i;
        } else if (c == '(' || c == '{') {
            ++depth;
            if (listDepth >= 0 && depth == listDepth + 1) resno = 0, table = 0, column = 0;
        } else if (c == ')' || c == '}') {
            if (listDepth >= 0 && depth == listDepth + 1 && c == '}' && resno > 0 && table != 0 && column > 0)
                out.insert(resno, {table, column});
            if (listDepth >= 0 && depth == listDepth) break; // end of the target list
            --depth;
        } else if (c == ':') {
            qsizetype j = i + 1;
            while (j < n && tree[j] != ' ')
                ++j;
            const QByteArray key = tree.mid(i + 1, j - i - 1);
            qsizetype k = j + 1;
            while (k < n && tree[k] != ' ' && tree[k] != '}' && tree[k] != ')')
                ++k;
            const QByteArray value = tree.mid(j + 1, k - j - 1);
            if (depth == 2 && key == "targetList" && listDepth < 0) {
                listDepth = 3;
            } else if (listDepth >= 0 && depth == listDepth + 1) {
                if (key == "resno")
                    resno = value.toInt();
                else if (key == "resorigtbl")
                    table = value.toUInt();
                else if (key == "resorigcol")
                    column = value.toInt();
            }
            i = j - 1;
        }
    }
    return out;
}

// Parameters in the form libpq takes them.
struct Bound {
    std::vector<QByteArray> text;
    std::vector<const char*> values;
    std::vector<int> lengths;
    template <typename List> explicit Bound(const List& params) {
        const size_t n = static_cast<size_t>(params.size());
        text.resize(n);
        values.resize(n);
        lengths.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (toPgText(params[static_cast<qsizetype>(i)], &text[i])) {
                values[i] = text[i].constData();
                lengths[i] = static_cast<int>(text[i].size());
            } else {
                values[i] = nullptr;
                lengths[i] = 0;
            }
        }
    }
    int count() const { return static_cast<int>(values.size()); }
};

class PgBackend : public Backend {
public:
    PgBackend(Connection& owner)
        : m_owner(owner) {}
    ~PgBackend() override { close(); }

    bool connect(const QString& host, int port, const QString& database, const QString& user,
                 const QString& password, int timeout, const QString& application) {
        const QByteArray h = host.toUtf8(), p = QByteArray::number(port), d = database.toUtf8(),
                         u = user.toUtf8(), pw = password.toUtf8(),
                         t = QByteArray::number(timeout > 0 ? std::max(timeout, 2) : 0);
        // The console's process list names each session by its program.
        QByteArray app = (application.isEmpty() ? QCoreApplication::applicationName() : application).toUtf8();
        if (app.isEmpty()) app = "corvane";
        const char* keys[] = {"host",
                              "port",
                              "dbname",
                              "user",
                              "password",
                              "connect_timeout",
                              "application_name",
                              "client_encoding",
                              "options",
                              nullptr};
        const char* values[] = {h.constData(), p.constData(), d.constData(), u.constData(), pw.constData(),
                                t.constData(), app.constData(), "UTF8",
                                // Statements lose their owner prefix (dbo.f_x becomes f_x): the suite's
                                // functions made under dbo are found through the search path. The
                                // statements read a few rows each through indexes, where compiling a
                                // plan costs more than it saves (a second for a whole incident's
                                // invoice rows).
                                // What the server writes is pinned here, not left to the server's,
                                // database's or role's defaults: a single keeps every digit it was
                                // typed with (money read through its text), dates and intervals read
                                // as this layer parses them.
                                "-c datestyle=ISO,MDY -c intervalstyle=postgres -c search_path=public,dbo "
                                "-c standard_conforming_strings=on -c extra_float_digits=1 -c jit=off",
                                nullptr};
        m_conn = PQconnectdbParams(keys, values, 0);
        m_database = database;
        if (PQstatus(m_conn) != CONNECTION_OK) {
            reportConnectFailure(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(), user, database);
            close();
            return false;
        }
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
        pinTimeZone();
        PGresult* res = PQexec(m_conn, "SELECT oid FROM pg_type WHERE typname = 'citext'");
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0)
            m_citext = static_cast<Oid>(QByteArray(PQgetvalue(res, 0, 0)).toUInt());
        PQclear(res);
        return true;
    }

    // Today and the time stamps the server makes (LOCALTIMESTAMP, current_date) are this machine's,
    // whatever zone the server runs in. A server that does not know the zone's name takes its
    // offset from UTC now.
    void pinTimeZone() {
        const QByteArray name = QTimeZone::systemTimeZoneId();
        if (!name.isEmpty() && setSessionValue("TimeZone", name)) return;
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        const int minutes = std::abs(offset) / 60;
        // POSIX form: the offset counts west of Greenwich, so its sign is turned.
        const QByteArray posix = QStringLiteral("<%1%2%3>%4%5:%6")
                                     .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                     .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                                     .arg(offset < 0 ? QLatin1Char('+') : QLatin1Char('-'))
                                     .arg(minutes / 60)
                                     .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                                     .toLatin1();
        setSessionValue("TimeZone", posix);
    }

    bool setSessionValue(const char* setting, const QByteArray& value) {
        const char* params[] = {setting, value.constData()};
        PGresult* res =
            PQexecParams(m_conn, "SELECT set_config($1, $2, false)", 2, nullptr, params, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
        PQclear(res);
        return ok;
    }

    ado::Engine engine() const override { return ado::Engine::PostgreSQL; }
    bool isOpen() const override { return m_conn && !m_lost && PQstatus(m_conn) == CONNECTION_OK; }
    bool linkBroken() const override { return m_conn && (m_lost || PQstatus(m_conn) != CONNECTION_OK); }
    bool stillOpenWhileIdle() override { return isOpen() && sessionStillOpen(); }
    void close() override {
        if (m_conn) PQfinish(m_conn);
        m_conn = nullptr;
        m_prepared.clear();
    }
    QString database() const override { return m_database; }

    bool execute(const QString& sql, const QVariantList* params, bool forUpdate, int maxRows,
                 ExecResult& out) override {
        return run(sql, params, forUpdate, maxRows,
                   isWrite(sql) || (outsideTransaction() && callsFunctionThatWrites(sql)), out);
    }

    bool callProcedure(const QString& sql, const QVariantList& params, ExecResult& out) override {
        return run(sql, &params, false, 0, true, out);
    }

    bool run(const QString& sql, const QVariantList* params, bool forUpdate, int maxRows, bool writes,
             ExecResult& out) {
        if (!checkOpen()) return false;
        int placeholders = 0;
        const QByteArray text = dialect::toPostgres(sql, params != nullptr, &placeholders).toUtf8();
        static const QRegularExpression ddl(QStringLiteral("\\b(alter|drop|create)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (ddl.match(sql).hasMatch()) forgetCatalogue(); // what was learnt of tables may be out of date
        PGresult* rows = nullptr;
        long affected = -1;
        const Unconfirmed unconfirmed(*this, writes && outsideTransaction());
        if (params) {
            if (!placeholdersMatch(m_owner, placeholders, params->size(), source())) return false;
            const Bound b(*params);
            PGresult* res = PQexecParams(m_conn, text.constData(), b.count(), nullptr, b.values.data(),
                                         b.lengths.data(), nullptr, 0);
            if (!resultOk(res)) return false;
            if (PQresultStatus(res) == PGRES_TUPLES_OK)
                rows = res;
            else {
                affected = affectedOf(res);
                PQclear(res);
            }
        } else {
            // Several statements may come in one text: the first that gives rows answers.
            if (!PQsendQuery(m_conn, text.constData())) return resultOk(nullptr);
            bool failed = false;
            while (PGresult* res = PQgetResult(m_conn)) {
                if (failed) {
                    PQclear(res);
                } else if (!resultOk(res, false)) {
                    failed = true;
                } else if (PQresultStatus(res) == PGRES_TUPLES_OK && !rows) {
                    rows = res;
                } else {
                    const long n = affectedOf(res);
                    if (n >= 0) affected = (affected < 0 ? 0 : affected) + n;
                    PQclear(res);
                }
            }
            if (failed) {
                if (rows) PQclear(rows);
                return false;
            }
        }
        out.affected = affected;
        if (rows) out.store = makeStore(rows, forUpdate, maxRows);
        unconfirmed.confirmed();
        return true;
    }

    bool write(const QString& sql, const std::vector<QVariant>& params, const Store& store,
               const std::vector<int>& returning, Returned* out, long* affected) override {
        if (!checkOpen()) return false;
        const Bound b(params);
        if (m_prepared.size() >= 256 && !transactionFailed()) {
            // Many shapes of statement: start the cache again rather than let it grow.
            forgetOnServer();
            m_prepared.clear();
        }
        QByteArray& name = m_prepared[sql];
        if (name.isEmpty()) {
            const QByteArray candidate = "ado_w" + QByteArray::number(++m_statements);
            const QByteArray text = dialect::toPostgres(sql, true).toUtf8();
            PGresult* res = PQprepare(m_conn, candidate.constData(), text.constData(), b.count(), nullptr);
            if (!resultOk(res, true)) {
                m_prepared.remove(sql);
                return false;
            }
            PQclear(res);
            name = candidate;
        }
        const Unconfirmed unconfirmed(*this, outsideTransaction());
        PGresult* res = PQexecPrepared(m_conn, name.constData(), b.count(), b.values.data(), b.lengths.data(),
                                       nullptr, 0);
        if (!resultOk(res, true)) return false;
        if (affected) *affected = affectedOf(res);
        if (out && PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0) {
            out->hasRow = true;
            out->values.resize(returning.size());
            out->originals.resize(returning.size());
            for (size_t i = 0; i < returning.size() && static_cast<int>(i) < PQnfields(res); ++i) {
                const int c = static_cast<int>(i);
                if (PQgetisnull(res, 0, c)) continue;
                const char* v = PQgetvalue(res, 0, c);
                const int len = PQgetlength(res, 0, c);
                if (out->want(i))
                    out->values[i] =
                        fromPgText(v, len, store.columns[static_cast<size_t>(returning[i])].kind);
                out->originals[i] = QVariant::fromValue(RawText{QByteArray(v, len)});
            }
        }
        PQclear(res);
        unconfirmed.confirmed();
        return true;
    }

    bool originalOf(const Column& col, const QVariant& value, QVariant* original) const override {
        if (!col.exact || col.kind == Kind::Variant) return false;
        if (value.isNull() || !value.isValid()) {
            *original = QVariant();
            return true;
        }
        // Values that the column would round must be read back.
        if (col.kind == Kind::Currency && col.digits >= 0 && col.digits < 4) {
            static const qint64 unit[] = {10000, 1000, 100, 10};
            if (value.value<vb::Currency>().raw() % unit[col.digits] != 0) return false;
        }
        if ((col.kind == Kind::DateTime || col.kind == Kind::Time) && col.digits >= 0 && col.digits < 3) {
            static const int unit[] = {1000, 100, 10};
            if (value.toDateTime().time().msec() % unit[col.digits] != 0) return false;
        }
        QByteArray text;
        toPgText(value, &text);
        *original = QVariant::fromValue(RawText{text});
        return true;
    }

    bool begin(int level) override {
        return level <= 1 ? command("BEGIN") : command("SAVEPOINT ado_" + QByteArray::number(level));
    }
    bool commit(int level) override {
        if (transactionFailed()) {
            rollback(level);
            m_owner.addError(
                err::ErrorsInCommand,
                QStringLiteral("The transaction was rolled back because a statement in it failed."),
                native::TransactionDoomed, QStringLiteral("25P02"), source());
            return false;
        }
        if (level > 1) return command("RELEASE SAVEPOINT ado_" + QByteArray::number(level));
        if (!checkOpen()) return false;
        const Unconfirmed unconfirmed(*this, true);
        const bool stored = commitNumbered() || m_commitStored;
        m_committing.clear();
        m_commitStored = false;
        if (!stored) return false;
        unconfirmed.confirmed();
        return true;
    }
    bool rollback(int level) override {
        if (level <= 1) return command("ROLLBACK");
        const QByteArray sp = "ado_" + QByteArray::number(level);
        return command("ROLLBACK TO SAVEPOINT " + sp) && command("RELEASE SAVEPOINT " + sp);
    }
    bool transactionFailed() const override {
        return m_conn && PQtransactionStatus(m_conn) == PQTRANS_INERROR;
    }

    bool copyIn(const QString& table, const QStringList& columns, const CopySource& next,
                long* copied) override {
        if (!checkOpen()) return false;
        QByteArray command =
            "COPY " + table.toUtf8() + " (" + columns.join(QStringLiteral(", ")).toUtf8() + ") FROM STDIN";
        PGresult* res = PQexec(m_conn, command.constData());
        if (!res || PQresultStatus(res) != PGRES_COPY_IN) {
            if (resultOk(res)) PQclear(res); // not a load at all: nothing to report but the refusal
            return false;
        }
        PQclear(res);
        // The rows go in pieces of about a megabyte, so a large load never sits whole in memory.
        constexpr qsizetype piece = 1 << 20;
        QByteArray buffer;
        buffer.reserve(piece + 4096);
        QVariantList row;
        long rows = 0;
        QByteArray abandoned; // why the load was given up on this side
        bool sendFailed = false;
        for (;;) {
            row.clear();
            const CopyNext step = next(row);
            if (step == CopyNext::End) break;
            if (step == CopyNext::Stop) {
                abandoned = "the rows' source stopped the load";
                break;
            }
            if (row.size() != columns.size()) {
                abandoned = QStringLiteral("row %1 has %2 values for %3 columns")
                                .arg(rows + 1)
                                .arg(row.size())
                                .arg(columns.size())
                                .toUtf8();
                m_owner.addError(err::InvalidArgument, QString::fromUtf8("The " + abandoned + "."), 0,
                                 QStringLiteral("22P04"), source());
                break;
            }
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (i) buffer += '\t';
                appendCopyField(buffer, row[i]);
            }
            buffer += '\n';
            ++rows;
            if (buffer.size() >= piece) {
                if (PQputCopyData(m_conn, buffer.constData(), static_cast<int>(buffer.size())) != 1) {
                    sendFailed = true;
                    break;
                }
                buffer.clear();
            }
        }
        if (!sendFailed && abandoned.isEmpty() && !buffer.isEmpty() &&
            PQputCopyData(m_conn, buffer.constData(), static_cast<int>(buffer.size())) != 1)
            sendFailed = true;
        if (!sendFailed && PQputCopyEnd(m_conn, abandoned.isEmpty() ? nullptr : abandoned.constData()) != 1)
            sendFailed = true;
        bool ok = !sendFailed && abandoned.isEmpty();
        bool reported = false;
        while (PGresult* r = PQgetResult(m_conn)) {
            if (PQresultStatus(r) == PGRES_COMMAND_OK) {
                if (copied) *copied = affectedOf(r);
                PQclear(r);
            } else if (!reported && abandoned.isEmpty()) {
                // The server's own text: a value its column refuses, a trigger, a key.
                reported = true;
                ok = false;
                resultOk(r);
            } else {
                PQclear(r);
            }
        }
        if (sendFailed && !reported) resultOk(nullptr);
        return ok;
    }

    bool procedureReturnsRows(const QString& name, bool* returnsRows) override {
        if (!checkOpen()) return false;
        const auto it = m_procedures.constFind(name);
        if (it != m_procedures.constEnd()) {
            *returnsRows = *it;
            return true;
        }
        const QByteArray n = name.toUtf8();
        const char* values[] = {n.constData()};
        PGresult* res =
            PQexecParams(m_conn, "SELECT coalesce(bool_or(proretset), false) FROM pg_proc WHERE proname = $1",
                         1, nullptr, values, nullptr, nullptr, 0);
        if (!resultOk(res)) return false;
        *returnsRows = PQgetvalue(res, 0, 0)[0] == 't';
        PQclear(res);
        m_procedures.insert(name, *returnsRows);
        return true;
    }

private:
    QString source() const { return kDataLayerSource; }

    // Marks a statement whose changes the server may have made durable before the link went:
    // a commit, or a write or procedure call outside a transaction. Losing the link during one is
    // not a plain failure, unless the server had ended the session before it was sent.
    class Unconfirmed {
    public:
        Unconfirmed(PgBackend& backend, bool on)
            : m_backend(backend)
            , m_was(backend.m_unconfirmed)
            , m_on(on) {
            m_backend.m_unconfirmed = on && m_backend.sessionStillOpen();
        }
        ~Unconfirmed() { m_backend.m_unconfirmed = m_was; }
        // The server answered: what it was sent is stored.
        void confirmed() const {
            if (m_on) m_backend.m_owner.storeConfirmed();
        }
        Unconfirmed(const Unconfirmed&) = delete;
        Unconfirmed& operator=(const Unconfirmed&) = delete;

    private:
        PgBackend& m_backend;
        bool m_was;
        bool m_on;
    };

    // Sends the COMMIT behind a question of the transaction's number, in one round trip: should
    // the link go before the commit's answer, the server is asked by that number whether it
    // committed. The sync point between them has the number answered before the commit starts.
    bool commitNumbered() {
        const char* id = "SELECT txid_current_if_assigned()";
        if (!PQenterPipelineMode(m_conn)) return resultOk(nullptr);
        const bool sent = PQsendQueryParams(m_conn, id, 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                          PQpipelineSync(m_conn) &&
                          PQsendQueryParams(m_conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                          PQpipelineSync(m_conn);
        PGresult* answers[2] = {nullptr, nullptr}; // the number's first result, the commit's
        int syncs = 0;
        for (int ended = 0; sent && syncs < 2 && ended < 2;) {
            PGresult* res = PQgetResult(m_conn);
            if (!res) {
                // Each statement's results end in a null; two in a row, the link has gone.
                if (PQstatus(m_conn) != CONNECTION_OK) break;
                ++ended;
                continue;
            }
            ended = 0;
            if (PQresultStatus(res) == PGRES_PIPELINE_SYNC) {
                ++syncs;
                PQclear(res);
            } else if (!answers[syncs]) {
                answers[syncs] = res;
            } else {
                PQclear(res);
            }
        }
        if (syncs == 2) PQexitPipelineMode(m_conn);
        PGresult* number = answers[0];
        PGresult* done = answers[1];
        if (number && PQresultStatus(number) == PGRES_TUPLES_OK && PQntuples(number) == 1) {
            // None when it wrote nothing.
            m_committing = PQgetisnull(number, 0, 0) ? QByteArray("-") : QByteArray(PQgetvalue(number, 0, 0));
            PQclear(number);
        } else if (syncs == 2 || PQstatus(m_conn) == CONNECTION_OK) {
            // Refused: the transaction is doomed, and the COMMIT that followed rolled it back.
            if (done) PQclear(done);
            return resultOk(number);
        } else if (number) {
            PQclear(number);
        }
        return resultOk(done);
    }

    enum class CommitOutcome { Committed, RolledBack, Unknown };

    // Whether the transaction numbered `xid` ("-": one that wrote nothing) committed, asked on a
    // session of its own as its answer went with the link. A server restarting is waited for a
    // moment; one still away leaves the outcome unknown.
    CommitOutcome outcomeOf(const QByteArray& xid) {
        if (xid == "-") return CommitOutcome::RolledBack;
        PQconninfoOption* options = PQconninfo(m_conn);
        if (!options) return CommitOutcome::Unknown;
        std::vector<const char*> keys, values;
        for (const PQconninfoOption* o = options; o->keyword; ++o) {
            if (!o->val || !*o->val || std::strcmp(o->keyword, "connect_timeout") == 0) continue;
            keys.push_back(o->keyword);
            values.push_back(o->val);
        }
        keys.push_back("connect_timeout");
        values.push_back("2");
        keys.push_back(nullptr);
        values.push_back(nullptr);
        CommitOutcome outcome = CommitOutcome::Unknown;
        QElapsedTimer clock;
        clock.start();
        for (bool asking = true; asking && clock.elapsed() < 3000;) {
            PGconn* side = PQconnectdbParams(keys.data(), values.data(), 0);
            if (PQstatus(side) == CONNECTION_OK) {
                const char* params[] = {xid.constData()};
                PGresult* res = PQexecParams(side, "SELECT txid_status($1::bigint)", 1, nullptr, params,
                                             nullptr, nullptr, 0);
                const QByteArray status =
                    PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1 && !PQgetisnull(res, 0, 0)
                        ? QByteArray(PQgetvalue(res, 0, 0))
                        : QByteArray();
                PQclear(res);
                if (status == "committed") outcome = CommitOutcome::Committed;
                if (status == "aborted") outcome = CommitOutcome::RolledBack;
                // Still in progress: the ended session has not finished going yet.
                asking = status == "in progress";
            }
            PQfinish(side);
            if (asking) QThread::msleep(100);
        }
        PQconninfoFree(options);
        return outcome;
    }

    // Reads what the server sent since the last statement: a session it has ended already (a
    // stop, a restart) is found closed here, and cannot store the statement about to go. Its
    // farewell and the end of the socket may take a read each.
    bool sessionStillOpen() {
        for (int reads = 0; reads < 4 && PQstatus(m_conn) == CONNECTION_OK; ++reads) {
            pollfd waiting{PQsocket(m_conn), POLLIN, 0};
            if (::poll(&waiting, 1, 0) <= 0) break;
            if (!PQconsumeInput(m_conn)) break;
        }
        return PQstatus(m_conn) == CONNECTION_OK;
    }
    bool outsideTransaction() const { return m_conn && PQtransactionStatus(m_conn) == PQTRANS_IDLE; }
    static bool isWrite(const QString& sql) {
        static const QRegularExpression write(QStringLiteral("^\\s*(insert|update|delete|merge|call)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        return write.match(sql).hasMatch();
    }

    // Whether a text calls a function of the database's own that may change rows: one the
    // catalogue does not mark stable or immutable (the suite's procedures). Read functions are
    // marked, so a read that loses the link is still a plain failure.
    bool callsFunctionThatWrites(const QString& sql) {
        static const QRegularExpression named(QStringLiteral("([A-Za-z_][A-Za-z0-9_$]*)\\s*\\("));
        QStringList unknown;
        bool writes = false;
        for (auto it = named.globalMatch(sql); it.hasNext();) {
            const QString name = it.next().captured(1).toLower();
            const auto known = m_mayWrite.constFind(name);
            if (known == m_mayWrite.constEnd()) {
                if (!unknown.contains(name)) unknown << name;
            } else {
                writes |= *known;
            }
        }
        if (writes || unknown.isEmpty()) return writes;
        const QByteArray list = "{" + unknown.join(QLatin1Char(',')).toUtf8() + "}";
        const char* values[] = {list.constData()};
        PGresult* res = PQexecParams(
            m_conn,
            "SELECT DISTINCT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
            "WHERE p.proname = ANY($1::name[]) AND p.provolatile = 'v' AND p.prokind IN ('f', 'p') "
            "AND n.nspname NOT IN ('pg_catalog', 'information_schema')",
            1, nullptr, values, nullptr, nullptr, 0);
        // Unanswered, nothing is learnt: the statement itself meets what stopped the question.
        if (PQresultStatus(res) == PGRES_TUPLES_OK) {
            for (const QString& name : unknown)
                m_mayWrite.insert(name, false);
            for (int r = 0; r < PQntuples(res); ++r) {
                m_mayWrite.insert(QString::fromUtf8(PQgetvalue(res, r, 0)), true);
                writes = true;
            }
        }
        PQclear(res);
        markIfGone();
        return writes;
    }

    // After a statement the layer runs for itself: no caller sees its result, so a session found
    // gone there is marked lost in the action that met it. Left unmarked, the next action would
    // take the break for its own and refuse instead of opening the connection again.
    void markIfGone() {
        if (!m_lost && PQstatus(m_conn) != CONNECTION_OK) {
            m_lost = true;
            m_owner.linkLost();
        }
    }

    // Drops the server's prepared statements.
    void forgetOnServer() {
        PQclear(PQexec(m_conn, "DEALLOCATE ALL"));
        markIfGone();
    }

    bool checkOpen() {
        if (isOpen()) return true;
        if (linkBroken()) {
            // Found gone by a question the layer asked first (a function's kind, say): the statement
            // was never sent, and the caller is told the link went, not that the object is closed.
            m_owner.addError(err::ProviderFailed, lostLinkText(m_owner, false), native::CommunicationLink,
                             QStringLiteral("08S01"), source());
            markIfGone();
            return false;
        }
        m_owner.addError(err::InvalidConnection,
                         QStringLiteral("Operation is not allowed when the object is closed."), 0, {},
                         source());
        return false;
    }

    bool command(const QByteArray& sql) {
        if (!checkOpen()) return false;
        PGresult* res = PQexec(m_conn, sql.constData());
        if (!resultOk(res)) return false;
        PQclear(res);
        return true;
    }

    static long affectedOf(PGresult* res) {
        const char* n = PQcmdTuples(res);
        return n && *n ? QByteArray(n).toLong() : -1;
    }

    // Checks a result; on failure fills the owner's errors and frees the result.
    bool resultOk(PGresult* res, bool fromRecordset = false) {
        const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (res && (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)) return true;
        const QByteArray state = res ? QByteArray(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QByteArray();
        // The server went away, or is shutting down and has ended this session.
        if (PQstatus(m_conn) != CONNECTION_OK || state.startsWith("08") || state == "57P01" ||
            state == "57P02" || state == "57P03") {
            m_lost = true;
            if (res) PQclear(res);
            bool unconfirmed = m_unconfirmed;
            if (unconfirmed && !m_committing.isEmpty()) {
                const CommitOutcome outcome = outcomeOf(m_committing);
                if (outcome == CommitOutcome::Committed) {
                    // Stored: the caller goes on as after any commit, and its next statement finds
                    // the link lost.
                    m_commitStored = true;
                    m_owner.linkLost();
                    return false;
                }
                unconfirmed = outcome == CommitOutcome::Unknown;
            }
            // Said in words, without the driver's: the server may have stored changes it did not
            // confirm, and saying they failed would invite the user to enter them twice.
            m_owner.addError(err::ProviderFailed, lostLinkText(m_owner, unconfirmed),
                             native::CommunicationLink,
                             unconfirmed ? QStringLiteral("08007") : QStringLiteral("08S01"), source());
            m_owner.linkLost();
            return false;
        }
        reportError(res, fromRecordset);
        if (res) PQclear(res);
        return false;
    }

    void reportError(PGresult* res, bool fromRecordset) {
        const QString state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        QString msg = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
        if (msg.isEmpty())
            msg = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn)).trimmed();
        const QString detail =
            server::withoutRowValues(QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL)));
        if (!detail.isEmpty()) msg += QLatin1Char(' ') + detail;
        long number = err::ErrorsInCommand;
        long nativeError = 0;
        const QString cls = state.left(2);
        QString column;
        if (state == QLatin1String("23505")) {
            const QString constraint = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME));
            nativeError = isIndexOnly(constraint) ? native::DuplicateIndexKey : native::DuplicateKey;
            column = repeatedColumn(QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL)));
        } else if (state == QLatin1String("23503") || state == QLatin1String("23514")) {
            nativeError = native::ConstraintConflict;
        } else if (state == QLatin1String("23502")) {
            nativeError = native::NullNotAllowed;
            column = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_COLUMN_NAME));
        } else if (state == QLatin1String("42P01")) {
            nativeError = native::InvalidObject;
        } else if (state == QLatin1String("42703")) {
            nativeError = native::InvalidColumn;
        } else if (state == QLatin1String("42601")) {
            nativeError = native::SyntaxError;
        } else if (state == QLatin1String("42883")) {
            nativeError = native::ProcedureNotFound;
        } else if (state == QLatin1String("22P02")) {
            nativeError = native::ConversionFailed;
        } else if (state == QLatin1String("22007") || state == QLatin1String("22008")) {
            nativeError = native::DateOutOfRange;
        } else if (state == QLatin1String("22003")) {
            nativeError = native::ArithmeticOverflow;
        } else if (state == QLatin1String("22012")) {
            nativeError = native::DivideByZero;
        } else if (state == QLatin1String("40P01")) {
            nativeError = native::Deadlock;
        } else if (state == QLatin1String("42501")) {
            nativeError = native::PermissionDenied;
        } else if (state == QLatin1String("42P07") || state == QLatin1String("42710") ||
                   state == QLatin1String("42723")) {
            nativeError = native::ObjectExists;
        } else if (state == QLatin1String("25P02")) {
            nativeError = native::TransactionDoomed;
        } else if (state == QLatin1String("P0001")) {
            nativeError = native::UserError;
        }
        if (cls == QLatin1String("23"))
            number = fromRecordset ? err::ProviderFailed : err::IntegrityViolation;
        m_owner.addError(number, msg, nativeError, state, source(), column);
    }

    // The one column of a unique key a row repeats, from the server's detail ("Key (code)=(ZZ)
    // already exists."); none for a key of several columns or of an expression.
    static QString repeatedColumn(const QString& detail) {
        static const QRegularExpression key(QStringLiteral("\\(([A-Za-z0-9_]+)\\)="));
        const QRegularExpressionMatch m = key.match(detail);
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // A unique index that is not a constraint reports 2601 rather than 2627.
    bool isIndexOnly(const QString& constraint) {
        if (constraint.isEmpty() || transactionFailed()) return false;
        const QByteArray n = constraint.toUtf8();
        const char* values[] = {n.constData()};
        PGresult* res = PQexecParams(m_conn, "SELECT 1 FROM pg_constraint WHERE conname = $1", 1, nullptr,
                                     values, nullptr, nullptr, 0);
        const bool indexOnly = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 0;
        PQclear(res);
        return indexOnly;
    }

    void reportConnectFailure(const QString& message, const QString& user, const QString& database) {
        const QString m = message.toLower();
        if (m.contains(QLatin1String("password authentication failed")) ||
            m.contains(QLatin1String("no password supplied")) ||
            m.contains(QLatin1String("no pg_hba.conf entry")) ||
            (m.contains(QLatin1String("role \"")) && m.contains(QLatin1String("does not exist")))) {
            m_owner.addError(err::LoginFailed, QStringLiteral("Login failed for user '%1'.").arg(user),
                             native::LoginFailed, QStringLiteral("28000"), source());
        } else if (m.contains(QLatin1String("database \"")) && m.contains(QLatin1String("does not exist"))) {
            m_owner.addError(
                err::ProviderFailed,
                QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                    .arg(database),
                native::CannotOpenDatabase, QStringLiteral("42000"), source());
        } else {
            m_owner.addError(err::ProviderFailed,
                             QStringLiteral("SQL Server does not exist or access denied. (%1)").arg(message),
                             native::ServerNotFound, QStringLiteral("08001"), source());
        }
    }

    Column describe(PGresult* res, int c) {
        Column col;
        col.name = QString::fromUtf8(PQfname(res, c));
        Oid type = PQftype(res, c);
        int mod = PQfmod(res, c);
        // A domain reads as its base type; a text domain's width is its defined size.
        const Domain* domain = domainOf(type);
        if (domain) {
            type = domain->base;
            if (mod < 0) mod = domain->typmod;
        }
        switch (type) {
        case kInt2:
            col.type = DataType::SmallInt, col.kind = Kind::Int16, col.definedSize = 2, col.precision = 5;
            break;
        case kInt4:
        case kOid:
            col.type = DataType::Integer, col.kind = Kind::Int32, col.definedSize = 4, col.precision = 10;
            break;
        case kInt8:
            col.type = DataType::BigInt, col.kind = Kind::Int64, col.definedSize = 8, col.precision = 19;
            break;
        case kBool:
            col.type = DataType::Boolean, col.kind = Kind::Bool, col.definedSize = 2;
            break;
        case kFloat4:
            col.type = DataType::Single, col.kind = Kind::Double, col.definedSize = 4, col.precision = 7;
            col.exact = false;
            break;
        case kFloat8:
            col.type = DataType::Double, col.kind = Kind::Double, col.definedSize = 8, col.precision = 15;
            break;
        case kNumeric: {
            // Money is numeric(19,4); sums and other unconstrained results are money too, as
            // they are on the original server. More than four decimals reads as a double.
            const int scale = mod >= 4 ? ((mod - 4) & 0xffff) : -1;
            const int precision = mod >= 4 ? (((mod - 4) >> 16) & 0xffff) : 19;
            if (scale <= 4) {
                col.type = DataType::Currency, col.kind = Kind::Currency, col.definedSize = 8;
                col.precision = 19, col.scale = 4, col.digits = scale;
            } else {
                col.type = DataType::Numeric, col.kind = Kind::Double, col.definedSize = 19;
                col.precision = precision, col.scale = scale;
            }
            break;
        }
        case kDate:
            col.type = DataType::DBDate, col.kind = Kind::Date, col.definedSize = 6;
            break;
        case kTime:
            col.type = DataType::DBTime, col.kind = Kind::Time, col.definedSize = 6, col.digits = mod;
            break;
        case kTimestamp:
        case kTimestampTz:
            col.type = DataType::DBTimeStamp, col.kind = Kind::DateTime, col.definedSize = 16,
            col.digits = mod;
            break;
        case kBytea:
            col.type = DataType::LongVarBinary, col.kind = Kind::Bytes, col.definedSize = 2147483647;
            col.attributes |= FieldLong;
            break;
        case kBpchar:
            col.type = DataType::WChar, col.kind = Kind::Text, col.definedSize = mod > 4 ? mod - 4 : 1;
            col.attributes |= FieldFixed;
            break;
        case kVarchar:
            col.type = DataType::VarWChar, col.kind = Kind::Text,
            col.definedSize = mod > 4 ? mod - 4 : 1073741823;
            break;
        case kUuid:
            col.type = DataType::GUID, col.kind = Kind::Text, col.definedSize = 16;
            break;
        case kJson:
        case kJsonb:
        case kXml:
            col.type = DataType::LongVarWChar, col.kind = Kind::Text, col.definedSize = 1073741823;
            col.compare = col.exact = false;
            break;
        default:
            // text, citext, name and anything else reads as text.
            col.type = type == kName ? DataType::VarWChar : DataType::LongVarWChar;
            col.kind = Kind::Text;
            col.definedSize = type == kName ? 63 : 1073741823;
            if (type != kText && type != kName && type != m_citext) col.compare = col.exact = false;
            break;
        }
        if (domain && domain->width > 0 && col.kind == Kind::Text) {
            col.type = DataType::VarWChar;
            col.definedSize = domain->width;
        }
        return col;
    }

    struct Domain {
        Oid base = 0;
        int typmod = -1;
        int width = 0; // from a check "char_length(VALUE) <= width"
    };

    const Domain* domainOf(Oid type) {
        if (type < 16384) return nullptr; // built-in types are no domains
        if (!m_domainsLoaded && !transactionFailed()) {
            m_domainsLoaded = true;
            PGresult* res = PQexec(
                m_conn, "SELECT t.oid, t.typbasetype, t.typtypmod, (SELECT string_agg("
                        "pg_get_constraintdef(k.oid), ' ') FROM pg_constraint k WHERE k.contypid = t.oid) "
                        "FROM pg_type t WHERE t.typtype = 'd'");
            if (PQresultStatus(res) == PGRES_TUPLES_OK) {
                static const QRegularExpression width(QStringLiteral("char_length\\(.*\\)\\s*<=\\s*(\\d+)"));
                for (int r = 0; r < PQntuples(res); ++r) {
                    Domain d;
                    d.base = static_cast<Oid>(QByteArray(PQgetvalue(res, r, 1)).toUInt());
                    d.typmod = QByteArray(PQgetvalue(res, r, 2)).toInt();
                    const auto m = width.match(QString::fromUtf8(PQgetvalue(res, r, 3)));
                    if (m.hasMatch()) d.width = m.captured(1).toInt();
                    m_domains.insert(static_cast<Oid>(QByteArray(PQgetvalue(res, r, 0)).toUInt()), d);
                }
            }
            PQclear(res);
            markIfGone();
            // A domain over a domain reads as the type at the bottom.
            for (Domain& d : m_domains) {
                for (int hops = 0; hops < 8 && m_domains.contains(d.base); ++hops) {
                    const Domain& under = m_domains[d.base];
                    if (d.width == 0) d.width = under.width;
                    if (d.typmod < 0) d.typmod = under.typmod;
                    d.base = under.base;
                }
            }
        }
        const auto it = m_domains.constFind(type);
        return it == m_domains.constEnd() ? nullptr : &*it;
    }

    std::shared_ptr<Store> makeStore(PGresult* res, bool forUpdate, int maxRows) {
        auto store = std::make_shared<Store>();
        const int nf = PQnfields(res);
        std::vector<Kind> kinds;
        store->columns.reserve(static_cast<size_t>(nf));
        for (int c = 0; c < nf; ++c) {
            store->columns.push_back(describe(res, c));
            kinds.push_back(store->columns.back().kind);
        }
        // The width of a sized text column lies in the catalogue: the protocol gives the base type.
        bool textFromTables = false;
        for (int c = 0; c < nf; ++c)
            textFromTables |= kinds[static_cast<size_t>(c)] == Kind::Text && PQftable(res, c) != InvalidOid;
        if (textFromTables || forUpdate) loadRelations(res, forUpdate);
        for (int c = 0; c < nf; ++c) {
            Column& col = store->columns[static_cast<size_t>(c)];
            const auto meta = m_tables.constFind(PQftable(res, c));
            if (col.kind != Kind::Text || meta == m_tables.constEnd()) continue;
            const int width = meta->width.value(PQftablecol(res, c));
            if (width > 0) {
                col.type = col.type == DataType::WChar ? DataType::WChar : DataType::VarWChar;
                col.definedSize = width;
            }
        }
        if (forUpdate) findBaseTables(res, *store);
        int n = PQntuples(res);
        if (maxRows > 0 && n > maxRows) n = maxRows;
        store->source = std::make_shared<PgSource>(res, std::move(kinds));
        store->rows.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            store->rows[static_cast<size_t>(i)].src = i;
        store->indexNames();
        return store;
    }

    void forgetPreparedStatements() override {
        if (!isOpen() || transactionFailed()) return;
        forgetOnServer();
        m_prepared.clear();
    }

    void forgetCatalogue() {
        m_tables.clear();
        m_domains.clear();
        m_domainsLoaded = false;
        m_procedures.clear();
        m_mayWrite.clear();
        if (!m_prepared.isEmpty() && !transactionFailed()) {
            forgetOnServer();
            m_prepared.clear();
        }
    }

    // The table column a result column shows, through views; invalid when it is no plain column.
    // With stopAtWriteThrough a view that writes its own rows through triggers is the answer.
    QPair<Oid, int> baseColumn(Oid table, int att, bool stopAtWriteThrough = true) {
        for (int hops = 0; hops < 8 && table != InvalidOid && att > 0; ++hops) {
            const auto meta = m_tables.find(table);
            if (meta == m_tables.end() || !meta->columns.contains(att)) break;
            if (!meta->view) return {table, att};
            if (meta->writeThrough && stopAtWriteThrough) {
                viewKey(table);
                return {table, att};
            }
            const auto origin = meta->origin.value(att, {0, 0});
            table = origin.first;
            att = origin.second;
        }
        return {0, 0};
    }

    // The key of a write-through view: its columns that show the key of the first table whose
    // whole key it shows.
    void viewKey(Oid view) {
        TableMeta& meta = m_tables[view];
        if (meta.keyKnown) return;
        meta.keyKnown = true;
        QList<int> atts = meta.columns.keys();
        std::sort(atts.begin(), atts.end());
        Oid chosen = 0;
        for (int att : atts) {
            const auto [t, a] = baseColumn(view, att, false);
            if (t != InvalidOid && m_tables[t].key.contains(a)) {
                chosen = t;
                break;
            }
        }
        if (chosen == InvalidOid) return;
        QSet<int> covered;
        for (int att : atts) {
            const auto [t, a] = baseColumn(view, att, false);
            if (t == chosen && m_tables[t].key.contains(a) && !covered.contains(a)) {
                covered.insert(a);
                m_tables[view].key.insert(att);
            }
        }
        if (covered.size() != m_tables[chosen].key.size()) m_tables[view].key.clear();
    }

    // Which table each column comes from (through views, as the original server reports it), and
    // that table's key, so that changes can be written back.
    // Loads what is still unknown of the result's tables (and of the tables behind its views).
    void loadRelations(PGresult* res, bool throughViews) {
        const int nf = PQnfields(res);
        for (int round = 0; round < 8 && !transactionFailed(); ++round) {
            QList<Oid> missing;
            for (int c = 0; c < nf; ++c) {
                Oid t = PQftable(res, c);
                int att = PQftablecol(res, c);
                for (int hops = 0; throughViews && hops < 8 && m_tables.contains(t) && m_tables[t].view;
                     ++hops) {
                    const auto origin = m_tables[t].origin.value(att, {0, 0});
                    t = origin.first;
                    att = origin.second;
                }
                if (t != InvalidOid && !m_tables.contains(t) && !missing.contains(t)) missing << t;
            }
            if (missing.isEmpty()) break;
            loadTables(missing);
        }
    }

    void findBaseTables(PGresult* res, Store& store) {
        const int nf = PQnfields(res);
        loadRelations(res, true);
        QHash<Oid, int> tableIndex;
        std::vector<QPair<Oid, int>> bases(static_cast<size_t>(nf));
        for (int c = 0; c < nf; ++c) {
            const auto [t, att] = baseColumn(PQftable(res, c), PQftablecol(res, c));
            bases[static_cast<size_t>(c)] = {t, att};
            if (t == InvalidOid) continue;
            const TableMeta& meta = m_tables[t];
            Column& col = store.columns[static_cast<size_t>(c)];
            int& ti = tableIndex[t];
            if (ti == 0) {
                store.tables.push_back({meta.name, {}});
                ti = static_cast<int>(store.tables.size());
            }
            col.table = ti - 1;
            col.baseName = meta.columns.value(att);
            col.attributes |= FieldUpdatable;
            if (meta.notNull.contains(att)) col.attributes &= ~FieldIsNullable;
            if (meta.key.contains(att)) {
                col.key = true;
                col.attributes |= FieldKeyColumn;
            }
        }
        // A table can be updated and deleted from only when every key column was read. A column
        // read twice (a join on it) is written once.
        for (auto it = tableIndex.constBegin(); it != tableIndex.constEnd(); ++it) {
            const TableMeta& meta = m_tables[it.key()];
            BaseTable& table = store.tables[static_cast<size_t>(it.value() - 1)];
            QSet<int> seen;
            for (int c = 0; c < nf; ++c) {
                const auto& [t, att] = bases[static_cast<size_t>(c)];
                if (t == it.key() && meta.key.contains(att) && !seen.contains(att)) {
                    seen.insert(att);
                    table.keyColumns.push_back(c);
                }
            }
            if (meta.key.isEmpty() || seen.size() != meta.key.size()) table.keyColumns.clear();
        }
    }

    void loadTables(const QList<Oid>& oids) {
        QByteArray list = "{";
        for (Oid o : oids)
            list += QByteArray::number(o) + ',';
        list.back() = '}';
        const char* values[] = {list.constData()};
        // Mark every asked-for relation as known, so that what is no table is not asked again.
        for (Oid o : oids)
            m_tables[o];
        PGresult* res = PQexecParams(
            m_conn,
            "SELECT c.oid, format('%I.%I', n.nspname, c.relname), a.attnum, a.attname, "
            "a.attnum = ANY(coalesce("
            "(SELECT i.indkey::int2[] FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary),"
            "(SELECT i.indkey::int2[] FROM pg_index i WHERE i.indrelid = c.oid AND i.indisunique "
            "AND i.indpred IS NULL AND i.indexprs IS NULL ORDER BY i.indexrelid LIMIT 1), '{}')), "
            "c.relkind = 'v', CASE WHEN c.relkind = 'v' AND a.attnum = 1 THEN "
            "(SELECT r.ev_action::text FROM pg_rewrite r WHERE r.ev_class = c.oid AND r.rulename = "
            "'_RETURN') END, "
            "EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid AND (t.tgtype & 64) <> 0), "
            "a.atttypid, a.atttypmod, a.attnotnull "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "WHERE c.oid = ANY($1::oid[]) AND c.relkind IN ('r', 'p', 'v')",
            1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(res) == PGRES_TUPLES_OK) {
            for (int r = 0; r < PQntuples(res); ++r) {
                TableMeta& meta = m_tables[static_cast<Oid>(QByteArray(PQgetvalue(res, r, 0)).toUInt())];
                meta.name = QString::fromUtf8(PQgetvalue(res, r, 1));
                const int att = QByteArray(PQgetvalue(res, r, 2)).toInt();
                meta.columns.insert(att, QString::fromUtf8(PQgetvalue(res, r, 3)));
                if (PQgetvalue(res, r, 4)[0] == 't') meta.key.insert(att);
                meta.view = PQgetvalue(res, r, 5)[0] == 't';
                meta.writeThrough = PQgetvalue(res, r, 7)[0] == 't';
                const Oid type = static_cast<Oid>(QByteArray(PQgetvalue(res, r, 8)).toUInt());
                const int mod = QByteArray(PQgetvalue(res, r, 9)).toInt();
                if (const Domain* d = domainOf(type); d && d->width > 0)
                    meta.width.insert(att, d->width);
                else if ((type == kVarchar || type == kBpchar) && mod > 4)
                    meta.width.insert(att, mod - 4);
                if (PQgetvalue(res, r, 10)[0] == 't') meta.notNull.insert(att);
                if (!PQgetisnull(res, r, 6))
                    meta.origin = viewOrigins(QByteArray(PQgetvalue(res, r, 6), PQgetlength(res, r, 6)));
            }
        }
        PQclear(res);
        markIfGone();
    }

public:
    PGconn* native() const { return m_conn; }

private:
    Connection& m_owner;
    PGconn* m_conn = nullptr;
    bool m_lost = false;
    bool m_unconfirmed = false; // a commit or a write outside a transaction is under way
    // The number of the transaction a commit under way ends ("-": it wrote nothing; empty while
    // unknown), and whether the server, asked after the link went, said it was stored.
    QByteArray m_committing;
    bool m_commitStored = false;
    QString m_database;
    Oid m_citext = 0;
    QHash<Oid, Domain> m_domains;
    bool m_domainsLoaded = false;
    QHash<Oid, TableMeta> m_tables;
    QHash<QString, QByteArray> m_prepared; // write-back statement -> prepared name
    int m_statements = 0;
    QHash<QString, bool> m_procedures;
    QHash<QString, bool> m_mayWrite; // function name -> may change rows
};

} // namespace

PGconn* pgNative(Backend* backend) {
    auto* pg = dynamic_cast<PgBackend*>(backend);
    return pg ? pg->native() : nullptr;
}

std::unique_ptr<Backend> makePgBackend(Connection& owner, const QString& host, int port,
                                       const QString& database, const QString& user, const QString& password,
                                       int timeout, const QString& application, bool* ok) {
    auto b = std::make_unique<PgBackend>(owner);
    *ok = b->connect(host, port, database, user, password, timeout, application);
    return b;
}

} // namespace ado::detail
