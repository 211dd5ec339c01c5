#include "dalvo/posting/debits.h"
#include "dalvo/posting/postentry.h"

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

BoundStatement ContractorListStatement(bool manageAll, qint32 incidentID) {
    if (manageAll) return {QStringLiteral("SELECT * FROM Contractor ORDER BY ContractorName"), {}};
    return {QStringLiteral("SELECT * FROM Contractor WHERE IncidentID = ? ORDER BY ContractorName"),
            {incidentID}};
}

BoundStatement ContractorResourcesStatement(const QVariant& contractorID, int contractType) {
    QString sql = QStringLiteral("SELECT * FROM qryContractorEquip WHERE CContractorID = ?");
    switch (contractType) {
    case 0:
        sql += QStringLiteral(" AND Left(RequestNumber,1)='E'");
        break;
    case 1:
        sql += QStringLiteral(" AND Left(RequestNumber,1)='C'");
        break;
    default:
        sql += QStringLiteral(" AND (Left(RequestNumber,1)<>'E' AND Left(RequestNumber,1)<>'C')");
        break;
    }
    return {sql,
            {vb::IsNull(contractorID) || contractorID.toString().isEmpty() ? 0 : vb::CLng(contractorID)}};
}

BoundStatement ContractorAdjustmentsStatement(const QVariant& equipmentID) {
    if (vb::IsNull(equipmentID) || equipmentID.toString().isEmpty())
        return {QStringLiteral("SELECT * FROM ContractorAdjustments WHERE EquipmentID = -2"), {}};
    return {
        QStringLiteral("SELECT ContractorAdjustments.*, Resources.RequestNumber FROM ContractorAdjustments "
                       "INNER JOIN Equipment ON ContractorAdjustments.EquipmentID = Equipment.EquipmentID "
                       "INNER JOIN Resources ON Equipment.ResourceID = Resources.ResourceID "
                       "WHERE ContractorAdjustments.EquipmentID = ? ORDER BY ActivityDT"),
        {vb::CLng(equipmentID)}};
}

QString ContractorDebitRowError(const QVariant& amount, const QVariant& activityDate) {
    if (!vb::IsNumeric(amount)) return QStringLiteral("Error: Purchase Amount Must be Numeric");
    if (!vb::IsDate(activityDate)) return QStringLiteral("Error: Activity Date is not a Valid Date Format");
    return {};
}

bool AdjustmentInvoiced(const QVariant& invoiceID) {
    return vb::IsNumeric(invoiceID) && vb::CLng(invoiceID) > 0;
}

QVariant ResourceOfEquipment(const QVariant& equipmentID) {
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT ResourceID FROM Equipment WHERE EquipmentID = ?"), gConnection,
                 {vb::IsNull(equipmentID) ? QVariant(0) : QVariant(vb::CLng(equipmentID))},
                 ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    const QVariant id = rs.Eof() ? QVariant() : rs.Value(0);
    rs.Close();
    return id;
}

bool DeleteContractorAdjustment(const QVariant& adjustmentID) {
    return DeleteUninvoiced(QStringLiteral("ContractorAdjustments"), QStringLiteral("ContractorAdjustmentID"),
                            vb::CLng(adjustmentID));
}

bool PersonDebitInvoiced(const QVariant& debitID) {
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT InvoiceID FROM PersonsDebit WHERE PersonsDebitID = ?"), gConnection,
                 {vb::IsNull(debitID) ? QVariant(0) : QVariant(vb::CLng(debitID))},
                 ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    return !rs.Eof() && AdjustmentInvoiced(rs.Value(0));
}

bool DeletePersonDebit(const QVariant& debitID) {
    return DeleteUninvoiced(QStringLiteral("PersonsDebit"), QStringLiteral("PersonsDebitID"),
                            vb::CLng(debitID));
}

} // namespace dalvo
