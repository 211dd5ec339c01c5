// The resource page of the contracts window: its Add and Edit tabs with the rate lines, the
// resource shown from the selector, a change of its contractor, its operators, and its save.
#include "dalvo/contracts/frmcontracts.h"

#include "corvane/delete.h"
#include "corvane/functions.h"
#include "dalvo/contracts/dbops.h"
#include "dalvo/contracts/entry.h"
#include "dalvo/contracts/formparts.h"
#include "dalvo/contracts/frmcontracts_kit.h"
#include "dalvo/contracts/offices.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/stopwatch.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dalvo::contracts {

using namespace frmcontracts_kit;

namespace {

constexpr int kAddColumns = 5;
constexpr int kEditColumns = 8;

// An error that ends an equipment save.
void TellSaveEquipmentError(const std::exception& e) {
    const DbError error = asDbError(e);
    forms::msgBox(QStringLiteral("Error: ") + QString::number(error.number()) + QStringLiteral(" Desc: ") +
                      error.description(),
                  forms::Buttons::OK, forms::Icon::Information,
                  Titled(QStringLiteral(": Save Equipment Error")));
}

} // namespace

void frmContracts::buildResourcePage(QWidget*) {
    for (int tab = 0; tab < 2; ++tab) {
        QWidget* page = tabAE[3]->widget(tab);
        auto* g = new QGridLayout(page);
        const int b = 10 * tab;
        const std::tuple<const char*, int, const char*, int, int> boxes[] = {
            {"* Request Number", b, ">", 0, 0},
            {"* Unique ID", b + 2, ">", 1, 0},
            {"Make", b + 3, ">", 2, 0},
            {"Model", b + 4, ">", 3, 0},
            {"Hired Date", b + 6, "99/99/9999", 0, 2},
            {"Time", b + 7, "99:99", 0, 4},
            {"Released Date", b + 8, "99/99/9999", 1, 2},
            {"Time", b + 9, "99:99", 1, 4}};
        for (const auto& [label, index, mask, row, column] : boxes) {
            forms::MaskedEdit* box =
                AddBox(page, g, row, column, QLatin1String(label), QStringLiteral("mskEquipment"), index,
                       QLatin1String(mask), QLatin1String(mask) == QLatin1String(">") ? 30 : 0);
            if (QLatin1String(mask) == QLatin1String("99:99")) {
                // A time's width beside its date: the last column stretches, not for the box.
                box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) +
                                   box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2 + 12);
                g->setAlignment(box, Qt::AlignLeft);
            }
            const int i = index;
            forms::onValidate(box, [this, i](bool&) { fCheckField(fgResource, i, false); });
            if (i % 10 == 0) box->installEventFilter(this);
        }
        // The labels of Make and Model, shown for contract equipment only.
        const QList<QLabel*> pageLabels = page->findChildren<QLabel*>();
        for (QLabel* l : pageLabels) {
            if (l->text() == QLatin1String("Make")) forms::named(l, "lblEquipment", tab == 0 ? 5 : 19);
            if (l->text() == QLatin1String("Model")) forms::named(l, "lblEquipment", tab == 0 ? 6 : 20);
        }
        AddLabel(page, g, 2, 2, QStringLiteral("* Kind / Position"));
        dbcKind[tab] = forms::named(new forms::DataCombo(page), "dbcKind", tab);
        g->addWidget(dbcKind[tab], 2, 3);
        AddLabel(page, g, 3, 2, QStringLiteral("* Status"));
        dbcStatus[tab] = forms::named(new forms::DataCombo(page), "dbcStatus", tab);
        g->addWidget(dbcStatus[tab], 3, 3);
        AddLabel(page, g, 4, 2, QStringLiteral("* Account Code"));
        dbcAcct[tab] = forms::named(new forms::DataCombo(page), "dbcAcct", tab);
        g->addWidget(dbcAcct[tab], 4, 3);
        connect(dbcAcct[tab], &forms::DataCombo::itemChange, this, [this, tab] { accountChosen(tab); });
        const char* checks[] = {"Gov't Operator", "Gov't Supplies", "Withdrawn"};
        for (int c = 0; c < 3; ++c) {
            ckEquipment[3 * tab + c] =
                forms::named(new QCheckBox(QLatin1String(checks[c]), page), "ckEquipment", 3 * tab + c);
            g->addWidget(ckEquipment[3 * tab + c], 4 + c, 0, 1, 2);
        }
        AddLabel(page, g, 7, 0, QStringLiteral("Remarks"));
        txtRemarks[tab] = forms::named(new QLineEdit(page), "txtRemarks", b);
        g->addWidget(txtRemarks[tab], 7, 1, 1, 3);
        QLineEdit* remarks = txtRemarks[tab];
        forms::onValidate(remarks, [remarks](bool&) { remarks->setText(remarks->text().toUpper()); });
        lblIncidentMulti[2 + tab] = AddLabel(page, g, 5, 2, QStringLiteral("* Incident"),
                                             QStringLiteral("lblIncidentMulti"), 2 + tab);
        dbcIncidentMulti[2 + tab] = forms::named(new forms::DataCombo(page), "dbcIncidentMulti", 2 + tab);
        g->addWidget(dbcIncidentMulti[2 + tab], 5, 3);
        dbgUOM[tab] = forms::named(new forms::Grid(page), "dbgUOM", tab);
        const std::pair<const char*, int> columns[] = {{"* Rate Type", 0}, {"* UOM", 1},      {"* Rate", 2},
                                                       {"Guarantee", 3},   {"UOMID", 4},      {"EquipID", 5},
                                                       {"ResourceID", 6},  {"Description", 7}};
        for (const auto& [caption, position] : columns) {
            if (tab == 0 && position >= 4 && position <= 6) continue;
            const int field = tab == 0 && position == 7 ? 4 : position;
            dbgUOM[tab]->addColumn(QLatin1String(caption), QString::number(field));
        }
        dbgUOM[tab]->column(2)->setNumberFormat(QStringLiteral("Currency"));
        dbgUOM[tab]->column(3)->setNumberFormat(QStringLiteral("Currency"));
        dbgUOM[tab]->column(dbgUOM[tab]->columnCount() - 1)->setEditMask(QStringLiteral(">&&&&&&&&&&"));
        dbgUOM[tab]->column(dbgUOM[tab]->columnCount() - 1)->setDataWidth(10);
        dbgUOM[tab]->setAllowAddNew(true);
        dbgUOM[tab]->setMinimumHeight(120);
        g->addWidget(dbgUOM[tab], 8, 0, 1, 6);
        AddLabel(page, g, 9, 0, QStringLiteral("Tab Past UOM Description to Save Correctly"));
        connect(dbgUOM[tab], &forms::Grid::beforeColUpdate, this,
                [this, tab](forms::ColumnUpdate& u) { rateCellCheck(tab, u.column, u.newValue, u.cancel); });
        auto* save = button(page, QStringLiteral("&Save"), "cmdSave", 4 + tab);
        g->addWidget(save, 10, 1);
        connect(save, &QPushButton::clicked, this, [this, tab] { cmdSave_Click(4 + tab); });
        auto* other = tab == 0 ? button(page, QStringLiteral("Clea&r"), "cmdClear", 2)
                               : button(page, QStringLiteral("&Delete"), "cmdDelete", 2);
        g->addWidget(other, 10, 2);
        connect(other, &QPushButton::clicked, this,
                [this, tab] { tab == 0 ? cmdClear_Click(2) : cmdDelete_Click(2); });
        if (tab == 1) {
            cmdChgContractor = forms::named(
                new QPushButton(QStringLiteral("Change Contractor/Agreement"), page), "cmdChgContractor");
            g->addWidget(cmdChgContractor, 10, 3);
            connect(cmdChgContractor, &QPushButton::clicked, this, [this] { cmdChgContractor_Click(); });
            cmdOperator =
                forms::named(new QPushButton(QStringLiteral("Add Operator(s)"), page), "cmdOperator");
            g->addWidget(cmdOperator, 10, 4);
            connect(cmdOperator, &QPushButton::clicked, this, [this] { cmdOperator_Click(); });
        }
        g->setColumnStretch(5, 1);
    }
    for (int i = 0; i < 2; ++i) {
        for (forms::DataCombo* c : {dbcState[i], dbcKind[i], dbcStatus[i], dbcAcct[i]}) {
            connect(c, &forms::DataCombo::notInList, this, [](const QString&, bool& keep) { keep = false; });
        }
        forms::DataCombo* kind = dbcKind[i];
        connect(kind, &forms::DataCombo::keyUp, this, [kind](int key, int shift) {
            ComboAutoComplete(kind, key, lookupArray(LookupKind::Kinds), 0, shift);
        });
        forms::DataCombo* state = dbcState[i];
        connect(state, &forms::DataCombo::keyUp, this, [state](int key, int shift) {
            ComboAutoComplete(state, key, lookupArray(LookupKind::States), 0, shift);
        });
        forms::DataCombo* status = dbcStatus[i];
        connect(status, &forms::DataCombo::keyUp, this, [status](int key, int shift) {
            ComboAutoComplete(status, key, lookupArray(LookupKind::Statuses), 0, shift);
        });
    }
    for (int i = 0; i < 4; ++i) {
        connect(dbcIncidentMulti[i], &forms::DataCombo::itemChange, this, [this, i] { incidentChosen(i); });
        connect(dbcIncidentMulti[i], &forms::DataCombo::notInList, this,
                [](const QString&, bool& keep) { keep = false; });
    }
}

