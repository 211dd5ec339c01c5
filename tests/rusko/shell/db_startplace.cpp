// The main window as a user's start-up opens it on a real X display, the window manager's
// title bar and frame included: all of it on the screen, and the keyboard left where the user
// types on.
#include "platform/forms/twips.h"
#include "tests/rusko/shell/formsfixture.h"
#include "tests/support/startfocus.h"

#include <QApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

namespace ruskotest {
namespace {

using StartPlaceTest = FormsTest;

TEST_F(StartPlaceTest, TheMainWindowOpensWhollyOnTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X display";
    // The fixture's window is resized for the other tests; this one is started as a user starts it.
    main.reset();
    corvane::Security().CloseDBConn();
    main = rusko::StartRusko();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const QRect screen = main->screen()->availableGeometry();
    // The window manager frames the window, then places it.
    const bool onScreen = QTest::qWaitFor(
        [&] {
            return !main->windowHandle()->frameMargins().isNull() && screen.contains(main->frameGeometry());
        },
        5000);
    EXPECT_TRUE(onScreen) << "frame " << main->frameGeometry().x() << "," << main->frameGeometry().y() << " "
                          << main->frameGeometry().width() << "x" << main->frameGeometry().height()
                          << " on a screen of " << screen.width() << "x" << screen.height();
    QStatusBar* status = main->statusBar();
    const QRect bar(status->mapToGlobal(QPoint(0, 0)), status->size());
    EXPECT_TRUE(screen.contains(bar)) << "the status bar ends at " << bar.bottom();
    // The view's height follows the window as the window manager sized it.
    EXPECT_EQ(rusko::State().gViewHeight, forms::pixelsToTwipsY(main->area()->height(), main.get()));
}

class StartFocusTest : public FormsTest, public ::testing::WithParamInterface<testsupport::StartCase> {};

TEST_P(StartFocusTest, TheMainWindowTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    main.reset();
    corvane::Security().CloseDBConn();
    testsupport::TestDialogScript script;
    testsupport::expectStartFocus(GetParam(),
                                  [this]() -> QWidget* { return (main = rusko::StartRusko()).get(); });
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocusTest, testsupport::kStartCases, testsupport::startCaseName);

} // namespace
} // namespace ruskotest
