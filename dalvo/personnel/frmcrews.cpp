/*
 * Builds and runs a four-page screen: a crew page and a member page for adding, and the same pair
 * for editing stored rows. The pages are numbered 0 crew add, 1 member add, 2 crew edit and 3
 * member edit, and that number indexes m_account, the Save buttons and the typing record in
 * m_entry. Choosing a crew or member copies its row into a page, and saving reads the page back,
 * writes it, then reloads the lists through fRebindIncident. A crew must be loaded before its
 * member, because the member's pay depends on the crew's contract flag. The globals ScreenBusy and
 * Working keep loads and field checks from running into each other, while gIncidentID and
 * gAccountingID follow the latest choice on whichever page made it.
 */
#include "dalvo/personnel/frmcrews.h"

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
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dalvo {

namespace {

// The request-number boxes refuse keys that cannot start or continue a request number.
class RequestKeyFilter : public QObject {
public:
    // The box is the parent, so the filter lives as long as the box and needs no other owner.
    RequestKeyFilter(forms::MaskedEdit* box, bool refuseCE)
        : QObject(box)
        , m_box(box)
        , m_refuseCE(refuseCE) {
        box->installEventFilter(this);
    }
    // Returning true swallows the key before the box sees it. Returning false passes it on, which
    // is the answer for events other than key presses.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Backspace, arrows and similar keys carry no single printable character and must pass, or
        // the box could not be edited.
        if (key->text().size() != 1 || !key->text().at(0).isPrint()) return false;
        // The categories are normally read when the screen opens. A key that arrives while they
        // are still empty reads them first, as the test below depends on them.
        if (gRequestCategories.isEmpty()) ToldSteps().run([] { LoadRequestCategories(); });
        // The test sees the text without the mask's underscores, then the new character on its
        // own. The caret position is not taken into account.
        return !RequestNumberKey(m_box->text().remove(QLatin1Char('_')).trimmed(), key->text().at(0),
                                 gRequestCategories, m_refuseCE);
    }

private:
    // Also the QObject parent, so the pointer cannot outlive its box.
    forms::MaskedEdit* m_box;
    bool m_refuseCE;
};

} // namespace

// The filter is not kept in a variable because the box owns and deletes it.
void InstallRequestKeyFilter(forms::MaskedEdit* box, bool refuseCE) {
    new RequestKeyFilter(box, refuseCE);
}

