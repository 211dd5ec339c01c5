// The resource grid and the add-new grid of the Resources window.

#include "fennic/resources/frmresource.h"

#include "corvane/functions.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/resources/clsresource.h"
#include "platform/ado/connection.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dragdrop.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/vb/datetime.h"

#include <QGroupBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>

namespace fennic {

// Marks how a resource stands in a strike team, from its parentid. A parent of -1 makes the row
// itself the head: resource 1200 shows P-1200. A positive parent makes it a member, so parentid
// 1200 shows C-1200. Zero, blank or unreadable text gives an empty string.
QString frmResource::StrikeTeamText(const QVariant& parentId, const QVariant& resourceId) {
    const qint64 p = parentId.toString().trimmed().toLongLong();
    if (p == 0) return {};
    if (p == -1) return QStringLiteral("P-") + resourceId.toString();
    return QStringLiteral("C-") + QString::number(p);
}

// Lays out both grids and then connects them. The upper grid is bound to fields of dtaResource,
// while the add-new grid has no fields and works on the memory buffer mvCopyBuffer until
// cmdSave_Click stores its rows.
void frmResource::setupResourceGrids() {
    struct Column {
        const char* caption;
        const char* field;
    };
    // Other code finds these columns by number: the event handlers here, and the daily grids,
    // which read 0, 1, 8, 9 and 10. A new column is therefore best added at the end; inserted
    // earlier, it shifts every position after it.
    const Column resourceColumns[] = {{"resourceid", "resourceid"},
                                      {"Incident", "incidentid"},
                                      {"Req #", "requestnumber"},
                                      {"Status", "status"},
                                      {"Resource Name", "name"},
                                      {"Cont Agency", "contagencycode"},
                                      {"Agency", "agencycode"},
                                      {"Unit", "homeunitcode"},
                                      {"Kind", "kindcode"},
                                      {"Assign Date", "assigndate"},
                                      {"Check In Date", "checkindate"},
                                      {"Release Date", "releasedate"},
                                      {"Description", "remarks2"},
                                      {"S/T", ""},
                                      {"parentid", "parentid"},
                                      {"Accrual", "obligcode"}};
    for (const Column& c : resourceColumns)
        tdbGridResource->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field));
    for (int date : {9, 10, 11})
        tdbGridResource->column(date)->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    tdbGridResource->column(0)->setLocked(true);
    // Hidden but needed: tdbGridResource_AfterUpdate reads the parent id from this column.
    tdbGridResource->column(14)->setVisible(false);
    forms::GridColumn* st = tdbGridResource->column(13);
    st->setLocked(true);
    // The S/T column has no field, so its text is worked out for each row from two fields of the
    // record set. It follows the data and cannot be edited.
    st->setComputed([this](int row) -> QVariant {
        const int parent = dtaResource->rows()->fieldIndex(QStringLiteral("parentid"));
        const int id = dtaResource->rows()->fieldIndex(QStringLiteral("resourceid"));
        // If the record set lacks either field the cell stays empty instead of reading a column at
        // a negative index.
        if (parent < 0 || id < 0) return {};
        return StrikeTeamText(dtaResource->rows()->value(row, parent), dtaResource->rows()->value(row, id));
    });
    tdbGridResource->column(5)->setDropDown(tdbDropContAgency);
    tdbGridResource->column(6)->setDropDown(tdbDropAgency);
    tdbGridResource->column(7)->setDropDown(tdbDropUnit);
    tdbGridResource->column(8)->setDropDown(tdbDropKind);
    tdbGridResource->column(15)->setDropDown(tdbDropObligation);
    // New resources come in through the add-new grid only, which checks all rows before storing
    // them.
    tdbGridResource->setAllowAddNew(false);
    // Deleting stays allowed so that beforeDelete is raised; that handler cancels the grid's own
    // delete and runs the full one.
    tdbGridResource->setAllowDelete(true);
    tdbGridResource->setRecordSelectors(true);
    tdbGridResource->setFilterBar(true);

    // Positions here are also the column numbers of mvCopyBuffer that cmdSave_Click checks. They
    // differ from the upper grid, as there is no Status column: Kind is 7 here and 8 there, Assign
    // Date 8 and 9.
    const Column editColumns[] = {
        {"", ""},           {"Incident", ""}, {"Req #", ""}, {"Resource Name", ""}, {"Cont Agency", ""},
        {"Agency", ""},     {"Unit", ""},     {"Kind", ""},  {"Assign Date", ""},   {"Release Date", ""},
        {"Description", ""}};
    for (const Column& c : editColumns)
        tdbGridResourceEdit->addColumn(QString::fromLatin1(c.caption));
    tdbGridResourceEdit->column(0)->setVisible(false);
    tdbGridResourceEdit->column(4)->setDropDown(tdbDropContAgency);
    tdbGridResourceEdit->column(5)->setDropDown(tdbDropAgency);
    tdbGridResourceEdit->column(6)->setDropDown(tdbDropUnit);
    tdbGridResourceEdit->column(7)->setDropDown(tdbDropKind);
    // An upper row bound of -1 makes a buffer without rows. Its columns run from 0 to 11, one more
    // than the eleven the grid shows.
    mvCopyBuffer.redim(0, -1, 0, 11);
    // The row source works on the address of mvCopyBuffer, so the buffer must live as long as it
    // does and changes made directly to the buffer need a reload() to show.
    mCopySource = new forms::ArrayRowSource(&mvCopyBuffer, this);
    tdbGridResourceEdit->setRowSource(mCopySource);
    tdbGridResourceEdit->setAllowAddNew(true);
    tdbGridResourceEdit->setAllowDelete(true);
    tdbGridResourceEdit->setRecordSelectors(true);
    wireResourceGrids();
}

