// The Projections window: a new projection with its key, first day and rows, the head and day
// grids' changes, renewal, deletion, Sort/Filter, the splitters, and the graph and report
// buttons; opened from the main window's menu.

#include "fennic/daily/frmprojection.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/frame/sortfilter.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/forms.h"
#include "platform/forms/widgets.h"
#include "platform/vb/datetime.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using fennic::frmProjection;

// Most tests work on a frmProjection of their own and compare what its grids show with what the
// tables hold. Those that need the menu, the status line or real clicks open it through the main
// window instead.
class ProjectionWindow : public fennictest::FrameDb {
protected:
    // In projection 1 the ids group the rows: 1 to 3 are head rows, 11 to 13 the days of E, 21 to
    // 23 those of C and 31 to 33 the support rows, 12 in all. A support row's quantity is the sum
    // of that day's people, 5 + 4 = 9, and tests that change people expect it to follow.
    void SetUp() override {
        FrameDb::SetUp();
        // Projection 1 (CA-1, 07/01..07/03): kinds E (2 units, 5 people: 2 a unit, halves to even)
        // and C (no units); projection 2 of OR-2 with one kind.
        db.exec(
            "insert into incidents (incidentid, incidentnumber, startdate) values (1, 'CA-1', '2024-06-01'), "
            "(2, 'OR-2', '2024-06-01');"
            "insert into projectiongroup values (1, 1, '2024-07-01', 3, 'One'), (2, 2, '2024-08-01', 2, "
            "'Two');"
            "insert into projection values "
            "(1, 1, NULL, 'E', 2, 100, 5, 'H'), (2, 1, NULL, 'C', 0, 50, 4, 'H'), "
            "(3, 1, NULL, 'SPT', 9, 10, 9, 'H'), "
            "(11, 1, '2024-07-01', 'E', 2, 100, 5, 'D'), (12, 1, '2024-07-02', 'E', 2, 100, 5, 'D'), "
            "(13, 1, '2024-07-03', 'E', 2, 100, 5, 'D'), "
            "(21, 1, '2024-07-01', 'C', 0, 50, 4, 'D'), (22, 1, '2024-07-02', 'C', 0, 50, 4, 'D'), "
            "(23, 1, '2024-07-03', 'C', 0, 50, 4, 'D'), "
            "(31, 1, '2024-07-01', 'SPT', 9, 10, 9, 'S'), (32, 1, '2024-07-02', 'SPT', 9, 10, 9, 'S'), "
            "(33, 1, '2024-07-03', 'SPT', 9, 10, 9, 'S'), "
            "(41, 2, NULL, 'E', 1, 70, 1, 'H'), (42, 2, '2024-08-01', 'E', 1, 70, 1, 'D'), "
            "(43, 2, '2024-08-02', 'E', 1, 70, 1, 'D'), (44, 2, '2024-08-01', 'SPT', 1, 0, 1, 'S')");
        fennic::RegisterProjectionWindow();
    }
    void TearDown() override {
        // The registration made in SetUp is kept outside the fixture, so it is taken back here,
        // before the base class tears down.
        fennic::clsWindow::UnregisterWindow("Projection");
        FrameDb::TearDown();
    }

    // The chosen columns are joined with '|' and the rows with a space, so a grid of two rows
    // reads "a|b c|d" and an empty one gives an empty string. rowCount() leaves out the blank row
    // for a new record.
    static QString rows(const forms::Grid* g, const QList<int>& columns) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c : columns)
                cells << g->cellText(r, c);
            out << cells.join('|');
        }
        return out.join(' ');
    }
    // The column lists choose what a test sees: incident, first day, days and name here; kind,
    // quantity, average cost, total cost and people for heads(); date, quantity and people for
    // days(). The projection's id is left out and is checked through CurrentProjectionId().
    static QString groups(const frmProjection& w) { return rows(w.tdbGridProjectionGroup, {1, 2, 3, 4}); }
    static QString heads(const frmProjection& w) { return rows(w.tdbGridProjectionHead, {2, 3, 4, 5, 6}); }
    static QString days(const frmProjection& w) { return rows(w.tdbGridProjection, {1, 2, 3}); }
    // The program's main window shown and Projections > Work With Projection chosen.
    static frmProjection* openFromTheMenu(fennic::frmMDIFennic& main) {
        // The window is shown and exposed before the menu is used, so that its widgets have their
        // real sizes when a test clicks at positions in them. The result is null when no
        // Projections window opened, and callers assert on that first.
        main.resize(1200, 900);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.EnableMenus(true);
        main.menuItem("mnuPCreate")->trigger();
        return dynamic_cast<frmProjection*>(fennic::clsWindow::instance().OpenWindow("Projection"));
    }
    // The text goes through the model as an editor's would. Row rowCount() is the blank row, so
    // typing there starts a new record. A true result does not mean that the value was kept: a
    // refused average cost also returns true, so tests read the cell or the table afterwards.
    static bool type(forms::Grid* g, int row, int column, const QString& text) {
        return g->model()->setData(g->model()->index(row, column), text, Qt::EditRole);
    }
    // Projection rows of a type as "kind date quantity/people", by id.
    QString stored(const char* projectionType, int group = 1) {
        // A row reads like "E 07-01 2/5": kind, date, quantity and people, with '-' for a row
        // without a date. Rows are ordered by date and then by kind, so a test that wants one kind
        // splits the text at ", " and filters it.
        return scalar(
            QStringLiteral("select string_agg(kindcode || ' ' || coalesce(to_char(projectiondate, "
                           "'MM-DD'), '-') || ' ' || quantity || '/' || people, ', ' order by "
                           "projectiondate, kindcode) from projection where projectiontype = '%1' and "
                           "projectiongroupid = %2")
                .arg(projectionType)
                .arg(group));
    }
    // The picture goes to the directory named by the environment variable, or else to the
    // fixture's own. Only a failed save fails the test; nothing compares the image.
    QString savePng(QWidget* w, const QString& name) {
        const QString path = qEnvironmentVariable("CORVANE_PNG_DIR", dir.path()) + "/" + name + ".png";
        EXPECT_TRUE(w->grab().save(path));
        return path;
    }
};

