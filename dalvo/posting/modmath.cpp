#include "dalvo/posting/modmath.h"

#include "corvane/dberror.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/globals.h"
#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QDateTime>
#include <vector>

namespace dalvo {

namespace {

constexpr int kDayMinutes = 24 * 60;
const QTime kMidnight(0, 0);
const QTime kAfterMidnight(0, 1);

// Where a time lies in its day as a start: 00:01 is the day's beginning.
int startMinutes(const QTime& t) {
    return ClockMinutes(t) == 1 ? 0 : ClockMinutes(t);
}

// Where a time lies in its day as a stop: 00:00 is the day's end.
int stopMinutes(const QTime& t) {
    return ClockMinutes(t) == 0 ? kDayMinutes : ClockMinutes(t);
}

// One day's part of the span under test, in minutes of that day.
struct SpanPart {
    QDate day;
    int from = 0;
    int to = 0;
    bool afterMidnight = false; // the part of a span over midnight on the next day
};

// A stored posting of the owner, its times reduced to hours and minutes.
struct StoredRow {
    qint32 id = 0;
    QDate day;
    QTime start;
    QTime stop;
};

struct OverlapSource {
    QString table;
    QString keyField;
    QString ownerField;
    QString startField;
    QString stopField;
};

using TimeText = QString (*)(const QTime&);

QString defaultTimeText(const QTime& t) {
    return vb::DateText(QDateTime(vb::baseDate(), t));
}

QString clockText(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm"));
}

std::vector<SpanPart> spanParts(const QDate& day, const QTime& start, const QTime& stop) {
    if (ClockMinutes(start) < ClockMinutes(stop))
        return {{day, startMinutes(start), ClockMinutes(stop), false}};
    if (ClockMinutes(stop) == 0) return {{day, startMinutes(start), kDayMinutes, false}};
    return {{day, startMinutes(start), kDayMinutes, false}, {day.addDays(1), 0, ClockMinutes(stop), true}};
}

// The owner's postings on the days of the span, in date and start order.
std::vector<StoredRow> storedRows(const OverlapSource& source, const QVariant& owner, qint32 excludedID,
                                  const QDate& firstDay, const QDate& lastDay) {
    corvane::requireOpen(gConnection);
    const QString sql =
        QStringLiteral("SELECT %1, ActivityDT, %2, %3 FROM %4 WHERE %1 <> ? AND %5 = ? "
                       "AND ActivityDT >= ? AND ActivityDT < ? ORDER BY ActivityDT, %2")
            .arg(source.keyField, source.startField, source.stopField, source.table, source.ownerField);
    ado::Recordset rs;
    if (!rs.Open(sql, gConnection, {excludedID, owner, firstDay, lastDay.addDays(1)},
                 ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    std::vector<StoredRow> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        // A row without the times checked (an equipment row with no special times) spans nothing.
        if (vb::IsNull(rs.Value(2)) || vb::IsNull(rs.Value(3))) continue;
        rows.push_back({vb::CLng(rs.Value(0)), vb::CDate(rs.Value(1)).date(), CellClock(rs.Value(2)),
                        CellClock(rs.Value(3))});
    }
    return rows;
}

// A stored row overlaps a part when it starts before the part ends and ends after it starts;
// the line names the stretch they share.
QString checkOverlap(const OverlapSource& source, const QVariant& owner, const QDate& day, qint32 excludedID,
                     const QTime& start, const QTime& stop, TimeText timeText) {
    const WorkingGuard working;
    vYNMSa.clear();

    const std::vector<SpanPart> parts = spanParts(day, start, stop);
    const std::vector<StoredRow> rows =
        storedRows(source, owner, excludedID, parts.front().day, parts.back().day);
    const bool headers = parts.size() > 1;

    QString text;
    QString ids;
    for (const SpanPart& part : parts) {
        bool headed = false;
        for (const StoredRow& row : rows) {
            if (row.day != part.day) continue;
            const int rowFrom = startMinutes(row.start);
            const int rowTo = stopMinutes(row.stop);
            if (rowFrom >= part.to || rowTo <= part.from) continue;
            if (headers && !headed) {
                text += QStringLiteral("     For ") + part.day.toString(QStringLiteral("MM/dd/yyyy")) +
                        QStringLiteral("\r\n");
                headed = true;
            }
            // The next day's part begins at 00:01: a row from 00:00 is named from there.
            QString from;
            if (part.afterMidnight)
                from = ClockMinutes(row.start) >= 1 ? timeText(row.start) : QStringLiteral("00:01");
            else
                from = rowFrom >= part.from ? timeText(row.start) : timeText(start);
            QString to;
            if (rowTo <= part.to)
                to = rowTo == kDayMinutes ? QStringLiteral("24:00") : timeText(row.stop);
            else
                to = part.to == kDayMinutes ? QStringLiteral("24:00") : timeText(stop);
            text += QStringLiteral("\tOverlapping hours from ") + from + QStringLiteral(" to ") + to +
                    QStringLiteral("\r\n");
            ids += QLatin1Char(',') + QString::number(row.id);
        }
    }
    vYNMSa = ids;
    return text;
}

} // namespace

int ClockMinutes(const QTime& t) {
    return t.hour() * 60 + t.minute();
}

QTime CellClock(const QVariant& value) {
    const QTime t = vb::CDate(value).time();
    return QTime(t.hour(), t.minute());
}

float HoursBetween(const QTime& start, const QTime& stop) {
    if (start == kAfterMidnight && stop == kMidnight) return 24.0f;
    int m = ClockMinutes(stop) - startMinutes(start);
    if (m == -1 || QString::number(m).endsWith(QLatin1Char('9'))) ++m;
    const double hours = m < 0 ? 24.0 + m / 60.0 : m / 60.0;
    return static_cast<float>(hours);
}

bool SpansMidnight(const QTime& start, const QTime& stop) {
    const int to = ClockMinutes(stop);
    return to != 0 && to <= ClockMinutes(start);
}

float HoursUpToThreshold(float hours, float threshold) {
    return threshold != 0.0f && hours > threshold ? threshold : hours;
}

float HoursAboveThreshold(float hours, float threshold) {
    return threshold != 0.0f && hours > threshold ? hours - threshold : 0.0f;
}

vb::Currency ComputeAmount(float hours, vb::Currency rate, float threshold, float factor) {
    const float paid = threshold == 0.0f ? hours
                                         : HoursUpToThreshold(hours, threshold) +
                                               HoursAboveThreshold(hours, threshold) * factor;
    return vb::CCur(QVariant(rate.toDouble() * static_cast<double>(paid)));
}

QString CheckPersonOverlap(const QDate& activityDate, qint32 personID, qint32 excludedID, const QTime& start,
                           const QTime& stop) {
    static const OverlapSource persons{QStringLiteral("PersonsPost"), QStringLiteral("PersonsPostID"),
                                       QStringLiteral("PersonID"), QStringLiteral("StartTime"),
                                       QStringLiteral("StopTime")};
    return checkOverlap(persons, personID, activityDate, excludedID, start, stop, defaultTimeText);
}

QString CheckEquipmentOverlap(const QDate& activityDate, qint32 equipmentID, qint32 resourceID,
                              qint32 excludedID, const QTime& start, const QTime& stop, const QString& mode) {
    const bool special = mode == QLatin1String("Special");
    const bool byEquipment = gMSDE || gPostByEquipment;
    const OverlapSource equipment{QStringLiteral("ContractorPost"), QStringLiteral("ContractorPostID"),
                                  byEquipment ? QStringLiteral("EquipmentID") : QStringLiteral("ResourceID"),
                                  special ? QStringLiteral("SStartTime") : QStringLiteral("StartTime"),
                                  special ? QStringLiteral("SStopTime") : QStringLiteral("StopTime")};
    return checkOverlap(equipment, byEquipment ? equipmentID : resourceID, activityDate, excludedID, start,
                        stop, clockText);
}

std::vector<qint32> OverlappedIDs() {
    std::vector<qint32> ids;
    for (const QString& id : vYNMSa.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.push_back(id.toInt());
    return ids;
}

} // namespace dalvo
