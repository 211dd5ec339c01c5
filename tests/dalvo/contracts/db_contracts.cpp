// The contracts window: its rules, contractors and agreements, and contracted resources with
// their rate lines, on both dialects.
#include "contractsdb.h"
#include "dalvo/contracts/accounts.h"
#include "dalvo/contracts/contractrules.h"
#include "dalvo/contracts/equipsearch.h"
#include "dalvo/contracts/frmcontracts.h"
#include "dalvo/contracts/incidents.h"
#include "dalvo/contracts/offices.h"
#include "dalvo/contracts/register.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/posting/frmpost.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/screenkeys.h"
#include "platform/forms/dump.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"
#include "tests/dalvo/posting/openontab.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace dalvo;
using namespace dalvo::contracts;

namespace {

// Each row feeds one keystroke to the key filter together with the text already in the box. An
// empty box takes just a letter from the list: 'e' comes back as 'E', while '5', '-' and 'x' come
// back as 0. Once a letter stands there, digits, '-' and '.' pass but '/' and an unlisted 'z' do
// not, and a listed letter is still taken, so 'o' after "E-" gives 'O'.
TEST(ContractRules, RequestNumberKeys) {
    struct Case {
        char typed;
        const char* box;
        char taken; // 0 refused
    };
    const Case cases[] = {
        {'5', "", 0},      {'-', "", 0},    {'.', "", 0},    {'e', "", 'E'},
        {'C', "", 'C'},    {'x', "", 0},    {'5', "E", '5'}, {'-', "E", '-'},
        {'.', "E-1", '.'}, {'/', "E-1", 0}, {'z', "E-1", 0}, {'o', "E-", 'O'},
    };
    for (const Case& c : cases) {
        bool flag = false;
        EXPECT_EQ(RequestNumberKey(c.typed, QLatin1String(c.box), QStringLiteral(",A,C,E,O,S"), flag),
                  c.taken)
            << c.typed << " into " << c.box;
        // Printable keys must leave the flag alone, whether they are taken or refused.
        EXPECT_FALSE(flag);
    }
    // Codes 8 and 18 pass through unchanged and raise the flag, even on an empty box where a digit
    // would be refused.
    for (int key : {8, 18}) {
        bool flag = false;
        EXPECT_EQ(RequestNumberKey(key, QString(), QStringLiteral(",E"), flag), key);
        EXPECT_TRUE(flag);
    }
}

// The cell check works on one cell at a time: it may rewrite the value it is given, and it reports
// separately whether the line's guarantee has to be cleared. The line check then looks at the
// finished rows and returns the first fault as text, or an empty string.
TEST(ContractRules, RateLineCells) {
    struct Case {
        int column;
        QVariant value;
        QVariant rateType;
        const char* unit;
        bool refused;
        bool clearsGuarantee;
        QVariant stored; // when accepted and given
    };
    // Columns run rate type, unit, rate, guarantee. "primary" in any letter case is stored as -1
    // and "Special" as 0, but the bare "P" is refused. Amounts become Currency, which counts
    // ten-thousandths, so "12.5" is raw 125000. A guarantee of "50" is taken on a primary Hourly
    // line and refused on a special or a Daily one, which is why changing the unit to "daily" asks
    // for the guarantee to be cleared. Column 7 takes anything.
    const Case cases[] = {
        {0, "primary", 0, "", false, false, -1},
        {0, "Special", 0, "", false, false, 0},
        {0, "P", 0, "", true, false, {}},
        {1, "Hourly", -1, "", false, false, {}},
        {1, "daily", -1, "", false, true, {}},
        {1, "Units", -1, "", true, false, {}},
        {2, "12.5", -1, "Hourly", false, false, QVariant::fromValue(vb::Currency::fromRaw(125000))},
        {2, "12.5 dollars", -1, "Hourly", true, false, {}},
        {3, "50", -1, "Hourly", false, false, QVariant::fromValue(vb::Currency::fromRaw(500000))},
        {3, "50", 1, "Each", false, false, {}},
        {3, "50", 0, "Hourly", true, false, {}},
        {3, "50", -1, "Daily", true, false, {}},
        {3, "", -1, "Hourly", true, false, {}},
        {3, "abc", -1, "Hourly", true, false, {}},
        {7, "anything", 0, "", false, false, {}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, because the check writes the converted value back through
        // its argument and the table must keep what was typed.
        QVariant value = c.value;
        bool clear = false, empty = false;
        EXPECT_EQ(RateCellRefused(c.column, value, c.rateType, QLatin1String(c.unit), clear, empty),
                  c.refused)
            << c.column << " " << c.value.toString().toStdString();
        EXPECT_EQ(clear, c.clearsGuarantee) << c.column << " " << c.value.toString().toStdString();
        // Rows without an expected value, such as the refused ones, leave the rewritten cell
        // unchecked.
        if (c.stored.isValid()) {
            EXPECT_EQ(value, c.stored) << c.column;
        }
    }
    // No rows at all means no primary line.
    EXPECT_EQ(RateLinesFault({}), "A Primary UOM is required.");
    // The complete primary line satisfies the first rule, so the fault comes from the second row,
    // which has a rate type but no unit.
    EXPECT_EQ(RateLinesFault({{-1, "Daily", "100"}, {0, "", ""}}), "A UOM is Required.");
    // This row lacks its rate type, unit and rate and is no primary line either. The missing rate
    // type wins, so a fault inside a row is told before the missing primary, and the cells are
    // looked at from left to right.
    EXPECT_EQ(RateLinesFault({{QVariant(), "", ""}}), "A Rate Type is Required.");
    EXPECT_EQ(RateLinesFault({{-1, "Daily", ""}}), "A UOM Rate is Required.");
    EXPECT_EQ(RateLinesFault({{-1, "Daily", "100"}}), "");
}

// The name depends on the request number's category: E-4 joins the kind code and the contractor,
// C-4 uses the unique name as it stands. The same record is used for both, so the number alone
// makes the difference.
TEST(ContractRules, NameAndAssignDateOfANewResource) {
    ResourceEntry r;
    r.kindCode = "K1";
    r.contractorName = "ABC HAULING";
    r.uniqueID = "CREW 9";
    r.requestNumber = "E-4";
    EXPECT_EQ(ResourceName(r), "K1-ABC HAULING");
    r.requestNumber = "C-4";
    EXPECT_EQ(ResourceName(r), "CREW 9");
    const QVariant day(QDateTime(QDate(2005, 7, 14), QTime(0, 0)));
    // A day without a time is stored at 00:01 rather than at midnight.
    EXPECT_EQ(AssignDateOf(day, QVariant()), QVariant(QDateTime(QDate(2005, 7, 14), QTime(0, 1))));
    // A time alone travels as a date on 1899-12-30, the zero day of Visual Basic dates. Only its
    // 14:30 is carried over to the day.
    EXPECT_EQ(AssignDateOf(day, QDateTime(QDate(1899, 12, 30), QTime(14, 30))),
              QVariant(QDateTime(QDate(2005, 7, 14), QTime(14, 30))));
    // Without a day there is nothing to attach the time to, and the result is Null, not a date in
    // 1899.
    EXPECT_TRUE(vb::IsNull(AssignDateOf(QVariant(), QDateTime(QDate(1899, 12, 30), QTime(14, 30)))));
}

// Contractor ABC HAULING (EIN 12-3456789) of incident 1 with agreement AG-1; a water tender
// E-3 under it with one daily rate line and two operators.
class ContractsWindow : public dalvo::test::ContractsDb {
protected:
    // The rows must be in the database before the window opens, because tbFormOpen fills the
    // selectors from them. Tests that insert more rows afterwards call tbFormOpen again for the
    // same reason.
    void SetUp() override {
        ContractsDb::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // line the inserts would go on after a failed start.
        if (HasFatalFailure()) return;
        // Contractor 2 with its agreement AG-9 belongs to incident 2. It is there to show that
        // lists and duplicate checks stay within the window's own incident, and where they reach
        // beyond it.
        exec("INSERT INTO Contractor (ContractorID, IncidentID, ContractorName, ContractorNum) VALUES "
             "(1, 1, 'ABC HAULING', '12-3456789'), (2, 2, 'OTHER CO', '98-7654321')");
        exec("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum) VALUES (5, 1, 'AG-1'), (6, 2, "
             "'AG-9')");
        // The check-in date of 2 July 2024 is what the release date test measures against.
        exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, "
             "AgencyCode, AgreementID, AccountingID, ContractedResource, CheckinDate, ParentID) VALUES "
             "(100, 1, 'WT-ABC HAULING', 'E-3', 'WT', 'C', 'USFS', 5, 10, 1, ?, 0)",
             {QDateTime(QDate(2024, 7, 2), QTime(0, 0))});
        exec("INSERT INTO Equipment (EquipmentID, ResourceID, AgreementID, AccountingID, "
             "UniqueEquipmentName) VALUES "
             "(200, 100, 5, 10, 'TENDER 1')");
        exec("INSERT INTO UnitOfMeasure (UnitOfMeasureID, EquipmentID, Rate, [Primary], GuaranteeAmt, "
             "RateType, "
             "ResourceID, Description) VALUES (300, 200, 500, 1, 0, 'Daily', 100, 'DAY RATE')");
        // Zorn has the lower key and Able comes first by name, so a test can tell ordering by name
        // from ordering by key.
        exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, PStatus, AccountingID) VALUES "
             "(1000, 100, 'Ann', 'Zorn', 'C', 10), (1001, 100, 'Bob', 'Able', 'C', 10)");
        form = std::make_unique<frmContracts>();
        form->resize(1100, 800);
        form->show();
        form->tbFormOpen();
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, the reverse of the order in SetUp.
        // A test that has already reset or released the window leaves a null pointer here, which
        // reset accepts.
        form.reset();
        ContractsDb::TearDown();
    }
    forms::DataCombo* combo(const char* name, int index) {
        return member<forms::DataCombo>(form.get(), name, index);
    }
    // Selects a row by its bound key and then sends the change signal the window answers to. The
    // key has to be in the selector's list, otherwise the assertion fails. That assertion leaves
    // only this helper, so the calling test carries on.
    void choose(const char* name, int index, const QVariant& bound) {
        ASSERT_TRUE(combo(name, index)->setBoundText(bound)) << name << index;
        Q_EMIT combo(name, index)->itemChange();
    }
    // The third selector is bound to EquipmentID, not ResourceID: the fixture's tender is 200 here
    // and 100 in Resources.
    void chooseResource(int equipmentID) { choose("dbcSelect", 2, equipmentID); }
    forms::Grid* lines(int tab) { return member<forms::Grid>(form.get(), "dbgUOM", tab); }
    // Makes the cell current and writes it through the model, so a refused value fails the
    // assertion. The row is not committed yet: callers finish with update() on the grid before
    // they save.
    void type(forms::Grid* grid, int row, int column, const QVariant& value) {
        grid->setRow(row);
        grid->setCol(column);
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, column), value)) << column;
    }
    // A resource ready to add on the Add tab, under ABC HAULING and AG-1.
    void fillAdd(const char* number, const char* unique) {
        choose("dbcSelect", 0, 1);
        choose("dbcSelect", 1, 5);
        // Page 2 of the outer tabs holds the resources, and page 0 of the inner ones is Add. The
        // edit fields sit on inner page 1, with indexes ten higher.
        form->findChild<QTabWidget*>("tabAE(0)")->setCurrentIndex(2);
        form->findChild<QTabWidget*>("tabAE(3)")->setCurrentIndex(0);
        member(form.get(), "mskEquipment", 0)->setText(QLatin1String(number));
        member(form.get(), "mskEquipment", 2)->setText(QLatin1String(unique));
        combo("dbcKind", 0)->setText("K1");
        combo("dbcStatus", 0)->setText("Checked In");
        // Account 11 differs from the fixture resource's account 10, so the tests can see that the
        // chosen account was written and not one left over.
        choose("dbcAcct", 0, 11);
        type(lines(0), 0, 0, "Primary");
        type(lines(0), 0, 1, "Hourly");
        // Eight significant digits are more than single precision holds: it would give
        // 123456.78125. The amount therefore shows whether the rate stays exact on its way to the
        // database.
        type(lines(0), 0, 2, "123456.78");
        // Commits the line being typed, so that the save finds it in the grid.
        ASSERT_TRUE(lines(0)->update());
    }
    std::unique_ptr<frmContracts> form;
};

