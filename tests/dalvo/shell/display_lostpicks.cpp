// Picks and openings the program cannot read for, as a clerk meets them on the test's own X
// display: the server really stopped, or a statement refused, each pick made through the open
// list with the mouse and each box answered by a key. The window says why in one box and shows
// what it showed before the pick; the server back, the same pick shows what was picked.

#include "corvane/security.h"
#include "dalvo/contracts/register.h"
#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/frmpersonnel.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/posting/frmdeductions.h"
#include "dalvo/posting/frmpost.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/screenkeys.h"
#include "dalvo/shell/startup.h"
#include "platform/ado/connection.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "tests/corvane/privateserver.h"
#include "tests/dalvo/shell/closeroads.h"
#include "tests/dalvo/shell/ownsettings.h"
#include "tests/support/lostsweep.h"
#include "tests/support/userkeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace dalvo;

namespace {

// Incident 2 with two codes; contractor ACME (agreements A-1 from 8/1/2024 at the Boise office, and
// A-3) with water tender WT-1 (E-12, hourly) and dozer DZ-1 (E-13, daily), WT-1 invoiced to
// 8/10/2024; ENGINE 6 (E-6) checked in under no agreement; contractor CREWCO with A-2.
const QString kRows = QStringLiteral(
    "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES (2, 'ALDER CREEK', "
    "'CA-KNF-002', '2024-08-01'); "
    "INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, agencycode, incidentdefault) "
    "VALUES (20, 2, 'Q2CD34', 'USFS', 1), (21, 2, 'Q2CD35', 'BLM', 0); "
    "INSERT INTO adminoffice (adminofficeid, name, city) VALUES (1, 'BOISE OFFICE', 'BOISE'), "
    "(2, 'REDDING OFFICE', 'REDDING'); "
    "INSERT INTO contractor (contractorid, incidentid, contractorname, contractornum) VALUES "
    "(1, 2, 'ACME', '11-1111111'), (2, 2, 'CREWCO', '22-2222222'); "
    "INSERT INTO agreement (agreementid, contractorid, agreementnum, begindt, adminofficeid) VALUES "
    "(1, 1, 'A-1', '2024-08-01', 1), (2, 2, 'A-2', NULL, NULL), (3, 1, 'A-3', '2024-08-03', 2); "
    "INSERT INTO resources (resourceid, incidentid, name, requestnumber, kindcode, collection, status, "
    "parentid, accountingid, agreementid, numberpersonnel, contractedresource, assigndate) VALUES "
    "(300, 2, 'WATER TENDER', 'E-12', 'WAT1', 0, 'C', 0, 20, 1, 1, 1, '2024-08-02'), "
    "(301, 2, 'DOZER', 'E-13', 'DOZ1', 0, 'C', 0, 20, 1, 1, 1, '2024-08-02'), "
    "(310, 2, 'ENGINE 6', 'E-6', 'ENG6', 0, 'C', 0, 20, 0, 1, 1, NULL); "
    "INSERT INTO equipment (equipmentid, resourceid, agreementid, uniqueequipmentname, accountingid) VALUES "
    "(500, 300, 1, 'WT-1', 20), (501, 301, 1, 'DZ-1', 20); "
    "INSERT INTO unitofmeasure (unitofmeasureid, equipmentid, resourceid, \"primary\", ratetype, rate, "
    "guaranteeamt) VALUES (600, 500, 300, 1, 'Hourly', 50, 400), (601, 501, 301, 1, 'Daily', 900, 0); "
    "INSERT INTO equipinvoices (equipinvoiceid, firstdate, lastdate, equipmentid, invoicenumber, "
    "invoicesuffix, amount, del) VALUES (1, '2024-08-02', '2024-08-10', 500, 'E-12-1', 'O', 400, 0)");

class LostPicks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        ResetGlobals();
        corvane::Security().CloseDBConn();
        RegisterContractForms();
        RegisterPostForms();
        RegisterDebitForms();
        RegisterPersonnelForms();
        m_own = std::make_unique<corvanetest::PrivateServer>("EMBERS\\CORVANE", "embers");
        ASSERT_TRUE(m_own->ok());
        run(kRows);
        dalvo::test::writeSetting("Server", m_own->name());
        dalvo::test::writeSetting("Database", "embers");
        dalvo::test::writeSetting("Incident", "2");
        main = StartDalvo({});
        ASSERT_NE(main, nullptr);
        main->resize(1260, 760);
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override {
        if (!serverUp) startServer();
        // What a test left typed is dropped without a box.
        forms::DialogScript quiet([](const QString&) {});
        quiet.allowUnused();
        main.reset();
        corvane::Security().CloseDBConn();
        ResetGlobals();
    }

    // As the server's administrator.
    void run(const QString& sql) {
        QString error;
        ASSERT_TRUE(m_own->server().execute("embers", sql, &error)) << error.toStdString();
    }
    // Whether the condition holds in the database, as its administrator reads it.
    bool holds(const QString& condition) {
        return m_own->server().execute(
            "embers", QStringLiteral("DO $$ BEGIN IF NOT (%1) THEN RAISE EXCEPTION 'no'; END IF; END $$")
                          .arg(condition));
    }
    void stopServer() {
        QString error;
        ASSERT_TRUE(m_own->server().stop(&error)) << error.toStdString();
        serverUp = false;
    }
    void startServer() {
        QString error;
        ASSERT_TRUE(m_own->server().ensureRunning(&error)) << error.toStdString();
        serverUp = true;
    }

    QWidget* open(const char* key, int tab) {
        main->OpenForm(QLatin1String(key), true, tab);
        QWidget* window = FindLoadedForm(ScreenForKey(QLatin1String(key))->form);
        EXPECT_NE(window, nullptr) << key;
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        QApplication::processEvents();
        return window;
    }

    static void pickFromList(forms::DataCombo* combo, const char* text) {
        ASSERT_NE(combo, nullptr);
        testsupport::pickFromOpenList(combo, QLatin1String(text));
    }

    // Contracts' contractor, agreement and resource picked in turn, as far as given.
    static void pickOnContracts(QWidget* w, std::initializer_list<const char*> picks) {
        const char* boxes[] = {"dbcSelect(0)", "dbcSelect(1)", "dbcSelect(2)"};
        const char* const* box = boxes;
        for (const char* pick : picks)
            ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, *box++), pick));
    }

    template <class T = forms::DataCombo> static T* child(QWidget* window, const char* name) {
        T* w = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The one box the press gave, naming why; nothing else. A lost link is told in words: no
    // error number, no routine's name over it.
    void expectToldOnce(const char* why) {
        ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(told.front().contains(QLatin1String(why))) << told.front().toStdString();
        if (ado::namesLostLink(told.front())) {
            EXPECT_TRUE(told.front().startsWith(QLatin1String("The connection to the server ")))
                << told.front().toStdString();
            EXPECT_FALSE(boxes.titles.front().contains(QLatin1String("Error")))
                << boxes.titles.front().toStdString();
        }
        told.clear();
        boxes.titles.clear();
    }

    dalvo::test::OwnSettingsFolder folder;
    std::unique_ptr<corvanetest::PrivateServer> m_own;
    bool serverUp = true;
    // Every box answered with Enter as it opens, as the clerk answers it.
    testsupport::AnswerBoxes boxes{{"Enter", Qt::Key_Return}};
    QStringList& told = boxes.texts;
    std::unique_ptr<frmMain> main;
};

// Contracts with ACME and its A-1 chosen: ENGINE 6, checked in under no agreement, picked under
// Unique Name as the server stops. One box; the box, the pages and the rate grid stay as they
// were (the page showed the engine over an empty rate grid, and a save of it was refused). Back,
// the same pick shows the engine on the Edit tab under ACME and A-1, and its rate typed is saved.
TEST_F(LostPicks, AnEnginePickedOnContractsAsTheServerStopsLeavesThePageAsItWas) {
    QWidget* w = open("Contractor", 0);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickOnContracts(w, {"ACME", "A-1", "DZ-1"}));
    ASSERT_EQ(child<forms::MaskedEdit>(w, "mskEquipment(12)")->text(), "DZ-1");
    const QStringList shown = testsupport::shownState(w);

    stopServer();
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcSelect(2)"), "ENGINE 6"));
    expectToldOnce("lost");
    EXPECT_EQ(testsupport::shownState(w), shown)
        << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();
    EXPECT_EQ(gEquipmentID, 501);

    startServer();
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcSelect(2)"), "ENGINE 6"));
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(child<forms::MaskedEdit>(w, "mskEquipment(10)")->text(), "E-6");
    EXPECT_EQ(child(w, "dbcSelect(0)")->text(), "ACME");
    EXPECT_EQ(child(w, "dbcSelect(1)")->text(), "A-1");
    EXPECT_EQ(child<QTabWidget>(w, "tabAE(3)")->currentIndex(), 1);
}

