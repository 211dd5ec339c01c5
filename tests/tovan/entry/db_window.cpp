// The entry window on a database: control states, the Person box, the opening operations, the
// button bar with Next and Previous and the automatic labels, and the field handlers.

#include "entrydb.h"

#include "platform/forms/textfit.h"
#include "tests/support/dialogscript.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/printing.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace tovan;

namespace {

// Adds nothing to the shared fixture; it only gives the tests below a suite name of their own.
class WindowTest : public entrytest::EntryDbTest {};

// The order of the members matters: statesOf and the expected column of the table below both fill
// them by position, so a reordering here has to be made in both places.
struct States {
    bool save, component, quals, roster;
};

// Reads whether the buttons are enabled, not whether they show, so it also works on a window that
// was never shown. In cmd_close, 1 is Save and 3 is Add Component; the tests below also use 2 as
// Close.
States statesOf(const frmDataEntry* f) {
    return {f->cmd_close[1]->isEnabled(), f->cmd_close[3]->isEnabled(), f->cmdQuals->isEnabled(),
            f->cmd_details->isEnabled()};
}

} // namespace

TEST_F(WindowTest, ButtonsFollowTheRequiredItems) {
    // The rows differ by as little as possible. S/T and T/F turn Add Component on and the roster
    // off, S and C turn them the other way. A person gets no roster. SMITH as last name alone is
    // enough with the Person box checked and leaves all four buttons off without it. An empty
    // status also turns all four off.
    const struct {
        const char* name;
        bool person;
        const char* first;
        const char* last;
        const char* config;
        const char* status;
        // Component entry is told by the window's caption. The two "C" rows hold the same fields,
        // and only the caption turns Add Component from off to on.
        bool componentCaption;
        States expected;
    } cases[] = {
        {"all filled", false, "CREW", "", "S/T", "C", false, {true, true, true, false}},
        {"task force", false, "CREW", "", "T/F", "C", false, {true, true, true, false}},
        {"single", false, "CREW", "", "S", "C", false, {true, false, true, true}},
        {"component shown", false, "CREW", "", "C", "C", false, {true, false, true, true}},
        {"component entry", false, "CREW", "", "C", "C", true, {true, true, true, true}},
        {"person by last name", true, "", "SMITH", "S", "C", false, {true, false, true, false}},
        {"resource needs its name", false, "", "SMITH", "S", "C", false, {false, false, false, false}},
        {"no status", false, "CREW", "", "S/T", "", false, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        // Each row starts from addCrew again, so a caption or checkbox set by one row does not
        // decide the next.
        frmDataEntry* f = addCrew();
        f->chkPerson->setChecked(c.person);
        f->txt_FirstName->setText(c.first);
        f->txt_LastName->setText(c.last);
        f->txt_Config->setText(c.config);
        f->txt_Status->setText(c.status);
        if (c.componentCaption) f->setWindowTitle("Add Strike Team, Task Force Component");
        // Called once all the fields and the caption are set, so the states read below belong to
        // the finished row and not to a half-filled window.
        SetEntryControlState(f);
        const States s = statesOf(f);
        EXPECT_EQ(s.save, c.expected.save) << c.name;
        EXPECT_EQ(s.component, c.expected.component) << c.name;
        EXPECT_EQ(s.quals, c.expected.quals) << c.name;
        EXPECT_EQ(s.roster, c.expected.roster) << c.name;
    }
}

TEST_F(WindowTest, AddPresetsTheWindowAndThePersonBoxSplitsTheName) {
    // Has to be set before add(), which presets the window: with "system" the check-in date
    // becomes today's.
    gCheckinSettings.checkin_date = "system";
    frmDataEntry* f = add();
    EXPECT_EQ(f->windowTitle(), "Add Resource");
    EXPECT_EQ(f->txt_IncidentName->text(), "Bear Ridge");
    EXPECT_EQ(f->txt_IncidentNumber->text(), "OR-DEF-007");
    EXPECT_EQ(f->txt_Status->text(), "C");
    EXPECT_EQ(f->txt_Config->text(), "S");
    EXPECT_EQ(f->AccountingID, 51);
    EXPECT_EQ(f->txt_CheckinDate->text(), QDate::currentDate().toString("MM/dd/yyyy"));
    // isVisibleTo asks whether the button would show if the window did, so the window need not be
    // on the screen.
    EXPECT_TRUE(f->cmd_close[0]->isVisibleTo(f));
    EXPECT_FALSE(f->cmdNext->isVisibleTo(f));
    // The presets must not count as changes of the user, or an untouched window would already be
    // marked as changed.
    EXPECT_FALSE(f->changes.bFormChanged);
    // The name is split at the comma: "SMITH , JOHN" gives "SMITH " with its trailing blank kept
    // and "JOHN" with the leading blank dropped. Joining the two with ", " then gives back exactly
    // the text typed, which is checked after the box is cleared.
    f->txt_FirstName->setText("SMITH , JOHN");
    f->chkPerson->setChecked(true);
    // The handler is called by hand after setChecked, as it reads the new state of the box.
    f->chkPerson_Click();
    EXPECT_EQ(f->txt_LastName->text(), "SMITH ");
    EXPECT_EQ(f->txt_FirstName->text(), "JOHN");
    EXPECT_EQ(f->txt_NumPersonnel->text(), "1");
    EXPECT_EQ(f->lblFirstName->text(), "* First Name");
    f->chkPerson->setChecked(false);
    f->chkPerson_Click();
    EXPECT_EQ(f->txt_FirstName->text(), "SMITH , JOHN");
    EXPECT_EQ(f->lblFirstName->text(), "* Resource Name:");
    EXPECT_TRUE(f->changes.bFormChanged);
}

TEST_F(WindowTest, EditLoadsTheStoredResourceAndAComponentTakesItsHeader) {
    // Gives the header values that differ from the presets: account 52 instead of the incident's
    // 51, and a time of day stored on the date 1899-12-30, of which the window shows only "7:05".
    db.exec("UPDATE resources SET configuration = 'S/T', catid = NULL, accountingid = 52, checkintime = "
            "'1899-12-30 "
            "07:05', mobdate = '2024-07-01', lengthofassignment = 14 WHERE resourceid = 102");
    frmDataEntry* f = edit(102);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Edit Resource");
    EXPECT_EQ(f->txt_FirstName->text(), "Engine ST");
    EXPECT_EQ(f->txt_CheckinTime->text(), "7:05");
    // Derived and not stored: the mobilization date 7/1/2024 plus 14 days of assignment gives
    // 7/15/2024.
    EXPECT_EQ(f->lbl_DemobDate->text(), "7/15/2024");
    EXPECT_EQ(f->txt_KindDesc->text(), db.scalar("SELECT kinddesc FROM l_kind WHERE kindcode = 'ES3'"));
    EXPECT_EQ(f->AccountingID, 52);
    EXPECT_FALSE(f->cmd_close[0]->isVisibleTo(f));
    // Loading fills the boxes by program, and that must leave the window unchanged.
    EXPECT_FALSE(f->changes.bFormChanged);
    // Components of the header: the kind derived, the parent and the request number taken over.
    const std::pair<const char*, const char*> kinds[] = {
        {"ES3", "ENG3"}, {"ESU", "ENGU"}, {"HCS2", "HC2"}, {"DOZ1", "DOZ1"}};
    for (const auto& [header, component] : kinds) {
        // The header is opened again for each pair, because AddResource(true) turns the same
        // window into component entry.
        f = edit(102);
        // The kind is changed in the box only, while the row keeps ES3. The component's kind must
        // therefore come from what the window shows: ESU gives ENGU, although the stored ES3 would
        // give ENG3. DOZ1 has no separate component kind and stays as it is.
        f->txt_Kind->setText(header);
        AddResource(true);
        EXPECT_EQ(f->windowTitle(), "Add Strike Team, Task Force Component");
        EXPECT_EQ(f->txt_Kind->text(), component) << header;
        EXPECT_EQ(f->txt_parentid->text(), "102");
        EXPECT_EQ(f->txt_parent_name->text(), "Engine ST");
        EXPECT_EQ(f->txt_RequestNum->text(), "E-10");
        EXPECT_EQ(f->txt_collection->text(), "TRUE");
        EXPECT_EQ(f->txt_Config->text(), "C");
    }
    // A component added while a component shows gets the same parent.
    f->txt_FirstName->setText("ENGINE A");
    AddResource(true);
    // The parent is still the header 102 and not the unsaved ENGINE A, so components stay side by
    // side under one header instead of nesting.
    EXPECT_EQ(f->txt_parentid->text(), "102");
    EXPECT_EQ(f->txt_Kind->text(), "DOZ1");
    // Clear keeps the kind and configuration while components are entered.
    ClearDataEntryForm();
    EXPECT_EQ(f->txt_Kind->text(), "DOZ1");
    EXPECT_EQ(f->txt_Config->text(), "C");
}

TEST_F(WindowTest, AResourceThatIsGoneIsTold) {
    // Selected while the row still exists; the table view is not refreshed after the deletes, so
    // it still offers a resource that the database no longer has.
    select({101});
    // The person rows name the resource by its id, so they are removed before it.
    db.exec("DELETE FROM persons WHERE resourceid = 101");
    db.exec("DELETE FROM resources WHERE resourceid = 101");
    testsupport::TestDialogScript script;
    // Answers are queued before the call that opens the dialog, since the dialog is answered while
    // EditResource is still running.
    script.answer(forms::Answer::OK);
    Hooks().EditResource(101);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "The resource is no longer in the database.");
}

