// The Resources window's daily and aircraft-day grids: which one a resource gets, its total,
// the numbers as shown, new rows, typed dates, the save and flow of an edited day, keys refused,
// deleting, the division pick and the aircraft-day sums.

#include "tests/fennic/resources/resourcewindowdb.h"

#include "platform/forms/datacontrol.h"
#include "platform/vb/value.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Adds two helpers to the seeded base: one brings a resource's grid and total up in the window,
// the other reads the stored days of resource 101 back as one string. Most tests compare that
// string, so a change to a day they did not touch fails them too.
class SubGrids : public resourcestest::SubGridDb {
protected:
    // The window with "Display Daily" and "Sum" ticked on the resource.
    void show(fennic::frmResource& w, int resourceId) {
        w.chkDisplay->setChecked(true);
        w.chkTotal->setChecked(true);
        selectResource(w, resourceId);
        w.Display_Daily();
        w.ShowDailyTotal();
    }
    // The argument is pasted in as an SQL expression, so "quantity || costupdatelevel" gives
    // "10=1E 11=2U". The order by keeps the string stable. In PostgreSQL a null in the expression
    // makes the whole entry null and string_agg drops it, so a day missing from the result may
    // have a null column rather than be deleted.
    QString daily(const char* columns) {
        return scalar(
            QStringLiteral("select string_agg(dailyid || '=' || %1, ' ' order by dailyid) from daily "
                           "where resourceid = 101")
                .arg(QLatin1String(columns)));
    }
};

TEST_F(SubGrids, EachResourceGetsTheGridOfItsDailyFormAndItsSignedTotal) {
    struct Case {
        int resource;
        const char* grid; // "daily", "air" or ""
        bool helicopterColumns;
        int rows;
        const char* total;
    };
    // The order matters, because one window serves all the cases: 104 and 105 have no total of
    // their own and expect the -$1,250 that 103 left in the label.
    const Case cases[] = {
        {101, "daily", false, 5, "$500"}, {102, "air", true, 1, "$125"},  {103, "air", false, 1, "-$1,250"},
        {104, "", false, 0, "-$1,250"},   {105, "", false, 0, "-$1,250"},
    };
    fennic::frmResource w;
    for (const Case& c : cases) {
        show(w, c.resource);
        // isVisibleTo asks whether a widget would show if the window did. The window is never
        // shown here, so plain isVisible would be false for both grids. A "?" means the frame is
        // up with neither grid in it.
        const QString grid = !w.fraSplit->isVisibleTo(&w)       ? ""
                             : w.tdbGridDaily->isVisibleTo(&w)  ? "daily"
                             : w.tdbGridAirDay->isVisibleTo(&w) ? "air"
                                                                : "?";
        EXPECT_EQ(grid, c.grid) << c.resource;
        if (grid == "daily") {
            EXPECT_EQ(w.tdbGridDaily->rowCount(), c.rows);
        }
        if (grid == "air") {
            EXPECT_EQ(w.tdbGridAirDay->rowCount(), c.rows);
            // The columns that only a helicopter uses: 102 must show them and 103, in the same
            // grid, must hide them. Both run on one window, so 103 also proves that they are
            // hidden again after 102.
            for (int column : {7, 10, 11, 13, 15, 16})
                EXPECT_EQ(w.tdbGridAirDay->column(column)->isVisible(), c.helicopterColumns) << c.resource;
        }
        // No daily form: the label keeps the last total.
        EXPECT_EQ(w.lblTotal->text(), c.total) << c.resource;
    }
    w.chkTotal->setChecked(false);
    EXPECT_EQ(w.lblTotal->text(), "Disabled");
}

