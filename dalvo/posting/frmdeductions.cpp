#include "dalvo/posting/frmdeductions.h"

#include "dalvo/posting/debits.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/grid.h"
#include "platform/forms/keys.h"
#include "platform/forms/lists.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dalvo {

namespace {

constexpr int kDebitDateColumn = 3;
constexpr int kDebitAcctColumn = 5;
constexpr int kAdjustmentIdColumn = 0;
constexpr int kAdjustmentInvoiceColumn = 8;
constexpr int kPersonDebitIdColumn = 2;
constexpr int kPersonInvoiceColumn = 7;

QLabel* debitLabel(const QString& name, const QString& caption, QWidget* parent) {
    auto* l = forms::named(new QLabel(caption, parent), name);
    return l;
}

struct DebitColumn {
    const char* caption;
    const char* field;
    bool visible;
};

// Both tabs' grids: the given columns, the activity date typed as a date, the amount as money.
void addDebitColumns(forms::Grid* grid, std::initializer_list<DebitColumn> columns) {
    for (const DebitColumn& c : columns)
        grid->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field))->setVisible(c.visible);
    grid->column(kDebitDateColumn)->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    grid->column(kDebitDateColumn)->setEditMask(QStringLiteral("##/##/####"));
    grid->column(kDebitDateColumn)->setWidth(1500);
    grid->column(4)->setWidth(3600);
    grid->column(6)->setNumberFormat(QStringLiteral("Currency"));
    grid->column(6)->setWidth(2000);
}

// A debit on an invoice is printed on it: its row is locked and shown so.
void lockInvoicedRows(forms::Grid* grid, int invoiceColumn) {
    grid->setRowStyleHandler([grid, invoiceColumn](int row, forms::RowStyle& style) {
        if (!AdjustmentInvoiced(grid->cellValue(row, invoiceColumn))) return;
        style.locked = true;
        style.foreColor = QColor(255, 0, 0);
        style.backColor = QColor(224, 224, 224);
    });
}

// Enter (either key) and down arrow are handled after the grid has finished with the key.
void postEnterAndDown(forms::Grid* grid) {
    QObject::connect(grid, &forms::Grid::keyDown, grid, [grid](int& keyCode, int) {
        if (keyCode == 13 || keyCode == 108) grid->postMsg(13);
        if (keyCode == 40) grid->postMsg(40);
    });
}

} // namespace

