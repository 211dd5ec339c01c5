#pragma once
// Writing persons, crews and members. Each save runs in one transaction: a failure at any
// write rolls all of it back and raises vb::Error with the database's message. The caller has
// asked every question before; no dialog opens here.

#include "dalvo/personnel/personrules.h"

#include <QString>
#include <QStringList>

namespace dalvo {

// The names (column LnFn, or Info) of the checked-in persons of the incident whose resource
// has status C and who hold the SSN, the person of exceptPersonID left out. None for an empty
// or placeholder SSN.
QStringList DuplicateSsnNames(const QString& ssnDigits, qint32 incidentID, qint32 exceptPersonID,
                              const QString& column = QStringLiteral("LnFn"));

// An individual: its own Resources row (reservedResourceID, taken first when 0, so that a
// failed save retries under the same id) and its Persons row. Answers the new PersonID and
// sets reservedResourceID back to 0.
qint32 AddPerson(const PersonEntry& entry, qint32& reservedResourceID);

// The person's row, and the columns of its resource unless the resource is a crew; the
// uninvoiced postings lose class and rate when the person is left without a rate. The
// resource's incident, account and head count stay.
void EditPerson(const PersonEntry& entry, qint32 personID);

// A crew as its pages enter it.
struct CrewEntry {
    QString requestNumber;
    QString name;
    QString kind;
    QString agency;
    QString statusCode;
    qint32 incidentID = -1;
    qint32 accountingID = -1;
    bool accountShown = true;
    bool contract = false;
};

QStringList CrewRequiredFieldLines(const CrewEntry& entry);

// The name of a checked-in crew of the incident with the request number and kind; "" when none.
QString DuplicateCrewName(const QString& requestNumber, const QString& kind, qint32 incidentID);

// A new crew (Collection 1) and, for a contract crew, its Equipment row. Answers the ResourceID.
qint32 AddCrew(const CrewEntry& entry);

// The crew's row and its members' account, and their status unless it is a contract crew.
void EditCrew(const CrewEntry& entry, qint32 resourceID);

// A new member of the crew, and the crew's head count from its Persons rows. Answers the
// PersonID.
qint32 AddMember(const PersonEntry& entry, qint32 crewID);
// The member's row; the uninvoiced postings lose class and rate without AD pay or own rate.
void EditMember(const PersonEntry& entry, qint32 personID);

// Whether the same-name question is asked: on add when a person of the crew has both names, on
// edit when any other person has them. Empty names ask nothing.
bool SameNameAsks(const QString& lastName, const QString& firstName, qint32 crewID, bool edit,
                  qint32 personID);

// The crew's members without an employment type get the type in capitals. Answers how many
// changed; -1 when the crew has no members.
int SetMembersType(qint32 crewID, const QString& type);

} // namespace dalvo