namespace {
// The texts a label showed on the screen, each time it was painted.
class PaintedTexts : public QObject {
public:
    // The filter is installed on the label itself, so only its events arrive here. In the test it
    // is declared after the main window and is therefore destroyed before the label it watches.
    explicit PaintedTexts(QLabel* label)
        : m_label(label) {
        label->installEventFilter(this);
    }
    // The text is taken at each paint event and not when it is set, so a message that is replaced
    // before the screen is redrawn does not count. Returning false lets the event go on to the
    // label, which still paints itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_label && event->type() == QEvent::Paint) painted << m_label->text();
        return false;
    }
    QStringList painted;

private:
    QLabel* m_label;
};
} // namespace

// Saving a new projection runs long: the status line says it is working, on the screen before
// the rows are made, and names the window again after, the pointer normal.
TEST_F(ProjectionWindow, SavingANewProjectionShowsItIsWorking) {
    fennic::frmMDIFennic main;
    auto* w = openFromTheMenu(main);
    ASSERT_NE(w, nullptr);
    QLabel* status = fennic::StatusBarOf()->panel(1);
    ASSERT_NE(status, nullptr);
    PaintedTexts seen(status);
    forms::Grid* g = w->tdbGridProjectionGroup;
    // The row count is taken before typing, because it is the index of the blank row and the three
    // cells below must go into that same row.
    const int added = g->rowCount();
    ASSERT_TRUE(type(g, added, frmProjection::kGroupName, "Next days"));
    ASSERT_TRUE(type(g, added, frmProjection::kGroupIncident, "1"));
    ASSERT_TRUE(type(g, added, frmProjection::kGroupDays, "3"));
    // This saves the row and makes the projection's rows before it returns, so a working message
    // seen afterwards must have been painted during the save.
    ASSERT_TRUE(g->update());
    EXPECT_TRUE(seen.painted.contains("Saving Projection...")) << seen.painted.join(" | ").toStdString();
    EXPECT_EQ(fennic::StatusText(), "Projections");
    // A null override cursor means that the wait pointer, if one was set, was taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProjectionWindow, OpensFromTheProjectionsMenuOnTheFirstProjection) {
    // The settings a new program writes: grid colours and the splitter positions.
    fennic::CreateDefaultIni();
    fennic::clsTrueGrid::instance().SetDefaultColor();
    fennic::frmMDIFennic main;
    main.resize(1200, 900);
    main.show();
    main.EnableMenus(true);
    QAction* item = main.menuItem("mnuPCreate");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // Asking for the window again gives the one the menu has opened; the cast fails with null if
    // something else was registered under that name.
    auto* w = dynamic_cast<frmProjection*>(fennic::clsWindow::instance().OpenWindow("Projection"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Projections");
    // The widgets are found by object name, so these names must stay as they are. Members of a
    // group carry their index in the name, as in optGraph(0).
    for (const char* name : {"tdbGridProjectionGroup",
                             "Splitter",
                             "tdbGridProjectionHead",
                             "Splitter2",
                             "tdbGridProjection",
                             "picForm",
                             "chkFlowDown",
                             "cmdExit",
                             "cmdDelete",
                             "cmdSortFilter",
                             "cmdUpdate",
                             "lblValue",
                             "fraGraph",
                             "optGraph(0)",
                             "optGraph(1)",
                             "cmdGraph",
                             "fraReports",
                             "optReport(0)",
                             "optReport(1)",
                             "optReport(2)",
                             "cmdPrint",
                             "cmdPreview",
                             "fraUpdate",
                             "txtDays",
                             "cmdRun",
                             "cmdCancel"})
        EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(forms::tag(w->tdbGridProjectionGroup), "ProjectionGroup");
    EXPECT_EQ(forms::tag(w->tdbGridProjectionHead), "ProjectionHead");
    EXPECT_EQ(forms::tag(w->tdbGridProjection), "Projection");

    // The incident shows its number; the first projection is current.
    EXPECT_EQ(groups(*w), "CA-1|07/01/2024|3|One OR-2|08/01/2024|2|Two");
    // The current projection's id is the key that the head and day grids and the buttons work
    // with, and 0 means that there is none.
    EXPECT_EQ(w->CurrentProjectionId(), 1);
    EXPECT_EQ(w->CurrentFirstDay(), "07/01/2024");
    EXPECT_EQ(w->lblValue->text(), "CA-1 07/01/2024 3 One");
    // Kinds by code without the support kind; the first kind's days.
    EXPECT_EQ(heads(*w), "C|0|$50.00|$0.00|4 E|2|$100.00|$200.00|5");
    // C comes before E, so the days shown at the start are those of C, which has 0 units and 4
    // people on each day.
    EXPECT_EQ(days(*w), "07/01/2024|0|4 07/02/2024|0|4 07/03/2024|0|4");
    EXPECT_TRUE(w->chkFlowDown->isChecked());
    EXPECT_FALSE(w->fraUpdate->isVisible());
    EXPECT_TRUE(w->optReport[0]->isChecked());
    EXPECT_TRUE(w->optGraph[0]->isChecked());

    // Another kind, another projection.
    w->tdbGridProjectionHead->setRow(1);
    EXPECT_EQ(days(*w), "07/01/2024|2|5 07/02/2024|2|5 07/03/2024|2|5");
    // Choosing another projection reloads both lower grids: its only kind becomes the first row
    // and that kind's days are shown, without a click on the head grid.
    w->tdbGridProjectionGroup->setRow(1);
    EXPECT_EQ(w->CurrentProjectionId(), 2);
    EXPECT_EQ(heads(*w), "E|1|$70.00|$70.00|1");
    EXPECT_EQ(days(*w), "08/01/2024|1|1 08/02/2024|1|1");
    EXPECT_EQ(w->lblValue->text(), "OR-2 08/01/2024 2 Two");
    w->tdbGridProjectionGroup->setRow(0);
    savePng(&main, "projection");

    // The menu only brings an open window forward.
    item->trigger();
    // The same pointer shows that the second trigger made no second window. After close() the
    // lookup gives null, so a closed window does not stay registered as open.
    EXPECT_EQ(fennic::clsWindow::instance().OpenWindow("Projection"), w);
    w->close();
    EXPECT_EQ(fennic::clsWindow::instance().OpenWindow("Projection"), nullptr);
}

// The server goes away and another kind is clicked: one box, and the kind shown stays picked
// with its own days (the summary picked the new kind over the old kind's days). Back, the
// click picks.
TEST_F(ProjectionWindow, AKindClickedOnALostServerLeavesTheKindShownWithItsDays) {
    fennic::frmMDIFennic main;
    frmProjection* w = openFromTheMenu(main);
    ASSERT_NE(w, nullptr);
    forms::Grid* kinds = w->tdbGridProjectionHead;
    const QString shownDays = days(*w);
    ASSERT_EQ(kinds->row(), 0);
    // Events still waiting are handled first, so that the cell's rectangle is that of the finished
    // layout. The rectangle is in viewport coordinates, which is why the click goes to the
    // viewport and not to the grid.
    const auto clickKind = [kinds](int row) {
        QApplication::processEvents();
        QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {},
                          kinds->visualRect(kinds->model()->index(row, 2)).center());
    };
    // Only one answer is queued for the whole test, and the same script also covers the click
    // after the server is back.
    testsupport::TestDialogScript boxes;
    boxes.answer(forms::Answer::OK);
    serverGone();
    clickKind(1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.last().text.contains("was lost")) << boxes.last().text.toStdString();
    // The current row, the day grid and the marked row are checked one by one, since each could
    // move on its own. The marked row is read after pending events have run, so a selection that
    // is put back late is counted too.
    EXPECT_EQ(kinds->row(), 0);
    EXPECT_EQ(days(*w), shownDays);
    QApplication::processEvents();
    EXPECT_EQ(kinds->selectedBookmarks(), QVariantList{kinds->rowBookmark(0)});

    serverBack();
    clickKind(1);
    // The count is still 1, so the click on the restored server raised no box of its own.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(kinds->row(), 1);
    EXPECT_EQ(days(*w), "07/01/2024|2|5 07/02/2024|2|5 07/03/2024|2|5");
}

// The key is given at the first change, before the row is saved, and the procedure that makes the
// rows needs that same key. The test covers both ways of leaving the new row: an explicit update()
// and a move to another row.
TEST_F(ProjectionWindow, ANewProjectionGetsItsKeyTomorrowAndItsRows) {
    // Yesterday's costs of CA-1: two crews and an engine.
    db.exec(
        "insert into resources (resourceid, incidentid, kindcode, status, parentid, numberpersonnel) values "
        "(1, 1, 'HC2', 'C', 0, 20), (2, 1, 'HC2', 'C', 0, 18), (3, 1, 'ENG3', 'C', 0, 3);"
        "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units) values "
        "(1, 1, current_date - 1, 1, 5000, 1), (2, 2, current_date - 1, 1, 4000, 1), "
        "(3, 3, current_date - 1, 1, 2500, 1)");
    // The expected first day counts from the program's today and the costs above from the server's
    // current_date, so the test relies on both giving the same day.
    const QString tomorrow = vb::Today().date().addDays(1).toString("MM/dd/yyyy");
    struct Case {
        const char* what;
        int firstColumn;
        const char* firstText;
    };
    const Case cases[] = {
        {"a name first", frmProjection::kGroupName, "Next days"},
        {"a typed first day first is replaced by tomorrow", frmProjection::kGroupStartDate, "01022030"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmProjection w;
        forms::Grid* g = w.tdbGridProjectionGroup;
        const int added = g->rowCount();
        ASSERT_TRUE(type(g, added, c.firstColumn, c.firstText));
        // The key is read while the row is still unsaved. It is above 2 because the fixture
        // already holds projections 1 and 2.
        const int key = g->column(frmProjection::kGroupId)->value().toInt();
        EXPECT_GT(key, 2);
        // In the second case 01022030 was typed and is gone again: the first change of a new row
        // sets the first day to tomorrow, whatever column it was made in.
        EXPECT_EQ(g->column(frmProjection::kGroupStartDate)->text(), tomorrow);
        ASSERT_TRUE(type(g, added, frmProjection::kGroupIncident, "1")); // the id the list stores
        ASSERT_TRUE(type(g, added, frmProjection::kGroupDays, "3"));
        ASSERT_TRUE(g->update());

        EXPECT_EQ(
            scalar(QStringLiteral("select incidentid || ' ' || to_char(startdate, 'MM/DD/YYYY') || ' ' || "
                                  "days from projectiongroup where projectiongroupid = %1")
                       .arg(key)),
            "1 " + tomorrow + " 3");
        // The procedure ran for the new key: a head row per kind, a day row per kind and day, a
        // support row per day; the window shows the new projection.
        EXPECT_EQ(
            scalar(QStringLiteral("select string_agg(projectiontype || count, ' ' order by projectiontype) "
                                  "from (select projectiontype, count(*) from projection where "
                                  "projectiongroupid = %1 group by projectiontype) x")
                       .arg(key)),
            "D6 H3 S3");
        // The saved projection becomes the current one without being clicked, so the grids below
        // already show its rows.
        EXPECT_EQ(w.CurrentProjectionId(), key);
        // The two crews cost 5000 and 4000, which averages 4500 over 2 units and totals 9000, with
        // 20 + 18 = 38 people. The engine gives 1 unit at 2500 with 3 people. The third head row,
        // of the support kind, is stored but not listed.
        EXPECT_EQ(heads(w), "ENG3|1|$2,500.00|$2,500.00|3 HC2|2|$4,500.00|$9,000.00|38");
        EXPECT_EQ(w.tdbGridProjection->rowCount(), 3);
        EXPECT_EQ(w.tdbGridProjection->cellText(0, frmProjection::kDayDate), tomorrow);
        // Only the first 5 + 10 characters are compared: "CA-1 " is five long and the date ten.
        // The days and the name that follow differ between the cases.
        EXPECT_EQ(w.lblValue->text().left(5 + tomorrow.size()), "CA-1 " + tomorrow);
    }

    // Leaving the new row right after its first change: the procedure still gets its own key.
    frmProjection w;
    forms::Grid* g = w.tdbGridProjectionGroup;
    ASSERT_TRUE(type(g, g->rowCount(), frmProjection::kGroupName, "Left at once"));
    const int key = g->column(frmProjection::kGroupId)->value().toInt();
    // Moving to another row saves the new one, with no call to update(), and this is where the
    // procedure must still use the key read above.
    g->setRow(0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from projection where projectiongroupid = %1 and "
                                    "projectiontype = 'H'")
                         .arg(key)),
              "1") // no incident: the support kind alone
        << "key " << key;
}