forms::MaskedEdit* frmContracts::equip(int index) const {
    return forms::arrayMember<forms::MaskedEdit>(this, QStringLiteral("mskEquipment"), index);
}

qint32 frmContracts::currentEquipmentID() const {
    const ado::RecordsetPtr rs = adoCResources->recordset();
    if (!rs || rs->State() != ado::ObjectState::Open || rs->Eof() || rs->Bof()) return 0;
    return idOf(rs->Value(QStringLiteral("EquipmentID")));
}

QVariant frmContracts::resourceValue(const QString& field) const {
    const ado::RecordsetPtr rs = adoCResources->recordset();
    if (!rs || rs->State() != ado::ObjectState::Open || rs->Eof() || rs->Bof()) return {};
    return rs->Value(field);
}

void frmContracts::cmdChgContractor_Click() {
    const bool entering = !mChangeContractor;
    tabAE[0]->setTabEnabled(0, !entering);
    tabAE[0]->setTabEnabled(1, !entering);
    tabAE[3]->setTabEnabled(0, !entering);
    if (entering) {
        lblPersonnelAreaTitle->setText(
            QStringLiteral("Select New Contractor / Agreement Number then Click Save"));
        lblPersonnelAreaTitle->setStyleSheet(QStringLiteral("color: red"));
        cmdChgContractor->setText(QStringLiteral("Cancel"));
    } else {
        lblPersonnelAreaTitle->setText(QStringLiteral("Contracts & Equipment Add/Edit"));
        lblPersonnelAreaTitle->setStyleSheet(QString());
        cmdChgContractor->setText(QStringLiteral("Change Contractor/Agreement"));
    }
    QFont f = cmdChgContractor->font();
    f.setBold(entering);
    cmdChgContractor->setFont(f);
    mChangeContractor = entering;
}