TEST_F(SubGrids, NumbersShowTwoDecimalsOrWholeAndDivisionZeroBlank) {
    db.exec("update daily set quantity = 2.50, unitcost = 124.5 where dailyid = 10;"
            "update daily set quantity = 3.00, unitcost = 125.5 where dailyid = 11;"
            "update daily set divisionid = 6 where dailyid = 11");
    fennic::frmResource w;
    show(w, 101);
    // Quantity, unit cost, units, cost, division.
    EXPECT_EQ(shownRow(w.tdbGridDaily, 0, {3, 4, 5, 6, 7}), "2.5|124.5|1|311|");
    // Cost is quantity times unit cost times units: 3 x 125.5 = 376.5, shown as 376 because a half
    // goes to the even neighbour; rounding halves up would give 377. The row above has 2.5 x 124.5
    // = 311.25, which is no tie.
    EXPECT_EQ(shownRow(w.tdbGridDaily, 1, {3, 4, 5, 6, 7}), "3|125.5|1|376|A");
    db.exec("update daily set quantity = 1 where dailyid in (10, 11)");
    // Selecting and displaying again brings the changed quantities into the grid. With quantity 1
    // the costs are 124.5 and 125.5, two ties that go opposite ways, to 124 and 126, so neither
    // always-up nor always-down rounding passes.
    show(w, 101);
    EXPECT_EQ(shownRow(w.tdbGridDaily, 0, {6}), "124") << "124.5 to the even neighbour";
    EXPECT_EQ(shownRow(w.tdbGridDaily, 1, {6}), "126");
    EXPECT_EQ(shownRow(w.tdbGridDaily, 0, {2}), "06/10/2024");
}

TEST_F(SubGrids, ANewDailyRowTakesItsKeyResourceAndTheAssignDateNotAfterToday) {
    struct Case {
        int resource;
        QString date;
    };
    // For 101 the new day takes the fixed assign date. For 106 today is the limit, so the expected
    // date is worked out when the test runs.
    const Case cases[] = {{101, "2024-06-08"}, {106, QDate::currentDate().toString(Qt::ISODate)}};
    fennic::frmResource w;
    for (const Case& c : cases) {
        show(w, c.resource);
        // Rows count from 0, so the row count is the index of the blank new row below the last
        // stored one.
        const int fresh = w.tdbGridDaily->rowCount();
        type(w.tdbGridDaily, fresh, 11, 0); // an unhandled column: written when the row is left
        ASSERT_TRUE(w.tdbGridDaily->update());
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) || ' ' || min(dailydate::date) || ' ' || "
                                  "(min(dailyid) > 14) from daily where resourceid = %1 and dailyid > 14")
                       .arg(c.resource)),
            "1 " + c.date + " true")
            << c.resource;
    }
}

TEST_F(SubGrids, ATypedDateIsNormalisedOrRefusedWithItsMessage) {
    fennic::frmResource w;
    show(w, 101);
    {
        // The script lives only in this block, so its one answer belongs to the bad date and is
        // not left over for the good one below.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        type(w.tdbGridDaily, 0, 2, "13/45/2024");
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "Invalid Date (13/45/2024) In Column Daily");
        EXPECT_EQ(w.tdbGridDaily->cellText(0, 2), "");
        // Drops the pending edit, so the next date is typed into the row as stored and not on top
        // of the refused one.
        w.tdbGridDaily->cancelUpdate();
    }
    type(w.tdbGridDaily, 0, 2, "6/11/24");
    EXPECT_EQ(w.tdbGridDaily->cellText(0, 2), "06/11/2024");
    EXPECT_EQ(w.tdbDropDivision->rowSource()->rowCount(), 1) << "the divisions of that day in incident 1";
}

