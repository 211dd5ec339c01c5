/*
 * Builds the time posting window and runs its person and crew pages, along with the opening,
 * closing, key and focus handling that all three tabs share. The pages share the data controls
 * AdoSelect1, AdoSelect2 and AdoPost, so going to a tab runs pageSetUp, which reopens them with
 * that page's statements and replaces the rows of the page left. tbFormOpen has to run after
 * construction: it makes sure of the connection, fills the lists and sets up the first page.
 * Choices are kept per tab in members and copied to globals, such as gAccountingID when an account
 * changes and gPersonID and gResourceID when the window closes. Typed keys pass through the
 * windowKey handlers and focus changes through eventFilter, which send the user back to a box that
 * must be filled first.
 */
#include "dalvo/posting/frmpost.h"

#include "corvane/dberror.h"
#include "dalvo/posting/modpost.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/stopwatch.h"
#include "dalvo/shell/textconv.h"
#include "dalvo/shell/unsaved.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/grid.h"
#include "platform/forms/keys.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace dalvo {

namespace {

QLabel* postLabel(const QString& name, int index, const QString& caption, QWidget* parent) {
    return forms::named(new QLabel(caption, parent), name, index);
}

// Pairs a heading with the recordset field it shows. The grid's column lookups here go by the
// heading, not the field: the column over ActivityDT is found as "Date". Renaming a caption
// therefore means changing each lookup of it as well.
struct PostColumn {
    const char* caption;
    const char* field;
};

// Columns of the person grid and of the crew grid, in their order.
const PostColumn kPersonColumns[] = {{"PersonsPostID", "PersonsPostID"},
                                     {"CollectionPostID", "CollectionPostID"},
                                     {"PersonID", "PersonID"},
                                     {"Date", "ActivityDT"},
                                     {"Start", "StartTime"},
                                     {"Stop", "StopTime"},
                                     {"KindCode", "KindCode"},
                                     {"Class", "Class"},
                                     {"Rate", "Rate"},
                                     {"Special", "PremiumCode"},
                                     {"Hours", "Hours"},
                                     {"R&R", "PaidR&R"},
                                     {"Amt", "Amt"},
                                     {"Remarks", "Remarks"},
                                     {"Column", "Column"},
                                     {"AccountingID", "AccountingID"},
                                     {"InvoiceID", "InvoiceID"}};
// Besides the order, two captions differ from the person grid: "PaidR&R" for "R&R", and "Acct" for
// "AccountingID". setUpPostGrid has to choose between the last two when it attaches the account
// drop-down.
const PostColumn kCrewColumns[] = {{"PersonsPostID", "PersonsPostID"},
                                   {"CollectionPostID", "CollectionPostID"},
                                   {"PersonID", "PersonID"},
                                   {"KindCode", "KindCode"},
                                   {"Date", "ActivityDT"},
                                   {"PaidR&R", "PaidR&R"},
                                   {"Start", "StartTime"},
                                   {"Stop", "StopTime"},
                                   {"Special", "PremiumCode"},
                                   {"Class", "Class"},
                                   {"Rate", "Rate"},
                                   {"Hours", "Hours"},
                                   {"Amt", "Amt"},
                                   {"Remarks", "Remarks"},
                                   {"Column", "Column"},
                                   {"InvoiceID", "InvoiceID"},
                                   {"Acct", "AccountingID"}};

} // namespace

// The order of construction matters. The data controls and grid drop-downs come first because the
// page builders hand them to their lists and grids, and wireEntryHandlers comes after all three
// pages because it reaches into the boxes of each. No data is read here; that waits for
// tbFormOpen.
frmPost::frmPost(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmPost"));
    setWindowTitle(QStringLiteral("Time Posting"));
    // Registers the question that goes with closing. closeEvent puts it through forms::mayClose
    // before it lets the window go.
    forms::setCloseQuestion(this, [this] { return askToClose(); });
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblCurrentPost = forms::named(new QLabel(QStringLiteral("Posting Personnel"), this), "lblCurrentPost");
    QFont heading = lblCurrentPost->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblCurrentPost->setFont(heading);
    lblCurrentPost->setMinimumWidth(320);
    top->addWidget(lblCurrentPost);
    top->addStretch(1);
    CkKeyPadEnterTab = forms::named(new QCheckBox(QStringLiteral("&Use Enter Key as Tab for Posting"), this),
                                    "CkKeyPadEnterTab");
    top->addWidget(CkKeyPadEnterTab);
    cmdPrint286 = forms::named(new QPushButton(QStringLiteral("Print Invoice"), this), "cmdPrint286");
    top->addWidget(cmdPrint286);
    outer->addLayout(top);
    tabPosting = forms::named(new QTabWidget(this), "tabPosting");
    outer->addWidget(tabPosting, 1);
    const char* captions[] = {"Perso&nnel", "Cr&ews && Operators", "Contract Equip&ment, Crews and Other"};
    for (int i = 0; i < 3; ++i) {
        elPost[i] = forms::named(new QWidget, "elPost", i);
        tabPosting->addTab(elPost[i], QString::fromLatin1(captions[i]));
    }

    AdoTime = forms::named(new forms::DataControl(this), "AdoTime");
    AdoPost = forms::named(new forms::DataControl(this), "AdoPost");
    AdoSelect1 = forms::named(new forms::DataControl(this), "AdoSelect1");
    AdoSelect2 = forms::named(new forms::DataControl(this), "AdoSelect2");
    // The data controls only supply rows, so they stay hidden. For an error on one of them,
    // IgnoreAdodcError decides by its number whether the display is cancelled.
    for (forms::DataControl* d : {AdoTime, AdoPost, AdoSelect1, AdoSelect2}) {
        d->setVisible(false);
        connect(d, &forms::DataControl::error, this, [](long number, const QString&, bool& cancelDisplay) {
            cancelDisplay = IgnoreAdodcError(number);
        });
    }
    ddcKindCode = new forms::GridDropDown(QStringLiteral("ddcKindCode"), this);
    tdbDDAccts = new forms::GridDropDown(QStringLiteral("tdbDDAccts"), this);

    buildPersonTab();
    buildCrewTab();
    buildEquipmentTab();
    wireEntryHandlers();
    // What picks the posting and its rate is no typing, nor are the grids: their edits are stored
    // as they are made.
    QList<const QWidget*> selectors{dbcPersonnel,    dbgPersonnelPost, dbcCrew[0], dbcCrew[1],
                                    dblCrewMembers,  dbgPostCrews,     fraType,    dbcContractor,
                                    dbcEquipment[0], dbcEquipment[1],  dbcUOM[0],  dbcUOM[1],
                                    CkHalfGuar[0],   CkHalfGuar[1],    fraDaily,   dbgPostEquipment};
    for (const forms::DataCombo* account : dbcAcct)
        selectors << account;
    // The position in this list is the tab index, and askToClose passes that index to
    // m_entry.changed. The two orders must stay the same.
    m_entry.setPages({elPost[0], elPost[1], elPost[2]}, selectors);

    // Connected only after the tabs are added, because QTabWidget already emits currentChanged
    // when its first tab goes in, and at that point the pages have no contents. While tbFormOpen
    // runs, m_opening holds the handler off, since tbFormOpen sets up the current page itself.
    connect(tabPosting, &QTabWidget::currentChanged, this, [this](int page) {
        if (m_opening) return;
        // A page whose rows could not be read shows its lists as not read, and reads them at the
        // next press, while it is still the page shown.
        const forms::FailedReads reads;
        // Has to exist before pageSetUp is called, so that the reads made in there happen during
        // its lifetime and failed() can report on them. The page set-ups return nothing that would
        // tell of a failed read.
        pageSetUp(page);
        if (!reads.failed()) {
            // The keys go where a clerk starts on the page, not to the next control Qt finds
            // after the page left (Use Enter Key as Tab, or the type option).
            focusPageStart(page);
            return;
        }
        // The pages share these controls: rows the page left read are not this page's.
        for (forms::DataControl* d : {AdoSelect1, AdoSelect2, AdoPost})
            d->setRecordset(nullptr);
        forms::markListsUnread(elPost[page], true, true, [this, page] {
            if (tabPosting->currentIndex() == page) pageSetUp(page);
        });
    });
    connect(cmdPrint286, &QPushButton::clicked, this, [this] { cmdPrint286_Click(); });

    // Both handlers take the key by reference. They write 0 back to drop a key they have dealt
    // with, so that the focused control does not act on it as well.
    auto* keys = new forms::KeyPreview(this);
    keys->keyDown = [this](int& keyCode, int) { windowKeyDown(keyCode); };
    keys->keyPress = [this](int& ascii) { windowKeyPress(ascii); };
}

