// The Resources window's commands and lookup lists: copy into the add-new grid and close it,
// the delete box with only the shown grid's row option, lock and unlock, the placeholder person,
// search, and the drop-down lists with the kinds of a request letter.

#include "tests/fennic/resources/resourcewindowdb.h"

#include "platform/forms/datacontrol.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Adds helpers that show a resource's sub grid and read the copy buffer and the drop-down lists as
// text.
class Commands : public resourcestest::SubGridDb {
protected:
    // The display box is ticked and the resource selected before the grid is asked for. Which grid
    // appears depends on the resource: the daily grid for 101, the air-day grid for 102.
    void showDaily(fennic::frmResource& w, int resourceId) {
        w.chkDisplay->setChecked(true);
        selectResource(w, resourceId);
        w.Display_Daily();
    }
    // The add-new buffer as text: slots 0 to 10 joined by bars, rows joined by a blank. Only the
    // first NewRowCount rows are read, so whatever may lie behind them does not count.
    static QString buffer(const fennic::frmResource& w) {
        QStringList rows;
        for (int r = 0; r < w.NewRowCount; ++r) {
            QStringList slots;
            for (int s = 0; s <= 10; ++s)
                slots << w.mvCopyBuffer.value(r, s).toString();
            rows << slots.join('|');
        }
        return rows.join(' ');
    }
    // The first column of a drop-down list. A list without a row source reads as empty.
    static QStringList codes(forms::GridDropDown* d) {
        QStringList list;
        for (int r = 0; d->rowSource() && r < d->rowSource()->rowCount(); ++r)
            list << d->rowSource()->value(r, 0).toString();
        return list;
    }
};

TEST_F(Commands, CopyAddsBufferRowsAndCloseDiscardsThem) {
    fennic::frmResource w;
    selectResource(w, 101);
    w.cmdCopy->click();
    selectResource(w, 102);
    w.cmdCopy->click();
    EXPECT_EQ(w.NewRowCount, 2);
    EXPECT_EQ(buffer(w), "101|1|E-1|Engine 1||USFS||XE1|06/08/2024|| "
                         "102|1|A-2|Heli 2||USFS||XH1|03/05/2024||");
    EXPECT_TRUE(w.fraResourceEdit->isVisibleTo(&w));
    EXPECT_EQ(w.tdbGridResourceEdit->rowCount(), 2);

    w.cmdClose->click();
    EXPECT_EQ(w.NewRowCount, 0);
    EXPECT_FALSE(w.fraResourceEdit->isVisibleTo(&w));
    EXPECT_EQ(w.tdbGridResourceEdit->rowCount(), 0);

    // Resource 102 is still the current row, so the copy takes it again. It is now the only row,
    // which shows that closing reset the buffer and not just the grid.
    w.cmdCopy->click();
    EXPECT_EQ(w.NewRowCount, 1);
    EXPECT_EQ(buffer(w), "102|1|A-2|Heli 2||USFS||XH1|03/05/2024||");
}

