// The program when things go wrong under it: the server lost while it runs, and a settings
// file it cannot use.

#include "corvane/security.h"
#include "corvane/serverpicker.h"
#include "dalvo/contracts/frmcontracts.h"
#include "dalvo/contracts/offices.h"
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
#include "dalvo/shell/settings.h"
#include "dalvo/shell/startup.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"
#include "platform/profile/profile.h"
#include "tests/corvane/privateserver.h"
#include "tests/dalvo/shell/ownsettings.h"
#include "tests/support/dialogscript.h"
#include "tests/support/lostsweep.h"
#include "tests/support/modal.h"
#include "tests/support/refusedsweep.h"
#include "tests/support/servercopy.h"
#include "tests/support/testsupport.h"
#include "tests/support/userkeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

using namespace dalvo;
using dalvo::test::OwnSettingsFolder;
using dalvo::test::setting;
using dalvo::test::writeSetting;

namespace {

// Chooses an incident by name in the main window's selector, as a user does.
void chooseIncident(frmMain& main, const QString& name) {
    forms::DataCombo* byName = main.dbcIncident(0);
    const int row = byName->list()->findRow("IncidentName", name);
    ASSERT_GE(row, 0) << name;
    // A pick of its own, as the user's is.
    forms::beginAction();
    byName->setCurrentIndex(row);
    Q_EMIT byName->activated(row);
}

// Incident 2 with one person on it.
const QString kOnePerson = QStringLiteral(
    "INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (2, 'Alder Creek', "
    "'CA-KNF-002'); "
    "INSERT INTO l_kind (kindcode, kinddesc, requestcat) VALUES ('OVHD', 'Overhead', 'O') "
    "ON CONFLICT DO NOTHING; "
    "INSERT INTO resources (resourceid, incidentid, name, requestnumber, kindcode, status, collection, "
    "parentid, numberpersonnel) VALUES (200, 2, 'ABLE,BAKER', 'O-1', 'OVHD', 'C', 0, 0, 1); "
    "INSERT INTO persons (personid, resourceid, firstname, lastname, pstatus, kindcode) VALUES "
    "(2000, 200, 'BAKER', 'ABLE', 'C', 'OVHD')");

class Trouble : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        corvane::Security().CloseDBConn();
    }
    void TearDown() override {
        main.reset();
        corvane::Security().CloseDBConn();
        ResetGlobals();
    }

    // The program started on its own server, which holds the given rows, with incident 2 chosen.
    void startOn(corvanetest::PrivateServer& own, const QString& rows) {
        ASSERT_TRUE(own.ok());
        QString error;
        ASSERT_TRUE(own.server().execute("embers", rows, &error)) << error.toStdString();
        writeSetting("Server", own.name());
        writeSetting("Database", "embers");
        writeSetting("Incident", "2");
        main = StartDalvo({});
        ASSERT_NE(main, nullptr);
    }

    // The program started on a server of its own that holds one person, with a settings folder
    // of its own and the personnel screens known.
    void startWithOnePerson() {
        m_folder = std::make_unique<OwnSettingsFolder>();
        RegisterPersonnelForms();
        m_own = std::make_unique<corvanetest::PrivateServer>("EMBERS\\CORVANE", "embers");
        ASSERT_NO_FATAL_FAILURE(startOn(*m_own, kOnePerson));
    }

    // The program started, shown and active, on a database of its own that holds a row in every
    // list (kEveryList), with a settings folder of its own and incident 2 chosen.
    void startOnEveryList();

    // Every screen's forms registered, then started as startOnEveryList.
    void startWithEveryScreen() {
        RegisterDebitForms();
        RegisterContractForms();
        RegisterPostForms();
        RegisterPersonnelForms();
        startOnEveryList();
    }

    // A click on the main window's toolbar button ("Refresh", "Save").
    std::function<void()> toolbarPress(const char* key) const {
        forms::Toolbar* toolbar = main->toolbar();
        return [toolbar, key] {
            testsupport::clickAt(toolbar->widgetForAction(toolbar->button(QLatin1String(key))));
        };
    }
    // What the sweeps press on a screen beside its own buttons: the main window's Refresh first,
    // a pick in each list box of the screen, the main window's Save last.
    std::vector<testsupport::Press> screenPresses(QWidget* window) const {
        std::vector<testsupport::Press> own{{"refresh", toolbarPress("Refresh")}};
        for (testsupport::Press& p : testsupport::comboPicks(window))
            own.push_back(std::move(p));
        own.push_back({"save", toolbarPress("Save")});
        return own;
    }
    // A screen closed without its close question: the typing of the sweep is no one's.
    static void closeUnasked(QWidget* screen) { delete screen->parentWidget(); }

    std::unique_ptr<OwnSettingsFolder> m_folder;
    std::unique_ptr<corvanetest::PrivateServer> m_own;
    std::unique_ptr<testsupport::TestDatabase> m_db;
    testsupport::ModalGuard guard;
    std::unique_ptr<frmMain> main;
};

} // namespace

