#include "dalvo/personnel/personlists.h"

#include "corvane/dberror.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/vb/value.h"

namespace dalvo {

namespace {

QString dalvoTrue(bool msde) {
    return msde ? QStringLiteral("1") : QStringLiteral("True");
}

// A condition joined in front of the statement's ORDER BY, with its values.
void addCondition(BoundStatement& s, const QString& condition, const QVariantList& values = {}) {
    s.sql = AddWhereClause(s.sql, condition);
    s.params += values;
}

} // namespace

BoundStatement PersonListStatement(bool manageAll, qint32 incidentID) {
    BoundStatement s{
        QStringLiteral(
            "SELECT qrySelectPersonnel.* FROM (qrySelectPersonnel INNER JOIN L_Kind ON "
            "qrySelectPersonnel.KindCode = "
            "L_Kind.KindCode) LEFT JOIN L_Status ON qrySelectPersonnel.PStatus = L_Status.Code WHERE "
            "((qrySelectPersonnel.PStatus Is Null or qrySelectPersonnel.PStatus = '' or ((L_Status.Dalvo)=1) "
            "AND "
            "((L_Kind.RequestCat)='O'))) ORDER BY qrySelectPersonnel.LnFn"),
        {}};
    if (!manageAll) addCondition(s, QStringLiteral("(qrySelectPersonnel.IncidentID = ?)"), {incidentID});
    return s;
}

BoundStatement CrewListStatement(bool manageAll, bool msde, qint32 incidentID) {
    if (!msde && !manageAll)
        return {QStringLiteral(
                    "SELECT DISTINCT qryCrews.CrewInfo, qryCrews.* FROM qryCrews LEFT JOIN L_Status ON "
                    "qryCrews.Status = L_Status.Code WHERE (((((qryCrews.ParentID)<>-1) AND "
                    "((L_Status.Dalvo)=True)) OR (((qryCrews.Status) Is Null) or qryCrews.Status = '')) "
                    "AND (qryCrews.IncidentID = ?)) ORDER BY qryCrews.Name"),
                {incidentID}};
    BoundStatement s{
        QStringLiteral(
            "SELECT Resources.Name || ' ' || Resources.RequestNumber || '/' || Resources.KindCode AS "
            "CrewInfo, "
            "Equipment.ResourceID AS Contract, Resources.Status AS CrewStatus, Resources.*, "
            "AccountingCodes.AccountingCode FROM (Resources LEFT OUTER JOIN Equipment ON "
            "Resources.ResourceID = "
            "Equipment.ResourceID LEFT OUTER JOIN AccountingCodes ON Resources.AccountingID = "
            "AccountingCodes.AccountingID) left join L_Status ON Resources.Status = L_Status.Code WHERE "
            "(Resources.Collection = 1) AND ((((Resources.ParentID)<>-1) AND ((L_Status.Dalvo)=1)) OR "
            "(((Resources.Status) Is Null) or Resources.Status = '')) ORDER BY Resources.Name"),
        {}};
    if (!manageAll) addCondition(s, QStringLiteral("(Resources.IncidentID = ?)"), {incidentID});
    return s;
}

BoundStatement CrewMemberStatement(bool msde, qint32 crewID) {
    BoundStatement s{
        QStringLiteral("SELECT * FROM qryCrewMembers LEFT JOIN L_Status ON qryCrewMembers.PStatus = "
                       "L_Status.Code WHERE (((L_Status.Dalvo)=") +
            dalvoTrue(msde) +
            QStringLiteral(") or ((qryCrewMembers.PStatus Is Null) or (qryCrewMembers.PStatus = '')))"),
        {}};
    addCondition(s, QStringLiteral("(qryCrewMembers.RResourceID = ?)"), {crewID});
    s.sql += QStringLiteral(" ORDER BY qryCrewMembers.lnfn");
    return s;
}

BoundStatement RosterCrewStatement(bool manageAll, qint32 incidentID) {
    BoundStatement s{QStringLiteral("Select * from qryCrews where ParentID <> -1 order by RequestNumber"),
                     {}};
    if (!manageAll) addCondition(s, QStringLiteral("IncidentID = ?"), {incidentID});
    return s;
}

BoundStatement RosterMemberStatement(qint32 crewID) {
    BoundStatement s{QStringLiteral("SELECT * FROM qryCrewMembers"), {}};
    addCondition(s, QStringLiteral("ResourceID = ?"), {crewID});
    return s;
}

QHash<qint32, QString> MemberDependencies(qint32 crewID) {
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(
            QStringLiteral(
                "SELECT p.PersonID, (SELECT count(*) FROM PersonsPost pp WHERE pp.PersonID = p.PersonID), "
                "(SELECT count(*) FROM PersonsDebit pd WHERE pd.PersonID = p.PersonID) FROM Persons p "
                "WHERE p.ResourceID = ?"),
            gConnection, {crewID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    QHash<qint32, QString> counts;
    for (; !rs.Eof(); rs.MoveNext())
        counts.insert(vb::CLng(rs.Value(0)),
                      QString::number(vb::CLng(rs.Value(1))) + QStringLiteral(" posts, ") +
                          QString::number(vb::CLng(rs.Value(2))) + QStringLiteral(" debits"));
    return counts;
}

BoundStatement ResourceSearchStatement(const std::array<QString, 7>& boxes, bool manageAll,
                                       qint32 incidentID) {
    static const char* const columns[7] = {"ContractorName", "ContractorNum", "AgreementNum",
                                           "RequestNumber",  "KindCode",      "UniqueEquipmentName",
                                           "Status"};
    BoundStatement s{EnsureSelectFrom(QStringLiteral("select * from qryResources")), {}};
    for (int i = 0; i < 7; ++i) {
        const QString& text = boxes[static_cast<size_t>(i)];
        if (text.isEmpty()) continue;
        const QString column = QString::fromLatin1(columns[i]);
        if (i == 3) {
            QString dashed = (text.toUpper() + QLatin1Char('-'));
            while (dashed.contains(QLatin1String("--")))
                dashed.replace(QLatin1String("--"), QLatin1String("-"));
            addCondition(
                s,
                QStringLiteral("(RequestNumber like ? OR RequestNumber like ? OR RequestNumber like ? OR "
                               "RequestNumber like ?)"),
                QVariantList{QString(QString(text).remove(QLatin1Char('-')) + QLatin1Char('%')),
                             QString(text + QLatin1Char('%')), FormatText(text, kFormatRequestNumber),
                             QString(dashed + QLatin1Char('%'))});
        } else if (i == 6) {
            addCondition(s, column + QStringLiteral(" = ?"), QVariantList{text.left(1)});
        } else {
            addCondition(s, column + QStringLiteral(" like ?"),
                         QVariantList{QString(text + QLatin1Char('%'))});
        }
    }
    if (!manageAll) addCondition(s, QStringLiteral("IncidentID = ?"), {incidentID});
    return s;
}

BoundStatement PersonnelSearchStatement(const std::array<QString, 7>& boxes, bool applyBoxes, bool manageAll,
                                        qint32 incidentID) {
    static const char* const columns[7] = {"PRequestNumber", "FirstName", "LastName", "SSN",
                                           "PStatus",        "FedCode",   "KindCode"};
    BoundStatement s{EnsureSelectFrom(QStringLiteral("qrySelectPersonnel")), {}};
    for (int i = 0; applyBoxes && i < 7; ++i) {
        const QString& text = boxes[static_cast<size_t>(i)];
        if (text.isEmpty()) continue;
        const QString column = QString::fromLatin1(columns[i]);
        if (i == 3)
            addCondition(s, QStringLiteral("(SSN like ? OR SSN like ?)"),
                         QVariantList{QString(QString(text).remove(QLatin1Char('-')) + QLatin1Char('%')),
                                      QString(text + QLatin1Char('%'))});
        else if (i == 4)
            addCondition(s, column + QStringLiteral(" = ?"), QVariantList{text.left(1)});
        else if (i == 0)
            addCondition(s, QStringLiteral("(PRequestNumber like ?)"),
                         QVariantList{QString(text + QLatin1Char('%'))});
        else
            addCondition(s, column + QStringLiteral(" like ?"),
                         QVariantList{QString(text + QLatin1Char('%'))});
    }
    if (!manageAll) addCondition(s, QStringLiteral("IncidentID = ?"), {incidentID});
    s.sql += QStringLiteral(" order by lastname, firstname");
    return s;
}

} // namespace dalvo
