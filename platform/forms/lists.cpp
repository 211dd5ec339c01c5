#include "platform/forms/lists.h"

#include "platform/ado/connection.h"

#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/format.h"
#include "platform/forms/grid.h"
#include "platform/forms/keys.h"
#include "platform/forms/openingreads.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/forms/useraction.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace forms {

namespace {

// The combo's text box. A list text that pads a key out of sight behind a run of blanks
// ("NAME" + blanks + id) shows only the name, however wide the box, with the keys in it or not;
// the text itself keeps the key.
class PaddedKeyEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override {
        const QString shown = withoutPaddedKey(text());
        if (shown.size() == text().size()) {
            QLineEdit::paintEvent(event);
            return;
        }
        if (hasFocus()) {
            // Drawn as typed, cursor and selection too, with the key's blanks and the key covered.
            QLineEdit::paintEvent(event);
            QStyleOptionFrame option;
            initStyleOption(&option);
            const QRect box = style()
                                  ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                                  .marginsRemoved(textMargins());
            const int cursorX = cursorRect().center().x();
            const int keyX = cursorX +
                             fontMetrics().horizontalAdvance(text().left(static_cast<int>(shown.size()))) -
                             fontMetrics().horizontalAdvance(text().left(cursorPosition())) + 2;
            if (keyX < box.right()) {
                QPainter painter(this);
                painter.fillRect(QRect(QPoint(std::max(keyX, box.left()), box.top()), box.bottomRight()),
                                 palette().brush(QPalette::Base));
            }
            return;
        }
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
        const QRect box = style()
                              ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                              .marginsRemoved(textMargins())
                              .adjusted(2, 0, -2, 0);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        painter.drawText(box, static_cast<int>(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                         fontMetrics().elidedText(shown, Qt::ElideRight, box.width()));
    }
};

} // namespace

// ---- list ----

DataList::DataList(QWidget* parent)
    : Grid(parent) {
    setAllowUpdate(false);
    setRecordSelectors(false);
    setMarqueeStyle(Marquee::HighlightRow);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list is one stop of the window's tab order: Tab goes on to the next box, as in any list,
    // instead of walking its rows (a crew's member list kept the keyboard for good).
    setTabKeyNavigation(false);
    setShowGrid(false);
    setPaddedKeysHidden(true);
    setProperty("dumpProperty", QStringLiteral("Row"));
    connect(this, &Grid::rowColChange, this, [this](int lastRow, int) {
        if (!m_quiet && lastRow != row()) Q_EMIT itemChange();
    });
}

QVariant DataList::fieldValue(int row, const QString& field) const {
    RowSource* s = rowSource();
    if (!s || row < 0 || row >= s->rowCount()) return {};
    const int f = s->fieldIndex(field);
    return f >= 0 ? s->value(row, f) : QVariant();
}

QVariant DataList::fieldValue(const QString& field) const {
    return fieldValue(row(), field);
}

QVariant DataList::boundText() const {
    return fieldValue(m_boundColumn);
}

QString DataList::text() const {
    return formatValue(fieldValue(m_listField), {});
}

int DataList::findRow(const QString& field, const QVariant& value) const {
    RowSource* s = rowSource();
    if (!s) return -1;
    const int f = s->fieldIndex(field);
    if (f < 0) return -1;
    const QString wanted = formatValue(value, {});
    for (int r = 0; r < s->rowCount(); ++r)
        if (formatValue(s->value(r, f), {}).compare(wanted, Qt::CaseInsensitive) == 0) return r;
    return -1;
}

bool DataList::setBoundText(const QVariant& value) {
    m_quiet = true;
    const int r = formatValue(value, {}).isEmpty() ? -1 : findRow(m_boundColumn, value);
    if (r >= 0)
        setRow(r);
    else
        moveCurrent(QModelIndex());
    m_quiet = false;
    return r >= 0;
}

// ---- combo ----

namespace {
// The most characters of its rows a combo box widens for.
constexpr int kWidestRowChars = 32;

QSize boundedWidth(QSize hint, const QComboBox* box) {
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    const QSize most = box->style()->sizeFromContents(
        QStyle::CT_ComboBox, &opt,
        QSize(box->fontMetrics().averageCharWidth() * kWidestRowChars, hint.height()), box);
    hint.setWidth(std::min(hint.width(), most.width()));
    return hint;
}
} // namespace