// The server stops under the running program and comes back.
TEST_F(Trouble, ALostServerIsToldTheIncidentKeptAndTheConnectionOpenedAgain) {
    OwnSettingsFolder folder;
    corvanetest::PrivateServer own("EMBERS\\CORVANE", "embers");
    testsupport::TestDialogScript script;
    ASSERT_NO_FATAL_FAILURE(startOn(
        own, "INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'Bear Ridge', "
             "'OR-DEF-001'), (2, 'Alder Creek', 'CA-KNF-002'), (4, 'Dry Gulch', 'NV-ELD-004')"));
    QString error;
    ASSERT_EQ(gIncidentID, 2);
    const ado::ConnectionPtr connection = gConnection;
    QAction* refresh = main->menuItem("mnuFileRefresh");

    // Stopped: the first refresh finds the link broken, the next cannot open it again. Each
    // says so once; the incident and its selectors stay.
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
        script.answer(forms::Answer::OK);
        // Each refresh is a press of its own.
        forms::beginAction();
        refresh->trigger();
        ASSERT_EQ(script.shown().size(), attempt);
        // In words: no error number before them.
        EXPECT_TRUE(script.last().text.startsWith("The connection to the server EMBERS\\CORVANE was lost"))
            << script.last().text;
        EXPECT_EQ(script.last().title, QCoreApplication::applicationName());
        EXPECT_EQ(gIncidentID, 2);
        EXPECT_EQ(main->dbcIncident(0)->text(), "Alder Creek");
        EXPECT_EQ(main->dbcIncident(0)->list()->rowCount(), 3);
        EXPECT_FALSE(gRefreshing);
        EXPECT_FALSE(Working);
    }
    // Another incident chosen meanwhile stays chosen.
    script.answer(forms::Answer::OK);
    chooseIncident(*main, "Bear Ridge");
    EXPECT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(gIncidentID, 1);

    // Back: the next refresh opens the library's connection again and tells nothing.
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    forms::beginAction();
    refresh->trigger();
    EXPECT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(gConnection, connection);
    EXPECT_EQ(corvane::Security().dbConn(), connection);
    EXPECT_EQ(connection->State(), ado::ObjectState::Open);
    EXPECT_EQ(gIncidentID, 1);
    EXPECT_EQ(main->dbcIncident(0)->text(), "Bear Ridge");
    EXPECT_EQ(setting("Incident"), "1");

    // Lost again with another incident chosen: the exit writes nothing back, so the next start
    // opens the incident last confirmed.
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    script.answer(forms::Answer::OK);
    chooseIncident(*main, "Dry Gulch");
    EXPECT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(gIncidentID, 4);
    writeSetting("Server", "");
    main->close();
    EXPECT_EQ(setting("Incident"), "1");
    EXPECT_EQ(setting("Server"), "");
    EXPECT_EQ(setting("Database"), "embers");
    EXPECT_EQ(script.shown().size(), 4u);
}

// The personnel screen opened while the server is down says that its list could not be read,
// rather than showing it empty; the Refresh after the server is back fills it.
TEST_F(Trouble, APersonnelListThatCannotBeReadSaysSo) {
    testsupport::TestDialogScript script;
    ASSERT_NO_FATAL_FAILURE(startWithOnePerson());
    QString error;

    ASSERT_TRUE(m_own->server().stop(&error)) << error.toStdString();
    script.answer(forms::Answer::OK);
    main->OpenForm("Per", false, 1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.startsWith("The connection to the server EMBERS\\CORVANE was lost"))
        << script.last().text;
    EXPECT_EQ(script.last().title, QCoreApplication::applicationName());
    auto* personnel = main->findChild<frmPersonnel*>();
    ASSERT_NE(personnel, nullptr);

    ASSERT_TRUE(m_own->server().ensureRunning(&error)) << error.toStdString();
    // A press of its own.
    forms::beginAction();
    main->menuItem("mnuFileRefresh")->trigger();
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(main->findChild<frmPersonnel*>(), personnel);
    auto* list = personnel->findChild<forms::DataCombo*>("dbcPersonnel");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->list()->rowCount(), 1);
    EXPECT_TRUE(list->text().contains("ABLE")) << list->text();
}

// Personnel clicked with the server stopped: the box says the connection opens again with the
// next action. That action (a click on Edit / Lookup) either says that the server is still not
// reachable or, with the server back, fills the list without a Refresh.
TEST_F(Trouble, TheNextActionAfterALostServerOpensItAgainAndFillsTheScreen) {
    testsupport::TestDialogScript script;
    ASSERT_NO_FATAL_FAILURE(startWithOnePerson());
    main->show();
    QString error;

    ASSERT_TRUE(m_own->server().stop(&error)) << error.toStdString();
    script.answer(forms::Answer::OK);
    testsupport::clickAt(main->iconBarButton(ibPersonnel));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains("opened again with your next action")) << script.last().text;
    auto* personnel = main->findChild<frmPersonnel*>();
    ASSERT_NE(personnel, nullptr);
    auto* list = personnel->findChild<forms::DataCombo*>("dbcPersonnel");
    ASSERT_NE(list, nullptr);
    const auto clickEditLookup = [&] {
        QTabBar* tabs = personnel->findChild<QTabWidget*>("tabAE")->tabBar();
        testsupport::clickAt(tabs, tabs->tabRect(1).center());
    };

    // Still down: the next action says so rather than showing an empty list.
    script.answer(forms::Answer::OK);
    clickEditLookup();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.last().text.contains("does not answer")) << script.last().text;
    EXPECT_EQ(list->list()->rowCount(), 0);
    EXPECT_EQ(personnel->findChild<QTabWidget*>("tabAE")->currentIndex(), 0);

    // Back: the next action opens the connection again and the list shows the person.
    ASSERT_TRUE(m_own->server().ensureRunning(&error)) << error.toStdString();
    clickEditLookup();
    EXPECT_EQ(script.shown().size(), 2u) << script.last().text;
    EXPECT_EQ(gConnection->State(), ado::ObjectState::Open);
    EXPECT_EQ(list->list()->rowCount(), 1);
    EXPECT_EQ(personnel->findChild<QTabWidget*>("tabAE")->currentIndex(), 1);
    EXPECT_EQ(main->findChild<frmPersonnel*>(), personnel);
}

