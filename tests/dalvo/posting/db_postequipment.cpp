// The posting window's equipment tab on both dialects: contractors and contract resources by
// type, the units of measure and the rates they leave, the entry rows laid out by rate type and
// post option, the commit's checks, the grid and its delete.
#include "dalvo/posting/frmpost.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/lookups.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/vb/value.h"
#include "postingdb.h"
#include "postscreendb.h"
#include "tests/support/dialogscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace dalvo;

namespace {

// Incident 1 (from 2024-06-01): contractor Acme holds water tender E-12 (hourly 50 with a 400
// guarantee, a daily special at 125.25, hired 2024-06-03, invoiced to 2024-06-10), dozer E-13
// (demobed), pump E-14 without units, and toilet S-5 without a status (each at 10); Crewco
// holds contract crew C-20. Contractor Far is of incident 2.
class EquipmentTab : public dalvo::test::PostingDialects {
protected:
    // A failed ASSERT in the base SetUp only leaves that function, so the flag is tested before
    // any insert runs against a database that may not be there. The rows go in from parent to
    // child, then the globals and lookups are set, and the window is opened last because it works
    // from all of them.
    void SetUp() override {
        dalvo::test::PostingDialects::SetUp();
        if (HasFatalFailure()) return;
        // Incident 2, with contractor 3 and tender E-30 further down, is there to be left out: the
        // tests run as incident 1, and a list that names Far or E-30 has lost its incident limit.
        exec("INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber, StartDate) VALUES "
             "(1, 'Bear Ridge', 'OR-DEF-001', ?), (2, 'Alder Creek', 'CA-KNF-002', ?)",
             {QDate(2024, 6, 1), QDate(2024, 8, 2)});
        // Code 10 is the incident's default, yet the water tender below carries code 11. A test
        // that sees P1AB13 therefore knows the code came from the resource and not from the
        // default.
        exec("INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, AgencyCode, "
             "IncidentDefault) VALUES (10, 1, 'P1AB12', 'USFS', 1), (11, 1, 'P1AB13', 'BLM', 0)");
        exec("INSERT INTO Contractor (ContractorID, IncidentID, ContractorName) VALUES (1, 1, 'Acme'), "
             "(2, 1, 'Crewco'), (3, 2, 'Far')");
        exec("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum) VALUES (1, 1, 'A-1'), (2, 2, "
             "'A-2'), (3, 3, 'A-3')");
        // The letter of the request number (E, C, S) and the status decide which contract type
        // lists a resource. S-5 has a NULL status, so it turns up under types its letter would not
        // give it.
        exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Collection, "
             "Status, "
             "ParentID, AccountingID, AssignDate, AgreementID) VALUES "
             "(300, 1, 'Water Tender', 'E-12', 'WAT1', 0, 'C', 0, 11, ?, 1), "
             "(301, 1, 'Dozer', 'E-13', 'DOZ1', 0, 'D', 0, 10, NULL, 1), "
             "(302, 1, 'Contract Crew', 'C-20', 'CRW2', 1, 'C', 0, 10, NULL, 2), "
             "(303, 1, 'Toilet', 'S-5', 'MISC', 0, NULL, 0, 10, NULL, 1), "
             "(304, 1, 'Pump', 'E-14', 'MISC', 0, 'C', 0, 10, NULL, 1), "
             "(305, 2, 'Far Tender', 'E-30', 'WAT1', 0, 'C', 0, 10, NULL, 3)",
             {QDate(2024, 6, 3)});
        exec("INSERT INTO Equipment (EquipmentID, ResourceID, AgreementID, UniqueEquipmentName) VALUES "
             "(500, 300, 1, 'WT-1'), (501, 301, 1, 'DZ-1'), (502, 302, 2, 'CC-1'), (503, 303, 1, 'PT-1'), "
             "(504, 304, 1, 'PU-1'), (505, 305, 3, 'FT-1')");
        // Pump 504 gets no row here, which is how it comes to have no primary unit. Equipment 500
        // is the only one with a second row whose [Primary] is 0, and that row feeds the special
        // side of the entry.
        exec(
            "INSERT INTO UnitOfMeasure (UnitOfMeasureID, EquipmentID, ResourceID, [Primary], RateType, Rate, "
            "GuaranteeAmt, Description) VALUES "
            "(600, 500, 300, 1, 'Hourly', 50, 400, NULL), (601, 500, 300, 0, 'Daily', 125.25, NULL, "
            "'Standby'), "
            "(602, 501, 301, 1, 'Daily', 900, 0, NULL), (603, 503, 303, 1, 'Each', 10, 0, NULL), "
            "(604, 502, 302, 1, 'Hourly', 60, 0, NULL)");
        exec("INSERT INTO EquipInvoices (EquipInvoiceID, EquipmentID, LastDate, Del) VALUES (1, 500, ?, 0)",
             {QDate(2024, 6, 10)});
        gIncidentID = 1;
        gIncidentStartDate = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
        LoadLookupArray(LookupKind::Incidents, lookupArray(LookupKind::Incidents));
        // The row is an index into the loaded array, so the incidents must be loaded first;
        // reloading that array later could leave the index pointing elsewhere.
        gIncidentRow = FindInLookupArray(lookupArray(LookupKind::Incidents), incIncidentID, 1);
        LoadLookupArray(LookupKind::PostableStatuses, lookupArray(LookupKind::PostableStatuses));
        form = dalvo::test::openPostWindow();
        // Qt gives a widget the keyboard focus only in an active window, and the date and delete
        // tests depend on the focus.
        form->activateWindow();
        form->tabPosting->setCurrentIndex(2);
    }
    // The window is destroyed while the lookup arrays and the database still exist, since it works
    // on both; the base class, which set up first, is torn down last.
    void TearDown() override {
        form.reset();
        ClearLookupArrays();
        dalvo::test::PostingDialects::TearDown();
    }
    // Sets the value and then emits the signal itself, so that the window's handling of a new
    // contractor runs and fills the resource lists. A failed ASSERT here ends only this helper;
    // the test that called it goes on.
    void chooseContractor(int id) {
        ASSERT_TRUE(form->dbcContractor->setBoundText(id));
        Q_EMIT form->dbcContractor->itemChange();
    }
    void chooseEquipment(int id) {
        ASSERT_TRUE(form->dbcEquipment[0]->setBoundText(id)) << id;
        Q_EMIT form->dbcEquipment[0]->itemChange();
    }
    // Sorting the result means that callers compare which rows are listed, not the order the
    // window shows them in.
    QStringList listed(forms::DataCombo* combo, const char* field) {
        QStringList out;
        for (int r = 0; r < combo->list()->rowCount(); ++r)
            out << vb::Text(combo->list()->fieldValue(r, QString::fromLatin1(field)));
        out.sort();
        return out;
    }
    // Asks whether the widget would show if the tab's panel did, so the answer does not depend on
    // the window being on screen. It is false when the widget, or a parent between it and the
    // panel, has been hidden.
    bool shown(QWidget* w) const { return w->isVisibleTo(form->elPost[2]); }
    std::unique_ptr<frmPost> form;
};

