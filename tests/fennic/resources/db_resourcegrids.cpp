// The Resources window's resource grid and add-new grid: the cell checks with their side rows,
// the daily build after a saved row, the delete that takes the resource's rows with it, the
// "S/T" column, the add-new buffer and its Save, the search and the buffer's bookmarks.

#include "fennic/frame/basfennic.h"
#include "fennic/resources/frmresource.h"
#include "platform/ado/connection.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dragdrop.h"
#include "platform/forms/grid.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Edits the Resources window's two grids as a user would and reads the outcome back from the
// database. A cell is set through the grid's model, which runs the cell's checks, and update()
// then writes the row, so a test sees both the side rows and the boxes a check raises. The
// resource grid writes straight to the tables, while rows of the add-new grid wait in
// mvCopyBuffer, counted by NewRowCount, until cmdSave stores them. Answers to boxes have to be
// queued before the edit or press that raises them.
class ResourceGrids : public fennictest::FrameDb {
protected:
    // The four resources differ where the code branches: 201 is an engine with a kind and three
    // days of dates, 202 a crew without either, 1047 a strike team header (parentid -1) and 1048
    // its member (parentid 1047). The incident starts on 2024-06-10, the day the date checks
    // compare with.
    void SetUp() override {
        FrameDb::SetUp();
        db.exec(
            "insert into incidents (incidentid, incidentnumber, startdate) values (1, 'CA-1', '2024-06-10');"
            "insert into l_kind (kindcode, dailyformid, quantity, units, ratetypeid, requestcat) values "
            "('XE', 1, 1, 1, 1, 'E'), ('XC', 1, 1, 1, 1, 'C');"
            "insert into resources (incidentid, resourceid, name, requestnumber, kindcode, agencycode, "
            "assigndate, releasedate, status, parentid) values "
            "(1, 201, 'Engine 5', 'E-5', 'XE', 'OR', '2024-06-11', '2024-06-13', 'C', 0),"
            "(1, 202, 'Hand Crew', 'C-12', null, 'OR', null, null, 'C', 0),"
            "(1, 1047, 'Strike Team 4', 'E-20', 'XE', 'OR', '2024-06-11', '2024-06-13', 'C', -1),"
            "(1, 1048, 'Engine 20.1', 'E-20.1', 'XE', 'OR', null, null, 'C', 1047)");
        // The cache is shared by the whole program, so it is emptied before the one incident goes
        // in. Its start date has to agree with the row inserted above.
        fennic::IncidentCache().clear();
        fennic::IncidentCache().push_back({1, "06/10/2024", 0});
        fennic::DateCheckEnabled = true;
    }
    // The switch and the cache outlive the fixture, so they are reset here to keep them from
    // changing the tests that follow.
    void TearDown() override {
        fennic::DateCheckEnabled = false;
        fennic::IncidentCache().clear();
        FrameDb::TearDown();
    }
    // Finds a resource by the id shown in column 0, or gives -1. Tests look the row up at each use
    // instead of keeping its number, which shifts when a row above it is deleted.
    static int rowOf(fennic::frmResource& w, int resourceId) {
        for (int r = 0; r < w.tdbGridResource->rowCount(); ++r)
            if (w.tdbGridResource->cellText(r, 0) == QString::number(resourceId)) return r;
        return -1;
    }
    // Types into a cell of the resource's row and writes the row.
    static void type(fennic::frmResource& w, int resourceId, int column, const QString& text) {
        // The row is made current before the cell is set, because update() writes the current row.
        // The resource must be in the grid, as the -1 of rowOf would go straight into setRow.
        forms::Grid* g = w.tdbGridResource;
        g->setRow(rowOf(w, resourceId));
        g->setCol(column);
        g->model()->setData(g->model()->index(g->row(), column), text);
        g->update();
    }
    // The column name is put into the SQL as it stands, so it has to be a real column of
    // resources. A null reads as an empty text, which means the two cannot be told apart here.
    QString field(const char* column, int resourceId) {
        return scalar(QString("select coalesce(%1::text, '') from resources where resourceid = %2")
                          .arg(column)
                          .arg(resourceId));
    }
    // The script belongs to the fixture and so outlives the window that each test creates as a
    // local.
    testsupport::TestDialogScript boxes;
};