// Every screen opened in the action that finds the server gone says so in one box, however many
// of its lists failed; the next action after the server is back binds it without a word.
TEST_F(Trouble, EveryScreenOpenedOnALostServerSaysSo) {
    RegisterDebitForms();
    RegisterContractForms();
    RegisterPostForms();
    ASSERT_NO_FATAL_FAILURE(startWithOnePerson());
    main->show();
    QString error;
    struct Screen {
        int iconBar; // -1: by the menu item
        const char* menuItem;
        // A list of the screen that shows the one person once it is bound again.
        const char* personList = nullptr;
    };
    const Screen screens[] = {
        {ibPersonnel, ""},
        {ibCrews, ""},
        {ibContracts, ""},
        {ibDebits, ""},
        {ibPostTime, "", "dbcPersonnel"},
        {ibPersonnelSearch, "", "dbgPersonnel"},
        {ibEquipmentSearch, ""},
        {-1, "mnuIncidentAddEdit"},
        {-1, "mnuAdminOffice"},
        {-1, "mnuIncidentAccounts"},
    };
    const auto personRows = [](QWidget* screen, const char* name) {
        if (auto* combo = screen->findChild<forms::DataCombo*>(name)) return combo->list()->rowCount();
        auto* grid = screen->findChild<forms::Grid*>(name);
        return grid ? grid->rowCount() : -1;
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.iconBar >= 0 ? IconBarOptionEntry(screen.iconBar).key.toStdString()
                                         : std::string(screen.menuItem));
        ASSERT_TRUE(m_own->server().stop(&error)) << error.toStdString();
        testsupport::TestDialogScript script;
        for (int i = 0; i < 8; ++i)
            script.answer(forms::Answer::OK);
        script.allowUnused();
        if (screen.iconBar >= 0)
            testsupport::clickAt(main->iconBarButton(screen.iconBar));
        else
            main->menuItem(QLatin1String(screen.menuItem))->trigger();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains("was lost")) << script.last().text;
        QWidget* screenWindow = forms::activeChild(main->area());
        ASSERT_NE(screenWindow, nullptr);
        if (screen.personList) {
            EXPECT_EQ(personRows(screenWindow, screen.personList), 0);
        }

        ASSERT_TRUE(m_own->server().ensureRunning(&error)) << error.toStdString();
        // Through the window, as the window system sends it, into the screen's list where it has
        // one, else its first list box shown as not read, else the tab it shows, else its list:
        // the list the user goes to next shows the rows read again.
        QWidget* target = screen.personList ? screenWindow->findChild<QWidget*>(screen.personList) : nullptr;
        QPoint at(10, 5);
        for (QComboBox* list : screenWindow->findChildren<QComboBox*>())
            if (!target && list->isVisible() && forms::listMarkedUnread(list)) target = list;
        for (QTabBar* tabs : screenWindow->findChildren<QTabBar*>()) {
            if (target || !tabs->isVisible() || tabs->currentIndex() < 0) continue;
            target = tabs;
            at = tabs->tabRect(tabs->currentIndex()).center();
        }
        for (QAbstractItemView* view : screenWindow->findChildren<QAbstractItemView*>())
            if (!target && view->isVisible() && !view->inherits("QHeaderView") &&
                !qobject_cast<QComboBox*>(view->parentWidget()))
                target = view->viewport();
        ASSERT_NE(target, nullptr);
        testsupport::clickAt(target, at);
        EXPECT_EQ(gConnection->State(), ado::ObjectState::Open);
        EXPECT_FALSE(gConnection->LinkLost());
        EXPECT_EQ(script.shown().size(), 1u) << script.last().text;
        if (screen.personList) {
            EXPECT_EQ(personRows(screenWindow, screen.personList), 1);
        }
    }
}

// A screen opened while the server is away waits to read its lists. While the server stays away,
// a menu command that acts on no screen's rows (Help > About, File > Exit) runs without trying it:
// no box says the link is lost (About's box came after one). One that acts on the screen (Posting
// > Personnel Time, the screen in front) tries it and says why once; once the server is back, it
// reads the screen's lists before it runs. Chosen by their keys, each box answered by Enter.
TEST_F(Trouble, WhileTheServerIsAwayOnlyAMenuCommandThatActsOnAScreenTriesIt) {
    const struct {
        const char* name;
        Qt::Key menu, item;
        bool triesServer;
        QString said; // the start of the box a command shows, if any
    } cases[] = {
        {"Help > About", Qt::Key_H, Qt::Key_A, false, QStringLiteral("Dalvo")},
        {"File > Exit", Qt::Key_F, Qt::Key_X, false, {}},
        {"Posting > Personnel Time", Qt::Key_O, Qt::Key_P, true, {}},
    };
    RegisterPostForms();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startWithOnePerson());
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        auto boxes = std::make_unique<testsupport::SweepBoxes>();
        const auto texts = [&boxes] {
            QStringList all;
            for (const auto& box : boxes->shown())
                all << box.text;
            return all;
        };
        const auto choose = [&] {
            testsupport::pressKey(c.menu, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            testsupport::pressKey(c.item);
            QTest::qWait(300);
        };
        QPointer<forms::DataCombo> people;
        {
            const testsupport::ServerAway away(m_own->server());
            testsupport::clickAt(main->iconBarButton(ibPostTime));
            ASSERT_TRUE(QTest::qWaitFor([&] { return texts().size() == 1; }));
            ASSERT_TRUE(ado::namesLostLink(texts()[0])) << texts()[0].toStdString();
            QWidget* screen = forms::activeChild(main->area());
            ASSERT_NE(screen, nullptr);
            people = screen->findChild<forms::DataCombo*>("dbcPersonnel");
            ASSERT_NE(people, nullptr);
            ASSERT_EQ(people->list()->rowCount(), 0);

            boxes.reset();
            boxes = std::make_unique<testsupport::SweepBoxes>();
            choose();
            ASSERT_FALSE(HasFatalFailure());
            const QStringList said = texts();
            if (c.triesServer) {
                ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
                EXPECT_TRUE(ado::namesLostLink(said[0])) << said[0].toStdString();
            } else {
                EXPECT_EQ(said.size(), c.said.isEmpty() ? 0 : 1) << said.join(" | ").toStdString();
                for (const QString& text : said)
                    EXPECT_TRUE(!c.said.isEmpty() && text.startsWith(c.said)) << text.toStdString();
                // Exit closed the screen.
                if (people) {
                    EXPECT_EQ(people->list()->rowCount(), 0);
                }
            }
        }
        if (c.triesServer) {
            boxes.reset();
            boxes = std::make_unique<testsupport::SweepBoxes>();
            choose();
            EXPECT_TRUE(texts().isEmpty()) << texts().join(" | ").toStdString();
            // The screen in front, read again or opened anew once the link is opened again.
            QWidget* screen = forms::activeChild(main->area());
            ASSERT_NE(screen, nullptr);
            people = screen->findChild<forms::DataCombo*>("dbcPersonnel");
            ASSERT_FALSE(people.isNull());
            EXPECT_EQ(people->list()->rowCount(), 1);
        } else if (c.item == Qt::Key_X) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); })) << "Exit left the program open";
        }
        boxes.reset();
        main.reset();
        corvane::Security().CloseDBConn();
        ResetGlobals();
    }
}