// Contracts with DZ-1 on the Edit tab: its daily rate of 900 typed over with 950 and left with Tab
// is asked about however the screen is closed (it closed without a word, the rate lost). Cancel
// keeps the screen and the rate; Yes stores it, once.
TEST_F(LostPicks, ARateTypedOnContractsIsAskedAboutHoweverTheScreenCloses) {
    QWidget* w = open("Contractor", 0);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickOnContracts(w, {"ACME", "A-1", "DZ-1"}));
    auto* lines = child<forms::Grid>(w, "dbgUOM(1)");
    ASSERT_EQ(lines->rowCount(), 1);
    testsupport::clickAt(lines->viewport(), lines->visualRect(lines->model()->index(0, 2)).center());
    testsupport::typeKeys(QStringLiteral("950"));
    testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(lines->cellText(0, 2).contains(QLatin1String("950"))) << lines->cellText(0, 2).toStdString();
    ASSERT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();

    QPointer<QWidget> screen = w;
    boxes.answerWith({"Cancel", Qt::Key_unknown, "Cancel"});
    for (const auto& road : dalvo::test::kCloseRoads) {
        SCOPED_TRACE(road.name);
        road.close(*main);
        QTest::qWait(300);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(told, QStringList{"Do you want to save the changes you made before closing?"});
        told.clear();
        ASSERT_FALSE(screen.isNull());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(lines->cellText(0, 2).contains(QLatin1String("950")))
            << lines->cellText(0, 2).toStdString();
    }
    EXPECT_TRUE(holds("(SELECT rate FROM unitofmeasure WHERE unitofmeasureid = 601) = 900"));

    // Yes, and Yes to the resource's own question.
    boxes.answerWith({"Enter", Qt::Key_Return});
    testsupport::pressKey(Qt::Key_F4, Qt::ControlModifier);
    QTest::qWait(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(told.size(), 2) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(told.front(), "Do you want to save the changes you made before closing?");
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(holds("(SELECT count(*) FROM unitofmeasure WHERE equipmentid = 501) = 1"));
    EXPECT_TRUE(holds("(SELECT rate FROM unitofmeasure WHERE equipmentid = 501) = 950"));
}

// The Incidents screen's name added to on the Edit tab and left with Tab while its look for
// another incident of that name cannot be made: the server stopped, or the right to read the
// incidents revoked. One box says why (nothing was said); the name stays as typed. The server back,
// the same Tab says nothing.
TEST_F(LostPicks, AnIncidentNameLeftWhenItCannotBeLookedForIsToldInOneBox) {
    QWidget* w = open("Inc", 1);
    ASSERT_NE(w, nullptr);
    auto* name = child<forms::MaskedEdit>(w, "mskIncident(10)");
    ASSERT_EQ(name->text(), "ALDER CREEK");
    const struct {
        const char* cause;
        std::function<void()> fail, mend;
        const char* told;
    } cases[] = {
        {"the server stopped", [this] { stopServer(); }, [this] { startServer(); }, "lost"},
        {"the right revoked", [this] { run(QStringLiteral("REVOKE SELECT ON incidents FROM qdalvapp")); },
         [this] { run(QStringLiteral("GRANT SELECT ON incidents TO qdalvapp")); },
         "refused the last action: the login this program uses has no right"},
    };
    QString typed = name->text();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        testsupport::clickAt(name);
        ASSERT_TRUE(QTest::qWaitFor([name] { return QApplication::focusWidget() == name; }));
        testsupport::pressKey(Qt::Key_End);
        testsupport::typeKeys(QStringLiteral(" w"));
        typed += QStringLiteral(" W");
        ASSERT_NO_FATAL_FAILURE(c.fail());
        testsupport::pressKey(Qt::Key_Tab);
        QTest::qWait(200);
        QApplication::processEvents();
        expectToldOnce(c.told);
        EXPECT_EQ(name->text(), typed);
        ASSERT_NO_FATAL_FAILURE(c.mend());
        testsupport::clickAt(name);
        ASSERT_TRUE(QTest::qWaitFor([name] { return QApplication::focusWidget() == name; }));
        testsupport::pressKey(Qt::Key_Tab);
        QTest::qWait(200);
        EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(name->text(), typed);
        told.clear();
    }
}

// Post Time's equipment tab showing DZ-1 (E-13): WT-1 picked in the name box as the server stops.
// One box; both boxes, the equipment the posting goes to and its rates stay DZ-1's (the Req # box
// showed E-12 and gEquipmentID was WT-1's over DZ-1's rates), and the keys stay in the name box
// (the box opening over it sent them to the Daily option).
TEST_F(LostPicks, AnEquipmentPickedOnPostTimeAsTheServerStopsLeavesBothBoxesOnTheOneShown) {
    QWidget* w = open("Post", 2);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcContractor(0)"), "ACME"));
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcEquipment(0)"), "DZ-1"));
    ASSERT_EQ(child(w, "dbcEquipment(1)")->text(), "E-13");
    ASSERT_EQ(gEquipmentID, 501);
    const QStringList shown = testsupport::shownState(w);

    stopServer();
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcEquipment(0)"), "WT-1"));
    expectToldOnce("lost");
    EXPECT_EQ(child(w, "dbcEquipment(0)")->text(), "DZ-1");
    EXPECT_EQ(child(w, "dbcEquipment(1)")->text(), "E-13");
    EXPECT_EQ(gEquipmentID, 501);
    // The box closed gives the focus back to the box picked: it is not left, nor entered again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == child(w, "dbcEquipment(0)"); }))
        << testsupport::focusName();
    EXPECT_EQ(testsupport::shownState(w), shown)
        << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();

    startServer();
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcEquipment(0)"), "WT-1"));
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(child(w, "dbcEquipment(1)")->text(), "E-12");
    EXPECT_EQ(gEquipmentID, 500);
}

// Post Time's equipment page with DZ-1 picked and nothing typed closes by Ctrl+F4 without a
// question (its boxes, laid out for the daily rate with their defaults, were taken for typing); a
// start date typed there is asked about.
TEST_F(LostPicks, PostTimesEquipmentPageAsksOnlyAboutWhatWasTyped) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a start date typed" : "nothing typed");
        QPointer<QWidget> w = open("Post", 2);
        ASSERT_FALSE(w.isNull());
        ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcContractor(0)"), "ACME"));
        ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcEquipment(0)"), "DZ-1"));
        ASSERT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        if (typed) {
            auto* start = child<forms::MaskedEdit>(w, "mskPostEquipPost(0)");
            testsupport::clickAt(start);
            ASSERT_TRUE(QTest::qWaitFor([start] { return QApplication::focusWidget() == start; }));
            testsupport::typeKeys(QStringLiteral("08052024"));
        }
        testsupport::pressKey(Qt::Key_F4, Qt::ControlModifier);
        QTest::qWait(500);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!typed) {
            EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
            EXPECT_TRUE(w.isNull());
        } else {
            ASSERT_FALSE(told.isEmpty());
            EXPECT_EQ(told.front(), "Do you want to save the changes you made before closing?");
        }
        told.clear();
        boxes.titles.clear();
    }
}

