// One table of cases across the editors: each case works one editor as a user does and names
// the table rows it must leave behind.
#include "codetablesdb.h"

#include "fennic/codetables/listeditors.h"
#include "fennic/codetables/ratewindows.h"
#include "fennic/codetables/simpleeditors.h"
#include "platform/ado/connection.h"
#include "platform/forms/grid.h"
#include "platform/forms/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace fennic;

namespace fennictest {
namespace {

using Script = testsupport::TestDialogScript;

// One row of the case table. The act works windows on a prepared database, and the query runs once
// the act has returned and its windows are gone. Each entry of rows is one result row as
// CodeTablesDb::rows gives it: columns joined by "|", a NULL shown as "~", so an empty column and
// a NULL one can be told apart. An expected text must therefore hold no ";" of its own, since the
// rows are split on it.
struct EditorCase {
    const char* name;
    std::function<void(CodeTablesDb&, Script&)> act;
    const char* query; // the rows left behind
    QStringList rows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditorCase. Failure output then shows the case's name in place of a dump of the struct.
void PrintTo(const EditorCase& c, std::ostream* os) {
    *os << c.name;
}

// Finds the first row whose cell equals the text exactly, case included. The search starts at 1
// because row 0 of a FlexGrid here holds the headings; -1 means not found, so callers test for a
// result above 0.
int rowOf(const forms::FlexGrid* g, int col, const QString& text) {
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text) return r;
    return -1;
}

// Loads a listed row into the editor's fields by clicking it. The ASSERT returns from this helper
// alone: when the text is not listed, the failure is recorded and the calling case goes on with no
// row clicked.
void click(frmCodeTable* w, int col, const QString& text) {
    const int r = rowOf(w->msFlex, col, text);
    ASSERT_GT(r, 0) << text.toStdString();
    w->msFlex->clickCell(r, 1);
}

// Counterpart of rowOf for the forms::Grid windows (rate areas, costs). That grid counts its data
// rows from 0 with no heading row among them, so 0 is a valid hit here and -1 alone means not
// found.
int gridRow(const forms::Grid* g, int col, const QString& text) {
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->cellText(r, col) == text) return r;
    return -1;
}

// Each case's name becomes part of a GoogleTest name, so it must be unique and made of letters and
// digits. Rows a case relies on come from CodeTablesDb::SetUp, from the shipped tables, or from
// its own exec. That exec comes before open, because a window reads its lists when first shown.
const EditorCase kCases[] = {
    {"RateTypeStoredMinusOneLoadsTickedAndSavesOne",
     [](CodeTablesDb& t, Script&) {
         // A yes may already be stored as -1. The case shows that such a row loads as ticked and
         // that saving normalises it: monetary goes from -1 to 1, while the equipment columns,
         // which the case does not touch, keep "Daily" and 1.
         t.exec("UPDATE l_ratetype SET monetary = -1 WHERE ratetypeid = 1");
         auto w = t.open<frmRateType>();
         click(w.get(), 1, "DAY");
         EXPECT_TRUE(w->chkMonetary->isChecked());
         // Column 2 shows the flag as a picture and not as text, so the cell is tested for having
         // one.
         EXPECT_FALSE(w->msFlex->CellPicture(rowOf(w->msFlex, 1, "DAY"), 2).isNull());
         w->txtDescription->setText("Daily Rate");
         w->cmdSave->click();
     },
     "SELECT ratetypecode, description, monetary, equipdescription, equiprate FROM l_ratetype WHERE "
     "ratetypeid = 1",
     {"DAY|Daily Rate|1|Daily|1"}},
    {"NewRateTypeIsNoEquipmentRate",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmRateType>();
         // Typed in small letters and looked up below as "ACRE", which shows that the code box
         // turns typing into capitals before the save.
         QTest::keyClicks(w->txtRateTypeCode, "acre");
         w->chkMonetary->setChecked(true);
         w->txtDescription->setText("Per Acre");
         w->cmdSave->click();
         const int r = rowOf(w->msFlex, 1, "ACRE");
         ASSERT_GT(r, 0);
         // QPixmap has no comparison by content, so both pictures are turned into QImage, which
         // compares pixels.
         EXPECT_EQ(w->msFlex->CellPicture(r, 2).toImage(), frmCodeTable::checkPicture(true).toImage());
     },
     "SELECT monetary, standard, equiprate, equipexclusive FROM l_ratetype WHERE ratetypecode = 'ACRE'",
     {"1|0|0|0"}},
    {"DailyFormInUseIsNotDeleted",
     [](CodeTablesDb& t, Script& s) {
         // Exactly two kinds are left pointing at form 1 and the rest at 0, which is where the "2
         // kind(s)" in the refusal comes from. Form 1 is the one listed with code "E".
         t.exec("UPDATE l_kind SET dailyformid = CASE WHEN kindcode IN ('DOZ1', 'DOZ2') THEN 1 ELSE 0 END");
         auto w = t.open<frmDailyForm>();
         click(w.get(), 1, "E");
         // Queued before the click, because the box opens and is answered inside click(); by the
         // next line its text can be read from the script.
         s.answer(forms::Answer::OK);
         w->cmdDelete->click();
         EXPECT_EQ(s.last().text, "The Daily Form E is used by 2 kind(s) and cannot be deleted.");
         EXPECT_EQ(w->lblMode->text(), "Update");
     },
     "SELECT dailyformcode FROM l_dailyform WHERE dailyformid = 1",
     {"E"}},
    {"KindTypedInSmallLettersIsADuplicateOfAListedKind",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmKind>();
         // HEL4 is a shipped kind. The typing is in capitals before Save compares it, so the
         // duplicate is caught and the count stays 1.
         QTest::keyClicks(w->txtKindCode, "hel4");
         EXPECT_EQ(w->txtKindCode->text(), "HEL4");
         s.answer(forms::Answer::OK);
         w->cmdSave->click();
         EXPECT_EQ(s.last().text, "The Kind Code HEL4 has already been entered. Duplicates are not allowed.");
         EXPECT_EQ(s.last().title, "Kind");
         EXPECT_EQ(s.last().icon, forms::Icon::Information);
     },
     "SELECT count(*) FROM l_kind WHERE kindcode = 'HEL4'",
     {"1"}},
    // A save refused by a lost server says so in one box, that nothing was stored; the typing
    // stays, and the next Save once the server is back stores the kind once.
    {"KindSavedOnALostServerSaysOnceThatNothingWasStored",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmKind>();
         QTest::keyClicks(w->txtKindCode, "hel9");
         QTest::keyClicks(w->txtDescription, "Helicopter 9");
         // Cut off after the window has loaded and been typed in, so the save is the step that
         // meets the lost connection.
         t.loseServer();
         s.answer(forms::Answer::OK);
         QTest::mouseClick(w->cmdSave, Qt::LeftButton);
         ASSERT_EQ(s.shown().size(), 1u);
         EXPECT_TRUE(s.last().text.contains("was lost")) << s.last().text.toStdString();
         EXPECT_TRUE(s.last().text.contains("nothing was saved")) << s.last().text.toStdString();
         // The window must not hedge here: the save never reached the server, so a text saying the
         // row may have been stored would send the user looking for it.
         EXPECT_FALSE(s.last().text.contains("may have been stored")) << s.last().text.toStdString();
         EXPECT_EQ(w->txtKindCode->text(), "HEL9");
         EXPECT_EQ(w->lblMode->text(), "New");
         t.serverBack();
         QTest::mouseClick(w->cmdSave, Qt::LeftButton);
         // shown() counts every box since the script began, so a count still at 1 means the second
         // Save raised none. The emptied code box below is the sign of a completed save.
         EXPECT_EQ(s.shown().size(), 1u);
         EXPECT_EQ(w->txtKindCode->text(), "");
     },
     "SELECT kinddesc FROM l_kind WHERE kindcode = 'HEL9'",
     {"Helicopter 9"}},
    // Escape on typing not yet saved asks, as the time-recording screens do: Yes saves, No
    // drops it, Cancel keeps the window and the typing.
    {"EscapeOnANewKindAsksAndYesSavesIt",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmKind>();
         QTest::keyClicks(w->txtKindCode, "hel9");
         QTest::keyClicks(w->txtDescription, "Helicopter 9");
         // Answers are used in the order queued: the first Escape gets Cancel and the second gets
         // Yes.
         s.answer(forms::Answer::Cancel).answer(forms::Answer::Yes);
         QTest::keyClick(w->txtDescription, Qt::Key_Escape);
         ASSERT_EQ(s.shown().size(), 1u);
         EXPECT_EQ(s.last().text, "Do you want to save the changes you made before closing?");
         EXPECT_TRUE(w->isVisible());
         EXPECT_EQ(w->txtKindCode->text(), "HEL9");
         QTest::keyClick(w->txtDescription, Qt::Key_Escape);
         // The count runs on from the first box, so 2 means that the second Escape asked once
         // more. The window closes after the save that Yes started.
         EXPECT_EQ(s.shown().size(), 2u);
         EXPECT_FALSE(w->isVisible());
     },
     "SELECT kinddesc FROM l_kind WHERE kindcode = 'HEL9'",
     {"Helicopter 9"}},
    {"EscapeOnANewKindAnsweredNoDropsIt",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmKind>();
         QTest::keyClicks(w->txtKindCode, "hel9");
         s.answer(forms::Answer::No);
         QTest::keyClick(w->txtKindCode, Qt::Key_Escape);
         EXPECT_EQ(s.shown().size(), 1u);
         EXPECT_FALSE(w->isVisible());
     },
     "SELECT count(*) FROM l_kind WHERE kindcode = 'HEL9'",
     {"0"}},
    {"EscapeWithNothingTypedClosesWithoutAsking",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmKind>();
         // Clicking a row fills the fields, yet this must not count as typing. No answer is
         // queued, since no box is expected.
         click(w.get(), 1, "DOZ1");
         QTest::keyClick(w->txtDescription, Qt::Key_Escape);
         EXPECT_TRUE(s.shown().empty());
         EXPECT_FALSE(w->isVisible());
     },
     "SELECT count(*) FROM l_kind WHERE kindcode = 'HEL9'",
     {"0"}},
    {"SaveAsKeepsTheCodeRefusedThenStoresACopyUnderANewOne",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmKind>();
         click(w.get(), 1, "DOZ1");
         // Save As raises one box and leaves the window in New mode with the old code still in it.
         // Nothing is stored until the code is changed and Save is clicked.
         s.answer(forms::Answer::OK);
         w->cmdSaveAs->click();
         EXPECT_EQ(w->lblMode->text(), "New");
         EXPECT_EQ(w->txtKindCode->text(), "DOZ1");
         // The copy takes DOZ1's description but not its standard mark: the query expects 1 for
         // DOZ1 and 0 for DOZ9.
         w->txtKindCode->setText("DOZ9");
         w->cmdSave->click();
         EXPECT_GT(rowOf(w->msFlex, 1, "DOZ9"), 0);
     },
     "SELECT kindcode, kinddesc, standard FROM l_kind WHERE kindcode IN ('DOZ1', 'DOZ9') ORDER BY kindcode",
     {"DOZ1|Dozer, Type 1|1", "DOZ9|Dozer, Type 1|0"}},
    {"KindCodeChangedInUpdateModeIsRefused",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmKind>();
         click(w.get(), 1, "DOZ1");
         // DOZ2 is itself a listed kind, so a save that went by the typed code would overwrite the
         // wrong row. The query reads both descriptions to show that neither changed.
         w->txtKindCode->setText("DOZ2");
         w->txtDescription->setText("Overwritten");
         s.answer(forms::Answer::OK);
         w->cmdSave->click();
         EXPECT_EQ(s.last().text, "Kind codes cannot be changed here; use Save As to store a copy.");
         EXPECT_EQ(w->lblMode->text(), "Update");
     },
     "SELECT kinddesc FROM l_kind WHERE kindcode IN ('DOZ1', 'DOZ2') ORDER BY kindcode",
     {"Dozer, Type 1", "Dozer, Type 2"}},
    {"KindKeepsGroupsAndOtherColumnsItsListsDoNotShow",
     [](CodeTablesDb& t, Script&) {
         // Two of these ids cannot be shown by the window's lists: group 105 has an empty code and
         // is not offered, and no daily form 99 is listed. Group 101 is ENG and can be shown.
         t.exec("UPDATE l_kind SET kindlike = 105, kindgroup = 101, dailyformid = 99, requestcat = 'E', "
                "sectioncode = 'OPS', \"209code\" = 'DZ', lineoverhead = 1 WHERE kindcode = 'DOZ1'");
         auto w = t.open<frmKind>();
         click(w.get(), 1, "DOZ1");
         // Index -1 means nothing is selected. Saving must not take this as "none chosen": the
         // query expects 105 and 99 back unchanged, along with the columns that the case never
         // edits.
         EXPECT_EQ(w->cboGroup[0]->currentIndex(), -1);
         EXPECT_EQ(w->cboGroup[1]->currentText(), "ENG - ENGINES");
         EXPECT_EQ(w->cboDailyForm->currentIndex(), -1);
         w->txtPeople->setText("3");
         w->cmdSave->click();
         const int r = rowOf(w->msFlex, 1, "DOZ1");
         EXPECT_EQ(w->msFlex->TextMatrix(r, 11), "ENG - ENGINES");
         EXPECT_EQ(w->msFlex->TextMatrix(r, 5), "3");
     },
     "SELECT kindlike, kindgroup, dailyformid, people, requestcat, sectioncode, \"209code\", lineoverhead, "
     "standard "
     "FROM l_kind WHERE kindcode = 'DOZ1'",
     {"105|101|99|3|E|OPS|DZ|1|1"}},
    {"KindDescriptionBoxTakesWhatIsKept",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmKind>();
         QTest::keyClicks(w->txtKindCode, "zz1");
         // 22 letters are typed and the box stops at 20, so "u" and "v" are dropped while typing
         // and the user sees exactly what will be stored.
         QTest::keyClicks(w->txtDescription, "abcdefghijklmnopqrstuv");
         EXPECT_EQ(w->txtDescription->text(), "abcdefghijklmnopqrst");
         w->cmdSave->click();
     },
     "SELECT kinddesc FROM l_kind WHERE kindcode = 'ZZ1'",
     {"abcdefghijklmnopqrst"}},
    {"KindPeopleBeyond32BitsIsRefused",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmKind>();
         QTest::keyClicks(w->txtKindCode, "zz2");
         // Eleven digits, above 2147483647, the largest signed 32-bit integer. The save is refused
         // with the typing kept, and no row is written.
         w->txtPeople->setText("99999999999");
         s.answer(forms::Answer::OK);
         w->cmdSave->click();
         EXPECT_EQ(s.last().text, "People must be a whole number from 0 to 2147483647.");
         EXPECT_EQ(w->txtKindCode->text(), "ZZ2");
     },
     "SELECT count(*) FROM l_kind WHERE kindcode = 'ZZ2'",
     {"0"}},
    {"KindGroupStandardYesNoAndDescriptionInCapitals",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmKindGroup>();
         QTest::keyClicks(w->txtKindGroup, "KindLike");
         QTest::keyClicks(w->txtGroup, "zz");
         QTest::keyClicks(w->txtDescription, "new group");
         // This table stores a ticked Standard as -1, unlike the monetary and contracting flags,
         // which are saved as 1. The list shows it as "Y", and a stored 0, as in ENG, as "N".
         w->chkStandard->setChecked(true);
         w->cmdSave->click();
         const int r = rowOf(w->msFlex, 2, "ZZ");
         ASSERT_GT(r, 0);
         EXPECT_EQ(w->msFlex->TextMatrix(r, 3), "Y");
         EXPECT_EQ(w->msFlex->TextMatrix(rowOf(w->msFlex, 2, "ENG"), 3), "N");
     },
     "SELECT kindrptgroup, groupcode, kdescription, standard FROM l_kindgrouprpt WHERE groupcode = 'ZZ'",
     {"KindLike|ZZ|NEW GROUP|-1"}},
    {"NewKindGroupIsOfferedOnlyByAKindWindowOpenedAfterwards",
     [](CodeTablesDb& t, Script&) {
         // Opened before the new group exists, so its group lists are filled without it. The order
         // of the three windows is what the case tests.
         auto kinds = t.open<frmKind>();
         auto groups = t.open<frmKindGroup>();
         groups->txtKindGroup->setText("KindLike");
         groups->txtGroup->setText("ZZ");
         groups->txtDescription->setText("LATER");
         groups->cmdSave->click();
         EXPECT_EQ(kinds->cboGroup[0]->findText("ZZ - LATER"), -1);
         // Refresh does not refill the group lists of an open window; a kind window opened
         // afterwards does offer the new group.
         kinds->cmdRefresh->click();
         EXPECT_EQ(kinds->cboGroup[0]->findText("ZZ - LATER"), -1);
         auto reopened = t.open<frmKind>();
         EXPECT_GE(reopened->cboGroup[0]->findText("ZZ - LATER"), 0);
         // Entries read "code - description", so row 105 with its empty code would appear as " -
         // NO CODE". It is left out of the list.
         EXPECT_EQ(reopened->cboGroup[0]->findText(" - NO CODE"), -1);
     },
     "SELECT count(*) FROM l_kindgrouprpt WHERE groupcode = 'ZZ'",
     {"1"}},
    {"AgencyContractingIsStoredAsOne",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmAgency>();
         QTest::keyClicks(w->txtAgencyCode, "blm");
         // The first entry is Federal, id 1, as the list text "F - Federal" and the stored
         // agencygroupid of 1 confirm further down.
         w->cboAgencyGroup->setCurrentIndex(0);
         w->cboRateGroup->setCurrentIndex(w->cboRateGroup->findText("FED"));
         w->chkContract->setChecked(true);
         w->txtDescription->setText("Land Mgmt");
         w->cmdSave->click();
         const int r = rowOf(w->msFlex, 1, "BLM");
         ASSERT_GT(r, 0);
         EXPECT_EQ(w->msFlex->TextMatrix(r, 4), "Y");
         EXPECT_EQ(w->msFlex->TextMatrix(r, 2), "F - Federal");
     },
     "SELECT agencygroupid, rategroupid, contracting, standard FROM l_agency WHERE agencycode = 'BLM'",
     {"1|1|1|0"}},
    {"AgencyCodeIsLockedInUpdateMode",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmAgency>();
         click(w.get(), 1, "CDF");
         // The code is locked while an existing agency is being edited and is free again after the
         // save, when the window is ready for a new one. The query also shows that contracting,
         // loaded as 1 and not touched, stays 1.
         EXPECT_FALSE(w->txtAgencyCode->isEnabled());
         w->txtDescription->setText("Cal Fire");
         w->cmdSave->click();
         EXPECT_TRUE(w->txtAgencyCode->isEnabled());
     },
     "SELECT agencycode, agencydesc, contracting FROM l_agency ORDER BY agencycode",
     {"CDF|Cal Fire|1", "USFS|Forest Service|0"}},
    {"AgencyWithoutAGroupNamesTheList",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmAgency>();
         QTest::keyClicks(w->txtAgencyCode, "nps");
         // The rate group is chosen so that the agency group is the one list still empty, and the
         // message has to name that one. The count of 2 is the pair of agencies from SetUp.
         w->cboRateGroup->setCurrentIndex(0);
         s.answer(forms::Answer::OK);
         w->cmdSave->click();
         EXPECT_EQ(s.last().text, "Please choose an Agency Group.");
         EXPECT_EQ(w->txtAgencyCode->text(), "NPS");
         EXPECT_EQ(w->lblMode->text(), "New");
     },
     "SELECT count(*) FROM l_agency",
     {"2"}},
    {"AgencyCodeTakenInOtherLettersIsADuplicate",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmAgency>();
         // Fields other than the code are filled validly, so the duplicate is the one reason to
         // refuse. The query asks for 'usfs' and still expects USFS: the column compares without
         // regard to case.
         QTest::keyClicks(w->txtAgencyCode, "usfs");
         w->cboAgencyGroup->setCurrentIndex(0);
         w->cboRateGroup->setCurrentIndex(0);
         w->txtDescription->setText("Again");
         s.answer(forms::Answer::OK);
         w->cmdSave->click();
         EXPECT_EQ(s.last().text, "Unable To Insert New Agency: USFS already exists");
         EXPECT_EQ(s.shown().size(), 1u);
         EXPECT_EQ(w->txtDescription->text(), "Again");
     },
     "SELECT agencycode, agencydesc FROM l_agency WHERE agencycode = 'usfs'",
     {"USFS|Forest Service"}},
    {"HomeUnitLocalIsStoredAsMinusOne",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmUnit>();
         QTest::keyClicks(w->txtUnitCode, "caxyz1");
         // The code box holds six characters, so this seventh is dropped and CAXYZ1 is what gets
         // stored.
         QTest::keyClicks(w->txtUnitCode, "7");
         w->cboAgency->setCurrentIndex(w->cboAgency->findText("CDF"));
         // Stored as -1 for yes, as Standard is in the kind groups; the list shows "Y".
         w->chkLocal->setChecked(true);
         w->cmdSave->click();
         EXPECT_EQ(w->msFlex->TextMatrix(rowOf(w->msFlex, 1, "CAXYZ1"), 3), "Y");
     },
     "SELECT homeunitcode, agencycode, \"local\", standard FROM l_homeunit",
     {"CAXYZ1|CDF|-1|0"}},
    {"HomeUnitSelectsOnlyItsOwnAgencyAndKeepsAnUnlistedOne",
     [](CodeTablesDb& t, Script&) {
         // 'US' is the beginning of USFS but no agency itself, and 'cdf' differs from CDF in case
         // alone. The first must select nothing, the second must select CDF.
         t.exec("INSERT INTO l_homeunit (homeunitcode, homeunitdesc, agencycode, \"local\") VALUES ('ORU', "
                "'Unit', "
                "'US', 0), ('ORV', 'Unit', 'cdf', 0)");
         auto w = t.open<frmUnit>();
         click(w.get(), 1, "ORU");
         EXPECT_EQ(w->cboAgency->currentIndex(), -1);
         w->txtDescription->setText("Renamed");
         // Saved with no agency selected, so the stored 'US' has to survive a change of
         // description. ORV is opened but never saved, and its 'cdf' stays as it was.
         w->cmdSave->click();
         click(w.get(), 1, "ORV");
         EXPECT_EQ(w->cboAgency->currentText(), "CDF");
     },
     "SELECT homeunitcode, homeunitdesc, agencycode FROM l_homeunit ORDER BY homeunitcode",
     {"ORU|Renamed|US", "ORV|Unit|cdf"}},
    {"NVCValueWithAFILAbove32767IsRefused",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmNVC>();
         // A category is chosen first so that the FIL is the one bad field. 40000 is above 32767,
         // the largest value of a 16-bit smallint.
         w->cboNVCCategory->setCurrentIndex(0);
         QTest::keyClicks(w->txtFIL, "40000");
         s.answer(forms::Answer::OK);
         w->cmdSave->click();
         EXPECT_EQ(s.last().text, "FIL must be a number from 0 to 32767.");
         EXPECT_EQ(w->txtFIL->text(), "40000");
     },
     "SELECT count(*) FROM nvc",
     {"0"}},
    {"NVCValueOfAGoneCategoryIsNotListed",
     [](CodeTablesDb& t, Script&) {
         // Category 1 is the 'Timber' row from SetUp, with code 3; there is no category 77, so the
         // second value has nothing to be listed under.
         t.exec("INSERT INTO nvc (nvcid, nvctypeid, fil, nvcperacre) VALUES (1, 1, 4, 12.5), (2, 77, 4, 3)");
         auto w = t.open<frmNVC>();
         // The first entry is the heading in row 0, so two entries mean one listed value. The
         // other is hidden but not deleted: the query still counts 2.
         EXPECT_EQ(CodeTablesDb::column(w->msFlex, 1), QStringList({"NVC Cateogry", "3 - Timber"}));
         EXPECT_EQ(w->msFlex->TextMatrix(1, 3), "12.5");
     },
     "SELECT count(*) FROM nvc",
     {"2"}},
    {"AcresDateIsShownAndStoredAsADate",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmAcres>();
         w->cboIncident->setCurrentIndex(w->cboIncident->findText("CA-XYZ-002"));
         // Given without leading zeros, shown as 07/04/2004 and stored as 2004-07-04: month first,
         // so the 4th of July and not the 7th of April.
         w->ssdtcboAcresDate->setValue("7/4/2004");
         EXPECT_EQ(w->ssdtcboAcresDate->text(), "07/04/2004");
         w->txtFIL->setText("4");
         // The apostrophe has to reach the table as typed and must not end a quoted SQL text.
         w->txtResValue->setText("Owner's cabin");
         w->cmdSave->click();
         const int r = rowOf(w->msFlex, 1, "CA-XYZ-002");
         ASSERT_GT(r, 0);
         EXPECT_EQ(w->msFlex->TextMatrix(r, 2), "07/04/2004");
         // Clicking the saved row loads it back into the fields, which shows that the stored date
         // returns in the same form.
         CodeTablesDb::clickRow(w.get(), r);
         EXPECT_EQ(w->ssdtcboAcresDate->text(), "07/04/2004");
     },
     "SELECT incidentid, to_char(acresdate, 'YYYY-MM-DD'), fil, resvalue FROM acres",
     {"2|2004-07-04|4|Owner's cabin"}},
    {"AcresWithoutADateIsStoredNull",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmAcres>();
         w->cboIncident->setCurrentIndex(0);
         // Saved with an incident and nothing else. The expected "true||" says that the date is
         // NULL while fuel type and potential are empty strings; a NULL in either would read "~".
         w->cmdSave->click();
     },
     "SELECT acresdate IS NULL, fueltype, potential FROM acres",
     {"true||"}},
    {"AcresOfADeletedIncidentAreListed",
     [](CodeTablesDb& t, Script&) {
         // No incident 99 exists. The row must still be listed, with a blank incident in column 1,
         // so that it can be seen at all.
         t.exec("INSERT INTO acres (acresid, incidentid, fil, acres) VALUES (7, 99, 2, 150.5)");
         auto w = t.open<frmAcres>();
         EXPECT_EQ(w->msFlex->TextMatrix(1, 0), "7");
         EXPECT_EQ(w->msFlex->TextMatrix(1, 1), "");
         EXPECT_EQ(w->msFlex->TextMatrix(1, 4), "150.5");
     },
     "SELECT count(*) FROM acres",
     {"1"}},
    {"NVCCategory007IsStoredAs7",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmNVCType>();
         // The code is kept as a number, so "007" is stored and listed as 7, and the row is looked
         // up below under "7".
         QTest::keyClicks(w->txtNVCTypeCode, "007");
         w->txtDescription->setText("Range");
         w->cmdSave->click();
         EXPECT_GT(rowOf(w->msFlex, 1, "7"), 0);
     },
     "SELECT nvctypecode, description, standard FROM l_nvctype ORDER BY nvctypecode",
     {"3|Timber|0", "7|Range|0"}},
    {"NVCCategoryAbove32767IsRefused",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmNVCType>();
         // Above the 32767 limit, so it is refused, and the count stays at the one category from
         // SetUp.
         QTest::keyClicks(w->txtNVCTypeCode, "40000");
         s.answer(forms::Answer::OK);
         w->cmdSave->click();
         EXPECT_EQ(s.last().text, "NVC Category must be a number from 0 to 32767.");
     },
     "SELECT count(*) FROM l_nvctype",
     {"1"}},
    {"NVCCategoryInUseIsNotDeleted",
     [](CodeTablesDb& t, Script& s) {
         // The value points at the category by its id, 1, while the list and the message name it
         // by its code, 3.
         t.exec("INSERT INTO nvc (nvcid, nvctypeid, fil, nvcperacre) VALUES (1, 1, 4, 12.5)");
         auto w = t.open<frmNVCType>();
         click(w.get(), 1, "3");
         s.answer(forms::Answer::OK);
         w->cmdDelete->click();
         EXPECT_EQ(s.last().text, "The NVC Category 3 is used by 1 NVC value(s) and cannot be deleted.");
     },
     "SELECT count(*) FROM l_nvctype",
     {"1"}},
    {"RateAreaDefaultRowIsNeverOpenedForEditing",
     [](CodeTablesDb& t, Script&) {
         // Added beside the Default row, area 1 with status D, which the table already holds. That
         // makes the two records counted below.
         t.exec("INSERT INTO l_ratearea (areaid, description, status, standard) VALUES (5, 'North', 'A', 0)");
         auto w = t.open<frmRateArea>();
         EXPECT_EQ(w->lblRecords->text(), "Records: 2");
         const int north = gridRow(w->tdbGrid, 1, "North");
         w->tdbGrid->setRow(north);
         EXPECT_EQ(w->lblStatus->text(), "Update Rate Area");
         EXPECT_EQ(w->tdbGrid->cellText(north, 2), "Active");
         // Moving from North to Default must put the window back to a new, empty area. Were
         // North's fields left standing, the next typing would seem to belong to the Default row.
         w->tdbGrid->setRow(gridRow(w->tdbGrid, 1, "Default"));
         EXPECT_EQ(w->lblStatus->text(), "New Rate Area");
         EXPECT_TRUE(w->txtDescription->text().isEmpty());
     },
     "SELECT areaid, description, status FROM l_ratearea ORDER BY areaid",
     {"1|Default|D", "5|North|A"}},
    {"RateAreaInactiveIsStoredAsI",
     [](CodeTablesDb& t, Script&) {
         auto w = t.open<frmRateArea>();
         // The spaces around the text are trimmed on saving and the apostrophe is kept: the query
         // expects exactly "South's".
         QTest::keyClicks(w->txtDescription, " South's ");
         // The second entry is the inactive status, stored as the letter I.
         w->cboStatus->setCurrentIndex(1);
         EXPECT_TRUE(w->cmdSave->isEnabled());
         w->cmdSave->click();
         EXPECT_EQ(w->lblStatus->text(), "New Rate Area");
         EXPECT_EQ(w->lblRecords->text(), "Records: 2");
     },
     "SELECT description, status, standard FROM l_ratearea WHERE areaid <> 1",
     {"South's|I|0"}},
    // Typing not yet applied asks on closing here too: Cancel keeps it, Yes applies it, No drops it.
    {"RateAreaExitOnTypingAsksAndYesAppliesIt",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmRateArea>();
         // The status list is left alone; the row stored by Yes has status A, so a new area starts
         // out active.
         QTest::keyClicks(w->txtDescription, "North Zone");
         s.answer(forms::Answer::Cancel).answer(forms::Answer::Yes);
         QTest::mouseClick(w->cmdExit, Qt::LeftButton);
         ASSERT_EQ(s.shown().size(), 1u);
         EXPECT_EQ(s.last().text, "Do you want to save the changes you made before closing?");
         EXPECT_TRUE(w->isVisible());
         EXPECT_EQ(w->txtDescription->text(), "North Zone");
         QTest::mouseClick(w->cmdExit, Qt::LeftButton);
         EXPECT_EQ(s.shown().size(), 2u);
         EXPECT_FALSE(w->isVisible());
     },
     "SELECT description, status FROM l_ratearea WHERE areaid <> 1",
     {"North Zone|A"}},
    {"CostExitOnTypingAnsweredNoDropsIt",
     [](CodeTablesDb& t, Script& s) {
         auto w = t.open<frmCost>();
         // The table starts empty, so a count of 0 afterwards shows that answering No stored
         // nothing.
         QTest::keyClicks(w->txtItem, "Cost per day");
         s.answer(forms::Answer::No);
         QTest::mouseClick(w->cmdExit, Qt::LeftButton);
         EXPECT_EQ(s.shown().size(), 1u);
         EXPECT_FALSE(w->isVisible());
     },
     "SELECT count(*) FROM l_cost",
     {"0"}},
    {"CostBenchmarksOpenOnEfficiency",
     [](CodeTablesDb& t, Script&) {
         // One row of each cost type, so that "Records: 1" shows the filter at work: the Resource
         // Cost row is in the table but not in the grid.
         t.exec(
             "INSERT INTO l_cost (costid, item, standardvalue, maxvalue, costtype, standarddeviation) VALUES "
             "(1, 'Cost per acre', 10, 20, 'Efficiency', 1.5), (2, 'DOZ1', 100, 200, 'Resource Cost', 0)");
         auto w = t.open<frmCost>();
         EXPECT_EQ(w->cboFilter->itemText(0), "Efficiency");
         EXPECT_EQ(w->cboFilter->currentText(), "Efficiency");
         // The item is typed in a text box for Efficiency and picked from the kind list for
         // Resource Cost; the next case checks the other side.
         EXPECT_TRUE(w->txtItem->isVisibleTo(w.get()));
         EXPECT_FALSE(w->cboKind->isVisibleTo(w.get()));
         EXPECT_EQ(w->lblRecords->text(), "Records: 1");
     },
     "SELECT count(*) FROM l_cost",
     {"2"}},
    {"CostItemWithoutAnExactKindKeepsItsText",
     [](CodeTablesDb& t, Script&) {
         // 'DOZ' is no kind but is the beginning of DOZ1 and DOZ2. A list that took the nearest
         // match would change the item on the next save.
         t.exec(
             "INSERT INTO l_cost (costid, item, standardvalue, maxvalue, costtype, standarddeviation) VALUES "
             "(2, 'DOZ', 100, 200, 'Resource Cost', 0)");
         auto w = t.open<frmCost>();
         w->cboFilter->setCurrentIndex(1);
         // QComboBox does not emit activated when its index is set from code, so the handler is
         // called here directly.
         w->cboFilter_Click();
         EXPECT_TRUE(w->cboKind->isVisibleTo(w.get()));
         w->tdbGrid->setRow(0);
         EXPECT_EQ(w->cboKind->currentText(), "DOZ");
         w->txtMaxValue->setText("250.5");
         w->cmdSave_Click();
     },
     "SELECT item, maxvalue, costtype FROM l_cost",
     {"DOZ|250.5|Resource Cost"}},
    {"CostDeleteAnsweredNoKeepsTheRow",
     [](CodeTablesDb& t, Script& s) {
         t.exec(
             "INSERT INTO l_cost (costid, item, standardvalue, maxvalue, costtype, standarddeviation) VALUES "
             "(1, 'Cost per acre', 10, 20, 'Efficiency', 1.5)");
         auto w = t.open<frmCost>();
         w->tdbGrid->setRow(0);
         EXPECT_EQ(w->txtStd->text(), "1.5");
         // The box puts a question, and No must leave the row in place. Its text names the item,
         // so the user can see which row is meant.
         s.answer(forms::Answer::No);
         w->cmdDelete->click();
         EXPECT_EQ(s.last().text, "Delete Cost Analysis Item: Cost per acre");
         EXPECT_EQ(s.last().title, "Cost Analysis Setup");
     },
     "SELECT item FROM l_cost",
     {"Cost per acre"}},
};

// GoogleTest builds a new fixture and runs SetUp for each case, so a case does not depend on the
// windows or the script of another.
class EditorCases : public CodeTablesDb, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorCases, LeavesTheRows) {
    // A failed ASSERT inside an act leaves that act alone, so the rows are still compared
    // afterwards and one run can report both failures.
    const EditorCase& c = GetParam();
    {
        // The inner block ends the script before the table is read. Windows are locals of the act
        // and are destroyed first, so a box raised while one closes still finds the script there.
        Script script;
        c.act(*this, script);
    }
    // Compared as whole lists, so the order of the rows counts; queries that expect more than one
    // row carry an ORDER BY.
    EXPECT_EQ(rows(c.query), c.rows);
}

// Names each test after its case and not by its index, so a single case can be picked with a
// filter and keeps its name when others are added before it.
INSTANTIATE_TEST_SUITE_P(Editors, EditorCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EditorCase>& info) { return info.param.name; });

} // namespace
} // namespace fennictest