TEST_F(ResourceGrids, RequestNumberIsFormattedAndCallsForItsSideRows) {
    fennic::frmResource w;
    type(w, 201, 2, "e-3");
    EXPECT_EQ(field("requestnumber", 201), "E-3");
    // An equipment number sets off no equipment row; that only comes with the supply number typed
    // next.
    EXPECT_EQ(scalar("select count(*) from equipment where resourceid = 201"), "0");
    // Into supplies: an equipment row named after the resource, once.
    type(w, 201, 2, "S-3");
    EXPECT_EQ(
        scalar("select count(*) || ' ' || max(uniqueequipmentname) from equipment where resourceid = 201"),
        "1 Engine 5");
    // A second supply number finds the equipment row already there and adds none.
    type(w, 201, 2, "S-4");
    EXPECT_EQ(scalar("select count(*) from equipment where resourceid = 201"), "1");

    // Cleared: both messages, the number kept.
    boxes.answer(forms::Answer::OK).answer(forms::Answer::OK);
    // Blanks alone count as a cleared number. The edit is refused after two boxes, and the crew
    // keeps C-12.
    type(w, 202, 2, "  ");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("cateogry and 1"));
    EXPECT_TRUE(boxes.shown()[1].text.contains("cateogry and 0"));
    EXPECT_EQ(boxes.last().title, "Resource Entry");
    EXPECT_EQ(field("requestnumber", 202), "C-12");
}

TEST_F(ResourceGrids, OverheadNumberAddsOnePlaceholderPerson) {
    fennic::frmResource w;
    // The first overhead number adds a person who takes the resource's name as first name and a
    // filler number. The second one finds that person and adds no other, so the count stays at 1.
    type(w, 201, 2, "o-12");
    EXPECT_EQ(field("requestnumber", 201), "O-12");
    type(w, 201, 2, "O-13");
    EXPECT_EQ(scalar("select count(*) || ' ' || max(firstname) || ' ' || max(ssn) from persons where "
                     "resourceid = 201"),
              "1 Engine 5 999999999");
}

TEST_F(ResourceGrids, KindOfAnotherCategoryIsEmptied) {
    fennic::frmResource w;
    // XC is a kind for request category C, and resource 201 has the number E-5. The mismatch does
    // not bring back the old kind: the cell is emptied, so XE is lost until it is typed again.
    type(w, 201, 8, "XC");
    EXPECT_EQ(field("kindcode", 201), "");
    type(w, 201, 8, "XE");
    EXPECT_EQ(field("kindcode", 201), "XE");
    // A crew takes crew kinds.
    type(w, 202, 8, "XC");
    EXPECT_EQ(field("kindcode", 202), "XC");
}

TEST_F(ResourceGrids, PrivateAgencyAddsEquipmentExceptForCrews) {
    fennic::frmResource w;
    // The agency is matched without regard to letter case but stored as typed. The crew gets the
    // same agency and no equipment row, so 201 is the only id in the table.
    type(w, 201, 6, "pvt");
    type(w, 202, 6, "PVT");
    EXPECT_EQ(scalar("select string_agg(resourceid::text, ' ') from equipment"), "201");
    EXPECT_EQ(field("agencycode", 201), "pvt");
}

