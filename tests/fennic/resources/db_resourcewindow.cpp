// The Resources window's frame: every control in place, opening from the main window's menu,
// and what it does without incidents.

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/resources/frmresource.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/twips.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds the Resources window, either directly or through the main window and clsWindow, and
// checks its layout, its column widths and how it opens, loads and closes. The fixture stores two
// incidents with one resource each and registers the window before each test. The window loads its
// data while it is constructed, so a test changes the database, the settings or the queued box
// answers first and creates the window after that. Tests that open it by menu or by tag find it
// again with OpenWindow("Resource").
class ResourceWindow : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        db.exec(
            "insert into incidents (incidentid, incidentnumber, startdate) values (1, 'CA-1', '2024-06-01'), "
            "(2, 'OR-2', '2024-06-01');"
            "insert into resources (incidentid, resourceid, name, requestnumber, kindcode, status) values "
            "(1, 101, 'Engine 1', 'E-1', 'E3', 'C'), (2, 102, 'Crew 7', 'C-7', 'CR1', 'C')");
        fennic::RegisterResourceWindow();
    }
};

TEST_F(ResourceWindow, HasEveryControlOfItsLayout) {
    fennic::frmResource w;
    // Looks each control up by its object name at any depth, so the names must match exactly,
    // including the index in "optDelete(0)". A missing one is named in the failure and the loop
    // goes on to the next.
    for (const char* name : {"tdbGridResource",   "dtaResource",       "fraSplit",
                             "imgSplitter",       "imgSplitter1",      "imgSplitter2",
                             "tdbGridDaily",      "dtaDaily",          "tdbGridAirDay",
                             "dtaAirDay",         "picForm",           "chkDisplay",
                             "chkTotal",          "cboIncident",       "cboRequest",
                             "txtSearch",         "cmdSearch",         "cboArea",
                             "chkFlowDown",       "lblTotal",          "chkReleased",
                             "cboSearch",         "cmdExit",           "cmdAdd",
                             "cmdCopy",           "cmdDelete",         "cmdSortFilter",
                             "cmdLockUnlock",     "cboRefreshUpdate",  "cmdRun",
                             "cmdRefresh",        "fraResourceEdit",   "tdbGridResourceEdit",
                             "cmdClose",          "cmdSave",           "picDelete",
                             "optDelete(0)",      "optDelete(1)",      "optDelete(2)",
                             "cmdDeleteRecord",   "cmdDeleteCancel",   "fraLockUnlock",
                             "cmdLock",           "cmdUnlock",         "cmdCancel",
                             "tdbDropUnit",       "tdbDropKind",       "tdbDropAgency",
                             "tdbDropContAgency", "tdbDropAccounting", "tdbDropObligation",
                             "tdbDropDivision",   "tdbDropRateType",   "tdbDropShift",
                             "dtaDivision",       "pbStatus"})
        EXPECT_NE(w.findChild<QObject*>(name), nullptr) << name;
    EXPECT_EQ(w.windowTitle(), "Resources");
    // The window is never shown here, so isVisible() would be false for everything.
    // isVisibleTo(&w) asks whether the control would appear along with the window.
    EXPECT_FALSE(w.fraResourceEdit->isVisibleTo(&w));
    EXPECT_FALSE(w.picDelete->isVisibleTo(&w));
    EXPECT_FALSE(w.fraLockUnlock->isVisibleTo(&w));
    EXPECT_FALSE(w.pbStatus->isVisibleTo(&w));
    EXPECT_EQ(w.pbStatus->maximum(), 100);
    // One resource from each incident: the list starts out covering both.
    EXPECT_EQ(w.tdbGridResource->rowCount(), 2);
}

