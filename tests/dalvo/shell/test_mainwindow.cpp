// The main window without a database: screen keys, the opener, toolbar verbs, hidden menus,
// the request file, the diagnostic dump, the debug log, the command line and the about box.

#include "dalvo/shell/about.h"
#include "dalvo/shell/debuglog.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/reports.h"
#include "dalvo/shell/screenkeys.h"
#include "dalvo/shell/settings.h"
#include "dalvo/shell/startup.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/widgets.h"
#include "tests/dalvo/shell/testscreens.h"
#include "tests/support/dialogscript.h"
#include "tests/support/programend.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace dalvo;
using dalvotest::verbLog;

namespace {

// The name comes back empty when no screen is active, so a comparison with an expected name fails
// cleanly instead of reading through a null pointer.
QString activeName(const frmMain& main) {
    QWidget* w = forms::activeChild(main.area());
    return w ? w->objectName() : QString();
}

// Gives the current page of the named tab control inside a form. A missing form or control gives
// -99, which no tab control reports (an empty QTabWidget gives -1), so a misspelt control name
// can't pass for page 0.
int page(QWidget* form, const char* tabs) {
    auto* t = form ? form->findChild<QTabWidget*>(QLatin1String(tabs)) : nullptr;
    return t ? t->currentIndex() : -99;
}

// Gives each test fresh globals, an empty verb log and the test screens registered anew. The
// registration has to be repeated because tests change it: one unregisters frmResources, another
// registers its own frmAccounts.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        verbLog().clear();
        dalvotest::registerTestScreens();
        // The request file's path is not a folder of the test's own, so one left by an interrupted
        // run would still be there, and a minute check that expects none would close the window.
        QFile::remove(RequestFilePath());
    }
    void TearDown() override {
        QFile::remove(RequestFilePath());
        // The wait pointer belongs to the whole application. A test that stops early at an ASSERT
        // after turning it on would otherwise hand it to the next test, which checks that it is
        // off.
        forms::setHourglass(false);
        ResetGlobals();
    }
};

} // namespace

TEST(ScreenKeys, RangesRunFromTheKeyToTheKeyAndZ) {
    struct Case {
        const char* key;
        const char* form; // "" for none
        int iconBar;
    };
    // A key finds a screen when it sorts at or after the start of a range and no later than that
    // start followed by z. Posting lies between Post and Postz, and Dedz is the last of its range,
    // so Dedzz falls outside; Pos and Acc sort before Post and Acco. AdminOffice has no such
    // range: AdminOffices would lie inside it, yet finds nothing.
    const Case cases[] = {
        {"Post", "frmPost", ibPostTime},
        {"Posting", "frmPost", ibPostTime},
        {"Pos", "", -1},
        {"Deductions", "frmDeductions", ibDebits},
        {"Debits", "frmDeductions", ibDebits},
        {"Ded", "frmDeductions", ibDebits},
        {"Dedz", "frmDeductions", ibDebits},
        {"Dedzz", "", -1},
        {"Personnel", "frmPersonnel", ibPersonnel},
        {"Per", "frmPersonnel", ibPersonnel},
        {"personnel", "", -1}, // the comparison keeps case
        {"Crews", "frmCrews", -1},
        {"Roster", "frmCrewRoster", ibCrews},
        {"Filter", "frmPersonnelFilter", ibPersonnelSearch},
        {"Resources", "frmResources", -1},
        {"Accounts", "frmAccounts", -1},
        {"Acco", "frmAccounts", -1},
        {"Acc", "", -1},
        {"Incidents", "frmIncidents", -1},
        {"AdminOffice", "frmAdminOffice", -1},
        {"AdminOffices", "", -1},
        {"Admin", "", -1},
        {"Contractor", "frmContracts", ibContracts},
        {"Contracts", "frmContracts", ibContracts},
        {"SearchEquip", "frmEquipSearch", ibEquipmentSearch},
        {"", "", -1},
        {"Zebra", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto target = ScreenForKey(QLatin1String(c.key));
        // An empty form name in the table means that the key must find nothing. The loop moves on
        // here because there is no target whose fields could be compared.
        if (!*c.form) {
            EXPECT_FALSE(target.has_value());
            continue;
        }
        // An empty optional must not be dereferenced, so this check ends the test, while the
        // EXPECT checks around it let the remaining keys run.
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->form, QLatin1String(c.form));
        EXPECT_EQ(target->iconBar, c.iconBar);
    }
}

