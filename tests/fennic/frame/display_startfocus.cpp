// Fennic started while the user works in another program's window.

#define FENNIC_NO_MAIN
#include "fennic/main.cpp"

#include "fennic/frame/mainwindow.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/startfocus.h"

using namespace fennic;
using fennictest::FrameDb;

namespace {

// The program's windows as it registers them: its first child window opens at the start.
class StartFocus : public FrameDb, public ::testing::WithParamInterface<testsupport::StartCase> {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
                "(1, 'Bear Ridge', 'OR-DEF-001', '2024-07-01')");
        RegisterProgramWindows();
    }
};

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
