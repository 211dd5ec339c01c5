// The posting window's person and crew tabs on both dialects: lists, entry checks, commit,
// the post grids and deleting postings; opening from the main window; the render.
#include "dalvo/posting/frmpost.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/confirm.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/reports.h"
#include "dalvo/shell/screenkeys.h"
#include "openontab.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"
#include "postingdb.h"
#include "postscreendb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/programend.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace dalvo;
using dalvo::test::PostScreenDb;

namespace {

TEST(PostEntryRules, TypedTimesOnTheQuarterHour) {
    struct Case {
        const char* typed;
        const char* normal; // empty: refused
    };
    // Three digits are refused and four are given their colon. Minutes off the quarter hour fail,
    // as in 07:10, but 07:01 and 00:01 pass: one minute past is the form a return-travel stop
    // takes, as ReturnTravelStopText shows below with 07:00 giving 07:01.
    const Case cases[] = {{"745", ""},       {"0745", "07:45"}, {"07:10", ""},      {"07:01", "07:01"},
                          {"2400", "24:00"}, {"0001", "00:01"}, {"12:30", "12:30"}, {"12:3x", ""}};
    for (const Case& c : cases) {
        const std::optional<QString> got = TimeEntryText(QString::fromLatin1(c.typed));
        EXPECT_EQ(got.value_or(QString()), QString::fromLatin1(c.normal)) << c.typed;
    }
    // QTime has no 24:00, so a midnight stop is held as 0:00 and the grid has to turn it back into
    // 24:00.
    EXPECT_EQ(PostedTime("24:00"), QTime(0, 0));
    EXPECT_EQ(PostedTime("2400"), QTime(0, 0));
    EXPECT_EQ(PostedTime("07:45"), QTime(7, 45));
    EXPECT_FALSE(PostedTime("25:00"));
    EXPECT_FALSE(PostedTime(""));
    EXPECT_EQ(HoursText(8.0f), "8");
    EXPECT_EQ(HoursText(4.5f), "4.5");
    // 944 minutes are 15 hours 44 minutes; a float carries about seven significant digits, hence
    // 15.73333.
    EXPECT_EQ(HoursText(944.0f / 60.0f), "15.73333");
    EXPECT_EQ(ReturnTravelStopText("07:00"), "07:01");
    EXPECT_EQ(ReturnTravelStopText("07:45"), "07:46");
}

TEST(PostEntryRules, StartAndStopChecksOfTheCommit) {
    struct Case {
        const char* text;
        int validation;
        const char* start; // messages as a start time
        const char* stop;  // as a stop time
    };
    // Midnight is a different text at each end: 24:00 is good only as a stop, and 00:00 as
    // neither. 00:01 is good as a start but not as a stop. Result 4 adds the line for a missing
    // time, and result 8 adds its line to the start alone, so a commit that runs both checks says
    // it once.
    const Case cases[] = {
        {"24:00", 0, "\r\nInvalid Start Time.", ""},
        {"2400", 0, "\r\nInvalid Start Time.", ""},
        {"00:00", 0, "\r\nInvalid Start Time.", "\r\nInvalid Stop Time."},
        {"00:01", 0, "", "\r\nInvalid Stop Time."},
        {"0001", 0, "", "\r\nInvalid Stop Time."},
        {"08:00", 0, "", ""},
        {"", 0, "\r\nInvalid Start Time.", "\r\nInvalid Stop Time."},
        {"", 4, "\r\nInvalid Start Time.\r\nYou must include a Start Time for posting.",
         "\r\nInvalid Stop Time.\r\nYou must include a Stop Time for posting."},
        {"08:00", 8, "\r\nStart Time and Stop Time must have different values.", ""},
    };
    for (const Case& c : cases) {
        // The checks append to the text they are given and lead with a line break, so a commit can
        // run them one after another under a single heading.
        QString start, stop;
        AppendStartTimeChecks(start, QString::fromLatin1(c.text), c.validation);
        AppendStopTimeChecks(stop, QString::fromLatin1(c.text), c.validation);
        EXPECT_EQ(start, QString::fromLatin1(c.start)) << c.text;
        EXPECT_EQ(stop, QString::fromLatin1(c.stop)) << c.text;
    }
}

TEST_P(PostScreenDb, ListsByStatusIncidentAndRequestNumber) {
    // Persons: every status time recording uses, or none; namesakes apart by the hidden id.
    const QStringList people = column(PersonListStatement(false, !legacy(), 1), "LnFn");
    ASSERT_EQ(people.size(), 7);
    EXPECT_TRUE(people.contains("Baker, Bob" + QString(63, ' ') + "1001"));
    EXPECT_TRUE(people.contains("Egan, Eve" + QString(63, ' ') + "1004"));
    EXPECT_TRUE(people.contains("Egan, Eve" + QString(63, ' ') + "1005"));
    const QStringList info = column(PersonListStatement(false, !legacy(), 1), "Info");
    EXPECT_TRUE(info.contains("O'Neil, Ann  (123-45-6789)  C-7"));
    EXPECT_EQ(column(PersonListStatement(true, !legacy(), 1), "LnFn").size(), 8);

    // Crews: by letter, then the request-number key; no header, no status outside time recording.
    EXPECT_EQ(column(PostCrewListStatement(false, !legacy(), 1), "RequestNumber"),
              (QStringList{"C-2", "C-7", "C-10", "O-1X"}));
    // With the first argument true the incident limit is lifted, which brings in C-9. The key
    // orders the numeric part as a number; a plain text sort would put C-10 before C-2.
    EXPECT_EQ(column(PostCrewListStatement(true, !legacy(), 1), "RequestNumber"),
              (QStringList{"C-2", "C-7", "C-9", "C-10", "O-1X"}));
}

// Fixture for the tests that need the window open. The helpers take the steps a user would: they
// fill the controls from code and then run by hand the signal or check that picking an entry or
// leaving a control would have caused, so a test can read as a session at the screen.
class PostWindow : public PostScreenDb {
protected:
    // The base must have succeeded before the window opens, and a failed ASSERT there returns only
    // from the base function. The window is activated because Qt gives focus only within an active
    // window.
    void SetUp() override {
        PostScreenDb::SetUp();
        if (HasFatalFailure()) return;
        form = dalvo::test::openPostWindow();
        form->activateWindow();
    }
    void TearDown() override {
        form.reset();
        PostScreenDb::TearDown();
    }
    void choosePerson(qint32 id) {
        ASSERT_TRUE(form->dbcPersonnel->setBoundText(id));
        Q_EMIT form->dbcPersonnel->itemChange();
    }
    // Text set from code does not count as leaving a time list, so both checks are called here.
    // The first brings 0800 into the form 08:00; the second works on the stop and fills the hours
    // box, for which the start must already be in order.
    void enterPerson(const char* date, const char* start, const char* stop) {
        form->mskPost[0]->setText(QString::fromLatin1(date));
        form->cboTime[0]->setEditText(QString::fromLatin1(start));
        form->cboTime[1]->setEditText(QString::fromLatin1(stop));
        form->ValidatePostEntry(1, 0);
        form->ValidatePostEntry(1, 1);
    }
    void openCrewTab(qint32 crew) {
        form->tabPosting->setCurrentIndex(1);
        ASSERT_TRUE(form->dbcCrew[0]->setBoundText(crew));
        Q_EMIT form->dbcCrew[0]->itemChange();
    }
    // Adds to whatever is selected already; a test that wants a new set clears the old one with
    // cmdCrew_Click(1) first. An id missing from the list gives a negative row and ends the
    // helper.
    void selectMembers(std::initializer_list<qint32> ids) {
        for (qint32 id : ids) {
            const int row = form->dblCrewMembers->findRow("PersonID", id);
            ASSERT_GE(row, 0) << id;
            form->dblCrewMembers->selectBookmark(form->dblCrewMembers->rowBookmark(row));
        }
    }
    // The crew tab uses the same arrays as the person tab, two places on: date box 2, time lists 2
    // and 3.
    void enterCrew(const char* date, const char* start, const char* stop) {
        form->mskPost[2]->setText(QString::fromLatin1(date));
        form->cboTime[2]->setEditText(QString::fromLatin1(start));
        form->cboTime[3]->setEditText(QString::fromLatin1(stop));
        form->ValidatePostEntry(1, 2);
        form->ValidatePostEntry(1, 3);
    }
    // The crew results window, checked and closed.
    void expectResults(int rows) {
        // Must be arranged before the commit, because the results window is modal and the commit
        // does not return until it is closed. The row count is captured by value since the
        // callback runs after this helper has returned.
        testsupport::whenModal([rows](QDialog* results) {
            EXPECT_EQ(results->objectName(), "frmCrewPostResults");
            EXPECT_EQ(results->findChild<QTreeWidget*>("lvPostResults")->topLevelItemCount(), rows);
            results->accept();
        });
    }
    testsupport::ModalGuard modals;
    std::unique_ptr<frmPost> form;
};

TEST_P(PostWindow, OpensOnThePersonTabWithNobodyChosen) {
    EXPECT_EQ(form->tabPosting->currentIndex(), 0);
    EXPECT_EQ(form->dbcPersonnel->text(), "");
    EXPECT_EQ(form->dbgPersonnelPost->rowCount(), 0);
    EXPECT_EQ(form->cmdPrint286->text(), "Print OF288");
    EXPECT_TRUE(gPostByEquipment);
    // Headings are buttons the user cannot size.
    EXPECT_FALSE(form->dbgPersonnelPost->column("Date")->isResizable());
    EXPECT_FALSE(form->dbgPostEquipment->column("UOM")->isResizable());
    // Nobody chosen: no account either.
    EXPECT_EQ(form->dbcAcct[0]->text(), "");
    EXPECT_EQ(gAccountingID, -1);
    // The special list starts with its empty entry; an AD person is offered no hazard pay.
    choosePerson(1000);
    EXPECT_EQ(form->cbPost[0]->itemText(0), "");
    EXPECT_EQ(form->cbPost[0]->findText("HP"), -1);
    choosePerson(1004);
    EXPECT_GE(form->cbPost[0]->findText("HP"), 0);
}

TEST_P(PostWindow, ChoosingAPersonShowsPostingsAccountStatusAndPayColumns) {
    posting(1, 1000, QDate(2024, 6, 2), QTime(8, 0), QTime(16, 0), 0, 8);
    // The stop at midnight is stored as 0:00, sixteen hours after 08:00, and invoice 5 makes the
    // row a locked one.
    posting(2, 1000, QDate(2024, 6, 3), QTime(8, 0), QTime(0, 0), 5, 16);
    struct Case {
        qint32 person;
        bool classShown, rateShown, rateFocus;
        const char* account;
        qint32 accountingID;
    };
    // Person 1000 has a class and a rate the user cannot enter, 1002 a rate to type, and 1004
    // neither column. 1005 also has no account. The cases run in one window, so each choice must
    // show or hide the columns afresh after the one before.
    const Case cases[] = {
        {1000, true, true, false, "P1AB13", 11},
        {1002, false, true, true, "P1AB13", 11},
        {1004, false, false, false, "P1AB12", 10},
        {1005, false, false, false, "", -1},
    };
    for (const Case& c : cases) {
        choosePerson(c.person);
        forms::GridColumn* payClass = form->dbgPersonnelPost->column("Class");
        forms::GridColumn* rate = form->dbgPersonnelPost->column("Rate");
        EXPECT_EQ(payClass->isVisible(), c.classShown) << c.person;
        EXPECT_EQ(rate->isVisible(), c.rateShown) << c.person;
        EXPECT_EQ(rate->allowFocus(), c.rateFocus) << c.person;
        EXPECT_EQ(form->dbcAcct[0]->text(), c.account) << c.person;
        EXPECT_EQ(gAccountingID, c.accountingID) << c.person;
    }
    choosePerson(1000);
    EXPECT_EQ(form->lblIStatus->text(), "Checked In");
    ASSERT_EQ(form->dbgPersonnelPost->rowCount(), 2);
    // A stored midnight stop reads 24:00; the invoiced row is locked.
    EXPECT_EQ(form->dbgPersonnelPost->cellText(1, 5), "24:00");
    EXPECT_FALSE(form->dbgPersonnelPost->model()->flags(form->dbgPersonnelPost->model()->index(1, 13)) &
                 Qt::ItemIsEditable);
    // Row 0 is asked about the same column, which shows that the invoice closes the cell and not
    // the column.
    EXPECT_TRUE(form->dbgPersonnelPost->model()->flags(form->dbgPersonnelPost->model()->index(0, 13)) &
                Qt::ItemIsEditable);
}

TEST_P(PostWindow, EmptyPersonCommitListsEveryProblemInOrder) {
    form->dbcAcct[0]->setText(QString());
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    form->cmdSave_Click(0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Dalvo: Error Adding Post");
    // The checks do not stop at the first problem: they run from person to hours and go into one
    // box, so the order of the lines is the order of the checks.
    EXPECT_EQ(script.last().text,
              "Error(s) adding post:\r\nYou must select a person first.\r\nYou must include an "
              "Account Code.\r\nYou must include an Activity Date for posting.\r\nInvalid Start "
              "Time.\r\nInvalid Stop Time.\r\nHours Not Calculated...Try Again.");
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost"), "0");
}

TEST_P(PostWindow, PersonCommitStoresClearsAndReloads) {
    choosePerson(1004);
    enterPerson("06/05/2024", "0800", "16:00");
    EXPECT_EQ(form->cboTime[0]->currentText(), "08:00");
    EXPECT_EQ(form->mskPost[1]->text(), "8");
    {
        testsupport::TestDialogScript script;
        form->cmdSave_Click(0);
    }
    EXPECT_EQ(postings(1004), 1);
    EXPECT_EQ(scalar("SELECT Hours FROM PersonsPost WHERE PersonID = 1004"), "8");
    // The account was not typed: 10 came with the person when that person was chosen, and it
    // stands again after the commit has cleared the entry.
    EXPECT_EQ(scalar("SELECT AccountingID FROM PersonsPost WHERE PersonID = 1004"), "10");
    EXPECT_EQ(form->dbgPersonnelPost->rowCount(), 1);
    EXPECT_TRUE(form->mskPost[0]->isEmpty());
    EXPECT_EQ(form->cboTime[0]->currentText(), "");
    EXPECT_EQ(form->dbcAcct[0]->text(), "P1AB12");
}

TEST_P(PostWindow, ReturnTravelPostsOneMinuteWithoutAStop) {
    choosePerson(1004);
    // Three clicks in all: on, off and on again. Ticking takes the star from the stop's label, as
    // a stop is no longer required, and picks the last special entry; unticking undoes both.
    form->chkLastDay->click();
    EXPECT_EQ(form->lblPost[3]->text(), "Stop Time");
    EXPECT_EQ(form->cbPost[0]->currentIndex(), form->cbPost[0]->count() - 1);
    form->chkLastDay->click();
    EXPECT_EQ(form->lblPost[3]->text(), "* Stop Time");
    EXPECT_EQ(form->cbPost[0]->currentIndex(), 0);
    form->chkLastDay->click();
    enterPerson("06/05/2024", "07:00", "");
    {
        testsupport::TestDialogScript script;
        form->cmdSave_Click(0);
    }
    ASSERT_EQ(postings(1004), 1);
    // The stop is stored as NULL, not as a time one minute on. The crew delete further down also
    // relies on a missing stop to recognise return travel.
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost WHERE PersonID = 1004 AND StopTime IS NULL"), "1");
    // The person's postings read again clear the box.
    EXPECT_FALSE(form->chkLastDay->isChecked());
    EXPECT_EQ(form->lblPost[3]->text(), "* Stop Time");
}

TEST_P(PostWindow, InvoicedPeriodRefusesTheDateAndDeletedInvoicesDoNotCount) {
    exec("INSERT INTO PersonsInvoices (PersonsInvoiceID, PersonID, LastDate, Del) VALUES (3, 1004, ?, 0)",
         {QDate(2024, 6, 10)});
    choosePerson(1004);
    enterPerson("06/10/2024", "08:00", "16:00");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->cmdSave_Click(0);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(
            script.last().text.contains("Cannot have an activity date prior to or the same as the End Date "
                                        "for the latest INVOICE!\r\n     Activity Date: 06/10/2024"))
            << script.last().text.toStdString();
    }
    EXPECT_EQ(postings(1004), 0);
    EXPECT_EQ(form->mskPost[0]->text(), "06/10/2024"); // kept for correction
    // Only the date needs changing, because the refused entry left the times in place; 06/11 is
    // the first day after the invoice.
    form->mskPost[0]->setText("06/11/2024");
    {
        testsupport::TestDialogScript script;
        form->cmdSave_Click(0);
    }
    EXPECT_EQ(postings(1004), 1);
    // Eve's other invoice (to 06/20) is deleted: no limit but the incident's start.
    exec("DELETE FROM PersonsInvoices WHERE PersonsInvoiceID = 3");
    // The person is not chosen again after the delete, so the commit has to look for the latest
    // invoice itself. All three values are entered anew because the stored posting cleared them.
    enterPerson("06/01/2024", "08:00", "12:00");
    {
        testsupport::TestDialogScript script;
        form->cmdSave_Click(0);
    }
    EXPECT_EQ(postings(1004), 2);
}

TEST_P(PostWindow, EveryCommitAsksTheOverlapQuestionAfresh) {
    posting(1, 1004, QDate(2024, 6, 5), QTime(8, 0), QTime(12, 0));
    choosePerson(1004);
    // A crew's Yes to All, or an equipment Post Anyway, answered before.
    for (const int earlier : {int(cbYesToAll), int(cbPostAnyway), int(cbNoToAll)}) {
        // vYNMS keeps the answer between commits. Were it not reset, an earlier Yes to All would
        // post the overlap of 10:00 to 12:00 unasked, and No to All would refuse it without a
        // word.
        vYNMS = earlier;
        enterPerson("06/05/2024", "10:00", "14:00");
        testsupport::TestDialogScript script;
        script.confirm(cbNo);
        form->cmdSave_Click(0);
        ASSERT_EQ(script.shown().size(), 1u) << earlier;
        EXPECT_EQ(script.last().kind, forms::DialogKind::Confirm);
        EXPECT_EQ(postings(1004), 1);
        // Refused: the entry stays for correction.
        EXPECT_EQ(form->cboTime[0]->currentText(), "10:00");
    }
}

TEST_P(PostWindow, PendingGridEditIsSavedInsteadOfPosting) {
    posting(1, 1004, QDate(2024, 6, 5), QTime(8, 0), QTime(12, 0));
    choosePerson(1004);
    form->dbgPersonnelPost->setRow(0);
    form->dbgPersonnelPost->setCol(6);
    // Writing through the model leaves the edit pending, as when a user has typed in a cell but
    // not left the row.
    ASSERT_TRUE(
        form->dbgPersonnelPost->model()->setData(form->dbgPersonnelPost->model()->index(0, 6), "FFT1"));
    ASSERT_TRUE(form->dbgPersonnelPost->hasPendingChanges());
    enterPerson("06/06/2024", "08:00", "12:00");
    {
        testsupport::TestDialogScript script;
        form->cmdSave_Click(0);
    }
    // Still one posting: the commit went to the changed row, and the entry for 06/06 was not
    // posted.
    EXPECT_EQ(postings(1004), 1);
    EXPECT_EQ(scalar("SELECT KindCode FROM PersonsPost WHERE PersonsPostID = 1"), "FFT1");
}

TEST_P(PostWindow, GridEditsAreCheckedBeforeTheyStand) {
    posting(1, 1000, QDate(2024, 6, 5), QTime(8, 0), QTime(16, 0), 0, 8);
    posting(2, 1000, QDate(2024, 6, 6), QTime(6, 0), QTime(10, 0), 0, 4);
    posting(3, 1000, QDate(2024, 6, 7), QTime(20, 0), QTime(22, 0), 0, 2);
    exec("UPDATE PersonsPost SET Rate = 20 WHERE PersonID = 1000");
    choosePerson(1000);
    forms::Grid* grid = form->dbgPersonnelPost;
    const auto edit = [&](int row, int column, const QString& text) {
        grid->setRow(row);
        grid->setCol(column);
        return grid->model()->setData(grid->model()->index(row, column), text);
    };
    // 08:00-18:00: ten hours, two of them at time and a half.
    {
        testsupport::TestDialogScript script;
        // Ten hours at a rate of 20: 8 * 20 = 160 and 2 * 20 * 1.5 = 60, together 220. The edit
        // changes the cell, and update() then writes the row with its new hours and amount.
        edit(0, 5, "18:00");
        ASSERT_TRUE(grid->update());
    }
    EXPECT_EQ(scalar("SELECT Hours FROM PersonsPost WHERE PersonsPostID = 1"), "10");
    EXPECT_EQ(vb::CCur(scalar("SELECT Amt FROM PersonsPost WHERE PersonsPostID = 1")).toString(), "220");
    // The date and hours cannot be typed over: the old value comes back without a message.
    {
        testsupport::TestDialogScript script;
        // Column 10 holds the hours, which follow from the times. The typed 3 is dropped and the
        // 10 from the step above stays.
        edit(0, 10, "3");
        grid->update();
    }
    EXPECT_EQ(scalar("SELECT Hours FROM PersonsPost WHERE PersonsPostID = 1"), "10");
    // A rate over 100 answered No keeps the old rate.
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::No);
        edit(0, 8, "150");
        grid->update();
        EXPECT_EQ(script.last().title, "Excess Rate");
    }
    EXPECT_EQ(vb::CCur(scalar("SELECT Rate FROM PersonsPost WHERE PersonsPostID = 1")).toString(), "20");
    // A time past midnight splits the row: exactly two rows replace it.
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        // 20:00 to 02:00 crosses midnight. On Yes the row is deleted and two take its place, one
        // up to midnight and one from it, so three postings become four; the split is written at
        // once, without update().
        edit(2, 5, "02:00");
    }
    EXPECT_EQ(postings(1000), 4);
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost WHERE PersonsPostID = 3"), "0");
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_FALSE(gRowSplit);
}

