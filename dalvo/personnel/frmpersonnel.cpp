#include "dalvo/personnel/frmpersonnel.h"

#include "corvane/dberror.h"
#include "corvane/delete.h"
#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/personlists.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dalvo {

frmPersonnel::frmPersonnel(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmPersonnel"));
    setWindowTitle(QStringLiteral("Personnel"));
    forms::setCloseQuestion(this, [this] { return askToClose(); });
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Personnel Add / Edit"), this);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(18);
    f.setBold(true);
    title->setFont(f);
    outer->addWidget(title);
    tabAE = forms::named(new QTabWidget(this), QStringLiteral("tabAE"));
    outer->addWidget(tabAE, 1);
    for (int side : {0, 1}) {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        int row = 0;
        if (side == 1) {
            dbcPersonnel = forms::named(new forms::DataCombo(page), QStringLiteral("dbcPersonnel"));
            g->addWidget(new QLabel(QStringLiteral("Select Personnel"), page), 0, 0);
            g->addWidget(dbcPersonnel, 0, 1, 1, 3);
            ++row;
        }
        m_entry[side] =
            new PersonEntryPage(page, g, row, {side, side, side ? 2 : 0, side ? 3 : 1, true, 64, 60});
        m_entry[side]->screenBusy = [this] { return ScreenBusy; };
        InstallRequestKeyFilter(m_entry[side]->requestNumber, true);
        forms::onValidate(m_entry[side]->requestNumber, [this, side](bool&) { requestNumberLeft(side); });
        connect(m_entry[side], &PersonEntryPage::accountChosen, this, [this, side](qint32 id) {
            m_account[side] = id;
            gAccountingID = id;
        });
        connect(m_entry[side]->incident, &forms::DataCombo::itemChange, this,
                [this, side] { incidentChosen(side); });
        auto* buttons = new QVBoxLayout;
        auto* save = forms::named(new QPushButton(QStringLiteral("&Save"), page), QStringLiteral("cmdSave"),
                                  side ? 3 : 1);
        connect(save, &QPushButton::clicked, this, [this, side] { cmdSave_Click(side ? 3 : 1); });
        buttons->addWidget(save);
        if (side == 0) {
            auto* clear =
                forms::named(new QPushButton(QStringLiteral("Clea&r"), page), QStringLiteral("cmdClear"), 1);
            connect(clear, &QPushButton::clicked, this, [this] {
                fClearPersonnelAdd();
                lblSaved->clear();
            });
            buttons->addWidget(clear);
            lblSaved = forms::named(new QLabel(page), QStringLiteral("lblSaved"));
            lblSaved->setWordWrap(true);
            buttons->addWidget(lblSaved);
        }
        buttons->addStretch();
        g->addLayout(buttons, 0, 4, 9, 1);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        tabAE->addTab(page, side ? QStringLiteral("&Edit / Lookup") : QStringLiteral("&Add"));
    }
    adoCPersonnel = forms::named(new forms::DataControl(this), QStringLiteral("adoCPersonnel"));
    adoCPersonnel->setVisible(false);
    connect(
        adoCPersonnel, &forms::DataControl::error, this,
        [](long number, const QString&, bool& cancelDisplay) { cancelDisplay = IgnoreAdodcError(number); });
    dbcPersonnel->setRowSource(adoCPersonnel->rows());
    static const char* const columns[][2] = {{"Name", "LnFn"},       {"Req. #", "RequestNumber"},
                                             {"Kind", "KindCode"},   {"Agency", "AgencyCode"},
                                             {"PStatus", "PStatus"}, {"PersonID", "PersonID"},
                                             {"SSN", "SSN"},         {"ResourceID", "ResourceID"}};
    for (const auto& col : columns)
        dbcPersonnel->list()->addColumn(QString::fromLatin1(col[0]), QString::fromLatin1(col[1]));
    dbcPersonnel->list()->column(QStringLiteral("PersonID"))->setVisible(false);
    dbcPersonnel->list()->column(QStringLiteral("SSN"))->setVisible(false);
    dbcPersonnel->list()->column(QStringLiteral("ResourceID"))->setVisible(false);
    dbcPersonnel->setListField(QStringLiteral("LnFn"));
    dbcPersonnel->setBoundColumn(QStringLiteral("PersonID"));
    dbcPersonnel->setLimitToList(true);
    connect(dbcPersonnel, &forms::DataCombo::notInList, this,
            [](const QString&, bool& keep) { keep = false; });
    connect(dbcPersonnel, &forms::DataCombo::itemChange, this, [this] { personChosen(); });
    ReplaceShownNameOnTyping(
        dbcPersonnel, [this] { return m_personID; }, [this] { fClearPersonUpdate(); });
    connect(dbcPersonnel->list(), &forms::Grid::headClick, this,
            [this](int column) { SortComboList(adoCPersonnel, dbcPersonnel, column); });
    connect(tabAE, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0) addPageChosen();
    });
    m_pages.setPages({tabAE->widget(0), tabAE->widget(1)}, {dbcPersonnel});
}

