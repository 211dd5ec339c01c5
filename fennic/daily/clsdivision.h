#pragma once
// One row of the division table as properties, its record operations, and the copies of a
// division to another day and to every day up to today.

#include "fennic/frame/bascommon.h"

#include <QDate>
#include <QString>

namespace fennic {

class clsDivision {
public:
    AppError mclsError;

    // Copies the division to each day after dCurDay up to today.
    void Auto(const QDate& dCurDay, qint32 lDivisionid);
    // A copy of the row under a new key, on the date given (the source's when empty).
    bool CopyRecord(qint32 lDivisionid, const QString& sDivisionDate);
    bool DeleteRecord(std::optional<qint32> lDivisionid = std::nullopt);
    bool InsertRecord();
    bool RetriveRecord(qint32 lDivisionid);
    bool UpdateRecord();
    qint32 GetNewDivisionId();
    QString SQL() const { return m_sql; }

    // Fixed-length texts: assigning cuts or pads to the length, reading trims the blanks.
    QString DivisionCode() const { return m_code.trimmed(); }
    void setDivisionCode(const QString& v) { m_code = fixed(v, 2); }
    QString DivisionDate() const { return m_date.trimmed(); }
    void setDivisionDate(const QString& v) { m_date = fixed(v, 10); }
    QString Description() const { return m_description.trimmed(); }
    void setDescription(const QString& v) { m_description = fixed(v, 25); }

    qint32 DivisionId = 0;
    qint32 IncidentId = 0;
    qint32 ShiftId = 0;
    float FedPct = 0;
    float StatePct = 0;
    float OtherPct = 0;

private:
    static QString fixed(const QString& v, int length) { return v.left(length).leftJustified(length); }
    bool write(const QString& sql, const QVariantList& params, bool showError);

    QString m_code = fixed({}, 2);
    QString m_date = fixed({}, 10);
    QString m_description = fixed({}, 25);
    QString m_sql;
};

} // namespace fennic
