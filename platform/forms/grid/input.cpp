// Keys and mouse: routing keys to the form, commits on Enter, clicks on headings and rows.

#include "platform/forms/grid.h"
#include "platform/forms/grid/gridparts.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/dragdrop.h"
#include "platform/forms/format.h"
#include "platform/forms/keys.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/vb/currency.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace forms {

void Grid::postMsg(int message) {
    QTimer::singleShot(0, this, [this, message] { Q_EMIT postMessage(message); });
}

bool Grid::routeKey(QKeyEvent* e) {
    return routeKeyEvent(
        this, e, [this](int& code, int shift) { Q_EMIT keyDown(code, shift); },
        [this](int& ascii) { Q_EMIT keyPress(ascii); });
}

void Grid::leaveOnControlTab(bool next) {
    QWidget::focusNextPrevChild(next);
}

void Grid::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    watchControlTab();
}

void Grid::keyPressEvent(QKeyEvent* e) {
    const bool routed = e == m_routedKey;
    m_routedKey = nullptr;
    if (!routed && routeKey(e)) return;
    const bool menuKey = e->key() == Qt::Key_Menu && !(e->modifiers() & ~Qt::KeypadModifier);
    if (menuKey || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
        // The window system may send its own menu event after the menu key: that one is this.
        m_menuKeyDown = menuKey;
        if (menuKey) QTimer::singleShot(0, this, [this] { m_menuKeyDown = false; });
        menuAtCurrentCell(e->modifiers());
        e->accept();
        return;
    }
    if (selectRowsByKey(e)) {
        e->accept();
        return;
    }
    // Tab goes from cell to cell and wraps inside the grid: Ctrl+Tab leaves it, as it leaves
    // every control that takes Tab, so that its window can be worked by the keyboard alone.
    if (isControlTab(*e)) {
        leaveOnControlTab(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && commitRowOnEnter()) {
        e->accept();
        return;
    }
    // The new row has no row below to go to: Down stores it and goes on to the next new row.
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier && m_pendingRow >= 0 &&
        m_model->isNewRow(m_pendingRow) && currentIndex().row() == m_pendingRow) {
        const int column = currentIndex().column();
        takeOpenEditor();
        if (commitRow(true)) setCurrentIndex(m_model->index(m_model->sourceRows(), column));
        e->accept();
        return;
    }
    // Escape out of the cell editor ends that cell's edit; on the row it drops the row's edits.
    if (e->key() == Qt::Key_Escape && m_pendingRow >= 0 && state() != QAbstractItemView::EditingState) {
        cancelUpdate();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Delete && m_allowDelete && state() != QAbstractItemView::EditingState) {
        deleteSelectedRows();
        return;
    }
    QTableView::keyPressEvent(e);
}

// Rows of a multi-select grid are selected by keys as in a spreadsheet: Shift+Space selects the
// current row alone, Ctrl+Shift+Space adds or removes it, Shift+Up/Down extend from the row
// last chosen. Space would begin an edit and the view's own Shift+arrows select single cells.
bool Grid::selectRowsByKey(const QKeyEvent* e) {
    // A list that edits nothing has the view's own row selection by keys.
    if (selectionMode() != QAbstractItemView::ExtendedSelection || editTriggers() == NoEditTriggers ||
        state() == QAbstractItemView::EditingState)
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods == Qt::ShiftModifier;
    const bool ctrlShift = mods == (Qt::ShiftModifier | Qt::ControlModifier);
    const bool space = e->key() == Qt::Key_Space;
    const bool upDown = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down;
    if (!(space && (shift || ctrlShift)) && !(upDown && shift)) return false;
    const int r = currentIndex().row();
    if (r < 0 || r >= rowCount()) return true;
    const int last = std::max(0, columnCount() - 1);
    const auto rows = [&](int from, int to) {
        return QItemSelection(m_model->index(std::min(from, to), 0),
                              m_model->index(std::max(from, to), last));
    };
    QItemSelectionModel* sel = selectionModel();
    if (space) {
        if (shift)
            sel->select(rows(r, r), QItemSelectionModel::ClearAndSelect);
        else
            sel->select(rows(r, r),
                        sel->isRowSelected(r) ? QItemSelectionModel::Deselect : QItemSelectionModel::Select);
        m_rowAnchor = r;
        return true;
    }
    const int next = std::clamp(r + (e->key() == Qt::Key_Down ? 1 : -1), 0, rowCount() - 1);
    // Arrows or clicks since may have dropped the row the selection grew from.
    if (m_rowAnchor < 0 || m_rowAnchor >= rowCount() || !sel->isRowSelected(m_rowAnchor)) {
        m_rowAnchor = r;
        sel->select(rows(r, r), QItemSelectionModel::Select);
    }
    if (next == r) return true;
    // The rows between the anchor and the current row give way to those up to the next row.
    const auto between = [](int x, int from, int to) {
        return x >= std::min(from, to) && x <= std::max(from, to);
    };
    for (int x = std::min(m_rowAnchor, r); x <= std::max(m_rowAnchor, r); ++x)
        if (!between(x, m_rowAnchor, next)) sel->select(rows(x, x), QItemSelectionModel::Deselect);
    sel->select(rows(m_rowAnchor, next), QItemSelectionModel::Select);
    setRow(next);
    return true;
}

