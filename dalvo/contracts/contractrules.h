#pragma once
// The rules of the contracts window, without the window: the field checks, the request-number
// key filter, the contracted-resource list, the rate-line cell check, and the writes of
// contractors, agreements and contracted resources, each in one transaction.

#include "dalvo/contracts/accounts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dalvo::contracts {

// ---- field checks ----

// A contractor name or EIN/SSN of the incident: 4 blank, 2 another contractor of the incident
// has it (the one edited, when not -1, does not count), else 0.
int CheckContractorValue(const QString& column, const QString& text, qint32 incidentID, qint32 editedID);
// An agreement number: 4 blank; on the Add tab 2 when the contractor has it; on the Edit tab 2
// when any other agreement has it.
int CheckAgreementNumber(const QString& text, bool addTab, qint32 contractorID, qint32 editedID);
// A unique ID: 4 blank, 2 another equipment row carries it (the one edited does not count).
int CheckUniqueID(const QString& text, qint32 editedEquipmentID);

// The request-number boxes' key filter: the character the box takes (upper-cased) or 0 when
// refused. Backspace (8) and Ctrl+R (18) pass and set the request-key flag.
int RequestNumberKey(int ascii, const QString& boxText, const QString& categories, bool& requestKeyFlag);

// ---- the contracted-resource list ----

// The list of the contract type (0 equipment, 1 crews, 2 other), of the incident unless
// managed as one.
Statement ResourceListStatement(int contractType, bool manageAll, qint32 incidentID);

// ---- rate lines ----

// The check of an edited rate-line cell (columns 0 rate type, 1 unit, 2 rate, 3 guarantee).
// Answers whether the value is refused; a rate type becomes -1 or 0, a refused unit empties
// the cell (emptyCell), "DAILY" empties the guarantee (clearGuarantee).
bool RateCellRefused(int column, QVariant& newValue, const QVariant& rateType, const QString& unit,
                     bool& clearGuarantee, bool& emptyCell);
// The first fault of the lines (each row: rate type, unit, rate); "" when none.
QString RateLinesFault(const QList<QVariantList>& lines);

// ---- contractors and agreements ----

struct ContractorEntry {
    QString name, number, addr, city, state, zip, phone;
};
qint32 AddContractor(qint32 incidentID, const ContractorEntry& c);
void EditContractor(qint32 contractorID, qint32 incidentID, const ContractorEntry& c);

struct AgreementEntry {
    QString number, pointOfHire;
    QVariant beginDate, expDate; // Null when none
    QVariant officeID;           // Null when none
};
qint32 AddAgreement(qint32 contractorID, const AgreementEntry& a);
void EditAgreement(qint32 agreementID, const AgreementEntry& a);

// "" when the contractor was deleted; otherwise the refusal.
bool DeleteContractorIfFree(qint32 contractorID);
// The dependency that keeps an agreement ("Contract Crew" before "Equipment"); "" when none,
// and the agreement was deleted.
QString DeleteAgreementIfFree(qint32 agreementID);
QString AgreementDependencyMessage(const QString& dependency);
QString ContractorDependencyMessage();

// ---- contracted resources ----

struct ResourceEntry {
    QString requestNumber, uniqueID, make, model, kindCode, statusCode, remarks;
    QVariant assignDate, releaseDate, releaseTime; // Null when none
    bool govtOperator = false, govtSupplies = false, withdrawn = false;
    qint32 agreementID = 0;
    qint32 accountingID = -1;
    qint32 incidentID = -1;
    QString contractorName; // for the name of equipment
};
// The hired date and time as one value: the time when valid, else 00:01; Null without a date.
QVariant AssignDateOf(const QVariant& date, const QVariant& time);
// The name of a new resource: kind and contractor for "E" numbers, else the unique ID.
QString ResourceName(const ResourceEntry& r);

// Rate lines of the Add tab: rate type, unit, rate, guarantee, description. Of the Edit tab:
// the eight columns of the lookup.
struct AddedResource {
    qint32 resourceID = 0, equipmentID = 0;
};
AddedResource AddResource(const ResourceEntry& r, const QList<QVariantList>& addLines);
void EditResource(qint32 resourceID, qint32 equipmentID, const ResourceEntry& r,
                  const QList<QVariantList>& editLines);

// The resource of the incident that already carries a request number (the check-in program's,
// or one added before), with its equipment row and that row's agreement (0 when none). None for
// an empty number and for the "unknown" numbers such as E-0, which many resources share.
struct HeldRequestNumber {
    qint32 resourceID = 0, equipmentID = 0, agreementID = 0;
};
HeldRequestNumber ResourceOfRequestNumber(qint32 incidentID, const QString& requestNumber);
// Gives each contracted resource of the incident (of all incidents when managed as one) that
// has no equipment row one, named as the resource, so that the resource list shows what the
// check-in program marked contracted. One transaction; answers how many were made; raises
// DbError.
int GiveContractedResourcesEquipment(bool manageAll, qint32 incidentID);
// Puts a resource that is already there under the contract as an add would: its equipment row
// (made when it has none) and both rows written as an edit writes them, the lines added. One
// resource stays one resource.
AddedResource AttachResource(const HeldRequestNumber& held, const ResourceEntry& r,
                             const QList<QVariantList>& addLines);

// ---- operators ----

// Marks the resource as one with members and answers its first person (by last name, then
// first name), 0 when it has none. Raises DbError.
qint32 PrepareOperators(qint32 resourceID);

} // namespace dalvo::contracts
