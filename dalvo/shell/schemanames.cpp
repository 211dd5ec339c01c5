/*
 * Checks table and column names against a remembered list of what the database holds. The public
 * functions strip brackets and blanks, then ask has(), which answers from the list and reads it
 * from the database again when the name is missing or the connection is another one. One list
 * serves the whole program, so switching between two connections reads it anew each time.
 */
#include "dalvo/shell/schemanames.h"

#include "corvane/dberror.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace dalvo {

namespace {

// The names of one database as read once; read again when a name is missing, as a table may
// have been made since.
struct Catalogue {
    // Weak, so the list does not keep a closed connection alive; an expired one cannot be mistaken
    // for a new connection at the same address.
    std::weak_ptr<ado::Connection> connection;
    QHash<QString, QSet<QString>> columns; // lower-case table -> lower-case columns
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

QString bare(const QString& name) {
    QString n = name.trimmed();
    // One pair of brackets is removed after trimming, so "[]" gives an empty name, which the
    // callers must refuse.
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) n = n.mid(1, n.size() - 2);
    return n;
}

void load(const ado::ConnectionPtr& connection) {
    corvane::requireOpen(connection);
    // Both statements give one row per column, table name first, and cover views too; the second
    // looks only in the current schema.
    const QString sql =
        connection->Engine() == ado::Engine::SQLite
            ? QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                             "WHERE m.type IN ('table', 'view')")
            : QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                             "WHERE table_schema = current_schema()");
    ado::Recordset rs;
    if (!rs.Open(sql, connection, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(connection);
    Catalogue& c = catalogue();
    // The old list is replaced only after the query has opened, so a failure there leaves it
    // usable.
    c.connection = connection;
    c.columns.clear();
    for (; !rs.Eof(); rs.MoveNext())
        c.columns[rs.Value(0).toString().toLower()].insert(rs.Value(1).toString().toLower());
}

bool has(const ado::ConnectionPtr& connection, const QString& table, const QString& column) {
    Catalogue& c = catalogue();
    // An empty column asks for the table alone. The list is captured by reference, so the second
    // call sees what load() has just read.
    const auto find = [&] {
        const auto it = c.columns.constFind(table.toLower());
        return it != c.columns.constEnd() && (column.isEmpty() || it->contains(column.toLower()));
    };
    if (c.connection.lock() == connection && find()) return true;
    load(connection);
    return find();
}

[[noreturn]] void invalid(const char* what, const QString& name) {
    throw vb::Error(static_cast<int>(ado::err::ErrorsInCommand),
                    QStringLiteral("Invalid %1 name '%2'.").arg(QLatin1String(what), name));
}

} // namespace

bool SchemaHas(const ado::ConnectionPtr& connection, const QString& table, const QString& column) {
    const QString t = bare(table);
    const QString c = bare(column);
    // A column given as "[]" must fail here: has() would take the empty name as no column and
    // answer for the table.
    if (t.isEmpty() || (!column.isEmpty() && c.isEmpty())) return false;
    return has(connection, t, c);
}

QString CheckedTable(const ado::ConnectionPtr& connection, const QString& name) {
    const QString t = bare(name);
    if (t.isEmpty() || !has(connection, t, {})) invalid("object", name);
    // The caller's spelling is returned, without brackets; a name that needs quoting must be
    // quoted again in the statement.
    return t;
}

QString CheckedColumn(const ado::ConnectionPtr& connection, const QString& table, const QString& column) {
    const QString t = CheckedTable(connection, table);
    const QString c = bare(column);
    // The empty test comes first because has() would accept an empty column for any existing
    // table.
    if (c.isEmpty() || !has(connection, t, c)) invalid("column", column);
    return c;
}

} // namespace dalvo