TEST_P(PostWindow, DeleteOnlyFromTheGridAndNeverAnInvoicedRow) {
    posting(1, 1004, QDate(2024, 6, 5), QTime(8, 0), QTime(12, 0), 3);
    posting(2, 1004, QDate(2024, 6, 6), QTime(8, 0), QTime(12, 0));
    choosePerson(1004);
    forms::Grid* grid = form->dbgPersonnelPost;
    // The focus elsewhere: nothing happens.
    form->mskPost[0]->setFocus();
    {
        testsupport::TestDialogScript script;
        // tbDelete acts on the grid that has the focus; with the focus in the date box it neither
        // asks nor deletes.
        form->tbDelete();
        EXPECT_TRUE(script.shown().empty());
    }
    grid->setFocus();
    grid->setRow(0);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->tbDelete();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "Cannot Delete an Invoiced posting.");
        EXPECT_EQ(script.last().title, "Cannot Delete");
    }
    // Recorded by the report viewer after the window read it: kept, with the same message.
    exec("UPDATE PersonsPost SET InvoiceID = 4 WHERE PersonsPostID = 2");
    // The grid still holds the row as it was read before the update, so the refusal must rest on
    // the database and not on what the window shows.
    grid->setRow(1);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->tbDelete();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "Cannot Delete an Invoiced posting.");
    }
    EXPECT_EQ(postings(1004), 2);
    exec("UPDATE PersonsPost SET InvoiceID = 0 WHERE PersonsPostID = 2");
    choosePerson(1004);
    grid->setFocus();
    grid->setRow(1);
    {
        testsupport::TestDialogScript script;
        form->tbDelete();
    }
    EXPECT_EQ(postings(1004), 1);
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_P(PostWindow, CrewTabListsMembersAndCountsTheSelection) {
    openCrewTab(100);
    EXPECT_EQ(form->dbcCrew[1]->text(), "Hotshot Crew 7");
    EXPECT_EQ(form->dbcAcct[1]->text(), "P1AB13");
    ASSERT_EQ(form->dblCrewMembers->rowCount(), 4);
    EXPECT_EQ(form->dblCrewMembers->fieldValue(0, "LastName"), "Baker");
    selectMembers({1000, 1002});
    EXPECT_EQ(form->dblCrewMembers->caption(), "Crew Members:  (2 selected)");
    // Select All takes the postable members only; Invert then leaves the demobed one out.
    {
        testsupport::TestDialogScript script;
        // Button 0 selects all, 1 clears and 2 inverts. Select All gives three of four because
        // 1001 is demobed. Inverting that gives 0 and not 1, so the demobed member is not brought
        // in by the back way either.
        form->cmdCrew_Click(1);
        EXPECT_EQ(form->dblCrewMembers->caption(), "Crew Members:  (0 selected)");
        EXPECT_EQ(form->lblCrewPersName->text(), "");
        form->cmdCrew_Click(0);
        EXPECT_EQ(form->dblCrewMembers->selectedBookmarks().size(), 3);
        form->cmdCrew_Click(2);
        EXPECT_EQ(form->dblCrewMembers->selectedBookmarks().size(), 0);
    }
}