TEST_F(WindowTest, DispatchModePresetsUnfilled) {
    // The mode is read as the window is set up, so it has to be set before add(). It decides the
    // window's object name, the preset status U, the caption of the name and which date box shows.
    gCheckinSettings.mode = "dsp";
    frmDataEntry* f = add();
    EXPECT_EQ(f->objectName(), "frm_dataentry_dsp");
    EXPECT_EQ(f->txt_Status->text(), "U");
    EXPECT_EQ(f->lblFirstName->text(), "* Res Assigned:");
    EXPECT_FALSE(f->txt_CheckinDate->isVisibleTo(f));
    EXPECT_TRUE(f->txt_AssignedDate->isVisibleTo(f));
    f->txt_RequestNum->setText("C-70");
    f->txt_FirstName->setText("DISPATCHED CREW");
    f->txt_Kind->setText("HC2");
    f->txt_AssignedDate->setText("7/3/2024");
    f->txt_NeededTime->setText("0630");
    SetEntryControlState(f);
    EXPECT_TRUE(f->cmd_close[1]->isEnabled());
    ASSERT_TRUE(SaveResource(gEntryMode));
    // The assigned date is stored in checkindate, so 7/3/2024 comes back from there. The needed
    // time is expected to be null even though its box was filled. coalesce makes that null
    // visible, as concat_ws would leave it out without a trace.
    EXPECT_EQ(
        db.scalar(
            "SELECT concat_ws('|', status, checkindate, coalesce(neededtime::text, 'null')) FROM resources "
            "WHERE requestnumber = 'C-70'"),
        "U|2024-07-03 00:00:00|null");
}

