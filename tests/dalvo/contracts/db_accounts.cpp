// The accounting codes window: one default per incident through every save and delete.
#include "contractsdb.h"
#include "dalvo/contracts/accounts.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

using namespace dalvo;
using namespace dalvo::contracts;

namespace {

class AccountsWindow : public dalvo::test::ContractsDb {
protected:
    void SetUp() override {
        ContractsDb::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO Incidents (IncidentID, IncidentName, IncidentNumber) VALUES (3, 'CEDAR FLAT', "
             "'WA-OWF-000003')");
        exec("DELETE FROM L_Agency"); // two agencies instead of the shipped list
        exec("INSERT INTO L_Agency (AgencyCode, AgencyDesc) VALUES ('USFS', 'Forest Service'), "
             "('BIA', 'Indian Affairs')");
        form = std::make_unique<frmAccounts>();
        form->tbFormOpen();
        grid = form->findChild<forms::Grid*>("dbgAccounts");
        ASSERT_TRUE(grid);
    }
    void TearDown() override {
        form.reset();
        ContractsDb::TearDown();
    }
    // Opens the panel: Add, or Edit on the row of the code.
    void open(const char* code) {
        if (!*code) {
            form->cmdAE_Click(0);
            return;
        }
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellText(r, 5) == QLatin1String(code)) grid->setRow(r);
        ASSERT_EQ(grid->cellText(grid->row(), 5), QLatin1String(code));
        form->cmdAE_Click(1);
    }
    void enter(const char* code, bool mark) {
        form->findChild<QLineEdit*>("mskAcctCode")->setText(QLatin1String(code));
        form->findChild<QCheckBox*>("chkDefault")->setChecked(mark);
    }
    QStringList listed() {
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->cellText(r, 5);
        return rows;
    }
    std::unique_ptr<frmAccounts> form;
    forms::Grid* grid = nullptr;
};

TEST_P(AccountsWindow, SavesKeepOneDefaultPerIncident) {
    struct Step {
        const char* edit; // "" adds
        const char* code;
        bool mark;
        std::vector<forms::Answer> answers;
        const char* firstTitle; // title of the first box, "" none
        QStringList codes;
    };
    const Step steps[] = {
        // Another code without the mark.
        {"", "p1ab14", false, {}, "", {"P1AB12*", "P1AB13", "P1AB14"}},
        // With the mark, answered No: saved as an ordinary code.
        {"",
         "P1AB15",
         true,
         {forms::Answer::No},
         "DalvoDefault Account Code Already Set",
         {"P1AB12*", "P1AB13", "P1AB14", "P1AB15"}},
        // The default itself with the mark: no question, still the default.
        {"P1AB12", "P1AB12", true, {}, "", {"P1AB12*", "P1AB13", "P1AB14", "P1AB15"}},
        // Unticking the default: told, and it stays the default.
        {"P1AB12",
         "P1AB12",
         false,
         {forms::Answer::OK},
         "Default account error",
         {"P1AB12*", "P1AB13", "P1AB14", "P1AB15"}},
        // Ticking another and Yes: it alone is the default.
        {"P1AB13",
         "P1AB13",
         true,
         {forms::Answer::Yes},
         "DalvoDefault Account Code Already Set",
         {"P1AB12", "P1AB13*", "P1AB14", "P1AB15"}},
        // Yes, then the code is refused as a duplicate: the old default stays.
        {"P1AB14",
         "P1AB15",
         true,
         {forms::Answer::Yes, forms::Answer::OK},
         "DalvoDefault Account Code Already Set",
         {"P1AB12", "P1AB13*", "P1AB14", "P1AB15"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.edit) + " " + s.code);
        testsupport::TestDialogScript script;
        for (forms::Answer a : s.answers)
            script.answer(a);
        open(s.edit);
        enter(s.code, s.mark);
        form->cmdSave_Click();
        if (*s.firstTitle) {
            ASSERT_FALSE(script.shown().empty());
            EXPECT_EQ(script.shown().front().title, QLatin1String(s.firstTitle));
        } else {
            EXPECT_TRUE(script.shown().empty());
        }
        EXPECT_EQ(codesOf(1), s.codes);
        expectOneDefaultEach();
    }
}

