/*
 * Reads, writes and deletes incident rows, and runs the editor window that lists them in a grid
 * and edits one at a time. Selecting a grid row copies its cells into the entry fields and turns
 * the mode to update; saving copies the fields into the record object, which then inserts or
 * updates. The list comes from one statement put together from a fixed select, an optional
 * condition and a sort order, and it is read again after each successful change. A snapshot of the
 * entry values, taken whenever the code itself fills the fields, tells later whether the user has
 * typed something.
 */
#include "fennic/resources/incident.h"

#include "corvane/delete.h"
#include "fennic/codetables/codetableeditor.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/frame/sortfilter.h"
#include "platform/ado/ado.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace fennic {

namespace {

// A date text as the database would take it: empty gives NULL, a text that is no date nothing.
std::optional<QVariant> incidentDate(const QString& text) {
    // The null keeps the date type, so an empty box clears the column instead of counting as an
    // error. The caller must tell two cases apart: a null QVariant is a good answer, nullopt is a
    // refusal.
    if (text.trimmed().isEmpty()) return QVariant(QMetaType::fromType<QDate>());
    const auto dt = vb::parseDate(text.trimmed());
    if (!dt) return std::nullopt;
    return QVariant(dt->date());
}

// A NULL column and an empty text look the same to the record and the entry fields afterwards.
QString incidentText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// Writes a date as MM/dd/yyyy, so 5 March 2024 becomes 03/05/2024. A value that does not convert
// to a date keeps its own text rather than vanishing.
QString incidentDateText(const QVariant& v) {
    if (v.isNull()) return {};
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : v.toString();
}

} // namespace

// ---- the record ----

bool clsIncident::columnValues(QVariantList& values) {
    // Both texts are checked before anything is stored, so values stays untouched on failure. When
    // both are bad, the message names the end date.
    const auto end = incidentDate(m_end), start = incidentDate(m_start);
    if (!end || !start) {
        // The database would refuse the text as well; nothing is sent.
        mclsError = {13, QStringLiteral("Type mismatch: '%1' is no date").arg(!end ? EndDate() : StartDate()),
                     QStringLiteral("Fennic")};
        return false;
    }
    // The order must match the column lists in InsertRecord and UpdateRecord, where the end date
    // stands before the start date. The id is left out because the insert needs it first and the
    // update needs it last.
    values = {m_num, m_name, m_location, *end, *start, m_state};
    return true;
}

bool clsIncident::InsertRecord() {
    mclsError = {};
    m_sql =
        QStringLiteral("INSERT INTO incidents (IncidentId, IncidentNumber, IncidentName, IncidentLocation, "
                       "EndDate, StartDate, IncidentState) VALUES (?,?,?,?,?,?,?)");
    QVariantList values;
    // The dates are checked before a key is drawn, so a bad date uses up no incident number from
    // the key table.
    if (!columnValues(values)) {
        ShowAppError(mclsError);
        return false;
    }
    qint32 id = 0;
    if (!nextKey(QStringLiteral("INCIDENTS"), id)) return false;
    m_id = id;
    // Puts the new key in front of the six column values, giving the seven that the markers
    // expect. Whatever id the record held before is replaced, so the caller need not clear it.
    values.prepend(m_id);
    return exec(Run::WithError, m_sql, values);
}

bool clsIncident::UpdateRecord() {
    mclsError = {};
    m_sql = QStringLiteral("UPDATE incidents SET IncidentNumber = ?, IncidentName = ?, IncidentLocation = ?, "
                           "EndDate = ?, StartDate = ?, IncidentState = ? WHERE IncidentID = ?");
    QVariantList values;
    // Unlike InsertRecord, a bad date is not shown here; it stays in mclsError and the caller only
    // sees false.
    if (!columnValues(values)) return false;
    // The id goes last because its marker is the one in the WHERE clause, after the six assigned
    // columns.
    values << m_id;
    return exec(Run::Quiet, m_sql, values);
}

bool clsIncident::RetriveRecord(qint32 lIncidentid) {
    mclsError = {};
    m_sql = QStringLiteral("SELECT * FROM incidents WHERE IncidentId = ?");
    // Errors left from an earlier statement would otherwise be picked up by noteError below as if
    // this query had caused them.
    DbConnection()->Errors().Clear();
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {lIncidentid});
    bool found = false;
    // When no row matches, the fields keep what they held before, so the result must be checked
    // before they are used.
    if (rs && !rs->Eof()) {
        m_id = rs->Value(QStringLiteral("IncidentID")).toInt();
        m_num = incidentText(rs->Value(QStringLiteral("IncidentNumber")));
        m_name = incidentText(rs->Value(QStringLiteral("IncidentName")));
        m_location = incidentText(rs->Value(QStringLiteral("IncidentLocation")));
        m_end = incidentDateText(rs->Value(QStringLiteral("EndDate")));
        m_start = incidentDateText(rs->Value(QStringLiteral("startdate")));
        // Trimmed because a fixed-width column may pad the code with blanks, which would spoil
        // comparisons with the state list.
        m_state = incidentText(rs->Value(QStringLiteral("incidentstate"))).trimmed();
        found = true;
    }
    noteError();
    CloseRecordset(rs);
    return found;
}

bool clsIncident::DeleteRecord(std::optional<qint32> lIncidentId) {
    mclsError = {};
    // A given id takes precedence over the loaded record's own, and the record's fields are not
    // changed by the delete.
    const qint32 id = lIncidentId.value_or(m_id);
    const QString resources = QStringLiteral("(SELECT resourceid FROM resources WHERE incidentid = ?)");
    // Dependent rows go before the rows they hang on. The order also matters to the subselects:
    // projection finds its rows through projectiongroup, and daily and airday find theirs through
    // resources, so removing those parents first would leave the subselects empty and the
    // dependent rows behind.
    const QStringList statements = {
        QStringLiteral("DELETE FROM acres WHERE incidentid = ?"),
        QStringLiteral("DELETE FROM projection WHERE projectiongroupid IN (SELECT projectiongroupid FROM "
                       "projectiongroup WHERE incidentid = ?)"),
        QStringLiteral("DELETE FROM projectiongroup WHERE incidentid = ?"),
        QStringLiteral("DELETE FROM daily WHERE resourceid IN ") + resources,
        QStringLiteral("DELETE FROM airday WHERE resourceid IN ") + resources,
        QStringLiteral("DELETE FROM division WHERE incidentid = ?"),
        QStringLiteral("DELETE FROM resources WHERE incidentid = ?"),
        QStringLiteral("DELETE FROM incidents WHERE incidentid = ?"),
    };
    // A cascade stopped half-way would leave rows hanging on a missing incident.
    ado::Transaction transaction(DbConnection());
    if (!transaction.ok()) {
        noteError();
        return false;
    }
    bool deleted = false;
    for (const QString& sql : statements) {
        // Keeps the statement now running, so after a failure m_sql holds the one that failed.
        m_sql = sql;
        DbConnection()->Errors().Clear();
        deleted = ExecuteCommand(sql, {id});
        // Success is judged by the error list and not by the result, since an incident without
        // acres or divisions makes a statement delete nothing, which is normal. Only the result of
        // the last statement, the one on incidents itself, survives the loop in deleted.
        if (!DbConnection()->Errors().isEmpty()) {
            noteError();
            return false;
        }
    }
    if (!deleted) return false; // no such incident: nothing to keep
    if (!transaction.commit()) {
        noteError();
        return false;
    }
    return true;
}

// The column order is a contract with the grid: ShowRow, the date formats and the captions all go
// by position, 0 for the id up to 6 for the state. The trailing blank lets a condition or sort
// order be appended directly.
QString IncidentListSql() {
    return QStringLiteral("SELECT incidentid,incidentnumber,incidentname,incidentlocation,startdate,enddate,"
                          "incidentstate FROM incidents ");
}

// ---- the editor ----

