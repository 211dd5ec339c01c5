#pragma once
// The invoice forms' row choices that the recording repeats: an ORIGINAL marks exactly the
// postings, debits and adjustments its forms show, and counts exactly those.

#include "scrivo/runstate.h"

#include <QString>
#include <QVariantList>

namespace scrivo {

// A statement with its bound values.
struct BoundSql {
    QString sql;
    QVariantList params;
};

// The OF-288's rows as the form shows them, in its order; only the persons from..to when given.
BoundSql Of288Rows(const RunState& s, qint32 fromPerson = 0, qint32 toPerson = 0);

// The uninvoiced postings that a new OF-288 shows of each person of "tmp":
// "SELECT PersonID, PersonsPostID ...".
BoundSql Of288PostingIds(const RunState& s);
// The uninvoiced debits that a new OF-288 counts of each person of "tmp":
// "SELECT PersonID, PersonsDebitID ...".
BoundSql Of288DebitIds(const RunState& s);

// The uninvoiced postings of the equipment's period that a new OF-286 shows, with each one's
// share of the day's gross (DayGross): "SELECT ContractorPostID, DayGross ...".
BoundSql Of286Postings(const RunState& s);
// The adjustments of the period that the OF-286 counts: the selected contractor's, on the
// equipment, not yet invoiced: "SELECT ContractorAdjustmentID, Amt ...".
BoundSql Of286Adjustments(const RunState& s);

} // namespace scrivo