TEST_F(ResourceGrids, AssignAndReleaseDatesAreChecked) {
    fennic::frmResource w;
    struct Case {
        bool dateCheck;
        const char* typed;
        forms::Answer answer; // None: no box expected
        const char* message;
        const char* stored;
    };
    // The dates are taken from the real current day, since the check for future dates has no held
    // clock here. The same day is needed twice, once as typed and once as the database writes it.
    const QString future = QDate::currentDate().addDays(5).toString("MM/dd/yyyy");
    const QString futureIso = QDate::currentDate().addDays(5).toString("yyyy-MM-dd");
    // The cases run in order on one row, and each starts from what the one before left. The first
    // is refused and leaves the 06/11 from SetUp, the second stores 06/12 from a two-digit year,
    // and the last gets 06/01 past the start date 06/10 because the check is switched off.
    const Case cases[] = {
        {true, "06/09/2024", forms::Answer::OK,
         "The assign date you have entered is before the Incident Start Date.", "2024-06-11 00:00:00"},
        {true, "6/12/24", forms::Answer::None, nullptr, "2024-06-12 00:00:00"},
        {true, "13/45/2024", forms::Answer::OK, "Invalid Checkin Date (13/45/2024)", "2024-06-12 00:00:00"},
        {false, "06/01/2024", forms::Answer::None, nullptr, "2024-06-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The switch is set anew for each case, since the last one needs the check against the
        // start date turned off.
        fennic::DateCheckEnabled = c.dateCheck;
        boxes.clearShown();
        if (c.answer != forms::Answer::None) boxes.answer(c.answer);
        type(w, 201, 9, c.typed);
        if (c.message) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.last().text, c.message);
        } else {
            EXPECT_TRUE(boxes.shown().empty());
        }
        // The invalid date empties the cell: the row is written without an assign date.
        if (QString(c.typed) != "13/45/2024") {
            EXPECT_EQ(field("assigndate", 201), c.stored);
        }
    }
    EXPECT_EQ(field("assigndate", 201), "2024-06-01 00:00:00");

    // A future date asks: Cancel refuses it, OK keeps it.
    fennic::DateCheckEnabled = true;
    // The date check is on again, but 2024-06-01 from the last case stays in the row, which is
    // what Cancel has to leave.
    boxes.clearShown();
    boxes.answer(forms::Answer::Cancel);
    type(w, 201, 9, future);
    EXPECT_EQ(field("assigndate", 201), "2024-06-01 00:00:00");
    boxes.answer(forms::Answer::OK);
    type(w, 201, 9, future);
    EXPECT_EQ(boxes.last().title, "Assign Date Check");
    // Only the first ten characters are compared, which leaves out the time of day.
    EXPECT_EQ(field("assigndate", 201).left(10), futureIso);

    // A release before the assign date is refused by the library's check, the cell emptied.
    boxes.answer(forms::Answer::OK);
    // The assign date now lies five days ahead, so June 2024 comes before it. The old release date
    // 2024-06-13 is not kept: the cell ends up empty.
    type(w, 201, 11, "06/02/2024");
    EXPECT_EQ(field("releasedate", 201), "");
}

TEST_F(ResourceGrids, SavedRowBuildsItsDailyRowsExceptAStrikeTeamHeader) {
    fennic::frmResource w;
    type(w, 201, 4, "Engine Five");
    // The days from assign to release count at both ends: 06/11, 06/12 and 06/13 make three rows.
    EXPECT_EQ(scalar("select count(*) from daily where resourceid = 201"), "3");
    // The header has the same dates as 201, so the dates cannot be why it gets no daily rows; its
    // parentid of -1 sets it apart.
    type(w, 1047, 4, "Strike Team Four");
    EXPECT_EQ(scalar("select count(*) from daily where resourceid = 1047"), "0");
}

TEST_F(ResourceGrids, StrikeTeamColumnNamesTheHeaderAndItsMembers) {
    fennic::frmResource w;
    // A header shows P- with its own id, and a member shows C- with the id of its header, so both
    // carry the same number. A parentid of 0 or none at all leaves the column empty.
    EXPECT_EQ(w.tdbGridResource->cellText(rowOf(w, 1047), 13), "P-1047");
    EXPECT_EQ(w.tdbGridResource->cellText(rowOf(w, 1048), 13), "C-1047");
    EXPECT_EQ(w.tdbGridResource->cellText(rowOf(w, 201), 13), "");
    EXPECT_EQ(fennic::frmResource::StrikeTeamText(QString(), 5), "");
}