TEST_F(MainWindowTest, OpenFormShowsTheScreenOnItsPage) {
    struct Case {
        const char* key;
        int tab;
        const char* form;
        QStringList verbs;
        const char* tabs; // page control checked, "" none
        int page;
        int iconBar;
    };
    // For Crews one number chooses both the tab control and its page: tab 1 lands on page 1 of
    // tabAdd, tab 3 on page 1 of tabEdit. The other screens with pages take the number as the page
    // itself. The verbs column is the exact list expected, so an empty list also proves that no
    // verb ran.
    const Case cases[] = {
        {"Post", 1, "frmPost", {"frmPost.tbFormOpen"}, "tabPosting", 1, ibPostTime},
        {"Deductions", 1, "frmDeductions", {"frmDeductions.tbFormOpen"}, "TabDebits", 1, ibDebits},
        {"Debits", 0, "frmDeductions", {"frmDeductions.tbFormOpen"}, "TabDebits", 0, ibDebits},
        {"Personnel", 1, "frmPersonnel", {"frmPersonnel.tbFormOpen"}, "tabAE", 1, ibPersonnel},
        {"Crews", 3, "frmCrews", {}, "tabEdit", 1, -1},
        {"Crews", 1, "frmCrews", {}, "tabAdd", 1, -1},
        {"Roster", 0, "frmCrewRoster", {}, "", 0, ibCrews},
        {"Filter", 0, "frmPersonnelFilter", {"frmPersonnelFilter.tbFormOpen"}, "", 0, ibPersonnelSearch},
        {"Resources", 0, "frmResources", {"frmResources.tbFormOpen"}, "", 0, -1},
        {"Accounts", 0, "frmAccounts", {}, "", 0, -1},
        {"Incidents", 1, "frmIncidents", {"frmIncidents.tbFormOpen"}, "tabAE", 1, -1},
        {"AdminOffice", 0, "frmAdminOffice", {}, "", 0, -1},
        {"Contracts", 0, "frmContracts", {}, "tabAE(0)", 0, ibContracts},
        {"SearchEquip", 0, "frmEquipSearch", {"frmEquipSearch.tbFormOpen"}, "", 0, ibEquipmentSearch},
    };
    frmMain main;
    main.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " tab " + std::to_string(c.tab));
        // The log is shared by all the screens and compared as a whole, so entries from the
        // previous key would make the next comparison fail.
        verbLog().clear();
        main.OpenForm(QLatin1String(c.key), true, c.tab);
        EXPECT_EQ(activeName(main), QLatin1String(c.form));
        EXPECT_EQ(forms::childForms(main.area()).size(), 1); // the others were closed first
        EXPECT_EQ(verbLog(), c.verbs);
        if (*c.tabs) {
            EXPECT_EQ(page(forms::activeChild(main.area()), c.tabs), c.page);
        }
        // The order of the table matters here: Crews follows Personnel, so its -1 proves that
        // opening a screen without a button clears the option left by the one before.
        EXPECT_EQ(main.iconBarOption(), c.iconBar);
        EXPECT_FALSE(forms::hourglassShown());
    }
}

TEST_F(MainWindowTest, AClosedScreenIsNoLongerFoundWhileItWaitsForDeletion) {
    frmMain main;
    main.show();
    main.OpenForm("Accounts", false, 0);
    QWidget* screen = FindLoadedForm("frmAccounts");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen, forms::activeChild(main.area()));
    // The screen's parent is the MDI subwindow that wraps it. That window is closed rather than
    // the screen, as when a user closes it by its frame.
    screen->parentWidget()->close(); // the screen's window: deleted later
    // No events are processed between the close and this lookup, so the widget still exists. If
    // the lookup returned it, the next OpenForm could bring forward a screen that is about to be
    // deleted.
    EXPECT_EQ(FindLoadedForm("frmAccounts"), nullptr);
    main.OpenForm("Accounts", false, 0);
    EXPECT_NE(FindLoadedForm("frmAccounts"), nullptr);
    EXPECT_TRUE(FindLoadedForm("frmAccounts")->isVisible());
}

