// The cost windows chosen from the menu with the mouse while the link to the server is lost, on
// the test's own display, each box answered with Enter: one box says why, and no window stands
// as if the incident had no rows (Divisions stood with a grid headed "1 2", "Records: 0" and an
// empty Incident list until Refresh). The link back, the same choice opens the window with its
// rows.

#define FENNIC_NO_MAIN
#include "fennic/main.cpp"

#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphwindow.h"
#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/widgets.h"
#include "tests/fennic/programwindows.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "tests/support/userkeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace fennic;

namespace {

using LostOpening = fennictest::ProgramOnScreen;

struct Opening {
    QStringList menu; // as the user clicks it
    const char* tag;
    const char* list; // a list the window fills as it opens
};

TEST_F(LostOpening, AWindowChosenOnALostLinkSaysWhyOnceAndOpensWithItsRowsOnceItIsBack) {
    const Opening cases[] = {
        {{"Edit", "Divisions..."}, "Division", "cboIncident"},
        {{"Edit", "Accounting..."}, "Accounting", nullptr},
        {{"Edit", "Acres Burned..."}, "Acres", nullptr},
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(c.tag);
        testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
        {
            const testsupport::ServerAway away(db);
            testsupport::clickMenu(main->menuBar(), c.menu);
            QTest::qWait(300);
            ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
            EXPECT_TRUE(ado::namesLostLink(boxes.texts.front())) << boxes.texts.front().toStdString();
            EXPECT_EQ(clsWindow::instance().OpenWindow(QLatin1String(c.tag)), nullptr)
                << "it stands open on rows it could not read";
        }

        // The server back: the next press opens the link again.
        boxes.texts.clear();
        testsupport::clickMenu(main->menuBar(), c.menu);
        QTest::qWait(300);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
        QWidget* w = clsWindow::instance().OpenWindow(QLatin1String(c.tag));
        ASSERT_NE(w, nullptr);
        if (c.list) {
            auto* list = w->findChild<QComboBox*>(QLatin1String(c.list));
            ASSERT_NE(list, nullptr);
            EXPECT_GT(list->count(), 0);
        }
        w->close();
        QApplication::processEvents();
    }
}

// A graph's list picked through its open list as the link goes: one box, and the list goes back
// to the choice the graph still draws (it showed the new incident over the old graph). Once the
// link is back the same pick draws it.
TEST_F(LostOpening, AGraphsListPickedAsTheLinkGoesGoesBackToTheChoiceItDraws) {
    const Opening cases[] = {
        {{"Graphs", "Cost by Date..."}, "CostByDate", "cboIncident"},
        {{"Graphs", "Division Cost..."}, "DivisionCost", "cboDivision"},
        {{"Graphs", "Aircraft Graphs", "Total Gallons Dropped..."}, "AircraftTotalGallons", "cboAircraft"},
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(c.tag);
        testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
        testsupport::clickMenu(main->menuBar(), c.menu);
        auto* w = qobject_cast<frmGraph*>(clsWindow::instance().OpenWindow(QLatin1String(c.tag)));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
        auto* list = w->findChild<QComboBox*>(QLatin1String(c.list));
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 1);
        const QString shown = list->currentText();
        const qint32 incident = w->lIncidentID;
        const GraphModel& m = w->grphGraph->model();
        const QString title = m.GraphTitle;
        const int points = m.NumPoints();
        const QString picked = list->itemText(list->currentIndex() == 1 ? 0 : 1);

        {
            const testsupport::ServerAway away(db);
            testsupport::pickFromOpenList(list, picked);
            QTest::qWait(300);
            ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
            EXPECT_TRUE(ado::namesLostLink(boxes.texts.front())) << boxes.texts.front().toStdString();
            EXPECT_EQ(list->currentText(), shown);
            EXPECT_EQ(w->lIncidentID, incident);
            EXPECT_EQ(m.GraphTitle, title);
            EXPECT_EQ(m.NumPoints(), points);
        }

        boxes.texts.clear();
        testsupport::pickFromOpenList(list, picked);
        QTest::qWait(300);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
        EXPECT_EQ(list->currentText(), picked);
        w->close();
        QApplication::processEvents();
    }
}