frmDeductions::frmDeductions(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmDeductions"));
    setWindowTitle(QStringLiteral("Debits"));
    auto* outer = new QVBoxLayout(this);
    CkKeyPadEnterTab = forms::named(new QCheckBox(QStringLiteral("&Use Enter Key as Tab for Posting"), this),
                                    "CkKeyPadEnterTab");
    outer->addWidget(CkKeyPadEnterTab);
    TabDebits = forms::named(new QTabWidget(this), "TabDebits");
    outer->addWidget(TabDebits, 1);

    elPersDebit = forms::named(new QWidget, "elPersDebit");
    auto* g = new QGridLayout(elPersDebit);
    QLabel* personLabel = debitLabel("Label5", QStringLiteral("Pe&rson"), elPersDebit);
    g->addWidget(personLabel, 0, 0);
    dbcPersReqNum = forms::named(new forms::DataCombo(elPersDebit), "dbcPersReqNum");
    personLabel->setBuddy(dbcPersReqNum);
    g->addWidget(dbcPersReqNum, 0, 1);
    g->addWidget(debitLabel("lblAcct", QStringLiteral("Account Code"), elPersDebit), 0, 2);
    dbcAcct0 = forms::named(new forms::DataCombo(elPersDebit), "dbcAcct", 0);
    g->addWidget(dbcAcct0, 0, 3);
    lblIStatus = debitLabel("lblIStatus", QString(), elPersDebit);
    g->addWidget(lblIStatus, 1, 1);
    lblPersHoursWarning = debitLabel(
        "lblPersHoursWarning", QStringLiteral("Warning: This person has no hours posted!"), elPersDebit);
    lblPersHoursWarning->setStyleSheet(QStringLiteral("color: red"));
    lblPersHoursWarning->setVisible(false);
    g->addWidget(lblPersHoursWarning, 1, 2, 1, 2);
    g->addWidget(debitLabel("Label1", QStringLiteral("Personnel Debits"), elPersDebit), 2, 0, 1, 4);
    dbgPersDebits = forms::named(new forms::Grid(elPersDebit), "dbgPersDebits");
    g->addWidget(dbgPersDebits, 3, 0, 1, 4);
    g->setRowStretch(3, 1);
    g->addWidget(debitLabel("Label8", QStringLiteral("Total:"), elPersDebit), 4, 2, Qt::AlignRight);
    lbTotal = debitLabel("lbTotal", QString(), elPersDebit);
    g->addWidget(lbTotal, 4, 3);
    TabDebits->addTab(elPersDebit, QStringLiteral("&Personnel"));
    elContDebit = forms::named(new QWidget, "elContDebit");
    TabDebits->addTab(elContDebit, QStringLiteral("&Contractor"));

    AdoSelect1 = forms::named(new forms::DataControl(this), "AdoSelect1");
    AdoSelect2 = forms::named(new forms::DataControl(this), "AdoSelect2");
    AdoAdjustments = forms::named(new forms::DataControl(this), "AdoAdjustments");
    for (forms::DataControl* d : {AdoSelect1, AdoSelect2, AdoAdjustments}) {
        d->setVisible(false);
        connect(d, &forms::DataControl::error, this, [](long number, const QString&, bool& cancelDisplay) {
            cancelDisplay = IgnoreAdodcError(number);
        });
    }

    dbcPersReqNum->setRowSource(AdoSelect1->rows());
    const std::pair<const char*, const char*> personColumns[] = {{"Name", "LnFn"},
                                                                 {"RResourceID", "RResourceID"},
                                                                 {"Req. #", "RequestNumber"},
                                                                 {"IncidentID", "IncidentID"},
                                                                 {"PersonID", "PersonID"},
                                                                 {"ResourceID", "ResourceID"},
                                                                 {"Agency", "AgencyCode"},
                                                                 {"PStatus", "PStatus"},
                                                                 {"EAddress1", "EAddress1"},
                                                                 {"AcctID", "AccountingID"},
                                                                 {"SSN", "SSN"},
                                                                 {"AcctCode", "AccountingCode"}};
    for (const auto& [caption, field] : personColumns)
        dbcPersReqNum->list()->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    // The number stays in the row for the dump's masking, never on screen.
    dbcPersReqNum->list()->column(QStringLiteral("SSN"))->setVisible(false);
    dbcPersReqNum->setListField(QStringLiteral("LnFn"));
    dbcPersReqNum->setBoundColumn(QStringLiteral("PersonID"));
    // Keys stay in the rows, out of sight.
    dbcPersReqNum->setShownColumns({QStringLiteral("RequestNumber"), QStringLiteral("AgencyCode"),
                                    QStringLiteral("PStatus"), QStringLiteral("AccountingCode")});
    connect(dbcPersReqNum->list(), &forms::Grid::headClick, this,
            [this](int column) { sortList(dbcPersReqNum, column); });
    connect(dbcPersReqNum, &forms::DataCombo::itemChange, this, [this] { personChosen(); });
    connect(dbcAcct0, &forms::DataCombo::itemChange, this, [this] { accountChosen(); });
    for (forms::DataCombo* c : {dbcPersReqNum, dbcAcct0})
        connect(c, &forms::DataCombo::notInList, this,
                [](const QString&, bool& keepText) { keepText = false; });

    addDebitColumns(dbgPersDebits, {{"", "", false},
                                    {"PersonID", "PersonID", false},
                                    {"PersonsDebitID", "PersonsDebitID", false},
                                    {"* Activity Date", "ActivityDT", true},
                                    {"* Commodity", "Description", true},
                                    {"AcctID", "AccountingID", false},
                                    {"* Purchase Amount", "Amt", true},
                                    {"InvoiceID", "InvoiceID", false}});
    dbgPersDebits->setAllowAddNew(true);
    dbgPersDebits->setAllowDelete(false); // deletes go through tbDelete and its invoice check
    dbgPersDebits->setRecordSelectors(true);
    dbgPersDebits->setRowSource(AdoAdjustments->rows());
    dbgPersDebits->setEnabled(false);
    lockInvoicedRows(dbgPersDebits, kPersonInvoiceColumn);
    connect(dbgPersDebits, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        debitCellCheck(u.column, u.newValue, u.oldValue, u.cancel, false);
    });
    connect(dbgPersDebits, &forms::Grid::beforeUpdate, this,
            [this](bool& cancel) { beforeRowWrite(cancel); });
    // A debit row is written only with its person set, so no row is left for another person.
    connect(dbgPersDebits, &forms::Grid::afterInsert, this, [this] { ShowPersonTotal(); });
    connect(dbgPersDebits, &forms::Grid::afterUpdate, this, [this] { ShowPersonTotal(); });
    connect(dbgPersDebits, &forms::Grid::afterDelete, this, [this] { ShowPersonTotal(); });
    postEnterAndDown(dbgPersDebits);
    connect(dbgPersDebits, &forms::Grid::postMessage, this, [this](int message) { gridMessage(message); });
    buildContractorTab();
    connect(TabDebits, &QTabWidget::currentChanged, this, [this](int tab) {
        bindTab(tab);
        // The keys go to the page's list, not to the next control after the page left.
        QWidget* start = tab == 0 ? static_cast<QWidget*>(dbcPersReqNum) : dbcContractors0;
        if (start->isVisible() && start->isEnabled()) start->setFocus(Qt::TabFocusReason);
    });
    // The window sees its controls' keys before them: Enter as Tab, which the control in focus
    // takes as its own Tab (a grid moves to the next cell).
    auto* keys = new forms::KeyPreview(this);
    keys->keyDown = [this](int& keyCode, int) {
        if (keyCode != 13 || !CkKeyPadEnterTab->isChecked()) return;
        keyCode = 0;
        forms::sendKey(QApplication::focusWidget(), Qt::Key_Tab);
    };
    elPersDebit->installEventFilter(this);
    elContDebit->installEventFilter(this);
}