frmIncident::frmIncident(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmIncident"));
    forms::setCloseQuestion(this, [this] { return QueryUnload(); });
    forms::setTag(this, QStringLiteral("Incident"));
    setWindowTitle(QStringLiteral("Incident"));
    resize(forms::twipsToPixels(QSize(8640, 6810), this));

    tdbGrid = forms::named(new forms::Grid(this), QStringLiteral("tdbGrid"));
    forms::setTag(tdbGrid, QStringLiteral("Incident"));
    // Cells are read-only; changes go through the entry fields and cmdSave_Click.
    tdbGrid->setAllowUpdate(false);
    // The design sort list: the list in the order of the incidents' ids.
    tdbGrid->setSortText(QStringLiteral("0A"));
    const char* captions[] = {"IncidentId", "Number", "Name", "Location", "Start Date", "End Date", "State"};
    for (const char* caption : captions)
        tdbGrid->addColumn(QString::fromLatin1(caption));
    tdbGrid->column(0)->setWidth(900);
    // Columns 4 and 5 are the start and end date in the order that IncidentListSql selects them.
    tdbGrid->column(4)->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    tdbGrid->column(5)->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    IncidentArray.redim(0, 0, 0, 0);
    m_rows = new forms::ArrayRowSource(&IncidentArray, this);
    tdbGrid->setRowSource(m_rows);

    // The callback sets the entry field members, which the connections further down use, so the
    // panel has to be built before them.
    const EditorPanel panel = BuildEditorPanel(this, tdbGrid, 2040, [&](QWidget* area, QGridLayout* fields) {
        auto textBox = [&](const QString& name, int maxLength) {
            auto* box = forms::named(new QLineEdit(area), name);
            forms::limitTyping(box, maxLength);
            box->installEventFilter(this); // whole text selected on focus
            return box;
        };
        txtIncidentNum = textBox(QStringLiteral("txtIncidentNum"), 13);
        txtIncidentName = textBox(QStringLiteral("txtIncidentName"), 15);
        txtIncidentLocation = textBox(QStringLiteral("txtIncidentLocation"), 15);
        ssdtcboStartDate = forms::named(new forms::DatePicker(area), QStringLiteral("ssdtcboStartDate"));
        ssdtcboEndDate = forms::named(new forms::DatePicker(area), QStringLiteral("ssdtcboEndDate"));
        cboState = forms::named(new QComboBox(area), QStringLiteral("cboState"));
        cboState->setEditable(false);
        const std::pair<const char*, QWidget*> left[] = {
            {" Number", txtIncidentNum}, {"Name", txtIncidentName}, {"Location", txtIncidentLocation}};
        const std::pair<const char*, QWidget*> right[] = {
            {"Start Date", ssdtcboStartDate}, {"End Date", ssdtcboEndDate}, {"State", cboState}};
        // Each pass lays out one row with two label and field pairs: for r = 0 the number takes
        // grid columns 0 and 1, the start date columns 2 and 3.
        for (int r = 0; r < 3; ++r) {
            fields->addWidget(new QLabel(QString::fromLatin1(left[r].first), area), r, 0);
            fields->addWidget(left[r].second, r, 1);
            fields->addWidget(new QLabel(QString::fromLatin1(right[r].first), area), r, 2);
            fields->addWidget(right[r].second, r, 3);
        }
    });
    picForm = panel.picForm;
    lblMode = panel.lblMode;
    lblNumRecords = panel.lblNumRecords;
    cmdExit = panel.cmdExit;
    cmdNew = panel.cmdNew;
    cmdDelete = panel.cmdDelete;
    cmdSave = panel.cmdSave;
    cmdRefresh = panel.cmdRefresh;
    cmdSortFilter = panel.cmdSortFilter;
    cmdPrint = panel.cmdPrint;

    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdSortFilter, &QPushButton::clicked, this, [this] { ShowSortFilter(); });
    connect(cmdPrint, &QPushButton::clicked, this, [] { forms::Hourglass h; });
    connect(ssdtcboStartDate, &forms::DatePicker::changed, this, [this] { ProposeEndDate(); });
    // Moving between cells of the same row leaves the entry fields alone. While FillGrid is
    // replacing the rows, m_filling holds the signal back, so no half-built row is copied into the
    // fields.
    connect(tdbGrid, &forms::Grid::rowColChange, this, [this](int lastRow, int) {
        if (!m_filling && tdbGrid->row() != lastRow) ShowRow();
    });
    // A click on the row already current shows it too (the first row after a fill is current).
    connect(tdbGrid, &QAbstractItemView::clicked, this, [this] {
        if (!m_filling) ShowRow();
    });
}

void frmIncident::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown many times, for instance after being hidden; only the first showing
    // loads the data, so later ones do not throw away typing.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