// dalvo.ini as a folder, or as garbage around its settings: one box names the file and the
// reason, however often the program reads and writes it, and the program works on.
TEST_F(Trouble, ASettingsFileThatCannotBeUsedIsToldOnce) {
    testsupport::TestDatabase db;
    db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber) VALUES (1, 'Bear Ridge', "
            "'OR-DEF-001'), (2, 'Alder Creek', 'CA-KNF-002')");
    struct Case {
        const char* name;
        bool folder;
        const char* told; // part of the box's text
    };
    const Case cases[] = {
        {"a folder", true, "is a folder"},
        {"garbage", false, "not a section, a key or a comment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnSettingsFolder folder;
        ResetGlobals();
        const QString ini = SettingsFilePath();
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(ini));
        } else {
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            QByteArray text("\x01\x02");
            text.append('\0');
            text += "\x7f\n[Dalvo]\nServer=(local)\nDatabase=" + db.name().toUtf8() +
                    "\nIncident=1\n\xff\xfe garbage\n";
            file.write(text);
        }
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        bool pickerShown = false;
        if (c.folder) {
            // Nothing can be read from it: the user picks the database.
            testsupport::whenModal([&](QDialog* d) {
                pickerShown = true;
                auto* picker = qobject_cast<corvane::ServerPicker*>(d);
                ASSERT_NE(picker, nullptr);
                picker->preset("(local)", db.name());
                d->findChild<QPushButton*>("cmdOK")->click();
            });
        }
        main = StartDalvo({});
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(pickerShown, c.folder);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains(ini)) << script.last().text;
        EXPECT_TRUE(script.last().text.contains(c.told)) << script.last().text;
        EXPECT_EQ(script.last().title, "Dalvo");
        EXPECT_EQ(gDatabase, db.name());
        // The kept incident, or with none the first by name.
        EXPECT_EQ(gIncidentID, c.folder ? 2 : 1);

        // The program goes on: refresh, another incident, exit.
        main->menuItem("mnuFileRefresh")->trigger();
        chooseIncident(*main, c.folder ? "Bear Ridge" : "Alder Creek");
        EXPECT_EQ(gIncidentID, c.folder ? 1 : 2);
        main->close();
        main.reset();
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(QFileInfo(ini).isDir(), c.folder);
        if (!c.folder) {
            EXPECT_EQ(setting("Incident"), "2");
        }
        corvane::Security().CloseDBConn();
    }
}

namespace {

// The one person with an account on incident 2, which starts on 8/1/2024.
const QString kPostablePerson =
    kOnePerson +
    QStringLiteral("; UPDATE incidents SET startdate = '2024-08-01' WHERE incidentid = 2; "
                   "INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, agencycode, "
                   "incidentdefault) VALUES (20, 2, 'Q2CD34', 'USFS', 1); "
                   "UPDATE persons SET accountingid = 20, fedcode = 'FED' WHERE personid = 2000; "
                   "UPDATE resources SET accountingid = 20 WHERE resourceid = 200");

qint32 postingsOn(const QString& day) {
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT COUNT(*) FROM PersonsPost WHERE PersonID = 2000 AND ActivityDt = ?"),
                 gConnection, {QDate::fromString(day, "MM/dd/yyyy")}, ado::CursorType::ForwardOnly,
                 ado::LockType::ReadOnly))
        return -1;
    return rs.Value(0).toInt();
}

} // namespace