TEST_F(SubGrids, AnEditedQuantityIsSavedAndFlowsToLaterUnlockedDaysWhenTicked) {
    fennic::frmResource w;
    show(w, 101);
    w.chkFlowDown->setChecked(false);
    type(w.tdbGridDaily, 1, 3, "2");
    // With the box unticked only day 11 changes, and its level goes from E to U. The typing alone
    // has saved it: no update() is called here.
    EXPECT_EQ(daily("quantity || costupdatelevel"), "10=1E 11=2U 12=1E 13=1E 14=1E");
    EXPECT_EQ(w.lblTotal->text(), "$600") << "the total after the save";
    w.chkFlowDown->setChecked(true);
    type(w.tdbGridDaily, 0, 3, "4");
    // The flow overwrites day 11 as well, although it had been given its own quantity of 2 just
    // before. Day 13 keeps both its quantity and its level.
    EXPECT_EQ(daily("quantity || costupdatelevel"), "10=4U 11=4U 12=4U 13=1E 14=4U") << "13 is locked";
    // The save and the flow must leave the user on the edited cell, not on the first row or the
    // last one written.
    EXPECT_EQ(w.tdbGridDaily->row(), 0);
    EXPECT_EQ(w.tdbGridDaily->col(), 3);
    EXPECT_EQ(w.tdbDropDivision->rowSource()->rowCount(), 4) << "every division again, for every row's code";
}

TEST_F(SubGrids, ANewRateTypeRepricesTheRowAndTheLaterDaysItMoves) {
    fennic::frmResource w;
    show(w, 101);
    w.tdbGridDaily->setRow(1);
    type(w.tdbGridDaily, 1, 9, 2); // HR
    // Days 11, 12 and 14 get the HR cost of 55.5. The edited day keeps level E while the days it
    // moves become U; the earlier day 10 and the locked 13 stay at 1/100E.
    EXPECT_EQ(daily("ratetypeid || '/' || unitcost || costupdatelevel"),
              "10=1/100E 11=2/55.5E 12=2/55.5U 13=1/100E 14=2/55.5U");
}

// A rate type whose cost cannot be read (the rates table refused) is refused with the reason:
// the row keeps its rate type and cost (the cost became 0 without a word).
TEST_F(SubGrids, ARateTypeWhoseCostCannotBeReadIsRefusedWithTheReason) {
    fennic::frmResource w;
    show(w, 101);
    const QString before = daily("ratetypeid || '/' || unitcost || costupdatelevel");
    // Renamed only after the window has loaded, so the failure hits the reading of the cost and
    // not the opening.
    db.exec("alter table l_rates rename to l_rates_gone");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    type(w.tdbGridDaily, 1, 9, 2); // HR
    // The table gets its name back before the first ASSERT, which would leave the test at once and
    // skip the renaming.
    db.exec("alter table l_rates_gone rename to l_rates");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains(QLatin1String("l_rates"))) << script.last().text.toStdString();
    EXPECT_EQ(w.tdbGridDaily->cellText(1, 4), "100");
    // Writes whatever the refused edit may have left pending; the comparison below then shows that
    // nothing of it reached the table.
    w.tdbGridDaily->update();
    EXPECT_EQ(daily("ratetypeid || '/' || unitcost || costupdatelevel"), before);
}

TEST_F(SubGrids, AWeeklyRateRebuildsWithoutFlowDownAndKeepsTheRowsUnitCost) {
    fennic::frmResource w;
    show(w, 101);
    // Unticked on purpose: a weekly rate must rebuild the later days even when flow down is off.
    w.chkFlowDown->setChecked(false);
    type(w.tdbGridDaily, 1, 9, 3); // WEEK
    // The unit cost stays at 100, unlike the change to HR, which takes the new type's cost.
    EXPECT_EQ(scalar("select ratetypeid || '/' || unitcost from daily where dailyid = 11"), "3/100");
    // Both ends are excluded: the edited 06/11 stays, and the next weekly day is 06/11 + 7 =
    // 06/18. Nothing may remain between them, the locked 06/13 included.
    EXPECT_EQ(scalar("select count(*) from daily where resourceid = 101 and dailydate > '2024-06-11' and "
                     "dailydate < '2024-06-18'"),
              "0")
        << "the later days were deleted and built again, a week apart";
    EXPECT_EQ(scalar("select ratetypeid from daily where resourceid = 101 and dailydate = '2024-06-18'"),
              "3");
    EXPECT_EQ(scalar("select count(*) from daily where dailyid = 10"), "1");
}

