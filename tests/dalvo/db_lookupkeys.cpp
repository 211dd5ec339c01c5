// Lookup boxes typed into as a user types, in several windows on a real display: typing narrows
// to the longest match, Tab leaves with it and the next keys land in the next box; the office
// save refuses an empty zip.

#include "dalvo/contracts/frmcontracts.h"
#include "dalvo/contracts/offices.h"
#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/personnel/frmpersonnel.h"
#include "dalvo/shell/lookups.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "tests/dalvo/personnel/personneldb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

using namespace dalvo;
using testsupport::pressKey;
using testsupport::typeKeys;

namespace {

class LookupKeys : public dalvo::test::PersonnelDb {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        dalvo::test::PersonnelDb::SetUp();
        if (HasFatalFailure()) return;
        exec("DELETE FROM L_Kind WHERE KindCode IN ('FFT1', 'FFT2')");
        exec("INSERT INTO L_Kind (KindCode, KindDesc, RequestCat) VALUES ('FFT1', 'Firefighter 1', 'O'), "
             "('FFT2', 'Firefighter 2', 'O')");
        exec("DELETE FROM l_agency WHERE agencycode IN ('BIA', 'BLM', 'USFS')");
        exec("INSERT INTO l_agency (agencycode, agencydesc) VALUES ('BIA', 'Indian Affairs'), ('BLM', "
             "'Land'), "
             "('USFS', 'Forest')");
        for (LookupKind kind :
             {LookupKind::Incidents, LookupKind::Statuses, LookupKind::Kinds, LookupKind::States,
              LookupKind::Agencies, LookupKind::Areas, LookupKind::Classes, LookupKind::AccountingCodes})
            LoadLookupArray(kind, lookupArray(kind), true);
        gIncidentRow = FindInLookupArray(lookupArray(LookupKind::Incidents), incIncidentID, 1);
        gAccountingID = 10;
    }