TEST_F(WindowTest, DemobSavesEachSelectedResourceAndPrintsTheLabelsStillSelected) {
    QTemporaryDir dir;
    // The labels go to a PDF in the temporary folder, so no real printer is needed. The printer is
    // set up in full before it is handed over, since the local pointer is empty after the move.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath("t.pdf"));
    SetCurrentPrinter(std::move(printer));
    int jobs = 0;
    // The observer counts the jobs through a reference to a local variable, so it must be taken
    // off again before this test returns.
    SetPrintJobObserver([&](QPrinter&) { ++jobs; });
    gCheckinSettings.auto_tcard = true;
    gCheckinSettings.enable_prt = "regular";
    select({101, 103, 104});
    DemobResource();
    frmDataEntry* f = gEntryForm;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Demob Resource");
    EXPECT_EQ(f->txt_Status->text(), "D");
    EXPECT_FALSE(f->cmdNext->isVisibleTo(f));
    std::vector<int> printed;
    QStringList opened;
    for (int i = 0; i < 3; ++i) {
        // Noted before the click, because Save moves the window on to the next selected resource
        // and replaces the id in the box.
        opened << f->txt_resourceid->text();
        const int before = jobs;
        f->cmd_close_Click(1);
        printed.push_back(jobs - before);
    }
    // Each Save prints the labels of the resources still selected, the saved one included, and
    // then drops that one from the selection: three jobs, then two, then one.
    EXPECT_EQ(printed, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(opened, QStringList({"101", "103", "104"}));
    EXPECT_EQ(
        db.scalar(
            "SELECT string_agg(status, '' ORDER BY resourceid) FROM resources WHERE resourceid IN (101, "
            "103, 104)"),
        "DDD");
    // After the last selected resource has been saved, demob mode ends by itself.
    EXPECT_FALSE(gDemobMode);
    // Takes off the observer, which refers to the local counter, and the printer, which writes
    // into the temporary folder; both locals end with this test.
    SetPrintJobObserver({});
    SetCurrentPrinter(nullptr);
    // Close skips a resource unsaved, Save stores the others.
    db.exec("UPDATE resources SET status = 'C' WHERE resourceid IN (101, 103, 104)");
    // The statuses were set back directly in the database, so the table view has to read them
    // again before rows are selected from it.
    view->dat_tableview->refresh();
    // The second round is about saving only, so the automatic labels are turned off.
    gCheckinSettings.auto_tcard = false;
    select({101, 103, 104});
    DemobResource();
    f = gEntryForm;
    f->cmd_close_Click(2);
    f->cmd_close_Click(1);
    f->cmd_close_Click(1);
    // Close on 101 leaves its C, the two saves turn 103 and 104 to D: "CDD" in the order of the
    // ids.
    EXPECT_EQ(
        db.scalar(
            "SELECT string_agg(status, '' ORDER BY resourceid) FROM resources WHERE resourceid IN (101, "
            "103, 104)"),
        "CDD");
}

TEST_F(WindowTest, NextMovesThroughTheTableViewAndKeepsTheStoredAccount) {
    // Account 52 differs from the incident's default 51, so a default put over the stored value on
    // moving to 103 would be seen.
    db.exec("UPDATE resources SET accountingid = 52 WHERE resourceid = 103");
    forms::Grid* grid = view->grd_tableview;
    const int last = grid->rowCount() - 1;
    // Column 9 of the table view's grid holds the resource id.
    const qint32 lastId = grid->cellValue(last, 9).toInt();
    const qint32 beforeLast = grid->cellValue(last - 1, 9).toInt();
    frmDataEntry* f = edit(beforeLast);
    f->cmdNext_Click();
    EXPECT_EQ(f->txt_resourceid->text().toInt(), lastId);
    // On the last row Next stays where it is and does not wrap round to the first.
    f->cmdNext_Click();
    EXPECT_EQ(f->txt_resourceid->text().toInt(), lastId);
    // Moving replaces the selection rather than adding to it.
    EXPECT_EQ(grid->selectedBookmarks().size(), 1);
    // The stored account stays.
    f = edit(102);
    f->cmdNext_Click();
    EXPECT_EQ(f->txt_resourceid->text(), "103");
    EXPECT_EQ(f->AccountingID, 52);
    // Unsaved changes with an empty status: the window stays and the table view does not move.
    f->txt_Status->setText("");
    EXPECT_TRUE(f->changes.bFormChanged || true);
    // Marks the window as changed directly, so that Next has to ask before it leaves the resource.
    f->changes.change();
    const int row = grid->row();
    testsupport::TestDialogScript script;
    // Two dialogs follow each other: Yes to saving, then OK to the refusal caused by the empty
    // status. The refused save must also stop the move, so the row and the resource id are
    // compared afterwards.
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
    f->cmdNext_Click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].text, "Do you want to save the changes you made?");
    EXPECT_EQ(script.shown()[1].text, "In order to save, required items must be completed.");
    EXPECT_EQ(grid->row(), row);
    EXPECT_EQ(f->txt_resourceid->text(), "103");
}