frmPost::~frmPost() = default;

// Makes one time box and stores it in cboTime under its index: 0 and 1 are start and stop on the
// person page, 2 and 3 on the crew page. Qt gives an editable combo a completer and adds typed
// text to its list on Enter; both are turned off, so the box keeps just what was typed and the
// list stays as tbFormOpen filled it.
QComboBox* frmPost::newTimeList(int index, QWidget* parent) {
    auto* combo = forms::named(new QComboBox(parent), "cboTime", index);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setMaxVisibleItems(12);
    combo->setMinimumWidth(80);
    cboTime[index] = combo;
    return combo;
}

// Gives the person grid and the crew grid the same columns, formats and edit handlers, with the
// crew flag choosing the column order and captions. It needs ddcKindCode, tdbDDAccts and AdoPost
// to exist already.
void frmPost::setUpPostGrid(forms::Grid* grid, bool crew) {
    // The two column arrays must have the same number of entries, 17 each at present. With equal
    // lengths the conditional yields an array that the loop can walk; with different lengths both
    // would decay to pointers and the loop would not compile. A column added to one array needs a
    // counterpart in the other.
    for (const PostColumn& c : crew ? kCrewColumns : kPersonColumns)
        grid->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field));
    // Each of these captions must be present in both column arrays, because the result of column()
    // is used without a check. Hidden columns still carry their values: the row style handler
    // below reads InvoiceID from one.
    for (const char* hidden : {"PersonsPostID", "CollectionPostID", "PersonID", "Column", "InvoiceID"})
        grid->column(QString::fromLatin1(hidden))->setVisible(false);
    grid->column(QStringLiteral("Rate"))->setNumberFormat(QStringLiteral("Currency"));
    grid->column(QStringLiteral("Amt"))->setNumberFormat(QStringLiteral("Currency"));
    grid->column(QStringLiteral("Date"))->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    grid->column(QStringLiteral("KindCode"))->setDropDown(ddcKindCode);
    grid->column(crew ? QStringLiteral("Acct") : QStringLiteral("AccountingID"))->setDropDown(tdbDDAccts);
    grid->setRecordSelectors(true);
    grid->setMultiSelect(true);
    grid->setAllowAddNew(false);
    grid->setAllowDelete(false); // deletes go through the Delete verb and its invoice check
    grid->setPrintCaption(crew ? QStringLiteral("Crew Member/Operator Post Detail")
                               : QStringLiteral("Personnel Post Detail"));
    // Both posting grids draw on the rows of AdoPost, so they can only show the postings of one
    // page at a time. What one page opens on AdoPost replaces the rows behind the other page's
    // grid.
    grid->setRowSource(AdoPost->rows());
    // A row whose InvoiceID counts as invoiced for PostingInvoiced is locked against editing and
    // drawn red on grey. The value is read each time the handler runs, so the style follows the
    // row's current data rather than a stored flag.
    grid->setRowStyleHandler([grid](int row, forms::RowStyle& style) {
        const forms::GridColumn* invoice = grid->column(QStringLiteral("InvoiceID"));
        if (!invoice || !PostingInvoiced(invoice->cellValue(row))) return;
        style.locked = true;
        style.backColor = QColor(224, 224, 224);
        style.foreColor = QColor(255, 0, 0);
    });
    connect(grid, &forms::Grid::beforeColUpdate, this,
            [this, grid](forms::ColumnUpdate& u) { beforePostColUpdate(grid, u); });
    connect(grid, &forms::Grid::afterColUpdate, this, [this, grid](int) { afterPostColUpdate(grid); });
}