TEST_P(PostWindow, CrewCommitReportsEachMemberAndKeepsTheEntryAfterAFailure) {
    openCrewTab(100);
    // The ids are given in another order than the list's; the results come by name. Demobed 1001
    // and 1003, whose invoice covers 06/10, must fail without stopping 1000.
    selectMembers({1001, 1003, 1000});
    enterCrew("06/10/2024", "08:00", "16:00");
    expectResults(3);
    {
        testsupport::TestDialogScript script;
        form->cmdSave_Click(1);
    }
    const std::vector<std::pair<QString, QString>> expected = {
        {"Baker, Bob  (222-33-4444)  C-7", "Failed - Demobed"},
        {"Dunn, Dee  (444-55-6666)  C-7", "Failed - Already Invoiced"},
        {"O'Neil, Ann  (123-45-6789)  C-7", "Succeeded"}};
    EXPECT_EQ(form->crewPostResults(), expected);
    EXPECT_EQ(postings(1000), 1);
    EXPECT_EQ(postings(1001) + postings(1003), 0);
    EXPECT_EQ(form->mskPost[2]->text(), "06/10/2024"); // kept: a member failed
    // The last member processed is the current one, its grid reloaded.
    EXPECT_EQ(form->dblCrewMembers->boundText().toInt(), 1000);
    EXPECT_EQ(form->dbgPostCrews->rowCount(), 1);
    // Only demobed failures: the entry is cleared.
    form->cmdCrew_Click(1);
    // Of these two only the demobed 1001 fails. No change to the entry could mend that, so it is
    // cleared; another date could mend the invoiced failure above, and there the entry was kept.
    selectMembers({1001, 1002});
    enterCrew("06/11/2024", "08:00", "16:00");
    expectResults(2);
    {
        testsupport::TestDialogScript script;
        form->cmdSave_Click(1);
    }
    EXPECT_EQ(postings(1002), 1);
    EXPECT_TRUE(form->mskPost[2]->isEmpty());
}

