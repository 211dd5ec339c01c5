// Dragging a control with the mouse and dropping it on another.
#include "platform/forms/dragdrop.h"
#include "platform/forms/grid.h"
#include "platform/forms/twips.h"

#include "formstest.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace forms;

namespace {

// One drag event as a target's handler received it. The source is only compared and never
// followed, since a test may have deleted that control by the time the list is read.
struct Seen {
    QString event; // "drop", "enter", "over", "leave"
    QString target;
    QWidget* source = nullptr;
    QVariant data;
    // The point within the target, in twips and not pixels.
    double x = 0, y = 0;
};

// A bar above a grid and a plain label; the grid and the form's panel take drops.
struct DragForm {
    // Parent of the controls below, which it deletes with itself; the plain pointers own nothing.
    QWidget form;
    QFrame* bar;
    Grid* grid;
    QFrame* panel;
    QLabel* plain;
    std::vector<Seen> seen;

    // The handlers keep a pointer to this object, so a DragForm must stay where it was built and
    // not be copied.
    DragForm() {
        form.resize(500, 400);
        bar = new QFrame(&form);
        bar->setObjectName("Splitter");
        bar->setGeometry(0, 0, 500, 6);
        grid = new Grid(&form);
        grid->setObjectName("grid");
        grid->setGeometry(0, 10, 500, 200);
        panel = new QFrame(&form);
        panel->setObjectName("panel");
        panel->setGeometry(0, 220, 300, 100);
        plain = new QLabel("no drops", &form);
        plain->setGeometry(320, 220, 150, 100);
        // The casts give both list items one type, without which the loop's list could not be
        // deduced. The plain label is left out and so takes no drops.
        for (QWidget* t : {static_cast<QWidget*>(grid), static_cast<QWidget*>(panel)}) {
            onDragDrop(t, [this, t](const Drag& d, double x, double y) {
                seen.push_back({"drop", t->objectName(), d.source, d.data, x, y});
            });
            onDragOver(t, [this, t](const Drag& d, double x, double y, DragState s) {
                // Indexed by the value of DragState, so the names must stay in the enum's order: 0
                // enter, 1 leave, 2 over.
                const char* names[] = {"enter", "leave", "over"};
                seen.push_back({names[static_cast<int>(s)], t->objectName(), d.source, d.data, x, y});
            });
        }
        formstest::showActive(&form);
    }

    // Leaves out source, data and point, so that a whole drag can be compared as one list such as
    // enter:grid, drop:grid.
    QStringList events() const {
        QStringList out;
        for (const Seen& s : seen)
            out << s.event + ":" + s.target;
        return out;
    }
};

} // namespace

TEST(DragDrop, AnAutomaticControlDraggedOverAGridDropsThereWithThePointInTheGrid) {
    DragForm f;
    setDragMode(f.bar, DragMode::Automatic);
    EXPECT_EQ(dragMode(f.bar), DragMode::Automatic);

    // The press alone starts the drag; the pointer need not move first.
    QTest::mousePress(f.bar, Qt::LeftButton, {}, QPoint(100, 3));
    ASSERT_TRUE(isDragging());
    EXPECT_EQ(currentDrag().source, f.bar);
    // Over the grid's cells: the grid itself is the target.
    QWidget* cells = f.grid->viewport();
    // The events reach the viewport, a child of the grid, and the target is found by going up to
    // the parent that takes drops. The first move enters, the second is over, the release drops.
    QTest::mouseMove(cells, QPoint(40, 30));
    QTest::mouseMove(cells, QPoint(50, 60));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, QPoint(50, 60));

    EXPECT_FALSE(isDragging());
    ASSERT_EQ(f.events(), QStringList({"enter:grid", "over:grid", "drop:grid"}));
    const Seen& drop = f.seen.back();
    EXPECT_EQ(drop.source, f.bar);
    // An automatic drag has no code to give it data, so the value is invalid.
    EXPECT_FALSE(drop.data.isValid());
    // The viewport starts below the grid's top edge, so y = 60 in it is a larger y in the grid.
    // Handlers must get the grid's figure.
    const QPoint inGrid = cells->mapTo(f.grid, QPoint(50, 60));
    EXPECT_EQ(drop.x, pixelsToTwipsX(inGrid.x(), f.grid));
    EXPECT_EQ(drop.y, pixelsToTwipsY(inGrid.y(), f.grid));
    EXPECT_GT(inGrid.y(), 60); // below the cells' top, not the viewport's coordinates
}

TEST(DragDrop, MovingBetweenTargetsLeavesOneAndEntersTheOther) {
    DragForm f;
    setDragMode(f.bar, DragMode::Automatic);
    QTest::mousePress(f.bar, Qt::LeftButton, {}, QPoint(10, 3));
    QTest::mouseMove(f.grid->viewport(), QPoint(10, 10));
    QTest::mouseMove(f.panel, QPoint(10, 10));
    // The panel is left even though the label is no target and records nothing itself.
    QTest::mouseMove(f.plain, QPoint(10, 10));
    // Released over a control that takes no drops: nothing is dropped anywhere.
    QTest::mouseRelease(f.plain, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.events(), QStringList({"enter:grid", "leave:grid", "enter:panel", "leave:panel"}));
    EXPECT_FALSE(isDragging());
}

