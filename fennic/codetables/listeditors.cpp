/*
 * Supplies the data and the record steps for five editors built on frmCodeTable: kinds, agencies,
 * home units, NVC values by FIL, and acres burned. A spec function gives each its columns, sort
 * choices and list statement. LoadLists fills the drop-downs, Set_Fields carries the boxes into
 * the record object and ShowRecord carries it back. RowItem makes a grid row from a record read
 * and SavedItem from the record just saved, so both must follow the column order of the spec. The
 * first three are keyed by the typed code in column 1, the last two by a number in hidden column
 * 0.
 */
#include "fennic/codetables/listeditors.h"

#include "fennic/codetables/simpleeditors.h"
#include "fennic/frame/basdatabase.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <limits>

namespace fennic {

using Align = forms::FlexGrid::Align;

double leadingValue(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

namespace {

QString yesNo(bool on) {
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// The number shown for a single-precision value.
QString singleText(float v) {
    // Seven significant digits hide the noise of widening: 0.1 held in a float becomes about
    // 0.10000000149 as a double, yet shows as 0.1.
    return QString::number(static_cast<double>(v), 'g', 7);
}

// The item of a list whose text is the code, ignoring case; -1 when none.
int exactItem(const QComboBox* combo, const QString& code) {
    // For lists whose items carry a code and no id. The lists it serves get no empty items, so an
    // empty code finds nothing.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(code.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

EditorSpec kindSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmKind"), QStringLiteral("Kind"), QStringLiteral("Kind"),
                              QStringLiteral("Kind"));
    s.designTwips = {11535, 6195};
    s.panelTwips = 3810;
    // The typed code is the key, so the base reads it from column 1 and column 0 stays blank.
    s.textKey = true;
    const QStringList headings = {{},
                                  QStringLiteral("Kind"),
                                  QStringLiteral("Quantity"),
                                  QStringLiteral("Units"),
                                  QStringLiteral("Rate Type"),
                                  QStringLiteral("People"),
                                  QStringLiteral("Direct"),
                                  QStringLiteral("Aircraft"),
                                  QStringLiteral("Form"),
                                  QStringLiteral("Description"),
                                  QStringLiteral("Like"),
                                  QStringLiteral("Group"),
                                  QStringLiteral("Graph"),
                                  QStringLiteral("Cat1A"),
                                  QStringLiteral("Cat1B"),
                                  {},
                                  {}};
    const int widths[] = {0,    800,  800,  800,  900,  600,  600, 600, 1200,
                          3000, 1000, 1000, 1000, 1000, 1000, -1,  -1};
    // Headings and widths are matched by index: 9 is Description, 3000 twips wide. A new column
    // means changing the 17, both arrays, and the cell order in RowItem and SavedItem, as well as
    // the picture columns 6 and 7.
    for (int c = 0; c < 17; ++c)
        s.columns.push_back({headings[c], widths[c], c >= 1 && c <= 14 ? Align::Left : Align::General});
    // The third value marks a numeric field. Like, Group, Graph and the two CAT columns sort by
    // the stored id, not by the text the grid shows for it. The table names are needed because the
    // statement joins three tables, and a name held by two of them would be ambiguous.
    s.sortColumns = {{QStringLiteral("Kind"), QStringLiteral("L_Kind.KindCode")},
                     {QStringLiteral("Direct"), QStringLiteral("L_Kind.Direct"), true},
                     {QStringLiteral("Form"), QStringLiteral("L_DailyForm.DailyFormCode")},
                     {QStringLiteral("Aircraft"), QStringLiteral("L_Kind.Aircraft"), true},
                     {QStringLiteral("Quantity"), QStringLiteral("L_Kind.Quantity"), true},
                     {QStringLiteral("Units"), QStringLiteral("L_Kind.Units"), true},
                     {QStringLiteral("Rate Type"), QStringLiteral("L_RateType.RateTypeCode")},
                     {QStringLiteral("People"), QStringLiteral("L_Kind.People"), true},
                     {QStringLiteral("Like"), QStringLiteral("L_Kind.KindLike"), true},
                     {QStringLiteral("Group"), QStringLiteral("L_Kind.KindGroup"), true},
                     {QStringLiteral("Graph"), QStringLiteral("L_Kind.GraphGroup"), true},
                     {QStringLiteral("CAT1A"), QStringLiteral("L_Kind.CAT1A"), true},
                     {QStringLiteral("CAT1B"), QStringLiteral("L_Kind.CAT1B"), true},
                     {QStringLiteral("Description"), QStringLiteral("L_Kind.KindDesc")}};
    // The left joins keep a kind whose daily form or rate type has no match. The alias
    // dailyformcode holds code and description together, in the same form as the items of
    // cboDailyForm. The blank at the end lets WHERE or ORDER BY follow directly.
    s.listSql = QStringLiteral(
        "SELECT L_Kind.*, L_RateType.RateTypeCode, L_DailyForm.DailyFormCode || ' - ' || "
        "l_dailyform.description "
        "as dailyformcode FROM L_Kind LEFT JOIN L_DailyForm ON L_DailyForm.DailyFormID = L_Kind.DailyFormID "
        "LEFT JOIN L_RateType ON L_RateType.RateTypeID = L_Kind.RateTypeID ");
    s.firstOrder = QStringLiteral("ORDER BY KindCode ASC");
    return s;
}

EditorSpec agencySpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmAgency"), QStringLiteral("Agency"), QStringLiteral("Agency"),
                              QStringLiteral("Agency"));
    s.designTwips = {5835, 4965};
    s.panelTwips = 2655;
    s.textKey = true;
    // Escape does not close this window; the base hands the key on to QWidget.
    s.escCloses = false;
    s.columns = {{},
                 {QStringLiteral("Agency"), 1000, Align::Center},
                 {QStringLiteral("Agency Group"), 1250, Align::Left},
                 {QStringLiteral("Rate Group"), 1250, Align::Center},
                 {QStringLiteral("Contracting"), 1000, Align::Center},
                 {QStringLiteral("Description"), 3050, Align::Center}};
    s.sortColumns = {{QStringLiteral("Agency Code"), QStringLiteral("l_agency.AgencyCode")},
                     {QStringLiteral("Agency Group"), QStringLiteral("l_agencygroup.AgencyGroupCode")},
                     {QStringLiteral("Rate Group"), QStringLiteral("l_rategroup.RateGroupCode")},
                     {QStringLiteral("Description"), QStringLiteral("l_agency.AgencyDesc")},
                     {QStringLiteral("Contracting"), QStringLiteral("l_agency.Contracting"), true}};
    // No firstOrder is given, so without a chosen sort the statement has no ORDER BY and the
    // database decides the order of the rows. The same holds for the unit, NVC and acres lists.
    s.listSql = QStringLiteral(
        "SELECT l_agency.AgencyCode, l_agency.AgencyDesc, l_agencygroup.AgencyGroupCode || ' - ' || "
        "l_agencygroup.description AS agencygroupcode, l_rategroup.RateGroupCode, l_agency.contracting FROM "
        "l_agency LEFT JOIN l_agencygroup ON l_agencygroup.AgencyGroupID = l_agency.AgencyGroupID LEFT JOIN "
        "l_rategroup ON l_rategroup.RateGroupID = l_agency.RateGroupID ");
    return s;
}

EditorSpec unitSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmUnit"), QStringLiteral("Home Unit"), QStringLiteral("Unit"),
                              QStringLiteral("Home Unit"));
    // Set after editorSpec, which built its texts from "Home Unit": these three say just "Unit",
    // while the insert and update messages keep the longer name.
    s.retrieveMessage = QStringLiteral("Unable To Retrive Unit Record: ");
    s.noDeleteMessage = QStringLiteral("No Unit Selected For Delete");
    s.deleteMessage = QStringLiteral("Unable To Delete Unit: ");
    s.designTwips = {7155, 4530};
    s.panelTwips = 2235;
    s.textKey = true;
    s.columns = {{},
                 {QStringLiteral("Unit Code"), -1, Align::Center},
                 {QStringLiteral("Agency"), 1250, Align::Center},
                 {QStringLiteral("Local"), 500, Align::Center},
                 {QStringLiteral("Description"), 3000, Align::Left}};
    // The field names need no table in front, since the list reads from one table.
    s.sortColumns = {{QStringLiteral("Unit Code"), QStringLiteral("HomeUnitCode")},
                     {QStringLiteral("Agency"), QStringLiteral("AgencyCode")},
                     {QStringLiteral("Description"), QStringLiteral("HomeUnitDesc")}};
    s.listSql = QStringLiteral("SELECT * FROM l_homeunit ");
    return s;
}