QSize DataCombo::sizeHint() const {
    return boundedWidth(QComboBox::sizeHint(), this);
}

QSize DataCombo::minimumSizeHint() const {
    return boundedWidth(QComboBox::minimumSizeHint(), this);
}

DataCombo::DataCombo(QWidget* parent)
    : QComboBox(parent)
    , m_list(new DataList(this)) {
    auto* edit = new PaddedKeyEdit(this);
    // Before the box's own handlers of the text run (connected as the line is set): a pick that
    // puts its row's text in the box reads in those handlers, and its undo must see them fail.
    connect(edit, &QLineEdit::textEdited, this, [this] { m_textTyped = true; });
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_textChange = m_textTyped ? TextChange{} : TextChange{ado::currentAction(), ado::serverFailures()};
        m_textTyped = false;
        if (m_actionOfText != ado::currentAction()) {
            m_actionOfText = ado::currentAction();
            m_textBeforeAction = m_shownText;
        }
        m_shownText = text;
    });
    setLineEdit(edit);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setModel(m_list->model());
    setView(m_list);
    m_list->horizontalHeader()->setVisible(true);
    setProperty("dumpProperty", QStringLiteral("Text"));
    // The box, not its line, has the focus (the line's focus goes to the box): a key typed reaches
    // the box and is handed to the line past its filters.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    // Keys on the open list and its closing; the list's own window hides it whatever closed it.
    m_list->installEventFilter(this);
    if (QWidget* popup = m_list->parentWidget(); popup && popup != this) popup->installEventFilter(this);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        if (m_listOpen) m_listChose = true;
        choose(row);
        if (row != m_lastItem) picked(row);
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_chosen = -1;
        m_chosenKey = QVariant();
        // Emptied by the user as by the program: picking the last entry again is a change.
        if (text.isEmpty()) m_lastItem = -1;
        if (m_autoComplete) complete(text);
    });
    // The combo box makes the first row current when its rows are read again; the rows are new
    // by then, so the choice is kept by its key.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_textBeforeReread = currentText(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { afterReread(); });
    // Other rows want the open list's columns measured anew.
    const auto remeasure = [this] { m_columnsMeasured = false; };
    connect(model(), &QAbstractItemModel::modelReset, this, remeasure);
    connect(model(), &QAbstractItemModel::rowsInserted, this, remeasure);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, remeasure);
    connect(model(), &QAbstractItemModel::layoutChanged, this, remeasure);
    connect(model(), &QAbstractItemModel::dataChanged, this, remeasure);
}

void DataCombo::choose(int row) {
    m_chosen = row;
    m_chosenKey = row >= 0 ? m_list->fieldValue(row, m_list->boundColumn()) : QVariant();
}

void DataCombo::afterReread() {
    const QString text = m_textBeforeReread;
    int r = -1;
    if (m_chosenKey.isValid() && !m_list->boundColumn().isEmpty()) {
        r = m_list->findRow(m_list->boundColumn(), m_chosenKey);
        // A key that now stands under another text is another entry.
        if (r >= 0 && formatValue(m_list->fieldValue(r, m_list->listField()), {}) != text) r = -1;
    }
    if (r >= 0) {
        setCurrentIndex(r);
        m_chosen = m_lastItem = r;
        return;
    }
    // Nothing chosen shows nothing chosen, and the next pick of any row is a change.
    setCurrentIndex(-1);
    setEditText(text);
    m_chosen = m_lastItem = -1;
    m_chosenKey = QVariant();
}

void DataCombo::setRowSource(RowSource* source) {
    m_list->setRowSource(source);
    m_chosen = m_lastItem = -1;
    m_chosenKey = QVariant();
    setListField(m_list->listField());
    // A new list starts with nothing chosen.
    setCurrentIndex(-1);
    setEditText(QString());
}

void DataCombo::rebind() {
    m_list->rebind();
}

void DataCombo::setListField(const QString& field) {
    m_list->setListField(field);
    if (field.isEmpty()) return;
    GridColumn* c = m_list->column(field);
    if (!c) {
        c = m_list->addColumn(field, field);
        c->setVisible(false);
    }
    setModelColumn(c->index());
    setCurrentIndex(-1);
    setEditText(QString());
}