// A posting typed on Post Time as the server goes away: every Commit Posting while it is gone
// says that nothing was saved and keeps the typing; the first after it is back stores the posting
// once, without a word, the person and the account still chosen. A server stopped and started,
// and a network server restarted under the program (found gone by the commit itself).
TEST_F(Trouble, APostingTypedAsTheServerGoesIsStoredOnceItIsBack) {
    RegisterPostForms();
    m_folder = std::make_unique<OwnSettingsFolder>();
    RegisterPersonnelForms();
    m_own = std::make_unique<corvanetest::PrivateServer>("EMBERS\\CORVANE", "embers");
    ASSERT_NO_FATAL_FAILURE(startOn(*m_own, kPostablePerson));
    main->show();
    QApplication::setActiveWindow(main.get());
    QString error;
    testsupport::TestDialogScript script;
    testsupport::clickAt(main->iconBarButton(ibPostTime));
    auto* post = main->findChild<frmPost*>();
    ASSERT_NE(post, nullptr);
    ASSERT_TRUE(script.shown().empty()) << script.last().text.toStdString();
    post->dbcPersonnel->setFocus();
    QTest::keyClicks(post->dbcPersonnel, "ABLE");
    QTest::keyClick(post->dbcPersonnel, Qt::Key_Tab);
    ASSERT_TRUE(post->dbcPersonnel->text().startsWith("ABLE, BAKER"))
        << post->dbcPersonnel->text().toStdString();
    ASSERT_EQ(post->dbcAcct[0]->text(), "Q2CD34");

    struct Case {
        const char* name;
        bool startedFirst; // the server is back before the commits that fail
        int failed;        // commits that find the server gone
        const char* day;
    };
    const Case cases[] = {
        {"stopped, then started", false, 2, "08/05/2024"},
        // The first Save after a restart goes on a new session, silently: nothing of it was sent.
        {"restarted under the program", true, 0, "08/06/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.clearShown();
        post->mskPost[0]->setFocus();
        QTest::keyClicks(post->mskPost[0], QString(c.day).remove('/'));
        QTest::keyClick(post->mskPost[0], Qt::Key_Tab);
        QTest::keyClicks(post->cboTime[0], "0800");
        QTest::keyClick(post->cboTime[0], Qt::Key_Tab);
        QTest::keyClicks(post->cboTime[1], "1600");
        QTest::keyClick(post->cboTime[1], Qt::Key_Tab);
        ASSERT_EQ(post->mskPost[0]->text(), c.day);
        ASSERT_EQ(post->mskPost[1]->text(), "8");
        const QString person = post->dbcPersonnel->text();
        const int rows = post->dbgPersonnelPost->rowCount();

        ASSERT_TRUE(m_own->server().stop(&error)) << error.toStdString();
        if (c.startedFirst) {
            ASSERT_TRUE(m_own->server().ensureRunning(&error)) << error.toStdString();
        }
        for (int attempt = 1; attempt <= c.failed; ++attempt) {
            SCOPED_TRACE(attempt);
            script.answer(forms::Answer::OK);
            QTest::mouseClick(post->cmdSave[0], Qt::LeftButton);
            ASSERT_EQ(script.shown().size(), static_cast<size_t>(attempt));
            EXPECT_TRUE(script.last().text.contains("was lost")) << script.last().text;
            EXPECT_TRUE(script.last().text.contains("nothing was saved")) << script.last().text;
            EXPECT_EQ(post->dbcPersonnel->text(), person);
            EXPECT_EQ(post->dbcAcct[0]->text(), "Q2CD34");
            EXPECT_EQ(post->mskPost[0]->text(), c.day);
            EXPECT_EQ(post->cboTime[1]->currentText(), "16:00");
            EXPECT_EQ(post->dbgPersonnelPost->rowCount(), rows);
        }
        if (!c.startedFirst) {
            ASSERT_TRUE(m_own->server().ensureRunning(&error)) << error.toStdString();
        }

        QTest::mouseClick(post->cmdSave[0], Qt::LeftButton);
        EXPECT_EQ(script.shown().size(), static_cast<size_t>(c.failed)) << script.last().text;
        EXPECT_EQ(post->dbcPersonnel->text(), person);
        EXPECT_EQ(post->dbcAcct[0]->text(), "Q2CD34");
        EXPECT_EQ(post->dbgPersonnelPost->rowCount(), rows + 1);
        EXPECT_EQ(postingsOn(c.day), 1);
    }
}

// Another person picked in Edit / Lookup while the server is gone: one box says the link was
// lost, and the page and its Select Personnel still show the person shown before (every box but
// Status emptied, without a word). With the server back the next pick shows the person picked.
TEST_F(Trouble, APersonPickedAsTheServerGoesKeepsThePersonShown) {
    m_folder = std::make_unique<OwnSettingsFolder>();
    RegisterPersonnelForms();
    m_own = std::make_unique<corvanetest::PrivateServer>("EMBERS\\CORVANE", "embers");
    ASSERT_NO_FATAL_FAILURE(startOn(
        *m_own,
        kOnePerson + QStringLiteral("; INSERT INTO resources (resourceid, incidentid, name, requestnumber, "
                                    "kindcode, status, collection, parentid, numberpersonnel) VALUES "
                                    "(201, 2, 'COOK,DANA', 'O-2', 'OVHD', 'C', 0, 0, 1); "
                                    "INSERT INTO persons (personid, resourceid, firstname, lastname, "
                                    "pstatus, kindcode) VALUES (2001, 201, 'DANA', 'COOK', 'C', 'OVHD')")));
    main->show();
    QApplication::setActiveWindow(main.get());
    testsupport::TestDialogScript script;
    main->OpenForm("Per", false, 1);
    auto* personnel = main->findChild<frmPersonnel*>();
    ASSERT_NE(personnel, nullptr);
    auto* list = personnel->findChild<forms::DataCombo*>("dbcPersonnel");
    ASSERT_NE(list, nullptr);
    PersonEntryPage* page = personnel->entry(1);
    // A click on the list's arrow, which opens it unless the click finds the server gone.
    const auto openList = [&] {
        testsupport::clickComboArrow(list);
        const bool open = QTest::qWaitFor([&] { return list->list()->isVisible(); }, 1000);
        list->hidePopup();
        return open;
    };
    // The person's row chosen, as chooseIncident chooses.
    const auto pick = [&](const char* name) {
        int row = 0;
        while (row < list->list()->rowCount() &&
               !list->list()->fieldValue(row, "LnFn").toString().startsWith(QLatin1String(name)))
            ++row;
        ASSERT_LT(row, list->list()->rowCount()) << name;
        list->setCurrentIndex(row);
        Q_EMIT list->activated(row);
    };
    pick("ABLE");
    ASSERT_EQ(page->lastName->text(), "ABLE");
    const QStringList shown = forms::entryValues(personnel);

    // The pick reads, and is refused; the list, its rows held, still opens while the server is
    // gone, and says nothing more.
    QString error;
    ASSERT_TRUE(m_own->server().stop(&error)) << error.toStdString();
    script.answer(forms::Answer::OK);
    pick("COOK");
    EXPECT_TRUE(openList());
    ASSERT_EQ(script.shown().size(), 1u);
    for (const forms::ShownDialog& box : script.shown())
        EXPECT_TRUE(box.text.contains("was lost")) << box.text;
    EXPECT_EQ(forms::entryValues(personnel), shown);
    EXPECT_EQ(page->lastName->text(), "ABLE");
    EXPECT_TRUE(list->text().startsWith("ABLE")) << list->text().toStdString();

    ASSERT_TRUE(m_own->server().ensureRunning(&error)) << error.toStdString();
    EXPECT_TRUE(openList());
    pick("COOK");
    EXPECT_EQ(script.shown().size(), 1u) << script.last().text;
    EXPECT_EQ(page->lastName->text(), "COOK");
    EXPECT_EQ(page->firstName->text(), "DANA");
}

namespace {

// Incident 2 (from 8/1/2024) with a default and a second account; crew C-7 of two members,
// single resources O-1 and O-2; contractor Acme with tender E-12 and Crewco; two offices.
const QString kEveryList = QStringLiteral(
    "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES (2, 'ALDER CREEK', "
    "'CA-KNF-002', '2024-08-01'), (3, 'BEAR RIDGE', 'OR-DEF-003', '2024-06-01'); "
    "INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, agencycode, incidentdefault) "
    "VALUES (20, 2, 'Q2CD34', 'USFS', 1), (21, 2, 'Q2CD35', 'BLM', 0); "
    "INSERT INTO contractor (contractorid, incidentid, contractorname) VALUES (1, 2, 'ACME'), (2, 2, "
    "'CREWCO'); "
    "INSERT INTO agreement (agreementid, contractorid, agreementnum) VALUES (1, 1, 'A-1'), (2, 2, 'A-2'), "
    "(3, 1, 'A-3'); "
    "INSERT INTO resources (resourceid, incidentid, name, requestnumber, kindcode, collection, status, "
    "parentid, accountingid, agreementid, numberpersonnel) VALUES "
    "(100, 2, 'TETON CREW 7', 'C-7', 'CRW1', 1, 'C', 0, 20, NULL, 2), "
    "(101, 2, 'EGAN, EVE', 'O-1', 'THSP', 0, 'C', 0, 20, NULL, 1), "
    "(102, 2, 'FOX, FAY', 'O-2', 'THSP', 0, 'C', 0, 21, NULL, 1), "
    "(300, 2, 'WATER TENDER', 'E-12', 'WAT1', 0, 'C', 0, 20, 1, 1), "
    "(301, 2, 'DOZER', 'E-13', 'DOZ1', 0, 'C', 0, 20, 1, 1); "
    "INSERT INTO persons (personid, resourceid, firstname, lastname, ssn, pstatus, fedcode, kindcode, "
    "accountingid) VALUES (1000, 100, 'ANN', 'ONEIL', '123456789', 'C', 'AD', 'FFT2', 20), "
    "(1001, 100, 'BOB', 'BAKER', '222334444', 'C', 'FED', 'FFT1', 20), "
    "(1004, 101, 'EVE', 'EGAN', '555667777', 'C', 'FED', 'THSP', 20), "
    "(1005, 102, 'FAY', 'FOX', '666778888', 'C', 'FED', 'THSP', 21); "
    "INSERT INTO equipment (equipmentid, resourceid, agreementid, uniqueequipmentname, accountingid) VALUES "
    "(500, 300, 1, 'WT-1', 20), (501, 301, 1, 'DZ-1', 20); "
    "INSERT INTO unitofmeasure (unitofmeasureid, equipmentid, resourceid, \"primary\", ratetype, rate, "
    "guaranteeamt) VALUES (600, 500, 300, 1, 'Hourly', 50, 400), (601, 501, 301, 1, 'Daily', 900, 0); "
    "INSERT INTO adminoffice (adminofficeid, name, city) VALUES (1, 'BOISE OFFICE', 'BOISE'), "
    "(2, 'REDDING OFFICE', 'REDDING')");

// A new individual typed whole on the personnel screen's Add page, so that its save gets past
// the entry's own checks to the server.
void typeWholePerson(QWidget* window) {
    PersonEntryPage* e = static_cast<frmPersonnel*>(window)->entry(0);
    for (const auto& [box, keys] : {std::pair<QWidget*, const char*>{e->requestNumber, "O-9"},
                                    {e->firstName, "GUS"},
                                    {e->lastName, "HALE"},
                                    {e->ssn, "333445555"},
                                    {e->type, "AD"}}) {
        box->setFocus();
        QTest::keyClicks(box, QLatin1String(keys));
    }
    for (forms::DataCombo* c : {e->kind, e->status, e->areas, e->classes}) {
        c->setFocus();
        c->setCurrentIndex(0);
        Q_EMIT c->activated(0);
    }
}

void Trouble::startOnEveryList() {
    m_folder = std::make_unique<OwnSettingsFolder>();
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_db->exec(kEveryList);
    writeSetting("Server", "(local)");
    writeSetting("Database", m_db->name());
    writeSetting("Incident", "2");
    main = StartDalvo({});
    ASSERT_NE(main, nullptr);
    main->show();
    QApplication::setActiveWindow(main.get());
}

} // namespace

namespace {

// Offenders the sweep meets that are not mended yet, by window and press, and what they show.
const std::map<QString, QString> kMet = {};

} // namespace

// Every screen as the server goes away under it (a network server restarted, say): the
// toolbar's Refresh, a pick of another row in each list the screen shows and the toolbar's Save,
// each pressed as the session ends. An action that could not read says so in one box and leaves
// the screen as it stood; the next press opens the connection again and works, and what was
// typed into a box before is still there.
TEST_F(Trouble, EveryScreenKeepsWhatItShowsWhenTheServerGoes) {
    ASSERT_NO_FATAL_FAILURE(startWithEveryScreen());
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    testsupport::ServerCopy copy(*m_db);
    ASSERT_TRUE(copy.ok());
    ASSERT_TRUE(copy.moveOnto(gConnection));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // Questions take their escape answer; every other box Enter.
    testsupport::SweepBoxes boxes;
    const testsupport::ServerLoss server = testsupport::stoppedServer(copy, gConnection);
    struct Open {
        const char* key;
        int tab;
    } const screens[] = {
        {"Personnel", 0},   {"Personnel", 1}, {"Crews", 0},      {"Crews", 2},       {"Roster", 0},
        {"Filter", 0},      {"Resources", 0}, {"Deductions", 0}, {"Deductions", 1},  {"Post", 0},
        {"Post", 1},        {"Post", 2},      {"Contractor", 0}, {"SearchEquip", 0}, {"Incidents", 0},
        {"AdminOffice", 0}, {"Accounts", 0},
    };
    QStringList offenders;
    QStringList opened;
    for (const Open& s : screens) {
        const std::optional<ScreenTarget> target = ScreenForKey(s.key);
        ASSERT_TRUE(target) << s.key;
        const QString name = target->form + QStringLiteral(" ") + s.key + QString::number(s.tab);
        offenders << testsupport::openedStopped(
            [&] {
                main->OpenForm(s.key, true, s.tab);
                return FindLoadedForm(target->form);
            },
            closeUnasked, name, boxes, server,
            {{"refresh", toolbarPress("Refresh")}, {"save", toolbarPress("Save")}});
        server.restore();
        main->OpenForm(s.key, true, s.tab);
        QWidget* window = FindLoadedForm(target->form);
        if (!window) {
            offenders << name + QStringLiteral(": opened nothing");
            continue;
        }
        opened << target->form;
        // The Add page's entry typed whole: its save is refused by the server, not by its checks.
        if (name == QLatin1String("frmPersonnel Personnel0")) typeWholePerson(window);
        offenders << testsupport::sweepWindow(window, name, boxes, server, screenPresses(window));
        if (name == QLatin1String("frmPersonnel Personnel0")) {
            // The saves refused on the lost link stored nothing; back, the same entry is stored.
            const QString hale = QStringLiteral("SELECT count(*) FROM persons WHERE lastname = 'HALE'");
            EXPECT_EQ(copy.scalar(hale), "0");
            server.restore();
            toolbarPress("Save")();
            EXPECT_EQ(copy.scalar(hale), "1");
        }
        if (QWidget* w = FindLoadedForm(target->form)) closeUnasked(w);
        QApplication::processEvents();
    }
    for (const QString& form : RegisteredForms())
        EXPECT_TRUE(opened.contains(form)) << form.toStdString();
    testsupport::expectOnlyListed(offenders, kMet);
}

// The agreement page's pop-up "New Administrative Office for Payment", its Save pressed twice while
// the server is away: each press says why once and the pop-up stays with the office typed (it
// closed after the box, and the clerk typed the office again). Once the server is back the next
// Save stores the office once and closes the pop-up.
TEST_F(Trouble, TheNewOfficePopupKeepsTheOfficeTypedWhileTheServerIsAway) {
    ASSERT_NO_FATAL_FAILURE(startWithEveryScreen());
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    testsupport::ServerCopy copy(*m_db);
    ASSERT_TRUE(copy.ok());
    ASSERT_TRUE(copy.moveOnto(gConnection));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    testsupport::SweepBoxes boxes;
    const testsupport::ServerLoss server = testsupport::stoppedServer(copy, gConnection);
    main->OpenForm(QStringLiteral("Contractor"), true, 0);
    auto* contracts = main->findChild<dalvo::contracts::frmContracts*>();
    ASSERT_NE(contracts, nullptr);
    contracts->cmdAddOffice_Click();
    const QPointer<dalvo::contracts::frmOfficePopup> popup = contracts->officePopup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup && testsupport::hasKeyboard(popup); }, 15000));
    const auto box = [&popup](int index) {
        return forms::arrayMember<forms::MaskedEdit>(popup, QStringLiteral("mskOffice"), index);
    };
    testsupport::clickAt(box(0));
    testsupport::typeKeys(QStringLiteral("salem pay"));
    testsupport::clickAt(box(4));
    testsupport::typeKeys(QStringLiteral("97301"));
    ASSERT_EQ(box(0)->text(), "SALEM PAY");
    const QString offices = QStringLiteral("SELECT count(*) FROM adminoffice");
    ASSERT_EQ(copy.scalar(offices), "2");
    auto* save = forms::arrayMember<QPushButton>(popup, QStringLiteral("cmdSave"), 1);

    server.stop();
    for (size_t press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        testsupport::clickAt(save);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return boxes.shown().size() == press && !QApplication::activeModalWidget(); }, 15000));
        EXPECT_TRUE(boxes.shown().back().text.contains(server.lostText)) << boxes.shown().back().text;
        ASSERT_TRUE(popup) << "the pop-up closed with the office typed";
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(box(0)->text(), "SALEM PAY");
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(popup); }, 15000));
    }
    server.start();
    server.restore();
    testsupport::clickAt(save);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup || !popup->isVisible(); }, 15000));
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(copy.scalar(offices), "3");
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT count(*) FROM adminoffice WHERE name = 'SALEM PAY'")), "1");
}