bool frmIncident::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(windowTitle());
    return QWidget::event(event);
}

// Compares the fields with the last snapshot, so typing a value and then restoring it counts as no
// change.
bool frmIncident::typingChanged() const {
    return forms::entryValues(picForm) != m_shownValues;
}

// Must be called after any code that fills the fields itself, as ShowRow and cmdNew_Click do at
// their end. Without it, values merely loaded would pass for typing and raise the question on
// closing.
void frmIncident::keepShownValues() {
    m_shownValues = forms::entryValues(picForm);
}

bool frmIncident::QueryUnload() {
    // Before Form_Load there is no snapshot to compare with, hence the test of m_loaded. A
    // successful save ends in cmdNew_Click, which takes a fresh snapshot, so typingChanged then
    // answers false; after a failed save the typing still stands.
    return forms::mayCloseWithTyping(
        {}, [this] { return m_loaded && typingChanged(); }, [this] { cmdSave_Click(); }, this);
}

void frmIncident::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    // The grid layout is stored only once the close is settled, not when the user chooses to stay.
    clsTrueGrid::instance().SaveProperties(this);
    QWidget::closeEvent(event);
}

void frmIncident::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmIncident::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Selection waits for the next turn of the event loop, because a mouse press that brings
        // the focus goes on to place the cursor and would drop a selection made right now. With
        // the box as context, the timer does nothing if the box is gone by then.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { forms::SelectAllText(box); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmIncident::Form_Load() {
    Set_Mode(true);
    DefineSortColumns();
    // The sort order is taken from the grid's design list before the stored layout is applied
    // below. Swapping the two would let the stored list order the first fill.
    mclsSort.SetSortList(tdbGrid->sortText());
    msOrderBy = mclsSort.ParseSortList();
    msSQL = IncidentListSql() + msOrderBy;
    // The stored layout brings back the grid's sort list, which orders nothing until the
    // Sort/Filter dialog is used.
    clsTrueGrid::instance().SetProperties(this);
    FillStateList();
    FillGrid();
    ShowRecordCount();
    // Taken last, so the state list filled above belongs to the starting values.
    keepShownValues();
}

void frmIncident::FillStateList() {
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT code FROM l_state ORDER BY code"));
    if (!rs) return;
    cboState->clear();
    // The blank entry at index 0 stands for no state; ShowRow and ClearControls both select it by
    // that index.
    cboState->addItem(QString());
    while (!rs->Eof()) {
        const QString code = incidentText(rs->Value(0)).trimmed();
        if (!code.isEmpty()) cboState->addItem(code);
        // Leaves the loop when the move fails; otherwise Eof might never come and the same row
        // would repeat.
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
}

void frmIncident::FillGrid() {
    forms::Hourglass h;
    // The former value is restored at the end rather than plain false, so a fill started inside
    // another one does not lift the outer block too early.
    const bool wasFilling = m_filling;
    m_filling = true;
    // The list shown stays when its rows cannot be read.
    ado::RecordsetPtr rs = OpenRecordset(msSQL, msWhereParameters);
    if (!rs) {
        m_filling = wasFilling;
        return;
    }
    IncidentArray.clear();
    IncidentArray.redim(0, 0, 0, 0);
    m_listed = 0;
    if (rs->Eof()) {
        // The wait cursor is taken off first, as the message box waits for the user.
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("There are no incidents found."), forms::Buttons::OK,
                      forms::Icon::Information);
    } else {
        // The rows are gathered first because the array needs its size before values go in.
        std::vector<std::vector<QVariant>> rows;
        const int fields = rs->Fields().Count();
        while (!rs->Eof()) {
            std::vector<QVariant> row;
            for (int f = 0; f < fields; ++f)
                row.push_back(rs->Value(f));
            rows.push_back(std::move(row));
            if (!rs->MoveNext()) break;
        }
        // Bounds are inclusive: 3 rows of 7 fields give rows 0 to 2 and columns 0 to 6.
        IncidentArray.redim(0, static_cast<int>(rows.size()) - 1, 0, fields - 1);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int f = 0; f < fields; ++f)
                IncidentArray.setValue(r, f, rows[static_cast<size_t>(r)][static_cast<size_t>(f)]);
        m_listed = static_cast<long>(rows.size());
    }
    CloseRecordset(rs);
    // An empty list keeps no blank row in the grid.
    if (m_listed == 0) IncidentArray.redim(0, -1, 0, 6);
    m_rows->reload();
    // Numbers and names show whole; a wider column the user made stays.
    tdbGrid->fitColumnsToContents();
    m_filling = wasFilling;
}

