#pragma once
// The day records of the excess-hours and work/rest reports: computed from the postings of a
// selection, written under a fresh run number into ReportRecords for the report to read, and
// deleted again once the report has read them.

#include "platform/ado/types.h"
#include "scrivo/runstate.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace scrivo {

// Which persons a run covers: a request-number prefix, one person, or everybody of the
// current incident (of all incidents when managed as one), in that order of precedence.
struct PersonSelection {
    bool requestOption = false;
    QString requestPrefix;
    bool personOption = false;
    qint32 personID = 0;
};

// One posting with its person's resource.
struct PostedTime {
    qint32 personID = 0;
    qint32 incidentID = 0;
    QString requestNumber;
    QString kindCode;
    QDate day;
    QTime start;
    std::optional<QTime> stop; // none: saved without a stop time
    double hours = 0;
};

// A person's hours on one day (work/rest): the day's smallest kind code.
struct PersonDay {
    qint32 personID = 0;
    qint32 incidentID = 0;
    QString requestNumber;
    QString kindCode;
    QDate day;
    double hours = 0;
};

// A ReportRecords row.
struct DayRecord {
    qint32 incidentID = 0;
    qint32 personID = 0;
    QString kindCode;
    QString requestNumber;
    QDate activityDT;
    double totalDayHrs = 0;
    std::optional<double> excessHrs;
    std::optional<bool> hr20in24;
    std::optional<bool> hr36in48;
};

// Shifts over the standard. Postings in person, day, start order; one without a stop time
// neither breaks nor extends a shift. A shift goes on while the previous stop and the next
// start (a 00:00 stop being the next midnight) are at most 60 minutes apart; its row is dated
// on its last posting's day.
std::vector<DayRecord> ExcessShifts(const std::vector<PostedTime>& postings, double standard);

// Days over 16 hours, and pairs of consecutive days of one person over 32. Rows in person,
// day order.
std::vector<DayRecord> WorkRestDays(const std::vector<PersonDay>& days);

// The postings and the person-days of the selection between the two dates (both included).
std::vector<PostedTime> ReadPostings(const RunState& state, const PersonSelection& selection,
                                     const QDate& first, const QDate& last);
std::vector<PersonDay> ReadPersonDays(const RunState& state, const PersonSelection& selection,
                                      const QDate& first, const QDate& last);

// Draws a run number and writes the rows under it; answers the run number.
qint32 WriteDayRecords(const ado::ConnectionPtr& connection, const std::vector<DayRecord>& records);
void DeleteDayRecords(const ado::ConnectionPtr& connection, qint32 run);

} // namespace scrivo