void DataCombo::setDropDownWidth(double twips) {
    m_list->setMinimumWidth(twips > 0 ? twipsToPixelsX(static_cast<int>(twips), this) : 0);
}

void DataCombo::complete(const QString& typed) {
    // Only a text that grew at its end: a deletion must not bring the tail back.
    QLineEdit* edit = lineEdit();
    if (typed.isEmpty() || typed.size() <= m_lengthBeforeKey || edit->cursorPosition() != typed.size())
        return;
    const int r = firstRowBeginning(typed);
    if (r < 0) return;
    const QString item = formatValue(m_list->fieldValue(r, m_list->listField()), {});
    edit->setText(item);
    edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(item.size() - typed.size()));
}

namespace {

// The open list as wide as its shown columns (their widths together), within the screen: a
// list wider than the room right of the combo grows leftwards. Columns wider than the screen
// give the excess from the widest, so every column stands whole and each row shows its start.
void widenPopup(QComboBox* combo, DataList* list, const QList<int>& shown) {
    QWidget* popup = list->window();
    if (!popup || popup == combo->window() || !popup->isVisible()) return;
    int columns = 0;
    for (const int i : shown)
        columns += list->columnWidth(i);
    // The frame, the record selectors and the scroll bar take what the columns do not.
    const int chrome = popup->width() - list->viewport()->width();
    const int wanted = std::max(list->minimumWidth(), columns + chrome);
    QRect r = popup->geometry();
    const QScreen* screen = combo->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (wanted > r.width()) {
        r.setWidth(wanted);
        if (screen) {
            if (r.width() > area.width()) r.setWidth(area.width());
            if (r.right() > area.right()) r.moveRight(area.right());
            if (r.left() < area.left()) r.moveLeft(area.left());
        }
        popup->setGeometry(r);
    }
    const int excess = columns - (r.width() - chrome);
    if (excess <= 0 || shown.isEmpty()) return;
    int widest = shown.first();
    for (const int i : shown)
        if (list->columnWidth(i) > list->columnWidth(widest)) widest = i;
    const int floor = list->fontMetrics().averageCharWidth() * 8;
    list->setColumnWidth(widest, std::max(floor, list->columnWidth(widest) - excess));
    list->horizontalScrollBar()->setValue(0);
}

// The open list as tall as its rows, up to the box's limit and within the screen: the combo
// measures its rows in the text column, which a list showing other columns keeps out of sight.
void heightenPopup(QComboBox* combo, DataList* list) {
    QWidget* popup = list->window();
    if (!popup || popup == combo->window() || !popup->isVisible()) return;
    const int rows = std::min(list->rowCount(), combo->maxVisibleItems());
    int wanted = 0;
    for (int r = 0; r < rows; ++r)
        wanted += list->QTableView::rowHeight(r);
    const int missing = wanted - list->viewport()->height();
    if (missing <= 0) return;
    QRect r = popup->geometry();
    // A list opened above the box grows upwards, one below it downwards.
    const bool above = r.bottom() < combo->mapToGlobal(QPoint(0, 0)).y();
    if (above)
        r.setTop(r.top() - missing);
    else
        r.setBottom(r.bottom() + missing);
    if (const QScreen* screen = combo->screen()) {
        const QRect area = screen->availableGeometry();
        r.setTop(std::max(r.top(), area.top()));
        r.setBottom(std::min(r.bottom(), area.bottom()));
    }
    popup->setGeometry(r);
}

} // namespace

