/*
 * Three windows for editing price data: unit costs by kind and area, the list of rate areas, and
 * cost benchmarks. Each reads its table into an array that a row source feeds to a grid, writes
 * the user's changes back by SQL on Apply, and reads the table again. Loading waits for the first
 * show. While a list is being refilled a busy flag silences the grid's row-change signals, which
 * would otherwise be taken for choices of the user. Closing passes through QueryUnload, so that
 * typing not yet applied is asked about first.
 */
#include "fennic/codetables/ratewindows.h"

#include "corvane/nextnumber.h"
#include "fennic/codetables/codetableeditor.h"
#include "fennic/codetables/listeditors.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/vb/error.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace fennic {

namespace {

// Sets a flag for as long as it lives.
class Busy {
public:
    // Remembers the flag's former value instead of assuming false, so that an inner Busy on a flag
    // already set leaves it set when it ends. The flag must outlive this object, which holds a
    // reference to it.
    explicit Busy(bool& flag)
        : m_flag(flag)
        , m_old(flag) {
        m_flag = true;
    }
    ~Busy() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

QPushButton* rateButton(QWidget* parent, const QString& name, const QString& caption) {
    return forms::named(new QPushButton(caption, parent), name);
}

QLabel* statusLine(QWidget* parent, const QString& name) {
    auto* l = forms::named(new QLabel(parent), name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

forms::Answer ratesQuestion(const QString& text) {
    return forms::msgBox(text, forms::Buttons::YesNo, forms::Icon::Question, QStringLiteral("Fennic Rates"));
}

// A new key from the table's counter; false after the application error box.
bool drawKey(const QString& table, qint32& key) {
    // A failure to draw a number arrives as a vb::Error. It is caught here so that it does not
    // pass out through the button's slot, and `key` is assigned only on success; the insert
    // methods stop on false.
    try {
        key = corvane::GetNextNumber(DbConnection(), table, {}, corvane::kNarrowFieldName);
        return true;
    } catch (const vb::Error& e) {
        ShowAppError({e.number(), e.description(), QStringLiteral("Fennic")});
        return false;
    }
}

QString numberText(const QVariant& v) {
    // Null becomes "0", the same text an emptied number box holds. Fifteen digits keep a value
    // such as 1234567 in full, where the default of six would give 1.23457e+06, and still show 0.1
    // as 0.1.
    return v.isNull() ? QStringLiteral("0") : QString::number(v.toDouble(), 'g', 15);
}

} // namespace

// The rate matrix.

frmRateTest::frmRateTest(QWidget* parent)
    : QWidget(parent)
    , m_guard(this, [this](forms::WindowState& s) {
        // These three values say which rates are on screen: the kind, the area selected, and the
        // area last loaded. cboArea_Click and kindChanged run under the guard and call putBack
        // when a save or a load fails, so a new member that describes the rates shown belongs here
        // too.
        s.hold(matrix.CurrentKindCode);
        s.hold(matrix.SelectedAreaId);
        s.hold(m_shownArea);
    }) {
    setObjectName(QStringLiteral("frmRateTest"));
    forms::setCloseQuestion(this, [this] { return QueryUnload(); });
    forms::setTag(this, QStringLiteral("Rates"));
    setWindowTitle(QStringLiteral("Rates"));
    resize(forms::twipsToPixels(QSize(11355, 5940), this));
    cboArea = forms::named(new QComboBox(this), QStringLiteral("cboArea"));
    // The areas are read only in Form_Load, so the width is reserved for 24 characters while the
    // box is still empty.
    cboArea->setMinimumContentsLength(24);
    tdbGridKind = forms::named(new forms::Grid(this), QStringLiteral("tdbGridKind"));
    forms::setTag(tdbGridKind, QStringLiteral("RateKind"));
    tdbGridRate = forms::named(new forms::Grid(this), QStringLiteral("tdbGridRate"));
    forms::setTag(tdbGridRate, QStringLiteral("Rates"));
    txtComment = forms::named(new QLineEdit(this), QStringLiteral("txtComment"));
    forms::limitTyping(txtComment, 50);
    cmdExit = rateButton(this, QStringLiteral("cmdExit"), QStringLiteral("&Exit"));
    cmdSave = rateButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Apply"));
    cmdCancel = rateButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    // Apply and Cancel start disabled; from here on setChanged switches them together with
    // matrix.RatesChanged.
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Rate Areas"), this), 0, 0);
    layout->addWidget(cboArea, 0, 1, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("Rate Kinds"), this), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Rates"), this), 1, 1);
    layout->addWidget(tdbGridKind, 2, 0);
    layout->addWidget(tdbGridRate, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    tdbGridKind->setMinimumWidth(forms::twipsToPixelsX(3600, this));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Comment"), this));
    bottom->addWidget(txtComment, 1);
    for (QPushButton* b : {cmdExit, cmdSave, cmdCancel})
        bottom->addWidget(b);
    layout->addLayout(bottom, 3, 0, 1, 2);

    // The row sources keep the addresses of these arrays. The arrays may be cleared and resized,
    // but must stay the same objects for the life of the window, and each refill has to be
    // followed by reload().
    m_kindRows = new forms::ArrayRowSource(&KindArray, this);
    m_rateRows = new forms::ArrayRowSource(&matrix.RateArray, this);
    tdbGridKind->addColumn(QStringLiteral("Kind"));
    tdbGridKind->addColumn(QStringLiteral("Description"));
    tdbGridKind->column(0)->setWidth(615);
    tdbGridKind->column(1)->setWidth(2700);
    tdbGridKind->setAllowUpdate(false);

    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // currentIndexChanged also fires when code moves the index, so m_binding tells a fill from a
    // choice. FillRateAreaCombo makes use of this: it selects the first area after its Busy has
    // ended, so that this slot does run.
    connect(cboArea, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_binding) m_guard.run([this] { cboArea_Click(); }, QStringLiteral("frmRateTest.cboArea_Click"));
    });
    connect(tdbGridKind, &forms::Grid::rowColChange, this, [this] {
        if (!m_binding) m_guard.run([this] { kindChanged(); }, QStringLiteral("frmRateTest.kindChanged"));
    });
    connect(tdbGridRate, &forms::Grid::rowColChange, this, [this](int lastRow, int lastCol) {
        if (!m_binding) rateCellChanged(lastRow, lastCol);
    });
    // A comment changed on its own is a change to apply.
    connect(txtComment, &QLineEdit::textEdited, this, [this] {
        // textEdited comes only from the user's typing, not from setText, so showing another
        // cell's comment does not count as a change. Before a kind is chosen there is nothing to
        // apply, and typing is not marked.
        if (!matrix.CurrentKindCode.isEmpty()) setChanged(true);
    });
    connect(tdbGridRate, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        // Column 0 holds the rate type codes and needs no number check.
        if (u.column < 1) return;
        const QString text = u.newValue.toString().trimmed();
        float value = 0;
        if (!text.isEmpty() && !clsRateMatrix::cellValue(text, value)) {
            forms::msgBox(QStringLiteral("Only numberic data is allow in this field"), forms::Buttons::OK,
                          forms::Icon::Information, QStringLiteral("Fennic"));
            u.cancel = true;
            return;
        }
        // An empty text stays an empty string, which SaveRateMatrix reads as "no rate here".
        // Anything else is stored as a float, the type the column's display hook looks for.
        u.newValue = text.isEmpty() ? QVariant(QString()) : QVariant(value);
        // Compared after conversion: "4.50" typed over 4.5 becomes 4.5 and is no change. Once a
        // change is pending the test is skipped, as further edits cannot undo it.
        if (!matrix.RatesChanged && u.oldValue.toString().trimmed() != u.newValue.toString().trimmed())
            setChanged(true);
    });
}

void frmRateTest::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs once, on the first show; a window hidden and shown again keeps its contents. The flag
    // is set before loading, so a show event arriving during Form_Load cannot start a second load.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

bool frmRateTest::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(QStringLiteral("Rates"));
    return QWidget::event(event);
}