// The first label depends on two choices at once, the contract type and the sort order. The test
// changes one after the other and checks that going back to sort 0 restores the wording of the
// current type, not of the type the window opened with.
TEST_P(ContractsWindow, OpensOnTheContractorAddTabForContractEquipment) {
    EXPECT_EQ(form->findChild<QTabWidget*>("tabAE(0)")->currentIndex(), 0);
    EXPECT_EQ(form->findChild<QTabWidget*>("tabAE(1)")->currentIndex(), 0);
    EXPECT_EQ(gContractType, 0);
    EXPECT_EQ(member<QLabel>(form.get(), "lblEquipment", 28)->text(), "Unique Name:");
    EXPECT_TRUE(member(form.get(), "mskEquipment", 13)->isVisibleTo(form.get()) ||
                !form->findChild<QTabWidget*>("tabAE(3)")->isVisible());
    // Contract crews: relabelled, Make and "Add Operator(s)" hidden, only C numbers.
    form->optType_Click(1);
    EXPECT_EQ(member<QLabel>(form.get(), "lblEquipment", 28)->text(), "Crew Name:");
    EXPECT_FALSE(member(form.get(), "mskEquipment", 3)->isVisibleTo(form.get()));
    EXPECT_FALSE(form->findChild<QPushButton*>("cmdOperator")->isVisibleTo(form.get()));
    // The fixture's single resource is E-3, so the list for crews is empty.
    EXPECT_EQ(combo("dbcSelect", 2)->list()->rowCount(), 0);
    form->SortResource(1);
    EXPECT_EQ(member<QLabel>(form.get(), "lblEquipment", 28)->text(), "Request Number:");
    form->SortResource(0);
    EXPECT_EQ(member<QLabel>(form.get(), "lblEquipment", 28)->text(), "Crew Name:");
}

// The menu item and the icon open the window bound, on its contractor page.
TEST_P(ContractsWindow, MainWindowOpensTheContractsWindowBound) {
    // Registered before the main window is used, since the menu item and the icon have to find the
    // contracts window through it.
    RegisterContractForms();
    frmMain main;
    main.show();
    test::ExpectOpensOnTab(main, "frmContracts", "tabAE(0)",
                           {{[&] { main.menuItem("mnuContractorInfo")->trigger(); }, 0},
                            {[&] { main.iconBarButton(ibContracts)->click(); }, 0}},
                           [](QWidget* window) {
                               auto* contractors = member<forms::DataCombo>(window, "dbcSelect", 0);
                               // Two contractors are stored and only the one of incident 1 may
                               // appear. An unbound selector would have no rows, and the assertion
                               // stops the check before row 0 is read.
                               ASSERT_EQ(contractors->list()->rowCount(), 1);
                               EXPECT_EQ(contractors->list()->cellText(0, 1), "ABC HAULING");
                           });
}