// Post Time's equipment page with DZ-1 picked (hired 8/2/2024 on an incident from 8/1/2024): a start
// date before both is said about, once, each time the clerk leaves its box, by Tab or by a click
// in the grid, and the box emptied for a date again. Typed and the screen closed (Ctrl+F4, its
// close box, Alt+F4), only the typing is asked about, Escape keeping it and No closing the screen
// with no word of the date (its warnings came over the close question, and again as the screen
// closed).
TEST_F(LostPicks, AnEquipmentStartDateBeforeTheIncidentIsSaidOncePerLeave) {
    const QStringList warned{"Cannot have an activity date prior to INCIDENT START date!",
                             "Cannot have an activity date prior to RESOURCE HIRE date!"};
    const auto warnings = [&] {
        QStringList firstLines;
        for (const QString& text : told)
            firstLines << text.section(QLatin1Char('\r'), 0, 0);
        told.clear();
        boxes.titles.clear();
        return firstLines;
    };
    const auto typeEarlyDate = [&](QWidget* w) {
        auto* start = child<forms::MaskedEdit>(w, "mskPostEquipPost(0)");
        testsupport::clickAt(start);
        EXPECT_TRUE(QTest::qWaitFor([start] { return QApplication::focusWidget() == start; }))
            << testsupport::focusName();
        testsupport::pressKey(Qt::Key_Home);
        testsupport::typeKeys(QStringLiteral("07302024"));
        EXPECT_EQ(start->text(), "07/30/2024");
        return start;
    };
    const auto openOnDZ1 = [&] {
        QPointer<QWidget> w = open("Post", 2);
        EXPECT_FALSE(w.isNull());
        if (w.isNull()) return w;
        pickFromList(child(w, "dbcContractor(0)"), "ACME");
        pickFromList(child(w, "dbcEquipment(0)"), "DZ-1");
        EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        return w;
    };

    QPointer<QWidget> w = openOnDZ1();
    ASSERT_FALSE(w.isNull());
    const struct {
        const char* name;
        std::function<void()> leave;
    } leaves[] = {
        {"Tab", [] { testsupport::pressKey(Qt::Key_Tab); }},
        {"a click in the grid", [&] { testsupport::clickAt(child<forms::Grid>(w, "dbgPostEquipment")); }},
    };
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.name);
        forms::MaskedEdit* start = typeEarlyDate(w);
        leave.leave();
        QTest::qWait(300);
        QApplication::processEvents();
        EXPECT_EQ(warnings(), warned);
        EXPECT_TRUE(QTest::qWaitFor([start] { return QApplication::focusWidget() == start; }))
            << testsupport::focusName();
        EXPECT_TRUE(start->isEmpty()) << start->text().toStdString();
    }
    delete w->parentWidget();
    QApplication::processEvents();

    for (const auto& road : dalvo::test::kCloseRoads) {
        if (road.name == std::string("File > Exit")) continue; // it closes the program too
        SCOPED_TRACE(road.name);
        w = openOnDZ1();
        ASSERT_FALSE(w.isNull());
        typeEarlyDate(w);
        told.clear();
        boxes.answerWith({"Escape", Qt::Key_Escape});
        road.close(*main);
        QTest::qWait(500);
        QApplication::processEvents();
        EXPECT_EQ(told, QStringList{"Do you want to save the changes you made before closing?"});
        told.clear();
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(child<forms::MaskedEdit>(w, "mskPostEquipPost(0)")->text(), "07/30/2024");
        boxes.answerWith({"No", Qt::Key_unknown, "No"});
        road.close(*main);
        QTest::qWait(500);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(told, QStringList{"Do you want to save the changes you made before closing?"});
        EXPECT_TRUE(w.isNull());
        boxes.answerWith({"Enter", Qt::Key_Return});
        told.clear();
        boxes.titles.clear();
    }
}

// A pick on a list box while the server stays stopped, pressed again and again as a clerk does:
// each pick says so in one box and leaves the window as it showed, the box on its row before
// (Debits' contractor and Contracts' equipment said nothing from the second pick on, and the
// pick stood over the page of the one before; the Roster's name box showed the crew picked by its
// request number over the members of the one shown). Back, the pick shows what was picked.
TEST_F(LostPicks, APickWhileTheServerStaysStoppedIsToldEachTimeAndUndone) {
    struct Pick {
        const char* list;
        const char* text;
    };
    const struct {
        const char* key;
        int tab;
        const char* rows;         // added before the window opens, when not null
        std::vector<Pick> before; // with the server there
        Pick stopped;
        const char* box; // shows the pick once the server is back
        const char* shows;
    } cases[] = {
        {"Deductions", 1, nullptr, {}, {"dbcContractors(0)", "ACME"}, "dbcContractors(0)", "ACME"},
        {"Contractor",
         0,
         nullptr,
         {{"dbcSelect(0)", "ACME"}, {"dbcSelect(1)", "A-1"}, {"dbcSelect(2)", "DZ-1"}},
         {"dbcSelect(2)", "WT-1"},
         "mskEquipment(12)",
         "WT-1"},
        {"Roster",
         0,
         "INSERT INTO resources (resourceid, incidentid, name, requestnumber, kindcode, collection, status, "
         "parentid, accountingid, numberpersonnel) VALUES (320, 2, 'ALDER CREW ONE', 'C-1', 'CRW1', 1, 'C', "
         "0, "
         "20, 20), (321, 2, 'ALDER CREW TWO', 'C-2', 'CRW1', 1, 'C', 0, 20, 20)",
         {},
         {"dbcResources(0)", "C-2"},
         "dbcResources(1)",
         "ALDER CREW TWO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopped.list);
        if (c.rows) {
            ASSERT_NO_FATAL_FAILURE(run(QLatin1String(c.rows)));
        }
        QWidget* w = open(c.key, c.tab);
        ASSERT_NE(w, nullptr);
        for (const Pick& p : c.before)
            ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, p.list), p.text));
        const QStringList shown = testsupport::shownState(w);
        stopServer();
        for (int press = 1; press <= 3; ++press) {
            SCOPED_TRACE(press);
            if (press == 2) {
                // Typed and left, as a clerk who knows the name picks it.
                forms::DataCombo* box = child(w, c.stopped.list);
                testsupport::clickAt(box->lineEdit());
                testsupport::pressKey(Qt::Key_End);
                testsupport::pressKey(Qt::Key_Home, Qt::ShiftModifier);
                testsupport::typeKeys(QLatin1String(c.stopped.text));
                testsupport::pressKey(Qt::Key_Tab);
                QApplication::processEvents();
            } else {
                ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, c.stopped.list), c.stopped.text));
            }
            ASSERT_NO_FATAL_FAILURE(expectToldOnce("EMBERS\\CORVANE"));
            EXPECT_EQ(testsupport::shownState(w), shown)
                << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();
        }
        startServer();
        ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, c.stopped.list), c.stopped.text));
        EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        auto* shows = w->findChild<QWidget*>(QLatin1String(c.box));
        ASSERT_NE(shows, nullptr);
        EXPECT_EQ(shows->property(qobject_cast<QComboBox*>(shows) ? "currentText" : "text").toString(),
                  QLatin1String(c.shows));
        delete w->parentWidget();
        QApplication::processEvents();
    }
}

// Equipment Search with a contractor's name begun in its first box, the server stopped: the list
// is searched as the clerk leaves the box, not as the window loses the keyboard to another (a
// box opened over it, another program: the search ran then, in no press of the clerk's, and
// told its failure or emptied the list). Refresh, and a row clicked, each say why and leave the
// list, its rows, the row chosen and the typing as they were.
TEST_F(LostPicks, EquipmentSearchAsTheServerStopsSearchesOnlyAtTheClerksPress) {
    QWidget* w = open("SearchEquip", 0);
    ASSERT_NE(w, nullptr);
    auto* grid = child<forms::Grid>(w, "dbgEquip");
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->rowCount(), 2);
    testsupport::clickAt(child<forms::MaskedEdit>(w, "mskEquip(0)"));
    testsupport::typeKeys("Z");
    const QStringList shown = testsupport::shownState(w);

    stopServer();
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // The clerk presses once the window manager has given the window back the keyboard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(main.get()); }, 15000));
    QApplication::processEvents();
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(testsupport::shownState(w), shown)
        << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();
    told.clear();

    const auto clickRow = [grid](int row) {
        testsupport::clickAt(grid->viewport(), grid->visualRect(grid->model()->index(row, 0)).center());
        QApplication::processEvents();
    };
    // Each press while the server stays stopped tries it once and says why in one box.
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"Refresh", [] { testsupport::pressKey(Qt::Key_F5); }},
        {"a row clicked", [&] { clickRow(1); }},
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        press();
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(expectToldOnce("EMBERS\\CORVANE"));
        EXPECT_EQ(testsupport::shownState(w), shown)
            << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();
    }
    // Refresh pressed at once after a row click whose box was answered, before the window manager
    // has given the window the keyboard back: the window system sends the key to the window under
    // the pointer, and it is a Refresh of its own (it went to the grid, and nothing was tried).
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        testsupport::clickAt(grid->viewport(), grid->visualRect(grid->model()->index(round % 2, 0)).center());
        ASSERT_NO_FATAL_FAILURE(expectToldOnce("EMBERS\\CORVANE"));
        QTest::keyClick(main->windowHandle(), Qt::Key_F5);
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(expectToldOnce("EMBERS\\CORVANE"));
        EXPECT_EQ(testsupport::shownState(w), shown)
            << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();
    }
    // Refresh held down until its box shows, the key let go over the box, then pressed again once
    // the box is answered: the second is a Refresh of its own (taken for the first, it did nothing).
    {
        QTimer letGo;
        QObject::connect(&letGo, &QTimer::timeout, [&letGo] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                letGo.stop();
                QTest::keyRelease(box->windowHandle(), Qt::Key_F5);
            }
        });
        letGo.start(1);
        QTest::keyPress(main->windowHandle(), Qt::Key_F5);
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(expectToldOnce("EMBERS\\CORVANE"));
        testsupport::pressKey(Qt::Key_F5);
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(expectToldOnce("EMBERS\\CORVANE"));
    }

    // Back: Refresh says nothing.
    startServer();
    testsupport::pressKey(Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
}

