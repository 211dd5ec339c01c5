// Check-in started while the user works in another program's window.

#include "tests/support/startfocus.h"
#include "tests/tovan/frame/framedb.h"

using namespace tovan;

namespace {

class StartFocus : public tovantest::FrameDbTest,
                   public ::testing::WithParamInterface<testsupport::StartCase> {};

} // namespace

TEST_P(StartFocus, TheMainWindowTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    testsupport::TestDialogScript script;
    testsupport::expectStartFocus(GetParam(),
                                  []() -> QWidget* { return StartProgram() ? MainForm() : nullptr; });
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocus, testsupport::kStartCases, testsupport::startCaseName);