TEST_F(Commands, TheDeleteBoxOffersOnlyTheShownGridsRowOption) {
    fennic::frmResource w;
    // Daily grid shown after the air-day option was chosen: that choice moves to the daily row.
    showDaily(w, 101);
    w.optDelete[1]->setChecked(true);
    w.cmdDelete->click();
    ASSERT_TRUE(w.picDelete->isVisibleTo(&w));
    EXPECT_FALSE(w.optDelete[1]->isVisibleTo(&w));
    EXPECT_TRUE(w.optDelete[2]->isVisibleTo(&w));
    EXPECT_TRUE(w.optDelete[2]->isChecked());
    // The box is centred across the window; both halves are whole-number divisions, as in the
    // window's own placing.
    EXPECT_EQ(w.picDelete->x(), w.width() / 2 - w.picDelete->width() / 2);
    {
        // The inner block ends this script before the next one is made further down.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        w.tdbGridDaily->setRow(0);
        w.cmdDeleteRecord->click();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, "Delete Record");
    }
    EXPECT_FALSE(w.picDelete->isVisibleTo(&w));
    // Resource 101 had five daily rows, and just one is gone.
    EXPECT_EQ(scalar("select count(*) from daily where resourceid = 101"), "4");

    // Air-day grid shown: its row goes without a question; Cancel leaves everything.
    showDaily(w, 102);
    w.cmdDelete->click();
    EXPECT_TRUE(w.optDelete[1]->isVisibleTo(&w));
    EXPECT_FALSE(w.optDelete[2]->isVisibleTo(&w));
    EXPECT_TRUE(w.optDelete[1]->isChecked());
    // The count after Cancel shows that opening the box and choosing a row kind deletes nothing by
    // itself.
    w.cmdDeleteCancel->click();
    EXPECT_FALSE(w.picDelete->isVisibleTo(&w));
    EXPECT_EQ(scalar("select count(*) from airday where resourceid = 102"), "1");
    w.cmdDelete->click();
    testsupport::TestDialogScript script;
    w.tdbGridAirDay->setRow(0);
    w.cmdDeleteRecord->click();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(scalar("select count(*) from airday where resourceid = 102"), "0");
}

// The cases run in order on one table, each starting from the locks the one before left. No keeps
// the single lock the fixture has. Yes reports 5 although one row was locked already, and
// unlocking clears that one too. Resource 104 has no daily rows, so it reports 0 and the rows of
// 101 stay as they were.
TEST_F(Commands, LockAndUnlockSetEveryDailyRowOfTheResourceAfterTheirQuestion) {
    fennic::frmResource w;
    struct Case {
        int resource;
        // A pointer to the button member, so the same loop can press Lock or Unlock.
        QPushButton* fennic::frmResource::*button;
        forms::Answer answer;
        const char* title;
        const char* message; // after Yes
        const char* locked;  // daily rows of 101, by id
    };
    const Case cases[] = {
        {101, &fennic::frmResource::cmdLock, forms::Answer::No, "Lock Resource", nullptr, "0 0 0 1 0"},
        {101, &fennic::frmResource::cmdLock, forms::Answer::Yes, "Lock Resource",
         "5 Records Locked For The Current Resource", "1 1 1 1 1"},
        {101, &fennic::frmResource::cmdUnlock, forms::Answer::Yes, "UnLock Resource",
         "5 Records UnLocked For The Current Resource", "0 0 0 0 0"},
        {104, &fennic::frmResource::cmdLock, forms::Answer::Yes, "Lock Resource",
         "0 Records Locked For The Current Resource", "0 0 0 0 0"},
    };
    for (const Case& c : cases) {
        showDaily(w, c.resource);
        w.cmdLockUnlock->click();
        ASSERT_TRUE(w.fraLockUnlock->isVisibleTo(&w));
        testsupport::TestDialogScript script;
        script.answer(c.answer);
        // The second box, with the number of records, comes only after Yes; after No there is just
        // the question.
        if (c.message) script.answer(forms::Answer::OK);
        (w.*c.button)->click();
        ASSERT_EQ(script.shown().size(), c.message ? 2u : 1u) << c.title;
        EXPECT_EQ(script.shown()[0].title, c.title);
        if (c.message) {
            EXPECT_EQ(script.last().text, c.message);
        }
        EXPECT_FALSE(w.fraLockUnlock->isVisibleTo(&w));
        EXPECT_EQ(
            scalar("select string_agg(locked::text, ' ' order by dailyid) from daily where resourceid = 101"),
            c.locked)
            << c.title;
    }
    EXPECT_EQ(testsupport::TestDialogScript().shown().size(), 0u);
    // The shown daily grid reads the new state.
    showDaily(w, 101);
    w.cmdLockUnlock->click();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
    w.cmdLock->click();
    // Column 13 holds the lock. The grid is not shown again by the test, so the value 1 proves
    // that locking refreshed it.
    EXPECT_EQ(w.tdbGridDaily->cellValue(0, 13).toInt(), 1);
}

