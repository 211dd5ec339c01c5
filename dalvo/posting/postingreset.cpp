#include "dalvo/posting/postingreset.h"

#include "corvane/dberror.h"
#include "platform/ado/ado.h"

namespace dalvo {

long ResetUninvoicedPostings(const ado::ConnectionPtr& connection, qint32 personID) {
    corvane::requireOpen(connection);
    long changed = 0;
    if (!connection->Execute(QStringLiteral("UPDATE PersonsPost SET Class = '', Rate = 0, Amt = 0 "
                                            "WHERE PersonID = ? AND (InvoiceID = 0 OR InvoiceID IS NULL)"),
                             {personID}, &changed))
        corvane::raiseDbError(connection);
    return changed;
}

} // namespace dalvo
