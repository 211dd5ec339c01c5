#pragma once
// The arithmetic every time posting rests on, and the overlap checks that run before a
// posting is stored. Times of day: a stop of 00:00 means 24:00 (the end of the day), a start
// of exactly 00:01 marks the after-midnight half of a split posting and counts as 00:00.

#include "platform/vb/currency.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <vector>

namespace dalvo {

// Minutes of the clock since the day began; seconds are disregarded.
int ClockMinutes(const QTime& t);

// The time of day a date or time value holds, seconds dropped. Raises when it is no time.
QTime CellClock(const QVariant& value);

// Hours from start to stop, in whole minutes (seconds are disregarded). A stop before the
// start on the clock ends on the next day. A span whose minutes end in the digit 9 counts one
// minute more, and one of -1 minute counts as none.
float HoursBetween(const QTime& start, const QTime& stop);

// A stop that is not 00:00 and not after the start ends on the next day.
bool SpansMidnight(const QTime& start, const QTime& stop);

// The amount of the hours at the rate; with a threshold above 0, the hours beyond it are paid
// at the rate times the factor. Raises when the amount exceeds the money range.
vb::Currency ComputeAmount(float hours, vb::Currency rate, float threshold, float factor);
// The hours paid at the plain rate, and those paid at the factor.
float HoursUpToThreshold(float hours, float threshold);
float HoursAboveThreshold(float hours, float threshold);

// The person's stored postings other than excludedID that overlap the span start..stop on the
// date (a stop not after the start runs to 24:00, and on into the next day when it is not
// 00:00): one line per posting, "\tOverlapping hours from <from> to <to>\r\n", each day of a
// span over midnight introduced by "     For mm/dd/yyyy\r\n". vYNMSa is set to ",id" for each
// line. Empty when nothing overlaps. A database failure raises; Working is put back on every
// way out.
QString CheckPersonOverlap(const QDate& activityDate, qint32 personID, qint32 excludedID, const QTime& start,
                           const QTime& stop);

// The same for an equipment posting: mode "Special" checks the special times, any other mode
// the primary ones. Rows are those of the equipment, or in the legacy desktop database with
// gPostByEquipment False those of the resource. Times in the lines read "HH:mm".
QString CheckEquipmentOverlap(const QDate& activityDate, qint32 equipmentID, qint32 resourceID,
                              qint32 excludedID, const QTime& start, const QTime& stop, const QString& mode);

// The keys of the postings the last overlap check listed (vYNMSa), in its order.
std::vector<qint32> OverlappedIDs();

} // namespace dalvo
