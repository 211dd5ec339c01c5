/*
 * Five editors derive from frmCodeTable and supply the steps it leaves open: filling the lists,
 * clearing the fields, moving values between fields and record, and reading or writing that
 * record. Each window owns one record object from records.h, and its Insert, Update, Delete and
 * RecordError overrides hand straight over to that object. Set_Fields therefore has to have filled
 * the record before a write, and the error has to be read before the next call on the same record.
 * Where a table refers to others, combo boxes in the window stand for those references.
 */
#pragma once
// The code-table editors with drop-down lists of other tables: kinds, agencies, home units,
// NVC values by FIL and acres burned.

#include "fennic/codetables/codetableeditor.h"
#include "fennic/codetables/records.h"

#include <array>

// The header holds these widgets only by pointer, so forward declarations are enough here. Code
// that calls into them needs the Qt headers itself.
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace forms {
class DatePicker;
}

namespace fennic {

class frmKind : public frmCodeTable {
public:
    explicit frmKind(QWidget* parent = nullptr);
    QLineEdit *txtKindCode, *txtQuantity, *txtPeople, *txtUnits, *txtDescription;
    QComboBox *cboDailyForm, *cboRateType;
    // The braces start all seven entries as null, whereas the plain pointers around them have no
    // value until the constructor assigns them.
    std::array<QComboBox*, 7> cboGroup{};
    QCheckBox *chkDirect, *chkAircraft;
    QPushButton* cmdSaveAs;
    QLabel *lblDailyForm, *lblRate;
    // Insert, Update, Delete and RecordError all work on this one object, so an error read through
    // RecordError belongs to the last call made on it.
    clsKind mclsKind;

    QString msCurrentKindCode() const { return currentKey(); }
    bool KindCodeListed(const QString& code) const;
    void cmdSaveAs_Click();

protected:
    void LoadLists() override;
    void ClearControls() override;
    QWidget* firstField() const override;
    bool SaveRefused() override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override;
    void ShowRecord() override;
    bool Insert() override { return mclsKind.InsertRecord(); }
    bool Update() override { return mclsKind.UpdateRecord(); }
    bool Delete() override { return mclsKind.DeleteRecord(); }
    // The error is returned by value, so the caller's copy stays as it was when the record is used
    // again.
    AppError RecordError() const override { return mclsKind.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    void RowAdded(int row, ado::Recordset& rs) override;
    QString SavedItem() const override;
    void SavedPictures(int row) override;
    void AfterInsert() override;

private:
    void FillGroupCombo(QComboBox* combo, const QString& group);
    QString groupText(int list, qint32 id) const;
    // A row was loaded into the fields: lists left without a choice keep its stored values.
    bool m_loaded = false;
};

class frmAgency : public frmCodeTable {
public:
    explicit frmAgency(QWidget* parent = nullptr);
    QLineEdit *txtAgencyCode, *txtDescription;
    QComboBox *cboAgencyGroup, *cboRateGroup;
    QCheckBox* chkContract;
    QLabel *lblAgencyGroupId, *lblRateGroup;
    clsAgency mclsAgency;

protected:
    void LoadLists() override;
    void ClearControls() override;
    void ModeChanged(bool bMode) override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsAgency.RetriveRecord(key); }
    void ShowRecord() override;
    bool Insert() override { return mclsAgency.InsertRecord(); }
    bool Update() override { return mclsAgency.UpdateRecord(); }
    bool Delete() override { return mclsAgency.DeleteRecord(); }
    AppError RecordError() const override { return mclsAgency.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
};

class frmUnit : public frmCodeTable {
public:
    explicit frmUnit(QWidget* parent = nullptr);
    QLineEdit *txtUnitCode, *txtDescription;
    QComboBox* cboAgency;
    QCheckBox* chkLocal;
    QLabel* lblAgency;
    clsUnit mclsUnit;

protected:
    void LoadLists() override;
    void ClearControls() override;
    void ModeChanged(bool bMode) override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    bool Retrieve(const QString& key) override { return mclsUnit.RetriveRecord(key); }
    void ShowRecord() override;
    bool Insert() override { return mclsUnit.InsertRecord(); }
    bool Update() override { return mclsUnit.UpdateRecord(); }
    bool Delete() override { return mclsUnit.DeleteRecord(); }
    AppError RecordError() const override { return mclsUnit.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;

private:
    bool m_loaded = false;
};

class frmNVC : public frmCodeTable {
public:
    explicit frmNVC(QWidget* parent = nullptr);
    QComboBox* cboNVCCategory;
    QLineEdit *txtFIL, *txtPerAcre;
    QLabel* lblType;
    clsNVC mclsNVC;

protected:
    void LoadLists() override;
    void ClearControls() override;
    // This window offers no first field, so whoever calls this has to be ready for null.
    QWidget* firstField() const override { return nullptr; }
    QString Set_Fields() override;
    // The key arrives as text while the record is looked up by number. QString::toInt turns "12"
    // into 12 and gives 0 for a text that is no whole number, so such a key is looked up as 0.
    bool Retrieve(const QString& key) override { return mclsNVC.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override { return mclsNVC.InsertRecord(); }
    bool Update() override { return mclsNVC.UpdateRecord(); }
    bool Delete() override { return mclsNVC.DeleteRecord(); }
    AppError RecordError() const override { return mclsNVC.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
};

class frmAcres : public frmCodeTable {
public:
    explicit frmAcres(QWidget* parent = nullptr);
    QComboBox *cboIncident, *cboFuelType, *cboPotential;
    QLineEdit *txtFIL, *txtAcres, *txtHainesIndex, *txtResValue;
    // The date is held in the platform's own picker rather than a line edit. The type is only
    // declared above, so code that reads the date must include its header.
    forms::DatePicker* ssdtcboAcresDate;
    QLabel* lblIncident;
    clsAcres mclsAcres;

protected:
    void LoadLists() override;
    void ClearControls() override;
    QWidget* firstField() const override;
    QString Set_Fields() override;
    // As in frmNVC, the text key becomes a number first, and a text that does not convert is
    // looked up as 0.
    bool Retrieve(const QString& key) override { return mclsAcres.RetriveRecord(key.toInt()); }
    void ShowRecord() override;
    bool Insert() override { return mclsAcres.InsertRecord(); }
    bool Update() override { return mclsAcres.UpdateRecord(); }
    bool Delete() override { return mclsAcres.DeleteRecord(0); }
    AppError RecordError() const override { return mclsAcres.mclsError; }
    QString RowItem(ado::Recordset& rs) const override;
    QString SavedItem() const override;
    void AfterUpdate() override;
};

// The number a text begins with, 0 when none.
double leadingValue(const QString& text);

} // namespace fennic