void frmContracts::cmdOperator_Click() {
    if (dbcSelect[2]->text().isEmpty()) return;
    mSaveOK = false;
    fSaveEquipment(1);
    if (!mSaveOK) return;
    mSaveOK = false;
    const qint32 resourceID = idOf(resourceValue(QStringLiteral("RResourceID")));
    gResourceID = resourceID;
    qint32 person = 0;
    try {
        person = PrepareOperators(resourceID);
    } catch (const std::exception& e) {
        const DbError error = asDbError(e);
        forms::msgBox(QStringLiteral("Number: ") + QString::number(error.number()) + CrLf() +
                          QStringLiteral("Description: ") + error.description(),
                      forms::Buttons::OK, forms::Icon::Information, Titled(QStringLiteral(": Error")));
        return;
    }
    if (person == 0) gAccountingID = idOf(dbcAcct[1]->boundText());
    frmMain* main = MainForm();
    if (!main) return;
    // The opener closes this window: nothing of it is used after the call.
    main->OpenForm(QStringLiteral("Crews"), true, person == 0 ? 1 : 3);
    // The screen the opener shows, not a closed one still waiting to be deleted.
    auto* crews = qobject_cast<frmCrews*>(forms::findChildForm(main->area(), QStringLiteral("frmCrews")));
    if (!crews) return;
    const bool shown =
        person == 0 ? crews->ShowMemberAdd(resourceID) : crews->ShowMemberEdit(resourceID, person);
    if (!shown)
        DebugLog(
            QStringLiteral("Add Operator(s): the crew screen does not list resource %1").arg(resourceID));
}

