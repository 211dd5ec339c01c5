// Cell edits held as a pending row, and the row's write when the user leaves it.

#include "platform/forms/grid.h"
#include "platform/forms/grid/gridparts.h"

#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dragdrop.h"
#include "platform/forms/format.h"
#include "platform/forms/keys.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/vb/currency.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace forms {

namespace {

bool sameText(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull()) return formatValue(a, {}).isEmpty() && formatValue(b, {}).isEmpty();
    return formatValue(a, {}) == formatValue(b, {});
}

} // namespace

namespace {
struct ActiveUpdate {
    Grid* grid = nullptr;
    ColumnUpdate* update = nullptr;
};
ActiveUpdate g_active;
} // namespace

void Grid::setColumnValue(int column, const QVariant& value) {
    if (column < 0 || column >= columnCount() || row() < 0) return;
    // Inside beforeColUpdate the edited column's value is the value about to be stored.
    if (g_active.grid == this && g_active.update && g_active.update->column == column) {
        g_active.update->newValue = value;
        return;
    }
    const int r = row();
    if (m_pendingRow >= 0 && m_pendingRow != r && !commitRow()) return;
    m_pendingRow = r;
    m_pending[column] = value;
    m_model->m_styleRow = -1;
    Q_EMIT m_model->dataChanged(m_model->index(r, 0), m_model->index(r, columnCount() - 1));
}

bool Grid::editCell(int row, int column, const QVariant& value) {
    GridColumn* c = this->column(column);
    if (!c || !m_allowUpdate || c->isLocked()) return false;
    const QVariant old = cellValue(row, column);
    if (sameText(old, value)) return true;
    if (m_pendingRow >= 0 && m_pendingRow != row && !commitRow()) return false;
    // The row being edited is the current one, also when a click ticked its box from another
    // row (a tick moves no cursor): leaving it then writes it.
    if (this->row() != row) moveCurrent(m_model->index(row, column));
    if (m_model->isNewRow(row) && m_pendingRow != row) {
        bool cancel = false;
        if (!runRowStep([&] { Q_EMIT onAddNew(cancel); })) {
            // What was typed stays in the row; the new row is begun again as it is written.
            m_addNewOwed = true;
            m_checksOwed.insert(column);
            keepTyped(row, column, value);
            return false;
        }
        if (cancel) {
            cancelUpdate();
            return false;
        }
    }

    ColumnUpdate u{column, old, value, false};
    if (m_addNewOwed && m_pendingRow == row) {
        // Checked once the row is begun, before it is written.
        m_checksOwed.insert(column);
        keepTyped(row, column, value);
        return true;
    }
    const ActiveUpdate outer = g_active;
    g_active = {this, &u};
    const bool checked = runRowStep([&] { Q_EMIT beforeColUpdate(u); });
    g_active = outer;
    if (!checked) {
        m_checksOwed.insert(column);
        keepTyped(row, column, value);
        return false;
    }
    m_cellRefused = u.cancel;
    m_checksOwed.erase(column);

    m_pendingRow = row;
    m_refused = false;
    m_pending[column] = u.cancel ? u.oldValue : u.newValue;
    // A cell back at its stored value is no change, nor a new row's cell back to empty (its
    // only typing refused by its check): the row is no typing to write or ask about.
    if (c->fieldIndex() >= 0 &&
        sameText(m_pending[column], row < rowCount() ? m_source->value(row, c->fieldIndex()) : QVariant()))
        m_pending.erase(column);
    if (m_pending.empty()) m_pendingRow = -1;
    m_model->m_styleRow = -1;
    Q_EMIT m_model->dataChanged(m_model->index(row, 0), m_model->index(row, columnCount() - 1));
    if (!u.cancel) Q_EMIT afterColUpdate(column);
    return true;
}

namespace {
// The grid whose row a lost link refused, until the event that met the loss is done.
QPointer<const Grid> g_refusedOnLostLink;
// The grid whose window's close wrote its row or asked about it, and in which action: the leave
// the same press queued (the click on a Close button) would ask a second time, over the question.
QPointer<const Grid> g_closeAsked;
quint64 g_closeAskedAction = 0;
} // namespace

