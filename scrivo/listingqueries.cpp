// The listings: commissary charges (2), payment summary of equipment usage (4), commissary
// authorization (9), contractor debits (10), equipment management (11), crew roster (12).

#include "platform/forms/dialogs.h"
#include "scrivo/getsql.h"
#include "scrivo/parts.h"

namespace scrivo {

namespace {

void refuseListing(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Information,
                  ProgramTitle() + QStringLiteral(": GetSQLRS"));
}

// A listing's statement: its columns and joins, then the conditions and the order.
void listing(ReportQuery& q, const QString& select, const Conditions& c, const QString& order) {
    q.sql = select + c.where() + QStringLiteral(" ORDER BY ") + order;
    q.params = c.params();
}

// The persons of the incident's resources, by name.
void personsListing(ReportQuery& q, const QString& columns, const Conditions& c) {
    listing(q,
            QStringLiteral("SELECT ") + columns +
                QStringLiteral(" FROM Incidents INNER JOIN Resources ON Incidents.IncidentID = "
                               "Resources.IncidentID INNER JOIN Persons ON Resources.ResourceID = "
                               "Persons.ResourceID"),
            c, QStringLiteral("Persons.LastName, Persons.FirstName, Persons.PersonID"));
}

bool commissaryCharges(const RunState& s, qint32, ReportQuery& q) {
    Conditions c;
    c.incident(s, QStringLiteral("c.IncidentID"));
    listing(q,
            QStringLiteral(
                "SELECT a.ActivityDT, a.Amt, b.LastName, b.FirstName, c.RequestNumber, d.IncidentName, "
                "d.IncidentNumber FROM PersonsDebit a INNER JOIN Persons b ON a.PersonID = b.PersonID "
                "INNER JOIN Resources c ON b.ResourceID = c.ResourceID "
                "INNER JOIN Incidents d ON c.IncidentID = d.IncidentID"),
            c, QStringLiteral("a.ActivityDT, b.LastName, b.FirstName, a.PersonsDebitID"));
    return true;
}

// One row per posting; the equipment's adjustments come as one sum beside it, so equipment
// without adjustments is listed and no posting is counted twice.
bool paymentSummary(const RunState& s, qint32, ReportQuery& q) {
    if (s.gContractorID < 0) return false;
    Conditions c;
    c.incident(s, QStringLiteral("Incidents.IncidentID"));
    if (s.gContractorID > 0) c.add(QStringLiteral("Contractor.ContractorID = ?"), {s.gContractorID});
    listing(
        q,
        QStringLiteral(
            "SELECT Contractor.ContractorNum, Contractor.ContractorName, Contractor.Addr, Contractor.City, "
            "Contractor.State, Contractor.Zip, Incidents.IncidentName, Contractor.ContractorID, "
            "ContractorPost.EquipmentID AS PostEquipmentID, ContractorPost.ActivityDT, ContractorPost.Units, "
            "ContractorPost.UOM, ContractorPost.Rate, ContractorPost.Amt, ContractorPost.SUnits, "
            "ContractorPost.SUOM, "
            "ContractorPost.SRate, ContractorPost.SAmt, ContractorPost.GuarAmt, Equipment.EquipmentID, "
            "Equipment.UniqueEquipmentName, COALESCE(adj.Total, 0) AS AdjustmentAmt, "
            "Incidents.IncidentNumber, "
            "L_Kind.KindDesc "
            "FROM Agreement INNER JOIN Contractor ON Agreement.ContractorID = Contractor.ContractorID "
            "INNER JOIN Equipment ON Agreement.AgreementID = Equipment.AgreementID "
            "INNER JOIN Resources ON Equipment.ResourceID = Resources.ResourceID "
            "INNER JOIN ContractorPost ON Equipment.EquipmentID = ContractorPost.EquipmentID "
            "LEFT JOIN (SELECT EquipmentID, SUM(Amt) AS Total FROM ContractorAdjustments GROUP BY "
            "EquipmentID) adj "
            "ON adj.EquipmentID = Equipment.EquipmentID "
            "INNER JOIN Incidents ON Resources.IncidentID = Incidents.IncidentID "
            "INNER JOIN L_Kind ON Resources.KindCode = L_Kind.KindCode"),
        c,
        QStringLiteral("L_Kind.KindDesc, Equipment.UniqueEquipmentName, ContractorPost.ActivityDT, "
                       "ContractorPost.ContractorPostID"));
    return true;
}

bool commissaryAuthorization(const RunState& s, qint32, ReportQuery& q) {
    Conditions c;
    if (s.gPersonID > 0)
        c.add(QStringLiteral("Persons.PersonID = ?"), {s.gPersonID});
    else if (s.gResourceID > 0)
        c.add(QStringLiteral("Persons.ResourceID = ?"), {s.gResourceID});
    else
        c.add(QStringLiteral("Resources.ResourceID IN (SELECT Persons.ResourceID FROM Persons)"));
    c.incident(s, QStringLiteral("Incidents.IncidentID"));
    personsListing(
        q,
        QStringLiteral(
            "Resources.RequestNumber, Resources.Name, Persons.SSN, Persons.InitEmployYN, "
            "Persons.FedCode, Persons.PersonID, Persons.FirstName, Persons.LastName, "
            "Incidents.IncidentID, Resources.ResourceID, Persons.PointOfHire, Persons.ReturnTravelYN, "
            "Persons.MailAddr1, Persons.MailAddr2, Persons.City, Persons.State, Persons.ZipCode"),
        c);
    return true;
}

bool contractorDebits(const RunState& s, qint32, ReportQuery& q) {
    if (s.gContractorID < 1) {
        refuseListing(QStringLiteral("No Contractor Selected"));
        return false;
    }
    Conditions c;
    c.incident(s, QStringLiteral("Incidents.IncidentID"));
    c.add(QStringLiteral("Contractor.ContractorID = ?"), {s.gContractorID});
    listing(
        q,
        QStringLiteral(
            "SELECT Contractor.ContractorName, Contractor.ContractorNum, Equipment.Make, Equipment.Model, "
            "Incidents.IncidentName, Incidents.IncidentID, Contractor.ContractorID, Resources.KindCode, "
            "Equipment.EquipmentID, ContractorAdjustments.Amt, ContractorAdjustments.ActivityDT, "
            "Equipment.UniqueEquipmentName, ContractorAdjustments.Description "
            "FROM Contractor INNER JOIN Incidents ON Contractor.IncidentID = Incidents.IncidentID "
            "INNER JOIN ContractorAdjustments ON Contractor.ContractorID = "
            "ContractorAdjustments.ContractorID "
            "INNER JOIN Equipment ON ContractorAdjustments.EquipmentID = Equipment.EquipmentID "
            "INNER JOIN Resources ON Equipment.ResourceID = Resources.ResourceID"),
        c,
        QStringLiteral("Contractor.ContractorName, Resources.KindCode, Equipment.EquipmentID, "
                       "ContractorAdjustments.ActivityDT, ContractorAdjustments.ContractorAdjustmentID"));
    return true;
}

bool equipmentManagement(const RunState& s, qint32, ReportQuery& q) {
    Conditions c;
    c.incident(s, QStringLiteral("qryEquipMgmt.IncidentID"));
    listing(q,
            QStringLiteral(
                "SELECT qryEquipMgmt.KindCode, qryEquipMgmt.KindDesc, qryEquipMgmt.IncidentID, "
                "qryEquipMgmt.RequestNumber, qryEquipMgmt.UniqueEquipmentName, qryEquipMgmt.AssignDate, "
                "qryEquipMgmt.IncidentName, qryEquipMgmt.IncidentNumber, qryEquipMgmt.Name "
                "FROM qryEquipMgmt"),
            c,
            QStringLiteral(
                "qryEquipMgmt.IncidentName, qryEquipMgmt.KindCode, "
                "Left(qryEquipMgmt.RequestNumber, 1), "
                "dbo.f_SortRequestNumber(qryEquipMgmt.RequestNumber), qryEquipMgmt.UniqueEquipmentName"));
    return true;
}

bool crewRoster(const RunState& s, qint32, ReportQuery& q) {
    if (s.gResourceID < 1) {
        refuseListing(QStringLiteral("No Crew Selected"));
        return false;
    }
    Conditions c;
    c.add(QStringLiteral("Resources.ResourceID = ?"), {s.gResourceID});
    c.incident(s, QStringLiteral("Resources.IncidentID"));
    personsListing(
        q,
        QStringLiteral("Incidents.IncidentName, Incidents.IncidentNumber, Resources.RequestNumber, "
                       "Resources.Name, Persons.LastName, Persons.FirstName, Persons.SSN, "
                       "Persons.PStatus, Persons.FedCode, Persons.KindCode, Resources.IncidentID, "
                       "Resources.ResourceID"),
        c);
    return true;
}

} // namespace

void RegisterListingQueries() {
    RegisterQuery(2, commissaryCharges);
    RegisterQuery(4, paymentSummary);
    RegisterQuery(9, commissaryAuthorization);
    RegisterQuery(10, contractorDebits);
    RegisterQuery(11, equipmentManagement);
    RegisterQuery(12, crewRoster);
}

} // namespace scrivo
