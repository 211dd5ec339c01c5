/*
 * Runs an editor window for one code table: a grid of records above a panel of entry fields,
 * configured by an EditorSpec. The first show loads the lists and the grid; after that the window
 * is either in new mode or in update mode. A click on a row retrieves its record and enters update
 * mode, while a save inserts or updates according to the mode, patches the grid without reading it
 * again and returns to new mode. Sort and filter choices become clauses added to the spec's list
 * query. A snapshot of the entry values, renewed at each change of mode, tells the close question
 * whether something was typed.
 */
#include "fennic/codetables/codetableeditor.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/sortfilter.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/openingreads.h"
#include "platform/forms/twips.h"
#include "platform/forms/useraction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace fennic {

// The messages ending in a colon and a space have the database's error description appended later;
// the one for a missing selection is shown as it is. Subject "Phase" gives "Unable To Insert New
// Phase: ". The list query, columns and order are left for the caller to set.
EditorSpec editorSpec(const QString& formName, const QString& caption, const QString& windowKey,
                      const QString& subject) {
    EditorSpec s;
    s.formName = formName;
    s.caption = caption;
    s.windowKey = windowKey;
    s.retrieveMessage = QStringLiteral("Unable To Retrive %1 Record: ").arg(subject);
    s.insertMessage = QStringLiteral("Unable To Insert New %1: ").arg(subject);
    s.updateMessage = QStringLiteral("Unable To Update %1: ").arg(subject);
    s.noDeleteMessage = QStringLiteral("No %1 Selected For Delete").arg(subject);
    s.deleteMessage = QStringLiteral("Unable To Delete %1: ").arg(subject);
    return s;
}

// Blank text counts as 0 and passes only if the range holds 0: for 1 to 99 it returns false,
// though `value` is then already 0. Other refusals leave `value` alone. " 42 " in 1 to 99 gives
// 42; "120" is refused, as is text too large for 64 bits.
bool numberInRange(const QString& text, qint64 low, qint64 high, qint64& value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return low <= 0 && 0 <= high;
    }
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < low || v > high) return false;
    value = v;
    return true;
}

// Returns pointers to widgets that the form owns through their parents, so the caller must not
// delete them. fillFields may be empty; frmCodeTable passes none and adds its fields afterwards
// with addField.
EditorPanel BuildEditorPanel(QWidget* form, QWidget* list, int panelTwips,
                             const std::function<void(QWidget* picForm, QGridLayout* fields)>& fillFields) {
    EditorPanel p;
    QWidget* picForm = p.picForm = forms::named(new QWidget(form), QStringLiteral("picForm"));
    picForm->setFixedHeight(forms::twipsToPixelsY(panelTwips, form));
    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(4, 4, 4, 0);
    // The stretch of 1 gives the list all spare height; the panel below keeps its fixed one.
    outer->addWidget(list, 1);
    outer->addWidget(picForm);

    auto* panel = new QVBoxLayout(picForm);
    panel->setContentsMargins(0, 2, 0, 4);
    auto* top = new QHBoxLayout;
    auto infoLabel = [&](const QString& name) {
        auto* l = forms::named(new QLabel(picForm), name);
        // Without this the label would not paint the background role set next.
        l->setAutoFillBackground(true);
        l->setBackgroundRole(QPalette::ToolTipBase);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(forms::twipsToPixelsX(900, form));
        return l;
    };
    p.lblMode = infoLabel(QStringLiteral("lblMode"));
    p.lblNumRecords = infoLabel(QStringLiteral("lblNumRecords"));
    top->addWidget(new QLabel(QStringLiteral("Mode:"), picForm));
    top->addWidget(p.lblMode);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Records:"), picForm));
    top->addWidget(p.lblNumRecords);
    top->addStretch();
    panel->addLayout(top);
    p.fields = new QGridLayout;
    // Columns 0 and 2 hold labels, 1 and 3 the fields, so only the fields grow with the window.
    p.fields->setColumnStretch(1, 1);
    p.fields->setColumnStretch(3, 1);
    // Runs before the buttons are made: Qt's default tab order follows creation, so fields made
    // here come before the buttons.
    if (fillFields) fillFields(picForm, p.fields);
    panel->addLayout(p.fields);
    panel->addStretch();

    auto button = [&](const QString& name, const QString& caption) {
        return forms::named(new QPushButton(caption, picForm), name);
    };
    p.cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("&Exit"));
    p.cmdNew = button(QStringLiteral("cmdNew"), QStringLiteral("&New"));
    p.cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    p.cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    p.cmdRefresh = button(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"));
    p.cmdSortFilter = button(QStringLiteral("cmdSortFilter"), QStringLiteral("Sort/&Filter"));
    p.cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("&Print Grid"));
    p.cmdPrint->setVisible(false);
    p.buttonRow = new QHBoxLayout;
    for (QPushButton* b :
         {p.cmdExit, p.cmdNew, p.cmdDelete, p.cmdSave, p.cmdRefresh, p.cmdSortFilter, p.cmdPrint})
        p.buttonRow->addWidget(b);
    p.buttonRow->addStretch();
    panel->addLayout(p.buttonRow);
    return p;
}