bool frmDeductions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == elPersDebit && event->type() == QEvent::MouseButtonPress) ShowPersonTotal();
    if (watched == elContDebit && event->type() == QEvent::MouseButtonPress) ShowContractorTotal();
    return QWidget::eventFilter(watched, event);
}

void frmDeductions::tbFormOpen() {
    if (!gConnection) InitGlobals();
    tbRefresh();
}

void frmDeductions::tbRefresh() {
    SetReloading(true);
    ToldSteps refresh;
    refresh.run([&] { LoadStatusValueItems(dbcPersReqNum->list(), QStringLiteral("PStatus"), true); });
    lbTotal->clear();
    refresh.run([&] {
        LookupArray& accounts = lookupArray(LookupKind::AccountingCodes);
        LoadLookupArray(LookupKind::AccountingCodes, accounts, !gManageAll);
        SetupLookupCombo(dbcAcct0, accounts, LookupKind::AccountingCodes, 0, !gManageAll);
        SetupLookupCombo(dbcAcct1, accounts, LookupKind::AccountingCodes, 0, !gManageAll);
    });
    refresh.run([&] {
        const QVariant code = lookupArray(LookupKind::Incidents).value(gIncidentRow, incAccountingCode);
        dbcAcct0->setText(vb::IsNull(code) ? QString() : vb::CStr(code));
        dbcAcct1->setText(vb::IsNull(code) ? QString() : vb::CStr(code));
    });
    refresh.run([&] { bindTab(TabDebits->currentIndex()); });
    SetReloading(false);
}

void frmDeductions::bindTab(int tab) {
    for (forms::DataControl* d : {AdoSelect1, AdoSelect2, AdoAdjustments})
        d->setConnection(gConnection);
    if (tab == 1) {
        bindContractorTab();
        return;
    }
    const BoundStatement people = PersonDebitListStatement(gManageAll, gMSDE, gIncidentID);
    const BoundStatement none = PersonDebitsStatement(0);
    const QString nobody = QStringLiteral("SELECT * FROM Persons WHERE PersonID = 0");
    const std::pair<forms::DataControl*, BoundStatement> sources[] = {
        {AdoSelect1, people}, {AdoSelect2, {nobody, {}}}, {AdoAdjustments, none}};
    m_listParams = people.params;
    for (const auto& [control, statement] : sources) {
        forms::setTag(control, statement.sql);
        control->open(statement.sql, statement.params);
    }
    dbcPersReqNum->rebind();
    dbcPersReqNum->setText(QString());
    RebindDebitGrid();
    dbgPersDebits->setEnabled(false);
    lblPersHoursWarning->setVisible(false);
    lblIStatus->clear();
}

// The debits statement of either tab into the one recordset both grids show, open for edits.
bool frmDeductions::openDebits(const BoundStatement& statement, forms::Grid* grid) {
    if (!AdoAdjustments->open(statement.sql, statement.params)) return false;
    grid->rebind();
    return true;
}

bool frmDeductions::RebindDebitGrid() {
    const BoundStatement debits = PersonDebitsStatement(dbcPersReqNum->boundText());
    return openDebits(debits, dbgPersDebits);
}

void frmDeductions::personChosen() {
    // Debits that could not be read leave the page showing the person before.
    if (!RebindDebitGrid()) return;
    ShowPersonTotal();
    dbgPersDebits->setEnabled(true);
    // Hours that could not be read are told, not taken for none.
    ToldSteps hours;
    hours.run([&] { lblPersHoursWarning->setVisible(!PersonHasHours(dbcPersReqNum->boundText())); });
    const QVariant status = dbcPersReqNum->columnValue(QStringLiteral("PStatus"));
    lblIStatus->setText(dbcPersReqNum->list()->column(QStringLiteral("PStatus"))
                            ? dbcPersReqNum->list()->column(QStringLiteral("PStatus"))->translated(status)
                            : (vb::IsNull(status) ? QString() : status.toString()));
    const bool editable = PersonDebitsEditable(status);
    dbgPersDebits->setGridColors(editable ? palette().color(QPalette::Base) : QColor(224, 224, 224),
                                 palette().color(QPalette::Text));
    for (int i = 0; i < dbgPersDebits->columnCount(); ++i)
        dbgPersDebits->column(i)->setLocked(!editable);
    const QVariant code = dbcPersReqNum->columnValue(QStringLiteral("AccountingCode"));
    dbcAcct0->setText(vb::IsNull(code) ? QString() : vb::CStr(code));
    const QVariant acct = dbcPersReqNum->columnValue(QStringLiteral("AccountingID"));
    setAccount(0, dbcAcct0->text().isEmpty() || vb::IsNull(acct) ? -1 : vb::CLng(acct));
}