// Types 0, 1 and 2 stand for E numbers, C numbers and the other categories. A checked-in resource
// without a parent is listed under its own type, and one without a number under all three. Status
// "S" drops a numbered resource (E-5) unless it is marked contracted (E-6). Parent -1 drops a
// checked-in one (E-7) but not one with an empty status (E-8).
TEST_P(ContractsWindow, ResourceListByTypeStatusParentAndContract) {
    struct Case {
        const char* number; // "" Null
        const char* status;
        int parent;
        int contracted;
        bool listedAs[3];
    };
    const Case cases[] = {
        {"E-3", "C", 0, 0, {true, false, false}},   {"C-12", "C", 0, 0, {false, true, false}},
        {"O-4", "C", 0, 0, {false, false, true}},   {"", "S", 0, 0, {true, true, true}},
        {"E-5", "S", 0, 0, {false, false, false}},  {"E-6", "S", 0, 1, {true, false, false}},
        {"E-7", "C", -1, 0, {false, false, false}}, {"E-8", "", -1, 0, {true, false, false}},
    };
    // The fixture's own resource is removed first, from the dependent tables upwards, so that the
    // result sets hold nothing but the table's rows.
    exec("DELETE FROM UnitOfMeasure");
    exec("DELETE FROM Equipment");
    exec("DELETE FROM Resources");
    int id = 400;
    for (const Case& c : cases) {
        exec("INSERT INTO Resources (ResourceID, IncidentID, RequestNumber, Status, ParentID, "
             "ContractedResource) "
             "VALUES (?, 1, ?, ?, ?, ?)",
             {id, *c.number ? QVariant(QString::fromLatin1(c.number)) : QVariant(),
              QString::fromLatin1(c.status), c.parent, c.contracted});
        // Each resource gets an equipment row, so a resource left out of a list is left out by its
        // own fields and not for want of equipment.
        exec("INSERT INTO Equipment (EquipmentID, ResourceID) VALUES (?, ?)", {id + 1000, id});
        ++id;
    }
    for (int type = 0; type < 3; ++type) {
        const Statement s = ResourceListStatement(type, false, 1);
        ado::Recordset rs;
        ASSERT_TRUE(rs.Open(s.sql, conn, s.params, ado::CursorType::Static, ado::LockType::ReadOnly))
            << error();
        QSet<int> listed;
        for (; !rs.Eof(); rs.MoveNext())
            listed << rs.Value(QStringLiteral("RResourceID")).toInt();
        // Ids follow the table order from 400, so row i is resource 400 + i. Absence is checked as
        // strictly as presence: E-6 must be in list 0 and in neither of the others.
        for (int i = 0; i < int(std::size(cases)); ++i)
            EXPECT_EQ(listed.contains(400 + i), cases[i].listedAs[type])
                << "type " << type << " " << cases[i].number;
    }
}

// The check answers 2 when the value is already held, 0 when it is not, and 10 while a
// WorkingGuard is alive.
TEST_P(ContractsWindow, FieldCheckIsQuietWhileWorkingAndIgnoresLetterCase) {
    auto* name = member(form.get(), "mskContractor", 0);
    name->setText("abc hauling");
    {
        // The guard lives to the end of the inner block. The same call just after it gives 2, so
        // the quiet answer comes from the guard and not from the text.
        const WorkingGuard working;
        EXPECT_EQ(form->fCheckField(frmContracts::fgContractor, 0), 10);
    }
    EXPECT_EQ(form->fCheckField(frmContracts::fgContractor, 0), 2);
    // The typed lower case has become upper case, the form in which names are stored.
    EXPECT_EQ(name->text(), "ABC HAULING");
    // Contractor 2 holds this EIN under incident 2, so it does not count as taken here.
    member(form.get(), "mskContractor", 1)->setText("98-7654321"); // another incident's
    EXPECT_EQ(form->fCheckField(frmContracts::fgContractor, 1), 0);
    // The name check for equipment ignores letter case too: "tender 1" finds the stored TENDER 1.
    member(form.get(), "mskEquipment", 2)->setText("tender 1");
    EXPECT_EQ(form->fCheckField(frmContracts::fgResource, 2), 2);
}

// Runs both Add pages in the order a user meets them: the contractor first, then an agreement
// under the contractor just made. Each expected message needs its answer queued before the click
// that raises it.
TEST_P(ContractsWindow, ContractorAndAgreementSaves) {
    testsupport::TestDialogScript script;
    // Both required messages, name first; nothing written.
    script.answer(forms::Answer::OK);
    form->cmdSave_Click(0);
    EXPECT_EQ(script.last().text,
              "A Name is required for this Contractor.\r\nAn EIN/SSN is required for this "
              "Contractor.\r\n");
    EXPECT_EQ(script.last().title, "Dalvo: Error Adding Contractor");
    // Added in upper case; on to the agreement page.
    member(form.get(), "mskContractor", 0)->setText("new hauling");
    // The same EIN as contractor 2 is accepted, because that one belongs to another incident.
    member(form.get(), "mskContractor", 1)->setText("98-7654321");
    form->cmdSave_Click(0);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM Contractor WHERE ContractorName = 'NEW HAULING' AND IncidentID = 1"),
        "1");
    EXPECT_EQ(form->findChild<QTabWidget*>("tabAE(0)")->currentIndex(), 1);
    const int added =
        scalar("SELECT ContractorID FROM Contractor WHERE ContractorName = 'NEW HAULING'").toInt();
    // Choosing the new key works only if the save has already put the new contractor into the
    // selector's list.
    choose("dbcSelect", 0, added);
    // Another contractor's number is fine on the Add tab, with Null dates and office.
    member(form.get(), "mskAgreement", 0)->setText("ag-1");
    // Button 2 adds an agreement. AG-1 already exists under ABC HAULING, and the save still goes
    // through because the Add page compares numbers within the chosen contractor.
    form->cmdSave_Click(2);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM Agreement WHERE AgreementNum = 'AG-1' AND ContractorID = ? AND BeginDt "
               "IS NULL AND ExpDt IS NULL AND AdminOfficeID IS NULL",
               {added}),
        "1");
    // The same number again for this contractor is refused.
    script.answer(forms::Answer::OK);
    // Upper case this time, while the first entry was typed as "ag-1". It is recognised as the
    // same number because that one was stored as AG-1.
    member(form.get(), "mskAgreement", 0)->setText("AG-1");
    form->cmdSave_Click(2);
    EXPECT_EQ(script.last().text, "This Agreement Number has already been entered.\r\n");
    EXPECT_EQ(script.last().title, "Dalvo: Errors Adding Agreement");
    // No queued answer may be left over, which would mean that an expected message never came.
    EXPECT_TRUE(script.pending() == 0);
}

// The save's own rebinding of the selectors sends no change, so nothing is left to skip: the
// user's next pick after adding a contractor is taken at once.
TEST_P(ContractsWindow, APickAfterAddingAContractorIsTaken) {
    testsupport::TestDialogScript script;
    member(form.get(), "mskContractor", 0)->setText("new hauling");
    member(form.get(), "mskContractor", 1)->setText("98-7654321");
    form->cmdSave_Click(0);
    ASSERT_EQ(scalar("SELECT count(*) FROM Contractor WHERE ContractorName = 'NEW HAULING'"), "1");
    // A single pick right after the save. If the window still had a change to skip, the fields
    // below would stay empty.
    chooseResource(200);
    EXPECT_EQ(member(form.get(), "mskEquipment", 12)->text(), "TENDER 1");
    // The selector moves from the contractor just added to the one that owns the picked resource.
    EXPECT_EQ(combo("dbcSelect", 0)->text(), "ABC HAULING");
    EXPECT_TRUE(script.shown().empty());
}