// Eight digits are read as month, day and year. 07042024 is stored as a date; 13012024 has the
// right length but month 13, so it is refused with a message. One digit or nine are not a date
// either, yet they leave the field empty without a box.
TEST_F(ProjectionWindow, AFirstDayThatIsNoDateIsStoredEmpty) {
    frmProjection w;
    forms::Grid* g = w.tdbGridProjectionGroup;
    struct Case {
        const char* typed;
        const char* message; // nullptr: none
        const char* stored;
    };
    const Case cases[] = {
        {"07042024", nullptr, "07/04/2024"},
        {"13012024", "Invalid Date (13/01/2024) In Column First Day of Projection", "null"},
        {"1", nullptr, "null"},
        {"123456789", nullptr, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        testsupport::TestDialogScript script;
        // An answer is queued only where a box is expected.
        if (c.message) script.answer(forms::Answer::OK);
        g->setRow(0);
        ASSERT_TRUE(type(g, 0, frmProjection::kGroupStartDate, c.typed));
        ASSERT_TRUE(g->update());
        if (c.message) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.last().text, c.message);
        }
        // The null is turned into a word so that an emptied date can be compared as text like the
        // others.
        EXPECT_EQ(scalar("select coalesce(to_char(startdate, 'MM/DD/YYYY'), 'null') from projectiongroup "
                         "where projectiongroupid = 1"),
                  QString::fromLatin1(c.stored));
    }
}