    static void showActive(QWidget* w) {
        w->resize(1000, 750);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
};

// In each window a lookup box entered by Tab from the box before it: what is typed, what the box
// keeps when Tab leaves it, and the keys typed next reach the box after it.
TEST_P(LookupKeys, TypingNarrowsToTheLongestMatchAndTabMovesOn) {
    contracts::frmAdminOffice office;
    office.tbFormOpen();
    frmPersonnel personnel;
    personnel.tbFormOpen();
    PersonEntryPage* add = personnel.entry(0);
    struct Case {
        const char* window;
        std::function<QWidget*()> before; // the box Tab leaves for the lookup box
        std::function<forms::DataCombo*()> box;
        const char* typed;
        const char* kept;
        std::function<QWidget*()> after; // the box after it
    };
    const std::function<QWidget*()> beforeAgency = [&]() -> QWidget* {
        return add->contract ? static_cast<QWidget*>(add->contract) : add->type;
    };
    const auto officeBox = [&](int i) {
        return office.findChild<forms::MaskedEdit*>(QStringLiteral("mskOffice(%1)").arg(i));
    };
    const Case cases[] = {
        {"office", [&] { return officeBox(3); },
         [&] { return office.findChild<forms::DataCombo*>("dbcState"); }, "CA", "CA",
         [&] { return officeBox(4); }},
        {"office", [&] { return officeBox(3); },
         [&] { return office.findChild<forms::DataCombo*>("dbcState"); }, "ID", "ID",
         [&] { return officeBox(4); }},
        {"office", [&] { return officeBox(3); },
         [&] { return office.findChild<forms::DataCombo*>("dbcState"); }, "CX", "CA",
         [&] { return officeBox(4); }},
        {"personnel", [&] { return add->account; }, [&] { return add->kind; }, "FFT2", "FFT2",
         [&] { return add->status; }},
        {"personnel", [&] { return add->account; }, [&] { return add->kind; }, "ov", "OVHD",
         [&] { return add->status; }},
        // No letter of a typing that matches nothing chooses a row: not the "R" of "OTHER".
        {"personnel", [&] { return add->kind; }, [&] { return add->status; }, "OTHER", "",
         [&] { return add->type; }},
        {"personnel", beforeAgency, [&] { return add->agency; }, "BL", "BLM", [&] { return add->remarks; }},
        {"personnel", beforeAgency, [&] { return add->agency; }, "BI", "BIA", [&] { return add->remarks; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.typed);
        QWidget* window = c.box()->window();
        if (window == &office) office.cmdAE_Click(0);
        showActive(window);
        forms::DataCombo* box = c.box();
        box->setText(QString());
        c.before()->setFocus();
        pressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box) << "Tab reaches the box";
        typeKeys(c.typed);
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Tab closes the list";
        EXPECT_EQ(QApplication::focusWidget(), c.after()) << "Tab moves on to the next box";
        EXPECT_EQ(box->text(), c.kept);
        // The next keys go to the next box, not into the list.
        if (auto* next = qobject_cast<forms::MaskedEdit*>(c.after())) {
            typeKeys("83702");
            EXPECT_TRUE(next->text().startsWith("83702")) << next->text().toStdString();
        }
        EXPECT_EQ(box->text(), c.kept);
    }
}

// The office typed as a user types it is saved with the state typed; with the zip left empty
// the save says so, keeps the typing and puts the focus on the zip. The legacy file keeps no
// offices: its save says so first.
TEST_P(LookupKeys, OfficeSaveTakesTheStateTypedAndRefusesAnEmptyZip) {
    contracts::frmAdminOffice office;
    office.tbFormOpen();
    office.cmdAE_Click(0);
    showActive(&office);
    auto* save = office.findChild<QPushButton*>("cmdSave");
    auto* zip = office.findChild<forms::MaskedEdit*>("mskOffice(4)");
    testsupport::TestDialogScript script;
    // Name, address 1, address 2 (left empty), city, state; then the zip left empty.
    typeKeys("BOISE OFFICE");
    pressKey(Qt::Key_Tab);
    typeKeys("3833 S DEVELOPMENT");
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Tab);
    typeKeys("BOISE");
    pressKey(Qt::Key_Tab);
    typeKeys("ID");
    pressKey(Qt::Key_Tab);
    script.answer(forms::Answer::OK);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(script.shown().size(), 1u);
    if (legacy()) {
        // Nothing can be stored there: said first, the typing kept.
        EXPECT_TRUE(script.last().text.startsWith("Payment offices are kept only on a server database."));
        EXPECT_EQ(scalar("SELECT count(*) FROM AdminOffice"), "0");
        EXPECT_EQ(office.findChild<forms::DataCombo*>("dbcState")->text(), "ID");
        return;
    }
    EXPECT_EQ(script.last().text, "Please enter the Zip.");
    EXPECT_EQ(QApplication::focusWidget(), zip);
    EXPECT_EQ(scalar("SELECT count(*) FROM AdminOffice"), "0");
    EXPECT_EQ(office.findChild<forms::DataCombo*>("dbcState")->text(), "ID");

    typeKeys("83705");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(scalar("SELECT State FROM AdminOffice WHERE Name = 'BOISE OFFICE' AND City = 'BOISE'"), "ID");
    EXPECT_TRUE(scalar("SELECT Zip FROM AdminOffice WHERE Name = 'BOISE OFFICE'").startsWith("83705"));
}

