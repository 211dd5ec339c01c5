// A grid row dragged onto another grid: the source grid's dragCell starts the drag, the target
// grid gets the drag-over and the drop with the source and the row's bookmark, and finds the
// row under the point.
#include "platform/forms/dragdrop.h"
#include "platform/forms/grid.h"
#include "platform/forms/twips.h"

#include "formstest.h"
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace forms;

namespace {

// Members are destroyed in reverse order, so the form and its child grids go before the row
// sources, and those before the arrays whose addresses they hold. Keep the form declared last of
// these. The left array has rows 0 to 2, the right one 0 to 3.
struct TwoGrids {
    XArray left{0, 2, 0, 0}, right{0, 3, 0, 0};
    ArrayRowSource leftRows{&left}, rightRows{&right};
    QWidget form;
    Grid* from;
    Grid* to;
    TwoGrids() {
        for (int r = 0; r <= 2; ++r)
            left.setValue(r, 0, QString("A%1").arg(r));
        for (int r = 0; r <= 3; ++r)
            right.setValue(r, 0, QString("B%1").arg(r));
        form.resize(620, 300);
        from = new Grid(&form);
        from->setGeometry(0, 0, 300, 300);
        to = new Grid(&form);
        to->setGeometry(320, 0, 300, 300);
        for (Grid* g : {from, to})
            g->addColumn("Code");
        from->setRowSource(&leftRows);
        to->setRowSource(&rightRows);
        formstest::showActive(&form);
    }
    // The centre is in the coordinates of the grid's viewport, so it fits a mouse event sent
    // there; other uses must map it first.
    QPoint cell(Grid* g, int row) const { return g->visualRect(g->model()->index(row, 0)).center(); }
};

} // namespace

TEST(GridRowDrag, ARowDraggedOntoAnotherGridDropsWithItsBookmark) {
    TwoGrids f;
    std::vector<std::pair<QVariant, int>> started;
    // The handler hands the bookmark to beginDrag as the drag's data, which comes back as d.data
    // in the two handlers below.
    QObject::connect(f.from, &Grid::dragCell, [&](const QVariant& mark, int column) {
        started.emplace_back(mark, column);
        beginDrag(f.from, mark);
    });
    QStringList over;
    onDragOver(f.to, [&](const Drag& d, double, double y, DragState s) {
        // Indexed by the numeric value of DragState, so the names must stay in the order of that
        // enum.
        const char* names[] = {"enter", "leave", "over"};
        over << QString("%1:%2:%3")
                    .arg(names[static_cast<int>(s)])
                    .arg(f.to->rowContaining(y))
                    .arg(d.data.toInt());
    });
    Drag dropped;
    // Neither a row nor the -1 given for no row, so a drop handler that never ran can be told from
    // a drop beside the rows.
    int dropRow = -2;
    onDragDrop(f.to, [&](const Drag& d, double x, double y) {
        dropped = d;
        dropRow = f.to->rowContaining(y);
        EXPECT_EQ(f.to->colContaining(x), 0);
    });

    const QPoint start = f.cell(f.from, 1);
    QTest::mousePress(f.from->viewport(), Qt::LeftButton, {}, start);
    EXPECT_FALSE(isDragging()) << "a press alone drags nothing";
    QTest::mouseMove(f.from->viewport(), start + QPoint(1, 0));
    EXPECT_TRUE(started.empty()) << "a move within the drag distance drags nothing";
    // The distance counts from the pressed point, and three pixels beyond the limit start the
    // drag.
    QTest::mouseMove(f.from->viewport(), start + QPoint(QApplication::startDragDistance() + 3, 0));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, f.from->rowBookmark(1));
    EXPECT_EQ(started[0].second, 0);
    ASSERT_TRUE(isDragging());

    // Over the other grid's rows, then dropped on its third row.
    const QPoint target = f.to->viewport()->mapTo(&f.form, f.cell(f.to, 2));
    // The source's viewport took the press, so it gets these moves too, with the target mapped
    // through the common form. The first move enters the target, the second is a move over it.
    QTest::mouseMove(f.from->viewport(), f.from->viewport()->mapFrom(&f.form, target));
    QTest::mouseMove(f.from->viewport(), f.from->viewport()->mapFrom(&f.form, target + QPoint(2, 0)));
    QTest::mouseRelease(f.from->viewport(), Qt::LeftButton, {}, f.from->viewport()->mapFrom(&f.form, target));
    EXPECT_FALSE(isDragging());
    // Row 2 and bookmark 1 both times; the drop itself adds no "leave".
    EXPECT_EQ(over, QStringList({"enter:2:1", "over:2:1"}));
    EXPECT_EQ(dropped.source, f.from);
    EXPECT_EQ(dropped.data, f.from->rowBookmark(1));
    EXPECT_EQ(dropRow, 2);
    // The source grid selected nothing on the way out: its current row is the pressed one.
    EXPECT_EQ(f.from->row(), 1);
}

TEST(GridRowDrag, RowAndColumnUnderAPointOfTheGrid) {
    TwoGrids f;
    const QRect rows = f.to->viewport()->geometry();
    const auto twipsY = [&](int y) { return static_cast<double>(pixelsToTwipsY(y, f.to)); };
    const auto twipsX = [&](int x) { return static_cast<double>(pixelsToTwipsX(x, f.to)); };
    // visualRect counts from the viewport, while rowContaining and colContaining count from the
    // grid's own corner with the headings, hence the shift by the viewport's top left.
    const QRect third = f.to->visualRect(f.to->model()->index(2, 0)).translated(rows.topLeft());
    EXPECT_EQ(f.to->rowContaining(twipsY(third.center().y())), 2);
    EXPECT_EQ(f.to->rowContaining(twipsY(rows.top() - 2)), -1) << "the headings are no row";
    EXPECT_EQ(f.to->rowContaining(twipsY(rows.bottom() - 1)), -1) << "below the last row";
    EXPECT_EQ(f.to->colContaining(twipsX(third.center().x())), 0);
    // The single column ends before the viewport's right edge, so a point there has no column.
    EXPECT_EQ(f.to->colContaining(twipsX(rows.right() - 1)), -1);
}