void DataCombo::showPopup() {
    // Asked again while open (the type-ahead after each key): the list moves to what is typed.
    if (m_listOpen && m_list->isVisible()) {
        followText(false);
        return;
    }
    // Only what the layout shows: key columns and raw field names stay out of sight.
    const QString listField = m_list->listField();
    const auto isListField = [&](const GridColumn* c) {
        return c->dataField().compare(listField, Qt::CaseInsensitive) == 0;
    };
    // The bound column is the rows' key: out of sight unless it is what the list shows or named
    // among the shown columns.
    const QString bound = m_list->boundColumn();
    int shown = 0;
    for (int i = 0; i < m_list->columnCount(); ++i) {
        GridColumn* c = m_list->column(i);
        if (m_shownColumns)
            c->setVisible(isListField(c) || m_shownColumns->contains(c->dataField(), Qt::CaseInsensitive));
        else if (!bound.isEmpty() && !isListField(c) &&
                 c->dataField().compare(bound, Qt::CaseInsensitive) == 0)
            c->setVisible(false);
        shown += c->isVisible() ? 1 : 0;
    }
    if (shown == 0) {
        for (int i = 0; i < m_list->columnCount(); ++i)
            if (isListField(m_list->column(i))) {
                m_list->column(i)->setVisible(true);
                shown = 1;
            }
    }
    // A list of one column needs no heading.
    m_list->horizontalHeader()->setVisible(shown > 1);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Each column as wide as the texts of every row read and its heading, so the open list shows
    // them whole (a long name read late too), measured as any grid measures its columns.
    // Thousands of rows take a moment: measured again only once other rows or columns show.
    QList<int> shownColumns;
    for (int i = 0; i < m_list->columnCount(); ++i)
        if (m_list->column(i)->isVisible()) shownColumns << i;
    const bool measure = !m_columnsMeasured || shownColumns != m_measuredColumns;
    m_columnsMeasured = true;
    m_measuredColumns = shownColumns;
    if (measure)
        for (const int i : std::as_const(shownColumns))
            m_list->setColumnWidth(i, std::max(m_list->contentWidth(i, shown > 1), m_list->columnWidth(i)));
    m_listChose = m_listEscape = false;
    m_rowAtKey = -2;
    // The text and its selected tail stay as they were: the next key types over the tail. A text
    // that names an entry whole is selected whole: what is typed looks up another, as in the
    // closed box, and does not go beside the name.
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    if (!edit->hasSelectedText() && !text.isEmpty() && rowOfText(text) >= 0) edit->selectAll();
    const int selStart = edit->selectionStart(), selLength = static_cast<int>(edit->selectedText().size());
    const int cursor = edit->cursorPosition();
    QComboBox::showPopup();
    widenPopup(this, m_list, shownColumns);
    heightenPopup(this, m_list);
    if (edit->text() == text) {
        if (selStart >= 0)
            edit->setSelection(selStart, selLength);
        else
            edit->setCursorPosition(cursor);
    }
    // A window activated just before (the list opened by the key that came back to it) has the
    // line drop its selection on its next turn, the list having the focus by then: the tail
    // goes on being selected, so the next key types over it.
    if (selStart >= 0 && edit->text() == text) {
        QTimer::singleShot(0, edit, [edit, text, selStart, selLength] {
            if (edit->text() == text && !edit->hasSelectedText() &&
                edit->cursorPosition() == selStart + selLength)
                edit->setSelection(selStart, selLength);
        });
    }
    followText(false);
    // Only now: the combo moving the list to its own row is no choice of the user's.
    m_listOpen = m_list->isVisible();
    m_listChoiceUndone = false;
}

void DataCombo::followText(bool typed) {
    const QString t = currentText();
    int r = rowOfText(t);
    if (r < 0 && !t.isEmpty()) r = firstRowBeginning(t);
    if (r >= 0) {
        if (r != m_list->row()) m_list->setRow(r);
        // On a cell that shows: from a key's column out of sight the arrows move nowhere.
        if (m_list->isColumnHidden(m_list->col()) && !m_list->isColumnHidden(modelColumn()))
            m_list->setCol(modelColumn());
    } else if (typed) {
        // Enter must not pick a row the text no longer names.
        m_list->setBoundText(QVariant());
    }
    // Typing that finds an entry chooses it; a text no entry begins chooses nothing.
    if (typed) m_listChose = r >= 0;
}

bool DataCombo::keyOnOpenList(QKeyEvent* e) {
    const bool press = e->type() == QEvent::KeyPress;
    const auto passOn = [&] {
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(),
                       static_cast<ushort>(e->count()));
        QCoreApplication::sendEvent(this, &copy);
    };
    // A list open under a text box leaves the text's keys to the box, as the list's own search by
    // first letter would pick another entry ("CA" typed choosing AK).
    if (editsText(e)) {
        passOn();
        followText(true);
        return true;
    }
    if (!press) return false;
    const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Tab leaves the box with what is typed; Enter with no entry current is the box's Enter.
    if (tab || (enter && m_list->row() < 0)) {
        hidePopup();
        passOn();
        return true;
    }
    return false;
}