void frmPersonnel::tbFormOpen() {
    // A refresh loads the person shown over the Edit page and the incident's account over the
    // Add page's: typing there is asked about first. An opening whose reads failed loaded nothing
    // to load over: read again at the next press (the clerk's Save, say), it asks nothing and
    // keeps the Add page's typing, its account with it while the incident is the same.
    if (m_bound &&
        !MayRebindOverTyping(
            2, [this](int page) { return pageChanged(page); }, [this](int page) { savePage(page); }))
        return;
    if (!gConnection) InitGlobals();
    const bool keepAccount = !m_bound && pageChanged(0) && m_incident[0] == gIncidentID;
    const QString account = m_entry[0]->account->text();
    const qint32 accountID = m_account[0];
    const forms::FailedReads reads;
    m_pages.rebindKeepingTyping([&] {
        bindToIncident();
        if (!keepAccount) return;
        m_entry[0]->account->setText(account);
        m_account[0] = gAccountingID = accountID;
    });
    m_bound = !reads.failed() && !(gConnection && gConnection->LinkLost());
}

// Binds lookups, pages and list to the current incident. The order matters: the global incident is
// settled first, then copied to the pages, and only then is the person list read, because its
// query takes gIncidentID.
void frmPersonnel::bindToIncident() {
    ToldSteps binding;
    binding.run([&] { LoadStatusValueItems(dbcPersonnel->list(), QStringLiteral("PStatus"), true); });
    binding.run([] {
        // The categories are loaded once, and must be there before the request number hints are
        // made from them.
        if (gRequestCategories.isEmpty()) LoadRequestCategories();
    });
    for (PersonEntryPage* e : m_entry) {
        e->requestNumber->setToolTip(RequestNumberHint(gRequestCategories));
        e->incident->setVisible(gManageAll);
        e->lblIncident->setVisible(gManageAll);
    }
    // With gManageAll the window starts on the first incident in the lookup: both pages show the
    // name in row 0, and its incident and account IDs become the globals.
    if (gManageAll) {
        LookupArray& incidents = lookupArray(LookupKind::Incidents);
        for (PersonEntryPage* e : m_entry) {
            SetupLookupCombo(e->incident, incidents, LookupKind::Incidents, 3);
            e->incident->setText(vb::Text(incidents.value(0, incIncidentName)));
        }
        gIncidentID = StoredNumber(incidents.value(0, incIncidentID));
        gAccountingID = StoredNumber(incidents.value(0, incAccountingID));
    }
    // Both pages start on the same incident; incidentChosen and fRebindCurrentPerson may later
    // move one page without the other.
    m_incident[0] = m_incident[1] = gIncidentID;
    for (PersonEntryPage* e : m_entry) {
        SetupLookupCombo(e->account, lookupArray(LookupKind::AccountingCodes), LookupKind::AccountingCodes);
        // A refresh leaves what the pages show in these boxes.
        SetupLookupComboKeepingText(e->state, lookupArray(LookupKind::States), LookupKind::States);
        SetupLookupComboKeepingText(e->status, lookupArray(LookupKind::Statuses), LookupKind::Statuses);
        SetupLookupComboKeepingText(e->kind, lookupArray(LookupKind::Kinds), LookupKind::Kinds);
        SetupLookupComboKeepingText(e->agency, lookupArray(LookupKind::Agencies), LookupKind::Agencies);
        SetupLookupComboKeepingText(e->areas, lookupArray(LookupKind::Areas), LookupKind::Areas);
        SetupLookupComboKeepingText(e->classes, lookupArray(LookupKind::Classes), LookupKind::Classes);
    }
    // The account lists were just set up anew, so the Add page's account is filled in again here;
    // the Edit page gets its account when the person is read.
    addPageChosen();
    rebindIncidentOrTell();
    // With an empty list fRebindIncident returns before reading a person, so the Edit page is
    // emptied here.
    if (dbcPersonnel->text().isEmpty()) fClearPersonUpdate();
}

