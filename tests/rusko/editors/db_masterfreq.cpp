// The Master Frequency List window on a real suite database: the grid over the table, new keys,
// the cell checks, rows added since the load, deletion, closing with a row that cannot be
// written, Propagate Changes from its button, and the help window.
#include "platform/forms/grid.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/masterfreq.h"
#include "tests/rusko/store/storefixture.h"
#include "tests/support/dialogscript.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace rusko;

namespace ruskotest {
namespace {

// Column numbers of the grid, counted from 0 with the key first, so Show is 1 and Remarks 10. The
// widths and column-name tables in the tests below are indexed by these values, so an entry put in
// here shifts them all.
enum Col { ID, Show, System, Group, Channel, RFunction, RX, TX, Tone, Assignment, Remarks };

// Opens the list over three stored rows. The grid sorts them by group, then channel, so grid row 0
// is id 13 (group 1, channel 2), row 1 is id 12 (group 1, channel 5) and row 2 is id 14 (group 2,
// channel 1). The tests below lean on that mapping whenever they name a row by number.
class MasterFreqTest : public StoreTest {
protected:
    // The three rows differ in their pair of frequencies: id 12 has RX and TX unlike each other,
    // id 13 has no TX, id 14 has both the same.
    void SetUp() override {
        StoreTest::SetUp();
        RegisterEditors();
        db.exec("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx, tone, "
                "assignment, remarks) VALUES "
                "(12, 1, 'King', 1, 5, 'Tac', '168.050', '170.000', '110.9', 'Div A', NULL), "
                "(13, 0, 'King', 1, 2, 'Cmd', '151.100', NULL, NULL, 'Air', 'spare'), "
                "(14, 1, 'Cache', 2, 1, NULL, '155.205', '155.205', NULL, NULL, NULL)");
        // Keys drawn from here on lie above the rows put in by hand.
        db.exec("SELECT usp_syncnextnumber()");
    }
    // Goes through the menu handler and takes whichever child is then active, so the result is
    // null if that child is no frequency list. Called again while the list is open, it gives the
    // same window back, which is how the loops over cases below share one grid.
    frmMasterFreq* open() {
        main->mnuMasterFreq_Click();
        auto* w = dynamic_cast<frmMasterFreq*>(forms::activeChild(main->area()));
        return w;
    }
    forms::Grid* grid(frmMasterFreq* w) { return w->grid(); }
    // Types into a cell as the grid's editor does.
    void type(forms::Grid* g, int row, int col, const QVariant& value) {
        // update() and hasPendingChanges() take no row number, so the row typed into is made the
        // current one first. The result of setData is dropped: a refused value has to be seen in
        // the cell or in the message.
        g->setRow(row);
        g->model()->setData(g->model()->index(row, col), value);
    }
    // Rows count from 0, so the row count is the number of the blank row after the last stored
    // one: 3 with the three rows of SetUp. Nothing is added by asking. Keep the number before
    // typing, as the count may move once the row is written.
    int newRow(forms::Grid* g) { return g->rowCount(); }
    // Read from the table and not from the grid, so it shows what was really written or deleted.
    QStringList ids() { return rows("SELECT id FROM masterfrequency ORDER BY id"); }
};

TEST_F(MasterFreqTest, OpensOnceFromTheMenuInGroupAndChannelOrderLaidOutForThePrintout) {
    frmMasterFreq* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Master Frequency List");
    EXPECT_EQ(State().gOpenForms.value("Master"), w);
    main->TreFormView_Click(); // nothing selected: no harm
    main->mnuMasterFreq_Click();
    EXPECT_EQ(forms::childForms(main->area()).size(), 1) << "one list only";
    EXPECT_EQ(State().gFormType, "Master");
    EXPECT_EQ(main->tree()->selectedKey(), "Master");
    EXPECT_TRUE(main->toolbar()->button("delete")->isEnabled());
    EXPECT_FALSE(main->toolbar()->button("save")->isEnabled());
    EXPECT_FALSE(main->menuItem("mnuSpell")->isEnabled());

    forms::Grid* g = grid(w);
    ASSERT_EQ(g->rowCount(), 3);
    // The RX values tell the order apart from plain key order, which would put 168.050 (id 12)
    // first.
    EXPECT_EQ(g->cellText(0, RX), "151.100");
    EXPECT_EQ(g->cellText(1, RX), "168.050");
    EXPECT_EQ(g->cellText(2, RX), "155.205");
    // Hidden, yet still column 0: the other columns keep their numbers and the tests can read a
    // row's key from its cell.
    EXPECT_FALSE(g->column(ID)->isVisible());
    EXPECT_EQ(g->firstVisibleColumn(), Show);
    EXPECT_TRUE(g->headingFont().bold());
    EXPECT_EQ(g->headingFont().pointSize(), 10);
    // Indexed by Col; the 0 stands in for the hidden ID, which the loop skips by starting at Show.
    const int widths[] = {0, 919, 931, 920, 945, 1200, 970, 970, 890, 2225, 2190};
    for (int c = Show; c <= Remarks; ++c) {
        EXPECT_NEAR(g->column(c)->width(), widths[c], 16) << c;
        if (c > Show) {
            // Each column begins where the one before it ends. Show is left out because the column
            // before it is hidden.
            EXPECT_NEAR(g->column(c)->left() - g->column(c - 1)->left(), g->column(c - 1)->width(), 1);
        }
    }
    EXPECT_EQ(g->column(Group)->alignment(), forms::GridColumn::Align::Right);
    EXPECT_EQ(g->column(Channel)->alignment(), forms::GridColumn::Align::Center);
    // A ticked Show reads true (-1), the System list offers King first.
    EXPECT_EQ(g->cellText(1, Show), "-1");
    EXPECT_EQ(g->cellText(0, Show), "0");
    // Stops the test here if the list is empty, since front() on an empty list is undefined.
    ASSERT_FALSE(g->column(System)->valueItems().empty());
    EXPECT_EQ(g->column(System)->valueItems().front().value, "King");
    EXPECT_EQ(w->findChild<QPushButton*>("cmdPropogateChanges")->text(), "Propagate Changes");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(),
              "Propagate Changes will update all saved, unlocked forms.");
}

// A key is drawn at the first value typed into a new row, not at the write. The second key must be
// exactly the first plus one, so a further draw while the first row is written would show up as a
// gap.
TEST_F(MasterFreqTest, EachNewRowDrawsItsOwnKeyAsItBegins) {
    frmMasterFreq* w = open();
    forms::Grid* g = grid(w);
    const int first = newRow(g);
    type(g, first, RX, "160.000");
    const QVariant key1 = g->cellValue(first, ID);
    EXPECT_TRUE(key1.isValid());
    EXPECT_EQ(count("SELECT count(*) FROM masterfrequency"), 3) << "drawn before the row is written";
    ASSERT_TRUE(g->update());
    const int second = newRow(g);
    type(g, second, RX, "161.000");
    ASSERT_TRUE(g->update());
    EXPECT_EQ(ids(), (QStringList{"12", "13", "14", key1.toString(), QString::number(key1.toInt() + 1)}));
}

TEST_F(MasterFreqTest, WhenNoKeyCanBeDrawnTheErrorShowsAndNoRowStarts) {
    frmMasterFreq* w = open();
    forms::Grid* g = grid(w);
    // With the function renamed, drawing a key fails in the database, and its error text names the
    // missing function.
    db.exec("ALTER FUNCTION usp_getnextnumber(text, text) RENAME TO usp_away");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    type(g, newRow(g), RX, "160.000");
    // Put back before the checks, so that update() below writes nothing because no row was
    // started, not because the function is still away.
    db.exec("ALTER FUNCTION usp_away(text, text) RENAME TO usp_getnextnumber");
    EXPECT_TRUE(script.last().text.contains("usp_getnextnumber", Qt::CaseInsensitive))
        << script.last().text.toStdString();
    EXPECT_FALSE(g->hasPendingChanges());
    // With nothing pending, update() counts as a success.
    EXPECT_TRUE(g->update());
    EXPECT_EQ(count("SELECT count(*) FROM masterfrequency"), 3);
}

// Warns when RX and TX are both filled and differ; the value is kept all the same.
TEST_F(MasterFreqTest, TheRepeaterPairWarnsOnlyWhenBothSidesDiffer) {
    struct Case {
        const char* name;
        int row; // 0: 151.100 with no TX; 1: 168.050 / 170.000
        int col;
        QString typed;
        bool warned;
    };
    // The order matters, as each case is written to the table and the next one builds on it. The
    // second case stores TX 171.000 in row 1, and the third types that same value as RX, so the
    // two sides match and no warning is due. Against the 170.000 of SetUp it would warn.
    const Case cases[] = {
        {"RX against another TX", 1, RX, "168.075", true},
        {"TX against another RX", 1, TX, "171.000", true},
        {"RX equal to the TX", 1, RX, "171.000", false},
        {"the other side empty", 0, RX, "151.125", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMasterFreq* w = open();
        forms::Grid* g = grid(w);
        testsupport::TestDialogScript script;
        // An answer is lined up only for the cases where a box is due.
        if (c.warned) script.answer(forms::Answer::OK);
        type(g, c.row, c.col, c.typed);
        if (c.warned) {
            EXPECT_EQ(script.last().text, "This repeater pair may require a tone.");
        }
        // Written either way.
        ASSERT_TRUE(g->update());
        EXPECT_EQ(g->cellText(c.row, c.col), c.typed);
        // Leaves no edit pending for the next case, which works in the same window.
        g->cancelUpdate();
    }
}

// Keys as a user types them into the grid: into the cell with the focus, Tab to the next.
class MasterKeysTest : public MasterFreqTest {
protected:
    // Keys go to the application's focus widget, so the main window is shown and made active
    // before the grid takes the focus. Gives null if the list did not open.
    forms::Grid* focusedGrid() {
        frmMasterFreq* w = open();
        if (!w) return nullptr;
        main->show();
        QApplication::setActiveWindow(main.get());
        (void)QTest::qWaitForWindowActive(main.get());
        forms::Grid* g = grid(w);
        g->setFocus();
        return g;
    }
    // The focus widget is asked for again at each character, so the keys follow if the first one
    // moves the focus into a cell editor. Plain Latin-1 text only: toLatin1 turns any other
    // character into 0.
    static void keys(const QString& text) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
};

// Grid row 0 is id 13, with channel 2 and function Cmd. The refused x must leave the user in
// Channel, so that the 7 typed next lands there and Cmd stays untouched.
TEST_F(MasterKeysTest, ANumberRefusedNamesItsColumnAndTheNextKeysStayInTheCell) {
    forms::Grid* g = focusedGrid();
    ASSERT_NE(g, nullptr);
    g->setCurrentIndex(g->model()->index(0, Channel));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    keys("x");
    key(Qt::Key_Tab);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "This field (Channel) requires a numerical value.");
    // Runs what is still queued, so the check sees the cell the user ends up in and not a passing
    // state.
    QCoreApplication::processEvents();
    EXPECT_EQ(g->currentIndex().column(), int(Channel)) << "the refused cell keeps the keys";
    keys("7");
    key(Qt::Key_Tab);
    EXPECT_EQ(g->cellText(0, Channel), "7");
    EXPECT_EQ(g->cellText(0, RFunction), "Cmd") << "nothing typed went into the next cell";
}

TEST_F(MasterKeysTest, ANewRowIsStoredWhenTheUserLeavesIt) {
    forms::Grid* g = focusedGrid();
    ASSERT_NE(g, nullptr);
    const int added = g->rowCount();
    g->setCurrentIndex(g->model()->index(added, RX));
    keys("160.5");
    key(Qt::Key_Tab);
    testsupport::TestDialogScript script;
    // Leaving TX brings up the tone warning, as 161.5 differs from the 160.5 already in RX. The
    // first Tab needed no answer because TX was still empty then.
    script.answer(forms::Answer::OK);
    keys("161.5");
    key(Qt::Key_Tab);
    // Up to the row above: the new row is written then, not when the window closes.
    key(Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(count("SELECT count(*) FROM masterfrequency WHERE rx = '160.5' AND tx = '161.5'"), 1);
}

// Each case types into id 12, which the loop first sets back to channel 5, group 1 and function
// Tac. A refused value therefore has to leave 5 or 1 behind, while an emptied cell is stored as
// Null, in the number columns and the text column alike.
TEST_F(MasterFreqTest, NumberCellsTakeWholeNumbersAndEmptyCellsStoreNull) {
    struct Case {
        int col;
        QString typed;
        bool refused;
        QString stored; // after the row is written; "NULL" for Null
    };
    const Case cases[] = {
        {Channel, "", false, "NULL"},   {Channel, "abc", true, "5"}, {Channel, "70000", true, "5"},
        {Channel, "7", false, "7"},     {Group, "", false, "NULL"},  {Group, "1.5", true, "1"},
        {RFunction, "", false, "NULL"},
    };
    // Indexed by Col up to RFunction; the first three are blanks for columns no case uses. The
    // name group is quoted because it is a reserved word in SQL.
    const char* columns[] = {"", "", "", "\"group\"", "channel", "rfunction"};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(QString(columns[c.col]) + "=" + c.typed).toStdString());
        db.exec("UPDATE masterfrequency SET channel = 5, \"group\" = 1, rfunction = 'Tac' WHERE id = 12");
        frmMasterFreq* w = open();
        forms::Grid* g = grid(w);
        // The window stays open from case to case, so the grid must read the reset row again or it
        // would still hold the last case's value. With group 1 and channel 5 restored, id 12 sorts
        // back to row 1.
        ASSERT_TRUE(w->reload());
        testsupport::TestDialogScript script;
        if (c.refused) script.answer(forms::Answer::OK);
        type(g, 1, c.col, c.typed);
        if (c.refused) {
            // The message names the column.
            EXPECT_EQ(script.last().text, QString("This field (%1) requires a numerical value.")
                                              .arg(c.col == Group ? "Group" : "Channel"));
            EXPECT_EQ(g->cellText(1, c.col), c.stored) << "the stored value shows again";
        }
        // Holds for refused values too: the refusal left nothing to write.
        ASSERT_TRUE(g->update());
        // The cast to text lets the word NULL stand in for a missing number, and keeps a stored
        // Null apart from an empty string.
        EXPECT_EQ(value(QStringLiteral("SELECT coalesce(%1::text, 'NULL') FROM masterfrequency WHERE id = 12")
                            .arg(columns[c.col])),
                  c.stored);
    }
}