TEST_P(EquipmentTab, ContractorsAndTheirResourcesByType) {
    EXPECT_EQ(form->lblCurrentPost->text(), "Posting Equipment");
    EXPECT_EQ(form->cmdPrint286->text(), "Print OF286");
    EXPECT_EQ(listed(form->dbcContractor, "ContractorName"), (QStringList{"Acme", "Crewco"}));
    chooseContractor(1);
    // Type E, and the resource without a status whatever its letter.
    EXPECT_EQ(listed(form->dbcEquipment[1], "RequestNumber"), (QStringList{"E-12", "E-13", "E-14", "S-5"}));
    struct Case {
        int type;
        int contractor;
        const char* caption;
        QStringList requests;
    };
    // Crewco's crew C-20 comes up under type 1 by its letter, while Acme's S-5 comes up there only
    // for want of a status. Crewco holds nothing with an E, so the last case yields an empty list
    // and closed controls.
    const Case cases[] = {
        {1, 2, "Posting Contract Crew", {"C-20"}},
        {1, 1, "Posting Contract Crew", {"S-5"}},
        {2, 1, "Posting Other Contracts", {"S-5"}},
        {0, 2, "Posting Equipment", {}},
    };
    for (const Case& c : cases) {
        form->optType[c.type]->click();
        EXPECT_EQ(form->lblCurrentPost->text(), c.caption);
        EXPECT_EQ(gContractType, c.type);
        EXPECT_EQ(form->dbcContractor->text(), "");
        EXPECT_EQ(listed(form->dbcContractor, "ContractorName"), (QStringList{"Acme", "Crewco"}));
        testsupport::TestDialogScript script;
        chooseContractor(c.contractor);
        EXPECT_EQ(listed(form->dbcEquipment[1], "RequestNumber"), c.requests)
            << c.type << " " << c.contractor;
        // Nothing to choose: the resource lists and the commit are closed.
        EXPECT_EQ(form->dbcEquipment[0]->isEnabled(), !c.requests.isEmpty());
        EXPECT_EQ(form->cmdSave[2]->isEnabled(), !c.requests.isEmpty());
    }
}

