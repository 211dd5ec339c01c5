#pragma once
// Table and column names checked against the database before they go into a statement, so
// that a name can only ever be one that exists: never text that changes the statement.

#include "platform/ado/types.h"

#include <QString>

namespace dalvo {

// The name without brackets ("[Primary]" gives "Primary") when the database has such a
// table or view (ignoring case); raises vb::Error "Invalid object name" otherwise.
QString CheckedTable(const ado::ConnectionPtr& connection, const QString& name);
// The same for a column of that table or view ("Invalid column name").
QString CheckedColumn(const ado::ConnectionPtr& connection, const QString& table, const QString& column);
// True when the database has the table or view; the column when one is given.
bool SchemaHas(const ado::ConnectionPtr& connection, const QString& table, const QString& column = {});

} // namespace dalvo