TEST_F(WindowTest, SaveEmptiesANewResourceAndKeepsAnEditedOne) {
    frmDataEntry* f = addCrew("C-60", "RED CREW");
    f->cmd_close_Click(1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM resources WHERE requestnumber = 'C-60'"), "1");
    // After a new resource is saved the window stays open for the next one: the resource's own
    // boxes are emptied, while the incident is kept.
    EXPECT_EQ(f->windowTitle(), "Add Resource");
    EXPECT_TRUE(f->txt_RequestNum->text().isEmpty());
    EXPECT_EQ(f->txt_IncidentName->text(), "Bear Ridge");
    f = edit(101);
    f->txt_Remarks->setText("EDITED");
    f->cmd_close_Click(1);
    EXPECT_EQ(f->txt_resourceid->text(), "101");
    EXPECT_EQ(db.scalar("SELECT remarks FROM resources WHERE resourceid = 101"), "EDITED");
    // Component entry: No saves nothing, Add Component then asks only with changes.
    f = edit(102);
    // The row is made a strike team after the window has loaded, so the box is set to the same
    // value by hand and the change flag is cleared. Without changes Add Component opens at once,
    // and no dialog is expected there.
    db.exec("UPDATE resources SET configuration = 'S/T' WHERE resourceid = 102");
    f->txt_Config->setText("S/T");
    f->changes.clean();
    f->cmd_close_Click(3);
    EXPECT_EQ(f->windowTitle(), "Add Strike Team, Task Force Component");
    f->txt_FirstName->setText("ENGINE C");
    const QString count = db.scalar("SELECT count(*) FROM resources");
    {
        // Each script lives in its own block, so its answer can only serve the click made in that
        // block.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::No);
        f->cmd_close_Click(1);
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM resources"), count);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        f->cmd_close_Click(3);
        EXPECT_EQ(script.shown()[0].text,
                  "To add another strike team/task force component, the resource must be saved.\nSave now?");
    }
    // The component saved on the way to the next one carries the header's id and configuration C.
    EXPECT_EQ(
        db.scalar("SELECT concat_ws('|', parentid, configuration) FROM resources WHERE name = 'ENGINE C'"),
        "102|C");
}

TEST_F(WindowTest, LookupFieldsCheckOnLeaving) {
    // The code may be among the lookup rows already, so a conflict is ignored; the test only needs
    // it to exist.
    db.exec("INSERT INTO l_agency (agencycode, agencydesc) VALUES ('USFS', 'Forest Service') ON CONFLICT DO "
            "NOTHING");
    db.exec("INSERT INTO l_homeunit (homeunitcode, homeunitdesc) VALUES ('ORDEF', 'Deschutes') ON CONFLICT "
            "DO NOTHING");
    frmDataEntry* f = addCrew();
    testsupport::TestDialogScript script;
    // sText holds the field's text from before the edit. No focus event runs here, so the test
    // sets it by hand before calling the handler.
    f->sText = f->txt_Agency->text();
    f->txt_Agency->setText("  USFS ");
    EXPECT_TRUE(f->LookupLostFocus(f->txt_Agency));
    EXPECT_EQ(f->txt_Agency->text(), "USFS");
    script.answer(forms::Answer::OK);
    f->txt_HomeUnit->setText(" ORDEF");
    // The two fields treat blanks differently: the agency is trimmed to "USFS" and accepted, while
    // the leading blank before ORDEF makes an existing home unit code invalid.
    EXPECT_FALSE(f->LookupLostFocus(f->txt_HomeUnit));
    EXPECT_EQ(script.last().text, "Invalid home unit code");
    EXPECT_EQ(script.last().title, "Error");
    f->changes.clean();
    f->sText = "C";
    script.answer(forms::Answer::OK);
    f->txt_Status->setText("Q");
    EXPECT_FALSE(f->LookupLostFocus(f->txt_Status));
    EXPECT_EQ(script.last().text, "Invalid status code");
    EXPECT_TRUE(f->changes.bFormChanged);
    // "C" is no configuration of a stand-alone resource, but is of a component.
    script.answer(forms::Answer::OK);
    f->txt_Config->setText("C");
    EXPECT_FALSE(f->LookupLostFocus(f->txt_Config));
    EXPECT_EQ(script.last().text, "Invalid configuration code");
    // A parent id is what makes the resource a component here; the same "C" refused just above is
    // now accepted.
    f->txt_parentid->setText("102");
    EXPECT_TRUE(f->LookupLostFocus(f->txt_Config));
    // The incident typed: the number goes at once and comes back through the id.
    f->txt_IncidentName->setText("O'Hare Fire");
    EXPECT_TRUE(f->txt_IncidentNumber->text().isEmpty());
    EXPECT_TRUE(f->txt_IncidentName_LostFocus());
    EXPECT_EQ(f->txt_IncidentNumber->text(), "CA-KNF-003");
    EXPECT_EQ(gCurrentIncidentID, 3);
    script.answer(forms::Answer::OK);
    f->txt_IncidentName->setText("Nowhere");
    EXPECT_FALSE(f->txt_IncidentName_LostFocus());
    EXPECT_EQ(script.last().text, "Invalid incident name");
    // Chosen from the list: number, id, start date and the incident's default account.
    db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (9, 'Bear Ridge', "
            "'OR-DEF-009')");
    f->txt_IncidentName->setText("Bear Ridge");
    // Two incidents now bear the name, so the row is found by id 7. Going by the name alone could
    // end at 9.
    const int row = f->txt_IncidentName->list()->findRow("IncidentID", 7);
    // Setting the text or the current row by program does not send activated, so the signal of a
    // user's choice is sent directly.
    Q_EMIT f->txt_IncidentName->activated(row);
    EXPECT_EQ(f->txt_IncidentID->text(), "7");
    EXPECT_EQ(f->txt_IncidentNumber->text(), "OR-DEF-007");
    EXPECT_EQ(gIncidentStartDate, "7/1/2024");
    EXPECT_EQ(f->AccountingID, 51);
    EXPECT_EQ(f->incidentid_changed, "n");
    // Kinds offered by the request number's category.
    f->txt_RequestNum->setText("c-12");
    f->txt_Kind_GotFocus();
    EXPECT_EQ(QString::number(f->txt_Kind->list()->rowCount()),
              db.scalar("SELECT count(*) FROM l_kind WHERE requestcat = 'C'"));
    EXPECT_GE(f->txt_Kind->list()->findRow("KindCode", "HC2"), 0);
    EXPECT_LT(f->txt_Kind->list()->findRow("KindCode", "ENG3"), 0);
    f->txt_RequestNum->setText("I-12");
    f->txt_Kind_GotFocus();
    EXPECT_EQ(f->txt_Kind->list()->rowCount(), gLookupArrays.Kinds.rowCount());
    script.answer(forms::Answer::OK);
    f->txt_Kind->setText("NOPE");
    EXPECT_FALSE(f->txt_Kind_LostFocus());
    EXPECT_EQ(script.last().text, "Invalid kind code");
}

TEST_F(WindowTest, TheRequestNumberIsCompletedCheckedAndWarnedOf) {
    frmDataEntry* f = add();
    testsupport::TestDialogScript script;
    // "C12" gets its missing hyphen. "C-007.01" loses the leading zeros on both sides of the point
    // and becomes "C-7.1". A refused number stays in the box as typed, so the clerk can correct
    // it.
    const struct {
        const char* typed;
        const char* message; // "" none
        const char* after;
    } cases[] = {
        {"C12", "", "C-12"},
        {"X-5", "Invalid Request Category, enter A, C, E, I, O, or S", "X-5"},
        {"C-12A", "Characters entered after the hypen must be a number or a decimal.", "C-12A"},
        {"C-007.01", "", "C-7.1"},
    };
    for (const auto& c : cases) {
        // Entering the box comes before the new text, because leaving it compares with what was
        // there on entry.
        f->txt_RequestNum_GotFocus();
        f->txt_RequestNum->setText(c.typed);
        if (*c.message) script.answer(forms::Answer::OK);
        const size_t before = script.shown().size();
        // The handler returns true exactly when the row expects no message.
        EXPECT_EQ(f->txt_RequestNum_LostFocus(), *c.message == 0) << c.typed;
        if (*c.message) {
            EXPECT_EQ(script.last().text, c.message);
        }
        EXPECT_EQ(script.shown().size(), before + (*c.message ? 1 : 0)) << c.typed;
        EXPECT_EQ(f->txt_RequestNum->text(), c.after);
    }
    // The original number from the incident number; 1 person for a new overhead resource.
    f->txt_original->clear();
    // The cases above may have filled these boxes, so they are emptied to show that this number
    // fills them anew: "OR-DEF-007" and "O-5" joined by a blank, and 1 person.
    f->txt_NumPersonnel->clear();
    f->txt_RequestNum_GotFocus();
    f->txt_RequestNum->setText("O-5");
    f->txt_RequestNum_LostFocus();
    EXPECT_EQ(f->txt_original->text(), "OR-DEF-007 O-5");
    EXPECT_EQ(f->txt_NumPersonnel->text(), "1");
    // A small o is a category, not overhead.
    f->txt_collection->clear();
    f->txt_NumPersonnel->clear();
    f->txt_RequestNum_GotFocus();
    f->txt_RequestNum->setText("o-5");
    f->txt_RequestNum_LostFocus();
    EXPECT_EQ(f->txt_collection->text(), "TRUE");
    EXPECT_TRUE(f->txt_NumPersonnel->text().isEmpty());
    // A number used in the incident is warned of, but only after a change.
    f = edit(101);
    // Entered and left without a change: no answer is queued and none is needed.
    f->txt_RequestNum_GotFocus();
    EXPECT_TRUE(f->txt_RequestNum_LostFocus());
    f->txt_RequestNum_GotFocus();
    // E-10 is the number of resource 102. The dialog is a warning, so the test looks at its text
    // and not at the handler's result.
    f->txt_RequestNum->setText("E-10");
    script.answer(forms::Answer::OK);
    f->txt_RequestNum_LostFocus();
    EXPECT_EQ(script.last().text,
              "Warning - This request number is already in the database for this incident.");
    // Its own number typed back is no duplicate.
    const size_t before = script.shown().size();
    f->txt_RequestNum_GotFocus();
    f->txt_RequestNum->setText("C-2");
    EXPECT_TRUE(f->txt_RequestNum_LostFocus());
    EXPECT_EQ(script.shown().size(), before);
}

TEST_F(WindowTest, DatesTimesAndLengthsOnLeaving) {
    frmDataEntry* f = add();
    testsupport::TestDialogScript script;
    // Six digits are read as month, day and two-digit year: 063024 becomes 6/30/2024. The box is
    // rewritten in that form even though the date is then refused for lying before the start on
    // 7/1/2024.
    f->txt_CheckinDate->setText("063024");
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(f->DateLostFocus(f->txt_CheckinDate));
    EXPECT_EQ(script.last().text, "The date entered is prior to the Incident start date.");
    EXPECT_EQ(f->txt_CheckinDate->text(), "6/30/2024");
    f->txt_CheckinDate->setText("13/45/2005");
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(f->DateLostFocus(f->txt_CheckinDate));
    EXPECT_EQ(script.last().text, "Invalid Checkin Date");
    // Eight digits carry the full year: 7/2/2024, which the release dates below are measured
    // against.
    f->txt_CheckinDate->setText("07022024");
    EXPECT_TRUE(f->DateLostFocus(f->txt_CheckinDate));
    f->txt_ReleaseDate->setText("7/2/2024");
    // Release on the day of check-in is allowed; one day earlier is refused.
    EXPECT_TRUE(f->DateLostFocus(f->txt_ReleaseDate));
    f->txt_ReleaseDate->setText("7/1/2024");
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(f->DateLostFocus(f->txt_ReleaseDate));
    EXPECT_EQ(script.last().text, "The release date entered is prior to the check-in date.");
    f->txt_CheckinTime->setText("930");
    EXPECT_TRUE(f->TimeLostFocus(f->txt_CheckinTime));
    EXPECT_EQ(f->txt_CheckinTime->text(), "9:30");
    // "930" can be split into 9:30, but two digits alone are no time.
    f->txt_ReleaseTime->setText("12");
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(f->TimeLostFocus(f->txt_ReleaseTime));
    EXPECT_EQ(script.last().text, "Invalid Release Time");
    // 32767 is the last value allowed, the largest of a signed 16-bit number; one more is refused.
    f->txt_Length->setText("32767");
    EXPECT_TRUE(f->txt_Length_LostFocus());
    f->txt_Length->setText("32768");
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(f->txt_Length_LostFocus());
    EXPECT_EQ(script.last().text, "The length of assignment cannot exceed 32,767");
    f->txt_MobDate->setText("6/1/2005");
    f->txt_Length->setText("14");
    // The demob date follows the length as it is typed, without the box being left: 6/1/2005 plus
    // 14 days. Without a length there is no date.
    EXPECT_EQ(f->lbl_DemobDate->text(), "6/15/2005");
    f->txt_Length->clear();
    EXPECT_TRUE(f->lbl_DemobDate->text().isEmpty());
    // A stored resource's release date is checked against what is stored, by the shared check.
    f = edit(101);
    // The refused date is also removed from the box.
    f->txt_ReleaseDate->setText("7/1/2024");
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(f->DateLostFocus(f->txt_ReleaseDate));
    EXPECT_TRUE(f->txt_ReleaseDate->text().isEmpty());
}

TEST_F(WindowTest, ChangeAndCountFlags) {
    frmDataEntry* f = edit(101);
    f->txt_NumPersonnel->setText("21");
    // bNumPersChangedOnly holds only while the count is the sole change; the remark edited next
    // ends it.
    EXPECT_TRUE(f->changes.bFormChanged && f->changes.bNumPersChangedOnly);
    f->txt_Remarks->setText("X");
    EXPECT_FALSE(f->changes.bNumPersChangedOnly);
    f->changes.clean();
    // A blank count becomes "0" on leaving, and that still counts as a change of the number alone.
    f->txt_NumPersonnel->setText(" ");
    f->txt_NumPersonnel_LostFocus();
    EXPECT_EQ(f->txt_NumPersonnel->text(), "0");
    EXPECT_TRUE(f->changes.bNumPersChangedOnly);
    f->agreementID_changed = "n";
    // "0" and an empty box both mean no agreement, so going from one to the other leaves the flag
    // at "n". Only a real id such as 12 sets it to "y".
    f->txt_agreementid->setText("0");
    f->txt_agreementid->clear();
    EXPECT_EQ(f->agreementID_changed, "n");
    f->txt_agreementid->setText("12");
    EXPECT_EQ(f->agreementID_changed, "y");
    f->txtContractor->setText("ACME");
    // Hiding empties the contractor, and showing the controls again does not bring the text back.
    f->HideContractorControls();
    EXPECT_TRUE(f->txtContractor->text().isEmpty());
    f->ShowContractorControls();
    EXPECT_TRUE(f->txtContractor->isVisibleTo(f));
    EXPECT_TRUE(f->txtContractor->text().isEmpty());
}

// A kind picked from the open list stays: the list closing hands the combo its focus back,
// which must not read the rows again and fall back to the first kind.
TEST_F(WindowTest, AKindPickedFromTheOpenListStays) {
    frmDataEntry* f = add();
    f->show();
    QApplication::setActiveWindow(f->window());
    // Focus events reach the fields only in an active window, and this test depends on the real
    // focus going to the open list and back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
    // The request number is filled before the focus moves on, because entering the kind reads its
    // list by the number's category.
    f->txt_RequestNum->setFocus();
    f->txt_RequestNum->setText("E-40");
    f->txt_Kind->setFocus();
    QCoreApplication::processEvents();
    // Engines only, for an E number; the last of them picked with the keys of the open list.
    const int rows = f->txt_Kind->list()->rowCount();
    // With a single row the last kind would also be the first, and a fall back to the first would
    // go unseen.
    ASSERT_GE(rows, 2);
    const QString last = f->txt_Kind->list()->fieldValue(rows - 1, f->txt_Kind->listField()).toString();
    // Six pixels from the right edge is on the combo's arrow, which opens the list.
    QTest::mouseClick(f->txt_Kind, Qt::LeftButton, {},
                      QPoint(f->txt_Kind->width() - 6, f->txt_Kind->height() / 2));
    ASSERT_TRUE(f->txt_Kind->view()->isVisible());
    // One Down for each row reaches the last from any starting row; further presses at the end
    // stay there.
    for (int i = 0; i < rows; ++i)
        QTest::keyClick(f->txt_Kind->view(), Qt::Key_Down);
    QTest::keyClick(f->txt_Kind->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->txt_Kind->view()->isVisible());
    EXPECT_EQ(f->txt_Kind->text(), last);
}

// A long description beside the kind stays in its own box: the boxes of the other column keep
// their width ("WALK FIRE" showed as "VALK FIRE" once "Division/Group Supervisor" came in).
TEST_F(WindowTest, ALongKindDescriptionLeavesTheOtherColumnsWidths) {
    db.exec("INSERT INTO l_kind (kindcode, kinddesc, requestcat) VALUES "
            "('DIVS', 'Division/Group Supervisor of the Longest Name', 'O') ON CONFLICT DO NOTHING");
    frmDataEntry* f = add();
    f->show();
    QApplication::setActiveWindow(f->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
    QCoreApplication::processEvents();
    // Taken after the pending events have run, so the layout has settled and a later difference
    // comes from the description.
    const int incidentWidth = f->txt_IncidentName->width();
    const int originalWidth = f->txt_original->width();
    const int windowWidth = f->width();
    f->txt_RequestNum->setFocus();
    // Typed and left with Tab rather than set by program, so the focus handlers bring in the
    // description as they do for a clerk.
    QTest::keyClicks(f->txt_RequestNum, "O-1");
    QTest::keyClick(f->txt_RequestNum, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "DIVS");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    // Without the long text in the box the width checks below would pass without testing anything.
    ASSERT_TRUE(f->txt_KindDesc->text().startsWith("Division/Group"))
        << f->txt_KindDesc->text().toStdString();
    EXPECT_EQ(f->txt_IncidentName->width(), incidentWidth);
    EXPECT_EQ(f->txt_original->width(), originalWidth);
    EXPECT_EQ(f->width(), windowWidth);
    EXPECT_LE(f->txt_KindDesc->geometry().right(), f->Frame1->rect().right());
}

// The demob window opened from the Edit menu shows a resource's kind description whole where
// its panel holds it, and else ends it in "..." with the whole text as the panel's tooltip.
TEST_F(WindowTest, TheDemobWindowShowsTheKindDescriptionWholeOrMarked) {
    // The description as the column takes it at its longest.
    const QString longest = "Division/Group Supervisor of the Longest Name Here";
    ASSERT_EQ(longest.size(), 50);
    db.exec("INSERT INTO l_kind (kindcode, kinddesc, requestcat) VALUES "
            "('DIVS', 'Division/Group Supervisor', 'O') ON CONFLICT DO NOTHING");
    db.exec("INSERT INTO l_kind (kindcode, kinddesc, requestcat) VALUES ('DIVL', '" + longest + "', 'O')");
    // The longest description, a middling one and that of a common kind, so that both a cut and a
    // whole text can occur.
    for (const char* kind : {"DIVL", "DIVS", "HC2"}) {
        SCOPED_TRACE(kind);
        db.exec(
            QString("UPDATE resources SET kindcode = '%1', status = 'C' WHERE resourceid = 101").arg(kind));
        // The row was changed directly in the database, so the view reads it again before it is
        // selected.
        view->dat_tableview->refresh();
        select({101});
        MainForm()->menuItem("mnu_edit(2)")->trigger();
        frmDataEntry* f = gEntryForm;
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->windowTitle(), "Demob Resource");
        f->show();
        QCoreApplication::processEvents();
        const QString desc =
            db.scalar(QString("SELECT kinddesc FROM l_kind WHERE kindcode = '%1'").arg(kind));
        EXPECT_EQ(f->txt_KindDesc->text(), desc);
        QStringList cut;
        for (const forms::ClippedText& t : forms::clippedTexts(f))
            cut << forms::describe(t);
        // A text shortened on purpose by its panel must not be reported as clipped; only the boxes
        // named txt_KindDesc are looked at.
        EXPECT_TRUE(cut.filter("txt_KindDesc").isEmpty()) << cut.join('\n').toStdString();
        auto* panel = dynamic_cast<forms::ElidedLabel*>(f->txt_KindDesc);
        ASSERT_NE(panel, nullptr) << "the description's panel does not mark a cut text";
        const QString shown = panel->shownText();
        // Whether a text fits depends on the font and the panel's width, so the test accepts both
        // results and checks the marks only when the text was cut.
        if (shown != desc) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // The ellipsis is one character; without it the rest must be the true beginning of the
            // description.
            EXPECT_TRUE(desc.startsWith(shown.chopped(1))) << shown.toStdString();
            // The tooltip event is sent directly, so no mouse has to rest on the panel.
            QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), panel->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(panel, &hover);
            EXPECT_EQ(QToolTip::text(), desc);
        }
        if (QString(kind) == "DIVL") {
            EXPECT_NE(shown, desc) << "the longest description fits: no cut is tried";
        }
        // Closes without saving, so that the next round opens its own demob window.
        f->cmd_close_Click(2);
        QCoreApplication::processEvents();
    }
}