frmCodeTable::frmCodeTable(EditorSpec spec, QWidget* parent)
    : QWidget(parent)
    , m_spec(std::move(spec)) {
    setObjectName(m_spec.formName);
    // The question is registered with forms; closeEvent asks through forms::mayClose.
    forms::setCloseQuestion(this, [this] { return QueryUnload(); });
    forms::setTag(this, m_spec.windowKey);
    setWindowTitle(m_spec.caption);
    resize(forms::twipsToPixels(m_spec.designTwips, this));

    msFlex = forms::named(new forms::FlexGrid(this), QStringLiteral("msFlex"));
    const EditorPanel panel = BuildEditorPanel(this, msFlex, m_spec.panelTwips);
    picForm = panel.picForm;
    lblMode = panel.lblMode;
    lblNumRecords = panel.lblNumRecords;
    m_fields = panel.fields;
    m_buttonRow = panel.buttonRow;
    cmdExit = panel.cmdExit;
    cmdNew = panel.cmdNew;
    cmdDelete = panel.cmdDelete;
    cmdSave = panel.cmdSave;
    cmdRefresh = panel.cmdRefresh;
    cmdSortFilter = panel.cmdSortFilter;
    cmdPrint = panel.cmdPrint;
    cmdDelete->setVisible(m_spec.deleteVisible);

    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdSortFilter, &QPushButton::clicked, this, [this] { ShowSortFilter(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [] { forms::Hourglass h; });
    connect(msFlex, &forms::FlexGrid::Click, this, [this] { msFlex_Click(); });
    // The row before a click: the current one as the mouse goes down, or the one a key left.
    connect(msFlex->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) { m_rowBeforeClick = previous; });
    // Mouse presses reach the viewport, not the grid itself. The filter sees them before the grid
    // moves its current row.
    msFlex->viewport()->installEventFilter(this);
}

// `column` counts pairs of label and field: 0 uses grid columns 0 and 1, 1 uses 2 and 3. The field
// goes into the first row still free in its pair, so the two sides fill independently. A label
// passed in, such as one from linkLabel, replaces the plain text.
void frmCodeTable::addField(const QString& label, QWidget* field, int column, QLabel* labelWidget) {
    const int row = m_fields->rowCount();
    // Rows of one column are counted apart from the other's.
    int r = 0;
    while (r < row && m_fields->itemAtPosition(r, column * 2 + 1))
        ++r;
    QLabel* l = labelWidget ? labelWidget : new QLabel(label, picForm);
    m_fields->addWidget(l, r, column * 2);
    m_fields->addWidget(field, r, column * 2 + 1);
}

