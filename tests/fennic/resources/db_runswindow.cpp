// The runs as the user starts them: the Resources window's Run button and run box, the main
// window's pop-up menu on the open Resources window, and Admin > Daily with its progress bar.

#include "corvane/waitbox.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/resources/autodailymenu.h"
#include "fennic/resources/frmresource.h"
#include "fennic/resources/resourceruns.h"
#include "platform/forms/grid.h"
#include "platform/forms/widgets.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class RunsWindow : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        db.exec(
            "insert into incidents (incidentid, incidentnumber, startdate, enddate) values "
            "(1, 'CA-1', '2024-06-01', '2024-06-30');"
            "insert into l_kind (kindcode, dailyformid, quantity, units, ratetypeid) values ('XE', 1, 1, 1, "
            "1);"
            "insert into resources (incidentid, resourceid, name, requestnumber, kindcode, agencycode, "
            "assigndate, releasedate, status) values (1, 101, 'Engine 1', 'E-1', 'XE', 'USFS', '2024-06-10', "
            "'2024-06-12', 'C')");
        fennic::RegisterResourceWindow();
    }
    QString dailyRows() { return scalar("select count(*) from daily where resourceid = 101"); }
    testsupport::TestDialogScript boxes;
};

TEST_F(RunsWindow, RunStartsTheChosenItem) {
    fennic::frmResource w;
    QStringList items;
    for (int i = 0; i < w.cboRefreshUpdate->count(); ++i)
        items << w.cboRefreshUpdate->itemText(i);
    EXPECT_EQ(items, fennic::ResourceRuns::RunItems());
    EXPECT_EQ(w.cboRefreshUpdate->currentIndex(), 0);

    // Right after the window opens: the full run, with the count message.
    w.chkDisplay->setChecked(true);
    boxes.answer(forms::Answer::OK);
    w.cmdRun->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().title, "Dalvo Integration");
    EXPECT_EQ(dailyRows(), "3");
    EXPECT_FALSE(w.chkDisplay->isChecked());
    EXPECT_EQ(corvane::waitBox(), nullptr);

    // Create Daily: built again, no message; Refresh Only shows a resource added meanwhile.
    db.exec(
        "delete from daily; insert into resources (incidentid, resourceid, name, requestnumber, kindcode) "
        "values (1, 102, 'Engine 2', 'E-2', 'XE')");
    w.cboRefreshUpdate->setCurrentIndex(2);
    w.cmdRun->click();
    EXPECT_EQ(dailyRows(), "3");
    EXPECT_EQ(w.tdbGridResource->rowCount(), 2);
    db.exec(
        "insert into resources (incidentid, resourceid, name, requestnumber) values (1, 103, 'Crew', 'C-3')");
    w.cboRefreshUpdate->setCurrentIndex(1);
    w.cmdRun->click();
    EXPECT_EQ(w.tdbGridResource->rowCount(), 3);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(RunsWindow, ThePopUpMenuRunsOnTheOpenWindow) {
    fennic::frmMDIFennic main;
    main.EnableMenus(true);
    main.menuItem("mnuEResources")->trigger();
    auto* w = dynamic_cast<fennic::frmResource*>(fennic::clsWindow::instance().OpenWindow("Resource"));
    ASSERT_NE(w, nullptr);
    QStringList captions;
    for (QAction* a : main.resourceContext()->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Refresh/Update Tables", "Refresh Only", "Daily Only", "Dalvo Only"}));

    main.resourceContext()->actions().at(2)->trigger(); // Daily Only
    EXPECT_EQ(dailyRows(), "3");
    EXPECT_TRUE(boxes.shown().empty());
    boxes.answer(forms::Answer::OK);
    main.resourceContext()->actions().at(3)->trigger(); // Dalvo Only
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.last().text.startsWith("Dalvo Intergration Complete!"));

    // The hidden Refresh button times its refresh into the status line's third panel.
    main.statusLine()->panel(3)->clear();
    w->cmdRefresh->click();
    bool number = false;
    main.statusLine()->panel(3)->text().toDouble(&number);
    EXPECT_TRUE(number) << main.statusLine()->panel(3)->text().toStdString();
}

TEST_F(RunsWindow, AdminDailyBuildsEveryResourceOnTheWindowsProgressBar) {
    fennic::RegisterAutoDaily();
    fennic::IncidentCache() = {{1, QStringLiteral("06/01/2024"), 0}};
    fennic::frmMDIFennic main;
    QAction* item = main.menuItem("mnuAADaily");
    ASSERT_NE(item, nullptr);
    // The bar is the window's: it is opened for the run and ends at 0.
    item->trigger();
    QWidget* window = fennic::clsWindow::instance().OpenWindow("Resource");
    ASSERT_NE(window, nullptr);
    auto* bar = window->findChild<QProgressBar*>("pbStatus");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(dailyRows(), "3");
    fennic::IncidentCache().clear();
}

} // namespace
