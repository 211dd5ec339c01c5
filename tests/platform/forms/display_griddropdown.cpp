// A grid column's drop-down list on a real X display, as the daily rows' Rate Type: the cell
// holds the rate type's id and shows its code. Opened from the cell as a user opens it, every
// row is on view under the headings; the row chosen, or the code typed, writes its id.

#include "platform/forms/grid.h"
#include "platform/forms/rowsource.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

#include <gtest/gtest.h>

using namespace forms;
using testsupport::pressKey;

namespace {

struct RateTypes : ::testing::Test {
    XArray kinds{0, 4, 0, 2};
    ArrayRowSource kindSource{&kinds};
    GridDropDown dd{"tdbDropRateType"};
    XArray rows{0, 1, 0, 0};
    ArrayRowSource source{&rows};
    Grid grid;

    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
        const char* k[5][2] = {
            {"DAY", "Daily"}, {"EACH", "Each"}, {"HR", "Hourly"}, {"MILE", "Mileage"}, {"WEEK", "Weekly"}};
        for (int r = 0; r < 5; ++r) {
            kinds.setValue(r, 0, r + 1);
            kinds.setValue(r, 1, k[r][0]);
            kinds.setValue(r, 2, k[r][1]);
        }
        kindSource.setFieldNames({"ratetypeid", "ratetypecode", "description"});
        dd.setRowSource(&kindSource);
        dd.setListField("ratetypeid");
        dd.setDisplayField("ratetypecode");
        dd.addColumn("Rate Type", "ratetypecode", 900);
        dd.addColumn("Description", "description", 1500);

        rows.setValue(0, 0, 1);
        rows.setValue(1, 0, 3);
        source.setFieldNames({"RateTypeID"});
        grid.addColumn("Rate Type", "RateTypeID");
        grid.setRowSource(&source);
        grid.column(0)->setDropDown(&dd);
        grid.resize(400, 300);
        formstest::showActive(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    // A double click edits the first row's cell.
    QComboBox* editFirstCell() {
        const QRect cell = grid.visualRect(grid.model()->index(0, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        auto* combo = grid.findChild<QComboBox*>();
        if (combo) (void)QTest::qWaitForWindowExposed(combo);
        return combo;
    }
};

TEST_F(RateTypes, TheListShowsEveryRowAndTheRowChosenIsWritten) {
    QComboBox* combo = editFirstCell();
    ASSERT_NE(combo, nullptr) << "the cell did not open for editing";
    testsupport::clickComboArrow(combo);
    auto* view = qobject_cast<QTableView*>(combo->view());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window())) << "the list did not open";

    const QRect room = view->viewport()->rect();
    for (int r = 0; r < 5; ++r) {
        const QRect at = view->visualRect(view->model()->index(r, 0));
        EXPECT_TRUE(room.contains(at)) << "row " << r << " is not on view: " << at.top() << "-" << at.bottom()
                                       << " in a list " << room.height() << " high";
    }
    EXPECT_TRUE(view->horizontalHeader()->isVisible());

    // The arrows go down the list from the cell's row; Enter takes the row and closes the list.
    for (int i = 0; i < 3; ++i)
        pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
    pressKey(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.cellValue(0, 0), 4);
    EXPECT_EQ(grid.cellText(0, 0), "MILE");
}

// A row's text longer than its column's designed width (an agency's full name) stands whole in
// the open list: the columns widen to their longest text, as far as the screen holds.
TEST_F(RateTypes, ALongTextStandsWholeInTheOpenList) {
    kinds.setValue(4, 2, "Weekly, State Dept of Natural Resources & Federal Emergency Management");
    QComboBox* combo = editFirstCell();
    ASSERT_NE(combo, nullptr) << "the cell did not open for editing";
    testsupport::clickComboArrow(combo);
    auto* view = qobject_cast<QTableView*>(combo->view());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window())) << "the list did not open";
    for (int column = 0; column < 2; ++column)
        for (int r = 0; r < 5; ++r) {
            const QString text = view->model()->index(r, column).data().toString();
            EXPECT_GE(view->columnWidth(column), view->fontMetrics().horizontalAdvance(text))
                << r << ": " << text.toStdString();
        }
    const QRect onScreen = view->window()->screen()->availableGeometry();
    EXPECT_TRUE(onScreen.contains(view->window()->frameGeometry())) << "the list runs off the screen";
    pressKey(Qt::Key_Escape);
}

// The cell is edited as it is shown: its code, and a code typed (in any case) writes that
// row's id; text that names no row is left as typed for the window's own checks.
TEST_F(RateTypes, TheCellIsEditedByTheCodeItShows) {
    QComboBox* combo = editFirstCell();
    ASSERT_NE(combo, nullptr) << "the cell did not open for editing";
    EXPECT_EQ(combo->currentText(), "DAY");
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "hr");
    pressKey(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.cellValue(0, 0), 3);
    EXPECT_EQ(grid.cellText(0, 0), "HR");
}

} // namespace