QLabel* frmCodeTable::linkLabel(const QString& name, const QString& caption, const QString& toolTip,
                                const QString& windowKey) {
    auto* l = forms::named(new QLabel(QStringLiteral("<u>%1</u>").arg(caption), picForm), name);
    l->setToolTip(toolTip);
    l->setCursor(Qt::PointingHandCursor);
    // Keeps the caption without the underline markup that the label's text carries.
    l->setProperty("caption", caption);
    l->installEventFilter(this);
    // eventFilter reads this key when the mouse is released and opens the window it names.
    l->setProperty("opens", windowKey);
    return l;
}

bool frmCodeTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == msFlex->viewport() && event->type() == QEvent::MouseButtonPress)
        m_rowBeforeClick = msFlex->currentIndex();
    // FocusIn arrives before the mouse press that caused it has been handled, and that press would
    // clear a selection made now. The zero timer selects afterwards; with the box as its context,
    // the call is dropped if the box is deleted first.
    if (event->type() == QEvent::FocusIn && watched->property("selectOnFocus").toBool()) {
        auto* box = static_cast<QWidget*>(watched);
        QTimer::singleShot(0, box, [box] { forms::SelectAllText(box); });
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // Watched widgets without the property, the grid's viewport among them, give an empty key
        // and their release passes on unchanged.
        const QString key = watched->property("opens").toString();
        if (!key.isEmpty()) {
            clsWindow::instance().ShowTag(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// `style` is a set of flags that can be combined, for example Upper with Centred.
QLineEdit* frmCodeTable::textBox(const QString& name, int maxLength, int style) {
    auto* box = forms::named(new QLineEdit(picForm), name);
    forms::limitTyping(box, maxLength);
    if (style & Upper) SetUpperCase(box);
    if (style & Digits) SetNumericOnly(box);
    if (style & Centred) box->setAlignment(Qt::AlignCenter);
    if (style & SelectOnFocus) {
        box->setProperty("selectOnFocus", true);
        box->installEventFilter(this);
    }
    return box;
}

QCheckBox* frmCodeTable::checkBox(const QString& name) {
    return forms::named(new QCheckBox(picForm), name);
}

QComboBox* frmCodeTable::dropDown(const QString& name) {
    auto* combo = forms::named(new QComboBox(picForm), name);
    combo->setEditable(false);
    combo->setMinimumContentsLength(12);
    return combo;
}

// Gives -1 for an unknown id, which as a combo's current index means no selection. An item without
// data reads as 0, so id 0 finds the first such item.
int frmCodeTable::Get_cboListIndex(const QComboBox* combo, qint64 id) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toLongLong() == id) return i;
    return -1;
}

// The callers hold an hourglass while they work; it is switched off first so the user does not
// answer the box under a wait cursor.
void frmCodeTable::message(const QString& text) const {
    forms::setHourglass(false);
    forms::msgBox(text, forms::Buttons::OK);
}

QPixmap frmCodeTable::checkPicture(bool ticked) {
    QPixmap p(13, 13);
    p.fill(Qt::white);
    QPainter painter(&p);
    painter.setPen(Qt::darkGray);
    // A one-pixel outline of width 12 covers pixels 0 to 12, the full 13 of the picture.
    painter.drawRect(0, 0, 12, 12);
    if (ticked) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(3, 6, 5, 9);
        painter.drawLine(5, 9, 10, 3);
    }
    return p;
}

// Also sets the grid's row and column to this cell, so a caller relying on the current row must
// read it beforehand.
void frmCodeTable::Load_Picture(int lRow, int lCol, bool bValue) {
    msFlex->setRow(lRow);
    msFlex->setCol(lCol);
    msFlex->setCellPicture(lRow, lCol, checkPicture(bValue));
}

void frmCodeTable::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loads on the first show only; hiding and showing again keeps what the user has typed. The
    // flag is set before Form_Load, so a show event during the load cannot start a second one.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        // Once laid out, as the frame around the window measures it.
        QTimer::singleShot(0, this, [this] { WidenToList(); });
    }
}