void frmContracts::fRebindEquipment(qint32 equipmentID, const LookupArray* lines) {
    if (mRebinding) return;
    fClearEquipment(1);
    const ado::RecordsetPtr rs = adoCResources->recordset();
    if (!rs || rs->State() != ado::ObjectState::Open) {
        tabAE[3]->setCurrentIndex(0);
        return;
    }
    mRebinding = true;
    const WorkingGuard working;
    if (equipmentID != 0) {
        FindRecord(rs, QStringLiteral("EquipmentID"), equipmentID);
        dbcSelect[2]->setBoundText(equipmentID);
    }
    const qint32 shown = equipmentID != 0 ? equipmentID : currentEquipmentID();
    if (lines)
        showRateLines(shown, *lines);
    else
        fRebindUOMCollection(shown);
    if (gManageAll) {
        gIncidentID = m_incidentID = idOf(resourceValue(QStringLiteral("IncidentID")));
        dbcIncidentMulti[3]->setBoundText(m_incidentID);
        ToldSteps().run([] {
            LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
        });
        SetupLookupCombo(dbcAcct[1], lookupArray(LookupKind::AccountingCodes), LookupKind::AccountingCodes,
                         0);
    }
    SetMaskedText(equip(10), TextOf(resourceValue(QStringLiteral("RequestNumber"))));
    SetMaskedText(equip(12), TextOf(resourceValue(QStringLiteral("UniqueEquipmentName"))));
    SetMaskedText(equip(13), TextOf(resourceValue(QStringLiteral("Make"))));
    SetMaskedText(equip(14), TextOf(resourceValue(QStringLiteral("Model"))));
    const char* flags[] = {"GovtOperatorYN", "GovtSuppliesYN", "Withdrawn"};
    for (int c = 0; c < 3; ++c) {
        const QVariant v = resourceValue(QLatin1String(flags[c]));
        ckEquipment[3 + c]->setChecked(!vb::IsNull(v) && !TextOf(v).isEmpty() && vb::CDbl(v) != 0);
    }
    const QVariant acct = resourceValue(QStringLiteral("AccountingID"));
    if (!vb::IsNull(acct) && idOf(acct) > 0) {
        dbcAcct[1]->setBoundText(idOf(acct));
        m_accountingID[1] = gAccountingID = idOf(acct);
    } else {
        dbcAcct[1]->setText(QString());
        m_accountingID[1] = gAccountingID = -1;
    }
    txtRemarks[1]->setText(TextOf(resourceValue(QStringLiteral("RemarksOF286"))));
    const QVariant assigned = resourceValue(QStringLiteral("AssignDate"));
    SetMaskedText(equip(16), DateText(assigned));
    SetMaskedText(equip(17), TimeText(assigned));
    SetMaskedText(equip(18), DateText(resourceValue(QStringLiteral("ReleaseDate"))));
    SetMaskedText(equip(19), TimeText(resourceValue(QStringLiteral("ReleaseTime"))));
    dbcKind[1]->setText(TextOf(resourceValue(QStringLiteral("KindCode"))));
    const QString status = TextOf(resourceValue(QStringLiteral("Status")));
    const LookupArray& statuses = lookupArray(LookupKind::Statuses);
    const int row = FindInLookupArray(statuses, 2, status);
    dbcStatus[1]->setText(row >= 0 ? TextOf(statuses.value(row, 0)) : status);
    m_entry.markSaved(5);
    mRebinding = false;
}