namespace {

const QString kEntryTitle = QStringLiteral("Resource Entry");
const QString kCrLf = QStringLiteral("\r\n");

void tell(const QString& text, const QString& title) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Information, title);
}

// Only OK means go on; Cancel or closing the box counts as a refusal.
bool okToGoOn(const QString& text, const QString& title) {
    return forms::msgBox(text, forms::Buttons::OKCancel, forms::Icon::Question, title) == forms::Answer::OK;
}

// The digit is what the message tells the clerk to put after the category letter; the callers pass
// 1 or 0.
QString requestMissing(const QString& digit) {
    return QStringLiteral("Please enter a request #,") + kCrLf +
           QStringLiteral("if unknown, enter the request cateogry and ") + digit + kCrLf +
           QStringLiteral("(i.e.: C-1 or E-1)");
}

// Dates are given as MM/dd/yyyy and everything else as its plain text, so old cell values can be
// compared whatever type they carry.
QString textOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    return v.toString();
}

// Text that cannot be read gives an invalid date and no error. Callers test isValid() before they
// compare, since an invalid QDate sorts before every valid one.
QDate dateOf(const QString& normalised) {
    return ReadDate(normalised).value_or(QDate());
}

// Letters typed into either grid become capitals.
void upperCaseKey(int& ascii) {
    // Moves a to z down by 32, so 97 becomes 65. Digits, control keys and accented letters pass
    // unchanged.
    if (ascii >= 'a' && ascii <= 'z') ascii -= 'a' - 'A';
}

} // namespace

// Connects the events to the handlers below. The upper grid's handlers act on stored resources,
// while those of the add-new grid only touch the buffer, its count and the drop-downs.
void frmResource::wireResourceGrids() {
    forms::Grid* g = tdbGridResource;
    connect(g, &forms::Grid::beforeColUpdate, this,
            [this](forms::ColumnUpdate& u) { tdbGridResource_BeforeColUpdate(u); });
    connect(g, &forms::Grid::afterUpdate, this, [this] { tdbGridResource_AfterUpdate(); });
    connect(g, &forms::Grid::rowColChange, this,
            [this](int lastRow, int lastCol) { tdbGridResource_RowColChange(lastRow, lastCol); });
    connect(g, &forms::Grid::beforeDelete, this,
            [this](bool& cancel) { tdbGridResource_BeforeDelete(cancel); });
    connect(g, &forms::Grid::headClick, this, [this](int column) { tdbGridResource_HeadClick(column); });
    connect(g, &forms::Grid::keyPress, this, [](int& ascii) { upperCaseKey(ascii); });
    connect(g, &forms::Grid::filterChange, this, [this] { tdbGridResource_FilterChange(); });
    connect(g, &forms::Grid::dragCell, this,
            [this](const QVariant& bookmark, int column) { tdbGridResource_DragCell(bookmark, column); });

    forms::Grid* e = tdbGridResourceEdit;
    connect(e, &forms::Grid::beforeColUpdate, this,
            [this](forms::ColumnUpdate& u) { tdbGridResourceEdit_BeforeColUpdate(u); });
    connect(e, &forms::Grid::rowColChange, this, [this] { tdbGridResourceEdit_RowColChange(); });
    connect(e, &forms::Grid::keyPress, this, [](int& ascii) { upperCaseKey(ascii); });
    // The count follows the buffer after each insert and delete made in the grid. Code that
    // changes the buffer directly has to set it itself, as cmdAdd_Click and cmdSave_Click do.
    connect(e, &forms::Grid::afterInsert, this,
            [this] { NewRowCount = static_cast<qint16>(mvCopyBuffer.rowCount()); });
    connect(e, &forms::Grid::afterDelete, this,
            [this] { NewRowCount = static_cast<qint16>(mvCopyBuffer.rowCount()); });

    // A resource row dropped on the add-new grid is copied into the buffer.
    forms::onDragOver(e, [this, e](const forms::Drag& drag, double x, double y, forms::DragState state) {
        // Drags that start anywhere but the resource grid are ignored, here and on the drop.
        if (drag.source != tdbGridResource) return;
        switch (state) {
        case forms::DragState::Enter:
            // The whole row lights up while a drag is over the grid; leaving puts the single-cell
            // marking back.
            e->setMarqueeStyle(forms::Grid::Marquee::HighlightRow);
            break;
        case forms::DragState::Leave:
            e->setMarqueeStyle(forms::Grid::Marquee::HighlightCell);
            break;
        case forms::DragState::Over:
            // A negative result means the pointer is over no column or row, and the current cell
            // then stays where it is.
            if (const int c = e->colContaining(x); c >= 0) e->setCol(c);
            if (const int r = e->rowContaining(y); r >= 0) e->setRow(r);
            break;
        }
    });
    forms::onDragDrop(e, [this](const forms::Drag& drag, double, double) {
        if (drag.source != tdbGridResource) return;
        // The dragged row is not passed on: tdbGridResource_DragCell has made it the current one
        // before the drag began.
        cmdCopy_Click();
        ResetDragMarquee();
    });

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
}