TEST_P(EquipmentTab, AResourceBringsItsUnitsStatusHireDateAndInvoiceDate) {
    chooseContractor(1);
    chooseEquipment(500);
    EXPECT_EQ(form->dbcEquipment[1]->text(), "E-12");
    EXPECT_EQ(form->lblEquipStatus->text(), "Checked In");
    // The row with [Primary] 1 fills the primary globals and the other row the special ones;
    // amounts are compared as text, which shows 50 without decimals.
    EXPECT_EQ(gPrimaryRateType, "Hourly");
    EXPECT_EQ(gSpecialRateType, "Daily");
    EXPECT_EQ(gPrimaryRate.toString(), "50");
    EXPECT_EQ(gPrimaryGuarantee.toString(), "400");
    EXPECT_EQ(gSpecialRate.toString(), "125.25");
    EXPECT_EQ(gHireDate, "6/3/2024");
    EXPECT_EQ(vb::CDate(gLastInvoiceDate).date(), QDate(2024, 6, 10));
    EXPECT_EQ(form->dbcAcct[2]->text(), "P1AB13");
    EXPECT_EQ(gAccountingID, 11);
    EXPECT_TRUE(form->cmdSave[2]->isEnabled());
    EXPECT_TRUE(shown(form->fraDaily));
    // Primary hourly: the grid shows and opens its start and stop; the special side is daily.
    EXPECT_TRUE(form->dbgPostEquipment->column("Start")->isVisible());
    EXPECT_FALSE(form->dbgPostEquipment->column("SStart")->isVisible());
    EXPECT_TRUE(form->dbgPostEquipment->column("Start")->allowFocus());
    EXPECT_FALSE(form->dbgPostEquipment->column("SStart")->allowFocus());

    struct Case {
        int equipment;
        const char* status;
        bool postable;
    };
    const Case cases[] = {
        {501, "Demobed", false}, {503, "()-Not Postable", false}, {500, "Checked In", true}};
    for (const Case& c : cases) {
        chooseEquipment(c.equipment);
        EXPECT_EQ(form->lblEquipStatus->text(), c.status);
        EXPECT_EQ(form->cmdSave[2]->isEnabled(), c.postable);
        EXPECT_EQ(form->mskPostEquipPost[0]->isEnabled(), c.postable);
    }
    // No primary unit: one warning for the choice, and nothing to enter.
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        chooseEquipment(504);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, "Dalvo:Warning");
        EXPECT_TRUE(script.last().text.startsWith("Item PU-1 doesn't have a primary UOM."));
    }
    EXPECT_FALSE(shown(form->fraDaily));
    EXPECT_FALSE(shown(form->mskPostEquipPost[0]));
}

