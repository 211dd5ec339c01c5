#pragma once
// The accounting codes of the incidents: the record class of one row of AccountingCodes and
// its editor, a member of the code-table editor family. A code is unique within its incident;
// the first code of an incident is its default.

#include "fennic/codetables/codetableeditor.h"
#include "fennic/codetables/records.h"

class QComboBox;
class QLineEdit;

namespace fennic {

class clsAccounting : public clsRecord {
public:
    bool InsertRecord();
    bool UpdateRecord();
    // 0: the row the object holds. Refused, with the in-use text as the error, when a row
    // uses the code by the time of the delete.
    bool DeleteRecord(qint32 lAccountingId = 0);
    bool RetriveRecord(qint32 lAccountingId);
    // How many kinds of row use the code (resources, persons, equipment, postings, debits,
    // daily cost, aircraft days, another code's override); -1 when it cannot be read.
    long RowsUsing(qint32 lAccountingId);

    qint32 AccountingId() const { return m_id; }
    void setAccountingId(qint32 id) { m_id = id; }
    qint32 IncidentId() const { return m_incident; }
    void setIncidentId(qint32 id) { m_incident = id; }
    QString AccountingCode() const { return m_code.trimmed(); }
    void setAccountingCode(const QString& s) { m_code = s; }
    QString RegionUnit() const { return m_region; }
    void setRegionUnit(const QString& s) { m_region = s; }
    QString AccrualAccountingCode() const { return m_accrual.trimmed(); }
    void setAccrualAccountingCode(const QString& s) { m_accrual = s; }

private:
    qint32 m_id = 0, m_incident = 0;
    QString m_code, m_region, m_accrual;
};

class frmAccounting : public frmCodeTable {
public:
    explicit frmAccounting(QWidget* parent = nullptr);
    QComboBox *cboIncident, *cboOverrideCode;
    QLineEdit *txtAccountingCode, *txtRegionUnit;
    clsAccounting mclsAccounting;

    void FillIncidentCombo();
    void FillOverrideCodeCombo();
    // Whether a listed row holds exactly (letter case counts) the incident number in column 1
    // and the code in the column given.
    bool AccountingCodeListed(const QString& code, int column, const QString& incidentNumber) const;

protected:
    void LoadLists() override;
    void ClearControls() override;
    QWidget* firstField() const override { return nullptr; }
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsAccounting.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override;
    bool Update() override;
    bool Delete() override { return mclsAccounting.DeleteRecord(mlCurrentId()); }
    QString DeleteRefusal() override;
    AppError RecordError() const override { return mclsAccounting.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
    bool SaveRefused() override;

private:
    // After every insert or update, whether it worked or not.
    void AfterSave();
    QString IncidentNumberOf(qint32 incidentId) const;
};

} // namespace fennic