// Checks one edited cell before the grid takes it. Each case may replace the new value or cancel
// the edit, and a check that holds for every column follows the switch. Some cases also add
// records at this point, before the row itself has been written.
void frmResource::tdbGridResource_BeforeColUpdate(forms::ColumnUpdate& u) {
    forms::Grid* g = tdbGridResource;
    const QString typed = u.newValue.toString();
    const qint32 resourceId = g->column(0)->value().toInt();
    const qint32 incidentId = g->column(1)->value().toInt();
    switch (u.column) {
    case 2:
        if (!typed.trimmed().isEmpty()) {
            QString number = typed;
            // The text is reformatted in place, so the category below is taken from the formatted
            // number and not from what was typed.
            FormatRequestNumber(number);
            u.newValue = number;
            const QString newCategory = number.left(1);
            const QString oldCategory = textOf(u.oldValue).left(1).toUpper();
            // Acts only when the category changes to O, as from E-12 to O-12. Going from O-12 to
            // O-13 adds no second person. The same pattern guards the equipment for S below.
            if (newCategory == QLatin1String("O") && oldCategory != QLatin1String("O"))
                AddPlaceholderPerson();
            if (newCategory == QLatin1String("S") && oldCategory != QLatin1String("S")) {
                // AddEquipment is not given the name; it is set on the shared Resource() object
                // beforehand.
                Resource().setName(g->column(4)->value().toString());
                Resource().AddEquipment(SelectedIncidentId, resourceId,
                                        Resource().GetDefaultAccountingId(incidentId));
            }
        } else {
            tell(requestMissing(QStringLiteral("1")), kEntryTitle);
            u.cancel = true;
        }
        break;
    case 6:
        // Equipment is added when the agency turns to PVT, not when PVT is typed over itself, and
        // not for a request number that starts with C.
        if (typed.toUpper() == QLatin1String("PVT") && textOf(u.oldValue).toUpper() != QLatin1String("PVT") &&
            g->column(2)->value().toString().left(1).toUpper() != QLatin1String("C")) {
            Resource().setName(g->column(4)->value().toString());
            Resource().AddEquipment(SelectedIncidentId, resourceId,
                                    Resource().GetDefaultAccountingId(incidentId));
        }
        break;
    case 8:
        // An empty kind is accepted; any other must be in the list, or the edit is cancelled.
        if (!typed.isEmpty() && !IsKindInList(typed)) {
            u.oldValue = QString();
            u.cancel = true;
        }
        break;
    case 9:
        if (!typed.trimmed().isEmpty()) {
            // FixDateEntry turns the typed text into a normal form first; the original text is
            // kept for the message.
            const QString date = FixDateEntry(typed);
            if (!dateOf(date).isValid()) {
                tell(QStringLiteral("Invalid Checkin Date (") + typed + QLatin1Char(')'),
                     QStringLiteral("Resource Checkin Date"));
                u.oldValue = QString();
                u.cancel = true;
                break;
            }
            const QString start = GetIncidentStartDate(incidentId);
            // Both range checks depend on the switch and on a known start date. Without either of
            // them a valid date is taken as it is, even one in the future.
            if (DateCheckEnabled && !start.isEmpty()) {
                // A date before the incident's start is refused outright, while one after today
                // can still be confirmed by the clerk.
                if (dateOf(date) < dateOf(start)) {
                    tell(
                        QStringLiteral("The assign date you have entered is before the Incident Start Date."),
                        QStringLiteral("Assign Date Check"));
                    u.cancel = true;
                    break;
                }
                if (dateOf(date) > vb::Today().date() &&
                    !okToGoOn(QStringLiteral(
                                  "Warning: The assign or check in date you have entered is in the future.") +
                                  kCrLf +
                                  QStringLiteral("Press OK to accept or Cancel to entry another date."),
                              QStringLiteral("Assign Date Check"))) {
                    u.cancel = true;
                    break;
                }
            }
            // Stored as a real date and not as text, so the column's number format applies.
            // Reached only after all checks, since each refusal leaves the case by its own break.
            u.newValue = dateOf(date);
        }
        break;
    case 11:
        if (!typed.trimmed().isEmpty()) {
            const QString date = FixDateEntry(typed);
            // If FixDateEntry gives nothing back, the text as typed is handed to the check.
            if (!Functions().IsReleaseDateOkay(DbConnection(), resourceId, date.isEmpty() ? typed : date)) {
                u.oldValue = QString();
                u.cancel = true;
            } else {
                u.newValue = dateOf(date);
            }
        }
        break;
    default:
        break;
    }
    // Whatever the column, the row must keep a request number.
    const QString request = u.column == 2 ? typed : g->column(2)->value().toString();
    if (request.trimmed().isEmpty()) {
        tell(requestMissing(QStringLiteral("0")), kEntryTitle);
        u.cancel = true;
        // Moving the cell has to wait until the grid has finished the update it is in, so it is
        // put off to the next turn of the event loop. With g as the context, the call is dropped
        // if the grid is gone by then.
        QTimer::singleShot(0, g, [g] {
            g->setCol(2);
            g->setFocus();
        });
    }
}

void frmResource::tdbGridResource_AfterUpdate() {
    // A parent of -1 marks the head of a strike team, shown as P-; no daily rows are made for it.
    if (tdbGridResource->column(14)->value().toString().trimmed().toInt() == -1) return;
    TimedStep step;
    CreateDailyForCurrentResource();
    step.done();
}