void DataCombo::listHidden() {
    if (!m_listOpen) return;
    // A click or Enter raises activated only after the list hid: its choice is counted first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_listOpen) return;
            m_listOpen = false;
            const bool chose = m_listChose && !m_listEscape;
            // A choice already undone (what it meant to show could not be read) is not made again.
            if (chose && !m_listChoiceUndone) {
                const int r = m_list->row();
                if (r >= 0 && r != m_chosen) {
                    setCurrentIndex(r);
                    choose(r);
                }
                if (r >= 0 && r != m_lastItem) picked(r);
            }
            Q_EMIT listClosed(chose, m_listEscape);
        },
        Qt::QueuedConnection);
}

QString DataCombo::textBeforeAction() const {
    return m_actionOfText == ado::currentAction() ? m_textBeforeAction : currentText();
}

void DataCombo::setText(const QString& text) {
    m_chosen = -1;
    m_chosenKey = QVariant();
    // A text that no longer names the entry last picked (emptied, another entry loaded, a failed
    // pick's text put back) shows that entry no more: picking it again is a change, and is
    // undone as one when it fails. The pick's own handlers showing its entry their way (a time
    // 0130 as 01:30) are the pick.
    if (!m_inPickHandlers && (m_lastItem < 0 || m_lastItem >= m_list->rowCount() ||
                              formatValue(m_list->fieldValue(m_lastItem, m_list->listField()), {}) != text))
        m_lastItem = -1;
    setCurrentIndex(-1);
    setEditText(text);
}

int DataCombo::rowOfText(const QString& text) const {
    if (text.isEmpty()) return -1;
    return m_list->findRow(m_list->listField(), text);
}

int DataCombo::firstRowBeginning(const QString& text) const {
    RowSource* s = m_list->rowSource();
    if (!s) return -1;
    const int f = s->fieldIndex(m_list->listField());
    if (f < 0) return -1;
    for (int r = 0; r < s->rowCount(); ++r)
        if (formatValue(s->value(r, f), {}).startsWith(text, Qt::CaseInsensitive)) return r;
    return -1;
}

bool DataCombo::completeToFirstEntry() {
    const QString typed = currentText();
    if (typed.isEmpty() || selectedRow() >= 0) return false;
    const int r = firstRowBeginning(typed);
    if (r < 0) return false;
    setEditText(formatValue(m_list->fieldValue(r, m_list->listField()), {}));
    return true;
}

int DataCombo::selectedRow() const {
    if (m_chosen >= 0 && m_chosen < m_list->rowCount() &&
        formatValue(m_list->fieldValue(m_chosen, m_list->listField()), {}) == currentText())
        return m_chosen;
    return rowOfText(currentText());
}

QVariant DataCombo::boundText() const {
    return m_list->fieldValue(selectedRow(), m_list->boundColumn());
}

QVariant DataCombo::columnValue(const QString& field) const {
    return m_list->fieldValue(selectedRow(), field);
}

bool DataCombo::setBoundText(const QVariant& value) {
    if (formatValue(value, {}).isEmpty()) {
        setText(QString());
        m_lastItem = -1;
        return true;
    }
    const int r = m_list->findRow(m_list->boundColumn(), value);
    if (r < 0) {
        setText(QString());
        return false;
    }
    setCurrentIndex(r);
    choose(r);
    m_lastItem = r;
    return true;
}

void DataCombo::setSelection(int start, int length) {
    lineEdit()->setSelection(start, length);
}

void DataCombo::checkEntry() {
    const QString t = currentText();
    if (t.isEmpty()) return;
    // Leaving on the beginning of an entry takes it, as Enter does: a clerk types the start of
    // a name and moves on.
    if (m_limitToList) completeToFirstEntry();
    const int r = selectedRow();
    if (r < 0) {
        if (!m_limitToList) return;
        bool keep = false;
        Q_EMIT notInList(t, keep);
        if (!keep) setText(QString());
        return;
    }
    choose(r);
    if (r != m_lastItem) picked(r);
}

