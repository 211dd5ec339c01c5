#pragma once
// The rows a report prints: a small read-only table with random access, so the
// engine can sort, group and go back to any page without copying the rows.

#include "platform/report/value.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual int rowCount() const = 0;
    virtual Value value(int row, int column) const = 0;

    // Rows that come a block at a time, in the report's order: whether every row is there, and
    // reading the next block (false once none is left). Rows already there keep their numbers, so
    // a preview lays out its first pages before the last block is read. Throws report::Error.
    virtual bool complete() const { return true; }
    virtual bool fetchMore() { return false; }
    // Reads every block that is left.
    void fetchAll();

    // The column of that name ignoring case; -1 when there is none.
    int findColumn(const QString& name) const;
};

// Rows held in memory: for tests, benchmarks and values a program builds itself.
class MemoryRowSource : public RowSource {
public:
    explicit MemoryRowSource(QStringList columns)
        : m_columns(std::move(columns)) {}
    void addRow(std::vector<Value> row);
    void reserve(int rows) { m_rows.reserve(rows); }

    int columnCount() const override { return static_cast<int>(m_columns.size()); }
    QString columnName(int column) const override { return m_columns.at(column); }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    Value value(int row, int column) const override { return m_rows[row][column]; }

private:
    QStringList m_columns;
    std::vector<std::vector<Value>> m_rows;
};

// Runs a statement for a subreport: the statement text with "?" where each
// value goes, in order. The values travel as bound parameters, never as text.
class StatementRunner {
public:
    virtual ~StatementRunner() = default;
    // Throws report::Error (DataSourceFailed) when the statement fails.
    virtual std::shared_ptr<RowSource> run(const QString& statement, const std::vector<Value>& values) = 0;
};

} // namespace report