// Ctrl+A in a lookup box that holds an entry selects it, and what is typed next replaces it.
TEST_P(LookupKeys, CtrlASelectsTheEntryForTheTypingThatReplacesIt) {
    contracts::frmAdminOffice office;
    office.tbFormOpen();
    office.cmdAE_Click(0);
    frmPersonnel personnel;
    personnel.tbFormOpen();
    struct Case {
        QWidget* window;
        forms::DataCombo* box;
        const char *held, *typed, *kept;
    };
    const Case cases[] = {
        {&office, office.findChild<forms::DataCombo*>("dbcState"), "CA", "ID", "ID"},
        {&personnel, personnel.entry(0)->agency, "USFS", "BL", "BLM"},
    };
    for (const bool ctrlUpFirst : {false, true}) // a quick hand lets Ctrl go before the A
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (ctrlUpFirst ? " Ctrl up first" : ""));
            showActive(c.window);
            c.box->setText(QString::fromLatin1(c.held));
            c.box->setFocus();
            c.box->lineEdit()->setCursorPosition(1);
            if (ctrlUpFirst) {
                QWindow* window = testsupport::keyboardWindow();
                QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
                QTest::keyPress(window, Qt::Key_A, Qt::ControlModifier);
                QTest::keyRelease(window, Qt::Key_Control, Qt::NoModifier);
                QTest::keyRelease(window, Qt::Key_A, Qt::NoModifier);
            } else {
                pressKey(Qt::Key_A, Qt::ControlModifier);
            }
            typeKeys(c.typed);
            pressKey(Qt::Key_Tab);
            EXPECT_EQ(c.box->text().toStdString(), c.kept);
        }
}

// An address typed box after box with Tab, as a clerk types it, lands each part in its own box:
// the state after the city, the zip after the state, the phone after the zip.
TEST_P(LookupKeys, AnAddressTypedWithTabLandsInTheBoxesInTheOrderShown) {
    frmPersonnel personnel;
    personnel.tbFormOpen();
    frmCrews crews;
    crews.tbFormOpen();
    contracts::frmContracts contractsWindow;
    contractsWindow.tbFormOpen();
    const auto contractor = [&](int i) {
        return contractsWindow.findChild<forms::MaskedEdit*>(QStringLiteral("mskContractor(%1)").arg(i));
    };
    struct Case {
        const char* window;
        std::function<QWidget*()> open; // shows the page and gives the first box
        std::vector<std::pair<const char*, std::function<QString()>>> typed; // what, and where it shows
    };
    // The add page of the personnel screen and the crews' member-add page share their names.
    const auto entryCase = [&](const char* window, QWidget* w, std::function<void()> show) {
        const auto box = [w](int i) {
            return w->findChild<forms::MaskedEdit*>(QStringLiteral("mskPersAddress(%1)").arg(i));
        };
        return Case{window,
                    [=] {
                        show();
                        w->findChild<QTabWidget*>("tabPersDetail(0)")->setCurrentIndex(1);
                        return static_cast<QWidget*>(box(0));
                    },
                    {{"1 MAIN ST", [=] { return box(0)->text(); }},
                     {"", [=] { return box(1)->text(); }},
                     {"SACRAMENTO", [=] { return box(2)->text(); }},
                     {"CA", [=] { return w->findChild<forms::DataCombo*>("dbcState(0)")->text(); }},
                     {"95814", [=] { return box(3)->text().left(5); }},
                     {"9165551212", [=] { return box(4)->text(); }}}};
    };
    const Case cases[] = {
        entryCase("personnel add", &personnel, [] {}),
        entryCase("crew member add", &crews, [&] { crews.showEntryPage(1); }),
        {"contractor add",
         [&] { return static_cast<QWidget*>(contractor(0)); },
         {{"ACME FIRE", [&] { return contractor(0)->text(); }},
          {"123456789", [&] { return contractor(1)->text(); }},
          {"9 OAK RD", [&] { return contractor(2)->text(); }},
          {"REDDING", [&] { return contractor(3)->text(); }},
          {"CA", [&] { return contractsWindow.findChild<forms::DataCombo*>("dbcState(0)")->text(); }},
          {"96001", [&] { return contractor(4)->text().left(5); }},
          {"5305551212", [&] { return contractor(5)->text(); }}}},
    };
    const QMap<QString, QString> shownAs{{"9165551212", "(916) 555-1212"}, {"5305551212", "(530) 555-1212"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* first = c.open();
        showActive(first->window());
        first->setFocus();
        for (const auto& [text, shown] : c.typed) {
            typeKeys(QString::fromLatin1(text));
            pressKey(Qt::Key_Tab);
        }
        for (const auto& [text, shown] : c.typed)
            EXPECT_EQ(shown().toStdString(),
                      shownAs.value(QString::fromLatin1(text), QString::fromLatin1(text)).toStdString())
                << text;
    }
}

// The contracts window's resource list, opened with the mouse on its page, shows the resource's
// names and numbers and no key (its EquipmentID column showed beside them).
TEST_P(LookupKeys, TheContractedResourceListShowsNoKey) {
    exec("INSERT INTO Contractor (ContractorID, IncidentID, ContractorName, ContractorNum) VALUES "
         "(1, 1, 'ABC HAULING', '12-3456789')");
    exec("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum) VALUES (5, 1, 'AG-1')");
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, AgencyCode, "
         "AgreementID, AccountingID, ContractedResource, ParentID) VALUES "
         "(300, 1, 'WT-ABC HAULING', 'E-3', 'EQPX', 'C', 'USFS', 5, 10, 1, 0)");
    exec("INSERT INTO Equipment (EquipmentID, ResourceID, AgreementID, AccountingID, UniqueEquipmentName) "
         "VALUES (400, 300, 5, 10, 'TENDER 1')");
    contracts::frmContracts window;
    window.tbFormOpen();
    showActive(&window);
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("tabAE(0)"));
    ASSERT_NE(pages, nullptr);
    QTabBar* tabs = pages->tabBar();
    testsupport::clickAt(tabs, tabs->tabRect(2).center());
    ASSERT_EQ(pages->currentIndex(), 2);
    auto* resources = window.findChild<forms::DataCombo*>(QStringLiteral("dbcSelect(2)"));
    ASSERT_NE(resources, nullptr);
    ASSERT_EQ(resources->list()->rowCount(), 1);
    testsupport::clickComboArrow(resources);
    ASSERT_TRUE(QTest::qWaitFor([&] { return resources->list()->isVisible(); }, 2000))
        << "the list did not open";
    QStringList shown;
    for (int i = 0; i < resources->list()->columnCount(); ++i)
        if (!resources->list()->isColumnHidden(i) && resources->list()->columnWidth(i) > 0)
            shown << resources->list()->column(i)->caption();
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(shown.join(QStringLiteral(", ")).toStdString(),
              "Contractor, Agreement, Kind, Status, Unique Name, Request Number");
}

