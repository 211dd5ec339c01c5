// The accounting codes window: one default per incident through every save and delete.
#include "contractsdb.h"
#include "dalvo/contracts/accounts.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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

// Each kind of row that charges P1AB13 (id 11) keeps it: the box names the table. The cost
// program's rows and another code's accrual code are kept on the server only.
TEST_P(AccountsWindow, DeleteIsRefusedForEveryKindOfUse) {
    struct Use {
        const char* row;
        const char* word;
        bool serverOnly;
    };
    const Use uses[] = {
        {"INSERT INTO PersonsPost (PersonsPostID, PersonID, AccountingID) VALUES (300, 1, 11)",
         "PersonsPost ", false},
        {"INSERT INTO PersonsDebit (PersonsDebitID, PersonID, AccountingID) VALUES (301, 1, 11)",
         "PersonsDebit ", false},
        {"INSERT INTO Persons (PersonID, ResourceID, AccountingID) VALUES (302, 100, 11)", "Persons ", false},
        {"INSERT INTO Equipment (EquipmentID, ResourceID, AccountingID) VALUES (303, 100, 11)", "Equpment ",
         false},
        {"INSERT INTO ContractorAdjustments (ContractorAdjustmentID, ResourceID, AccountingID) VALUES (304, "
         "100, 11)",
         "ContractorAdjustments ", false},
        {"INSERT INTO ContractorPost (ContractorPostID, ResourceID, AccountingID) VALUES (305, 100, 11)",
         "ContractorPost ", false},
        {"INSERT INTO Resources (ResourceID, IncidentID, AccountingID) VALUES (306, 1, 11)", "Resources ",
         false},
        {"INSERT INTO daily (dailyid, resourceid, accountingid) VALUES (307, 100, 11)",
         "\r\nFennic's daily cost rows ", true},
        {"INSERT INTO airday (airdayid, resourceid, accountingid) VALUES (308, 100, 11)",
         "\r\nFennic's aircraft day rows ", true},
        {"INSERT INTO AccountingCodes (AccountingID, IncidentID, AccountingCode, IncidentDefault, "
         "AccrualAccountingCode) VALUES (21, 2, 'P2CD99', 0, 'P1AB13')",
         "\r\nthe Accrual Override Code of another Accounting Code ", true},
    };
    const QString clean[] = {
        "DELETE FROM PersonsPost", "DELETE FROM PersonsDebit",          "DELETE FROM Persons",
        "DELETE FROM Equipment",   "DELETE FROM ContractorAdjustments", "DELETE FROM ContractorPost",
        "DELETE FROM Resources"};
    for (const Use& use : uses) {
        if (use.serverOnly && legacy()) continue;
        SCOPED_TRACE(use.word);
        exec(use.row);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        open("P1AB13");
        form->tbDelete();
        EXPECT_EQ(script.last().text,
                  QStringLiteral("Selected Accounting Code in use in... \r\n") + use.word + "\r\n");
        EXPECT_EQ(script.last().title, "Dalvo: Cannot Delete Accounting Code");
        EXPECT_EQ(codesOf(1), (QStringList{"P1AB12*", "P1AB13"}));
        for (const QString& sql : clean)
            exec(sql);
        if (!legacy()) {
            exec("DELETE FROM daily");
            exec("DELETE FROM airday");
            exec("DELETE FROM AccountingCodes WHERE AccountingID = 21");
        }
    }
    // A row that takes the code after the window asked still keeps it: the delete asks again.
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID, AccountingID) VALUES (300, 1, 11)");
    EXPECT_EQ(DeleteAccountCode(11, -1), QStringList{"PersonsPost "});
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB12*", "P1AB13"}));
    exec("DELETE FROM PersonsPost");
    EXPECT_EQ(DeleteAccountCode(11, -1), QStringList{});
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB12*"}));
}

// A code deleted while its Edit panel is open: the panel no longer shows it, and a Save there says
// the code is gone instead of emptying the panel as if it had saved.
TEST_P(AccountsWindow, ASaveOnACodeDeletedMeanwhileSaysItIsGone) {
    form->show();
    testsupport::TestDialogScript script;
    int row = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cellText(r, 5) == QLatin1String("P1AB13")) row = r;
    ASSERT_GE(row, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 5)).center());
    QCoreApplication::processEvents();
    auto* code = form->findChild<QLineEdit*>("mskAcctCode");
    ASSERT_EQ(code->text(), "P1AB13");

    form->tbDelete(); // the toolbar's Delete
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB12*"}));
    EXPECT_EQ(code->text(), QString());

    // Typed again and saved in the Edit panel: nothing is stored and the clerk is told.
    code->setFocus();
    QTest::keyClicks(code, "P1AB19");
    script.answer(forms::Answer::OK);
    QTest::mouseClick(form->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.last().text, "Could not find selected Account Code.  Try again.");
    EXPECT_EQ(script.last().title, "DalvoAccount Code Not Found");
    EXPECT_EQ(code->text(), "P1AB19");
    EXPECT_EQ(codesOf(1), (QStringList{"P1AB12*"}));
    expectOneDefaultEach();
}

CORVANE_BOTH_DIALECTS(AccountsWindow);

} // namespace