// Box 0 works on the primary unit and box 1 on the special one. The primary unit has a guarantee,
// so 400 becomes 200 and the rate of 50 stays; the special unit has none, so its rate is halved
// instead: 125.25 / 2 = 62.625, which is rounded up to 62.63.
TEST_P(EquipmentTab, HalfRateBoxesHalveTheGuaranteeOrTheRate) {
    chooseContractor(1);
    chooseEquipment(500);
    form->CkHalfGuar[0]->setChecked(true);
    EXPECT_EQ(gPrimaryGuarantee.toString(), "200");
    EXPECT_EQ(gPrimaryRate.toString(), "50");
    EXPECT_TRUE(form->dbcUOM[0]->text().endsWith("| $200.00")) << form->dbcUOM[0]->text().toStdString();
    form->CkHalfGuar[0]->setChecked(false);
    EXPECT_EQ(gPrimaryGuarantee.toString(), "400");
    form->CkHalfGuar[1]->setChecked(true);
    EXPECT_EQ(gSpecialRate.toString(), "62.63");
    EXPECT_TRUE(form->dbcUOM[1]->text().contains("$62.63")) << form->dbcUOM[1]->text().toStdString();
    // A new resource clears both boxes and the full rates come back.
    chooseEquipment(500);
    EXPECT_FALSE(form->CkHalfGuar[1]->isChecked());
    // Doubling the rounded 62.63 would give 125.26, so this also shows that the full rate is taken
    // from the unit again.
    EXPECT_EQ(gSpecialRate.toString(), "125.25");
}

// The entry rows by the two rate types and the post option.
TEST_P(EquipmentTab, EntryRowsFollowTheRateTypesAndThePostOption) {
    chooseContractor(1);
    chooseEquipment(500);
    struct Case {
        const char* primary;
        const char* special;
        int option;             // optDaily index
        const char* captions;   // labels 0-3 then 6-9, "|" between
        std::vector<int> boxes; // mskPostEquipPost shown
        std::vector<int> times; // cboTime shown
        const char* postOption; // after the layout
        // Box 4 takes the special start date. It is shown but closed in the Both cases that pair a
        // daily special with an hourly or mileage primary.
        bool box4Enabled = true;
    };
    // Reading a row: Hourly with Daily and option 2 shows the date, hours, special start, special
    // end and days as boxes 0, 3, 4, 5 and 7, with time lists 4 and 5 for start and stop. Two
    // units of the same type under Both share the primary boxes: Daily with Daily shows 0, 1 and 3
    // only. The last row spells DAILY in capitals, which is no known type, so option 1 still ends
    // as Primary.
    const Case cases[] = {
        {"Hourly", "", 0, "* Date|* Start Time|* Stop Time|Hours||||", {0, 3}, {4, 5}, "Primary"},
        {"Daily", "Daily", 2, "* Start Date|* End Date||Days||||", {0, 1, 3}, {}, "Both"},
        {"Daily", "Daily", 1, "||||* Date|* End Date||Days", {4, 5, 7}, {}, "Special"},
        {"Hourly",
         "Hourly",
         2,
         "* Date|* Start Time|* Stop Time|Hours||* Start Time|* Stop Time|Hours",
         {0, 3},
         {4, 5},
         "Both"},
        {"Hourly",
         "Daily",
         2,
         "* Date|* Start Time|* Stop Time|Hours|* Start Date|* End Date||Days",
         {0, 3, 4, 5, 7},
         {4, 5},
         "Both",
         false},
        {"Mileage",
         "Daily",
         2,
         "* Date|* Miles||Total Miles|* Start Date|* End Date||Days",
         {0, 1, 3, 4, 5, 7},
         {},
         "Both",
         false},
        {"Hourly",
         "Units",
         2,
         "* Date|* Start Time|* Stop Time|Hours||* Each||Total Units",
         {0, 3, 5, 7},
         {4, 5},
         "Both"},
        {"Each", "Hourly", 0, "* Date|* Each||Units||||", {0, 1, 3}, {}, "Primary"},
        {"Hourly", "DAILY", 1, "* Date|* Start Time|* Stop Time|Hours||||", {0, 3}, {4, 5}, "Primary"},
    };
    for (const Case& c : cases) {
        LookupArray& primary = lookupArray(LookupKind::PrimaryUOM);
        LookupArray& special = lookupArray(LookupKind::SpecialUOM);
        // Column 1 of the unit arrays holds the rate type. Writing it there tries out pairs that
        // have no rows in the database, and fRebindUOM must follow so that the window takes the
        // new types over before an option is clicked.
        primary.setValue(0, 1, QString::fromLatin1(c.primary));
        special.setValue(0, 1, QString::fromLatin1(c.special));
        form->fRebindUOM();
        form->optDaily[c.option]->click();
        const std::string name = std::string(c.primary) + "/" + c.special + "/" + std::to_string(c.option);
        EXPECT_EQ(form->PostOption(), c.postOption) << name;
        QStringList captions;
        for (int i : {0, 1, 2, 3, 6, 7, 8, 9})
            captions << form->lblEquipPost[i]->text();
        EXPECT_EQ(captions.join('|'), c.captions) << name;
        std::vector<int> boxes, times;
        for (int i = 0; i < 8; ++i)
            if (shown(form->mskPostEquipPost[i])) boxes.push_back(i);
        for (int i = 4; i < 8; ++i)
            if (shown(form->cboTime[i])) times.push_back(i);
        EXPECT_EQ(boxes, c.boxes) << name;
        EXPECT_EQ(times, c.times) << name;
        EXPECT_EQ(form->mskPostEquipPost[4]->isEnabled(), c.box4Enabled) << name;
        // A special rate of no known type offers neither Special nor Both.
        const bool knownSpecial = QString(c.special) != "" && QString(c.special) != "DAILY";
        EXPECT_EQ(shown(form->optDaily[1]), knownSpecial) << name;
    }
}