TEST_F(ResourceWindow, RendersTheListTheSplitterAndTheToolStrip) {
    // The settings a new installation starts from: grid colours, the splitter at 3810.
    fennic::CreateDefaultIni();
    fennic::clsTrueGrid::instance().SetDefaultColor();
    db.exec(
        "insert into resources (incidentid, resourceid, name, requestnumber, kindcode, status, agencycode, "
        "assigndate, parentid, remarks2) values (1, 103, 'Strike Team 4', 'E-4', 'ES3', 'C', 'OR', "
        "'2024-06-03', -1, 'Three engines'), (1, 104, 'Engine 9', 'E-4.1', 'ENG3', 'C', 'OR', '2024-06-03', "
        "103, null)");
    // Resource 101 gets a kind that exists in l_kind and a stay from June 10 to 14, and its daily
    // rows are then built by the database function. This has to come before the window is created.
    db.exec(
        "insert into l_kind (kindcode, dailyformid, quantity, units, ratetypeid) values ('XE', 1, 1, 1, 1);"
        "update resources set kindcode = 'XE', assigndate = '2024-06-10', releasedate = '2024-06-14' "
        "where resourceid = 101;"
        "select usp_createdaily(101, 1)");
    fennic::frmResource w;
    w.resize(1100, 640);
    w.show();
    // The row is found by its id, not by position, since the daily grid shown next is expected to
    // hold the rows of 101.
    for (int r = 0; r < w.tdbGridResource->rowCount(); ++r)
        if (w.tdbGridResource->cellText(r, 0) == "101") w.tdbGridResource->setRow(r);
    w.chkDisplay->setChecked(true);
    w.chkTotal->setChecked(true);
    ASSERT_TRUE(w.tdbGridDaily->isVisibleTo(&w));
    // June 10 to 14 with both ends counted makes five days.
    EXPECT_EQ(w.tdbGridDaily->rowCount(), 5);
    // CORVANE_PNG_DIR chooses where the picture is kept; without it the picture goes to the
    // fixture's own directory.
    const QString dirPath = qEnvironmentVariable("CORVANE_PNG_DIR", dir.path());
    EXPECT_TRUE(w.grab().save(dirPath + "/resources.png"));
    // The list ends above the splitter, the splitter above the tool strip at the bottom.
    EXPECT_LE(w.tdbGridResource->geometry().bottom(), w.fraSplit->y());
    // QRect::bottom() is the last pixel inside the rectangle, so the next control starts at
    // bottom() + 1. Equality means neither a gap nor an overlap, and the same holds for the strip
    // and the window's lower edge.
    EXPECT_EQ(w.fraSplit->geometry().bottom() + 1, w.picForm->y());
    EXPECT_EQ(w.picForm->geometry().bottom() + 1, w.height());
    w.ToggleSubGrids(false);
    // With the lower grids hidden the list takes over their space and reaches past the splitter's
    // old place.
    EXPECT_GT(w.tdbGridResource->geometry().bottom(), w.fraSplit->y());
}

// A new installation's column widths: the incident number of a check-in shows whole in the list
// and in the add-new list (it was cut to "OR-FEN-000...").
TEST_F(ResourceWindow, IncidentNumbersShowWhole) {
    // The default settings are written before the window is built, so that the widths measured are
    // those of a new installation.
    fennic::CreateDefaultIni();
    db.exec("update incidents set incidentnumber = 'OR-FEN-000042' where incidentid = 2");
    fennic::frmResource w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QFontMetrics metrics(w.tdbGridResource->font());
    // Strictly greater, because the cell needs some room besides the bare text. The next check
    // compares the column with the width the grid itself reckons for its contents.
    EXPECT_GT(w.tdbGridResource->horizontalHeader()->sectionSize(1),
              metrics.horizontalAdvance("OR-FEN-000042"));
    EXPECT_GE(w.tdbGridResource->horizontalHeader()->sectionSize(1), w.tdbGridResource->contentWidth(1));
    EXPECT_GE(w.tdbGridResourceEdit->horizontalHeader()->sectionSize(1),
              w.tdbGridResource->horizontalHeader()->sectionSize(1));
}

