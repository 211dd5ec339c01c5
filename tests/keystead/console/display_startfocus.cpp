// The console started while the user works in another program's window.

#include "keystead/console/frmmain.h"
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

} // namespace

TEST_P(StartFocus, TheMainWindowTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    testsupport::expectStartFocus(GetParam(), [this] { return start(); });
}

// Its log-in comes first: answered, the main window takes the keyboard.
TEST_F(StartFocusAfterBox, TheMainWindowTakesTheKeyboardAfterTheLogIn) {
    testsupport::expectMainTakesKeysAfterItsOwnBox([this] { return start(); });
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocus, testsupport::kStartCases, testsupport::startCaseName);
