// The grid over the unbound array: display, editing with its checks, row styles, selection,
// keys, drop-downs and printing.
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/vb/currency.h"

#include "formstest.h"
#include "refusingsource.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace forms;

namespace {

// Postings: id, date, hours, rate, invoice.
struct PostGrid : ::testing::Test {
    XArray rows{0, 2, 0, 4};
    ArrayRowSource source{&rows};
    Grid grid;
    void SetUp() override {
        const QVariant data[3][5] = {
            {101, QDate(2024, 3, 1), 8, QVariant::fromValue(vb::Currency::fromRaw(182000)), 0},
            {102, QDate(2024, 3, 2), 10, QVariant::fromValue(vb::Currency::fromRaw(182000)), 5},
            {103, QDate(2024, 3, 3), 4, QVariant::fromValue(vb::Currency::fromRaw(200000)), QVariant()},
        };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                rows.setValue(r, c, data[r][c]);
        grid.setObjectName("dbgPersonnelPost");
        for (const char* caption : {"PersonsPostID", "Date", "Hours", "Rate", "InvoiceID"})
            grid.addColumn(caption);
        grid.column(1)->setNumberFormat("mm/dd/yyyy");
        grid.column(3)->setNumberFormat("Currency");
        grid.setRowSource(&source);
        grid.resize(600, 200);
    }
    QModelIndex at(int r, int c) { return grid.model()->index(r, c); }
};

} // namespace

TEST_F(PostGrid, ShowsFormattedCellsOfTheArray) {
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cellText(0, 1), "03/01/2024");
    EXPECT_EQ(grid.cellText(1, 3), "$18.20");
    EXPECT_EQ(grid.cellText(2, 3), "$20.00");
    EXPECT_EQ(grid.cellText(2, 4), "");
    EXPECT_EQ(grid.column("Rate")->index(), 3);
    EXPECT_EQ(grid.row(), 0);
    grid.moveLast();
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.bookmark(), 2);
    EXPECT_EQ(grid.column(0)->value(), 103);
}

// A computed column shows what its handler gives for each row, and its heading sorts nothing.
TEST_F(PostGrid, ComputedColumnFilledByRowAndHeadingRaisesNoClick) {
    GridColumn* computed = grid.addColumn("Dependencies");
    computed->setComputed([this](int row) { return QString("post " + rows.value(row, 0).toString()); });
    EXPECT_EQ(grid.cellText(0, 5), "post 101");
    EXPECT_EQ(grid.cellText(2, 5), "post 103");
    EXPECT_TRUE(computed->isLocked());
    std::vector<int> clicks;
    QObject::connect(&grid, &Grid::headClick, [&clicks](int column) { clicks.push_back(column); });
    Q_EMIT grid.horizontalHeader()->sectionClicked(5);
    Q_EMIT grid.horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(clicks, std::vector<int>{2});
}

TEST_F(PostGrid, ValueItemsShowTheDescriptionOfTheStoredValue) {
    grid.column(0)->setValueItems({{101, "First"}, {102, "Second"}});
    grid.column(0)->setTranslate(true);
    EXPECT_EQ(grid.cellText(0, 0), "First");
    EXPECT_EQ(grid.cellText(2, 0), "103"); // no item: the value itself
    EXPECT_EQ(grid.cellValue(1, 0), 102);
}

TEST_F(PostGrid, AcceptedEditsWaitForTheRowAndCancelledOnesRestoreTheOldValue) {
    std::vector<std::pair<int, QVariant>> seen;
    QObject::connect(&grid, &Grid::beforeColUpdate, [&](ColumnUpdate& u) {
        seen.emplace_back(u.column, u.oldValue);
        if (u.column == 1) u.cancel = true; // the date cannot be changed
    });
    int afterCol = 0, afterUpdate = 0;
    QObject::connect(&grid, &Grid::afterColUpdate, [&](int) { ++afterCol; });
    QObject::connect(&grid, &Grid::afterUpdate, [&] { ++afterUpdate; });

    EXPECT_TRUE(grid.model()->setData(at(0, 1), "03/09/2024"));
    EXPECT_EQ(grid.cellText(0, 1), "03/01/2024");
    EXPECT_FALSE(grid.hasPendingChanges());
    EXPECT_TRUE(grid.model()->setData(at(0, 2), "9"));
    EXPECT_EQ(grid.cellValue(0, 2), "9");
    EXPECT_EQ(rows.value(0, 2), 8); // not yet written
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].second, 8);
    EXPECT_EQ(afterCol, 1);

    grid.setRow(1); // leaving the row writes it
    EXPECT_EQ(rows.value(0, 2), "9");
    EXPECT_EQ(afterUpdate, 1);
    // An unchanged value raises nothing.
    EXPECT_TRUE(grid.model()->setData(at(1, 2), "10"));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PostGrid, HandlersMaySetTheNewValueAndOtherCellsOfTheRow) {
    QObject::connect(&grid, &Grid::beforeColUpdate, [&](ColumnUpdate& u) {
        if (u.column != 2) return;
        grid.column(2)->setValue(QString(u.newValue.toString() + "0")); // the edited cell itself
        grid.column(3)->setValue(QVariant::fromValue(vb::Currency::fromUnits(1)));
    });
    grid.model()->setData(at(0, 2), "1");
    EXPECT_EQ(grid.cellValue(0, 2), "10");
    EXPECT_EQ(grid.cellText(0, 3), "$1.00");
    EXPECT_TRUE(grid.update());
    EXPECT_EQ(rows.value(0, 2), "10");
    EXPECT_EQ(rows.value(0, 3).value<vb::Currency>(), vb::Currency::fromUnits(1));
}

TEST_F(PostGrid, ARowItsCheckRefusesKeepsItsEditsAndTheCursorUntilEscape) {
    formstest::showActive(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QObject::connect(&grid, &Grid::beforeUpdate, [](bool& cancel) { cancel = true; });
    grid.setFocus();
    grid.setCurrentIndex(at(0, 2));
    QTest::keyClicks(&grid, "1");
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "2");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.value(0, 2), 8);
    EXPECT_EQ(grid.cellValue(0, 2), "12");
    // Leaving the row asks again and stays.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.cellValue(0, 2), "12");
    EXPECT_FALSE(grid.update());
    EXPECT_EQ(rows.value(0, 2), 8);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_FALSE(grid.hasPendingChanges());
    EXPECT_EQ(grid.cellValue(0, 2), 8);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.row(), 1);
}