// 40000 lies above 32767, the largest 16-bit signed integer, so a key squeezed into that size on
// the way from selector to database would overflow.
TEST_P(ContractsWindow, AgreementEditsAndOfficesAbove16Bits) {
    exec("INSERT INTO AdminOffice (AdminOfficeID, Name) VALUES (40000, 'REDDING OFFICE')");
    // The office was inserted after the window had opened, so the lists are loaded again.
    form->tbFormOpen();
    testsupport::TestDialogScript script;
    choose("dbcSelect", 0, 1);
    choose("dbcSelect", 1, 5);
    EXPECT_EQ(member(form.get(), "mskAgreement", 3)->text(), "AG-1");
    // Unchanged: saved, with the office.
    choose("dbcOffice", 1, 40000);
    // The number is still AG-1. The duplicate check must not count the agreement's own row, or an
    // edit that leaves the number alone could not be saved.
    form->cmdSave_Click(3);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(scalar("SELECT AdminOfficeID FROM Agreement WHERE AgreementID = 5"), "40000");
    // Renamed to another contractor's number: refused.
    script.answer(forms::Answer::OK);
    // AG-9 belongs to contractor 2. Unlike the Add page, the Edit page refuses a number that any
    // other agreement here holds, and the stored number stays as it was.
    member(form.get(), "mskAgreement", 3)->setText("AG-9");
    form->cmdSave_Click(3);
    EXPECT_EQ(script.last().text, "This Agreement Number has already been entered.\r\n");
    EXPECT_EQ(scalar("SELECT AgreementNum FROM Agreement WHERE AgreementID = 5"), "AG-1");
}

// PrepareOperators does two things: it marks the resource through Collection and returns the
// person the crew screen should open on, or 0 when there is none. The mark is set in both cases.
TEST_P(ContractsWindow, OperatorsMarkTheResourceAndNameItsFirstPerson) {
    EXPECT_EQ(PrepareOperators(100), 1001); // Able before Zorn
    EXPECT_EQ(scalar("SELECT Collection FROM Resources WHERE ResourceID = 100"), "1");
    exec("DELETE FROM Persons");
    EXPECT_EQ(PrepareOperators(100), 0);
    EXPECT_EQ(scalar("SELECT Collection FROM Resources WHERE ResourceID = 100"), "1");
}

// "Add Operator(s)" saves the resource, marks it and leaves for the crew screen on it: the
// member-add page for a resource without persons (one just added here too), else the member-edit
// page on its first person by name. A refused save stays in the window.
TEST_P(ContractsWindow, AddOperatorsOpensTheCrewScreenOnTheResource) {
    RegisterPersonnelForms();
    frmMain main;
    main.show();
    main.activateWindow();
    // hasFocus is true only inside the active window, so the focus checks further down depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // A crew first by name, so that a crew screen left on its first crew shows the wrong one.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, Collection, "
         "ParentID, AccountingID) VALUES (101, 1, 'AAA CREW', 'C-1', 'CRWX', 'C', 1, 0, 10)");
    testsupport::TestDialogScript script;
    // A refused save stays in the window.
    chooseResource(200);
    // The emptied unique name makes the save fail. The first answer confirms the save, the second
    // closes the error message.
    member(form.get(), "mskEquipment", 12)->clearText();
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
    form->cmdOperator_Click();
    EXPECT_EQ(script.last().title, "Dalvo: Errors during save");
    // The mark must come after a successful save: here it is still Null, which scalar returns as
    // an empty string.
    EXPECT_EQ(scalar("SELECT Collection FROM Resources WHERE ResourceID = 100"), "");
    EXPECT_EQ(forms::findChildForm(main.area(), "frmCrews"), nullptr);

    // What the crew screen has to show for each starting point: its page, the selector holding the
    // resource, the person chosen there (0 skips that check) and the box with the focus.
    struct Case {
        const char* what;
        bool addedHere;
        bool operators; // Zorn and Able
        int page;
        const char* crewCombo;
        int person;
        const char* focus;
    };
    const Case cases[] = {
        {"two operators", false, true, 3, "dbcCrew", 1001, "mskPersonnel(4)"},
        {"no operator", false, false, 1, "dbcResources", 0, "mskPersonnel(0)"},
        {"added here", true, false, 1, "dbcResources", 0, "mskPersonnel(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier round has set the mark. It is cleared so that the check below proves this
        // round's click.
        exec("UPDATE Resources SET Collection = NULL WHERE ResourceID = 100");
        if (!c.operators) exec("DELETE FROM Persons");
        // Each round needs a new window, since the button closes the one it was pressed in. The
        // assignment destroys the fixture's window in the first round; later rounds find the
        // pointer already released.
        form = std::make_unique<frmContracts>();
        // The main window's child window owns it from here.
        main.addChild(form.get(), true);
        // Gives up the pointer at the end of the round, and also when an assertion leaves early.
        // Without it the window would be deleted twice, once by its child window and once by the
        // fixture.
        const auto owned = qScopeGuard([this] { (void)form.release(); });
        form->tbFormOpen();
        int equipment = 200;
        // The resource is made through the Add page in the same window, so its keys are not known
        // beforehand and are looked up by the unique name.
        if (c.addedHere) {
            script.answer(forms::Answer::Yes);
            fillAdd("E-40", "DOZER 40");
            form->cmdSave_Click(4);
            ASSERT_TRUE(form->saveOK());
            equipment =
                scalar("SELECT EquipmentID FROM Equipment WHERE UniqueEquipmentName = 'DOZER 40'").toInt();
        }
        const int resource =
            scalar("SELECT ResourceID FROM Equipment WHERE EquipmentID = ?", {equipment}).toInt();
        // The button saves the resource before it leaves, and that save asks for the same
        // confirmation as the Save button.
        script.answer(forms::Answer::Yes);
        chooseResource(equipment);
        // Becomes null when the window is deleted, which the wait below relies on. The fixture's
        // own pointer would give no sign of it.
        const QPointer<frmContracts> window = form.get();
        form->cmdOperator_Click();
        // The opener closed the window; its child window deletes it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
        EXPECT_EQ(scalar("SELECT Collection FROM Resources WHERE ResourceID = ?", {resource}), "1");
        auto* crews = qobject_cast<frmCrews*>(forms::activeChild(main.area()));
        ASSERT_NE(crews, nullptr);
        EXPECT_EQ(crews->entryPage(), c.page);
        // The added crew AAA CREW sorts before the tender, so a screen that merely opened on its
        // first entry would show 101 here and fail.
        EXPECT_EQ(crews->findChild<forms::DataCombo*>(c.crewCombo)->boundText().toInt(), resource);
        if (c.person) {
            EXPECT_EQ(crews->findChild<forms::DataCombo*>("dbcPersonnel")->boundText().toInt(), c.person);
        }
        EXPECT_TRUE(crews->findChild<forms::MaskedEdit*>(c.focus)->hasFocus());
    }
}

// The new office is offered at once in the Add and the Edit selector, while the agreement row
// changes only through its own save. The two dialects part here: on the legacy file the pop-up
// reports that nothing was stored and stays open.
TEST_P(ContractsWindow, NewOfficeOfThePopupIsChosenInBothSelectors) {
    testsupport::TestDialogScript script;
    choose("dbcSelect", 0, 1);
    choose("dbcSelect", 1, 5);
    form->cmdAddOffice_Click();
    // The pop-up may be deleted once it closes, so it is held through a pointer that turns null
    // with it.
    QPointer<frmOfficePopup> popup = form->officePopup();
    ASSERT_TRUE(popup);
    // Real key events rather than setText, so the typing passes through the box's own key
    // handling. The lower case entry is expected in upper case.
    QTest::keyClicks(member(popup, "mskOffice", 0), "new office");
    QTest::keyClicks(member(popup, "mskOffice", 4), "97301");
    // On the legacy file nothing is stored: said, and the pop-up keeps the typing.
    if (legacy()) script.answer(forms::Answer::OK);
    QTest::mouseClick(forms::arrayMember<QPushButton>(popup, QStringLiteral("cmdSave"), 1), Qt::LeftButton);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(combo("dbcOffice", i)->text(), legacy() ? "" : "NEW OFFICE") << i;
    // The agreement keeps its office until its own save.
    EXPECT_EQ(scalar("SELECT count(*) FROM Agreement WHERE AgreementID = 5 AND AdminOfficeID IS NULL"), "1");
    EXPECT_EQ(script.shown().size(), legacy() ? 1u : 0u);
    if (legacy()) {
        EXPECT_EQ(script.last().title, "Dalvo: Office Not Saved");
        // The pop-up has to be alive still before its fields are read, because a successful save
        // would have closed it.
        ASSERT_TRUE(popup);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(member(popup, "mskOffice", 0)->text(), "NEW OFFICE");
        popup->close();
    }
}