TEST_F(ResourceGrids, DeletingARowTakesEverythingOfTheResource) {
    // One person and one daily row are added so that the delete has dependent rows to take along.
    db.exec("insert into persons (personid, resourceid, firstname) values (1, 201, 'Ann');"
            "insert into daily (dailyid, resourceid, dailydate) values (1, 201, '2024-06-11')");
    fennic::frmResource w;
    forms::Grid* g = w.tdbGridResource;
    // Declined: nothing changes.
    g->setRow(rowOf(w, 201));
    boxes.answer(forms::Answer::No);
    g->deleteCurrentRow();
    EXPECT_EQ(scalar("select count(*) from resources where resourceid = 201"), "1");
    EXPECT_EQ(boxes.last().title, "Delete Current Resource Record");

    // The library asks once more about the rows that depend on the resource.
    boxes.answer(forms::Answer::Yes).answer(forms::Answer::Yes);
    // The row is looked up again before the second try, so that the test does not depend on where
    // the declined delete left the grid.
    g->setRow(rowOf(w, 201));
    g->deleteCurrentRow();
    // The three counts are added up, so 0 is possible only when each of them is 0.
    EXPECT_EQ(scalar("select (select count(*) from resources where resourceid = 201) + (select count(*) from "
                     "persons where resourceid = 201) + (select count(*) from daily where resourceid = 201)"),
              "0");
    EXPECT_EQ(rowOf(w, 201), -1);
    EXPECT_EQ(g->rowCount(), 3);
}

TEST_F(ResourceGrids, SearchFindsTheFirstRowBeginningWithTheTextExactly) {
    fennic::frmResource w;
    forms::Grid* g = w.tdbGridResource;
    const int request = 2, incident = 1;
    // The search starts with another row current, so that the move to 202 can be seen. "C-1" is
    // enough to find C-12, because only the beginning has to agree.
    g->setRow(rowOf(w, 1048));
    w.SearchResourceGrid("C-1", request);
    EXPECT_EQ(g->cellText(g->row(), 0), "202");
    EXPECT_EQ(g->selectedBookmarks().size(), 1);
    EXPECT_EQ(w.beeps(), 0);
    // Letter case counts; no match keeps the row and beeps.
    w.SearchResourceGrid("ca", incident);
    // The incident number is "CA-1", so "ca" finds nothing and the grid stays on the row of the
    // search before.
    EXPECT_EQ(g->cellText(g->row(), 0), "202");
    EXPECT_EQ(w.beeps(), 1);
    // All four resources belong to the same incident, so the first match is the top row.
    w.SearchResourceGrid("CA", incident);
    EXPECT_EQ(g->row(), 0);
    // Quotes and wildcards are plain text.
    w.SearchResourceGrid("E-%", request);
    // The second beep shows that "E-%" was looked for as written; as a pattern it would have found
    // E-5.
    EXPECT_EQ(w.beeps(), 2);
    // Every text begins with an empty one, so an empty search goes to the first row.
    w.SearchResourceGrid("", request);
    EXPECT_EQ(g->row(), 0);
    // The Enter key of the search box searches the chosen column.
    w.cboSearch->setCurrentIndex(w.cboSearch->findText("Name"));
    // The blanks around the word are dropped before the search, as no name begins with them. The
    // key event is sent straight to the box, so the window needs no focus.
    w.txtSearch->setText("  Hand ");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.txtSearch, &enter);
    EXPECT_EQ(g->cellText(g->row(), 0), "202");
}

TEST_F(ResourceGrids, BufferBookmarksCountFromEitherEnd) {
    fennic::frmResource w;
    // The bounds are inclusive: rows 0 to 4 and columns 0 to 11. NewRowCount has to be set to
    // match, since the bookmark methods take the end of the rows from it.
    w.mvCopyBuffer.redim(0, 4, 0, 11);
    w.NewRowCount = 5;
    w.mvCopyBuffer.setValue(3, 2, "E-9");
    // A bookmark is a row number written as text, and an invalid one stands for the place outside
    // the rows. One step forward from there is row 0, one step back is the last row, 4.
    EXPECT_EQ(w.RowOfBookmark(QVariant(), 1), 0);
    EXPECT_EQ(w.RowOfBookmark(QVariant(), -1), 4);
    EXPECT_EQ(w.RowOfBookmark("3", 1), 4);
    // Row 3 plus 2 would be row 5, past the last row, and -9999 says that there is no such row.
    // BookmarkAtOffset answers the same case with an invalid value.
    EXPECT_EQ(w.RowOfBookmark("3", 2), -9999);
    EXPECT_FALSE(w.BookmarkAtOffset("4", 1).isValid());
    EXPECT_EQ(w.BookmarkAtOffset("2", 1), QVariant("3"));
    EXPECT_EQ(w.NewRowValue("3", 2), QVariant("E-9"));
    EXPECT_FALSE(w.NewRowValue("3", 12).isValid());
}

