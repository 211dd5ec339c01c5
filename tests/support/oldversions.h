#pragma once
// Suite databases shaped as older versions left them, for the schema update and the merge of
// an older database: 4.13 to 4.25 are the current schema without what the 4.26 update adds,
// with stand-ins of the two procedures as they were; 3.21 to 4.12 are that and more (see shape).

#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QString>

namespace oldversions {

// Takes away the update's objects, columns and rows, puts back the old procedures and code
// rows, and writes the version text; a database without incidents gets a small one. Below
// 4.13 also: the eighteen form and shift keys as identity columns, resources.RRDate for
// MobDate, trainee values "T", "t", "", Null and "X" in turn, every kind code renamed since
// in L_Kind and in turn in the seven tables that hold kinds, request numbers in the old
// forms, no leader marked and no administrative office.
void shape(const testsupport::TestDatabase& db, const QString& version);

// The kind codes renamed since 4.12, as shape plants them.
QStringList oldKindCodes();

// The function text of one routine ("" when there is none); "old" marks a stand-in.
QString routineComment(const testsupport::TestDatabase& db, const QString& name);

// Every object and row that the update installs, and the columns of the tables it adds
// to in their order, as one text, for comparing an updated database with a new one.
QString updateObjects(const testsupport::TestDatabase& db);

} // namespace oldversions
