// The report viewer started alone while the user works in another program's window: its report
// menu, the first window it opens, leaves the keyboard there.

#include "tests/scrivo/viewerdb.h"

#include "scrivo/runstate.h"
#include "scrivo/startup.h"
#include "tests/support/dialogscript.h"
#include "tests/support/startfocus.h"

using namespace scrivo;

namespace {

class StartFocus : public scrivotest::ViewerTest,
                   public ::testing::WithParamInterface<testsupport::StartCase> {};

// The viewer's start once its server box is answered: the report menu, as Main opens it.
QWidget* openMenu() {
    State().gReportNumber = 0;
    return OpenReportForm() ? OpenForm(0) : nullptr;
}

} // namespace

TEST_P(StartFocus, TheMenuTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    testsupport::TestDialogScript script;
    testsupport::expectStartFocus(GetParam(), openMenu);
}

TEST_F(StartFocus, TheMenuTakesTheKeyboardAfterTheServerBox) {
    testsupport::TestDialogScript script;
    testsupport::expectMainTakesKeysAfterItsOwnBox(openMenu);
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocus, testsupport::kStartCases, testsupport::startCaseName);