TEST_P(EquipmentTab, BoxesAreSetUpForWhatTheyHold) {
    chooseContractor(1);
    chooseEquipment(503); // Each: a count in box 1, units in box 3
    // The toilet has no status, so its entry is closed to the user; setting text and calling the
    // check from code still work on closed boxes.
    form->optDaily[0]->click();
    EXPECT_EQ(form->mskPostEquipPost[1]->text(), "0");
    EXPECT_EQ(form->mskPostEquipPost[1]->format(), "0.00");
    EXPECT_EQ(form->mskPostEquipPost[0]->mask(), "99/99/9999");
    EXPECT_FALSE(shown(form->mskPostEquipPost[2]));
    // Quantities: 0 and no number refused, copied into the units box either way.
    struct Case {
        const char* typed;
        int result;
    };
    // The result tells the two refusals apart: 4 for a zero, 5 for an empty or non-numeric entry,
    // 0 for a good one. In these calls the first argument 5 goes with the equipment boxes and the
    // second is the box index.
    for (const Case& c : {Case{"0", 4}, Case{"", 5}, Case{"abc", 5}, Case{"3", 0}}) {
        form->mskPostEquipPost[1]->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(form->ValidatePostEntry(5, 1), c.result) << c.typed;
        EXPECT_EQ(form->mskPostEquipPost[3]->text(), form->mskPostEquipPost[1]->text()) << c.typed;
    }
}

// An impossible date typed into a date box of the entry and left is said, and the typing stays
// for the user to mend; the date typed then stands.
TEST_P(EquipmentTab, AnImpossibleDateIsSaidAndTheTypingKept) {
    chooseContractor(1);
    chooseEquipment(500);
    struct Case {
        const char* primary;
        int option;
        int box;
    };
    // Equipment 500 keeps its Daily special unit throughout, so option 1 opens the special dates
    // in boxes 4 and 5 beside the hourly primary. Each case needs its own layout because a hidden
    // box cannot take the focus.
    for (const Case c : {Case{"Hourly", 0, 0}, Case{"Daily", 0, 0}, Case{"Daily", 0, 1}, Case{"Hourly", 1, 4},
                         Case{"Hourly", 1, 5}}) {
        const std::string name = std::string(c.primary) + " box " + std::to_string(c.box);
        lookupArray(LookupKind::PrimaryUOM).setValue(0, 1, QString::fromLatin1(c.primary));
        form->fRebindUOM();
        form->optDaily[c.option]->click();
        forms::MaskedEdit* date = form->mskPostEquipPost[c.box];
        ASSERT_TRUE(shown(date)) << name;
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        date->setFocus();
        date->clearText();
        // Home puts the cursor on the first digit place; the mask supplies the slashes, so the
        // eight digits 13452026 read as 13/45/2026.
        QTest::keyClick(date, Qt::Key_Home);
        QTest::keyClicks(date, "13452026");
        QTest::keyClick(date, Qt::Key_Tab);
        ASSERT_EQ(script.shown().size(), 1u) << name;
        EXPECT_EQ(script.last().text, "13/45/2026 is not a valid date. Type it as mm/dd/yyyy.") << name;
        EXPECT_EQ(date->text(), "13/45/2026") << name;
        QCoreApplication::processEvents(); // the focus comes back once the leaving is done
        EXPECT_TRUE(date->hasFocus()) << name;
        date->clearText();
        QTest::keyClick(date, Qt::Key_Home);
        QTest::keyClicks(date, "07042024");
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_EQ(script.shown().size(), 1u) << name;
        EXPECT_EQ(date->text(), "07/04/2024") << name;
        form->fClearEquipmentPost();
    }
}