// Makes the window wider, never narrower, and only while there is room.
void frmCodeTable::WidenToList() {
    int total = 0;
    for (int c = 0; c < msFlex->Cols(); ++c)
        if (!msFlex->isColumnHidden(c)) total += msFlex->columnWidth(c);
    // The window widens, within the main window's area, until every column shows.
    const QScrollBar* bar = msFlex->verticalScrollBar();
    // A visible scroll bar has already narrowed the viewport; a hidden one gets its width
    // reserved. Columns of 900 in a viewport of 700 with a hidden bar of 17 give 217.
    const int grow = total - msFlex->viewport()->width() + (bar->isVisible() ? 0 : bar->sizeHint().width());
    if (grow <= 0) return;
    QWidget* frame = this;
    int room = QWIDGETSIZE_MAX;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame = sub;
        if (sub->mdiArea()) room = sub->mdiArea()->viewport()->width();
    }
    const int width = std::min(frame->width() + grow, room);
    // A frame that would pass the right edge moves left, but not beyond 0. In an area of 1000, a
    // frame at 300 widened from 600 to 817 moves to 183.
    if (frame != this && frame->x() + width > room) frame->move(std::max(0, room - width), frame->y());
    frame->resize(width, frame->height());
}

bool frmCodeTable::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(m_spec.caption);
    return QWidget::event(event);
}

// Escape goes through close(), so the question about unsaved typing is still asked.
void frmCodeTable::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_spec.escCloses) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmCodeTable::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Compares the fields with the last snapshot. Case is ignored, so "abc" retyped as "ABC" does not
// count as a change; a different number of values does.
bool frmCodeTable::typingChanged() const {
    const QStringList now = forms::entryValues(picForm);
    if (now.size() != m_shownValues.size()) return true;
    for (qsizetype i = 0; i < now.size(); ++i)
        if (now[i].compare(m_shownValues[i], Qt::CaseInsensitive) != 0) return true;
    return false;
}

// Before the first load there is no snapshot to compare with, so nothing counts as typed. The save
// offered here is the same cmdSave_Click as the button's.
bool frmCodeTable::QueryUnload() {
    return forms::mayCloseWithTyping(
        {}, [this] { return m_loaded && typingChanged(); }, [this] { cmdSave_Click(); }, this);
}

// The sort columns must be defined before the stored sort list, kept in the grid's tag, is applied
// to them. Without a stored order the spec's first order is used. No filter applies at this point.
void frmCodeTable::Form_Load() {
    Set_Mode(true);
    DefineSortColumns();
    mclsSort.SetSortList(forms::tag(msFlex));
    msOrderBy = mclsSort.ParseSortList();
    if (msOrderBy.isEmpty()) msOrderBy = m_spec.firstOrder;
    ReadLists();
    msSQL = m_spec.listSql + msOrderBy;
    FillGrid();
    ShowRecordCount();
    // Set_Mode took its snapshot before the lists were read. Filling the drop-downs may change
    // their values, which must not count as typing.
    m_shownValues = forms::entryValues(picForm);
}

// The fields must already show what belongs to the new mode, because the snapshot at the end takes
// them as unchanged. It follows ModeChanged so that values set there are included.
void frmCodeTable::Set_Mode(bool bMode) {
    mbNewMode = bMode;
    lblMode->setText(bMode ? QStringLiteral("New") : QStringLiteral("Update"));
    ModeChanged(bMode);
    if (QWidget* f = firstField(); f && f->isEnabled()) f->setFocus();
    m_shownValues = forms::entryValues(picForm);
}

void frmCodeTable::ShowRecordCount() {
    lblNumRecords->setText(QString::number(mlRecordCount));
}

