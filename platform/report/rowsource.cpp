/*
 * Looks up columns by name, drains sources that load in blocks, and guards the shape of in-memory
 * rows.
 */
#include "platform/report/rowsource.h"

#include "platform/report/error.h"

namespace report {

int RowSource::findColumn(const QString& name) const {
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Also ends when fetchMore() returns false while complete() is still false.
void RowSource::fetchAll() {
    while (!complete() && fetchMore()) {
    }
}

void MemoryRowSource::addRow(std::vector<Value> row) {
    // value() indexes without a check, so a short row must not get in.
    if (static_cast<int>(row.size()) != columnCount())
        throw Error(
            ErrorCode::InvalidArgument,
            QStringLiteral("A row of %1 values does not fit %2 columns").arg(row.size()).arg(columnCount()));
    m_rows.push_back(std::move(row));
}

} // namespace report
