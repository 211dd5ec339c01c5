// The table view on a real database: statements the window's state builds, in-grid edits
// through q_dataentry with the lock rules, the numeric check and the status of the persons, the
// column picker, header sorts, the view switch, the quick statistics and the Options dialog.

#include "tests/tovan/frame/framedb.h"

#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/widgets.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/options.h"
#include "tovan/frame/quickstats.h"
#include "tovan/frame/smallwindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include <gmock/gmock.h>

using namespace tovan;

namespace {

// Fixture for the tests below: each starts with the main window open on the database, mult_inc set
// to 'one', and the table view and its resource grid at hand. The tests address grid columns from
// 0, while gTableViewColumns and the filter cells count from 1, so grid column 1 is
// gTableViewColumns[2] and filter cell 2.
class TableViewTest : public tovantest::FrameDbTest {
protected:
    // The stored default is changed before start(), so the window opens with the combined list.
    // Tests that need another mode later set gCheckinSettings directly instead of the table.
    void SetUp() override {
        FrameDbTest::SetUp();
        // All incidents in one list, so every resource shows.
        db.exec("UPDATE defaults SET value = 'one' WHERE id = 'mult_inc'");
        view = start();
        grid = view->grd_tableview;
    }
    // Finds a resource by the id in column 9, which is hidden but still readable. Rows move with
    // every sort, filter and refresh, so look the row up again after any of these. Returns -1 when
    // the resource is not in the current list.
    int rowOf(qint32 resourceId) const {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellValue(r, 9).toInt() == resourceId) return r;
        return -1;
    }
    // Types into a cell of the row as a user would, and leaves the row.
    bool edit(qint32 resourceId, int column, const QString& text) {
        // The resource must be listed at this moment; a filter that hides it leaves no row to
        // edit.
        const int row = rowOf(resourceId);
        grid->setRow(row);
        grid->model()->setData(grid->model()->index(row, column), text, Qt::EditRole);
        // setData only changes the pending row; update() is what writes it. The result is false
        // when the write fails, so callers assert on it.
        return grid->update();
    }
    // Request numbers in displayed order, top to bottom. Comparing the whole list checks the rows
    // and their sort together.
    QStringList requestNumbers() const {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->cellText(r, 0);
        return out;
    }
    frmTableView* view = nullptr;
    forms::Grid* grid = nullptr;
};

TEST_F(TableViewTest, OpensOnAllResourcesInRequestNumberOrder) {
    // The sort takes the first letter, then the number by value: plain text order would put E-10
    // before E-3. Components follow their header, E-10.1 and E-10.2 after E-10.
    EXPECT_EQ(requestNumbers(), (QStringList{"C-2", "E-3", "E-10", "E-10.1", "E-10.2", "O-1"}));
    EXPECT_EQ(view->TableViewStatement().text, "select * from q_dataentry ORDER BY LEFT(requestnumber,1) "
                                               "ASC, dbo.f_SortRequestNumber(requestnumber) "
                                               "ASC");
    // With all incidents in one list there is nothing to select, so the selector is hidden.
    EXPECT_FALSE(MainForm()->txt_IncidentSelected->isVisible());
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(grid->column(c)->caption(), gTableViewColumns[c + 1]);
    EXPECT_FALSE(grid->column(9)->isVisible());
}

TEST_F(TableViewTest, CategoryFilterDemobsAndComponentsNarrowTheRows) {
    // Each step adds to the filters still in force, so the expected rows shrink from step to step.
    // Here only the category is set, which drops C-2 and O-1.
    view->ToolbarClick(3); // Equipment
    EXPECT_EQ(requestNumbers(), (QStringList{"E-3", "E-10", "E-10.1", "E-10.2"}));
    view->setHideComponents(true);
    EXPECT_EQ(requestNumbers(), (QStringList{"E-3", "E-10"}));
    // Components are still hidden here. E-3 is the demobilized resource: it goes under Exclude and
    // is the only row left under Only.
    view->setDemobs(DemobFilter::Exclude);
    EXPECT_EQ(requestNumbers(), (QStringList{"E-10"}));
    view->setDemobs(DemobFilter::Only);
    EXPECT_EQ(requestNumbers(), (QStringList{"E-3"}));
    view->setDemobs(DemobFilter::Include);
    view->setHideComponents(false);
    // Back to all categories with the other two filters reset, so that the rows below depend on
    // the filter text alone.
    view->ToolbarClick(6);
    // OR between two values lists the rows that match either one: SMITH brings C-2, ENGINE the
    // E-10 rows.
    view->setFilterCell(2, "ENGINE OR SMITH");
    view->FilterClick();
    EXPECT_EQ(requestNumbers(), (QStringList{"C-2", "E-10", "E-10.1", "E-10.2"}));
    // Typed wildcards keep their meaning; an apostrophe stays inside its value.
    view->setFilterCell(2, "O'_");
    view->FilterClick();
    EXPECT_TRUE(requestNumbers().isEmpty());
    // The percent sign stands for any run of characters, so of all the names only that of E-10.1
    // matches.
    view->setFilterCell(2, "%1");
    view->FilterClick();
    EXPECT_EQ(requestNumbers(), (QStringList{"E-10.1"}));
}