class AddNewGrid : public ResourceGrids {
protected:
    // Types one row into the add-new grid's new-row line.
    static void typeRow(fennic::frmResource& w, const QVariantList& cells) {
        forms::Grid* g = w.tdbGridResourceEdit;
        // The line for a new row comes right after the last one, so its index equals the row
        // count. Cells go in from column 1 because column 0 is the resource id, and a null in the
        // list leaves its cell untouched.
        const int row = g->rowCount();
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isNull()) g->model()->setData(g->model()->index(row, c + 1), cells[c]);
        g->update();
    }
};

TEST_F(AddNewGrid, AddOpensAnEmptyFrameAndSaveStoresEveryRowWithItsDailyRows) {
    fennic::frmResource w;
    w.cmdAdd->click();
    EXPECT_TRUE(w.fraResourceEdit->isVisibleTo(&w));
    typeRow(w, {1, "e-30", "Engine 30", QVariant(), "OR", QVariant(), QVariant(), "06/11/2024", "06/13/2024",
                "O'Neil's"});
    typeRow(w, {1, "O-31", "Smith, Ann"});
    // Both rows are only in the buffer so far. Column 0 is null because a typed row has no
    // resource id before it is saved.
    EXPECT_EQ(w.NewRowCount, 2);
    EXPECT_EQ(w.mvCopyBuffer.value(0, 2), QVariant("E-30"));
    EXPECT_TRUE(w.mvCopyBuffer.value(0, 0).isNull());

    // Add discards what was pending.
    w.cmdAdd->click();
    EXPECT_EQ(w.NewRowCount, 0);
    EXPECT_EQ(w.tdbGridResourceEdit->rowCount(), 0);

    // The same row is typed again after the discard, this time with a kind as well.
    typeRow(w, {1, "e-30", "Engine 30", QVariant(), "OR", QVariant(), "XE", "06/11/2024", "06/13/2024",
                "O'Neil's"});
    typeRow(w, {1, "O-31", "Smith, Ann"});
    // A copied row goes in the same Save, under a new id with daily rows of its own.
    w.tdbGridResource->setRow(rowOf(w, 201));
    w.cmdCopy->click();
    EXPECT_EQ(w.NewRowCount, 3);
    w.cmdSave->click();
    // concat_ws leaves nulls out, so the two slashes in a row show that remarks2 was stored as an
    // empty text. The apostrophe in O'Neil's has to arrive as typed.
    EXPECT_EQ(scalar("select string_agg(concat_ws('/', requestnumber, name, remarks2, status), ' ' order by "
                     "requestnumber) from resources where resourceid not in (201, 202, 1047, 1048)"),
              "E-30/Engine 30/O'Neil's/C E-5/Engine 5//C O-31/Smith, Ann//C");
    // The typed engine and the copy both run from 06/11 to 06/13 and get three daily rows each.
    // O-31 has no dates and gets none.
    EXPECT_EQ(
        scalar(
            "select string_agg(r.requestnumber || ':' || (select count(*) from daily d where d.resourceid = "
            "r.resourceid), ' ' order by requestnumber) from resources r where resourceid not in (201, 202, "
            "1047, 1048)"),
        "E-30:3 E-5:3 O-31:0");
    EXPECT_EQ(w.NewRowCount, 0);
    EXPECT_FALSE(w.fraResourceEdit->isVisibleTo(&w));
    // The list is read again after the save: the four rows from SetUp and the three new ones.
    EXPECT_EQ(w.tdbGridResource->rowCount(), 7);
}

