#include "fennic/codetables/simpleeditors.h"

#include "fennic/frame/clstruegrid.h"
#include "platform/ado/ado.h"

#include <QCheckBox>
#include <QLineEdit>

namespace fennic {

using Align = forms::FlexGrid::Align;

QString fieldText(ado::Recordset& rs, const QString& field) {
    const QVariant v = rs.Value(field);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Float || v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', v.typeId() == QMetaType::Float ? 7 : 15);
    return v.toString();
}

QString joinRow(const QStringList& cells) {
    return cells.join(QLatin1Char('\t'));
}

namespace {

EditorSpec shiftSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmShift"), QStringLiteral("Shift"), QStringLiteral("Shift"),
                              QStringLiteral("Shift"));
    s.designTwips = {5790, 3765};
    s.panelTwips = 1785;
    s.columns = {{}, {QStringLiteral("Shift"), -1, Align::Center}, {QStringLiteral("Description"), 4000}};
    s.sortColumns = {{QStringLiteral("Shift Code"), QStringLiteral("ShiftCode")},
                     {QStringLiteral("Description"), QStringLiteral("Description")}};
    s.listSql = QStringLiteral("SELECT * FROM l_shift ");
    return s;
}

EditorSpec dailyFormSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmDailyForm"), QStringLiteral("Daily Form"),
                              QStringLiteral("DailyForm"), QStringLiteral("Daily Form"));
    s.designTwips = {6105, 4080};
    s.panelTwips = 1785;
    s.columns = {
        {}, {QStringLiteral("Daily Form"), -1, Align::Center}, {QStringLiteral("Description"), 4000}};
    s.sortColumns = {{QStringLiteral("Form Code"), QStringLiteral("DailyFormCode")},
                     {QStringLiteral("Description"), QStringLiteral("Description")}};
    s.listSql = QStringLiteral("SELECT * FROM l_dailyform ");
    s.deleteVisible = true;
    return s;
}

EditorSpec rateTypeSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmRateType"), QStringLiteral("Rate Types"),
                              QStringLiteral("RateType"), QStringLiteral("Rate Type"));
    s.designTwips = {7215, 3765};
    s.panelTwips = 1905;
    s.columns = {{},
                 {QStringLiteral("Rate Type"), -1, Align::Left},
                 {QStringLiteral("Monetary"), -1, Align::Left},
                 {QStringLiteral("Description"), 4000}};
    s.sortColumns = {{QStringLiteral("Rate Type"), QStringLiteral("RateTypeCode")},
                     {QStringLiteral("Description"), QStringLiteral("Description")},
                     {QStringLiteral("Monetary"), QStringLiteral("Monetary"), true}};
    s.listSql = QStringLiteral("SELECT * FROM l_ratetype ");
    return s;
}

EditorSpec kindGroupSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmKindGroup"), QStringLiteral("Kind Group"),
                              QStringLiteral("KindGroup"), QStringLiteral("Kind Group"));
    s.designTwips = {7155, 4530};
    s.panelTwips = 2235;
    s.columns = {{},
                 {QStringLiteral("Kind Group"), 1250, Align::Left},
                 {QStringLiteral("Group Code"), 1000, Align::Center},
                 {QStringLiteral("Standard"), 800, Align::Center},
                 {QStringLiteral("Description"), 3000, Align::Left}};
    s.sortColumns = {{QStringLiteral("Kind Group"), QStringLiteral("KindRptGroup")},
                     {QStringLiteral("Group Code"), QStringLiteral("GroupCode")},
                     {QStringLiteral("Description"), QStringLiteral("KDescription")}};
    s.listSql = QStringLiteral("SELECT * FROM l_kindgrouprpt ");
    return s;
}

EditorSpec nvcTypeSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmNVCType"), QStringLiteral("NVC Categories"),
                              QStringLiteral("NVCType"), QStringLiteral("NVC Type"));
    s.designTwips = {6045, 3840};
    s.panelTwips = 1905;
    s.columns = {
        {}, {QStringLiteral("NVC Cateogry"), 1500, Align::Center}, {QStringLiteral("Description"), 4000}};
    s.sortColumns = {{QStringLiteral("NVC Category"), QStringLiteral("NVCTypeCode"), true},
                     {QStringLiteral("Description"), QStringLiteral("Description")}};
    s.listSql = QStringLiteral("SELECT * FROM l_nvctype ");
    s.deleteVisible = true;
    return s;
}

