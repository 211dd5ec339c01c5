/*
 * Reads, adds, changes and deletes rows of the AdminOffice table through two windows that share
 * one set of entry boxes. A save passes from the boxes through entry() into an OfficeEntry and on
 * to AddOffice or EditOffice; those throw, and the windows catch the error and show it. In the
 * office window tbFormOpen sets the connection and the query that every later requery relies on,
 * and mAdminOfficeID holds which office the panel edits. The pop-up only adds, and hands the new
 * key out by its signal. Both save handlers ask refuseOnLegacyFile before they write.
 */
#include "dalvo/contracts/offices.h"

#include "dalvo/contracts/dbops.h"
#include "dalvo/contracts/entry.h"
#include "dalvo/contracts/formparts.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/stopwatch.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dalvo::contracts {

namespace {

void showDbError(const DbError& e) {
    forms::msgBox(QStringLiteral("Number: ") + QString::number(e.number()) + CrLf() +
                      QStringLiteral("Description: ") + e.description(),
                  forms::Buttons::OK, forms::Icon::Information, Titled(QStringLiteral(": Error")));
}

} // namespace

// The number is taken and the row inserted between the opening of one transaction and its commit,
// and a failure in either step leaves before the commit. The key is therefore returned only for an
// office that was committed.
qint32 AddOffice(const OfficeEntry& o) {
    ado::Transaction tx(gConnection);
    if (!tx.ok()) raiseFromConnection();
    qint32 id = -1;
    try {
        id = GetNextNumber(QStringLiteral("AdminOffice"));
        Exec(QStringLiteral(
                 "INSERT INTO AdminOffice (AdminOfficeID, Name, Addr1, Addr2, City, State, Zip) VALUES "
                 "(?, ?, ?, ?, ?, ?, ?)"),
             {id, o.name, o.addr1, o.addr2, o.city, o.state, o.zip});
    } catch (const std::exception& e) {
        // Whatever went wrong leaves as a DbError, the one kind of error the callers have to show.
        throw asDbError(e);
    }
    // The commit can fail by itself after a good insert; the key must not reach the caller then.
    if (!tx.commit()) raiseFromConnection();
    return id;
}

// The values are bound by position, so their order has to follow the SET list, with the key last
// for the WHERE. A key that matches no row changes nothing.
void EditOffice(qint32 officeID, const OfficeEntry& o) {
    Exec(QStringLiteral("UPDATE AdminOffice SET Name = ?, Addr1 = ?, Addr2 = ?, City = ?, State = ?, Zip = ? "
                        "WHERE AdminOfficeID = ?"),
         {o.name, o.addr1, o.addr2, o.city, o.state, o.zip, officeID});
}

// The checks run in a fixed order: the cell must hold a usable number before it is converted, and
// the office must exist before its agreements are looked for. A cell that is null, "", "abc", 0 or
// -1 stops at the first check, without a query.
OfficeRefusal OfficeDeleteRefusal(const QVariant& cell) {
    if (vb::IsNull(cell) || TextOf(cell).isEmpty() || !vb::IsNumeric(cell) || vb::CDbl(cell) <= 0)
        return {QStringLiteral("Cannot find a valid Admin Office."), QStringLiteral(": Delete Error"),
                static_cast<int>(forms::Icon::Exclamation)};
    const qint32 id = vb::CLng(cell);
    // The grid shows the rows as they were last read, so the office may have gone from the table
    // since.
    if (!Exists(QStringLiteral("SELECT AdminOfficeID FROM AdminOffice WHERE AdminOfficeID = ?"), {id}))
        return {QStringLiteral("Could not find selected Admin Office.  Try again."),
                QStringLiteral(": Admin Office Not Found"), static_cast<int>(forms::Icon::Information)};
    if (Exists(QStringLiteral("SELECT AgreementID FROM Agreement WHERE AdminOfficeID = ?"), {id}))
        return {QStringLiteral("Selected Admin Office is assigned to agreements."),
                QStringLiteral(": Cannot Delete Admin Office"), static_cast<int>(forms::Icon::Critical)};
    // An empty text is the sign that the delete may go ahead; tbDelete tests nothing else.
    return {};
}

