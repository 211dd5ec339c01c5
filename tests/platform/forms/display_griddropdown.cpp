// A grid column's drop-down list on a real X display: opened from the cell as a user opens it,
// every row it holds is on view under its headings, and the row chosen writes its list field.

#include "platform/forms/grid.h"
#include "platform/forms/rowsource.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

#include <gtest/gtest.h>

using namespace forms;

namespace {

TEST(GridDropDownList, ShowsEveryRowAndTheChosenRowIsWritten) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    XArray kinds(0, 4, 0, 1);
    const char* k[5][2] = {
        {"DAY", "Daily"}, {"EACH", "Each"}, {"HR", "Hourly"}, {"MILE", "Mileage"}, {"WEEK", "Weekly"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            kinds.setValue(r, c, k[r][c]);
    ArrayRowSource kindSource(&kinds);
    kindSource.setFieldNames({"Code", "Description"});
    GridDropDown dd("tdbDropRateType");
    dd.setRowSource(&kindSource);
    dd.setListField("Code");
    dd.addColumn("Rate Type", "Code", 900);
    dd.addColumn("Description", "Description", 1500);

    XArray rows(0, 1, 0, 0);
    rows.setValue(0, 0, "DAY");
    rows.setValue(1, 0, "HR");
    ArrayRowSource source(&rows);
    source.setFieldNames({"RateType"});
    Grid grid;
    grid.addColumn("Rate Type", "RateType");
    grid.setRowSource(&source);
    grid.column(0)->setDropDown(&dd);
    grid.resize(400, 300);
    formstest::showActive(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));

    // A double click edits the cell; the editor's arrow opens the list.
    const QRect cell = grid.visualRect(grid.model()->index(0, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    auto* combo = grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr) << "the cell did not open for editing";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(combo));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
    auto* view = qobject_cast<QTableView*>(combo->view());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window())) << "the list did not open";

    const QRect room = view->viewport()->rect();
    for (int r = 0; r < 5; ++r) {
        const QRect at = view->visualRect(view->model()->index(r, 0));
        EXPECT_TRUE(room.contains(at)) << k[r][0] << " is not on view: row " << at.top() << "-" << at.bottom()
                                       << " in a list " << room.height() << " high";
    }
    EXPECT_TRUE(view->horizontalHeader()->isVisible());

    // The arrows go down the list from the cell's row; Enter takes the row and closes the list.
    for (int i = 0; i < 3; ++i)
        testsupport::pressKey(Qt::Key_Down);
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
    testsupport::pressKey(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.cellValue(0, 0), "MILE");
}

} // namespace
