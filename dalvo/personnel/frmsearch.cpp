/*
 * Builds three windows over database lists: a roster of one crew's members, a search over
 * resources and a search over personnel. The constructors lay out controls and connect signals;
 * tbFormOpen makes the connection if there is none yet and does the first read. From then on the
 * windows follow one round: build a BoundStatement, open it into a data control with OpenRows,
 * then rebind the combos or grid that draw from that control's rows. The unsorted statement stays
 * in a member, so a heading click reorders it without building the search again. gManageAll and
 * gIncidentID limit what is listed, and the roster hands its crew and member to other windows
 * through gResourceID and gPersonID.
 */
#include "dalvo/personnel/frmsearch.h"

#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/personnel/personlists.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/modrpt.h"
#include "dalvo/shell/startup.h"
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
#include "platform/forms/twips.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dalvo {

namespace {

QLabel* titleLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = forms::named(new QLabel(text, parent), QString::fromLatin1(name));
    QFont f = l->font();
    f.setPointSizeF(15.75);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The control only supplies rows, so it is hidden. Its error signal passes cancelDisplay by
// reference: what IgnoreAdodcError says of the number goes back to the control, which is how its
// own message is held back. The control is both sender and context, so the connection ends with
// it.
void quietErrors(forms::DataControl* d) {
    d->setVisible(false);
    QObject::connect(d, &forms::DataControl::error, d, [](long number, const QString&, bool& cancelDisplay) {
        cancelDisplay = IgnoreAdodcError(number);
    });
}

} // namespace

// ---- crew roster ----

