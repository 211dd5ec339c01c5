/*
 * Runs SQL on one ado connection and turns its errors into sentences a user can read. The
 * statement methods clear the connection's error list, execute, and on failure let failed() put
 * words into m_error, which error() hands out. scalar, columns and columnType are built on rows
 * and so fail the same way. A success does not clear m_error, so it has a meaning just after a
 * failure.
 */
#include "lurrawizard/sql.h"

#include "platform/ado/connection.h"
#include "platform/ado/connectionstring.h"
#include "platform/ado/recordset.h"
#include "platform/server/localserver.h"

#include <QRegularExpression>

namespace lurra {

QString q(const QString& name) {
    return server::quoteIdentifier(name.trimmed().toLower());
}

QString failureWords(const ado::Errors& errors, const QString& server) {
    // Words the ado layer already has for the failure win. The rest is sorted by SQLSTATE, mostly
    // by its class, the first two characters.
    const QString words = ado::serverFailureWords(errors);
    if (!words.isEmpty()) return words;
    const QString state = errors.SQLState();
    QString column = errors.isEmpty() ? QString() : errors.Item(0).Column;
    // A key of several columns is named only in the server's detail.
    static const QRegularExpression key(QStringLiteral("\\bKey \\(([A-Za-z0-9_, ]+)\\)"));
    // A detail such as "Key (incidentid, unitid)=(4, 7) already exists" gives "incidentid,
    // unitid". The error's own Column comes first when it is set.
    if (const QRegularExpressionMatch m = key.match(errors.Description()); column.isEmpty() && m.hasMatch())
        column = m.captured(1);
    QString cause;
    // The two exact codes need a column to name. Without one they fall through to the wider 23
    // line, so the exact tests must stay above it.
    if (state == QLatin1String("23505") && !column.isEmpty())
        cause = QStringLiteral("two rows would hold the same %1").arg(column);
    else if (state == QLatin1String("23502") && !column.isEmpty())
        cause = QStringLiteral("a row would have no %1").arg(column);
    else if (state.startsWith(QLatin1String("23")))
        cause = QStringLiteral("two rows would hold the same key, or a row lacks a value it must have");
    else if (state.startsWith(QLatin1String("22")))
        cause = QStringLiteral("a value does not fit its column");
    else if (state.startsWith(QLatin1String("42")))
        cause = QStringLiteral("a table or column is not as this wizard knows it");
    else
        cause = QStringLiteral("it could not do it");
    // Both places are filled in one arg call, so a percent sign with a digit inside the server
    // name is not taken for a place marker.
    return QStringLiteral("The server %1 refused a statement of this step: %2; the step was not done. Try "
                          "it again; if it stops here again, ask whoever looks after the incident's "
                          "databases.")
        .arg(server.isEmpty() ? QStringLiteral("of the wizard") : server, cause);
}

bool Sql::failed() {
    // The result is false in every case, which lets callers end their own return expression with
    // this call.
    m_error = failureWords(m_c->Errors(),
                           ado::ConnectionString(m_c->ConnectionString())
                               .value({"data source", "server", "address", "addr", "network address"}));
    return false;
}

bool Sql::begin() {
    return m_c->BeginTrans() || failed();
}

bool Sql::commit() {
    return m_c->CommitTrans() || failed();
}

bool Sql::exec(const QString& sql, const QVariantList& params, long* affected) {
    // Errors left by an earlier statement would otherwise be put into this one's words.
    m_c->Errors().Clear();
    const ado::RecordsetPtr rs =
        params.isEmpty() ? m_c->Execute(sql, affected) : m_c->Execute(sql, params, affected);
    return rs ? true : failed();
}

std::optional<QList<QVariantList>> Sql::rows(const QString& sql, const QVariantList& params,
                                             QStringList* names) {
    m_c->Errors().Clear();
    const ado::RecordsetPtr rs = params.isEmpty() ? m_c->Execute(sql) : m_c->Execute(sql, params);
    if (!rs) {
        failed();
        return std::nullopt;
    }
    QList<QVariantList> out;
    const int n = rs->Fields().Count();
    if (names) {
        // The names are filled before the state is tested, so they come back even when there are
        // no rows to read. A statement that gives no open recordset is a success with an empty
        // list, not nullopt.
        names->clear();
        for (int i = 0; i < n; ++i)
            *names << rs->Fields().Item(i).Name();
    }
    if (rs->State() != ado::ObjectState::Open) return out;
    for (; !rs->Eof(); rs->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < n; ++i)
            row << rs->Value(i);
        out << row;
    }
    return out;
}

std::optional<QVariant> Sql::scalar(const QString& sql, const QVariantList& params) {
    const auto r = rows(sql, params);
    // nullopt means the query failed. An invalid QVariant means no row or a Null, which a caller
    // cannot tell apart here.
    if (!r) return std::nullopt;
    return r->isEmpty() || r->first().isEmpty() ? QVariant() : r->first().first();
}

QStringList Sql::columns(const QString& table) {
    QStringList out;
    const auto r = rows(QStringLiteral("SELECT column_name::text FROM information_schema.columns "
                                       "WHERE table_schema = current_schema() AND table_name = ? "
                                       "ORDER BY ordinal_position"),
                        {table.trimmed().toLower()});
    // A failed query and an unknown table both give an empty list; the failed query has also set
    // m_error.
    if (r)
        for (const QVariantList& row : *r)
            out << row.value(0).toString();
    return out;
}

std::optional<Sql::Type> Sql::columnType(const QString& table, const QString& column) {
    // "citext_" is seven characters long, so the width starts at the eighth: citext_30 gives
    // length 30. A character varying(50) gives 50 and an integer 0.
    const auto r =
        rows(QStringLiteral(
                 "SELECT CASE WHEN data_type = 'USER-DEFINED' THEN udt_name::text ELSE data_type::text END, "
                 // The schema's bounded texts are domains named by their width (citext_4).
                 "CASE WHEN domain_name ~ '^citext_[0-9]+$' THEN substring(domain_name::text from 8)::int "
                 "ELSE coalesce(character_maximum_length, 0) END "
                 "FROM information_schema.columns "
                 "WHERE table_schema = current_schema() AND table_name = ? AND column_name = ?"),
             {table.trimmed().toLower(), column.trimmed().toLower()});
    // Finding no row is a successful query, so failed() has not run and the words are set here.
    if (!r || r->isEmpty()) {
        if (r) m_error = QStringLiteral("The table %1 has no column %2.").arg(table, column);
        return std::nullopt;
    }
    return Type{r->first().value(0).toString(), r->first().value(1).toInt()};
}

} // namespace lurra