EditorSpec rateGroupSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmRateGroup"), QStringLiteral("Rate Groups"),
                              QStringLiteral("RateGroups"), QStringLiteral("Rate Group"));
    s.designTwips = {7020, 3630};
    s.panelTwips = 1785;
    s.columns = {{}, {QStringLiteral("Group"), -1, Align::Center}, {QStringLiteral("Description"), 4000}};
    s.sortColumns = {{QStringLiteral("Group"), QStringLiteral("RateGroupCode")},
                     {QStringLiteral("Description"), QStringLiteral("Description")}};
    s.listSql = QStringLiteral("SELECT * FROM l_rategroup ");
    return s;
}

EditorSpec agencyGroupSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmAgencyGroup"), QStringLiteral("Agency Groups"),
                              QStringLiteral("AgencyGroup"), QStringLiteral("Agency Group"));
    s.retrieveMessage = QStringLiteral("Unable To Retrive Record: ");
    s.designTwips = {5790, 4215};
    s.panelTwips = 1785;
    s.columns = {
        {}, {QStringLiteral("Group Code"), -1, Align::Center}, {QStringLiteral("Description"), 4000}};
    s.sortColumns = {{QStringLiteral("Group Code"), QStringLiteral("AgencyGroupCode")},
                     {QStringLiteral("Description"), QStringLiteral("Description")}};
    s.listSql = QStringLiteral("SELECT * FROM l_agencygroup ");
    return s;
}

} // namespace

// Shifts.

frmShift::frmShift(QWidget* parent)
    : frmCodeTable(shiftSpec(), parent) {
    txtShiftCode = textBox(QStringLiteral("txtShiftCode"), 1, Upper | Centred | SelectOnFocus);
    txtDescription = textBox(QStringLiteral("txtDescription"), 50, SelectOnFocus);
    addField(QStringLiteral("Shift Code"), txtShiftCode);
    addField(QStringLiteral("Description"), txtDescription);
}

void frmShift::ClearControls() {
    txtShiftCode->clear();
    txtDescription->clear();
}

QWidget* frmShift::firstField() const {
    return txtShiftCode;
}

QString frmShift::Set_Fields() {
    mclsShift.setShiftId(mlCurrentId());
    mclsShift.setShiftCode(txtShiftCode->text());
    mclsShift.setDescription(txtDescription->text());
    return {};
}

void frmShift::ShowRecord() {
    txtShiftCode->setText(mclsShift.ShiftCode());
    txtDescription->setText(mclsShift.Description());
}

QString frmShift::RowItem(ado::Recordset& rs) const {
    return joinRow({fieldText(rs, QStringLiteral("shiftid")), fieldText(rs, QStringLiteral("shiftcode")),
                    fieldText(rs, QStringLiteral("description"))});
}

QString frmShift::SavedItem() const {
    return joinRow({QString::number(mclsShift.ShiftId()), mclsShift.ShiftCode(), mclsShift.Description()});
}

// Daily forms.

frmDailyForm::frmDailyForm(QWidget* parent)
    : frmCodeTable(dailyFormSpec(), parent) {
    txtDailyFormCode = textBox(QStringLiteral("txtDailyFormCode"), 1, Upper | Centred | SelectOnFocus);
    txtDescription = textBox(QStringLiteral("txtDescription"), 20, SelectOnFocus);
    addField(QStringLiteral("Form Code"), txtDailyFormCode);
    addField(QStringLiteral("Description"), txtDescription);
}

void frmDailyForm::ClearControls() {
    txtDailyFormCode->clear();
    txtDescription->clear();
}

QWidget* frmDailyForm::firstField() const {
    return txtDailyFormCode;
}