// The index in box is a contract with the other methods: 0 to 3 are name, two address lines and
// city, 4 is the zip. The state combo sits on grid row 4, which puts box[4] on row 5.
void OfficeBoxes::build(QWidget* parent) {
    auto* g = new QGridLayout(parent);
    const char* labels[] = {"* Office Name", "* Address 1", "Address 2", "* City"};
    for (int i = 0; i < 4; ++i)
        box[i] = AddBox(parent, g, i, 0, QLatin1String(labels[i]), QStringLiteral("mskOffice"), i,
                        QStringLiteral(">"), 30);
    AddLabel(parent, g, 4, 0, QStringLiteral("* ST"));
    dbcState = forms::named(new forms::DataCombo(parent), "dbcState");
    g->addWidget(dbcState, 4, 1);
    box[4] = AddBox(parent, g, 5, 0, QStringLiteral("* Zip"), QStringLiteral("mskOffice"), 4,
                    QStringLiteral("99999-9999"));
    // Text that matches no state is not kept, so the combo cannot hold an invented one.
    QObject::connect(dbcState, &forms::DataCombo::notInList, parent,
                     [](const QString&, bool& keep) { keep = false; });
    // The handler captures the combo's pointer by value instead of this, so it does not depend on
    // where the OfficeBoxes struct lives.
    forms::DataCombo* state = dbcState;
    QObject::connect(dbcState, &forms::DataCombo::keyUp, parent, [state](int key, int shift) {
        ComboAutoComplete(state, key, lookupArray(LookupKind::States), 0, shift);
    });
    SetupLookupCombo(dbcState, lookupArray(LookupKind::States), LookupKind::States, 0);
}

// An empty box gives an empty string, any other its text in upper case; the state is taken as the
// combo shows it. The order must match the fields of OfficeEntry, where the state comes before the
// zip.
OfficeEntry OfficeBoxes::entry() const {
    const auto text = [](forms::MaskedEdit* b) { return b->isEmpty() ? QString() : b->text().toUpper(); };
    return {text(box[0]), text(box[1]), text(box[2]), text(box[3]), dbcState->text(), text(box[4])};
}

// True means the save has to stop, as with refuseOnLegacyFile, so callers can chain the two with
// ||.
bool OfficeBoxes::refuseWithoutZip() const {
    if (!box[4]->isEmpty()) return false;
    // The zip is starred as required: an office without one would be saved without a word.
    forms::msgBox(QStringLiteral("Please enter the Zip."), forms::Buttons::OK, forms::Icon::Exclamation,
                  Titled(QStringLiteral(": Zip Required")));
    // Entered as by Tab: its empty places selected, typing starts at the first.
    box[4]->setFocus(Qt::TabFocusReason);
    return true;
}

bool OfficeBoxes::refuseOnLegacyFile() const {
    if (gMSDE) return false;
    forms::msgBox(QStringLiteral("Payment offices are kept only on a server database. This database is a "
                                 "single file: the office was not saved."),
                  forms::Buttons::OK, forms::Icon::Information, Titled(QStringLiteral(": Office Not Saved")));
    box[0]->setFocus(Qt::OtherFocusReason);
    return true;
}

void OfficeBoxes::clear() {
    for (forms::MaskedEdit* b : box)
        b->clearText();
    dbcState->setText(QString());
}

// ---- the office window ----

