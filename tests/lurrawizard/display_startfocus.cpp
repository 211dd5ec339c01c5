// The merge wizard started while the user works in another program's window.

#include "lurrawizard/wizard.h"
#include "tests/lurrawizard/windowfixture.h"
#include "tests/support/dialogscript.h"
#include "tests/support/startfocus.h"

#include <memory>

using namespace lurra;

namespace {

class StartFocus : public lurratest::WindowTest,
                   public ::testing::WithParamInterface<testsupport::StartCase> {
protected:
    // The fixture owns the wizard because start() hands out a bare pointer, which has to stay
    // valid until expectStartFocus() has finished with the window.
    std::unique_ptr<Wizard> wizard;
    QWidget* start() {
        Wizard::Options o;
        o.programFolder = context.programFolder;
        o.workFolder = work.path();
        wizard = std::make_unique<Wizard>(o);
        wizard->showAtStart();
        return wizard.get();
    }
    // The wizard is closed and destroyed before the base fixture is torn down, since its options
    // came from that fixture's context and work folder. A case that ended before start() ran has
    // no wizard, hence the null test.
    void TearDown() override {
        forms::DialogScript script;
        if (wizard) wizard->close();
        wizard.reset();
        lurratest::WindowTest::TearDown();
    }
};

} // namespace

TEST_P(StartFocus, TheWizardTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    testsupport::expectStartFocus(GetParam(), [this] { return start(); });
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocus, testsupport::kStartCases, testsupport::startCaseName);
