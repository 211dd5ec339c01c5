#pragma once
// The action-plan forms of a generated incident: three shifts, and for each day and shift one
// ICS 202, 203 (67 lines), 205 (14 channels), 206 and 220 (8 frequency rows) and ten 204s
// (20 resource and 4 radio rows), the radio rows tied to a 300-entry master frequency list.

#include <QDate>
#include <QString>

namespace generator {

class Session;

// The forms written, or -1 with the error.
int FillActionPlan(Session& db, qint64 incidentId, const QDate& first, int days, QString* error);

} // namespace generator