// The second edit and the deletion come without a reload in between, so the row has to be found by
// the key it drew when it was begun.
TEST_F(MasterFreqTest, ARowAddedSinceTheLoadIsEditedAndDeletedByItsKey) {
    frmMasterFreq* w = open();
    forms::Grid* g = grid(w);
    const int added = newRow(g);
    type(g, added, RX, "160.000");
    ASSERT_TRUE(g->update());
    const QString key = g->cellValue(added, ID).toString();
    type(g, added, Remarks, "spare set");
    ASSERT_TRUE(g->update());
    EXPECT_EQ(value("SELECT remarks FROM masterfrequency WHERE id = " + key), "spare set");
    g->setRow(added);
    EXPECT_EQ(w->deleteCurrentRow().outcome, ShellWindow::RowDeletion::Deleted);
    EXPECT_EQ(count("SELECT count(*) FROM masterfrequency WHERE id = " + key), 0);

    // A row gone from the table meanwhile cannot be written: the refresh message, no other.
    db.exec("DELETE FROM masterfrequency WHERE id = 13");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    // Grid row 0 is id 13, just deleted behind the window's back. The write finds no row, reports
    // it, and drops the edit, so the same message does not come up again at the next move.
    type(g, 0, Remarks, "late edit");
    EXPECT_FALSE(g->update());
    EXPECT_EQ(script.last().text, "Please refresh the form to edit or delete a recently entered record.");
    EXPECT_FALSE(g->hasPendingChanges());
    // The main window's Delete says it itself: the window adds nothing.
    g->setRow(0);
    EXPECT_EQ(w->deleteCurrentRow().outcome, ShellWindow::RowDeletion::Gone);
    // The new row at the end is no row to delete.
    g->setRow(g->rowCount());
    EXPECT_EQ(w->deleteCurrentRow().outcome, ShellWindow::RowDeletion::NoRow);
}