// The cost is kept on the head row and on every day row of the kind, so one change in the head
// grid has to reach all four rows of E: 1, 11, 12 and 13. Kind C and the E rows of projection 2
// keep their own costs.
TEST_F(ProjectionWindow, ANewAverageCostGoesToTheHeadRowAndTheKindsDayRows) {
    frmProjection w;
    forms::Grid* h = w.tdbGridProjectionHead;
    h->setRow(1); // E
    // The total follows in the same step: 2 units x 250 = 500.
    ASSERT_TRUE(type(h, 1, frmProjection::kHeadAverageCost, "250"));
    EXPECT_EQ(h->cellText(1, frmProjection::kHeadTotalCost), "$500.00");
    EXPECT_EQ(scalar("select string_agg(projectionid || '=' || averagecost, ' ' order by projectionid) from "
                     "projection where averagecost = 250"),
              "1=250.0000 11=250.0000 12=250.0000 13=250.0000");
    EXPECT_EQ(scalar("select count(*) from projection where projectiongroupid = 2 and averagecost = 250"),
              "0");

    // What is no number is refused; the cell and the rows keep their cost.
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    // The model answers true although the text is refused; the refusal shows in the message, in
    // the unchanged cell and in the four rows still at 250.
    ASSERT_TRUE(type(h, 1, frmProjection::kHeadAverageCost, "lots"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Average Cost Must Be A Number");
    EXPECT_EQ(h->cellText(1, frmProjection::kHeadAverageCost), "$250.00");
    EXPECT_EQ(scalar("select count(*) from projection where averagecost = 250"), "4");
}

// A change on a day runs through three places: the row's people, the later days of the kind when
// flow-down is on, and the support row of each day touched.
TEST_F(ProjectionWindow, AChangedDayRowSetsItsPeopleAndTheSupportRows) {
    struct Case {
        const char* what;
        bool flowDown;
        int column;
        const char* typed;
        const char* dayRows;     // E's day rows
        const char* supportRows; // after the change
        const char* shown;       // the day grid
    };
    // E has 5 people for 2 units, and 2.5 rounds to 2 a unit. Three units make 3 x 2 = 6 people,
    // and with C's 4 the support row becomes 10. Typed people of 99 give way to 2 x 2 = 4, so
    // support drops to 8. Days that are not touched keep 5 people and support 9.
    const Case cases[] = {
        {"flow-down off: that day alone", false, frmProjection::kDayQuantity, "3",
         "E 07-01 3/6, E 07-02 2/5, E 07-03 2/5", "SPT 07-01 10/10, SPT 07-02 9/9, SPT 07-03 9/9",
         "07/01/2024|3|6 07/02/2024|2|5 07/03/2024|2|5"},
        {"flow-down on: later days of the kind follow", true, frmProjection::kDayQuantity, "3",
         "E 07-01 3/6, E 07-02 3/6, E 07-03 3/6", "SPT 07-01 10/10, SPT 07-02 10/10, SPT 07-03 10/10",
         "07/01/2024|3|6 07/02/2024|3|6 07/03/2024|3|6"},
        {"typed people are replaced by quantity times people per unit", false, frmProjection::kDayPeople,
         "99", "E 07-01 2/4, E 07-02 2/5, E 07-03 2/5", "SPT 07-01 8/8, SPT 07-02 9/9, SPT 07-03 9/9",
         "07/01/2024|2|4 07/02/2024|2|5 07/03/2024|2|5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes stored rows, so they are put back first, and the window is made
        // afterwards so that it loads the restored values.
        db.exec(
            "update projection set quantity = 2, people = 5 where kindcode = 'E' and projectiongroupid = 1;"
            "update projection set quantity = 9, people = 9 where projectiontype = 'S' and projectiongroupid "
            "= 1");
        frmProjection w;
        // The box starts checked, so one click turns flow-down off.
        if (!c.flowDown) w.chkFlowDown->click();
        EXPECT_EQ(w.FlowDown(), c.flowDown);
        w.tdbGridProjectionHead->setRow(1); // E
        forms::Grid* d = w.tdbGridProjection;
        d->setRow(0);
        ASSERT_TRUE(type(d, 0, c.column, c.typed));
        // The day rows of both kinds come back in one text, so those of E are picked out before
        // they are compared.
        EXPECT_EQ(stored("D").split(", ").filter("E ").join(", "), c.dayRows);
        EXPECT_EQ(stored("S"), c.supportRows);
        EXPECT_EQ(days(w), c.shown);
        // The other projection's support rows are its own.
        EXPECT_EQ(stored("S", 2), "SPT 08-01 1/1");
    }

    // A kind without units has no people per unit: the row keeps its people.
    frmProjection w;
    w.tdbGridProjectionHead->setRow(0); // C
    // The change is made on the second day with flow-down on: 07/02 and 07/03 get quantity 4,
    // while 07/01 stays at 0. The people stay 4 on each day, as 0 units leave nothing to divide
    // by.
    w.tdbGridProjection->setRow(1);
    ASSERT_TRUE(type(w.tdbGridProjection, 1, frmProjection::kDayQuantity, "4"));
    EXPECT_EQ(stored("D").split(", ").filter("C ").join(", "), "C 07-01 0/4, C 07-02 4/4, C 07-03 4/4");
}

// Renewal moves the first day to tomorrow, stores the new number of days and rebuilds the rows
// from yesterday's costs. A number of days that is refused must leave the stored projection and
// its rows as they were.
TEST_F(ProjectionWindow, RenewalNeedsWholeDaysAboveZero) {
    db.exec(
        "insert into resources (resourceid, incidentid, kindcode, status, parentid, numberpersonnel) values "
        "(1, 1, 'HC2', 'C', 0, 20);"
        "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units) values "
        "(1, 1, current_date - 1, 1, 5000, 1)");
    const QString tomorrow = vb::Today().date().addDays(1).toString("MM/dd/yyyy");
    frmProjection w;
    // The window has to be shown, because isVisible() is false for each child of a hidden window.
    w.show();
    struct Case {
        const char* days;
        bool runs;
    };
    const Case cases[] = {{"", false}, {"0", false}, {"5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        w.cmdUpdate->click();
        EXPECT_TRUE(w.fraUpdate->isVisible());
        // The panel is filled from the stored days each time it opens, so the text refused in the
        // round before does not come back.
        EXPECT_EQ(w.txtDays->text(), "3");
        w.txtDays->setText(c.days);
        testsupport::TestDialogScript script;
        if (!c.runs) script.answer(forms::Answer::OK);
        w.cmdRun->click();
        if (!c.runs) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.last().text, "Projection Days Must Be A Whole Number Above 0");
            EXPECT_EQ(scalar("select to_char(startdate, 'MM/DD/YYYY') || ' ' || days from projectiongroup "
                             "where projectiongroupid = 1"),
                      "07/01/2024 3");
            // The 12 rows are the fixture's 3 head, 6 day and 3 support rows, so a refused run has
            // deleted nothing.
            EXPECT_EQ(scalar("select count(*) from projection where projectiongroupid = 1"), "12");
            w.cmdCancel->click();
            EXPECT_FALSE(w.fraUpdate->isVisible());
            continue;
        }
        EXPECT_TRUE(script.shown().empty());
        EXPECT_FALSE(w.fraUpdate->isVisible());
        EXPECT_EQ(scalar("select to_char(startdate, 'MM/DD/YYYY') || ' ' || days from projectiongroup "
                         "where projectiongroupid = 1"),
                  tomorrow + " 5");
        // The one crew with a cost yesterday gives 5 day rows for 5 days. The head grid then lists
        // HC2 alone: the old rows of E and C have been replaced, not added to.
        EXPECT_EQ(stored("D").count("HC2"), 5);
        EXPECT_EQ(heads(w), "HC2|1|$5,000.00|$5,000.00|20");
        EXPECT_EQ(w.tdbGridProjection->rowCount(), 5);
        EXPECT_TRUE(groups(w).contains("CA-1|" + tomorrow + "|5|One")) << groups(w).toStdString();
    }

    // Without a current projection the button does nothing.
    w.cmdDelete->click();
    // After the delete no other projection becomes current, although OR-2 is still listed; the id
    // is 0 and the update panel stays closed.
    EXPECT_EQ(w.CurrentProjectionId(), 0);
    w.cmdUpdate->click();
    EXPECT_FALSE(w.fraUpdate->isVisible());
}

TEST_F(ProjectionWindow, DeleteTakesTheCurrentProjectionOnce) {
    frmProjection w;
    testsupport::TestDialogScript script; // no question, no error
    w.cmdDelete->click();
    // The id, the label and the day grid must all be emptied with the row, since a leftover id
    // would let the other buttons work on a deleted projection.
    EXPECT_EQ(w.CurrentProjectionId(), 0);
    EXPECT_EQ(w.lblValue->text(), "");
    EXPECT_EQ(scalar("select count(*) from projection where projectiongroupid = 1"), "0");
    EXPECT_EQ(groups(w), "OR-2|08/01/2024|2|Two");
    EXPECT_EQ(w.tdbGridProjection->rowCount(), 0);

    // The grid's own delete does the same for its row, once.
    w.tdbGridProjectionGroup->setRow(0);
    // The call answers false and yet the row is gone from the grid and from both tables. The
    // result therefore cannot be read as a failed delete; what counts is the stored rows and the
    // empty script.
    EXPECT_FALSE(w.tdbGridProjectionGroup->deleteCurrentRow());
    EXPECT_EQ(scalar("select count(*) from projectiongroup"), "0");
    EXPECT_EQ(scalar("select count(*) from projection"), "0");
    EXPECT_EQ(w.tdbGridProjectionGroup->rowCount(), 0);
    EXPECT_TRUE(script.shown().empty());
}

// The sort and filter dialog is modal, so click() returns only after it is closed. What happens
// inside it is therefore queued with a zero timer beforehand and runs in the dialog's own event
// loop.
TEST_F(ProjectionWindow, SortAndFilterAreBoundAndACancelStillReloads) {
    frmProjection w;
    // The row is added after the window has loaded, so it can appear in the grid only if the
    // cancel really reloads.
    db.exec("insert into projectiongroup values (3, 2, '2024-06-01', 9, 'Three')");
    // Cancelled: reloaded with the sort and filter it had.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<fennic::frmSortFilter*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->cmdCancel->click();
    });
    w.cmdSortFilter->click();
    EXPECT_EQ(groups(w), "CA-1|07/01/2024|3|One OR-2|08/01/2024|2|Two OR-2|06/01/2024|9|Three");

    // The incident's number, with an apostrophe that stays a value.
    struct Case {
        const char* number;
        const char* rows;
    };
    // As a bound value the second text is just an incident number that no incident has, so no row
    // is left. Put into the statement as text, its OR '1'='1' would be true for every row.
    const Case cases[] = {{"OR-2", "OR-2|08/01/2024|2|Two OR-2|06/01/2024|9|Three"}, {"x' OR '1'='1", ""}};
    for (const Case& c : cases) {
        // The reference to c holds because the timer fires inside the click below, before the loop
        // moves on.
        QTimer::singleShot(0, [&c] {
            auto* d = qobject_cast<fennic::frmSortFilter*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // The dialog may open with the conditions of the round before, so both lists are
            // emptied first and each case sets up its sort and filter from nothing.
            d->ClearFilter();
            d->ClearSort();
            d->lstColumns->setCurrentItem(d->lstColumns->findItems("Days", Qt::MatchExactly).value(0));
            d->MoveToSort(true);
            d->cboColumns->setCurrentIndex(d->cboColumns->findText("Incident Num"));
            d->cboCompare->setCurrentIndex(d->cboCompare->findText("="));
            d->txtCriteria1->setText(c.number);
            d->AddCondition({});
            d->Ok();
        });
        w.cmdSortFilter->click();
        EXPECT_EQ(groups(w), c.rows) << c.number;
    }
    EXPECT_EQ(w.tdbGridProjectionGroup->sortText(), "2A");
    // Filtering changes only what is shown; all three projections are still stored.
    EXPECT_EQ(scalar("select count(*) from projectiongroup"), "3");
}

