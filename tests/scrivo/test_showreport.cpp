// Showing and printing a prepared report: the two report windows, each replaced by the next
// report of its number; the direct print; the print button.

#include "platform/report/viewer.h"
#include "scrivo/getsql.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"
#include "tests/scrivo/viewerdb.h"
#include "tests/support/dialogscript.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace scrivo;
using scrivotest::ViewerTest;

namespace {
// Holds the least data that a report can show: one incident, one crew, one person and one
// commissary debit. The name Able, Ann is what the print test looks for.
class ShowTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'Bear Ridge', "
             "'OR-DEF-001');"
             "INSERT INTO resources (resourceid, incidentid, name, requestnumber) VALUES (100, 1, 'Crew 7', "
             "'C-7');"
             "INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES (1000, 100, 'Ann', "
             "'Able');"
             "INSERT INTO personsdebit (personsdebitid, personid, activitydt, amt) VALUES (1, 1000, "
             "'2024-07-02', 12.5)");
        State().gIncidentID = 1;
    }
    // Leaves the finished report in the run state, where ShowReport takes it up.
    void prepare(int number) {
        State().gReportNumber = number;
        ASSERT_TRUE(GetSQL(0));
    }
    // Counts only visible top-level windows, as a closed window may exist until Qt deletes it.
    int openWindows(const QString& name) {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible()) ++n;
        return n;
    }
};
} // namespace

TEST_F(ShowTest, EachPreviewReplacesTheWindowOfItsNumber) {
    testsupport::TestDialogScript script;
    prepare(2);
    ShowReport(true, 1);
    // The first window still shows report 2 at this point; the same window number is used again on
    // purpose.
    prepare(11);
    ShowReport(true, 1);
    // Lets pending window events run before the windows are counted.
    QApplication::processEvents();
    EXPECT_EQ(openWindows("frmViewRpt"), 1);
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Equipment Management");
    EXPECT_EQ(ViewerWindow(1)->viewer()->objectName(), "CRViewer91");
    EXPECT_EQ(ViewerWindow(1)->viewer()->zoom(), 100);
    // Each window keeps the run state its report was prepared from, here that of the second
    // report.
    EXPECT_EQ(ViewerContext(1)->gReportNumber, 11);

    // The second window: its own caption, below a top margin.
    State().gReportTitle2 = QStringLiteral("Companion");
    // The second window takes its caption from gReportTitle2, which is set before the report is
    // shown.
    prepare(2);
    ShowReport(true, 2);
    ASSERT_NE(ViewerWindow(2), nullptr);
    EXPECT_EQ(ViewerWindow(2)->objectName(), "frmViewRpt2");
    EXPECT_EQ(ViewerWindow(2)->viewer()->objectName(), "CRViewer92");
    EXPECT_EQ(ViewerWindow(2)->windowTitle(), "Companion");
    EXPECT_GT(ViewerWindow(2)->viewer()->y(), 0);
    // Opening the second window leaves the first one open.
    EXPECT_EQ(openWindows("frmViewRpt"), 1);

    // Numbers other than 1 and 2 show and print nothing.
    for (int viewer : {0, 3})
        ShowReport(true, viewer);
    // An unknown window number must also leave the existing window alone.
    EXPECT_NE(ViewerWindow(1), nullptr);
    // Holds for the whole test: a preview by itself sends nothing to the printer.
    EXPECT_TRUE(printer->jobs().isEmpty());
    EXPECT_TRUE(script.shown().empty());
}

// The preview shows its page across at 100%, with no bar to scroll it sideways, or, where the
// screen is narrower than the page, takes the screen's whole width: portrait and landscape pages
// in both windows, each taller than its window.
TEST_F(ShowTest, ThePreviewShowsItsPageAcrossWithinTheScreen) {
    testsupport::TestDialogScript script;
    struct Case {
        int number;
        int viewer;
    };
    for (const Case c : {Case{2, 1}, Case{11, 1}, Case{2, 2}, Case{11, 2}}) {
        SCOPED_TRACE(testing::Message() << "report " << c.number << " in window " << c.viewer);
        prepare(c.number);
        ShowReport(true, c.viewer);
        report::ViewerWindow* window = ViewerWindow(c.viewer);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->viewer()->zoom(), 100);
        auto* scroll = window->viewer()->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll && scroll->widget());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(window->frameGeometry().width(), area.width());
        QApplication::processEvents();
        if (window->frameGeometry().width() < area.width()) {
            EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        }
    }
}

TEST_F(ShowTest, ADirectPrintClosesTheWindowAndOpensNone) {
    testsupport::TestDialogScript script;
    prepare(2);
    ShowReport(true, 1);
    // The same prepared report is used again, without another GetSQL.
    ShowReport(false, 1);
    QApplication::processEvents();
    EXPECT_EQ(ViewerWindow(1), nullptr);
    EXPECT_EQ(openWindows("frmViewRpt"), 0);
    // One job, from the direct print; the preview before it added none.
    ASSERT_EQ(printer->jobs().size(), 1);
    EXPECT_TRUE(scrivotest::printedText(printer->jobs()[0]).contains(QLatin1String("Able, Ann")));
}

TEST_F(ShowTest, ThePrintButtonPrintsAReportThatIsNoInvoiceByItself) {
    testsupport::TestDialogScript script;
    prepare(2);
    ShowReport(true, 1);
    // The run state moves on; the window keeps the one its report came from.
    State().gReportNumber = 6;
    State().gPrintMode = 2;
    // Decided from the window's context, which still says report 2, and not from the run state,
    // which now says 6.
    EXPECT_TRUE(ProcessInvoicePrint(*ViewerContext(1), 1, true));
    // Queued before the click, which runs the whole print and returns only afterwards.
    script.print(forms::PrintChoice{QString(), 1, true, 0, 0});
    ViewerWindow(1)->viewer()->findChild<QToolButton*>(QStringLiteral("tbPrint"))->click();
    // The one job comes from the button; the call to ProcessInvoicePrint above printed nothing
    // itself.
    EXPECT_EQ(printer->jobs().size(), 1);
}