// Lays out the person page. Its entry boxes have fixed indexes that the handlers rely on: mskPost
// 0 is the date and 1 the hours, cboTime 0 and 1 are start and stop, and cbPost, dbcAcct and
// cmdSave use the tab index 0.
void frmPost::buildPersonTab() {
    QWidget* tab = elPost[0];
    auto* g = new QGridLayout(tab);
    lblPost[0] = postLabel("lblPost", 0, QStringLiteral("Select Personnel"), tab);
    g->addWidget(lblPost[0], 0, 0);
    dbcPersonnel = forms::named(new forms::DataCombo(tab), "dbcPersonnel");
    dbcPersonnel->setMinimumWidth(320);
    lblPost[0]->setBuddy(dbcPersonnel);
    g->addWidget(dbcPersonnel, 0, 1, 1, 3);
    lblIStatus = forms::named(new QLabel(tab), "lblIStatus");
    g->addWidget(lblIStatus, 0, 4, 1, 2);
    g->addWidget(postLabel("lblAcct", 0, QStringLiteral("* Account Code"), tab), 0, 6);
    dbcAcct[0] = forms::named(new forms::DataCombo(tab), "dbcAcct", 0);
    g->addWidget(dbcAcct[0], 0, 7);

    lblPost[1] = postLabel("lblPost", 1, QStringLiteral("* &Date"), tab);
    lblPost[2] = postLabel("lblPost", 2, QStringLiteral("* &Start Time"), tab);
    lblPost[3] = postLabel("lblPost", 3, QStringLiteral("* Stop Time"), tab);
    lblPost[4] = postLabel("lblPost", 4, QStringLiteral("Specia&l"), tab);
    lblPost[5] = postLabel("lblPost", 5, QStringLiteral("Hours"), tab);
    // Label i stands in column i - 1, above its box in the next row: label 1 (date) is in column 0
    // and label 5 (hours) in column 4.
    for (int i = 1; i <= 5; ++i)
        g->addWidget(lblPost[i], 1, i - 1);
    mskPost[0] = forms::named(
        new forms::MaskedEdit(QStringLiteral("99/99/9999"), QStringLiteral("mm/dd/yyyy"), tab), "mskPost", 0);
    g->addWidget(mskPost[0], 2, 0);
    g->addWidget(newTimeList(0, tab), 2, 1);
    g->addWidget(newTimeList(1, tab), 2, 2);
    cbPost[0] = forms::named(new forms::ComboBox(tab), "cbPost", 0);
    cbPost[0]->setSorted(true);
    cbPost[0]->setMinimumWidth(100);
    g->addWidget(cbPost[0], 2, 3);
    // Made after the times so Tab goes date, start, stop, special, then the worked-out hours.
    mskPost[1] = forms::named(new forms::MaskedEdit(tab), "mskPost", 1);
    g->addWidget(mskPost[1], 2, 4);
    lblPost[1]->setBuddy(mskPost[0]);
    lblPost[2]->setBuddy(cboTime[0]);
    lblPost[4]->setBuddy(cbPost[0]);
    chkLastDay = forms::named(new QCheckBox(QStringLiteral("Check here to Post Return Travel Day"), tab),
                              "chkLastDay");
    chkLastDay->setToolTip(
        QStringLiteral("You do not need to enter a stop time for return travel of non-AD employees."));
    g->addWidget(chkLastDay, 2, 5, 1, 2);
    cmdSave[0] = forms::named(new QPushButton(QStringLiteral("Commit &Posting"), tab), "cmdSave", 0);
    g->addWidget(cmdSave[0], 2, 7);
    dbgPersonnelPost = forms::named(new forms::Grid(tab), "dbgPersonnelPost");
    g->addWidget(dbgPersonnelPost, 3, 0, 1, 8);
    g->setRowStretch(3, 1);
    g->setColumnStretch(6, 1);
    setUpPostGrid(dbgPersonnelPost, false);
    // The account follows the person picked: Tab goes from the person to the date and the times,
    // and reaches the account only before the commit.
    QWidget* const order[] = {dbcPersonnel, mskPost[0], cboTime[0], cboTime[1], cbPost[0],
                              mskPost[1],   chkLastDay, dbcAcct[0], cmdSave[0], dbgPersonnelPost};
    // Qt builds the tab chain from pairs, and each pair must start with the widget that ended the
    // one before, so the list is walked from front to back. A widget added to the page has to be
    // put into the array at its place.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // AdoSelect1 also feeds the two crew combos. These rows are people only while the person page
    // is the one set up.
    dbcPersonnel->setRowSource(AdoSelect1->rows());
    const std::pair<const char*, const char*> personColumns[] = {{"PID", "PersonID"},
                                                                 {"Name", "LnFn"},
                                                                 {"Req. #", "RequestNumber"},
                                                                 {"SSN", "fSSN"},
                                                                 {"Kind", "KindCode"},
                                                                 {"Agency", "AgencyCode"},
                                                                 {"PStatus", "PStatus"},
                                                                 {"ResourceID", "ResourceID"},
                                                                 {"Area", "Area"},
                                                                 {"EmpType", "FedCode"},
                                                                 {"AcctID", "AccountingID"},
                                                                 {"AcctCode", "AccountingCode"}};
    for (const auto& [caption, field] : personColumns)
        dbcPersonnel->list()->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    // The number stays in the row for the dump's masking, never on screen.
    dbcPersonnel->list()->column(QStringLiteral("SSN"))->setVisible(false);
    dbcPersonnel->list()->column(QStringLiteral("PID"))->setVisible(false);
    // The box shows and matches the name, while boundText() returns the PersonID of the row. A
    // null boundText() is what the rest of the code takes to mean that no person is chosen.
    dbcPersonnel->setListField(QStringLiteral("LnFn"));
    dbcPersonnel->setBoundColumn(QStringLiteral("PersonID"));
    // Keys stay in the rows, out of sight.
    dbcPersonnel->setShownColumns({QStringLiteral("RequestNumber"), QStringLiteral("KindCode"),
                                   QStringLiteral("AgencyCode"), QStringLiteral("PStatus"),
                                   QStringLiteral("Area"), QStringLiteral("FedCode"),
                                   QStringLiteral("AccountingCode")});
    dbcPersonnel->setDropDownWidth(9000);
    forms::setSensitive(dbcPersonnel->list());
    connect(dbcPersonnel, &forms::DataCombo::itemChange, this, [this] { personChosen(); });
    connect(dbcPersonnel->list(), &forms::Grid::headClick, this, [this](int column) {
        // Ordered by the heading's field, the chosen person kept.
        const forms::GridColumn* c = dbcPersonnel->list()->column(column);
        // A heading that maps to no column leaves the list in its present order.
        if (!c) return;
        // The control's tag holds the SQL text without its values, so the values saved in
        // m_select1Params by the page set-up must go along with it. The new order is worked into
        // the tagged statement, and the handler leaves the tag itself as it was, so the next
        // heading clicked starts from the page's own statement.
        RebindComboKeepValue(dbcPersonnel, [&] {
            openOn(AdoSelect1, SetOrderBy(forms::tag(AdoSelect1), c->dataField(), true), m_select1Params);
        });
    });
    // Typed text that matches no row is not kept, so the box does not go on showing a name with no
    // person behind it.
    connect(dbcPersonnel, &forms::DataCombo::notInList, this,
            [](const QString&, bool& keepText) { keepText = false; });
}