TEST_F(SubGrids, TypingInTheCostOrALockedRowIsRefused) {
    fennic::frmResource w;
    show(w, 101);
    // The grid raises keyPress for every typed character; a swallowed one starts no edit.
    const auto typeKey = [&](int row, int column) {
        w.tdbGridDaily->setRow(row);
        w.tdbGridDaily->setCol(column);
        int ascii = '5';
        // The handler receives the character by reference and sets it to 0 to swallow it. The emit
        // runs the handler before it returns, so the value can be read straight after.
        Q_EMIT w.tdbGridDaily->keyPress(ascii);
        return ascii != 0;
    };
    EXPECT_FALSE(typeKey(0, 6)) << "Cost";
    EXPECT_FALSE(typeKey(3, 3)) << "the locked 06/13";
    EXPECT_EQ(w.beeps(), 2);
    // Row 0 again, where Cost was refused: the refusal there is for the column, not the row. The
    // beep count must stay at 2.
    EXPECT_TRUE(typeKey(0, 3));
    EXPECT_EQ(w.beeps(), 2);
}

TEST_F(SubGrids, ADailyRowIsDeletedAfterItsQuestionAnAirDayWithout) {
    fennic::frmResource w;
    show(w, 101);
    // No comes first, while all five days exist. Had it deleted one as well, the count after the
    // loop would be 3 instead of 4. Each pass has its own script, so one box is expected each
    // time.
    for (const forms::Answer answer : {forms::Answer::No, forms::Answer::Yes}) {
        testsupport::TestDialogScript script;
        script.answer(answer);
        w.tdbGridDaily->setRow(0);
        w.tdbGridDaily->deleteCurrentRow();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, "Delete Record");
        EXPECT_EQ(script.last().text, "You have selected to delete the current Daily row.\r\n"
                                      "Choose YES to delete the row or NO to Exit.");
    }
    EXPECT_EQ(scalar("select count(*) from daily where resourceid = 101"), "4");

    show(w, 102);
    // No answer is queued, since an aircraft day must go without a question.
    testsupport::TestDialogScript script;
    w.tdbGridAirDay->setRow(0);
    EXPECT_TRUE(w.tdbGridAirDay->deleteCurrentRow());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(scalar("select count(*) from airday where resourceid = 102"), "0");
}

TEST_F(SubGrids, ADivisionPickBringsItsShiftAndFlowsByCode) {
    fennic::frmResource w;
    show(w, 101);
    // Entering the division column narrows the list to the row's day in the resource's incident.
    w.tdbGridDaily->setRow(0);
    w.tdbGridDaily->setCol(7);
    forms::RowSource* list = w.tdbDropDivision->rowSource();
    ASSERT_EQ(list->rowCount(), 2) << "A and B of 06/10";
    const int pick = w.tdbDropDivision->findRow(5);
    ASSERT_GE(pick, 0);
    w.tdbDropDivision->setRow(pick);
    type(w.tdbGridDaily, 0, 7, 5);
    // The flow looks up the picked code, A, among each day's own divisions, so 06/11 gets id 6 and
    // not 5. Where a day has no such division the id stays 0, yet the shift 2 is still carried
    // over. The locked day 13 keeps 0/1.
    EXPECT_EQ(daily("divisionid || '/' || shiftid"), "10=5/2 11=6/2 12=0/2 13=0/1 14=0/2")
        << "06/12 has code A only in incident 2";
}