frmAdminOffice::frmAdminOffice(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmAdminOffice"));
    setWindowTitle(QStringLiteral("Manage Administrative Office For Payment"));
    forms::setCloseQuestion(this, [this] { return askToClose(); });
    auto* outer = new QVBoxLayout(this);
    auto* title = TitleLabel(QStringLiteral("Manage Administrative Offices For Payment"), this);
    outer->addWidget(title);
    // Index 0 asks for a new office, any other index edits the row the grid stands on.
    outer->addLayout(AddEditButtons(this, [this](int i) { cmdAE_Click(i); }));
    fraAE = forms::named(new QGroupBox(this), "fraAE");
    auto* frame = new QVBoxLayout(fraAE);
    auto* head = new QHBoxLayout;
    lblAE = forms::named(new QLabel(QStringLiteral("  Add Office"), fraAE), "lblAE");
    head->addWidget(lblAE, 1);
    auto* close = forms::named(new QPushButton(QStringLiteral("X"), fraAE), "cmdClose");
    head->addWidget(close);
    frame->addLayout(head);
    auto* fields = new QWidget(fraAE);
    m_boxes.build(fields);
    frame->addWidget(fields);
    auto* save = forms::named(new QPushButton(QStringLiteral("Save"), fraAE), "cmdSave");
    frame->addWidget(save);
    // The panel stays hidden until cmdAE_Click opens it for an add or an edit.
    fraAE->setVisible(false);
    outer->addWidget(fraAE);
    connect(close, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(save, &QPushButton::clicked, this, [this] { cmdSave_Click(); });

    adoCAdminOffice = forms::named(new forms::DataControl(this), "adoCAdminOffice");
    adoCAdminOffice->setVisible(false);
    dbgOffice = forms::named(new forms::Grid(this), "dbgOffice");
    outer->addWidget(dbgOffice, 1);
    // gridValue finds cells by these captions, not by field name. A caption changed here must also
    // change in cmdAE_Click and tbDelete, or they read nothing.
    const std::pair<const char*, const char*> columns[] = {{"AdminOfficeID", "AdminOfficeID"},
                                                           {"Office Name", "Name"},
                                                           {"Address 1", "Addr1"},
                                                           {"Address 2", "Addr2"},
                                                           {"City", "City"},
                                                           {"State", "State"},
                                                           {"Zip", "Zip"}};
    for (const auto& [caption, field] : columns)
        dbgOffice->addColumn(QLatin1String(caption), QLatin1String(field))->setWidth(2000);
    // Hidden from the user but still needed: edit and delete take the office's key from this
    // column.
    dbgOffice->column(0)->setVisible(false);
    dbgOffice->setAllowUpdate(false);
    dbgOffice->setRecordSelectors(true);
    dbgOffice->setRowSource(adoCAdminOffice->rows());
    // The click does not open the panel itself. It posts message 1 to the grid, and the handler
    // below starts the edit, which reads the grid's rows again.
    connect(dbgOffice, &forms::Grid::clicked, this, [this] { dbgOffice->postMsg(1); });
    connect(dbgOffice, &forms::Grid::postMessage, this, [this](int message) {
        if (message == 1) cmdAE_Click(1);
    });
    m_entry.setPages({fraAE});
}

// Serves as the first load and, from tbDelete when there is no main window, as the refresh. The
// query goes into the data control's tag before requery, because requery takes its SQL from there.
void frmAdminOffice::tbFormOpen() {
    if (!gConnection) InitGlobals();
    if (gStopWatch.ScreenEnabled) gStopWatch.StartTimer();
    forms::setTag(adoCAdminOffice,
                  QStringLiteral("SELECT AdminOfficeID, Name, Addr1, Addr2, City, State, Zip FROM "
                                 "AdminOffice ORDER BY Name"));
    adoCAdminOffice->setConnection(gConnection);
    adoCAdminOffice->setCursorType(ado::CursorType::Static);
    adoCAdminOffice->setLockType(ado::LockType::ReadOnly);
    requery();
    SetupGridHeaders(this);
    SetupLookupCombo(m_boxes.dbcState, lookupArray(LookupKind::States), LookupKind::States, 0);
    if (gStopWatch.ScreenEnabled) gStopWatch.StopTimer();
}

bool frmAdminOffice::requery() {
    return RequeryKeepingRow(adoCAdminOffice, dbgOffice, forms::tag(adoCAdminOffice), {}, m_readMark);
}

// An unknown caption or a grid without a current row gives an empty QVariant, which callers have
// to handle like a null cell.
QVariant frmAdminOffice::gridValue(const QString& caption) const {
    const forms::GridColumn* c = dbgOffice->column(caption);
    if (!c || dbgOffice->row() < 0) return {};
    return c->value();
}

// For an edit the list is read again first, so the boxes fill from the row as it is stored now. An
// add leaves mAdminOfficeID alone; the save sets it from the new key.
void frmAdminOffice::cmdAE_Click(int index) {
    // An office that could not be read leaves the panel as it shows.
    if (index != 0 && !requery()) return;
    fClearOffice();
    if (index == 0) {
        lblAE->setText(QStringLiteral("  Add Office Information"));
    } else {
        lblAE->setText(QStringLiteral("  Edit Office Information"));
        const char* captions[] = {"Office Name", "Address 1", "Address 2", "City"};
        for (int i = 0; i < 4; ++i)
            SetMaskedText(m_boxes.box[i], TextOf(gridValue(QLatin1String(captions[i]))));
        m_boxes.dbcState->setText(TextOf(gridValue(QStringLiteral("State"))));
        SetMaskedText(m_boxes.box[4], TextOf(gridValue(QStringLiteral("Zip"))));
        const QVariant id = gridValue(QStringLiteral("AdminOfficeID"));
        // Without a key the id becomes -1, which matches no office in EditOffice.
        mAdminOfficeID = vb::IsNull(id) || TextOf(id).isEmpty() ? -1 : vb::CLng(id);
    }
    fraAE->setVisible(true);
    m_boxes.box[0]->setFocus();
    // Comes last, so that the values just filled in count as saved and only later typing raises
    // the question on closing.
    m_entry.markSaved(0);
}

// Only hides the panel, without asking; the boxes keep their text until the next cmdAE_Click
// clears them.
void frmAdminOffice::cmdClose_Click() {
    fraAE->setVisible(false);
}

bool frmAdminOffice::askToClose() {
    return MayCloseEntryFrame(
        fraAE, m_entry, [this] { cmdSave_Click(); }, this);
}

void frmAdminOffice::closeEvent(QCloseEvent* event) {
    AllowClose(event, this);
}

void frmAdminOffice::cmdSave_Click() {
    if (m_boxes.refuseOnLegacyFile() || m_boxes.refuseWithoutZip()) return;
    try {
        // The caption of the panel decides between insert and update. The add caption must contain
        // "Add" and the edit caption must not.
        if (lblAE->text().contains(QLatin1String("Add")))
            mAdminOfficeID = AddOffice(m_boxes.entry());
        else
            EditOffice(mAdminOfficeID, m_boxes.entry());
    } catch (const std::exception& e) {
        // The panel stays open with its typing and is not marked saved, so the user can try again.
        showDbError(asDbError(e));
        return;
    }
    requery();
    forms::doEvents();
    fClearOffice();
    forms::doEvents();
    // The frame closes, so that its emptied boxes can never be saved over an office.
    fraAE->setVisible(false);
    // The emptied boxes become the saved state, so closing the window does not ask about them.
    m_entry.markSaved(0);
}

// Works on the grid's current row, not on the office open in the panel.
void frmAdminOffice::tbDelete() {
    forms::Hourglass hourglass;
    try {
        const QVariant cell = gridValue(QStringLiteral("AdminOfficeID"));
        const OfficeRefusal refusal = OfficeDeleteRefusal(cell);
        if (!refusal.text.isEmpty()) {
            forms::msgBox(refusal.text, forms::Buttons::OK, static_cast<forms::Icon>(refusal.icon),
                          Titled(refusal.context));
            return;
        }
        // The conversion holds because the refusal above has already turned away null, empty and
        // non-numeric cells.
        Exec(QStringLiteral("DELETE FROM AdminOffice WHERE AdminOfficeID = ?"), {vb::CLng(cell)});
    } catch (const std::exception& e) {
        showDbError(asDbError(e));
        return;
    }
    if (frmMain* main = MainForm())
        main->mnuFileRefresh_Click();
    else
        tbFormOpen();
    // The panel could still show the office just deleted.
    fraAE->setVisible(false);
}

// ---- the pop-up ----

frmOfficePopup::frmOfficePopup(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmOfficePopup"));
    setWindowTitle(QStringLiteral("New Administrative Office for Payment"));
    // These flags give a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* outer = new QVBoxLayout(this);
    auto* frame = forms::named(new QGroupBox(this), "Frame1");
    m_boxes.build(frame);
    outer->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    // The index in the name is the one passed to cmdSave_Click: 1 saves, 0 cancels.
    auto* save = forms::named(new QPushButton(QStringLiteral("Save"), this), "cmdSave", 1);
    auto* cancel = forms::named(new QPushButton(QStringLiteral("Cancel"), this), "cmdSave", 0);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { cmdSave_Click(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdSave_Click(0); });
    setFixedSize(sizeHint());
}

// Cancel closes without a signal. A save emits officeAdded once the office is stored, and the
// pop-up closes only after that.
void frmOfficePopup::cmdSave_Click(int index) {
    if (index == 0) {
        close();
        return;
    }
    if (m_boxes.refuseOnLegacyFile()) {
        // Nothing is written: the selectors end with no office chosen.
        Q_EMIT officeAdded(0);
        return;
    }
    const OfficeEntry office = m_boxes.entry();
    // A save without a name counts as a cancel. It is tested before the zip, so an untouched
    // pop-up closes without a complaint.
    if (office.name.isEmpty()) {
        close();
        return;
    }
    if (m_boxes.refuseWithoutZip()) return;
    qint32 key = 0;
    try {
        key = AddOffice(office);
    } catch (const std::exception& e) {
        // The office typed stays for the next Save: closed, it was lost and had to be typed again.
        showDbError(asDbError(e));
        return;
    }
    Q_EMIT officeAdded(key);
    close();
}

} // namespace dalvo::contracts