void frmDeductions::accountChosen() {
    const QVariant id = (TabDebits->currentIndex() == 1 ? dbcAcct1 : dbcAcct0)->boundText();
    if (!vb::IsNull(id)) setAccount(TabDebits->currentIndex() == 1 ? 1 : 0, vb::CLng(id));
}

void frmDeductions::setAccount(int tab, qint32 accountingID) {
    m_accountingID[tab] = accountingID;
    gAccountingID = accountingID;
}

// Both grids take typed text in capitals and refuse an empty activity date; the date must pass
// the tab's own rules, each with its own message.
void frmDeductions::debitCellCheck(int column, QVariant& newValue, const QVariant& oldValue, bool& cancel,
                                   bool contractor) {
    QString text = newValue.isNull() ? QString() : newValue.toString().toUpper();
    if (newValue.typeId() == QMetaType::QString) newValue = text;
    if (column != kDebitDateColumn) return;
    if (text.isEmpty()) {
        forms::msgBox(QStringLiteral("You must enter an activity date."), forms::Buttons::OK,
                      forms::Icon::Exclamation, ProgramTitle() + QStringLiteral(": Error"));
        newValue = QVariant();
        return;
    }
    const QVariant date = MaskToDateValue(text, false);
    const QDate d = vb::IsDate(date) ? vb::CDate(date).date() : QDate(1899, 12, 30);
    if (!m_business) m_business.emplace();
    bool stands = m_business->CompareIncStartDate(d);
    if (contractor) {
        // All three rules are asked, each with its own message.
        const bool afterHire = m_business->CompareHireDate(d, m_hireDate);
        const bool afterInvoice = m_business->CompareInvoiceDate(d, m_lastInvoiceDate);
        stands = stands && afterHire && afterInvoice;
    }
    if (stands) {
        newValue = vb::IsDate(date) ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
        return;
    }
    newValue = oldValue;
    cancel = true;
}

// Both tabs check a row the same way, each with its own messages.
bool frmDeductions::checkDebitRow(forms::Grid* grid, QString (*rowError)(const QVariant&, const QVariant&)) {
    mbool_IsError = false;
    const QString message = rowError(grid->column(QStringLiteral("* Purchase Amount"))->value(),
                                     grid->column(QStringLiteral("* Activity Date"))->value());
    if (message.isEmpty()) return mbool_IsError;
    vReturn = forms::msgBox(message, forms::Buttons::OKCancel, forms::Icon::None, ProgramTitle()) ==
              forms::Answer::OK;
    mbool_IsError = true;
    return mbool_IsError;
}

bool frmDeductions::CheckPersonDebitRow() {
    return checkDebitRow(dbgPersDebits, PersonDebitRowError);
}

void frmDeductions::beforeRowWrite(bool& cancel) {
    if (TabDebits->currentIndex() != 0) return;
    if (CheckPersonDebitRow() || vb::IsNull(dbcPersReqNum->boundText())) {
        cancel = true;
        return;
    }
    // A debit invoiced since the grid was read is no longer changed: the row is put back. (The
    // write itself also requires the invoice as read.)
    const int row = dbgPersDebits->row();
    if (row < debitRows()) {
        bool invoiced = false;
        try {
            invoiced = PersonDebitInvoiced(dbgPersDebits->cellValue(row, kPersonDebitIdColumn));
        } catch (const std::exception&) {
            invoiced = false; // the write reports the failure
        }
        if (invoiced) {
            forms::msgBox(QStringLiteral("Cannot change an item already on an original invoice."),
                          forms::Buttons::OK, forms::Icon::Information,
                          ProgramTitle() + QStringLiteral(": Action Not Allowed"));
            cancel = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    dbgPersDebits->cancelUpdate();
                    RebindDebitGrid();
                    ShowPersonTotal();
                },
                Qt::QueuedConnection);
            return;
        }
    }
    // Every save stores the row under a new key, for the chosen person and account.
    try {
        dbgPersDebits->setColumnValue(2, GetNextNumber(QStringLiteral("PersonsDebit")));
    } catch (const std::exception& e) {
        forms::msgBox(QString::fromUtf8(e.what()), forms::Buttons::OK, forms::Icon::Information,
                      ProgramTitle() + QStringLiteral(": Error"));
        cancel = true;
        return;
    }
    dbgPersDebits->setColumnValue(1, vb::CLng(dbcPersReqNum->boundText()));
    dbgPersDebits->setColumnValue(kDebitAcctColumn, m_accountingID[0]);
}

