// The flex grid: rows added and removed as tab-separated items, cells, widths in twips,
// pictures and the click that makes a row current.
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/twips.h"

#include "formstest.h"
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using forms::FlexGrid;

namespace {

// A heading row, one blank row, three columns: how the editors start their lists.
struct Flex : ::testing::Test {
    FlexGrid grid;
    void SetUp() override {
        grid.setCols(3);
        grid.setRows(2);
        grid.setTextMatrix(0, 1, "Shift");
        grid.setTextMatrix(0, 2, "Description");
        grid.resize(400, 200);
    }
    QStringList column(int col) const {
        QStringList out;
        for (int r = 0; r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }
};

} // namespace

TEST_F(Flex, AddItemAtAnIndexAndAtTheEnd) {
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.RowSel(), 1);
    grid.AddItem("1\tD\tDay", 1);
    grid.AddItem("2\tN\tNight", 2);
    EXPECT_EQ(column(1), QStringList({"Shift", "D", "N", ""}));
    grid.AddItem("3\tS\tSwing", 1);
    EXPECT_EQ(column(1), QStringList({"Shift", "S", "D", "N", ""}));
    grid.AddItem("4\tX");
    EXPECT_EQ(column(1), QStringList({"Shift", "S", "D", "N", "", "X"}));
    EXPECT_EQ(grid.TextMatrix(5, 2), "");
    EXPECT_EQ(grid.TextMatrix(1, 0), "3");
    grid.AddItem("5\tY", 0); // never above the heading row
    EXPECT_EQ(grid.TextMatrix(0, 1), "Shift");
    EXPECT_EQ(grid.TextMatrix(1, 1), "Y");
}

TEST_F(Flex, RemoveItemKeepsOneRowBelowTheHeading) {
    grid.AddItem("1\tD\tDay", 1);
    grid.RemoveItem(2); // the blank row
    EXPECT_EQ(column(1), QStringList({"Shift", "D"}));
    grid.RemoveItem(1);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(column(1), QStringList({"Shift", ""}));
    EXPECT_EQ(grid.TextMatrix(1, 0), "");
    grid.RemoveItem(0); // the heading row never goes
    EXPECT_EQ(grid.TextMatrix(0, 1), "Shift");
}

TEST_F(Flex, ClearEmptiesCellsButKeepsTheShape) {
    grid.AddItem("1\tD\tDay", 1);
    grid.Clear();
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 1), "");
    EXPECT_EQ(grid.TextMatrix(1, 2), "");
}

TEST_F(Flex, WidthsAreTwipsAndZeroHidesAColumn) {
    grid.setColWidth(0, 0);
    grid.setColWidth(2, 4000);
    EXPECT_EQ(grid.ColWidth(0), 0);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.ColWidth(2), 4000);
    EXPECT_EQ(grid.columnWidth(2), forms::twipsToPixelsX(4000, &grid));
    EXPECT_EQ(grid.ColWidth(1), FlexGrid::defaultColWidth());
    grid.setColAlignment(1, FlexGrid::Align::Center);
    grid.AddItem("1\tD\tDay", 1);
    EXPECT_EQ(grid.ColAlignment(1), FlexGrid::Align::Center);
    EXPECT_EQ(grid.item(1, 1)->textAlignment(), int(Qt::AlignCenter));
}

TEST_F(Flex, CellPicturesAreKeptPerCell) {
    grid.AddItem("1\tD\t", 1);
    QPixmap tick(12, 12);
    tick.fill(Qt::black);
    grid.setCellPicture(1, 2, tick);
    EXPECT_EQ(grid.CellPicture(1, 2).cacheKey(), tick.cacheKey());
    EXPECT_TRUE(grid.CellPicture(1, 1).isNull());
    grid.setCellPicture(1, 2, QPixmap());
    EXPECT_TRUE(grid.CellPicture(1, 2).isNull());
    // Painting a row with a picture in it.
    grid.setCellPicture(1, 2, tick);
    EXPECT_FALSE(grid.grab().isNull());
}

TEST_F(Flex, ClickMakesTheRowCurrentAndSelected) {
    grid.AddItem("1\tD\tDay", 1);
    grid.AddItem("2\tN\tNight", 2);
    formstest::showActive(&grid);
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    const QRect cell = grid.visualRect(grid.model()->index(2, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 2);
    EXPECT_EQ(grid.Col(), 1);
    // Row is an index: a row added above does not move it.
    grid.AddItem("3\tS\tSwing", 1);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.TextMatrix(grid.RowSel(), 1), "D");
    // The heading row is never made current.
    grid.clickCell(0, 1);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(Flex, HeadingRowStaysInSightAsTheColumnHeadings) {
    for (int i = 0; i < 40; ++i)
        grid.AddItem(QString("%1\tX\tRow").arg(i));
    grid.scrollToBottom();
    EXPECT_TRUE(grid.isRowHidden(0));
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), "Description");
    grid.setTextMatrix(0, 2, "Notes");
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), "Notes");
    EXPECT_EQ(grid.TextMatrix(0, 2), "Notes");
}

TEST_F(Flex, TagIsTheControlsTag) {
    forms::setTag(&grid, "0A,1D");
    EXPECT_EQ(forms::tag(&grid), "0A,1D");
}

// An editor's list is filled with the last row made current, then its columns are widened to
// their texts: the scroll bar that brings must not cover the row just saved.
TEST_F(Flex, TheCurrentRowStaysInSightWhenWiderColumnsBringAScrollBar) {
    grid.setColWidth(0, 0); // the key column, hidden as in the editors
    formstest::showActive(&grid);
    for (int i = 1; i <= 30; ++i) {
        grid.AddItem(QString("%1\tK%1\tKind %1").arg(i), i);
        grid.setRow(i);
    }
    QCoreApplication::processEvents();
    ASSERT_FALSE(grid.horizontalScrollBar()->isVisible());
    grid.setColWidth(2, forms::pixelsToTwipsX(grid.width() * 2, &grid));
    QTRY_VERIFY_WITH_TIMEOUT(grid.horizontalScrollBar()->isVisible(), 15000);
    QCoreApplication::processEvents();
    const QRect row = grid.visualRect(grid.model()->index(grid.Row(), 1));
    EXPECT_GE(row.top(), 0);
    EXPECT_LE(row.bottom(), grid.viewport()->height());
}
