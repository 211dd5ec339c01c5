// A grid's pop-up menu on a real X display, opened as its window opens it on a right click: the
// keyboard's menu key and Shift+F10 open it too, at the current cell, and its items are chosen by
// the arrows and Enter (a crew's postings copied to its members without a mouse).

#include "platform/forms/grid.h"
#include "platform/forms/rowsource.h"

#include "formstest.h"
#include "tests/support/userkeys.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace forms;
using testsupport::pressKey;

TEST(GridMenu, TheMenuKeyOpensTheRightClickMenuAtTheCurrentCell) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"Menu", Qt::Key_Menu, Qt::NoModifier}, {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XArray rows{0, 2, 0, 0};
        ArrayRowSource source{&rows};
        for (int r = 0; r < 3; ++r)
            rows.setValue(r, 0, QStringLiteral("12/%1/2026").arg(17 + r));
        source.setFieldNames({"ActivityDT"});
        Grid grid;
        grid.addColumn("Date", "ActivityDT");
        grid.setRowSource(&source);
        grid.resize(400, 300);
        QMenu menu;
        QAction* copy = menu.addAction("Copy Selected Postings");
        int rightUps = 0;
        bool copied = false;
        QObject::connect(copy, &QAction::triggered, [&] { copied = true; });
        QObject::connect(&grid, &Grid::mouseUp, [&](int button, int, double, double) {
            if (button != 2) return;
            ++rightUps;
            menu.popup(grid.menuPoint());
        });
        formstest::showActive(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        grid.setRow(1);
        pressKey(c.key, c.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 15000)) << "no menu opened";
        EXPECT_EQ(rightUps, 1);
        const QRect cell(grid.viewport()->mapToGlobal(grid.visualRect(grid.model()->index(1, 0)).topLeft()),
                         grid.visualRect(grid.model()->index(1, 0)).size());
        EXPECT_TRUE(cell.contains(menu.geometry().topLeft()))
            << "the menu opened at " << menu.geometry().x() << "," << menu.geometry().y()
            << ", the cell is at " << cell.x() << "," << cell.y();
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return copied; }, 15000)) << "the item was not chosen";
        EXPECT_FALSE(menu.isVisible());
    }
}