TEST_F(AddNewGrid, TypedCopiedAndDraggedRowsGoInOneSave) {
    fennic::frmResource w;
    w.resize(1100, 700);
    // The drag below goes through real mouse events, so the window has to be visible and active
    // first.
    w.show();
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowActive(&w);
    w.cmdAdd->click();
    typeRow(w, {1, "E-40", "Typed"});
    w.tdbGridResource->setRow(rowOf(w, 202));
    w.cmdCopy->click();

    // A row dragged from the list and dropped on the add-new grid.
    Q_EMIT w.tdbGridResource->dragCell(w.tdbGridResource->rowBookmark(rowOf(w, 201)), 2);
    // The signal only starts the drag and makes the dragged row current. Nothing reaches the
    // buffer until the mouse is released over the other grid.
    ASSERT_TRUE(forms::isDragging());
    EXPECT_EQ(w.tdbGridResource->cellText(w.tdbGridResource->row(), 0), "201");
    // The events go to the viewport, because that is the widget of a Qt item view that receives
    // the mouse over the cells.
    QWidget* cells = w.tdbGridResourceEdit->viewport();
    QTest::mouseMove(cells, QPoint(30, 10));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_FALSE(forms::isDragging());
    ASSERT_EQ(w.NewRowCount, 3);
    // A copied or dragged row keeps the id of its source in column 0 while it waits in the buffer.
    // The save still stores it as a new resource.
    EXPECT_EQ(w.mvCopyBuffer.value(1, 0).toInt(), 202);
    EXPECT_EQ(w.mvCopyBuffer.value(2, 0).toInt(), 201);

    w.cmdSave->click();
    EXPECT_EQ(
        scalar("select string_agg(name, '/' order by name) from resources where resourceid not in (201, 202, "
               "1047, 1048)"),
        "Engine 5/Hand Crew/Typed");
    EXPECT_EQ(w.NewRowCount, 0);
}

TEST_F(AddNewGrid, RowsMissingAnIncidentOrARequestNumberAreRefusedBeforeAnythingIsStored) {
    fennic::frmResource w;
    w.cmdAdd->click();
    typeRow(w, {1, "E-30", "Engine 30"});
    typeRow(w, {QVariant(), "E-31", "Engine 31"});
    boxes.answer(forms::Answer::OK);
    w.cmdSave->click();
    EXPECT_EQ(boxes.last().text, "Please choose the incident in row 2");
    // The first row was complete, yet it is not stored either: every row is checked before the
    // first one is written.
    EXPECT_EQ(scalar("select count(*) from resources"), "4");

    w.cmdAdd->click();
    typeRow(w, {1, "E-30", "Engine 30"});
    typeRow(w, {1, QVariant(), "Engine 31"});
    boxes.answer(forms::Answer::OK);
    w.cmdSave->click();
    EXPECT_TRUE(boxes.last().text.startsWith("Please enter a request # in row 2,"));
    EXPECT_EQ(scalar("select count(*) from resources"), "4");
    // A refused save leaves both rows in the buffer, so the missing number can be filled in
    // without typing them again.
    EXPECT_EQ(w.NewRowCount, 2);
}

TEST_F(AddNewGrid, AFailedRowStaysInTheBufferAndTheStoredOnesLeaveIt) {
    fennic::frmResource w;
    w.cmdAdd->click();
    typeRow(w, {1, "E-30", "Engine 30"});
    // A description longer than the column takes: the database refuses the row.
    typeRow(w, {1, "E-31", "Engine 31", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant(), QString(300, 'x')});
    typeRow(w, {1, "E-32", "Engine 32"});
    // How many boxes a failed save raises is not fixed here: up to four are answered, and answers
    // left over do not fail the test.
    boxes.allowUnused();
    for (int i = 0; i < 4; ++i)
        boxes.answer(forms::Answer::OK);
    w.cmdSave->click();
    EXPECT_EQ(boxes.last().text, "Unable To Save Resource Records");
    EXPECT_EQ(boxes.last().title, "Add New Resource");
    // The rows before and after the refused one are both stored, so one failure does not stop the
    // save or undo the others.
    EXPECT_EQ(scalar("select string_agg(requestnumber, ' ' order by requestnumber) from resources where "
                     "requestnumber like 'E-3%'"),
              "E-30 E-32");
    // The stored rows leave the buffer and the refused one moves up to row 0. Another press of
    // Save would therefore not store E-30 and E-32 twice.
    ASSERT_EQ(w.NewRowCount, 1);
    EXPECT_EQ(w.mvCopyBuffer.value(0, 2), QVariant("E-31"));
    EXPECT_TRUE(w.fraResourceEdit->isVisibleTo(&w));
}