// The same as the server refuses the program's reads and writes (its login's rights taken away):
// each refusal told once in words, the screen as it was.
TEST_F(Trouble, EveryScreenRefusedByTheServerKeepsWhatItShowsAndSaysWhyInWords) {
    ASSERT_NO_FATAL_FAILURE(startWithEveryScreen());
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    testsupport::SweepBoxes boxes;
    const testsupport::ServerLoss server = testsupport::refusedRights(*m_db, gConnection);
    const char* const keys[] = {"Personnel",   "Crews",      "Roster",      "Filter",
                                "Resources",   "Deductions", "Post",        "Contractor",
                                "SearchEquip", "Incidents",  "AdminOffice", "Accounts"};
    QStringList offenders;
    for (const char* key : keys) {
        const std::optional<ScreenTarget> target = ScreenForKey(key);
        ASSERT_TRUE(target) << key;
        offenders << testsupport::sweepRefused(
            [&] {
                main->OpenForm(key, true, 0);
                return FindLoadedForm(target->form);
            },
            closeUnasked, target->form + QStringLiteral(" ") + QLatin1String(key) + QStringLiteral("0"),
            boxes, server, [this](QWidget* window) { return screenPresses(window); },
            {{"refresh", toolbarPress("Refresh")}});
    }
    testsupport::expectOnlyListed(offenders, kMet);
}