TEST_P(PostWindow, CrewMidnightQuestionIsAskedOnceForTheCrew) {
    openCrewTab(100);
    selectMembers({1000, 1002});
    // 20:00 to 02:00 runs past midnight. The No given for the first member holds for the other, so
    // both end as Failed and neither gets a row.
    enterCrew("06/12/2024", "20:00", "02:00");
    expectResults(2);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::No);
        form->cmdSave_Click(1);
        EXPECT_EQ(script.shown().size(), 1u);
    }
    for (const auto& [info, outcome] : form->crewPostResults())
        EXPECT_EQ(outcome, "Failed") << info.toStdString();
    EXPECT_EQ(postings(1000) + postings(1002), 0);
}

TEST_P(PostWindow, CrewDeleteMatchesEachSelectedPostingOnEachSelectedMember) {
    const QDate d1(2024, 6, 5), d2(2024, 6, 6);
    // The two postings of 1000 are the pattern. On 06/05 it needs start and stop: row 3 fits but
    // is invoiced and row 5 stops at 11:00, so both stay. On 06/06 the pattern has no stop, so the
    // start alone decides and rows 4 and 6 go although they end at 09:00. With 1000's own two,
    // four of six are deleted.
    posting(1, 1000, d1, QTime(8, 0), QTime(12, 0));
    posting(2, 1000, d2, QTime(7, 0), QTime()); // return travel: no stop
    posting(3, 1002, d1, QTime(8, 0), QTime(12, 0), 4);
    posting(4, 1002, d2, QTime(7, 0), QTime(9, 0));
    posting(5, 1003, d1, QTime(8, 0), QTime(11, 0)); // another stop: stays
    posting(6, 1003, d2, QTime(7, 0), QTime(9, 0));
    openCrewTab(100);
    selectMembers({1002, 1003, 1000});
    // Bring Ann's postings up and select both.
    form->dblCrewMembers->setRow(form->dblCrewMembers->findRow("PersonID", 1000));
    form->fRebindCurrentCrewMember();
    ASSERT_EQ(form->dbgPostCrews->rowCount(), 2);
    form->dbgPostCrews->selectBookmark(form->dbgPostCrews->rowBookmark(0));
    form->dbgPostCrews->selectBookmark(form->dbgPostCrews->rowBookmark(1));
    form->dbgPostCrews->setFocus();
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        form->tbDelete();
        EXPECT_EQ(script.last().title, "Dalvo: Delete Posting for Crew Member(s)");
    }
    // Ann loses both, Cy the uninvoiced return-travel day's match by start, Dee both days.
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost WHERE PersonsPostID IN (3, 5)"), "2");
    EXPECT_EQ(scalar("SELECT count(*) FROM PersonsPost"), "2");
    // The grid shows the last selected member.
    EXPECT_EQ(form->dblCrewMembers->boundText().toInt(), 1000);
    EXPECT_EQ(form->dbgPostCrews->rowCount(), 0);
}