// A drop sets a height from the point inside the grid it lands on. The drag is played as press on
// the bar, move and release on the target's cells, and the result depends on which bar meets which
// grid.
TEST_F(ProjectionWindow, SplittersMoveTheBoundaryOfTheGridTheyAreDroppedOn) {
    frmProjection w;
    w.resize(800, 700);
    w.show();
    QApplication::setActiveWindow(&w);
    struct Case {
        const char* what;
        bool second; // Splitter2
        int target;  // 0 group, 1 head, 2 day grid
        int y;       // pixels inside the target's cells
        // Expected heights from the drop's Y (twips) and the heights before.
        std::function<std::pair<int, int>(int y, int group, int head)> expected;
    };
    // Dropped on the head grid, Splitter adds y to the group grid and takes it from the head grid,
    // so their sum and the lower boundary stay put. Dropped on the group grid, it leaves the head
    // grid's height alone. Splitter2 changes only the head grid, and a drop on the group grid,
    // which it does not border, is ignored.
    const Case cases[] = {
        {"Splitter on the group grid", false, 0, 40,
         [](int y, int, int head) { return std::make_pair(y, head); }},
        {"Splitter on the head grid", false, 1, 30,
         [](int y, int group, int head) { return std::make_pair(group + y, head - y); }},
        {"Splitter2 on the head grid", true, 1, 50,
         [](int y, int group, int) { return std::make_pair(group, y); }},
        {"Splitter2 on the day grid", true, 2, 20,
         [](int y, int group, int head) { return std::make_pair(group, head + y); }},
        {"Splitter2 on the group grid", true, 0, 20,
         [](int, int group, int head) { return std::make_pair(group, head); }},
    };
    // The order matches the target numbers in the cases: 0 group, 1 head, 2 day grid.
    forms::Grid* grids[] = {w.tdbGridProjectionGroup, w.tdbGridProjectionHead, w.tdbGridProjection};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The heights are read before each drop, because all cases run on one window and each
        // starts from what the last one left.
        const int group = w.GroupGridHeight(), head = w.HeadGridHeight();
        forms::Grid* target = grids[c.target];
        QWidget* cells = target->viewport();
        const QPoint at(20, c.y);
        // The point is given in the cells' coordinates while the heights count from the grid's own
        // top edge, so it is mapped to the grid before it is turned into twips.
        const int y = forms::pixelsToTwipsY(cells->mapTo(target, at).y(), target);
        QTest::mousePress(c.second ? w.Splitter2 : w.Splitter, Qt::LeftButton);
        QTest::mouseMove(cells, at);
        QTest::mouseRelease(cells, Qt::LeftButton, {}, at);
        const auto [wantGroup, wantHead] = c.expected(y, group, head);
        EXPECT_EQ(w.GroupGridHeight(), wantGroup);
        EXPECT_EQ(w.HeadGridHeight(), wantHead);
        // The bars and grids follow.
        EXPECT_EQ(w.Splitter->y(), w.tdbGridProjectionGroup->height());
        EXPECT_EQ(w.tdbGridProjectionHead->y(), w.Splitter->y() + w.Splitter->height());
        EXPECT_EQ(w.Splitter2->y(), w.tdbGridProjectionHead->y() + w.tdbGridProjectionHead->height());
    }
    // Another control dropped on a grid changes nothing.
    const int group = w.GroupGridHeight();
    // The drag is started by hand with a button as its source; the group grid must look at what is
    // dropped and not only at where.
    forms::beginDrag(w.cmdExit);
    QTest::mouseMove(w.tdbGridProjectionGroup->viewport(), QPoint(10, 10));
    forms::endDrag();
    EXPECT_EQ(w.GroupGridHeight(), group);
    savePng(&w, "projection-splitters");

    // Closing keeps both positions.
    const int head = w.HeadGridHeight();
    // The positions are written when the window closes, so the settings are read after that.
    w.close();
    EXPECT_EQ(Settings().GetString("SPLIT", "ProjectionSplitter"), QString::number(group));
    // The second setting is the bar's distance from the top and not the head grid's height: the
    // group height, 45 twips for the first bar, and the head height.
    EXPECT_EQ(Settings().GetString("SPLIT", "ProjectionSplitter2"), QString::number(group + 45 + head));
}