EditorSpec nvcSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmNVC"), QStringLiteral("NVC FIL"), QStringLiteral("NVC"),
                              QStringLiteral("NVC"));
    s.deleteMessage = QStringLiteral("Unable To Delete NVC : ");
    s.designTwips = {7335, 3840};
    s.panelTwips = 2115;
    // The Delete button is hidden by default; this list and the acres list show it.
    s.deleteVisible = true;
    s.columns = {{},
                 {QStringLiteral("NVC Cateogry"), 2000, Align::Left},
                 {QStringLiteral("FIL"), 500, Align::Center},
                 {QStringLiteral("Per Acre"), 1000, Align::Left}};
    s.sortColumns = {{QStringLiteral("NVC Category"), QStringLiteral("l_nvctype.NVCTypeCode"), true},
                     {QStringLiteral("FIL"), QStringLiteral("NVC.FIL"), true},
                     {QStringLiteral("Per Acre"), QStringLiteral("NVC.NVCPerAcre"), true}};
    // The inner join leaves out an NVC row whose category does not exist, unlike the outer joins
    // of the other lists here. The category code is cast to text so that it can be joined with its
    // description.
    s.listSql = QStringLiteral(
        "SELECT NVC.NVCID, NVC.FIL, NVC.NVCPerAcre, CAST(l_nvctype.NVCTypeCode AS VARCHAR) || ' - ' || "
        "l_nvctype.description AS nvctypecode FROM l_nvctype INNER JOIN NVC ON l_nvctype.NVCTypeID = "
        "NVC.NVCTypeID ");
    return s;
}

EditorSpec acresSpec() {
    EditorSpec s = editorSpec(QStringLiteral("frmAcres"), QStringLiteral("Acres Burned"),
                              QStringLiteral("Acres"), QStringLiteral("Acres"));
    s.deleteMessage = QStringLiteral("Unable To Delete Acres : ");
    s.designTwips = {5985, 4335};
    s.panelTwips = 2505;
    s.deleteVisible = true;
    s.columns = {{},
                 {QStringLiteral("Incident"), 1000, Align::Left},
                 {QStringLiteral("Date"), 1000, Align::Left},
                 {QStringLiteral("FIL"), 1000, Align::Left},
                 {QStringLiteral("Acres"), 1000, Align::Left},
                 {QStringLiteral("Fuel Type"), 1000, Align::Left},
                 {QStringLiteral("Potential"), 1000, Align::Left},
                 {QStringLiteral("Haines Index"), 1000, Align::Right},
                 {QStringLiteral("Res Value"), 3000, Align::Left}};
    // The fourth value marks a date field, so AcresDate has false for numeric and true for date.
    s.sortColumns = {{QStringLiteral("Incident"), QStringLiteral("Incidents.IncidentNumber")},
                     {QStringLiteral("Date"), QStringLiteral("Acres.AcresDate"), false, true},
                     {QStringLiteral("FIL"), QStringLiteral("Acres.FIL"), true},
                     {QStringLiteral("Acres Burned"), QStringLiteral("Acres.Acres"), true},
                     {QStringLiteral("Fuel Type"), QStringLiteral("Acres.FuelType")},
                     {QStringLiteral("Potential"), QStringLiteral("Acres.Potential")},
                     {QStringLiteral("Haines Index"), QStringLiteral("Acres.HainesIndex"), true},
                     {QStringLiteral("Res Value"), QStringLiteral("Acres.ResValue")}};
    // The right join keeps each row of Acres, also one whose incident is missing; its incident
    // cell is then null. AcresID is read for hidden column 0, from where a click takes the key.
    s.listSql = QStringLiteral(
        "SELECT Acres.AcresID, Acres.AcresDate, Acres.FIL, Acres.Acres, Incidents.IncidentNumber, "
        "Acres.fueltype, Acres.potential, Acres.hainesindex, Acres.resvalue FROM Incidents RIGHT JOIN Acres "
        "ON Incidents.IncidentID = Acres.IncidentID ");
    return s;
}

} // namespace