frmCrewRoster::frmCrewRoster(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmCrewRoster"));
    setWindowTitle(QStringLiteral("Crew/Operator Roster"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(titleLabel(this, "lblPersonnelAreaTitle", QStringLiteral("Crew/Operator Roster")), 0, 0, 1,
                   4);
    top->addWidget(
        forms::named(new QLabel(QStringLiteral("Request #"), this), QStringLiteral("lblRequestNum")), 1, 0);
    adoCResources = forms::named(new forms::DataControl(this), QStringLiteral("adoCResources"));
    adoCPersonnel = forms::named(new forms::DataControl(this), QStringLiteral("adoCPersonnel"));
    quietErrors(adoCResources);
    quietErrors(adoCPersonnel);
    // Both boxes draw from the same rows and are bound to ResourceID; they differ in the field
    // they list, RequestNumber for box 0 and Name for box 1. An id set on either therefore finds
    // the same crew, which crewChosen() and fRebindIncident() rely on to keep the two in step.
    for (int i : {0, 1}) {
        dbcResources[i] = forms::named(new forms::DataCombo(this), QStringLiteral("dbcResources"), i);
        forms::DataCombo* c = dbcResources[i];
        c->setRowSource(adoCResources->rows());
        static const char* const columns[][2] = {{"CrewInfo", "CrewInfo"},
                                                 {"Name", "Name"},
                                                 {"CrewStatus", "CrewStatus"},
                                                 {"AgencyCode", "AgencyCode"},
                                                 {"HomeUnitCode", "HomeUnitCode"},
                                                 {"Req. #", "RequestNumber"},
                                                 {"Kind", "KindCode"},
                                                 {"Status", "Status"},
                                                 {"LeaderName", "LeaderName"},
                                                 {"IncidentID", "IncidentID"},
                                                 {"ResourceID", "ResourceID"},
                                                 {"Contract", "Contract"}};
        for (const auto& col : columns)
            c->list()->addColumn(QString::fromLatin1(col[0]), QString::fromLatin1(col[1]));
        // Hidden, not left out: ResourceID is the bound column set below, the value currentCrew()
        // reads back.
        for (const char* hidden : {"IncidentID", "ResourceID", "Contract"})
            c->list()->column(QString::fromLatin1(hidden))->setVisible(false);
        c->setListField(i == 0 ? QStringLiteral("RequestNumber") : QStringLiteral("Name"));
        c->setBoundColumn(QStringLiteral("ResourceID"));
        c->setLimitToList(true);
        // Text that matches no crew is not kept, so a box cannot stand on something without a
        // ResourceID behind it.
        connect(c, &forms::DataCombo::notInList, this, [](const QString&, bool& keep) { keep = false; });
        connect(c, &forms::DataCombo::itemChange, this, [this, i] { crewChosen(i); });
        // eventFilter() sorts the shared list to suit the box that takes the focus.
        c->installEventFilter(this);
    }
    // At least as wide as the layout draws them, so a request number such as C-1234.12 shows whole.
    dbcResources[0]->setMinimumWidth(forms::twipsToPixelsX(1305, this));
    dbcResources[1]->setMinimumWidth(forms::twipsToPixelsX(2505, this));
    top->addWidget(dbcResources[0], 1, 1);
    top->addWidget(forms::named(new QLabel(QStringLiteral("Crew Name/Equipment UniqueID"), this),
                                QStringLiteral("lblCrewName")),
                   1, 2);
    top->addWidget(dbcResources[1], 1, 3);
    auto* manifest = forms::named(new QPushButton(QStringLiteral("Print Crew/Operator Manifest"), this),
                                  QStringLiteral("cmdCrewManifest"));
    auto* edit = forms::named(new QPushButton(QStringLiteral("Add/Edit Crew/Operators"), this),
                              QStringLiteral("cmdEditCrew"));
    top->addWidget(manifest, 0, 4);
    top->addWidget(edit, 1, 4);
    top->setColumnStretch(3, 1);
    outer->addLayout(top);
    connect(manifest, &QPushButton::clicked, this, [this] { cmdCrewManifest_Click(); });
    connect(edit, &QPushButton::clicked, this, [this] { cmdEditCrew_Click(); });

    dbgCrewRoster = forms::named(new forms::Grid(this), QStringLiteral("dbgCrewRoster"));
    // One entry for a roster column, in the order the columns are added. Hidden entries stay in
    // the grid without being drawn. The code finds the member in hand by looking up the PersonID
    // field in the row source, not by a column's place, so reordering this table does not disturb
    // it.
    struct Col {
        const char* caption;
        const char* field;
        bool shown;
        double width;
    };
    const Col columns[] = {{"RResourceID", "RResourceID", false, 1931},
                           {"RequestNumber", "RequestNumber", true, 2249},
                           {"IncidentID", "IncidentID", false, 1535},
                           {"PersonID", "PersonID", false, 1535},
                           {"ResourceID", "ResourceID", false, 1720},
                           {"Last", "LastName", true, 2487},
                           {"First", "FirstName", true, 2302},
                           {"MI", "MiddleInitial", true, 503},
                           {"SSN", "fSSN", true, 2011},
                           {"Status", "PStatus", true, 3334},
                           {"Emp Type", "FedCode", true, 1614},
                           {"Agency", "AgencyCode", true, 1296},
                           {"I9", "I9YN", false, 688},
                           {"I9 Expires", "I9ExpDt", false, 1905},
                           {"W4", "W4YN", false, 635},
                           {"Demob", "Demob", false, 1111}};
    for (const Col& c : columns) {
        forms::GridColumn* col =
            dbgCrewRoster->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field));
        col->setWidth(c.width);
        col->setVisible(c.shown);
        col->setLocked(true);
    }
    // This column is given no data field: its text is worked out per row from the counts that
    // fRebindCurrentResource() reads along with the members. A heading without a field is passed
    // over by the sort below.
    forms::GridColumn* deps = dbgCrewRoster->addColumn(QStringLiteral("Dependencies"));
    deps->setWidth(2593);
    deps->setComputed([this](int row) { return fBuildPersonDependencies(row); });
    dbgCrewRoster->setAllowAddNew(false);
    dbgCrewRoster->setAllowDelete(false);
    dbgCrewRoster->setRowSource(adoCPersonnel->rows());
    connect(dbgCrewRoster, &forms::Grid::headClick, this, [this](int column) {
        forms::GridColumn* c = dbgCrewRoster->column(column);
        if (!c || c->dataField().isEmpty()) return;
        // While the flag is up fRebindIncident() returns at once, so the crews are not read again
        // in the middle of exchanging the members. The ordered statement is not stored: sorting by
        // Last and then by Agency orders m_members by Agency alone, and choosing a crew goes back
        // to the order of the member statement.
        m_rebinding = true;
        OpenRows(adoCPersonnel, OrderedBy(m_members, c->dataField()));
        RebindCombo(dbgCrewRoster);
        m_rebinding = false;
    });
    outer->addWidget(dbgCrewRoster, 1);
}

