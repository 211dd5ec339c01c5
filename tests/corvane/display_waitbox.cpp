// The wait box on a real X display: its callers go straight on to a long step that turns no
// event loop, so the box must be drawn on the screen by the time it is shown, not later.

#include "corvane/waitbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The share of a window's pixels on the screen that are black: an unpainted X window shows black.
double blackShare(QWidget* window) {
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    if (shot.isNull() || shot.width() == 0) return 1.0;
    qint64 black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 16) ++black;
    return double(black) / (qint64(shot.width()) * shot.height());
}

} // namespace

TEST(WaitBoxOnScreen, IsDrawnWhenShownThoughTheCallerTurnsNoEventLoop) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    corvane::showWaitBox(QStringLiteral("The local database server is being prepared. The first start takes "
                                        "a while, please wait..."));
    QWidget* box = corvane::waitBox();
    ASSERT_NE(box, nullptr);
    // The long step: the process is busy, nothing of Qt runs.
    QThread::msleep(300);
    EXPECT_LT(blackShare(box), 0.2) << "the box is on the screen unpainted";
    corvane::hideWaitBox();
}