// Lays out the crew page: crew choice on top, members on the left, the entry boxes and the
// member's postings on the right. Date and hours are mskPost 2 and 3, start and stop are cboTime 2
// and 3, and cbPost, dbcAcct and cmdSave use the tab index 1.
void frmPost::buildCrewTab() {
    QWidget* tab = elPost[1];
    auto* g = new QGridLayout(tab);
    lblPost[11] = postLabel("lblPost", 11, QStringLiteral("Req #"), tab);
    g->addWidget(lblPost[11], 0, 0);
    dbcCrew[0] = forms::named(new forms::DataCombo(tab), "dbcCrew", 0);
    g->addWidget(dbcCrew[0], 0, 1);
    g->addWidget(postLabel("lblCrewName", -1, QStringLiteral("Name"), tab), 0, 2);
    dbcCrew[1] = forms::named(new forms::DataCombo(tab), "dbcCrew", 1);
    dbcCrew[1]->setMinimumWidth(220);
    g->addWidget(dbcCrew[1], 0, 3, 1, 2);
    g->addWidget(postLabel("lblAcct", 1, QStringLiteral("* Account Code:"), tab), 0, 6);
    dbcAcct[1] = forms::named(new forms::DataCombo(tab), "dbcAcct", 1);
    g->addWidget(dbcAcct[1], 0, 7);

    dblCrewMembers = forms::named(new forms::DataList(tab), "dblCrewMembers");
    dblCrewMembers->setMultiSelect(true);
    dblCrewMembers->setRecordSelectors(true);
    dblCrewMembers->setCaption(QStringLiteral("Crew Members:  (0 selected)"));
    dblCrewMembers->setMinimumWidth(260);
    g->addWidget(dblCrewMembers, 1, 0, 5, 2);
    auto* buttons = new QHBoxLayout;
    const char* crewButtons[] = {"Select &All", "Select &None", "&Invert Selection"};
    // The index is what tells the buttons apart in cmdCrew_Click: 0 selects all, 1 selects none
    // and 2 inverts the selection. The captions must stay in that order.
    for (int i = 0; i < 3; ++i) {
        cmdCrew[i] = forms::named(new QPushButton(QString::fromLatin1(crewButtons[i]), tab), "cmdCrew", i);
        buttons->addWidget(cmdCrew[i]);
        connect(cmdCrew[i], &QPushButton::clicked, this, [this, i] { cmdCrew_Click(i); });
    }
    g->addLayout(buttons, 6, 0, 1, 2);

    lblCrewPersName = forms::named(new QLabel(tab), "lblCrewPersName");
    g->addWidget(lblCrewPersName, 1, 2, 1, 5);
    lblPost[10] = postLabel("lblPost", 10, QStringLiteral("* &Date"), tab);
    lblPost[9] = postLabel("lblPost", 9, QStringLiteral("* &Start Time"), tab);
    lblPost[8] = postLabel("lblPost", 8, QStringLiteral("* Stop Time"), tab);
    lblPost[7] = postLabel("lblPost", 7, QStringLiteral("Speci&al"), tab);
    lblPost[6] = postLabel("lblPost", 6, QStringLiteral("Hours"), tab);
    // The crew labels are numbered against the reading order, so the index runs backwards: i = 0
    // puts label 10 (date) in column 2, and i = 4 puts label 6 (hours) in column 6. Each lands
    // above its box in row 3.
    for (int i = 0; i < 5; ++i)
        g->addWidget(lblPost[10 - i], 2, 2 + i);
    mskPost[2] = forms::named(
        new forms::MaskedEdit(QStringLiteral("99/99/9999"), QStringLiteral("mm/dd/yyyy"), tab), "mskPost", 2);
    g->addWidget(mskPost[2], 3, 2);
    g->addWidget(newTimeList(2, tab), 3, 3);
    g->addWidget(newTimeList(3, tab), 3, 4);
    cbPost[1] = forms::named(new forms::ComboBox(tab), "cbPost", 1);
    cbPost[1]->setSorted(true);
    cbPost[1]->setMinimumWidth(100);
    g->addWidget(cbPost[1], 3, 5);
    mskPost[3] = forms::named(new forms::MaskedEdit(tab), "mskPost", 3);
    g->addWidget(mskPost[3], 3, 6);
    lblPost[10]->setBuddy(mskPost[2]);
    lblPost[9]->setBuddy(cboTime[2]);
    lblPost[7]->setBuddy(cbPost[1]);
    chkCrewLastDay = forms::named(new QCheckBox(QStringLiteral("Check here to Post Return Travel Day"), tab),
                                  "chkCrewLastDay");
    chkCrewLastDay->setToolTip(QStringLiteral("You must enter an estimated stop time in case any 'AD' "
                                              "employees are on the crew. Stop time will not "
                                              "be printed for non-AD employees."));
    g->addWidget(chkCrewLastDay, 4, 2, 1, 3);
    auto* actions = new QHBoxLayout;
    cmdSave[1] = forms::named(new QPushButton(QStringLiteral("Commit &Posting"), tab), "cmdSave", 1);
    cmdClear[1] = forms::named(new QPushButton(QStringLiteral("Clea&r"), tab), "cmdClear", 1);
    cmdDelete[1] = forms::named(new QPushButton(QStringLiteral("&Delete"), tab), "cmdDelete", 1);
    for (QPushButton* b : {cmdSave[1], cmdClear[1], cmdDelete[1]})
        actions->addWidget(b);
    g->addLayout(actions, 4, 5, 1, 3);
    dbgPostCrews = forms::named(new forms::Grid(tab), "dbgPostCrews");
    g->addWidget(dbgPostCrews, 5, 2, 2, 6);
    g->setRowStretch(5, 1);
    g->setColumnStretch(7, 1);
    setUpPostGrid(dbgPostCrews, true);

    // Two views of the same crews: one combo finds a crew by request number, the other by name.
    // Both are bound to ResourceID below, so either gives the same key, and crewChosen is told by
    // index which of them was used.
    dbcCrew[0]->setRowSource(AdoSelect1->rows());
    dbcCrew[1]->setRowSource(AdoSelect1->rows());
    for (const auto& [caption, field] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Req. #", "RequestNumber"},
                                                                    {"Name", "Name"},
                                                                    {"AcctID", "AccountingID"},
                                                                    {"AcctCode", "AccountingCode"}})
        dbcCrew[0]->list()->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    dbcCrew[1]->list()->addColumn(QStringLiteral("Name"), QStringLiteral("Name"));
    dbcCrew[1]->list()->addColumn(QStringLiteral("Req. #"), QStringLiteral("RequestNumber"));
    dbcCrew[0]->setListField(QStringLiteral("RequestNumber"));
    dbcCrew[1]->setListField(QStringLiteral("Name"));
    dbcCrew[0]->setShownColumns({QStringLiteral("Name"), QStringLiteral("AccountingCode")});
    for (int i = 0; i < 2; ++i) {
        dbcCrew[i]->setBoundColumn(QStringLiteral("ResourceID"));
        connect(dbcCrew[i], &forms::DataCombo::itemChange, this, [this, i] { crewChosen(i); });
        connect(dbcCrew[i], &forms::DataCombo::notInList, this,
                [](const QString&, bool& keepText) { keepText = false; });
        dbcCrew[i]->installEventFilter(this);
    }

    dblCrewMembers->setRowSource(AdoSelect2->rows());
    // Caption first, field second. They differ for some columns: the one captioned ResourceID
    // holds the field RResourceID. column() wants the caption, while fieldValue() wants the field,
    // as in tbFormClose.
    const char* memberColumns[][2] = {{"LastName", "LastName"},
                                      {"FirstName", "FirstName"},
                                      {"Info", "Info"},
                                      {"Name", "LnFn"},
                                      {"PersonID", "PersonID"},
                                      {"ResourceID", "RResourceID"},
                                      {"SSN", "fSSN"},
                                      {"Agency", "AgencyCode"},
                                      {"PStatus", "PStatus"},
                                      {"Demob", "Demob"},
                                      {"EmpType", "FedCode"},
                                      {"Area", "Area"},
                                      {"RKindCode", "RKindCode"},
                                      {"KindCode", "KindCode"},
                                      {"Collection", "Collection"},
                                      {"AcctID", "AccountingID"},
                                      {"Class", "Class"},
                                      {"Rate", "Rate"}};
    for (const auto& c : memberColumns)
        dblCrewMembers->addColumn(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    for (const char* hidden : {"Info", "Name", "PersonID", "ResourceID", "SSN", "Demob", "RKindCode",
                               "KindCode", "Collection", "AcctID", "Class", "Rate", "Agency", "Area"})
        dblCrewMembers->column(QString::fromLatin1(hidden))->setVisible(false);
    dblCrewMembers->setListField(QStringLiteral("LnFn"));
    dblCrewMembers->setBoundColumn(QStringLiteral("PersonID"));
    forms::setSensitive(dblCrewMembers);
    // Marks members whose status is not postable. This sets colours only and locks nothing, unlike
    // the handler for invoiced postings, so the refusal to post has to come from the code that
    // handles the selection.
    dblCrewMembers->setRowStyleHandler([this](int row, forms::RowStyle& style) {
        if (postable(dblCrewMembers->fieldValue(row, QStringLiteral("PStatus")))) return;
        style.backColor = QColor(224, 224, 224);
        style.foreColor = QColor(255, 0, 0);
    });
    connect(dblCrewMembers, &forms::Grid::selChange, this, [this] { fRebindCurrentCrewMember(); });
    // The employee code check comes before memberListMouse and only for button 1; memberListMouse
    // gets every button and sorts them out itself.
    connect(dblCrewMembers, &forms::Grid::mouseUp, this, [this](int button, int, double, double) {
        if (button == 1) EmpCodeGood();
        memberListMouse(button);
    });
    connect(dbgPostCrews, &forms::Grid::mouseUp, this,
            [this](int button, int, double, double) { postGridMouse(button); });
}