TEST_P(PostWindow, CopiedPostingsArePastedOnEverySelectedMember) {
    posting(1, 1000, QDate(2024, 6, 5), QTime(8, 0), QTime(12, 0));
    posting(2, 1000, QDate(2024, 6, 6), QTime(13, 0), QTime(17, 0));
    openCrewTab(100);
    selectMembers({1000});
    form->dblCrewMembers->setRow(form->dblCrewMembers->findRow("PersonID", 1000));
    form->fRebindCurrentCrewMember();
    ASSERT_EQ(form->dbgPostCrews->rowCount(), 2);
    form->dbgPostCrews->selectBookmark(form->dbgPostCrews->rowBookmark(0));
    form->dbgPostCrews->selectBookmark(form->dbgPostCrews->rowBookmark(1));
    form->fCopyPostings();
    ASSERT_EQ(form->copiedPostings().size(), 2u);
    form->cmdCrew_Click(1);
    selectMembers({1002, 1003, 1001});
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::OK);
        form->fAddPostings();
        ASSERT_EQ(script.shown().size(), 2u);
        // One box appears for each copied posting, here two. Of the line breaks in a box two
        // belong to the text around the list and the others to the members, one each, so five
        // breaks mean three members.
        for (const forms::ShownDialog& box : script.shown())
            EXPECT_EQ(box.text.count("\r\n") - 2, 3) << box.text.toStdString();
    }
    EXPECT_EQ(postings(1002), 2);
    EXPECT_EQ(postings(1003), 0); // invoiced to 06/10
    EXPECT_EQ(postings(1001), 0); // demobed
    // The copies are used up by one paste, even though two of the three members took none.
    EXPECT_TRUE(form->copiedPostings().empty());
}