// Runs the filter row over columns that are not text. Such a comparison could fail on the server
// instead of finding no rows, so the test also checks that no message box came up.
TEST_F(TableViewTest, TheFilterRowWorksOverDateTimeAndNumberColumns) {
    // No answer is queued, because no dialog is expected; whatever appears is recorded and
    // reported at the end of the test.
    testsupport::TestDialogScript script;
    const struct {
        const char* column; // shown in place of HomeUnitCode (cell 7); "" keeps it
        int cell;
        const char* typed;
        QStringList requests;
    } cases[] = {
        {"", 6, "7/2/2024", {"C-2"}}, // CheckinDate, as m/d/yyyy
        {"", 6, "7/2/2025", {}},      // none
        {"CheckinTime", 7, "7:05", {"C-2"}},
        {"NumberPersonnel", 7, "5", {"E-10.1", "E-10.2"}},
        {"NumberPersonnel", 7, "20 OR 3", {"C-2", "E-3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // All seven cells are emptied first. Otherwise the date typed in cell 6 by the first cases
        // would go on narrowing the later ones.
        for (int i = 1; i <= 7; ++i)
            view->setFilterCell(i, QString());
        // Swapping the name in gTableViewColumns is enough to filter on another field, since the
        // statement is built from these names when FilterClick runs. An empty entry puts
        // HomeUnitCode back.
        gTableViewColumns[7] = *c.column ? QString::fromLatin1(c.column) : QStringLiteral("HomeUnitCode");
        view->setFilterCell(c.cell, QString::fromLatin1(c.typed));
        view->FilterClick();
        // For "20 OR 3" the list must hold both C-2, which has 20 persons, and E-3: OR works on
        // numbers as it does on names.
        EXPECT_EQ(requestNumbers(), c.requests);
    }
    for (const auto& box : script.shown())
        ADD_FAILURE() << box.text.toStdString();
}

// Enter in a filter cell filters as the button does.
TEST_F(TableViewTest, EnterInTheFilterRowFilters) {
    forms::Grid* filter = view->grd_filter;
    filter->setFocus();
    // The filter row's model counts columns from 0, so index 1 is the cell that setFilterCell
    // calls 2, the name.
    filter->setCurrentIndex(filter->model()->index(0, 1)); // the cell of filter text 2
    filter->edit(filter->currentIndex());
    // The in-place editor takes the focus when it opens, so it is reached as the focus widget. The
    // check below stops the test before keys are sent to a null pointer.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "ENGINE");
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets events queued by the Return key run before the rows are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestNumbers(), (QStringList{"E-10", "E-10.1", "E-10.2"}));
}

TEST_F(TableViewTest, SeparateIncidentsFollowTheSelector) {
    // Switches the mode in memory only; SelectorChosen then applies the chosen incident to the
    // list and the statistics.
    gCheckinSettings.mult_inc = QStringLiteral("separate");
    frmMain* main = MainForm();
    main->txt_IncidentSelected->setBoundText(7);
    main->SelectorChosen();
    EXPECT_EQ(gCurrentIncidentID, 7);
    EXPECT_EQ(main->txt_IncidentNumberSelected->text(), "OR-DEF-007");
    EXPECT_EQ(requestNumbers(), (QStringList{"C-2", "E-10", "E-10.1", "E-10.2"}));
    // Four rows are listed but only two orders counted: C-2 and the strike team E-10. The
    // components E-10.1 and E-10.2 are part of the E-10 order.
    EXPECT_EQ(view->lbl_orders[0]->text(), "Total Orders: 2");
    // While Open Database runs, the focus leaving the selector changes nothing.
    main->gSuppressSelectorEvents = true;
    main->txt_IncidentSelected->setBoundText(3);
    main->SelectorLostFocus();
    // The selector already shows incident 3 while the current incident is still 7: setting the
    // bound text alone does not change it, and the suppressed focus event did not either.
    EXPECT_EQ(gCurrentIncidentID, 7);
    main->gSuppressSelectorEvents = false;
    // With the flag cleared, the same event takes over the choice that was waiting in the
    // selector.
    main->SelectorLostFocus();
    EXPECT_EQ(gCurrentIncidentID, 3);
    EXPECT_EQ(requestNumbers(), (QStringList{"E-3", "O-1"}));
    // The number header sorts the list; the id stays hidden and the choice stays.
    main->SelectorHeadClick(1);
    // gIncidentList holds the name in column 0, the number in column 1 and the id in column 2.
    // Sorted by number, CA-KNF-003 comes before OR-DEF-007; sorted by name, Bear Ridge comes
    // before O'Hare Fire.
    EXPECT_EQ(gIncidentList.value(0, 1).toString(), "CA-KNF-003");
    main->SelectorHeadClick(0);
    EXPECT_EQ(gIncidentList.value(0, 0).toString(), "Bear Ridge");
    EXPECT_FALSE(main->txt_IncidentSelected->list()->column(2)->isVisible());
    EXPECT_EQ(main->txt_IncidentSelected->text(), "O'Hare Fire");
}

// Each shown column is at least as wide as its heading and its widest value, and the headings
// stand over their cells, right of the record selectors; in both incident modes, in the
// window's own size and a user's screen.
TEST_F(TableViewTest, EveryColumnShowsItsHeadingAndValuesWhole) {
    frmMain* main = MainForm();
    for (const char* mode : {"one", "separate"}) {
        gCheckinSettings.mult_inc = QString::fromLatin1(mode);
        main->txt_IncidentSelected->setBoundText(7);
        main->SelectorChosen();
        // The list is read again in each mode, so the widths are measured on the rows that mode
        // shows.
        view->RefreshTableView(frmMain::DefaultOrder());
        for (const QSize size : {main->size(), QSize(1280, 800)}) {
            main->resize(size);
            // The layout follows the resize through events; without this the positions below would
            // be those of the old size.
            QApplication::processEvents();
            // An empty grid would leave only the headings to measure, so the test stops here if no
            // rows came.
            ASSERT_GT(grid->rowCount(), 0);
            const int selectors = grid->verticalHeader()->width();
            for (int c = 0; c < 7; ++c) {
                if (grid->isColumnHidden(c)) continue;
                EXPECT_GE(grid->columnWidth(c), grid->contentWidth(c))
                    << mode << " " << grid->column(c)->caption().toStdString();
                // Compares where the heading starts with where its cells start, both in viewport
                // coordinates. The check after the loop makes sure that these two viewports share
                // the same left edge.
                EXPECT_EQ(grid->horizontalHeader()->sectionViewportPosition(c),
                          grid->columnViewportPosition(c));
            }
            EXPECT_EQ(grid->horizontalHeader()->geometry().left(), grid->viewport()->geometry().left())
                << mode;
            // The cells must begin no further left than the width of the record selectors, or the
            // selectors would cover the first column.
            EXPECT_GE(grid->viewport()->geometry().left(), selectors) << mode;
        }
    }
}

// A name longer than the column's default width shows whole once the list is read again, as
// the entry window does when it closes and the Refresh command does, and in the persons list
// ("REDMOND ..." was cut with the grid's width to spare).
TEST_F(TableViewTest, ALongNameShowsWholeWhenTheListIsReadAgain) {
    // The two ways of reading the list again: through the data control alone, and through the
    // view's own refresh. Both must fit the columns to the new values.
    const struct {
        const char* how;
        std::function<void()> reread;
    } cases[] = {
        {"data control", [this] { view->dat_tableview->refresh(); }},
        {"refresh command", [this] { view->RefreshTableView(frmMain::DefaultOrder()); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The number makes the name different in each round, so the second case cannot pass on the
        // text the first one loaded.
        const QString name = QStringLiteral("REDMOND INTERAGENCY HOTSHOT CREW %1").arg(++n);
        db.exec(QStringLiteral("UPDATE resources SET name = '%1' WHERE resourceid = 101").arg(name));
        c.reread();
        QApplication::processEvents();
        const int row = rowOf(101);
        ASSERT_GE(row, 0) << c.how;
        // Makes sure that the new name has arrived in the grid; measuring the width against the
        // old, short name would prove nothing.
        ASSERT_EQ(grid->cellText(row, 1), name) << c.how;
        EXPECT_GE(grid->columnWidth(1), grid->contentWidth(1)) << c.how;
        // The filter box above it follows the widened column.
        EXPECT_EQ(view->grd_filter->columnWidth(1), grid->columnWidth(1)) << c.how;
    }
    // The persons list: the crew's name and a long kind beside each person.
    db.exec("UPDATE l_kind SET kinddesc = 'Firefighter Type 2 of the Longest Name' WHERE kindcode = "
            "(SELECT kindcode FROM resources WHERE resourceid = 101)");
    // Switches from the resource grid to the persons grid, which has column widths of its own to
    // fit.
    view->ToolbarClick(8); // "All Personnel"
    QApplication::processEvents();
    forms::Grid* persons = view->grd_allpersons;
    ASSERT_GT(persons->rowCount(), 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_GE(persons->columnWidth(c), persons->contentWidth(c))
            << persons->column(c)->caption().toStdString();
}

TEST_F(TableViewTest, GridEditsReachTheResourceAndKeyColumnsStayLocked) {
    // The grid is bound to q_dataentry, so reading the resources table directly shows that the
    // edit went through the view to the stored row.
    ASSERT_TRUE(edit(101, 1, "SMITH CREW 2"));
    EXPECT_EQ(scalar("SELECT name FROM resources WHERE resourceid = 101"), "SMITH CREW 2");
    // Column 5 is the check-in date, typed as month/day/year: 7/3/2024 must be stored as July 3,
    // not March 7.
    ASSERT_TRUE(edit(101, 5, "7/3/2024"));
    EXPECT_EQ(scalar("SELECT checkindate::date FROM resources WHERE resourceid = 101"), "2024-07-03");
    // Defaults lock the request number, the kind, the agency and the status.
    for (int c : {0, 2, 3, 4})
        EXPECT_TRUE(grid->column(c)->isLocked()) << c;
    EXPECT_FALSE(grid->column(1)->isLocked());
    // The cell takes no more characters than the database field holds, so a name cannot be typed
    // too long to store.
    EXPECT_EQ(grid->column(1)->dataWidth(), gFieldSizes.size("Name"));
    // Column 9 holds the resource id by which a row is found, so it must not be edited even if it
    // is made visible.
    EXPECT_TRUE(grid->column(9)->isLocked());
}

TEST_F(TableViewTest, PickerPlacesAFieldAndAStatusPlacedThereIsEditable) {
    // GridMouseUp works out the column from x. The widths of columns 0 and 1 plus 10 land just
    // inside column 2, and y = 10 lies in the header.
    const double x = grid->column(0)->width() + grid->column(1)->width() + 10; // over column 2
    view->GridMouseUp(2, x, 10);
    EXPECT_TRUE(view->grd_fields->isVisible());
    // The chosen field goes to the column that was right-clicked, here column 2, which is entry 3
    // of gTableViewColumns.
    view->PickerChoose("Status");
    EXPECT_FALSE(view->grd_fields->isVisible());
    EXPECT_EQ(gTableViewColumns[3], "Status");
    // Column 2 was locked while it showed the kind. The lock is thus decided again when a field is
    // placed, and the same field can be open in one column and locked in another.
    EXPECT_FALSE(grid->column(2)->isLocked());
    EXPECT_TRUE(grid->column(4)->isLocked()); // the default Status column stays locked
    // A right-click in the body only hides the picker.
    view->GridMouseUp(2, x, grid->rowHeight() * 3);
    EXPECT_FALSE(view->grd_fields->isVisible());
    // A left click never opens it.
    view->GridMouseUp(1, x, 10);
    EXPECT_FALSE(view->grd_fields->isVisible());
}

// Goes through the ways a status edit can end: cancelled, failed on a bad date, refused by the
// server, and written. The two persons start with different statuses, C and P, so that a change to
// either one shows in the joined text. Only the last case may turn it into D,D.
TEST_F(TableViewTest, StatusEditsChangeThePersonsOnlyWhenTheRowIsWritten) {
    view->GridMouseUp(2, grid->column(0)->width() + 10, 10);
    view->PickerChoose("Status"); // column 1
    // Cancelled: no person changed.
    const int row = rowOf(101);
    grid->setRow(row);
    // The status is pending in the grid only; cancelUpdate drops it before any write.
    grid->model()->setData(grid->model()->index(row, 1), "D", Qt::EditRole);
    grid->cancelUpdate();
    EXPECT_EQ(scalar("SELECT string_agg(pstatus, ',' ORDER BY personid) FROM persons WHERE resourceid = 101"),
              "C,P");
    // A row write that fails: no person changed either.
    view->GridMouseUp(2, grid->column(0)->width() + grid->column(1)->width() + 10, 10);
    view->PickerChoose("CheckinDate"); // column 2
    grid->setRow(row);
    grid->model()->setData(grid->model()->index(row, 1), "D", Qt::EditRole);
    // There is no month or day 45, so the write of the whole row must fail, although the status D
    // typed beside it is valid.
    grid->model()->setData(grid->model()->index(row, 2), "45/45/2024", Qt::EditRole);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(grid->update());
    EXPECT_EQ(scalar("SELECT string_agg(pstatus, ',' ORDER BY personid) FROM persons WHERE resourceid = 101"),
              "C,P");
    EXPECT_EQ(scalar("SELECT status FROM resources WHERE resourceid = 101"), "C");
    // A row the server itself refuses, typed and left as a clerk does: no person changed, and the
    // server's reason is shown.
    db.exec("CREATE FUNCTION refuse_demob() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN RAISE EXCEPTION 'demobilization is closed'; END$$");
    db.exec("CREATE TRIGGER refuse_demob BEFORE UPDATE ON resources FOR EACH ROW "
            "WHEN (NEW.status = 'D') EXECUTE FUNCTION refuse_demob()");
    // Forgets the dialog of the bad date, so that the count of one below stands for this step
    // alone.
    script.clearShown();
    script.answer(forms::Answer::OK);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 2));
    // F2 opens the cell's editor, which becomes the focus widget and receives the keys. Moving to
    // the other cell ends the first edit but stays in the same row, so nothing is written yet.
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "7/3/2024");
    grid->setCurrentIndex(grid->model()->index(row, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "D");
    // The Down key leaves the row, and that triggers the write which the server refuses.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_THAT(script.last().text.toStdString(), ::testing::HasSubstr("demobilization is closed"));
    EXPECT_EQ(scalar("SELECT string_agg(pstatus, ',' ORDER BY personid) FROM persons WHERE resourceid = 101"),
              "C,P");
    // The date was valid but must not be stored either: the row is written as a whole or not at
    // all, so both the old status and 7/2/2024 remain.
    EXPECT_EQ(
        scalar("SELECT concat_ws('|', status, checkindate::date) FROM resources WHERE resourceid = 101"),
        "C|2024-07-02");
    // The refused values are still pending in the row and are dropped here. The trigger has to go
    // as well, or the successful edit below would be refused too.
    grid->cancelUpdate();
    db.exec("DROP TRIGGER refuse_demob ON resources");
    // Written: every person of the resource takes the status, whatever they had.
    ASSERT_TRUE(edit(101, 1, "D"));
    EXPECT_EQ(scalar("SELECT string_agg(pstatus, ',' ORDER BY personid) FROM persons WHERE resourceid = 101"),
              "D,D");
    EXPECT_EQ(scalar("SELECT status FROM resources WHERE resourceid = 101"), "D");
}

TEST_F(TableViewTest, NumbersOnlyInNumberColumns) {
    // Ten pixels past column 0 is column 1, which then shows NumberPersonnel in place of the name.
    view->GridMouseUp(2, grid->column(0)->width() + 10, 10);
    view->PickerChoose("NumberPersonnel");
    const int row = rowOf(101);
    grid->setRow(row);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    // The check runs as the cell takes the value, before any row write: the message comes from
    // setData, and the cell is left empty rather than holding 12A.
    grid->model()->setData(grid->model()->index(row, 1), "12A", Qt::EditRole);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Numeric input required.");
    EXPECT_EQ(grid->cellText(row, 1), "");
    // Without this the emptied cell would still be pending and could be written in place of the
    // stored 20.
    grid->cancelUpdate();
    EXPECT_EQ(scalar("SELECT numberpersonnel FROM resources WHERE resourceid = 101"), "20");
    // Blanks pass the numeric check and the row is written; only text that is neither blank nor a
    // number is refused.
    ASSERT_TRUE(edit(101, 1, "   "));
    ASSERT_TRUE(edit(101, 1, "18"));
    EXPECT_EQ(scalar("SELECT numberpersonnel FROM resources WHERE resourceid = 101"), "18");
}

TEST_F(TableViewTest, HeaderClicksSortAndTheViewSwitchSetsTheDeleteContext) {
    // A column name is not always the field to sort by: a column named Kind sorts on KindDesc, the
    // text the user sees.
    gTableViewColumns[3] = QStringLiteral("Kind");
    Q_EMIT grid->headClick(2);
    EXPECT_TRUE(view->TableViewStatement().text.endsWith(" order by KindDesc"));
    view->grd_tableview->column(9)->setVisible(true);
    Q_EMIT grid->headClick(9);
    EXPECT_TRUE(view->TableViewStatement().text.endsWith(" order by ResourceID"));
    EXPECT_EQ(grid->cellValue(0, 9).toInt(), 101);
    // The switch to the persons list also sets gDeleteContext, which has to name the list on
    // screen.
    view->ToolbarClick(8);
    EXPECT_EQ(gDeleteContext, "allpersons");
    EXPECT_FALSE(view->ResourceGridShown());
    EXPECT_FALSE(view->els_components->isVisible());
    EXPECT_EQ(view->grd_allpersons->rowCount(), 3);
    EXPECT_EQ(view->grd_allpersons->cellText(0, 0), "BROWN, ANN");
    view->ToolbarClick(9); // "All Vehicles" lists what "All Personnel" lists
    EXPECT_EQ(view->grd_allpersons->rowCount(), 3);
    // The demob choice belongs to the view, not to one grid. It filters the persons too, and it
    // must be set back before the resource list is checked again.
    view->setDemobs(DemobFilter::Only);
    EXPECT_EQ(view->grd_allpersons->rowCount(), 0);
    view->setDemobs(DemobFilter::Include);
    view->ToolbarClick(2);
    EXPECT_EQ(gDeleteContext, "tableview");
    EXPECT_EQ(requestNumbers(), (QStringList{"C-2"}));
}

TEST_F(TableViewTest, QuickStatisticsCountOrdersCommittedReleasedAndPersonnel) {
    // In incident mode the committed personnel are 20 for C-2 plus 5 each for E-10.1 and E-10.2,
    // which makes 30. Dispatch mode also counts status F, which adds O-1 with one person: 3
    // committed and 31 persons. The four orders are C-2, E-3, E-10 and O-1. With nobody to count,
    // as for incident 3, the number stays blank rather than 0.
    const struct {
        const char* what;
        const char* mode;
        const char* multInc;
        qint32 incident;
        const char* orders;
        const char* committed;
        const char* released;
        const char* personnel;
    } cases[] = {
        // The strike team counts once; its components' persons count, not the header's.
        {"incident mode, all", "inc", "one", 7, "4", "2", "1", "30"},
        {"dispatch mode counts F", "dsp", "one", 7, "4", "3", "1", "31"},
        {"one incident", "inc", "separate", 3, "2", "0", "1", ""},
        {"separate without an incident", "inc", "separate", 0, "4", "2", "1", "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCheckinSettings.mode = QString::fromLatin1(c.mode);
        gCheckinSettings.mult_inc = QString::fromLatin1(c.multInc);
        gCurrentIncidentID = c.incident;
        // In the last case the selector shows 7 while gCurrentIncidentID is 0. The expected 4
        // orders, not the 2 of incident 7, show that the counts then cover all incidents.
        MainForm()->txt_IncidentSelected->setBoundText(c.incident == 3 ? QVariant(3) : QVariant(7));
        view->calc_quickstats();
        EXPECT_EQ(view->lbl_orders[0]->text(), QStringLiteral("Total Orders: ") + c.orders);
        EXPECT_EQ(view->lbl_orders[1]->text(), QStringLiteral("Committed Resources: ") + c.committed);
        EXPECT_EQ(view->lbl_orders[2]->text(), QStringLiteral("Released Resources: ") + c.released);
        EXPECT_EQ(view->lbl_numpersonnel->text(), QStringLiteral("Number of Personnel: ") + c.personnel);
    }
    // A component whose header is gone counts nowhere; kinds show their labels.
    gCheckinSettings.mode = QStringLiteral("inc");
    gCheckinSettings.mult_inc = QStringLiteral("one");
    // Resource 102 is the strike team header E-10. Without it one order is gone, 4 to 3, and so
    // are the 5 + 5 persons of its components, 30 to 20.
    db.exec("DELETE FROM resources WHERE resourceid = 102");
    view->calc_quickstats();
    EXPECT_EQ(view->lbl_orders[0]->text(), "Total Orders: 3");
    EXPECT_EQ(view->lbl_numpersonnel->text(), "Number of Personnel: 20");
    // A kind without a label of its own is shown by its code, as WAT1 is. The orders list has
    // separate labels: HC2 keeps its code there but reads "Handcrew ty 2" among the kinds.
    EXPECT_EQ(QuickStatsKindLabel("HC2"), "Handcrew ty 2");
    EXPECT_EQ(QuickStatsKindLabel("WAT1"), "WAT1");
    EXPECT_EQ(QuickStatsOrderLabel("HC2"), "HC2");
    EXPECT_EQ(QuickStatsOrderLabel("ES"), "Engine ST");
    // A failing statistic shows the error and keeps what the panel showed.
    db.exec("ALTER TABLE resources RENAME TO resources_gone");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    view->calc_quickstats();
    EXPECT_EQ(view->lbl_orders[0]->text(), "Total Orders: 3");
    db.exec("ALTER TABLE resources_gone RENAME TO resources");
}

// The panel's groups come in one order at every refresh, crews first, then dozers, engines,
// engine strike teams, helicopters and water tenders, then the kinds the quickstats table adds;
// the orders by group, then status (they came back in another order after each refresh).
TEST_F(TableViewTest, QuickStatisticsListTheGroupsInOneOrder) {
    // Kinds that are already in the table are left as they are, so this works whichever of them
    // the test data holds.
    db.exec("INSERT INTO l_kind (kindcode, kinddesc) VALUES ('WAT2', 'Water Tender 2'), ('HEL3', 'Helicopter "
            "3'), "
            "('DOZ2', 'Dozer 2'), ('HC1', 'Crew 1'), ('COMP', 'Computer Tech') ON CONFLICT DO NOTHING");
    db.exec("INSERT INTO quickstats (kindcode) VALUES ('COMP'), ('COOK')");
    // The rows go in out of panel order, tender first and crew later, so insertion order cannot
    // pass for the required one. WAT2 comes once with status C and once with D: one tender is
    // counted among the kinds, but the orders list has a line for each status.
    db.exec("INSERT INTO resources (resourceid, incidentid, requestnumber, name, kindcode, status, "
            "numberpersonnel, "
            "parentid) VALUES (111, 7, 'E-20', 'Tender', 'WAT2', 'C', 2, 0), (112, 7, 'A-1', 'Heli', 'HEL3', "
            "'C', 3, 0), "
            "(113, 7, 'E-21', 'Dozer', 'DOZ2', 'C', 1, 0), (114, 7, 'C-3', 'Crew', 'HC1', 'C', 20, 0), "
            "(115, 7, 'O-2', 'Tech', 'COMP', 'C', 1, 0), (116, 7, 'E-22', 'Tender 2', 'WAT2', 'D', 2, 0)");
    // Dispatch mode counts status F, and so the COOK group of O-1 appears in the combined list.
    gCheckinSettings.mode = QStringLiteral("dsp");
    // Joins the chosen cells of each row with a slash and the rows with commas, such as "HC1/C,
    // HC2/C", so one comparison covers content and order.
    const auto column = [](forms::Grid* grid, std::initializer_list<int> columns) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c : columns)
                cells << grid->cellText(r, c);
            out << cells.join('/');
        }
        return out.join(", ");
    };
    // Engines/2 are the two components of E-10, which is itself the one Engine ST. The components
    // are no orders, so the orders list has only the released E-3 under Engines. Limited to
    // incident 7, the lists lose E-3 and O-1, and with them Engines/D and COOK.
    const struct {
        const char* multInc;
        const char* kinds;
        const char* orders;
    } cases[] = {
        {"one",
         "Handcrew ty 1/1, Handcrew ty 2/1, Dozers/1, Engines/2, Engine ST/1, Helicopters/1, Water "
         "Tenders/1, "
         "COMP/1, COOK/1",
         "HC1/C, HC2/C, Dozers/C, Engines/D, Engine ST/C, Helicopters/C, Water Tenders/C, Water Tenders/D, "
         "COMP/C, COOK/F"},
        {"separate",
         "Handcrew ty 1/1, Handcrew ty 2/1, Dozers/1, Engines/2, Engine ST/1, Helicopters/1, Water "
         "Tenders/1, "
         "COMP/1",
         "HC1/C, HC2/C, Dozers/C, Engine ST/C, Helicopters/C, Water Tenders/C, Water Tenders/D, COMP/C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multInc);
        gCheckinSettings.mult_inc = QString::fromLatin1(c.multInc);
        gCurrentIncidentID = 7;
        MainForm()->txt_IncidentSelected->setBoundText(QVariant(7));
        // The second refresh must give the same order as the first.
        for (int refresh = 0; refresh < 2; ++refresh) {
            view->calc_quickstats();
            EXPECT_EQ(column(view->grd_quickstats, {0, 1}), c.kinds);
            EXPECT_EQ(column(view->grd_quickorders, {0, 1}), c.orders);
        }
    }
}

TEST_F(TableViewTest, OptionsStoreWhatOkAndApplyCarry) {
    frmOptions* options = ShowOptions();
    EXPECT_EQ(gDeleteContext, "tableview");
    options->txt_scanner->setText("COM3");
    options->txt_FirstFontSize->setText("12");
    options->txt_SecondFontSize->setText("8.5");
    options->txt_TopOffset->setText("0.25");
    options->txt_LeftOffset->setText("0.5");
    options->cbo_fontname->setEditText("Liberation Sans");
    options->opt_label_printer[1]->click();
    options->txt_special_label->setEditText("Labels");
    options->opt_checkin_date[0]->setChecked(true);
    // The rows of this list count from 1. The user picks descriptions while the table stores
    // codes: the same kind chosen twice is stored twice as HC2, and a description that matches no
    // kind is left out.
    options->quickStatsKinds().setValue(1, 1, "Crew, Type 2");
    options->quickStatsKinds().setValue(2, 1, "Crew, Type 2");
    options->quickStatsKinds().setValue(3, 1, "No such kind");
    // Button 1 is Apply: it stores everything and keeps the dialog open. Button 0 is OK and button
    // 2 Cancel.
    options->ButtonClick(1);
    EXPECT_TRUE(options->isVisible());
    // The port name is stored in lower case, and the sizes and offsets with a leading space, so
    // text comparisons on these values must allow for both.
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'scanner'"), "com3");
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'fontsize2'"), " 8.5");
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'top_offset'"), " 0.25");
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'enable_prt'"), "special");
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'label_prt'"), "Labels");
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'checkin_date'"), "system");
    EXPECT_EQ(scalar("SELECT string_agg(kindcode, ',') FROM quickstats"), "HC2,HC2");
    // The settings in memory change along with the table, so the new values hold without a
    // restart.
    EXPECT_EQ(gCheckinSettings.label_prt, "Labels");
    EXPECT_FLOAT_EQ(gCheckinSettings.left_offset, 0.5f);
    // A size that is no number is named; nothing is stored.
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    options->txt_TopOffset->setText("abc");
    // A valid change beside the bad offset. It must not be stored either, which shows that all
    // numbers are checked before the first value is written.
    options->cbo_fontname->setEditText("Other");
    options->ButtonClick(0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "\"Top Offset:\" must hold a number.");
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'fontname'"), "Liberation Sans");
    EXPECT_TRUE(options->isVisible());
    options->close();
}

TEST_F(TableViewTest, OptionsChoicesStoredAtOnceAndCancelKeepsThem) {
    frmOptions* options = ShowOptions();
    EXPECT_TRUE(options->Option2[0]->isChecked()); // "As One", as stored
    // The incident choice is written on the click itself, so Cancel closes the dialog without
    // taking it back. The selector of the main window appears as well.
    options->Option2[1]->click();
    options->ButtonClick(2);
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(gCheckinSettings.mult_inc, "separate");
    EXPECT_EQ(scalar("SELECT value FROM defaults WHERE id = 'mult_inc'"), "separate");
    EXPECT_TRUE(MainForm()->txt_IncidentSelected->isVisible());
}

TEST_F(TableViewTest, OptionsRefuseAColumnThatIsNoStandardField) {
    frmOptions* options = ShowOptions();
    forms::Grid* cols = options->grd_DefaultCols;
    ASSERT_EQ(cols->rowCount(), 7);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    cols->setRow(1);
    // Row 1 is the default for "Column 2:". A name that is not among the standard fields is
    // refused as the cell takes it.
    cols->model()->setData(cols->model()->index(1, 1), "Person", Qt::EditRole);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Invalid Column Name");
    // Blanks are accepted and stored as an empty text; the coalesce in the query would show 'null'
    // if the value had become null instead.
    cols->model()->setData(cols->model()->index(1, 1), "  ", Qt::EditRole);
    ASSERT_TRUE(cols->update());
    EXPECT_EQ(scalar("SELECT coalesce(value, 'null') FROM defaults WHERE id = 'Column 2:'"), "");
    options->ButtonClick(2);
    // An emptied default does not blank the column in use, which keeps its field.
    EXPECT_EQ(gTableViewColumns[2], "Name");
}

// Options opened while the server is away: the QuickStats kinds it could not read say so, and the
// server back, OK pressed reads them before it stores them (they stood as ten empty rows, not read
// again, and OK then stored no kind: the kinds chosen before were gone).
TEST_F(TableViewTest, OptionsOpenedOnALostServerReadTheirQuickStatsKindsAtTheNextPress) {
    db.exec("INSERT INTO quickstats (kindcode) VALUES ('HC2')");
    MainForm()->show();
    testsupport::TestDialogScript script;
    // Three answers are queued although one dialog is expected. A surplus dialog then cannot block
    // the test and shows up in the count instead.
    script.allowUnused();
    // The dialog may be destroyed when OK closes it; the QPointer then becomes null, and the last
    // line of the test can tell.
    QPointer<frmOptions> options;
    {
        // The server is away only within this block; it is back when the object goes out of scope,
        // before OK is pressed.
        const testsupport::ServerAway away(db);
        for (int i = 0; i < 3; ++i)
            script.answer(forms::Answer::OK);
        options = ShowOptions();
        QApplication::processEvents();
        ASSERT_TRUE(options);
        EXPECT_EQ(script.shown().size(), 1u);
        // No rows at all, not ten empty ones: empty rows would look like a user's choice of no
        // kinds and could be stored as such.
        EXPECT_EQ(options->grd_quickstats->rowCount(), 0);
        EXPECT_NE(options->grd_quickstats->viewport()->findChild<QLabel*>(QStringLiteral("unreadMark")),
                  nullptr);
    }
    QApplication::setActiveWindow(options);
    QTest::mouseClick(options->Command1[0], Qt::LeftButton);
    QApplication::processEvents();
    // Still the one dialog from opening: the second read and the store both went through without a
    // message.
    EXPECT_EQ(script.shown().size(), 1u) << script.last().text.toStdString();
    EXPECT_EQ(scalar("SELECT string_agg(kindcode, ',') FROM quickstats"), "HC2");
    if (options) options->close();
}

TEST_F(TableViewTest, OptionsShowOnlyTheFirstTenKinds) {
    // Two kinds more than the ten rows of the dialog. OK replaces the stored list with what the
    // dialog holds, so ten remain in the table.
    db.exec("INSERT INTO quickstats (kindcode) SELECT kindcode FROM l_kind ORDER BY kindcode LIMIT 12");
    frmOptions* options = ShowOptions();
    int filled = 0;
    for (int r = 1; r <= 10; ++r)
        filled += options->quickStatsKinds().value(r, 1).toString().isEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 10);
    options->ButtonClick(0);
    EXPECT_EQ(scalar("SELECT count(*) FROM quickstats"), "10");
}

