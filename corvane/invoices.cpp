#include "corvane/invoices.h"

#include "corvane/dberror.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/vb/value.h"

namespace corvane {

QString LiveInvoice(const QString& alias) {
    return QStringLiteral("COALESCE(") + (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) +
           QStringLiteral("Del, 0) = 0");
}

std::optional<QDate> NextPeriodStart(const ado::ConnectionPtr& connection, InvoiceOf of, qint32 id) {
    requireOpen(connection);
    const QString sql =
        of == InvoiceOf::Person
            ? QStringLiteral("SELECT MAX(LastDate) FROM PersonsInvoices WHERE PersonID = ? AND ")
            : QStringLiteral("SELECT MAX(LastDate) FROM EquipInvoices WHERE EquipmentID = ? AND ");
    ado::Recordset rs;
    if (!rs.Open(sql + LiveInvoice(), connection, {id}, ado::CursorType::ForwardOnly,
                 ado::LockType::ReadOnly))
        raiseDbError(connection);
    if (rs.Eof()) return std::nullopt;
    const QVariant last = rs.Value(0);
    if (vb::IsNull(last) || !vb::IsDate(last)) return std::nullopt;
    return vb::CDate(last).date().addDays(1);
}

} // namespace corvane
