#pragma once
// Equipment invoices: the OF-286 period and its additions and deductions, the earlier-invoice
// text, recording an ORIGINAL or a reprint, and withdrawing the last invoice. Recording and
// withdrawal run inside the caller's transaction.

#include "scrivo/runstate.h"

#include <QDate>
#include <QString>

namespace scrivo {

// The first day of the equipment's next invoice: the day after its last valid invoice, else
// its first uninvoiced posting; invalid when it has neither.
QDate NextInvoiceStart(qint32 equipmentID);

// Sets gStartDate, gAdditionTotal and gDebitTotal (and for a reprint the period of the chosen
// invoice, gInvoiceID). False after telling the user why there is nothing to invoice.
bool GetAdditionsDeductions(RunState& s, const QDate& invoiceFirst = {}, const QDate& invoiceLast = {});

// The earlier valid invoices ending before the last date, one line each.
QString PrevEquipInvoices(qint32 equipmentID, const QDate& before);

// The letter after the equipment's highest valid letter; "A" for the first.
QString NextEquipLetter(qint32 equipmentID);
// "year-incident-000123" from the incident of the equipment's resource.
QString EquipInvoiceNumber(qint32 equipmentID);

// What an ORIGINAL of the run marks: the letter, the postings and adjustments.
QString Of286PreparedRows(const RunState& s);

// The invoice amount: the days' gross, plus additions, less deductions; 0 without postings.
vb::Currency Of286Amount(const RunState& s);

// Locks the equipment; for an ORIGINAL refuses (vb::Error) a changed run or a bad period.
void LockEquipment(const RunState& s);
// Records the ORIGINAL: the invoice and its reason row, gInvoiceID and gOrigRpt set, the period's
// postings and adjustments marked.
void RecordOf286Original(RunState& s);
// Records a reprint; false (having told the user) when the invoice is withdrawn or was never
// printed.
bool RecordOf286Duplicate(RunState& s);

// Withdraws the invoice: reason row, marks cleared, Del 1.
void WithdrawEquipInvoice(qint32 invoiceID, const QString& reason);
// The equipment's last live invoice, as the withdrawal list ends with it; 0 when none.
qint32 LatestLiveEquipInvoice(qint32 equipmentID);
// Under the equipment's lock, withdraws the invoice only while it is still the last live one;
// false, with nothing written, when another user withdrew it or recorded a newer one meanwhile.
bool WithdrawLatestEquipInvoice(qint32 equipmentID, qint32 invoiceID, const QString& reason);
QString WithdrawnMeanwhileText();

} // namespace scrivo
