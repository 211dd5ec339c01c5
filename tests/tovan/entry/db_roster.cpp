// The roster panel and the qualification grid of the entry window on a database.

#include "entrydb.h"

#include "tests/support/dialogscript.h"

#include <QHeaderView>
#include <QTest>

using namespace tovan;

namespace {

// Drives the entry window's roster panel and qualification grid against a database. The tests seed
// rows with SQL, open a resource through openRoster or edit, work the boxes, buttons and grids,
// then read the tables back with person or db.scalar. Where the window asks something, the answer
// is queued on a TestDialogScript before the action that raises the box. The configurations set in
// extraSetUp matter throughout, because they decide whether a resource has a roster to show.
class RosterTest : public entrytest::EntryDbTest {
protected:
    // The agency and account given to 101 are the values the first test expects to find copied
    // onto a new person. Configuration S has a roster and S/T has none, as the test that steps
    // from one resource to the next shows.
    void extraSetUp() override {
        db.exec("UPDATE resources SET configuration = 'S', agencycode = 'USFS', accountingid = 51 WHERE "
                "resourceid = "
                "101");
        db.exec("UPDATE resources SET configuration = 'S/T' WHERE resourceid = 102");
        db.exec("UPDATE resources SET configuration = 'C' WHERE resourceid IN (103, 104)");
    }
    // cmd_details_Click is a toggle, so this relies on the panel being closed and the resource
    // having no unsaved change. A second click hides the panel again.
    frmDataEntry* openRoster(qint32 id) {
        frmDataEntry* f = edit(id);
        f->cmd_details_Click();
        return f;
    }
    // concat_ws leaves out a NULL column together with its separator, so a caller that needs to
    // see a NULL in its place wraps the column in coalesce. The condition goes into the SQL as it
    // stands and must bring its own quotes.
    QString person(const QString& where, const char* columns) const {
        return db.scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM persons WHERE %2")
                             .arg(QString::fromLatin1(columns), where));
    }
};

} // namespace

TEST_F(RosterTest, APersonIsAddedBehindTheCrewsNumberAndTheEntryIsReadyForTheNext) {
    frmDataEntry* f = openRoster(101);
    EXPECT_TRUE(f->fra_details->isVisibleTo(f));
    EXPECT_TRUE(gRosterOpen);
    // The box starts with the crew's own number. Only the part after the dot is typed for a
    // person.
    EXPECT_EQ(f->txtRequestNumber->text(), "C-2");
    EXPECT_EQ(f->txtNumberRostered->text(), "2");
    f->txtRequestNumber->setText(f->txtRequestNumber->text() + ".1");
    // The apostrophe checks that a name with a quote in it gets through the save's SQL unchanged.
    f->txtLastName->setText("O'NEIL");
    f->txtFirstName->setText("PAT");
    f->cmdSave_Click();
    // Only the number and the two names were typed. USFS and 51 come from the resource row
    // prepared in extraSetUp, and the remaining values are filled in by the save.
    EXPECT_EQ(person("requestnumber = 'C-2.1'",
                     "resourceid, lastname, firstname, leader, leaderid, pstatus, kindcode, ssn, "
                     "agencycode, accountingid, overheadid"),
              "101|O'NEIL|PAT|0|0|C|HC2|999999999|USFS|51|0");
    EXPECT_EQ(f->txtRequestNumber->text(), "C-2");
    EXPECT_TRUE(f->txtLastName->text().isEmpty());
    // Zero means that no stored person is loaded, so the next save inserts a row instead of
    // rewriting PAT O'NEIL.
    EXPECT_EQ(f->iPersonID, 0);
    EXPECT_EQ(f->txtNumberRostered->text(), "3");
    // The same dotted number again is warned of; Cancel keeps it from the database, OK saves it.
    testsupport::TestDialogScript script;
    f->txtRequestNumber->setText("C-2.1");
    f->txtLastName->setText("ROE");
    f->txtFirstName->setText("RAY");
    script.answer(forms::Answer::Cancel);
    f->cmdSave_Click();
    EXPECT_EQ(script.last().text,
              "Warning - The request number C-2.1 is already being used for this resource.");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM persons WHERE resourceid = 101"), "3");
    // After Cancel the boxes still hold ROE, so the same click answered with OK inserts him
    // without retyping: the count goes from 3 to 4.
    script.answer(forms::Answer::OK);
    f->cmdSave_Click();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM persons WHERE resourceid = 101"), "4");
    // Numbers typed short are completed; bad ones refused; no dot, no warning.
    const struct {
        // Leading zeros go on both sides of the dot: C-012.03 becomes C-12.3. A missing hyphen is
        // put in: C12 becomes C-12.
        const char* typed;
        // Compared only when no message is expected; it is empty for the refused numbers.
        const char* stored;
        // Empty means the save must show no box at all; otherwise the text must match exactly.
        const char* message;
    } numbers[] = {
        {"C12", "C-12", ""},
        {"C-012.03", "C-12.3", ""},
        {"C-12a", "", "Characters entered after the hypen must be a number or a decimal."},
        {"X-1", "", "Invalid Request Category, enter A, C, E, I, O, or S"},
        {"C-2", "C-2", ""},
    };
    for (const auto& n : numbers) {
        f->txtRequestNumber->setText(n.typed);
        // The typed number is made part of the last name, so that the row can be found again
        // whatever number was stored: C12 is saved under PC12.
        f->txtLastName->setText(QStringLiteral("P%1").arg(QString::fromLatin1(n.typed)));
        f->txtFirstName->setText("Q");
        if (*n.message) script.answer(forms::Answer::OK);
        // Counted before the click, so that an unexpected box shows up as a difference. For C-2
        // this proves that sharing the crew's undotted number raises no warning.
        const size_t shown = script.shown().size();
        f->cmdSave_Click();
        if (*n.message) {
            EXPECT_EQ(script.last().text, n.message);
        } else {
            EXPECT_EQ(script.shown().size(), shown) << n.typed;
            EXPECT_EQ(
                person(QStringLiteral("lastname = 'P%1'").arg(QString::fromLatin1(n.typed)), "requestnumber"),
                n.stored);
        }
    }
}