// Makes a page ready from nothing: connects the shared data controls, then lets the page open its
// own statements on them. It runs when the window opens, at each change of tab, and again when a
// page with failed reads is retried, so it must be repeatable. An index outside 0 to 2 sets up no
// page.
void frmPost::pageSetUp(int page) {
    if (gStopWatch.DetailsEnabled) gStopWatch.StartTimer();
    // The connection is handed over here and not in the constructor because gConnection may not
    // exist then: tbFormOpen calls InitGlobals when it is still empty.
    for (forms::DataControl* d : {AdoSelect1, AdoSelect2, AdoPost}) {
        d->setConnection(gConnection);
        d->setConnectionString(gConnectionString);
    }
    cmdPrint286->setText(page == 2 ? QStringLiteral("Print OF286") : QStringLiteral("Print OF288"));
    switch (page) {
    case 0:
        setUpPersonPage();
        break;
    case 1:
        setUpCrewPage();
        break;
    case 2:
        setUpEquipmentPage();
        break;
    default:
        break;
    }
    // Recorded only after the page has finished its set-up. eventFilter compares it with 2 before
    // it sorts the contractor list, because until then AdoSelect1 may still hold the rows of
    // another page.
    m_pageSetUp = page;
    if (gStopWatch.DetailsEnabled) gStopWatch.StopTimer();
}

// Opens a statement on a data control and returns false, with TellFailedRead called, when it
// cannot be read. The page set-ups do not look at the result: they carry on with their remaining
// steps.
bool frmPost::openOn(forms::DataControl* control, const QString& sql, const QVariantList& params) {
    control->setConnection(gConnection);
    // Counted before the open, so that TellFailedRead can compare and find out whether the open
    // itself has already put up a message box. Taken afterwards, the count would include that box
    // and tell nothing.
    const quint64 boxes = forms::messageBoxesShown();
    if (control->open(sql, params)) return true;
    TellFailedRead(boxes);
    return false;
}

// Proposes the accounting code of the current incident in a tab's account box. The text is set
// first and the key read back from the box, so a code that the list does not know gives a null key
// and is stored as -1, meaning no account. Without an incident row, or with a null code, the box
// is emptied.
void frmPost::showIncidentAccount(int tab) {
    const QVariant code = lookupArray(LookupKind::Incidents).value(gIncidentRow, incAccountingCode);
    dbcAcct[tab]->setText(gIncidentRow < 0 || vb::IsNull(code) ? QString() : vb::CStr(code));
    const QVariant id = dbcAcct[tab]->boundText();
    m_accountingID[tab] = vb::IsNull(id) ? -1 : vb::CLng(id);
}

// Opens the people to choose from, leaves the postings empty and ends in fRebindCurrentPerson,
// which then finds no person chosen. The combo is cleared after its rebind, so a name from an
// earlier visit to the page does not stay.
void frmPost::setUpPersonPage() {
    const BoundStatement people = PersonListStatement(gManageAll, gMSDE, gIncidentID);
    // The values and the tagged SQL belong together: sorting by a heading reopens the tag with
    // these values. A change to one without the other would run the statement with values that do
    // not fit it.
    m_select1Params = people.params;
    forms::setTag(AdoSelect1, people.sql);
    openOn(AdoSelect1, people.sql, people.params);
    const QString nobody = QStringLiteral("Select * from persons where personid = 0");
    forms::setTag(AdoSelect2, nobody);
    openOn(AdoSelect2, nobody);
    // The tag keeps the wide statement for later narrowing, while the open below uses a condition
    // meant to return no rows. The grid so gets its fields without reading every posting.
    forms::setTag(AdoPost, QStringLiteral("Select * from PersonsPost"));
    openOn(AdoPost, QStringLiteral("Select * from PersonsPost where PersonsPostID = 0"));
    dbcPersonnel->rebind();
    dbcPersonnel->setText(QString());
    dbgPersonnelPost->rebind();
    showIncidentAccount(0);
    lblCurrentPost->setText(QStringLiteral("Posting Personnel"));
    fRebindCurrentPerson();
}

void frmPost::setUpCrewPage() {
    // Nothing to post until a crew's members are read, also when the reads below fail.
    AllowCrewPostsYN(false);
    const BoundStatement crews = PostCrewListStatement(gManageAll, gMSDE, gIncidentID);
    // Replaces the values kept for the person list, as AdoSelect1 now serves the crews. The tag
    // changes on the next line for the same reason.
    m_select1Params = crews.params;
    forms::setTag(AdoSelect1, crews.sql);
    openOn(AdoSelect1, crews.sql, crews.params);
    // The member list and the postings stay empty until a crew and a member are chosen.
    forms::setTag(AdoSelect2, CrewMemberListStatement());
    openOn(AdoSelect2, AddWhereClause(CrewMemberListStatement(), QStringLiteral("PersonID = 0")));
    forms::setTag(AdoPost,
                  QStringLiteral("Select * from PersonsPost order by ActivityDt, StartTime, StopTime"));
    openOn(AdoPost, QStringLiteral("Select * from PersonsPost where PersonsPostID = 0"));
    for (forms::DataCombo* c : {dbcCrew[0], dbcCrew[1]})
        c->rebind();
    dblCrewMembers->rebind();
    dbgPostCrews->rebind();
    dbcAcct[1]->setText(QString());
    showIncidentAccount(1);
    lblCurrentPost->setText(QStringLiteral("Posting Crews"));
    dbcCrew[0]->setText(QString());
    dbcCrew[1]->setText(QString());
    fRebindCurrentCrew();
}

