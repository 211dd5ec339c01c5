#pragma once
// Personnel invoices: recording an OF-288 ORIGINAL or DUPLICATE ORIGINAL from the connection's
// "tmp", and withdrawing a person's last invoice. Callers run these inside one transaction.

#include "scrivo/runstate.h"

#include <QDate>
#include <QString>

namespace scrivo {

// The person's uninvoiced hours from the first to the last date, rounded half to even.
qint32 GetUninvoicedHours(qint32 personID, const QDate& first, const QDate& last);

// Whether the resource's persons (resource not 0) or else the person have a valid invoice.
bool HasInvoices(qint32 resourceID, qint32 personID);

// Withdraws the person's last valid invoice with the reason: the reason row, the marks
// cleared, the invoice withdrawn. False when there was none or the person is demobilised.
bool DeleteLastInvoice(qint32 personID, const QString& reason);
// The person's last valid invoice, the one a withdrawal takes; 0 when none.
qint32 LastLiveInvoice(qint32 personID);
// As DeleteLastInvoice, but only while the last valid invoice is still the one the user was
// asked about (0: none); otherwise nothing is written and changed is set.
bool DeleteLastInvoice(qint32 personID, const QString& reason, qint32 expected, bool& changed);
// The refusal when another user withdrew or recorded an invoice while this one was asked.
QString LastInvoiceChangedText();

// Locks the run's persons; refuses (vb::Error) when an ORIGINAL's rows or letters are no
// longer those prepared.
void LockOf288Persons(const RunState& s);
// Records one invoice per "tmp" row and marks its postings and debits.
void RecordOf288Original(RunState& s);
// Counts one more print of each invoice named in "tmp".
void RecordOf288Duplicate(RunState& s);

// The refusal when the database moved since the forms were prepared.
QString InvoiceChangedText();

} // namespace scrivo