void frmIncident::ShowRecordCount() {
    lblNumRecords->setText(QString::number(m_listed));
}

void frmIncident::RefreshDisplay() {
    forms::Hourglass h;
    // The parts are joined in the order SQL demands, condition before sorting. The values for the
    // condition's markers travel separately in msWhereParameters, which FillGrid passes along.
    msSQL = IncidentListSql() + msWhere + msOrderBy;
    FillGrid();
    ShowRecordCount();
}

void frmIncident::DefineSortColumns() {
    // A count of -1 means no columns yet. Both Form_Load and ShowSortFilter call this, and without
    // the test the second call would add every column again.
    if (mclsSort.ListCount() != -1) return;
    mclsSort.AddColumn(QStringLiteral("Incident Id"), QStringLiteral("IncidentID"), true);
    mclsSort.AddColumn(QStringLiteral("Number"), QStringLiteral("IncidentNumber"), false);
    mclsSort.AddColumn(QStringLiteral("Name"), QStringLiteral("IncidentName"), false);
    mclsSort.AddColumn(QStringLiteral("Location"), QStringLiteral("IncidentLocation"), false);
    mclsSort.AddColumn(QStringLiteral("Start Date"), QStringLiteral("StartDate"), false, true);
    mclsSort.AddColumn(QStringLiteral("End Date"), QStringLiteral("EndDate"), false, true);
    mclsSort.AddColumn(QStringLiteral("State"), QStringLiteral("IncidentState"), false);
}

void frmIncident::ShowSortFilter() {
    DefineSortColumns();
    ShowSortFilterDialog(
        mclsSort, false, this, [this] { TakeSortFilter(); }, [this] { RefreshDisplay(); });
}

void frmIncident::AfterSortFilter() {
    TakeSortFilter();
    RefreshDisplay();
}

void frmIncident::TakeSortFilter() {
    tdbGrid->setSortText(CurrentSort->SortList());
    msOrderBy = CurrentSort->SortCriteria();
    // The conditions come back with markers and their values apart: nothing typed reaches the
    // statement's text.
    const QString where = CurrentSort->WhereClause();
    // For a condition such as IncidentState = ? this gives " WHERE IncidentState = ? ", with the
    // closing blank keeping it apart from the sort order.
    msWhere = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where + QLatin1Char(' ');
    // Condition and values change together: old values left beside an empty condition would have
    // no markers to fill.
    msWhereParameters = where.isEmpty() ? QVariantList() : CurrentSort->WhereParameters();
}

void frmIncident::ShowRow() {
    forms::Hourglass h;
    const int row = tdbGrid->row();
    // An empty grid or no current row leaves the fields and mlCurrentId as they were.
    if (row < 0 || row >= tdbGrid->rowCount()) return;
    const QVariant id = tdbGrid->cellValue(row, 0);
    mlCurrentId = id.isNull() ? 0 : id.toInt();
    txtIncidentNum->setText(incidentText(tdbGrid->cellValue(row, 1)));
    txtIncidentName->setText(incidentText(tdbGrid->cellValue(row, 2)));
    txtIncidentLocation->setText(incidentText(tdbGrid->cellValue(row, 3)));
    ssdtcboStartDate->setValue(tdbGrid->cellValue(row, 4));
    ssdtcboEndDate->setValue(tdbGrid->cellValue(row, 5));
    ProposeEndDate();
    const QString state = incidentText(tdbGrid->cellValue(row, 6)).trimmed();
    // Index 0 is the blank entry that FillStateList puts in front.
    cboState->setCurrentIndex(state.isEmpty() ? 0 : FindComboString(cboState, state));
    // Only a row with a real id can be updated; an id of 0 leaves the mode as it is.
    if (mlCurrentId > 0) Set_Mode(false);
    keepShownValues();
}

