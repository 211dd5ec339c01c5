// The wait box on a real X display: its callers go straight on to a long step that turns no
// event loop, so the box must be drawn on the screen by the time it is shown, not later.

#include "corvane/waitbox.h"
#include "tests/support/testdisplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QThread>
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