// Prepares the window for use: formats and lookup lists first, then the page that is showing, then
// the account lists through tbRefresh, and last a cleared person. The work is handed to ToldSteps
// in separate pieces. It can run again on an open window, which is why the time boxes get their
// typed text back.
void frmPost::tbFormOpen() {
    if (!gConnection) InitGlobals();
    if (gStopWatch.ScreenEnabled) gStopWatch.StartTimer();
    m_opening = true;
    SetupGridHeaders(this);
    ToldSteps opening;
    opening.run([&] {
        FillPremiumCombo(cbPost[0]);
        FillPremiumCombo(cbPost[1]);
    });
    opening.run([&] {
        SetColumnFormat(cfDate, dbgPersonnelPost, QStringLiteral("Date"));
        SetColumnFormat(cfDate, dbgPostCrews, QStringLiteral("Date"));
        for (const char* column : {"Start", "Stop"}) {
            SetColumnFormat(cfTime, dbgPersonnelPost, QString::fromLatin1(column));
            SetColumnFormat(cfTime, dbgPostCrews, QString::fromLatin1(column));
        }
        for (const char* column : {"Date", "StartDate", "StopDate"})
            SetColumnFormat(cfDate, dbgPostEquipment, QString::fromLatin1(column));
        for (const char* column : {"Start", "Stop", "SStart", "SStop"})
            SetColumnFormat(cfTime, dbgPostEquipment, QString::fromLatin1(column));
    });
    opening.run([&] {
        LoadStatusValueItems(dblCrewMembers, QStringLiteral("PStatus"), true);
        LoadStatusValueItems(dbcPersonnel->list(), QStringLiteral("PStatus"), true);
    });
    // Without an incident there is nothing to list, so the page is not set up. m_opening must be
    // cleared on this way out too, or later changes of tab would go on being ignored.
    if (gIncidentID < 1) {
        m_opening = false;
        forms::msgBox(QStringLiteral("Incident not identified.  Exit Dalvo and try again."),
                      forms::Buttons::OK, forms::Icon::Information,
                      ProgramTitle() + QStringLiteral(": Incident Not Found"));
        return;
    }
    // The grids' account drop-down is filled from the AllAccountingCodes lookup, whereas the
    // account boxes take AccountingCodes in tbRefresh. A cell stores the AccountingID and shows
    // the AccountingCode that goes with it.
    opening.run([&] {
        LookupArray& all = lookupArray(LookupKind::AllAccountingCodes);
        LoadLookupArray(LookupKind::AllAccountingCodes, all);
        SetupLookupCombo(tdbDDAccts, all, LookupKind::AccountingCodes, 0, false);
        tdbDDAccts->setListField(QStringLiteral("AccountingID"));
        tdbDDAccts->setDisplayField(QStringLiteral("AccountingCode"));
    });
    opening.run([&] {
        LookupArray& kinds = lookupArray(LookupKind::Kinds);
        // The Kinds array is shared through lookupArray, so it is read only when it looks
        // unfilled. Zero rows or one row count as unfilled; with two or more, the rows already
        // there are used.
        if (kinds.rowCount() < 2) LoadLookupArray(LookupKind::Kinds, kinds);
        SetupLookupCombo(ddcKindCode, kinds, LookupKind::Kinds);
        ddcKindCode->setListField(QStringLiteral("KindCode"));
    });
    opening.run([&] {
        ado::Recordset times;
        QStringList items;
        // Times that could not be read leave the boxes' lists as they were.
        if (!times.Open(QStringLiteral("Select time from L_Time order by time"), gConnection,
                        ado::CursorType::Static, ado::LockType::ReadOnly))
            corvane::raiseDbError(gConnection);
        for (; !times.Eof(); times.MoveNext())
            items << vb::Text(times.Value(0));
        // clear() also wipes the text being edited, and adding items to an empty combo makes the
        // first one current. So the text is saved beforehand, the selection is taken off, and the
        // text is put back last: a box holding 08:00 still holds 08:00 and not the first time of
        // the list. Setting the text before the index would lose it again.
        for (QComboBox* c : cboTime) {
            const QString kept = c->currentText();
            c->clear();
            c->addItems(items);
            c->setCurrentIndex(-1);
            c->setEditText(kept);
        }
    });
    // Needed because the tab handler returns early while m_opening is set. It takes the tab
    // showing at the moment, which need not be the first one.
    opening.run([&] { pageSetUp(tabPosting->currentIndex()); });
    tbRefresh();
    rebindSkips = 0;
    m_opening = false;
    forms::doEvents();
    // Runs after doEvents, so that events still waiting from the set-up have been handled. If they
    // left a person or a text in the box, it is emptied and personChosen called, to bring the rest
    // of the page into line with the empty box.
    if (!vb::IsNull(dbcPersonnel->boundText()) || !dbcPersonnel->text().isEmpty()) {
        dbcPersonnel->setText(QString());
        personChosen();
    }
    if (gStopWatch.ScreenEnabled) gStopWatch.StopTimer();
}

// Brings the account lists into line with the incident mode and refills the three account boxes
// without losing their text. It does not reopen the people, crews or postings.
void frmPost::tbRefresh() {
    ToldSteps refresh;
    refresh.run([&] {
        LookupArray& accounts = lookupArray(LookupKind::AccountingCodes);
        // The array holds the current incident's five columns or every incident's six.
        const bool allForm = accounts.columnCount() == 6;
        // The column count shows which form the array was loaded in. If gManageAll is true and the
        // array has 5 columns, allForm is false, the two differ and the array is loaded again with
        // its last argument false. If they agree, it is loaded only when it has no rows.
        if (gManageAll != allForm || accounts.rowCount() == 0)
            LoadLookupArray(LookupKind::AccountingCodes, accounts, !gManageAll);
        for (forms::DataCombo* c : dbcAcct)
            SetupLookupComboKeepingText(c, accounts, LookupKind::AccountingCodes, 0, !gManageAll);
    });
    gPostByEquipment = true;
}

// Leaves the current tab's choice in the globals for whatever the user opens next. When no person
// or member is chosen, the old values stay rather than being reset. It has to run while the lists
// still hold their rows, since the ids are read from them.
void frmPost::tbFormClose() {
    switch (tabPosting->currentIndex()) {
    case 0:
        RunAction(
            [&] {
                if (vb::IsNull(dbcPersonnel->boundText())) return;
                gPersonID = vb::CLng(dbcPersonnel->boundText());
                gResourceID = vb::CLng(dbcPersonnel->columnValue(QStringLiteral("ResourceID")));
            },
            kWhere);
        break;
    case 1:
        RunAction(
            [&] {
                if (dblCrewMembers->row() < 0 || vb::IsNull(dblCrewMembers->boundText())) return;
                gPersonID = vb::CLng(dblCrewMembers->boundText());
                gResourceID = vb::CLng(dblCrewMembers->fieldValue(QStringLiteral("RResourceID")));
            },
            kWhere);
        break;
    case 2:
        // The highlighted contract resource: its resource for the reports, its equipment for
        // the unit-of-measure lookups.
        RunAction(
            [&] {
                // The two ids are tested separately, so a resource without an equipment id still
                // sets gResourceID while gEquipmentID keeps its former value.
                const QVariant equipment = resourceValue(QStringLiteral("EquipmentID"));
                const QVariant resource = resourceValue(QStringLiteral("ResourceID"));
                if (!vb::Text(equipment).isEmpty()) gEquipmentID = vb::CLng(equipment);
                if (!vb::Text(resource).isEmpty()) gResourceID = vb::CLng(resource);
            },
            kWhere);
        break;
    default:
        break;
    }
}

bool frmPost::askToClose() {
    // Only the page shown can be committed: another page's person or crew was let go as the
    // page was left.
    const int page = tabPosting->currentIndex();
    // Both callbacks ignore the number they are given and use the tab captured before the question
    // is asked. Answering with a save goes through cmdSave_Click, the same path as the page's
    // commit button.
    return MayCloseWithTyping(
        1, [this, page](int) { return m_entry.changed(page); }, [this, page](int) { cmdSave_Click(page); },
        this);
}

// The question comes first, because refusing to close must leave both the window and the globals
// untouched. Only then does tbFormClose hand over the ids, and the event is accepted last.
void frmPost::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    tbFormClose();
    event->accept();
}

void frmPost::focusPageStart(int page) {
    QWidget* start = page == 0   ? static_cast<QWidget*>(dbcPersonnel)
                     : page == 1 ? static_cast<QWidget*>(dbcCrew[0])
                                 : static_cast<QWidget*>(dbcContractor);
    // A hidden or disabled start box is left alone, and the focus stays where it was. The tab
    // reason matters to eventFilter, which disregards focus events with the popup reason.
    if (start->isVisible() && start->isEnabled()) start->setFocus(Qt::TabFocusReason);
}

// Starts an entry by putting the focus in the page's first entry box; nothing already typed is
// cleared.
void frmPost::tbNew() {
    switch (tabPosting->currentIndex()) {
    case 0:
        mskPost[0]->setFocus();
        break;
    case 1:
        mskPost[2]->setFocus();
        break;
    case 2:
        mskPostEquipPost[0]->setFocus();
        break;
    default:
        break;
    }
}

// The commit buttons are numbered like the tabs, so the toolbar can pass the current tab index as
// the button index. tbDelete does the same.
void frmPost::tbSave() {
    cmdSave_Click(tabPosting->currentIndex());
}

void frmPost::tbDelete() {
    cmdDelete_Click(tabPosting->currentIndex());
}

void frmPost::tbFilter() {}