QString frmDailyForm::Set_Fields() {
    mclsDailyForm.setDailyFormId(mlCurrentId());
    mclsDailyForm.setDailyFormCode(txtDailyFormCode->text());
    mclsDailyForm.setDescription(txtDescription->text());
    return {};
}

void frmDailyForm::ShowRecord() {
    txtDailyFormCode->setText(mclsDailyForm.DailyFormCode());
    txtDescription->setText(mclsDailyForm.Description());
}

QString frmDailyForm::DeleteRefusal() {
    // Kinds would keep pointing at a daily form that is gone.
    const long used = mclsDailyForm.KindsUsing(mclsDailyForm.DailyFormId());
    if (used <= 0) return {};
    return QStringLiteral("The Daily Form %1 is used by %2 kind(s) and cannot be deleted.")
        .arg(mclsDailyForm.DailyFormCode())
        .arg(used);
}

QString frmDailyForm::RowItem(ado::Recordset& rs) const {
    return joinRow({fieldText(rs, QStringLiteral("dailyformid")),
                    fieldText(rs, QStringLiteral("dailyformcode")),
                    fieldText(rs, QStringLiteral("description"))});
}

QString frmDailyForm::SavedItem() const {
    return joinRow({QString::number(mclsDailyForm.DailyFormId()), mclsDailyForm.DailyFormCode(),
                    mclsDailyForm.Description()});
}

// Rate types.

frmRateType::frmRateType(QWidget* parent)
    : frmCodeTable(rateTypeSpec(), parent) {
    txtRateTypeCode = textBox(QStringLiteral("txtRateTypeCode"), 4, Upper | SelectOnFocus);
    chkMonetary = checkBox(QStringLiteral("chkMonetary"));
    txtDescription = textBox(QStringLiteral("txtDescription"), 30, SelectOnFocus);
    addField(QStringLiteral("Rate Type"), txtRateTypeCode);
    addField(QStringLiteral("Monetary"), chkMonetary);
    addField(QStringLiteral("Description"), txtDescription);
}

void frmRateType::ClearControls() {
    txtRateTypeCode->clear();
    txtDescription->clear();
    chkMonetary->setChecked(false);
}

QWidget* frmRateType::firstField() const {
    return txtRateTypeCode;
}

QString frmRateType::Set_Fields() {
    mclsRateType.setRateTypeId(mlCurrentId());
    mclsRateType.setRateTypeCode(txtRateTypeCode->text());
    mclsRateType.setDescription(txtDescription->text());
    mclsRateType.setMonetary(chkMonetary->isChecked() ? 1 : 0);
    return {};
}

void frmRateType::ShowRecord() {
    txtRateTypeCode->setText(mclsRateType.RateTypeCode());
    txtDescription->setText(mclsRateType.Description());
    chkMonetary->setChecked(mclsRateType.Monetary() != 0);
}

QString frmRateType::RowItem(ado::Recordset& rs) const {
    return joinRow({fieldText(rs, QStringLiteral("ratetypeid")),
                    fieldText(rs, QStringLiteral("ratetypecode")), QString(),
                    fieldText(rs, QStringLiteral("description"))});
}

void frmRateType::RowAdded(int row, ado::Recordset& rs) {
    Load_Picture(row, 2, rs.Value(QStringLiteral("monetary")).toInt() != 0);
}

QString frmRateType::SavedItem() const {
    return joinRow({QString::number(mclsRateType.RateTypeId()), mclsRateType.RateTypeCode(), QString(),
                    mclsRateType.Description()});
}

void frmRateType::SavedPictures(int row) {
    Load_Picture(row, 2, mclsRateType.Monetary() != 0);
}

// Kind report groups.

frmKindGroup::frmKindGroup(QWidget* parent)
    : frmCodeTable(kindGroupSpec(), parent) {
    txtKindGroup = textBox(QStringLiteral("txtKindGroup"), 20, SelectOnFocus);
    txtGroup = textBox(QStringLiteral("txtGroup"), 3, Upper | SelectOnFocus);
    chkStandard = checkBox(QStringLiteral("chkStandard"));
    txtDescription = textBox(QStringLiteral("txtDescription"), 50, Upper | SelectOnFocus);
    addField(QStringLiteral("Kind Group"), txtKindGroup);
    addField(QStringLiteral("Group Code"), txtGroup);
    addField(QStringLiteral("Standard"), chkStandard);
    addField(QStringLiteral("Description"), txtDescription);
}

