#pragma once
// Small edits of statement text: a table name made into a statement, a condition put in
// front of the ORDER BY part, the ordering replaced. Conditions are the program's own text;
// values typed by a user go in as bound parameters ("?"), never into these texts.

#include <QString>

namespace dalvo {

// "SELECT * FROM  " (two blanks) and the text, unless the text already holds " select "
// (any case, with a blank put in front of it first).
QString EnsureSelectFrom(const QString& text);

// The statement with the condition added: before its " order by " part when it has one,
// joined with WHERE or AND by whether the statement already has a " where ". A blank
// condition leaves the statement as it is.
QString AddWhereClause(const QString& statement, const QString& condition);

// The statement with its ordering (from " order by ", any case) replaced by the field list
// and ASC or DESC. Request numbers sort by their letter, then by the database's sort key;
// KindCode and AgencyCode are qualified by the table the statement names.
QString SetOrderBy(const QString& statement, const QString& fieldList, bool ascending);

} // namespace dalvo