TEST_F(Commands, AFailedLockIsShownAsAnErrorAndTheFrameStays) {
    // The trigger raises an error on the first daily row to be updated, so the lock fails in the
    // database after the user has said Yes.
    db.exec("create function refuse_lock() returns trigger language plpgsql as $$ begin "
            "raise exception 'daily rows are being posted'; end $$;"
            "create trigger refuse_lock before update on daily for each row execute function refuse_lock()");
    fennic::frmResource w;
    selectResource(w, 101);
    w.cmdLockUnlock->click();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
    w.cmdLock->click();
    // The question and the error, and no third box with a number of records.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.last().text.contains("daily rows are being posted"))
        << script.last().text.toStdString();
    EXPECT_FALSE(script.last().text.contains("Records Locked"));
    // After a successful lock the frame closes; after a failure it has to remain open.
    EXPECT_TRUE(w.fraLockUnlock->isVisibleTo(&w));
}

TEST_F(Commands, LockQuestionsAndCancel) {
    fennic::frmResource w;
    selectResource(w, 101);
    w.cmdLockUnlock->click();
    testsupport::TestDialogScript script;
    // One No for each of the two buttons. Answering No closes the frame, so it is opened again
    // before Unlock is pressed.
    script.answer(forms::Answer::No).answer(forms::Answer::No);
    w.cmdLock->click();
    w.cmdLockUnlock->click();
    w.cmdUnlock->click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].text,
              "You have selected to LOCK all Daily records for the current Resource\r\n"
              "Choose YES to lock Resource or NO to Exit.");
    EXPECT_EQ(script.shown()[1].text,
              "You have selected to UNLOCK all Daily records for the current Resource\r\n"
              "Choose YES to UnLock Resource or NO to Exit.");
    w.cmdLockUnlock->click();
    w.cmdCancel->click();
    EXPECT_FALSE(w.fraLockUnlock->isVisibleTo(&w));
    // Esc and Enter press Cancel while the frame is shown.
    w.show();
    w.activateWindow();
    // Key presses need a window that is really active, so the test stops here if it does not
    // become so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        // The frame is opened anew for each key, since the key before has closed it.
        w.cmdLockUnlock->click();
        QTest::keyClick(w.cmdCancel, key);
        EXPECT_FALSE(w.fraLockUnlock->isVisibleTo(&w)) << key;
    }
    // With the frame hidden, Enter in the search box searches.
    w.txtSearch->setText("zz");
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    // No row begins with "zz", so the search beeps. The beep is the proof that Enter reached the
    // search and not the hidden Cancel button.
    EXPECT_EQ(w.beeps(), 1);
}

TEST_F(Commands, APlaceholderPersonTakesTheNameSplitAtItsComma) {
    // One name has a comma and an apostrophe, the other has no comma. "O'Neil, Pat" gives the last
    // name O'Neil and the first name Pat, and the apostrophe must survive the insert. "Jo Smith"
    // goes whole into the first name and leaves the last name empty.
    db.exec("update resources set name = 'O''Neil, Pat' where resourceid = 101;"
            "update resources set name = 'Jo Smith' where resourceid = 102");
    fennic::frmResource w;
    for (int id : {101, 102, 104}) {
        selectResource(w, id);
        w.AddPlaceholderPerson();
    }
    // concat_ws leaves out NULL values, so the two slashes in a row for 102 show that its last
    // name is stored as an empty text and not as NULL.
    EXPECT_EQ(scalar("select string_agg(concat_ws('/', resourceid, overheadid, lastname, firstname, "
                     "agencycode, kindcode, ssn, pstatus), ' ' order by resourceid) from persons"),
              "101/101/O'Neil/Pat/USFS/XE1/999999999/C 102/102//Jo Smith/USFS/XH1/999999999/C "
              "104/104/Smith/Pat/USFS/XN1/999999999/C");
    selectResource(w, 101);
    // A second call for a resource that has a person must add nothing.
    w.AddPlaceholderPerson();
    EXPECT_EQ(scalar("select count(*) from persons where resourceid = 101"), "1") << "it has one already";
}

