// The wait box on a real X display: its callers go straight on to a long step that turns no
// event loop, so the box must be drawn on the screen by the time it is shown, not later.

#include "corvane/waitbox.h"
#include "platform/forms/dialogs.h"
#include "tests/support/testdisplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

TEST(WaitBoxOnScreen, IsDrawnWhenShownThoughTheCallerTurnsNoEventLoop) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    corvane::showWaitBox(QStringLiteral("The local database server is being prepared. The first start takes "
                                        "a while, please wait..."));
    QWidget* box = corvane::waitBox();
    ASSERT_NE(box, nullptr);
    // The long step: the process is busy, nothing of Qt runs.
    QThread::msleep(300);
    EXPECT_LT(testsupport::blackShareOnScreen(box), 0.2) << "the box is on the screen unpainted";
    corvane::hideWaitBox();
}

// A box that comes while the wait box is up (a row that could not be saved) is not covered by it:
// the wait box steps aside while the box waits for its answer and comes back for the rest of the
// step.
TEST(WaitBoxOnScreen, StepsAsideWhileABoxWaitsForItsAnswer) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    corvane::showWaitBox(QStringLiteral("Saving New Resources Please Wait..."));
    bool answered = false;
    bool waitBoxShownOverIt = true;
    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                box = QApplication::activeModalWidget();
                return box && QApplication::activeWindow() == box;
            },
            15000);
        if (!box) return;
        waitBoxShownOverIt = corvane::waitBox() && corvane::waitBox()->isVisible();
        QTest::keyClick(box, Qt::Key_Return);
        answered = true;
    });
    forms::msgBox(QStringLiteral("Unable To Save Resource Records"), forms::Buttons::OK,
                  forms::Icon::Information, QStringLiteral("Add New Resource"));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(waitBoxShownOverIt);
    ASSERT_NE(corvane::waitBox(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return corvane::waitBox()->isVisible(); }, 15000));
    corvane::hideWaitBox();
}