void frmPost::tbLogDump() {
    forms::writeControlDump(this, gDumpFolder,
                            {{QStringLiteral("Me.Caption"), windowTitle()},
                             {QStringLiteral("Me.Tag"), forms::tag(this)},
                             {QStringLiteral("HoldMessages"), HoldMessages},
                             {QStringLiteral("mvarKey"), mvarKey},
                             {QStringLiteral("mvarStr"), mvarStr},
                             {QStringLiteral("cancelMsg"), cancelMsg}});
}

// Empties the posting grid by filtering AdoPost. Both grids share those rows, but only one is
// rebound: the crew grid on tab 1, the person grid on any other tab.
void frmPost::fClearGrids() {
    // The open rows are narrowed, not read again: the crew page's base statement is every posting.
    FilterAdodc(AdoPost, QStringLiteral("PersonID=0"), {}, true, false);
    (tabPosting->currentIndex() == 1 ? dbgPostCrews : dbgPersonnelPost)->rebind();
}

// Only indexes 1 and 2 do anything, matching the Clear buttons of the crew and equipment pages;
// the person page has none.
void frmPost::cmdClear_Click(int index) {
    if (index == 1) fClearCrewPost();
    if (index == 2) fClearEquipmentPost();
}

// ---- keys ----

void frmPost::windowKeyDown(int& keyCode) {
    // Code 13 is Enter. The key is zeroed before the Tab is sent, otherwise Enter would also reach
    // the control that has the focus, for example as the press of a button.
    if (keyCode != 13 || !CkKeyPadEnterTab->isChecked()) return;
    keyCode = 0;
    forms::sendTab(this);
}

void frmPost::windowKeyPress(int& ascii) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    // A time list holds at most six typed characters, and takes digits and the colon only: a
    // letter would show as a time ("0a:00") and be refused only at the commit.
    for (QComboBox* time : cboTime)
        if (focus == time || time->isAncestorOf(focus)) {
            // With "08:30" in the box the length is 5, so one more character still goes in; at 6
            // the next is refused. Backspace (8) is exempt so that a full box can be corrected.
            // The second test covers only codes from 32 up, which lets the control keys through.
            if (ascii != 8 && time->currentText().size() > 5) ascii = 0;
            if (ascii >= 32 && !(ascii >= '0' && ascii <= '9') && ascii != ':') ascii = 0;
            return;
        }
    if (auto* box = qobject_cast<forms::MaskedEdit*>(focus);
        box && box->format().compare(QLatin1String("mm/dd/yyyy"), Qt::CaseInsensitive) == 0) {
        if (ascii != '+' && ascii != '-' && ascii != '=') return;
        const QVariant shown = box->formattedText();
        QDate day = QDate::currentDate();
        // Plus and minus step the date shown by one day, so 02/28/2023 and + give 03/01/2023. If
        // the box holds no date, all three keys give today, and + does not go on to tomorrow. The
        // key is zeroed afterwards to keep the sign out of the mask.
        if (ascii != '=' && vb::IsDate(shown)) day = vb::CDate(shown).date().addDays(ascii == '+' ? 1 : -1);
        ascii = 0;
        SetMaskedText(box, day.toString(QStringLiteral("MM/dd/yyyy")));
        return;
    }
    for (forms::ComboBox* list : cbPost) {
        if (focus != list) continue;
        const int count = list->count();
        if (count == 0) return;
        // Steps through the list in a circle. With 4 entries, + goes from index 3 to 0 and - from
        // 0 to 3; with nothing selected (-1), + takes the first entry and - the last. The test for
        // an empty list above is what keeps the index within range.
        if (ascii == '+') {
            const int at = list->currentIndex();
            list->setCurrentIndex(at < 0 || at + 1 >= count ? 0 : at + 1);
            ascii = 0;
        } else if (ascii == '-') {
            const int at = list->currentIndex();
            list->setCurrentIndex(at <= 0 ? count - 1 : at - 1);
            ascii = 0;
        } else if (ascii == ' ') {
            // Space chooses the empty entry: no special code.
            list->setCurrentIndex(0);
        }
        return;
    }
}

