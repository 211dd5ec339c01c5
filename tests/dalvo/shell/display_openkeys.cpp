// Screens opened from the main window's menus by the keyboard alone, on the test's own X display:
// each takes the keys in the box a clerk starts in, not left on the main window where they go
// nowhere.

#include "dalvo/contracts/register.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/posting/frmdeductions.h"
#include "dalvo/posting/frmpost.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/mainwindow.h"
#include "platform/forms/controls.h"
#include "platform/forms/maskededit.h"
#include "tests/dalvo/personnel/personneldb.h"
#include "tests/dalvo/shell/closeroads.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <vector>

using namespace dalvo;
using testsupport::focusName;
using testsupport::pressKey;

namespace {

// The main window shown and the active one, as a clerk finds it.
bool showActive(frmMain& main) {
    main.show();
    QApplication::setActiveWindow(&main);
    return QTest::qWaitForWindowActive(&main);
}

class OpenKeys : public dalvo::test::PersonnelDb {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        dalvo::test::PersonnelDb::SetUp();
        if (HasFatalFailure()) return;
        for (LookupKind kind :
             {LookupKind::Incidents, LookupKind::Statuses, LookupKind::Kinds, LookupKind::AccountingCodes})
            LoadLookupArray(kind, lookupArray(kind), true);
        gIncidentRow = FindInLookupArray(lookupArray(LookupKind::Incidents), incIncidentID, 1);
        RegisterPersonnelForms();
        RegisterPostForms();
        RegisterDebitForms();
        RegisterContractForms();
    }
};

TEST_P(OpenKeys, AScreenOpenedFromTheMenuTakesTheKeysInItsFirstBox) {
    struct Case {
        Qt::Key menu;              // with Alt
        std::vector<Qt::Key> item; // the keys that choose the item
        const char* box;
    };
    const Case cases[] = {
        {Qt::Key_P, {Qt::Key_P}, "mskCrew(0)"},      // Personnel Add/Edit: Request Number
        {Qt::Key_P, {Qt::Key_C}, "mskCrew(0)"},      // Crews/ Operators Add/Edit: Request Number
        {Qt::Key_P, {Qt::Key_S}, "mskPersonnel(0)"}, // Personnel Search: Request#, not Clear
        {Qt::Key_O, {Qt::Key_P}, "dbcPersonnel"},    // Personnel Time: Select Personnel
        {Qt::Key_O, {Qt::Key_C}, "dbcCrew(0)"},      // Crews and Operators Time: Req #
        // Contracts Time and the Debits pages: their list, not "Use Enter Key as Tab".
        {Qt::Key_O, {Qt::Key_O}, "dbcContractor(0)"},
        {Qt::Key_P, {Qt::Key_D}, "dbcPersReqNum"},
        {Qt::Key_C, {Qt::Key_D}, "dbcContractors(0)"},
        {Qt::Key_I, {Qt::Key_A}, "mskIncident(0)"}, // Incident Add/Edit: Incident Name
        // Incident Accounts, which has no letter: its Add button keeps the keys, Space adds.
        {Qt::Key_I, {Qt::Key_Up, Qt::Key_Return}, "cmdAE(0)"},
    };
    frmMain main;
    ASSERT_TRUE(showActive(main));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        pressKey(c.menu, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        for (Qt::Key key : c.item)
            pressKey(key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !main.area()->subWindowList().isEmpty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(focusName(), c.box);
        main.CloseChildForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A page of Post Time or Debits chosen by its tab takes the keys in its first box: they were left
// on "Use Enter Key as Tab", where a clerk's typing goes nowhere.
TEST_P(OpenKeys, APageChosenByItsTabTakesTheKeysInItsFirstBox) {
    const struct {
        const char* screen;
        const char* pages;
        int page;
        const char* box;
    } cases[] = {
        {"Post", "tabPosting", 2, "dbcContractor(0)"},   {"Post", "tabPosting", 1, "dbcCrew(0)"},
        {"Post", "tabPosting", 0, "dbcPersonnel"},       {"Deductions", "TabDebits", 1, "dbcContractors(0)"},
        {"Deductions", "TabDebits", 0, "dbcPersReqNum"},
    };
    frmMain main;
    ASSERT_TRUE(showActive(main));
    QString shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " page " + std::to_string(c.page));
        if (shown != QLatin1String(c.screen)) {
            main.OpenForm(QLatin1String(c.screen), true, 0);
            shown = QLatin1String(c.screen);
        }
        auto* pages = main.area()->findChild<QTabWidget*>(QLatin1String(c.pages));
        ASSERT_NE(pages, nullptr);
        QTabBar* bar = pages->tabBar();
        // From another page, as a clerk comes to it.
        if (pages->currentIndex() == c.page) {
            testsupport::clickAt(bar, bar->tabRect(c.page == 0 ? 1 : 0).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() != c.page; }));
        }
        testsupport::clickAt(bar, bar->tabRect(c.page).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() == c.page; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(focusName(), c.box);
    }
    main.CloseChildForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Alt and a menu's letter opens that menu though a page of the screen has the same letter: on the
// Debits screen Alt+P the Personnel menu and Alt+C the Contracts menu, each pressed twice, the page
// shown left as it was.
TEST_P(OpenKeys, AMenusLetterOpensTheMenuOverAPageOfTheSameLetter) {
    frmMain main;
    ASSERT_TRUE(showActive(main));
    pressKey(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    pressKey(Qt::Key_D);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.area()->subWindowList().isEmpty(); }));
    auto* pages = main.area()->findChild<QTabWidget*>(QStringLiteral("TabDebits"));
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&main] {
        return main.area()->activeSubWindow() &&
               main.area()->activeSubWindow()->isAncestorOf(QApplication::focusWidget());
    })) << focusName();
    const int page = pages->currentIndex();
    const struct {
        Qt::Key letter;
        const char* menu;
    } cases[] = {{Qt::Key_P, "mnuPersonnel"}, {Qt::Key_C, "mnuContracts"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        for (int round = 0; round < 2; ++round) {
            pressKey(c.letter, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&c] {
                QWidget* menu = QApplication::activePopupWidget();
                return menu && menu->objectName() == QLatin1String(c.menu);
            })) << "press "
                << round + 1 << ": no menu opened";
            EXPECT_EQ(pages->currentIndex(), page) << "press " << round + 1 << " turned the page";
            for (int i = 0; i < 3 && (QApplication::activePopupWidget() || main.menuBar()->activeAction());
                 ++i)
                pressKey(Qt::Key_Escape);
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        }
    }
    main.CloseChildForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A contractor typed on the Contracts screen's Add tab and not saved is asked about once however