void frmRateTest::keyPressEvent(QKeyEvent* event) {
    // Escape closes as the other cost windows do; rates not applied go through the closing
    // question, never dropped unasked.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmRateTest::QueryUnload() {
    // The cell still being edited has to be committed before RatesChanged is read, or a first
    // change typed just before closing would go unnoticed. cmdSave_Click's result is handed on, so
    // that a refused save can keep the window open.
    tdbGridRate->update();
    if (!matrix.RatesChanged) return true;
    return forms::mayCloseAsking(
        QStringLiteral("Apply Rate changes before exiting screen for Kind ") + matrix.CurrentKindCode +
            QStringLiteral("?"),
        forms::Icon::Question, QStringLiteral("Fennic Rates"), [this] { return cmdSave_Click(); }, this);
}

void frmRateTest::closeEvent(QCloseEvent* event) {
    // The question comes before anything else, and the grid properties are saved only once the
    // close is agreed.
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    clsTrueGrid::instance().SaveProperties(this);
    QWidget::closeEvent(event);
}

void frmRateTest::Form_Load() {
    clsTrueGrid::instance().SetProperties(this);
    // Types and groups come before the areas: filling the area box selects the first area, which
    // at once runs cboArea_Click and loads a matrix sized by these two lists. BuildRateColumns
    // also needs the groups, one column for each.
    matrix.LoadRateTypes();
    matrix.LoadRateGroups();
    FillRateAreaCombo();
    FillKindGrid();
    BuildRateColumns();
}

void frmRateTest::FillRateAreaCombo() {
    {
        Busy b(m_binding);
        ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT areaid, description FROM l_ratearea"));
        // Cleared only when the query was opened, so a failed read leaves the former areas in
        // place. Each item carries its areaid as data, which cboArea_Click reads back.
        if (rs) cboArea->clear();
        while (rs && !rs->Eof()) {
            cboArea->addItem(rs->Value(1).toString(), rs->Value(0).toInt());
            if (!rs->MoveNext()) break;
        }
        CloseRecordset(rs);
        // Qt makes the first item added to an empty combo box current by itself. Without this step
        // back to -1, selecting index 0 below would be no change, no signal would come, and the
        // first area's rates would not load.
        cboArea->setCurrentIndex(-1);
    }
    if (cboArea->count() > 0) cboArea->setCurrentIndex(0);
}