void frmCodeTable::SetGridHeadings() {
    const int cols = static_cast<int>(m_spec.columns.size());
    msFlex->setCols(cols);
    // One heading row and one blank row; FillGrid inserts the records between them.
    msFlex->setRows(2);
    for (int c = 0; c < cols; ++c) {
        const ListColumn& col = m_spec.columns[c];
        msFlex->setTextMatrix(0, c, col.heading);
        // Column 0 is hidden whatever width the spec gives. It holds the numeric id that
        // msFlex_Click reads.
        msFlex->setColWidth(c, c == 0 ? 0 : col.width);
        msFlex->setColAlignment(c, col.align);
    }
}

void frmCodeTable::FillGrid() {
    forms::Hourglass h;
    // The list shown stays when its rows cannot be read.
    ado::RecordsetPtr rs = OpenRecordset(msSQL, msWhereParameters);
    // Returns before anything is cleared, so grid and record count still agree after a failed
    // read.
    if (!rs) return;
    msFlex->Clear();
    SetGridHeadings();
    mlRecordCount = 0;
    while (!rs->Eof()) {
        ++mlRecordCount;
        // Inserts ahead of the blank row, pushing it down. After three records it stands at row 4
        // and is removed below as row 3 + 1; with no records it stays.
        msFlex->AddItem(RowItem(*rs), mlRecordCount);
        RowAdded(mlRecordCount, *rs);
        if (!rs->MoveNext()) break;
    }
    if (mlRecordCount > 0) msFlex->RemoveItem(mlRecordCount + 1);
    CloseRecordset(rs);
    FitFlexColumns(msFlex);
}

// Puts the query together again after the filter or order changed. cmdRefresh_Click runs the
// stored msSQL as it is, so a refresh keeps the filter in force.
void frmCodeTable::RefreshDisplay() {
    forms::Hourglass h;
    msSQL = m_spec.listSql + msWhere + msOrderBy;
    FillGrid();
    ShowRecordCount();
}

void frmCodeTable::DefineSortColumns() {
    // A count of -1 means no columns yet. Both the load and the dialog come through here, and
    // without this test the columns would be added twice.
    if (mclsSort.ListCount() != -1) return;
    for (const SortColumn& c : m_spec.sortColumns)
        mclsSort.AddColumn(c.caption, c.field, c.numeric, c.date);
}

void frmCodeTable::ShowSortFilter() {
    DefineSortColumns();
    // Two callbacks: the first takes over the settings, the second reads the list again with them.
    // AfterSortFilter does both in the same order.
    ShowSortFilterDialog(
        mclsSort, false, this, [this] { TakeSortFilter(); }, [this] { RefreshDisplay(); });
}

void frmCodeTable::AfterSortFilter() {
    TakeSortFilter();
    RefreshDisplay();
}

// Stores the sort list in the grid's tag, where Form_Load looks for it. The clause and its
// parameters are set or emptied together, since the query binds one to the other. The spaces
// around the clause separate it from the list query before it and the order after it.
void frmCodeTable::TakeSortFilter() {
    forms::setTag(msFlex, CurrentSort->SortList());
    msOrderBy = CurrentSort->SortCriteria();
    if (msOrderBy.isEmpty()) msOrderBy = m_spec.firstOrder;
    const QString where = CurrentSort->WhereClause();
    msWhere = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where + QLatin1Char(' ');
    msWhereParameters = where.isEmpty() ? QVariantList() : CurrentSort->WhereParameters();
}

// Clearing comes first, so that Set_Mode's snapshot holds the emptied fields and not the old
// record.
void frmCodeTable::ClearControlsAndNew() {
    ClearControls();
    Set_Mode(true);
}

void frmCodeTable::ReadLists() {
    // Has to exist before LoadLists runs, since it is asked afterwards whether a read failed in
    // the meantime.
    const forms::FailedReads reads;
    LoadLists();
    if (reads.failed())
        // The whole window's: a click on a row of the grid reads them too.
        forms::readAgainAtNextPress(
            this, [this] { LoadLists(); }, true);
}

void frmCodeTable::cmdNew_Click() {
    ClearControlsAndNew();
}

void frmCodeTable::cmdRefresh_Click() {
    FillGrid();
    ShowRecordCount();
}

