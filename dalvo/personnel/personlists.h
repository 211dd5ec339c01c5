#pragma once
// The statements of the lists and searches of the personnel, crew, roster and search
// windows: which rows in which order, with every value bound.

#include "dalvo/posting/debits.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

namespace dalvo {

// Individuals: no status (Null or ""), whatever the kind, or a time-recording status with a
// kind of request category O; kinds missing from L_Kind never. By LnFn.
BoundStatement PersonListStatement(bool manageAll, qint32 incidentID);

// Crews of the crew screen: Collection 1, and a time-recording status without being a header
// (ParentID -1), or no status. By name. The legacy form runs through qryCrews.
BoundStatement CrewListStatement(bool manageAll, bool msde, qint32 incidentID);

// Members of a crew with a time-recording status or none, by lnfn.
BoundStatement CrewMemberStatement(bool msde, qint32 crewID);

// The roster's crews (no headers), by request number; and one crew's members.
BoundStatement RosterCrewStatement(bool manageAll, qint32 incidentID);
BoundStatement RosterMemberStatement(qint32 crewID);

// "3 posts, 0 debits" for each member of the crew, by PersonID, from one grouped query.
QHash<qint32, QString> MemberDependencies(qint32 crewID);

// The resource search: the texts of the seven boxes (contractor name and number, agreement,
// request number, kind, equipment name, status), empty for an untouched box.
BoundStatement ResourceSearchStatement(const std::array<QString, 7>& boxes, bool manageAll,
                                       qint32 incidentID);

// The personnel search: boxes by index (0 request number, 1 first name, 2 last name, 3 SSN,
// 4 status, 5 employment type, 6 kind). applyBoxes false lists everyone (Clear pressed).
BoundStatement PersonnelSearchStatement(const std::array<QString, 7>& boxes, bool applyBoxes, bool manageAll,
                                        qint32 incidentID);

} // namespace dalvo