void DataCombo::picked(int row) {
    const int before = m_lastItem;
    m_lastItem = row;
    // The pick began where it put its row's text in the box, in this action (a box its handlers
    // showed on the way belongs to it too).
    const bool changedText = m_textChange.action != 0 && m_textChange.action == ado::currentAction() &&
                             formatValue(m_list->fieldValue(row, m_list->listField()), {}) == currentText();
    const quint64 failures = changedText ? m_textChange.failures : ado::serverFailures();
    // A text set by the window and never picked is what an undone pick shows again.
    const QString shownBefore = textBeforeAction();
    m_textChange = {};
    m_pickRefused = false;
    {
        const QScopedValueRollback<bool> handlers(m_inPickHandlers, true);
        Q_EMIT itemChange();
    }
    const bool refused = std::exchange(m_pickRefused, false);
    if ((ado::serverFailures() == failures && !refused && !failedInAction(this)) || m_lastItem != row) return;
    // What the pick meant to read could not be read (the link to the server lost, the server
    // refused it, or a handler did), or its action failed on the window before it: the window
    // still shows the row picked before, and so does the box.
    if (before >= 0 && before < m_list->rowCount()) {
        setCurrentIndex(before);
        choose(before);
        // From its start: a long row's end (an id after blanks) stays out of sight.
        if (lineEdit()) lineEdit()->setCursorPosition(0);
    } else {
        setText(shownBefore == currentText() ? QString() : shownBefore);
    }
    m_lastItem = before;
    m_textChange = {};
    if (m_listOpen) m_listChoiceUndone = true;
}

void DataCombo::focusOutEvent(QFocusEvent* e) {
    // Opening the list takes the focus without leaving the combo (the list's own view takes it
    // once more as it shows): the text box keeps it, so the typing and its selected tail stay
    // for the next key and the text is not taken as finished, which would choose its entry.
    if (e->reason() == Qt::PopupFocusReason || m_list->isVisible()) return;
    // Switching windows (a box opening over this one) is not leaving the box: the typing is not
    // finished, and a beginning taken as its entry would be a choice the user never made. The
    // line's word that its editing finished would have the combo choose the entry it names.
    if (e->reason() == Qt::ActiveWindowFocusReason) {
        const QSignalBlocker quiet(lineEdit());
        QComboBox::focusOutEvent(e);
        return;
    }
    QComboBox::focusOutEvent(e);
    checkEntry();
}

bool DataCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && m_listOpen) {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            keyOnOpenList(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Escape) m_listEscape = true;
            if (!ke->isAutoRepeat() || m_rowAtKey < -1) m_rowAtKey = m_list->row();
        } else if (event->type() == QEvent::KeyRelease && m_rowAtKey >= -1) {
            // Arrows and typed text that moved the list's row chose it. (The release of the
            // key that opened the list had no press here.)
            if (m_list->row() != m_rowAtKey && m_list->row() >= 0) m_listChose = true;
            m_rowAtKey = -2;
        }
    } else if (watched == m_list->parentWidget() && event->type() == QEvent::Hide) {
        listHidden();
    }
    if (watched == lineEdit() || (watched == this && lineEdit())) {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (!m_keysDown.contains(ke->key())) {
                m_keysDown.append(ke->key());
                m_keyModifiers.insert(ke->key(), ke->modifiers());
            }
            m_lengthBeforeKey =
                static_cast<int>(lineEdit()->text().size() - lineEdit()->selectedText().size());
            if (routeKeyEvent(
                    lineEdit(), ke, [this](int& code, int shift) { Q_EMIT keyDown(code, shift); },
                    [this](int& ascii) { Q_EMIT keyPress(ascii); }))
                return true;
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                // Enter on the beginning of an entry ("ABB" of "ABBOTT, ANN") chooses the first
                // entry that begins so, as a user picking from a list expects.
                completeToFirstEntry();
                checkEntry();
            }
        } else if (event->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // A key goes up once: a list opened by its release may be handed the release again.
            // A key pressed with Ctrl or Alt goes up as that chord, though Ctrl went up first.
            if (m_keysDown.removeOne(ke->key()))
                Q_EMIT keyUp(keyCode(ke), shiftState(ke->modifiers() | m_keyModifiers.take(ke->key())));
        }
    }
    return QComboBox::eventFilter(watched, event);
}

