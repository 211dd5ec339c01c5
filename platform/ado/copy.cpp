/*
 * Loads rows into one table through the backend's COPY, after checking that the connection is
 * open, is PostgreSQL and has columns to fill. The list form only wraps its rows in a source and
 * hands over to the source form, which does all the work.
 */
#include "platform/ado/copy.h"
#include "platform/ado/backend.h"
#include "platform/ado/dialect.h"

namespace ado {

namespace {

void refuse(Connection& c, long number, const QString& text) {
    c.addError(number, text, 0, {}, QStringLiteral("ADODB.Connection"));
}

} // namespace

bool CopyInto(Connection& connection, const QString& table, const QStringList& columns,
              const QList<QVariantList>& rows, long* rowsCopied) {
    qsizetype at = 0;
    // The source holds references to at and rows, which is sound because it is used only during
    // this call.
    return CopyInto(
        connection, table, columns,
        [&](QVariantList& row) {
            if (at == rows.size()) return CopyNext::End;
            row = rows[at++];
            return CopyNext::Row;
        },
        rowsCopied);
}

bool CopyInto(Connection& connection, const QString& table, const QStringList& columns,
              const CopySource& source, long* rowsCopied) {
    // Errors are emptied first, so that the isEmpty test after the load tells whether this load
    // recorded a reason.
    connection.Errors().Clear();
    if (rowsCopied) *rowsCopied = 0;
    if (!connection.ensureOpen()) return false;
    if (connection.Engine() != ado::Engine::PostgreSQL) {
        refuse(connection, err::FeatureNotAvailable,
               QStringLiteral("Only a database server connection loads rows by COPY."));
        return false;
    }
    if (columns.isEmpty()) {
        refuse(connection, err::InvalidArgument, QStringLiteral("COPY needs at least one column."));
        return false;
    }
    // Names are folded as the schema creates them, then quoted: "dbo.ImportResources" reaches
    // the server as "importresources".
    QStringList parts = dialect::foldName(table).split(QLatin1Char('.'));
    // Each part is quoted by itself, as quoting the whole would make one name with a dot in it.
    for (QString& p : parts)
        p = detail::Backend::quote(p);
    QStringList quoted;
    quoted.reserve(columns.size());
    for (const QString& c : columns)
        quoted << detail::Backend::quote(dialect::foldName(c));
    const bool ok = connection.backend()->copyIn(parts.join(QLatin1Char('.')), quoted, source, rowsCopied);
    if (!ok && connection.Errors().isEmpty())
        refuse(connection, err::ErrorsInCommand, QStringLiteral("The load into %1 was stopped.").arg(table));
    if (!ok && rowsCopied) *rowsCopied = 0;
    return ok;
}

} // namespace ado