TEST_F(SubGrids, AircraftMoneyAndHoursAddUpAsTyped) {
    fennic::frmResource w;
    show(w, 102);
    struct Case {
        int column;
        const char* text;
        const char* total;
    };
    // The cases build on one another in a single unsaved row, with column 8 as the sum of 5, 6 and
    // 7. The other two columns hold 25 at first, giving 125.25; "abc" counts as 0, giving 105.25;
    // "12x" counts as its leading 12, giving 100.25 + 0 + 12 = 112.25.
    const Case cases[] = {{5, "100.25", "125.25"}, {6, "abc", "105.25"}, {7, "12x", "112.25"}};
    for (const Case& c : cases) {
        type(w.tdbGridAirDay, 0, c.column, c.text);
        EXPECT_EQ(vb::CDbl(w.tdbGridAirDay->cellValue(0, 8)), QString(c.total).toDouble()) << c.text;
    }
    // Plain numbers of the same worth replace the odd texts before the row is written, so the
    // stored total is still 112.25.
    type(w.tdbGridAirDay, 0, 6, "0");
    type(w.tdbGridAirDay, 0, 7, "12");
    type(w.tdbGridAirDay, 0, 9, "2.5");
    type(w.tdbGridAirDay, 0, 10, "1");
    EXPECT_EQ(w.tdbGridAirDay->cellValue(0, 11).toDouble(), 3.5);
    ASSERT_TRUE(w.tdbGridAirDay->update());
    EXPECT_EQ(scalar("select doltotal::numeric(10,2) || '/' || hrstotal from airday where airdayid = 201"),
              "112.25/3.5");
}

TEST_F(SubGrids, LeavingTheAircraftGridSavesItsPendingEdit) {
    fennic::frmResource w;
    show(w, 102);
    type(w.tdbGridAirDay, 0, 12, "300");
    // The window is not shown and cannot lose real focus, so the event is sent by hand. sendEvent
    // returns after it is handled, so the save is done before the query.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w.tdbGridAirDay, &out);
    EXPECT_EQ(scalar("select galwater from airday where airdayid = 201"), "300");
}

TEST_F(SubGrids, ANewAircraftDayStartsOnTheEarlierOfAssignAndCheckIn) {
    fennic::frmResource w;
    show(w, 102);
    type(w.tdbGridAirDay, w.tdbGridAirDay->rowCount(), 5, "10");
    ASSERT_TRUE(w.tdbGridAirDay->update());
    EXPECT_EQ(scalar("select airdate::date || '/' || doltotal::int from airday where resourceid = 102 and "
                     "airdayid <> 201"),
              "2024-03-03/10");
}

TEST_F(SubGrids, RendersWithTheDailyGridShown) {
    fennic::CreateDefaultIni(); // the grid colours
    fennic::clsTrueGrid::instance().SetDefaultColor();
    db.exec("update daily set divisionid = 6, accountingid = null where dailyid = 11");
    fennic::frmResource w;
    w.resize(1200, 760);
    w.show();
    show(w, 101);
    // Only the writing of the picture is checked, not its look. It goes to CORVANE_PNG_DIR if that
    // is set, otherwise to the test's own directory.
    EXPECT_TRUE(w.grab().save(qEnvironmentVariable("CORVANE_PNG_DIR", dir.path()) + "/resources_daily.png"));
}

} // namespace

// A number a column cannot hold, typed into a cell, is refused naming the column by its caption
// and the range it takes; the server's own words never reach the box.
TEST_F(SubGrids, ATypedNumberOutOfRangeIsRefusedByCaptionAndRange) {
    fennic::frmResource w;
    w.show();
    show(w, 101);
    const QString before = daily("quantity || '/' || unitcost");
    const struct {
        int column;
        const char* typed;
        const char* said;
    } cases[] = {
        {3, "1e+40", "Quantity takes a number from -9,999,999 to 9,999,999, not \"1e+40\"."},
        {4, "10000000", "Unit Cost takes a number from -9,999,999 to 9,999,999, not \"10000000\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        auto* view = w.tdbGridDaily;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, c.column)).center());
        const QString typed = QString::fromLatin1(c.typed);
        // The first character goes to the grid and opens the cell's editor, which can be found
        // only after that; the rest is typed into the editor itself.
        QTest::keyClicks(view, typed.left(1));
        auto* editor = view->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, typed.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The row is written when it is left.
        QTest::keyClick(view, Qt::Key_Down);
        QCoreApplication::processEvents();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, c.said);
        // Drops the refused value, so the next case starts from the stored row and leaving the row
        // raises no second box.
        w.tdbGridDaily->cancelUpdate();
    }
    EXPECT_EQ(daily("quantity || '/' || unitcost"), before);
}

