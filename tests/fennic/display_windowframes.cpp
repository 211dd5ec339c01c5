// Every window of the cost-accounting program opened through its window manager on a real
// display, beside windows that are not maximised: each stands in a frame of its own, with
// its title bar, inside the main window's area.

#define FENNIC_NO_MAIN
#include "fennic/main.cpp"

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/twips.h"
#include "tests/fennic/programwindows.h"
#include "tests/fennic/reports/reportfixture.h"
#include "tests/support/maximisedsweep.h"
#include "tests/support/userkeys.h"
#include "tests/support/windowwalk.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace fennic;

namespace {

class WindowFrames : public fennictest::ProgramOnScreen {
protected:
    // Resources opened from the menu and maximised: `frame` holds it.
    void maximiseResources() {
        ASSERT_NO_FATAL_FAILURE(openResources());
        frame = qobject_cast<QMdiSubWindow*>(resources->parentWidget());
        ASSERT_NE(frame, nullptr);
        frame->showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->isMaximized(); }));
    }
    QMdiSubWindow* frame = nullptr;
};

// Where the window stands as it shows now; empty when in its own frame inside the area.
QString frameFault(QWidget* w, const QMdiArea* area) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub) return QStringLiteral("no frame of its own");
    if (sub->mdiArea() != area) return QStringLiteral("a frame outside the main window's area");
    if (!sub->isVisible() || !w->isVisible()) return QStringLiteral("not shown");
    if (sub->isMaximized() || sub->isMinimized())
        return QStringLiteral("no title bar: maximised or minimised");
    if (!sub->geometry().contains(w->geometry().translated(sub->pos())))
        return QStringLiteral("larger than its frame");
    return {};
}

} // namespace

TEST_F(WindowFrames, EveryWindowOpensInItsFrameBesideOthersNotMaximised) {
    // Boxes a window shows as it opens take their escape answer; the window still gets its frame.
    forms::DialogScript script([](const QString&) {});
    const QMdiArea* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QStringList offenders;
    for (const QString& tag : clsWindow::RegisteredTags()) {
        // The windows already open are in frames, none maximised.
        for (QMdiSubWindow* other : area->subWindowList())
            if (other->isMaximized()) other->showNormal();
        QWidget* w = clsWindow::instance().ShowTag(tag);
        if (!w) {
            offenders << tag + QStringLiteral(": opened nothing");
            continue;
        }
        QApplication::processEvents();
        if (const QString fault = frameFault(w, area); !fault.isEmpty())
            offenders << tag + QStringLiteral(": ") + fault;
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// A window chosen from the menu while the one in front is maximised opens maximised over it and
// fills the area, also after a window opened and closed between: Resources maximised, SQL Query
// opened and left with its Exit, then Divisions.
TEST_F(WindowFrames, AWindowOpenedOverAMaximisedOneFillsTheArea) {
    forms::DialogScript script([](const QString&) {});
    ASSERT_NO_FATAL_FAILURE(maximiseResources());
    QMenuBar* bar = main->menuBar();

    testsupport::clickMenu(bar, {"Utilities", "Database Tools", "SQL Query..."});
    QWidget* sql = clsWindow::instance().OpenWindow("SQL");
    ASSERT_NE(sql, nullptr);
    QTest::mouseClick(sql->findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !clsWindow::instance().OpenWindow("SQL"); }));

    testsupport::clickMenu(bar, {"Edit", "Divisions..."});
    QWidget* divisions = clsWindow::instance().OpenWindow("Division");
    ASSERT_NE(divisions, nullptr);
    QApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(divisions->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    const QStringList offenders = testsupport::offendersNow(divisions, "Division");
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// A window of one size chosen while the one in front is maximised opens at its size over it, and
// the maximised one stays so, behind it and after it: Resources maximised, Daily Record Locking
// opened, Resources clicked, Daily Record Locking picked from the Window List and left with its
// Cancel.
TEST_F(WindowFrames, AWindowOfOneSizeLeavesTheMaximisedOneMaximised) {
    forms::DialogScript script([](const QString&) {});
    ASSERT_NO_FATAL_FAILURE(maximiseResources());
    QMenuBar* bar = main->menuBar();

    testsupport::clickMenu(bar, {"Utilities", "Daily Record Locking..."});
    QWidget* locking = clsWindow::instance().OpenWindow("Locking");
    ASSERT_NE(locking, nullptr);
    QApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(locking->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(main->findChild<QMdiArea*>()->activeSubWindow(), sub);
    EXPECT_TRUE(frame->isMaximized()) << "Resources behind Daily Record Locking";

    // Back to Resources with a click in it, then Daily Record Locking again from the Window List.
    QTest::mouseClick(resources, Qt::LeftButton, {}, QPoint(resources->width() / 2, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->findChild<QMdiArea*>()->activeSubWindow() == frame; }));
    testsupport::clickMenu(bar, {"Window List", "Daily Record Locking"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->findChild<QMdiArea*>()->activeSubWindow() == sub; }));
    QApplication::processEvents();
    EXPECT_FALSE(sub->isMaximized()) << "Daily Record Locking from the Window List";
    EXPECT_TRUE(frame->isMaximized()) << "Resources behind Daily Record Locking from the Window List";

    QTest::mouseClick(locking->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !clsWindow::instance().OpenWindow("Locking"); }));
    QApplication::processEvents();
    EXPECT_TRUE(frame->isMaximized()) << "Resources after Daily Record Locking";
}