TEST_F(MainWindowTest, OpenFormDetails) {
    frmMain main;
    main.show();
    // Without the close flag the screens stay; an opened screen is brought forward, not doubled.
    main.OpenForm("Accounts", false, 0);
    main.OpenForm("AdminOffice", false, 0);
    main.OpenForm("Accounts", false, 0);
    // Three calls leave two screens: the third found Accounts already open and activated it.
    EXPECT_EQ(forms::childForms(main.area()).size(), 2);
    EXPECT_EQ(activeName(main), "frmAccounts");

    // An unknown key, and a screen nobody registered, open nothing and leave the pointer normal.
    main.OpenForm("Nothing", false, 0);
    UnregisterForm("frmResources");
    // The close flag takes effect even when no screen can be made: Accounts and AdminOffice, still
    // open after the unknown key, are gone afterwards and nothing stands in their place.
    main.OpenForm("Resources", true, 0);
    EXPECT_TRUE(forms::childForms(main.area()).isEmpty());
    EXPECT_FALSE(forms::hourglassShown());

    // Post on page 0 puts the focus in the person combo; the search screens in their first box.
    QApplication::setActiveWindow(&main);
    main.OpenForm("Post", true, 0);
    // Activation and focus changes may still be waiting in the event queue, so it is run before
    // the focus widget is read.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
              "dbcPersonnel");
    main.OpenForm("Filter", true, 0);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
              "txtSearch(0)");

    // The crew screen shows the current incident's default account code, or nothing.
    LookupArray& incidents = lookupArray(LookupKind::Incidents);
    incidents.resize(1, 19);
    incidents.setValue(0, incAccountingCode, "P1AB12");
    // The current incident is given by its row in the lookup array, and row 0 is the one just
    // filled with the account code.
    gIncidentRow = 0;
    main.OpenForm("Crews", true, 0);
    QWidget* crews = forms::activeChild(main.area());
    EXPECT_EQ(forms::arrayMember<QComboBox>(crews, "dbcAcct", 0)->currentText(), "P1AB12");
    EXPECT_EQ(forms::arrayMember<QComboBox>(crews, "dbcAcct", 2)->currentText(), "P1AB12");
    // Row -1 stands for no current incident. The code is still in row 0 of the array, so an empty
    // combo shows that the screen checks the row number and does not fall back on the first
    // incident.
    gIncidentRow = -1;
    main.OpenForm("Crews", true, 0);
    // The close flag replaced the earlier crew screen, so the old pointer must not be used again
    // and the active screen is fetched anew.
    crews = forms::activeChild(main.area());
    EXPECT_EQ(forms::arrayMember<QComboBox>(crews, "dbcAcct", 0)->currentText(), "");
}

TEST_F(MainWindowTest, IconBarOpensItsScreens) {
    frmMain main;
    main.show();
    // Both tables are indexed by button number, so their order has to follow the ib constants. If
    // the buttons are rearranged, the entries must move with them.
    const char* expected[ibCount] = {"frmPersonnel", "frmCrewRoster",      "frmContracts",  "frmDeductions",
                                     "frmPost",      "frmPersonnelFilter", "frmEquipSearch"};
    // The doubled ampersand is how Qt writes a plain one in a button text; a single one would mark
    // a shortcut letter. The text is compared in this raw form.
    const char* captions[ibCount] = {
        "Personnel", "Crews/ Operators", "Contracts",       "Commissary/ Debits && Additions",
        "Post Time", "Personnel Search", "Equipment Search"};
    for (int i = 0; i < ibCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(main.iconBarButton(i), nullptr);
        EXPECT_EQ(main.iconBarButton(i)->text(), QLatin1String(captions[i]));
        main.iconBarButton(i)->click();
        EXPECT_EQ(activeName(main), QLatin1String(expected[i]));
        EXPECT_EQ(main.iconBarOption(), i);
    }
    // The equipment search waits while a change is being processed.
    main.CloseChildForms();
    // Closing the screens also releases the chosen button. The area is now empty, so any screen
    // found after the next click can only have come from that click.
    EXPECT_EQ(main.iconBarOption(), -1);
    SetWorking(true);
    main.iconBarButton(ibEquipmentSearch)->click();
    EXPECT_TRUE(forms::childForms(main.area()).isEmpty());
}