// Reading the settings reverses what closing writes: 6000 - 2000 - 45 = 3955 for the head grid. A
// setting that is missing, zero or negative leaves the default of 1335 or 3675, each on its own,
// as the case of 900 with "0" shows.
TEST_F(ProjectionWindow, SplitterSettingsAboveZeroSetTheHeights) {
    struct Case {
        const char* first;
        const char* second; // nullptr: missing
        int group, head;
    };
    const Case cases[] = {
        {nullptr, nullptr, 1335, 3675},
        {"0", "-10", 1335, 3675},
        {"2000", "6000", 2000, 3955},
        {"900", "0", 900, 3675},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first ? c.first : "missing");
        // The file is removed for each case, or a value written by an earlier one would stand in
        // for a setting that should be missing.
        QFile::remove(dir.filePath("Fennic.INI"));
        if (c.first) Settings().WriteString("SPLIT", "ProjectionSplitter", c.first);
        if (c.second) Settings().WriteString("SPLIT", "ProjectionSplitter2", c.second);
        // The heights are taken from the settings when the window is made, so it is created only
        // after they are written.
        frmProjection w;
        EXPECT_EQ(w.GroupGridHeight(), c.group);
        EXPECT_EQ(w.HeadGridHeight(), c.head);
    }
}

// Update Projection clicked on a selected projection opens its panel in a place of its own: no
// panel stands over another, each inside the window with its caption readable, Graph still in
// view; the same after the day grid's People column is widened.
TEST_F(ProjectionWindow, TheUpdatePanelStandsBesideGraphsAndReports) {
    fennic::frmMDIFennic main;
    auto* w = openFromTheMenu(main);
    ASSERT_NE(w, nullptr);
    forms::Grid* g = w->tdbGridProjectionGroup;
    // The second row is clicked as a user would, and the panel must then show the days of that
    // projection, 2, and not those of the first.
    const QRect second = g->visualRect(g->model()->index(1, frmProjection::kGroupName));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(w->CurrentProjectionId(), 2);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    ASSERT_TRUE(w->fraUpdate->isVisible());
    EXPECT_EQ(w->txtDays->text(), "2");

    const struct {
        const char* name;
        int widen; // pixels added to the People column
    } cases[] = {{"as opened", 0}, {"People widened", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forms::Grid* d = w->tdbGridProjection;
        d->setColumnWidth(frmProjection::kDayPeople, d->columnWidth(frmProjection::kDayPeople) + c.widen);
        // The new column width moves the panels through pending events, so these are handled
        // before any position is read.
        QApplication::processEvents();
        const QList<QGroupBox*> panels = {w->fraGraph, w->fraReports, w->fraUpdate};
        for (QGroupBox* p : panels) {
            EXPECT_TRUE(p->isVisible()) << p->objectName().toStdString();
            EXPECT_TRUE(w->rect().contains(p->geometry())) << p->objectName().toStdString();
            // A panel that does not fill its own background would show what lies under it, even
            // where the positions are right.
            EXPECT_TRUE(p->autoFillBackground())
                << p->objectName().toStdString() << " lets the grid show through";
            // The caption's width fits inside its frame.
            EXPECT_LE(p->fontMetrics().horizontalAdvance(p->title()) + 16, p->width())
                << p->objectName().toStdString();
            // Each panel is compared with both others, whichever of them stands on top.
            for (QGroupBox* other : panels) {
                if (other == p) continue;
                EXPECT_FALSE(p->geometry().intersects(other->geometry()))
                    << p->objectName().toStdString() << " over " << other->objectName().toStdString();
            }
        }
        EXPECT_TRUE(w->cmdGraph->isVisible());
        // childAt() gives the topmost widget at a point, so a covered button would yield another
        // one. The button's position is relative to its panel, so the panel's own is added to get
        // window coordinates.
        EXPECT_EQ(w->childAt(w->cmdGraph->geometry().center() + w->fraGraph->pos()), w->cmdGraph);
        EXPECT_EQ(w->childAt(w->cmdRun->geometry().center() + w->fraUpdate->pos()), w->cmdRun);
        savePng(w, QStringLiteral("projection-update-%1").arg(c.widen));
    }
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(w->fraUpdate->isVisible());
    w->close();
}

TEST_F(ProjectionWindow, GraphAndReportButtons) {
    QString opened;
    for (const char* tag : {"ProjectionDailyCost", "ProjectionTotalCost"}) {
        const QString t = QString::fromLatin1(tag);
        // Plain widgets stand in for the two graph windows, and the callback notes which tag was
        // asked for. It writes to the local string, so both tags are unregistered before the test
        // ends.
        fennic::clsWindow::RegisterWindow(t, [&opened, t] {
            opened = t;
            return new QWidget;
        });
    }
    frmProjection w;
    // The first graph option is checked from the start, so this click opens the daily cost graph
    // with nothing chosen.
    w.cmdGraph->click();
    EXPECT_EQ(opened, "ProjectionDailyCost");
    w.optGraph[1]->setChecked(true);
    w.cmdGraph->click();
    EXPECT_EQ(opened, "ProjectionTotalCost");
    for (const char* tag : {"ProjectionDailyCost", "ProjectionTotalCost"})
        fennic::clsWindow::UnregisterWindow(tag);

    // No current projection: the report cannot run; the window stays. Escape previews.
    w.cmdDelete->click();
    w.show();
    // The key press in the second round goes to the window itself, which has to be active to take
    // it.
    QApplication::setActiveWindow(&w);
    for (int i = 0; i < 2; ++i) {
        // Each round has its own script, so the count of 1 applies to the button and to Escape
        // separately.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        if (i == 0)
            w.cmdPreview->click();
        else
            QTest::keyClick(&w, Qt::Key_Escape);
        ASSERT_EQ(script.shown().size(), 1u);
        // The message is checked at its start and its end because the template folder stands in
        // between. The file named is project.rpt, as the first report option is the one checked.
        EXPECT_TRUE(script.last().text.startsWith("Unable To Run Report "))
            << script.last().text.toStdString();
        EXPECT_TRUE(script.last().text.endsWith(
            "project.rpt\nNo projection is chosen: choose one in the list of projections, then Print or "
            "Preview again."))
            << script.last().text.toStdString();
    }
    // A report that cannot run must not take the window with it, nor may Escape close it.
    EXPECT_TRUE(w.isVisible());
}

} // namespace