TEST_P(PostWindow, CrewDeleteAsksForASelectionFirst) {
    openCrewTab(100);
    selectMembers({1000});
    form->dbgPostCrews->setFocus();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    form->tbDelete();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Dalvo: Select Posting");
}

TEST_P(PostWindow, KeysOfTheDateBoxesAndSpecialLists) {
    form->mskPost[0]->setFocus();
    form->mskPost[0]->setText("01/01/2024");
    // Minus steps a day back and must carry over the month and the year; plus returns, and the
    // equals sign sets today.
    QTest::keyClick(form->mskPost[0], '-');
    EXPECT_EQ(form->mskPost[0]->text(), "12/31/2023");
    QTest::keyClick(form->mskPost[0], '+');
    EXPECT_EQ(form->mskPost[0]->text(), "01/01/2024");
    QTest::keyClick(form->mskPost[0], '=');
    EXPECT_EQ(form->mskPost[0]->text(), QDate::currentDate().toString("MM/dd/yyyy"));
    choosePerson(1004);
    // The special list hands the focus back while the stop is empty, so both times are filled
    // before it is entered.
    form->cboTime[0]->setEditText("08:00");
    form->cboTime[1]->setEditText("12:00");
    forms::ComboBox* special = form->cbPost[0];
    special->setFocus();
    special->setCurrentIndex(special->count() - 1);
    // The keys step with wrap-around: plus from the last entry lands on the first, minus from the
    // first on the last. The space bar returns to the empty entry at the top.
    QTest::keyClick(special, '+');
    EXPECT_EQ(special->currentIndex(), 0);
    QTest::keyClick(special, '-');
    EXPECT_EQ(special->currentIndex(), special->count() - 1);
    QTest::keyClick(special, ' ');
    EXPECT_EQ(special->currentIndex(), 0);
}

// An impossible date typed and left is said, and the typing stays for the user to mend; a
// date typed without its slashes stands.
TEST_P(PostWindow, ImpossibleDateIsSaidAndTheTypingKept) {
    struct Case {
        int tab, box;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2}}) {
        if (c.tab == 0) {
            choosePerson(1004);
        } else {
            openCrewTab(100);
            // No member is selected, so the crew entry is opened from code; a closed box would not
            // take the focus.
            form->AllowCrewPostsYN(true);
        }
        forms::MaskedEdit* date = form->mskPost[c.box];
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        date->setFocus();
        date->clearText();
        QTest::keyClicks(date, "13452026");
        QTest::keyClick(date, Qt::Key_Tab);
        ASSERT_EQ(script.shown().size(), 1u) << c.box;
        EXPECT_EQ(script.last().text, "13/45/2026 is not a valid date. Type it as mm/dd/yyyy.");
        EXPECT_EQ(date->text(), "13/45/2026");
        QCoreApplication::processEvents(); // the focus comes back once the leaving is done
        EXPECT_TRUE(date->hasFocus());
        date->clearText();
        QTest::keyClick(date, Qt::Key_Home);
        QTest::keyClicks(date, "07042024");
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(date->text(), "07/04/2024");
        EXPECT_FALSE(date->hasFocus());
    }
}

// A time list takes digits and the colon as typed, and at most six characters.
TEST_P(PostWindow, TimeListsTakeDigitsAndTheColonOnly) {
    choosePerson(1004);
    QComboBox* start = form->cboTime[0];
    start->setFocus();
    start->setEditText(QString());
    // The letters, the minus sign and the dot are dropped as they are typed, leaving 07:45. That
    // is five characters, so of the 123 that follows only the 1 fits under the limit of six.
    QTest::keyClicks(start, "0a7-:4.5x");
    EXPECT_EQ(start->currentText(), "07:45");
    QTest::keyClicks(start, "123");
    EXPECT_EQ(start->currentText(), "07:451");
}