// Admin Office and Accounts: a row clicked as the server goes says so in one box, and the panel
// and the list's row stay on the row the panel shows (the highlight on another row would give
// Delete the one the panel does not show); the server back, the click shows the row.
TEST_F(Trouble, ARowClickedWhoseReadFailsLeavesTheListOnTheRowShown) {
    RegisterContractForms();
    ASSERT_NO_FATAL_FAILURE(startOnEveryList());
    forms::DialogScript boxes([](const QString&) {});
    const testsupport::ServerLoss server = testsupport::endedSessions(*m_db, gConnection);
    const auto clickRow = [](forms::Grid* grid, int row) {
        int col = 0;
        while (grid->visualRect(grid->model()->index(row, col)).width() <= 0)
            ++col;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, col)).center());
        QApplication::processEvents();
    };
    struct Case {
        const char* key;
        const char* grid;
        const char* box; // the panel's box that names the row
    } const cases[] = {
        {"AdminOffice", "dbgOffice", "mskOffice(0)"},
        {"Accounts", "dbgAccounts", "mskAcctCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        server.restore();
        main->OpenForm(c.key, true, 0);
        QWidget* window = FindLoadedForm(ScreenForKey(c.key)->form);
        ASSERT_NE(window, nullptr);
        auto* grid = window->findChild<forms::Grid*>(c.grid);
        auto* box = window->findChild<QLineEdit*>(c.box);
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(box, nullptr);
        ASSERT_GE(grid->rowCount(), 2);
        clickRow(grid, 0);
        const QString first = box->text();
        ASSERT_FALSE(first.isEmpty());

        server.lose();
        const size_t shown = boxes.shown().size();
        clickRow(grid, 1);
        ASSERT_EQ(boxes.shown().size(), shown + 1);
        EXPECT_TRUE(boxes.shown().back().text.contains("was lost")) << boxes.shown().back().text;
        EXPECT_EQ(box->text(), first);
        EXPECT_EQ(grid->row(), 0);

        server.restore();
        clickRow(grid, 1);
        EXPECT_EQ(boxes.shown().size(), shown + 1) << boxes.shown().back().text;
        EXPECT_NE(box->text(), first);
        EXPECT_EQ(grid->row(), 1);
        delete window->parentWidget();
        QApplication::processEvents();
    }
}