void frmContracts::fClearEquipment(int tab) {
    const WorkingGuard working;
    const int b = 10 * tab;
    for (int f : {0, 2, 3, 4, 6, 7, 8, 9})
        equip(b + f)->clearText();
    txtRemarks[tab]->clear();
    dbcKind[tab]->setText(QString());
    dbcStatus[tab]->setText(QString());
    for (int c = 0; c < 3; ++c)
        ckEquipment[3 * tab + c]->setChecked(false);
    LookupArray& lines = lookupArray(LookupKind::UnitsOfMeasure);
    lines.resize(0, std::max(lines.columnCount(), kEditColumns));
    gEquipmentID = 0;
    if (tab == 1) {
        dbcAcct[1]->setText(QString());
    } else {
        const QVariant code = lookupArray(LookupKind::Incidents).value(gIncidentRow, incAccountingCode);
        dbcAcct[0]->setText(gIncidentRow < 0 || vb::IsNull(code) ? QString() : vb::CStr(code));
    }
    m_lines->reload();
    m_entry.markSaved(4 + tab);
}

void frmContracts::fSetUpUOMGrid() {
    const LookupArray& units = lookupArray(LookupKind::RateTypes);
    std::vector<forms::ValueItem> unitItems;
    for (int r = 0; r < units.rowCount(); ++r)
        unitItems.push_back({units.value(r, 0), TextOf(units.value(r, 0))});
    for (forms::Grid* g : dbgUOM) {
        // Stored lines are read as -1 and 0 (fRebindUOMCollection), so each type is listed once.
        g->column(0)->setValueItems({{-1, QStringLiteral("Primary")}, {0, QStringLiteral("Special")}});
        g->column(0)->setTranslate(true);
        g->column(0)->setValueItemsAsList(true, 2);
        g->column(1)->setValueItems(unitItems);
        g->column(1)->setTranslate(true);
        g->column(1)->setValueItemsAsList(true, static_cast<int>(unitItems.size()));
    }
}

bool frmContracts::readRateLines(qint32 equipmentID, LookupArray& lines) {
    // The statement reads the lines of gEquipmentID; a failed read leaves it as it was.
    const qint32 shown = gEquipmentID;
    gEquipmentID = equipmentID;
    try {
        LoadLookupArray(LookupKind::UnitsOfMeasure, lines, true);
    } catch (const std::exception& e) {
        gEquipmentID = shown;
        TellError(e);
        return false;
    }
    gEquipmentID = shown;
    return true;
}

bool frmContracts::fRebindUOMCollection(qint32 equipmentID) {
    qint32 id = gEquipmentID;
    if (equipmentID != 0)
        id = equipmentID;
    else if (currentEquipmentID() != 0)
        id = currentEquipmentID();
    if (tabAE[3]->currentIndex() == 0 && tabAE[0]->currentIndex() == 1) id = 0;
    LookupArray read;
    if (!readRateLines(id, read)) return false;
    showRateLines(id, read);
    return true;
}

void frmContracts::showRateLines(qint32 equipmentID, const LookupArray& read) {
    gEquipmentID = equipmentID;
    LookupArray& lines = lookupArray(LookupKind::UnitsOfMeasure);
    lines.assign(read);
    if (lines.columnCount() < kEditColumns) lines.resize(lines.rowCount(), kEditColumns);
    // A primary line is stored as 1 (True on the legacy file) and typed as -1.
    for (int r = 0; r < lines.rowCount(); ++r)
        lines.setValue(r, 0, FlagSet(lines.value(r, 0)) ? -1 : 0);
    m_lines->reload();
    for (forms::Grid* g : dbgUOM)
        g->rebind();
}

