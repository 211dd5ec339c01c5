#pragma once
// One statement that users write and the programs only read from: it runs in a read-only
// transaction bounded by the connection's command timeout, and nothing it sets or takes
// outlives the run.

#include "platform/ado/types.h"

#include <QString>
#include <QVariantList>

namespace ado {

// Opens the statement with its values (an empty list still binds, so a second statement is
// refused) and answers its rows, disconnected from the connection; null on failure, with the
// server's reason in the connection's Errors. Server connections only, and never inside an
// open transaction.
RecordsetPtr OpenReadOnly(const ConnectionPtr& connection, const QString& sql,
                          const QVariantList& values = {});

} // namespace ado
