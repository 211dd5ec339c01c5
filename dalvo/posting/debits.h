#pragma once
// Rules of the debits window's personnel tab, apart from the window: which persons it lists,
// the check of a debit row before it is written, the running total and whether a person's
// debits may be entered.

#include "platform/vb/currency.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace dalvo {

struct BoundStatement {
    QString sql;
    QVariantList params;
};

// Persons marked for time recording or without a status, by name. The desktop database binds
// the incident only to the persons without a status, so postable persons of every incident
// are listed there.
BoundStatement PersonDebitListStatement(bool manageAll, bool msde, qint32 incidentID);

// The debits of one person.
BoundStatement PersonDebitsStatement(const QVariant& personID);

// The row check's message; empty when the row may be written.
QString PersonDebitRowError(const QVariant& amount, const QVariant& activityDate);

// The values summed, Null adding nothing, rounded to cents.
vb::Currency DebitTotal(const QVariantList& amounts);
// The total as the window shows it ("$15.25", "-$25.95").
QString DebitTotalText(const vb::Currency& total);

// Whether the stored debit is on an invoice (InvoiceID above 0) now. Raises on a database failure.
bool PersonDebitInvoiced(const QVariant& debitID);
// Deletes one person debit unless it is on an invoice, judged by the delete itself (a debit
// invoiced after the window read it stays); false when refused. Raises on a database failure.
bool DeletePersonDebit(const QVariant& debitID);

// Debits of persons of other statuses are shown but not entered or changed.
bool PersonDebitsEditable(const QVariant& statusCode);

// True when the person has any time posting. Raises on a database failure.
bool PersonHasHours(const QVariant& personID);

// Contractor tab. The contractors of the incident (of every incident with manage-all), by name.
BoundStatement ContractorListStatement(bool manageAll, qint32 incidentID);
// A contractor's contracted resources of one kind: 0 equipment (request numbers beginning
// "E"), 1 crews ("C"), 2 the others.
BoundStatement ContractorResourcesStatement(const QVariant& contractorID, int contractType);
// The adjustments of one piece of equipment with its request number, by date; none for Null.
BoundStatement ContractorAdjustmentsStatement(const QVariant& equipmentID);
QString ContractorDebitRowError(const QVariant& amount, const QVariant& activityDate);
// An adjustment on an invoice (InvoiceID above 0) is locked and kept.
bool AdjustmentInvoiced(const QVariant& invoiceID);
// The resource of the equipment (the crew itself for a contract crew); Null when none.
// Raises on a database failure.
QVariant ResourceOfEquipment(const QVariant& equipmentID);
// Deletes one adjustment unless it is invoiced; false when refused. Raises on a database
// failure, with nothing deleted.
bool DeleteContractorAdjustment(const QVariant& adjustmentID);

} // namespace dalvo