// Saves pictures of the main window and of two tabs of the Options dialog beside the test program.
// It checks only that they can be drawn and saved; how they look is for a person to judge.
TEST_F(TableViewTest, MainWindowWithTableViewRendersToPng) {
    frmMain* main = MainForm();
    main->resize(1200, 700);
    QApplication::processEvents();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("tovan_main.png");
    ASSERT_TRUE(main->grab().save(path));
    frmOptions* options = ShowOptions();
    ASSERT_TRUE(
        options->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("tovan_options.png")));
    options->tabs->setCurrentIndex(1);
    ASSERT_TRUE(options->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("tovan_options_labels.png")));
    options->close();
}

TEST_F(TableViewTest, UnsetHooksLeaveTheirCommandsDisabledAndSetOnesRun) {
    frmMain* main = MainForm();
    // These commands depend on hooks that nothing has set in this test, so their menu items must
    // be disabled.
    for (const char* name : {"mnu_edit(0)", "mnu_edit(1)", "mnu_reports(0)", "mnu_tools(0)", "mnu_file(10)"})
        EXPECT_FALSE(main->menuItem(name)->isEnabled()) << name;
    for (const char* name : {"mnu_file(3)", "mnu_file(4)", "mnu_file(7)", "mnu_edit(4)"})
        EXPECT_FALSE(main->menuItem(name)->isEnabled()) << name;
    for (const char* name :
         {"mnu_file(0)", "mnu_file(1)", "mnu_file(6)", "mnu_file(8)", "mnu_file(9)", "mnu_file(12)",
          "mnu_tools(1)", "mnu_tools(10)", "mnu_help(0)", "mnu_help(1)", "mnu_help(2)"})
        EXPECT_TRUE(main->menuItem(name)->isEnabled()) << name;
    EXPECT_EQ(main->menuItem("mnu_file(8)")->text(), "Print &Barcodes");
    EXPECT_EQ(main->Toolbar1->button(14)->toolTip(), "Print Barcode Labels");
    // The data-entry library's hooks: edit follows the current row; the toolbar's edit needs a selection.
    std::vector<qint32> edited;
    // The hooks are shared by the whole program and capture local variables by reference, so they
    // must be cleared before the test returns; a later call would otherwise use variables that no
    // longer exist.
    Hooks().EditResource = [&](qint32 id) { edited.push_back(id); };
    bool entryVisible = false;
    Hooks().EntryFormVisible = [&] { return entryVisible; };
    main->menuItem("mnu_edit(0)")->setEnabled(true);
    // Resource 105 becomes the current row but no row is selected. The toolbar's edit therefore
    // does nothing, while the menu's edit opens 105.
    grid->clearSelectedRows();
    grid->setRow(rowOf(105));
    main->ToolbarClick(3);
    EXPECT_TRUE(edited.empty());
    main->mnuEditResource();
    EXPECT_EQ(edited, (std::vector<qint32>{105}));
    Q_EMIT grid->dblClick(); // no row selected: nothing
    EXPECT_EQ(edited.size(), 1u);
    entryVisible = true;
    grid->selectBookmark(grid->rowBookmark(rowOf(101)));
    EXPECT_EQ(edited.back(), 105); // the selection follows the current row into the open entry window
    // Once the current row is 101 as well, the selection change passes 101 to the open entry
    // window.
    grid->setRow(rowOf(101));
    Q_EMIT grid->selChange();
    EXPECT_EQ(edited.back(), 101);
    main->ToolbarClick(3);
    EXPECT_EQ(edited.back(), 101);
    // An empty function counts as an unset hook, the state in which the test found them.
    Hooks().EditResource = nullptr;
    Hooks().EntryFormVisible = nullptr;
}