// A placeholder person whose table or number cannot be read says why once and is not made (a
// number that could not be drawn was passed over without a word; persons that could not be read
// were taken for none, and the insert tried and refused after them).
TEST_F(Commands, APlaceholderPersonThatCannotBeReadForSaysWhyOnce) {
    fennic::frmResource w;
    for (const char* table : {"persons", "nextnumber"}) {
        SCOPED_TRACE(table);
        selectResource(w, 101);
        db.exec(QStringLiteral("alter table %1 rename to gone").arg(QLatin1String(table)));
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        w.AddPlaceholderPerson();
        // The table gets its name back before the checks, because the count below reads persons
        // and the next round needs both tables.
        db.exec(QStringLiteral("alter table gone rename to %1").arg(QLatin1String(table)));
        ASSERT_EQ(script.shown().size(), 1u);
        // The message must name the table that could not be read, which tells the two causes
        // apart.
        EXPECT_TRUE(script.last().text.contains(QLatin1String(table))) << script.last().text.toStdString();
        EXPECT_EQ(scalar("select count(*) from persons where resourceid = 101"), "0");
    }
}

TEST_F(Commands, SearchFindsTheFirstRowBeginningWithTheTrimmedTextOrBeeps) {
    // The longer number is inserted first and gets the lower id. A search in id order would stop
    // at C-12 (107), while the list order gives C-1 (108).
    db.exec("insert into resources (incidentid, resourceid, name, requestnumber, kindcode, status) values "
            "(1, 107, 'Crew 12', 'C-12', 'XN1', 'C'), (1, 108, 'Crew 1', 'C-1', 'XN1', 'C')");
    fennic::frmResource w;
    w.cboSearch->setCurrentIndex(w.cboSearch->findText("Request"));
    struct Case {
        const char* text;
        int resource; // the current row's after the search
        int beeps;
    };
    // The list stands in request-number order: C-1 before C-12, A-2 first.
    const Case cases[] = {{"  C-1 ", 108, 0}, {"A-", 102, 0}, {"c-1", 102, 1}, {"", 102, 1}};
    // The searches follow each other in one window. "  C-1 " is trimmed and finds 108, and "A-"
    // finds 102. "c-1" finds nothing because case counts, and the empty text finds nothing either,
    // so the current row remains 102 in both cases.
    for (const Case& c : cases) {
        w.txtSearch->setText(c.text);
        w.cmdSearch->click();
        EXPECT_EQ(w.tdbGridResource->cellValue(w.tdbGridResource->row(), 0).toInt(), c.resource) << c.text;
        EXPECT_EQ(w.beeps(), c.beeps) << c.text;
    }
}

// No sub grid is shown, so there is no choice of row kinds to offer and the window goes straight
// to the question about the resource.
TEST_F(Commands, DeleteWithoutASubGridAsksForTheResourceAtOnce) {
    fennic::frmResource w;
    selectResource(w, 104);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::No);
    w.cmdDelete->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Delete Current Resource Record");
    EXPECT_FALSE(w.picDelete->isVisibleTo(&w));
    EXPECT_EQ(scalar("select count(*) from resources where resourceid = 104"), "1");
}

TEST_F(Commands, DropDownListsSkipBlankCodesAndKeepTheirRowsWhenAQueryYieldsNone) {
    fennic::frmResource w;
    EXPECT_EQ(codes(w.tdbDropContAgency), QStringList{"PVT"}) << "contracting agencies with a code";
    EXPECT_EQ(codes(w.tdbDropShift), (QStringList{"1", "2"}));
    EXPECT_TRUE(codes(w.tdbDropAgency).contains("USFS"));
    EXPECT_FALSE(codes(w.tdbDropAgency).contains("  "));
    // Now no agency is contracting and the query yields no row. The load reports false and the
    // list keeps PVT instead of becoming empty.
    db.exec("update l_agency set contracting = 0");
    EXPECT_FALSE(w.LoadContAgencyDropDown());
    EXPECT_EQ(codes(w.tdbDropContAgency), QStringList{"PVT"});
}