TEST_P(AccountsWindow, DuplicateCodeIsRefusedWithTheMessage) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    open("");
    enter("p1ab13", false);
    form->cmdSave_Click();
    EXPECT_EQ(script.last().text, "You cannot have duplicate Accounting Codes on the same Incident.");
    EXPECT_EQ(script.last().title, "Dalvo: Unique Accounting Code Required");
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB12*", "P1AB13"}));
}

TEST_P(AccountsWindow, FirstCodeOfAnIncidentIsItsDefault) {
    exec("DELETE FROM AccountingCodes WHERE IncidentID = 1");
    form->tbFormOpen();
    EXPECT_EQ(grid->rowCount(), 0);
    testsupport::TestDialogScript script;
    open("");
    EXPECT_TRUE(form->findChild<QCheckBox*>("chkDefault")->isChecked());
    EXPECT_FALSE(form->findChild<QCheckBox*>("chkDefault")->isEnabled());
    enter("first", true);
    form->cmdSave_Click();
    EXPECT_EQ(codesOf(1), (QStringList{"FIRST*"}));
    // Without the mark on an incident that lost its default: told, and made the default.
    exec("UPDATE AccountingCodes SET IncidentDefault = 0");
    script.answer(forms::Answer::OK);
    open("");
    enter("second", false);
    form->cmdSave_Click();
    EXPECT_EQ(script.last().title, "DalvoNo Default Accounting Code");
    EXPECT_EQ(codesOf(1), (QStringList{"FIRST", "SECOND*"}));
}

TEST_P(AccountsWindow, EditCannotMoveACodeToAnotherIncident) {
    gManageAll = true;
    form->tbFormOpen();
    testsupport::TestDialogScript script;
    open("P2CD34");
    auto* incident = form->findChild<forms::DataCombo*>("dbcIncident");
    EXPECT_FALSE(incident->isEnabled());
    incident->setText("BEAR RIDGE");
    enter("P2CD35", true);
    form->cmdSave_Click();
    EXPECT_EQ(codesOf(2), (QStringList{"P2CD35*"}));
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB12*", "P1AB13"}));
}

TEST_P(AccountsWindow, ListShowsTheDefaultFirstOnTheLegacyFileAndLastOnTheServer) {
    EXPECT_EQ(listed(), legacy() ? (QStringList{"P1AB12", "P1AB13"}) : (QStringList{"P1AB13", "P1AB12"}));
    EXPECT_EQ(grid->model()->data(grid->model()->index(legacy() ? 0 : 1, 3), Qt::CheckStateRole).toInt(),
              Qt::Checked);
}

TEST_P(AccountsWindow, DeleteRefusesCodesInUseAndMovesTheDefault) {
    exec("INSERT INTO Resources (ResourceID, IncidentID, AccountingID) VALUES (100, 1, 11)");
    exec("INSERT INTO Equipment (EquipmentID, ResourceID, AccountingID) VALUES (200, 100, 11)");
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, AccountingID) VALUES (300, 1, 11)");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    open("P1AB13");
    form->tbDelete();
    EXPECT_EQ(script.last().text,
              "Selected Accounting Code in use in... \r\nPersonsPost Equpment Resources \r\n");
    EXPECT_EQ(script.last().title, "Dalvo: Cannot Delete Accounting Code");
    exec("DELETE FROM PersonsPost");
    exec("DELETE FROM Equipment");
    exec("DELETE FROM Resources");

    // The default of an incident with other codes: after Yes the other code is the default.
    script.answer(forms::Answer::No);
    open("P1AB12");
    form->tbDelete();
    EXPECT_EQ(script.last().title, "Dalvo:Delete Account Code?");
    EXPECT_TRUE(script.last().text.contains("\r\n\tP1AB13\tBIA\r\n")) << script.last().text.toStdString();
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB12*", "P1AB13"}));
    script.answer(forms::Answer::Yes);
    open("P1AB12");
    form->tbDelete();
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB13*"}));
    expectOneDefaultEach();
    // The list is read again.
    EXPECT_EQ(listed(), (QStringList{"P1AB13"}));

    // The only code of an incident stays.
    script.answer(forms::Answer::OK);
    open("P1AB13");
    form->tbDelete();
    EXPECT_EQ(script.last().text,
              "The selected Account Code is the only Account Code for that incident!\r\nYou "
              "cannot delete it.  Try to edit it or delete the incident.");
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB13*"}));
}

CORVANE_BOTH_DIALECTS(AccountsWindow);

} // namespace
