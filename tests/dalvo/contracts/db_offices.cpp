// Payment offices: the office window and the pop-up, on both dialects.
#include "contractsdb.h"
#include "dalvo/contracts/offices.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace dalvo;
using namespace dalvo::contracts;

namespace {

// Checks adding, editing and deleting payment offices in the office window, and adding one in the
// pop-up. The fixture stores two offices and opens the window on them; tests pick a grid row with
// choose(), act through clicks, keys or handlers, then compare the table with the messages shown.
// Where the dialects part, legacy() selects the expectation: a server stores the office, while the
// single-file database refuses with a message and keeps the typing.
class OfficesWindow : public dalvo::test::ContractsDb {
protected:
    void SetUp() override {
        ContractsDb::SetUp();
        if (HasFatalFailure()) return;
        // The second key, 40000, is above 32767, the largest signed 16-bit number; the delete
        // tests depend on it.
        exec("INSERT INTO AdminOffice (AdminOfficeID, Name, City) VALUES (1, 'BOISE OFFICE', 'BOISE'), "
             "(40000, 'REDDING OFFICE', 'REDDING')");
        form = std::make_unique<frmAdminOffice>();
        form->tbFormOpen();
        grid = form->findChild<forms::Grid*>("dbgOffice");
    }
    void TearDown() override {
        form.reset();
        ContractsDb::TearDown();
    }
    // Picks the row by the name in column 1. A name that is not listed leaves the current row as
    // it was.
    void choose(const char* name) {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellText(r, 1) == QLatin1String(name)) grid->setRow(r);
    }
    std::unique_ptr<frmAdminOffice> form;
    // Owned by the form, so it is valid only until TearDown resets the form.
    forms::Grid* grid = nullptr;
};

