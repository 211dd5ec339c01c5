// Payment offices: the office window and the pop-up, on both dialects.
#include "contractsdb.h"
#include "dalvo/contracts/offices.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"

#include <QGroupBox>
#include <QLabel>

using namespace dalvo;
using namespace dalvo::contracts;

namespace {

class OfficesWindow : public dalvo::test::ContractsDb {
protected:
    void SetUp() override {
        ContractsDb::SetUp();
        if (HasFatalFailure()) return;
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
    void choose(const char* name) {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellText(r, 1) == QLatin1String(name)) grid->setRow(r);
    }
    std::unique_ptr<frmAdminOffice> form;
    forms::Grid* grid = nullptr;
};

TEST_P(OfficesWindow, AddAndEditStoreApostrophesOnTheServerOnly) {
    testsupport::TestDialogScript script;
    form->cmdAE_Click(0);
    EXPECT_EQ(form->findChild<QLabel*>("lblAE")->text(), "  Add Office Information");
    member(form.get(), "mskOffice", 0)->setText("o'brien office");
    member(form.get(), "mskOffice", 3)->setText("d'arcy");
    member(form.get(), "mskOffice", 4)->setText("96001");
    form->cmdSave_Click();
    EXPECT_FALSE(form->findChild<QGroupBox*>("fraAE")->isVisible());
    EXPECT_EQ(scalar("SELECT count(*) FROM AdminOffice WHERE Name = 'O''BRIEN OFFICE' AND City = 'D''ARCY'"),
              legacy() ? "0" : "1");
    choose("BOISE OFFICE");
    form->cmdAE_Click(1);
    EXPECT_EQ(member(form.get(), "mskOffice", 0)->text(), "BOISE OFFICE");
    member(form.get(), "mskOffice", 0)->setText("BOISE'S OFFICE");
    member(form.get(), "mskOffice", 4)->setText("83705");
    form->cmdSave_Click();
    EXPECT_EQ(scalar("SELECT Name FROM AdminOffice WHERE AdminOfficeID = 1"),
              legacy() ? "BOISE OFFICE" : "BOISE'S OFFICE");
    EXPECT_TRUE(script.shown().empty());
}

TEST_P(OfficesWindow, DeleteRefusals) {
    exec("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum, AdminOfficeID) VALUES (7, 1, "
         "'A-1', 1)");
    struct Case {
        const char* office; // "" nothing chosen
        bool goneMeanwhile;
        const char* text; // "" deleted
        const char* title;
    };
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
        if (*c.office)
            choose(c.office);
        else
            exec("DELETE FROM AdminOffice"), exec("DELETE FROM Agreement"), form->tbFormOpen();
        if (c.goneMeanwhile) exec("DELETE FROM AdminOffice WHERE AdminOfficeID = 40000");
        form->tbDelete();
        EXPECT_EQ(script.last().text, QLatin1String(c.text));
        EXPECT_EQ(script.last().title, QLatin1String(c.title));
    }
}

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
    qint32 added = -1;
    frmOfficePopup popup;
    QObject::connect(&popup, &frmOfficePopup::officeAdded, [&](qint32 key) { added = key; });
    // An empty name on the server closes without a word.
    popup.cmdSave_Click(1);
    EXPECT_EQ(added, legacy() ? 0 : -1);
    added = -1;
    member(&popup, "mskOffice", 0)->setText("new office");
    member(&popup, "mskOffice", 4)->setText("97701");
    popup.cmdSave_Click(1);
    if (legacy()) {
        EXPECT_EQ(added, 0);
        EXPECT_EQ(scalar("SELECT count(*) FROM AdminOffice"), "2");
    } else {
        EXPECT_GT(added, 0);
        EXPECT_EQ(scalar("SELECT Name FROM AdminOffice WHERE AdminOfficeID = ?", {added}), "NEW OFFICE");
    }
    EXPECT_TRUE(script.shown().empty());
}

CORVANE_BOTH_DIALECTS(OfficesWindow);

} // namespace
