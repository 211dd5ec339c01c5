#pragma once
// Reports fed by the data-access layer: a recordset as a report's rows, and a
// connection that runs the statements of statement-fed subreports.

#include "platform/ado/recordset.h"
#include "platform/ado/types.h"
#include "platform/report/rowsource.h"

#include <memory>

namespace report {

// The recordset's rows as they are in view (its filter and sort applied); the
// report moves the recordset's current row while it reads. Null for no recordset.
std::shared_ptr<RowSource> recordsetRows(ado::RecordsetPtr recordset);

// Runs subreport statements on the connection with the values bound to the
// statement's "?" placeholders.
std::shared_ptr<StatementRunner> connectionStatements(ado::ConnectionPtr connection);

} // namespace report