// Returns true when the user has been told that the box holds no usable date, and the caller must
// then keep the focus there. An empty box passes, as does a date or text that MaskToDateValue can
// read. If the box refused a key while it was being typed in, the message comes even when the
// remaining text is a date.
bool TellImpossibleDate(forms::MaskedEdit* box) {
    // A letter the box refused may have left a date, but not the one meant.
    if (!box->refusedTyping()) {
        if (box->isEmpty()) return false;
        if (vb::IsDate(box->formattedText())) return false;
        // A local copy goes to MaskToDateValue, so this check leaves the contents of the box
        // alone. The validate handler converts the text itself when it is to be rewritten.
        QString text = box->text();
        if (!vb::IsNull(MaskToDateValue(text, false))) return false;
    }
    // Said, and kept for the user to mend.
    forms::msgBox(box->quotedText() + QStringLiteral(" is not a valid date. Type it as mm/dd/yyyy."),
                  forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
    return true;
}

// Connects the entry boxes, account boxes and buttons of all three pages in one place. Their
// indexes follow the tabs, so a single handler with an index serves each kind. Objects that
// eventFilter is to act on must have the filter installed, here or in their page's builder.
void frmPost::wireEntryHandlers() {
    for (int i = 0; i < 8; ++i) {
        forms::onValidate(cboTime[i], [this, i](bool&) { ValidatePostEntry(1, i); });
        cboTime[i]->installEventFilter(this);
    }
    for (int i : {0, 2}) {
        forms::onValidate(mskPost[i], [this, i](bool& cancel) {
            // An empty box, or one holding a date, stands; other text is read as a date.
            if (TellImpossibleDate(mskPost[i])) {
                cancel = true;
                return;
            }
            const QString shown = mskPost[i]->formattedText();
            // Text that gets beyond this line is no date as it stands, but TellImpossibleDate has
            // found that MaskToDateValue can read it. It is therefore rewritten in the box as that
            // date.
            if (mskPost[i]->isEmpty() || vb::IsDate(shown)) return;
            QString text = mskPost[i]->text();
            SetMaskedText(mskPost[i], vb::Text(MaskToDateValue(text, false)));
        });
        mskPost[i]->setSelectAllOnEntry(true);
        mskPost[i]->installEventFilter(this);
    }
    for (int i : {1, 3})
        mskPost[i]->setSelectAllOnEntry(true);
    for (int i = 0; i < 2; ++i) {
        cbPost[i]->installEventFilter(this);
        dbcAcct[i]->installEventFilter(this);
    }
    dbcAcct[2]->installEventFilter(this);
    for (int i = 0; i < 3; ++i) {
        connect(dbcAcct[i], &forms::DataCombo::itemChange, this, [this, i] { accountChanged(i); });
        // Runs as the key is released, so the box already contains the new character when the
        // completion looks for a match among the accounting codes.
        connect(dbcAcct[i], &forms::DataCombo::keyUp, this, [this, i](int keyCode, int shift) {
            ComboAutoComplete(dbcAcct[i], keyCode, lookupArray(LookupKind::AccountingCodes), 0, shift);
        });
        connect(dbcAcct[i], &forms::DataCombo::notInList, this,
                [](const QString&, bool& keepText) { keepText = false; });
        connect(cmdSave[i], &QPushButton::clicked, this, [this, i] { cmdSave_Click(i); });
        cmdSave[i]->installEventFilter(this);
    }
    for (int i : {1, 2}) {
        connect(cmdClear[i], &QPushButton::clicked, this, [this, i] { cmdClear_Click(i); });
        // The delete acts on the grid that has the focus: the button leaves it there.
        cmdDelete[i]->setFocusPolicy(Qt::NoFocus);
        connect(cmdDelete[i], &QPushButton::clicked, this, [this, i] { cmdDelete_Click(i); });
    }
    // Ticked or cleared by the user or by code, the box sets the special code and the label.
    connect(chkLastDay, &QCheckBox::toggled, this, [this] { returnTravelClicked(0); });
    connect(chkCrewLastDay, &QCheckBox::toggled, this, [this] { returnTravelClicked(1); });
}

// Watches the focus to enforce the order of entry and to reread lists as their boxes are entered.
// Both ways out go to the base class, so the event itself is not swallowed; the handler acts by
// moving the focus or by calling the page's methods.
bool frmPost::eventFilter(QObject* watched, QEvent* event) {
    // A list's own drop-down taking and giving back the focus is no entering or leaving.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (watched == cboTime[1] || watched == cboTime[3]) {
            // A stop time only after a start time.
            QComboBox* start = watched == cboTime[1] ? cboTime[0] : cboTime[2];
            // Four characters are the least that counts as a time: "8:00" lets the user go on,
            // "800" sends the focus back to the start time.
            if (start->currentText().size() < 4) start->setFocus();
        } else if (watched == cboTime[4]) {
            forms::doEvents();
        } else if (watched == cbPost[0] || watched == cbPost[1]) {
            // A special code only after a stop time, but on a return-travel day.
            const int tab = watched == cbPost[0] ? 0 : 1;
            QCheckBox* lastDay = tab == 0 ? chkLastDay : chkCrewLastDay;
            QComboBox* stop = cboTime[tab == 0 ? 1 : 3];
            // The same limit of four characters applies to the stop time. A ticked return-travel
            // box lifts it, since the stop time may then be left out.
            if (!lastDay->isChecked() && stop->currentText().size() < 4) stop->setFocus();
        } else if (watched == mskPost[0] || watched == dbcAcct[0]) {
            CheckPersEmpCode();
        } else if (watched == dbcCrew[0] || watched == dbcCrew[1]) {
            // Read as the box is entered, not as the focus comes back with the window (a box
            // answered over it).
            if (forms::focusArrives(watched, event)) crewGotFocus(watched == dbcCrew[0] ? 0 : 1);
        }
        // Only once its page is set up: the focus Qt moves off the page left can arrive here
        // while the shared control still holds that page's list.
        if (watched == dbcContractor && forms::focusArrives(watched, event) && m_pageSetUp == 2)
            RunAction([&] { RebindComboKeepValue(dbcContractor, [&] { sortContractors(); }); }, kWhere);
        // The same for the equipment boxes: a box closed over them reads nothing again.
        for (int i = 0; i < 2; ++i)
            if (watched == dbcEquipment[i] && forms::focusArrives(watched, event)) equipmentGotFocus(i);
        for (int i = 0; i < 8; ++i)
            if (watched == mskPostEquipPost[i]) SelectAllText(mskPostEquipPost[i]);
    } else if (event->type() == QEvent::FocusOut) {
        for (int i : {0, 2})
            // Checked as the focus goes to another box: not as a box opens over the screen (the
            // close question) nor as the screen closes, which would ask about a date given up.
            if (watched == mskPost[i] && forms::focusLeaves(mskPost[i], event)) {
                // A date before the incident's start keeps the focus in the box.
                QString text = mskPost[i]->text();
                // Only text that reads as a date is compared with the incident's start. Anything
                // else passes here, because the validate handler of the same box deals with it.
                const QVariant date = MaskToDateValue(text, false);
                if (vb::IsDate(date) && !m_business.CompareIncStartDate(vb::CDate(date).date()))
                    mskPost[i]->setFocus();
            }
        for (int i = 0; i < 3; ++i)
            if (watched == dbcAcct[i]) {
                // Called again here although a changed choice has already called it. Leaving the
                // box sets gAccountingID from this tab's account even when the choice has not
                // changed.
                accountChanged(i);
                if (i == 2 && optDaily[0]->isVisible()) optDaily[0]->setFocus();
            }
        // Tabbing out of the commit starts the next entry; a box the commit refused keeps the focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool tabbedOut = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (watched == cmdSave[0] && tabbedOut) mskPost[0]->setFocus();
        if (watched == cmdSave[2] && tabbedOut) {
            QRadioButton* target = optDaily[0];
            // Without a special rate type the first option is the target, whatever mvarPostOption
            // says. With one, "Primary" keeps option 0, "Special" takes 1 and "Both" takes 2; any
            // other value gives no target, and the focus is not redirected.
            if (!gSpecialRateType.isEmpty()) {
                if (mvarPostOption == QLatin1String("Special"))
                    target = optDaily[1];
                else if (mvarPostOption == QLatin1String("Both"))
                    target = optDaily[2];
                else if (mvarPostOption != QLatin1String("Primary"))
                    target = nullptr;
            }
            if (target && target->isVisible()) target->setFocus();
        }
        // Left for the next box, not for a box opening over the window.
        for (int i = 0; i < 2; ++i)
            if (watched == dbcEquipment[i] && forms::focusLeaves(dbcEquipment[i], event) &&
                optDaily[0]->isVisible())
                optDaily[0]->setFocus();
        // The date checks too: as the focus goes to another box, not as a box opens over the
        // screen or the screen closes.
        for (int i = 0; i < 8; ++i)
            if (watched == mskPostEquipPost[i] && forms::focusLeaves(mskPostEquipPost[i], event))
                equipmentBoxLeft(i);
    }
    return QWidget::eventFilter(watched, event);
}

// Ticking the box selects the last entry of the special list and drops the star that marks the
// stop time as required; clearing it goes back to the first entry, the empty one. The code depends
// on position, not on text, so the return-travel code must remain last in the sorted list. For an
// empty list both branches arrive at -1, no selection.
void frmPost::returnTravelClicked(int tab) {
    QCheckBox* box = tab == 0 ? chkLastDay : chkCrewLastDay;
    forms::ComboBox* special = cbPost[tab];
    QLabel* stopLabel = lblPost[tab == 0 ? 3 : 8];
    if (box->isChecked()) {
        special->setCurrentIndex(special->count() - 1);
        stopLabel->setText(QStringLiteral("Stop Time"));
    } else {
        special->setCurrentIndex(special->count() > 0 ? 0 : -1);
        stopLabel->setText(QStringLiteral("* Stop Time"));
    }
}

// Stores the account of one tab, with -1 standing for none. The id is taken only from a selected
// row, so text without a row gives -1. A null or empty id is caught before CLng, and the result
// also goes to gAccountingID, which therefore holds the account of the tab changed last here.
void frmPost::accountChanged(int index) {
    const QVariant id = dbcAcct[index]->selectedRow() >= 0
                            ? dbcAcct[index]->columnValue(QStringLiteral("AccountingID"))
                            : QVariant();
    m_accountingID[index] = vb::IsNull(id) || vb::Text(id).isEmpty() ? -1 : vb::CLng(id);
    gAccountingID = m_accountingID[index];
}

void frmPost::showError(const QString& routine, const std::exception& e) {
    ShowPostingError(e, routine);
}

void RegisterPostForms() {
    // The factory makes a window without a parent, and without data until tbFormOpen is called on
    // it.
    RegisterForm(QStringLiteral("frmPost"), [] { return new frmPost; });
}

} // namespace dalvo