TEST_F(MainWindowTest, ToolbarCallsTheActiveScreensVerbs) {
    frmMain main;
    main.show();
    // This screen is added before Accounts because subWindowList gives windows in order of
    // creation by default. That makes it the first entry, which is how it is activated further
    // down.
    auto* mute = new dalvotest::MuteScreen("frmMute");
    main.addChild(mute, true);
    // The creator has to be registered before OpenForm, which makes the screen through it. This
    // one differs from the usual test screen in that its save throws.
    RegisterForm("frmAccounts", [] {
        auto* s = new dalvotest::TestScreen("frmAccounts");
        s->throwOnSave = true;
        return s;
    });
    main.OpenForm("Accounts", false, 0);
    verbLog().clear();
    // The wait pointer is turned on beforehand so that the later check proves something: the
    // failing save has to turn it off itself before its message is shown.
    forms::setHourglass(true);
    {
        // A failing save is told, with the normal pointer; it does not keep Delete from running.
        testsupport::TestDialogScript failing;
        // The answer is queued before the button is triggered, because the message appears while
        // trigger() is still running and the test gets no chance to reply from outside.
        failing.answer(forms::Answer::OK);
        main.toolbar()->button("Save")->trigger();
        ASSERT_EQ(failing.shown().size(), 1u);
        EXPECT_TRUE(failing.last().text.contains("save failed")) << failing.last().text.toStdString();
        main.toolbar()->button("Delete")->trigger();
    }
    // The save appears in the log although it failed, so the verb was reached and the error came
    // from inside it. The delete after it shows that the exception was caught and left the toolbar
    // working.
    EXPECT_EQ(verbLog(), (QStringList{"frmAccounts.tbSave", "frmAccounts.tbDelete"}));
    EXPECT_FALSE(forms::hourglassShown());

    // A screen without the verbs is passed over without a message.
    main.area()->setActiveSubWindow(main.area()->subWindowList().first());
    verbLog().clear();
    // This script holds no answers: with a screen that lacks the verbs, no dialog may come up at
    // all.
    testsupport::TestDialogScript script;
    main.toolbar()->button("Save")->trigger();
    main.toolbar()->button("Delete")->trigger();
    EXPECT_TRUE(verbLog().isEmpty());
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(MainWindowTest, MenusAndHiddenItems) {
    frmMain main;
    main.show();
    QStringList titles;
    for (QAction* a : main.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Personnel", "P&osting", "&Contracts", "&Incident Data",
                                   "&Reports", "&Help"}));
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool visible;
        bool enabled;
    };
    // An empty key sequence means that the item must have no shortcut. Find Resource is expected
    // both hidden and disabled, and the two are checked separately because a hidden action can
    // still be enabled.
    const Item items[] = {
        {"mnuFileRefresh", "&Refresh", QKeySequence(Qt::Key_F5), true, true},
        {"mnuLogDump", "&Log Current Status", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1), true, true},
        {"mnuManageAll", "Manage All Incidents as One", {}, true, true},
        {"mnuExit", "E&xit", {}, true, true},
        {"mnuIncidentAddEdit", "Incident &Add/Edit", {}, true, true},
        {"mnuAdminOffice", "Admin Office for Payment", {}, true, true},
        {"mnuIncidentAccounts", "Incident Accounts", {}, true, true},
        {"mnuContractorInfo", "&Contractor/Equipment Info", {}, true, true},
        {"mnuFindResource", "Find Resource", {}, false, false},
        {"mnuPostCrewPopUpCopy", "Copy Selected Postings", {}, true, true},
        {"mnuPostCrewPopUpPaste", "Paste Copied Posting to Selected Mbrs", {}, true, true},
        {"mnuRep288", "OF-288", {}, true, true},
        {"mnuRep286", "OF-286 and/or Itemized Deductions", {}, true, true},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        QAction* a = main.menuItem(QLatin1String(i.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QLatin1String(i.caption));
        EXPECT_EQ(a->shortcut(), i.shortcut);
        EXPECT_EQ(a->isVisible(), i.visible);
        EXPECT_EQ(a->isEnabled(), i.enabled);
    }
    // Neither the status menu nor the crew popup stands in the menu bar.
    for (QAction* a : main.menuBar()->actions())
        EXPECT_NE(a->menu(), main.mnuPostCrewPopUp());
    EXPECT_FALSE(titles.contains("&Status"));

    // Menu items open their screens; the popup runs the posting screen's copy and paste.
    main.menuItem("mnuIncidentAddEdit")->trigger();
    EXPECT_EQ(activeName(main), "frmIncidents");
    main.menuItem("mnuContractorInfo")->trigger();
    EXPECT_EQ(activeName(main), "frmContracts");
    EXPECT_EQ(main.iconBarOption(), ibContracts);
    main.menuItem("mnuPersonnelDebits")->trigger();
    // The two debit items open the same screen and differ in the page: personnel on page 0,
    // contractors on page 1.
    EXPECT_EQ(page(forms::activeChild(main.area()), "TabDebits"), 0);
    main.menuItem("mnuContractorDebits")->trigger();
    EXPECT_EQ(page(forms::activeChild(main.area()), "TabDebits"), 1);
    // The popup's copy and paste act on the posting screen, so it has to be open first. Opening it
    // logs its own tbFormOpen, which is why the log is cleared before the two items are triggered.
    main.OpenForm("Post", true, 1);
    verbLog().clear();
    main.menuItem("mnuPostCrewPopUpCopy")->trigger();
    main.menuItem("mnuPostCrewPopUpPaste")->trigger();
    EXPECT_EQ(verbLog(), (QStringList{"frmPost.fCopyPostings", "frmPost.fAddPostings"}));
}