void frmRateTest::FillKindGrid() {
    Busy b(m_binding);
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT kindcode, kinddesc FROM l_kind WHERE kindcode IS NOT NULL AND kindcode <> '' "
                       "ORDER BY kindcode"));
    // Collected first because the array is sized in one step and needs the row count: 3 kinds give
    // rows 0 to 2 and columns 0 to 1.
    std::vector<std::pair<QString, QString>> kinds;
    while (rs && !rs->Eof()) {
        kinds.emplace_back(rs->Value(0).toString(), rs->Value(1).toString());
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    // With no kinds, or after a failed read, the array and the grid stay as they were.
    if (kinds.empty()) return;
    KindArray.clear();
    KindArray.redim(0, static_cast<int>(kinds.size()) - 1, 0, 1);
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
        KindArray.setValue(i, 0, kinds[i].first);
        KindArray.setValue(i, 1, kinds[i].second);
    }
    tdbGridKind->setRowSource(m_kindRows);
    m_kindRows->reload();
    tdbGridKind->rebind();
    // Every kind's description shows whole, the list as wide as its columns.
    tdbGridKind->fitColumnsToContents();
    // Adds up the row header, the scroll bar, both frame edges and then every column. The result
    // can only raise the minimum width set in the constructor, never lower it.
    int listWidth = tdbGridKind->verticalHeader()->width() +
                    tdbGridKind->verticalScrollBar()->sizeHint().width() + 2 * tdbGridKind->frameWidth();
    for (int c = 0; c < tdbGridKind->columnCount(); ++c)
        listWidth += tdbGridKind->horizontalHeader()->sectionSize(c);
    tdbGridKind->setMinimumWidth(std::max(tdbGridKind->minimumWidth(), listWidth));
    // No kind is chosen until the user picks one.
    tdbGridKind->setCurrentIndex(QModelIndex());
}

void frmRateTest::BuildRateColumns() {
    // Removing columns and binding again can move the current cell. With m_binding set,
    // rateCellChanged is not called while columns and matrix are out of step.
    Busy b(m_binding);
    tdbGridRate->removeColumns();
    // The type column must be added first, so that grid column j is rate group j and a grid
    // position can index RateMatrix directly. It is locked, because its text is a label and not a
    // rate.
    forms::GridColumn* type = tdbGridRate->addColumn(QStringLiteral(" "));
    type->setWidth(800);
    type->setLocked(true);
    type->setBackColor(palette().color(QPalette::Button));
    for (int j = 1; j <= matrix.rateGroups(); ++j) {
        forms::GridColumn* c = tdbGridRate->addColumn(matrix.RateGroupList[j].rategroupcode);
        c->setWidth(1000);
        // A single-precision cost shows the digits it holds, not those of its widened double.
        c->setDisplayHook([](const QVariant& v, const QString& text) {
            // 0.1 held as a single widens to about 0.100000001490116; seven digits bring back 0.1.
            // Values of other types, such as the empty string of a cell without a rate, keep the
            // grid's own text.
            return v.typeId() == QMetaType::Float ? QString::number(static_cast<double>(v.toFloat()), 'g', 7)
                                                  : text;
        });
    }
    // The design-time column, which shows nothing.
    forms::GridColumn* last = tdbGridRate->addColumn(QString());
    // This column's index is rateGroups() + 1: with 4 groups the columns run from 0 to 5, and 5 is
    // this one. It has no cell in RateMatrix, which is why positions are tested with c <=
    // rateGroups() before the matrix is indexed.
    last->setComputed([](int) { return QVariant(); });
    tdbGridRate->setRowSource(m_rateRows);
    tdbGridRate->rebind();
}

void frmRateTest::setChanged(bool changed) {
    // The flag and the two buttons are set in one place so that they cannot disagree. The matrix
    // clears its own flag when it loads, so the window still has to call this for the buttons.
    matrix.RatesChanged = changed;
    cmdSave->setEnabled(changed);
    cmdCancel->setEnabled(changed);
}

bool frmRateTest::LoadRateMatrix() {
    // Binding again can move the current cell. Without the flag, rateCellChanged would then copy
    // the old comment text into a cell of the matrix just loaded.
    Busy b(m_binding);
    if (!matrix.LoadRateMatrix(matrix.CurrentKindCode, matrix.SelectedAreaId)) return false;
    // Set only after a successful read, so it names the area whose rates are really on screen even
    // when SelectedAreaId has moved on.
    m_shownArea = matrix.SelectedAreaId;
    // Until a kind is chosen a rate typed would be stored for no kind.
    tdbGridRate->setAllowUpdate(!matrix.CurrentKindCode.isEmpty());
    m_rateRows->reload();
    tdbGridRate->rebind();
    setChanged(false);
    // With signals held back, the comment box has to be refreshed here. It is emptied when the
    // current position is the type column, the blank column or no cell at all.
    const int r = tdbGridRate->row(), c = tdbGridRate->col();
    txtComment->setText(r >= 0 && c >= 1 && r < matrix.rateTypes() && c <= matrix.rateGroups()
                            ? matrix.RateMatrix[r][c].Comment
                            : QString());
    return true;
}

