#include "dalvo/posting/debits.h"

#include "corvane/dberror.h"
#include "dalvo/shell/globals.h"
#include "platform/ado/ado.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

namespace dalvo {

BoundStatement PersonDebitListStatement(bool manageAll, bool msde, qint32 incidentID) {
    const QString head =
        QStringLiteral("SELECT * FROM qrySelectPersonnel LEFT JOIN L_Status ON "
                       "qrySelectPersonnel.PStatus = L_Status.Code WHERE (((L_Status.Dalvo)=") +
        (msde ? QStringLiteral("1") : QStringLiteral("True")) + QStringLiteral(") OR ");
    const QString noStatus =
        QStringLiteral("((qrySelectPersonnel.PStatus Is Null) OR (qrySelectPersonnel.PStatus = ''))");
    const QString order = QStringLiteral(" ORDER BY qrySelectPersonnel.LnFn");
    if (manageAll) return {head + noStatus + QStringLiteral(") ") + order, {}};
    // On the server the incident narrows the whole list; on the desktop only the persons
    // without a status.
    if (msde) return {head + noStatus + QStringLiteral(") AND (IncidentID = ?)") + order, {incidentID}};
    return {head + noStatus + QStringLiteral(" AND (IncidentID = ?))") + order, {incidentID}};
}

BoundStatement PersonDebitsStatement(const QVariant& personID) {
    return {QStringLiteral("SELECT * FROM PersonsDebit WHERE PersonID = ?"),
            {vb::IsNull(personID) ? QVariant(0) : QVariant(vb::CLng(personID))}};
}

QString PersonDebitRowError(const QVariant& amount, const QVariant& activityDate) {
    if (!vb::IsNumeric(amount)) return QStringLiteral("Error: Purchase Amount Must be Numeric");
    if (!vb::IsDate(activityDate)) return QStringLiteral("Error: Purchase Date is not a Valid Date Format");
    return {};
}

vb::Currency DebitTotal(const QVariantList& amounts) {
    vb::Currency total;
    for (const QVariant& v : amounts)
        if (!vb::IsNull(v) && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            total += vb::CCur(v);
    return total.rounded(2);
}

QString DebitTotalText(const vb::Currency& total) {
    return vb::Format(total, QStringLiteral("$###,##0.00"));
}

bool PersonDebitsEditable(const QVariant& statusCode) {
    const QString code = vb::IsNull(statusCode) ? QString() : statusCode.toString();
    return code == QLatin1String("C") || code == QLatin1String("P");
}

bool PersonHasHours(const QVariant& personID) {
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT Hours FROM PersonsPost WHERE PersonID = ?"), gConnection,
                 {vb::IsNull(personID) ? QVariant(0) : QVariant(vb::CLng(personID))},
                 ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    const bool any = !rs.Eof();
    rs.Close();
    return any;
}

} // namespace dalvo