// Enter in the last column moves on as Tab does; elsewhere it writes the row and goes to the
// next one, round to the first.
void frmDeductions::enterInGrid(forms::Grid* grid, int tabColumn, void (frmDeductions::*showTotal)()) {
    if (grid->col() == tabColumn) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(grid, &tab);
        return;
    }
    grid->update();
    (this->*showTotal)();
    if (mbool_IsError) return;
    const int next = grid->row() + 1;
    grid->setRow(next >= grid->rowCount() ? 0 : next);
}

void frmDeductions::gridMessage(int message) {
    // A row still to be written is checked by its write, which Enter and leaving the row run,
    // and the new row's empty line holds nothing to check: either would say the same thing twice.
    const bool emptyNewRow = dbgPersDebits->row() >= debitRows();
    // A row its write refused stays as edited: the check has said why.
    if (dbgPersDebits->rowRefused()) return;
    if (!dbgPersDebits->hasPendingChanges() && !emptyNewRow && CheckPersonDebitRow()) return;
    ShowPersonTotal();
    if (message == 40) dbgPersDebits->setCol(1);
    if (message != 13) return;
    enterInGrid(dbgPersDebits, kDebitAcctColumn, &frmDeductions::ShowPersonTotal);
    dbgPersDebits->setCol(0);
}

// The stored debits shown; the grid's row past them is a new one.
int frmDeductions::debitRows() const {
    const forms::RecordsetRowSource* rows = AdoAdjustments->rows();
    return rows ? rows->rowCount() : 0;
}

// The grid of either tab shows the rows of the one recordset; its total is theirs.
QString frmDeductions::shownTotalText() const {
    QVariantList amounts;
    if (forms::RecordsetRowSource* rows = AdoAdjustments->rows()) {
        const int field = rows->fieldIndex(QStringLiteral("Amt"));
        if (field >= 0)
            for (int r = 0; r < rows->rowCount(); ++r)
                amounts << rows->value(r, field);
    }
    return DebitTotalText(DebitTotal(amounts));
}

void frmDeductions::ShowPersonTotal() {
    lbTotal->setText(shownTotalText());
}

void frmDeductions::tbSave() {
    (TabDebits->currentIndex() == 1 ? dbgContDebits : dbgPersDebits)->update();
}

void frmDeductions::tbDelete() {
    const bool contractor = TabDebits->currentIndex() == 1;
    forms::Grid* grid = contractor ? dbgContDebits : dbgPersDebits;
    const int row = grid->row();
    if (!grid->hasFocus() || row < 0 || row >= debitRows()) return;
    const QVariant id = grid->cellValue(row, contractor ? kAdjustmentIdColumn : kPersonDebitIdColumn);
    if (vb::IsNull(id)) return;
    try {
        // A row shown invoiced is refused at once; one invoiced since the grid was read is kept
        // by the delete itself.
        const bool deleted = !AdjustmentInvoiced(grid->cellValue(row, contractor ? kAdjustmentInvoiceColumn
                                                                                 : kPersonInvoiceColumn)) &&
                             (contractor ? DeleteContractorAdjustment(id) : DeletePersonDebit(id));
        if (!deleted)
            forms::msgBox(QStringLiteral("Cannot delete an item already on an original invoice."),
                          forms::Buttons::OK, forms::Icon::Information,
                          ProgramTitle() + QStringLiteral(": Action Not Allowed"));
    } catch (const std::exception& e) {
        forms::msgBox(QString::fromUtf8(e.what()), forms::Buttons::OK, forms::Icon::Information,
                      ProgramTitle() + QStringLiteral(": Error tbDelete"));
    }
    // Read again either way: a refused row then shows its invoice.
    grid->cancelUpdate();
    if (contractor)
        RebindContractorGrid();
    else
        RebindDebitGrid();
    if (grid->rowCount() > 0) grid->setRow(std::min(row, grid->rowCount() - 1));
    grid->setFocus();
    if (contractor)
        ShowContractorTotal();
    else
        ShowPersonTotal();
}

void frmDeductions::tbFormClose() {}