// Keeps the lower grids and the total in step with the picked resource. If their data cannot be
// read the pick is taken back, so that the window does not show one resource above and the rows of
// another below.
void frmResource::tdbGridResource_RowColChange(int lastRow, int) {
    // setRow further down changes the row again and would bring control back in here; the flag
    // makes that inner call do nothing.
    if (mbUndoingPick) return;
    TimedStep step;
    forms::Grid* g = tdbGridResource;
    // Moving sideways within a row reads nothing from the database; only the kind list at the end
    // may then need loading.
    if (g->row() != lastRow) {
        const quint64 failures = ReadFailures();
        Display_Daily();
        // Tells the two failures apart. If the daily rows failed, Display_Daily left the old ones
        // in place and the total is not tried; if only the total failed, the lower grid already
        // shows the new resource.
        const bool dailyRead = ReadFailures() == failures;
        if (dailyRead) ShowDailyTotal();
        // A negative lastRow means there was no earlier pick to go back to, so the new one stays.
        if (ReadFailures() != failures && lastRow >= 0) {
            // The pick is undone: the grids below and the total still show the resource picked
            // before.
            mbUndoingPick = true;
            g->setRow(lastRow);
            // The total alone failed: the daily rows shown are the new resource's.
            if (dailyRead && chkDisplay->isChecked()) {
                const quint64 again = ReadFailures();
                // The current row is the earlier one again, so this call loads that resource's
                // rows.
                Display_Daily();
                // If the second read fails too, no grid is shown rather than rows of the resource
                // whose pick was undone.
                if (ReadFailures() != again) ToggleSubGrids(false);
            }
            mbUndoingPick = false;
            // The click selects its cell once this returns: the row shown is the one selected.
            QTimer::singleShot(0, g, [g] {
                // Put off because the mouse click would otherwise set its own selection after this
                // handler and leave a row marked that is not current.
                g->selectionModel()->select(g->currentIndex(), QItemSelectionModel::ClearAndSelect);
            });
            return;
        }
    }
    // The choice of kinds depends on the category letter: for E-12 the list for E is loaded, and
    // for a blank number the one for I.
    if (g->col() == 8) {
        const QString letter = g->column(2)->value().toString().trimmed().left(1);
        LoadKindDropDown(letter.isEmpty() ? QStringLiteral("I") : letter);
    }
    step.done();
}

void frmResource::tdbGridResource_BeforeDelete(bool& cancel) {
    // The grid's own delete would leave the resource's persons, postings and daily rows behind.
    cancel = true;
    // Works on the current row, so it is this call and not the grid that removes the resource.
    DeleteCurrentResource();
}

// Sorts by the clicked column by running the query again, in ascending order only. The order is
// kept in msSort.
void frmResource::tdbGridResource_HeadClick(int column) {
    forms::GridColumn* c = tdbGridResource->column(column);
    // The S/T column is computed and has no field to sort by, so a click on its heading does
    // nothing.
    if (!c || c->dataField().isEmpty()) return;
    forms::Hourglass wait;
    msSort =
        column == 2
            ? QStringLiteral("ORDER BY LEFT(requestnumber,1) ASC, dbo.f_SortRequestNumber(requestnumber) ASC")
            : QStringLiteral("ORDER BY ") + c->dataField() + QStringLiteral(" ASC");
    // The current filter is kept: msFilter holds the conditions and msFilterParams their values,
    // so the two must be changed together. msSort is put in as text and is built here only from
    // the field names given at setup.
    dtaResource->setRecordSource(kResourceBaseQuery + msFilter + QLatin1Char(' ') + msSort, msFilterParams);
    ConnectDataControl(dtaResource);
}

// Runs on each change in the filter bar and narrows dtaResource through its prefix filter, whereas
// the conditions in msFilter are part of the query itself.
void frmResource::tdbGridResource_FilterChange() {
    // Literal prefixes: quotes and wildcards typed into the bar are plain characters.
    dtaResource->setPrefixFilter(BuildGridFilter(), tdbGridResource->filterFormats());
}