// Incident Accounts opened with the server stopped: one box, and the window says its codes could
// not be read rather than stand as an incident without codes. The server back, the clerk's next
// press (Add) reads them: both codes listed, and the new code is not made the default.
TEST_F(LostPicks, IncidentAccountsOpenedOnAStoppedServerSaysSoAndReadsAtTheNextPress) {
    stopServer();
    main->menuItem(QStringLiteral("mnuIncidentAccounts"))->trigger();
    QApplication::processEvents();
    expectToldOnce("lost");
    QWidget* w = FindLoadedForm(QStringLiteral("frmAccounts"));
    ASSERT_NE(w, nullptr);
    auto* unread = child<QLabel>(w, "lblUnread");
    ASSERT_NE(unread, nullptr);
    EXPECT_TRUE(unread->isVisible());
    EXPECT_EQ(child<forms::Grid>(w, "dbgAccounts")->rowCount(), 0);

    startServer();
    auto* add = child<QPushButton>(w, "cmdAE(0)");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(child<forms::Grid>(w, "dbgAccounts")->rowCount(), 2);
    EXPECT_FALSE(unread->isVisible());
    auto* makeDefault = child<QCheckBox>(w, "chkDefault");
    EXPECT_FALSE(makeDefault->isChecked());
    EXPECT_TRUE(makeDefault->isEnabled());
}

// A window opened from its menu while lists it reads are refused (a right revoked): one box says
// why, however many of its lists could not be read (they stood empty without a word, as if there
// were no times, special codes or statuses to pick).
TEST_F(LostPicks, AWindowOpenedWithItsListsRefusedSaysSoOnce) {
    const struct {
        QStringList menu;
        const char* refused;
    } cases[] = {
        {{"Posting", "Personnel Time"}, "l_time, l_premium"},
        {{"Personnel", "Personnel Search"}, "l_status"},
        {{"Contracts", "Equipment Search"}, "l_status"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu.join(QStringLiteral(" > ")).toStdString());
        run(QStringLiteral("REVOKE SELECT ON %1 FROM qdalvapp").arg(QLatin1String(c.refused)));
        ASSERT_NO_FATAL_FAILURE(testsupport::clickMenu(main->menuBar(), c.menu));
        QApplication::processEvents();
        expectToldOnce("refused the last action: the login this program uses has no right");
        told.clear();
        run(QStringLiteral("GRANT SELECT ON %1 TO qdalvapp").arg(QLatin1String(c.refused)));
    }
}

// A read refused for another cause than a lost link (a column gone, a right revoked) is no
// answer either: the agreement's own row unread leaves the agreement shown with its beginning date
// and office (they emptied without a word).
TEST_F(LostPicks, AnAgreementWhoseRowIsRefusedStaysAsShown) {
    QWidget* w = open("Contractor", 0);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickOnContracts(w, {"ACME", "A-1"}));
    ASSERT_EQ(child<forms::MaskedEdit>(w, "mskAgreement(9)")->text(), "08/01/2024");
    const QStringList shown = testsupport::shownState(w);

    run("ALTER TABLE agreement RENAME COLUMN begindt TO begindt_gone");
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcSelect(1)"), "A-3"));
    expectToldOnce("begindt");
    EXPECT_EQ(testsupport::shownState(w), shown)
        << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();

    run("ALTER TABLE agreement RENAME COLUMN begindt_gone TO begindt");
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcSelect(1)"), "A-3"));
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(child<forms::MaskedEdit>(w, "mskAgreement(9)")->text(), "08/03/2024");
    EXPECT_EQ(child(w, "dbcOffice(1)")->text(), "REDDING OFFICE");
}

// A contractor's EIN that cannot be looked for is not free: Save says why and stores nothing (the
// check passed, and a second contractor under ACME's EIN was stored).
TEST_F(LostPicks, AContractorWhoseNumberCannotBeCheckedIsNotSaved) {
    QWidget* w = open("Contractor", 0);
    ASSERT_NE(w, nullptr);
    run("REVOKE SELECT ON contractor FROM qdalvapp; "
        "GRANT SELECT (contractorid, incidentid, contractorname) ON contractor TO qdalvapp");
    QTest::mouseClick(child<forms::MaskedEdit>(w, "mskContractor(0)"), Qt::LeftButton);
    testsupport::typeKeys("NEWCO");
    testsupport::pressKey(Qt::Key_Tab);
    testsupport::typeKeys("11-1111111");
    QTest::mouseClick(child<QPushButton>(w, "cmdSave(0)"), Qt::LeftButton);
    QApplication::processEvents();
    expectToldOnce("refused the last action: the login this program uses has no right");
    EXPECT_TRUE(holds("NOT EXISTS (SELECT 1 FROM contractor WHERE contractorname = 'NEWCO')"));
    EXPECT_EQ(child<forms::MaskedEdit>(w, "mskContractor(1)")->text(), "11-1111111");
}