bool Grid::commitRowOnEnter() {
    if (m_pendingRow < 0 || state() == QAbstractItemView::EditingState) return false;
    // The window's own Enter handling may have written it already, or been told why not.
    if (rowRefused()) return true;
    commitRow(true);
    return true;
}

void Grid::keyReleaseEvent(QKeyEvent* e) {
    Q_EMIT keyUp(keyCode(e), shiftState(e->modifiers()));
    QTableView::keyReleaseEvent(e);
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_leftForPopup && event->type() == QEvent::Hide) {
        m_leftForPopup->removeEventFilter(this);
        m_leftForPopup = nullptr;
        // After the menu's command: the focus is where the command put it.
        QMetaObject::invokeMethod(this, &Grid::commitOnLeave, Qt::QueuedConnection);
        return false;
    }
    // Tab and Enter on a cell editor's open list take the row it shows and end the cell as they
    // do on the closed list: the list would keep them, and what is typed next with them.
    if (event->type() == QEvent::KeyPress) {
        if (auto* list = qobject_cast<QAbstractItemView*>(watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            QComboBox* combo = nullptr;
            for (QObject* p = list->parent(); p && !combo; p = p->parent())
                combo = qobject_cast<QComboBox*>(p);
            if (combo && isAncestorOf(combo) &&
                (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter)) {
                if (const QModelIndex at = list->currentIndex(); at.isValid())
                    combo->setCurrentIndex(at.row());
                combo->hidePopup();
                QCoreApplication::postEvent(
                    combo, new QKeyEvent(QEvent::KeyPress, k, key->modifiers(), key->text()));
                return true;
            }
        }
    }
    // Keys typed into a cell editor go through the same handlers as keys on the grid.
    if (event->type() == QEvent::KeyPress && watched != horizontalHeader()->viewport()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && isAncestorOf(w)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A character a handler replaces goes to the editor it was typed into: sent to
            // the grid it would end the edit and begin another.
            if (routeKeyEvent(
                    w, key, [this](int& code, int shift) { Q_EMIT keyDown(code, shift); },
                    [this](int& ascii) { Q_EMIT keyPress(ascii); }))
                return true;
            // The same event comes up to the grid if the editor ignores it (Enter, Escape):
            // its handlers have had it already.
            m_routedKey = key;
            QMetaObject::invokeMethod(
                this, [this] { m_routedKey = nullptr; }, Qt::QueuedConnection);
            // Enter in a cell stores the cell (queued by the editor's delegate), then the row.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                QMetaObject::invokeMethod(
                    this, [this] { commitRowOnEnter(); }, Qt::QueuedConnection);
        }
    }
    if (event->type() == QEvent::Close && (m_pendingRow >= 0 || state() == EditingState)) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != this && w->isAncestorOf(this) && !commitBeforeClose()) {
            event->ignore();
            return true;
        }
    }
    if (watched == horizontalHeader()->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = horizontalHeader()->viewport()->mapTo(this, me->position().toPoint());
        const int button = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::RightButton ? 2 : 4;
        const double x = pixelsToTwipsX(p.x(), this), y = pixelsToTwipsY(p.y(), this);
        if (event->type() == QEvent::MouseButtonPress)
            Q_EMIT mouseDown(button, shiftState(me->modifiers()), x, y);
        else
            Q_EMIT mouseUp(button, shiftState(me->modifiers()), x, y);
    }
    return QTableView::eventFilter(watched, event);
}