TEST_F(RosterTest, OneLeaderPerResource) {
    frmDataEntry* f = openRoster(101);
    testsupport::TestDialogScript script;
    const struct {
        forms::Answer answer;
        const char* name;
        // With No the new person is stored as 0|0 and 201 stays 1|101. With Yes the new one gets
        // 1|101 and 201 ends as "0|", its leaderid being NULL.
        const char* expected; // the new person's leader|leaderid, then the former leader's
    } cases[] = {
        {forms::Answer::No, "NOLEAD", "0|0;1|101"},
        {forms::Answer::Yes, "NEWLEAD", "1|101;0|"},
    };
    for (const auto& c : cases) {
        // Each case starts with 201 as leader, since a Yes takes the role away. The grid is filled
        // again because this change is made behind the window.
        db.exec("UPDATE persons SET leader = 1, leaderid = 101 WHERE personid = 201");
        f->PopulatePersonsGrid();
        f->txtLastName->setText(c.name);
        f->txtFirstName->setText("A");
        f->chkLeader->setChecked(true);
        script.answer(c.answer);
        f->cmdSave_Click();
        EXPECT_EQ(script.last().text,
                  "A leader already exists for this resource.  Do you want to change the leader?");
        // Without coalesce a NULL leaderid would drop out with its separator, and "0|" would read
        // "0".
        EXPECT_EQ(person(QStringLiteral("lastname = '%1'").arg(QString::fromLatin1(c.name)),
                         "leader, coalesce(leaderid::text, '')") +
                      ";" + person("personid = 201", "leader, coalesce(leaderid::text, '')"),
                  c.expected);
        // Matches nothing after the first case. After the second it removes the new leader,
        // leaving 201 as the only one for the last part of the test.
        db.exec("UPDATE persons SET leader = 0, leaderid = 0 WHERE lastname = 'NEWLEAD'");
    }
    // Saving the leader again asks nothing.
    db.exec("UPDATE persons SET leader = 1, leaderid = 101, requestnumber = 'C-2.5', kindcode = 'HC2' WHERE "
            "personid = "
            "201");
    f->PopulatePersonsGrid();
    f->grd_persons->clearSelectedRows();
    // Column 4 holds the person's key, which finds the row wherever the sort order put it.
    for (int r = 0; r < f->grd_persons->rowCount(); ++r)
        if (f->grd_persons->cellValue(r, 4).toInt() == 201)
            f->grd_persons->selectBookmark(f->grd_persons->rowBookmark(r));
    f->grd_persons_SelChange();
    EXPECT_EQ(f->iPersonID, 201);
    EXPECT_TRUE(f->chkLeader->isChecked());
    const size_t shown = script.shown().size();
    f->cmdSave_Click();
    EXPECT_EQ(script.shown().size(), shown);
}