void frmDeductions::buildContractorTab() {
    auto* g = new QGridLayout(elContDebit);
    auto* fraType = forms::named(new QGroupBox(QStringLiteral("Select Type"), elContDebit), "fraType");
    auto* types = new QHBoxLayout(fraType);
    const char* captions[] = {"Contract Equipment", "Contract Crews", "Other Contracts"};
    for (int i = 0; i < 3; ++i) {
        optType[i] = forms::named(new QRadioButton(QString::fromLatin1(captions[i]), fraType), "optType", i);
        types->addWidget(optType[i]);
        connect(optType[i], &QRadioButton::clicked, this, [this, i] { typeChosen(i); });
    }
    optType[0]->setChecked(true);
    g->addWidget(fraType, 0, 0, 1, 4);
    QLabel* contractorLabel = debitLabel("Label6", QStringLiteral("Contractor &Name"), elContDebit);
    g->addWidget(contractorLabel, 1, 0);
    dbcContractors0 = forms::named(new forms::DataCombo(elContDebit), "dbcContractors", 0);
    contractorLabel->setBuddy(dbcContractors0);
    g->addWidget(dbcContractors0, 1, 1);
    g->addWidget(debitLabel("Label3", QStringLiteral("Contract Resource"), elContDebit), 2, 0);
    dbcContractors1 = forms::named(new forms::DataCombo(elContDebit), "dbcContractors", 1);
    g->addWidget(dbcContractors1, 2, 1);
    g->addWidget(debitLabel("lblAcct", QStringLiteral("Account Code"), elContDebit), 1, 2);
    dbcAcct1 = forms::named(new forms::DataCombo(elContDebit), "dbcAcct", 1);
    g->addWidget(dbcAcct1, 1, 3);
    g->addWidget(debitLabel("Label2", QStringLiteral("Contractor Debits"), elContDebit), 3, 0, 1, 4);
    dbgContDebits = forms::named(new forms::Grid(elContDebit), "dbgContDebits");
    g->addWidget(dbgContDebits, 4, 0, 1, 4);
    g->setRowStretch(4, 1);
    g->addWidget(debitLabel("lblAdditions", QStringLiteral("Additions"), elContDebit), 5, 0);
    txtInstructions = forms::named(new QPlainTextEdit(elContDebit), "txtInstructions");
    txtInstructions->setMaximumHeight(50);
    g->addWidget(txtInstructions, 5, 1);
    g->addWidget(debitLabel("Label4", QStringLiteral("Total:"), elContDebit), 5, 2, Qt::AlignRight);
    lbContTotal = debitLabel("lbContTotal", QString(), elContDebit);
    g->addWidget(lbContTotal, 5, 3);

    dbcContractors0->setRowSource(AdoSelect1->rows());
    const std::pair<const char*, const char*> contractorColumns[] = {{"Contractor ID", "ContractorID"},
                                                                     {"Contractor Name", "ContractorName"},
                                                                     {"Contractor Number", "ContractorNum"},
                                                                     {"Incident ID", "IncidentID"}};
    for (const auto& [caption, field] : contractorColumns)
        dbcContractors0->list()->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    dbcContractors0->setListField(QStringLiteral("ContractorName"));
    dbcContractors0->setBoundColumn(QStringLiteral("ContractorID"));
    // Neither keys nor the contractor's EIN on screen.
    dbcContractors0->setShownColumns({});
    dbcContractors1->setRowSource(AdoSelect2->rows());
    const std::pair<const char*, const char*> resourceColumns[] = {{"Name", "Name"},
                                                                   {"CContractorID", "CContractorID"},
                                                                   {"EEquipmentID", "EEquipmentID"},
                                                                   {"AcctID", "AccountingID"},
                                                                   {"AcctCode", "AccountingCode"},
                                                                   {"UniqueID, Request #", "Info"},
                                                                   {"Tovan Name", "Name"},
                                                                   {"Model", "Model"},
                                                                   {"RequestNumber", "RequestNumber"},
                                                                   {"HireDate", "AssignDate"}};
    for (const auto& [caption, field] : resourceColumns)
        dbcContractors1->list()->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    dbcContractors1->list()->column(9)->setNumberFormat(QStringLiteral("Short Date"));
    dbcContractors1->setListField(QStringLiteral("Info"));
    dbcContractors1->setBoundColumn(QStringLiteral("EEquipmentID"));
    dbcContractors1->setShownColumns({QStringLiteral("Name"), QStringLiteral("AccountingCode"),
                                      QStringLiteral("Model"), QStringLiteral("AssignDate")});
    connect(dbcContractors0->list(), &forms::Grid::headClick, this,
            [this](int column) { sortList(dbcContractors0, column); });
    // The contractor's resources are looked for when one is chosen (from the list, or typed and
    // left), not when the list is opened.
    connect(dbcContractors0, &forms::DataCombo::itemChange, this, [this] { fRebindEquipment(); });
    connect(dbcContractors1, &forms::DataCombo::itemChange, this, [this] { resourceChosen(); });
    connect(dbcAcct1, &forms::DataCombo::itemChange, this, [this] { accountChosen(); });
    for (forms::DataCombo* c : {dbcContractors0, dbcContractors1, dbcAcct1})
        connect(c, &forms::DataCombo::notInList, this,
                [](const QString&, bool& keepText) { keepText = false; });

    addDebitColumns(dbgContDebits, {{"ContractorAdjustmentID", "ContractorAdjustmentID", false},
                                    {"ContractorID", "ContractorID", false},
                                    {"Equipment ID", "EquipmentID", false},
                                    {"* Activity Date", "ActivityDT", true},
                                    {"* Commodity", "Description", true},
                                    {"ResourceID", "ResourceID", false},
                                    {"* Purchase Amount", "Amt", true},
                                    {"AcctID", "AccountingID", false},
                                    {"InvoiceID", "InvoiceID", false}});
    dbgContDebits->setAllowDelete(false); // deletes go through tbDelete and its invoice check
    dbgContDebits->setRecordSelectors(true);
    dbgContDebits->setRowSource(AdoAdjustments->rows());
    lockInvoicedRows(dbgContDebits, kAdjustmentInvoiceColumn);
    connect(dbgContDebits, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        debitCellCheck(u.column, u.newValue, u.oldValue, u.cancel, true);
    });
    connect(dbgContDebits, &forms::Grid::beforeUpdate, this,
            [this](bool& cancel) { beforeContractorRowWrite(cancel); });
    connect(dbgContDebits, &forms::Grid::afterInsert, this, [this] { ShowContractorTotal(); });
    connect(dbgContDebits, &forms::Grid::afterUpdate, this, [this] { ShowContractorTotal(); });
    postEnterAndDown(dbgContDebits);
    connect(dbgContDebits, &forms::Grid::postMessage, this,
            [this](int message) { contractorGridMessage(message); });
    setContractorGridUsable(false);
}