// Builds the controls and wires them without reading the database. The lists stay empty until
// tbFormOpen binds them.
frmCrews::frmCrews(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmCrews"));
    setWindowTitle(QStringLiteral("Crews and Operators"));
    forms::setCloseQuestion(this, [this] { return askToClose(); });
    auto* outer = new QVBoxLayout(this);
    auto* title = forms::named(new QLabel(QStringLiteral("Crew && Operators Add  / Edit"), this),
                               QStringLiteral("lblPersonnelAreaTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setText(QStringLiteral("Crew & Operators Add  / Edit"));
    QFont f = title->font();
    f.setPointSizeF(15.75);
    f.setBold(true);
    title->setFont(f);
    outer->addWidget(title);
    tabAE = forms::named(new QTabWidget(this), QStringLiteral("tabAE"));
    outer->addWidget(tabAE, 1);

    auto* addPage = new QWidget;
    auto* addLayout = new QVBoxLayout(addPage);
    tabAdd = forms::named(new QTabWidget(addPage), QStringLiteral("tabAdd"));
    addLayout->addWidget(tabAdd);
    auto* editPage = new QWidget;
    auto* editLayout = new QGridLayout(editPage);
    editLayout->addWidget(new QLabel(QStringLiteral("Select Crew/Equipment"), editPage), 0, 0);
    dbcCrew = forms::named(new forms::DataCombo(editPage), QStringLiteral("dbcCrew"));
    editLayout->addWidget(dbcCrew, 0, 1);
    // The caption is also data: cmdFed_Click takes the employment type from the words after "to ".
    // Changing the wording means changing that parse.
    cmdFed =
        forms::named(new QPushButton(QStringLiteral("Members to Fed"), editPage), QStringLiteral("cmdFed"));
    editLayout->addWidget(cmdFed, 0, 2);
    cmdDropDown = forms::named(new QPushButton(QStringLiteral("v"), editPage), QStringLiteral("cmdDropDown"));
    cmdDropDown->setFixedWidth(24);
    editLayout->addWidget(cmdDropDown, 0, 3);
    lstEmpType = forms::named(new QListWidget(editPage), QStringLiteral("lstEmpType"));
    lstEmpType->addItems({QStringLiteral("Fed"), QStringLiteral("Other")});
    lstEmpType->setMaximumHeight(48);
    lstEmpType->setVisible(false);
    editLayout->addWidget(lstEmpType, 1, 2, 1, 2);
    tabEdit = forms::named(new QTabWidget(editPage), QStringLiteral("tabEdit"));
    editLayout->addWidget(tabEdit, 2, 0, 1, 4);
    editLayout->setColumnStretch(1, 1);
    editLayout->setRowStretch(2, 1);
    tabAE->addTab(addPage, QStringLiteral("&Add"));
    tabAE->addTab(editPage, QStringLiteral("&Edit / Lookup"));

    tabAdd->addTab(buildCrewPage(0), QStringLiteral("Crew/Equipment"));
    // Side 0 is the add page and side 1 the edit page. The edit crew page is built at the end of
    // the first pass so that it becomes tab 0 of tabEdit, ahead of the member page, the order
    // entryPage() counts on.
    for (int side : {0, 1}) {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        int row = 0;
        if (side == 0) {
            dbcResources = forms::named(new forms::DataCombo(page), QStringLiteral("dbcResources"));
            g->addWidget(new QLabel(QStringLiteral("Crew/Equipment to Add To"), page), 0, 0);
            g->addWidget(dbcResources, 0, 1, 1, 3);
        } else {
            dbcPersonnel = forms::named(new forms::DataCombo(page), QStringLiteral("dbcPersonnel"));
            g->addWidget(new QLabel(QStringLiteral("Select Personnel"), page), 0, 0);
            g->addWidget(dbcPersonnel, 0, 1, 1, 3);
        }
        ++row;
        // The crew pages use mskCrew 0 to 3, so the members' request numbers take 4 and 5. For
        // kind and status the crews hold 0 and 2 and the members 1 and 3. The false says that the
        // page has no contract box of its own.
        member[side] = new PersonEntryPage(page, g, row,
                                           {side, side ? 5 : 4, side ? 3 : 1, side ? 3 : 1, false, 20, 30});
        // Members take the crew's account: the combo stays hidden.
        member[side]->account->setVisible(false);
        member[side]->lblAcct->setText(side ? QStringLiteral("Assigned to Crew, Edit it There")
                                            : QStringLiteral("Assigned to Crew, It was added there"));
        member[side]->incident->setVisible(false);
        member[side]->lblIncident->setVisible(false);
        // Both member pages look at the shared flag at the time they ask, so the page's rate
        // lookup stays quiet while this form fills the fields.
        member[side]->screenBusy = [this] { return ScreenBusy; };
        InstallRequestKeyFilter(member[side]->requestNumber, false);
        // Indexes 4 and 5 make requestNumberLeft tidy the number without asking about duplicates,
        // since a member may carry the crew's own number.
        forms::onValidate(member[side]->requestNumber, [this, side](bool&) {
            requestNumberLeft(member[side]->requestNumber, side ? 5 : 4);
        });
        // First and last name run the same check, because either one can complete a name that
        // another member of the crew already has.
        for (forms::MaskedEdit* name : {member[side]->firstName, member[side]->lastName})
            forms::onValidate(name, [this, side](bool&) { memberNameLeft(side); });
        auto* save = forms::named(new QPushButton(QStringLiteral("&Save"), page), QStringLiteral("cmdSave"),
                                  side ? 3 : 1);
        connect(save, &QPushButton::clicked, this, [this, side] { cmdSave_Click(side ? 3 : 1); });
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(save);
        if (side == 0) {
            auto* clear =
                forms::named(new QPushButton(QStringLiteral("Clea&r"), page), QStringLiteral("cmdClear"), 1);
            connect(clear, &QPushButton::clicked, this, [this] { fClearPersonnelAdd(); });
            buttons->addWidget(clear);
        }
        buttons->addStretch();
        g->addLayout(buttons, 0, 4, 9, 1);
        (side ? tabEdit : tabAdd)->addTab(page, QStringLiteral("Member/Operator"));
        if (side == 0) tabEdit->addTab(buildCrewPage(1), QStringLiteral("Crew/Equipment"));
    }
    // The add page follows the crew last taken by crewChosenToAdd, the edit page the crew loaded
    // by fRebindCurrentResource. The two crews can differ, so each has its own flag.
    member[0]->crewContract = [this] { return m_memberCrewContract; };
    member[1]->crewContract = [this] { return m_loadedCrewContract; };
    // An account chosen on a member page is stored under page 1 or 3, the same slots that
    // saveMember reads by its index.
    for (int side : {0, 1})
        connect(member[side], &PersonEntryPage::accountChosen, this,
                [this, side](qint32 id) { setEntryAccount(side ? 3 : 1, id); });

    adoCResources = forms::named(new forms::DataControl(this), QStringLiteral("adoCResources"));
    adoCPersonnel = forms::named(new forms::DataControl(this), QStringLiteral("adoCPersonnel"));
    for (forms::DataControl* d : {adoCResources, adoCPersonnel}) {
        d->setVisible(false);
        connect(d, &forms::DataControl::error, this, [](long number, const QString&, bool& cancelDisplay) {
            cancelDisplay = IgnoreAdodcError(number);
        });
    }
    // Each pair is the caption, by which column() finds the column, and then the field it shows.
    // AcctID, for example, is the caption of the field AccountingID.
    static const char* const crewColumns[][2] = {{"Name", "Name"},
                                                 {"Req. #", "RequestNumber"},
                                                 {"Agency", "AgencyCode"},
                                                 {"Home Unit", "HomeUnitCode"},
                                                 {"Kind", "KindCode"},
                                                 {"Status", "Status"},
                                                 {"Personnel", "NumberPersonnel"},
                                                 {"LeaderName", "LeaderName"},
                                                 {"IncidentID", "IncidentID"},
                                                 {"ResourceID", "ResourceID"},
                                                 {"ParentID", "ParentID"},
                                                 {"Collection", "Collection"},
                                                 {"AcctID", "AccountingID"},
                                                 {"AcctCode", "AccountingCode"},
                                                 {"contractedresource", "contractedresource"}};
    // Both crew combos draw on the same rows of adoCResources, so one reload serves the add and
    // the edit tab.
    for (forms::DataCombo* c : {dbcCrew, dbcResources}) {
        c->setRowSource(adoCResources->rows());
        for (const auto& col : crewColumns)
            c->list()->addColumn(QString::fromLatin1(col[0]), QString::fromLatin1(col[1]));
        for (const char* hidden :
             {"IncidentID", "ResourceID", "ParentID", "Collection", "AcctID", "contractedresource"})
            c->list()->column(QString::fromLatin1(hidden))->setVisible(false);
        c->setListField(QStringLiteral("Name"));
        c->setBoundColumn(QStringLiteral("ResourceID"));
        c->setLimitToList(true);
        // Typed text that matches no row is not kept, which leaves no half-typed crew name in the
        // box.
        connect(c, &forms::DataCombo::notInList, this, [](const QString&, bool& keep) { keep = false; });
        connect(c->list(), &forms::Grid::headClick, this,
                [this, c](int column) { SortComboList(adoCResources, c, column); });
    }
    dbcPersonnel->setRowSource(adoCPersonnel->rows());
    static const char* const memberColumns[][2] = {{"Name", "LnFn"},
                                                   {"Req. #", "PRequestNumber"},
                                                   {"SSN", "fSSN"},
                                                   {"Kind", "KindCode"},
                                                   {"Agency", "AgencyCode"},
                                                   {"Status", "PStatus"},
                                                   {"Info", "Info"},
                                                   {"PersonID", "PersonID"},
                                                   {"ResourceID", "ResourceID"},
                                                   {"RResourceID", "RResourceID"},
                                                   {"FirstName", "FirstName"},
                                                   {"LastName", "LastName"}};
    for (const auto& col : memberColumns)
        dbcPersonnel->list()->addColumn(QString::fromLatin1(col[0]), QString::fromLatin1(col[1]));
    // Hidden columns still carry values the code reads: memberNameLeft takes FirstName and
    // LastName from here, and tbFormClose takes ResourceID.
    for (const char* hidden : {"Info", "PersonID", "ResourceID", "RResourceID", "FirstName", "LastName"})
        dbcPersonnel->list()->column(QString::fromLatin1(hidden))->setVisible(false);
    // The box shows Info, a column hidden in the drop-down, while the list shows the separate
    // columns. The bound value is the PersonID.
    dbcPersonnel->setListField(QStringLiteral("Info"));
    dbcPersonnel->setBoundColumn(QStringLiteral("PersonID"));
    dbcPersonnel->setLimitToList(true);
    connect(dbcPersonnel, &forms::DataCombo::notInList, this,
            [](const QString&, bool& keep) { keep = false; });
    connect(dbcPersonnel->list(), &forms::Grid::headClick, this,
            [this](int column) { SortComboList(adoCPersonnel, dbcPersonnel, column); });

    connect(dbcResources, &forms::DataCombo::itemChange, this, [this] { crewChosenToAdd(); });
    connect(dbcCrew, &forms::DataCombo::itemChange, this, [this] { crewChosenToEdit(); });
    connect(dbcPersonnel, &forms::DataCombo::itemChange, this, [this] { memberChosen(); });
    // The box is compared with m_memberLoaded, which fRebindCurrentPerson sets and
    // fClearPersonUpdate returns to 0. Once the typing no longer names that person the page is
    // emptied, so the old member's fields do not stand under a new name.
    ReplaceShownNameOnTyping(
        dbcPersonnel, [this] { return m_memberLoaded; }, [this] { fClearPersonUpdate(); });
    connect(cmdFed, &QPushButton::clicked, this, [this] { cmdFed_Click(); });
    // The button opens and closes the list in turn. Closing it without a choice drops the
    // selection and leaves the caption of cmdFed alone.
    connect(cmdDropDown, &QPushButton::clicked, this, [this] {
        lstEmpType->setVisible(!lstEmpType->isVisible());
        if (lstEmpType->isVisible())
            lstEmpType->raise();
        else
            lstEmpType->clearSelection();
    });
    connect(lstEmpType, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Picking "Other" gives "Members to Other", which is all that records the choice until
        // cmdFed is pressed.
        cmdFed->setText(QStringLiteral("Members to ") + item->text().trimmed());
        lstEmpType->setVisible(false);
        lstEmpType->clearSelection();
    });
    // The order of the pages must match entryPage(), as markSaved and changed are called with
    // those numbers. dbcCrew sits above the edit tabs and so lies on none of the four pages.
    m_entry.setPages({tabAdd->widget(0), tabAdd->widget(1), tabEdit->widget(0), tabEdit->widget(1)},
                     {dbcResources, dbcPersonnel});
}

// Builds one crew page and connects it to the handlers for its side; the caller puts it into a
// tab. Side 0 gets a Clear button and side 1 a Delete button.
QWidget* frmCrews::buildCrewPage(int side) {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    // Base is 0 or 2, which is both the page's number in entryPage() and the first index of its
    // controls. The request number is mskCrew 0 or 2 and the name mskCrew 1 or 3.
    const int base = side ? 2 : 0;
    mskCrewRequest[side] =
        forms::named(new forms::MaskedEdit(QStringLiteral(">"), {}, page), QStringLiteral("mskCrew"), base);
    mskCrewRequest[side]->setMaxLength(20);
    mskCrewName[side] = forms::named(new forms::MaskedEdit(page), QStringLiteral("mskCrew"), base + 1);
    mskCrewName[side]->setMaxLength(64);
    crewKind[side] = forms::named(new forms::DataCombo(page), QStringLiteral("dbcKind"), base);
    crewAgency[side] = forms::named(new forms::DataCombo(page), QStringLiteral("dbcAgency"), side ? 3 : 2);
    crewStatus[side] = forms::named(new forms::DataCombo(page), QStringLiteral("dbcStatus"), base);
    crewIncident[side] =
        forms::named(new forms::DataCombo(page), QStringLiteral("dbcIncidentMulti"), side ? 3 : 2);
    crewAccount[side] = forms::named(new forms::DataCombo(page), QStringLiteral("dbcAcct"), side ? 3 : 2);
    ckContractCrew[side] = forms::named(
        new QCheckBox(side ? QStringLiteral("Contract Crew/Resource") : QStringLiteral("Contract Crew"),
                      page),
        QStringLiteral("ckContractCrew"), side);
    for (forms::DataCombo* c :
         {crewKind[side], crewAgency[side], crewStatus[side], crewIncident[side], crewAccount[side]}) {
        c->setLimitToList(true);
        SetupTypeAhead(c);
    }
    const std::pair<QString, QWidget*> rows[] = {{QStringLiteral("* Request Number"), mskCrewRequest[side]},
                                                 {side ? QStringLiteral("* Crew Name/Equip UniqueID")
                                                       : QStringLiteral("* Crew Name/Equipment UniqueID"),
                                                  mskCrewName[side]},
                                                 {QStringLiteral("* Kind / Position"), crewKind[side]},
                                                 {QStringLiteral("Agency"), crewAgency[side]},
                                                 {QStringLiteral("* Status"), crewStatus[side]},
                                                 {QStringLiteral("* Incident"), crewIncident[side]},
                                                 {QStringLiteral("* Account Code"), crewAccount[side]}};
    int r = 0;
    for (const auto& [caption, w] : rows) {
        auto* l = new QLabel(caption, page);
        l->setBuddy(w);
        // These labels are named because bindToIncident finds them by name to show or hide them
        // together with the incident box.
        if (w == crewIncident[side]) forms::named(l, QStringLiteral("lblIncidentMulti"), side ? 3 : 2);
        if (w == crewAccount[side]) forms::named(l, QStringLiteral("lblAcct"), side ? 3 : 2);
        g->addWidget(l, r, 0);
        g->addWidget(w, r, 1);
        if (w == crewIncident[side] || w == crewAccount[side]) {
            // The incident's note shows with the incident row only (tbFormOpen).
            const QString name = w == crewIncident[side]
                                     ? (side ? QStringLiteral("Label4") : QStringLiteral("Label6"))
                                     : (side ? QStringLiteral("Label3") : QStringLiteral("Label5"));
            g->addWidget(
                forms::named(new QLabel(QStringLiteral("(Applies to ALL Crew Members)"), page), name), r, 2);
        }
        ++r;
    }
    // The seven rows above take 0 to 6 and the check box takes 7, so r ends at 8. Row 8 takes the
    // spare height, and the buttons span the eight rows before it.
    g->addWidget(ckContractCrew[side], r++, 1);
    g->setRowStretch(r, 1);
    auto* buttons = new QVBoxLayout;
    auto* save =
        forms::named(new QPushButton(QStringLiteral("&Save"), page), QStringLiteral("cmdSave"), base);
    connect(save, &QPushButton::clicked, this, [this, base] { cmdSave_Click(base); });
    buttons->addWidget(save);
    if (side == 0) {
        auto* clear =
            forms::named(new QPushButton(QStringLiteral("Clea&r"), page), QStringLiteral("cmdClear"), 0);
        connect(clear, &QPushButton::clicked, this, [this] { fClearCrewAdd(); });
        buttons->addWidget(clear);
    } else {
        // Deleting is the toolbar's verb.
        buttons->addWidget(
            forms::named(new QPushButton(QStringLiteral("&Delete"), page), QStringLiteral("cmdDelete"), 2));
    }
    buttons->addStretch();
    g->addLayout(buttons, 0, 3, r, 1);
    g->setColumnStretch(1, 1);
    // The filter refuses bad keys as they are typed. The check on leaving then formats the whole
    // number and, on crew pages, looks for duplicates.
    InstallRequestKeyFilter(mskCrewRequest[side], false);
    forms::onValidate(mskCrewRequest[side],
                      [this, side, base](bool&) { requestNumberLeft(mskCrewRequest[side], base); });
    UpperCaseOnLeave(mskCrewName[side]);
    connect(crewAccount[side], &forms::DataCombo::itemChange, this, [this, side] {
        const QVariant id = crewAccount[side]->boundText();
        // An account box without a bound value stores -1, the mark for no account. The test comes
        // first so that CLng is not given empty text.
        setEntryAccount(side ? 2 : 0, StoredText(id).isEmpty() ? -1 : vb::CLng(id));
    });
    connect(crewIncident[side], &forms::DataCombo::itemChange, this, [this, side] { incidentChosen(side); });
    return page;
}

// Gives 0 or 1 on the Add tab and 2 or 3 on the Edit tab. The second page of the Edit tab, for
// example, is 2 + 1 = 3.
int frmCrews::entryPage() const {
    return tabAE->currentIndex() == 0 ? tabAdd->currentIndex() : 2 + tabEdit->currentIndex();
}

// The reverse of entryPage(): page 3 gives 3 / 2 = 1, the Edit tab, and 3 % 2 = 1, its member
// page. A number outside 0 to 3 changes nothing.
void frmCrews::showEntryPage(int page) {
    if (page < 0 || page > 3) return;
    tabAE->setCurrentIndex(page / 2);
    (page < 2 ? tabAdd : tabEdit)->setCurrentIndex(page % 2);
}

// Opens the member-add page on the given crew and tells whether that worked. It returns false when
// the crew is not in the list even after a reload, or when the reload failed, which has then been
// reported.
bool frmCrews::ShowMemberAdd(qint32 crewID) {
    showEntryPage(1);
    if (!dbcResources->setBoundText(crewID)) {
        // A crew the list does not hold yet (just marked a crew): read the list again.
        if (!rebindIncidentOrTell() || !dbcResources->setBoundText(crewID)) return false;
    }
    // Setting the bound value shows the crew's name but does not fill the page, so the handler for
    // a chosen crew is called directly.
    crewChosenToAdd();
    member[0]->firstName->setFocus();
    return true;
}

// Opens the member-edit page on one member of a crew. The crew has to be loaded first, because
// that fills dbcPersonnel with its members, and the person can be found only among those rows.
bool frmCrews::ShowMemberEdit(qint32 crewID, qint32 personID) {
    showEntryPage(3);
    if (!dbcCrew->setBoundText(crewID)) {
        if (!rebindIncidentOrTell() || !dbcCrew->setBoundText(crewID)) return false;
    }
    try {
        // Reading the members can throw when the database refuses the statement. The error is
        // shown here and the caller gets false instead of an exception.
        crewChosenToEdit();
    } catch (const std::exception& e) {
        TellError(e);
        return false;
    }
    if (!dbcPersonnel->setBoundText(personID)) return false;
    memberChosen();
    member[1]->firstName->setFocus();
    return true;
}

// Keeps the account chosen for one page, with -1 for none. The global follows the latest call from
// whichever page, so the saves read m_account and not gAccountingID.
void frmCrews::setEntryAccount(int page, qint32 id) {
    m_account[page] = id;
    gAccountingID = id;
}

void frmCrews::tbFormOpen() {
    // The connection is made on the first opening only; a later refresh uses the one that exists.
    if (!gConnection) InitGlobals();
    // File/Refresh binds the screen again: typing not yet saved stays typing.
    m_entry.rebindKeepingTyping([this] { bindToIncident(); });
}

// Fills the lookup boxes, sets the starting incident and account, then loads the crews. The
// incident has to be settled before tbRefresh, since the crew list is read for gIncidentID.
void frmCrews::bindToIncident() {
    for (int side : {0, 1}) {
        // The incident box, its label and its note are shown when all incidents are managed
        // together. Otherwise the crews belong to the current incident and there is nothing to
        // choose.
        crewIncident[side]->setVisible(gManageAll);
        if (auto* l = forms::arrayMember<QLabel>(this, QStringLiteral("lblIncidentMulti"), side ? 3 : 2))
            l->setVisible(gManageAll);
        if (auto* note = findChild<QLabel*>(side ? QStringLiteral("Label4") : QStringLiteral("Label6")))
            note->setVisible(gManageAll);
    }
    ToldSteps opening;
    opening.run([] {
        if (gRequestCategories.isEmpty()) LoadRequestCategories();
    });
    const QString hint = QStringLiteral("Request Number must start with ") + gRequestCategories;
    for (forms::MaskedEdit* b : mskCrewRequest)
        b->setToolTip(hint);
    if (gManageAll) {
        LookupArray& incidents = lookupArray(LookupKind::Incidents);
        for (forms::DataCombo* c : crewIncident) {
            SetupLookupCombo(c, incidents, LookupKind::Incidents, 3);
            c->setText(vb::Text(incidents.value(0, incIncidentName)));
        }
        // The first incident in the list becomes the current one, matching the name just put in
        // both boxes.
        gIncidentID = vb::CLng(incidents.value(0, incIncidentID));
    }
    // Both crew pages start on the current incident. The edit page's value is replaced by the
    // crew's own when one is loaded.
    m_incident[0] = m_incident[1] = gIncidentID;
    opening.run(
        [] { LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true); });
    // Each group of boxes shares one lookup array, so adding a lookup combo to these pages takes
    // one more entry here.
    const std::pair<std::vector<forms::DataCombo*>, LookupKind> combos[] = {
        {{crewAccount[0], crewAccount[1], member[0]->account, member[1]->account},
         LookupKind::AccountingCodes},
        {{member[0]->state, member[1]->state}, LookupKind::States},
        {{crewStatus[0], crewStatus[1], member[0]->status, member[1]->status}, LookupKind::Statuses},
        {{crewKind[0], crewKind[1], member[0]->kind, member[1]->kind}, LookupKind::Kinds},
        {{crewAgency[0], crewAgency[1], member[0]->agency, member[1]->agency}, LookupKind::Agencies},
        {{member[0]->areas, member[1]->areas}, LookupKind::Areas},
        {{member[0]->classes, member[1]->classes}, LookupKind::Classes}};
    // A refresh leaves what the pages show in these boxes: a crew or member shown stays loaded.
    for (const auto& [list, kind] : combos)
        for (forms::DataCombo* c : list)
            SetupLookupComboKeepingText(c, lookupArray(kind), kind);
    const LookupArray& incidents = lookupArray(LookupKind::Incidents);
    const QVariant id = incidents.value(gIncidentRow, incAccountingID);
    const QVariant code = incidents.value(gIncidentRow, incAccountingCode);
    // Without a current incident row, or when that incident has no default account, the account is
    // -1.
    gAccountingID = gIncidentRow < 0 || vb::IsNull(id) || StoredText(id).isEmpty() ? -1 : vb::CLng(id);
    m_account[0] = gAccountingID;
    // Loading the first crew moves gAccountingID to that crew's account, which is why the lines
    // below test m_account[0], set before the reload, and not the global.
    tbRefresh();
    // After the reload, which shows the first crew's code on the member-add page: the opener
    // shows the incident's default there too, and what it shows must be what is saved.
    for (forms::DataCombo* c : {crewAccount[0], member[0]->account})
        c->setText(m_account[0] == -1 ? QString() : StoredText(code));
}