// A new contractor's name typed, its EIN not yet, Save clicked as the server goes. Stopped: the
// name left on the way to the button finds the link lost, and the click says so in one box and
// stores nothing (the click opened the link again half-way through its press and answered that
// an EIN/SSN is required); the next Save, the server back, asks for the EIN. Restarted before
// the click: nothing of the press had reached the old session, so the whole press runs on a new
// one and asks for the EIN at once.
TEST_F(LostPicks, AContractorSavedAsTheServerGoesIsCheckedOnOneSession) {
    const struct {
        const char* name;
        std::function<void()> take, giveBack;
    } cases[] = {
        {"stopped", [this] { stopServer(); }, [this] { startServer(); }},
        {"restarted",
         [this] {
             run("SELECT pg_terminate_backend(pid, 120000) FROM pg_stat_activity WHERE datname = 'embers' "
                 "AND pid <> pg_backend_pid()");
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = open("Contractor", 0);
        ASSERT_NE(w, nullptr);
        testsupport::clickAt(child<forms::MaskedEdit>(w, "mskContractor(0)"));
        testsupport::typeKeys("NEWCO");
        c.take();
        testsupport::clickAt(child<QPushButton>(w, "cmdSave(0)"));
        QApplication::processEvents();
        if (c.giveBack) {
            expectToldOnce("lost");
            c.giveBack();
            EXPECT_TRUE(holds("NOT EXISTS (SELECT 1 FROM contractor WHERE contractorname = 'NEWCO')"));
            EXPECT_EQ(child<forms::MaskedEdit>(w, "mskContractor(0)")->text(), "NEWCO");
            testsupport::clickAt(child<QPushButton>(w, "cmdSave(0)"));
            QApplication::processEvents();
        }
        expectToldOnce("An EIN/SSN is required");
        EXPECT_TRUE(holds("NOT EXISTS (SELECT 1 FROM contractor WHERE contractorname = 'NEWCO')"));
        delete w->parentWidget();
        QApplication::processEvents();
    }
}

// The last invoiced day of a contractor's resource unread: the pick says why and is undone, so no
// debit can be dated inside a period already invoiced (the pick went through with no such day).
TEST_F(LostPicks, AContractResourceWhoseInvoicesCannotBeReadIsNotPicked) {
    QWidget* w = open("Deductions", 1);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcContractors(0)"), "ACME"));
    const QStringList shown = testsupport::shownState(w);
    run("REVOKE SELECT ON equipinvoices FROM qdalvapp");
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcContractors(1)"), "WT-1, E-12"));
    expectToldOnce("refused the last action: the login this program uses has no right");
    EXPECT_EQ(child(w, "dbcContractors(1)")->text(), "");
    EXPECT_EQ(testsupport::shownState(w), shown)
        << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();

    run("GRANT SELECT ON equipinvoices TO qdalvapp");
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcContractors(1)"), "WT-1, E-12"));
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(gLastInvoiceDate, "8/10/2024");
}

// Personnel's Add page, a whole AD entry typed at Lower 48, AD-1 ($10.40): another class picked in
// its open list as the server's sessions end, as it stops, or as its rates are refused. One box, and the
// class and its rate stay AD-1's (the pick stayed with AD-1's rate, or on a refusal two boxes told it). Back,
// the same pick shows its rate. Then Save as the new person's rows are refused: one box, nothing stored, the
// entry as typed (the save went on to ask for a request number); granted again, the next Save stores it once.
TEST_F(LostPicks, AClassWhoseRateCannotBeReadKeepsTheClassShownAndARefusedSaveStops) {
    QWidget* w = open("Personnel", 0);
    ASSERT_NE(w, nullptr);
    PersonEntryPage* e = static_cast<frmPersonnel*>(w)->entry(0);
    for (const auto& [box, keys] : {std::pair<QWidget*, const char*>{e->requestNumber, "O9"},
                                    {e->lastName, "HALE"},
                                    {e->firstName, "GUS"},
                                    {e->ssn, "333445555"},
                                    {e->type, "AD"}}) {
        testsupport::clickAt(box);
        testsupport::typeKeys(QLatin1String(keys));
    }
    for (forms::DataCombo* c : {e->kind, e->status})
        testsupport::pickInOpenList(c, 0);
    ASSERT_NO_FATAL_FAILURE(pickFromList(e->areas, "Lower 48"));
    ASSERT_NO_FATAL_FAILURE(pickFromList(e->classes, "AD-1"));
    ASSERT_EQ(e->currentRate->text(), "10.40");
    ASSERT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();

    const struct {
        const char* name;
        const char* picked;
        const char* rate;
        const char* why;
        std::function<void()> take, giveBack;
    } cases[] = {
        // Restarted between two presses: the pick goes on a new session, unseen.
        {"sessions ended", "AD-4", "14.85", nullptr,
         [this] {
             run("SELECT pg_terminate_backend(pid, 120000) FROM pg_stat_activity WHERE datname = 'embers' "
                 "AND pid <> pg_backend_pid()");
         },
         [] {}},
        {"stopped", "AD-2", "11.75", "was lost", [this] { stopServer(); }, [this] { startServer(); }},
        {"refused", "AD-3", "13.15", "refused the last action: the login this program uses has no right",
         [this] { run("REVOKE SELECT ON l_classrates FROM qdalvapp"); },
         [this] { run("GRANT SELECT ON l_classrates TO qdalvapp"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Left for the class, the area box reads the rate too.
        testsupport::clickAt(e->areas->lineEdit());
        const QStringList shown = testsupport::shownState(w);
        c.take();
        ASSERT_NO_FATAL_FAILURE(pickFromList(e->classes, c.picked));
        if (c.why) {
            expectToldOnce(c.why);
            EXPECT_EQ(e->classes->text(), "AD-1");
            EXPECT_EQ(e->currentRate->text(), "10.40");
            EXPECT_EQ(testsupport::shownState(w), shown)
                << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();
            c.giveBack();
            ASSERT_NO_FATAL_FAILURE(pickFromList(e->classes, c.picked));
        }
        EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(e->currentRate->text(), QLatin1String(c.rate));
        ASSERT_NO_FATAL_FAILURE(pickFromList(e->classes, "AD-1"));
        ASSERT_EQ(e->currentRate->text(), "10.40");
    }

    // The first name left out: a save that got past the server would ask for it. Left for the
    // save, the class box reads its rate first.
    testsupport::clickAt(e->firstName);
    testsupport::pressKey(Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        testsupport::pressKey(Qt::Key_Backspace);
    ASSERT_NO_FATAL_FAILURE(pickFromList(e->classes, "AD-1"));
    ASSERT_EQ(e->firstName->text(), "");
    ASSERT_TRUE(e->classes->hasFocus());
    const QStringList typed = testsupport::shownState(w);
    run("REVOKE ALL ON l_classrates, resources, persons FROM qdalvapp");
    testsupport::clickAt(main->toolbar()->widgetForAction(main->toolbar()->button("Save")));
    QApplication::processEvents();
    expectToldOnce("refused the last action: the login this program uses has no right");
    EXPECT_EQ(testsupport::shownState(w), typed)
        << testsupport::shownChanges(typed, testsupport::shownState(w)).toStdString();
    EXPECT_TRUE(holds("NOT EXISTS (SELECT 1 FROM persons WHERE lastname = 'HALE')"));
    run("GRANT ALL ON l_classrates, resources, persons TO qdalvapp");
    testsupport::clickAt(e->firstName);
    testsupport::typeKeys("GUS");
    testsupport::clickAt(main->toolbar()->widgetForAction(main->toolbar()->button("Save")));
    QApplication::processEvents();
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(holds("(SELECT count(*) FROM persons WHERE lastname = 'HALE') = 1"));
}

// Crews TETON CREW 7 (C-7) of two members and CEDAR CREW 8 (C-8) of one.
const QString kCrews = QStringLiteral(
    "INSERT INTO resources (resourceid, incidentid, name, requestnumber, kindcode, collection, status, "
    "parentid, accountingid, numberpersonnel) VALUES "
    "(100, 2, 'TETON CREW 7', 'C-7', 'CRW1', 1, 'C', 0, 20, 2), "
    "(101, 2, 'CEDAR CREW 8', 'C-8', 'CRW1', 1, 'C', 0, 21, 1); "
    "INSERT INTO persons (personid, resourceid, firstname, lastname, pstatus, fedcode, kindcode, "
    "accountingid) VALUES (1000, 100, 'ANN', 'ONEIL', 'C', 'AD', 'FFT2', 20), "
    "(1001, 100, 'BOB', 'BAKER', 'C', 'FED', 'FFT1', 20), "
    "(1002, 101, 'CAL', 'CRUZ', 'C', 'FED', 'FFT1', 21)");

// While it lives, answers Post Time's crew results window with Enter once it has the keyboard,
// keeping each member's result.
class CrewResults {
public:
    CrewResults() {
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("frmCrewPostResults") || !modal->isVisible() ||
                !testsupport::hasKeyboard(modal))
                return;
            for (QTreeWidgetItem* row : modal->findChild<QTreeWidget*>()->findItems({}, Qt::MatchContains))
                results << row->text(1);
            QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
        });
        m_watch.start(10);
    }
    QStringList results;

private:
    QTimer m_watch;
};

// Post Time's crew page showing TETON CREW 7 (C-7) and its two members: CEDAR CREW 8 picked in the
// open list of the name box or of the request number box as the server stops. One box, and both
// boxes, the members and the account stay C-7's (a pick by name said nothing and showed C-8 over
// C-7's members). Back, the same pick shows C-8 and its member.
TEST_F(LostPicks, ACrewPickedOnPostTimeAsTheServerStopsSaysSoAndKeepsTheCrewShown) {
    run(kCrews);
    QWidget* w = open("Post", 1);
    ASSERT_NE(w, nullptr);
    auto* members = child<forms::DataList>(w, "dblCrewMembers");
    const struct {
        const char* box;
        const char* picked;
        const char* shown;
    } cases[] = {
        {"dbcCrew(1)", "CEDAR CREW 8", "TETON CREW 7"},
        {"dbcCrew(0)", "C-8", "C-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, c.box), c.shown));
        ASSERT_EQ(child(w, "dbcCrew(0)")->text(), "C-7");
        ASSERT_EQ(members->rowCount(), 2);
        ASSERT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        const QStringList shown = testsupport::shownState(w);

        stopServer();
        // Through its open list, then typed into the box and left, while the server stays away.
        const std::function<void()> picks[] = {
            [&] { ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, c.box), c.picked)); },
            [&] {
                testsupport::clickAt(child(w, c.box)->lineEdit());
                testsupport::pressKey(Qt::Key_A, Qt::ControlModifier);
                testsupport::typeKeys(QLatin1String(c.picked));
                testsupport::pressKey(Qt::Key_Tab);
                QApplication::processEvents();
            },
        };
        for (const auto& pick : picks) {
            pick();
            expectToldOnce("the server");
            EXPECT_EQ(child(w, "dbcCrew(0)")->text(), "C-7");
            EXPECT_EQ(child(w, "dbcCrew(1)")->text(), "TETON CREW 7");
            EXPECT_EQ(testsupport::shownState(w), shown)
                << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();
        }

        startServer();
        ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, c.box), c.picked));
        EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(child(w, "dbcCrew(0)")->text(), "C-8");
        EXPECT_EQ(child(w, "dbcCrew(1)")->text(), "CEDAR CREW 8");
        EXPECT_EQ(members->rowCount(), 1);
    }
}