// Opened from the main window with a new installation's settings: the Rate Area box ends inside
// the window, its arrow shown, and a strike team's S/T text shows whole (it read "P-…").
TEST_F(ResourceWindow, TheRateAreaBoxAndTheStrikeTeamColumnAreNotCut) {
    fennic::CreateDefaultIni();
    // Turns resource 101 into a strike team header with a five-digit id, so its S/T text becomes
    // "P-10345", a longer one than the small ids would give.
    db.exec("update resources set parentid = -1, resourceid = 10345 where resourceid = 101");
    fennic::frmMDIFennic main;
    main.resize(1280, 800);
    main.show();
    main.EnableMenus(true);
    main.menuItem("mnuEResources")->trigger();
    auto* w = dynamic_cast<fennic::frmResource*>(fennic::clsWindow::instance().OpenWindow("Resource"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // At its designed width, where the box reached the window's edge, and a little narrower.
    const int designed = forms::twipsToPixelsX(15090, w);
    for (const int width : {designed, designed - 40}) {
        // The window sits inside a sub-window with a frame, so the frame is resized by the
        // difference: a window 6 pixels too narrow makes its parent 6 wider. The events are then
        // processed so that the new layout is in place before it is measured, and the assertion
        // confirms the width reached.
        w->parentWidget()->resize(w->parentWidget()->size() + QSize(width - w->width(), 0));
        QApplication::processEvents();
        ASSERT_EQ(w->width(), width);
        const QRect box = w->cboArea->geometry();
        // The box's geometry is relative to the strip, and right() is its last pixel, so the
        // furthest allowed value is the strip's width less one.
        EXPECT_LE(box.right(), w->picForm->width() - 1) << width;
        // Keeps the box from passing the check above by simply shrinking: its current text still
        // has to fit.
        EXPECT_GE(box.width(), QFontMetrics(w->cboArea->font()).horizontalAdvance(w->cboArea->currentText()))
            << width;
    }
    int row = -1;
    // Found by its text, so the test does not rely on the order of the list; -1 left over means
    // that no row shows it.
    for (int r = 0; r < w->tdbGridResource->rowCount(); ++r)
        if (w->tdbGridResource->cellText(r, 13) == "P-10345") row = r;
    ASSERT_GE(row, 0);
    EXPECT_GE(w->tdbGridResource->horizontalHeader()->sectionSize(13), w->tdbGridResource->contentWidth(13));
}

TEST_F(ResourceWindow, OpensFromTheEditMenu) {
    fennic::frmMDIFennic main;
    main.EnableMenus(true);
    QAction* item = main.menuItem("mnuEResources");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Resources...");
    // Triggering a disabled action does nothing, so this is settled first; a failure below then
    // lies with the opening and not with the menu.
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // Looks up the open window without creating one, as the closing test further down relies on:
    // it gives null once the window is gone.
    QWidget* open = fennic::clsWindow::instance().OpenWindow("Resource");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->objectName(), "frmResource");
    // A second choice brings the same window forward.
    item->trigger();
    EXPECT_EQ(fennic::clsWindow::instance().OpenWindow("Resource"), open);
}

TEST_F(ResourceWindow, OpensAfterADatabaseWithResourcesIsOpened) {
    fennic::frmMDIFennic main;
    // No menu is used here: AfterOpen itself brings up the window when the database holds
    // resources, and the count of 1 rules out a second sub-window.
    main.AfterOpen();
    QWidget* open = fennic::clsWindow::instance().OpenWindow("Resource");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(main.area()->subWindowList().size(), 1);
}

TEST_F(ResourceWindow, WithoutIncidentsSaysSoAndIsMarkedToClose) {
    // Resources carry the id of their incident, so they are deleted first.
    db.exec("delete from resources; delete from incidents");
    testsupport::TestDialogScript script;
    // Queued before the window exists, because the box comes up during its construction.
    script.answer(forms::Answer::OK);
    fennic::frmResource w;
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "You must create an Incident before assigning resources!");
    EXPECT_EQ(script.last().title, "Fennic Resources");
    // The constructor only marks the window; the object is still there to be examined. The actual
    // closing is tested further down.
    EXPECT_TRUE(w.closeFlag());
}

// The incident list cannot be read (the other lookups can): the load says so once with the
// server's reason, stops there, and claims nothing about incidents.
TEST_F(ResourceWindow, AFailedIncidentReadIsSaidOnceAsALoadError) {
    // The table is moved aside and a view takes its name. Reading incidentnumber through the view
    // calls a function that raises an error, so the list fails with a known text from the server
    // while other tables read as usual.
    db.exec("alter table incidents rename to incidents_kept;"
            "create function refuse_incident_list(t text) returns text language plpgsql stable as "
            "$$ begin raise exception 'incident list refused'; end $$;"
            "create view incidents as select incidentid, refuse_incident_list(incidentnumber) as "
            "incidentnumber from incidents_kept");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    fennic::frmResource w;
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.startsWith("The following error occured while load the Resource screen. "))
        << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.contains("incident list refused")) << script.last().text.toStdString();
    EXPECT_EQ(script.last().title, "Fennic Resources");
    EXPECT_EQ(script.last().icon, forms::Icon::Information);
    // Unlike the case without incidents, a failed read does not mark the window to close.
    EXPECT_FALSE(w.closeFlag());
    // Two resources are stored, so an empty list shows that the load stopped at the error instead
    // of going on to fill the grid.
    EXPECT_EQ(w.tdbGridResource->rowCount(), 0);
}

TEST_F(ResourceWindow, WithoutIncidentsClosesWhenNextActivated) {
    db.exec("delete from resources; delete from incidents");
    fennic::frmMDIFennic main;
    // Shown for real, since the closing depends on the window being activated.
    main.show();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    // The window is returned even though it is already marked to close, so opening and closing are
    // two separate steps.
    QWidget* w = fennic::clsWindow::instance().ShowTag("Resource");
    ASSERT_NE(w, nullptr);
    // The closing happens in a later event, so the event loop is kept running and the lookup
    // repeated until it finds no window or the wait times out. The pointer w is not used again,
    // since the window may be gone by then.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return fennic::clsWindow::instance().OpenWindow("Resource") == nullptr; }));
}

} // namespace