// Here for the toolbar, and as the last loading step of bindToIncident. The result is dropped
// because a failure has already been shown.
void frmCrews::tbRefresh() {
    // The lists stay as they were and say so; opening goes on.
    rebindIncidentOrTell();
}

// Runs the reload and turns an exception into a message and false, for callers that have a next
// step to skip.
bool frmCrews::rebindIncidentOrTell() {
    try {
        fRebindIncident();
        return true;
    } catch (const std::exception& e) {
        TellError(e);
        return false;
    }
}

// Reads the crews of the current incident, or of all incidents when gManageAll is set, into the
// rows shared by dbcCrew and dbcResources.
void frmCrews::reloadCrewList() {
    const BoundStatement s = CrewListStatement(gManageAll, gMSDE, gIncidentID);
    forms::setTag(adoCResources, s.sql);
    adoCResources->setConnection(gConnection);
    auto rs = std::make_shared<ado::Recordset>();
    // A client-side static cursor holds all the rows in memory, so the combos can count, sort and
    // search them without going back to the server.
    rs->SetCursorLocation(ado::CursorLocation::Client);
    // The control receives the recordset only after it has opened. When the statement is refused
    // this throws first, and the combos still have their earlier rows.
    if (!rs->Open(s.sql, gConnection, s.params, ado::CursorType::Static, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    adoCResources->setRecordset(rs);
}

// Reads the members of one crew for dbcPersonnel, in the same way as reloadCrewList. A crewID of 0
// means that no crew is shown.
void frmCrews::reloadMemberList(qint32 crewID) {
    const BoundStatement s = CrewMemberStatement(gMSDE, crewID);
    forms::setTag(adoCPersonnel, s.sql);
    adoCPersonnel->setConnection(gConnection);
    auto rs = std::make_shared<ado::Recordset>();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    if (!rs->Open(s.sql, gConnection, s.params, ado::CursorType::Static, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    adoCPersonnel->setRecordset(rs);
}

// Reloads crews and members and puts the screen back on the crew and person it showed. Both crew
// combos end on the same crew. Database errors leave here as exceptions, so callers either catch
// them or go through rebindIncidentOrTell.
void frmCrews::fRebindIncident() {
    // The crew to return to is the one on the tab in front. It and the person have to be read
    // before the reload, which replaces the rows they come from.
    const qint32 crew = StoredNumber(GetComboBoundText(tabAE->currentIndex() == 1 ? dbcCrew : dbcResources));
    const qint32 person = StoredNumber(GetComboBoundText(dbcPersonnel));
    reloadCrewList();
    RebindCombo(dbcCrew);
    RebindCombo(dbcResources);
    // A key of 0 means none was chosen. If the old crew is gone or none was chosen, the first row
    // is shown; with no rows at all the box is emptied.
    const bool found = crew != 0 && dbcCrew->setBoundText(crew);
    if (!found && adoCResources->rows()->rowCount() > 0)
        dbcCrew->setBoundText(
            adoCResources->rows()->value(0, adoCResources->rows()->fieldIndex(QStringLiteral("ResourceID"))));
    if (!found && adoCResources->rows()->rowCount() == 0) dbcCrew->setText(QString());
    dbcResources->setBoundText(dbcCrew->boundText());
    reloadMemberList(StoredNumber(dbcCrew->boundText()));
    RebindCombo(dbcPersonnel);
    // The earlier person is kept if still among this crew's members. Otherwise the first member is
    // shown, and an empty list leaves no choice to make.
    if (!(person != 0 && dbcPersonnel->setBoundText(person)) && adoCPersonnel->rows()->rowCount() > 0)
        dbcPersonnel->setBoundText(
            adoCPersonnel->rows()->value(0, adoCPersonnel->rows()->fieldIndex(QStringLiteral("PersonID"))));
    takeShownCrews();
}

// Fills a page only if the crew its combo shows differs from the one the page holds (m_crewTaken
// for adding, m_crewLoaded for editing). A reload that ends on the same crew therefore leaves
// typed fields alone, and a caller wanting fresh values has to load them itself.
void frmCrews::takeShownCrews() {
    // A crew shown without being chosen (the first at opening, a new or another after a reload)
    // fills the pages as a chosen one would: else the member page saves with the previous
    // crew's values or none, and the edit page stays empty under the crew's name.
    if (dbcResources->selectedRow() >= 0 && StoredNumber(GetComboBoundText(dbcResources)) != m_crewTaken)
        crewChosenToAdd();
    if (dbcCrew->selectedRow() >= 0 && StoredNumber(GetComboBoundText(dbcCrew)) != m_crewLoaded) {
        // The crew comes first because it sets m_loadedCrewContract, which decides how the
        // member's pay is shown.
        fRebindCurrentResource();
        fRebindCurrentPerson();
    }
}

// Starts a new member from the chosen crew: its status, agency, kind, account and request number
// become the defaults. The names and the other personal fields are not touched.
void frmCrews::crewChosenToAdd() {
    m_crewTaken = StoredNumber(GetComboBoundText(dbcResources));
    // The box is emptied before ShowStatus so that the previous crew's status is gone whatever the
    // new code turns out to be.
    member[0]->status->setText(QString());
    ShowStatus(member[0]->status, dbcResources->columnValue(QStringLiteral("Status")));
    member[0]->agency->setText(StoredText(dbcResources->columnValue(QStringLiteral("AgencyCode"))));
    member[0]->kind->setText(StoredText(dbcResources->columnValue(QStringLiteral("KindCode"))));
    member[0]->account->setText(StoredText(dbcResources->columnValue(QStringLiteral("AccountingCode"))));
    setEntryAccount(1, StoredNumber(dbcResources->columnValue(QStringLiteral("AccountingID"))));
    member[0]->requestNumber->setText(StoredText(dbcResources->columnValue(QStringLiteral("RequestNumber"))));
    m_memberCrewContract = StoredNumber(dbcResources->columnValue(QStringLiteral("contractedresource"))) != 0;
    // Marked last, so that the defaults just filled in do not count as typing when the screen
    // closes.
    m_entry.markSaved(1);
}

// Loads the crew page, then the crew's member list, which in turn loads the first member.
void frmCrews::crewChosenToEdit() {
    fRebindCurrentResource();
    // Lets the crew's fields be drawn before the member list is read, as that read may take a
    // while.
    QApplication::processEvents();
    fRebindCrewMembers();
}

// Copies the row shown in dbcCrew into the crew-edit page, reading the list's columns without a
// new query. The list therefore has to be reloaded first if the stored row has changed.
void frmCrews::fRebindCurrentResource() {
    if (ScreenBusy) return;
    if (dbcCrew->selectedRow() < 0) {
        fClearCrewUpdate();
        return;
    }
    // Set for the whole fill, so that a handler set off by it cannot start another load or clear
    // the page halfway.
    ScreenBusy = true;
    m_crewLoaded = StoredNumber(GetComboBoundText(dbcCrew));
    const auto v = [this](const char* field) { return dbcCrew->columnValue(QString::fromLatin1(field)); };
    mskCrewRequest[1]->clearText();
    mskCrewRequest[1]->setText(StoredText(v("RequestNumber")));
    mskCrewName[1]->setText(StoredText(v("Name")));
    crewKind[1]->setText(StoredText(v("KindCode")));
    crewAgency[1]->setText(StoredText(v("AgencyCode")));
    ShowStatus(crewStatus[1], v("Status"));
    m_loadedCrewContract = StoredNumber(v("contractedresource")) != 0;
    ckContractCrew[1]->setChecked(m_loadedCrewContract);
    // A loaded crew makes its own incident the current one. Later member saves and SSN checks use
    // gIncidentID.
    m_incident[1] = StoredNumber(v("IncidentID"));
    gIncidentID = m_incident[1];
    if (gManageAll) {
        const LookupArray& incidents = lookupArray(LookupKind::Incidents);
        // The incident's name is looked up by the crew's account first, as an incident's default
        // account, and then by the incident's id. With no match the box keeps its text;
        // m_incident[1] holds the crew's own incident in each case.
        int row = FindInLookupArray(incidents, incAccountingID, StoredText(v("AccountingID")));
        if (row < 0) row = FindInLookupArray(incidents, incIncidentID, m_incident[1]);
        if (row >= 0) crewIncident[1]->setText(vb::Text(incidents.value(row, incIncidentName)));
    }
    crewAccount[1]->setText(StoredText(v("AccountingCode")));
    setEntryAccount(2, StoredText(v("AccountingID")).isEmpty() ? -1 : StoredNumber(v("AccountingID")));
    ScreenBusy = false;
    m_entry.markSaved(2);
}

// Reads the members of the crew being edited and shows the first one. Unlike fRebindIncident it
// does not return to the earlier person, who as a rule belongs to another crew.
void frmCrews::fRebindCrewMembers() {
    if (Working) return;
    // The guard holds Working until the method returns, also when the reload throws. Meanwhile
    // requestNumberLeft and memberNameLeft do nothing, so no question comes up about a name that
    // is being replaced.
    const WorkingGuard working;
    reloadMemberList(StoredNumber(GetComboBoundText(dbcCrew)));
    RebindCombo(dbcPersonnel);
    if (adoCPersonnel->rows()->rowCount() > 0)
        dbcPersonnel->setBoundText(
            adoCPersonnel->rows()->value(0, adoCPersonnel->rows()->fieldIndex(QStringLiteral("PersonID"))));
    else
        dbcPersonnel->setText(QString());
    fRebindCurrentPerson();
}

// Follows the user's choice in dbcPersonnel, and is called directly by ShowMemberEdit after it
// sets the box. The person also becomes gPersonID.
void frmCrews::memberChosen() {
    gPersonID = StoredNumber(GetComboBoundText(dbcPersonnel));
    // Cleared so that the load below does not return at its first line.
    ScreenBusy = false;
    fRebindCurrentPerson();
    // The type rule is applied once all fields are in, since it decides by the type which detail
    // page and rate box show.
    member[1]->fAD();
}

// Reads the person shown in dbcPersonnel afresh from the database and fills the member-edit page.
// The crew has to be loaded before, because m_loadedCrewContract decides whether an own rate is
// shown.
void frmCrews::fRebindCurrentPerson() {
    if (ScreenBusy) return;
    if (dbcPersonnel->selectedRow() < 0) {
        fClearPersonUpdate();
        return;
    }
    ScreenBusy = true;
    PersonEntryPage* m = member[1];
    ado::Recordset rs;
    const qint32 personID = StoredNumber(dbcPersonnel->boundText());
    if (rs.Open(QStringLiteral("SELECT * FROM qryCrewMembers WHERE PersonID = ?"), gConnection, {personID},
                ado::CursorType::ForwardOnly, ado::LockType::ReadOnly) &&
        !rs.Eof()) {
        const auto v = [&rs](const char* field) { return StoredText(rs.Value(QString::fromLatin1(field))); };
        const QString agency = v("AgencyCode");
        // Detail page 0 holds the payment fields. An agency of PVT opens it to begin with, and the
        // employment type further down may overrule that.
        m->detail->setTabEnabled(0, agency == QLatin1String("PVT"));
        m->detail->setCurrentIndex(agency == QLatin1String("PVT") ? 0 : 1);
        m->agency->setText(agency);
        m->firstName->setText(v("FirstName"));
        m->requestNumber->setText(v("PRequestNumber"));
        m->lastName->setText(v("LastName"));
        SetMaskedText(m->ssn, v("SSN"));
        m->account->setText(v("AccountingCode"));
        setEntryAccount(3, v("AccountingID").isEmpty() ? -1 : v("AccountingID").toInt());
        {
            // Working is held just while the type is set; the detail page is chosen below from the
            // stored type.
            const WorkingGuard quiet;
            m->type->setEditText(v("FedCode"));
        }
        m->remarks->setText(v("Remarks"));
        m->kind->setText(v("KindCode"));
        const QString type = v("FedCode");
        m->showStoredPay(type, m_loadedCrewContract,
                         StoredNumber(rs.Value(QStringLiteral("InitEmployYN"))) != 0,
                         StoredNumber(rs.Value(QStringLiteral("ReturnTravelYN"))) != 0, v);
        // The payment page is open for an AD member; an own rate leaves it as the agency set it.
        if (type == QLatin1String("AD")) {
            m->detail->setTabEnabled(0, true);
            // Three outcomes: AD opens the payment page. OTHER without a crew contract keeps the
            // agency's choice, so it stays open for PVT. Anything else closes it, even for PVT.
            m->detail->setCurrentIndex(0);
        } else if (type != QLatin1String("OTHER") || m_loadedCrewContract) {
            m->detail->setTabEnabled(0, false);
            m->detail->setCurrentIndex(1);
        }
        ShowStatus(m->status, rs.Value(QStringLiteral("PStatus")));
        m->showStoredAddress(v);
        // From here on ReplaceShownNameOnTyping treats this person as the one shown.
        m_memberLoaded = personID;
    }
    ScreenBusy = false;
    m_entry.markSaved(3);
}

// Empties the crew-edit page when no crew is shown. Agency, incident and account keep their text.
void frmCrews::fClearCrewUpdate() {
    if (ScreenBusy) return;
    ScreenBusy = true;
    // A box without a choice reads as 0, so -1 cannot be mistaken for it. The next crew shown then
    // differs from m_crewLoaded, and takeShownCrews loads it.
    m_crewLoaded = -1;
    mskCrewRequest[1]->clearText();
    mskCrewName[1]->clearText();
    crewKind[1]->setText(QString());
    crewStatus[1]->setText(QString());
    ckContractCrew[1]->setChecked(false);
    m_loadedCrewContract = false;
    ScreenBusy = false;
    m_entry.markSaved(2);
}

// Empties the member-edit page but leaves dbcPersonnel alone, because this also runs while the
// user is typing another name into that box.
void frmCrews::fClearPersonUpdate() {
    if (ScreenBusy) return;
    ScreenBusy = true;
    PersonEntryPage* m = member[1];
    for (forms::MaskedEdit* b :
         {m->firstName, m->lastName, m->ssn, m->requestNumber, m->pointOfHire, m->currentRate})
        b->clearText();
    for (forms::MaskedEdit* b : m->address)
        b->clearText();
    for (forms::DataCombo* c : {m->account, m->status, m->areas, m->classes, m->state})
        c->setText(QString());
    m->initialEmployment->setChecked(false);
    m->returnTravel->setChecked(false);
    // Set directly and not through setEntryAccount, so gAccountingID stays with whatever page set
    // it last.
    m_account[3] = -1;
    // 0 tells ReplaceShownNameOnTyping that no person is shown, so further typing does not clear
    // the page again.
    m_memberLoaded = 0;
    ScreenBusy = false;
    m_entry.markSaved(3);
}

// Prepares the page for another crew. The agency and the incident stay as chosen, while the
// account box goes back to the code of the current incident.
void frmCrews::fClearCrewAdd() {
    mskCrewRequest[0]->clearText();
    mskCrewName[0]->clearText();
    crewKind[0]->setText(QString());
    crewStatus[0]->setText(QString());
    ckContractCrew[0]->setChecked(false);
    const QVariant code = lookupArray(LookupKind::Incidents).value(gIncidentRow, incAccountingCode);
    crewAccount[0]->setText(gIncidentRow < 0 ? QString() : StoredText(code));
    m_entry.markSaved(0);
}

void frmCrews::fClearPersonnelAdd() {
    // The next member of the crew keeps its kind, as the status, agency and type stay.
    const QString kind = member[0]->kind->text();
    // clearEntry empties the kind as well, which is why its text is saved before and put back
    // after.
    member[0]->clearEntry();
    member[0]->kind->setText(kind);
    const QVariant code = lookupArray(LookupKind::Incidents).value(gIncidentRow, incAccountingCode);
    member[0]->account->setText(gIncidentRow < 0 ? QString() : StoredText(code));
    m_entry.markSaved(1);
}

// Tidies a request number when its box is left. Index is the box's number in mskCrew: 0 and 2 are
// crews and are checked for duplicates, 4 and 5 are members and are only formatted.
void frmCrews::requestNumberLeft(forms::MaskedEdit* box, int index) {
    if (Working) return;
    QString text = box->text().toUpper().remove(QLatin1Char('_')).trimmed();
    if (text.isEmpty()) return;
    text = FormatText(text, kFormatRequestNumber);
    // Written back before the second test for empty text, so a number that FormatText reduces to
    // nothing empties the box and is not looked up.
    box->setText(text);
    if (text.isEmpty()) return;
    if (index == 0) {
        if (CheckDuplicateRequestNumber(QStringLiteral("requestnumber"), text) == 2) box->clearText();
    } else if (index == 2) {
        const QString own = StoredText(dbcCrew->columnValue(QStringLiteral("RequestNumber")));
        // A number equal to the crew's stored one is not looked up, or an unchanged crew would
        // count as its own duplicate. A result of 2 puts the stored number back, whereas the add
        // page, having none, is emptied.
        if (text != own && CheckDuplicateRequestNumber(QStringLiteral("requestnumber"), text) == 2)
            box->setText(own);
    }
}

// Asks about a member with the same name in the same crew. When the user declines, the add page
// loses both names and the edit page gets the stored ones back from the list row.
void frmCrews::memberNameLeft(int side) {
    if (Working) return;
    PersonEntryPage* m = member[side];
    if (side == 0) {
        if (!fCheckSameName(m->lastName->text(), m->firstName->text(),
                            StoredNumber(GetComboBoundText(dbcResources)), false, 0)) {
            m->firstName->clearText();
            m->lastName->clearText();
        }
    } else if (!fCheckSameName(m->lastName->text(), m->firstName->text(),
                               StoredNumber(GetComboBoundText(dbcCrew)), true,
                               StoredNumber(GetComboBoundText(dbcPersonnel)))) {
        m->firstName->setText(StoredText(dbcPersonnel->columnValue(QStringLiteral("FirstName"))));
        m->lastName->setText(StoredText(dbcPersonnel->columnValue(QStringLiteral("LastName"))));
    }
}

// True means the name may stay, either because nobody shares it or because the user accepted it.
bool frmCrews::fCheckSameName(const QString& lastName, const QString& firstName, qint32 crewID, bool edit,
                              qint32 personID) {
    try {
        if (!SameNameAsks(lastName.toUpper(), firstName.toUpper(), crewID, edit, personID)) return true;
    } catch (const std::exception& e) {
        TellSaveError(e);
        // A failed lookup is reported and the name kept, so a database error does not wipe what
        // was typed.
        return true;
    }
    return forms::msgBox(
               QStringLiteral("The crew member you are rostering \r\nhas the same name as another crew "
                              "member. \r\nDo you wish to continue?"),
               forms::Buttons::OKCancel, forms::Icon::None,
               QStringLiteral("Crew Rostering")) == forms::Answer::OK;
}

// Makes the chosen incident current for this crew page and offers its accounting codes. A box
// without a selected row changes nothing.
void frmCrews::incidentChosen(int side) {
    const int row = crewIncident[side]->selectedRow();
    if (row < 0) return;
    const LookupArray& incidents = lookupArray(LookupKind::Incidents);
    m_incident[side] = StoredNumber(crewIncident[side]->boundText());
    // Set before the accounting codes are loaded, the same order as in bindToIncident.
    gIncidentID = m_incident[side];
    const qint32 account = StoredNumber(incidents.value(row, incAccountingID));
    ToldSteps().run([&] {
        LoadLookupArray(LookupKind::AccountingCodes, lookupArray(LookupKind::AccountingCodes), true);
        SetupLookupCombo(crewAccount[side], lookupArray(LookupKind::AccountingCodes),
                         LookupKind::AccountingCodes);
        const LookupArray& codes = lookupArray(LookupKind::AccountingCodes);
        crewAccount[side]->setText(vb::Text(codes.value(0, 0)));
    });
    setEntryAccount(side ? 2 : 0, account);
}

// Gathers one crew page for the checks and the save. Incident and account come from m_incident and
// m_account, because the boxes show names and codes and not ids.
CrewEntry frmCrews::readCrew(int side) const {
    CrewEntry e;
    e.requestNumber = mskCrewRequest[side]->text().remove(QLatin1Char('_')).trimmed();
    e.name = mskCrewName[side]->text().toUpper();
    e.kind = crewKind[side]->text();
    e.agency = crewAgency[side]->text();
    // The code comes from the selected row. Text without a row gives an empty code and not the
    // text itself.
    e.statusCode = crewStatus[side]->selectedRow() >= 0
                       ? StoredText(crewStatus[side]->columnValue(QStringLiteral("Code")))
                       : QString();
    e.incidentID = m_incident[side];
    e.accountingID = m_account[side ? 2 : 0];
    // An account id can remain in m_account after its box was emptied, so the entry also says
    // whether a code is showing.
    e.accountShown = !crewAccount[side]->text().isEmpty();
    e.contract = ckContractCrew[side]->isChecked();
    return e;
}

// The one way into saving, for the Save buttons, the toolbar and the closing question. Even
// indexes save a crew and odd ones a member. The page is marked as saved only on success, so a
// refused save still counts as unsaved typing.
void frmCrews::cmdSave_Click(int index) {
    if (index < 0 || index > 3) return;
    // The field being typed in is checked before the save reads it, whoever pressed Save.
    if (QWidget* save = forms::arrayMember<QWidget>(this, QStringLiteral("cmdSave"), index);
        save && save->isVisible())
        save->setFocus(Qt::OtherFocusReason);
    const forms::Hourglass hourglass;
    const bool saved = index == 0 || index == 2 ? saveCrew(index) : saveMember(index);
    if (saved) m_entry.markSaved(index);
}

bool frmCrews::askToClose() {
    // Each page to be saved is brought to the front first: cmdSave_Click moves the focus only to a
    // visible button, and the user sees the page that any message is about.
    return MayCloseWithTyping(
        m_entry,
        [this](int page) {
            showEntryPage(page);
            cmdSave_Click(page);
        },
        this);
}

void frmCrews::closeEvent(QCloseEvent* event) {
    AllowClose(event, this);
}

// Checks the entry, asks the questions, then adds or updates the crew. It returns false when
// nothing is to be marked saved: a required field is missing, the user declined, or an error was
// shown.
bool frmCrews::saveCrew(int index) {
    const int side = index == 2 ? 1 : 0;
    const CrewEntry e = readCrew(side);
    const QStringList lines = CrewRequiredFieldLines(e);
    if (!lines.isEmpty()) {
        forms::msgBox(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), forms::Buttons::OK,
                      forms::Icon::None,
                      ProgramTitle() + (side ? QStringLiteral(": Error Editing Crew")
                                             : QStringLiteral(": Error Adding Crew")));
        return false;
    }
    const qint32 crewID = StoredNumber(GetComboBoundText(dbcCrew));
    // Editing needs a crew to write to. Adding ignores crewID, as the database assigns the new
    // one.
    if (side == 1 && crewID == 0) return false;
    try {
        if (side == 0) {
            // Asked for new crews only, and the same request number counts only together with the
            // same kind and incident. Anything but Yes stops the save.
            const QString other = DuplicateCrewName(e.requestNumber, e.kind, e.incidentID);
            if (!other.isEmpty() &&
                forms::msgBox(
                    QStringLiteral(
                        "This Request Number and Kind code are currently in use by another crew (") +
                        other.trimmed() + QStringLiteral("), would you like to create a new record anyway?"),
                    forms::Buttons::YesNo, forms::Icon::None, QStringLiteral("Possible duplicate crew:"),
                    1) != forms::Answer::Yes)
                return false;
        }
        if (e.contract &&
            forms::msgBox(
                QStringLiteral("Contract Crew is selected!  You MUST go to the Contracts screen to input the "
                               "required information for Contract Crews.\r\n\r\nDo you want to save anyway?"),
                forms::Buttons::YesNo, forms::Icon::Question,
                QStringLiteral("Warning - Contract Crew")) == forms::Answer::No)
            return false;
        if (side == 0) {
            const qint32 id = AddCrew(e);
            gAccountingID = e.accountingID;
            // The reload returns to the crew shown before, so the new one is selected afterwards
            // by its id. takeShownCrews then fills the member-add page from it, ready for its
            // first member.
            fRebindIncident();
            dbcResources->setBoundText(id);
            takeShownCrews();
            // Only the number and the name are emptied; kind, agency, status, incident and account
            // stay for the next crew.
            mskCrewRequest[0]->clearText();
            mskCrewName[0]->clearText();
            mskCrewRequest[0]->setFocus();
        } else {
            EditCrew(e, crewID);
            // The members took the crew's account with it, the one on the member page too; that
            // is no typing of the user's.
            const bool memberTyped = m_entry.changed(3);
            // The typing state has to be read before this line changes the page. Marking is
            // skipped when the user had already typed something there, so those changes are still
            // asked about on closing.
            member[1]->account->setText(crewAccount[1]->text());
            m_account[3] = e.accountingID;
            if (!memberTyped) m_entry.markSaved(3);
            fRebindIncident();
            dbcCrew->setBoundText(crewID);
            // The reload leaves a crew that is already loaded as it is, so the page is filled
            // again here to show the row as stored.
            fRebindCurrentResource();
            dbcCrew->setFocus();
        }
    } catch (const std::exception& ex) {
        TellSaveError(ex);
        return false;
    }
    return true;
}

// Checks and stores one member. The order matters: required fields come first on the add page,
// then the rates, then the SSN question, and nothing is written until all have passed.
bool frmCrews::saveMember(int index) {
    const int side = index == 3 ? 1 : 0;
    PersonEntryPage* m = member[side];
    PersonEntry e = m->read();
    e.requestNumber = e.requestNumber.remove(QLatin1Char('_')).trimmed();
    // The page's index is also the slot of its account, 1 for adding and 3 for editing.
    e.accountingID = m_account[index];
    const qint32 crewID = StoredNumber(GetComboBoundText(side ? dbcCrew : dbcResources));
    const qint32 personID = StoredNumber(GetComboBoundText(dbcPersonnel));
    e.incidentID = gIncidentID;
    if (!m_business) m_business.emplace();
    // True means the user does not want to go on with an SSN already in use. On an edit the
    // person's own id is passed along; on an add it is 0.
    const auto duplicateAsked = [&](const QString& wording) {
        const QStringList names =
            DuplicateSsnNames(SsnDigits(e.ssnText), gIncidentID, side ? personID : 0, QStringLiteral("Info"));
        if (names.isEmpty()) return false;
        return forms::msgBox(QStringLiteral("For this Incident, this ") + wording +
                                 QStringLiteral(" may be in use by \r\n\t") +
                                 names.join(QStringLiteral(",\r\n\t")) +
                                 QStringLiteral("\r\nwould you like to use this SSN anyway?"),
                             forms::Buttons::YesNo, forms::Icon::None,
                             ProgramTitle() + QStringLiteral(": Possible duplicate Personnel:"),
                             1) != forms::Answer::Yes;
    };
    try {
        if (side == 1 && duplicateAsked(QStringLiteral("SSn"))) return false;
        // A crew without an account gives its member -1, whatever the member page held.
        if (side == 1 && StoredText(dbcCrew->columnValue(QStringLiteral("AccountingID"))).isEmpty())
            e.accountingID = -1;
        const QStringList lines =
            RequiredFieldLines(e, side ? EntryPage::MemberEdit : EntryPage::MemberAdd, crewID != 0);
        if (SsnDigits(e.ssnText).isEmpty()) SetMaskedText(m->ssn, kSsnPlaceholder);
        if (!lines.isEmpty()) {
            forms::msgBox(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), forms::Buttons::OK,
                          forms::Icon::None,
                          ProgramTitle() + (side ? QStringLiteral(": Error Adding Individual")
                                                 : QStringLiteral(": Error Adding Personnel")));
            return false;
        }
        // Both rates are tested before either is dereferenced below, as ReadRate gives no value
        // for text that is not an amount. The error is caught at the end of this method and shown
        // like a failed save.
        for (const QString& text : {e.pay.currentRate, e.pay.otherRate}) {
            if (!ReadRate(text))
                throw vb::Error(vb::Error::TypeMismatch, QStringLiteral("The rate \"") + text +
                                                             QStringLiteral("\" is not an amount."));
        }
        vb::Currency current = *ReadRate(e.pay.currentRate);
        vb::Currency other = *ReadRate(e.pay.otherRate);
        if (!m_business->ValidRate(current) || !m_business->ValidRate(other)) {
            // A refused rate puts both boxes back to 0 and stops the save, so the user can enter
            // the amounts again.
            m->currentRate->setText(QStringLiteral("0"));
            m->otherRate->setText(QStringLiteral("0"));
            return false;
        }
        if (side == 0) {
            if (duplicateAsked(QStringLiteral("SSN"))) return false;
            AddMember(e, crewID);
            if (m->otherRate->isVisible()) m->otherRate->clearText();
            fRebindIncident();
            // The crew is selected again by its id before the page is cleared, since the request
            // number for the next member is then read from its row.
            dbcResources->setBoundText(crewID);
            fClearPersonnelAdd();
            // The crew stays chosen, and so does its request number for the next member; the
            // emptied page alone would not tell the member was stored.
            m->requestNumber->setText(StoredText(dbcResources->columnValue(QStringLiteral("RequestNumber"))));
            forms::msgBox(QStringLiteral("Data Saved"), forms::Buttons::OK, forms::Icon::Information,
                          ProgramTitle() + QStringLiteral(" Message"));
            m->lastName->setFocus();
        } else {
            if (personID == 0) {
                dbcPersonnel->setFocus();
                return false;
            }
            EditMember(e, personID);
            fRebindIncident();
            // fRebindIncident selects the person again but does not refill the page while the crew
            // is unchanged, so the stored values are read here.
            fRebindCurrentPerson();
            forms::msgBox(QStringLiteral("Data Saved"), forms::Buttons::OK, forms::Icon::Information,
                          ProgramTitle() + QStringLiteral(" Message"));
            dbcPersonnel->setFocus();
        }
    } catch (const std::exception& ex) {
        TellSaveError(ex);
        return false;
    }
    return true;
}

// Sets the employment type for the members of the crew being edited who have none, after asking.
// The members are read again so that the page shows the new type.
void frmCrews::cmdFed_Click() {
    const qint32 crewID = StoredNumber(GetComboBoundText(dbcCrew));
    if (crewID == 0) return;
    const QString caption = cmdFed->text();
    // In "Members to Other", "to " starts at position 8, so the type begins at 8 + 3 = 11 and
    // reads "Other". It is cut to 50 characters.
    const QString type = caption.mid(caption.indexOf(QStringLiteral("to ")) + 3).left(50);
    if (forms::msgBox(
            QStringLiteral(
                "You are about to set all unassigned\r\ncrew members of this crew\r\nto an employment "
                "type of ") +
                type + QStringLiteral(".\r\nAre you sure you want to do this?"),
            forms::Buttons::YesNo, forms::Icon::Critical, QStringLiteral("Warning")) != forms::Answer::Yes)
        return;
    try {
        // A negative result means there is nothing to show, and the member list is left as it is.
        if (SetMembersType(crewID, type) >= 0) fRebindCrewMembers();
    } catch (const std::exception& e) {
        TellSaveError(e);
    }
}

void frmCrews::tbSave() {
    cmdSave_Click(entryPage());
}

// Goes to the Add tab and leaves whichever of its two pages was last open; no field is cleared.
void frmCrews::tbNew() {
    tabAE->setCurrentIndex(0);
}

// On the add pages there is no stored row, so the verb clears the typing. On the edit pages it
// deletes the crew or the member shown, then reloads the lists.
void frmCrews::tbDelete() {
    const forms::Hourglass hourglass;
    switch (entryPage()) {
    case 0:
        fClearCrewAdd();
        return;
    case 1:
        fClearPersonnelAdd();
        return;
    case 2: {
        const qint32 crewID = StoredNumber(GetComboBoundText(dbcCrew));
        if (crewID == 0) return;
        // A person id of 0 means the crew itself, while page 3 passes a member's id. The crew ids
        // go in as text with their separator, here a list of one.
        if (!corvane::Delete().Resource(gConnection, QString::number(crewID), 0, QStringLiteral(","))) return;
        // Emptied before the reload, so that fRebindIncident does not look for the deleted crew
        // and shows the first remaining one.
        dbcCrew->setText(QString());
        // The crew is gone all the same; a list not read again ends the verb.
        if (!rebindIncidentOrTell()) return;
        fRebindCurrentResource();
        fClearPersonUpdate();
        return;
    }
    case 3: {
        // With the focus in the crew box it is unclear whether the crew or the member is meant, so
        // nothing is deleted and the user is told how to choose. The second test covers the edit
        // field inside the combo.
        if (QApplication::focusWidget() == dbcCrew || dbcCrew->isAncestorOf(QApplication::focusWidget())) {
            forms::msgBox(
                QStringLiteral(
                    "To delete a crew, select the 'Crew Tab' then click delete.\r\nTo delete a crew "
                    "member, click a box below then click delete."),
                forms::Buttons::OK, forms::Icon::Information,
                ProgramTitle() + QStringLiteral(": Error Deleting Crew"));
            return;
        }
        const qint32 crewID = StoredNumber(GetComboBoundText(dbcCrew));
        const qint32 personID = StoredNumber(GetComboBoundText(dbcPersonnel));
        if (crewID == 0 || personID == 0) return;
        if (!corvane::Delete().Resource(gConnection, QString::number(crewID), personID, QStringLiteral(",")))
            return;
        dbcPersonnel->setText(QString());
        if (!rebindIncidentOrTell()) return;
        fClearPersonUpdate();
        return;
    }
    default:
        return;
    }
}

// Leaves the person shown, and the resource that person belongs to, in the globals for the rest of
// the program. With no members loaded the globals keep their values and CloseScan is not called.
void frmCrews::tbFormClose() {
    if (!adoCPersonnel->hasRecords()) return;
    gPersonID = StoredNumber(GetComboBoundText(dbcPersonnel));
    gResourceID = StoredNumber(dbcPersonnel->columnValue(QStringLiteral("ResourceID")));
    if (auto* main = qobject_cast<QWidget*>(QApplication::activeWindow()))
        QMetaObject::invokeMethod(main, "CloseScan");
}

void frmCrews::tbLogDump() {
    forms::writeControlDump(this, gDumpFolder);
}

} // namespace dalvo