// The server goes away under the window: another resource clicked, and a quantity typed and its
// day left, each say why once; the grids still show the resource they showed, picked, and the
// typing stays in its cell. Back, leaving the day stores it and the click picks.
TEST_F(SubGrids, ALostServerKeepsTheTypedDayAndTheShownResourceAndSaysWhyOnce) {
    fennic::frmResource w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    show(w, 101);
    w.chkFlowDown->setChecked(false);
    const auto click = [](forms::Grid* g, int row, int column) {
        QApplication::processEvents(); // what the last press left to the event loop
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row, column)).center());
    };
    testsupport::TestDialogScript boxes;
    const auto said = [&] {
        QStringList texts;
        for (const auto& b : boxes.shown())
            texts << b.text;
        return texts.join(" / ").toStdString();
    };
    const auto gone = [&] {
        // One OK is queued for each loss, before the server goes, so the box that follows can be
        // answered.
        boxes.answer(forms::Answer::OK);
        serverGone();
    };
    forms::Grid* days = w.tdbGridDaily;
    const QString shown = shownRow(days, 0, {1, 3});

    forms::Grid* resources = w.tdbGridResource;
    const int shownResource = resources->row();
    int heli = -1;
    // Finds the row by the id in column 0, so the test does not depend on how the list is sorted.
    for (int r = 0; r < resources->rowCount(); ++r)
        if (resources->cellValue(r, 0).toInt() == 102) heli = r;
    ASSERT_GE(heli, 0);
    gone();
    click(resources, heli, 3);
    ASSERT_EQ(boxes.shown().size(), 1u) << said();
    EXPECT_TRUE(boxes.last().text.contains("was lost")) << boxes.last().text.toStdString();
    EXPECT_EQ(resources->row(), shownResource);
    QApplication::processEvents();
    // Qt keeps the current row and the selection apart, so the current row can be put back while
    // the clicked row stays highlighted. Both are checked.
    for (const QModelIndex& selected : resources->selectionModel()->selectedIndexes())
        EXPECT_EQ(selected.row(), shownResource) << "the clicked row shows as picked";
    EXPECT_TRUE(days->isVisible());
    EXPECT_EQ(shownRow(days, 0, {1, 3}), shown);

    serverBack();
    click(days, 1, 3);
    QTest::keyClicks(days, "7");
    gone();
    QString behindTheBox;
    // Runs while the box is open and notes what the user sees behind it. A check made after the
    // box closes would miss typing that vanished and was then put back.
    boxes.whenShown([&](const forms::ShownDialog&) { behindTheBox = days->cellText(1, 3); });
    click(days, 3, 3);
    boxes.whenShown({});
    ASSERT_EQ(boxes.shown().size(), 2u) << said();
    EXPECT_TRUE(boxes.last().text.contains("nothing was saved")) << boxes.last().text.toStdString();
    EXPECT_EQ(behindTheBox, "7") << "the row behind the box showed the typing gone";
    EXPECT_EQ(days->cellText(1, 3), "7");
    EXPECT_EQ(days->row(), 1);
    EXPECT_EQ(daily("quantity"), "10=1 11=1 12=1 13=1 14=1");
    serverBack();
    // The 7 is not typed again: it was still pending in its cell, and leaving the row a second
    // time stores it. With flow down off, day 11 alone changes.
    click(days, 3, 3);
    EXPECT_EQ(daily("quantity"), "10=1 11=7 12=1 13=1 14=1");

    serverBack();
    click(resources, heli, 3);
    EXPECT_EQ(boxes.shown().size(), 2u) << said();
    EXPECT_EQ(resources->row(), heli);
    EXPECT_TRUE(w.tdbGridAirDay->isVisible());
}