bool frmRateTest::cmdSave_Click() {
    // The edit of the current cell and the comment box belong to what is applied.
    tdbGridRate->update();
    // A comment normally moves into the matrix when its cell is left, in rateCellChanged. The
    // current cell has not been left yet, so its text is copied now; otherwise the last comment
    // typed would be missing from the save.
    const int r = tdbGridRate->row(), c = tdbGridRate->col();
    if (r >= 0 && c >= 1 && r < matrix.rateTypes() && c <= matrix.rateGroups())
        matrix.RateMatrix[r][c].Comment = txtComment->text();
    // Applied, such a comment would be dropped unsaid; it stays typed until it has a rate.
    int row = 0, col = 0;
    if (matrix.CommentWithoutRate(row, col)) {
        forms::msgBox(
            QStringLiteral("The comment typed for %1 / %2 has no rate to be stored with. Type its rate, "
                           "or clear the comment.")
                .arg(matrix.RateTypeList[row].ratetypecode, matrix.RateGroupList[col].rategroupcode),
            forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Fennic Rates"));
        return false;
    }
    forms::Hourglass h;
    // Refused, the typing stays to apply again.
    if (!matrix.SaveRateMatrix(QDate::currentDate())) return false;
    // SaveRateMatrix has already reloaded the matrix, but not the window. This call hands the new
    // values to the grid, refreshes the comment box and disables Apply and Cancel.
    LoadRateMatrix();
    return true;
}

void frmRateTest::cmdCancel_Click() {
    // The open cell edit is dropped first, so that it cannot be committed into the rates read
    // next. The typed values are then replaced by the stored ones; if these cannot be read, the
    // typing and the enabled buttons stay.
    tdbGridRate->cancelUpdate();
    LoadRateMatrix();
}

void frmRateTest::cboArea_Click() {
    // The box already shows the new area while the matrix still holds the old one. The open edit
    // is committed first so that it counts as a change of the old area. An answer other than Yes
    // lets the load below replace the changes.
    tdbGridRate->update();
    if (matrix.RatesChanged &&
        ratesQuestion(QStringLiteral("Apply Rate changes for Kind ") + matrix.CurrentKindCode +
                      QStringLiteral("?")) == forms::Answer::Yes) {
        // The changes belong to the area shown.
        matrix.SelectedAreaId = m_shownArea;
        // Leaves before SelectedAreaId takes the new area, so a refused save does not lead to a
        // load that would wipe the typing.
        if (!cmdSave_Click()) return m_guard.putBack();
    }
    // With area 1 shown and area 2 picked, Yes saves under 1, and only then does this line move to
    // 2. No selection counts as area 0.
    matrix.SelectedAreaId = cboArea->currentIndex() < 0 ? 0 : cboArea->currentData().toInt();
    // The rates shown stay those of the area shown.
    if (!LoadRateMatrix()) m_guard.putBack();
}

void frmRateTest::kindChanged() {
    const int row = tdbGridKind->row();
    // No current row means that the selection was cleared, not that a kind was picked.
    if (row < 0) return;
    tdbGridRate->update();
    // The rates shown stay those of the kind shown, and so does its row.
    if (matrix.RatesChanged &&
        ratesQuestion(QStringLiteral("Save Rate changes for Kind ") + matrix.CurrentKindCode +
                      QStringLiteral("?")) == forms::Answer::Yes &&
        !cmdSave_Click())
        return m_guard.putBack();
    // The code changes only after the save above, because SaveRateMatrix files the rates under
    // CurrentKindCode; set earlier, the old kind's prices would be written for the new one.
    matrix.CurrentKindCode = KindArray.value(row, 0).toString();
    if (!LoadRateMatrix()) m_guard.putBack();
}

void frmRateTest::rateCellChanged(int lastRow, int lastCol) {
    // The comment box still holds the text of the cell being left, so it is stored there before
    // the box is refilled below. The bounds leave out the type column, the blank last column and
    // the "no cell" position, none of which has an entry to write to.
    if (lastRow >= 0 && lastCol >= 1 && lastRow < matrix.rateTypes() && lastCol <= matrix.rateGroups()) {
        RateCell& cell = matrix.RateMatrix[lastRow][lastCol];
        if (cell.Comment != txtComment->text()) cell.Comment = txtComment->text();
    }
    const int r = tdbGridRate->row(), c = tdbGridRate->col();
    txtComment->setText(r >= 0 && c >= 1 && r < matrix.rateTypes() && c <= matrix.rateGroups()
                            ? matrix.RateMatrix[r][c].Comment
                            : QString());
}

// Rate areas.

frmRateArea::frmRateArea(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmRateArea"));
    forms::setCloseQuestion(this, [this] { return QueryUnload(); });
    forms::setTag(this, QStringLiteral("RateArea"));
    setWindowTitle(QStringLiteral("Rate Areas"));
    resize(forms::twipsToPixels(QSize(6500, 4500), this));
    tdbGrid = forms::named(new forms::Grid(this), QStringLiteral("tdbGrid"));
    forms::setTag(tdbGrid, QStringLiteral("RateArea"));
    tdbGrid->setAllowUpdate(false);
    auto* picStatus = forms::named(new QWidget(this), QStringLiteral("picStatus"));
    txtDescription = forms::named(new QLineEdit(picStatus), QStringLiteral("txtDescription"));
    forms::limitTyping(txtDescription, 50);
    cboStatus = forms::named(new QComboBox(picStatus), QStringLiteral("cboStatus"));
    // The first letters matter: saving stores only the first character of the text, and rowChosen
    // finds the item again by it.
    cboStatus->addItems({QStringLiteral("Active"), QStringLiteral("Inactive")});
    cmdExit = rateButton(picStatus, QStringLiteral("cmdExit"), QStringLiteral("&Exit"));
    cmdSave = rateButton(picStatus, QStringLiteral("cmdSave"), QStringLiteral("&Apply"));
    cmdClear = rateButton(picStatus, QStringLiteral("cmdClear"), QStringLiteral("&New"));
    cmdSave->setEnabled(false);
    lblStatus = statusLine(picStatus, QStringLiteral("lblStatus"));
    lblRecords = statusLine(picStatus, QStringLiteral("lblRecords"));

    auto* panel = new QGridLayout(picStatus);
    panel->addWidget(new QLabel(QStringLiteral("Description"), picStatus), 0, 0);
    panel->addWidget(txtDescription, 0, 1, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("Status"), picStatus), 1, 0);
    panel->addWidget(cboStatus, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdExit, cmdSave, cmdClear})
        buttons->addWidget(b);
    buttons->addStretch();
    panel->addLayout(buttons, 2, 0, 1, 4);
    panel->addWidget(lblStatus, 3, 0, 1, 3);
    panel->addWidget(lblRecords, 3, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tdbGrid, 1);
    layout->addWidget(picStatus);

    m_rows = new forms::ArrayRowSource(&RateAreaArray, this);
    for (const char* caption : {"AreaId", "Description", "Status", "Standard"})
        tdbGrid->addColumn(QString::fromLatin1(caption));
    // Only the display changes: the array keeps the letter, which rowChosen compares. "a " is
    // trimmed and raised to "A" and shows as Active, while an unknown letter shows as it is
    // stored.
    tdbGrid->column(2)->setDisplayHook([](const QVariant& v, const QString& text) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("D")   ? QStringLiteral("Default")
               : s == QLatin1String("A") ? QStringLiteral("Active")
               : s == QLatin1String("I") ? QStringLiteral("Inactive")
                                         : text;
    });
    tdbGrid->column(3)->setDisplayHook([](const QVariant& v, const QString&) {
        return v.toInt() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    });

    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    // Both signals come from the user alone, so filling the fields in code does not enable Apply.
    // The button's enabled state is therefore this window's record of unapplied typing, and
    // QueryUnload reads it as such.
    connect(txtDescription, &QLineEdit::textEdited, this, [this] { cmdSave->setEnabled(true); });
    connect(cboStatus, &QComboBox::activated, this, [this] { cmdSave->setEnabled(true); });
    connect(tdbGrid, &forms::Grid::rowColChange, this, [this](int lastRow, int) {
        // Moving between columns of one row must not load the fields again, as that would
        // overwrite what is being typed. m_filling keeps a refill from counting as a choice.
        if (!m_filling && tdbGrid->row() != lastRow) rowChosen();
    });
}

