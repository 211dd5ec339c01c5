#pragma once
// The record class of the resources table in the cost program: a new resource with the person
// and equipment rows it calls for, the cost total and daily form of a resource, locking its
// daily rows, and the daily run over all resources. Every value is bound; SQL keeps the last
// statement with its markers, mclsError the error the last operation met.

#include "fennic/frame/bascommon.h"

#include <QString>

#include <functional>

namespace fennic {

// What a daily run reports while it works: the share done (0..100) before each resource and 0
// at the end, and the beep when it is through. The program's progress bar and the real beep
// by default; tests record them.
struct AutoDailyFeedback {
    std::function<void(float percent)> progress;
    std::function<void()> beep;
};

class clsResource {
public:
    AppError mclsError;

    // A new resource row and, when its request number or kind calls for them, the placeholder
    // person and equipment: all in one transaction. False (nothing stored) on any failure;
    // a refused write has shown the application error box. ResourceId is then the new key.
    bool InsertRecord();
    // The placeholder equipment of the resource unless it has one; sAccountingId is "NULL" or
    // a number.
    void AddEquipment(qint32 lIncidentid, qint32 lResourceid, const QString& sAccountingId);
    // "NULL", or the incident's default accounting id as text, from the incident table in memory.
    QString GetDefaultAccountingId(qint32 lIncidentid) const;
    // The daily form code of the kind; empty when none or on failure.
    QString DailyForm(const QString& sKindCode);
    // The resource's cost, rounded to whole dollars (halves to even), signed; 0 on failure.
    qint32 DailySum(qint32 lResourceid);
    qint32 AirDaySum(qint32 lResourceid);
    // Sets Locked on every daily row of the resource; the rows changed.
    qint32 LockUnlock(qint32 lResourceid, bool bLockFlag);
    // A copy of the resource's row under a new key, with its daily and aircraft-day rows, in
    // one transaction; the rows are copied only when the copy of the resource was stored.
    bool CopyRecord(qint32 lResourceid);
    bool DeleteRecord(qint32 lResourceid);
    // Builds the daily and aircraft-day rows of every resource (lIncidentid > 0: of that
    // incident) row by row, moving a start date back to the first time posting.
    void AutoDaily(qint32 lIncidentid);
    void SetFeedback(AutoDailyFeedback feedback) { m_feedback = std::move(feedback); }

    qint32 ResourceId() const { return m_resourceId; }
    void setResourceId(qint32 v) { m_resourceId = v; }
    qint32 Incident() const { return m_incident; }
    void setIncident(qint32 v) { m_incident = v; }
    QString RequestNumber() const { return m_requestNumber; }
    void setRequestNumber(const QString& s) { m_requestNumber = s.trimmed(); }
    QString Name() const { return m_name; }
    void setName(const QString& s) { m_name = s.trimmed(); }
    QString Agency() const { return m_agency; }
    void setAgency(const QString& s) { m_agency = s; }
    QString ContAgency() const { return m_contAgency; }
    void setContAgency(const QString& s) { m_contAgency = s.trimmed(); }
    QString Unit() const { return m_unit; }
    void setUnit(const QString& s) { m_unit = s.trimmed(); }
    QString Kind() const { return m_kind; }
    void setKind(const QString& s) { m_kind = s.trimmed(); }
    QString CheckInDate() const { return m_checkInDate.trimmed(); }
    void setCheckInDate(const QString& s) { m_checkInDate = s.trimmed().left(10); }
    QString ReleaseDate() const { return m_releaseDate.trimmed(); }
    void setReleaseDate(const QString& s) { m_releaseDate = s.trimmed().left(10); }
    QString Status() const { return m_status; }
    void setStatus(const QString& s) { m_status = s.trimmed(); }
    // As typed: it is bound, never spliced.
    QString Description() const { return m_description.trimmed(); }
    void setDescription(const QString& s) { m_description = s; }
    qint16 ContractedResources() const { return m_contracted; }
    void setContractedResources(qint16 v) { m_contracted = v; }
    QString SQL() const { return m_sql; }

private:
    bool addEquipment(qint32 lResourceid, const QString& sAccountingId);
    bool addPerson(const QVariant& accountingId);
    bool personnelFlag();
    // The sum of the statement rounded to a whole number; 0 for none and on failure.
    qint32 roundedSum(const QString& sql, qint32 lResourceid);
    // The start date moved back to the first time posting, not before the incident's start.
    QString adjustedStart(qint32 resourceId, const QString& start, qint32 incidentId);

    qint32 m_resourceId = 0;
    qint32 m_incident = 0;
    QString m_requestNumber, m_name, m_agency, m_contAgency, m_unit, m_kind;
    QString m_checkInDate, m_releaseDate, m_status, m_description;
    qint16 m_contracted = 0;
    QString m_sql;
    AutoDailyFeedback m_feedback;
};

} // namespace fennic