// Kinds.

frmKind::frmKind(QWidget* parent)
    : frmCodeTable(kindSpec(), parent) {
    // The base constructor has already made picForm, the field grid and the buttons, so the fields
    // can be added here. addField fills a column from the top, which makes the order of its calls
    // the order on screen.
    txtKindCode = textBox(QStringLiteral("txtKindCode"), 4, Upper);
    cboDailyForm = dropDown(QStringLiteral("cboDailyForm"));
    txtQuantity = textBox(QStringLiteral("txtQuantity"), 15, Digits);
    txtPeople = textBox(QStringLiteral("txtPeople"), 15, Digits);
    txtUnits = textBox(QStringLiteral("txtUnits"), 15, Digits);
    cboRateType = dropDown(QStringLiteral("cboRateType"));
    // The record keeps 20 characters; the box takes no more.
    txtDescription = textBox(QStringLiteral("txtDescription"), 20, Plain);
    lblDailyForm = linkLabel(QStringLiteral("lblDailyForm"), QStringLiteral("Daily Form"), {},
                             QStringLiteral("DailyForm"));
    lblRate = forms::named(new QLabel(QStringLiteral("<u>RateType</u>"), picForm), QStringLiteral("lblRate"));
    addField(QStringLiteral("Kind Code"), txtKindCode);
    addField({}, cboDailyForm, 0, lblDailyForm);
    addField(QStringLiteral("Quantity"), txtQuantity);
    addField(QStringLiteral("People"), txtPeople);
    addField(QStringLiteral("Units"), txtUnits);
    addField({}, cboRateType, 0, lblRate);
    addField(QStringLiteral("Description"), txtDescription);
    // The index into cboGroup has one meaning throughout the class: this array, the group names in
    // LoadLists, the picks in Set_Fields and the ids in ShowRecord must be changed together.
    const char* labels[] = {"Kind Like", "Kind Group", "Graph Group", "Function Group",
                            "Cat 1A",    "Cat 1B",     "Rpt Z1"};
    for (int i = 0; i < 7; ++i) {
        cboGroup[i] = forms::named(new QComboBox(picForm), QStringLiteral("cboGroup"), i);
        // These two boxes are hidden and get no place in the layout, but they exist, so the loops
        // over all seven need no special case.
        if (i == 3 || i == 6) {
            cboGroup[i]->hide();
            continue;
        }
        addField(QString::fromLatin1(labels[i]), cboGroup[i], 1);
    }
    chkDirect = checkBox(QStringLiteral("chkDirect"));
    chkAircraft = checkBox(QStringLiteral("chkAircraft"));
    // Both ticks share one cell of the field grid, so they are put in a holder widget. Adding them
    // to its layout makes the holder their parent in place of picForm.
    auto* checks = new QWidget(picForm);
    auto* row = new QHBoxLayout(checks);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Direct"), checks));
    row->addWidget(chkDirect);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("Aircraft"), checks));
    row->addWidget(chkAircraft);
    row->addStretch();
    addField({}, checks, 1);
    cmdSaveAs =
        forms::named(new QPushButton(QStringLiteral("Save &As"), picForm), QStringLiteral("cmdSaveAs"));
    // Looks up the place of Save, so Save As stands right after it even if buttons are added
    // further left.
    m_buttonRow->insertWidget(m_buttonRow->indexOf(cmdSave) + 1, cmdSaveAs);
    connect(cmdSaveAs, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
}