void frmRateArea::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Done on the first show only, so showing the window again neither reads the list anew nor
    // resets the fields.
    if (!m_loaded) {
        m_loaded = true;
        clsTrueGrid::instance().SetProperties(this);
        FillGrid();
    }
}

bool frmRateArea::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(QStringLiteral("Rate Areas"));
    return QWidget::event(event);
}

bool frmRateArea::QueryUnload() {
    // Apply stays enabled while typing is not applied.
    return forms::mayCloseWithTyping(
        {}, [this] { return cmdSave->isEnabled(); }, [this] { cmdSave_Click(); }, this);
}

void frmRateArea::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    clsTrueGrid::instance().SaveProperties(this);
    QWidget::closeEvent(event);
}

void frmRateArea::FillGrid() {
    forms::Hourglass h;
    Busy b(m_filling);
    // The values are read by position, so this relies on the table's column order being areaid,
    // description, status, standard. The grid columns made in the constructor follow the same
    // order.
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT * FROM l_ratearea ORDER BY description"));
    std::vector<QVariantList> rows;
    while (rs && !rs->Eof()) {
        rows.push_back({rs->Value(0), rs->Value(1), rs->Value(2), rs->Value(3)});
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    // When nothing was read, the array and the grid keep their former rows; only the status line
    // is set again.
    if (!rows.empty()) {
        RateAreaArray.clear();
        RateAreaArray.redim(0, static_cast<int>(rows.size()) - 1, 0, 3);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < 4; ++c)
                RateAreaArray.setValue(r, c, rows[r][c]);
        tdbGrid->setRowSource(m_rows);
        m_rows->reload();
        tdbGrid->rebind();
        // Clears the current row while m_filling is still set, so a refill does not load a row
        // into the fields.
        tdbGrid->setCurrentIndex(QModelIndex());
    }
    ShowStatus(QStringLiteral("New Rate Area"));
}

void frmRateArea::ShowStatus(const QString& text) {
    lblStatus->setText(text);
    lblRecords->setText(QStringLiteral("Records: ") + QString::number(RateAreaArray.rowCount()));
    // The caption also selects the mode: IsNewArea decides between insert and update in
    // cmdSave_Click. Rewording "New Rate Area" at a caller without changing this constant would
    // send new areas to the UPDATE statement.
    IsNewArea = text.toUpper() == QLatin1String("NEW RATE AREA");
}

void frmRateArea::cmdClear_Click() {
    txtDescription->clear();
    // Item 0 is Active, so a new area starts with a valid status and can be saved without touching
    // the box.
    cboStatus->setCurrentIndex(0);
    cmdSave->setEnabled(false);
    ShowStatus(QStringLiteral("New Rate Area"));
    txtDescription->setFocus();
}