void frmPersonnel::markSaved(int page) {
    m_pages.markSaved(page);
}

// Tells whether a page differs from its state at the last markSaved, which follows each load,
// clear and reset.
bool frmPersonnel::pageChanged(int page) const {
    // An Edit page showing nobody has nothing to save to.
    if (page == 1 && m_personID == 0) return false;
    return m_pages.changed(page);
}

// Brings the page to the front before saving, so that any message or focus change of the save
// concerns the page in view. Page 0 maps to button 1, page 1 to button 3.
void frmPersonnel::savePage(int page) {
    tabAE->setCurrentIndex(page);
    cmdSave_Click(page == 1 ? 3 : 1);
}

bool frmPersonnel::askToClose() {
    return MayCloseWithTyping(
        2, [this](int page) { return pageChanged(page); }, [this](int page) { savePage(page); }, this);
}

void frmPersonnel::closeEvent(QCloseEvent* event) {
    AllowClose(event, this);
}

// Gives the Add page the account of the incident at gIncidentRow. A negative row or a blank
// account ID means no account: the box is emptied and both m_account[0] and gAccountingID become
// -1.
void frmPersonnel::addPageChosen() {
    const LookupArray& incidents = lookupArray(LookupKind::Incidents);
    const QVariant id = incidents.value(gIncidentRow, incAccountingID);
    const QVariant code = incidents.value(gIncidentRow, incAccountingCode);
    const bool none = gIncidentRow < 0 || StoredText(id).isEmpty();
    m_entry[0]->account->setText(none ? QString() : StoredText(code));
    m_account[0] = none ? -1 : StoredNumber(id);
    gAccountingID = m_account[0];
}

// Takes over an incident picked on one page, leaving the other page's m_incident and m_account as
// they are. Text that matches no row changes nothing.
void frmPersonnel::incidentChosen(int page) {
    PersonEntryPage* e = m_entry[page];
    const int row = e->incident->selectedRow();
    if (row < 0) return;
    m_incident[page] = StoredNumber(e->incident->boundText());
    gIncidentID = m_incident[page];
    m_account[page] = StoredNumber(lookupArray(LookupKind::Incidents).value(row, incAccountingID));
    gAccountingID = m_account[page];
    // The globals are set before this reload, so the account codes are read with the new incident
    // already current.
    ToldSteps().run([&] {
        LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
        SetupLookupCombo(e->account, lookupArray(LookupKind::AccountingCodes), LookupKind::AccountingCodes);
        e->account->setText(vb::Text(lookupArray(LookupKind::AccountingCodes).value(0, 0)));
    });
}

// Reloads the list between the two SetReloading calls. rebindIncidentOrTell turns a failed read
// into a message and a false result, so the flag is switched off again after such a failure too.
void frmPersonnel::tbRefresh() {
    SetReloading(true);
    rebindIncidentOrTell();
    SetReloading(false);
}