TEST_F(MasterFreqTest, DeleteTakesEveryRowMarkedByItsRecordSelectorWithoutAQuestion) {
    frmMasterFreq* w = open();
    forms::Grid* g = grid(w);
    // Rows 0 and 2 are ids 13 and 14. They are not neighbours, so the deletion has to go by the
    // marks and leave id 12 between them standing.
    g->selectBookmark(g->rowBookmark(0));
    g->selectBookmark(g->rowBookmark(2));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(ids(), QStringList{"12"});
    EXPECT_EQ(g->rowCount(), 1);
}

// Edit > Delete Form on a row the database refuses to delete: its text is shown, the row stays.
TEST_F(MasterFreqTest, ADeleteTheDatabaseRefusesShowsItsText) {
    // An exception raised in a BEFORE DELETE trigger aborts the statement, so the row stays and
    // the text reaches the program as a database error.
    db.exec("CREATE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'channel in use by "
            "dispatch'; END $$ LANGUAGE plpgsql");
    db.exec("CREATE TRIGGER refuse BEFORE DELETE ON masterfrequency FOR EACH ROW EXECUTE FUNCTION "
            "refuse_delete()");
    frmMasterFreq* w = open();
    forms::Grid* g = grid(w);
    const QStringList before = ids();
    g->setRow(0);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    // Through the menu and not by deleteCurrentRow(), because the box shown to the user is part of
    // what is checked.
    main->menuItem("mnuDelete")->trigger();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains("channel in use by dispatch"))
        << script.last().text.toStdString();
    EXPECT_EQ(script.last().icon, forms::Icon::Exclamation);
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(g->rowCount(), before.size());
}