TEST_F(RosterTest, SelectionSortingDuplicatesAndDemob) {
    db.exec("INSERT INTO persons (personid, resourceid, requestnumber, lastname, firstname, leader) VALUES "
            "(210, 101, 'C-2.10', 'O''NEIL', 'PAT', 0), (211, 101, 'C-2.2', 'ZED', 'ZOE', 0), (212, 101, "
            "'C-2.1', "
            "'ABLE', 'AL', 0)");
    db.exec("UPDATE persons SET requestnumber = 'C-2.3' WHERE personid = 201");
    db.exec("UPDATE persons SET requestnumber = 'C-2.3' WHERE personid = 202");
    frmDataEntry* f = openRoster(101);
    forms::Grid* g = f->grd_persons;
    // Reads a column from top to bottom as displayed, so the row order can be compared after each
    // header click.
    auto column = [g](int c) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->cellText(r, c);
        return out;
    };
    f->grd_persons_HeadClick(0);
    // The part after the dot sorts as a number. Sorted as text, C-2.10 would come straight after
    // C-2.1.
    EXPECT_EQ(column(0), QStringList({"C-2.1", "C-2.2", "C-2.3", "C-2.3", "C-2.10"}));
    f->grd_persons_HeadClick(1);
    EXPECT_EQ(column(4).front(), "201");
    f->grd_persons_HeadClick(2);
    EXPECT_EQ(column(2).front(), "ABLE");
    // Two selected: the entry is locked; one: it shows that person.
    g->clearSelectedRows();
    // Selections add up until clearSelectedRows is called, so two rows are now selected.
    g->selectBookmark(g->rowBookmark(0));
    g->selectBookmark(g->rowBookmark(1));
    f->grd_persons_SelChange();
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_EQ(f->iPersonID, 0);
    g->clearSelectedRows();
    // The grid is still sorted by last name from the last header click, so the first row is ABLE.
    g->selectBookmark(g->rowBookmark(0));
    f->grd_persons_SelChange();
    EXPECT_TRUE(f->cmdSave->isEnabled());
    EXPECT_EQ(f->txtLastName->text(), "ABLE");
    // The same name on the resource: No empties both boxes.
    testsupport::TestDialogScript script;
    f->cmdClear_Click();
    f->txtLastName->setText("O'NEIL");
    // The spaces must not hide the match: the message shows PAT trimmed.
    f->txtFirstName->setText(" PAT ");
    script.answer(forms::Answer::No);
    f->CheckDuplicatePersonName();
    EXPECT_EQ(script.last().text,
              "PAT O'NEIL is already assigned to this resource.\nDo you want to add another PAT O'NEIL?");
    EXPECT_TRUE(f->txtLastName->text().isEmpty());
    EXPECT_TRUE(f->txtFirstName->text().isEmpty());
    f->txtLastName->setText("SMITH");
    f->CheckDuplicatePersonName();
    // Demob: every new entry starts demobilised.
    select({101});
    DemobResource();
    f->cmdClear_Click();
    EXPECT_EQ(f->cboStatus->text(), "D");
}

