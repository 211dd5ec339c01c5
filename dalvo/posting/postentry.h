#pragma once
// What the posting window does that needs no window: the statements behind its lists, typed
// times read as times, the commit's time checks and messages, the last invoice date a commit
// compares with, and the delete of crew postings.

#include "dalvo/posting/debits.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include <vector>

namespace dalvo {

// The persons the personnel page offers: of the incident (every incident when all are managed
// as one) with a status time recording uses, or none. LnFn is the name, 63 blanks and the id,
// so namesakes stay apart while the id stays out of sight; Info the name, the SSN as 3-2-4 and
// the request number.
BoundStatement PersonListStatement(bool manageAll, bool msde, qint32 incidentID);

// The crews of the crew page: no strike-team or task-force header, a status time recording uses
// or none, of the incident unless all are managed as one; by request letter, then the
// database's request-number key.
BoundStatement PostCrewListStatement(bool manageAll, bool msde, qint32 incidentID);

// The base statement of the crew-member list (narrowed to one crew by the window).
QString CrewMemberListStatement();

// A typed time as the posting rules take it: "hh:mm" or "hhmm", "24:00" and "2400" the end of
// the day (00:00). None when the text is no time of day.
std::optional<QTime> PostedTime(const QString& text);

// A time cell of a post grid as the row checks read it: "hh:mm", a stored midnight as "24:00";
// a text as it stands; Null or empty as "".
QString GridTimeText(const QVariant& cell);

// A checked time text as a post grid stores it: on the base date, 24:00 as 00:00.
QVariant GridStoredTime(const QVariant& text);

// A time typed into a time list as "hh:mm": "0745" gives "07:45"; none when it is too short or
// its minutes are not 00, 01, 15, 30 or 45.
std::optional<QString> TimeEntryText(const QString& text);

// The hours of a span as the hours boxes show them: single precision, no leading blank
// ("8", "4.5", "15.73333").
QString HoursText(float hours);

// The commit's checks of a start and a stop time, each message on a line of its own after
// CR LF. validation is the entry check's result for the time (4 missing, 8 no hours).
void AppendStartTimeChecks(QString& errors, const QString& startText, int validation);
void AppendStopTimeChecks(QString& errors, const QString& stopText, int validation);
// A date on or before the last invoiced date.
QString InvoicedDateMessage(const QString& shownDate, const QString& lastInvoiceDate);
// The stop of a return-travel day: one minute after the start ("07:45" gives "07:46").
QString ReturnTravelStopText(const QString& startText);

// The end date of the latest live invoice of the person, or of the equipment; with none, the
// day before the incident's start date, and empty when that is no date either (no limit).
// Raises on a database failure.
QString LastPersonInvoiceDate(qint32 personID, const QVariant& incidentStartDate);
QString LastEquipmentInvoiceDate(qint32 equipmentID, const QVariant& incidentStartDate);

// Inside the caller's transaction, before its rows are written: waits while the report viewer
// records an invoice of the person (or the equipment), then refuses with vb::Error a day on or
// before the end of a live invoice, which another user may have recorded since the window's
// own check.
void RequireUninvoicedDays(bool equipment, qint32 id, const std::vector<QDate>& days);

// A posting of a crew grid, as the crew delete matches it on other members.
struct CrewPostingKey {
    QDate day;
    QTime start;
    std::optional<QTime> stop; // none: a return-travel day, matched on date and start alone
};

// For every member, deletes that member's uninvoiced postings that match a key; one
// transaction for all of them. Answers how many rows went. Raises on a database failure, with
// nothing deleted.
int DeleteCrewPostings(const std::vector<CrewPostingKey>& postings, const std::vector<qint32>& members);

// Deletes the row of the table whose key column holds the id unless it is on an invoice, judged
// by the delete itself (a row invoiced after the window read it stays); false when refused, true
// also when the row was already gone. Raises on a database failure.
bool DeleteUninvoiced(const QString& table, const QString& keyColumn, qint32 id);
// The same for one posting of a person or of a piece of equipment.
bool DeletePersonPosting(qint32 postID);
bool DeleteEquipmentPosting(qint32 postID);

// A row is on an invoice when its InvoiceID is above 0 (Null counts as 0).
bool PostingInvoiced(const QVariant& invoiceID);

} // namespace dalvo