void frmResource::tdbGridResource_DragCell(const QVariant& rowBookmark, int column) {
    forms::Grid* g = tdbGridResource;
    // Makes the dragged row current before the drag starts, since the drop calls cmdCopy_Click
    // without saying which row is meant.
    g->setBookmark(rowBookmark);
    g->setCol(column);
    g->setMarqueeStyle(forms::Grid::Marquee::HighlightRow);
    forms::beginDrag(g, rowBookmark);
}

// Checks a cell of the add-new grid. Nothing is stored here and a missing request number is let
// through; cmdSave_Click asks for it once the rows are complete.
void frmResource::tdbGridResourceEdit_BeforeColUpdate(forms::ColumnUpdate& u) {
    forms::Grid* g = tdbGridResourceEdit;
    const QString typed = u.newValue.toString();
    // The start date comes from the incident in the same row. When it is empty the range checks on
    // the dates are skipped, so dates typed under one incident are not checked again if the
    // incident changes later.
    const QString start = GetIncidentStartDate(g->column(1)->value().toInt());
    const QString later = kCrLf + QStringLiteral("Press OK to accept or Cancel to entry another date.");
    switch (u.column) {
    case 2:
        if (!typed.trimmed().isEmpty()) {
            QString number = typed;
            u.newValue = FormatRequestNumber(number);
        }
        break;
    case 7:
        if (!typed.isEmpty() && !IsKindInList(typed)) {
            u.oldValue = QString();
            u.cancel = true;
        }
        break;
    case 8:
    case 9: {
        if (typed.trimmed().isEmpty()) break;
        // Assign and release dates share this case; the flag picks the texts and decides how
        // strict the start date check is.
        const bool assign = u.column == 8;
        const QString date = FixDateEntry(typed);
        if (!dateOf(date).isValid()) {
            tell((assign ? QStringLiteral("Invalid Checkin Date (")
                         : QStringLiteral("Invalid Release Date (")) +
                     typed + QLatin1Char(')'),
                 assign ? QStringLiteral("Resource Checkin Date") : QStringLiteral("Resource Release Date"));
            u.oldValue = QString();
            u.cancel = true;
            break;
        }
        if (DateCheckEnabled && !start.isEmpty()) {
            const QString title =
                assign ? QStringLiteral("Assign Date Check") : QStringLiteral("Release Date Check");
            if (dateOf(date) < dateOf(start)) {
                // An assign date before the start is refused, while a release date before it is
                // only questioned and can be accepted with OK.
                if (assign) {
                    tell(
                        QStringLiteral("The Assign Date you have entered is before the Incident Start Date."),
                        title);
                    u.cancel = true;
                    break;
                }
                if (!okToGoOn(QStringLiteral(
                                  "The Release date you have entered is before the Incident Start Date.") +
                                  later,
                              title)) {
                    u.cancel = true;
                    break;
                }
            } else if (dateOf(date) > vb::Today().date() &&
                       !okToGoOn((assign
                                      ? QStringLiteral(
                                            "Warning: The Assign Date you have entered is in the future.")
                                      : QStringLiteral(
                                            "Warning: The Release Date you have entered is in the future.")) +
                                     later,
                                 title)) {
                u.cancel = true;
                break;
            }
        }
        // The buffer takes the normalised text, unlike the upper grid, where a real date is
        // stored.
        u.newValue = date;
        break;
    }
    default:
        break;
    }
}

void frmResource::tdbGridResourceEdit_RowColChange() {
    forms::Grid* g = tdbGridResourceEdit;
    // Kind is column 7 in this grid, and its list is loaded only on entering that cell. The
    // drop-down is shared with the upper grid, so each grid loads it anew for its own request
    // number.
    if (g->col() != 7) return;
    const QString letter = g->column(2)->value().toString().trimmed().left(1);
    LoadKindDropDown(letter.isEmpty() ? QStringLiteral("I") : letter);
}

