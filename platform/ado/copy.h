#pragma once
// Bulk loads into a table of a database-server connection through COPY.

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace ado {

class Connection;

// What a row source answers: it filled the row, it has no more, or the load is given up.
enum class CopyNext { Row, End, Stop };
using CopySource = std::function<CopyNext(QVariantList& row)>;

// Loads rows into a table with COPY (PostgreSQL only): each row one value per named column,
// in order, Null as NULL. The layer writes COPY's text form itself, so no value is ever read
// as COPY syntax. Runs inside the connection's transaction when one is open (outside one the
// load is all or nothing by itself). False when it failed: the connection's Errors hold the
// server's text. rowsCopied, when given, receives the rows the server took (0 on failure).
bool CopyInto(Connection& connection, const QString& table, const QStringList& columns,
              const QList<QVariantList>& rows, long* rowsCopied = nullptr);
// The same with rows drawn one at a time. A source that answers Stop records why through the
// connection's addError (else the load reports that it was stopped).
bool CopyInto(Connection& connection, const QString& table, const QStringList& columns,
              const CopySource& source, long* rowsCopied = nullptr);

// Relays rows between two server connections: "COPY (select) TO STDOUT" on `from` feeds
// "COPY table (columns) FROM STDIN" on `to`, in the server's own copy format, so every value
// keeps its type and no value passes through the program's text. Names are written as given
// (quote them). True with the rows moved in `rows`; on failure the target's COPY is ended with
// an error (nothing of it stays) and the failing connection's Errors say why.
bool CopyBetween(Connection& from, const QString& select, Connection& to, const QString& table,
                 const QStringList& columns, qint64* rows = nullptr);

} // namespace ado
