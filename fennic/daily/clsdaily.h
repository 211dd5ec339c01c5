#pragma once
// Operations on the daily cost rows (table daily) and the aircraft days (airday): locking a
// range of days, carrying a changed value to the later days of a resource, pricing a resource
// for another rate type, building one resource's run and copying a resource's rows to another.
// None of them shows a message; each leaves the error of its end in mclsError.

#include "fennic/frame/bascommon.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace fennic {

class clsDaily {
public:
    AppError mclsError;

    // Locks (bFlag) or unlocks every daily row from the start to the end day; the rows matched.
    qint32 DailyLock(const QString& sStartDate, const QString& sEndDate, bool bFlag);
    // The later unlocked rows of the resource and rate type get the division of the code on
    // their own date, in the resource's incident (0 when that date has none).
    void FlowDownDivision(qint32 lResourceid, const QString& sStartDate, const QString& sField,
                          const QVariant& vValue, qint32 lRateTypeId, qint16 iDataType);
    float GetNewUnitCost(qint32 lResourceid, qint32 lRateTypeId);
    // The later unlocked rows of the resource and rate type get the value in the column.
    void FlowDown(qint32 lResourceid, const QString& sStartDate, const QString& sField,
                  const QVariant& vValue, qint32 lRateTypeId, qint16 iDataType);
    QString SQL() const { return m_sql; }

    // The resource's daily rows from the start to the end (no end: as far as the engine
    // allows); no start deletes them.
    void Auto(qint32 lResourceid, const QString& sKindCode, const QString& sAgencyCode,
              const QString& sStartDate, const QString& sEndDate);
    void CopyAllForResource(qint32 lResourceid, qint32 lNewResourceid);

    // The division of the code on the day in the incident, the shift's first; 0 when none.
    qint32 GetDivisionIdByCode(const QString& code, const QString& dateText, qint32 incidentId,
                               qint32 shiftId);
    float LookupUnitCost(const QString& kindCode, qint32 rateTypeId, const QString& agencyCode);

private:
    bool execute(const QString& sql, const QVariantList& params);
    QString m_sql;
};

class clsAirDay {
public:
    AppError mclsError;

    void Auto(qint32 lResourceid, const QString& sStartDate, const QString& sEndDate);
    void CopyAllForResource(qint32 lResourceid, qint32 lNewResourceid);
    QString SQL() const { return m_sql; }

private:
    QString m_sql;
};

} // namespace fennic
