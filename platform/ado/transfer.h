#pragma once
// Rows moved from one suite database to another without passing through text of the
// program's own: the server's copy format on both sides, so every value keeps its type.

#include "platform/ado/types.h"

#include <QString>
#include <QStringList>

namespace ado {

// Runs "COPY (select) TO STDOUT" on `from` and feeds what it gives into
// "COPY table (columns) FROM STDIN" on `to`. Names are written into the statements as
// given (quote them). True with the rows moved in `rows`; on failure the target's COPY is
// ended with an error (nothing of it stays) and the failing connection's Errors say why.
bool copyBetween(Connection& from, const QString& select, Connection& to, const QString& table,
                 const QStringList& columns, qint64* rows = nullptr);

} // namespace ado
