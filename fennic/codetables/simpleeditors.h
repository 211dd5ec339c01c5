#pragma once
// The small code-table editors: shifts, daily forms, rate types, kind report groups, NVC
// categories, rate groups and agency groups.

#include "fennic/codetables/codetableeditor.h"
#include "fennic/codetables/records.h"

class QCheckBox;
class QLineEdit;

namespace fennic {

class frmShift : public frmCodeTable {
public:
    explicit frmShift(QWidget* parent = nullptr);
    QLineEdit *txtShiftCode, *txtDescription;
    clsShift mclsShift;

protected:
    void ClearControls() override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsShift.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override { return mclsShift.InsertRecord(); }
    bool Update() override { return mclsShift.UpdateRecord(); }
    bool Delete() override { return mclsShift.DeleteRecord(); }
    AppError RecordError() const override { return mclsShift.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
};

class frmDailyForm : public frmCodeTable {
public:
    explicit frmDailyForm(QWidget* parent = nullptr);
    QLineEdit *txtDailyFormCode, *txtDescription;
    clsDailyForm mclsDailyForm;

protected:
    void ClearControls() override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsDailyForm.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override { return mclsDailyForm.InsertRecord(); }
    bool Update() override { return mclsDailyForm.UpdateRecord(); }
    bool Delete() override { return mclsDailyForm.DeleteRecord(); }
    QString DeleteRefusal() override;
    AppError RecordError() const override { return mclsDailyForm.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
};

class frmRateType : public frmCodeTable {
public:
    explicit frmRateType(QWidget* parent = nullptr);
    QLineEdit *txtRateTypeCode, *txtDescription;
    QCheckBox* chkMonetary;
    clsRateType mclsRateType;

protected:
    void ClearControls() override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsRateType.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override { return mclsRateType.InsertRecord(); }
    bool Update() override { return mclsRateType.UpdateRecord(); }
    bool Delete() override { return mclsRateType.DeleteRecord(); }
    AppError RecordError() const override { return mclsRateType.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    void RowAdded(int row, ado::Recordset& rs) override;
    QString SavedItem() const override;
    void SavedPictures(int row) override;
};

class frmKindGroup : public frmCodeTable {
public:
    explicit frmKindGroup(QWidget* parent = nullptr);
    QLineEdit *txtKindGroup, *txtGroup, *txtDescription;
    QCheckBox* chkStandard;
    clsKindGroup mclsKindGroup;

protected:
    void ClearControls() override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsKindGroup.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override { return mclsKindGroup.InsertRecord(); }
    bool Update() override { return mclsKindGroup.UpdateRecord(); }
    bool Delete() override { return mclsKindGroup.DeleteRecord(); }
    AppError RecordError() const override { return mclsKindGroup.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
};

class frmNVCType : public frmCodeTable {
public:
    explicit frmNVCType(QWidget* parent = nullptr);
    QLineEdit *txtNVCTypeCode, *txtDescription;
    clsNVCType mclsNVCType;

protected:
    void ClearControls() override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsNVCType.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override { return mclsNVCType.InsertRecord(); }
    bool Update() override { return mclsNVCType.UpdateRecord(); }
    bool Delete() override { return mclsNVCType.DeleteRecord(); }
    QString DeleteRefusal() override;
    AppError RecordError() const override { return mclsNVCType.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
};

class frmRateGroup : public frmCodeTable {
public:
    explicit frmRateGroup(QWidget* parent = nullptr);
    QLineEdit *txtRateGroupCode, *txtDescription;
    clsRateGroup mclsRateGroup;

protected:
    void LoadLists() override;
    void ClearControls() override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsRateGroup.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override { return mclsRateGroup.InsertRecord(); }
    bool Update() override { return mclsRateGroup.UpdateRecord(); }
    bool Delete() override { return mclsRateGroup.DeleteRecord(); }
    AppError RecordError() const override { return mclsRateGroup.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
};

class frmAgencyGroup : public frmCodeTable {
public:
    explicit frmAgencyGroup(QWidget* parent = nullptr);
    QLineEdit *txtAgencyGroupCode, *txtDescription;
    clsAgencyGroup mclsAgencyGroup;

protected:
    void ClearControls() override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsAgencyGroup.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override { return mclsAgencyGroup.InsertRecord(); }
    bool Update() override { return mclsAgencyGroup.UpdateRecord(); }
    bool Delete() override { return mclsAgencyGroup.DeleteRecord(mlCurrentId()); }
    AppError RecordError() const override { return mclsAgencyGroup.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
};

// The text of a field, NULL as empty.
QString fieldText(ado::Recordset& rs, const QString& field);
QString joinRow(const QStringList& cells);

} // namespace fennic
