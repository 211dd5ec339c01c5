// Rows, bookmarks, selection and deletion.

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

#include <QApplication>
#include <QComboBox>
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

int Grid::rowCount() const {
    return m_model->sourceRows();
}
int Grid::row() const {
    if (m_writingRow >= 0) return m_writingRow;
    return currentIndex().isValid() ? currentIndex().row() : -1;
}
int Grid::col() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

int Grid::firstRow() const {
    // Rows scroll whole, so the scroll bar counts rows.
    // (until the next layout it may still stand past the rows of a new source).
    return std::clamp(verticalScrollBar()->value(), 0, std::max(0, rowCount() - 1));
}

void Grid::setFirstRow(int row) {
    // The scroll bar's range follows the rows only once the view has laid them out.
    if (verticalScrollBar()->maximum() < row) const_cast<Grid*>(this)->updateGeometries();
    verticalScrollBar()->setValue(std::clamp(row, 0, std::max(0, rowCount() - 1)));
}

// Moving the current row or column by code (or to none) leaves the selected rows of a
// multi-select grid as they are; in a single-select grid the current cell is the selection.
void Grid::moveCurrent(const QModelIndex& index) {
    if (selectionMode() == QAbstractItemView::ExtendedSelection)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else
        setCurrentIndex(index);
}

void Grid::setRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) return;
    moveCurrent(m_model->index(row, std::max(0, col())));
    // A cell in a column out of sight (a key) scrolls nowhere: the row comes into sight by its
    // first cell that shows.
    int shown = currentIndex().column();
    for (int v = 0; isColumnHidden(shown) && v < horizontalHeader()->count(); ++v)
        shown = horizontalHeader()->logicalIndex(v);
    scrollTo(m_model->index(row, shown));
}

void Grid::setCol(int col) {
    if (col < 0 || col >= columnCount()) return;
    moveCurrent(m_model->index(std::max(0, row()), col));
}

QVariant Grid::rowBookmark(int row) const {
    if (!m_source || row < 0 || row >= rowCount()) return {};
    return m_source->bookmark(row);
}

QVariant Grid::bookmark() const {
    return rowBookmark(row());
}

int Grid::rowOfBookmark(const QVariant& bookmark) const {
    return m_source ? m_source->rowOfBookmark(bookmark) : -1;
}

bool Grid::setBookmark(const QVariant& bookmark) {
    const int r = rowOfBookmark(bookmark);
    if (r < 0) return false;
    setRow(r);
    return true;
}

QVariant Grid::cellValue(int row, int column) const {
    return m_model->cellValue(row, column);
}
QString Grid::cellText(int row, int column) const {
    return m_model->cellText(row, column);
}

QVariantList Grid::selectedBookmarks() const {
    return m_selectedOrder;
}

void Grid::onSelectionChanged() {
    QSet<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.insert(i.row());
    QVariantList order;
    // Keep the earlier selections in their order, then the new ones in row order.
    for (const QVariant& b : std::as_const(m_selectedOrder)) {
        const int r = rowOfBookmark(b);
        if (rows.remove(r)) order << b;
    }
    QList<int> added(rows.begin(), rows.end());
    std::sort(added.begin(), added.end());
    for (int r : added)
        if (r < rowCount()) order << rowBookmark(r);
    m_selectedOrder = order;
    Q_EMIT selChange();
}

void Grid::selectBookmark(const QVariant& bookmark, bool selected) {
    const int r = rowOfBookmark(bookmark);
    if (r < 0) return;
    const QItemSelection range(m_model->index(r, 0), m_model->index(r, std::max(0, columnCount() - 1)));
    selectionModel()->select(range, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void Grid::clearSelectedRows() {
    selectionModel()->clearSelection();
}

int Grid::selectedIndex(const QVariant& bookmark) const {
    for (int i = 0; i < m_selectedOrder.size(); ++i)
        if (m_selectedOrder[i] == bookmark) return i;
    return -1;
}

void Grid::setAllowAddNew(bool on) {
    if (on == m_model->m_addRow) return;
    m_model->beginResetModel();
    m_model->m_addRow = on;
    m_model->endResetModel();
}

bool Grid::allowAddNew() const {
    return m_model->m_addRow;
}

void Grid::setRecordSelectors(bool on) {
    verticalHeader()->setVisible(on);
}

void Grid::setRecordSelectorWidth(double twips) {
    verticalHeader()->setFixedWidth(twipsToPixelsX(static_cast<int>(twips), this));
}

void Grid::setMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // The current cell selected so far is no row the user chose.
    if (on) clearSelectedRows();
}

void Grid::setMarqueeStyle(Marquee style) {
    setSelectionBehavior(style == Marquee::HighlightRow ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectItems);
}

bool Grid::deleteRowAt(int r, bool* failed) {
    if (failed) *failed = false;
    if (!m_source || r < 0 || r >= rowCount()) return false;
    cancelUpdate();
    if (row() != r) setRow(r);
    bool cancel = false;
    Q_EMIT beforeDelete(cancel);
    if (cancel) return false;
    QString error;
    if (!m_source->deleteRow(r, &error)) {
        if (failed) *failed = true;
        bool cancelDisplay = false;
        Q_EMIT writeError(error, cancelDisplay);
        if (!cancelDisplay) msgBox(error, Buttons::OK, Icon::Exclamation, window()->windowTitle());
        return false;
    }
    if (rowCount() > 0) setRow(std::min(r, rowCount() - 1));
    Q_EMIT afterDelete();
    return true;
}

bool Grid::deleteCurrentRow() {
    return deleteRowAt(row(), nullptr);
}

int Grid::deleteSelectedRows() {
    QList<int> rows;
    for (const QVariant& b : std::as_const(m_selectedOrder))
        if (const int r = rowOfBookmark(b); r >= 0 && r < rowCount()) rows << r;
    if (rows.isEmpty()) return deleteCurrentRow() ? 1 : 0;
    // From the bottom up, so the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    clearSelectedRows();
    int deleted = 0;
    for (int r : std::as_const(rows)) {
        bool failed = false;
        if (deleteRowAt(r, &failed)) ++deleted;
        if (failed) break;
    }
    return deleted;
}

} // namespace forms