// Gives the text of the Dependencies cell for one row. Rows without a PersonID field give an empty
// text; counts that failed to load give "(could not be read)" for all members. Otherwise the
// person is looked up in m_dependencies, and one who is missing there has nothing counted and
// reads "0 posts, 0 debits".
QString frmCrewRoster::fBuildPersonDependencies(int row) const {
    forms::RecordsetRowSource* rows = adoCPersonnel->rows();
    const int field = rows->fieldIndex(QStringLiteral("PersonID"));
    if (field < 0) return {};
    if (!m_dependenciesRead) return QStringLiteral("(could not be read)");
    return m_dependencies.value(StoredNumber(rows->value(row, field)), QStringLiteral("0 posts, 0 debits"));
}

void frmCrewRoster::tbFormOpen() {
    if (!gConnection) InitGlobals();
    ToldSteps().run([&] { LoadStatusValueItems(dbgCrewRoster, QStringLiteral("PStatus"), true); });
    SetColumnFormat(cfSSN, dbgCrewRoster, QStringLiteral("SSN"));
    fRebindIncident();
    // fRebindIncident() returns early when the crews cannot be read, before it touches the boxes
    // or the members. With no crew listed, this empties both boxes and opens the member statement
    // for crew 0, the number used here for no crew, so the grid still has a row source with its
    // fields.
    if (adoCResources->rows()->rowCount() == 0) {
        for (forms::DataCombo* c : dbcResources)
            c->setText(QString());
        OpenRows(adoCPersonnel, RosterMemberStatement(0));
        m_dependencies.clear();
        RebindCombo(dbgCrewRoster);
    }
}

// Reads the request-number box alone. Code that changes the name box has to bring box 0 along
// before asking for the crew. Callers take 0 as no crew.
qint32 frmCrewRoster::currentCrew() const {
    return StoredNumber(GetComboBoundText(dbcResources[0]));
}

// Gives 0 when no row is current, when the rows have no PersonID field, or when the grid's row
// lies beyond the rows now held: row 5 of a list that has shrunk to 3 gives 0 instead of reading
// past its end.
qint32 frmCrewRoster::currentMember() const {
    const int row = dbgCrewRoster->row();
    forms::RecordsetRowSource* rows = adoCPersonnel->rows();
    const int field = rows->fieldIndex(QStringLiteral("PersonID"));
    return row >= 0 && field >= 0 && row < rows->rowCount() ? StoredNumber(rows->value(row, field)) : 0;
}

// Reads the crews again for the current incident and keeps the chosen crew if it is still listed.
// The crew is noted before OpenRows because the reopening replaces the rows behind the boxes.
void frmCrewRoster::fRebindIncident() {
    if (m_rebinding) return;
    const qint32 crew = currentCrew();
    m_crews = RosterCrewStatement(gManageAll, gIncidentID);
    // Crews that could not be read again leave the boxes and the members as they show.
    if (!OpenRows(adoCResources, m_crews, false, true)) return;
    for (forms::DataCombo* c : dbcResources)
        RebindCombo(c);
    forms::RecordsetRowSource* rows = adoCResources->rows();
    // With crew 12 chosen before, box 0 returns to 12 if the new rows hold it. If they do not, or
    // if nothing was chosen, it takes the first row. With no rows there is no row 0 to read, so
    // that case is dealt with first.
    if (rows->rowCount() == 0) {
        for (forms::DataCombo* c : dbcResources)
            c->setText(QString());
    } else if (!(crew != 0 && dbcResources[0]->setBoundText(crew))) {
        dbcResources[0]->setBoundText(rows->value(0, rows->fieldIndex(QStringLiteral("ResourceID"))));
    }
    // Box 0 has to be settled by now: the name box copies it, and fRebindCurrentResource() reads
    // the crew from it.
    dbcResources[1]->setBoundText(dbcResources[0]->boundText());
    fRebindCurrentResource();
}