// Post Time on its Personnel page, another page's tab clicked while the server is stopped: one box,
// and the page's lists and grids say that they could not be read (they stood empty, as if the
// incident had no crews or the crew no members, or held the people of the page left as crews), and
// say it again at each press while the server stays away. Back, the page's first list opens with
// its rows, in the order it reads them in when entered (the contractors came in the server's
// order, the box entered while unread), choosing nothing until its entry is picked.
TEST_F(LostPicks, APageOfPostTimeChosenWhileTheServerIsStoppedShowsItsListsUnreadAndReadsThemOnceBack) {
    run(kCrews);
    run(QStringLiteral(
        "INSERT INTO contractor (contractorid, incidentid, contractorname, contractornum) VALUES "
        "(3, 2, 'ZENITH', '33-3333333'), (4, 2, 'BRAVO', '44-4444444'), "
        "(5, 2, 'MESA', '55-5555555'); "
        // Distinct rows handed in the server's own order, as on a large incident.
        "ALTER DATABASE embers SET enable_sort = off"));
    const struct {
        int page;
        std::vector<const char*> lists; // the first is picked from once the server is back
        std::vector<const char*> views;
        const char* entry;
    } cases[] = {
        {1, {"dbcCrew(0)", "dbcCrew(1)"}, {"dbgPostCrews", "dblCrewMembers"}, "C-7"},
        {2, {"dbcContractor(0)", "dbcEquipment(0)", "dbcEquipment(1)"}, {"dbgPostEquipment"}, "ACME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        if (!serverUp) startServer();
        QWidget* w = open("Post", 0);
        ASSERT_NE(w, nullptr);
        QTabBar* pages = child<QTabWidget>(w, "tabPosting")->tabBar();
        auto* first = child(w, c.lists.front());
        const auto marked = [&](const char* view) {
            return child<forms::Grid>(w, view)->viewport()->findChild<QLabel*>(
                       QStringLiteral("unreadMark")) != nullptr;
        };
        const auto unread = [&] {
            for (const char* name : c.lists) {
                auto* list = child(w, name);
                EXPECT_TRUE(forms::listMarkedUnread(list)) << name;
                EXPECT_EQ(list->count(), 0) << name;
            }
            for (const char* view : c.views)
                EXPECT_TRUE(marked(view)) << view;
        };

        stopServer();
        testsupport::clickAt(pages, pages->tabRect(c.page).center());
        QTest::qWait(200);
        QApplication::processEvents();
        expectToldOnce("the server EMBERS\\CORVANE");
        EXPECT_EQ(pages->currentIndex(), c.page);
        unread();
        // Every list's arrow in turn, the server away all along; the first last, so that the focus
        // stands in it as the server comes back.
        for (auto name = c.lists.rbegin(); name != c.lists.rend(); ++name) {
            SCOPED_TRACE(*name);
            testsupport::clickComboArrow(child(w, *name));
            QTest::qWait(200);
            QApplication::processEvents();
            expectToldOnce("the server EMBERS\\CORVANE");
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            unread();
        }

        startServer();
        // The list read again and let go with Escape: nothing is chosen (the first crew or
        // contractor stood in the boxes over an empty member list).
        testsupport::clickComboArrow(first);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
        testsupport::pressKey(Qt::Key_Escape);
        QTest::qWait(300);
        EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        for (const char* name : c.lists) {
            EXPECT_TRUE(child(w, name)->text().isEmpty())
                << name << ": " << child(w, name)->text().toStdString();
            EXPECT_EQ(child(w, name)->currentIndex(), -1) << name;
        }
        ASSERT_NO_FATAL_FAILURE(pickFromList(first, c.entry));
        EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        EXPECT_FALSE(forms::listMarkedUnread(first));
        QStringList rows;
        for (int i = 0; i < first->count(); ++i)
            rows << first->itemText(i);
        QStringList sorted = rows;
        sorted.sort();
        EXPECT_EQ(rows, sorted);
        EXPECT_EQ(first->text(), c.entry);
        if (c.page == 1) {
            EXPECT_EQ(child(w, "dbcCrew(1)")->text(), "TETON CREW 7");
            EXPECT_EQ(child<forms::DataList>(w, "dblCrewMembers")->rowCount(), 2);
            EXPECT_FALSE(marked("dblCrewMembers"));
        }
    }
}

// Post Time's crew page has nothing to post until a crew is chosen: its date, times, special code
// and Commit Posting stand greyed with the server up, and as well when the page is chosen by
// Alt+E, or the screen opened on it, with the server stopped, and stay so while it stays away
// (they stood enabled then, with no crew chosen). Back, the crew picked and its members chosen,
// the day is posted for each.
TEST_F(LostPicks, PostTimesCrewPageHasNothingToPostUntilACrewIsChosen) {
    run(kCrews);
    const struct {
        const char* name;
        bool stopped;
        bool byAltE; // else the screen is opened on the page
        const char* date;
        const char* stored;
    } cases[] = {
        {"the server up, chosen by Alt+E", false, true, "08052024", "2024-08-05"},
        {"the server stopped, chosen by Alt+E", true, true, "08062024", "2024-08-06"},
        {"the server stopped, the screen opened on it", true, false, "08072024", "2024-08-07"},
    };
    const char* posting[] = {"mskPost(2)", "cboTime(2)", "cboTime(3)", "cbPost(1)", "cmdSave(1)"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> w;
        if (c.byAltE) {
            w = open("Post", 0);
            ASSERT_FALSE(w.isNull());
            ASSERT_TRUE(QTest::qWaitFor([&] { return w->isAncestorOf(QApplication::focusWidget()); }))
                << testsupport::focusName();
            if (c.stopped) stopServer();
            testsupport::pressKey(Qt::Key_E, Qt::AltModifier);
        } else {
            stopServer();
            w = open("Post", 1);
            ASSERT_FALSE(w.isNull());
        }
        auto* pages = child<QTabWidget>(w, "tabPosting");
        ASSERT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() == 1; })) << pages->currentIndex();
        QTest::qWait(200);
        QApplication::processEvents();
        const auto nothingToPost = [&] {
            for (const char* name : posting)
                EXPECT_FALSE(child<QWidget>(w, name)->isEnabled()) << name;
        };
        if (c.stopped) {
            ASSERT_NO_FATAL_FAILURE(expectToldOnce("the server EMBERS\\CORVANE"));
            nothingToPost();
            // The crew lists pressed while the server stays away.
            for (const char* list : {"dbcCrew(1)", "dbcCrew(0)"}) {
                testsupport::clickComboArrow(child(w, list));
                QTest::qWait(200);
                QApplication::processEvents();
                ASSERT_NO_FATAL_FAILURE(expectToldOnce("the server EMBERS\\CORVANE"));
                nothingToPost();
            }
            startServer();
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
            nothingToPost();
        }

        ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcCrew(0)"), "C-7"));
        testsupport::clickAt(child<QPushButton>(w, "cmdCrew(0)")); // Select All
        auto* date = child<forms::MaskedEdit>(w, "mskPost(2)");
        ASSERT_TRUE(QTest::qWaitFor([date] { return date->isEnabled(); }));
        testsupport::clickAt(date);
        ASSERT_TRUE(QTest::qWaitFor([date] { return QApplication::focusWidget() == date; }))
            << testsupport::focusName();
        testsupport::typeKeys(QLatin1String(c.date));
        testsupport::pressKey(Qt::Key_Tab);
        testsupport::typeKeys("0800");
        testsupport::pressKey(Qt::Key_Tab);
        testsupport::typeKeys("1600");
        testsupport::pressKey(Qt::Key_Tab);
        CrewResults crewResults;
        testsupport::clickAt(child<QPushButton>(w, "cmdSave(1)"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !crewResults.results.isEmpty(); }, 5000))
            << "no results were shown";
        EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(crewResults.results, QStringList({"Succeeded", "Succeeded"}));
        EXPECT_TRUE(holds(QStringLiteral("(SELECT count(*) FROM personspost WHERE activitydt = '%1') = 2")
                              .arg(QLatin1String(c.stored))));
        delete w->parentWidget();
        QApplication::processEvents();
    }
}

