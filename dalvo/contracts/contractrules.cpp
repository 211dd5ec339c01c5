#include "dalvo/contracts/contractrules.h"

#include "dalvo/contracts/dbops.h"
#include "dalvo/contracts/entry.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/querytext.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

namespace dalvo::contracts {

namespace {

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

QVariant money(const QVariant& value) {
    if (vb::IsNull(value) || TextOf(value).trimmed().isEmpty()) return vb::fromCurrency(vb::Currency());
    return vb::fromCurrency(vb::CCur(value));
}

bool primaryLine(const QVariant& rateType) {
    return !vb::IsNull(rateType) && vb::IsNumeric(rateType) && vb::CDbl(rateType) != 0;
}

} // namespace

int CheckContractorValue(const QString& column, const QString& text, qint32 incidentID, qint32 editedID) {
    if (blank(text)) return 4;
    const qint32 count =
        CountRecords(QStringLiteral("Contractor"),
                     column + QStringLiteral(" = ? AND IncidentID = ? AND ContractorID <> ?"),
                     {text, incidentID, editedID});
    return count > 0 ? 2 : 0;
}

int CheckAgreementNumber(const QString& text, bool addTab, qint32 contractorID, qint32 editedID) {
    if (blank(text)) return 4;
    const qint32 count =
        addTab ? CountRecords(QStringLiteral("Agreement"),
                              QStringLiteral("AgreementNum = ? AND ContractorID = ?"), {text, contractorID})
               : CountRecords(QStringLiteral("Agreement"),
                              QStringLiteral("AgreementNum = ? AND AgreementID <> ?"), {text, editedID});
    return count > 0 ? 2 : 0;
}

int CheckUniqueID(const QString& text, qint32 editedEquipmentID) {
    if (blank(text)) return 4;
    const qint32 count = CountRecords(QStringLiteral("Equipment"),
                                      QStringLiteral("UniqueEquipmentName = ? AND EquipmentID <> ?"),
                                      {text, editedEquipmentID});
    return count > 0 ? 2 : 0;
}

int RequestNumberKey(int ascii, const QString& boxText, const QString& categories, bool& requestKeyFlag) {
    if (ascii == 8 || ascii == 18) {
        requestKeyFlag = true;
        return ascii;
    }
    const QChar c(ascii);
    if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) return boxText.isEmpty() ? 0 : ascii;
    const QStringList codes = categories.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& code : codes)
        if (code.compare(QString(c), Qt::CaseInsensitive) == 0) return c.toUpper().unicode();
    return 0;
}

Statement ResourceListStatement(int contractType, bool manageAll, qint32 incidentID) {
    QString type;
    switch (contractType) {
    case 0:
        type = QStringLiteral("Left(Resources.RequestNumber, 1) = 'E'");
        break;
    case 1:
        type = QStringLiteral("Left(Resources.RequestNumber, 1) = 'C'");
        break;
    default:
        type = QStringLiteral(
            "Left(Resources.RequestNumber, 1) <> 'C' AND Left(Resources.RequestNumber, 1) <> 'E'");
        break;
    }
    Statement s;
    s.sql =
        QStringLiteral(
            "SELECT Resources.RequestNumber, Resources.IncidentID, Resources.Name, Resources.KindCode, "
            "Resources.Collection, Resources.Status, Resources.AssignDate, Resources.ReleaseDate, "
            "Resources.ReleaseTime, Resources.Remarks, Equipment.*, Resources.AgreementID AS RAgreementID, "
            "Resources.ResourceID AS RResourceID, Resources.AgencyCode, Contractor.ContractorNum, "
            "Agreement.AgreementNum, Contractor.ContractorName, AccountingCodes.AccountingCode, "
            "Contractor.ContractorID, Resources.ContractedResource, Resources.RemarksOF286, "
            "Resources.AccountingID AS RAccountingID FROM Resources INNER JOIN Equipment ON "
            "Resources.ResourceID = Equipment.ResourceID LEFT JOIN Agreement ON Equipment.AgreementID = "
            "Agreement.AgreementID LEFT JOIN Contractor ON Agreement.ContractorID = Contractor.ContractorID "
            "LEFT JOIN AccountingCodes ON Equipment.AccountingID = AccountingCodes.AccountingID LEFT JOIN "
            "L_Status ON Resources.Status = L_Status.Code WHERE ((((Resources.ParentID <> -1 AND "
            "L_Status.Dalvo = 1) OR Resources.Status IS NULL OR Resources.Status = '' OR "
            "Resources.ContractedResource = 1) AND ") +
        type + QStringLiteral(") OR Resources.RequestNumber IS NULL)");
    if (!manageAll) {
        s.sql = AddWhereClause(s.sql, QStringLiteral("Resources.IncidentID = ?"));
        s.params << incidentID;
    }
    return s;
}