// Reads the members of the crew in box 0 together with their dependency counts, and puts the grid
// back on the member it stood on if that person is in the new list. Returns false when the members
// could not be read, so that crewChosen() can put the boxes back. The member is noted first, since
// the rows it is read from are about to be replaced.
bool frmCrewRoster::fRebindCurrentResource() {
    const qint32 member = currentMember();
    m_rebinding = true;
    const qint32 crew = currentCrew();
    const BoundStatement members = RosterMemberStatement(crew);
    // Counted before the read, so that a box shown during the read can be told from those shown
    // earlier.
    const quint64 boxes = forms::messageBoxesShown();
    if (!OpenRows(adoCPersonnel, members)) {
        // The members shown stay, and the user hears why.
        m_rebinding = false;
        TellFailedRead(boxes);
        return false;
    }
    // Replaced only once the rows are open. After a failed read it still describes the members on
    // screen, and a heading click sorts those.
    m_members = members;
    // Postings and debits that could not be counted are not shown as none.
    m_dependencies.clear();
    // A named object, because failed() is asked after the run. The map was emptied first, so a
    // failed count leaves no figures of the previous crew behind. Both the map and the flag must
    // be set before the grid is rebound, as the Dependencies cells are computed from them.
    ToldSteps dependencies;
    dependencies.run([&] { m_dependencies = MemberDependencies(crew); });
    m_dependenciesRead = !dependencies.failed();
    RebindCombo(dbgCrewRoster);
    forms::RecordsetRowSource* rows = adoCPersonnel->rows();
    const int field = rows->fieldIndex(QStringLiteral("PersonID"));
    // Finds the former member by PersonID, since the row number may have changed with the new
    // list. With member 0 the loop does not run. There is no break, so if a person is listed twice
    // the later row is the one selected.
    for (int r = 0; member != 0 && field >= 0 && r < rows->rowCount(); ++r)
        if (StoredNumber(rows->value(r, field)) == member) dbgCrewRoster->setRow(r);
    m_rebinding = false;
    return true;
}

// Brings the other box to the crew just picked and reads its members. The boxes are 0 and 1, so 1
// - combo names the other one. Its value is saved before it is overwritten: it still holds the
// crew whose members are showing, and a failed read needs it to go back.
void frmCrewRoster::crewChosen(int combo) {
    forms::DataCombo* other = dbcResources[1 - combo];
    const QVariant shown = other->boundText();
    other->setBoundText(dbcResources[combo]->boundText());
    // A crew whose members could not be read leaves both boxes on the crew whose members show.
    if (!fRebindCurrentResource()) {
        other->setBoundText(shown);
        dbcResources[combo]->refusePick();
    }
}

// Chooses a crew from code as a pick in the box would. A resource that is not in the list leaves
// the boxes and the members as they are.
void frmCrewRoster::chooseCrew(int combo, qint32 resourceID) {
    if (dbcResources[combo]->setBoundText(resourceID)) crewChosen(combo);
}

bool frmCrewRoster::eventFilter(QObject* watched, QEvent* event) {
    // Only a focus the user brings: one given back as a box or the open list closes would sort the
    // list again under the pick being made.
    if (event->type() == QEvent::FocusIn && (watched == dbcResources[0] || watched == dbcResources[1]) &&
        forms::focusArrives(watched, event)) {
        // The request-number combo lists by category letter, then number; the name combo by name.
        const QVariant chosen = dbcResources[0]->boundText();
        // Ordered from m_crews, which stays unsorted, so moving between the boxes swaps one order
        // for the other and does not pile them up.
        OpenRows(adoCResources, watched == dbcResources[0]
                                    ? OrderedBy(m_crews, QStringLiteral("RequestNumber"))
                                    : OrderedBy(m_crews, QStringLiteral("Name")));
        // The reopened rows serve both boxes, so both are rebound and put back on the chosen crew,
        // although just one of them took the focus. The crew itself does not change here, so the
        // members are not read again.
        for (forms::DataCombo* c : dbcResources) {
            RebindCombo(c);
            c->setBoundText(chosen);
        }
    }
    // The event is passed on after the sort, so the box still takes its focus in the usual way.
    return QWidget::eventFilter(watched, event);
}

void frmCrewRoster::cmdCrewManifest_Click() {
    const forms::Hourglass hourglass;
    // The report calls take no crew as an argument, so the global has to hold it before GetSQL
    // runs. With no crew chosen it is set to 0. If GetSQL returns false no report is shown.
    // Exceptions are caught here because Qt does not support letting them leave a slot through the
    // event loop.
    gResourceID = currentCrew();
    try {
        if (ModRpt::GetSQL(ModRpt::kCrewRoster)) ModRpt::ShowReport(true, false);
    } catch (const std::exception& e) {
        forms::msgBox(QString::fromUtf8(e.what()), forms::Buttons::OK, forms::Icon::Exclamation,
                      ProgramTitle());
    }
}