void frmDeductions::sortList(forms::DataCombo* combo, int column) {
    forms::GridColumn* c = combo->list()->column(column);
    if (!c) return;
    RebindComboKeepValue(combo, [&] {
        const QString sql = SetOrderBy(forms::tag(AdoSelect1), c->dataField(), true);
        AdoSelect1->open(sql, m_listParams);
    });
}

void frmDeductions::setContractorGridUsable(bool usable) {
    dbgContDebits->setEnabled(usable);
    dbgContDebits->setAllowAddNew(usable);
}

void frmDeductions::bindContractorTab() {
    optType[0]->setChecked(true);
    typeChosen(0);
    const BoundStatement contractors = ContractorListStatement(gManageAll, gIncidentID);
    m_listParams = contractors.params;
    const QString resources =
        QStringLiteral("SELECT * FROM qryContractorEquip LEFT JOIN L_Status ON qryContractorEquip.Status = "
                       "L_Status.Code WHERE (((L_Status.Dalvo)=") +
        (gMSDE ? QStringLiteral("1") : QStringLiteral("True")) +
        QStringLiteral(") or qryContractorEquip.Status Is Null or qryContractorEquip.Status = '')");
    const std::pair<forms::DataControl*, BoundStatement> sources[] = {
        {AdoSelect1, contractors},
        {AdoSelect2, {resources, {}}},
        {AdoAdjustments, ContractorAdjustmentsStatement({})}};
    for (const auto& [control, statement] : sources) {
        forms::setTag(control, statement.sql);
        control->open(statement.sql, statement.params);
    }
    txtInstructions->setPlainText(
        QStringLiteral("To post additions, use a negative sign in front of the Purchase "
                       "Amount (i.e. -25.95).  This will print on the OF286 in Block 27 "
                       "Additions."));
    dbcContractors0->rebind();
    dbcContractors1->rebind();
    dbcContractors0->setText(QString());
    dbcContractors1->setText(QString());
    RebindContractorGrid();
}

void frmDeductions::typeChosen(int type) {
    gContractType = static_cast<qint16>(type);
    dbcContractors1->list()->column(5)->setCaption(type == 0 ? QStringLiteral("UniqueID, Request #")
                                                             : QStringLiteral("Name, Request #"));
    // Emptied as unchosen, so that choosing the same contractor again is a choice.
    dbcContractors0->setBoundText(QVariant());
    dbcContractors1->setBoundText(QVariant());
    dbcContractors1->setEnabled(true);
    setContractorGridUsable(false);
    RebindContractorGrid();
}

