#pragma once
// Suite databases shaped as the versions before 4.26: the current schema without
// what the 4.26 update adds, with stand-ins of the two procedures as they were.

#include "tests/support/testsupport.h"

#include <QString>

namespace oldversions {

// Takes away the update's objects, columns and rows, puts back the old procedures and
// code rows, and writes the version text.
void shape(const testsupport::TestDatabase& db, const QString& version);

// The function text of one routine ("" when there is none); "old" marks a stand-in.
QString routineComment(const testsupport::TestDatabase& db, const QString& name);

// Every object and row that the update installs, and the columns of the tables it adds
// to in their order, as one text, for comparing an updated database with a new one.
QString updateObjects(const testsupport::TestDatabase& db);

} // namespace oldversions

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