// The window is as wide as what it shows: wider with the roster, narrow again without it, its
// resource frame still whole.
TEST_F(RosterTest, TheWindowNarrowsAgainWhenTheRosterIsHidden) {
    frmDataEntry* f = edit(101);
    const int without = f->width();
    f->cmd_details_Click();
    ASSERT_TRUE(f->fra_details->isVisibleTo(f));
    const int with = f->width();
    EXPECT_GT(with, without);
    f->cmd_details_Click();
    ASSERT_FALSE(f->fra_details->isVisibleTo(f));
    // Lets pending layout events run before the width is read.
    QCoreApplication::processEvents();
    EXPECT_LT(f->width(), with);
    // Guards against narrowing so far that the resource frame is cut at its right edge.
    EXPECT_LE(f->Frame1->geometry().right(), f->rect().right());
}

// A new crew saved with its roster open: the window comes back to its narrow form with the
// button bar's captions whole ("Roste", "Number Rostere" were cut).
TEST_F(RosterTest, SavingANewCrewWithTheRosterOpenLeavesTheButtonBarWhole) {
    frmDataEntry* f = addCrew();
    f->show();
    QCoreApplication::processEvents();
    const int narrow = f->width();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes); // "the resource must be saved"
    // Real clicks and keys are used from here on, so the window goes through the same focus and
    // layout changes as under a user's hand.
    QTest::mouseClick(f->cmd_details, Qt::LeftButton);
    ASSERT_TRUE(f->fra_details->isVisibleTo(f));
    QTest::keyClicks(f->txtLastName, "ROE");
    QTest::keyClicks(f->txtFirstName, "RAY");
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    ASSERT_EQ(f->txtNumberRostered->text(), "1");
    QTest::mouseClick(f->cmd_close[1], Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(f->fra_details->isVisibleTo(f));
    ASSERT_TRUE(f->txt_RequestNum->text().isEmpty()) << "the saved crew is cleared for the next";
    // The window may end a little wider than it began, but never narrower, as that would cut the
    // captions.
    EXPECT_GE(f->width(), narrow);
    for (QWidget* w : f->els_bottom->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(f)) continue;
        const QString caption = w->property("text").toString();
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w)) {
            // A button or label narrower than its size hint cannot show its whole caption.
            EXPECT_GE(w->width(), w->sizeHint().width()) << caption.toStdString();
        }
    }
}

TEST_F(RosterTest, ThePanelFollowsNextToResourcesThatHaveNone) {
    // The two rows after the crew: a strike team (no roster), then a single resource.
    forms::Grid* grid = view->grd_tableview;
    const int crew = rowOf(101);
    ASSERT_LT(crew + 2, grid->rowCount());
    // Column 9 of the table view holds the resource id, which the window shows in txt_resourceid.
    const QString header = grid->cellText(crew + 1, 9), single = grid->cellText(crew + 2, 9);
    db.exec(QStringLiteral("UPDATE resources SET configuration = 'S/T' WHERE resourceid = %1").arg(header));
    db.exec(QStringLiteral("UPDATE resources SET configuration = 'S', status = 'C' WHERE resourceid = %1")
                .arg(single));
    frmDataEntry* f = openRoster(101);
    f->cmdNext_Click();
    EXPECT_EQ(f->txt_resourceid->text(), header);
    EXPECT_FALSE(f->fra_details->isVisibleTo(f));
    // The flag stays set while the panel is hidden for a resource without a roster. It records
    // that the user wants the roster, and the next resource that has one shows it again.
    EXPECT_TRUE(gRosterOpen);
    f->cmdNext_Click();
    EXPECT_EQ(f->txt_resourceid->text(), single);
    EXPECT_TRUE(f->fra_details->isVisibleTo(f));
    // With unsaved changes the roster asks first; No keeps it closed.
    f->cmd_details_Click();
    EXPECT_FALSE(f->fra_details->isVisibleTo(f));
    f->txt_Remarks->setText("changed");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::No);
    f->cmd_details_Click();
    EXPECT_EQ(script.last().text, "To roster a person, the resource must be saved.\nSave now?");
    EXPECT_FALSE(f->fra_details->isVisibleTo(f));
}