// On the legacy file nothing is written: the save says that offices are kept only on a server
// database, and the frame keeps what was typed.
TEST_P(OfficesWindow, AddAndEditStoreApostrophesOnTheServerOnly) {
    testsupport::TestDialogScript script;
    const auto click = [&](const char* name, int index) {
        QTest::mouseClick(forms::arrayMember<QPushButton>(form.get(), QLatin1String(name), index),
                          Qt::LeftButton);
    };
    // Sends real key strokes instead of setting the text, so the box's own key handling is tested:
    // lower case goes in and capitals are expected.
    const auto type = [&](int box, const char* text) {
        member(form.get(), "mskOffice", box)->clearText();
        QTest::keyClicks(member(form.get(), "mskOffice", box), QLatin1String(text));
    };
    const auto save = [&] {
        // Queued before the click, because the click runs the whole save, message included, before
        // it returns.
        if (legacy()) script.answer(forms::Answer::OK);
        QTest::mouseClick(form->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
        if (!legacy()) return;
        EXPECT_EQ(script.last().text,
                  "Payment offices are kept only on a server database. This database is a "
                  "single file: the office was not saved.");
        EXPECT_EQ(script.last().title, "Dalvo: Office Not Saved");
    };
    // Needed for the visibility check below: a child of a window that is not shown never counts as
    // visible.
    form->show();
    click("cmdAE", 0);
    EXPECT_EQ(form->findChild<QLabel*>("lblAE")->text(), "  Add Office Information");
    type(0, "o'brien office");
    type(3, "d'arcy");
    // A zip is typed because the server save refuses an office without one.
    type(4, "96001");
    save();
    // The frame closes after a stored office and stays open after a refused one.
    EXPECT_EQ(form->findChild<QGroupBox*>("fraAE")->isVisible(), legacy());
    if (legacy()) {
        EXPECT_EQ(member(form.get(), "mskOffice", 0)->text(), "O'BRIEN OFFICE");
        EXPECT_EQ(member(form.get(), "mskOffice", 3)->text(), "D'ARCY");
    }
    // Two quotes inside an SQL string stand for one, so the row matches only if a single
    // apostrophe was stored.
    EXPECT_EQ(scalar("SELECT count(*) FROM AdminOffice WHERE Name = 'O''BRIEN OFFICE' AND City = 'D''ARCY'"),
              legacy() ? "0" : "1");
    choose("BOISE OFFICE");
    click("cmdAE", 1);
    // On the legacy file the frame still held the refused O'BRIEN entry; Edit must replace it with
    // the chosen office.
    EXPECT_EQ(member(form.get(), "mskOffice", 0)->text(), "BOISE OFFICE");
    type(0, "boise's office");
    type(4, "83705");
    save();
    EXPECT_EQ(scalar("SELECT Name FROM AdminOffice WHERE AdminOfficeID = 1"),
              legacy() ? "BOISE OFFICE" : "BOISE'S OFFICE");
    if (legacy()) {
        EXPECT_EQ(member(form.get(), "mskOffice", 0)->text(), "BOISE'S OFFICE");
    }
    // One message for each of the two saves on the legacy file, none on the server.
    EXPECT_EQ(script.shown().size(), legacy() ? 2u : 0u);
}

TEST_P(OfficesWindow, DeleteRefusals) {
    // Puts office 1 in use, which is what makes its deletion refused.
    exec("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum, AdminOfficeID) VALUES (7, 1, "
         "'A-1', 1)");
    struct Case {
        const char* office; // "" nothing chosen
        bool goneMeanwhile;
        const char* text; // "" deleted
        const char* title;
    };
    // The order matters: the second case removes REDDING OFFICE for good, and the third empties
    // both tables.
    const Case cases[] = {
        {"BOISE OFFICE", false, "Selected Admin Office is assigned to agreements.",
         "Dalvo: Cannot Delete Admin Office"},
        {"REDDING OFFICE", true, "Could not find selected Admin Office.  Try again.",
         "Dalvo: Admin Office Not Found"},
        {"", false, "Cannot find a valid Admin Office.", "Dalvo: Delete Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form->tbFormOpen();
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        // With no name, the tables are emptied and the window reopened, so the grid has no row
        // left to choose.
        if (*c.office)
            choose(c.office);
        else
            exec("DELETE FROM AdminOffice"), exec("DELETE FROM Agreement"), form->tbFormOpen();
        // Done after choose(), so the grid still shows an office that the table no longer has.
        if (c.goneMeanwhile) exec("DELETE FROM AdminOffice WHERE AdminOfficeID = 40000");
        form->tbDelete();
        EXPECT_EQ(script.last().text, QLatin1String(c.text));
        EXPECT_EQ(script.last().title, QLatin1String(c.title));
    }
}

// Cut to a signed 16-bit number, 40000 would become -25536 and the delete would miss its row. No
// agreement uses this office, so it goes without a message.
TEST_P(OfficesWindow, UnusedOfficeAboveSixteenBitsIsDeleted) {
    testsupport::TestDialogScript script;
    choose("REDDING OFFICE");
    form->tbDelete();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(scalar("SELECT count(*) FROM AdminOffice"), "1");
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_P(OfficesWindow, PopupAddsAnOfficeAndHandsBackItsKey) {
    testsupport::TestDialogScript script;
    // Starts at -1 to tell "no signal" from a signal carrying 0, which the refused legacy save
    // sends. Declared before the pop-up, so it outlives the connection that writes to it.
    qint32 added = -1;
    frmOfficePopup popup;
    popup.show();
    QObject::connect(&popup, &frmOfficePopup::officeAdded, [&](qint32 key) { added = key; });
    auto* save = forms::arrayMember<QPushButton>(&popup, QStringLiteral("cmdSave"), 1);
    if (!legacy()) {
        // An empty name on the server closes without a word.
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(added, -1);
        EXPECT_FALSE(popup.isVisible());
        popup.show();
    }
    QTest::keyClicks(member(&popup, "mskOffice", 0), "new office");
    QTest::keyClicks(member(&popup, "mskOffice", 4), "97701");
    if (legacy()) script.answer(forms::Answer::OK);
    QTest::mouseClick(save, Qt::LeftButton);
    if (legacy()) {
        // Nothing is written and the pop-up keeps the typing.
        EXPECT_EQ(added, 0);
        EXPECT_EQ(script.last().title, "Dalvo: Office Not Saved");
        EXPECT_TRUE(script.last().text.startsWith("Payment offices are kept only on a server database."));
        EXPECT_TRUE(popup.isVisible());
        EXPECT_EQ(member(&popup, "mskOffice", 0)->text(), "NEW OFFICE");
        // Just the two offices from SetUp.
        EXPECT_EQ(scalar("SELECT count(*) FROM AdminOffice"), "2");
    } else {
        EXPECT_GT(added, 0);
        EXPECT_FALSE(popup.isVisible());
        // Looking the row up by the key handed back proves that the key belongs to the new office.
        EXPECT_EQ(scalar("SELECT Name FROM AdminOffice WHERE AdminOfficeID = ?", {added}), "NEW OFFICE");
        EXPECT_TRUE(script.shown().empty());
    }
}

CORVANE_BOTH_DIALECTS(OfficesWindow);

} // namespace
