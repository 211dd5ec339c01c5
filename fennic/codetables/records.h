#pragma once
// The record classes of the code tables: one row of one table each, with the statements that
// insert, update, delete and read it. Every value is bound; SQL keeps the statement with its
// markers, mclsError the error the last operation met (none when it changed no row).

#include "fennic/frame/bascommon.h"

#include <QString>
#include <QVariantList>

namespace fennic {

// Text of a fixed width: an assigned text is cut to it, a read one comes back trimmed.
QString FixedWidth(const QString& text, int width);

class clsRecord {
public:
    AppError mclsError;
    QString SQL() const { return m_sql; }

protected:
    enum class Run { WithError, Quiet, Command };
    bool exec(Run how, const QString& sql, const QVariantList& params);
    // Runs an insert quietly: a duplicate key gives "<key> already exists", any other database
    // error the application error box.
    bool insertTyped(const QString& sql, const QVariantList& params, const QString& key);
    // The key the counter of the table gives next; false with the error kept when it fails.
    bool nextKey(const QString& counter, qint32& key);
    // Reads one row by its key; calls fill when it exists.
    template <typename Fill> bool retrieve(const QString& sql, const QVariant& key, Fill fill);
    void noteError();
    QString m_sql;
};

class clsShift : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    // 0: the row the object holds.
    bool DeleteRecord(qint32 lShiftId = 0);
    bool RetriveRecord(qint32 lShiftId);
    qint32 ShiftId() const { return m_id; }
    void setShiftId(qint32 id) { m_id = id; }
    QString ShiftCode() const { return m_code.trimmed(); }
    void setShiftCode(const QString& s) { m_code = FixedWidth(s, 1); }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = FixedWidth(s, 50); }

private:
    qint32 m_id = 0;
    QString m_code, m_desc;
};

class clsDailyForm : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(qint32 lDailyFormId = 0);
    bool RetriveRecord(qint32 lDailyFormId);
    // How many kinds name the daily form.
    long KindsUsing(qint32 lDailyFormId);
    qint32 DailyFormId() const { return m_id; }
    void setDailyFormId(qint32 id) { m_id = id; }
    QString DailyFormCode() const { return m_code.trimmed(); }
    void setDailyFormCode(const QString& s) { m_code = FixedWidth(s, 1); }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = FixedWidth(s, 20); }

private:
    qint32 m_id = 0;
    QString m_code, m_desc;
};

class clsRateType : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(qint32 lRateTypeId = 0);
    bool RetriveRecord(qint32 lRateTypeId);
    qint32 RateTypeId() const { return m_id; }
    void setRateTypeId(qint32 id) { m_id = id; }
    QString RateTypeCode() const { return m_code.trimmed(); }
    void setRateTypeCode(const QString& s) { m_code = FixedWidth(s, 4); }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = FixedWidth(s, 30); }
    qint16 Monetary() const { return m_monetary; }
    void setMonetary(qint16 v) { m_monetary = v; }

private:
    qint32 m_id = 0;
    QString m_code, m_desc;
    qint16 m_monetary = 0;
};

class clsKindGroup : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(qint32 lKindLUId = 0);
    bool RetriveRecord(qint32 lKindLUId);
    qint32 KindLUID() const { return m_id; }
    QString RptGroup() const { return m_rptGroup; }
    void setRptGroup(const QString& s) { m_rptGroup = s.trimmed(); }
    QString GroupCode() const { return m_code; }
    void setGroupCode(const QString& s) { m_code = s.trimmed(); }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = s; }
    qint16 Standard() const { return m_standard; }
    void setStandard(qint16 v) { m_standard = v; }

private:
    qint32 m_id = 0;
    QString m_rptGroup, m_code, m_desc;
    qint16 m_standard = 0;
};

class clsNVCType : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(qint32 key = 0);
    bool RetriveRecord(qint32 key);
    // How many NVC rows name the category.
    long ValuesUsing(qint32 key);
    qint32 NVCTypeId() const { return m_id; }
    void setNVCTypeId(qint32 id) { m_id = id; }
    qint16 NVCTypeCode() const { return m_code; }
    void setNVCTypeCode(qint16 code) { m_code = code; }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = FixedWidth(s, 25); }

private:
    qint32 m_id = 0;
    qint16 m_code = 0;
    QString m_desc;
};

class clsRateGroup : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(qint32 key = 0);
    bool RetriveRecord(qint32 key);
    qint32 RateGroupId() const { return m_id; }
    void setRateGroupId(qint32 id) { m_id = id; }
    QString RateGroupCode() const { return m_code.trimmed(); }
    void setRateGroupCode(const QString& s) { m_code = FixedWidth(s, 4); }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = FixedWidth(s, 20); }

