// The incidents window: checks, adds and edits on both dialects.
#include "contractsdb.h"
#include "dalvo/contracts/incidents.h"
#include "dalvo/shell/settings.h"
#include "platform/forms/lists.h"

#include <QTabWidget>

using namespace dalvo;
using namespace dalvo::contracts;

namespace {

// Drives the incidents window against a test database and checks three outcomes of a save: the
// rows written, the message shown, and the shared state the window leaves behind (gIncidentID,
// gAccountingID, Working). The fixture opens a new window for each test once the base class has
// prepared its data. Tests type through fill(), call cmdSave_Click with the tab index (0 adds, 1
// edits) and read the result back with scalar() and codesOf(). A TestDialogScript must exist, with
// its answer queued, before a save that is expected to show a message.
class IncidentsWindow : public dalvo::test::ContractsDb {
protected:
    void SetUp() override {
        ContractsDb::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the window would open on a half-prepared database.
        if (HasFatalFailure()) return;
        form = std::make_unique<frmIncidents>();
        form->tbFormOpen();
    }
    void TearDown() override {
        // The window goes first, so that it is destroyed while everything the base class tears
        // down still exists.
        form.reset();
        ContractsDb::TearDown();
    }
    forms::MaskedEdit* box(int index) { return member(form.get(), "mskIncident", index); }
    // Fills a tab's name, number and code ("-" leaves a box as it is).
    void fill(int tab, const char* name, const char* number, const char* code) {
        // Boxes are numbered in tens by tab: for tab 1 the name, number and code are boxes 10, 11
        // and 12.
        const int b = tab * 10;
        const char* texts[] = {name, number, code};
        for (int i = 0; i < 3; ++i) {
            if (QString::fromLatin1(texts[i]) == "-") continue;
            box(b + i)->clearText();
            box(b + i)->setText(QString::fromLatin1(texts[i]));
        }
    }
    std::unique_ptr<frmIncidents> form;
};

TEST_P(IncidentsWindow, ChecksNameNumberAndCodeBeforeWriting) {
    struct Case {
        int tab;
        const char* name;
        const char* number;
        const char* code;
        const char* lines; // the box's lines before "Please check..."; "" saves
    };
    // The refusals lean on two incidents: 1 is BEAR RIDGE, OR-DEF-000001, with codes P1AB12 and
    // P1AB13; 2 is ALDER CREEK, CA-KNF-000002. The first case expects both missing values in one
    // message, and the lower-case entries must still count as duplicates.
    const Case cases[] = {
        {0, "", "", "X", "\r\nIncident Name is required.\r\nIncident Number is required."},
        {0, "bear ridge", "WA-NEW-000009", "X", "\r\nDuplicate entry in Incident Name."},
        {0, "NEW FIRE", "or-def-000001", "X", "\r\nDuplicate entry in Incident Number."},
        {1, "ALDER CREEK", "OR-DEF-000001", "P1AB12", "\r\nDuplicate entry in Incident Name."},
        {1, "BEAR RIDGE", "CA-KNF-000002", "P1AB12", "\r\nDuplicate entry in Incident Number."},
        {1, "BEAR RIDGE", "OR-DEF-000001", "", "\r\nAccounting Code is required."},
        {1, "BEAR RIDGE", "OR-DEF-000001", "P1AB13", "\r\nDuplicate entry in Incident Accounting Code."},
        // Its own name and number: saved.
        {1, "BEAR RIDGE", "OR-DEF-000001", "P1AB12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " " + c.name + " " + c.number + " " + c.code);
        testsupport::TestDialogScript script;
        const QString before = scalar("SELECT count(*) FROM Incidents");
        fill(c.tab, c.name, c.number, c.code);
        // An answer is queued only where a message is due; the saving case must get by without
        // one.
        if (*c.lines) script.answer(forms::Answer::OK);
        form->cmdSave_Click(c.tab);
        if (*c.lines) {
            // Fatal on purpose: last() below needs a dialog that was really shown.
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.last().text,
                      QString::fromLatin1(c.lines) + "\r\nPlease check your values and save again.");
            EXPECT_EQ(script.last().title, "Dalvo: Missing or Duplicate Information");
        } else {
            EXPECT_TRUE(script.shown().empty());
        }
        // This holds for the saving case too, because an edit updates its row and adds none.
        EXPECT_EQ(scalar("SELECT count(*) FROM Incidents"), before);
        EXPECT_FALSE(Working);
    }
    // The star marks the default code. The refused P1AB13 changed nothing, and saving the
    // incident's own P1AB12 added no second row.
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB12*", "P1AB13"}));
}

TEST_P(IncidentsWindow, AddedIncidentIsCurrentWithOneDefaultCode) {
    testsupport::TestDialogScript script;
    fill(0, "cedar flat", "wa-owf-000003", "");
    box(3)->setText("north");
    // No such month or day exists; the save goes through without a message and the start date is
    // stored as NULL.
    box(20)->setText("13/45/2005");
    form->cmdSave_Click(0);
    EXPECT_TRUE(script.shown().empty());
    // The name was typed in lower case, so finding it this way also proves that it is stored in
    // capitals.
    const QString id = scalar("SELECT IncidentID FROM Incidents WHERE IncidentName = 'CEDAR FLAT'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(scalar("SELECT IncidentNumber FROM Incidents WHERE IncidentID = ?", {id.toInt()}),
              "WA-OWF-000003");
    EXPECT_EQ(scalar("SELECT IncidentLocation FROM Incidents WHERE IncidentID = ?", {id.toInt()}), "NORTH");
    EXPECT_EQ(
        scalar("SELECT count(*) FROM Incidents WHERE IncidentID = ? AND StartDate IS NULL", {id.toInt()}),
        "1");
    // An empty code is accepted on the Add tab: one default row with it.
    EXPECT_EQ(codesOf(id.toInt()), (QStringList{"*"}));
    // The new incident becomes the current one both in memory and in the settings file.
    EXPECT_EQ(gIncidentID, id.toInt());
    EXPECT_EQ(ReadIncidentSetting(gIniPath), id.toInt());
    // The Add tab is empty again; the Edit tab shows the new incident.
    EXPECT_EQ(box(0)->text(), "");
    EXPECT_EQ(box(10)->text(), "CEDAR FLAT");
    EXPECT_EQ(form->findChild<QTabWidget*>("tabAE")->currentIndex(), 1);
    expectOneDefaultEach();
}

TEST_P(IncidentsWindow, EditWritesTheIncidentAndRenamesItsDefaultCode) {
    testsupport::TestDialogScript script;
    EXPECT_EQ(box(10)->text(), "BEAR RIDGE");
    fill(1, "bear ridge 2", "-", "p1ab99");
    // The start date is box 20 on the Add tab and box 21 on the Edit tab, outside the tens used by
    // fill().
    box(21)->clearText();
    box(21)->setText("07/04/2024");
    form->cmdSave_Click(1);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(scalar("SELECT IncidentName FROM Incidents WHERE IncidentID = 1"), "BEAR RIDGE 2");
    EXPECT_EQ(scalar("SELECT count(*) FROM Incidents WHERE IncidentID = 1 AND StartDate = ?",
                     {QDateTime(QDate(2024, 7, 4), QTime(0, 0))}),
              "1");
    // Still two codes, with the star now on P1AB99: the default row was renamed, not joined by a
    // third.
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB13", "P1AB99*"}));
    EXPECT_EQ(gAccountingID, 10);
}

TEST_P(IncidentsWindow, EditOfAnIncidentWithoutCodesAddsExactlyOneDefault) {
    exec("DELETE FROM AccountingCodes WHERE IncidentID = 2");
    LoadCurrentIncident(2);
    // Reopening makes the window load incident 2, whose codes were deleted just before.
    form->tbFormOpen();
    testsupport::TestDialogScript script;
    fill(1, "ALDER CREEK", "CA-KNF-000002", "NEWCODE");
    form->cmdSave_Click(1);
    // The second save must find the row the first one added; inserting again would leave two
    // defaults or bring up a duplicate message.
    form->cmdSave_Click(1);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(codesOf(2), (QStringList{"NEWCODE*"}));
    EXPECT_GT(gAccountingID, 0);
}

TEST_P(IncidentsWindow, FailedEditWritesNothingAndSaysSo) {
    // The incident is gone: the code written first is rolled back with it.
    exec("DELETE FROM AccountingCodes WHERE IncidentID = 1");
    // The window was opened in SetUp and still shows incident 1, so the save only meets the
    // missing row when it writes.
    exec("DELETE FROM Incidents WHERE IncidentID = 1");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    fill(1, "BEAR RIDGE", "OR-DEF-000001", "P1AB12");
    form->cmdSave_Click(1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Error Saving");
    EXPECT_TRUE(script.last().text.startsWith("Err Number: 3021\r\nErr Desc: "))
        << script.last().text.toStdString();
    // The test removed these codes itself, so a row here could only be one that the failed save
    // left behind.
    EXPECT_EQ(scalar("SELECT count(*) FROM AccountingCodes WHERE IncidentID = 1"), "0");
    EXPECT_FALSE(Working);
}

TEST_P(IncidentsWindow, DeleteOnlyPointsToTheTools) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    form->tbDelete();
    EXPECT_EQ(script.last().text, "To Delete an Incident you must use \"Tools\">\"Delete Incident\".");
}

CORVANE_BOTH_DIALECTS(IncidentsWindow);

} // namespace