// Starts at column 1, so the id in column 0 stays as it was. Cells beyond the grid's columns are
// dropped.
void frmCodeTable::SavedRow(int row) {
    const QStringList cells = SavedItem().split(QLatin1Char('\t'));
    for (int c = 1; c < cells.size() && c < msFlex->Cols(); ++c)
        msFlex->setTextMatrix(row, c, cells[c]);
    SavedPictures(row);
}

void frmCodeTable::AfterInsert() {
    // The row number is read once, before the grid changes, so the pictures go to the row just
    // added. The new row stands at the selected position, not at its place in the sort order,
    // until the list is read again.
    const int at = msFlex->RowSel();
    msFlex->AddItem(SavedItem(), at);
    SavedPictures(at);
    ++mlRecordCount;
    ShowRecordCount();
    cmdNew_Click();
}

// The selected row is still that of the edited record, so its cells can be rewritten without
// reading the list.
void frmCodeTable::AfterUpdate() {
    SavedRow(msFlex->RowSel());
    cmdNew_Click();
}

void frmCodeTable::cmdSave_Click() {
    // Also the Yes to the close question, which no press in the window begins.
    if (SaveRefused() || !forms::readWaitingFor(this)) return;
    forms::Hourglass h;
    // Set_Fields answers with the text of a problem, or empty text when the entries can be saved.
    // After a problem or a failed write, mode and fields stay as they are, so the user can correct
    // and save again.
    if (const QString problem = Set_Fields(); !problem.isEmpty()) {
        message(problem);
        return;
    }
    if (mbNewMode) {
        if (Insert())
            AfterInsert();
        else if (MayTellFailure())
            message(m_spec.insertMessage + RecordError().description);
    } else {
        if (Update())
            AfterUpdate();
        else if (MayTellFailure())
            message(m_spec.updateMessage + RecordError().description);
    }
}

void frmCodeTable::cmdDelete_Click() {
    forms::Hourglass h;
    // A text key counts as selected when it is not empty, a numeric one when it is above 0.
    const bool none = m_spec.textKey ? m_currentKey.isEmpty() : mlCurrentId() <= 0;
    if (none) {
        message(m_spec.noDeleteMessage);
        return;
    }
    // Asked before anything is deleted; a text returned here is shown and ends the action.
    if (const QString refusal = DeleteRefusal(); !refusal.isEmpty()) {
        message(refusal);
        return;
    }
    if (Delete()) {
        // The row goes while it is still the selected one; cmdNew_Click then clears the fields
        // that showed the deleted record.
        msFlex->RemoveItem(msFlex->RowSel());
        --mlRecordCount;
        cmdNew_Click();
        ShowRecordCount();
    } else if (MayTellFailure()) {
        message(m_spec.deleteMessage + RecordError().description);
    }
}

void frmCodeTable::msFlex_Click() {
    forms::Hourglass h;
    // The row stays on the record the fields show when the lists or the record cannot be read.
    const QPersistentModelIndex shown = m_rowBeforeClick;
    // A text key stands in column 1, a numeric id in the hidden column 0.
    QString key = msFlex->TextMatrix(msFlex->Row(), m_spec.textKey ? 1 : 0);
    // Brings the id to plain digits: " 12 " becomes "12", and a blank row gives "0".
    if (!m_spec.textKey) key = QString::number(key.trimmed().toInt());
    // The key is taken over only once the record was read, so it always matches the fields.
    // ShowRecord comes before Set_Mode, whose snapshot must hold the new record's values;
    // otherwise closing would ask about changes nobody made.
    if (Retrieve(key)) {
        m_currentKey = key;
        ShowRecord();
        Set_Mode(false);
    } else {
        // The fields still show the previous row: its key stays, so a Save writes that row.
        forms::chooseAgain(msFlex, shown);
        if (MayTellFailure()) message(m_spec.retrieveMessage + RecordError().description);
    }
}

} // namespace fennic