// Fills one group list with items such as "A1 - Engine" that carry the row's kindluid. Rows
// without a code are skipped. When the query fails the function returns before clear(), so the
// former items stay.
void frmKind::FillGroupCombo(QComboBox* combo, const QString& group) {
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT * FROM l_kindgrouprpt WHERE kindrptgroup = ? ORDER BY groupcode"), {group});
    if (!rs) return;
    combo->clear();
    while (!rs->Eof()) {
        const QString code = fieldText(*rs, QStringLiteral("groupcode")).trimmed();
        if (!code.isEmpty())
            combo->addItem(code + QStringLiteral(" - ") + fieldText(*rs, QStringLiteral("kdescription")),
                           rs->Value(QStringLiteral("kindluid")).toInt());
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
}

void frmKind::LoadLists() {
    // Each list is replaced only once its rows came.
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT * FROM l_dailyform ORDER BY dailyformcode"));
    if (rs) cboDailyForm->clear();
    // A failed query leaves rs null, so it is tested before the first use; the old items then stay
    // and the next list is still tried.
    while (rs && !rs->Eof()) {
        const QString code = fieldText(*rs, QStringLiteral("dailyformcode")).trimmed();
        if (!code.isEmpty())
            cboDailyForm->addItem(code + QStringLiteral(" - ") +
                                      fieldText(*rs, QStringLiteral("description")),
                                  rs->Value(QStringLiteral("dailyformid")).toInt());
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    rs = OpenRecordset(QStringLiteral("SELECT * FROM l_ratetype ORDER BY ratetypecode"));
    if (rs) cboRateType->clear();
    while (rs && !rs->Eof()) {
        const QString code = fieldText(*rs, QStringLiteral("ratetypecode")).trimmed();
        if (!code.isEmpty()) cboRateType->addItem(code, rs->Value(QStringLiteral("ratetypeid")).toInt());
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    const char* groups[] = {"KindLike", "KindGroup", "Graph", "Function", "CAT1A", "CAT1B", "RPTZ1"};
    // The hidden lists are filled too, since ShowRecord looks up ids in all seven.
    for (int i = 0; i < 7; ++i)
        FillGroupCombo(cboGroup[i], QString::fromLatin1(groups[i]));
    // A combo box that gets its first item selects it, so without this a freshly filled panel
    // would show choices nobody made.
    ClearControls();
}

void frmKind::ClearControls() {
    for (QLineEdit* box : {txtKindCode, txtQuantity, txtPeople, txtUnits, txtDescription})
        box->clear();
    cboDailyForm->setCurrentIndex(-1);
    cboRateType->setCurrentIndex(-1);
    for (QComboBox* c : cboGroup)
        c->setCurrentIndex(-1);
    chkDirect->setChecked(false);
    chkAircraft->setChecked(false);
    // This flag belongs to the window itself; the base has a private one of the same name for its
    // first load. False tells Set_Fields that there is no loaded kind whose values a list without
    // a choice could keep.
    m_loaded = false;
}

QWidget* frmKind::firstField() const {
    return txtKindCode;
}

// Row 0 is the headings, so the search starts at 1. It looks through the rows of the grid and does
// not query the table.
bool frmKind::KindCodeListed(const QString& code) const {
    for (int r = 1; r < msFlex->Rows(); ++r)
        if (msFlex->TextMatrix(r, 1).compare(code, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Runs before Set_Fields, so a refusal leaves mclsKind untouched. The duplicate check is for New
// mode alone, because in Update mode the code is expected to be in the list already.
bool frmKind::SaveRefused() {
    const QString code = txtKindCode->text().trimmed();
    if (code.isEmpty()) {
        message(QStringLiteral("Please enter a Kind Code."));
        return true;
    }
    if (mbNewMode && KindCodeListed(code)) {
        forms::msgBox(QStringLiteral("The Kind Code ") + txtKindCode->text() +
                          QStringLiteral(" has already been entered. Duplicates are not allowed."),
                      forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Kind"));
        return true;
    }
    // An update is keyed by the code: a changed code would overwrite another kind.
    if (!mbNewMode && code.compare(msCurrentKindCode(), Qt::CaseInsensitive) != 0) {
        message(QStringLiteral("Kind codes cannot be changed here; use Save As to store a copy."));
        return true;
    }
    return false;
}

QString frmKind::Set_Fields() {
    qint64 people = 0;
    // The text is rounded first, so "12.5" is stored as 13 and an empty box as 0, while "-1" is
    // refused. The second test looks at the unrounded number, because llround gives no defined
    // result for a value too large for its type.
    if (!numberInRange(QString::number(std::llround(leadingValue(txtPeople->text()))), 0,
                       std::numeric_limits<qint32>::max(), people) ||
        leadingValue(txtPeople->text()) > std::numeric_limits<qint32>::max())
        return QStringLiteral("People must be a whole number from 0 to 2147483647.");
    // A list without a choice keeps the value the loaded kind stored (0 for a new one).
    auto pick = [this](QComboBox* combo, qint32& value) {
        // Take a kind stored with daily form 9 that is no longer listed: ShowRecord leaves the box
        // without a choice, and the save writes 9 again instead of 0.
        if (combo->currentIndex() >= 0)
            value = combo->currentData().toInt();
        else if (!m_loaded)
            value = 0;
    };
    pick(cboRateType, mclsKind.RateTypeId);
    mclsKind.setKindCode(txtKindCode->text().trimmed());
    pick(cboDailyForm, mclsKind.DailyFormId);
    // Quantity and Units take the leading number, so a text without one is stored as 0 and not
    // refused. People, in contrast, has been checked against its range above.
    mclsKind.Quantity = static_cast<float>(leadingValue(txtQuantity->text()));
    mclsKind.Units = static_cast<float>(leadingValue(txtUnits->text()));
    mclsKind.People = static_cast<qint32>(people);
    mclsKind.setDescription(txtDescription->text());
    // A tick is stored as 1 here but as -1 for agencies and units. The readers test for non-zero,
    // so they accept both.
    mclsKind.AirCraft = chkAircraft->isChecked() ? 1 : 0;
    mclsKind.Direct = chkDirect->isChecked() ? 1 : 0;
    // Indexes 3 and 6 are skipped because their boxes are hidden; the two fields behind them are
    // set to 0 below, whatever the loaded kind held.
    pick(cboGroup[0], mclsKind.KindLike);
    pick(cboGroup[1], mclsKind.KindGroup);
    pick(cboGroup[2], mclsKind.GraphGroup);
    pick(cboGroup[4], mclsKind.Cat1A);
    pick(cboGroup[5], mclsKind.Cat1B);
    mclsKind.FunctionGroup = mclsKind.Rptz1 = 0;
    return {};
}

bool frmKind::Retrieve(const QString& key) {
    return mclsKind.RetriveRecord(key);
}

// The base calls this after Retrieve has succeeded, so mclsKind holds the record to show. An id
// that is not in its list leaves that box without a choice.
void frmKind::ShowRecord() {
    txtKindCode->setText(mclsKind.KindCode());
    chkDirect->setChecked(mclsKind.Direct != 0);
    cboDailyForm->setCurrentIndex(Get_cboListIndex(cboDailyForm, mclsKind.DailyFormId));
    chkAircraft->setChecked(mclsKind.AirCraft != 0);
    txtQuantity->setText(singleText(mclsKind.Quantity));
    txtUnits->setText(singleText(mclsKind.Units));
    cboRateType->setCurrentIndex(Get_cboListIndex(cboRateType, mclsKind.RateTypeId));
    txtPeople->setText(QString::number(mclsKind.People));
    txtDescription->setText(mclsKind.Description());
    // Same order as cboGroup, so that ids[i] belongs to cboGroup[i].
    const qint32 ids[] = {mclsKind.KindLike, mclsKind.KindGroup, mclsKind.GraphGroup, mclsKind.FunctionGroup,
                          mclsKind.Cat1A,    mclsKind.Cat1B,     mclsKind.Rptz1};
    for (int i = 0; i < 7; ++i)
        cboGroup[i]->setCurrentIndex(Get_cboListIndex(cboGroup[i], ids[i]));
    // From here on a list without a choice stands for the loaded kind's own value, not for
    // nothing.
    m_loaded = true;
}

// The list statement brings just the id of a group, and the text comes from the drop-down. The
// lists must therefore be filled before the grid is, or these cells stay empty.
QString frmKind::groupText(int list, qint32 id) const {
    const int i = Get_cboListIndex(cboGroup[list], id);
    return i < 0 ? QString() : cboGroup[list]->itemText(i);
}

// Cells 6 and 7 are left blank because RowAdded puts the tick pictures there. The group indexes
// jump from 2 to 4, since list 3 has no column, and the last cell answers to a column without a
// heading.
QString frmKind::RowItem(ado::Recordset& rs) const {
    auto id = [&](const char* field) { return rs.Value(QLatin1String(field)).toInt(); };
    return joinRow({QString(), fieldText(rs, QStringLiteral("kindcode")),
                    fieldText(rs, QStringLiteral("quantity")), fieldText(rs, QStringLiteral("units")),
                    fieldText(rs, QStringLiteral("ratetypecode")), fieldText(rs, QStringLiteral("people")),
                    QString(), QString(), fieldText(rs, QStringLiteral("dailyformcode")),
                    fieldText(rs, QStringLiteral("KindDesc")), groupText(0, id("KindLike")),
                    groupText(1, id("KindGroup")), groupText(2, id("GraphGroup")), groupText(4, id("CAT1A")),
                    groupText(5, id("CAT1B")), QString()});
}

// Runs once the row is in the grid, as a picture needs an existing cell. Columns 6 and 7 are
// Direct and Aircraft, the same pair that SavedPictures sets after a save.
void frmKind::RowAdded(int row, ado::Recordset& rs) {
    Load_Picture(row, 6, rs.Value(QStringLiteral("direct")).toInt() != 0);
    Load_Picture(row, 7, rs.Value(QStringLiteral("aircraft")).toInt() != 0);
}

// The record object holds ids, so the texts are looked up in the drop-downs; they have the same
// form as those the joined statement returns. An id that is not listed gives an empty cell.
QString frmKind::SavedItem() const {
    const int rateType = Get_cboListIndex(cboRateType, mclsKind.RateTypeId);
    const int dailyForm = Get_cboListIndex(cboDailyForm, mclsKind.DailyFormId);
    return joinRow({QString(), mclsKind.KindCode(), singleText(mclsKind.Quantity), singleText(mclsKind.Units),
                    rateType < 0 ? QString() : cboRateType->itemText(rateType),
                    QString::number(mclsKind.People), QString(), QString(),
                    dailyForm < 0 ? QString() : cboDailyForm->itemText(dailyForm), mclsKind.Description(),
                    groupText(0, mclsKind.KindLike), groupText(1, mclsKind.KindGroup),
                    groupText(2, mclsKind.GraphGroup), groupText(4, mclsKind.Cat1A),
                    groupText(5, mclsKind.Cat1B), QString()});
}

void frmKind::SavedPictures(int row) {
    Load_Picture(row, 6, mclsKind.Direct != 0);
    Load_Picture(row, 7, mclsKind.AirCraft != 0);
}

// Takes the place of the base step, which would insert the row at the selected one. Reading again
// also applies the current filter, so a kind that does not match it will not appear. The panel is
// emptied afterwards.
void frmKind::AfterInsert() {
    // The new kind takes its place in the current order.
    cmdRefresh_Click();
    cmdNew_Click();
}

// Going to New mode first makes the save an insert and brings in the duplicate check. Set_Mode
// does not empty the fields, so the copy starts from what the panel shows. The loaded flag stays
// too, so lists without a choice pass on the values of the original kind.
void frmKind::cmdSaveAs_Click() {
    Set_Mode(true);
    cmdSave_Click();
}

// Agencies.

frmAgency::frmAgency(QWidget* parent)
    : frmCodeTable(agencySpec(), parent) {
    txtAgencyCode = textBox(QStringLiteral("txtAgencyCode"), 4, Upper | SelectOnFocus);
    cboAgencyGroup = dropDown(QStringLiteral("cboAgencyGroup"));
    cboRateGroup = dropDown(QStringLiteral("cboRateGroup"));
    chkContract = checkBox(QStringLiteral("chkContract"));
    txtDescription = textBox(QStringLiteral("txtDescription"), 35, SelectOnFocus);
    // The keys are the registered ones: "AgencyGroup" in the singular, but "RateGroups" in the
    // plural.
    lblAgencyGroupId = linkLabel(QStringLiteral("lblAgencyGroupId"), QStringLiteral("Agency Group"),
                                 QStringLiteral("Goto Agency Groups Display"), QStringLiteral("AgencyGroup"));
    lblRateGroup = linkLabel(QStringLiteral("lblRateGroup"), QStringLiteral("Rate Group"),
                             QStringLiteral("Goto Rate Groups Display"), QStringLiteral("RateGroups"));
    addField(QStringLiteral("Agency Code"), txtAgencyCode);
    // The label text is left empty because the link label takes its place.
    addField({}, cboAgencyGroup, 0, lblAgencyGroupId);
    addField({}, cboRateGroup, 0, lblRateGroup);
    addField(QStringLiteral("Contracting"), chkContract);
    addField(QStringLiteral("Description"), txtDescription);
}

// The two lists are read one after the other, and each keeps its old items if its own query fails.
// Groups show code and description, rate groups the code alone, matching what the grid's statement
// returns for these columns.
void frmAgency::LoadLists() {
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT * FROM l_rategroup ORDER BY rategroupcode"));
    if (rs) cboRateGroup->clear();
    while (rs && !rs->Eof()) {
        const QString code = fieldText(*rs, QStringLiteral("rategroupcode")).trimmed();
        if (!code.isEmpty()) cboRateGroup->addItem(code, rs->Value(QStringLiteral("rategroupid")).toInt());
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    rs = OpenRecordset(QStringLiteral("SELECT * FROM l_agencygroup ORDER BY agencygroupcode"));
    if (rs) cboAgencyGroup->clear();
    while (rs && !rs->Eof()) {
        const QString code = fieldText(*rs, QStringLiteral("agencygroupcode")).trimmed();
        if (!code.isEmpty())
            cboAgencyGroup->addItem(code + QStringLiteral(" - ") +
                                        fieldText(*rs, QStringLiteral("description")),
                                    rs->Value(QStringLiteral("agencygroupid")).toInt());
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    ClearControls();
}

// No flag for a loaded record is needed here: Set_Fields insists on a choice in both lists and so
// never falls back on a stored id.
void frmAgency::ClearControls() {
    txtAgencyCode->clear();
    txtDescription->clear();
    cboAgencyGroup->setCurrentIndex(-1);
    cboRateGroup->setCurrentIndex(-1);
    chkContract->setChecked(false);
}

void frmAgency::ModeChanged(bool bMode) {
    // The code is the key of the record, so it can be typed for a new agency but not changed on a
    // loaded one. While it is disabled, Set_Mode does not give it the focus.
    txtAgencyCode->setEnabled(bMode);
}

QWidget* frmAgency::firstField() const {
    return txtAgencyCode;
}

// The checks come before the first assignment, so a refused save leaves mclsAgency as it was.
QString frmAgency::Set_Fields() {
    if (txtAgencyCode->text().trimmed().isEmpty()) return QStringLiteral("Please enter an Agency Code.");
    if (cboAgencyGroup->currentIndex() < 0) return QStringLiteral("Please choose an Agency Group.");
    if (cboRateGroup->currentIndex() < 0) return QStringLiteral("Please choose a Rate Group.");
    mclsAgency.setAgencyCode(txtAgencyCode->text().trimmed());
    mclsAgency.AgencyGroupId = cboAgencyGroup->currentData().toInt();
    mclsAgency.RateGroupId = cboRateGroup->currentData().toInt();
    mclsAgency.setDescription(txtDescription->text());
    mclsAgency.Contract = chkContract->isChecked() ? -1 : 0;
    return {};
}

// If the agency's group or rate group is no longer listed, its box shows no choice, and Set_Fields
// will ask for one before the agency can be saved.
void frmAgency::ShowRecord() {
    txtAgencyCode->setText(mclsAgency.AgencyCode());
    cboAgencyGroup->setCurrentIndex(Get_cboListIndex(cboAgencyGroup, mclsAgency.AgencyGroupId));
    cboRateGroup->setCurrentIndex(Get_cboListIndex(cboRateGroup, mclsAgency.RateGroupId));
    chkContract->setChecked(mclsAgency.Contract != 0);
    txtDescription->setText(mclsAgency.Description());
}

// Here agencygroupcode is the alias of the list statement and already holds code and description.
// Contracting shows Y for any non-zero value.
QString frmAgency::RowItem(ado::Recordset& rs) const {
    return joinRow({QString(), fieldText(rs, QStringLiteral("agencycode")),
                    fieldText(rs, QStringLiteral("agencygroupcode")),
                    fieldText(rs, QStringLiteral("rategroupcode")),
                    yesNo(rs.Value(QStringLiteral("contracting")).toInt() != 0),
                    fieldText(rs, QStringLiteral("agencydesc"))});
}

// The Y or N comes from the check box, not from the record, so this has to run before the panel is
// emptied; the base's AfterInsert and AfterUpdate keep that order.
QString frmAgency::SavedItem() const {
    const int group = Get_cboListIndex(cboAgencyGroup, mclsAgency.AgencyGroupId);
    const int rate = Get_cboListIndex(cboRateGroup, mclsAgency.RateGroupId);
    return joinRow({QString(), mclsAgency.AgencyCode(),
                    group < 0 ? QString() : cboAgencyGroup->itemText(group),
                    rate < 0 ? QString() : cboRateGroup->itemText(rate), yesNo(chkContract->isChecked()),
                    mclsAgency.Description()});
}

// Home units.

frmUnit::frmUnit(QWidget* parent)
    : frmCodeTable(unitSpec(), parent) {
    // The code may have six characters and the description 35; both boxes select their text on
    // focus, so typing replaces it.
    txtUnitCode = textBox(QStringLiteral("txtUnitCode"), 6, Upper | SelectOnFocus);
    cboAgency = dropDown(QStringLiteral("cboAgency"));
    chkLocal = checkBox(QStringLiteral("chkLocal"));
    txtDescription = textBox(QStringLiteral("txtDescription"), 35, SelectOnFocus);
    lblAgency = linkLabel(QStringLiteral("lblAgency"), QStringLiteral("Agency"),
                          QStringLiteral("Goto Agency Display"), QStringLiteral("Agency"));
    addField(QStringLiteral("Unit Code"), txtUnitCode);
    addField({}, cboAgency, 0, lblAgency);
    addField(QStringLiteral("Local"), chkLocal);
    addField(QStringLiteral("Description"), txtDescription);
}

void frmUnit::LoadLists() {
    // The agency is stored by its code, so the items carry no id and are later found by their
    // text.
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT agencycode FROM l_agency ORDER BY agencycode"));
    if (rs) cboAgency->clear();
    while (rs && !rs->Eof()) {
        const QString code = fieldText(*rs, QStringLiteral("agencycode")).trimmed();
        if (!code.isEmpty()) cboAgency->addItem(code);
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    ClearControls();
}

void frmUnit::ClearControls() {
    txtUnitCode->clear();
    txtDescription->clear();
    cboAgency->setCurrentIndex(-1);
    chkLocal->setChecked(false);
    // As in frmKind, this decides in Set_Fields whether a missing choice means no agency or the
    // one already stored.
    m_loaded = false;
}

void frmUnit::ModeChanged(bool bMode) {
    // The unit code is the key and is therefore locked while a loaded unit is being edited.
    txtUnitCode->setEnabled(bMode);
}

QWidget* frmUnit::firstField() const {
    return txtUnitCode;
}

// The code is the one field that must be filled in. The agency may be left open, in contrast to
// the agency window, where both lists need a choice.
QString frmUnit::Set_Fields() {
    if (txtUnitCode->text().trimmed().isEmpty()) return QStringLiteral("Please enter a Unit Code.");
    mclsUnit.setUnitCode(txtUnitCode->text().trimmed());
    // Without a choice a loaded unit keeps the agency it has, also one no longer listed.
    if (cboAgency->currentIndex() >= 0)
        mclsUnit.AgencyCode = cboAgency->currentText();
    else if (!m_loaded)
        mclsUnit.AgencyCode.clear();
    mclsUnit.LocalCode = chkLocal->isChecked() ? -1 : 0;
    mclsUnit.setDescription(txtDescription->text());
    return {};
}

// exactItem trims the stored code and ignores case, so " blm" finds "BLM". When nothing matches,
// the box stays without a choice and mclsUnit keeps the code for the next save.
void frmUnit::ShowRecord() {
    txtUnitCode->setText(mclsUnit.UnitCode());
    // Only the unit's own agency: a prefix would name another one.
    cboAgency->setCurrentIndex(exactItem(cboAgency, mclsUnit.AgencyCode));
    txtDescription->setText(mclsUnit.Description());
    chkLocal->setChecked(mclsUnit.LocalCode != 0);
    m_loaded = true;
}

// The list statement selects whole rows, so the cells are picked by field name and their order
// here alone decides the columns.
QString frmUnit::RowItem(ado::Recordset& rs) const {
    return joinRow({QString(), fieldText(rs, QStringLiteral("homeunitcode")),
                    fieldText(rs, QStringLiteral("agencycode")),
                    yesNo(rs.Value(QStringLiteral("local")).toInt() != 0),
                    fieldText(rs, QStringLiteral("homeunitdesc"))});
}

// The agency is taken from the record and not from the box, so one that is no longer listed still
// shows in the row.
QString frmUnit::SavedItem() const {
    return joinRow({QString(), mclsUnit.UnitCode(), mclsUnit.AgencyCode, yesNo(chkLocal->isChecked()),
                    mclsUnit.Description()});
}

// NVC values by FIL.

frmNVC::frmNVC(QWidget* parent)
    : frmCodeTable(nvcSpec(), parent) {
    cboNVCCategory = dropDown(QStringLiteral("cboNVCCategory"));
    // Five characters are enough for 32767, the largest FIL that Set_Fields accepts.
    txtFIL = textBox(QStringLiteral("txtFIL"), 5, Digits | SelectOnFocus);
    txtPerAcre = textBox(QStringLiteral("txtPerAcre"), 25, Digits | SelectOnFocus);
    lblType = linkLabel(QStringLiteral("lblType"), QStringLiteral("NVC Category"),
                        QStringLiteral("Goto NVC Categories Display"), QStringLiteral("NVCType"));
    addField({}, cboNVCCategory, 0, lblType);
    addField(QStringLiteral("FIL"), txtFIL);
    addField(QStringLiteral("Per Acre"), txtPerAcre);
}

// The items have the form "code - description", as the list statement builds nvctypecode, so a row
// written by SavedItem reads like one from the database.
void frmNVC::LoadLists() {
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT * FROM l_nvctype ORDER BY nvctypecode"));
    if (rs) cboNVCCategory->clear();
    while (rs && !rs->Eof()) {
        const QString code = fieldText(*rs, QStringLiteral("nvctypecode")).trimmed();
        if (!code.isEmpty())
            cboNVCCategory->addItem(code + QStringLiteral(" - ") +
                                        fieldText(*rs, QStringLiteral("description")),
                                    rs->Value(QStringLiteral("nvctypeid")).toInt());
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    ClearControls();
}

void frmNVC::ClearControls() {
    cboNVCCategory->setCurrentIndex(-1);
    txtFIL->clear();
    txtPerAcre->clear();
}

QString frmNVC::Set_Fields() {
    if (cboNVCCategory->currentIndex() < 0) return QStringLiteral("Please choose an NVC Category.");
    qint64 fil = 0;
    // The upper limit is the largest value of a qint16, so the cast below loses nothing. An empty
    // box passes as 0.
    if (!numberInRange(txtFIL->text(), 0, 32767, fil))
        return QStringLiteral("FIL must be a number from 0 to 32767.");
    mclsNVC.NVCId = mlCurrentId();
    mclsNVC.NVCTypeId = cboNVCCategory->currentData().toInt();
    mclsNVC.FIL = static_cast<qint16>(fil);
    // Text that does not start with a number is stored as 0 here and gives no message.
    mclsNVC.NVCPerAcre = static_cast<float>(leadingValue(txtPerAcre->text()));
    return {};
}

// Per Acre goes through singleText, so a float is shown without widening noise, and Set_Fields can
// read the text back.
void frmNVC::ShowRecord() {
    cboNVCCategory->setCurrentIndex(Get_cboListIndex(cboNVCCategory, mclsNVC.NVCTypeId));
    txtFIL->setText(QString::number(mclsNVC.FIL));
    txtPerAcre->setText(singleText(mclsNVC.NVCPerAcre));
}

// The id comes first because column 0 is hidden, and msFlex_Click reads the key of this list from
// there.
QString frmNVC::RowItem(ado::Recordset& rs) const {
    return joinRow({fieldText(rs, QStringLiteral("nvcid")), fieldText(rs, QStringLiteral("nvctypecode")),
                    fieldText(rs, QStringLiteral("fil")), fieldText(rs, QStringLiteral("nvcperacre"))});
}

// After an insert this item becomes the new grid row, so NVCId must hold the new record's id by
// then; a later click on the row retrieves by it. After an update column 0 is not rewritten.
QString frmNVC::SavedItem() const {
    const int i = Get_cboListIndex(cboNVCCategory, mclsNVC.NVCTypeId);
    return joinRow({QString::number(mclsNVC.NVCId), i < 0 ? QString() : cboNVCCategory->itemText(i),
                    QString::number(mclsNVC.FIL), singleText(mclsNVC.NVCPerAcre)});
}

// Acres burned.

frmAcres::frmAcres(QWidget* parent)
    : frmCodeTable(acresSpec(), parent) {
    cboIncident = dropDown(QStringLiteral("cboIncident"));
    txtFIL = textBox(QStringLiteral("txtFIL"), 5, Digits);
    txtAcres = textBox(QStringLiteral("txtAcres"), 10, Digits | SelectOnFocus);
    ssdtcboAcresDate = forms::named(new forms::DatePicker(picForm), QStringLiteral("ssdtcboAcresDate"));
    cboFuelType = dropDown(QStringLiteral("cboFuelType"));
    cboPotential = dropDown(QStringLiteral("cboPotential"));
    txtHainesIndex = textBox(QStringLiteral("txtHainesIndex"), 5, Digits);
    txtResValue = textBox(QStringLiteral("txtResValue"), 50, Plain);
    // Opens the incident editor once that window is registered.
    lblIncident =
        linkLabel(QStringLiteral("lblIncident"), QStringLiteral("Incident"), {}, QStringLiteral("Incident"));
    addField({}, cboIncident, 0, lblIncident);
    addField(QStringLiteral("FIL"), txtFIL);
    addField(QStringLiteral("Acres"), txtAcres);
    addField(QStringLiteral("Date"), ssdtcboAcresDate);
    // Fields for column 1 start again at the top row, so Fuel Type stands beside Incident and the
    // panel has two columns of four.
    addField(QStringLiteral("Fuel Type"), cboFuelType, 1);
    addField(QStringLiteral("Potential"), cboPotential, 1);
    addField(QStringLiteral("Haines Index"), txtHainesIndex, 1);
    addField(QStringLiteral("Res Value"), txtResValue, 1);
}

void frmAcres::LoadLists() {
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT incidentid, incidentnumber FROM incidents ORDER BY incidentnumber"));
    if (rs) cboIncident->clear();
    while (rs && !rs->Eof()) {
        const QString number = fieldText(*rs, QStringLiteral("incidentnumber")).trimmed();
        // Incidents without a number are left out, since there would be nothing to show for them.
        if (!number.isEmpty()) cboIncident->addItem(number, rs->Value(QStringLiteral("incidentid")).toInt());
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    // These two lists are fixed and need no query. They are cleared first because LoadLists can
    // run again after a failed read and would otherwise add the items a second time.
    cboFuelType->clear();
    cboFuelType->addItems({QStringLiteral("Grass"), QStringLiteral("Mix"), QStringLiteral("Timber"),
                           QStringLiteral("High Dead")});
    cboPotential->clear();
    cboPotential->addItems({QStringLiteral("Wilderness"), QStringLiteral("Urban"), QStringLiteral("Other")});
    ClearControls();
}

void frmAcres::ClearControls() {
    for (QLineEdit* box : {txtFIL, txtAcres, txtHainesIndex, txtResValue})
        box->clear();
    // A null value empties the date; Set_Fields then stores an empty text for it.
    ssdtcboAcresDate->setValue(QVariant());
    for (QComboBox* c : {cboIncident, cboFuelType, cboPotential})
        c->setCurrentIndex(-1);
}

QWidget* frmAcres::firstField() const {
    return cboIncident;
}

// The checks on incident, FIL and Haines Index come first, so a refusal changes nothing in
// mclsAcres. Both number boxes hold five characters, far below the upper limit, so what can be
// refused is a negative number or a text that is no whole number.
QString frmAcres::Set_Fields() {
    if (cboIncident->currentIndex() < 0) return QStringLiteral("Please choose an Incident.");
    qint64 fil = 0, haines = 0;
    if (!numberInRange(txtFIL->text(), 0, std::numeric_limits<qint32>::max(), fil))
        return QStringLiteral("FIL must be a number from 0 to 2147483647.");
    if (!numberInRange(txtHainesIndex->text(), 0, std::numeric_limits<qint32>::max(), haines))
        return QStringLiteral("Haines Index must be a number from 0 to 2147483647.");
    mclsAcres.AcresId = mlCurrentId();
    // The FIL typed is kept in the record's NVCId; ShowRecord and SavedItem read it back from
    // there, so the three must stay in step.
    mclsAcres.NVCId = static_cast<qint32>(fil);
    mclsAcres.IncidentId = cboIncident->currentData().toInt();
    const QVariant date = ssdtcboAcresDate->value();
    // The record holds the date as text with month first, so the fifth of March starts "03/05/".
    // RowItem uses the same pattern, which keeps saved and freshly read rows alike.
    mclsAcres.AcresDate = date.isNull() ? QString() : date.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    mclsAcres.Acres = leadingValue(txtAcres->text());
    // Without a choice the text is stored empty.
    mclsAcres.FuelType = cboFuelType->currentIndex() < 0 ? QString() : cboFuelType->currentText();
    mclsAcres.Potential = cboPotential->currentIndex() < 0 ? QString() : cboPotential->currentText();
    mclsAcres.HainesIndex = static_cast<qint32>(haines);
    mclsAcres.ResValue = txtResValue->text();
    return {};
}

void frmAcres::ShowRecord() {
    cboIncident->setCurrentIndex(Get_cboListIndex(cboIncident, mclsAcres.IncidentId));
    txtFIL->setText(QString::number(mclsAcres.NVCId));
    // Acres is a double, and 15 significant digits are what it holds reliably: 0.1 shows as 0.1,
    // where 17 digits would give 0.10000000000000001.
    txtAcres->setText(QString::number(mclsAcres.Acres, 'g', 15));
    ssdtcboAcresDate->setValue(FormatDate(mclsAcres.AcresDate));
    // These two are stored as text, so they are looked up by item text; the incident above is
    // found by its id.
    cboFuelType->setCurrentIndex(cboFuelType->findText(mclsAcres.FuelType));
    cboPotential->setCurrentIndex(cboPotential->findText(mclsAcres.Potential));
    txtHainesIndex->setText(QString::number(mclsAcres.HainesIndex));
    txtResValue->setText(mclsAcres.ResValue);
}

QString frmAcres::RowItem(ado::Recordset& rs) const {
    // Read as a value and not through fieldText, so that a null date gives an empty cell and a
    // real one the month-first pattern.
    const QVariant date = rs.Value(QStringLiteral("AcresDate"));
    return joinRow({fieldText(rs, QStringLiteral("acresid")), fieldText(rs, QStringLiteral("incidentnumber")),
                    date.isNull() ? QString() : date.toDate().toString(QStringLiteral("MM/dd/yyyy")),
                    fieldText(rs, QStringLiteral("FIL")), fieldText(rs, QStringLiteral("Acres")),
                    fieldText(rs, QStringLiteral("fueltype")), fieldText(rs, QStringLiteral("potential")),
                    fieldText(rs, QStringLiteral("hainesindex")), fieldText(rs, QStringLiteral("resvalue"))});
}

// The nine cells follow the order of RowItem. The incident number is looked up in the drop-down
// because the record holds just its id.
QString frmAcres::SavedItem() const {
    const int i = Get_cboListIndex(cboIncident, mclsAcres.IncidentId);
    return joinRow({QString::number(mclsAcres.AcresId), i < 0 ? QString() : cboIncident->itemText(i),
                    mclsAcres.AcresDate, QString::number(mclsAcres.NVCId),
                    QString::number(mclsAcres.Acres, 'g', 15), mclsAcres.FuelType, mclsAcres.Potential,
                    QString::number(mclsAcres.HainesIndex), mclsAcres.ResValue});
}

// The base step writes the saved row into the grid and empties the panel; the list is then read
// again, so the row moves to its place in the current order. If that read fails, FillGrid leaves
// the grid alone and the row written by the base step still shows the saved values.
void frmAcres::AfterUpdate() {
    frmCodeTable::AfterUpdate();
    FillGrid();
}

} // namespace fennic