// The fixture forms a chain: contractor 1 has agreement 5, and agreement 5 has resource 100. So
// each delete meets a dependent row and must stop with a message.
TEST_P(ContractsWindow, DeletesRefusedForDependencies) {
    testsupport::TestDialogScript script;
    choose("dbcSelect", 0, 1);
    script.answer(forms::Answer::OK);
    form->cmdDelete_Click(0);
    EXPECT_EQ(script.last().title, "Dalvo: Error removing Contractor");
    choose("dbcSelect", 1, 5);
    script.answer(forms::Answer::OK);
    form->cmdDelete_Click(1);
    EXPECT_EQ(script.last().text,
              "You must remove all dependencies before deleting any records.\r\nThis agreement has "
              "Contract Crew assigned to it.  Remove the Contract Crew\r\n and it's dependencies, "
              "then return here to delete this agreement.");
    EXPECT_EQ(script.last().title, "Dalvo: Error removing Agreement");
    // Both agreements are still there, AG-1 and the other incident's AG-9.
    EXPECT_EQ(scalar("SELECT count(*) FROM Agreement"), "2");
    // An empty selector: nothing.
    combo("dbcSelect", 1)->setText(QString());
    form->cmdDelete_Click(1);
    // Still the two messages from before: with nothing selected, the button neither deletes nor
    // says anything.
    EXPECT_EQ(script.shown().size(), 2u);
}

// The same button enters and leaves the mode. Leaving must undo each visible change, namely the
// caption, the title and the disabled contractor page, and must not touch the stored agreement.
TEST_P(ContractsWindow, ChangeContractorModeToggledTwiceWritesNothing) {
    chooseResource(200);
    const QString before = scalar("SELECT AgreementID FROM Equipment WHERE EquipmentID = 200");
    form->cmdChgContractor_Click();
    EXPECT_TRUE(form->changeContractor());
    EXPECT_EQ(form->findChild<QPushButton*>("cmdChgContractor")->text(), "Cancel");
    EXPECT_FALSE(form->findChild<QTabWidget*>("tabAE(0)")->isTabEnabled(0));
    form->cmdChgContractor_Click();
    EXPECT_EQ(form->findChild<QPushButton*>("cmdChgContractor")->text(), "Change Contractor/Agreement");
    EXPECT_EQ(form->findChild<QLabel*>("lblPersonnelAreaTitle")->text(), "Contracts & Equipment Add/Edit");
    EXPECT_TRUE(form->findChild<QTabWidget*>("tabAE(0)")->isTabEnabled(0));
    EXPECT_EQ(scalar("SELECT AgreementID FROM Equipment WHERE EquipmentID = 200"), before);
}

// One pick by equipment key pulls the contractor and the agreement along, fills their edit fields
// and turns to the Edit page of the resources. Fields 10 and 12 are the Edit counterparts of 0 and
// 2 on the Add page.
TEST_P(ContractsWindow, ChoosingAResourceFillsAllThreeTabs) {
    chooseResource(200);
    EXPECT_EQ(combo("dbcSelect", 0)->text(), "ABC HAULING");
    EXPECT_EQ(combo("dbcSelect", 1)->text(), "AG-1");
    EXPECT_EQ(member(form.get(), "mskContractor", 6)->text(), "ABC HAULING");
    EXPECT_EQ(member(form.get(), "mskEquipment", 10)->text(), "E-3");
    EXPECT_EQ(member(form.get(), "mskEquipment", 12)->text(), "TENDER 1");
    EXPECT_EQ(combo("dbcStatus", 1)->text(), "Checked In");
    EXPECT_EQ(combo("dbcAcct", 1)->text(), "P1AB12");
    EXPECT_EQ(lines(1)->rowCount(), 1);
    EXPECT_EQ(lines(1)->cellText(0, 0), "Primary");
    // Each rate type is offered once, on both tabs.
    for (int tab : {0, 1}) {
        QStringList offered;
        for (const forms::ValueItem& item : lines(tab)->column(0)->valueItems())
            offered << item.display;
        // Comparing the whole list catches a value added twice, which could happen if the items
        // were appended again on each load.
        EXPECT_EQ(offered, (QStringList{"Primary", "Special"})) << tab;
    }
    EXPECT_EQ(form->findChild<QTabWidget*>("tabAE(0)")->currentIndex(), 2);
    EXPECT_EQ(form->findChild<QTabWidget*>("tabAE(3)")->currentIndex(), 1);
}

// A resource tab's hired and released times stand beside their dates at a time's width (they
// stretched to the window's right edge, wider than the whole date).
TEST_P(ContractsWindow, TheTimeBoxesAreNoWiderThanTheirDates) {
    chooseResource(200);
    form->resize(1280, 800);
    for (int tab : {0, 1}) {
        // Each page is brought to the front and the events are processed before measuring, since
        // the layout of a page that was never shown may not be settled.
        form->findChild<QTabWidget*>("tabAE(3)")->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (int date : {6, 8}) {
            SCOPED_TRACE(std::to_string(10 * tab + date));
            // The fields are numbered alike on both pages: tab 1 with date 8 gives box 18, and its
            // time is the next one, box 19.
            const QWidget* day = member(form.get(), "mskEquipment", 10 * tab + date);
            const QWidget* time = member(form.get(), "mskEquipment", 10 * tab + date + 1);
            EXPECT_LE(time->width(), day->width());
            // Strictly to the right of the date's end, so the two boxes neither touch nor overlap.
            EXPECT_GT(time->x(), day->x() + day->width());
        }
    }
}

TEST_P(ContractsWindow, SaveConfirmationNoWritesNothing) {
    testsupport::TestDialogScript script;
    // No to the confirmation, then OK to the notice that nothing was saved.
    script.answer(forms::Answer::No).answer(forms::Answer::OK);
    fillAdd("E-40", "DOZER 40");
    form->cmdSave_Click(4);
    EXPECT_EQ(script.shown().back().text, "Resource NOT Saved!");
    EXPECT_EQ(script.shown().front().title, "Warnin - Check for corrrect Agreement/Contractor");
    // The one resource is the fixture's own.
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources"), "1");
}