// ---- plain combo ----

namespace {

class OpenListTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool back = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier));
        if ((key->key() != Qt::Key_Tab && !back) || (key->modifiers() & ~Qt::ShiftModifier)) return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        QWidget* container = view ? view->parentWidget() : nullptr;
        if (!container || !container->inherits("QComboBoxPrivateContainer")) return false;
        auto* combo = qobject_cast<QComboBox*>(container->parentWidget());
        // A lookup list has keys of its own (DataCombo::keyOnOpenList).
        if (!combo || qobject_cast<DataCombo*>(combo) || !view->isVisible()) return false;
        const int row = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
        combo->hidePopup();
        if (row >= 0 && row != combo->currentIndex()) {
            combo->setCurrentIndex(row);
            Q_EMIT combo->activated(row);
        }
        QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, key->modifiers());
        QCoreApplication::sendEvent(combo, &tab);
        return true;
    }
};

} // namespace

void tabLeavesOpenLists() {
    static QPointer<OpenListTab> filter;
    if (filter || !QCoreApplication::instance()) return;
    filter = new OpenListTab(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

ComboBox::ComboBox(QWidget* parent)
    : QComboBox(parent) {
    setProperty("dumpProperty", QStringLiteral("Text"));
    setProperty("Text", QString());
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& t) { setProperty("Text", t); });
}

int ComboBox::addItem(const QString& text, const QVariant& data) {
    int at = count();
    if (m_sorted) {
        at = 0;
        while (at < count() && itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    insertItem(at, text, data);
    return at;
}

QString unreadListText() {
    return QStringLiteral("(could not be read)");
}

namespace {

constexpr const char* kUnread = "forms.unread";
constexpr const char* kToolTipBefore = "forms.toolTipBeforeUnread";

// The room a box gives its text.
int textRoom(const QComboBox* list) {
    if (const QLineEdit* line = list->lineEdit()) {
        const QMargins m = line->textMargins();
        // The line's own margin each side of its text.
        return line->width() - m.left() - m.right() - 4;
    }
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    option.frame = list->hasFrame();
    return list->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
        .width();
}

// The words whole where they fit; in a narrower box a shorter form, not words cut in the middle.
void fitUnread(QComboBox* list) {
    const QFontMetrics metrics(list->lineEdit() ? list->lineEdit()->font() : list->font());
    const QString text = metrics.horizontalAdvance(unreadListText()) <= textRoom(list)
                             ? unreadListText()
                             : unreadListShortText();
    list->setPlaceholderText(text);
    if (QLineEdit* line = list->lineEdit()) line->setPlaceholderText(text);
}

// Fits the mark again as its box is laid out anew.
class UnreadFit : public QObject {
public:
    explicit UnreadFit(QComboBox* list)
        : QObject(list)
        , m_list(list) {
        setObjectName(QStringLiteral("forms.unreadFit"));
        list->installEventFilter(this);
        // The line inside is laid out after its box.
        if (QLineEdit* line = list->lineEdit()) line->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Resize || type == QEvent::Show || type == QEvent::FontChange) &&
            m_list->property(kUnread).toBool())
            fitUnread(m_list);
        return false;
    }

private:
    QComboBox* m_list;
};

// A list's words that it could not be read, over its rows' place however that is laid out (the
// list of a window marked before it was first shown has no height yet).
class UnreadMark : public QLabel {
public:
    explicit UnreadMark(QWidget* viewport)
        : QLabel(unreadListText(), viewport) {
        setObjectName(QStringLiteral("unreadMark"));
        setAlignment(Qt::AlignCenter);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(viewport->size());
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) resize(static_cast<QWidget*>(watched)->size());
        return false;
    }
};

// The rows a list holds: a grid's empty line for a new row is none of them, so a grid that could
// not be read shows so however its new row stands.
int heldRows(const QAbstractItemView* view) {
    if (const auto* grid = qobject_cast<const Grid*>(view)) return grid->rowCount();
    return view->model()->rowCount();
}