// Display Daily and Sum ticked on the Resources window while the server is away: one box each, and
// the box goes back unticked, no daily grid and no total shown (both stayed ticked over a window
// that showed neither). The server back, the same click shows them.
TEST_F(LostOpening, DisplayDailyAndSumTickedOnALostLinkGoBackUnticked) {
    // Every kind kept by the day, in the daily grid.
    db.exec(
        "UPDATE l_kind SET dailyformid = (SELECT dailyformid FROM l_dailyform WHERE dailyformcode = 'E')");
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    ASSERT_NO_FATAL_FAILURE(openResources());
    forms::Grid* grid = resourceGrid;
    ASSERT_GE(grid->rowCount(), 2);
    testsupport::clickAt(grid->viewport(), grid->visualRect(grid->model()->index(1, 3)).center());
    auto* split = resources->findChild<QWidget*>(QStringLiteral("fraSplit"));
    auto* total = resources->findChild<QLabel*>(QStringLiteral("lblTotal"));
    ASSERT_NE(split, nullptr);
    ASSERT_NE(total, nullptr);
    ASSERT_FALSE(split->isVisible());
    const QString noTotal = total->text();
    ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
    for (const char* name : {"chkDisplay", "chkTotal"}) {
        SCOPED_TRACE(name);
        auto* box = resources->findChild<QCheckBox*>(QLatin1String(name));
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(box->isChecked());
        const bool splitShown = split->isVisible();
        const QString totalShown = total->text();
        {
            const testsupport::ServerAway away(db);
            boxes.texts.clear();
            testsupport::clickAt(box);
            ASSERT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.texts.isEmpty(); }, 15000));
            QApplication::processEvents();
            EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
            EXPECT_FALSE(box->isChecked());
            EXPECT_EQ(split->isVisible(), splitShown);
            EXPECT_EQ(total->text(), totalShown);
        }
        boxes.texts.clear();
        testsupport::clickAt(box);
        QApplication::processEvents();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
        EXPECT_TRUE(box->isChecked());
    }
    EXPECT_TRUE(split->isVisible());
    EXPECT_NE(total->text(), noTotal);
}

// Utilities > Tools > Remove estimates that could not run says why once and reports no count: as
// the link goes, and as the server refuses the update (it went on to "Estimates Removed 0", a
// run that changed nothing told as one that found nothing to remove). The link back, the same
// choice removes them.
TEST_F(LostOpening, RemovingEstimatesThatCouldNotRunReportsNoCount) {
    const QStringList menu{"Utilities", "Tools", "Remove estimates from Resources with actual posting"};
    db.exec("INSERT INTO daily (dailyid, resourceid, units, costupdatelevel) VALUES "
            "(90001, 9910, 5, 'A'), (90002, 9910, 3, 'E')");
    const auto estimate = [this] { return scalar("SELECT units FROM daily WHERE dailyid = 90002"); };
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    {
        const testsupport::ServerAway away(db);
        testsupport::clickMenu(main->menuBar(), menu);
        ASSERT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.texts.isEmpty(); }, 15000));
        QApplication::processEvents();
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
        EXPECT_TRUE(ado::namesLostLink(boxes.texts.front())) << boxes.texts.front().toStdString();
    }
    EXPECT_EQ(estimate(), "3");

    boxes.texts.clear();
    db.exec("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
            "'refused'; END $$");
    db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON daily FOR EACH ROW EXECUTE FUNCTION refuse()");
    testsupport::clickMenu(main->menuBar(), menu);
    ASSERT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.texts.isEmpty(); }, 15000));
    QApplication::processEvents();
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
    EXPECT_TRUE(boxes.texts.front().contains("refused")) << boxes.texts.front().toStdString();
    EXPECT_EQ(estimate(), "3");

    boxes.texts.clear();
    db.exec("DROP TRIGGER refuse ON daily");
    testsupport::clickMenu(main->menuBar(), menu);
    ASSERT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.texts.isEmpty(); }, 15000));
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
    EXPECT_TRUE(boxes.texts.front().startsWith("Estimates Removed ")) << boxes.texts.front().toStdString();
    EXPECT_NE(boxes.texts.front(), "Estimates Removed 0");
    EXPECT_EQ(estimate(), "0");
}