bool Grid::runRowStep(const std::function<void()>& step) {
    // A check whose read failed checked nothing, though its window's guard told it and let it end.
    return runTellingFailure(step, objectName());
}

void Grid::keepTyped(int row, int column, const QVariant& value) {
    m_pendingRow = row;
    m_refused = false;
    m_pending[column] = value;
    m_model->m_styleRow = -1;
    Q_EMIT m_model->dataChanged(m_model->index(row, 0), m_model->index(row, columnCount() - 1));
}

bool Grid::runOwedSteps() {
    const int row = m_pendingRow;
    if (m_addNewOwed && m_model->isNewRow(row)) {
        bool cancel = false;
        if (!runRowStep([&] { Q_EMIT onAddNew(cancel); })) return false;
        m_addNewOwed = false;
        if (cancel) {
            cancelUpdate();
            return false;
        }
    }
    m_addNewOwed = false;
    while (!m_checksOwed.empty()) {
        const int column = *m_checksOwed.begin();
        const auto typed = m_pending.find(column);
        if (typed == m_pending.end()) {
            m_checksOwed.erase(column);
            continue;
        }
        ColumnUpdate u{column, row < rowCount() ? cellValue(row, column) : QVariant(), typed->second, false};
        const ActiveUpdate outer = g_active;
        g_active = {this, &u};
        const bool checked = runRowStep([&] { Q_EMIT beforeColUpdate(u); });
        g_active = outer;
        if (!checked) return false;
        if (u.cancel) {
            // Refused by its check: the row stays for the user to correct, and the cell is checked
            // again at the next write until it is.
            m_refused = true;
            m_refusedAction = ado::currentAction();
            return false;
        }
        m_checksOwed.erase(column);
        m_pending[column] = u.newValue;
        Q_EMIT afterColUpdate(column);
    }
    return true;
}

namespace {

// What the user is told of a row refused for a value it lacks or repeats, and what to do: in a
// row still shown as typed, or in one typed again.
QString valueRefusalWords(RowSource::ValueRefusal how, const QString& caption, bool kept) {
    const QString what =
        how == RowSource::ValueRefusal::Missing
            ? (caption.isEmpty() ? QStringLiteral("a value it must have is empty")
                                 : QStringLiteral("its %1 must be filled in").arg(caption))
            : (caption.isEmpty() ? QStringLiteral("another row has the same values where rows must differ")
                                 : QStringLiteral("another row has the same %1").arg(caption));
    const bool missing = how == RowSource::ValueRefusal::Missing;
    const QString todo = kept ? (missing ? QStringLiteral("Fill it in, then leave the row again.")
                                         : QStringLiteral("Change it, then leave the row again."))
                              : (missing ? QStringLiteral("Type the row again with it filled in.")
                                         : QStringLiteral("Type the row again with it changed."));
    return QStringLiteral("The row was not stored: %1. ").arg(what) + todo;
}

} // namespace

