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

// Debits of persons of other statuses are shown but not entered or changed.
bool PersonDebitsEditable(const QVariant& statusCode);

// True when the person has any time posting. Raises on a database failure.
bool PersonHasHours(const QVariant& personID);

} // namespace dalvo