void frmCrewRoster::cmdEditCrew_Click() {
    // Crew and member are copied into locals now, because the later call to ShowMemberEdit() needs
    // them when this window is already closed. With a crew in hand the globals are set and tab 3
    // is asked for; without one the globals keep their values and the crew screen opens on tab 0.
    const qint32 crew = currentCrew();
    const qint32 person = currentMember();
    int tab = 0;
    if (crew != 0) {
        gResourceID = crew;
        gPersonID = person;
        tab = 3;
    }
    frmMain* main = MainForm();
    if (!main) return;
    // The opener closes this window: nothing of it is used after the call.
    main->OpenForm(QStringLiteral("Crews"), true, tab);
    if (crew == 0) return;
    // The crew screen opens on its first crew by name; it shows the crew and member in hand here.
    if (auto* crews = qobject_cast<frmCrews*>(forms::findChildForm(main->area(), QStringLiteral("frmCrews"))))
        crews->ShowMemberEdit(crew, person);
}

void frmCrewRoster::tbNew() {
    if (frmMain* main = MainForm()) main->OpenForm(QStringLiteral("Crews"), true, 0);
}

void frmCrewRoster::tbDelete() {
    forms::msgBox(QStringLiteral("To delete a crew or crew member, click on Add/Edit Crew/Operators"),
                  forms::Buttons::OK, forms::Icon::Information,
                  ProgramTitle() + QStringLiteral(" Information"));
}

// Leaves the member and crew in hand for other windows. gPersonID is written even when it is 0,
// while gResourceID keeps its former value if no crew is chosen. closeEvent() calls this too, and
// running it twice on an unchanged window writes the same values again.
void frmCrewRoster::tbFormClose() {
    gPersonID = currentMember();
    if (currentCrew() != 0) gResourceID = currentCrew();
}

void frmCrewRoster::closeEvent(QCloseEvent* event) {
    tbFormClose();
    QWidget::closeEvent(event);
}

void frmCrewRoster::tbLogDump() {
    forms::writeControlDump(this, gDumpFolder);
}

// ---- resource search ----