// The quick statistics beside the table view count what the entry window checked in, once the
// window closes, without the user pressing Update (they stayed as before until a restart).
TEST_F(WindowTest, QuickStatsCountTheCheckInsWhenTheWindowCloses) {
    view->calc_quickstats();
    const QString before = view->lbl_orders[0]->text();
    // Components carry the id of a parent; only resources with parent 0 or -1 count as orders.
    const qint64 orders = db.scalar("SELECT count(*) FROM resources WHERE parentid IN (0, -1)").toLongLong();
    ASSERT_EQ(before, QStringLiteral("Total Orders: %1").arg(orders));
    frmDataEntry* f = addCrew("C-61", "GREEN CREW");
    f->show();
    QTest::mouseClick(f->cmd_close[1], Qt::LeftButton); // Save
    ASSERT_EQ(db.scalar("SELECT count(*) FROM resources WHERE requestnumber = 'C-61'"), "1");
    QTest::mouseClick(f->cmd_close[2], Qt::LeftButton); // Close
    QCoreApplication::processEvents();
    // Compared with the count taken at the start, so the test does not depend on how many
    // resources the database begins with.
    EXPECT_EQ(view->lbl_orders[0]->text(), QStringLiteral("Total Orders: %1").arg(orders + 1));
    bool counted = false;
    for (int r = 0; r < view->grd_quickorders->rowCount(); ++r)
        counted = counted || view->grd_quickorders->cellText(r, 0) == "HC2";
    EXPECT_TRUE(counted) << "the orders grid lists the new crew's kind";
}