TEST_F(Commands, ARequestLetterListsTheKindsOfItsCategories) {
    fennic::frmResource w;
    struct Case {
        const char* letter;
        const char* kinds; // of the test's own kinds
    };
    const Case cases[] = {{"E", "XE1 XS1 XZ1"},
                          {"S", "XE1 XS1 XZ1"},
                          {"A", "XA1 XH1 XZ1"},
                          {"O", "XN1 XZ1"},
                          {"X", "XI1 XZ1"},
                          {"e", "XI1 XZ1"},
                          {"I", "XA1 XE1 XH1 XI1 XN1 XS1 XZ1"}};
    db.exec("UPDATE l_kind SET requestcat = NULL WHERE kindcode = 'DOZ1'");
    for (const Case& c : cases) {
        w.LoadKindDropDown(c.letter);
        // The pattern keeps only three-character codes such as XE1, so other kinds in the table do
        // not disturb the comparison.
        const QStringList own = codes(w.tdbDropKind).filter(QRegularExpression("^X.1$"));
        EXPECT_EQ(own.join(' '), c.kinds) << c.letter;
        EXPECT_TRUE(codes(w.tdbDropKind).contains("DOZ1")) << "a kind without category is always listed";
    }
}

TEST_F(Commands, AKindIsLookedUpInTheListOfTheRowsRequestLetterBeforeAnyWasLoaded) {
    fennic::frmResource w;
    selectResource(w, 101);
    // The copy puts request E-1 into the add-new grid, and row 0 becomes current below. The test
    // never loads a kind list itself, so the answer must come from the letter E of that row: XS1
    // belongs to it, XA1 does not.
    w.cmdCopy->click(); // E-1
    w.tdbGridResourceEdit->setRow(0);
    EXPECT_TRUE(w.IsKindInList("XS1"));
    EXPECT_FALSE(w.IsKindInList("XA1"));
    EXPECT_FALSE(w.IsKindInList("xs1")) << "codes compare exactly";
}

TEST_F(Commands, AnIncidentSortingBeforeAllIncidentsIsTheOneChosenAtLoad) {
    // "AK-3" sorts before "All Incidents", which moves that entry to position 1. The window
    // selects the first entry, so it starts on this one incident instead of on all.
    db.exec("insert into incidents (incidentid, incidentnumber, startdate) values (3, 'AK-3', '2024-06-01')");
    fennic::frmResource w;
    EXPECT_EQ(w.cboIncident->currentText(), "AK-3");
    EXPECT_EQ(fennic::SelectedIncidentId, 3);
    EXPECT_EQ(w.cboIncident->itemText(1), "All Incidents");
    // The selection is shared by the whole program and outlives the window, so it is set back for
    // the tests that follow.
    fennic::SelectedIncidentId = 0;
}

TEST_F(Commands, ADivisionDateOutsideTheIncidentsDivisionsEmptiesTheList) {
    fennic::frmResource w;
    selectResource(w, 101);
    struct Case {
        const char* date;
        int rows;
    };
    // The last date comes after two that empty the list, so its single row shows that an emptied
    // list fills again. A blank date gives an empty list, just as a day without divisions does.
    for (const Case& c : {Case{"06/10/2024", 2}, Case{"06/12/2024", 0}, Case{"", 0}, Case{"06/11/2024", 1}}) {
        w.Refresh_Division(c.date);
        EXPECT_EQ(w.tdbDropDivision->rowSource()->rowCount(), c.rows) << c.date;
    }
}

} // namespace
