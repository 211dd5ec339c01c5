/*
 * Holds a grid of QVariant cells with settable lower bounds, and presents it as rows and fields
 * counted from 0. The grid keeps its cells in one vector, row after row, so whole rows are
 * inserted or erased as one contiguous stretch. The row source adds the grid's lower bounds to
 * each position on the way in, and signals after its own changes. Changes made on the grid
 * directly emit nothing here.
 */
#include "platform/forms/rowsource.h"

#include <algorithm>

namespace forms {

// Case is ignored and the first match wins; -1 means no such field.
int RowSource::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Here a bookmark is simply the row number; one that doesn't convert to an int or lies outside the
// rows gives -1.
int RowSource::rowOfBookmark(const QVariant& bookmark) const {
    bool ok = false;
    const int row = bookmark.toInt(&ok);
    return ok && row >= 0 && row < rowCount() ? row : -1;
}

// ---- XArray ----

void XArray::redim(int lowerRow, int upperRow, int lowerCol, int upperCol) {
    // An upper bound below the lower one gives a size of 0, not a negative one.
    const int rows = std::max(0, upperRow - lowerRow + 1);
    const int cols = std::max(0, upperCol - lowerCol + 1);
    std::vector<QVariant> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    // Cells keep their row and column numbers, not their offsets. After redim(1, 3, 0, 1), cell
    // (2, 1) sits at (2 - 1) * 2 + 1 = 3. The members must hold the old bounds until this loop
    // ends, as inBounds and index find the old cells by them.
    for (int r = lowerRow; r < lowerRow + rows; ++r)
        for (int c = lowerCol; c < lowerCol + cols; ++c)
            if (inBounds(r, c))
                cells[static_cast<size_t>((r - lowerRow) * cols + (c - lowerCol))] =
                    std::move(m_cells[static_cast<size_t>(index(r, c))]);
    m_cells = std::move(cells);
    m_lowerRow = lowerRow;
    m_rows = rows;
    m_lowerCol = lowerCol;
    m_cols = cols;
}

// The lower bounds survive.
void XArray::clear() {
    m_cells.clear();
    m_rows = m_cols = 0;
}

QVariant XArray::value(int row, int col) const {
    return inBounds(row, col) ? m_cells[static_cast<size_t>(index(row, col))] : QVariant();
}

bool XArray::setValue(int row, int col, const QVariant& value) {
    if (!inBounds(row, col)) return false;
    m_cells[static_cast<size_t>(index(row, col))] = value;
    return true;
}

bool XArray::insertRows(int row, int count) {
    // The row just past the last is allowed and appends.
    if (row < m_lowerRow || row > m_lowerRow + m_rows || count < 1) return false;
    const auto at = m_cells.begin() + static_cast<std::ptrdiff_t>((row - m_lowerRow) * m_cols);
    m_cells.insert(at, static_cast<size_t>(count * m_cols), QVariant());
    m_rows += count;
    return true;
}

bool XArray::deleteRows(int row, int count) {
    // The whole range must exist, or nothing is deleted: with rows 1 to 5, two rows from 4 pass (6
    // > 6 is false), three are refused.
    if (row < m_lowerRow || count < 1 || row + count > m_lowerRow + m_rows) return false;
    const auto at = m_cells.begin() + static_cast<std::ptrdiff_t>((row - m_lowerRow) * m_cols);
    m_cells.erase(at, at + static_cast<std::ptrdiff_t>(count * m_cols));
    m_rows -= count;
    return true;
}

namespace {
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a == b;
}
// Nulls come before everything else; if either side is a string, both compare as text without
// case.
bool lessValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull()) return a.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}
} // namespace

int XArray::find(int col, const QVariant& value, int start) const {
    for (int r = std::max(start, m_lowerRow); r < m_lowerRow + m_rows; ++r)
        if (sameValue(this->value(r, col), value)) return r;
    // Not found is one below the first row, since -1 could be a real row number here.
    return m_lowerRow - 1;
}