frmResources::frmResources(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmResources"));
    setWindowTitle(QStringLiteral("Resource Search"));
    auto* outer = new QVBoxLayout(this);
    auto* title =
        forms::named(new QLabel(QStringLiteral("Resource Search"), this), QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    outer->addWidget(title);
    auto* row = new QHBoxLayout;
    auto* reset = forms::named(new QPushButton(QStringLiteral("Reset"), this), QStringLiteral("cmdClear"));
    row->addWidget(reset);
    // Parallel to lengths below: entry i describes box i. search() passes the boxes on by the same
    // index, so this order must match what ResourceSearchStatement expects. The length 0 at index
    // 3 is not used, since the request number gets a mask instead of a length.
    static const char* const tags[7] = {"ContractorName", "ContractorNum", "AgreementNum",
                                        "RequestNumber",  "KindCode",      "UniqueEquipmentName",
                                        "Status"};
    static const int lengths[7] = {30, 25, 25, 0, 6, 30, 8};
    for (int i = 0; i < 7; ++i) {
        mskRes[i] = forms::named(new forms::MaskedEdit(this), QStringLiteral("mskRes"), i);
        if (i == 3)
            mskRes[i]->setMask(QStringLiteral(">?-9999"));
        else
            mskRes[i]->setMaxLength(lengths[i]);
        mskRes[i]->setSelectAllOnEntry(true);
        mskRes[i]->setToolTip(QString::fromLatin1(tags[i]));
        forms::setTag(mskRes[i], QString::fromLatin1(tags[i]));
        row->addWidget(mskRes[i], i == 0 || i == 5 ? 2 : 1);
        // Leaving the box searches, and so does Enter; a search that fails leaves the screen as
        // the press found it.
        const auto searchAsAction = [this] {
            RunAction([this] { search(); }, QStringLiteral("frmResources"));
        };
        // The handler's flag is left alone, so a search does not hold the user in the box. The
        // lambda is captured by copy, because the local one is gone after this pass of the loop.
        forms::onValidate(mskRes[i], [searchAsAction](bool&) { searchAsAction(); });
        connect(mskRes[i], &QLineEdit::returnPressed, this, searchAsAction);
    }
    outer->addLayout(row);
    adoCResources = forms::named(new forms::DataControl(this), QStringLiteral("adoCResources"));
    quietErrors(adoCResources);
    dbgRes = forms::named(new forms::Grid(this), QStringLiteral("dbgRes"));
    dbgRes->setAllowAddNew(false);
    dbgRes->setAllowDelete(false);
    outer->addWidget(dbgRes, 1);
    connect(reset, &QPushButton::clicked, this, [this] {
        // The boxes are emptied before the search because search() reads them afresh; the other
        // way round the old entries would be applied once more.
        RunAction(
            [this] {
                ClearMaskedArray(mskRes[0]);
                search();
            },
            QStringLiteral("frmResources"));
    });
    connect(dbgRes, &forms::Grid::headClick, this, [this](int column) { sortBy(column); });
}

// Lists the resources without the search boxes. With gManageAll set the list covers all incidents;
// otherwise the statement is narrowed to one, the incident number travelling as a bound value: for
// incident 7 the text keeps its ? and 7 is the argument.
void frmResources::tbFormOpen() {
    if (!gConnection) InitGlobals();
    BoundStatement s{QStringLiteral("select * from qryResources"), {}};
    if (!gManageAll) s = {AddWhereClause(s.sql, QStringLiteral("IncidentID=?")), {gIncidentID}};
    m_current = s;
    OpenRows(adoCResources, s, true, true);
    // The columns are taken from the fields of the opened rows, so this has to follow OpenRows. It
    // is done on the first opening; later ones find columns in place and just rebind.
    if (dbgRes->columnCount() == 0) {
        dbgRes->setRowSource(adoCResources->rows());
        dbgRes->addColumnsFromSource();
        // Keys and ids stay as they are; the names and numbers are edited in place.
        for (int i = 0; i < dbgRes->columnCount(); ++i) {
            const QString field = dbgRes->column(i)->dataField();
            // The test ignores case and looks at the ending alone. IncidentID and ResourceID are
            // locked, and so would be a field called Paid; bear this in mind when naming a field
            // that is to be edited here.
            if (field.endsWith(QLatin1String("ID"), Qt::CaseInsensitive)) dbgRes->column(i)->setLocked(true);
        }
    } else {
        RebindCombo(dbgRes);
    }
}

// Collects the boxes and runs the search. clipText() decides whether something was typed, since
// the text of a masked box can hold the mask's own hyphen and underscores while empty. Underscores
// left in unfilled places are removed, so C-12__ is searched as C-12.
void frmResources::search() {
    std::array<QString, 7> boxes;
    for (int i = 0; i < 7; ++i)
        boxes[static_cast<size_t>(i)] =
            mskRes[i]->clipText().isEmpty() ? QString() : mskRes[i]->text().remove(QLatin1Char('_'));
    const BoundStatement statement = ResourceSearchStatement(boxes, gManageAll, gIncidentID);
    // A search that could not run leaves the rows and the row they show.
    if (!OpenRows(adoCResources, statement, true, true)) return;
    // Set after the read has succeeded, so that a heading click sorts the rows on screen and not
    // those of a search that failed.
    m_current = statement;
    if (dbgRes->columnCount() == 0) tbFormOpen();
    RebindCombo(dbgRes);
}

// Reorders the rows of the last search. The ordered statement is not kept, so each click starts
// from m_current and a new column replaces the former order. A column without a data field does
// nothing.
void frmResources::sortBy(int column) {
    forms::GridColumn* c = dbgRes->column(column);
    if (!c || c->dataField().isEmpty()) return;
    OpenRows(adoCResources, OrderedBy(m_current, c->dataField()), true, true);
    RebindCombo(dbgRes);
}

void frmResources::tbLogDump() {
    forms::writeControlDump(this, gDumpFolder);
}

// ---- personnel search ----

frmPersonnelFilter::frmPersonnelFilter(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmPersonnelFilter"));
    setWindowTitle(QStringLiteral("Personnel Search"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QGridLayout;
    cmdClear = forms::named(new QPushButton(QStringLiteral("Clear"), this), QStringLiteral("cmdClear"));
    row->addWidget(cmdClear, 1, 0);
    // One search box. index is its place in mskPersonnel and in the array search() hands to
    // PersonnelSearchStatement, while the order of the table is the order on screen: Last Name is
    // index 2 but stands before First Name, index 1. Moving a line moves the box; changing an
    // index changes which criterion it feeds. A length of 0 leaves the limit to the mask.
    struct Box {
        int index;
        const char* label;
        const char* tag;
        QString mask;
        int length;
    };
    const Box boxes[] = {{0, "Request#", "PRequestNumber", QStringLiteral(">"), 20},
                         {2, "Last Name", "LastName", QStringLiteral(">"), 30},
                         {1, "First Name", "FirstName", QStringLiteral(">"), 20},
                         {3, "SSN", "SSN", QStringLiteral("###-##-####"), 0},
                         {6, "Kind", "KindCode", QStringLiteral(">"), 5},
                         {4, "Status", "PStatus", QStringLiteral(">C"), 0},
                         {5, "EmpCode", "FedCode", QStringLiteral(">"), 5}};
    int col = 1;
    for (const Box& b : boxes) {
        auto* box = forms::named(new forms::MaskedEdit(this), QStringLiteral("mskPersonnel"), b.index);
        box->setMask(b.mask);
        if (b.length > 0) box->setMaxLength(b.length);
        box->setSelectAllOnEntry(b.index != 0);
        forms::setTag(box, QString::fromLatin1(b.tag));
        mskPersonnel[b.index] = box;
        auto* label = new QLabel(QString::fromLatin1(b.label), this);
        label->setBuddy(box);
        row->addWidget(label, 0, col);
        row->addWidget(box, 1, col++);
        // A search that fails leaves the screen as the press found it, the box as typed.
        const auto leave = [this, box, b] {
            // Box 0 is brought into request-number form before it is searched. FormatText giving
            // an empty text means the entry is no such number, and the box is then refused without
            // a search. A blank box skips this and is simply no criterion. The other boxes go
            // straight to the search.
            RunAction(
                [&] {
                    if (b.index == 0 && !box->text().trimmed().isEmpty()) {
                        const QString number = FormatText(box->text().trimmed(), kFormatRequestNumber);
                        box->setText(number);
                        // Refused in its own box: the press searches nothing, so a server away is
                        // told at the next press, not in a second box of this one.
                        if (number.isEmpty()) {
                            forms::refuseAction(box);
                            return;
                        }
                    }
                    search();
                },
                QStringLiteral("frmPersonnelFilter"));
        };
        // leave holds its own copies of the box pointer and the table entry, as both locals end
        // with the constructor while the handlers live on.
        forms::onValidate(box, [leave](bool&) { leave(); });
        // Enter searches as leaving the box does.
        connect(box, &QLineEdit::returnPressed, this, leave);
    }
    outer->addLayout(row);
    rstPersonnelFilter = forms::named(new forms::DataControl(this), QStringLiteral("rstPersonnelFilter"));
    quietErrors(rstPersonnelFilter);
    dbgPersonnel = forms::named(new forms::Grid(this), QStringLiteral("dbgPersonnel"));
    dbgPersonnel->setAllowAddNew(false);
    dbgPersonnel->setAllowDelete(false);
    // Caption and field are not always the same word: the column headed RStatus shows the field
    // Status, while the one headed Status shows PStatus. A heading click sorts by the field, so
    // clicking Status orders by PStatus.
    struct Col {
        const char* caption;
        const char* field;
        bool shown;
    };
    const Col columns[] = {{"LnFn", "LnFn", true},
                           {"Info", "Info", true},
                           {"RResourceID", "RResourceID", false},
                           {"Req. #", "RequestNumber", true},
                           {"Collection", "Collection", false},
                           {"IncidentID", "IncidentID", false},
                           {"RStatus", "Status", true},
                           {"Name", "Name", true},
                           {"PersonID", "PersonID", false},
                           {"ResourceID", "ResourceID", false},
                           {"Last Name", "LastName", true},
                           {"First Name", "FirstName", true},
                           {"SSN", "SSN", true},
                           {"Kind", "KindCode", true},
                           {"Agency", "AgencyCode", true},
                           {"LeaderID", "LeaderID", false},
                           {"OverheadID", "OverheadID", false},
                           {"Status", "PStatus", true},
                           {"EmpCode", "FedCode", true},
                           {"EContactName", "EContactName", true},
                           {"ERelation", "ERelation", true},
                           {"EAddress1", "EAddress1", true},
                           {"EAddress2", "EAddress2", true},
                           {"ECity", "ECity", true},
                           {"EState", "EState", true},
                           {"EZipCode", "EZipCode", true},
                           {"EHomePhone", "EHomePhone", true},
                           {"EWorkPhone", "EWorkPhone", true},
                           {"EWorkPhoneExt", "EWorkPhoneExt", true},
                           {"MailAddr1", "MailAddr1", true},
                           {"MailAddr2", "MailAddr2", true},
                           {"City", "City", true},
                           {"State", "State", true},
                           {"ZipCode", "ZipCode", true},
                           {"Phone", "Phone", true},
                           {"FaxPhone", "FaxPhone", true},
                           {"Area", "Area", true},
                           {"Class", "Class", true},
                           {"Rate", "Rate", false},
                           {"PaidTime", "PaidTime", false},
                           {"InitEmployYN", "InitEmployYN", false},
                           {"PointOfHire", "PointOfHire", true},
                           {"ReturnTravelYN", "ReturnTravelYN", false},
                           {"I9YN", "I9YN", false},
                           {"I9ExpDt", "I9ExpDt", false},
                           {"W4YN", "W4YN", false},
                           {"SSN", "fSSN", true},
                           {"Demob", "Demob", false}};
    for (const Col& c : columns) {
        forms::GridColumn* gc =
            dbgPersonnel->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field));
        gc->setVisible(c.shown);
        gc->setLocked(true);
    }
    dbgPersonnel->setRowSource(rstPersonnelFilter->rows());
    outer->addWidget(dbgPersonnel, 1);
    connect(cmdClear, &QPushButton::clicked, this, [this] {
        RunAction(
            [this] {
                // Emptied first, as search() reads the boxes again.
                ClearMaskedArray(mskPersonnel[0]);
                search();
            },
            QStringLiteral("frmPersonnelFilter"));
    });
    connect(dbgPersonnel, &forms::Grid::headClick, this, [this](int column) { sortBy(column); });
}

void frmPersonnelFilter::tbFormOpen() {
    if (!gConnection) InitGlobals();
    // The flag is compared with 1 on the SQL Server engine, which has no True literal, and with
    // True otherwise. The status list and the SSN format are set before the search because
    // showRows() fits the columns to the text they show.
    ToldSteps().run([&] {
        LoadColumnValueList(gMSDE ? QStringLiteral("SELECT Code,Description FROM L_Status WHERE Dalvo=1")
                                  : QStringLiteral("SELECT Code,Description FROM L_Status WHERE Dalvo=True"),
                            dbgPersonnel, QStringLiteral("Status"), false);
    });
    SetColumnFormat(cfSSN, dbgPersonnel, QStringLiteral("SSN"));
    search();
}

// Collects the boxes by index and lists the personnel found. A box with nothing typed counts as
// empty even if its mask shows hyphens, and unfilled places are dropped: an SSN box reading
// 123-4_-____ is searched as 123-4-.
void frmPersonnelFilter::search() {
    std::array<QString, 7> boxes;
    for (int i = 0; i < 7; ++i)
        boxes[static_cast<size_t>(i)] = mskPersonnel[i]->clipText().isEmpty()
                                            ? QString()
                                            : mskPersonnel[i]->text().remove(QLatin1Char('_')).trimmed();
    // A press on Clear lists everyone: the box being left is not applied on the way.
    const bool clearing = QApplication::focusWidget() == cmdClear;
    // The second argument says whether the boxes are applied. While Clear has the focus it is
    // false, both for the search set off by leaving a box and for the one Clear runs itself.
    const BoundStatement statement = PersonnelSearchStatement(boxes, !clearing, gManageAll, gIncidentID);
    // A search that could not run leaves the rows and the row they show.
    if (!OpenRows(rstPersonnelFilter, statement, false, true)) return;
    // Kept only after a read that worked, so sortBy() orders the rows the user sees.
    m_current = statement;
    showRows();
}

// Sorts from the statement of the last search, not from an earlier sort, so one column at a time
// sets the order.
void frmPersonnelFilter::sortBy(int column) {
    forms::GridColumn* c = dbgPersonnel->column(column);
    if (!c || c->dataField().isEmpty()) return;
    OpenRows(rstPersonnelFilter, OrderedBy(m_current, c->dataField()), false, true);
    showRows();
}

void frmPersonnelFilter::showRows() {
    // Rebinding comes first: the widths are then measured on the new rows and not on those they
    // replace.
    RebindCombo(dbgPersonnel);
    // Names and statuses read whole, however long the longest of the rows found.
    dbgPersonnel->fitColumnsToContents();
}

void frmPersonnelFilter::tbLogDump() {
    forms::writeControlDump(this, gDumpFolder);
}

} // namespace dalvo