// Every window of one size opened while Resources is maximised stands at its size in front of it,
// the keyboard in it, and closed gives the front back to Resources, still maximised.
TEST_F(WindowFrames, EveryWindowOfOneSizeStandsOverTheMaximisedOne) {
    forms::DialogScript script([](const QString&) {});
    script.allowUnused();
    ASSERT_NO_FATAL_FAILURE(maximiseResources());
    std::vector<testsupport::ChildOpening> windows;
    for (const QString& tag : clsWindow::RegisteredTags())
        if (tag != QLatin1String("Resource"))
            windows.push_back({tag, [tag] { return clsWindow::instance().ShowTag(tag); }});
    const QStringList offenders =
        testsupport::oneSizeOverMaximised(main->findChild<QMdiArea*>(), frame, windows);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// Daily Record Locking closed while an earlier build had maximised it kept the area's size and the
// maximised state: it opens at its own size all the same, at the place kept.
TEST_F(WindowFrames, AWindowOfOneSizeOpensAtItsSizeWhateverSizeWasKept) {
    forms::DialogScript script([](const QString&) {});
    // Top, left, height and width in twips, then the state (2 maximised).
    const struct {
        const char* kept;
        QPoint place;
    } cases[] = {{"0,0,11000,19000,2", {0, 0}}, {"300,600,11000,19000,0", {600, 300}}};
    for (const auto& c : cases) {
        Settings().WriteString("WINDOWS", "Locking", c.kept);
        testsupport::clickMenu(main->menuBar(), {"Utilities", "Daily Record Locking..."});
        QWidget* locking = clsWindow::instance().OpenWindow("Locking");
        ASSERT_NE(locking, nullptr);
        QApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(locking->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_FALSE(sub->isMaximized()) << c.kept;
        EXPECT_EQ(sub->contentsRect().size(), locking->size()) << c.kept;
        EXPECT_EQ(sub->pos(), forms::twipsToPixels(QRect(c.place, QSize(15, 15))).topLeft()) << c.kept;
        QTest::mouseClick(locking->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return !clsWindow::instance().OpenWindow("Locking"); }));
    }
}

// Escape pressed in every window as it opens, its focus where the window put it: the window
// closes (Rates and Daily Record Locking stayed), unless Escape presses another of its buttons
// or the window has no button Escape presses.
TEST_F(WindowFrames, EscapeClosesEveryWindowWhoseCancelIsItsClose) {
    const QStringList escapeIsNotClose = {
        // Another button: Agency's Exit is not its cancel button; Options' is Apply, the
        // projection's Preview, the total graphs' Refresh.
        "Agency", "Options", "Projection", "ProjectionTotalCost", "TotalCost",
        // No cancel button.
        "AircraftTotalGallons", "Cost", "CostByDate", "CostPreGallon", "DivisionCost", "FlightCost",
        "GallonsPerHour", "Narrative", "Obligation", "ProjectionDailyCost", "RateArea", "Resource", "SQL",
        "TotalHours"};
    forms::DialogScript script([](const QString&) {});
    script.allowUnused();
    QStringList offenders;
    for (const QString& tag : clsWindow::RegisteredTags()) {
        if (escapeIsNotClose.contains(tag)) continue;
        QPointer<QWidget> w = clsWindow::instance().ShowTag(tag);
        if (!w) {
            offenders << tag + QStringLiteral(": opened nothing");
            continue;
        }
        if (!QTest::qWaitFor([&] {
                const QWidget* focus = QApplication::focusWidget();
                return !w || (focus && (focus == w || w->isAncestorOf(focus)));
            })) {
            offenders << tag + QStringLiteral(": no focus in it");
        } else {
            testsupport::pressKey(Qt::Key_Escape);
            if (!QTest::qWaitFor([&] { return !clsWindow::instance().OpenWindow(tag); }))
                offenders << tag + QStringLiteral(": stays open");
        }
        for (QWidget* open : clsWindow::instance().OpenWindows())
            open->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}