// Post Time's person and contractor and Contracts' agreement picked as the server goes: one box
// says so and the page stays as it shows, the list showing the row the page shows, from its start
// (the person's id after the blanks came into sight; the contractor's equipment box emptied; the
// agreement's beginning date and office emptied).
TEST_F(Trouble, APickAsTheServerGoesLeavesTheScreenAsItShows) {
    RegisterPostForms();
    RegisterContractForms();
    ASSERT_NO_FATAL_FAILURE(startOnEveryList());
    forms::DialogScript boxes([](const QString&) {});
    const testsupport::ServerLoss server = testsupport::endedSessions(*m_db, gConnection);
    struct Pick {
        const char* list;
        int row;
    };
    struct Case {
        const char* key;
        int tab;
        std::vector<Pick> before; // with the server there
        Pick lost;                // as it goes
    } const cases[] = {
        {"Post", 0, {{"dbcPersonnel", 0}}, {"dbcPersonnel", 1}},
        {"Post", 2, {{"dbcContractor(0)", 0}, {"dbcEquipment(0)", 0}}, {"dbcContractor(0)", 1}},
        {"Contractor", 0, {{"dbcSelect(0)", 0}, {"dbcSelect(1)", 0}}, {"dbcSelect(1)", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost.list);
        server.restore();
        main->OpenForm(c.key, true, c.tab);
        QWidget* window = FindLoadedForm(ScreenForKey(c.key)->form);
        ASSERT_NE(window, nullptr);
        const auto pick = [window](const Pick& p) {
            auto* list = window->findChild<forms::DataCombo*>(QLatin1String(p.list));
            EXPECT_NE(list, nullptr) << p.list;
            if (!list) return list;
            EXPECT_GT(list->list()->rowCount(), p.row) << p.list;
            list->setFocus();
            list->setCurrentIndex(p.row);
            Q_EMIT list->activated(p.row);
            QApplication::processEvents();
            return list;
        };
        for (const Pick& p : c.before)
            ASSERT_NE(pick(p), nullptr);
        const QStringList shown = testsupport::shownState(window);
        const size_t told = boxes.shown().size();

        server.lose();
        forms::DataCombo* list = pick(c.lost);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(boxes.shown().size(), told + 1);
        EXPECT_TRUE(boxes.last().text.contains("was lost")) << boxes.last().text;
        EXPECT_EQ(testsupport::shownState(window), shown)
            << testsupport::shownChanges(shown, testsupport::shownState(window)).toStdString();
        EXPECT_EQ(list->lineEdit()->cursorPosition(), 0);
        delete window->parentWidget();
        QApplication::processEvents();
    }
}

// While the server stays away the screen still works as far as it needs no server: Tab goes on
// to the next box, a click puts the focus in a box, typing goes in, and the menu opens; none of
// it says anything (each press tried the server under the hourglass, said so and was lost).
TEST_F(Trouble, WhileTheServerStaysAwayMovingAboutTheScreenNeedsNoServer) {
    testsupport::TestDialogScript script;
    ASSERT_NO_FATAL_FAILURE(startWithOnePerson());
    main->show();
    QApplication::setActiveWindow(main.get());
    main->OpenForm("Per", false, 1);
    auto* personnel = main->findChild<frmPersonnel*>();
    ASSERT_NE(personnel, nullptr);
    PersonEntryPage* page = personnel->entry(1);
    QString error;
    ASSERT_TRUE(m_own->server().stop(&error)) << error.toStdString();
    script.answer(forms::Answer::OK);
    main->menuItem("mnuFileRefresh")->trigger();
    ASSERT_EQ(script.shown().size(), 1u);
    ASSERT_TRUE(gConnection->LinkLost());

    page->lastName->setFocus();
    QTest::keyClick(page->lastName, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), page->lastName) << "Tab did not move on";
    QTest::mouseClick(page->firstName, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), page->firstName);
    QTest::keyClicks(page->firstName, "DANA");
    EXPECT_EQ(page->firstName->text(), "DANA");
    QMenuBar* bar = main->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().first()).center());
    EXPECT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 2000))
        << "the menu did not open";
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    EXPECT_EQ(script.shown().size(), 1u) << script.last().text;
}

// Personnel opened while the server is away, a new person typed on its Add page: once the server
// is back, the first Save reads the screen's lists and goes on with no question about saving the
// typing (the clerk pressed Save), which the read replaces nothing of, unlike File > Refresh. Each
// box answered by a real key.
TEST_F(Trouble, PersonnelOpenedWhileTheServerWasAwayAsksNothingAtTheFirstSaveOnceItIsBack) {
    ASSERT_NO_FATAL_FAILURE(startWithOnePerson());
    main->show();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QString error;
    ASSERT_TRUE(m_own->server().stop(&error)) << error.toStdString();
    testsupport::SweepBoxes boxes;
    testsupport::clickAt(main->iconBarButton(ibPersonnel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, 15000));
    auto* screen = main->findChild<frmPersonnel*>();
    ASSERT_NE(screen, nullptr);
    PersonEntryPage* add = screen->entry(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 15000));
    testsupport::clickAt(add->requestNumber);
    testsupport::typeKeys("O-77");
    testsupport::clickAt(add->lastName);
    testsupport::typeKeys("WALKER");
    testsupport::clickAt(add->firstName);
    testsupport::typeKeys("TESS");
    ASSERT_EQ(add->lastName->text(), "WALKER");
    // Leaving the request number checks it on the server: a box of its own while it is away.
    const size_t toldAway = boxes.shown().size();

    ASSERT_TRUE(m_own->server().ensureRunning(&error)) << error.toStdString();
    toolbarPress("Save")();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 15000));
    QApplication::processEvents();
    for (size_t i = toldAway; i < boxes.shown().size(); ++i)
        EXPECT_FALSE(boxes.shown()[i].text.startsWith("Do you want to save"))
            << boxes.shown()[i].text.toStdString();
    EXPECT_FALSE(gConnection->LinkLost());
    EXPECT_EQ(add->requestNumber->text(), "O-77");
    EXPECT_EQ(add->lastName->text(), "WALKER");
    EXPECT_EQ(add->firstName->text(), "TESS");
    closeUnasked(screen);
}
