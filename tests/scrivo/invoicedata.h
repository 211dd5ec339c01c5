#pragma once
// A small incident for the invoice tests: a crew of two with postings and commissary debits,
// and a contracted piece of equipment with its agreement, postings and adjustments.

#include "tests/scrivo/viewerdb.h"

#include "scrivo/of288prep.h"

namespace scrivotest {

class InvoiceTest : public ViewerTest {
protected:
    void SetUp() override;

    // Prepares an OF-288 run as the window does before its forms: postings laid out, final
    // column, "tmp", what an ORIGINAL marks; then the Commissary Detail and the OF-288.
    void prepareOf288(const scrivo::Of288Selection& sel, bool finalInvoice = false);
    // Prepares an OF-286 run of equipment 42 up to the last date: period, totals, earlier
    // invoices, what an ORIGINAL marks; then the OF-286.
    bool prepareOf286(const QDate& last);

    int count(const QString& sql) const { return scalar(sql).toInt(); }
};

} // namespace scrivotest