// Members added to a crew one after the other by keys alone: each save says the member was
// stored, and the next member is entered under the crew's request number without retyping it.
TEST_P(LookupKeys, CrewMembersAddedOneAfterTheOtherKeepTheCrewsRequestNumber) {
    frmCrews crews;
    crews.tbFormOpen();
    crews.showEntryPage(1);
    showActive(&crews);
    const auto box = [&crews](const char* name) { return crews.findChild<forms::MaskedEdit*>(name); };
    forms::MaskedEdit* lastName = box("mskPersonnel(2)");
    forms::MaskedEdit* requestNumber = box("mskCrew(4)");
    ASSERT_EQ(requestNumber->text(), "C-7");
    auto* save = crews.findChild<QPushButton*>(QStringLiteral("cmdSave(1)"));
    auto* type = crews.findChild<QComboBox*>(QStringLiteral("cboAD(0)"));
    for (const char* last : {"CARTER", "DIAZ"}) {
        SCOPED_TRACE(last);
        lastName->setFocus();
        typeKeys(QString::fromLatin1(last));
        box("mskPersonnel(0)")->setFocus();
        typeKeys("DAN");
        type->setFocus();
        type->setCurrentText(QStringLiteral("FED"));
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        save->setFocus();
        pressKey(Qt::Key_Space);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "Data Saved");
        EXPECT_EQ(scalar("SELECT RequestNumber FROM Persons WHERE LastName = ?", {QString::fromLatin1(last)}),
                  "C-7");
        EXPECT_EQ(lastName->text(), "");
        EXPECT_EQ(requestNumber->text(), "C-7");
        EXPECT_EQ(QApplication::focusWidget(), lastName);
    }
}

CORVANE_BOTH_DIALECTS(LookupKeys);

} // namespace
