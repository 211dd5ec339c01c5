#pragma once
// Statements of the invoice windows and their recording, on the viewer's one connection. Each
// raises the database's error to the caller, which shows it and rolls its transaction back.

#include "platform/ado/types.h"
#include "platform/vb/currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace scrivo::invoicesql {

// Runs a statement; answers the rows it changed.
long Exec(const QString& sql, const QVariantList& params = {});
// Opens the rows of a query (client-side, static).
ado::RecordsetPtr Rows(const QString& sql, const QVariantList& params = {});
// The first column of the first row; null without a row.
QVariant Scalar(const QString& sql, const QVariantList& params = {});

// A key from the next-number counter of that table.
qint32 NextNumber(const QString& table, const QString& field);
// The first of `count` consecutive keys drawn from that counter in one exchange.
qint32 NextNumbers(const QString& table, const QString& field, int count);

// Money read from a column: empty counts as nothing.
vb::Currency Money(const QVariant& value);
// A date column's day; invalid when empty.
QDate Day(const QVariant& value);
// The end of a day, for "on or before" on a timestamp column.
QVariant DayEnd(const QDate& day);
QVariant DayStart(const QDate& day);

} // namespace scrivo::invoicesql