TEST_F(AddNewGrid, TypedCellsAreCheckedLikeTheResourceGrid) {
    fennic::frmResource w;
    w.cmdAdd->click();
    boxes.answer(forms::Answer::OK);
    // Two checks act on this row: the request number is put in capitals and loses its leading
    // zero, and the assign date 06/01 lies before the incident's start on 06/10, so its cell is
    // emptied.
    typeRow(w, {1, "c-07", "Crew", QVariant(), QVariant(), QVariant(), QVariant(), "06/01/2024"});
    EXPECT_EQ(boxes.last().text, "The Assign Date you have entered is before the Incident Start Date.");
    EXPECT_EQ(w.mvCopyBuffer.value(0, 2), QVariant("C-7"));
    EXPECT_TRUE(w.mvCopyBuffer.value(0, 8).toString().isEmpty());
    // Release before the start: asks, OK keeps it.
    boxes.answer(forms::Answer::OK);
    w.tdbGridResourceEdit->setRow(0);
    // This edits the row already in the buffer, not a new line, so it goes to row 0 directly
    // instead of through typeRow.
    w.tdbGridResourceEdit->model()->setData(w.tdbGridResourceEdit->model()->index(0, 9), "06/02/2024");
    w.tdbGridResourceEdit->update();
    EXPECT_EQ(boxes.last().title, "Release Date Check");
    EXPECT_EQ(w.mvCopyBuffer.value(0, 9), QVariant("06/02/2024"));
    boxes.answer(forms::Answer::OK);
    w.tdbGridResourceEdit->model()->setData(w.tdbGridResourceEdit->model()->index(0, 9), "xx");
    w.tdbGridResourceEdit->update();
    EXPECT_EQ(boxes.last().text, "Invalid Release Date (xx)");
    // An unreadable date empties the cell; the earlier 06/02/2024 does not come back.
    EXPECT_TRUE(w.mvCopyBuffer.value(0, 9).toString().isEmpty());
}

} // namespace

// Save pressed twice while the server is away: each press says why once, in the lost link's
// words (not also "Unable To Save Resource Records"), and the typed rows stay; back, the next
// press stores them once.
TEST_F(AddNewGrid, SaveOnALostServerSaysWhyOnceAndKeepsTheRowsForTheNextPress) {
    fennic::frmResource w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.cmdAdd->click();
    typeRow(w, {1, "E-30", "Engine 30"});
    typeRow(w, {1, "E-31", "Engine 31"});
    // This script hides the fixture's member of the same name, so the answers and checks below are
    // about this one.
    testsupport::TestDialogScript boxes;
    const auto said = [&] {
        QStringList texts;
        for (const auto& b : boxes.shown())
            texts << b.text;
        return texts.join(" / ").toStdString();
    };
    const auto press = [&] {
        // Waiting events are handled first, so that the click meets the window in its settled
        // state.
        QApplication::processEvents();
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    };
    for (int time = 1; time <= 2; ++time) {
        boxes.clearShown();
        boxes.answer(forms::Answer::OK);
        // The link is cut just before each press, so the second round meets the loss anew with the
        // rows the first one left in place.
        serverGone();
        press();
        ASSERT_EQ(boxes.shown().size(), 1u) << time << ": " << said();
        EXPECT_TRUE(ado::namesLostLink(boxes.last().text)) << boxes.last().text.toStdString();
        EXPECT_EQ(w.NewRowCount, 2) << time;
        EXPECT_TRUE(w.fraResourceEdit->isVisibleTo(&w)) << time;
    }
    serverBack();
    boxes.clearShown();
    // No answer is queued this time, as a save that works raises no box.
    press();
    EXPECT_EQ(boxes.shown().size(), 0u) << said();
    // The list would name a number twice if one of the failed presses had stored its row, so this
    // also shows that nothing was left behind by them.
    EXPECT_EQ(scalar("select string_agg(requestnumber, ' ' order by requestnumber) from resources where "
                     "requestnumber like 'E-3%'"),
              "E-30 E-31");
    EXPECT_EQ(w.NewRowCount, 0);
}