// The edit is typed before its row is deleted, so it is still pending at the close and the write
// made then finds nothing to update. One message is due, and the window must not be held open by
// it.
TEST_F(MasterFreqTest, ClosingWithARowThatCannotBeWrittenSaysSoAndCloses) {
    QPointer<frmMasterFreq> w = open();
    forms::Grid* g = grid(w);
    type(g, 0, Remarks, "never stored");
    db.exec("DELETE FROM masterfrequency WHERE id = 13");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    LiveFrame(w)->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Please refresh the form to edit or delete a recently entered record.");
    // The QPointer turns null if the window is deleted; a window still in memory but without its
    // frame counts as closed as well.
    EXPECT_TRUE(!w || !LiveFrame(w)) << "closed";
    EXPECT_FALSE(State().gOpenForms.contains("Master"));
}

// Grid row 1 is id 12, to which the plan's row is tied by masterfrequencyid. That row starts with
// text unlike the list's, so a replacement can be told from a row left alone.
TEST_F(MasterFreqTest, PropagateChangesAsksFirstThenWritesTheTiedRowsWithThePendingEdit) {
    form("205", 1, 10, "2026-07-04", "1");
    db.exec("INSERT INTO \"205_channels\" (id, formid, \"row\", masterfrequencyid, rx, remarks) "
            "VALUES (101, 1, 0, 12, 'RX 168.050', 'typed on the plan')");
    frmMasterFreq* w = open();
    forms::Grid* g = grid(w);
    type(g, 1, Remarks, "moved");
    {
        // Each script lives in its own block, so the answer and the box of one click do not mix
        // with those of the other.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::No);
        w->findChild<QPushButton*>("cmdPropogateChanges")->click();
        EXPECT_EQ(script.last().title, "Propagate Changes");
        // Said before Yes: the row's typed Remarks go.
        EXPECT_EQ(
            script.last().text,
            "Propagate changes updates all saved forms that are not locked.\r\n"
            "On every ICS 205 row tied to an entry of this list (picked from it, or typed with its "
            "frequencies), the Radio Type/Cache, Channel, RX, TX, Assignment and Remarks are replaced by "
            "the entry's, text typed there included; ICS 204 rows tied to an entry get its frequencies, "
            "tone, system and channel, and ICS 220 rows its frequencies.\r\n"
            "Do you want to continue?");
    }
    EXPECT_TRUE(g->hasPendingChanges()) << "No leaves the edit as it was";
    EXPECT_EQ(value("SELECT rx FROM \"205_channels\""), "RX 168.050");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        w->findChild<QPushButton*>("cmdPropogateChanges")->click();
    }
    // The remark moved was only pending in the grid at the click, so the edit has to be written to
    // the list before the plan rows are filled from it.
    EXPECT_EQ(value("SELECT rx || '|' || remarks FROM \"205_channels\""), "168.050|moved");
    EXPECT_EQ(g->cellText(1, Remarks), "moved") << "reloaded";
}