TEST_F(PostGrid, ACharacterReplacedWhileTypingStaysInTheEditor) {
    formstest::showActive(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QObject::connect(&grid, &Grid::keyPress, [](int& ascii) { ascii = QChar(ascii).toUpper().unicode(); });
    QString stored;
    QObject::connect(&grid, &Grid::beforeColUpdate, [&](ColumnUpdate& u) { stored = u.newValue.toString(); });
    grid.setFocus();
    grid.setCurrentIndex(at(1, 4));
    QTest::keyClicks(&grid, "a");
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "bc");
    EXPECT_EQ(editor->text(), "ABC");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored, "ABC");
}

TEST_F(PostGrid, EditorTypingGoesThroughTheSameChecks) {
    formstest::showActive(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    bool asked = false;
    QObject::connect(&grid, &Grid::beforeColUpdate, [&](ColumnUpdate& u) {
        asked = true;
        EXPECT_EQ(u.newValue, "7");
    });
    grid.setCurrentIndex(at(2, 2));
    grid.edit(at(2, 2));
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "7");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits after the key
    EXPECT_TRUE(asked);
    EXPECT_EQ(grid.cellValue(2, 2), "7");
}

TEST_F(PostGrid, RowStylesLockAndColourInvoicedRows) {
    grid.setRowStyleHandler([&](int row, RowStyle& s) {
        if (grid.cellValue(row, 4).toInt() > 0) {
            s.locked = true;
            s.backColor = QColor(224, 224, 224);
            s.foreColor = QColor(255, 0, 0);
        }
    });
    EXPECT_FALSE(grid.model()->flags(at(1, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.model()->flags(at(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.model()->flags(at(2, 2)) & Qt::ItemIsEditable); // Null invoice
    EXPECT_EQ(grid.model()->data(at(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(224, 224, 224));
    EXPECT_EQ(grid.model()->data(at(1, 3), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(grid.model()->data(at(0, 0), Qt::BackgroundRole).isValid());
    grid.column(2)->setLocked(true);
    EXPECT_FALSE(grid.model()->flags(at(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(PostGrid, EvenAndOddRowsCarryTheirColoursBordersAndFonts) {
    grid.setGridColors(QColor(248, 248, 248), QColor(0, 0, 0));
    grid.setRowColors(QColor(1, 2, 3), QColor(4, 5, 6), QColor(220, 252, 237), QColor(7, 8, 9));
    grid.setEditColors(QColor(255, 255, 0), QColor(10, 11, 12));
    grid.setRowBorderColors(QColor(223, 255, 253), QColor(200, 0, 0));
    QFont even("DejaVu Sans", 9);
    even.setItalic(true);
    QFont odd("DejaVu Serif", 11);
    odd.setBold(true);
    EXPECT_EQ(grid.evenFont(), grid.font()); // none set yet
    grid.setRowFonts(even, odd);

    EXPECT_EQ(grid.backColor(), QColor(248, 248, 248));
    EXPECT_EQ(grid.foreColor(), QColor(0, 0, 0));
    EXPECT_EQ(grid.evenBackColor(), QColor(1, 2, 3));
    EXPECT_EQ(grid.evenForeColor(), QColor(4, 5, 6));
    EXPECT_EQ(grid.oddBackColor(), QColor(220, 252, 237));
    EXPECT_EQ(grid.oddForeColor(), QColor(7, 8, 9));
    EXPECT_EQ(grid.editBackColor(), QColor(255, 255, 0));
    EXPECT_EQ(grid.editForeColor(), QColor(10, 11, 12));
    EXPECT_EQ(grid.evenBorderColor(), QColor(223, 255, 253));
    EXPECT_EQ(grid.oddBorderColor(), QColor(200, 0, 0));
    EXPECT_EQ(grid.evenFont(), even);
    EXPECT_EQ(grid.oddFont(), odd);

    // Rows 0 and 2 are even, row 1 odd.
    EXPECT_EQ(grid.model()->data(at(0, 0), Qt::FontRole).value<QFont>(), even);
    EXPECT_EQ(grid.model()->data(at(1, 0), Qt::FontRole).value<QFont>(), odd);
    EXPECT_EQ(grid.model()->data(at(2, 1), Qt::ForegroundRole).value<QColor>(), QColor(4, 5, 6));
    // A row style's bold is laid over the row's own font.
    grid.setRowStyleHandler([](int row, RowStyle& s) { s.bold = row == 0; });
    const QFont boldEven = grid.model()->data(at(0, 0), Qt::FontRole).value<QFont>();
    EXPECT_TRUE(boldEven.bold());
    EXPECT_TRUE(boldEven.italic());
    EXPECT_EQ(boldEven.family(), even.family());

    // The border is drawn in the row's colour along the cell's bottom edge.
    grid.show();
    const QImage shot = grid.grab().toImage();
    const QRect cell = grid.visualRect(at(1, 1)).translated(grid.viewport()->pos());
    EXPECT_EQ(shot.pixelColor(cell.center().x(), cell.bottom()), QColor(200, 0, 0));
}

TEST_F(PostGrid, CheckBoxColumnsAreTickedByTheUserAndStoreMinusOneOrZero) {
    grid.column(4)->setCheckBox(true);
    // Row 1 holds 5: ticked; 0 and Null are clear.
    EXPECT_EQ(grid.model()->data(at(0, 4), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(grid.model()->data(at(1, 4), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid.model()->data(at(2, 4), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(grid.model()->data(at(1, 4), Qt::DisplayRole).isValid()); // no "5" beside the box
    EXPECT_TRUE(grid.model()->flags(at(0, 4)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid.model()->flags(at(0, 4)) & Qt::ItemIsEditable);

    grid.show();
    grid.setFocus();
    grid.setRow(0);
    grid.setCol(4);
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(grid.cellValue(0, 4).toInt(), -1);
    EXPECT_EQ(rows.value(0, 4).toInt(), 0); // waits for the row
    grid.setRow(1);
    EXPECT_EQ(rows.value(0, 4).toInt(), -1);
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_TRUE(grid.update());
    EXPECT_EQ(rows.value(1, 4).toInt(), 0);

    grid.column(4)->setLocked(true);
    EXPECT_FALSE(grid.model()->flags(at(0, 4)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid.model()->setData(at(0, 4), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(grid.cellValue(0, 4).toInt(), -1);
}

TEST_F(PostGrid, CheckBoxColumnsTakeTheirOwnTickedAndClearValues) {
    const struct {
        QVariant ticked, clear, shownTicked, shownClear;
    } cases[] = {{QStringLiteral("T"), QString(), QStringLiteral("t"), QString()}, {1, 0, 1, 5}};
    for (const auto& c : cases) {
        grid.column(4)->setCheckBox(true);
        grid.column(4)->setCheckValues(c.ticked, c.clear);
        rows.setValue(0, 4, c.shownTicked);
        rows.setValue(1, 4, c.shownClear); // 5 is no tick when ticks are 1
        source.reload();
        EXPECT_EQ(grid.model()->data(at(0, 4), Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(grid.model()->data(at(1, 4), Qt::CheckStateRole).toInt(), Qt::Unchecked);
        grid.setRow(0);
        ASSERT_TRUE(grid.model()->setData(at(0, 4), Qt::Unchecked, Qt::CheckStateRole));
        ASSERT_TRUE(grid.update());
        EXPECT_EQ(rows.value(0, 4), c.clear);
        grid.setRow(1);
        ASSERT_TRUE(grid.model()->setData(at(1, 4), Qt::Checked, Qt::CheckStateRole));
        ASSERT_TRUE(grid.update());
        EXPECT_EQ(rows.value(1, 4), c.ticked);
    }
}

TEST_F(PostGrid, SelectedBookmarksKeepTheOrderOfSelection) {
    grid.setMultiSelect(true);
    int changes = 0;
    QObject::connect(&grid, &Grid::selChange, [&] { ++changes; });
    grid.selectBookmark(2);
    grid.selectBookmark(0);
    EXPECT_EQ(grid.selectedBookmarks(), (QVariantList{2, 0}));
    EXPECT_EQ(grid.selectedIndex(0), 1);
    EXPECT_EQ(grid.selectedIndex(1), -1);
    // Moving the current row by code keeps the selection.
    grid.setRow(1);
    grid.setBookmark(2);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.selectedBookmarks(), (QVariantList{2, 0}));
    grid.selectBookmark(2, false);
    EXPECT_EQ(grid.selectedBookmarks(), QVariantList{0});
    // A multi-select list left with no current row keeps its selection too.
    DataList list;
    list.addColumn("PersonsPostID");
    list.setMultiSelect(true);
    list.setRowSource(&source);
    list.selectBookmark(1);
    list.setRow(2);
    EXPECT_EQ(list.selectedBookmarks(), QVariantList{1});
    list.setBoundText(QString());
    EXPECT_EQ(list.row(), -1);
    EXPECT_EQ(list.selectedBookmarks(), QVariantList{1});
    grid.clearSelectedRows();
    EXPECT_TRUE(grid.selectedBookmarks().isEmpty());
    EXPECT_GE(changes, 4);
}

// A keyboard user selects whole rows of a multi-select grid as in a spreadsheet, without
// starting an edit: the rows are what Copy or Delete then takes.
// Editable or read-only: a list that only picks (the resources a strike team's Add Component
// takes) is chosen from by the same keys.
TEST_F(PostGrid, RowsOfAMultiSelectGridAreSelectedByKeysWithoutEditing) {
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "editable" : "read-only");
        grid.setAllowUpdate(editable);
        grid.setMultiSelect(true);
        formstest::showActive(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        grid.setCurrentIndex(at(0, 2));
        grid.clearSelectedRows();
        const auto editing = [&] {
            const auto* editor = grid.findChild<QLineEdit*>();
            return editor && editor->isVisible();
        };
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier,
                                    ctrlShift = Qt::ShiftModifier | Qt::ControlModifier;
        const struct {
            const char* step;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QVariantList selected;
            int row;
        } steps[] = {
            {"Shift+Space selects the current row", Qt::Key_Space, shift, {0}, 0},
            {"Shift+Down extends it", Qt::Key_Down, shift, {0, 1}, 1},
            {"Shift+Up takes it back", Qt::Key_Up, shift, {0}, 0},
            {"Ctrl+Down moves and keeps it", Qt::Key_Down, Qt::ControlModifier, {0}, 1},
            {"", Qt::Key_Down, Qt::ControlModifier, {0}, 2},
            {"Ctrl+Shift+Space adds one", Qt::Key_Space, ctrlShift, {0, 2}, 2},
            {"Shift+Up extends from the added one", Qt::Key_Up, shift, {0, 2, 1}, 1},
            {"Ctrl+Shift+Space takes one away", Qt::Key_Space, ctrlShift, {0, 2}, 1},
            {"Shift+Space selects only the current row", Qt::Key_Space, shift, {1}, 1},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.step);
            QTest::keyClick(&grid, s.key, s.modifiers);
            EXPECT_FALSE(editing()) << "an edit began";
            EXPECT_EQ(grid.selectedBookmarks(), s.selected);
            EXPECT_EQ(grid.row(), s.row);
        }
        EXPECT_EQ(grid.cellValue(1, 2).toInt(), 10) << "the cell took the key";
    }
    // A single-select grid keeps Shift+Space for its editor.
    grid.setAllowUpdate(true);
    grid.setMultiSelect(false);
    QTest::keyClick(&grid, Qt::Key_Space, Qt::ShiftModifier);
    const auto* editor = grid.findChild<QLineEdit*>();
    EXPECT_TRUE(editor && editor->isVisible());
}

TEST_F(PostGrid, KeysGoThroughKeyDownAndKeyPressAndPostedMessagesComeAfter) {
    formstest::showActive(&grid);
    std::vector<QString> order;
    QObject::connect(&grid, &Grid::keyDown, [&](int& code, int) {
        order.push_back(QString("down %1").arg(code));
        if (code == 46) code = 0; // Delete swallowed
    });
    QObject::connect(&grid, &Grid::keyPress, [&](int& ascii) {
        order.push_back(QString("press %1").arg(ascii));
        grid.postMsg(1);
    });
    QObject::connect(&grid, &Grid::postMessage, [&](int m) { order.push_back(QString("msg %1").arg(m)); });
    QTest::keyClick(&grid, Qt::Key_Delete);
    QTest::keyClick(&grid, Qt::Key_Escape);
    order.push_back("handled");
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<QString>{"down 46", "down 27", "press 27", "handled", "msg 1"}));
}

TEST_F(PostGrid, HeadClickColumnsAndLayout) {
    int clicked = -1;
    QObject::connect(&grid, &Grid::headClick, [&](int c) { clicked = c; });
    Q_EMIT grid.horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(clicked, 3);
    grid.column(2)->setWidth(1500);
    EXPECT_NEAR(grid.column(2)->width(), 1500, 15);
    grid.column(4)->setVisible(false);
    EXPECT_FALSE(grid.column(4)->isVisible());
    grid.setColumnPosition(0, 3);
    EXPECT_EQ(grid.columnPosition(0), 3);
    grid.setRowHeight(300);
    EXPECT_NEAR(grid.rowHeight(), 300, 15);
}

TEST_F(PostGrid, ButtonColumnsAndRowColChangeReportWhereTheUserWas) {
    formstest::showActive(&grid);
    grid.column(4)->setButton(true);
    std::vector<int> buttons;
    std::vector<std::pair<int, int>> left;
    QObject::connect(&grid, &Grid::buttonClick, [&](int c) { buttons.push_back(c); });
    QObject::connect(&grid, &Grid::rowColChange, [&](int r, int c) { left.emplace_back(r, c); });
    grid.setRow(0);
    grid.setCol(0);
    left.clear();
    // Inside the cell's button, beside it in the same cell, and on a column without one.
    const QRect cell = grid.visualRect(at(1, 4));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 2, cell.center().y()));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 2, cell.center().y()));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at(2, 3)).center());
    EXPECT_EQ(buttons, std::vector<int>{4});
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(left, (std::vector<std::pair<int, int>>{{0, 0}, {1, 4}}));
}

TEST_F(PostGrid, TabArrowsAndClicksPassOverAColumnTheCursorCannotEnter) {
    formstest::showActive(&grid);
    grid.column(2)->setAllowFocus(false);
    grid.setRow(0);
    grid.setCol(1);
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(grid.col(), 3);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.col(), 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at(1, 2)).center());
    EXPECT_EQ(grid.col(), 1);
    EXPECT_FALSE(grid.model()->flags(at(0, 2)) & Qt::ItemIsEditable);
    // Opened again, the cursor enters it.
    grid.column(2)->setAllowFocus(true);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.col(), 2);
}

// Tab goes from cell to cell and wraps inside the grid; Ctrl+Tab and Ctrl+Shift+Tab leave it for
// the window's next and previous controls (a window whose grid had the focus could not be left by
// the keyboard: its list and its Close button stood out of reach). Also in a child window of a
// frame, whose area takes Ctrl+Tab to go to the next child window (Costs' Rates kept its rate grid
// and comment out of reach).
TEST_F(PostGrid, CtrlTabLeavesTheGridForTheNextOrPreviousControl) {
    for (const bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "in a frame" : "alone");
        QMdiArea area;
        auto* window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        auto* before = new QLineEdit(window);
        layout->addWidget(before);
        layout->addWidget(&grid);
        auto* after = new QPushButton(QStringLiteral("Close"), window);
        layout->addWidget(after);
        if (framed) {
            area.addSubWindow(new QLineEdit)->show();
            area.addSubWindow(window)->show();
            area.resize(800, 600);
            formstest::showActive(&area);
            area.setActiveSubWindow(area.subWindowList().back());
        } else {
            formstest::showActive(window);
        }
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QWidget* to;
        } cases[] = {
            {"Tab", Qt::Key_Tab, Qt::NoModifier, &grid},
            {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, after},
            {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            grid.setFocus();
            grid.setRow(2);
            grid.setCol(4);
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
            EXPECT_EQ(QApplication::focusWidget(), c.to);
            if (framed) {
                EXPECT_EQ(area.activeSubWindow() ? area.activeSubWindow()->widget() : nullptr, window);
            }
        }
        layout->removeWidget(&grid);
        grid.setParent(nullptr);
        if (!framed) delete window;
    }
}

TEST_F(PostGrid, CaptionLineStandsAboveTheHeadings) {
    formstest::showActive(&grid);
    const int rowsTop = grid.viewport()->geometry().top();
    grid.setCaption("Crew Members:  (2 selected)");
    auto* line = grid.findChild<QLabel*>("caption");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), "Crew Members:  (2 selected)");
    EXPECT_TRUE(line->isVisible());
    EXPECT_LE(line->geometry().bottom(), grid.horizontalHeader()->geometry().top());
    EXPECT_GT(grid.viewport()->geometry().top(), rowsTop);
    // The rows still answer clicks where they are drawn.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at(2, 1)).center());
    EXPECT_EQ(grid.row(), 2);
    grid.setCaption({});
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(grid.viewport()->geometry().top(), rowsTop);
}

// The filter bar: a box per column under the headings; typing raises filterChange for the
// handler to narrow the rows, and the box typed in keeps the focus and the cursor meanwhile.
TEST(GridFilterBar, TypingRaisesFilterChangeAndKeepsTheTypingColumn) {
    const QStringList all = {"Alpha", "alps", "Bravo", "al%x"};
    XArray array(0, 3, 0, 1);
    ArrayRowSource source(&array);
    source.setFieldNames({"code", "n"});
    auto show = [&](const QString& prefix) {
        QStringList kept;
        for (const QString& code : all)
            if (code.startsWith(prefix, Qt::CaseInsensitive)) kept << code;
        array.redim(0, static_cast<int>(kept.size()) - 1, 0, 1);
        for (int r = 0; r < kept.size(); ++r) {
            array.setValue(r, 0, kept[r]);
            array.setValue(r, 1, r);
        }
        source.reload();
    };
    show({});
    Grid grid;
    grid.addColumn("Code", "code");
    grid.addColumn("N", "n");
    grid.setRowSource(&source);
    grid.resize(400, 200);
    formstest::showActive(&grid);
    const int rowsTop = grid.viewport()->geometry().top();
    grid.setFilterBar(true);
    auto* bar = grid.findChild<QWidget*>("filterBar");
    auto* box = grid.findChild<QLineEdit*>("filter0");
    ASSERT_TRUE(bar && box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_GE(bar->geometry().top(), grid.horizontalHeader()->geometry().bottom());
    EXPECT_LE(bar->geometry().bottom(), grid.viewport()->geometry().top());
    EXPECT_GT(grid.viewport()->geometry().top(), rowsTop);

    std::vector<int> columns;
    QObject::connect(&grid, &Grid::filterChange, [&] {
        columns.push_back(grid.filterColumn());
        show(grid.column(0)->filterText());
        grid.setFocus(); // a handler that moves the focus does not take it from the typist
    });
    box->setFocus();
    struct Step {
        const char* typed;
        int rows;
    };
    const Step steps[] = {{"a", 3}, {"L", 3}, {"%", 1}, {"x", 1}, {"y", 0}};
    for (const Step& step : steps) {
        QTest::keyClicks(box, step.typed);
        EXPECT_EQ(grid.rowCount(), step.rows) << step.typed;
        EXPECT_TRUE(box->hasFocus()) << step.typed;
        EXPECT_EQ(box->cursorPosition(), box->text().size()) << step.typed;
    }
    EXPECT_EQ(grid.column(0)->filterText(), "aL%xy");
    EXPECT_EQ(columns, std::vector<int>(5, 0));
    // The cursor stays where the user put it, mid-text too.
    box->setCursorPosition(2);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "a%xy");
    EXPECT_EQ(box->cursorPosition(), 1);
    QTest::keyClicks(box, "l");
    EXPECT_EQ(box->cursorPosition(), 2);
    EXPECT_EQ(grid.rowCount(), 0);

    // Text set by code raises nothing; the prefixes name the fields with a text.
    grid.column(1)->setFilterText("7");
    EXPECT_EQ(grid.findChild<QLineEdit*>("filter1")->text(), "7");
    EXPECT_EQ(columns.size(), 7u);
    const ado::PrefixFilter expected = {{"code", "al%xy"}, {"n", "7"}};
    EXPECT_EQ(grid.filterPrefixes(), expected);
    // A hidden column hides its box; the bar off gives the rows their place back.
    grid.column(1)->setVisible(false);
    EXPECT_FALSE(grid.findChild<QLineEdit*>("filter1")->isVisible());
    grid.setFilterBar(false);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(grid.viewport()->geometry().top(), rowsTop);
}

TEST_F(PostGrid, DropDownColumnTakesTheChosenRowsListField) {
    XArray kinds(0, 2, 0, 1);
    const char* k[3][2] = {{"CRW1", "Crew type 1"}, {"ENG3", "Engine type 3"}, {"OH", "Overhead"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            kinds.setValue(r, c, k[r][c]);
    ArrayRowSource kindSource(&kinds);
    kindSource.setFieldNames({"KindCode", "KindDesc"});
    GridDropDown dd("ddcKindCode");
    dd.setRowSource(&kindSource);
    dd.setListField("KindCode");
    dd.addColumn("KindCode", "KindCode", 900);
    dd.addColumn("KindDesc", "KindDesc", 2000);
    GridColumn* col = grid.column(0);
    col->setDropDown(&dd);

    formstest::showActive(&grid);
    grid.setCurrentIndex(at(0, 0));
    grid.edit(at(0, 0));
    auto* combo = grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(dd.row(), 1);
    EXPECT_EQ(dd.columnValue("KindDesc"), "Engine type 3");
    EXPECT_EQ(grid.cellValue(0, 0), "ENG3");
    EXPECT_EQ(dd.findRow("oh"), 2);

    // A drop-down may show another field for the stored value.
    dd.setDisplayField("KindDesc");
    EXPECT_EQ(grid.cellText(0, 0), "Engine type 3");
}

TEST_F(PostGrid, AddsAndDeletesRowsOfTheArray) {
    grid.setAllowAddNew(true);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    int inserted = 0, deleted = 0;
    QObject::connect(&grid, &Grid::afterInsert, [&] { ++inserted; });
    QObject::connect(&grid, &Grid::afterDelete, [&] { ++deleted; });
    grid.setRow(3);
    grid.model()->setData(at(3, 0), 104);
    EXPECT_TRUE(grid.update());
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(rows.upperBound(1), 3);
    EXPECT_EQ(rows.value(3, 0), 104);
    grid.setRow(0);
    bool refuse = true;
    QObject::connect(&grid, &Grid::beforeDelete, [&](bool& cancel) { cancel = refuse; });
    EXPECT_FALSE(grid.deleteCurrentRow());
    refuse = false;
    EXPECT_TRUE(grid.deleteCurrentRow());
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(rows.value(0, 0), 102);
}

// A key drawn when the user begins the new row is a cell of that row before anything is stored;
// editing the row further begins nothing again, and an existing row never raises it.
TEST_F(PostGrid, BeginningTheNewRowLetsAHandlerSetItsCells) {
    grid.setAllowAddNew(true);
    int begun = 0;
    QObject::connect(&grid, &Grid::onAddNew, [&] {
        ++begun;
        EXPECT_EQ(grid.row(), grid.rowCount());
        EXPECT_FALSE(grid.hasPendingChanges());
        grid.setColumnValue(0, 900 + begun);
    });
    grid.model()->setData(at(1, 2), 9);
    EXPECT_EQ(begun, 0);
    EXPECT_TRUE(grid.update());
    grid.setRow(3);
    grid.model()->setData(at(3, 2), 6);
    grid.model()->setData(at(3, 1), QDate(2024, 3, 4));
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(rows.upperBound(1), 2);
    EXPECT_EQ(grid.cellValue(3, 0), 901);
    EXPECT_TRUE(grid.update());
    EXPECT_EQ(rows.upperBound(1), 3);
    EXPECT_EQ(rows.value(3, 0), 901);
    EXPECT_EQ(rows.value(3, 2), 6);
    // A row begun and abandoned still drew its key: the next one draws another.
    grid.setRow(4);
    grid.model()->setData(at(4, 2), 1);
    grid.cancelUpdate();
    grid.model()->setData(at(4, 2), 2);
    EXPECT_EQ(begun, 3);
    EXPECT_EQ(grid.cellValue(4, 0), 903);
}

// A cancelled start leaves the new-row line empty: nothing pending, nothing written.
TEST_F(PostGrid, ACancelledNewRowLeavesTheNewRowLineEmpty) {
    grid.setAllowAddNew(true);
    bool refuse = true;
    QObject::connect(&grid, &Grid::onAddNew, [&](bool& cancel) { cancel = refuse; });
    grid.setRow(3);
    grid.model()->setData(at(3, 2), 6);
    EXPECT_FALSE(grid.hasPendingChanges());
    EXPECT_FALSE(grid.cellValue(3, 2).isValid());
    EXPECT_TRUE(grid.update());
    EXPECT_EQ(rows.upperBound(1), 2);
    refuse = false;
    grid.model()->setData(at(3, 2), 6);
    EXPECT_TRUE(grid.update());
    EXPECT_EQ(rows.upperBound(1), 3);
}

// Delete takes every row marked by its record selector, each through beforeDelete, and the
// current row alone when none is marked.
TEST_F(PostGrid, DeleteTakesTheSelectedRowsEachThroughBeforeDelete) {
    struct Case {
        const char* name;
        QVariantList selected; // bookmarks marked before Delete
        int current;
        int refuse;        // the id beforeDelete refuses, 0 none
        QVariantList left; // ids left, in order
    };
    const Case cases[] = {
        {"two marked", {2, 0}, 1, 0, {102}},
        {"one of two refused", {0, 1}, 2, 101, {101, 103}},
        {"none marked: the current row", {}, 1, 0, {101, 103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.redim(0, 2, 0, 4);
        const int ids[] = {101, 102, 103};
        for (int r = 0; r < 3; ++r)
            rows.setValue(r, 0, ids[r]);
        grid.rebind();
        grid.setAllowDelete(true);
        grid.setMultiSelect(true);
        QVariantList asked;
        QMetaObject::Connection hook = QObject::connect(&grid, &Grid::beforeDelete, [&](bool& cancel) {
            const QVariant id = grid.column(0)->value();
            asked << id;
            cancel = id == QVariant(c.refuse);
        });
        grid.setRow(c.current);
        for (const QVariant& b : c.selected)
            grid.selectBookmark(b);
        QTest::keyClick(&grid, Qt::Key_Delete);
        QVariantList left;
        for (int r = 0; r < rows.rowCount(); ++r)
            left << rows.value(r, 0);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(asked.size(), c.selected.isEmpty() ? 1 : c.selected.size());
        EXPECT_TRUE(grid.selectedBookmarks().isEmpty());
        QObject::disconnect(hook);
    }
}

// What a printout reads of the grid's layout: the heading font, the first column shown and
// where each column stands, measured from the unscrolled grid once scrolled back.
TEST_F(PostGrid, HeadingFontFirstVisibleColumnAndColumnPlaces) {
    QFont heading("Arial", 10);
    heading.setBold(true);
    grid.setHeadingFont(heading);
    EXPECT_EQ(grid.headingFont().family(), "Arial");
    EXPECT_TRUE(grid.headingFont().bold());
    EXPECT_EQ(grid.headingFont().pointSize(), 10);

    grid.setRecordSelectors(true);
    grid.setRecordSelectorWidth(688);
    grid.column(0)->setVisible(false);
    for (int i = 1; i < 5; ++i)
        grid.column(i)->setWidth(1500);
    grid.resize(200, 200);
    formstest::showActive(&grid);
    EXPECT_EQ(grid.firstVisibleColumn(), 1);
    const double selector = grid.column(1)->left();
    EXPECT_NEAR(selector, 688 + 15 * grid.frameWidth(), 30);
    EXPECT_NEAR(grid.column(2)->left() - grid.column(1)->left(), grid.column(1)->width(), 1);
    EXPECT_NEAR(grid.column(3)->left() - grid.column(2)->left(), grid.column(2)->width(), 1);
    EXPECT_GT(grid.column(1)->top(), 0);
    EXPECT_EQ(grid.column(1)->top(), grid.column(4)->top());

    grid.setFirstVisibleColumn(3);
    EXPECT_EQ(grid.firstVisibleColumn(), 3);
    EXPECT_NEAR(grid.column(3)->left(), selector, 1);
    grid.setFirstVisibleColumn(0);
    EXPECT_EQ(grid.firstVisibleColumn(), 1);
    EXPECT_NEAR(grid.column(1)->left(), selector, 1);
}

// Leaving a row for another: the checks and the key a handler sets before the write belong to
// the row being written, never to the row the user goes to, which stays as it was and current.
TEST_F(PostGrid, LeavingARowWritesThatRowAndLandsOnTheRowChosen) {
    grid.setAllowAddNew(true);
    struct Case {
        int from, to;
    } const cases[] = {{3, 0}, {1, 2}};
    int key = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        QVariant seenHours;
        int seenRow = -1;
        auto before = QObject::connect(&grid, &Grid::beforeUpdate, [&](bool&) {
            seenRow = grid.row();
            seenHours = grid.column(2)->value();
            grid.setColumnValue(0, ++key);
        });
        const QVariant targetBefore[] = {rows.value(c.to, 0), rows.value(c.to, 1), rows.value(c.to, 2)};
        grid.setRow(c.from);
        grid.model()->setData(at(c.from, 2), 11);
        grid.model()->setData(at(c.from, 1), QDate(2024, 3, 9));
        grid.setRow(c.to);
        QObject::disconnect(before);
        EXPECT_EQ(seenRow, c.from);
        EXPECT_EQ(seenHours, 11);
        EXPECT_FALSE(grid.hasPendingChanges());
        EXPECT_EQ(rows.value(c.from, 0), key);
        EXPECT_EQ(rows.value(c.from, 2), 11);
        EXPECT_EQ(rows.value(c.from, 1), QDate(2024, 3, 9));
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(rows.value(c.to, f), targetBefore[f]) << "field " << f;
        EXPECT_EQ(grid.row(), c.to);
    }
}

namespace {
// Refuses rows whose first field reads "BAD".
struct PickySource : ArrayRowSource {
    using ArrayRowSource::ArrayRowSource;
    bool writeRow(int row, const RowValues& values, QString* error) override {
        if (values.count(0) && values.at(0) == QVariant("BAD")) {
            *error = "refused";
            return false;
        }
        return ArrayRowSource::writeRow(row, values, error);
    }
};
} // namespace

// A refused row either drops its changes (the default) or stays in edit for the user to mend.
TEST_F(PostGrid, ARefusedRowStaysInEditWhenTheGridKeepsIt) {
    PickySource picky{&rows};
    grid.setRowSource(&picky);
    QString shown;
    QObject::connect(&grid, &Grid::writeError, [&](const QString& message, bool& cancel) {
        shown = message;
        cancel = true;
    });
    grid.setRow(0);
    grid.model()->setData(at(0, 0), "BAD");
    EXPECT_FALSE(grid.update());
    EXPECT_EQ(shown, "refused");
    EXPECT_FALSE(grid.hasPendingChanges());
    grid.setKeepRefusedRow(true);
    grid.model()->setData(at(0, 0), "BAD");
    grid.model()->setData(at(0, 2), 7);
    EXPECT_FALSE(grid.update());
    EXPECT_TRUE(grid.hasPendingChanges());
    EXPECT_EQ(grid.cellValue(0, 2), 7);
    // Leaving it for another row is refused while it fails.
    grid.setRow(2);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_TRUE(grid.hasPendingChanges());
    grid.model()->setData(at(0, 0), 100);
    EXPECT_TRUE(grid.update());
    EXPECT_EQ(rows.value(0, 0), 100);
    EXPECT_EQ(rows.value(0, 2), 7);
}

TEST_F(PostGrid, RecordSelectorsMarkTheCurrentRowTheRowBeingEditedAndTheNewRow) {
    grid.setAllowAddNew(true);
    auto marks = [&] {
        QString out;
        for (int r = 0; r < grid.model()->rowCount(); ++r) {
            const QString m = grid.model()->headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
            out += m.isEmpty() ? QStringLiteral(".") : m;
        }
        return out;
    };
    const QString current = QStringLiteral("\u25B8"), editing = QStringLiteral("\u270E");
    grid.setRow(0);
    EXPECT_EQ(marks(), QString(current + "..*"));
    grid.setRow(1);
    EXPECT_EQ(marks(), QString("." + current + ".*"));
    grid.model()->setData(at(1, 2), "11");
    EXPECT_EQ(marks(), QString("." + editing + ".*"));
    grid.cancelUpdate();
    EXPECT_EQ(marks(), QString("." + current + ".*"));
    grid.setRecordSelectorWidth(688);
    EXPECT_EQ(grid.verticalHeader()->width(), twipsToPixelsX(688, &grid));
}

TEST_F(PostGrid, PrintsEveryRowUnderItsPrintCaption) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("grid.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    grid.setPrintCaption("Personnel Post Detail");
    grid.printTo(&printer);
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Personnel Post Detail")) << out.toStdString();
    EXPECT_TRUE(out.contains("03/02/2024"));
    EXPECT_TRUE(out.contains("$20.00"));

    DialogScript script;
    script.cancel();
    EXPECT_FALSE(grid.print());
    EXPECT_EQ(script.last().kind, DialogKind::Print);
}

TEST(XArray, RedimKeepsValuesAndFindsAndSorts) {
    XArray a(1, 3, 0, 1);
    a.setValue(1, 0, "b");
    a.setValue(2, 0, "A");
    a.setValue(3, 0, "c");
    a.setValue(3, 1, 3);
    EXPECT_FALSE(a.setValue(4, 0, "x"));
    EXPECT_TRUE(a.value(0, 0).isNull());
    a.redim(1, 4, 0, 2);
    EXPECT_EQ(a.value(3, 1), 3);
    EXPECT_EQ(a.upperBound(1), 4);
    EXPECT_EQ(a.upperBound(2), 2);
    EXPECT_EQ(a.find(0, "a", 1), 2);
    EXPECT_EQ(a.find(0, "zz", 1), 0);
    a.quickSort(1, 3, 0);
    EXPECT_EQ(a.value(1, 0), "A");
    EXPECT_EQ(a.value(3, 0), "c");
    EXPECT_EQ(a.value(3, 1), 3);
    a.redim(0, -1, 0, 0);
    EXPECT_EQ(a.rowCount(), 0);
}

TEST(GridSelection, MovingTheCurrentRowFromCodeKeepsTheSelectedRows) {
    forms::XArray array(0, 4, 0, 0);
    for (int r = 0; r <= 4; ++r)
        array.setValue(r, 0, r * 10);
    forms::ArrayRowSource rows(&array);
    forms::Grid grid;
    grid.setMultiSelect(true);
    grid.addColumn(QStringLiteral("N"));
    grid.setRowSource(&rows);
    grid.clearSelectedRows();
    grid.selectBookmark(grid.rowBookmark(3));
    grid.selectBookmark(grid.rowBookmark(1));
    const QVariantList selected = grid.selectedBookmarks();
    ASSERT_EQ(selected.size(), 2);
    for (const QVariant& mark : selected)
        ASSERT_TRUE(grid.setBookmark(mark));
    EXPECT_EQ(grid.row(), grid.rowOfBookmark(selected.last()));
    grid.setRow(4);
    grid.setCol(0);
    EXPECT_EQ(grid.selectedBookmarks(), selected);
}

namespace {
// A window whose grid holds nothing but the new row, beside another control to leave it for.
struct OneNewRow : ::testing::Test {
    XArray rows{0, -1, 0, 1};
    formstest::RefusingSource source{&rows};
    QWidget window;
    Grid* grid = new Grid(&window);
    QLineEdit* other = new QLineEdit(&window);
    std::vector<QString> refusals;
    void SetUp() override {
        window.setWindowTitle("Projections");
        grid->addColumn("Name");
        grid->addColumn("Days");
        grid->setRowSource(&source);
        grid->setAllowAddNew(true);
        grid->setGeometry(0, 0, 400, 150);
        other->setGeometry(0, 160, 100, 20);
        QObject::connect(grid, &Grid::writeError, [this](const QString& message, bool& cancel) {
            refusals.push_back(message);
            cancel = true;
        });
        formstest::showActive(&window);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
    }
    // Types a cell through its editor and leaves the editor with the key given.
    void type(int column, const QString& text, Qt::Key leave) {
        grid->setCurrentIndex(grid->model()->index(0, column));
        grid->edit(grid->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, leave);
        QCoreApplication::processEvents(); // the view stores the cell, then the grid the row
    }
};

} // namespace

// The only row of a grid is never left for another, so it is written on Enter, when the focus
// goes elsewhere and before the window closes; a refused row stays with its reason shown.
TEST_F(OneNewRow, IsWrittenOnEnterInACell) {
    type(0, "WEEK", Qt::Key_Tab);
    EXPECT_TRUE(grid->hasPendingChanges());
    type(1, "7", Qt::Key_Return);
    EXPECT_FALSE(grid->hasPendingChanges());
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(rows.value(0, 0), "WEEK");
    EXPECT_EQ(rows.value(0, 1), "7");
}

// Enter in a cell reaches the grid's key handlers once and checks the row once, though the
// editor passes the key on to the grid once it has stored the cell.
TEST_F(OneNewRow, EnterInACellIsOneKeyAndOneCheck) {
    int enters = 0, checks = 0;
    QObject::connect(grid, &Grid::keyDown, [&](int& code, int) { enters += code == 13 ? 1 : 0; });
    QObject::connect(grid, &Grid::beforeUpdate, [&](bool&) { ++checks; });
    type(0, "WEEK", Qt::Key_Tab);
    type(1, "7", Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(rows.value(0, 1), "7");
}

TEST_F(OneNewRow, IsWrittenOnEnterOnTheGrid) {
    grid->model()->setData(grid->model()->index(0, 0), "WEEK");
    ASSERT_TRUE(grid->hasPendingChanges());
    QTest::keyClick(grid, Qt::Key_Enter);
    EXPECT_FALSE(grid->hasPendingChanges());
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_F(OneNewRow, IsWrittenWhenTheFocusLeavesTheGrid) {
    type(0, "WEEK", Qt::Key_Tab);
    ASSERT_TRUE(grid->hasPendingChanges());
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->hasPendingChanges());
    EXPECT_EQ(grid->rowCount(), 1);
    // Going into a cell editor is not leaving.
    grid->setFocus();
    grid->model()->setData(grid->model()->index(0, 1), "3");
    grid->edit(grid->model()->index(0, 1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->hasPendingChanges());
}

TEST_F(OneNewRow, IsWrittenBeforeTheWindowCloses) {
    type(0, "WEEK", Qt::Key_Tab);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(rows.value(0, 0), "WEEK");
}

TEST_F(OneNewRow, ARefusedRowStaysAndClosingAsksWhetherToDropIt) {
    grid->model()->setData(grid->model()->index(0, 0), "BAD");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(refusals, std::vector<QString>{"refused"});
    EXPECT_TRUE(grid->hasPendingChanges());
    EXPECT_EQ(grid->cellValue(0, 0), "BAD");
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(refusals.size(), 2u);
    EXPECT_TRUE(grid->hasPendingChanges());

    DialogScript script;
    script.answer(Answer::No).answer(Answer::Yes);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(grid->hasPendingChanges());
    EXPECT_EQ(script.last().text, "The row could not be saved. Close anyway and lose its changes?");
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(grid->hasPendingChanges());
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST(GridKeys, MenuAcceleratorsPassThroughTheGridAndItsEditor) {
    XArray array(0, 1, 0, 1);
    ArrayRowSource source(&array);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu("&File");
    file->addAction("&Close");
    auto* grid = new Grid;
    grid->addColumn("Name");
    grid->addColumn("Hours");
    grid->setRowSource(&source);
    window.setCentralWidget(grid);
    window.resize(500, 300);
    formstest::showActive(&window);
    // On the grid, and in a cell being edited.
    for (bool editing : {false, true}) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        if (editing) {
            grid->edit(grid->currentIndex());
            ASSERT_NE(QApplication::focusWidget(), grid) << "no editor";
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), file) << (editing ? "editing" : "on the grid");
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QCoreApplication::processEvents();
    }
}

TEST(GridTopRow, SetReadAndSignalledWhenScrolled) {
    XArray array(0, 99, 0, 1);
    for (int r = 0; r < 100; ++r)
        array.setValue(r, 0, r);
    ArrayRowSource source(&array);
    Grid grid;
    grid.resize(300, 200);
    grid.addColumn("n");
    grid.setRowSource(&source);
    grid.show();
    QVector<int> seen;
    QObject::connect(&grid, &Grid::firstRowChanged, [&](int row) { seen << row; });
    EXPECT_EQ(grid.firstRow(), 0);
    grid.setFirstRow(10);
    EXPECT_EQ(grid.firstRow(), 10);
    // The user's scrolling tells the same way.
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_GT(grid.firstRow(), 10);
    grid.setFirstRow(10); // no change, no signal
    grid.setFirstRow(10);
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.front(), 10);
    EXPECT_EQ(seen.back(), 10);
    // Past the last row the grid stops where the rows end.
    grid.setFirstRow(5000);
    EXPECT_LT(grid.firstRow(), 100);
    EXPECT_GT(grid.firstRow(), 50);
    XArray none(0, -1, 0, 1);
    ArrayRowSource empty(&none);
    grid.setRowSource(&empty);
    EXPECT_EQ(grid.firstRow(), 0);
}

// Columns widened to their headings and the texts of their rows, as the rows are drawn: a bold
// row's text is wider, a hidden column stays hidden and a wide column keeps its width.
TEST(GridFit, ColumnsTakeTheWidthTheirHeadingsAndRowsNeed) {
    XArray array(0, 2, 0, 3);
    const char* const cells[3][4] = {
        {"1", "BEAR'S DEN COMPLEX", "x", "hidden text that is long"},
        {"22", "SHORT", "y", "z"},
        {"333", "OPERATIONS SECTION CHIEF", "", ""},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            array.setValue(r, c, QString::fromLatin1(cells[r][c]));
    ArrayRowSource source(&array);
    Grid grid;
    grid.resize(300, 200);
    for (const char* caption : {"Sendra Inc ID", "Name", "Wide", "Hidden"})
        grid.addColumn(caption)->setWidth(150);
    grid.setRowSource(&source);
    grid.setRowStyleHandler([](int row, RowStyle& s) { s.bold = row == 2; });
    grid.column(2)->setWidth(3000);
    grid.column(3)->setVisible(false);
    grid.show();
    const int wide = grid.columnWidth(2);
    grid.fitColumnsToContents();

    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    auto whole = [&](int row, int column) {
        const QModelIndex i = grid.model()->index(row, column);
        QFont f = grid.font();
        if (const QVariant v = grid.model()->data(i, Qt::FontRole); v.isValid()) f = v.value<QFont>();
        const int text = QFontMetrics(f).horizontalAdvance(grid.cellText(row, column));
        return grid.visualRect(i).width() - 2 * margin >= text;
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(whole(r, c)) << r << "," << c;
    // The bold row is the widest of its column.
    QFont bold = grid.font();
    bold.setBold(true);
    EXPECT_GE(grid.columnWidth(1),
              QFontMetrics(bold).horizontalAdvance("OPERATIONS SECTION CHIEF") + 2 * margin);
    // The heading is wider than the numbers under it.
    EXPECT_GE(grid.columnWidth(0), headingWidth(grid.horizontalHeader(), "Sendra Inc ID"));
    EXPECT_EQ(grid.columnWidth(2), wide);
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_EQ(grid.contentWidth(0), headingWidth(grid.horizontalHeader(), "Sendra Inc ID"));
    // Narrowed too, each column is what it needs.
    grid.fitColumnsToContents(true);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.columnWidth(c), grid.contentWidth(c)) << c;
    EXPECT_LT(grid.columnWidth(2), wide);
    EXPECT_TRUE(grid.isColumnHidden(3));
}

// Headings on two lines: a heading of several words breaks at a blank and its column needs
// less room, a one-word heading keeps its line, and every heading still shows whole.
TEST(GridFit, WrappedHeadingsNeedNarrowerColumns) {
    XArray array(0, 0, 0, 1);
    array.setValue(0, 0, QStringLiteral("07/16/2004"));
    array.setValue(0, 1, QStringLiteral("CA"));
    ArrayRowSource source(&array);
    QWidget window;
    auto* grid = new Grid(&window);
    grid->setObjectName("grdSendra");
    grid->addColumn("Mobilization Date")->setWidth(15);
    grid->addColumn("State")->setWidth(15);
    grid->setRowSource(&source);
    window.resize(400, 200);
    grid->resize(400, 200);
    window.show();
    grid->fitColumnsToContents();
    const int oneLine = grid->columnWidth(0), headingHeight = grid->horizontalHeader()->height();

    grid->setHeadingWrap(true);
    grid->column(0)->setWidth(15);
    grid->fitColumnsToContents();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->shownHeading("Mobilization Date"), "Mobilization\nDate");
    EXPECT_EQ(grid->shownHeading("State"), "State");
    EXPECT_EQ(grid->column(0)->caption(), "Mobilization Date");
    EXPECT_LT(grid->columnWidth(0), oneLine);
    EXPECT_GT(grid->horizontalHeader()->height(), headingHeight);
    EXPECT_TRUE(clippedTexts(&window).empty()) << describe(clippedTexts(&window).front()).toStdString();
}

// A row the server refuses as the user moves down from it keeps the cursor, and the highlight
// with it: the cell lit is the cell typed into next.
TEST_F(PostGrid, ARowRefusedAsTheUserMovesDownKeepsTheHighlightOnIt) {
    struct Refusing : ArrayRowSource {
        using ArrayRowSource::ArrayRowSource;
        bool writeRow(int, const RowValues&, QString* error) override {
            *error = "refused";
            return false;
        }
    } refusing{&rows};
    grid.setRowSource(&refusing);
    grid.setKeepRefusedRow(true);
    QObject::connect(&grid, &Grid::writeError, [](const QString&, bool& cancel) { cancel = true; });
    formstest::showActive(&grid);
    grid.setRow(0);
    grid.setCol(2);
    QTest::keyClicks(&grid, "3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    for (const QModelIndex& lit : grid.selectionModel()->selectedIndexes())
        EXPECT_EQ(lit, grid.currentIndex()) << "lit " << lit.row() << "," << lit.column();
    grid.setRowSource(&source);
}
