#pragma once
// New keys for every table of the suite database: the one routine over the database's
// next-number procedure that every program calls, in the argument form it needs.
//
//   time recording, report viewer, action plan: (table, field name or empty), field name up
//       to 40 characters (kWideFieldName)
//   cost accounting: (table) alone, field name always empty, declared 25 characters
//   check-in and the administration tool's import: (table, field name), 25 characters
//       (kNarrowFieldName)
//
// Every call uses up one number, also when the caller then abandons its row; keys drawn for
// one table under different field names come from the table's one counter and never collide.

#include "platform/ado/types.h"

#include <QString>

namespace corvane {

// Longest table name, and the two field-name sizes the programs declare.
constexpr int kTableNameSize = 40;
constexpr int kWideFieldName = 40;
constexpr int kNarrowFieldName = 25;

// Runs the next-number procedure on the connection with the table name, the field name and
// the integer output, and answers the new key. It handles no error: a missing or closed
// connection, a name longer than its declared size (never cut short, as that could draw from
// another table's counter) or a failing procedure raises vb::Error to the caller.
qint32 GetNextNumber(const ado::ConnectionPtr& connection, const QString& tableName,
                     const QString& fieldName = {}, int fieldNameSize = kWideFieldName);

} // namespace corvane