// A graph that says it found no data keeps saying so when a pick in its list meets the lost link
// (the list went back, but the graph stood blank, its "No Data Found For Graph" gone).
TEST_F(LostOpening, AGraphWithNoDataKeepsSayingSoAfterAPickAsTheLinkGoes) {
    db.exec("INSERT INTO incidents (incidentid, incidentnumber, incidentname, startdate) VALUES "
            "(99, 'ZZ-NIL-099', 'Nothing Posted', '2004-07-10')");
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    testsupport::clickMenu(main->menuBar(), {"Graphs", "Total Cost..."});
    auto* w = qobject_cast<frmGraph*>(clsWindow::instance().OpenWindow(QStringLiteral("TotalCost")));
    ASSERT_NE(w, nullptr);
    auto* list = w->findChild<QComboBox*>(QStringLiteral("cboIncident"));
    ASSERT_NE(list, nullptr);
    testsupport::pickFromOpenList(list, QStringLiteral("ZZ-NIL-099"));
    ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
    ASSERT_FALSE(w->grphGraph->HasData());
    ASSERT_TRUE(w->grphGraph->NoDataNoteShown());
    {
        const testsupport::ServerAway away(db);
        testsupport::pickFromOpenList(list, QStringLiteral("OR-BLU-001"));
        ASSERT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.texts.isEmpty(); }, 15000));
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
        EXPECT_EQ(list->currentText(), QStringLiteral("ZZ-NIL-099"));
        EXPECT_TRUE(w->grphGraph->NoDataNoteShown());
    }
    w->close();
    QApplication::processEvents();
}

// The status line names the window chosen from the Window List after a box closed over another
// one (it kept the name of the window under the box: the main window, shown as the program shows
// it, kept the activation from its child windows as the box closed).
TEST_F(LostOpening, TheStatusLineNamesTheWindowChosenAfterABox) {
    clsWindow::instance().ShowWindow(main.get());
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    testsupport::clickMenu(main->menuBar(), {"Edit", "Divisions..."});
    testsupport::clickMenu(main->menuBar(), {"Edit", "Incidents..."});
    QWidget* incidents = clsWindow::instance().OpenWindow(QStringLiteral("Incident"));
    ASSERT_NE(incidents, nullptr);
    ASSERT_EQ(StatusText(), QStringLiteral("Incident"));
    {
        const testsupport::ServerAway away(db);
        QTest::mouseClick(incidents->findChild<QPushButton*>(QStringLiteral("cmdRefresh")), Qt::LeftButton);
        QTest::qWait(300);
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
    }
    testsupport::clickMenu(main->menuBar(), {"Window List", "Divisions"});
    QTest::qWait(300);
    EXPECT_EQ(StatusText(), QStringLiteral("Divisions"));
}

// Once its last window has closed the status line names none: after Exit, and while File > Open
// Database asks for the server, whose windows it closed first (it kept the closed window's name).
TEST_F(LostOpening, TheStatusLineNamesNoWindowOnceItsWindowsHaveClosed) {
    testsupport::clickMenu(main->menuBar(), {"Edit", "Divisions..."});
    QWidget* divisions = clsWindow::instance().OpenWindow(QStringLiteral("Division"));
    ASSERT_NE(divisions, nullptr);
    ASSERT_EQ(StatusText(), QStringLiteral("Divisions"));
    testsupport::clickAt(divisions->findChild<QPushButton*>(QStringLiteral("cmdExit")));
    (void)QTest::qWaitFor([] { return StatusText() != QStringLiteral("Divisions"); }, 2000);
    EXPECT_EQ(StatusText(), QStringLiteral("Connected"));

    testsupport::clickMenu(main->menuBar(), {"Edit", "Divisions..."});
    ASSERT_EQ(StatusText(), QStringLiteral("Divisions"));
    QString whileAsked;
    testsupport::whenModal([&whileAsked](QDialog* picker) {
        (void)QTest::qWaitFor([] { return StatusText() != QStringLiteral("Divisions"); }, 1000);
        whileAsked = StatusText();
        QTest::keyClick(picker->windowHandle(), Qt::Key_Escape);
    });
    testsupport::clickMenu(main->menuBar(), {"File", "Open Database..."});
    QApplication::processEvents();
    EXPECT_EQ(clsWindow::instance().OpenWindow(QStringLiteral("Division")), nullptr);
    EXPECT_EQ(whileAsked, QStringLiteral("NOT Connected"));
    EXPECT_EQ(StatusText(), QStringLiteral("NOT Connected"));
}