TEST_P(PostWindow, StopAndSpecialWaitForTheTimeBeforeThem) {
    choosePerson(1004);
    // A lone 8 is not a finished time, so moving on to the stop throws the focus back to the
    // start. The special list does the same with an empty stop, unless the return-travel box says
    // that no stop is needed.
    form->cboTime[0]->setEditText("8");
    form->cboTime[1]->setFocus();
    EXPECT_TRUE(form->cboTime[0]->hasFocus());
    form->cboTime[0]->setEditText("08:00");
    form->cboTime[1]->setFocus();
    EXPECT_TRUE(form->cboTime[1]->hasFocus());
    form->cbPost[0]->setFocus();
    EXPECT_TRUE(form->cboTime[1]->hasFocus());
    form->chkLastDay->setChecked(true);
    form->cbPost[0]->setFocus();
    EXPECT_TRUE(form->cbPost[0]->hasFocus());
}

TEST_P(PostWindow, OffStepTimesAreRefusedWhenLeft) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    form->cboTime[0]->setEditText("07:10");
    // The result is 0 even though the time was refused: the message has been given and the list
    // emptied, so a caller cannot read 0 as a valid time.
    EXPECT_EQ(form->ValidatePostEntry(1, 0), 0);
    EXPECT_EQ(script.last().text, "Invalid Time..Must be in 15 minute interval.");
    EXPECT_EQ(form->cboTime[0]->currentText(), "");
    form->cboTime[0]->setEditText("08:00");
    form->cboTime[1]->setEditText("08:00");
    EXPECT_EQ(form->ValidatePostEntry(1, 1), 8);
    EXPECT_EQ(form->mskPost[1]->text(), "0");
    // Nothing is checked while code fills the controls.
    const WorkingGuard working;
    // Outside the guard 745 would be refused, as it has only three digits; here it stays as it is
    // because the guard, while in scope, turns the check off.
    form->cboTime[0]->setEditText("745");
    EXPECT_EQ(form->ValidatePostEntry(1, 0), 0);
    EXPECT_EQ(form->cboTime[0]->currentText(), "745");
}

TEST_P(PostWindow, EnterMovesLikeTabWhenAsked) {
    form->mskPost[0]->setFocus();
    QTest::keyClick(form->mskPost[0], Qt::Key_Return);
    EXPECT_TRUE(form->mskPost[0]->hasFocus());
    form->CkKeyPadEnterTab->setChecked(true);
    QTest::keyClick(form->mskPost[0], Qt::Key_Return);
    EXPECT_FALSE(form->mskPost[0]->hasFocus());
}

// Typing date, Tab, start, Tab, stop must not land the start in the worked-out hours.
TEST_P(PostWindow, TabGoesFromTheDateThroughTheTimesToTheHours) {
    struct Case {
        int tab;
        int date, start, stop, special, hours; // mskPost, cboTime, cboTime, cbPost, mskPost
    };
    const Case cases[] = {{0, 0, 0, 1, 0, 1}, {1, 2, 2, 3, 1, 3}};
    for (const Case& c : cases) {
        if (c.tab == 0)
            choosePerson(1004);
        else {
            openCrewTab(100);
            form->AllowCrewPostsYN(true);
        }
        // Both times are set before the walk, since the stop and the special list send the focus
        // back when the time before them is missing.
        form->cboTime[c.start]->setEditText("08:00");
        form->cboTime[c.stop]->setEditText("16:00");
        const QList<QWidget*> order = {form->mskPost[c.date], form->cboTime[c.start], form->cboTime[c.stop],
                                       form->cbPost[c.special], form->mskPost[c.hours]};
        order.front()->setFocus();
        for (int i = 1; i < order.size(); ++i) {
            // The key goes to whatever has the focus, as it would for a user, so after a wrong
            // turn the message names where the focus really is.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(order[i]->hasFocus()) << "tab " << c.tab << " step " << i << " at "
                                              << QApplication::focusWidget()->objectName().toStdString();
        }
    }
}

TEST_P(PostWindow, PersonsAndCrewsWithoutAnEmploymentCodeCannotBePosted) {
    choosePerson(1007);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->mskPost[0]->setFocus();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, "Dalvo: Missing Data");
        EXPECT_TRUE(script.last().text.startsWith("Individual doesn't have an Employment Code."));
    }
    EXPECT_FALSE(form->cmdSave[0]->isEnabled());
    EXPECT_FALSE(form->cboTime[0]->isEnabled());
    // The date box stays open while the times and the commit are closed, because entering it is
    // what triggers the check.
    EXPECT_TRUE(form->mskPost[0]->isEnabled());
    // Warned once per person: the next visit locks without a word.
    {
        testsupport::TestDialogScript script;
        // The focus goes elsewhere first, because Qt sends no focus event to a widget that already
        // has it.
        form->dbcAcct[0]->setFocus();
        form->mskPost[0]->setFocus();
        EXPECT_TRUE(script.shown().empty());
    }
    // A person whose status takes no time: locked, no message.
    choosePerson(1001);
    {
        testsupport::TestDialogScript script;
        form->dbcAcct[0]->setFocus();
        form->mskPost[0]->setFocus();
        EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_FALSE(form->cmdSave[0]->isEnabled());
    choosePerson(1004);
    form->dbcAcct[0]->setFocus();
    EXPECT_TRUE(form->cmdSave[0]->isEnabled());
    // A crew with a member lacking one: every selection button names the member, locks the entry.
    openCrewTab(104);
    selectMembers({1007});
    // 0, 1 and 2 are select all, clear and invert. Each is stopped by the same warning, and the
    // selection stays at the one member, so even clearing has no effect here.
    for (int button = 0; button < 3; ++button) {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->cmdCrew_Click(button);
        ASSERT_EQ(script.shown().size(), 1u) << button;
        EXPECT_TRUE(script.last().text.contains("\tGray, Gil  (888-99-0000)  C-2\r\n"));
        EXPECT_EQ(form->dblCrewMembers->selectedBookmarks().size(), 1) << button;
        EXPECT_FALSE(form->cmdSave[1]->isEnabled());
    }
}

