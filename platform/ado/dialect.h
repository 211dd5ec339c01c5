#pragma once
// The small step from the SQL text the programs write to what each engine
// reads. Only constructs with one plain mechanical mapping; string literals,
// quoted names and comments pass through untouched.

#include <QString>

namespace ado::dialect {

// For PostgreSQL: [Name] becomes "name" (the schema creates names unquoted, so lower case),
// ISNULL( becomes COALESCE(, GETDATE() becomes LOCALTIMESTAMP, an owner prefix "dbo." goes;
// with numberPlaceholders each ? outside literals becomes $1, $2, ...
QString toPostgres(const QString& sql, bool numberPlaceholders, int* placeholderCount = nullptr);

// For SQLite, the legacy desktop database: #3/1/2024# and #3/1/2024 8:30:00 AM# become
// '2024-03-01 00:00:00' and '2024-03-01 08:30:00' (a time alone lies on 1899-12-30, as the
// platform stores times), True and False become 1 and 0, an owner prefix "dbo." goes, and
// the calls Left( and Right( name the functions every SQLite connection provides, and
// "Delete * from" loses its "*".
QString toSqlite(const QString& sql, int* placeholderCount = nullptr);

// Folds a procedure or parameter name as the suite database creates it: brackets, an owner
// prefix and a leading "@" go, the rest is lower case.
QString foldName(const QString& name);

// End (exclusive) of a literal or quoted name that opens at i with quote q; a doubled quote
// stays inside. The text's end when it never closes.
qsizetype endOfQuoted(const QString& s, qsizetype i, QChar q);

} // namespace ado::dialect