bool RateCellRefused(int column, QVariant& newValue, const QVariant& rateType, const QString& unit,
                     bool& clearGuarantee, bool& emptyCell) {
    clearGuarantee = false;
    emptyCell = false;
    QString text = TextOf(newValue).trimmed().toUpper();
    switch (column) {
    case 0:
        if (vb::IsNumeric(newValue))
            text = vb::CDbl(newValue) != 0 ? QStringLiteral("PRIMARY") : QStringLiteral("SPECIAL");
        if (text == QLatin1String("PRIMARY")) {
            newValue = -1;
            return false;
        }
        if (text == QLatin1String("SPECIAL")) {
            newValue = 0;
            return false;
        }
        return true;
    case 1:
        if (text != QLatin1String("DAILY") && text != QLatin1String("EACH") &&
            text != QLatin1String("HOURLY") && text != QLatin1String("MILEAGE")) {
            emptyCell = true;
            return true;
        }
        clearGuarantee = text == QLatin1String("DAILY");
        return false;
    case 2:
        if (!vb::IsNumeric(newValue)) return true;
        newValue = vb::fromCurrency(vb::CCur(newValue));
        return false;
    case 3:
        if (!primaryLine(rateType) && !text.isEmpty()) return true;
        if (!vb::IsNumeric(newValue)) return true;
        if (unit.trimmed().toUpper() == QLatin1String("DAILY")) return true;
        newValue = vb::fromCurrency(vb::CCur(newValue));
        return false;
    default:
        return false;
    }
}

QString RateLinesFault(const QList<QVariantList>& lines) {
    if (lines.isEmpty()) return QStringLiteral("A Primary UOM is required.");
    for (const QVariantList& line : lines) {
        if (TextOf(line.value(0)).isEmpty()) return QStringLiteral("A Rate Type is Required.");
        if (TextOf(line.value(1)).isEmpty()) return QStringLiteral("A UOM is Required.");
        if (TextOf(line.value(2)).isEmpty()) return QStringLiteral("A UOM Rate is Required.");
    }
    return {};
}

