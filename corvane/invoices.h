#pragma once
// What the posting windows and the report viewer both judge of the invoices: which invoice
// stands, and where the next invoice period of a person or a piece of equipment starts.

#include "platform/ado/types.h"

#include <QDate>
#include <QString>

#include <optional>

namespace corvane {

// An invoice stands until it is withdrawn (Del set). Del may be Null, which counts as standing.
// The condition on the invoice table, or on the table under the alias given.
QString LiveInvoice(const QString& alias = {});

enum class InvoiceOf { Person, Equipment };

// The day after the last day that the standing invoices of the person (PersonsInvoices) or the
// piece of equipment (EquipInvoices) cover; none when nothing of it stands invoiced. Postings
// on or before the day before it are invoiced. Raises vb::Error on a database failure.
std::optional<QDate> NextPeriodStart(const ado::ConnectionPtr& connection, InvoiceOf of, qint32 id);

} // namespace corvane