TEST_P(EquipmentTab, DailyRangesOfMoreThanFiveDaysAreRefused) {
    chooseContractor(1);
    chooseEquipment(501); // daily primary, demobed: entry closed, but the check still counts
    // The demobed status has closed the entry, and a disabled box cannot take the focus that the
    // carry-over below relies on, so the controls are opened by hand.
    form->LockEquipCtls(true);
    form->optDaily[0]->click();
    form->mskPostEquipPost[0]->setText("06/01/2024");
    // Leaving the start date carries it into the end date, which the user then types over.
    form->mskPostEquipPost[1]->setFocus();
    EXPECT_EQ(form->mskPostEquipPost[1]->text(), "06/01/2024");
    // Both ends count: 06/01 to 06/05 is five days and passes, while 06/06 makes six and gives
    // result 9.
    form->mskPostEquipPost[1]->setText("06/05/2024");
    EXPECT_EQ(form->ValidatePostEntry(5, 1), 0);
    EXPECT_EQ(form->mskPostEquipPost[3]->text(), "5");
    form->mskPostEquipPost[1]->setText("06/06/2024");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_EQ(form->ValidatePostEntry(5, 1), 9);
    EXPECT_EQ(script.last().text,
              "Posting too many days at one time.\r\nMaximum days to post at one time is 5");
    // The refused end date is wiped along with the day count, so a commit cannot pick up a range
    // that was turned down.
    EXPECT_TRUE(form->mskPostEquipPost[1]->isEmpty());
    EXPECT_EQ(form->mskPostEquipPost[3]->text(), "");
    // An end before the start counts no days and raises nothing.
    form->mskPostEquipPost[1]->setText("05/30/2024");
    EXPECT_EQ(form->ValidatePostEntry(5, 1), 0);
}

TEST_P(EquipmentTab, CommitChecksTheEntryBeforeAnythingIsPosted) {
    chooseContractor(1);
    chooseEquipment(500);
    // No option chosen yet.
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->cmdSave_Click(2);
        // With no option the commit stops at this one message and does not go on to complain about
        // the empty date and times.
        EXPECT_EQ(script.last().text, "Error(s) adding post:\r\nYou must select a Post Option.");
    }
    form->optDaily[0]->click();
    // The date is the very day the latest invoice ends, so it tests the "same as" edge, and 00:00
    // is no valid stop since midnight is entered as 24:00.
    form->mskPostEquipPost[0]->setText("06/10/2024");
    form->cboTime[4]->setEditText("08:00");
    form->cboTime[5]->setEditText("00:00");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->cmdSave_Click(2);
        EXPECT_EQ(script.last().title, "Dalvo: Error Adding Post");
        // The problems are gathered into one box, the stop time before the invoice date. The
        // activity date is shown as typed and the invoice date without leading zeros.
        EXPECT_EQ(script.last().text,
                  "Error(s) adding post:\r\nInvalid Stop Time.\r\nCannot have an activity date "
                  "prior to or the same as the End Date for the latest INVOICE!\r\n     "
                  "Activity Date: 06/10/2024\r\n     Invoice Date: 6/10/2024");
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM ContractorPost"), "0");
    EXPECT_EQ(form->mskPostEquipPost[0]->text(), "06/10/2024");
    // Units with no count.
    chooseEquipment(503);
    // A resource without a status closes its entry; it is opened so that only the missing count is
    // left to complain about. This equipment has no invoice either, so 06/12 passes.
    form->LockEquipCtls(true);
    form->optDaily[0]->click();
    form->mskPostEquipPost[0]->setText("06/12/2024");
    form->mskPostEquipPost[1]->setText("");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->cmdSave_Click(2);
        EXPECT_EQ(script.last().text, "Error(s) adding post:\r\nYou must include units/each for posting.");
    }
}