// A day typed for both members of C-7 on Post Time's crew page, and Commit Posting pressed twice
// while the server stays stopped: each press says why in one box, and the page stays as it was, its
// members chosen and its typing (the press listed every member as Failed with no word of why, and
// the page moved to the last member and emptied his postings). Back, one press stores the day once
// for each member.
TEST_F(LostPicks, ACrewDayCommittedWhileTheServerIsStoppedIsToldAndStoredOnceItIsBack) {
    run(kCrews);
    QWidget* w = open("Post", 1);
    ASSERT_NE(w, nullptr);
    CrewResults crewResults;
    QStringList& results = crewResults.results;
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcCrew(0)"), "C-7"));
    testsupport::clickAt(child<QPushButton>(w, "cmdCrew(0)"));
    testsupport::clickAt(child<forms::MaskedEdit>(w, "mskPost(2)"));
    testsupport::typeKeys("08052024");
    testsupport::pressKey(Qt::Key_Tab);
    testsupport::typeKeys("0800");
    testsupport::pressKey(Qt::Key_Tab);
    testsupport::typeKeys("1600");
    testsupport::pressKey(Qt::Key_Tab);
    ASSERT_EQ(child<forms::MaskedEdit>(w, "mskPost(3)")->text(), "8");
    ASSERT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    const QStringList shown = testsupport::shownState(w);

    stopServer();
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        testsupport::clickAt(child<QPushButton>(w, "cmdSave(1)"));
        QTest::qWait(200);
        QApplication::processEvents();
        expectToldOnce("the server EMBERS\\CORVANE");
        EXPECT_TRUE(results.isEmpty()) << results.join(QStringLiteral(", ")).toStdString();
        results.clear();
        EXPECT_EQ(testsupport::shownState(w), shown)
            << testsupport::shownChanges(shown, testsupport::shownState(w)).toStdString();
    }

    startServer();
    EXPECT_TRUE(holds("NOT EXISTS (SELECT 1 FROM personspost WHERE activitydt = '2024-08-05')"));
    testsupport::clickAt(child<QPushButton>(w, "cmdSave(1)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, 5000)) << "no results were shown";
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(results, QStringList({"Succeeded", "Succeeded"}));
    EXPECT_TRUE(holds("(SELECT count(*) FROM personspost WHERE activitydt = '2024-08-05') = 2"));
}

// Post Time's crew page with ANN ONEIL's day of 8/4/2024 copied from her posts by the pop-up menu,
// pasted onto BOB BAKER while the server is stopped: each press says why in one box and lists no
// member as failed, and the copy stays to be pasted (the press gave a box of every member "Post
// Failed" and dropped the copy, so the paste could not be made once the server was back). Back,
// the next paste posts BOB's day once.
TEST_F(LostPicks, APastePressedWhileTheServerIsStoppedIsToldOnceAndPastedOnceItIsBack) {
    run(kCrews);
    run(QStringLiteral("INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, "
                       "hours, rate, amt, kindcode, accountingid) VALUES (1, 1000, '2024-08-04', "
                       "'1899-12-30 08:00', '1899-12-30 16:00', 8, 20, 160, 'FFT2', 20)"));
    QWidget* w = open("Post", 1);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcCrew(0)"), "C-7"));
    auto* members = child<forms::DataList>(w, "dblCrewMembers");
    // The middle of a row's first shown cell.
    const auto rowAt = [](forms::Grid* grid, int row) {
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QRect cell = grid->visualRect(grid->model()->index(row, column));
            if (cell.width() > 0) return cell.center();
        }
        return QPoint();
    };
    const auto clickMember = [&](const char* last, Qt::MouseButton button) {
        for (int row = 0; row < members->rowCount(); ++row)
            if (vb::Text(members->fieldValue(row, QStringLiteral("LastName"))) == QLatin1String(last)) {
                QTest::mouseClick(members->viewport(), button, {}, rowAt(members, row));
                return;
            }
        ADD_FAILURE() << last << " is not listed";
    };
    // The pop-up's item clicked once the menu is open.
    const auto clickPopUp = [&](const char* item) {
        QMenu* menu = main->mnuPostCrewPopUp();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, testsupport::kOpening));
        QAction* action = main->menuItem(QLatin1String(item));
        ASSERT_TRUE(action->isEnabled()) << item << " is greyed";
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QApplication::processEvents();
    };
    clickMember("ONEIL", Qt::LeftButton);
    auto* posts = child<forms::Grid>(w, "dbgPostCrews");
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts->rowCount() == 1; }, 5000));
    QHeaderView* selectors = posts->verticalHeader();
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {},
                      QPoint(selectors->width() / 2, selectors->sectionViewportPosition(0) + 5));
    ASSERT_EQ(posts->selectedBookmarks().size(), 1);
    QTest::mouseClick(posts->viewport(), Qt::RightButton, {}, rowAt(posts, 0));
    ASSERT_NO_FATAL_FAILURE(clickPopUp("mnuPostCrewPopUpCopy"));
    clickMember("BAKER", Qt::LeftButton);
    ASSERT_EQ(members->selectedBookmarks().size(), 1);
    ASSERT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();

    stopServer();
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        clickMember("BAKER", Qt::RightButton);
        ASSERT_NO_FATAL_FAILURE(clickPopUp("mnuPostCrewPopUpPaste"));
        QTest::qWait(200);
        QApplication::processEvents();
        expectToldOnce("the server EMBERS\\CORVANE");
    }

    startServer();
    clickMember("BAKER", Qt::RightButton);
    ASSERT_NO_FATAL_FAILURE(clickPopUp("mnuPostCrewPopUpPaste"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000)) << "no results were shown";
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(told.front().startsWith(QLatin1String("Posting 8/4/2024"))) << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QLatin1String("Post Succeeded"))) << told.front().toStdString();
    EXPECT_TRUE(holds("(SELECT count(*) FROM personspost WHERE personid = 1001 AND activitydt = '2024-08-04' "
                      "AND hours = 8) = 1"));
}

// Debits with ANN ONEIL chosen: an activity date before the incident's start typed into a new
// debit is said about once each time the clerk leaves the cell, by Tab or by a click in the next
// cell, and the cell given back its value, which leaves nothing to ask about as the screen closes.
// Typed and the screen closed (Ctrl+F4, its close box, Alt+F4), the typing is asked about alone:
// Escape and Cancel keep it in the cell, still to be said about once as the cell is left; No
// closes with nothing stored; Yes says why the date cannot be saved and keeps the screen (the
// warning came over the close, then a second box for the amount and a third to close anyway, and
// Escape kept the screen with the date gone).
TEST_F(LostPicks, ADebitDateBeforeTheIncidentIsSaidOncePerLeave) {
    run(kCrews);
    const QString warning = QStringLiteral("Cannot have an activity date prior to INCIDENT START date!");
    const QString question = QStringLiteral("Do you want to save the changes you made before closing?");
    const auto firstLines = [&] {
        QStringList lines;
        for (const QString& text : told)
            lines << text.section(QLatin1Char('\r'), 0, 0);
        told.clear();
        boxes.titles.clear();
        return lines;
    };
    const auto openAndType = [&](QPointer<QWidget>& w) {
        w = open("Deductions", 0);
        ASSERT_FALSE(w.isNull());
        ASSERT_NO_FATAL_FAILURE(pickFromList(child(w, "dbcPersReqNum"), "ONEIL, ANN"));
        auto* grid = child<forms::Grid>(w, "dbgPersDebits");
        ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->isEnabled(); }));
        const QModelIndex date = grid->model()->index(grid->rowCount(), 3);
        testsupport::clickAt(grid->viewport(), grid->visualRect(date).center());
        testsupport::typeKeys(QStringLiteral("07302024"));
        ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->isAncestorOf(QApplication::focusWidget()); }));
        ASSERT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    };
    const auto typedInCell = [] {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor ? editor->text() : QString();
    };
    const auto leaveByTab = [&](QWidget* w) {
        testsupport::pressKey(Qt::Key_Tab);
        QTest::qWait(300);
        QApplication::processEvents();
        EXPECT_EQ(firstLines(), QStringList{warning});
        auto* grid = child<forms::Grid>(w, "dbgPersDebits");
        EXPECT_TRUE(grid->cellText(grid->rowCount(), 3).isEmpty());
    };

    {
        SCOPED_TRACE("a click in the next cell");
        QPointer<QWidget> w;
        ASSERT_NO_FATAL_FAILURE(openAndType(w));
        auto* grid = child<forms::Grid>(w, "dbgPersDebits");
        testsupport::clickAt(grid->viewport(),
                             grid->visualRect(grid->model()->index(grid->rowCount(), 4)).center());
        QTest::qWait(300);
        QApplication::processEvents();
        EXPECT_EQ(firstLines(), QStringList{warning});
        EXPECT_TRUE(grid->cellText(grid->rowCount(), 3).isEmpty());
        SCOPED_TRACE("Tab");
        grid->setCurrentIndex(grid->model()->index(grid->rowCount(), 3));
        testsupport::typeKeys(QStringLiteral("07302024"));
        leaveByTab(w);
        // The new row holds nothing typed now: the screen closes without a word (the amount was
        // said missing, then the row could not be saved, for a row never typed into).
        testsupport::pressKey(Qt::Key_F4, Qt::ControlModifier);
        QTest::qWait(500);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(firstLines(), QStringList());
        EXPECT_TRUE(w.isNull());
        if (w) delete w->parentWidget();
        QApplication::processEvents();
    }

    for (const auto& road : dalvo::test::kCloseRoads) {
        if (road.name == std::string("File > Exit")) continue; // it closes the program too
        // Enter takes the question's Yes, and the OK of the warning after it. No last: Alt+F4
        // then closes the program too.
        const testsupport::BoxAnswer answers[] = {{"Escape", Qt::Key_Escape},
                                                  {"Cancel", Qt::Key_unknown, "Cancel"},
                                                  {"Yes", Qt::Key_Return},
                                                  {"No", Qt::Key_unknown, "No"}};
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(road.name) + ", " + a.name);
            QPointer<QWidget> w;
            ASSERT_NO_FATAL_FAILURE(openAndType(w));
            const std::string answer = a.name;
            boxes.answerWith(a);
            road.close(*main);
            QTest::qWait(500);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            boxes.answerWith({"Enter", Qt::Key_Return});
            const QStringList said = firstLines();
            EXPECT_TRUE(holds("NOT EXISTS (SELECT 1 FROM personsdebit)"));
            if (answer == "No") {
                EXPECT_EQ(said, QStringList{question});
                EXPECT_TRUE(w.isNull());
                continue;
            }
            ASSERT_FALSE(w.isNull());
            if (answer == "Yes") {
                EXPECT_EQ(said, QStringList({question, warning}));
            } else {
                EXPECT_EQ(said, QStringList{question});
                EXPECT_TRUE(QTest::qWaitFor([&] { return typedInCell() == QLatin1String("07/30/2024"); }))
                    << typedInCell().toStdString() << " in " << testsupport::focusName();
                leaveByTab(w);
            }
            delete w->parentWidget();
            QApplication::processEvents();
        }
    }
}

