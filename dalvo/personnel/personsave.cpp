#include "dalvo/personnel/personsave.h"

#include "corvane/dberror.h"
#include "dalvo/posting/postingreset.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/vb/value.h"

namespace dalvo {

namespace {

void run(const QString& sql, const QVariantList& params) {
    if (!gConnection->Execute(sql, params)) corvane::raiseDbError(gConnection);
}

QVariant scalar(const QString& sql, const QVariantList& params) {
    ado::Recordset rs;
    if (!rs.Open(sql, gConnection, params, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    return rs.Eof() ? QVariant() : rs.Value(0);
}

QVariant textOrEmpty(const QString& text) {
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// The pay and address columns every person write sets, in one list with their values.
struct Columns {
    QStringList names;
    QVariantList values;
    void add(const char* name, const QVariant& value) {
        names << QString::fromLatin1(name);
        values << value;
    }
};

void addPersonColumns(Columns& c, const PersonEntry& e, const PayColumns& pay) {
    c.add("FirstName", e.firstName);
    c.add("LastName", e.lastName);
    c.add("AccountingID", e.accountingID);
    c.add("SSN", StoredSsn(e));
    c.add("PStatus", e.statusCode);
    c.add("AgencyCode", textOrEmpty(e.agency));
    c.add("KindCode", e.kind.toUpper());
    c.add("FedCode", e.pay.type);
    c.add("Remarks", textOrEmpty(e.remarks));
    c.add("InitEmployYN", pay.initialEmployment ? 1 : 0);
    c.add("ReturnTravelYN", pay.returnTravel ? 1 : 0);
    if (pay.pointOfHire) c.add("PointOfHire", *pay.pointOfHire);
    c.add("Area", pay.area);
    c.add("Class", pay.payClass);
    c.add("Rate", QVariant::fromValue(pay.rate));
    c.add("MailAddr1", textOrEmpty(e.address1));
    c.add("MailAddr2", textOrEmpty(e.address2));
    c.add("City", textOrEmpty(e.city));
    c.add("State", textOrEmpty(e.state));
    c.add("ZipCode", textOrEmpty(e.zip));
    c.add("Phone", textOrEmpty(e.phone));
    c.add("FaxPhone", textOrEmpty(e.fax));
}

void insert(const char* table, const Columns& c) {
    QStringList marks;
    for (int i = 0; i < c.names.size(); ++i)
        marks << QStringLiteral("?");
    run(QStringLiteral("INSERT INTO ") + QLatin1String(table) + QStringLiteral(" (") + c.names.join(u", ") +
            QStringLiteral(") VALUES (") + marks.join(u", ") + QLatin1Char(')'),
        c.values);
}

void update(const char* table, const Columns& c, const char* key, qint32 id) {
    QStringList sets;
    for (const QString& n : c.names)
        sets << n + QStringLiteral(" = ?");
    run(QStringLiteral("UPDATE ") + QLatin1String(table) + QStringLiteral(" SET ") + sets.join(u", ") +
            QStringLiteral(" WHERE ") + QLatin1String(key) + QStringLiteral(" = ?"),
        c.values + QVariantList{id});
}

void commit(ado::Transaction& t) {
    if (!t.commit()) corvane::raiseDbError(gConnection);
}

} // namespace

QStringList DuplicateSsnNames(const QString& ssnDigits, qint32 incidentID, qint32 exceptPersonID,
                              const QString& column) {
    if (SsnIsPlaceholder(ssnDigits)) return {};
    corvane::requireOpen(gConnection);
    const QString field = column.compare(QLatin1String("Info"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("Info")
                              : QStringLiteral("LnFn");
    ado::Recordset rs;
    if (!rs.Open(
            QStringLiteral("SELECT ") + field +
                QStringLiteral(" FROM qrySelectPersonnel WHERE IncidentID = ? AND Status = 'C' AND SSN = ? "
                               "AND PersonID <> ? ORDER BY LnFn"),
            gConnection, {incidentID, ssnDigits, exceptPersonID}, ado::CursorType::ForwardOnly,
            ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    QStringList names;
    for (; !rs.Eof(); rs.MoveNext())
        names << vb::Text(rs.Value(0));
    return names;
}

qint32 AddPerson(const PersonEntry& e, qint32& reservedResourceID) {
    corvane::requireOpen(gConnection);
    const PayColumns pay = PayRule(e.pay, PayScreen::PersonAdd);
    if (reservedResourceID == 0) reservedResourceID = GetNextNumber(QStringLiteral("Resources"));
    ado::Transaction t(gConnection);
    if (!t.ok()) corvane::raiseDbError(gConnection);
    Columns r;
    r.add("IncidentID", e.incidentID);
    r.add("ResourceID", reservedResourceID);
    r.add("RequestNumber", e.requestNumber);
    r.add("NumberPersonnel", 1);
    r.add("AgencyCode", textOrEmpty(e.agency));
    r.add("Name", QString(e.lastName + QLatin1Char(',') + e.firstName).trimmed().left(53));
    r.add("KindCode", e.kind.toUpper());
    r.add("Status", e.statusCode);
    r.add("AccountingID", e.accountingID);
    r.add("Collection", 0);
    r.add("ParentID", 0);
    r.add("ContractedResource", ContractedFlag(e.pay.type, e.pay.contracted));
    insert("Resources", r);
    const qint32 personID = GetNextNumber(QStringLiteral("Persons"));
    Columns p;
    p.add("PersonID", personID);
    p.add("ResourceID", reservedResourceID);
    if (e.requestNumber.startsWith(QLatin1Char('O'))) p.add("OverheadID", reservedResourceID);
    p.add("RequestNumber", e.requestNumber);
    addPersonColumns(p, e, pay);
    insert("Persons", p);
    commit(t);
    reservedResourceID = 0;
    return personID;
}

void EditPerson(const PersonEntry& e, qint32 personID) {
    corvane::requireOpen(gConnection);
    const PayColumns pay = PayRule(e.pay, PayScreen::PersonEdit);
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT p.ResourceID, r.Collection FROM Persons p LEFT JOIN Resources r ON "
                                "r.ResourceID = p.ResourceID WHERE p.PersonID = ?"),
                 gConnection, {personID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    if (rs.Eof()) throw vb::Error(3021, QStringLiteral("The person is no longer in the database."));
    const QVariant resourceID = rs.Value(0);
    // A crew's member: its crew's row is not the person's to change.
    const bool member = !vb::IsNull(rs.Value(1)) && vb::CLng(rs.Value(1)) != 0;
    rs.Close();
    ado::Transaction t(gConnection);
    if (!t.ok()) corvane::raiseDbError(gConnection);
    if (!member && !vb::IsNull(resourceID)) {
        Columns r;
        r.add("Name", QString(e.lastName + QStringLiteral(", ") + e.firstName));
        // An agency left empty keeps the one recorded at check-in.
        if (!e.agency.isEmpty()) r.add("AgencyCode", e.agency);
        r.add("RequestNumber", e.requestNumber);
        r.add("Status", e.statusCode);
        r.add("KindCode", e.kind);
        r.add("ContractedResource", ContractedFlag(e.pay.type, e.pay.contracted));
        update("Resources", r, "ResourceID", vb::CLng(resourceID));
    }
    Columns p;
    p.add("RequestNumber", e.requestNumber);
    if (e.requestNumber.startsWith(QLatin1Char('O')) && !vb::IsNull(resourceID))
        p.add("OverheadID", resourceID);
    addPersonColumns(p, e, pay);
    // The kind as shown on the edit page, not upper-cased.
    p.values[p.names.indexOf(QStringLiteral("KindCode"))] = e.kind;
    update("Persons", p, "PersonID", personID);
    if (pay.resetPostings) ResetUninvoicedPostings(gConnection, personID);
    commit(t);
}

QStringList CrewRequiredFieldLines(const CrewEntry& e) {
    QStringList lines;
    if (!e.accountShown || e.accountingID < 1) lines << msg::Account;
    if (e.requestNumber.trimmed().isEmpty()) lines << msg::RequestNumberCrew;
    if (e.name.trimmed().isEmpty()) lines << msg::CrewName;
    if (e.kind.trimmed().isEmpty()) lines << msg::Kind;
    if (e.statusCode.trimmed().isEmpty()) lines << msg::CrewStatus;
    return lines;
}

QString DuplicateCrewName(const QString& requestNumber, const QString& kind, qint32 incidentID) {
    corvane::requireOpen(gConnection);
    const QVariant name =
        scalar(QStringLiteral("SELECT Name FROM Resources WHERE RequestNumber = ? AND KindCode = ? "
                              "AND Collection = 1 AND Status = 'C' AND IncidentID = ? "
                              "ORDER BY ResourceID"),
               {requestNumber, kind, incidentID});
    return vb::IsNull(name) ? QString() : vb::Text(name).isEmpty() ? QStringLiteral(" ") : vb::Text(name);
}

qint32 AddCrew(const CrewEntry& e) {
    corvane::requireOpen(gConnection);
    const qint32 resourceID = GetNextNumber(QStringLiteral("Resources"));
    ado::Transaction t(gConnection);
    if (!t.ok()) corvane::raiseDbError(gConnection);
    Columns r;
    r.add("IncidentID", e.incidentID);
    r.add("ResourceID", resourceID);
    r.add("RequestNumber", e.requestNumber);
    r.add("Name", e.name.toUpper());
    r.add("KindCode", e.kind.toUpper());
    r.add("Status", e.statusCode);
    r.add("Collection", 1);
    r.add("ParentID", 0);
    r.add("AgencyCode", textOrEmpty(e.agency));
    r.add("AccountingID", e.accountingID);
    r.add("NumberPersonnel", 0);
    r.add("ContractedResource", e.contract ? 1 : 0);
    insert("Resources", r);
    if (e.contract) AddEquipmentRecord(resourceID, e.accountingID, e.name.toUpper(), false);
    commit(t);
    return resourceID;
}

void EditCrew(const CrewEntry& e, qint32 resourceID) {
    corvane::requireOpen(gConnection);
    ado::Transaction t(gConnection);
    if (!t.ok()) corvane::raiseDbError(gConnection);
    Columns r;
    r.add("RequestNumber", e.requestNumber);
    r.add("Name", e.name);
    r.add("KindCode", e.kind);
    r.add("AgencyCode", textOrEmpty(e.agency));
    r.add("Status", e.statusCode);
    r.add("AccountingID", e.accountingID);
    r.add("IncidentID", e.incidentID);
    r.add("ContractedResource", e.contract ? 1 : 0);
    update("Resources", r, "ResourceID", resourceID);
    // A contract crew's members keep their own status.
    if (!e.contract)
        run(QStringLiteral("UPDATE Persons SET PStatus = ? WHERE ResourceID = ?"),
            {e.statusCode, resourceID});
    run(QStringLiteral("UPDATE Persons SET AccountingID = ? WHERE ResourceID = ?"),
        {e.accountingID, resourceID});
    commit(t);
}

qint32 AddMember(const PersonEntry& e, qint32 crewID) {
    corvane::requireOpen(gConnection);
    const PayColumns pay = PayRule(e.pay, PayScreen::Member);
    const qint32 personID = GetNextNumber(QStringLiteral("Persons"));
    ado::Transaction t(gConnection);
    if (!t.ok()) corvane::raiseDbError(gConnection);
    Columns p;
    p.add("ResourceID", crewID);
    p.add("PersonID", personID);
    p.add("RequestNumber", e.requestNumber);
    addPersonColumns(p, e, pay);
    insert("Persons", p);
    run(QStringLiteral(
            "UPDATE Resources SET NumberPersonnel = (SELECT count(*) FROM Persons WHERE ResourceID = ?) "
            "WHERE ResourceID = ?"),
        {crewID, crewID});
    commit(t);
    return personID;
}

void EditMember(const PersonEntry& e, qint32 personID) {
    corvane::requireOpen(gConnection);
    const PayColumns pay = PayRule(e.pay, PayScreen::Member);
    ado::Transaction t(gConnection);
    if (!t.ok()) corvane::raiseDbError(gConnection);
    Columns p;
    p.add("RequestNumber", e.requestNumber);
    addPersonColumns(p, e, pay);
    p.values[p.names.indexOf(QStringLiteral("KindCode"))] = e.kind;
    update("Persons", p, "PersonID", personID);
    if (pay.resetPostings) ResetUninvoicedPostings(gConnection, personID);
    commit(t);
}

bool SameNameAsks(const QString& lastName, const QString& firstName, qint32 crewID, bool edit,
                  qint32 personID) {
    if (lastName.isEmpty() || firstName.isEmpty()) return false;
    corvane::requireOpen(gConnection);
    const QString condition = edit ? QStringLiteral("PersonID <> ?") : QStringLiteral("ResourceID = ?");
    const QVariant found =
        scalar(QStringLiteral(
                   "SELECT count(*) FROM Persons WHERE upper(FirstName) = ? AND upper(LastName) = ? AND ") +
                   condition,
               {firstName.toUpper(), lastName.toUpper(), edit ? personID : crewID});
    return vb::CLng(found) > 0;
}

int SetMembersType(qint32 crewID, const QString& type) {
    corvane::requireOpen(gConnection);
    if (vb::CLng(scalar(QStringLiteral("SELECT count(*) FROM Persons WHERE ResourceID = ?"), {crewID})) == 0)
        return -1;
    ado::Transaction t(gConnection);
    if (!t.ok()) corvane::raiseDbError(gConnection);
    long changed = 0;
    if (!gConnection->Execute(
            QStringLiteral(
                "UPDATE Persons SET FedCode = ? WHERE ResourceID = ? AND (FedCode IS NULL OR FedCode = '')"),
            {type.left(50).toUpper(), crewID}, &changed))
        corvane::raiseDbError(gConnection);
    commit(t);
    return static_cast<int>(changed);
}

} // namespace dalvo
