#pragma once
// The statements of a SQL script, for running a shipped script one statement at a time.

#include <QStringList>

namespace suitedb {

// Splits at each ";" that ends a statement: not inside a quoted literal or name, a
// dollar-quoted body or a comment. Each statement keeps its text (comments that
// precede it included) without the ";"; blank pieces are dropped.
QStringList splitSqlStatements(const QString& script);

} // namespace suitedb
