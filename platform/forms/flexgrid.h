#pragma once
// The flex grid ("msFlex..."): a plain grid of text cells that a window fills row by row, with
// row 0 as its heading row, shown as the column headings. Rows go in as tab-separated items at an index; a
// cell may also show a picture centred in it (the tick of a check column). It is no data grid: it binds to no
// rows, and the grid settings of the programs pass it over.

#include <QPixmap>
#include <QTableWidget>

namespace forms {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    enum class Align { General, Left, Center, Right };

    explicit FlexGrid(QWidget* parent = nullptr);

    // Empties every cell, the heading row included; rows and columns stay.
    void Clear();
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    // All rows, the heading row included; at least 1.
    int Rows() const { return rowCount(); }
    void setRows(int rows);
    // Twips; -1 gives the grid's default width back.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    static int defaultColWidth() { return 960; }
    Align ColAlignment(int col) const;
    void setColAlignment(int col, Align align);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Adds a row of tab-separated cells before index (-1 or past the end appends); the heading
    // row stays first.
    void AddItem(const QString& item, int index = -1);
    // Removes a row. The last row below the heading stays, emptied: the grid always shows one.
    void RemoveItem(int index);

    // The current cell and the selected rows (Row to RowSel), as indexes that adding and
    // removing rows leave as they are. Setting Row also sets RowSel.
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int row);

    // A picture shown centred in the cell; a null pixmap removes it.
    void setCellPicture(int row, int col, const QPixmap& picture);
    QPixmap CellPicture(int row, int col) const;

    // Makes the cell current and raises Click, as a mouse click on it does.
    void clickCell(int row, int col);

Q_SIGNALS:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QTableWidgetItem* cell(int row, int col);
    void applyAlignment(int col);
    void markCurrent();
    std::vector<Align> m_align;
    std::vector<int> m_widths; // twips, -1 the default
    // The first row below the heading, as a new grid has it.
    int m_row = 1, m_col = 0, m_rowSel = 1;
};

} // namespace forms