// Personnel Search with the server stopped: a request number typed, then the list clicked. The box
// left searches as the click moves the focus and says why; the click goes no further and tries the
// server no second time (a second box said the same), and the box keeps the number as typed.
TEST_F(LostPicks, AClickThatLeavesASearchBoxOnAStoppedServerSaysWhyOnce) {
    QWidget* w = open("Filter", 0);
    ASSERT_NE(w, nullptr);
    auto* request = child<forms::MaskedEdit>(w, "mskPersonnel(0)");
    stopServer();
    testsupport::clickAt(request);
    testsupport::typeKeys("7");
    testsupport::clickAt(child<QWidget>(w, "dbgPersonnel"));
    QTest::qWait(200);
    QApplication::processEvents();
    expectToldOnce("the server EMBERS\\CORVANE");
    EXPECT_EQ(request->text(), "7");
}

// Personnel Search with the server stopped: letters typed after the category in Request# and the
// box left by Tab, by Enter or by a click in the list. One box for the press: the number refused
// and the box emptied, nothing searched, the list as it was (the lost link was told in a second box
// of the same press); or, where the program knows the link lost already and Enter tries it first,
// the lost link alone with the number kept as typed.
TEST_F(LostPicks, ARequestNumberLeftOnAStoppedServerIsToldInOneBox) {
    QWidget* w = open("Filter", 0);
    ASSERT_NE(w, nullptr);
    auto* request = child<forms::MaskedEdit>(w, "mskPersonnel(0)");
    auto* grid = child<QWidget>(w, "dbgPersonnel");
    const auto tab = [] { testsupport::pressKey(Qt::Key_Tab); };
    const auto enter = [] { testsupport::pressKey(Qt::Key_Return); };
    const auto click = [grid] { testsupport::clickAt(grid); };
    const char* const refused = "Characters entered after the hypen must be a number or a decimal.";
    const char* const lost = "the server EMBERS\\CORVANE was lost";
    const struct {
        const char* leftBy;
        std::function<void()> leave;
        bool knownLost;
        const char* told;
    } cases[] = {
        {"Tab", tab, false, refused},
        {"Enter", enter, false, refused},
        {"a click", click, false, refused},
        {"Tab, known lost", tab, true, refused},
        {"Enter, known lost", enter, true, lost},
        // The click's focus moves first: the box left refuses, and the press goes no further.
        {"a click, known lost", click, true, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftBy);
        // Into the box and searched while the server is there, the connection open again.
        startServer();
        testsupport::clickAt(request);
        testsupport::pressKey(Qt::Key_Return);
        QTest::qWait(100);
        told.clear();
        const QStringList shown = testsupport::shownState(w);
        stopServer();
        if (c.knownLost) {
            testsupport::pressKey(Qt::Key_Return);
            QTest::qWait(100);
            expectToldOnce("lost");
        }
        testsupport::typeKeys("CAB");
        const QStringList typed = testsupport::shownState(w);
        c.leave();
        QTest::qWait(200);
        QApplication::processEvents();
        expectToldOnce(c.told);
        const bool wasRefused = c.told == refused;
        EXPECT_EQ(request->text(), wasRefused ? "" : "CAB");
        const QStringList& expected = wasRefused ? shown : typed;
        EXPECT_EQ(testsupport::shownState(w), expected)
            << testsupport::shownChanges(expected, testsupport::shownState(w)).toStdString();
    }
}

// The boxes of a window showing text selected, but for the one the focus is in: the clerk sees one
// place their typing goes. A box the window fills again with the text it held (the Incidents Edit
// tab after a Save) or leaves empty (DZ-1's release date and time) showed its text selected.
TEST_F(LostPicks, OnlyTheBoxWithTheFocusShowsItsTextSelected) {
    const auto selectedElsewhere = [](QWidget* window) {
        QStringList names;
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            if (box == QApplication::focusWidget() || !box->isVisible() || !box->hasSelectedText()) continue;
            names
                << (qobject_cast<QComboBox*>(box->parentWidget()) ? box->parentWidget() : box)->objectName();
        }
        return names;
    };
    const struct {
        const char* screen;
        const char* key;
        int tab;
        std::function<void(QWidget*)> steps;
    } cases[] = {
        {"Incidents, Edit tab saved", "Inc", 1,
         [](QWidget* w) {
             auto* name = child<forms::MaskedEdit>(w, "mskIncident(10)");
             testsupport::clickAt(name);
             testsupport::pressKey(Qt::Key_End);
             testsupport::typeKeys(QStringLiteral(" w"));
             testsupport::clickAt(child<QPushButton>(w, "cmdSave(1)"));
             QTest::qWait(200);
             EXPECT_EQ(name->text(), "ALDER CREEK W");
         }},
        {"Contracts, a resource picked", "Contractor", 0,
         [](QWidget* w) {
             pickOnContracts(w, {"ACME", "A-1", "DZ-1"});
             EXPECT_EQ(child<forms::MaskedEdit>(w, "mskEquipment(12)")->text(), "DZ-1");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        QWidget* w = open(c.key, c.tab);
        ASSERT_NE(w, nullptr);
        ASSERT_NO_FATAL_FAILURE(c.steps(w));
        QTest::qWait(100);
        EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(selectedElsewhere(w), QStringList()) << "focus in " << testsupport::focusName();
        told.clear();
    }
}

} // namespace

// File > Manage All Incidents as One chosen by keys while the server stays stopped: each time one
// box says why, and the choice and its check stay as they were, as do the screens it would read
// again (the check and the program's choice stood over screens of the one incident). Back, the
// same keys choose it.
TEST_F(LostPicks, ManageAllIncidentsChosenWhileTheServerIsStoppedStaysAsItWas) {
    QWidget* w = open("Roster", 0);
    ASSERT_NE(w, nullptr);
    QAction* item = main->menuItem(QStringLiteral("mnuManageAll"));
    ASSERT_NE(item, nullptr);
    auto* fileMenu = main->findChild<QMenu*>(QStringLiteral("mnuFile"));
    ASSERT_NE(fileMenu, nullptr);
    const auto choose = [&] {
        testsupport::pressKey(Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileMenu->isVisible(); }, 15000))
            << "the File menu did not open";
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileMenu->activeAction() != nullptr; }, 15000));
        while (fileMenu->activeAction() != item)
            testsupport::pressKey(Qt::Key_Down);
        testsupport::pressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fileMenu->isVisible(); }, 15000));
        QApplication::processEvents();
    };
    stopServer();
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        ASSERT_NO_FATAL_FAILURE(choose());
        ASSERT_NO_FATAL_FAILURE(expectToldOnce("EMBERS\\CORVANE"));
        EXPECT_FALSE(gManageAll);
        EXPECT_FALSE(item->isChecked());
    }
    startServer();
    ASSERT_NO_FATAL_FAILURE(choose());
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(gManageAll);
    EXPECT_TRUE(item->isChecked());
}