TEST_F(TableViewTest, SmallWindowsOpenModalOverTheMainWindow) {
    frmMain* main = MainForm();
    gSuiteBuildText = QStringLiteral("unknown");
    QStringList seen;
    testsupport::ModalGuard guard;
    // One handler for each of the two dialogs. They are set up beforehand because a modal dialog
    // holds the call that opens it until it is closed; reject() in the handler lets the test go
    // on.
    for (int i = 0; i < 2; ++i)
        testsupport::whenModal([&](QDialog* d) {
            seen << d->objectName() + "|" + d->windowTitle();
            // Only the about window has the version labels, so the second dialog adds just its
            // object name and its empty title.
            if (auto* about = qobject_cast<frmAbout*>(d))
                seen << about->lbl_tovanrev->text() << about->lbl_corvanerev->text()
                     << about->lbl_dbrev->text();
            d->reject();
        });
    main->menuItem("mnu_help(0)")->trigger();
    main->ToolbarClick(7);
    EXPECT_EQ(seen, (QStringList{"frm_about|About Tovan", "Version Number 5.01.00", "(Corvane build unknown)",
                                 "(DB rev 5.01.00)", "frm_nogo|"}));
}

TEST_F(TableViewTest, ResizingAColumnResizesTheFilterCellAbove) {
    // A width far from any default, so the two columns cannot match by chance.
    grid->column(3)->setWidth(2000);
    EXPECT_EQ(view->grd_filter->column(3)->width(), grid->column(3)->width());
}

} // namespace
