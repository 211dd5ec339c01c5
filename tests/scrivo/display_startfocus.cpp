// The report viewer started alone while the user works in another program's window: its report
// menu, the first window it opens, leaves the keyboard there.

#include "tests/scrivo/viewerdb.h"

#include "scrivo/runstate.h"
#include "scrivo/startup.h"
#include "tests/support/dialogscript.h"
#include "tests/support/startfocus.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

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

// Every report's window closes on Escape, as its close box does: only the invoice windows did, and a
// clerk's Escape in Work/Rest Ratio or Crew Roster left the window standing.
TEST_F(StartFocus, EveryReportWindowClosesOnEscape) {
    testsupport::TestDialogScript script;
    int windows = 0;
    for (int number = 1; number < 100; ++number) {
        State().gReportNumber = number;
        if (!OpenReportForm()) continue;
        const QPointer<QWidget> w = OpenForm(number);
        if (!w) continue;
        SCOPED_TRACE(number);
        ++windows;
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        testsupport::pressKey(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&w] { return w.isNull() || !w->isVisible(); }))
            << w->objectName().toStdString() << " stayed";
        if (w) w->close();
    }
    EXPECT_GT(windows, 1);
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocus, testsupport::kStartCases, testsupport::startCaseName);