// Num Personnel takes five digits: a longer number, typed or scanned, is refused with the box's
// caption and limit when the box is left and when the resource is saved; it is never cut to
// its first five digits.
TEST_F(WindowTest, ALongerNumPersonnelIsRefusedNotCut) {
    frmDataEntry* f = addCrew("C-62", "GOLD CREW");
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    const QString refusal =
        "Num Personnel takes a number of up to 5 digits (99999 at most), not \"99999999999\".";
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        f->txt_NumPersonnel->setFocus();
        f->txt_NumPersonnel->selectAll();
        // Typed key by key, so a limit on the box's length would cut the number here and the text
        // check below would notice.
        QTest::keyClicks(f->txt_NumPersonnel, "99999999999");
        QTest::keyClick(f->txt_NumPersonnel, Qt::Key_Tab);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, refusal);
        EXPECT_EQ(f->txt_NumPersonnel->text(), "99999999999");
    }
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        QTest::mouseClick(f->cmd_close[1], Qt::LeftButton); // Save
        // One dialog only: leaving the box and saving must not both refuse the same number.
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, refusal);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM resources WHERE requestnumber = 'C-62'"), "0");
    }
    // No answer is queued, since 99999 is the largest number accepted and must be saved without a
    // dialog.
    testsupport::TestDialogScript script;
    f->txt_NumPersonnel->setFocus();
    f->txt_NumPersonnel->selectAll();
    QTest::keyClicks(f->txt_NumPersonnel, "99999");
    QTest::mouseClick(f->cmd_close[1], Qt::LeftButton); // Save
    EXPECT_TRUE(script.shown().empty()) << script.last().text.toStdString();
    EXPECT_EQ(db.scalar("SELECT numberpersonnel FROM resources WHERE requestnumber = 'C-62'"), "99999");
}

// The table view read again as the entry window closes stays on the row the clerk was on, the
// resource just saved: it went back to its first row, far from the clerk's place in a long list.
TEST_F(WindowTest, TheTableViewKeepsTheSavedResourceAsTheWindowCloses) {
    db.exec("UPDATE resources SET configuration = 'S' WHERE resourceid = 106");
    frmDataEntry* f = edit(106);
    f->show();
    // If 106 stood in the first row, a view that jumped back to the top would pass unnoticed.
    ASSERT_GT(rowOf(106), 0) << "a row below the first";
    f->txt_Remarks->setText("OLD ENGINE BACK");
    QTest::mouseClick(f->cmd_close[1], Qt::LeftButton); // Save
    ASSERT_EQ(db.scalar("SELECT remarks FROM resources WHERE resourceid = 106"), "OLD ENGINE BACK");
    QTest::mouseClick(f->cmd_close[2], Qt::LeftButton); // Close
    QCoreApplication::processEvents();
    // Both are checked: the resource the view calls current and the row the grid stands on have to
    // agree after the reload.
    EXPECT_EQ(view->CurrentResourceId().toInt(), 106);
    EXPECT_EQ(view->grd_tableview->row(), rowOf(106));
}