void frmContracts::rateCellCheck(int grid, int column, QVariant& newValue, bool& cancel) {
    forms::Grid* g = dbgUOM[grid];
    const int row = g->row();
    const QVariant rateType = g->cellValue(row, 0);
    const QString unit = TextOf(g->cellValue(row, 1));
    bool clearGuarantee = false;
    bool emptyCell = false;
    if (RateCellRefused(column, newValue, rateType, unit, clearGuarantee, emptyCell)) {
        cancel = true;
        if (emptyCell)
            QMetaObject::invokeMethod(
                this, [g] { g->setColumnValue(1, QVariant()); }, Qt::QueuedConnection);
        return;
    }
    if (clearGuarantee) g->setColumnValue(3, QVariant());
}

QList<QVariantList> frmContracts::rateLines(int columns) const {
    const LookupArray& lines = lookupArray(LookupKind::UnitsOfMeasure);
    QList<QVariantList> out;
    for (int r = 0; r < lines.rowCount(); ++r) {
        QVariantList line;
        for (int c = 0; c < columns; ++c)
            line << lines.value(r, c);
        out << line;
    }
    return out;
}

ResourceEntry frmContracts::resourceEntry(int tab) {
    const int b = 10 * tab;
    ResourceEntry r;
    r.requestNumber = FormatText(UpperText(equip(b)), kFormatRequestNumber);
    r.uniqueID = UpperText(equip(b + 2));
    r.make = UpperText(equip(b + 3));
    r.model = UpperText(equip(b + 4));
    r.kindCode = dbcKind[tab]->text();
    r.statusCode = TextOf(dbcStatus[tab]->columnValue(QStringLiteral("Code")));
    r.remarks = txtRemarks[tab]->text().toUpper();
    r.assignDate = AssignDateOf(DateOf(equip(b + 6)), TimeOf(equip(b + 7)));
    r.releaseDate = DateOf(equip(b + 8));
    r.releaseTime = TimeOf(equip(b + 9));
    r.govtOperator = ckEquipment[3 * tab]->isChecked();
    r.govtSupplies = ckEquipment[3 * tab + 1]->isChecked();
    r.withdrawn = ckEquipment[3 * tab + 2]->isChecked();
    r.agreementID = currentAgreementID();
    r.accountingID = m_accountingID[tab];
    r.incidentID = m_incidentID;
    r.contractorName = dbcSelect[0]->text();
    return r;
}