void Grid::showEvent(QShowEvent* e) {
    QTableView::showEvent(e);
    // The windows the grid stands in tell it when they close (the form, its frame, the main
    // window), wherever the grid was put since it was made.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        w->installEventFilter(this);
}

void Grid::mousePressEvent(QMouseEvent* e) {
    m_pressRow = m_pressCol = -1;
    if (e->button() == Qt::LeftButton) {
        const QModelIndex at = indexAt(e->position().toPoint());
        if (at.isValid() && at.row() < rowCount()) {
            m_pressAt = e->position().toPoint();
            m_pressRow = at.row();
            m_pressCol = at.column();
        }
    }
    const QPoint p = viewport()->mapTo(this, e->position().toPoint());
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
    Q_EMIT mouseDown(button, shiftState(e->modifiers()), pixelsToTwipsX(p.x(), this),
                     pixelsToTwipsY(p.y(), this));
    QTableView::mousePressEvent(e);
}

void Grid::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressRow >= 0 && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = m_pressRow, column = m_pressCol;
        m_pressRow = m_pressCol = -1;
        Q_EMIT dragCell(rowBookmark(row), column);
        // A drag under way takes the pointer: the grid selects nothing on the way out.
        if (isDragging()) return;
    }
    QTableView::mouseMoveEvent(e);
}

int Grid::rowContaining(double y) const {
    const int inView = twipsToPixelsY(static_cast<int>(std::lround(y)), this) - viewport()->geometry().top();
    if (inView < 0 || inView >= viewport()->height()) return -1;
    const int row = rowAt(inView);
    return row < rowCount() ? row : -1;
}

int Grid::colContaining(double x) const {
    const int inView = twipsToPixelsX(static_cast<int>(std::lround(x)), this) - viewport()->geometry().left();
    if (inView < 0 || inView >= viewport()->width()) return -1;
    return columnAt(inView);
}

void Grid::mouseReleaseEvent(QMouseEvent* e) {
    m_pressRow = m_pressCol = -1;
    const QPoint p = viewport()->mapTo(this, e->position().toPoint());
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
    Q_EMIT mouseUp(button, shiftState(e->modifiers()), pixelsToTwipsX(p.x(), this),
                   pixelsToTwipsY(p.y(), this));
    QTableView::mouseReleaseEvent(e);
}

void Grid::contextMenuEvent(QContextMenuEvent* e) {
    if (e->reason() != QContextMenuEvent::Keyboard) {
        QTableView::contextMenuEvent(e);
        return;
    }
    if (!std::exchange(m_menuKeyDown, false)) menuAtCurrentCell(e->modifiers());
    e->accept();
}

void Grid::menuAtCurrentCell(Qt::KeyboardModifiers modifiers) {
    // What a right click on the current cell would open, at that cell.
    QRect cell = visualRect(currentIndex());
    if (!cell.isValid() || !viewport()->rect().intersects(cell)) cell = QRect(QPoint(1, 1), QSize(1, 1));
    const QPoint at = cell.center();
    const QPoint inGrid = viewport()->mapTo(this, at);
    const double x = pixelsToTwipsX(inGrid.x(), this), y = pixelsToTwipsY(inGrid.y(), this);
    const int shift = shiftState(modifiers & ~Qt::ShiftModifier);
    m_menuAt = viewport()->mapToGlobal(at);
    Q_EMIT mouseDown(2, shift, x, y);
    Q_EMIT mouseUp(2, shift, x, y);
    m_menuAt.reset();
}

QPoint Grid::menuPoint() const {
    return m_menuAt.value_or(QCursor::pos());
}

void Grid::mouseDoubleClickEvent(QMouseEvent* e) {
    Q_EMIT dblClick();
    QTableView::mouseDoubleClickEvent(e);
}

} // namespace forms