void frmDeductions::fRebindEquipment() {
    const WorkingGuard working;
    const BoundStatement resources =
        ContractorResourcesStatement(GetComboBoundText(dbcContractors0), gContractType);
    bool opened = false;
    bool none = true;
    RebindComboKeepValue(dbcContractors1, [&] {
        opened = AdoSelect2->open(resources.sql, resources.params);
        none = !AdodcHasRecords(AdoSelect2, true);
    });
    // Resources that could not be read are not "none": the page keeps the contractor before.
    if (!opened) return;
    if (none) {
        forms::msgBox(QStringLiteral("This Contractor doesn't have Resources on file"), forms::Buttons::OK,
                      forms::Icon::Critical, ProgramTitle() + QStringLiteral(": Error"));
        setContractorGridUsable(false);
        dbcContractors1->setText(QString());
        dbcContractors1->setEnabled(false);
    } else {
        setContractorGridUsable(true);
        dbcContractors1->setEnabled(true);
    }
    RebindContractorGrid();
    ShowContractorTotal();
}

void frmDeductions::resourceChosen() {
    const WorkingGuard working;
    if (!RebindContractorGrid()) {
        dbcContractors1->refusePick();
        return;
    }
    ShowContractorTotal();
    const QVariant code = dbcContractors1->columnValue(QStringLiteral("AccountingCode"));
    dbcAcct1->setText(vb::IsNull(code) ? QString() : vb::CStr(code));
    const QVariant acct = dbcContractors1->columnValue(QStringLiteral("AccountingID"));
    setAccount(1, dbcAcct1->text().isEmpty() || vb::IsNull(acct) ? -1 : vb::CLng(acct));
    const QVariant hired = dbcContractors1->columnValue(QStringLiteral("AssignDate"));
    m_hireDate =
        vb::IsDate(hired) ? vb::CDate(hired).date().toString(QStringLiteral("MM/dd/yyyy")) : QString();
    gHireDate = m_hireDate;
    dbgContDebits->setFocus();
}

bool frmDeductions::RebindContractorGrid() {
    const QVariant equipment = dbcContractors1->text().isEmpty() ? QVariant() : dbcContractors1->boundText();
    // The last invoiced day first: a day no debit may be dated on or before that could not be
    // read leaves the page on the resource before, as would debits that could not be read.
    QString lastInvoice;
    if (!vb::IsNull(equipment)) {
        try {
            lastInvoice = GetLastEquipInvoiceDate(vb::CLng(equipment));
        } catch (const std::exception& e) {
            TellError(e);
            return false;
        }
    }
    const BoundStatement adjustments = ContractorAdjustmentsStatement(equipment);
    if (!openDebits(adjustments, dbgContDebits)) return false;
    m_lastInvoiceDate = lastInvoice;
    if (!vb::IsNull(equipment)) gLastInvoiceDate = lastInvoice;
    return true;
}

bool frmDeductions::CheckContractorDebitRow() {
    return checkDebitRow(dbgContDebits, ContractorDebitRowError);
}

void frmDeductions::beforeContractorRowWrite(bool& cancel) {
    const QVariant equipment = dbcContractors1->boundText();
    if (CheckContractorDebitRow() || vb::IsNull(equipment)) {
        cancel = true;
        return;
    }
    try {
        dbgContDebits->setColumnValue(kAdjustmentIdColumn,
                                      GetNextNumber(QStringLiteral("ContractorAdjustments")));
        dbgContDebits->setColumnValue(1, vb::CLng(dbcContractors0->boundText()));
        dbgContDebits->setColumnValue(2, vb::CLng(equipment));
        dbgContDebits->setColumnValue(5, ResourceOfEquipment(equipment));
    } catch (const std::exception& e) {
        forms::msgBox(QString::fromUtf8(e.what()), forms::Buttons::OK, forms::Icon::Information,
                      ProgramTitle() + QStringLiteral(": Error"));
        cancel = true;
        return;
    }
    dbgContDebits->setColumnValue(7, m_accountingID[1]);
}

void frmDeductions::contractorGridMessage(int message) {
    ShowContractorTotal();
    if (mbool_IsError) return;
    if (message == 40) dbgContDebits->setCol(1);
    if (message != 13) return;
    enterInGrid(dbgContDebits, kAdjustmentInvoiceColumn, &frmDeductions::ShowContractorTotal);
    dbgContDebits->setCol(1);
    dbgContDebits->setFocus();
}

void frmDeductions::ShowContractorTotal() {
    lbContTotal->setText(shownTotalText());
}

void frmDeductions::tbLogDump() {
    forms::writeControlDump(this, gDumpFolder,
                            {{QStringLiteral("Me.Caption"), windowTitle()},
                             {QStringLiteral("Me.Tag"), forms::tag(this)},
                             {QStringLiteral("vReturn"), vReturn},
                             {QStringLiteral("mbool_IsError"), mbool_IsError}});
}

void RegisterDebitForms() {
    RegisterForm(QStringLiteral("frmDeductions"), [] { return new frmDeductions; });
}

} // namespace dalvo