TEST_P(EquipmentTab, ACommittedEntryIsStoredAndTheEntryCleared) {
    chooseContractor(1);
    chooseEquipment(500);
    form->optDaily[0]->click();
    form->mskPostEquipPost[0]->setText("06/12/2024");
    form->cboTime[4]->setEditText("08:00");
    form->cboTime[5]->setEditText("12:00");
    {
        testsupport::TestDialogScript script;
        form->cmdSave_Click(2);
        EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM ContractorPost WHERE EquipmentID = 500"), "1");
    EXPECT_EQ(form->dbgPostEquipment->rowCount(), 1);
    EXPECT_TRUE(form->mskPostEquipPost[0]->isEmpty());
    EXPECT_EQ(form->cboTime[4]->currentText(), "");
}

// The warning belongs to the choice of the resource and is used up in the first script. The commit
// then returns without a word, not even the message about a missing post option.
TEST_P(EquipmentTab, NoPrimaryUnitCommitsNothing) {
    chooseContractor(1);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        chooseEquipment(504);
    }
    testsupport::TestDialogScript script;
    form->cmdSave_Click(2);
    EXPECT_TRUE(script.shown().empty());
}

TEST_P(EquipmentTab, InvoicedRowsAreLockedAndKeptFromDeletion) {
    // The rows go in before the equipment is chosen because the choice is what loads the grid. An
    // InvoiceID of 0 means not invoiced.
    exec("INSERT INTO ContractorPost (ContractorPostID, EquipmentID, ResourceID, ActivityDT, InvoiceID) "
         "VALUES "
         "(1, 500, 300, ?, 1), (2, 500, 300, ?, 0)",
         {QDate(2024, 6, 9), QDate(2024, 6, 12)});
    chooseContractor(1);
    chooseEquipment(500);
    forms::Grid* grid = form->dbgPostEquipment;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->row(), 1); // the latest date
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 16)) & Qt::ItemIsEditable);
    grid->setFocus();
    grid->setRow(0);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->tbDelete();
        EXPECT_EQ(script.last().text, "Cannot delete an item already on an original invoice.");
        EXPECT_EQ(script.last().title, "Dalvo: Action Not Allowed");
    }
    // Recorded by the report viewer after the window read it: kept, with the same message.
    exec("UPDATE ContractorPost SET InvoiceID = 2 WHERE ContractorPostID = 2");
    // The grid still shows the uninvoiced row it loaded earlier, so the refusal has to come from a
    // fresh look at the database.
    grid->setRow(1);
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->tbDelete();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "Cannot delete an item already on an original invoice.");
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM ContractorPost"), "2");
    // NULL counts as uninvoiced just as 0 does. Choosing the equipment again reloads the grid
    // before the delete.
    exec("UPDATE ContractorPost SET InvoiceID = NULL WHERE ContractorPostID = 2");
    chooseEquipment(500);
    grid->setFocus();
    grid->setRow(1);
    {
        testsupport::TestDialogScript script;
        form->tbDelete();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM ContractorPost"), "1");
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_P(EquipmentTab, ClosingHandsOverTheResource) {
    chooseContractor(1);
    chooseEquipment(500);
    form->tbFormClose();
    EXPECT_EQ(gResourceID, 300);
    EXPECT_EQ(gEquipmentID, 500);
}

TEST_P(EquipmentTab, Renders) {
    chooseContractor(1);
    chooseEquipment(500);
    form->optDaily[2]->click();
    const QString dir = QDir::temp().filePath("corvane-post");
    // Saving a pixmap does not create folders, so without this the save fails where the folder is
    // new. The picture is written for viewing; the test does not compare it with anything.
    QDir().mkpath(dir);
    EXPECT_TRUE(form->grab().save(dir + "/frmPost-equipment.png"));
}

} // namespace

// Parameterised tests run only once their suite is instantiated; leaving this line out would drop
// the tests above from both dialects.
CORVANE_BOTH_DIALECTS(EquipmentTab);
