// The program started while the user works in another program's window: its main window leaves
// the keyboard there, and takes it when the user waited for it.

#include "fennic/frame/mainwindow.h"
#include "platform/forms/startfocus.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testdisplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

using namespace fennic;
using fennictest::FrameDb;

namespace {

struct StartCase {
    const char* name;
    bool typesOnElsewhere; // keys into the other program after the start, before the window opens
    bool mainTakesKeys;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartFocus : public FrameDb, public ::testing::WithParamInterface<StartCase> {};

} // namespace

TEST_P(StartFocus, TheMainWindowTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    const StartCase& c = GetParam();
    Settings().SetFileName(SettingsFilePath());
    Settings().WriteString("SETTINGS", "SERVER", "(local)");
    Settings().WriteString("SETTINGS", "CATALOG", db.name());
    testsupport::OtherProgramWindow other;
    ASSERT_TRUE(other.hasKeyboard()) << "the other program's window did not get the keyboard";
    other.type(3);
    // The user starts the program, from the other window's keys.
    forms::noteKeyboardAtStart();
    if (c.typesOnElsewhere) other.type(4);
    // A pause longer than the window manager's own guard for a user typing that very moment.
    QTest::qWait(1000);
    testsupport::TestDialogScript script;
    frmMDIFennic* main = StartApplicationReported();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    // The window manager's answer to the new window.
    QTest::qWait(300);
    other.type(5);
    QTest::qWait(100);
    const int keptTyping = c.typesOnElsewhere ? 3 + 4 + 5 : 3;
    if (c.mainTakesKeys) {
        EXPECT_EQ(other.keysGot(), 3) << "the keys typed after the window opened went to the other program";
        EXPECT_TRUE(QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, 2000));
    } else {
        EXPECT_EQ(other.keysGot(), keptTyping) << "the main window took the keys typed in the other program";
        EXPECT_TRUE(other.hasKeyboard());
        EXPECT_NE(QApplication::activeWindow(), main);
    }
    main->close();
    UseConnection(nullptr, {}, {});
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocus,
                         ::testing::Values(StartCase{"UserTypesOnInAnotherProgram", true, false},
                                           StartCase{"UserWaits", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });
