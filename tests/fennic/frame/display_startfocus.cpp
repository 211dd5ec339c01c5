// Fennic started while the user works in another program's window.

#include "fennic/frame/mainwindow.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/startfocus.h"

using namespace fennic;
using fennictest::FrameDb;

namespace {

class StartFocus : public FrameDb, public ::testing::WithParamInterface<testsupport::StartCase> {};

} // namespace

TEST_P(StartFocus, TheMainWindowTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    Settings().SetFileName(SettingsFilePath());
    Settings().WriteString("SETTINGS", "SERVER", "(local)");
    Settings().WriteString("SETTINGS", "CATALOG", db.name());
    testsupport::TestDialogScript script;
    frmMDIFennic* main = nullptr;
    testsupport::expectStartFocus(GetParam(),
                                  [&main]() -> QWidget* { return main = StartApplicationReported(); });
    if (main) main->close();
    UseConnection(nullptr, {}, {});
}

TEST_F(FrameDb, TheMainWindowTakesTheKeyboardAfterTheProgramsOwnBox) {
    Settings().SetFileName(SettingsFilePath());
    Settings().WriteString("SETTINGS", "SERVER", "(local)");
    Settings().WriteString("SETTINGS", "CATALOG", db.name());
    testsupport::TestDialogScript script;
    frmMDIFennic* main = nullptr;
    testsupport::expectMainTakesKeysAfterItsOwnBox(
        [&main]() -> QWidget* { return main = StartApplicationReported(); });
    if (main) main->close();
    UseConnection(nullptr, {}, {});
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocus, testsupport::kStartCases, testsupport::startCaseName);