bool Grid::commitRow(bool keepRefused) {
    if (m_pendingRow < 0 || m_committing || !m_source) return true;
    // Refused on a lost link a moment ago, in the same press (the editor's close, then the move):
    // said once, and kept as it is.
    if (g_refusedOnLostLink == this) return false;
    // Refused by a check already in this action (the click that left the cell, then the press's
    // own write): its box said why once.
    if (m_refused && m_refusedAction == ado::currentAction()) return false;
    if ((m_addNewOwed || !m_checksOwed.empty()) && !runOwedSteps()) return false;
    m_committing = true;
    bool cancel = false;
    m_writingRow = m_pendingRow;
    Q_EMIT beforeUpdate(cancel);
    m_writingRow = -1;
    if (cancel) {
        // Refused by its check: the row stays as edited, for the user to correct or to drop
        // with Escape.
        m_refused = true;
        m_refusedAction = ado::currentAction();
        m_committing = false;
        return false;
    }
    RowValues values;
    for (const auto& [col, v] : m_pending) {
        const int field = m_columns[static_cast<size_t>(col)]->fieldIndex();
        if (field >= 0) values[field] = v;
    }
    const int row = m_pendingRow;
    const bool isNew = m_model->isNewRow(row);
    const std::map<int, QVariant> pending = m_pending;
    m_pendingRow = -1;
    m_pending.clear();
    QString error;
    bool ok = true;
    if (isNew) {
        const int added = m_source->insertRow(values, &error);
        ok = added >= 0;
        if (ok && m_movingTo < 0) setRow(added);
    } else if (!values.empty()) {
        ok = m_source->writeRow(row, values, &error);
    }
    if (!ok) {
        // A text its field cannot hold, or a value the row lacks or repeats, is said naming the
        // column as the user sees it, not in the server's words.
        const auto captionOf = [this](int field) {
            for (const auto& c : m_columns)
                if (field >= 0 && c->fieldIndex() == field) return c->caption();
            return QString();
        };
        int field = -1;
        if (const int refused = m_source->refusedField(); refused >= 0) {
            if (const QString caption = captionOf(refused); !caption.isEmpty())
                error = m_source->conversionRefusal(caption);
        } else if (const auto how = m_source->valueRefusal(&field); how != RowSource::ValueRefusal::None) {
            error = valueRefusalWords(how, captionOf(field), m_keepRefusedRow || keepRefused);
        }
        bool cancelDisplay = false;
        Q_EMIT writeError(error, cancelDisplay);
        // Refused on a lost link, the row is kept for the user to leave again once it is back.
        // Kept before the box, so that the row behind it shows what was typed.
        const bool lost = ado::namesLostLink(error);
        if (m_keepRefusedRow || keepRefused || lost) {
            m_pendingRow = row;
            m_pending = pending;
        }
        m_model->m_styleRow = -1;
        viewport()->update();
        verticalHeader()->viewport()->update();
        if (!cancelDisplay) msgBox(error, Buttons::OK, Icon::Exclamation, window()->windowTitle());
        // Marked once the box is answered: its own event loop would end the mark at once.
        if (lost) {
            g_refusedOnLostLink = this;
            QTimer::singleShot(0, this, [] { g_refusedOnLostLink = nullptr; });
        }
    } else {
        Q_EMIT(isNew ? afterInsert() : afterUpdate());
    }
    m_committing = false;
    return ok;
}