// The status line said "Connected" while every press met the lost link.
TEST_F(LostOpening, TheStatusLineSaysTheLinkIsLostUntilTheNextActionOpensItAgain) {
    forms::StatusBar* status = StatusBarOf();
    ASSERT_NE(status, nullptr);
    SetStatus(ConnectionStatus());
    const QString connection = status->panel(2)->text();
    ASSERT_FALSE(connection.isEmpty());
    EXPECT_EQ(status->panel(1)->text(), QStringLiteral("Connected"));

    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    {
        const testsupport::ServerAway away(db);
        testsupport::clickMenu(main->menuBar(), {"Edit", "Divisions..."});
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
        (void)QTest::qWaitFor([status] { return status->panel(1)->text() != QStringLiteral("Connected"); },
                              2000);
        EXPECT_EQ(status->panel(1)->text(), QStringLiteral("Connection lost"));
        EXPECT_EQ(status->panel(2)->text(), connection + QStringLiteral(" (connection lost)"));
    }

    // The next press opens the link again, and the line says so.
    testsupport::clickMenu(main->menuBar(), {"Edit", "Divisions..."});
    QWidget* w = clsWindow::instance().OpenWindow(QStringLiteral("Division"));
    ASSERT_NE(w, nullptr);
    w->close();
    QApplication::processEvents();
    (void)QTest::qWaitFor([status, connection] { return status->panel(2)->text() == connection; }, 2000);
    EXPECT_EQ(status->panel(2)->text(), connection);
}

// Panel 3 shows the seconds of the Resources window's last timed step that ran: another resource
// clicked again and again while the server stays away, each click one box, leaves the resource
// shown with its total and the seconds of the step before (the click moved to a resource shown
// with the total of the one before, and the panel took a time for rows never read). The server
// back, the next click shows its own.
TEST_F(LostOpening, TheTimePanelKeepsTheSecondsOfTheLastStepThatRan) {
    forms::StatusBar* status = StatusBarOf();
    ASSERT_NE(status, nullptr);
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    ASSERT_NO_FATAL_FAILURE(openResources());
    forms::Grid* grid = resourceGrid;
    ASSERT_GE(grid->rowCount(), 3);
    const auto clickRow = [grid](int row) {
        const QModelIndex cell = grid->model()->index(row, 3);
        grid->scrollTo(cell);
        testsupport::clickAt(grid->viewport(), grid->visualRect(cell).center());
        QTest::qWait(300);
    };
    const auto seconds = [status] {
        bool number = false;
        status->panel(3)->text().toDouble(&number);
        return number;
    };
    // The resource's total shown beside it.
    testsupport::clickAt(resources->findChild<QCheckBox*>(QStringLiteral("chkTotal")));
    clickRow(1);
    ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
    auto* total = resources->findChild<QLabel*>(QStringLiteral("lblTotal"));
    ASSERT_NE(total, nullptr);
    const QString totalShown = total->text();
    const QString ran = status->panel(3)->text();
    ASSERT_TRUE(seconds()) << ran.toStdString();
    {
        const testsupport::ServerAway away(db);
        for (const int row : {2, 0, 2}) {
            SCOPED_TRACE(row);
            boxes.texts.clear();
            clickRow(row);
            EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
            EXPECT_EQ(grid->row(), 1);
            EXPECT_EQ(total->text(), totalShown);
            EXPECT_EQ(status->panel(3)->text(), ran);
        }
    }
    boxes.texts.clear();
    status->panel(3)->clear();
    clickRow(2);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
    EXPECT_EQ(grid->row(), 2);
    EXPECT_TRUE(seconds()) << status->panel(3)->text().toStdString();
}

} // namespace
