#pragma once
// A person's postings that no invoice covers yet lose their pay class, rate and amount, when
// the person is left without a rate of their own (a person edit, a crew member edit).

#include "platform/ado/types.h"

#include <QtGlobal>

namespace dalvo {

// Sets Class '', Rate 0 and Amt 0 on the person's postings whose InvoiceID is 0 or Null;
// invoiced postings stay as printed. Runs inside the caller's transaction when one is open.
// Answers the number of postings changed; raises vb::Error on a database failure.
long ResetUninvoicedPostings(const ado::ConnectionPtr& connection, qint32 personID);

} // namespace dalvo