void frmKindGroup::ClearControls() {
    txtKindGroup->clear();
    txtGroup->clear();
    txtDescription->clear();
    chkStandard->setChecked(false);
}

QWidget* frmKindGroup::firstField() const {
    return txtKindGroup;
}

QString frmKindGroup::Set_Fields() {
    // The key stays the group last loaded or inserted.
    mclsKindGroup.setRptGroup(txtKindGroup->text());
    mclsKindGroup.setGroupCode(txtGroup->text());
    mclsKindGroup.setStandard(chkStandard->isChecked() ? -1 : 0);
    mclsKindGroup.setDescription(txtDescription->text());
    return {};
}

void frmKindGroup::ShowRecord() {
    txtKindGroup->setText(mclsKindGroup.RptGroup());
    txtGroup->setText(mclsKindGroup.GroupCode());
    txtDescription->setText(mclsKindGroup.Description());
    chkStandard->setChecked(mclsKindGroup.Standard() != 0);
}

QString frmKindGroup::RowItem(ado::Recordset& rs) const {
    const bool standard = rs.Value(QStringLiteral("standard")).toInt() != 0;
    return joinRow({fieldText(rs, QStringLiteral("kindluid")), fieldText(rs, QStringLiteral("kindrptgroup")),
                    fieldText(rs, QStringLiteral("groupcode")),
                    standard ? QStringLiteral("Y") : QStringLiteral("N"),
                    fieldText(rs, QStringLiteral("kdescription"))});
}

QString frmKindGroup::SavedItem() const {
    return joinRow(
        {QString::number(mclsKindGroup.KindLUID()), mclsKindGroup.RptGroup(), mclsKindGroup.GroupCode(),
         mclsKindGroup.Standard() ? QStringLiteral("Y") : QStringLiteral("N"), mclsKindGroup.Description()});
}

// NVC categories.

frmNVCType::frmNVCType(QWidget* parent)
    : frmCodeTable(nvcTypeSpec(), parent) {
    txtNVCTypeCode = textBox(QStringLiteral("txtNVCTypeCode"), 5, Digits | SelectOnFocus);
    txtDescription = textBox(QStringLiteral("txtDescription"), 25, SelectOnFocus);
    addField(QStringLiteral("NVC Category"), txtNVCTypeCode);
    addField(QStringLiteral("Description"), txtDescription);
}

void frmNVCType::ClearControls() {
    txtNVCTypeCode->clear();
    txtDescription->clear();
}

QWidget* frmNVCType::firstField() const {
    return txtNVCTypeCode;
}

QString frmNVCType::Set_Fields() {
    qint64 code = 0;
    if (!numberInRange(txtNVCTypeCode->text(), 0, 32767, code))
        return QStringLiteral("NVC Category must be a number from 0 to 32767.");
    mclsNVCType.setNVCTypeId(mlCurrentId());
    mclsNVCType.setNVCTypeCode(static_cast<qint16>(code));
    mclsNVCType.setDescription(txtDescription->text());
    return {};
}

void frmNVCType::ShowRecord() {
    txtNVCTypeCode->setText(QString::number(mclsNVCType.NVCTypeCode()));
    txtDescription->setText(mclsNVCType.Description());
}

QString frmNVCType::DeleteRefusal() {
    // NVC values would name a category that is gone, and drop out of their list.
    const long used = mclsNVCType.ValuesUsing(mclsNVCType.NVCTypeId());
    if (used <= 0) return {};
    return QStringLiteral("The NVC Category %1 is used by %2 NVC value(s) and cannot be deleted.")
        .arg(mclsNVCType.NVCTypeCode())
        .arg(used);
}

QString frmNVCType::RowItem(ado::Recordset& rs) const {
    return joinRow({fieldText(rs, QStringLiteral("nvctypeid")), fieldText(rs, QStringLiteral("nvctypecode")),
                    fieldText(rs, QStringLiteral("description"))});
}