bool frmPersonnel::rebindIncidentOrTell() {
    try {
        fRebindIncident();
        return true;
    } catch (const std::exception& e) {
        TellError(e);
        return false;
    }
}

// Reads the person list again and keeps the selection where it can. Throws when the connection is
// not open or the query fails, so callers either catch it or go through rebindIncidentOrTell.
void frmPersonnel::fRebindIncident() {
    // Noted before the rows are replaced, because afterwards the selector may no longer hold this
    // choice.
    const qint32 person = StoredNumber(GetComboBoundText(dbcPersonnel));
    const BoundStatement s = PersonListStatement(gManageAll, gIncidentID);
    forms::setTag(adoCPersonnel, s.sql);
    adoCPersonnel->setConnection(gConnection);
    auto rs = std::make_shared<ado::Recordset>();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    // A list that cannot be read keeps its rows; the caller hears why.
    corvane::requireOpen(gConnection);
    if (!rs->Open(s.sql, gConnection, s.params, ado::CursorType::Static, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    // The new recordset is handed over only after it opened, which is what leaves the old rows in
    // place on failure.
    adoCPersonnel->setRecordset(rs);
    RebindCombo(dbcPersonnel);
    forms::RecordsetRowSource* rows = adoCPersonnel->rows();
    // No rows means nobody to select: the selector and the Add page are emptied, and no person is
    // read.
    if (rows->rowCount() == 0) {
        dbcPersonnel->setText(QString());
        fClearPersonnelAdd();
        return;
    }
    // If person 42 was selected and is in the new rows, 42 is selected again; if 42 is gone, or
    // nothing was selected (0), the first row is taken.
    if (!(person != 0 && dbcPersonnel->setBoundText(person)))
        dbcPersonnel->setBoundText(rows->value(0, rows->fieldIndex(QStringLiteral("PersonID"))));
    // Called outright so that the Edit page is read afresh even when the same person stays
    // selected.
    fRebindCurrentPerson();
}

// Handles a pick in the selector. m_personID changes only once a row has been found, so after a
// failed query it still names the person on the page.
void frmPersonnel::personChosen() {
    try {
        fRebindCurrentPerson();
    } catch (const std::exception& e) {
        // The page still shows the person read last: so does the list.
        ScreenBusy = true;
        if (m_personID != 0) dbcPersonnel->setBoundText(m_personID);
        ScreenBusy = false;
        TellError(e);
    }
}

// Fills the Edit page from the selected person's stored row. Does nothing while ScreenBusy is set,
// throws when the query fails, and empties the page when nobody is selected, there is no
// connection or the row is gone.
void frmPersonnel::fRebindCurrentPerson() {
    if (ScreenBusy) return;
    const qint32 personID = StoredNumber(GetComboBoundText(dbcPersonnel));
    ado::Recordset rs;
    // The conditions are tested left to right: the query runs only with a person and a connection,
    // and only its failure raises an error.
    if (personID != 0 && gConnection &&
        !rs.Open(QStringLiteral("SELECT * FROM qrySelectPersonnel WHERE PersonID = ?"), gConnection,
                 {personID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    if (personID == 0 || !gConnection || rs.Eof()) {
        fClearPersonUpdate();
        return;
    }
    // Set after the branch above, since fClearPersonUpdate would return at once with the flag on.
    ScreenBusy = true;
    PersonEntryPage* e = m_entry[1];
    const auto v = [&rs](const char* field) { return StoredText(rs.Value(QString::fromLatin1(field))); };
    m_personID = personID;
    gPersonID = personID;
    // The check-in program records a single person's agency on the resource only.
    const bool single = StoredNumber(rs.Value(QStringLiteral("Collection"))) == 0;
    const QString agency = v("AgencyCode");
    e->agency->setText(agency.isEmpty() && single ? v("RAgencyCode") : agency);
    // The page follows the person's own incident, which may differ from the one current before.
    // The account list is reloaded here because the stored account is looked up in it just below.
    if (gManageAll) {
        m_incident[1] = StoredNumber(rs.Value(QStringLiteral("IncidentID")));
        gIncidentID = m_incident[1];
        const int row = FindInLookupArray(lookupArray(LookupKind::Incidents), incIncidentID, m_incident[1]);
        if (row >= 0)
            e->incident->setText(vb::Text(lookupArray(LookupKind::Incidents).value(row, incIncidentName)));
        ToldSteps().run([&] {
            LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
            SetupLookupCombo(e->account, lookupArray(LookupKind::AccountingCodes),
                             LookupKind::AccountingCodes);
        });
    }
    // An ID of 0 or less, or one not in the list, counts as no account: the box is emptied and
    // m_account[1] becomes -1.
    const qint32 account = StoredNumber(rs.Value(QStringLiteral("AccountingID")));
    if (account > 0 && e->account->setBoundText(account)) {
        m_account[1] = account;
    } else {
        e->account->setText(QString());
        m_account[1] = -1;
    }
    gAccountingID = m_account[1];
    // Kept so that requestNumberLeft can tell an edited number from the stored one and put the
    // stored one back.
    m_storedRequestNumber = v("RequestNumber");
    e->requestNumber->setText(m_storedRequestNumber);
    // A crew member's request number is the crew's: not changed here.
    const bool crewNumber = m_storedRequestNumber.startsWith(QLatin1Char('C')) ||
                            m_storedRequestNumber.startsWith(QLatin1Char('E'));
    e->requestNumber->setEnabled(!crewNumber);
    e->requestNumber->setStyleSheet(crewNumber ? QStringLiteral("background-color: #C0C0C0") : QString());
    e->kind->setText(v("KindCode"));
    e->firstName->setText(v("FirstName"));
    e->lastName->setText(v("LastName"));
    SetMaskedText(e->ssn, v("SSN"));
    e->type->setEditText(v("FedCode"));
    const bool contracted = StoredNumber(rs.Value(QStringLiteral("contractedresource"))) != 0;
    // setChecked emits no clicked signal, so the page's contract handling is called by hand, and
    // only when the tick really changes.
    if (e->contract->isChecked() != contracted) {
        e->contract->setChecked(contracted);
        e->contractClicked();
    }
    e->remarks->setText(v("Remarks"));
    e->showStoredPay(v("FedCode"), contracted, StoredNumber(rs.Value(QStringLiteral("InitEmployYN"))) != 0,
                     StoredNumber(rs.Value(QStringLiteral("ReturnTravelYN"))) != 0, v);
    ShowStatus(e->status, rs.Value(QStringLiteral("PStatus")), rs.Value(QStringLiteral("Status")));
    e->showStoredAddress(v);
    e->fAD();
    ScreenBusy = false;
    // The values just loaded become the baseline, so only later changes count as unsaved.
    markSaved(1);
}

// Empties the Add page, shows the current incident's account code again if it has one, and makes
// that the unsaved-typing baseline. The "Data Saved" label is left alone, so it outlives the
// clearing after a save.
void frmPersonnel::fClearPersonnelAdd() {
    m_entry[0]->clearEntry();
    const QVariant code = lookupArray(LookupKind::Incidents).value(gIncidentRow, incAccountingCode);
    if (gIncidentRow >= 0 && !StoredText(code).isEmpty()) m_entry[0]->account->setText(StoredText(code));
    markSaved(0);
}

void frmPersonnel::fClearPersonUpdate() {
    if (ScreenBusy) return;
    ScreenBusy = true;
    PersonEntryPage* e = m_entry[1];
    for (forms::MaskedEdit* b :
         {e->requestNumber, e->firstName, e->lastName, e->remarks, e->pointOfHire, e->currentRate, e->ssn})
        b->clearText();
    for (forms::MaskedEdit* b : e->address)
        b->clearText();
    for (forms::DataCombo* c : {e->kind, e->status, e->agency, e->areas, e->classes, e->state, e->account})
        c->setText(QString());
    {
        const QSignalBlocker block(e->type);
        e->type->setEditText(QString());
    }
    e->contract->setChecked(false);
    e->initialEmployment->setChecked(false);
    e->returnTravel->setChecked(false);
    m_personID = 0;
    m_account[1] = -1;
    ScreenBusy = false;
    markSaved(1);
}

// Normalizes a request number when its box is left, then checks it for duplicates. For example
// "o_12_" is upper-cased, loses its underscores and reaches FormatText as "O12". Blank text is
// left as it is, both before and after formatting.
void frmPersonnel::requestNumberLeft(int page) {
    if (Working) return;
    forms::MaskedEdit* box = m_entry[page]->requestNumber;
    QString text = box->text().toUpper().remove(QLatin1Char('_')).trimmed();
    if (text.isEmpty()) return;
    text = FormatText(text, kFormatRequestNumber).toUpper();
    box->setText(text);
    if (text.isEmpty()) return;
    // A result of 2 refuses the number. The Add page then clears the box; the Edit page goes back
    // to the stored number, and skips the check when the number has not changed.
    if (page == 0) {
        if (CheckDuplicateRequestNumber(QStringLiteral("requestnumber"), text) == 2) box->clearText();
    } else if (text != m_storedRequestNumber &&
               CheckDuplicateRequestNumber(QStringLiteral("requestnumber"), text) == 2) {
        box->setText(m_storedRequestNumber);
    }
}

void frmPersonnel::cmdSave_Click(int index) {
    if (index != 1 && index != 3) return;
    const int side = index == 3 ? 1 : 0;
    if (QWidget* save = forms::arrayMember<QWidget>(this, QStringLiteral("cmdSave"), index);
        save && save->isVisible())
        save->setFocus(Qt::OtherFocusReason);
    // The box left checks what it holds against the server: a check that failed stops the save.
    if (forms::failedInAction(this)) return;
    const forms::Hourglass hourglass;
    PersonEntryPage* page = m_entry[side];
    if (side == 1 && m_personID == 0) {
        dbcPersonnel->setFocus();
        return;
    }
    if (!m_business) m_business.emplace();
    try {
        PersonEntry e = page->read();
        e.requestNumber = e.requestNumber.remove(QLatin1Char('_')).trimmed();
        if (e.requestNumber.size() >= 2) {
            e.requestNumber = FormatText(e.requestNumber, kFormatRequestNumber);
            page->requestNumber->setText(e.requestNumber);
        }
        e.accountingID = m_account[side];
        e.incidentID = m_incident[side];
        const QString digits = SsnDigits(e.ssnText);
        if (!SsnIsPlaceholder(digits)) {
            const QStringList names = DuplicateSsnNames(digits, e.incidentID, side ? m_personID : 0);
            if (!names.isEmpty() &&
                forms::msgBox(QStringLiteral("For this Incident, this SSN is actively in use by \r\n\t") +
                                  names.join(QStringLiteral(",\r\n\t")) +
                                  QStringLiteral("\r\nwould you like to use this SSN anyway?"),
                              forms::Buttons::YesNo, forms::Icon::None,
                              QStringLiteral("Possible duplicate Personnel:"), 1) != forms::Answer::Yes)
                return;
        }
        const QStringList lines = RequiredFieldLines(e, side ? EntryPage::PersonEdit : EntryPage::PersonAdd);
        if (digits.isEmpty()) SetMaskedText(page->ssn, kSsnPlaceholder);
        if (!lines.isEmpty()) {
            forms::msgBox(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), forms::Buttons::OK,
                          forms::Icon::None, ProgramTitle() + QStringLiteral(": Error Adding Individual"));
            return;
        }
        for (const QString& text : {e.pay.currentRate, e.pay.otherRate})
            if (!ReadRate(text))
                throw vb::Error(vb::Error::TypeMismatch, QStringLiteral("The rate \"") + text +
                                                             QStringLiteral("\" is not an amount."));
        vb::Currency current = *ReadRate(e.pay.currentRate);
        vb::Currency other = *ReadRate(e.pay.otherRate);
        const bool currentOk = m_business->ValidRate(current);
        const bool otherOk = m_business->ValidRate(other);
        if (!currentOk || !otherOk) {
            page->currentRate->setText(QStringLiteral("0"));
            page->otherRate->setText(QStringLiteral("0"));
            return;
        }
        if (page->contract->isChecked() &&
            forms::msgBox(QStringLiteral(
                              "Contracted Resource is selected!  You MUST also go to the Contracts screen to "
                              "input the required information for a Contracted Resource.\r\n\r\nContinue to "
                              "save as a Contracted Resource?"),
                          forms::Buttons::YesNo, forms::Icon::Question,
                          QStringLiteral("Warning - Contracted Resource")) == forms::Answer::No)
            return;
        if (side == 0) {
            AddPerson(e, m_reservedResourceID);
            lblSaved->setText(QStringLiteral("Data Saved:\n") + e.lastName.trimmed() + QStringLiteral(", ") +
                              e.firstName.trimmed());
            if (page->otherRate->isVisible()) page->otherRate->clearText();
            fRebindIncident();
            fClearPersonnelAdd();
            page->requestNumber->setFocus();
        } else {
            EditPerson(e, m_personID);
            fRebindIncident();
            forms::msgBox(QStringLiteral("Data Saved"), forms::Buttons::OK, forms::Icon::Information,
                          ProgramTitle() + QStringLiteral(" Message"));
            dbcPersonnel->setFocus();
        }
    } catch (const std::exception& ex) {
        TellSaveError(ex);
    }
}

// Puts a card's data on the Add page without saving it. Names are upper-cased, then cut to 30 and
// 64 characters; a number that does not have exactly nine digits leaves the box as it was.
void frmPersonnel::fillFromCard(const QString& lastName, const QString& firstName, const QString& ssnDigits) {
    tabAE->setCurrentIndex(0);
    PersonEntryPage* e = m_entry[0];
    e->lastName->setText(lastName.toUpper().left(30));
    e->firstName->setText(firstName.toUpper().left(64));
    if (ssnDigits.size() == 9) SetMaskedText(e->ssn, ssnDigits);
}

void frmPersonnel::tbSave() {
    cmdSave_Click(tabAE->currentIndex() == 1 ? 3 : 1);
}

// On the Add page this only empties the form. On the Edit page it deletes the loaded person, and
// returns quietly when nobody is loaded, the row cannot be read or the delete reports false.
void frmPersonnel::tbDelete() {
    if (tabAE->currentIndex() == 0) {
        fClearPersonnelAdd();
        return;
    }
    if (m_personID == 0) return;
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT ResourceID FROM Persons WHERE PersonID = ?"), gConnection,
                 {m_personID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly) ||
        rs.Eof())
        return;
    // Copied out before the recordset is closed, which happens before the delete uses the same
    // connection.
    const QString resourceID = StoredText(rs.Value(0));
    rs.Close();
    if (!corvane::Delete().Resource(gConnection, resourceID, m_personID, QStringLiteral(","))) return;
    // fClearPersonUpdate does nothing while the flag is on, so it is switched off first. The
    // reload then looks for the deleted person, does not find them and settles on the first row
    // left.
    ScreenBusy = false;
    fClearPersonUpdate();
    rebindIncidentOrTell();
}

// Passes the selected person and their resource on through the globals. With no records loaded,
// both globals keep their values.
void frmPersonnel::tbFormClose() {
    if (!adoCPersonnel->hasRecords()) return;
    gPersonID = StoredNumber(GetComboBoundText(dbcPersonnel));
    gResourceID = StoredNumber(dbcPersonnel->columnValue(QStringLiteral("ResourceID")));
}

void frmPersonnel::tbLogDump() {
    forms::writeControlDump(this, gDumpFolder);
}

} // namespace dalvo
