#include "scrivo/dayrecords.h"

#include "corvane/dberror.h"
#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "scrivo/getsql.h"

#include <QDateTime>
#include <cmath>

namespace scrivo {

namespace {

Conditions selectionConditions(const RunState& s, const PersonSelection& sel, const QDate& first,
                               const QDate& last) {
    Conditions c;
    c.add(QStringLiteral("pp.ActivityDT BETWEEN ? AND ?"), {first, last});
    if (sel.requestOption && !sel.requestPrefix.isEmpty()) {
        c.add(QStringLiteral("r.RequestNumber LIKE ? ESCAPE '\\'"), {LikePrefix(sel.requestPrefix)});
        c.incident(s, QStringLiteral("r.IncidentID"));
    } else if (sel.personOption && sel.personID != 0) {
        c.add(QStringLiteral("pp.PersonID = ?"), {sel.personID});
    } else {
        c.incident(s, QStringLiteral("r.IncidentID"));
    }
    return c;
}

ado::RecordsetPtr openDayRows(const ado::ConnectionPtr& connection, const QString& sql,
                              const QVariantList& params) {
    corvane::requireOpen(connection);
    auto rows = ado::Recordset::create();
    rows->SetCursorLocation(ado::CursorLocation::Client);
    if (!rows->Open(sql, connection, params, ado::CursorType::Static, ado::LockType::ReadOnly))
        corvane::raiseDbError(connection);
    return rows;
}

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// Start and stop as full date-times; a stop at 00:00 is the midnight that ends the day.
QDateTime startOf(const PostedTime& p) {
    return QDateTime(p.day, p.start);
}
QDateTime stopOf(const PostedTime& p) {
    if (*p.stop == QTime(0, 0)) return QDateTime(p.day.addDays(1), QTime(0, 0));
    return QDateTime(p.day, *p.stop);
}

DayRecord recordOf(const PostedTime& last, double total, double standard) {
    DayRecord r;
    r.incidentID = last.incidentID;
    r.personID = last.personID;
    r.kindCode = last.kindCode;
    r.requestNumber = last.requestNumber;
    r.activityDT = last.day;
    r.totalDayHrs = total;
    r.excessHrs = total - standard;
    return r;
}

} // namespace

std::vector<DayRecord> ExcessShifts(const std::vector<PostedTime>& postings, double standard) {
    std::vector<DayRecord> out;
    const PostedTime* previous = nullptr;
    double total = 0;
    for (const PostedTime& p : postings) {
        if (!p.stop) continue;
        const bool goesOn = previous && previous->personID == p.personID &&
                            std::llabs(stopOf(*previous).secsTo(startOf(p))) <= 60 * 60;
        if (goesOn) {
            total += p.hours;
        } else {
            if (previous && total > standard) out.push_back(recordOf(*previous, total, standard));
            total = p.hours;
        }
        previous = &p;
    }
    if (previous && total > standard) out.push_back(recordOf(*previous, total, standard));
    return out;
}

std::vector<DayRecord> WorkRestDays(const std::vector<PersonDay>& days) {
    std::vector<DayRecord> out;
    const PersonDay* previous = nullptr;
    for (const PersonDay& d : days) {
        // 32 in 48 pairs a day only with the person's day before it.
        const double before =
            previous && previous->personID == d.personID && previous->day.addDays(1) == d.day
                ? previous->hours
                : 0;
        const bool over16 = d.hours > 16;
        const bool over32 = before + d.hours > 32;
        previous = &d;
        if (!over16 && !over32) continue;
        DayRecord r;
        r.incidentID = d.incidentID;
        r.personID = d.personID;
        r.kindCode = d.kindCode;
        r.requestNumber = d.requestNumber;
        r.activityDT = d.day;
        r.totalDayHrs = d.hours;
        r.hr20in24 = over16;
        r.hr36in48 = over32;
        out.push_back(r);
    }
    return out;
}

std::vector<PostedTime> ReadPostings(const RunState& s, const PersonSelection& sel, const QDate& first,
                                     const QDate& last) {
    const Conditions c = selectionConditions(s, sel, first, last);
    const ado::RecordsetPtr rows = openDayRows(
        s.connection(),
        QStringLiteral("SELECT pp.ActivityDT, pp.Hours, pp.KindCode, pp.PersonID, pp.StartTime, pp.StopTime, "
                       "r.RequestNumber, r.IncidentID FROM Resources r "
                       "INNER JOIN Persons p ON r.ResourceID = p.ResourceID "
                       "INNER JOIN PersonsPost pp ON p.PersonID = pp.PersonID") +
            c.where() +
            QStringLiteral(" ORDER BY pp.PersonID, pp.ActivityDT, pp.StartTime, pp.PersonsPostID"),
        c.params());
    std::vector<PostedTime> out;
    for (; !rows->Eof(); rows->MoveNext()) {
        PostedTime p;
        p.day = rows->Value(0).toDateTime().date();
        p.hours = rows->Value(1).toDouble();
        p.kindCode = text(rows->Value(2));
        p.personID = rows->Value(3).toInt();
        p.start = rows->Value(4).toDateTime().time();
        if (!rows->Value(5).isNull()) p.stop = rows->Value(5).toDateTime().time();
        p.requestNumber = text(rows->Value(6));
        p.incidentID = rows->Value(7).toInt();
        out.push_back(p);
    }
    return out;
}

std::vector<PersonDay> ReadPersonDays(const RunState& s, const PersonSelection& sel, const QDate& first,
                                      const QDate& last) {
    const Conditions c = selectionConditions(s, sel, first, last);
    const ado::RecordsetPtr rows = openDayRows(
        s.connection(),
        QStringLiteral("SELECT pp.ActivityDT, SUM(pp.Hours) AS DayHours, COALESCE(MIN(pp.KindCode), '') AS "
                       "KindCode, pp.PersonID, r.RequestNumber, r.IncidentID FROM Resources r "
                       "INNER JOIN Persons p ON r.ResourceID = p.ResourceID "
                       "INNER JOIN PersonsPost pp ON p.PersonID = pp.PersonID") +
            c.where() +
            QStringLiteral(" GROUP BY pp.PersonID, r.RequestNumber, r.IncidentID, pp.ActivityDT "
                           "ORDER BY pp.PersonID, pp.ActivityDT"),
        c.params());
    std::vector<PersonDay> out;
    for (; !rows->Eof(); rows->MoveNext()) {
        PersonDay d;
        d.day = rows->Value(0).toDateTime().date();
        d.hours = rows->Value(1).toDouble();
        d.kindCode = text(rows->Value(2));
        d.personID = rows->Value(3).toInt();
        d.requestNumber = text(rows->Value(4));
        d.incidentID = rows->Value(5).toInt();
        out.push_back(d);
    }
    return out;
}

qint32 WriteDayRecords(const ado::ConnectionPtr& connection, const std::vector<DayRecord>& records) {
    corvane::requireOpen(connection);
    const qint32 run = corvane::GetNextNumber(connection, QStringLiteral("ReportRecords"));
    if (records.empty()) return run;
    // All rows of the run or none.
    ado::Transaction transaction(connection);
    if (!transaction.ok()) corvane::raiseDbError(connection);
    constexpr std::size_t kBatch = 500;
    for (std::size_t from = 0; from < records.size(); from += kBatch) {
        QStringList rows;
        QVariantList values;
        for (std::size_t i = from; i < std::min(records.size(), from + kBatch); ++i) {
            const DayRecord& r = records[i];
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            values << run << r.incidentID << r.personID << r.kindCode << r.requestNumber << r.activityDT
                   << r.totalDayHrs << (r.excessHrs ? QVariant(*r.excessHrs) : QVariant())
                   << (r.hr20in24 ? QVariant(*r.hr20in24 ? 1 : 0) : QVariant())
                   << (r.hr36in48 ? QVariant(*r.hr36in48 ? 1 : 0) : QVariant());
        }
        if (!connection->Execute(
                QStringLiteral("INSERT INTO ReportRecords (ReportRun, IncidentID, PersonID, KindCode, "
                               "RequestNumber, ActivityDT, TotalDayHrs, ExcessHrs, HR20in24, "
                               "HR36in48) VALUES ") +
                    rows.join(QStringLiteral(", ")),
                values))
            corvane::raiseDbError(connection);
    }
    if (!transaction.commit()) corvane::raiseDbError(connection);
    return run;
}

void DeleteDayRecords(const ado::ConnectionPtr& connection, qint32 run) {
    corvane::requireOpen(connection);
    if (!connection->Execute(QStringLiteral("DELETE FROM ReportRecords WHERE ReportRun = ?"), {run}))
        corvane::raiseDbError(connection);
}

} // namespace scrivo
