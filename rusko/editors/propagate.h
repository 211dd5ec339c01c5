#pragma once
// Propagate Changes: every saved, draft form row of the incident that is tied to a Master
// Frequency List entry takes the entry's current values (the ICS 205 channel rows, the ICS 204
// radio rows, the ICS 220 frequency rows). Rows are found by the entry's key, never by text.

#include "platform/ado/types.h"

#include <QString>

namespace rusko {

// Writes the rows in one transaction: all or, on a failure, none (false with the database's
// text).
bool PropagateFrequencyChanges(const ado::ConnectionPtr& connection, qint32 incidentID, QString* error);

} // namespace rusko