// Opens the add-new frame with an empty buffer; rows left over from an earlier try, failed ones
// included, are discarded.
void frmResource::cmdAdd_Click() {
    mvCopyBuffer.redim(0, -1, 0, 11);
    NewRowCount = 0;
    // Drops a half-typed edit before the reload, so that it does not turn up in the emptied grid.
    tdbGridResourceEdit->cancelUpdate();
    mCopySource->reload();
    fraResourceEdit->show();
    fraResourceEdit->raise();
    // The clerk types the new row next: its Incident cell takes the keys.
    tdbGridResourceEdit->setCol(1);
    tdbGridResourceEdit->setFocus(Qt::OtherFocusReason);
}

// Stores the rows of the add-new grid in two passes: the first only checks, the second inserts.
// Rows that fail remain in the buffer and the frame stays open for them.
void frmResource::cmdSave_Click() {
    TimedStep step;
    // Commits the cell still being edited; without this the last entry typed could be missing from
    // the buffer when its rows are counted.
    tdbGridResourceEdit->update();
    const int rows = mvCopyBuffer.rowCount();
    // All rows are checked before the first insert, so a gap in row 3 does not leave rows 1 and 2
    // stored while the clerk corrects it.
    for (int r = 0; r < rows; ++r) {
        // Buffer rows count from 0, the messages from 1.
        const QString row = QString::number(r + 1);
        // A row without incident cannot be stored; refused before anything is written.
        if (mvCopyBuffer.value(r, 1).toString().trimmed().isEmpty()) {
            tell(QStringLiteral("Please choose the incident in row ") + row, kEntryTitle);
            tdbGridResourceEdit->setFocus();
            return;
        }
        if (mvCopyBuffer.value(r, 2).toString().trimmed().isEmpty()) {
            tell(QStringLiteral("Please enter a request # in row ") + row + QLatin1Char(',') + kCrLf +
                     QStringLiteral("if unknown, enter the request cateogry and 1") + kCrLf +
                     QStringLiteral("(i.e.: C-1 or E-1)"),
                 kEntryTitle);
            tdbGridResourceEdit->setFocus();
            return;
        }
    }
    std::vector<int> failed;
    {
        forms::Hourglass wait;
        Functions().ShowMessageBox(QStringLiteral("Saving New Resources Please Wait..."));
        for (int r = 0; r < rows; ++r) {
            // Puts the row's values into the shared resource object, which InsertRecord then
            // stores; the two calls belong together for each row.
            LoadNewResourceRow(static_cast<qint16>(r));
            // Taken afresh for each row, so that a failure is put down to the server only if the
            // count rose during this insert.
            const quint64 failures = ado::serverFailures();
            if (Resource().InsertRecord()) {
                // Uses the id of the resource just inserted, so it must come before the next row
                // is loaded. Rows that failed get no daily rows.
                CreateDailyForResource(Resource().ResourceId());
            } else {
                failed.push_back(r);
                // A server away or refusing fails every row alike: said once, in its own words.
                if (ado::serverFailures() != failures)
                    forms::tellFailureOnce([] {
                        forms::msgBox(ado::failureMessage(), forms::Buttons::OK, forms::Icon::Exclamation);
                    });
                else
                    tell(QStringLiteral("Unable To Save Resource Records"),
                         QStringLiteral("Add New Resource"));
            }
        }
        Functions().HideMessageBox();
        // The stored rows leave the buffer; the failed ones stay for another try.
        for (int r = rows - 1; r >= 0; --r)
            if (std::find(failed.begin(), failed.end(), r) == failed.end()) mvCopyBuffer.deleteRows(r);
        // The buffer was changed directly and not through the grid, so the count and the display
        // are brought up to date by hand.
        NewRowCount = static_cast<qint16>(mvCopyBuffer.rowCount());
        mCopySource->reload();
        // Also true when there was no row to store: the frame then simply closes.
        if (failed.empty()) {
            fraResourceEdit->hide();
            tdbGridResource->raise();
            tdbGridResource->setFocus();
        }
    }
    step.done();
    // Runs after partial success too, so the resources that were stored appear in the upper grid
    // while the failed ones wait in the frame.
    cmdRefresh_Click();
}

} // namespace fennic