void frmIncident::ProposeEndDate() {
    const QVariant start = ssdtcboStartDate->value();
    // Suggests the day after the start, so 06/30 proposes 07/01. With no start date the earlier
    // proposal stays.
    if (!start.isNull()) ssdtcboEndDate->setProposedDate(start.toDate().addDays(1));
}

void frmIncident::Set_Mode(bool bMode) {
    mbNewMode = bMode;
    lblMode->setText(bMode ? QStringLiteral("New") : QStringLiteral("Update"));
    txtIncidentNum->setFocus();
}

void frmIncident::ClearControls() {
    txtIncidentNum->clear();
    txtIncidentName->clear();
    txtIncidentLocation->clear();
    ssdtcboStartDate->setValue({});
    ssdtcboEndDate->setValue({});
    // If the state list could not be read, the box has no entry 0 and nothing is selected.
    cboState->setCurrentIndex(cboState->count() > 0 ? 0 : -1);
}

void frmIncident::Set_Fields() {
    auto dateText = [](const forms::DatePicker* box) {
        const QVariant v = box->value();
        return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    };
    // In new mode this may still be the id of the row shown last; InsertRecord replaces it with a
    // fresh key, so only UpdateRecord relies on it.
    mclsIncident.setIncidentId(mlCurrentId);
    mclsIncident.setIncidentNum(txtIncidentNum->text());
    mclsIncident.setIncidentName(txtIncidentName->text());
    mclsIncident.setIncidentLocation(txtIncidentLocation->text());
    mclsIncident.setStartDate(dateText(ssdtcboStartDate));
    mclsIncident.setEndDate(dateText(ssdtcboEndDate));
    mclsIncident.setState(cboState->currentText());
}

void frmIncident::cmdNew_Click() {
    ClearControls();
    Set_Mode(true);
    // The cleared fields become the new baseline, so an empty form does not count as typing.
    keepShownValues();
}

void frmIncident::cmdSave_Click() {
    forms::Hourglass h;
    Set_Fields();
    // Takes off the wait cursor before the message appears. The fields keep their content, so the
    // user can correct it and save again.
    auto fail = [](const QString& text) {
        forms::setHourglass(false);
        TellFailure(text);
    };
    if (mbNewMode) {
        if (mclsIncident.InsertRecord()) {
            // The list is read again before the form is cleared, so the new incident appears in
            // its sorted place, provided the current condition lets it through.
            FillGrid();
            ShowRecordCount();
            cmdNew_Click();
        } else {
            fail(QStringLiteral("Unable To Add New Incident."));
        }
    } else {
        if (mclsIncident.UpdateRecord()) {
            FillGrid();
            cmdNew_Click();
        } else {
            fail(QStringLiteral("Unable To Update Incident."));
        }
    }
    // New resources take their start dates and default codes from the cache at once.
    if (frmMDIFennic* main = frmMDIFennic::instance()) main->Check_fireStartDate(false);
}

void frmIncident::cmdDelete_Click() {
    if (mlCurrentId <= 0) {
        forms::msgBox(QStringLiteral("No Incident Selected For Delete"));
        return;
    }
    const QString br = QStringLiteral("\r\n");
    const forms::Answer a = forms::msgBox(
        QStringLiteral("You have selected to delete the current Incident: ") + txtIncidentNum->text() +
            QStringLiteral(".") + br +
            QStringLiteral("By selecting YES, you will delete all records associated to that incident.") +
            br + QStringLiteral("Select NO to cancel."),
        forms::Buttons::YesNo, forms::Icon::Question, QStringLiteral("Delete Incident"), 1);
    // Anything but an explicit yes, closing the box included, leaves the incident alone.
    if (a != forms::Answer::Yes) return;
    forms::Hourglass h;
    qint32 id = mlCurrentId;
    corvane::Delete remover;
    if (remover.Incident(DbConnection(), id)) {
        FillGrid();
        ShowRecordCount();
    } else {
        forms::setHourglass(false);
        TellFailure(QStringLiteral("Unable To Delete Incident."));
    }
}

void frmIncident::cmdRefresh_Click() {
    // Runs the statement already in msSQL, so the condition and sort order in force stay;
    // RefreshDisplay is the one that builds it anew.
    FillGrid();
    ShowRecordCount();
}

} // namespace fennic