// Follows one added resource into Resources, Equipment and UnitOfMeasure. Both names are typed in
// lower case and looked up in upper case.
TEST_P(ContractsWindow, AddWritesResourceEquipmentAndExactRateLines) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    fillAdd("e-40", "dozer 40");
    // Only the assign day is entered and its time is left empty, so it is stored as 14 July 2005,
    // 00:01.
    member(form.get(), "mskEquipment", 6)->setText("07/14/2005");
    // 24:00 is taken as 00:00. It is stored as a time on 1899-12-30 even though the release date
    // stays Null.
    member(form.get(), "mskEquipment", 9)->setText("24:00");
    // Another window changes the globals meanwhile: this window's incident and account are written.
    gIncidentID = 2;
    gAccountingID = 20;
    form->cmdSave_Click(4);
    ASSERT_TRUE(form->saveOK());
    const QString rid = scalar("SELECT ResourceID FROM Equipment WHERE UniqueEquipmentName = 'DOZER 40'");
    ASSERT_FALSE(rid.isEmpty());
    EXPECT_EQ(scalar("SELECT Name FROM Resources WHERE ResourceID = ?", {rid.toInt()}), "K1-ABC HAULING");
    EXPECT_EQ(scalar("SELECT IncidentID FROM Resources WHERE ResourceID = ?", {rid.toInt()}), "1");
    EXPECT_EQ(scalar("SELECT AccountingID FROM Resources WHERE ResourceID = ?", {rid.toInt()}), "11");
    EXPECT_EQ(scalar("SELECT AccountingID FROM Equipment WHERE ResourceID = ?", {rid.toInt()}), "11");
    // A new contract resource gets the agency PVT without anything having been entered for it.
    EXPECT_EQ(scalar("SELECT AgencyCode FROM Resources WHERE ResourceID = ?", {rid.toInt()}), "PVT");
    EXPECT_EQ(scalar("SELECT AgreementID FROM Resources WHERE ResourceID = ?", {rid.toInt()}), "5");
    // The date goes in as a parameter, so the comparison does not depend on how either dialect
    // writes dates.
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources WHERE ResourceID = ? AND AssignDate = ?",
                     {rid.toInt(), QDateTime(QDate(2005, 7, 14), QTime(0, 1))}),
              "1");
    EXPECT_EQ(
        scalar(
            "SELECT count(*) FROM Resources WHERE ResourceID = ? AND ReleaseTime = ? AND ReleaseDate IS NULL",
            {rid.toInt(), QDateTime(QDate(1899, 12, 30), QTime(0, 0))}),
        "1");
    ado::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT Rate, GuaranteeAmt, RateType FROM UnitOfMeasure WHERE ResourceID = ?", conn,
                        {rid.toInt()}, ado::CursorType::Static, ado::LockType::ReadOnly));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(vb::CCur(rs.Value(0)).toString(), "123456.78");
    // No guarantee was typed, and the line stores 0 instead of Null.
    EXPECT_EQ(vb::CCur(rs.Value(1)).toString(), "0");
    EXPECT_EQ(rs.Value(2).toString(), "Hourly");
    // The Add tab is empty again.
    EXPECT_TRUE(member(form.get(), "mskEquipment", 0)->isEmpty());
}

// All missing fields are gathered into a single message in a fixed order. The rate lines add just
// their first fault, at the end.
TEST_P(ContractsWindow, AddListsEveryMissingFieldAndTheFirstRateLineFault) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
    form->findChild<QTabWidget*>("tabAE(0)")->setCurrentIndex(2);
    form->findChild<QTabWidget*>("tabAE(3)")->setCurrentIndex(0);
    // The account is emptied and the change announced, so that its message comes up together with
    // the others.
    combo("dbcAcct", 0)->setText(QString());
    Q_EMIT combo("dbcAcct", 0)->itemChange();
    form->cmdSave_Click(4);
    EXPECT_EQ(script.last().text,
              "Error(s) adding equipment:\r\n\r\nAccounting Code is required.\r\nPlease enter a Request "
              "Number.  If "
              "unknown, enter the request category and zero (example: C-0,E-0).\r\nUnique Name is "
              "required.\r\nA Kind "
              "/ Position is required.\r\nStatus is required.\r\nA Primary UOM is required.");
    EXPECT_EQ(script.last().title, "Dalvo: Equipment Errors");
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources"), "1");
}

// The save writes a resource, its equipment and the rate lines. Making the database refuse the
// second line shows that the rows written before it are taken back as well.
TEST_P(ContractsWindow, FailureAtTheSecondRateLineLeavesNothing) {
    // Each dialect gets the refusal in its own way, a trigger on the legacy file and a check
    // constraint on the server. Both let through a line whose description is not 'BAD', so the
    // first line of the save is accepted.
    if (legacy())
        exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON UnitOfMeasure WHEN NEW.Description = 'BAD' BEGIN "
             "SELECT "
             "RAISE(ABORT, 'refused'); END");
    else
        exec("ALTER TABLE UnitOfMeasure ADD CONSTRAINT refuse_bad CHECK (Description <> 'BAD')");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
    fillAdd("E-41", "DOZER 41");
    type(lines(0), 1, 0, "Special");
    type(lines(0), 1, 1, "Each");
    type(lines(0), 1, 2, "10");
    type(lines(0), 1, 4, "BAD");
    ASSERT_TRUE(lines(0)->update());
    form->cmdSave_Click(4);
    EXPECT_EQ(script.last().title, "Dalvo: Save Equipment Error");
    EXPECT_FALSE(form->saveOK());
    // One row in each table, all from the fixture: neither the resource nor its first rate line
    // has survived.
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM Equipment"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM UnitOfMeasure"), "1");
    // The entries stay.
    EXPECT_EQ(member(form.get(), "mskEquipment", 2)->text(), "DOZER 41");
}

// An edit reaches further than the resource row: status and account are passed on to both
// operators and to the equipment. The changed rate line is updated in place and the new one
// inserted.
TEST_P(ContractsWindow, EditWritesPersonsRateLinesAndKeepsTheAgency) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    chooseResource(200);
    choose("dbcAcct", 1, 11);
    // Chosen by its text, stored as the code P.
    combo("dbcStatus", 1)->setText("Pending Demob");
    // A changed line and a new one.
    type(lines(1), 0, 2, "123456.78");
    type(lines(1), 1, 0, "Special");
    type(lines(1), 1, 1, "Hourly");
    type(lines(1), 1, 2, "75.5");
    ASSERT_TRUE(lines(1)->update());
    // Changed globals must not leak into the save: the window goes on writing its own incident 1
    // and the account chosen in it.
    gIncidentID = 2;
    gAccountingID = 20;
    form->cmdSave_Click(5);
    ASSERT_TRUE(form->saveOK()) << (script.shown().empty() ? "" : script.last().text.toStdString());
    EXPECT_EQ(scalar("SELECT AgencyCode FROM Resources WHERE ResourceID = 100"), "USFS");
    EXPECT_EQ(scalar("SELECT Status FROM Resources WHERE ResourceID = 100"), "P");
    EXPECT_EQ(scalar("SELECT IncidentID FROM Resources WHERE ResourceID = 100"), "1");
    EXPECT_EQ(
        scalar("SELECT count(*) FROM Persons WHERE ResourceID = 100 AND PStatus = 'P' AND AccountingID = 11"),
        "2");
    EXPECT_EQ(scalar("SELECT AccountingID FROM Equipment WHERE EquipmentID = 200"), "11");
    ado::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT Rate, ResourceID, EquipmentID FROM UnitOfMeasure ORDER BY UnitOfMeasureID",
                        conn, QVariantList{}, ado::CursorType::Static, ado::LockType::ReadOnly));
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext())
        rows << vb::CCur(rs.Value(0)).toString() + " " + rs.Value(1).toString() + " " +
                    rs.Value(2).toString();
    // Two rows in key order: the old line with its new rate, then the added one, which received
    // the resource and equipment keys from the save.
    EXPECT_EQ(rows, (QStringList{"123456.78 100 200", "75.5 100 200"}));
    // An empty agency is filled.
    exec("UPDATE Resources SET AgencyCode = NULL");
    script.answer(forms::Answer::Yes);
    // Picked again so that the window holds the emptied agency from the database and not the one
    // it loaded earlier.
    chooseResource(200);
    form->cmdSave_Click(5);
    EXPECT_EQ(scalar("SELECT AgencyCode FROM Resources WHERE ResourceID = 100"), "PVT");
}

// 1 July 2024 is a day before the fixture's check-in on 2 July and is refused, with nothing
// written. 9 July is accepted by the same window, so a refused save does not block the next one.
TEST_P(ContractsWindow, EditChecksAChangedReleaseDate) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
    chooseResource(200);
    member(form.get(), "mskEquipment", 18)->setText("07/01/2024");
    form->cmdSave_Click(5);
    EXPECT_EQ(script.last().title, "Corvane Resource Release Date Check");
    EXPECT_FALSE(form->saveOK());
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources WHERE ReleaseDate IS NULL"), "1");
    // One answer is enough now: the confirmation appears again, but no message follows a valid
    // date.
    script.answer(forms::Answer::Yes);
    member(form.get(), "mskEquipment", 18)->setText("07/09/2024");
    form->cmdSave_Click(5);
    EXPECT_TRUE(form->saveOK());
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources WHERE ReleaseDate = ?",
                     {QDateTime(QDate(2024, 7, 9), QTime(0, 0))}),
              "1");
}

