// The console started while the user works in another program's window.

#include "corvane/security.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/toolpassword.h"
#include "platform/profile/profile.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/startfocus.h"

#include <QTemporaryDir>

#include <memory>

using namespace keystead;

namespace {

class StartFocus : public ::testing::TestWithParam<testsupport::StartCase> {
protected:
    void SetUp() override { consoletest::signIn(m_dir.path()); }
    void TearDown() override { qunsetenv("CORVANE_DATABASE_DIR"); }
    QTemporaryDir m_dir;
    testsupport::TestDialogScript script;
    std::unique_ptr<frmMain> main;
    QWidget* start() {
        main = std::make_unique<frmMain>();
        main->ShowAtStart();
        return main.get();
    }
};

class StartFocusAfterBox : public StartFocus {};
class LogInFocus : public StartFocus {};

} // namespace

TEST_P(StartFocus, TheMainWindowTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    testsupport::expectStartFocus(GetParam(), [this] { return start(); });
}

// Its log-in comes first: answered, the main window takes the keyboard.
TEST_F(StartFocusAfterBox, TheMainWindowTakesTheKeyboardAfterTheLogIn) {
    testsupport::expectMainTakesKeysAfterItsOwnBox([this] { return start(); });
}

// The log-in, the console's first window at a later start.
TEST_P(LogInFocus, TheLogInTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    // A tool password set: not the first start.
    corvane::Security security;
    security.SetIniPath(profile::settingsFolder());
    ASSERT_TRUE(security.Keystead(QStringLiteral("ember1")));
    ASSERT_FALSE(IsFirstStart());
    testsupport::expectDialogStartFocus(GetParam(), [this] {
        main = std::make_unique<frmMain>();
        EXPECT_FALSE(main->Form_Load()); // the log-in cancelled
    });
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocus, testsupport::kStartCases, testsupport::startCaseName);
INSTANTIATE_TEST_SUITE_P(Start, LogInFocus, testsupport::kStartCases, testsupport::startCaseName);