void frmRateArea::rowChosen() {
    const int row = tdbGrid->row();
    if (row < 0 || row >= RateAreaArray.rowCount()) return;
    const QString status = RateAreaArray.value(row, 2).toString().trimmed();
    // The default area is listed, never edited here.
    if (status.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0) {
        cmdClear_Click();
        return;
    }
    // UpdateRateArea uses this id and not the grid's current row, so it has to be set together
    // with the fields it belongs to.
    EditAreaId = RateAreaArray.value(row, 0).toInt();
    txtDescription->setText(RateAreaArray.value(row, 1).toString());
    int item = -1;
    // The stored letter is matched against the start of each item: "I" gives Inactive, item 1. An
    // empty status is kept out of the loop because every text starts with an empty string; it
    // leaves the box at -1.
    for (int i = 0; i < cboStatus->count() && !status.isEmpty(); ++i)
        if (cboStatus->itemText(i).startsWith(status, Qt::CaseInsensitive)) {
            item = i;
            break;
        }
    cboStatus->setCurrentIndex(item);
    cmdSave->setEnabled(false);
    ShowStatus(QStringLiteral("Update Rate Area"));
    txtDescription->setFocus();
}

void frmRateArea::cmdSave_Click() {
    // No status is selected when the stored one matched neither item. Without this stop an empty
    // status would be written.
    if (cboStatus->currentIndex() < 0) {
        forms::msgBox(QStringLiteral("Please choose a Status."), forms::Buttons::OK, forms::Icon::Information,
                      QStringLiteral("Fennic Rate Area"));
        return;
    }
    if (IsNewArea)
        InsertRateArea();
    else
        UpdateRateArea();
}

void frmRateArea::InsertRateArea() {
    qint32 id = 0;
    // Without a key there is no insert; drawKey has already shown the error, so no second message
    // follows.
    if (!drawKey(QStringLiteral("l_ratearea"), id)) return;
    // Only the first letter of the status is stored, "A" or "I", and standard is written as 0. On
    // failure the fields stay as typed and Apply stays enabled for another try.
    if (ExecuteSQLWithError(
            QStringLiteral("INSERT INTO l_ratearea (areaid,description,status,standard) VALUES (?,?,?,0)"),
            {id, txtDescription->text().trimmed(), cboStatus->currentText().left(1)})) {
        FillGrid();
        cmdClear_Click();
    } else {
        forms::msgBox(QStringLiteral("Unable to apply new Rate Area"), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Fennic Rate Area"));
    }
}

void frmRateArea::UpdateRateArea() {
    if (ExecuteSQL(QStringLiteral("UPDATE l_ratearea SET description = ?,status = ? WHERE areaid = ?"),
                   {txtDescription->text().trimmed(), cboStatus->currentText().left(1), EditAreaId})) {
        // The list is read again first, which also returns the window to New mode; cmdClear_Click
        // then empties the fields and disables Apply. Without the second step the saved text would
        // still count as unapplied typing.
        FillGrid();
        cmdClear_Click();
    } else {
        forms::msgBox(QStringLiteral("Unable to udate Rate Area"), forms::Buttons::OK, forms::Icon::None,
                      QStringLiteral("Fennic"));
    }
}

// Cost benchmarks.

frmCost::frmCost(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmCost"));
    forms::setCloseQuestion(this, [this] { return QueryUnload(); });
    forms::setTag(this, QStringLiteral("Cost"));
    setWindowTitle(QStringLiteral("Cost Analysis / Benchmarks Setup"));
    resize(forms::twipsToPixels(QSize(7500, 5000), this));
    tdbGrid = forms::named(new forms::Grid(this), QStringLiteral("tdbGrid"));
    forms::setTag(tdbGrid, QStringLiteral("CostAnalysis"));
    tdbGrid->setAllowUpdate(false);
    auto* picStatus = forms::named(new QWidget(this), QStringLiteral("picStatus"));
    // All four boxes are made alike: a named field in the panel with a limit on its typed length.
    auto box = [&](const QString& name, int length) {
        auto* b = forms::named(new QLineEdit(picStatus), name);
        forms::limitTyping(b, length);
        return b;
    };
    txtItem = box(QStringLiteral("txtItem"), 50);
    cboKind = forms::named(new QComboBox(picStatus), QStringLiteral("cboKind"));
    // Editable, so that a stored item that is not among the kinds can still be shown and kept. The
    // box shares its place with txtItem; cboFilter_Click shows one of the two.
    cboKind->setEditable(true);
    cboKind->hide();
    txtStandardValue = box(QStringLiteral("txtStandardValue"), 10);
    txtMaxValue = box(QStringLiteral("txtMaxValue"), 10);
    txtStd = box(QStringLiteral("txtStd"), 10);
    cboFilter = forms::named(new QComboBox(picStatus), QStringLiteral("cboFilter"));
    cmdExit = rateButton(picStatus, QStringLiteral("cmdExit"), QStringLiteral("&Exit"));
    cmdSave = rateButton(picStatus, QStringLiteral("cmdSave"), QStringLiteral("&Apply"));
    cmdClear = rateButton(picStatus, QStringLiteral("cmdClear"), QStringLiteral("&New"));
    cmdDelete = rateButton(picStatus, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdSave->setEnabled(false);
    lblStatus = statusLine(picStatus, QStringLiteral("lblStatus"));
    lblRecords = statusLine(picStatus, QStringLiteral("lblRecords"));

    auto* panel = new QGridLayout(picStatus);
    auto* item = new QHBoxLayout;
    item->addWidget(txtItem);
    item->addWidget(cboKind);
    panel->addWidget(new QLabel(QStringLiteral("Item"), picStatus), 0, 0);
    panel->addLayout(item, 0, 1, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("Standard Value"), picStatus), 1, 0);
    panel->addWidget(txtStandardValue, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("Max Value"), picStatus), 1, 2);
    panel->addWidget(txtMaxValue, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("Std."), picStatus), 2, 0);
    panel->addWidget(txtStd, 2, 1);
    panel->addWidget(new QLabel(QStringLiteral("Filter"), picStatus), 2, 2);
    panel->addWidget(cboFilter, 2, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdExit, cmdSave, cmdClear, cmdDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    panel->addLayout(buttons, 3, 0, 1, 4);
    panel->addWidget(lblStatus, 4, 0, 1, 3);
    panel->addWidget(lblRecords, 4, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tdbGrid, 1);
    layout->addWidget(picStatus);

    m_rows = new forms::ArrayRowSource(&CostArray, this);
    // The order must match the SELECT in FillGrid, as array columns and grid columns correspond by
    // position.
    for (const char* caption : {"CostId", "Item", "Standard Value", "Max Value", "Std"})
        tdbGrid->addColumn(QString::fromLatin1(caption));

    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cboFilter, &QComboBox::activated, this, [this] { cboFilter_Click(); });
    for (QLineEdit* b : {txtItem, txtStandardValue, txtMaxValue, txtStd})
        connect(b, &QLineEdit::textEdited, this, [this] { cmdSave->setEnabled(true); });
    connect(cboKind, &QComboBox::activated, this, [this] { cmdSave->setEnabled(true); });
    // Typing into an editable combo box is reported by its line edit; activated covers only a pick
    // from the list. Both are needed for Apply to notice each kind of change.
    connect(cboKind->lineEdit(), &QLineEdit::textEdited, this, [this] { cmdSave->setEnabled(true); });
    connect(tdbGrid, &forms::Grid::rowColChange, this, [this](int lastRow, int) {
        // Only a move to another row loads the fields; a move along the same row leaves the typing
        // alone.
        if (!m_filling && tdbGrid->row() != lastRow) rowChosen();
    });
}

void frmCost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    // Sorted, as the list shows them.
    cboFilter->addItems({QStringLiteral("Efficiency"), QStringLiteral("Resource Cost")});
    cboFilter->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not emit activated. This first call sets
    // CurrentCostType, fills the grid and decides which item field is visible.
    cboFilter_Click();
    clsTrueGrid::instance().SetProperties(this);
    FillKindCombo();
    for (QLineEdit* b : {txtStandardValue, txtMaxValue, txtStd})
        SetNumericOnly(b);
}

bool frmCost::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        SetStatus(QStringLiteral("Cost Analysis / Benchmarks Setup"));
    return QWidget::event(event);
}

bool frmCost::QueryUnload() {
    // As in the rate area window, the enabled Apply button stands for unapplied typing: a
    // successful save disables it through cmdClear_Click, and a failed one leaves it enabled.
    return forms::mayCloseWithTyping(
        {}, [this] { return cmdSave->isEnabled(); }, [this] { cmdSave_Click(); }, this);
}

void frmCost::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    clsTrueGrid::instance().SaveProperties(this);
    QWidget::closeEvent(event);
}

void frmCost::FillKindCombo() {
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral(
        "SELECT kindcode FROM l_kind WHERE kindcode IS NOT NULL AND kindcode <> '' ORDER BY kindcode"));
    if (rs) cboKind->clear();
    while (rs && !rs->Eof()) {
        cboKind->addItem(rs->Value(0).toString());
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    // Adding to the empty box makes its first kind current, which would look like a chosen item;
    // the index and the edit text are therefore both cleared.
    cboKind->setCurrentIndex(-1);
    cboKind->setEditText({});
}

void frmCost::FillGrid(const QString& costType) {
    forms::Hourglass h;
    Busy b(m_filling);
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT costid, item, standardvalue, maxvalue, "
                                     "standarddeviation FROM l_cost WHERE costtype = ? ORDER BY item"),
                      {costType});
    std::vector<QVariantList> rows;
    while (rs && !rs->Eof()) {
        rows.push_back({rs->Value(0), rs->Value(1), rs->Value(2), rs->Value(3), rs->Value(4)});
        if (!rs->MoveNext()) break;
    }
    CloseRecordset(rs);
    // Emptied even when no rows come back: a cost type without items must show an empty list, not
    // the rows of the type selected before.
    CostArray.clear();
    if (!rows.empty()) {
        CostArray.redim(0, static_cast<int>(rows.size()) - 1, 0, 4);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < 5; ++c)
                CostArray.setValue(r, c, rows[r][c]);
    }
    tdbGrid->setRowSource(m_rows);
    m_rows->reload();
    tdbGrid->rebind();
    // Still under m_filling, so clearing the current row does not count as a choice.
    tdbGrid->setCurrentIndex(QModelIndex());
    ShowStatus(QStringLiteral("New Cost Analysis Item"));
}

void frmCost::ShowStatus(const QString& text) {
    lblStatus->setText(text);
    lblRecords->setText(QStringLiteral("Records: ") + QString::number(CostArray.rowCount()));
    // The mode is read from the caption, as cmdSave_Click inserts or updates by IsNewItem. The
    // text here and the ones passed by FillGrid and cmdClear_Click have to stay the same, apart
    // from case.
    IsNewItem = text.toUpper() == QLatin1String("NEW COST ANALYSIS ITEM");
}

void frmCost::cboFilter_Click() {
    cmdClear_Click();
    // The filter's visible text is itself the costtype value: it goes into the query and into new
    // rows. Renaming an item would therefore change which stored rows are found. It must be set
    // before FillGrid and before any insert.
    CurrentCostType = cboFilter->currentText();
    FillGrid(CurrentCostType);
    const bool kinds = CurrentCostType == QLatin1String("Resource Cost");
    cboKind->setVisible(kinds);
    txtItem->setVisible(!kinds);
}