// The dump has to be useful and discreet at once: the contractor's name must be in it, which also
// proves that the fields were written, while the number must not.
TEST_P(ContractsWindow, DumpShowsNoEinOrSsn) {
    chooseResource(200);
    QTemporaryDir dir;
    gDumpFolder = dir.path() + "/";
    form->tbLogDump();
    QFile file(dir.filePath("frmContracts.dump.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString dump = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(dump.contains("ABC HAULING"));
    EXPECT_FALSE(dump.contains("12-3456789"));
    // The digits after the prefix are looked for on their own, so a number cut or masked only at
    // its start is found too.
    EXPECT_FALSE(dump.contains("3456789"));
}

// A resource the check-in program checked in is taken under the contract, never made twice:
// one marked contracted gets its equipment row and shows in the list; an add with its request
// number (after the in-use warning) writes the contract into it. A number already under a
// contract is refused; the "unknown" number E-0 is shared by many.
TEST_P(ContractsWindow, CheckedInResourceIsTakenUnderTheContract) {
    // E-1 marked contracted (no equipment row), E-2 checked in as equipment (its row, no agreement).
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, "
         "AgencyCode, AgreementID, AccountingID, ContractedResource, ParentID, Collection) VALUES "
         "(110, 1, 'ENGINE 6', 'E-1', 'ENG6', 'C', 'CDF', 0, 10, 1, 0, 0), "
         "(111, 1, 'WATER 2', 'E-2', 'WT', 'C', NULL, 0, 10, 0, 0, 0), "
         "(112, 1, 'SOMEONE', 'E-', 'WT', 'C', NULL, 0, 10, 0, 0, 0)");
    exec("INSERT INTO Equipment (EquipmentID, ResourceID, UniqueEquipmentName, AccountingID) VALUES "
         "(210, 111, 'WATER 2', 10)");
    // Opening the window gives the contracted resource 110 the equipment row it lacked, named
    // after the resource.
    form->tbFormOpen();
    EXPECT_EQ(scalar("SELECT UniqueEquipmentName FROM Equipment WHERE ResourceID = 110"), "ENGINE 6");
    QStringList listed;
    for (int r = 0; r < combo("dbcSelect", 2)->list()->rowCount(); ++r)
        listed << vb::Text(combo("dbcSelect", 2)->list()->fieldValue(r, "RequestNumber"));
    listed.sort();
    // Resource 112 is missing from the list: it is checked in but has no equipment row and is not
    // marked contracted.
    EXPECT_EQ(listed, (QStringList{"E-1", "E-2", "E-3"}));

    struct Case {
        const char* number; // typed, and stored without leading zeros
        const char* unique;
        const char* refusal; // "" saved
        int resources;       // carrying the number afterwards
        const char* name;    // of the first of them
    };
    // E-1 and E-2 are taken over, so one resource carries each number and keeps its name. E-3
    // already has an agreement and is refused. E-0 is stored as "E-", which SOMEONE carries
    // already, so a second resource is made and two share it.
    const Case cases[] = {
        {"E-1", "ENG6 UNIT", "", 1, "ENGINE 6"},
        {"E-2", "TENDER 2", "", 1, "WATER 2"},
        {"E-3", "TENDER 3", "E-3 is already a contracted resource: choose it on the Edit tab.", 1,
         "WT-ABC HAULING"},
        {"E-0", "TENDER 0", "", 2, "SOMEONE"},
    };
    for (const Case& c : cases) {
        testsupport::TestDialogScript script;
        // The confirmation, the in-use warning and any refusal.
        script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
        // A refusal shows one more message, which needs an answer of its own.
        if (*c.refusal) script.answer(forms::Answer::OK);
        fillAdd(c.number, c.unique);
        form->cmdSave_Click(4);
        // The zero is taken out to match the stored form: "E-0" becomes "E-", and the other
        // numbers stay as they are.
        const QString number = QString::fromLatin1(c.number).remove(QLatin1Char('0'));
        EXPECT_EQ(scalar("SELECT count(*) FROM Resources WHERE RequestNumber = ?", {number}),
                  QString::number(c.resources))
            << c.number;
        // Ordered by key, so the first value is the resource that was there before the add.
        EXPECT_EQ(scalar("SELECT Name FROM Resources WHERE RequestNumber = ? ORDER BY ResourceID", {number}),
                  c.name)
            << c.number;
        if (*c.refusal) {
            EXPECT_FALSE(form->saveOK()) << c.number;
            EXPECT_TRUE(script.last().text.contains(c.refusal)) << script.last().text.toStdString();
            EXPECT_EQ(scalar("SELECT count(*) FROM Equipment WHERE UniqueEquipmentName = ?", {c.unique}),
                      "0");
            continue;
        }
        ASSERT_TRUE(form->saveOK()) << c.number << " " << script.last().text.toStdString();
        // One equipment row, under AG-1, with the line; the resource contracted and its agency kept.
        const QString rid =
            scalar("SELECT ResourceID FROM Equipment WHERE UniqueEquipmentName = ?", {c.unique});
        // For E-2 this shows that the existing row 210 was rewritten under the new unique name
        // instead of a second one being added beside it.
        EXPECT_EQ(scalar("SELECT count(*) FROM Equipment WHERE ResourceID = ?", {rid.toInt()}), "1")
            << c.number;
        EXPECT_EQ(scalar("SELECT AgreementID FROM Equipment WHERE ResourceID = ?", {rid.toInt()}), "5");
        EXPECT_EQ(scalar("SELECT ContractedResource FROM Resources WHERE ResourceID = ?", {rid.toInt()}),
                  "1");
        EXPECT_EQ(scalar("SELECT count(*) FROM UnitOfMeasure WHERE ResourceID = ? AND RateType = 'Hourly'",
                         {rid.toInt()}),
                  "1");
    }
    // A stored agency stays, and a missing one is filled with PVT.
    EXPECT_EQ(scalar("SELECT AgencyCode FROM Resources WHERE ResourceID = 110"), "CDF");
    EXPECT_EQ(scalar("SELECT AgencyCode FROM Resources WHERE ResourceID = 111"), "PVT");
    EXPECT_EQ(scalar("SELECT count(*) FROM Equipment WHERE ResourceID = 111"), "1");
}

// The contractor and agreement chosen first stay when the engine the check-in program marked
// contracted is picked, and the save carries them.
TEST_P(ContractsWindow, PickingACheckedInEngineKeepsTheContractorAndAgreementChosen) {
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, "
         "AgencyCode, AgreementID, AccountingID, ContractedResource, ParentID, Collection) VALUES "
         "(110, 1, 'ENGINE 6', 'E-1', 'ENG6', 'C', 'CDF', 0, 10, 1, 0, 0)");
    form->tbFormOpen();
    // Picked from the open lists as a user picks them.
    const auto pick = [&](int selector, const QString& text) {
        forms::DataCombo* c = combo("dbcSelect", selector);
        c->setFocus();
        // The row is found through the column the user sees in the list, then made current and
        // activated, as a click on it would do.
        const int row = c->list()->findRow(c->list()->listField(), text);
        ASSERT_GE(row, 0) << text.toStdString();
        c->setCurrentIndex(row);
        Q_EMIT c->activated(row);
    };
    pick(0, "ABC HAULING");
    pick(1, "AG-1");
    // The engine has no agreement of its own, so loading it could easily empty the two selectors
    // chosen before it.
    pick(2, "ENGINE 6");
    EXPECT_EQ(member(form.get(), "mskEquipment", 10)->text(), "E-1");
    EXPECT_EQ(combo("dbcSelect", 0)->text(), "ABC HAULING");
    EXPECT_EQ(combo("dbcSelect", 1)->text(), "AG-1");
    // The engine comes without rate lines, and a save needs a primary one.
    type(lines(1), 0, 0, "Primary");
    type(lines(1), 0, 1, "Daily");
    type(lines(1), 0, 2, "1500");
    ASSERT_TRUE(lines(1)->update());
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    form->findChild<QPushButton*>("cmdSave(5)")->click();
    ASSERT_FALSE(script.shown().empty());
    // The confirmation names the agreement and contractor about to be written, so the user sees
    // the same pair that the stored row is checked for.
    EXPECT_TRUE(script.shown().front().text.contains("Agreement #: AG-1"))
        << script.shown().front().text.toStdString();
    EXPECT_TRUE(script.shown().front().text.contains("Contractor: ABC HAULING"));
    EXPECT_EQ(scalar("SELECT AgreementID FROM Equipment WHERE ResourceID = 110"), "5");
}