void showUnread(QComboBox* list, bool unread) {
    if (unread == list->property(kUnread).toBool()) {
        if (unread) fitUnread(list);
        return;
    }
    list->setProperty(kUnread, unread);
    if (unread) {
        // Its tooltip says the words whole, however narrow the box.
        list->setProperty(kToolTipBefore, list->toolTip());
        list->setToolTip(unreadListText());
        if (!list->findChild<UnreadFit*>(QStringLiteral("forms.unreadFit"), Qt::FindDirectChildrenOnly))
            new UnreadFit(list);
        fitUnread(list);
        return;
    }
    list->setToolTip(list->property(kToolTipBefore).toString());
    if (list->currentIndex() < 0) {
        // The box would choose its first row as its words go while nothing is chosen.
        const QString typed = list->currentText();
        const QSignalBlocker quiet(list);
        list->setPlaceholderText({});
        list->setCurrentIndex(-1);
        if (list->isEditable()) list->setEditText(typed);
    } else {
        list->setPlaceholderText({});
    }
    if (QLineEdit* line = list->lineEdit()) line->setPlaceholderText({});
}

} // namespace

QString unreadListShortText() {
    return QStringLiteral("(not read)");
}

bool listMarkedUnread(const QComboBox* list) {
    return list && list->property(kUnread).toBool();
}

void markListsUnread(QWidget* window, bool unread) {
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = view->model();
        if (!model || view->inherits("QHeaderView") || qobject_cast<QComboBox*>(view->parentWidget()) ||
            (view->parentWidget() && view->parentWidget()->inherits("QComboBoxPrivateContainer")))
            continue;
        auto* mark =
            view->viewport()->findChild<QLabel*>(QStringLiteral("unreadMark"), Qt::FindDirectChildrenOnly);
        if (!unread || heldRows(view) > 0) {
            delete mark;
            continue;
        }
        if (mark) continue;
        mark = new UnreadMark(view->viewport());
        mark->show();
        const QPointer<QLabel> guarded(mark);
        const QPointer<QAbstractItemView> list(view);
        const auto filled = [guarded, list] {
            if (guarded && list && heldRows(list) > 0) guarded->deleteLater();
        };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, mark, filled);
        QObject::connect(model, &QAbstractItemModel::modelReset, mark, filled);
    }
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        if (unread && list->count() == 0)
            markListUnread(list, true);
        else if (listMarkedUnread(list) && (!unread || list->count() > 0))
            showUnread(list, false);
    }
}

void markListUnread(QComboBox* list, bool unread) {
    if (!unread) {
        if (listMarkedUnread(list)) showUnread(list, false);
        return;
    }
    showUnread(list, true);
    // Rows read by any later step take the mark away.
    const QPointer<QComboBox> guarded(list);
    const auto filled = [guarded] {
        if (guarded && guarded->count() > 0 && listMarkedUnread(guarded)) showUnread(guarded, false);
    };
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, filled,
                     Qt::SingleShotConnection);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, filled, Qt::SingleShotConnection);
}

FailedReads::FailedReads()
    : m_failures(ado::serverFailures()) {}

bool FailedReads::failed() const {
    return ado::serverFailures() != m_failures;
}

void chooseAgain(QAbstractItemView* view, const QPersistentModelIndex& shown) {
    const auto choose = [view, shown] {
        QItemSelectionModel* selection = view->selectionModel();
        if (!selection) return;
        const QSignalBlocker quiet(selection);
        if (shown.isValid()) {
            selection->setCurrentIndex(shown,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else {
            selection->clearSelection();
            selection->setCurrentIndex({}, QItemSelectionModel::Clear);
        }
        view->viewport()->update();
    };
    choose();
    QTimer::singleShot(0, view, choose);
}

void markListsUnread(QWidget* window, bool unread, bool again, std::function<void()> more) {
    if (!window) return;
    if (!unread || !again) {
        markListsUnread(window, unread);
        return;
    }
    // The read left waiting marks them.
    const QPointer<QWidget> guarded(window);
    readAgainAtNextPress(window, [guarded, more = std::move(more)] {
        if (!guarded) return;
        for (DataControl* d : guarded->findChildren<DataControl*>())
            if (!d->recordset()) d->refresh();
        if (more) more();
    });
}

} // namespace forms