void frmCost::cmdClear_Click() {
    txtItem->clear();
    cboKind->setCurrentIndex(-1);
    cboKind->setEditText({});
    // Set to "0" and not left empty, so that a new item starts with plain zero values. setText
    // does not raise textEdited, so this does not enable Apply.
    for (QLineEdit* b : {txtStandardValue, txtMaxValue, txtStd})
        b->setText(QStringLiteral("0"));
    cmdSave->setEnabled(false);
    // Delete works on the id of the last chosen row, so it is available only while such a row is
    // loaded; rowChosen enables it again.
    cmdDelete->setEnabled(false);
    ShowStatus(QStringLiteral("New Cost Analysis Item"));
    txtItem->setFocus();
}

void frmCost::rowChosen() {
    const int row = tdbGrid->row();
    if (row < 0 || row >= CostArray.rowCount()) return;
    // Update and delete both go by this id, so it is set together with the fields shown.
    EditCostId = CostArray.value(row, 0).toInt();
    const QString item = CostArray.value(row, 1).toString();
    txtItem->setText(item);
    // Only the kind itself: a prefix match would rename the item on Apply.
    const int kind = cboKind->findText(item.trimmed(), Qt::MatchFixedString);
    // MatchFixedString compares the whole text without regard to case, so "AB" does not pick
    // "ABC". Index -1 empties the box, which is why an item that is no listed kind is put back as
    // edit text on the next line.
    cboKind->setCurrentIndex(kind);
    if (kind < 0) cboKind->setEditText(item);
    txtStandardValue->setText(numberText(CostArray.value(row, 2)));
    txtMaxValue->setText(numberText(CostArray.value(row, 3)));
    txtStd->setText(numberText(CostArray.value(row, 4)));
    // Fields just loaded count as unchanged, whatever was typed for the row before.
    cmdSave->setEnabled(false);
    cmdDelete->setEnabled(true);
    ShowStatus(QStringLiteral("Update Cost Analysis Item"));
    txtItem->setFocus();
}

void frmCost::cmdSave_Click() {
    // InsertCostItem and UpdateCostItem read the item from txtItem alone. For resource costs the
    // user works in cboKind while txtItem is hidden, so its text is copied over first; without
    // this the old item name would be stored.
    if (CurrentCostType == QLatin1String("Resource Cost")) txtItem->setText(cboKind->currentText());
    if (IsNewItem)
        InsertCostItem();
    else
        UpdateCostItem();
}

void frmCost::InsertCostItem() {
    qint32 id = 0;
    // A failed draw has already shown its error and ends here, with the fields still as typed.
    if (!drawKey(QStringLiteral("l_cost"), id)) return;
    // The new row takes CurrentCostType, the type whose list is on screen, so it appears in the
    // list when FillGrid reads it again.
    if (ExecuteSQLWithError(QStringLiteral("INSERT INTO l_cost (costid,item,standardvalue,maxvalue,costtype,"
                                           "standarddeviation) VALUES (?,?,?,?,?,?)"),
                            {id, txtItem->text().trimmed(), leadingValue(txtStandardValue->text()),
                             leadingValue(txtMaxValue->text()), CurrentCostType,
                             leadingValue(txtStd->text())})) {
        FillGrid(CurrentCostType);
        cmdClear_Click();
    } else {
        forms::msgBox(QStringLiteral("Unable to apply new Cost Analysis Item"), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Fennic Cost Analysis Setup"));
    }
}

void frmCost::UpdateCostItem() {
    // The cost type is not among the columns written: an item stays in the list it was chosen
    // from. On failure the typing, the id and the Update mode all stay for another try.
    if (ExecuteSQL(
            QStringLiteral("UPDATE l_cost SET item = ?,standardvalue = ?,maxvalue = ?,standarddeviation = ? "
                           "WHERE costid = ?"),
            {txtItem->text().trimmed(), leadingValue(txtStandardValue->text()),
             leadingValue(txtMaxValue->text()), leadingValue(txtStd->text()), EditCostId})) {
        FillGrid(CurrentCostType);
        cmdClear_Click();
    } else {
        forms::msgBox(QStringLiteral("Unable to update Cost Analysis Item"), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Cost Analysis Setup"));
    }
}

void frmCost::cmdDelete_Click() {
    const int row = tdbGrid->row();
    // The name serves only the question; the row deleted is the one with EditCostId. Without a
    // current row the question shows no name.
    const QString item = row >= 0 ? CostArray.value(row, 1).toString() : QString();
    if (forms::msgBox(QStringLiteral("Delete Cost Analysis Item: ") + item, forms::Buttons::YesNo,
                      forms::Icon::Question, QStringLiteral("Cost Analysis Setup")) == forms::Answer::Yes)
        DeleteCostItem();
}

void frmCost::DeleteCostItem() {
    if (ExecuteCommand(QStringLiteral("DELETE FROM l_cost WHERE costid = ?"), {EditCostId})) {
        // After the delete EditCostId names a row that is gone. The refill and the clearing return
        // the window to New mode and disable Delete, so the old id is not used again before
        // another row is chosen.
        FillGrid(CurrentCostType);
        cmdClear_Click();
    } else {
        forms::msgBox(QStringLiteral("Unable to delete Cost Analysis Item"), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Cost Analysis Setup"));
    }
}

} // namespace fennic
