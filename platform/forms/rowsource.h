#pragma once
// What a grid, list or combo shows: rows of fields behind an abstract source, read one row at
// a time as the view paints it. Two sources exist: the unbound array (XArray, the in-memory
// two-dimensional array of values) and a data control's recordset (datacontrol.h).

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <map>
#include <vector>

namespace forms {

// Field values to write, by field index.
using RowValues = std::map<int, QVariant>;

class RowSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    // -1 when there is no such field; names compare without regard to case.
    virtual int fieldIndex(const QString& name) const;
    // Largest number of characters the field holds, 0 when unlimited.
    virtual int fieldSize(int) const { return 0; }
    virtual QVariant value(int row, int field) const = 0;

    // A value that names the row for as long as the rows are not reloaded.
    virtual QVariant bookmark(int row) const { return row; }
    virtual int rowOfBookmark(const QVariant& bookmark) const;

    virtual bool isUpdatable() const { return true; }
    // Writes changed fields of one row; false with the reason in error.
    virtual bool writeRow(int row, const RowValues& values, QString* error) = 0;
    // Appends a row; answers its index, -1 with the reason in error.
    virtual int insertRow(const RowValues& values, QString* error) = 0;
    virtual bool deleteRow(int row, QString* error) = 0;
    // After a write refused a text that its field cannot hold: that field (-1 otherwise), and
    // the refusal again naming the field by the caption the user sees.
    virtual int refusedField() const { return -1; }
    virtual QString conversionRefusal(const QString&) const { return {}; }
    // After a write the server refused for a value the row lacks or repeats (one that must be
    // filled in, a key another row has): which, and the field it named in `field` (-1 for none).
    enum class ValueRefusal { None, Missing, Repeated };
    virtual ValueRefusal valueRefusal(int* field) const {
        if (field) *field = -1;
        return ValueRefusal::None;
    }

    // The source's own current row (a bound recordset's position); -1 when it has none.
    virtual int currentRow() const { return -1; }
    virtual void setCurrentRow(int) {}

Q_SIGNALS:
    // Every row may have changed (reloaded, re-sorted, refiltered).
    void reset();
    void rowsChanged(int first, int last);
    void currentRowChanged(int row);
};

// The in-memory array of values behind unbound grids and lists: rows by columns, each
// dimension with its own lower bound, as the array object of the platform keeps them.
class XArray {
public:
    XArray() = default;
    XArray(int lowerRow, int upperRow, int lowerCol, int upperCol) {
        redim(lowerRow, upperRow, lowerCol, upperCol);
    }

    // Resizes, keeping the values whose row and column still exist. An upper bound below the
    // lower bound leaves that dimension empty.
    void redim(int lowerRow, int upperRow, int lowerCol, int upperCol);
    void clear();
    // dimension 1 rows, 2 columns.
    int lowerBound(int dimension) const { return dimension == 1 ? m_lowerRow : m_lowerCol; }
    int upperBound(int dimension) const {
        return dimension == 1 ? m_lowerRow + m_rows - 1 : m_lowerCol + m_cols - 1;
    }
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_cols; }

    // Null outside the bounds.
    QVariant value(int row, int col) const;
    // False outside the bounds.
    bool setValue(int row, int col, const QVariant& value);
    // Inserts count empty rows before row (row == upper bound + 1 appends).
    bool insertRows(int row, int count = 1);
    bool deleteRows(int row, int count = 1);
    // The first row from start whose cell in col equals value (text compared without regard to
    // case); -1 (below the lower bound) when none.
    int find(int col, const QVariant& value, int start) const;
    // Sorts the rows from first to last by one column.
    void quickSort(int firstRow, int lastRow, int col, bool ascending = true);

private:
    int index(int row, int col) const { return (row - m_lowerRow) * m_cols + (col - m_lowerCol); }
    bool inBounds(int row, int col) const {
        return row >= m_lowerRow && row < m_lowerRow + m_rows && col >= m_lowerCol &&
               col < m_lowerCol + m_cols;
    }
    int m_lowerRow = 0, m_rows = 0, m_lowerCol = 0, m_cols = 0;
    std::vector<QVariant> m_cells;
};

// An XArray as rows: row i of the view is array row lowerBound(1) + i, field j is column
// lowerBound(2) + j. Bookmarks are the array's row numbers. Changes made to the array behind
// the source's back show after reload().
class ArrayRowSource : public RowSource {
    Q_OBJECT
public:
    explicit ArrayRowSource(XArray* array, QObject* parent = nullptr);
    XArray* array() const { return m_array; }
    void setArray(XArray* array);
    // Field names for lookups by name (optional; unnamed fields are found by index only).
    void setFieldNames(const QStringList& names) { m_names = names; }
    void reload() { Q_EMIT reset(); }

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QVariant value(int row, int field) const override;
    QVariant bookmark(int row) const override;
    int rowOfBookmark(const QVariant& bookmark) const override;
    bool writeRow(int row, const RowValues& values, QString* error) override;
    int insertRow(const RowValues& values, QString* error) override;
    bool deleteRow(int row, QString* error) override;

private:
    XArray* m_array;
    QStringList m_names;
};

} // namespace forms