// A request number whose resource cannot be read stops the add with the error: not knowing it
// is held, the add would make the resource a second time. The legacy file's untyped integers
// can hold a key the program cannot, which makes the read fail; the server's columns cannot.
TEST_P(ContractsWindow, HeldNumberNotReadStopsTheAdd) {
    if (!legacy()) GTEST_SKIP() << "the server's columns hold no key beyond 32 bits";
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, AgreementID, "
         "AccountingID, ContractedResource, ParentID, Collection) VALUES (113, 1, 'WATER 7', 'E-7', 'WT', "
         "'C', "
         "0, 10, 0, 0, 0)");
    // 99999999999 exceeds 2147483647, the largest 32-bit key, so reading this agreement key back
    // fails with an overflow.
    exec("INSERT INTO Equipment (EquipmentID, ResourceID, UniqueEquipmentName, AgreementID, AccountingID) "
         "VALUES (213, 113, 'WATER 7', 99999999999, 10)");
    testsupport::TestDialogScript script;
    // The confirmation, the in-use warning and the error.
    script.answer(forms::Answer::Yes).answer(forms::Answer::OK).answer(forms::Answer::OK);
    fillAdd("E-7", "TENDER 7");
    form->cmdSave_Click(4);
    EXPECT_FALSE(form->saveOK());
    // Still only the original resource, and no equipment under the new name: the add stopped
    // before it wrote anything.
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources WHERE RequestNumber = 'E-7'"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM Equipment WHERE UniqueEquipmentName = 'TENDER 7'"), "0");
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.last().title, "Dalvo: Save Equipment Error");
    // Error 6 is Visual Basic's overflow, so the message comes from the failed read and not from
    // some other check on the way.
    EXPECT_TRUE(script.last().text.startsWith("Error: 6 Desc: ")) << script.last().text.toStdString();
}

// The road of a new user: a resource added here with a daily primary rate is posted on the
// posting window's equipment tab, chosen as the user chooses it from the lists.
TEST_P(ContractsWindow, AddedResourceIsPostedByItsDailyRate) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    fillAdd("E-1", "ENG6 UNIT");
    // fillAdd has entered kind K1 and an hourly rate. Kind, unit and rate are replaced here before
    // the save, and the grid row is committed again.
    combo("dbcKind", 0)->setText("ENG6");
    type(lines(0), 0, 1, "Daily");
    type(lines(0), 0, 2, "1500");
    ASSERT_TRUE(lines(0)->update());
    form->cmdSave_Click(4);
    ASSERT_TRUE(form->saveOK()) << (script.shown().empty() ? "" : script.last().text.toStdString());
    // The contracts window is gone before the posting window opens, so the posting window can get
    // the resource only from the database.
    form.reset();

    // The list of postable statuses is loaded by the test itself, before the posting window is
    // built.
    LoadLookupArray(LookupKind::PostableStatuses, lookupArray(LookupKind::PostableStatuses));
    frmPost post;
    post.resize(1400, 800);
    post.show();
    post.tbFormOpen();
    post.tabPosting->setCurrentIndex(2);
    const auto pick = [&](forms::DataCombo* c, const QString& text) {
        c->setFocus();
        const int row = c->list()->findRow(c->list()->listField(), text);
        ASSERT_GE(row, 0) << text.toStdString();
        c->setCurrentIndex(row);
        Q_EMIT c->activated(row);
    };
    pick(post.dbcContractor, "ABC HAULING");
    pick(post.dbcEquipment[0], "ENG6 UNIT");
    // The account comes along with the equipment: P1AB13 belongs to account 11, the one chosen
    // when the resource was added.
    EXPECT_EQ(post.dbcAcct[2]->text(), "P1AB13");
    EXPECT_EQ(gPrimaryRateType, "Daily");
    EXPECT_EQ(gPrimaryRate, vb::Currency::fromUnits(1500));
    EXPECT_TRUE(post.dbcUOM[0]->currentText().startsWith("Daily"));
    EXPECT_EQ(post.lblEquipStatus->text(), "Checked In");
    for (int box : {0, 1, 3})
        EXPECT_TRUE(post.mskPostEquipPost[box]->isVisibleTo(&post)) << box;
    EXPECT_EQ(post.lblEquipPost[0]->text(), "* Start Date");
    EXPECT_TRUE(post.cmdSave[2]->isEnabled());
    // The contractor chosen again empties the entry; picking the same resource again loads it.
    pick(post.dbcContractor, "ABC HAULING");
    // The change is sent explicitly, since the contractor is the same as before and the text in
    // the selector does not change.
    Q_EMIT post.dbcContractor->itemChange();
    EXPECT_EQ(gPrimaryRateType, "");
    // The same row as in the first pick. It has to load again although the choice looks unchanged,
    // or the rate would stay empty.
    pick(post.dbcEquipment[0], "ENG6 UNIT");
    EXPECT_EQ(gPrimaryRateType, "Daily");
    EXPECT_TRUE(post.mskPostEquipPost[0]->isVisibleTo(&post));
}

} // namespace

namespace {

// The five windows and the pop-up, drawn for a look.
TEST_P(ContractsWindow, RendersTheWindows) {
    // The pictures go to a fixed folder under the system's temporary directory and stay there
    // after the run. The test itself checks only that each one could be written.
    const QString dir = QDir::temp().filePath("corvane-contracts");
    QDir().mkpath(dir);
    chooseResource(200);
    EXPECT_TRUE(form->grab().save(dir + "/frmContracts-resource.png"));
    form->findChild<QTabWidget*>("tabAE(0)")->setCurrentIndex(1);
    EXPECT_TRUE(form->grab().save(dir + "/frmContracts-agreement.png"));
    const auto render = [&](QWidget* w, const QString& name) {
        w->resize(1000, 650);
        w->show();
        // Called by name because the lambda knows the windows only as QWidget, which has no
        // tbFormOpen of its own.
        QMetaObject::invokeMethod(w, "tbFormOpen");
        EXPECT_TRUE(w->grab().save(dir + "/" + name + ".png")) << name.toStdString();
    };
    exec("INSERT INTO AdminOffice (AdminOfficeID, Name, City, State) VALUES (1, 'BOISE OFFICE', 'BOISE', "
         "'ID')");
    frmIncidents incidents;
    render(&incidents, "frmIncidents");
    frmAccounts accounts;
    render(&accounts, "frmAccounts");
    frmAdminOffice offices;
    render(&offices, "frmAdminOffice");
    frmEquipSearch search;
    render(&search, "frmEquipSearch");
    frmOfficePopup popup;
    // The pop-up is drawn at its own size and without tbFormOpen, so it does not go through the
    // helper.
    popup.show();
    EXPECT_TRUE(popup.grab().save(dir + "/frmOfficePopup.png"));
}

} // namespace

// The TEST_P bodies above run only through this line, once for each dialect. Inside them legacy()
// tells which one is in use.
CORVANE_BOTH_DIALECTS(ContractsWindow);