TEST(DragDrop, EscapeCancelsTheDrag) {
    DragForm f;
    setDragMode(f.bar, DragMode::Automatic);
    QTest::mousePress(f.bar, Qt::LeftButton, {}, QPoint(10, 3));
    QTest::mouseMove(f.panel, QPoint(10, 10));
    // The key goes to the form, which is neither source nor target, and still ends the drag.
    QTest::keyClick(&f.form, Qt::Key_Escape);
    EXPECT_FALSE(isDragging());
    // The button comes up after the cancel, as it would in use, and must not drop.
    QTest::mouseRelease(f.panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.events(), QStringList({"enter:panel", "leave:panel"}));
}

TEST(DragDrop, DragModeDecidesWhetherAPressStartsADrag) {
    DragForm f;
    auto* button = new QPushButton("Go", &f.form);
    button->setGeometry(320, 340, 80, 30);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    // Manual (the default): a click is a click.
    EXPECT_EQ(dragMode(button), DragMode::Manual);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(isDragging());

    // Automatic: the press starts a drag, the button never sees it.
    setDragMode(button, DragMode::Automatic);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(isDragging());
    // No move came before, so the release itself finds the panel under the pointer: a drop with no
    // enter ahead of it.
    QTest::mouseRelease(f.panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(f.events(), QStringList({"drop:panel"}));
    EXPECT_EQ(f.seen[0].source, button);

    // Back to manual.
    setDragMode(button, DragMode::Manual);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(isDragging());
}

TEST(DragDrop, ACodeStartedDragCarriesItsDataToTheDrop) {
    DragForm f;
    // A grid dragging one of its rows onto the panel, the button held since the press.
    QTest::mousePress(f.grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Code starts this drag while the button is down, so the release that follows is what drops
    // it.
    beginDrag(f.grid, QVariant(42));
    EXPECT_EQ(currentDrag().data, QVariant(42));
    QTest::mouseMove(f.panel, QPoint(30, 40));
    QTest::mouseRelease(f.panel, Qt::LeftButton, {}, QPoint(30, 40));
    ASSERT_EQ(f.events(), QStringList({"enter:panel", "drop:panel"}));
    EXPECT_EQ(f.seen[1].source, f.grid);
    EXPECT_EQ(f.seen[1].data, QVariant(42));
    EXPECT_EQ(f.seen[1].x, pixelsToTwipsX(30, f.panel));
    EXPECT_EQ(f.seen[1].y, pixelsToTwipsY(40, f.panel));

    // endDrag drops where the pointer last was; cancelDrag drops nothing.
    struct Case {
        // A plain function pointer is enough, as both calls take nothing and act on the one
        // current drag.
        void (*end)();
        QStringList events;
    };
    const Case cases[] = {
        {endDrag, {"enter:panel", "drop:panel"}},
        {cancelDrag, {"enter:panel", "leave:panel"}},
    };
    for (const Case& c : cases) {
        f.seen.clear();
        QTest::mousePress(f.plain, Qt::LeftButton);
        beginDrag(f.bar, QVariant("row"));
        QTest::mouseMove(f.panel, QPoint(5, 5));
        c.end();
        EXPECT_FALSE(isDragging());
        // The drag is over, but the button is still held from the press. This lets it up for the
        // next pass and must add no event.
        QTest::mouseRelease(f.plain, Qt::LeftButton);
        EXPECT_EQ(f.events(), c.events);
    }
}

TEST(DragDrop, TheDragIconIsThePointerOnlyWhileDragging) {
    DragForm f;
    setDragMode(f.bar, DragMode::Automatic);
    setDragIcon(f.bar, QCursor(Qt::SizeVerCursor));
    // The override cursor is shared by the whole application, so it has to be unset before the
    // drag for the checks to mean anything.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mousePress(f.bar, Qt::LeftButton, {}, QPoint(10, 3));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    QTest::mouseRelease(f.panel, Qt::LeftButton, {}, QPoint(5, 5));
    // An override left behind would keep the drag's pointer over all windows.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(DragDrop, ASourceDestroyedWhileDraggedDropsNothing) {
    DragForm f;
    auto* doomed = new QFrame(&f.form);
    doomed->setGeometry(400, 340, 50, 20);
    QTest::mousePress(f.plain, Qt::LeftButton);
    beginDrag(doomed);
    QTest::mouseMove(f.panel, QPoint(5, 5));
    // Deleting the source ends the drag at once: the panel is told the drag has left, and no later
    // drop can hand out a pointer to the dead control.
    delete doomed;
    EXPECT_FALSE(isDragging());
    QTest::mouseRelease(f.panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.events(), QStringList({"enter:panel", "leave:panel"}));
}