bool Grid::holds(const QWidget* w) const {
    // Across window boundaries: an editor's drop-down list is a window of its own.
    for (; w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

void Grid::commitOnLeave() {
    if (m_pendingRow < 0 || holds(QApplication::focusWidget())) return;
    if (g_closeAsked == this && g_closeAskedAction == ado::currentAction()) return;
    if (state() == QAbstractItemView::EditingState) return;
    commitRow(true);
}

namespace {
// The window a question about the grid is about: its child window inside a frame, else its window.
QWidget* windowAskedAbout(QWidget* grid) {
    for (QWidget* w = grid; w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w->parentWidget())) return w;
    return grid->window();
}
} // namespace

bool Grid::commitBeforeClose() {
    if (m_pendingRow < 0 && state() != QAbstractItemView::EditingState) return true;
    // Asked in front, as every close question is: a closing of many windows reaches it behind.
    QWidget* asked = windowAskedAbout(this);
    // Typing in a cell not left yet is asked about first: its checks run only when it is to be
    // saved, so the screen closing says nothing of a value given up, and Cancel keeps it as typed.
    if (QWidget* editor = openEditor(); editor && editorTyped(itemDelegate(), editor, currentIndex())) {
        showWindowAsked(asked);
        const Answer answer =
            msgBox(QStringLiteral("Do you want to save the changes you made before closing?"),
                   Buttons::YesNoCancel, Icon::Question, QString());
        if (answer == Answer::No) {
            closePersistentEditor(currentIndex());
            cancelUpdate();
            return true;
        }
        if (answer != Answer::Yes) return false;
        m_cellRefused = false;
        takeOpenEditor();
        // Refused by its check, which said why: the screen stays for the user to mend it.
        if (m_cellRefused) return false;
    }
    takeOpenEditor();
    g_closeAsked = this;
    g_closeAskedAction = ado::currentAction();
    // Why the row was refused is said in the question, one box for the one press. No is the
    // default: a reflex Enter keeps the row typed.
    QString why;
    {
        HeldBoxes held([] { return true; });
        if (commitRow(true)) return true;
        why = held.heldWords();
    }
    const QString question = QStringLiteral("The row could not be saved. Close anyway and lose its changes?");
    showWindowAsked(asked);
    if (msgBox(why.isEmpty() ? question : why + QStringLiteral("\n\n") + question, Buttons::YesNo,
               Icon::Question, window()->windowTitle(), 1) != Answer::Yes)
        return false;
    cancelUpdate();
    return true;
}

QWidget* Grid::openEditor() const {
    if (state() != QAbstractItemView::EditingState) return nullptr;
    if (QWidget* editor = indexWidget(currentIndex()); editor) return editor;
    QWidget* fw = QApplication::focusWidget();
    return fw && isAncestorOf(fw) ? fw : nullptr;
}

void Grid::takeOpenEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = openEditor()) commitData(editor);
    closePersistentEditor(currentIndex());
}

bool Grid::update() {
    takeOpenEditor();
    return commitRow();
}

void Grid::forgetPendingRow() {
    m_pendingRow = -1;
    m_pending.clear();
    m_addNewOwed = false;
    m_checksOwed.clear();
}

void Grid::cancelUpdate() {
    const int r = m_pendingRow;
    forgetPendingRow();
    if (r >= 0 && r < m_model->rowCount()) {
        m_model->m_styleRow = -1;
        Q_EMIT m_model->dataChanged(m_model->index(r, 0), m_model->index(r, columnCount() - 1));
    }
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    const int lastRow = previous.isValid() ? previous.row() : -1;
    const int lastCol = previous.isValid() ? previous.column() : -1;
    if (current.row() != lastRow) {
        if (m_pendingRow >= 0 && m_pendingRow != current.row() && !m_committing) {
            const int left = m_pendingRow;
            const bool wasNew = m_model->isNewRow(left);
            m_movingTo = current.row();
            const bool written = commitRow();
            m_movingTo = -1;
            if (!written && m_pendingRow >= 0) {
                // The refused row keeps the cursor, and the highlight: the move selects the
                // cell it went to once this returns.
                setCurrentIndex(m_model->index(m_pendingRow, std::max(0, lastCol)));
                if (selectionMode() != QAbstractItemView::ExtendedSelection)
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            const QModelIndex kept = currentIndex();
                            if (kept.isValid() && !selectionModel()->isSelected(kept))
                                selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect |
                                                                   (selectionBehavior() == SelectRows
                                                                        ? QItemSelectionModel::Rows
                                                                        : QItemSelectionModel::NoUpdate));
                        },
                        Qt::QueuedConnection);
                return;
            }
            // Reading the rows again after the write put the cursor on the written row; the
            // user chose another. A new row stored before it pushes it one down.
            int target = current.row();
            if (written && wasNew && target >= left) ++target;
            if (written && target != row() && target < m_model->rowCount()) {
                setCurrentIndex(m_model->index(target, current.column()));
                return;
            }
        }
        if (m_source && current.isValid() && current.row() < rowCount()) {
            m_settingRow = true;
            m_source->setCurrentRow(current.row());
            m_settingRow = false;
        }
    }
    setProperty("Row", current.isValid() ? current.row() : -1);
    verticalHeader()->viewport()->update();
    if (current.row() != lastRow || current.column() != lastCol) Q_EMIT rowColChange(lastRow, lastCol);
}

} // namespace forms