TEST_F(RosterTest, QualificationRowsAreCheckedAndWrittenOneAtATime) {
    // Two rows alike in every column given here, to check that an update or a delete touches just
    // one of them. With FFT1 and ICT5 already there, the grid has four rows.
    db.exec(
        "INSERT INTO quals (resourceid, kindcode, trainee) VALUES (101, 'COOK', NULL), (101, 'COOK', NULL)");
    frmDataEntry* f = edit(101);
    forms::Grid* g = f->grd_quals;
    auto at = [g](int r, int c) { return g->model()->index(r, c); };
    // Gives the first row with the code, or -1. Rows are looked up afresh before each step because
    // an edit or delete may move them.
    auto rowOfCode = [g](const QString& code) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cellText(r, 0) == code) return r;
        return -1;
    };
    ASSERT_EQ(g->rowCount(), 4);
    testsupport::TestDialogScript script;
    // An unknown code is refused and the cell keeps its old value.
    g->setRow(rowOfCode("FFT1"));
    script.answer(forms::Answer::OK);
    g->model()->setData(at(g->row(), 0), "ZZZZ");
    EXPECT_EQ(script.last().text, "Invalid Kind Code");
    EXPECT_EQ(script.last().title, "Error");
    EXPECT_EQ(g->cellText(g->row(), 0), "FFT1");
    // Trainee cleared and ticked: "T" or empty.
    g->setColumnValue(1, QString());
    EXPECT_TRUE(f->CommitQuals());
    EXPECT_EQ(
        db.scalar("SELECT coalesce(trainee, 'null') FROM quals WHERE resourceid = 101 AND kindcode = 'FFT1'"),
        "");
    // One of two equal rows changes, the other stays; then one of them goes.
    g->setRow(rowOfCode("COOK"));
    g->setColumnValue(1, QStringLiteral("T"));
    EXPECT_TRUE(g->update());
    // PostgreSQL sorts NULL last in ascending order, so the changed row comes first: "T,null".
    EXPECT_EQ(db.scalar("SELECT string_agg(coalesce(trainee, 'null'), ',' ORDER BY trainee) FROM quals WHERE "
                        "resourceid = 101 AND kindcode = 'COOK'"),
              "T,null");
    g->setRow(rowOfCode("COOK"));
    EXPECT_TRUE(g->deleteCurrentRow());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM quals WHERE resourceid = 101 AND kindcode = 'COOK'"), "1");
    // A new row is tied to the resource.
    g->setRow(g->rowCount());
    g->model()->setData(at(g->rowCount(), 0), "ICT5");
    EXPECT_TRUE(f->CommitQuals());
    // The count is 2 because 101 already had an ICT5 row. The new one is counted only if the save
    // gave it the resource's id.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM quals WHERE resourceid = 101 AND kindcode = 'ICT5'"), "2");
}

// Long names in the roster take the room the grid leaves at its right rather than end in "..."
// beside it: a name that fits the room is shown whole, the columns to its right stay in sight.
TEST_F(RosterTest, LongNamesTakeTheRoomTheRosterLeaves) {
    db.exec("INSERT INTO persons (personid, resourceid, lastname, firstname, kindcode, pstatus) VALUES "
            "(9101, 101, 'VANDERHOOVEN', 'CHRISTOPHER', 'FFT2', 'C'), "
            "(9102, 101, 'ROE', 'RAY', 'FFT2', 'C')");
    frmDataEntry* f = openRoster(101);
    f->show();
    // Column widths depend on the real size of the viewport, so the window must be on screen
    // before they are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    forms::Grid* g = f->grd_persons;
    ASSERT_GE(g->rowCount(), 2);
    QCoreApplication::processEvents();
    const QHeaderView* h = g->horizontalHeader();
    int used = 0;
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c)) used += h->sectionSize(c);
    // If the visible columns together are wider than the viewport, the last ones can be reached
    // only by scrolling.
    EXPECT_LE(used, g->viewport()->width()) << "a column went out of sight";
    // Columns 2 and 3 are the names. Each must be at least as wide as its longest content, here
    // VANDERHOOVEN and CHRISTOPHER.
    for (int c : {2, 3})
        EXPECT_GE(h->sectionSize(c), g->contentWidth(c)) << "column " << c << " cuts its names";
}