QString frmNVCType::SavedItem() const {
    return joinRow({QString::number(mclsNVCType.NVCTypeId()), QString::number(mclsNVCType.NVCTypeCode()),
                    mclsNVCType.Description()});
}

// Rate groups.

frmRateGroup::frmRateGroup(QWidget* parent)
    : frmCodeTable(rateGroupSpec(), parent) {
    txtRateGroupCode = textBox(QStringLiteral("txtRateGroupCode"), 4, Upper | SelectOnFocus);
    txtDescription = textBox(QStringLiteral("txtDescription"), 20, SelectOnFocus);
    addField(QStringLiteral("Group"), txtRateGroupCode);
    addField(QStringLiteral("Description"), txtDescription);
}

void frmRateGroup::LoadLists() {
    // No data grid of its own: this applies the grid colours to the other windows again.
    clsTrueGrid::instance().SetProperties(this);
}

void frmRateGroup::ClearControls() {
    txtRateGroupCode->clear();
    txtDescription->clear();
}

QWidget* frmRateGroup::firstField() const {
    return txtRateGroupCode;
}

QString frmRateGroup::Set_Fields() {
    mclsRateGroup.setRateGroupId(mlCurrentId());
    mclsRateGroup.setRateGroupCode(txtRateGroupCode->text());
    mclsRateGroup.setDescription(txtDescription->text());
    return {};
}

void frmRateGroup::ShowRecord() {
    txtRateGroupCode->setText(mclsRateGroup.RateGroupCode());
    txtDescription->setText(mclsRateGroup.Description());
}

QString frmRateGroup::RowItem(ado::Recordset& rs) const {
    return joinRow({fieldText(rs, QStringLiteral("rategroupid")),
                    fieldText(rs, QStringLiteral("rategroupcode")),
                    fieldText(rs, QStringLiteral("description"))});
}

QString frmRateGroup::SavedItem() const {
    return joinRow({QString::number(mclsRateGroup.RateGroupId()), mclsRateGroup.RateGroupCode(),
                    mclsRateGroup.Description()});
}

// Agency groups.

frmAgencyGroup::frmAgencyGroup(QWidget* parent)
    : frmCodeTable(agencyGroupSpec(), parent) {
    txtAgencyGroupCode = textBox(QStringLiteral("txtAgencyGroupCode"), 1, Upper | Centred | SelectOnFocus);
    // The record keeps 40 characters; the box takes no more.
    txtDescription = textBox(QStringLiteral("txtDescription"), 40, SelectOnFocus);
    addField(QStringLiteral("Group Code"), txtAgencyGroupCode);
    addField(QStringLiteral("Description"), txtDescription);
}

void frmAgencyGroup::ClearControls() {
    txtAgencyGroupCode->clear();
    txtDescription->clear();
}

QWidget* frmAgencyGroup::firstField() const {
    return txtAgencyGroupCode;
}

QString frmAgencyGroup::Set_Fields() {
    mclsAgencyGroup.setAgencyGroupId(mlCurrentId());
    mclsAgencyGroup.setAgencyGroupCode(txtAgencyGroupCode->text());
    mclsAgencyGroup.setDescription(txtDescription->text());
    return {};
}

void frmAgencyGroup::ShowRecord() {
    txtAgencyGroupCode->setText(mclsAgencyGroup.AgencyGroupCode());
    txtDescription->setText(mclsAgencyGroup.Description());
}

QString frmAgencyGroup::RowItem(ado::Recordset& rs) const {
    return joinRow({fieldText(rs, QStringLiteral("agencygroupid")),
                    fieldText(rs, QStringLiteral("agencygroupcode")),
                    fieldText(rs, QStringLiteral("description"))});
}

QString frmAgencyGroup::SavedItem() const {
    return joinRow({QString::number(mclsAgencyGroup.AgencyGroupId()), mclsAgencyGroup.AgencyGroupCode(),
                    mclsAgencyGroup.Description()});
}

} // namespace fennic