qint32 AddContractor(qint32 incidentID, const ContractorEntry& c) {
    qint32 id = 0;
    InTransaction([&] {
        id = GetNextNumber(QStringLiteral("Contractor"));
        Exec(QStringLiteral(
                 "INSERT INTO Contractor (ContractorID, IncidentID, ContractorName, ContractorNum, Addr, "
                 "City, State, Zip, Phone) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, incidentID, c.name, c.number, c.addr, c.city, c.state, c.zip, c.phone});
    });
    return id;
}

void EditContractor(qint32 contractorID, qint32 incidentID, const ContractorEntry& c) {
    InTransaction([&] {
        Exec(QStringLiteral(
                 "UPDATE Contractor SET IncidentID = ?, ContractorName = ?, ContractorNum = ?, Addr = ?, "
                 "City = ?, State = ?, Zip = ?, Phone = ? WHERE ContractorID = ?"),
             {incidentID, c.name, c.number, c.addr, c.city, c.state, c.zip, c.phone, contractorID});
    });
}

qint32 AddAgreement(qint32 contractorID, const AgreementEntry& a) {
    qint32 id = 0;
    InTransaction([&] {
        id = GetNextNumber(QStringLiteral("Agreement"));
        Exec(QStringLiteral("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum, BeginDt, ExpDt, "
                            "PointOfHire, AdminOfficeID) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {id, contractorID, a.number, a.beginDate, a.expDate, a.pointOfHire, a.officeID});
    });
    return id;
}

void EditAgreement(qint32 agreementID, const AgreementEntry& a) {
    InTransaction([&] {
        Exec(QStringLiteral("UPDATE Agreement SET AgreementNum = ?, BeginDt = ?, ExpDt = ?, PointOfHire = ?, "
                            "AdminOfficeID = ? WHERE AgreementID = ?"),
             {a.number, a.beginDate, a.expDate, a.pointOfHire, a.officeID, agreementID});
    });
}

bool DeleteContractorIfFree(qint32 contractorID) {
    if (Exists(QStringLiteral("SELECT AgreementID FROM Agreement WHERE ContractorID = ?"), {contractorID}) ||
        Exists(QStringLiteral("SELECT ContractorID FROM ContractorAdjustments WHERE ContractorID = ?"),
               {contractorID}))
        return false;
    Exec(QStringLiteral("DELETE FROM Contractor WHERE ContractorID = ?"), {contractorID});
    return true;
}

QString DeleteAgreementIfFree(qint32 agreementID) {
    if (Exists(QStringLiteral("SELECT ResourceID FROM Resources WHERE AgreementID = ?"), {agreementID}))
        return QStringLiteral("Contract Crew");
    if (Exists(QStringLiteral("SELECT EquipmentID FROM Equipment WHERE AgreementID = ?"), {agreementID}))
        return QStringLiteral("Equipment");
    Exec(QStringLiteral("DELETE FROM Agreement WHERE AgreementID = ?"), {agreementID});
    return {};
}

QString AgreementDependencyMessage(const QString& dependency) {
    return QStringLiteral("You must remove all dependencies before deleting any records.") + CrLf() +
           QStringLiteral("This agreement has ") + dependency +
           QStringLiteral(" assigned to it.  Remove the ") + dependency + CrLf() +
           QStringLiteral(" and it's dependencies, then return here to delete this agreement.");
}

QString ContractorDependencyMessage() {
    return QStringLiteral("You must remove all dependencies before deleting any records.") + CrLf() +
           QStringLiteral("This Contractor has agreements and/or debits attached to it,") + CrLf() +
           QStringLiteral("remove them and their dependencies and then return here to") + CrLf() +
           QStringLiteral("remove this contractor.");
}

QVariant AssignDateOf(const QVariant& date, const QVariant& time) {
    if (vb::IsNull(date)) return {};
    const QDate d = vb::CDate(date).date();
    if (vb::IsNull(time)) return QDateTime(d, QTime(0, 1));
    return QDateTime(d, vb::CDate(time).time());
}

QString ResourceName(const ResourceEntry& r) {
    if (r.requestNumber.startsWith(QLatin1Char('E'), Qt::CaseInsensitive))
        return r.kindCode + QLatin1Char('-') + r.contractorName;
    return r.uniqueID;
}

AddedResource AddResource(const ResourceEntry& r, const QList<QVariantList>& addLines) {
    AddedResource added;
    InTransaction([&] {
        added.resourceID = GetNextNumber(QStringLiteral("Resources"));
        added.equipmentID = GetNextNumber(QStringLiteral("Equipment"));
        // A stand-alone resource has parent 0: the crew lists leave a Null parent out.
        Exec(QStringLiteral(
                 "INSERT INTO Resources (ResourceID, IncidentID, Name, KindCode, AgencyCode, Status, "
                 "RequestNumber, RemarksOF286, AssignDate, ReleaseDate, ReleaseTime, AgreementID, "
                 "AccountingID, ContractedResource, Collection, ParentID) VALUES (?, ?, ?, ?, 'PVT', ?, ?, "
                 "?, ?, ?, ?, ?, ?, 1, 1, 0)"),
             {added.resourceID, r.incidentID, ResourceName(r), r.kindCode, r.statusCode, r.requestNumber,
              r.remarks, r.assignDate, r.releaseDate, r.releaseTime, r.agreementID, r.accountingID});
        Exec(QStringLiteral(
                 "INSERT INTO Equipment (EquipmentID, ResourceID, UniqueEquipmentName, Make, Model, "
                 "GovtOperatorYN, GovtSuppliesYN, Withdrawn, AgreementID, AccountingID) VALUES (?, ?, ?, "
                 "?, ?, ?, ?, ?, ?, ?)"),
             {added.equipmentID, added.resourceID, r.uniqueID, r.make, r.model, r.govtOperator ? 1 : 0,
              r.govtSupplies ? 1 : 0, r.withdrawn ? 1 : 0, r.agreementID, r.accountingID});
        for (const QVariantList& line : addLines) {
            const qint32 id = GetNextNumber(QStringLiteral("UnitOfMeasure"));
            Exec(QStringLiteral("INSERT INTO UnitOfMeasure VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, added.equipmentID, money(line.value(2)), primaryLine(line.value(0)) ? 1 : 0,
                  money(line.value(3)), TextOf(line.value(1)), added.resourceID, TextOf(line.value(4))});
        }
    });
    return added;
}

namespace {

// The writes of an edit, inside the caller's transaction.
void writeResourceEdit(qint32 resourceID, qint32 equipmentID, const ResourceEntry& r,
                       const QList<QVariantList>& lines) {
    {
        Exec(
            QStringLiteral(
                "UPDATE Equipment SET Make = ?, Model = ?, GovtOperatorYN = ?, UniqueEquipmentName = ?, "
                "GovtSuppliesYN = ?, AccountingID = ?, Withdrawn = ?, AgreementID = ? WHERE EquipmentID = ?"),
            {r.make, r.model, r.govtOperator ? 1 : 0, r.uniqueID, r.govtSupplies ? 1 : 0, r.accountingID,
             r.withdrawn ? 1 : 0, r.agreementID, equipmentID});
        Exec(QStringLiteral("UPDATE Persons SET PStatus = ?, AccountingID = ? WHERE ResourceID = ?"),
             {r.statusCode, r.accountingID, resourceID});
        Exec(QStringLiteral(
                 "UPDATE Resources SET AccountingID = ?, AgreementID = ?, ContractedResource = 1, "
                 "IncidentID = ?, KindCode = ?, AgencyCode = CASE WHEN AgencyCode IS NULL OR AgencyCode = "
                 "'' THEN 'PVT' ELSE AgencyCode END, Status = ?, RequestNumber = ?, RemarksOF286 = ?, "
                 "AssignDate = ?, ReleaseDate = ?, ReleaseTime = ?, Name = CASE WHEN Name IS NULL OR Name "
                 "= '' THEN ? ELSE Name END WHERE ResourceID = ?"),
             {r.accountingID, r.agreementID, r.incidentID, r.kindCode, r.statusCode, r.requestNumber,
              r.remarks, r.assignDate, r.releaseDate, r.releaseTime, ResourceName(r), resourceID});
        for (const QVariantList& line : lines) {
            const QVariant flag = primaryLine(line.value(0)) ? 1 : 0;
            if (TextOf(line.value(4)).isEmpty()) {
                const qint32 id = GetNextNumber(QStringLiteral("UnitOfMeasure"));
                Exec(QStringLiteral("INSERT INTO UnitOfMeasure VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, equipmentID, money(line.value(2)), flag, money(line.value(3)),
                      TextOf(line.value(1)), resourceID, TextOf(line.value(7))});
            } else {
                Exec(QStringLiteral("UPDATE UnitOfMeasure SET Rate = ?, [Primary] = ?, GuaranteeAmt = ?, "
                                    "Description = ?, RateType = ? WHERE UnitOfMeasureID = ?"),
                     {money(line.value(2)), flag, money(line.value(3)), TextOf(line.value(7)),
                      TextOf(line.value(1)), line.value(4)});
            }
        }
    }
}

// "C-0", "E-0" (stored "E-"): the number of a resource whose request is not known yet, which
// many share.
bool placeholderNumber(const QString& requestNumber) {
    const qsizetype dash = requestNumber.indexOf(QLatin1Char('-'));
    if (dash < 0) return true;
    for (const QChar c : requestNumber.mid(dash + 1))
        if (c != QLatin1Char('0') && c != QLatin1Char(' ')) return false;
    return true;
}

} // namespace

void EditResource(qint32 resourceID, qint32 equipmentID, const ResourceEntry& r,
                  const QList<QVariantList>& lines) {
    InTransaction([&] { writeResourceEdit(resourceID, equipmentID, r, lines); });
}

HeldRequestNumber ResourceOfRequestNumber(qint32 incidentID, const QString& requestNumber) {
    HeldRequestNumber held;
    if (requestNumber.trimmed().isEmpty() || placeholderNumber(requestNumber)) return held;
    const QList<QVariantList> rows = Rows(
        QStringLiteral("SELECT Resources.ResourceID, Equipment.EquipmentID, Equipment.AgreementID FROM "
                       "Resources LEFT JOIN Equipment ON Equipment.ResourceID = Resources.ResourceID WHERE "
                       "Resources.RequestNumber = ? AND Resources.IncidentID = ? ORDER BY "
                       "Resources.ResourceID, Equipment.EquipmentID"),
        {requestNumber, incidentID});
    if (rows.isEmpty()) return held;
    held.resourceID = vb::CLng(rows.first().value(0));
    const QVariant equipment = rows.first().value(1);
    held.equipmentID = vb::IsNull(equipment) ? 0 : vb::CLng(equipment);
    const QVariant agreement = rows.first().value(2);
    held.agreementID = vb::IsNull(agreement) || !vb::IsNumeric(agreement) ? 0 : vb::CLng(agreement);
    return held;
}

int GiveContractedResourcesEquipment(bool manageAll, qint32 incidentID) {
    QString sql =
        QStringLiteral("SELECT ResourceID FROM Resources WHERE ContractedResource = 1 AND NOT EXISTS "
                       "(SELECT 1 FROM Equipment WHERE Equipment.ResourceID = Resources.ResourceID)");
    QVariantList params;
    if (!manageAll) {
        sql += QStringLiteral(" AND IncidentID = ?");
        params << incidentID;
    }
    long made = 0;
    InTransaction([&] {
        for (const QVariantList& resource : Rows(sql + QStringLiteral(" ORDER BY ResourceID"), params))
            // The row is looked for again as it is written: another window may have just made it.
            made +=
                Exec(QStringLiteral("INSERT INTO Equipment (EquipmentID, ResourceID, UniqueEquipmentName, "
                                    "AccountingID) SELECT ?, ResourceID, Name, AccountingID FROM Resources "
                                    "WHERE ResourceID = ? AND NOT EXISTS (SELECT 1 FROM Equipment WHERE "
                                    "Equipment.ResourceID = Resources.ResourceID)"),
                     {GetNextNumber(QStringLiteral("Equipment")), resource.value(0)});
    });
    return static_cast<int>(made);
}

AddedResource AttachResource(const HeldRequestNumber& held, const ResourceEntry& r,
                             const QList<QVariantList>& addLines) {
    AddedResource added;
    added.resourceID = held.resourceID;
    InTransaction([&] {
        added.equipmentID = held.equipmentID;
        if (added.equipmentID == 0) {
            added.equipmentID = GetNextNumber(QStringLiteral("Equipment"));
            Exec(QStringLiteral("INSERT INTO Equipment (EquipmentID, ResourceID) VALUES (?, ?)"),
                 {added.equipmentID, added.resourceID});
        }
        // The Add tab's lines as new lines of the edit: no key yet.
        QList<QVariantList> lines;
        for (const QVariantList& line : addLines)
            lines << QVariantList{line.value(0), line.value(1),     line.value(2),    line.value(3),
                                  QVariant(),    added.equipmentID, added.resourceID, line.value(4)};
        writeResourceEdit(added.resourceID, added.equipmentID, r, lines);
    });
    return added;
}

qint32 PrepareOperators(qint32 resourceID) {
    Exec(QStringLiteral("update resources set collection = 1 where resourceid = ?"), {resourceID});
    const QVariant first = Scalar(QStringLiteral("Select PersonID from Persons where ResourceID = ? ORDER BY "
                                                 "LastName, FirstName, PersonID"),
                                  {resourceID});
    return vb::IsNull(first) ? 0 : vb::CLng(first);
}

} // namespace dalvo::contracts