private:
    qint32 m_id = 0;
    QString m_code, m_desc;
};

class clsAgencyGroup : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(qint32 key);
    bool RetriveRecord(qint32 key);
    qint32 AgencyGroupId() const { return m_id; }
    void setAgencyGroupId(qint32 id) { m_id = id; }
    QString AgencyGroupCode() const { return m_code.trimmed(); }
    void setAgencyGroupCode(const QString& s) { m_code = FixedWidth(s, 1); }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = FixedWidth(s, 40); }

private:
    qint32 m_id = 0;
    QString m_code, m_desc;
};

class clsKind : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    // Empty: the kind the object holds.
    bool DeleteRecord(const QString& sKindCode = {});
    // True also when no kind has the code: the object is then emptied; only an error is False.
    bool RetriveRecord(const QString& sKindCode);

    QString KindCode() const { return m_code.trimmed(); }
    void setKindCode(const QString& s) { m_code = FixedWidth(s, 4); }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = FixedWidth(s, 20); }
    qint16 Direct = 0, AirCraft = 0;
    qint32 DailyFormId = 0, RateTypeId = 0, People = 0;
    float Quantity = 0, Units = 0;
    qint32 KindLike = 0, KindGroup = 0, GraphGroup = 0, Cat1A = 0, Cat1B = 0;
    qint32 FunctionGroup = 0, Rptz1 = 0, Rptz2 = 0;

private:
    QString m_code, m_desc;
};

class clsAgency : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(const QString& sAgencyCode = {});
    bool RetriveRecord(const QString& sAgencyCode);
    QString AgencyCode() const { return m_code.trimmed(); }
    void setAgencyCode(const QString& s) { m_code = FixedWidth(s, 4); }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = FixedWidth(s, 35); }
    qint32 AgencyGroupId = 0, RateGroupId = 0;
    qint16 Contract = 0;

private:
    QString m_code, m_desc;
};

class clsUnit : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(const QString& sUnitCode = {});
    bool RetriveRecord(const QString& sUnitCode);
    QString UnitCode() const { return m_code.trimmed(); }
    void setUnitCode(const QString& s) { m_code = FixedWidth(s, 8); }
    QString Description() const { return m_desc.trimmed(); }
    void setDescription(const QString& s) { m_desc = FixedWidth(s, 35); }
    QString AgencyCode;
    qint16 LocalCode = 0;

private:
    QString m_code, m_desc;
};

class clsNVC : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(qint32 key = 0);
    bool RetriveRecord(qint32 key);
    qint32 NVCId = 0, NVCTypeId = 0;
    qint16 FIL = 0;
    float NVCPerAcre = 0;
};

class clsAcres : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    // 0: the row the object holds.
    bool DeleteRecord(qint32 key);
    bool RetriveRecord(qint32 key);
    qint32 AcresId = 0, IncidentId = 0;
    // "MM/DD/YYYY" or empty; bound as a date, NULL when empty.
    QString AcresDate;
    qint32 NVCId = 0; // the FIL
    double Acres = 0;
    QString FuelType, Potential, ResValue;
    qint32 HainesIndex = 0;
};

class clsRate : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(qint32 rateId = 0);
    bool RetriveRecord(qint32 rateId);
    bool CopyRecord(qint32 rateId);
    qint32 RateId = 0;
    QString KindCode;
    qint32 RateTypeId = 0, RateGroupId = 0, AreaId = 0;
    double UnitCost = 0;
    QString Comment() const { return m_comment.trimmed(); }
    void setComment(const QString& s) { m_comment = s; }
    QString UpdatedDate; // "MM/DD/YYYY" or empty
    qint16 Standard = 0;

private:
    QString m_comment;
};

// The key counters of table NextNumber, as a record class. The program draws its keys through
// GetNextNumber instead; nothing calls this class.
class clsNextNumber : public clsRecord {
public:
    qint32 GetNextNumber(const QString& tableName);
    // Sets the counter of a table to its largest key; only for a counter that exists, of a
    // table whose key column is the table's name and "ID".
    bool Sync(const QString& tableName);
    bool RetriveRecord(const QString& tableName);
    bool InsertRecord();
    bool UpdateRecord();
    bool DeleteRecord(const QString& tableName = {});
    QString TableName() const { return m_table.trimmed(); }
    void setTableName(const QString& s) { m_table = FixedWidth(s, 40); }
    qint32 MaxNumber = 0;
    QString Description;

private:
    QString m_table;
};

} // namespace fennic
