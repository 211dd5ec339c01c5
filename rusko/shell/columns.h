#pragma once
// Columns known only by their place in a table (the template tables' kind-code lists): the
// names at those places, read once per connection from the table's own column order, so that
// statements can name them.

#include "platform/ado/types.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace rusko {

// The names of the columns at the positions first..last (counted from 0) of the table, whose
// name comes from the program's fixed list, never from input. Empty with a message naming the
// table when it does not reach the last position or cannot be read; with reason given, no
// message: the reason is left there for the caller's own.
std::optional<QStringList> ColumnsAt(const ado::ConnectionPtr& connection, const QString& table, int first,
                                     int last, QString* reason = nullptr);
// The text sizes of the table's columns by lower-case name (0 for an unbounded column), read
// with the column order; nothing when the table cannot be read (the connection's Errors say why).
std::optional<QMap<QString, long>> ColumnTextSizes(const ado::ConnectionPtr& connection,
                                                   const QString& table);
// Forgets what was read of the tables: at Open a Database and each new connection, whose object
// may take a closed one's place.
void ForgetColumnOrder();

} // namespace rusko