// the screen is closed: Yes saves it once and closes, No closes with nothing stored, Cancel and
// Escape keep the screen with the typing. A contractor only picked and looked at asks nothing.
TEST_P(OpenKeys, ClosingContractsWithAContractorTypedAsksOnceHoweverItCloses) {
    const auto stored = [this] {
        return scalar("SELECT COUNT(*) FROM Contractor WHERE ContractorName = 'SMOKEY LLC'").toInt();
    };
    // The main window shown and active, the Contracts screen opened from it.
    const auto openContracts = [](frmMain& main) -> QPointer<QWidget> {
        if (!showActive(main)) return nullptr;
        main.OpenForm(QStringLiteral("Con"), true, 0);
        return FindLoadedForm(QStringLiteral("frmContracts"));
    };
    for (const auto& road : dalvo::test::kCloseRoads)
        for (const auto& a : dalvo::test::kCloseAnswers) {
            SCOPED_TRACE(std::string(road.name) + ", " + a.answer.name);
            exec("DELETE FROM Contractor");
            frmMain main;
            QPointer<QWidget> screen = openContracts(main);
            ASSERT_FALSE(screen.isNull());
            auto* name = forms::arrayMember<QWidget>(screen, QStringLiteral("mskContractor"), 0);
            auto* number = forms::arrayMember<QWidget>(screen, QStringLiteral("mskContractor"), 1);
            ASSERT_TRUE(name && number);
            testsupport::clickAt(name);
            testsupport::typeKeys("SMOKEY LLC");
            testsupport::clickAt(number);
            testsupport::typeKeys("333333333");
            const QStringList asked = dalvo::test::askedOnClose([&] { road.close(main); }, a.answer);
            EXPECT_EQ(asked, QStringList{"Do you want to save the changes you made before closing?"});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(screen.isNull(), a.closes);
            EXPECT_EQ(stored(), a.saves ? 1 : 0);
            if (!a.closes && !screen.isNull()) {
                EXPECT_EQ(
                    forms::arrayMember<forms::MaskedEdit>(screen, QStringLiteral("mskContractor"), 0)->text(),
                    "SMOKEY LLC");
                EXPECT_EQ(
                    dalvo::test::askedOnClose([&] { main.CloseChildForms(); }, {"No", Qt::Key_unknown, "No"})
                        .size(),
                    1);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    // The contractor saved above, picked and its page looked at: nothing typed, nothing asked.
    exec("INSERT INTO Contractor (ContractorID, IncidentID, ContractorName, ContractorNum) VALUES "
         "(7, 1, 'SMOKEY LLC', '33-3333333')");
    frmMain main;
    QPointer<QWidget> screen = openContracts(main);
    ASSERT_FALSE(screen.isNull());
    auto* contractor = forms::arrayMember<QComboBox>(screen, QStringLiteral("dbcSelect"), 0);
    ASSERT_NE(contractor, nullptr);
    testsupport::pickFromOpenList(contractor, QStringLiteral("SMOKEY LLC"));
    EXPECT_EQ(forms::arrayMember<forms::MaskedEdit>(screen, QStringLiteral("mskContractor"), 6)->text(),
              "SMOKEY LLC");
    const QStringList asked = dalvo::test::askedOnClose([] { pressKey(Qt::Key_F4, Qt::ControlModifier); },
                                                        {"Escape", Qt::Key_Escape});
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" / ").toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

// Typing on two screens, Contracts and then Personnel opened beside it (as a card swiped opens
// it), and the program closed: both are asked before either closes, so Escape at the second keeps
// both with their typing, the first, answered No, too (it had closed at the No).
TEST_P(OpenKeys, ClosingTheProgramAsksEveryScreenBeforeAnyCloses) {
    frmMain main;
    ASSERT_TRUE(showActive(main));
    main.OpenForm(QStringLiteral("Con"), true, 0);
    const QPointer<QWidget> contracts = FindLoadedForm(QStringLiteral("frmContracts"));
    ASSERT_FALSE(contracts.isNull());
    auto* contractor = forms::arrayMember<forms::MaskedEdit>(contracts, QStringLiteral("mskContractor"), 0);
    testsupport::clickAt(contractor);
    testsupport::typeKeys("SMOKEY LLC");
    main.OpenForm(QStringLiteral("Per"), false, 0);
    const QPointer<QWidget> personnel = FindLoadedForm(QStringLiteral("frmPersonnel"));
    ASSERT_FALSE(personnel.isNull());
    ASSERT_EQ(main.area()->subWindowList().size(), 2);
    auto* remarks = forms::arrayMember<forms::MaskedEdit>(personnel, QStringLiteral("mskRemarks"), 0);
    testsupport::clickAt(remarks);
    testsupport::typeKeys("CARD");

    QStringList asked;
    QList<qsizetype> screens;
    {
        testsupport::AnswerBoxes boxes(
            QList<testsupport::BoxAnswer>{{"No", Qt::Key_unknown, "No"}, {"Escape", Qt::Key_Escape}});
        boxes.atEach = [&] { screens << main.area()->subWindowList().size(); };
        testsupport::clickMenu(main.menuBar(), {"File", "Exit"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 2; })) << boxes.texts.size();
        asked = boxes.texts;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(asked,
              QStringList(2, QStringLiteral("Do you want to save the changes you made before closing?")));
    EXPECT_EQ(screens, (QList<qsizetype>{2, 2})) << "a screen closed before the second question";
    EXPECT_TRUE(main.isVisible());
    ASSERT_FALSE(contracts.isNull());
    ASSERT_FALSE(personnel.isNull());
    EXPECT_EQ(contractor->text(), "SMOKEY LLC");
    EXPECT_EQ(remarks->text(), "CARD");

    // No to both closes both.
    EXPECT_EQ(
        dalvo::test::askedOnClose([&] { main.CloseChildForms(); }, {"No", Qt::Key_unknown, "No"}).size(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(contracts.isNull());
    EXPECT_TRUE(personnel.isNull());
}

} // namespace

CORVANE_BOTH_DIALECTS(OpenKeys);