void XArray::quickSort(int firstRow, int lastRow, int col, bool ascending) {
    firstRow = std::max(firstRow, m_lowerRow);
    lastRow = std::min(lastRow, m_lowerRow + m_rows - 1);
    if (firstRow >= lastRow || col < m_lowerCol || col >= m_lowerCol + m_cols) return;
    std::vector<std::vector<QVariant>> rows;
    for (int r = firstRow; r <= lastRow; ++r) {
        std::vector<QVariant> row;
        for (int c = 0; c < m_cols; ++c)
            row.push_back(m_cells[static_cast<size_t>(index(r, m_lowerCol + c))]);
        rows.push_back(std::move(row));
    }
    const size_t key = static_cast<size_t>(col - m_lowerCol);
    // Descending swaps the arguments instead of negating the result, so equal rows still compare
    // as equal and keep their order.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return ascending ? lessValue(a[key], b[key]) : lessValue(b[key], a[key]);
    });
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 0; c < m_cols; ++c)
            m_cells[static_cast<size_t>(index(r, m_lowerCol + c))] =
                std::move(rows[static_cast<size_t>(r - firstRow)][static_cast<size_t>(c)]);
}

// ---- ArrayRowSource ----

ArrayRowSource::ArrayRowSource(XArray* array, QObject* parent)
    : RowSource(parent)
    , m_array(array) {}

void ArrayRowSource::setArray(XArray* array) {
    m_array = array;
    Q_EMIT reset();
}

int ArrayRowSource::rowCount() const {
    return m_array ? m_array->rowCount() : 0;
}
int ArrayRowSource::fieldCount() const {
    return m_array ? m_array->columnCount() : 0;
}

QString ArrayRowSource::fieldName(int field) const {
    // A column without a name goes by its number from 0, so fieldIndex("2") can find it.
    return field < m_names.size() ? m_names[field] : QString::number(field);
}

QVariant ArrayRowSource::value(int row, int field) const {
    if (!m_array) return {};
    return m_array->value(m_array->lowerBound(1) + row, m_array->lowerBound(2) + field);
}

// The bookmark is the array's own row number: with lower bound 1, row 0 gives 1, and rowOfBookmark
// subtracts it again. It marks a position, so inserting or deleting rows above makes it point to
// another record.
QVariant ArrayRowSource::bookmark(int row) const {
    return m_array ? m_array->lowerBound(1) + row : row;
}

int ArrayRowSource::rowOfBookmark(const QVariant& bookmark) const {
    if (!m_array) return -1;
    bool ok = false;
    const int row = bookmark.toInt(&ok) - m_array->lowerBound(1);
    return ok && row >= 0 && row < rowCount() ? row : -1;
}

bool ArrayRowSource::writeRow(int row, const RowValues& values, QString* error) {
    if (!m_array || row < 0 || row >= rowCount()) {
        if (error) *error = QStringLiteral("No such row.");
        return false;
    }
    for (const auto& [field, v] : values)
        m_array->setValue(m_array->lowerBound(1) + row, m_array->lowerBound(2) + field, v);
    Q_EMIT rowsChanged(row, row);
    return true;
}

int ArrayRowSource::insertRow(const RowValues& values, QString* error) {
    if (!m_array) {
        if (error) *error = QStringLiteral("No array.");
        return -1;
    }
    // Upper row one below the lower makes zero rows, and 0 to 0 makes one column; without a column
    // the new row would have no cell to store a value in.
    if (m_array->columnCount() == 0) m_array->redim(m_array->lowerBound(1), m_array->lowerBound(1) - 1, 0, 0);
    // Taken before the insert, the old count is the index of the appended row.
    const int row = rowCount();
    m_array->insertRows(m_array->lowerBound(1) + row);
    for (const auto& [field, v] : values)
        m_array->setValue(m_array->lowerBound(1) + row, m_array->lowerBound(2) + field, v);
    Q_EMIT reset();
    return row;
}

bool ArrayRowSource::deleteRow(int row, QString* error) {
    if (!m_array || !m_array->deleteRows(m_array->lowerBound(1) + row)) {
        if (error) *error = QStringLiteral("No such row.");
        return false;
    }
    Q_EMIT reset();
    return true;
}

} // namespace forms
