#pragma once
// Inside the data-access layer: the functions of the suite database that statements written
// for both engines call, provided on every SQLite connection.

struct sqlite3;

namespace ado::detail {

// left(text, n) and right(text, n) as PostgreSQL has them (a negative n drops characters from
// the other end), and f_SortRequestNumber(text), the request-number sort key of the suite
// database, byte for byte. False when SQLite refused one.
bool registerSqliteFunctions(sqlite3* db);

} // namespace ado::detail