void frmContracts::fSaveEquipment(int tab) {
    mSaveOK = false;
    const QString question = QStringLiteral("Do you want to save this resource with the following?") +
                             CrLf() + QLatin1Char('\t') + QStringLiteral("Agreement #: ") +
                             dbcSelect[1]->text() + CrLf() + QLatin1Char('\t') +
                             QStringLiteral("Contractor: ") + dbcSelect[0]->text() + CrLf() + CrLf() +
                             QStringLiteral("If you select NO, the resource will NOT be saved!");
    if (forms::msgBox(question, forms::Buttons::YesNo, forms::Icon::Question,
                      QStringLiteral("Warnin - Check for corrrect Agreement/Contractor")) !=
        forms::Answer::Yes) {
        forms::msgBox(QStringLiteral("Resource NOT Saved!"), forms::Buttons::OK, forms::Icon::Critical,
                      QStringLiteral("Warning"));
        return;
    }
    if (tab != 0 && tab != 1) return;
    const int b = 10 * tab;
    const WorkingGuard checking(false);
    dbgUOM[tab]->update();
    QString list;
    bool noCurrent = false;
    if (tab == 1 && currentEquipmentID() == 0) {
        list = QStringLiteral("You must add equipment before you can edit equipment.") + CrLf();
        noCurrent = true;
        tabAE[3]->setCurrentIndex(0);
    }
    if (!noCurrent) {
        if (dbcAcct[tab]->text().isEmpty() || m_accountingID[tab] < 1)
            list += QStringLiteral("Accounting Code is required.") + CrLf();
        const int number = fCheckField(fgResource, b);
        if (number == kNotChecked) return;
        if (number == 4)
            list += QStringLiteral(
                        "Please enter a Request Number.  If unknown, enter the request category and zero "
                        "(example: C-0,E-0).") +
                    CrLf();
        const int unique = fCheckField(fgResource, b + 2);
        if (unique == kNotChecked) return;
        switch (unique) {
        case 4:
            list += (tab == 0 ? QStringLiteral("Unique Name is required.")
                              : QStringLiteral("UniqueID is required.")) +
                    CrLf();
            break;
        case 2:
            list += QStringLiteral("This UniqueID is in use, please enter another.") + CrLf();
            break;
        default:
            break;
        }
        if (fCheckField(fgKind, tab) == 4) list += QStringLiteral("A Kind / Position is required.") + CrLf();
        if (fCheckField(fgStatus, tab) == 4) list += QStringLiteral("Status is required.") + CrLf();
        // Lines that could not be read are no lines: nothing is saved.
        if (tab == 1 && lookupArray(LookupKind::UnitsOfMeasure).rowCount() == 0 &&
            !fRebindUOMCollection(idOf(dbcSelect[2]->boundText())))
            return;
        list += RateLinesFault(rateLines(tab == 0 ? kAddColumns : kEditColumns));
    }
    // A request number already carried in the incident is that resource (checked in, or added
    // before): it is taken under the contract, never made a second time.
    HeldRequestNumber held;
    if (tab == 0) {
        try {
            held =
                ResourceOfRequestNumber(m_incidentID, FormatText(UpperText(equip(0)), kFormatRequestNumber));
        } catch (const std::exception& e) {
            // Not knowing whether the number is held, an add could make the resource twice.
            TellSaveEquipmentError(e);
            return;
        }
        if (held.agreementID != 0)
            list += equip(0)->text() +
                    QStringLiteral(" is already a contracted resource: choose it on the Edit tab.") + CrLf();
    }
    if (tab == 1 && !noCurrent && !equip(18)->isEmpty()) {
        // Checked whenever the released date differs from the one stored.
        const QString typed = equip(18)->text();
        if (typed != DateText(resourceValue(QStringLiteral("ReleaseDate")))) {
            corvane::Functions functions;
            if (!functions.IsReleaseDateOkay(gConnection, idOf(resourceValue(QStringLiteral("RResourceID"))),
                                             typed))
                return;
        }
    }
    if (!list.isEmpty()) {
        forms::msgBox(
            (tab == 0 ? QStringLiteral("Error(s) adding equipment:")
                      : QStringLiteral("Errors saving equipment:")) +
                CrLf() + CrLf() + list,
            forms::Buttons::OK, forms::Icon::None,
            Titled(tab == 0 ? QStringLiteral(": Equipment Errors") : QStringLiteral(": Errors during save")));
        return;
    }
    const ResourceEntry entry = resourceEntry(tab);
    try {
        if (tab == 0) {
            const AddedResource added = held.resourceID != 0
                                            ? AttachResource(held, entry, rateLines(kAddColumns))
                                            : AddResource(entry, rateLines(kAddColumns));
            fClearEquipment(0);
            fRebindEquipmentCollection(added.equipmentID);
        } else {
            if (idOf(dbcSelect[2]->boundText()) != currentEquipmentID()) {
                forms::msgBox(QStringLiteral("Problem saving.  Please reselect resource and try again."),
                              forms::Buttons::OK, forms::Icon::Critical,
                              Titled(QStringLiteral(":Resource not Current")));
                return;
            }
            const qint32 equipmentID = currentEquipmentID();
            EditResource(idOf(resourceValue(QStringLiteral("RResourceID"))), equipmentID, entry,
                         rateLines(kEditColumns));
            fRebindEquipmentCollection(equipmentID);
            fRebindEquipment(equipmentID);
        }
    } catch (const std::exception& e) {
        TellSaveEquipmentError(e);
        return;
    }
    forms::doEvents();
    mSaveOK = true;
}

} // namespace dalvo::contracts