TEST_F(MainWindowTest, LogCurrentStatusDumpsEveryWindow) {
    QTemporaryDir dir;
    frmMain main;
    main.show();
    main.OpenForm("Accounts", false, 0);
    main.OpenForm("Post", false, 0);
    main.addChild(new dalvotest::MuteScreen("frmMute"), false);
    // The value is put into a global because the dump lists the globals by name and value; it
    // would show up in the file if the dump did not mask it.
    vYNMSa = "123-45-6789"; // a number shaped like an SSN is never written in clear
    testsupport::TestDialogScript script;
    // The folder choice is queued in advance, since the dump asks for it while the menu item is
    // still being triggered.
    script.file(dir.path());
    verbLog().clear();
    main.menuItem("mnuLogDump")->trigger();
    // The chosen folder is kept with a slash at its end, so comparisons and file names built from
    // it have to allow for that.
    EXPECT_EQ(gDumpFolder, dir.path() + "/");
    // Three screens are open but two entries are expected: the mute screen has no dump verb and is
    // passed over without stopping the others.
    EXPECT_EQ(verbLog(), (QStringList{"frmAccounts.tbLogDump", "frmPost.tbLogDump"}));
    QFile dump(dir.filePath("frmMain.dump.log"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    EXPECT_TRUE(text.contains("gIncidentID = -1")) << text.toStdString();
    EXPECT_TRUE(text.contains("dbcIncident(0)")) << text.toStdString();
    EXPECT_FALSE(text.contains("123-45-6789"));

    // The folder is asked once; a cancelled choice dumps nothing.
    verbLog().clear();
    main.tbLogDump();
    // The count covers both dumps, so one dialog in all means that the second took its folder from
    // gDumpFolder.
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(verbLog().size(), 2);
    // An empty gDumpFolder makes the next dump ask again, which is what lets the cancelled choice
    // be tried here.
    gDumpFolder.clear();
    script.cancel();
    verbLog().clear();
    main.tbLogDump();
    EXPECT_TRUE(verbLog().isEmpty());
}

TEST_F(MainWindowTest, RequestFileClosesTheProgram) {
    frmMain main;
    bool exited = false;
    // The hook records that the program was told to end, which the test can then check along with
    // the closed window.
    main.onExit = [&] { exited = true; };
    main.show();
    main.OpenForm("Accounts", false, 0);
    EXPECT_TRUE(main.tmrMinute()->isActive());
    EXPECT_EQ(main.tmrMinute()->interval(), 60000);

    // No request file: nothing happens.
    EXPECT_FALSE(main.tmrMinute_Timer());
    EXPECT_TRUE(main.isVisible());

    // An administrator writes the request into the machine's folder, for every user; this
    // program runs for another user, with a settings folder of its own.
    QDir().mkpath(QFileInfo(RequestFilePath()).absolutePath());
    QFile request(RequestFilePath());
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    request.write("The database is being merged at 18:00.\nPlease leave the program now.");
    request.close();
    // The file must be readable by other users, because the one who writes the request is not the
    // one whose program reads it.
    request.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir otherUser;
    // The settings folder now points to an empty place. If the request file were looked for there,
    // the timer would find nothing and the message below would not appear.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(otherUser.path()));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    // A minute passes.
    QMetaObject::invokeMethod(main.tmrMinute(), "timeout");
    // The variable is put back before the first ASSERT, which leaves the test at once on failure
    // and would otherwise keep the temporary folder set for the tests that follow.
    qputenv("XDG_CONFIG_HOME", savedHome);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "The database is being merged at 18:00.\nPlease leave the program now.");
    EXPECT_EQ(script.last().title, "Dalvo");
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(exited);
    EXPECT_TRUE(forms::childForms(main.area()).isEmpty());
    // The file stays for the other users.
    EXPECT_TRUE(QFile::exists(RequestFilePath()));
}

TEST(DebugLog, NeverWritesPasswordsOrSocialSecurityNumbers) {
    struct Case {
        const char* line;
        const char* written;
    };
    // A password is masked up to the next semicolon, and the mask has eight stars whatever the
    // length: s3cret has six letters and hunter2 seven, so the log does not give the length away.
    // Bare digits are masked when exactly nine stand together; the runs of eight and ten stay
    // readable, so other numbers can still be followed in the log.
    const Case cases[] = {
        {"Provider=SQLOLEDB;Data Source=(local);User ID=QDALVAPP;Password=s3cret;Initial Catalog=fire",
         "Provider=SQLOLEDB;Data Source=(local);User ID=QDALVAPP;Password=********;Initial Catalog=fire"},
        {"pwd = hunter2; uid=x", "pwd = ********; uid=x"},
        {"person 123-45-6789 saved", "person ***-**-**** saved"},
        {"ssn 123456789 typed", "ssn ********* typed"},
        {"incident 12345678 and 1234567890", "incident 12345678 and 1234567890"},
        {"OpenForm Post close=1 tab=0", "OpenForm Post close=1 tab=0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrubLogLine(QLatin1String(c.line)), QLatin1String(c.written)) << c.line;

    QTemporaryDir dir;
    SetDebugLog(false, dir.path());
    DebugLog("not written");
    // With logging off the file must not even be created, not merely stay empty.
    EXPECT_FALSE(QFile::exists(dir.filePath("dalvo.debug.log")));
    SetDebugLog(true, dir.path());
    DebugLog("Password=abc;SSN 987-65-4321");
    DebugLog("second");
    QFile log(DebugLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // The two lines are the two calls made after logging was turned on. The size is checked with
    // an ASSERT because lines[0] is read next.
    ASSERT_EQ(lines.size(), 2);
    // A line starts with date, time to the millisecond and a tab; the text follows the tab, so the
    // log can be split there.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\t")
                    .match(lines[0])
                    .hasMatch());
    EXPECT_TRUE(lines[0].endsWith("Password=********;SSN ***-**-****")) << lines[0].toStdString();
    // The log setting outlives this test, while its folder is deleted when the test returns, so it
    // is turned off here.
    SetDebugLog(false, {});
}

TEST(StartUp, CommandLineAndVersions) {
    struct Line {
        const char* text;
        bool valid;
        bool msde;
        const char* path;
    };
    // An empty or blank line is valid and means msde. A legacy database needs the word False in
    // either case shown, a comma and a path that is not empty. In the fourth line the spaces
    // around the path are dropped and the x after the second comma is ignored. True with a path is
    // refused, as is a path alone.
    const Line lines[] = {
        {"", true, true, ""},
        {"   ", true, true, ""},
        {"False,/data/fire.mdb", true, false, "/data/fire.mdb"},
        {"false, /data/fire.mdb ,x", true, false, "/data/fire.mdb"},
        {"False", false, true, ""},
        {"False,", false, true, ""},
        {"True,/data/fire.mdb", false, true, ""},
        {"/data/fire.mdb", false, true, ""},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.text);
        const CommandLine c = ParseCommandLine(QLatin1String(l.text));
        EXPECT_EQ(c.valid, l.valid);
        // For a refused line the other fields carry no meaning, so the values in the table's last
        // columns are mere fillers and are not compared.
        if (!l.valid) continue;
        EXPECT_EQ(c.msde, l.msde);
        EXPECT_EQ(c.legacyPath, QLatin1String(l.path));
    }
    struct Version {
        const char* text;
        int generation;
    };
    // The generation is the whole number before the first dot: 4.25 and 4.26.01 both give 4, and
    // 10.0 gives 10 despite its leading space, not 1. Text without a number gives 0 rather than an
    // error.
    const Version versions[] = {{"5.01.00", 5}, {"5.0", 5},    {"6.1", 6}, {"4.25", 4},
                                {"4.26.01", 4}, {" 10.0", 10}, {"", 0},    {"abc", 0}};
    for (const Version& v : versions)
        EXPECT_EQ(VersionGeneration(QLatin1String(v.text)), v.generation) << v.text;
    EXPECT_TRUE(OldDatabaseMessage("4.25").contains("4.25"));
    EXPECT_TRUE(OldDatabaseMessage("4.25").contains("merge and split wizard"));
}

TEST(About, BuildFromTheBuildVersionFile) {
    QTemporaryDir suite;
    qputenv("CORVANE_SUITE_DIR", suite.path().toUtf8());
    gDatabaseVersion = "5.01.00";
    // Without the file the build is an empty string; the about text turns that into the word
    // unknown.
    EXPECT_EQ(SuiteBuild(), "");
    EXPECT_TRUE(AboutText().contains("Suite build: unknown"));
    QDir(suite.path()).mkpath("bin");
    QFile file(suite.filePath("bin/corvane_version"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The Windows line end and the second line are there on purpose: the build is the first line
    // alone, without its carriage return.
    file.write("5.1.2 (build 734)\r\nignored\n");
    file.close();
    EXPECT_EQ(SuiteBuild(), "5.1.2 (build 734)");
    EXPECT_EQ(AboutText(), "Dalvo\n\nSuite build: 5.1.2 (build 734)\nDatabase version: 5.01.00");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    frmMain main;
    main.menuItem("mnuHelpAbout")->trigger();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "About Dalvo");
    qunsetenv("CORVANE_SUITE_DIR");
    ResetGlobals();
}

TEST(Reports, ViewerMissingOrStartedWithoutThePassword) {
    QTemporaryDir program;
    SetProgramFolder(program.path());
    ResetGlobals();
    frmMain main;
    {
        // The block ends the script's life before the viewer is started further down, so its
        // queued answer serves just the message about the missing module.
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        RunReport(1);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "Corvane Reporting module not found.\r\nPlease install Scrivo!");
    }
    // A stand-in viewer that writes down its argument and what it reads on its input.
    QDir(program.path()).mkpath("reports");
    const testsupport::ProgramEnd end(program.path());
    ASSERT_TRUE(end.ok());
    const QString out = program.filePath("viewer.out");
    QFile viewer(program.filePath("reports/Scrivo"));
    ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
    // The script reads one line from its input, then writes its first argument and that line to
    // the output file. QString::arg fills in %1 and leaves the %s of printf alone, and the doubled
    // backslashes reach the shell as \n.
    viewer.write(("#!/bin/sh\n" + end.scriptLine() +
                  QString("read pw\nprintf '%s\\n%s\\n' \"$1\" \"$pw\" > '%1'\n").arg(out))
                     .toUtf8());
    viewer.close();
    // A newly written file is not executable, and without the execute right the script could not
    // be started as a program.
    viewer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The name is written Scrivo here, while the ReportBoxes tests link their viewer as scrivo, so
    // the lookup has to find both spellings.
    EXPECT_EQ(ViewerProgram(), viewer.fileName());

    gIncidentID = 7;
    gServer = "(local)";
    gDatabase = "fire";
    gManageAll = true;
    main.sID = " P12 ";
    // The selection loses the spaces around it: " P12 " is sent as P12. Fields without a value
    // stay in the list as empty places, so the later ones keep their positions.
    EXPECT_EQ(corvane::viewerArgument(ViewerRequestFor(6)), "7,6,P12,(local)/fire,,,True,True,False");
    main.sID.clear();
    // With no selection a 0 is sent in its place, so the third field is not left empty.
    EXPECT_EQ(ViewerRequestFor(6).selection, "0");
    main.mnuRep288_Click();
    // The viewer is a separate process that runs on after the click returns, so its file is read
    // after it has ended; read earlier, it could be absent or half written.
    ASSERT_TRUE(end.wait());
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(written.readAll()).split('\n');
    // The menu item has to produce the same argument as report 6 above, now with 0 as its
    // selection. This is what the started program received, not just what was prepared for it.
    EXPECT_EQ(got.value(0), "7,6,0,(local)/fire,,,True,True,False");
    SetProgramFolder({});
    ResetGlobals();
}