TEST_P(PostWindow, ManageAllListsEveryIncidentAndNamesItsAccounts) {
    gManageAll = true;
    // The lists are built when the form opens, so it is opened again after each change of the
    // flag.
    form->tbFormOpen();
    EXPECT_NE(form->dbcPersonnel->list()->findRow("PersonID", 1006), -1);
    forms::GridColumn* incident = form->dbcAcct[0]->list()->column("Incident");
    ASSERT_TRUE(incident);
    EXPECT_TRUE(incident->isVisible());
    EXPECT_EQ(form->dbcAcct[0]->list()->rowCount(), 3);
    gManageAll = false;
    form->tbFormOpen();
    EXPECT_EQ(form->dbcPersonnel->list()->findRow("PersonID", 1006), -1);
    EXPECT_EQ(form->dbcAcct[0]->list()->rowCount(), 2);
}

TEST_P(PostWindow, NoIncidentBindsNothing) {
    // The incident is taken away after SetUp has opened the window, so it is this second opening
    // that has to notice it.
    gIncidentID = -1;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    form->tbFormOpen();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Incident not identified.  Exit Dalvo and try again.");
    EXPECT_EQ(script.last().title, "Dalvo: Incident Not Found");
}

TEST_P(PostWindow, ClosingHandsOverThePersonAndTheDumpShowsNoSsn) {
    choosePerson(1000);
    form->tbFormClose();
    EXPECT_EQ(gPersonID, 1000);
    EXPECT_EQ(gResourceID, 100);
    QTemporaryDir dir;
    gDumpFolder = dir.path() + "/";
    form->tbLogDump();
    QFile file(dir.filePath("frmPost.dump.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("cancelMsg = False")) << text.toStdString();
    // Person 1000's number is in the text of the chosen entry, so a dump of the controls could
    // carry it; neither the plain nor the dashed form may appear.
    EXPECT_FALSE(text.contains("123456789"));
    EXPECT_FALSE(text.contains("123-45-6789"));
}

TEST_P(PostWindow, PrintInvoiceHandsTheSelectionToTheViewer) {
    frmMain main;
    // A stand-in viewer that writes down its argument.
    const auto printed = [&](const std::function<void()>& print) {
        QTemporaryDir program;
        QDir(program.path()).mkpath("reports");
        // Made before the print so that the script can carry its line; end.wait() below then holds
        // the test until the viewer has run, since its output cannot be read earlier.
        const testsupport::ProgramEnd end(program.path());
        EXPECT_TRUE(end.ok());
        const QString out = program.filePath("viewer.out");
        QFile viewer(program.filePath("reports/Scrivo"));
        EXPECT_TRUE(viewer.open(QIODevice::WriteOnly));
        viewer.write(
            ("#!/bin/sh\n" + end.scriptLine() + QString("printf '%s' \"$1\" > '%1'\n").arg(out)).toUtf8());
        viewer.close();
        viewer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetProgramFolder(program.path());
        print();
        EXPECT_TRUE(end.wait());
        SetProgramFolder({});
        QFile written(out);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        // section counts from 0, so this keeps the second and third fields of the argument and
        // leaves the others out of the comparison.
        return QString::fromUtf8(written.readAll()).section(',', 1, 2);
    };
    choosePerson(1004);
    // A person is passed as P and the person's id, a crew as R and the resource id, both with 6;
    // the equipment tab passes 7, and 0 here because no equipment has been chosen.
    EXPECT_EQ(printed([&] { form->cmdPrint286->click(); }), "6,P1004");
    EXPECT_EQ(main.sID, "");
    openCrewTab(100);
    EXPECT_EQ(printed([&] { form->cmdPrint286->click(); }), "6,R100");
    form->tabPosting->setCurrentIndex(2);
    EXPECT_EQ(form->cmdPrint286->text(), "Print OF286");
    EXPECT_EQ(printed([&] { form->cmdPrint286->click(); }), "7,0");
}

TEST_P(PostWindow, RendersTheTabs) {
    choosePerson(1000);
    posting(1, 1000, QDate(2024, 6, 2), QTime(8, 0), QTime(16, 0), 0, 8);
    form->fRebindCurrentPerson();
    const QString dir = QDir::temp().filePath("corvane-post");
    QDir().mkpath(dir);
    EXPECT_TRUE(form->grab().save(dir + "/frmPost-personnel.png"));
    openCrewTab(100);
    selectMembers({1000, 1002});
    form->dblCrewMembers->setRow(form->dblCrewMembers->findRow("PersonID", 1000));
    form->fRebindCurrentCrewMember();
    EXPECT_TRUE(form->grab().save(dir + "/frmPost-crews.png"));
    form->tabPosting->setCurrentIndex(2);
    EXPECT_TRUE(form->grab().save(dir + "/frmPost-equipment.png"));
}

TEST_P(PostScreenDb, MainWindowOpensThePostingWindowOnItsTab) {
    // The main window finds its screens through the registry, so the posting window must be
    // registered before a menu item asks for it.
    RegisterPostForms();
    frmMain main;
    main.show();
    // Each pair is an action and the tab it must lead to. For the icon bar the tab is read from
    // the button's own entry, so a change there needs no change here.
    test::ExpectOpensOnTab(
        main, "frmPost", "tabPosting",
        {{[&] { main.menuItem("mnuPostPersonnel")->trigger(); }, 0},
         {[&] { main.menuItem("mnuPostCrews")->trigger(); }, 1},
         {[&] { main.menuItem("mnuPostContracts")->trigger(); }, 2},
         {[&] { main.iconBarButton(ibPostTime)->click(); }, IconBarOptionEntry(ibPostTime).tab}});
}

} // namespace

CORVANE_BOTH_DIALECTS(PostScreenDb);
// PostWindow needs this line besides the one for its base, because GoogleTest instantiates a suite
// by its own name. The PostEntryRules tests are plain TESTs and need none.
CORVANE_BOTH_DIALECTS(PostWindow);