TEST_F(MasterFreqTest, HelpNamesTheOfficeAndKeepsItsFixedLines) {
    const QString config = frmMasterHelp::configurationText("North Ops", "555-0100");
    const QStringList lines = config.split("\r\n");
    EXPECT_EQ(lines.first(), "The following is the frequency configuration:");
    EXPECT_TRUE(lines.contains("Group 1 Tones: #1-110.9, #2-123.0, #3-131.8, #4-136.5,"));
    EXPECT_TRUE(lines.contains("Group 3 Tones: #1-110.9, #2-123.0, #3-131.8, #4-136.5,"));
    // This line continues the tones of more than one group, so it is counted: contains() would
    // pass with one of the two missing.
    EXPECT_EQ(lines.count("#5-146.2, #6-156.7, #7-167.9, #8-103.5"), 2);
    EXPECT_TRUE(
        lines.contains("NOTE:       Air Guard Frequency appears on last channel (14) Groups 1, 2, 3."));
    EXPECT_TRUE(config.contains("North Ops Communications Duty Officer at 555-0100."));
    EXPECT_EQ(lines.last(),
              "     by selecting Master Frequency from the Tools menu.  Select a desired frequency by "
              "checking the corresponding checkbox in the Show column.");
    // With no office name given, the text falls back on a general wording instead of leaving a
    // hole in the sentence.
    EXPECT_TRUE(frmMasterHelp::coordinationText("").contains("the coordinating office"));

    frmMasterHelp help;
    EXPECT_EQ(help.windowTitle(), "Master Frequency Help");
    auto* close = help.findChild<QPushButton*>("cmdClose");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isDefault());
}

} // namespace
} // namespace ruskotest

namespace ruskotest {
namespace {

// The list drawn for a person to look at (CORVANE_RENDER_DIR names the folder).
TEST_F(MasterFreqTest, RendersTheList) {
    // Passes once the picture is written; what it looks like is left to the person. The folder
    // must exist, as save() makes none and returns false. The temporary folder is used when the
    // variable is not set.
    frmMasterFreq* w = open();
    ASSERT_NE(w, nullptr);
    const QString folder = qEnvironmentVariable("CORVANE_RENDER_DIR", QDir::tempPath());
    EXPECT_TRUE(w->grab().save(folder + "/frmMasterFreq.png"));
}

} // namespace
} // namespace ruskotest
