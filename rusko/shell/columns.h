#pragma once
// Columns known only by their place in a table (the template tables' kind-code lists): the
// names at those places, read once per connection from the table's own column order, so that
// statements can name them.

#include "platform/ado/types.h"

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
// Forgets what was read (a new connection reads again).
void ForgetColumnOrder();

} // namespace rusko
