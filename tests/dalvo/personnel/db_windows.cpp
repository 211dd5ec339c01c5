// The five windows on both databases: the contracts window's entry to the crew screen, the
// card reader over a pseudo-terminal, the saves' boxes, the dumps and the rendered windows.
#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/personnel/frmpersonnel.h"
#include "dalvo/personnel/frmsearch.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/shell/cardreader.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/modrpt.h"
#include "dalvo/shell/reports.h"
#include "dalvo/shell/screenkeys.h"
#include "personneldb.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/report/document.h"
#include "platform/report/viewer.h"
#include "tests/dalvo/posting/openontab.h"
#include "tests/platform/report/reporttest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/ptypair.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace dalvo;

namespace {

// Fills the lookup arrays and the global settings that the windows read, so a test can construct a
// window directly instead of going through the main window. The base fixture supplies the
// database. The tests then follow one course: make a window, call tbFormOpen to bind it, queue
// answers in a TestDialogScript, work the controls by object name, and compare screen and
// database. The rows they count on are crew 100 (HOTSHOT 7, C-7) with members 1000 ANN O'NEIL and
// 1001 BOB BAKER, and person 2000 BAKER ABLE.
class Windows : public dalvo::test::PersonnelDb {
protected:
    void SetUp() override {
        dalvo::test::PersonnelDb::SetUp();
        // A fatal assertion in the base leaves only the base's own function, so it has to be asked
        // about here. Without this return the loads below would go on after a failed set-up.
        if (HasFatalFailure()) return;
        // The arrays are filled from the test's database, so this has to come after the base
        // set-up. A test that changes a lookup table later must load its array again, as the
        // agency test further down does.
        for (LookupKind kind :
             {LookupKind::Incidents, LookupKind::Statuses, LookupKind::Kinds, LookupKind::States,
              LookupKind::Agencies, LookupKind::Areas, LookupKind::Classes, LookupKind::AccountingCodes})
            LoadLookupArray(kind, lookupArray(kind), true);
        // The search needs the Incidents array loaded above. The global holds the position of
        // incident 1 in that array, not the incident's ID.
        gIncidentRow = FindInLookupArray(lookupArray(LookupKind::Incidents), incIncidentID, 1);
        // Set anew for each test, so a test may leave another value behind, as
        // CrewSaveKeepsItsOwnAccount does with 20.
        gAccountingID = 10;
        gRequestCategories = QStringLiteral(",A,C,E,O");
    }
    // The personnel screen's entry of a complete FED individual on its Add page.
    void typePerson(PersonEntryPage* e) {
        // Supplies what a save demands except the account: the page already holds one when it
        // opens, and PersonAddSavesOnceFromTheToolbar finds account 10 stored though nobody typed
        // it. The SSN is left alone too, since a save does not ask for it.
        e->requestNumber->setText(QStringLiteral("O-12"));
        e->lastName->setText(QStringLiteral("ABLE"));
        e->firstName->setText(QStringLiteral("BAKER"));
        e->kind->setText(QStringLiteral("OVHD"));
        e->status->setText(QStringLiteral("Checked In"));
        e->type->setEditText(QStringLiteral("FED"));
    }
};

// The grid column showing a field, or -1.
int fieldColumn(forms::Grid* grid, const char* field) {
    // Case is ignored because databases differ in the case in which they return an unquoted column
    // name. The first match wins.
    for (int i = 0; i < grid->columnCount(); ++i)
        if (grid->column(i)->dataField().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return i;
    // Not a usable column index, so a caller should check for it before asking the grid for the
    // column.
    return -1;
}

QString outDir() {
    // The environment variable names the folder for the pictures; without it they go to the
    // system's temporary folder. mkpath also succeeds when the folder is already there, and a
    // folder that cannot be made shows up later as a failed save of the picture.
    const QString dir = qEnvironmentVariable("CORVANE_RENDER_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

} // namespace

// The contracts window opens the crew screen on a member page through the entry.
TEST_P(Windows, ContractsEntryShowsTheMemberPages) {
    frmCrews crews;
    crews.resize(1000, 700);
    crews.show();
    crews.tbFormOpen();
    ASSERT_TRUE(crews.ShowMemberAdd(100));
    // The entry pages are numbered 0 for adding a crew, 1 for adding a member, 2 for editing a
    // crew and 3 for editing a member. The numbers in control names such as dbcKind(1) are part of
    // the object name and are not always the page number.
    EXPECT_EQ(crews.entryPage(), 1);
    auto* resources = crews.findChild<forms::DataCombo*>(QStringLiteral("dbcResources"));
    // boundText is the key behind the chosen row, here the ResourceID, while text is what the box
    // displays. Checking the key proves which crew is chosen even if two crews share a name.
    EXPECT_EQ(resources->boundText().toInt(), 100);
    // Kind, status and request number were not typed: the member-add page takes them from crew
    // 100.
    EXPECT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcKind(1)"))->text(), "CRWX");
    EXPECT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcStatus(1)"))->text(), "Checked In");
    EXPECT_EQ(crews.findChild<forms::MaskedEdit*>(QStringLiteral("mskCrew(4)"))->text(), "C-7");

    ASSERT_TRUE(crews.ShowMemberEdit(100, 1001));
    EXPECT_EQ(crews.entryPage(), 3);
    EXPECT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"))->boundText().toInt(), 1001);
    EXPECT_EQ(crews.findChild<forms::MaskedEdit*>(QStringLiteral("mskPersonnel(4)"))->text(), "BOB");
    EXPECT_EQ(crews.findChild<forms::MaskedEdit*>(QStringLiteral("mskPersonnel(7)"))->text(), "987-65-4321");
    // An ID that belongs to no member of the crew is reported through the return value, which lets
    // a caller tell that the member page does not show what it asked for.
    EXPECT_FALSE(crews.ShowMemberEdit(100, 9999));
}

// The crew screen and the roster bind themselves when the menu opens them.
TEST_P(Windows, MenuOpensTheCrewScreenAndTheRosterBound) {
    // Registration comes before OpenForm, which is given only a short key such as "Cre" or "Ros"
    // and has to find the window for it.
    RegisterPersonnelForms();
    frmMain main;
    main.show();
    main.OpenForm(QStringLiteral("Cre"), true, 2);
    QWidget* crews = forms::findChildForm(main.area(), QStringLiteral("frmCrews"));
    ASSERT_NE(crews, nullptr);
    // Nobody has picked a crew yet, so this passes only if opening through the menu also bound the
    // screen. An unbound combo would have no key to give.
    EXPECT_EQ(crews->findChild<forms::DataCombo*>(QStringLiteral("dbcCrew"))->boundText().toInt(), 100);
    main.OpenForm(QStringLiteral("Ros"), true, 0);
    QWidget* roster = forms::findChildForm(main.area(), QStringLiteral("frmCrewRoster"));
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->findChild<forms::Grid*>(QStringLiteral("dbgCrewRoster"))->rowCount(), 2);
}

// Their menu items and icons open the personnel screens bound: the person screen on its Add
// page with the incident's people to look up, the crew screen with a crew shown, the roster with
// the incident's crews.
TEST_P(Windows, MenusAndIconsOpenThePersonnelScreensBound) {
    RegisterPersonnelForms();
    frmMain main;
    main.show();
    // Each pair holds an action that opens the window and the tab expected afterwards, 0 being the
    // Add page. The last function then looks at the opened window to see that its lists are bound.
    test::ExpectOpensOnTab(main, "frmPersonnel", "tabAE",
                           {{[&] { main.menuItem("mnuPersonnelAddEdit")->trigger(); }, 0},
                            {[&] { main.iconBarButton(ibPersonnel)->click(); }, 0}},
                           [](QWidget* window) {
                               auto* people = window->findChild<forms::DataCombo*>("dbcPersonnel");
                               EXPECT_GT(people->list()->rowCount(), 0);
                           });
    test::ExpectOpensOnTab(main, "frmCrews", "tabAE",
                           {{[&] { main.menuItem("mnuCrewAddEdit")->trigger(); }, 0}}, [](QWidget* window) {
                               auto* crew = window->findChild<forms::DataCombo*>("dbcCrew");
                               EXPECT_EQ(crew->boundText().toInt(), 100);
                           });
    const std::function<void()> rosterWays[] = {[&] { main.menuItem("mnuCrewRoster")->trigger(); },
                                                [&] { main.iconBarButton(ibCrews)->click(); }};
    for (const auto& open : rosterWays) {
        open();
        // Nothing returns to an event loop between the two openings, so windows handed to
        // deleteLater would linger. Delivering the deletions now keeps FindLoadedForm from finding
        // a roster that is already on its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* roster = FindLoadedForm(QStringLiteral("frmCrewRoster"));
        ASSERT_NE(roster, nullptr);
        EXPECT_EQ(roster->findChild<forms::Grid*>(QStringLiteral("dbgCrewRoster"))->rowCount(), 2);
    }
}

// Every box of a save is exact and in order; nothing is written.
// The crew a selector shows when the screen opens is the chosen one: a member is added to it with
// the crew's values, and the crew-edit page shows the crew. The incident row's note stands only
// with the incident row.
TEST_P(Windows, TheCrewShownAtOpeningIsTakenAsChosen) {
    frmCrews crews;
    crews.resize(1000, 700);
    crews.show();
    crews.tbFormOpen();
    // The index in brackets is part of the object name, so "mskCrew(4)" must match to the letter.
    // A name that does not exist gives a null pointer, and the test would crash at its first use
    // rather than fail a check.
    const auto box = [&crews](const char* name) { return crews.findChild<forms::MaskedEdit*>(name); };
    // No selector has been touched up to here. Crew 100 is in the box only because opening the
    // screen put it there, and the fields below must follow it as if a user had picked it.
    ASSERT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcResources"))->boundText().toInt(), 100);
    EXPECT_EQ(box("mskCrew(4)")->text(), "C-7");
    EXPECT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcKind(1)"))->text(), "CRWX");
    EXPECT_EQ(box("mskCrew(3)")->text(), "HOTSHOT 7");
    EXPECT_FALSE(box("mskPersonnel(6)")->text().isEmpty());

    crews.showEntryPage(1);
    // On the member-add page mskPersonnel(2) is the last name and mskPersonnel(0) the first name.
    // The member-edit page has its own boxes for them, (6) and (4).
    box("mskPersonnel(2)")->setText("CARTER");
    box("mskPersonnel(0)")->setText("DAN");
    crews.findChild<QComboBox*>(QStringLiteral("cboAD(0)"))->setEditText("FED");
    testsupport::TestDialogScript script;
    script.allowUnused();
    script.answer(forms::Answer::OK);
    crews.cmdSave_Click(1);
    // Only the names and the type were typed, so the five values must have come from the crew.
    // They are joined into one string to be compared in one go; in standard SQL a NULL among them
    // makes the whole result NULL, so a value that was not carried over fails the check as well.
    EXPECT_EQ(
        scalar("SELECT RequestNumber || ' ' || PStatus || ' ' || AgencyCode || ' ' || KindCode || ' ' || "
               "AccountingID FROM Persons WHERE LastName = 'CARTER'"),
        "C-7 C USFS CRWX 10");
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.last().text, "Data Saved");
    // The page is ready for the crew's next member, under the crew's request number.
    EXPECT_EQ(box("mskPersonnel(2)")->text(), "");
    EXPECT_EQ(box("mskCrew(4)")->text(), "C-7");
    EXPECT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcKind(1)"))->text(), "CRWX");

    EXPECT_FALSE(crews.findChild<QLabel*>(QStringLiteral("Label6"))->isVisible());
    EXPECT_FALSE(crews.findChild<QLabel*>(QStringLiteral("Label4"))->isVisibleTo(&crews));
    // isVisible is true only when the parents are visible too, so a label on a tab page that is
    // not in front counts as invisible. Label5 can therefore be checked only after its page has
    // been brought forward.
    crews.showEntryPage(0);
    EXPECT_TRUE(crews.findChild<QLabel*>(QStringLiteral("Label5"))->isVisible());
}

// The focus stop right of the Current Rate shows nothing of a box: every pixel of it is the
// page's own background.
TEST_P(Windows, TheFocusStopBesideTheCurrentRateShowsNothing) {
    frmPersonnel personnel;
    personnel.resize(1000, 700);
    personnel.show();
    personnel.tbFormOpen();
    auto* trap = personnel.findChild<QLineEdit*>(QStringLiteral("txtPassFocus(0)"));
    ASSERT_NE(trap, nullptr);
    // The stop must really be visible: Qt gives no focus to a hidden widget, so hiding it would
    // make the pixel check pass and the focus stop useless.
    ASSERT_TRUE(trap->isVisible());
    QWidget* page = trap->parentWidget();
    // The page is grabbed rather than the stop itself, so the picture shows the stop as painted
    // over its surroundings. geometry() is relative to the same parent, so its coordinates can be
    // used directly in the picture.
    const QImage shown = page->grab().toImage();
    const QRect at = trap->geometry();
    // QRect::right() is the last column inside the rectangle. For a left edge of 100 and a width
    // of 10 it is 109, so the sample is taken at 111, one pixel clear of the stop.
    const QRgb background = shown.pixel(at.right() + 2, at.center().y());
    int other = 0;
    // Both loops include their upper bound because bottom() and right() still lie inside the
    // rectangle. That makes width times height pixels, the number given in the failure message.
    for (int y = at.top(); y <= at.bottom(); ++y)
        for (int x = at.left(); x <= at.right(); ++x)
            other += shown.pixel(x, y) != background;
    EXPECT_EQ(other, 0) << "of " << at.width() * at.height() << " pixels";
}

TEST_P(Windows, SaveBoxesListEveryMissingField) {
    frmPersonnel personnel;
    personnel.show();
    personnel.tbFormOpen();
    // The account is the one required field the page fills by itself, so it has to be emptied for
    // its line to appear in the box.
    personnel.entry(0)->account->setText(QString());
    const QString persons = scalar("SELECT count(*) FROM Persons");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    personnel.cmdSave_Click(1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().title, "Dalvo: Error Adding Individual");
    // The message is compared to the letter, including the order of the lines and the line break
    // after the last one. A changed wording or a reordered check in the form has to be followed
    // here.
    EXPECT_EQ(
        script.last().text,
        "Please enter a Request Number.  If unknown, enter the request category and zero (example: "
        "C-0,O-0).\r\nAccount Code is required.\r\nFirst Name is required.\r\nLast Name is required.\r\n"
        "Kind/Position is required.\r\nCrew Status is required.\r\nAD/Fed/Other is required.\r\n");
    // The SSN is not among the missing fields: the box reads 999-99-9999 though nobody typed a
    // number.
    EXPECT_EQ(personnel.entry(0)->ssn->text(), "999-99-9999");
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons"), persons);

    frmCrews crews;
    crews.show();
    crews.tbFormOpen();
    crews.showEntryPage(0);
    crews.findChild<forms::DataCombo*>(QStringLiteral("dbcAcct(2)"))->setText(QString());
    script.answer(forms::Answer::OK);
    crews.cmdSave_Click(0);
    EXPECT_EQ(script.last().title, "Dalvo: Error Adding Crew");
    // The crew page has its own list, which begins with the account where the person page begins
    // with the request number. The text is compared to the letter here as well.
    EXPECT_EQ(
        script.last().text,
        "Account Code is required.\r\nPlease enter a Request Number.  If unknown, enter the request categroy "
        "and zero (example: C-0,O-0).\r\nCrew Name is required.\r\nKind/Position is required.\r\nCrew Status "
        "is required.\r\n");
    // Crew 100 and resource 200 are the two rows that were there before, so the refused save added
    // none.
    EXPECT_EQ(scalar("SELECT count(*) FROM Resources"), "2");
}

// The Add page saves one person, whichever control had the focus when Save was pressed.
TEST_P(Windows, PersonAddSavesOnceFromTheToolbar) {
    frmPersonnel personnel;
    personnel.show();
    personnel.tbFormOpen();
    typePerson(personnel.entry(0));
    // The focus stays in the type box because calling tbSave does not move it as a click on a page
    // button would. The save must work without the box having been left, and the count of 1 below
    // also catches a person stored twice.
    personnel.entry(0)->type->setFocus();
    personnel.tbSave();
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE LastName = 'ABLE' AND FirstName = 'BAKER' AND "
                     "RequestNumber = 'O-12'"),
              "1");
    EXPECT_EQ(scalar("SELECT AccountingID FROM Persons WHERE RequestNumber = 'O-12'"), "10");
    EXPECT_TRUE(personnel.entry(0)->lastName->text().isEmpty());
}

// An Add save shows no box; the page says beside its buttons whom it saved, until Clear.
TEST_P(Windows, PersonAddSaysWhomItSaved) {
    frmPersonnel personnel;
    personnel.resize(1000, 700);
    personnel.show();
    // Qt gives the keyboard focus only to widgets of the active window, and the typing and
    // clicking below depend on it.
    QApplication::setActiveWindow(&personnel);
    personnel.tbFormOpen();
    auto* saved = personnel.findChild<QLabel*>(QStringLiteral("lblSaved"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->text(), "");
    PersonEntryPage* e = personnel.entry(0);
    typePerson(e);
    e->lastName->setFocus();
    // Without the selection the keys would be added to the ABLE already in the box. With it the
    // lower-case "able" replaces the name, and the label below shows that it was turned into
    // capitals.
    e->lastName->selectAll();
    QTest::keyClicks(e->lastName, "able");
    // No answer is queued, because this save must not open a box at all.
    testsupport::TestDialogScript script;
    QTest::mouseClick(personnel.findChild<QPushButton*>(QStringLiteral("cmdSave(1)")), Qt::LeftButton);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE RequestNumber = 'O-12'"), "1");
    EXPECT_TRUE(saved->isVisible());
    EXPECT_EQ(saved->text(), "Data Saved:\nABLE, BAKER");
    QTest::mouseClick(personnel.findChild<QPushButton*>(QStringLiteral("cmdClear(1)")), Qt::LeftButton);
    EXPECT_EQ(saved->text(), "");
}

// Typing not yet saved is asked about when the screen closes, by its close box or by the
// menu opening another screen: Yes saves it, No drops it, Cancel keeps the screen and the typing.
TEST_P(Windows, ClosingWithTypingNotSavedAsksYesNoCancel) {
    RegisterPersonnelForms();
    struct Case {
        forms::Answer answer;
        bool closes;
        const char* stored;
    };
    const Case cases[] = {{forms::Answer::Yes, true, "LATE ARRIVAL"},
                          {forms::Answer::No, true, ""},
                          {forms::Answer::Cancel, false, ""}};
    for (const bool byMenu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(forms::answerName(c.answer).toStdString() + (byMenu ? " by the menu" : ""));
            // The Yes round stores the remark and the loop comes by the same person again, so the
            // row is put back first. NULL is read as an empty string by the COALESCE below, which
            // is what the No and Cancel rounds expect.
            exec("UPDATE Persons SET Remarks = NULL WHERE PersonID = 2000");
            frmMain main;
            main.show();
            main.OpenForm(QStringLiteral("Per"), true, 1);
            auto* personnel = qobject_cast<frmPersonnel*>(FindLoadedForm(QStringLiteral("frmPersonnel")));
            ASSERT_NE(personnel, nullptr);
            personnel->findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"))->setBoundText(2000);
            // setBoundText only chooses the row in the combo. This call loads that person into the
            // Edit page, and it must come before the typing, which it would otherwise overwrite.
            personnel->fRebindCurrentPerson();
            personnel->entry(1)->remarks->setText(QStringLiteral("LATE ARRIVAL"));
            // Text set by the program counts as a change like typed text. If it did not, no
            // question would follow and the rounds below would test nothing.
            EXPECT_TRUE(personnel->pageChanged(1));
            testsupport::TestDialogScript script;
            script.answer(c.answer);
            if (c.answer == forms::Answer::Yes) script.answer(forms::Answer::OK); // "Data Saved"
            if (byMenu)
                main.OpenForm(QStringLiteral("Cre"), true, 2);
            else
                personnel->parentWidget()->close();
            ASSERT_GE(script.shown().size(), 1u);
            EXPECT_EQ(script.shown().front().text,
                      "Do you want to save the changes you made before closing?");
            // Whether the screen is still there is asked by name, because the pointer may refer to
            // a deleted window once it has closed. It is used again only when the screen turns out
            // to be open.
            const bool open = FindLoadedForm(QStringLiteral("frmPersonnel")) != nullptr;
            EXPECT_EQ(open, !c.closes);
            // The crew screen appears only when the menu asked for it and the personnel screen
            // gave way. A Cancel must stop the opening of the other screen as well.
            EXPECT_EQ(FindLoadedForm(QStringLiteral("frmCrews")) != nullptr, byMenu && c.closes);
            EXPECT_EQ(scalar("SELECT COALESCE(Remarks, '') FROM Persons WHERE PersonID = 2000"), c.stored);
            if (open) {
                EXPECT_EQ(personnel->entry(1)->remarks->text(), "LATE ARRIVAL");
                // The stored remark is NULL in the Cancel round, so emptying the box brings the
                // page back to what was loaded. No change is then left to ask about when the main
                // window is destroyed, at a point where the script has no answer left.
                personnel->entry(1)->remarks->setText(QString());
            }
        }
    }
    // Nothing typed, or the typing saved: the screen closes without a question.
    frmMain main;
    main.show();
    main.OpenForm(QStringLiteral("Per"), true, 0);
    auto* personnel = qobject_cast<frmPersonnel*>(FindLoadedForm(QStringLiteral("frmPersonnel")));
    ASSERT_NE(personnel, nullptr);
    EXPECT_FALSE(personnel->pageChanged(0));
    EXPECT_FALSE(personnel->pageChanged(1));
    typePerson(personnel->entry(0));
    EXPECT_TRUE(personnel->pageChanged(0));
    personnel->tbSave();
    // The save empties the Add page and must also take the emptied page as its new starting point.
    // Otherwise closing would ask about a person who is already stored.
    EXPECT_FALSE(personnel->pageChanged(0));
    testsupport::TestDialogScript script;
    personnel->parentWidget()->close();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(FindLoadedForm(QStringLiteral("frmPersonnel")), nullptr);
}

// A crew's save takes the account it loaded, though another window changed the globals.
TEST_P(Windows, CrewSaveKeepsItsOwnAccount) {
    frmCrews crews;
    crews.show();
    crews.tbFormOpen();
    crews.showEntryPage(2);
    ASSERT_TRUE(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcCrew"))->setBoundText(100));
    crews.fRebindCurrentResource();
    // The globals are changed between loading the crew and saving it. A save that read them at
    // that moment would move the crew to account 20 and incident 2 instead of keeping 10 and 1.
    gAccountingID = 20; // another window loaded a person of incident 2
    gIncidentID = 2;
    crews.cmdSave_Click(2);
    EXPECT_EQ(scalar("SELECT AccountingID FROM Resources WHERE ResourceID = 100"), "10");
    EXPECT_EQ(scalar("SELECT IncidentID FROM Resources WHERE ResourceID = 100"), "1");
    // Both members of the crew must still carry its account after the save.
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE ResourceID = 100 AND AccountingID = 10"), "2");
}

// The dumps of the five windows show no social security number.
TEST_P(Windows, DumpsHoldNoSsn) {
    QTemporaryDir dir;
    // The folder is set with a closing slash, and the dumps are read back from it under the object
    // name of their window.
    gDumpFolder = dir.path() + QLatin1Char('/');
    frmPersonnel personnel;
    frmCrews crews;
    frmCrewRoster roster;
    frmResources resources;
    frmPersonnelFilter filter;
    personnel.tbFormOpen();
    // The Edit page is brought forward, and below the crew screen is put on a member, so that the
    // windows hold SSNs when they are dumped. Empty pages would pass without proving anything.
    personnel.findChild<QTabWidget*>(QStringLiteral("tabAE"))->setCurrentIndex(1);
    crews.tbFormOpen();
    crews.ShowMemberEdit(100, 1000);
    roster.tbFormOpen();
    resources.tbFormOpen();
    filter.tbFormOpen();
    const std::pair<QWidget*, const char*> windows[] = {{&personnel, "frmPersonnel"},
                                                        {&crews, "frmCrews"},
                                                        {&roster, "frmCrewRoster"},
                                                        {&resources, "frmResources"},
                                                        {&filter, "frmPersonnelFilter"}};
    for (const auto& [window, name] : windows) {
        // The slot is called by name because the loop knows the windows only as QWidget.
        // invokeMethod returns false if a window has no such slot, which makes the assertion fail.
        ASSERT_TRUE(QMetaObject::invokeMethod(window, "tbLogDump"));
        QFile file(dir.filePath(QString::fromLatin1(name) + ".dump.log"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QString text = QString::fromUtf8(file.readAll());
        // The first line proves that a dump was written. An empty file would pass the search for
        // SSNs below.
        EXPECT_TRUE(text.startsWith("Me.Caption = ")) << name;
        // Most numbers are looked for both as bare digits and with hyphens, since a dump could
        // show either the stored value or the text of the masked box.
        for (const char* ssn : {"123456789", "123-45-6789", "555443333", "555-44-3333", "987-65-4321"})
            EXPECT_FALSE(text.contains(QLatin1String(ssn))) << name << " shows " << ssn;
    }
}

// The roster lists the chosen crew's members with their counts; the name combo follows.
TEST_P(Windows, RosterCountsAndMirroredCombos) {
    // One post for member 1000 makes the two members' counts differ, so a count shown in the wrong
    // row is noticed.
    exec("INSERT INTO PersonsPost (PersonsPostID, PersonID) VALUES (1, 1000)");
    frmCrewRoster roster;
    roster.show();
    roster.tbFormOpen();
    auto* grid = roster.findChild<forms::Grid*>(QStringLiteral("dbgCrewRoster"));
    ASSERT_EQ(grid->rowCount(), 2);
    QStringList cells;
    for (int r = 0; r < 2; ++r)
        cells << grid->cellText(r, grid->column(QStringLiteral("Last"))->index()) + " " +
                     grid->cellText(r, grid->column(QStringLiteral("Dependencies"))->index());
    // Sorting makes the comparison independent of the order in which the grid lists the members.
    cells.sort();
    EXPECT_EQ(cells, (QStringList{"BAKER 0 posts, 0 debits", "O'NEIL 1 posts, 0 debits"}));
    EXPECT_EQ(roster.findChild<forms::DataCombo*>(QStringLiteral("dbcResources(1)"))->text(), "HOTSHOT 7");
    EXPECT_EQ(roster.findChild<forms::DataCombo*>(QStringLiteral("dbcResources(0)"))->text(), "C-7");
}

// Add/Edit on the roster opens the crew screen on the crew and member the user had in hand, not
// on the crew that comes first by name.
TEST_P(Windows, AddEditFromTheRosterShowsTheCrewAndMemberInHand) {
    // ALPHA 1 comes before HOTSHOT 7 by name but after it by request number (C-9 after C-7). The
    // roster therefore opens on crew 100, while a crew screen that simply took its first crew by
    // name would show 300.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, Collection, "
         "ParentID, AccountingID, NumberPersonnel, AgencyCode) VALUES "
         "(300, 1, 'ALPHA 1', 'C-9', 'CRWX', 'C', 1, 0, 10, 0, 'USFS')");
    RegisterPersonnelForms();
    frmMain main;
    main.resize(1200, 800);
    main.show();
    QApplication::setActiveWindow(&main);
    main.OpenForm(QStringLiteral("Ros"), true, 0);
    QWidget* roster = forms::findChildForm(main.area(), QStringLiteral("frmCrewRoster"));
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(roster->findChild<forms::DataCombo*>(QStringLiteral("dbcResources(0)"))->text(), "C-7");
    auto* members = roster->findChild<forms::Grid*>(QStringLiteral("dbgCrewRoster"));
    // The row is looked up by first name, so the test does not depend on the order of the grid.
    // The -1 left when BOB is missing is caught by the assertion before the row is used.
    int bob = -1;
    for (int r = 0; r < members->rowCount(); ++r)
        if (members->cellText(r, members->column(QStringLiteral("First"))->index()) == "BOB") bob = r;
    ASSERT_GE(bob, 0);
    const QRect cell =
        members->visualRect(members->model()->index(bob, members->column(QStringLiteral("Last"))->index()));
    // visualRect is measured from the viewport, so the click must go to the viewport and not to
    // the grid, whose origin may lie elsewhere because of headers and frame.
    QTest::mouseClick(members->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseClick(roster->findChild<QPushButton*>(QStringLiteral("cmdEditCrew")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* crews = qobject_cast<frmCrews*>(forms::findChildForm(main.area(), QStringLiteral("frmCrews")));
    ASSERT_NE(crews, nullptr);
    EXPECT_EQ(crews->entryPage(), 3);
    EXPECT_EQ(crews->findChild<forms::DataCombo*>(QStringLiteral("dbcCrew"))->boundText().toInt(), 100);
    EXPECT_EQ(crews->findChild<forms::MaskedEdit*>(QStringLiteral("mskCrew(3)"))->text(), "HOTSHOT 7");
    EXPECT_EQ(crews->findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"))->boundText().toInt(), 1001);
    EXPECT_EQ(crews->findChild<forms::MaskedEdit*>(QStringLiteral("mskPersonnel(4)"))->text(), "BOB");
}

// A swiped card fills the Add page of the personnel screen, opened when it is not loaded.
TEST_P(Windows, CardReaderFillsTheAddPage) {
    testsupport::PtyPair pty;
    ASSERT_TRUE(pty.ready());
    RegisterPersonnelForms();
    frmMain main;
    main.show();
    // The terminal's device path stands in for the serial port, so the reader goes through its
    // usual opening and reading while the test writes to the other end.
    ASSERT_TRUE(OpenCardReader(&main, pty.device()));
    const auto record = [](const char* name, const char* ssn) -> QByteArray {
        // A record is the mark \2\, 62 fields separated by backslashes, and the closing \~. The
        // name is field 3 and the SSN field 18, counted from 0; the others stay empty but must
        // keep their separators, or the two would move to other places.
        QList<QByteArray> positions(62);
        positions[3] = name;
        positions[18] = ssn;
        return "\\2\\" + positions.join('\\') + "\\~";
    };
    const auto screen = [] {
        // The window is looked up at each call because it does not exist before the first card has
        // opened it.
        return qobject_cast<frmPersonnel*>(FindLoadedForm(QStringLiteral("frmPersonnel")));
    };
    const auto filled = [&](const char* last) {
        // Waiting runs the event loop, without which the reader would never get to handle the
        // bytes. The wait ends as soon as the name appears and gives up after five seconds.
        return QTest::qWaitFor(
            [&] { return screen() && screen()->entry(0)->lastName->text() == QLatin1String(last); }, 5000);
    };
    // The card carries small letters and the page is expected to show capitals. The comma
    // separates the last name from the first, and the blank after it must not end up in the first
    // name.
    const QByteArray whole = record("smith, john", "123-45-6789");
    // The card arrives as 10 bytes, then 40, then the rest, as a serial line may deliver it. The
    // reader has to collect the pieces until the ~ ends the record. What follows the ~ is the
    // beginning of a record that is never finished; it must neither fill the page nor spoil the
    // next card.
    pty.send(whole.left(10));
    pty.send(whole.mid(10, 40));
    pty.send(whole.mid(50) + "\\2\\AFTER,TILDE\\");
    ASSERT_TRUE(filled("SMITH"));
    EXPECT_EQ(screen()->entry(0)->firstName->text(), "JOHN");
    EXPECT_EQ(screen()->entry(0)->ssn->text(), "123-45-6789");
    EXPECT_EQ(screen()->findChild<QTabWidget*>(QStringLiteral("tabAE"))->currentIndex(), 0);

    // The box still holds the first card's number. Emptied beforehand, it shows below that the
    // eight digits of the next card, one short of an SSN, were not put in.
    screen()->entry(0)->ssn->clearText();
    pty.send("noise\r\n" + record("DOE", "12345678"));
    ASSERT_TRUE(filled("DOE"));
    // A name without a comma counts as a last name only, and the JOHN of the card before must be
    // gone.
    EXPECT_EQ(screen()->entry(0)->firstName->text(), "");
    EXPECT_TRUE(screen()->entry(0)->ssn->clipText().isEmpty());

    // A type 1 record, and 5 KB of noise without a terminator, fill nothing; the next card does.
    pty.send("\\1\\ONE,TYPE\\~");
    pty.send(QByteArray(5 * 1024, 'x'));
    pty.send(record("LAST,CARD", ""));
    ASSERT_TRUE(filled("LAST"));
    // A swipe only fills the page. Nothing is stored until somebody saves.
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE LastName = 'SMITH'"), "0");
    // The reader is closed while the terminal is still open.
    main.CloseScan();
}

TEST_P(Windows, MissingCardReaderPortSaysSoAndGoesOn) {
    frmMain main;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_FALSE(OpenCardReader(&main, QStringLiteral("/dev/no-card-reader")));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.contains("/dev/no-card-reader"));
    EXPECT_FALSE(OpenCardReader(&main, QString()));
}

// The resource grid writes an edited row through the resource query; keys stay locked.
TEST_P(Windows, ResourceGridEditsInPlace) {
    frmResources resources;
    resources.show();
    resources.tbFormOpen();
    forms::Grid* grid = resources.grid();
    const int id = fieldColumn(grid, "ResourceID"), request = fieldColumn(grid, "RequestNumber");
    ASSERT_GE(id, 0);
    ASSERT_GE(request, 0);
    EXPECT_TRUE(grid->column(id)->isLocked());
    EXPECT_FALSE(grid->column(request)->isLocked());
    // The row is found by its key, because its position depends on how the query sorts. If it is
    // absent, the -1 stops the test at the assertion.
    int row = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cellValue(r, id).toInt() == 200) row = r;
    ASSERT_GE(row, 0);
    // A column's setValue works on the current row, so the row has to be chosen first.
    grid->setRow(row);
    // The apostrophe would end an SQL string literal early if it reached the statement unquoted.
    // It has to come back from the database unchanged.
    grid->column(request)->setValue(QStringLiteral("O-1'2"));
    // This is the grid's own update, which writes the edited row to the database and tells whether
    // that worked; it is not a repaint of the widget.
    grid->update();
    EXPECT_EQ(scalar("SELECT RequestNumber FROM Resources WHERE ResourceID = 200"), "O-1'2");
}

// A write the database refuses shows its message and puts the row back; the tables of one row
// are written together or not at all.
TEST_P(Windows, ResourceGridPutsBackARefusedRow) {
    // The contractor's name reaches the grid row of resource 400 through its agreement. The row
    // therefore draws on several tables, which the second case needs.
    exec("INSERT INTO Contractor (ContractorID, IncidentID, ContractorName, ContractorNum) VALUES (1, 1, "
         "'ABC HAULING', '12-3456789')");
    exec("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum) VALUES (5, 1, 'AG-1')");
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, ParentID, "
         "AgreementID, ContractedResource) VALUES (400, 1, 'WT-ABC HAULING', 'E-4', 'EQPX', 'C', 0, 5, 1)");
    exec(
        "INSERT INTO Equipment (EquipmentID, ResourceID, AgreementID, UniqueEquipmentName) VALUES (500, 400, "
        "5, 'TENDER 4')");
    struct Case {
        const char* what;
        const char* refused;
        bool contractorToo;
    };
    const Case cases[] = {
        {"request number refused", "Resources", false},
        {"contractor refused after the request number", "Contractor", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets up a trigger that makes the database refuse updates of the named table. In the
        // second case Resources accepts its new request number and only Contractor refuses, so the
        // first write has to be undone as well.
        refuse(c.refused, "UPDATE");
        frmResources resources;
        resources.show();
        resources.tbFormOpen();
        forms::Grid* grid = resources.grid();
        const int id = fieldColumn(grid, "ResourceID"), request = fieldColumn(grid, "RequestNumber"),
                  contractor = fieldColumn(grid, "ContractorName");
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellValue(r, id).toInt() == 400) row = r;
        ASSERT_GE(row, 0);
        grid->setRow(row);
        grid->column(request)->setValue(QStringLiteral("E-44"));
        if (c.contractorToo) grid->column(contractor)->setValue(QStringLiteral("XYZ HAULING"));
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(grid->update());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains("refused by the test")) << script.last().text.toStdString();
        // Both cells are checked in the grid and then in the database. The edited values must
        // vanish from the screen too, or the user would believe they had been stored.
        EXPECT_EQ(grid->cellText(row, request), "E-4");
        EXPECT_EQ(grid->cellText(row, contractor), "ABC HAULING");
        EXPECT_EQ(scalar("SELECT RequestNumber FROM Resources WHERE ResourceID = 400"), "E-4");
        EXPECT_EQ(scalar("SELECT ContractorName FROM Contractor WHERE ContractorID = 1"), "ABC HAULING");
        // The trigger has to go before the next round, or the second case would already be refused
        // at Resources and never reach Contractor. One database drops a trigger by its name alone;
        // the other also wants the table, as in DROP TRIGGER refuse_Resources_UPDATE ON Resources.
        const QString trigger = QStringLiteral("refuse_%1_UPDATE").arg(QLatin1String(c.refused));
        exec(QStringLiteral("DROP TRIGGER ") + trigger +
             (legacy() ? QString() : QStringLiteral(" ON ") + QLatin1String(c.refused)));
    }
}

// The personnel screen's delete: the Add page is only emptied; on the Edit page a "No", a person
// with invoices and a "Yes", down to the last person.
TEST_P(Windows, PersonnelScreenDeletes) {
    // With a second person there is somebody left to show after the first is deleted, and the last
    // case can then delete the last one.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, Collection, "
         "ParentID, AccountingID) VALUES (210, 1, 'ZED,ADAM', 'O-2', 'OVHD', 'C', 0, 0, 10)");
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, PStatus, KindCode, FedCode, "
         "AccountingID, RequestNumber, OverheadID) VALUES (2100, 210, 'ADAM', 'ZED', 'C', 'OVHD', 'FED', 10, "
         "'O-2', 210)");
    frmPersonnel personnel;
    personnel.show();
    personnel.tbFormOpen();
    testsupport::TestDialogScript script;
    typePerson(personnel.entry(0));
    personnel.tbDelete();
    EXPECT_TRUE(personnel.entry(0)->lastName->text().isEmpty());
    EXPECT_TRUE(script.shown().empty());

    auto* tab = personnel.findChild<QTabWidget*>(QStringLiteral("tabAE"));
    tab->setCurrentIndex(1);
    auto* persons = personnel.findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"));
    struct Case {
        const char* what;
        int person;
        bool invoiced;
        forms::Answer answer;
        const char* box; // how it begins
        bool deleted;
        const char* shownAfter; // last name on the Edit page
    };
    // The cases build on each other: person 2000 has to survive the No and the invoice to be
    // deleted in the third, and only then is 2100 the last one.
    const Case cases[] = {
        {"declined", 2000, false, forms::Answer::No, "The person BAKER ABLE", false, "ABLE"},
        {"invoiced", 2000, true, forms::Answer::OK, "There are invoices for resource ABLE,BAKER.", false,
         "ABLE"},
        {"confirmed", 2000, false, forms::Answer::Yes, "The person BAKER ABLE", true, "ZED"},
        {"the last one", 2100, false, forms::Answer::Yes, "The person ADAM ZED", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.invoiced)
            exec("INSERT INTO PersonsInvoices (PersonsInvoiceID, PersonID, Del) VALUES (1, ?, 0)",
                 {c.person});
        ASSERT_TRUE(persons->setBoundText(c.person));
        personnel.fRebindCurrentPerson();
        // The Add page is filled again in each round so that it is known to hold something. Only
        // then does the check below tell whether the delete emptied it.
        typePerson(personnel.entry(0));
        script.answer(c.answer);
        personnel.tbDelete();
        EXPECT_TRUE(script.last().text.startsWith(QLatin1String(c.box))) << script.last().text.toStdString();
        EXPECT_EQ(script.last().title, "Corvane Warning");
        EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE PersonID = ?", {c.person}),
                  c.deleted ? "0" : "1");
        EXPECT_EQ(personnel.entry(1)->lastName->text(), c.shownAfter);
        // The Add page is emptied only when nobody is left.
        EXPECT_EQ(personnel.entry(0)->lastName->text().isEmpty(), !*c.shownAfter);
        EXPECT_EQ(tab->currentIndex(), 1);
        // The invoice blocks a delete, so it must not remain for the "confirmed" case that
        // follows.
        exec("DELETE FROM PersonsInvoices");
    }
}

// The crew screen's delete: the Add pages are only emptied; on the edit pages a "No", invoices and
// a "Yes" for a member and then for its crew; a member delete asked from the crew combo is refused.
TEST_P(Windows, CrewScreenDeletes) {
    // A second crew without members. Once crew 100 is deleted the screen has to move to this one,
    // and its member page then has nobody to show.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, Collection, "
         "ParentID, AccountingID, NumberPersonnel) VALUES (110, 1, 'ALPHA 2', 'C-2', 'CRWX', 'C', 1, 0, 10, "
         "0)");
    frmCrews crews;
    crews.resize(1000, 700);
    crews.show();
    crews.activateWindow();
    // tbDelete decides by the control that has the focus, as the refusal from the crew combo below
    // shows. Focus is only real in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&crews));
    crews.tbFormOpen();
    const auto box = [&crews](const char* name) { return crews.findChild<forms::MaskedEdit*>(name); };
    const auto combo = [&crews](const char* name) { return crews.findChild<forms::DataCombo*>(name); };
    testsupport::TestDialogScript script;
    for (int page : {0, 1}) {
        crews.showEntryPage(page);
        forms::MaskedEdit* name = box(page ? "mskPersonnel(0)" : "mskCrew(1)");
        name->setText(QStringLiteral("SOMEONE"));
        crews.tbDelete();
        EXPECT_TRUE(name->text().isEmpty()) << page;
        EXPECT_EQ(crews.entryPage(), page);
    }
    EXPECT_TRUE(script.shown().empty());

    ASSERT_TRUE(crews.ShowMemberEdit(100, 1001));
    // With the focus in the crew combo it is unclear whether the crew or the member is meant, so
    // the screen explains the two ways and deletes nothing.
    combo("dbcCrew")->setFocus();
    script.answer(forms::Answer::OK);
    crews.tbDelete();
    EXPECT_EQ(script.last().text, "To delete a crew, select the 'Crew Tab' then click delete.\r\nTo delete a "
                                  "crew member, click a box below then click delete.");
    EXPECT_EQ(script.last().title, "Dalvo: Error Deleting Crew");
    EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE PersonID = 1001"), "1");

    struct Case {
        const char* what;
        int page;
        bool invoiced; // an invoice of Bob Baker
        forms::Answer answer;
        const char* box; // how it begins
        bool deleted;
    };
    const Case cases[] = {
        {"member declined", 3, false, forms::Answer::No, "Only the selected crew member BOB BAKER", false},
        {"member invoiced", 3, true, forms::Answer::OK, "There are invoices for resource HOTSHOT 7.", false},
        {"member confirmed", 3, false, forms::Answer::Yes, "Only the selected crew member BOB BAKER", true},
        {"crew declined", 2, false, forms::Answer::No, "Resource HOTSHOT 7 is a crew", false},
        {"crew invoiced", 2, true, forms::Answer::OK, "There are invoices for resource HOTSHOT 7.", false},
        {"crew confirmed", 2, false, forms::Answer::Yes, "Resource HOTSHOT 7 is a crew", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The crew cases use member 1000, because "member confirmed" has deleted 1001 by then.
        const int person = c.page == 3 ? 1001 : 1000;
        if (c.invoiced)
            exec("INSERT INTO PersonsInvoices (PersonsInvoiceID, PersonID, Del) VALUES (1, ?, 0)", {person});
        // Loads crew and member and brings up page 3; the next line moves on to page 2 for the
        // crew cases. The order matters, since this call would otherwise take the screen back to
        // the member page.
        ASSERT_TRUE(crews.ShowMemberEdit(100, person));
        crews.showEntryPage(c.page);
        // Moves the focus away from the crew combo, from where a delete would be refused.
        box("mskPersonnel(4)")->setFocus();
        script.answer(c.answer);
        crews.tbDelete();
        EXPECT_TRUE(script.last().text.startsWith(QLatin1String(c.box))) << script.last().text.toStdString();
        EXPECT_EQ(crews.entryPage(), c.page);
        if (c.page == 3) {
            EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE PersonID = 1001"), c.deleted ? "0" : "1");
            EXPECT_EQ(combo("dbcCrew")->boundText().toInt(), 100);
            // After a delete the member page is empty and the list's first member chosen.
            EXPECT_EQ(box("mskPersonnel(4)")->text(), c.deleted ? "" : "BOB");
            // The list goes to 1000, the member who is left, while the page itself stays empty. A
            // second press of delete thus does not meet a loaded person.
            EXPECT_EQ(combo("dbcPersonnel")->boundText().toInt(), c.deleted ? 1000 : 1001);
        } else {
            EXPECT_EQ(scalar("SELECT count(*) FROM Resources WHERE ResourceID = 100"), c.deleted ? "0" : "1");
            // Only member 1000 is left when the crew cases start, hence the 1. A confirmed crew
            // delete has to take that member along.
            EXPECT_EQ(scalar("SELECT count(*) FROM Persons WHERE ResourceID = 100"), c.deleted ? "0" : "1");
            for (const char* name : {"dbcCrew", "dbcResources"})
                EXPECT_EQ(combo(name)->boundText().toInt(), c.deleted ? 110 : 100) << name;
            EXPECT_EQ(box("mskCrew(3)")->text(), c.deleted ? "ALPHA 2" : "HOTSHOT 7");
            EXPECT_EQ(box("mskPersonnel(4)")->text(), c.deleted ? "" : "ANN");
        }
        exec("DELETE FROM PersonsInvoices");
    }
}

// A list that cannot be read again, after a delete, on a refresh or for a crew not yet listed,
// says why in a box instead of ending the verb unseen; what was deleted stays deleted.
TEST_P(Windows, ListsNotReadAgainSaySo) {
    // Renaming the table makes the reading of the lists fail, while deletes from Persons and
    // Resources still work. That separates a failed reload from a failed delete.
    const auto breakLists = [this] { exec("ALTER TABLE L_Status RENAME TO L_Status_gone"); };
    const auto mendLists = [this] { exec("ALTER TABLE L_Status_gone RENAME TO L_Status"); };
    const auto openCrews = [](frmCrews& crews) {
        crews.resize(1000, 700);
        crews.show();
        crews.activateWindow();
        // An assertion inside a lambda leaves only the lambda. The test would record the failure
        // and still go on in the caller.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&crews));
        crews.tbFormOpen();
    };
    struct Case {
        const char* what;
        // Each run breaks the lists at its own moment, after the window has opened with lists that
        // could be read. Breaking them before the call would make the opening fail instead.
        std::function<void(testsupport::TestDialogScript&)> run; // breaks the lists itself
        const char* gone;                                        // a count that the verb took to 0, or null
    };
    const Case cases[] = {
        {"personnel refresh",
         [&](testsupport::TestDialogScript& script) {
             frmPersonnel personnel;
             personnel.show();
             personnel.tbFormOpen();
             breakLists();
             script.answer(forms::Answer::OK);
             personnel.tbRefresh();
             // The global flag must be down again although the refresh broke off halfway; left up,
             // it would have the screens believe that a reload is still going on.
             EXPECT_FALSE(Reloading);
         },
         nullptr},
        {"personnel delete",
         [&](testsupport::TestDialogScript& script) {
             frmPersonnel personnel;
             personnel.show();
             personnel.tbFormOpen();
             personnel.findChild<QTabWidget*>(QStringLiteral("tabAE"))->setCurrentIndex(1);
             ASSERT_TRUE(
                 personnel.findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"))->setBoundText(2000));
             personnel.fRebindCurrentPerson();
             breakLists();
             // Two boxes come in this order: the question whether to delete, then the message that
             // the lists could not be read.
             script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
             personnel.tbDelete();
         },
         "SELECT count(*) FROM Persons WHERE PersonID = 2000"},
        {"crew refresh",
         [&](testsupport::TestDialogScript& script) {
             frmCrews crews;
             openCrews(crews);
             breakLists();
             script.answer(forms::Answer::OK);
             crews.tbRefresh();
         },
         nullptr},
        {"member delete",
         [&](testsupport::TestDialogScript& script) {
             frmCrews crews;
             openCrews(crews);
             ASSERT_TRUE(crews.ShowMemberEdit(100, 1001));
             crews.findChild<forms::MaskedEdit*>(QStringLiteral("mskPersonnel(4)"))->setFocus();
             breakLists();
             script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
             crews.tbDelete();
         },
         "SELECT count(*) FROM Persons WHERE PersonID = 1001"},
        {"crew delete",
         [&](testsupport::TestDialogScript& script) {
             frmCrews crews;
             openCrews(crews);
             ASSERT_TRUE(crews.ShowMemberEdit(100, 1000));
             crews.showEntryPage(2);
             breakLists();
             script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
             crews.tbDelete();
             EXPECT_EQ(crews.entryPage(), 2);
         },
         "SELECT count(*) FROM Resources WHERE ResourceID = 100"},
        {"member add of a crew not yet listed",
         [&](testsupport::TestDialogScript& script) {
             frmCrews crews;
             openCrews(crews);
             // The crew is added after the screen has read its lists, so it cannot be found in
             // them. ShowMemberAdd has to read them again, and that is the reading that fails.
             exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, "
                  "Collection, ParentID, AccountingID) VALUES (130, 1, 'GOLF 3', 'C-3', 'CRWX', 'C', 1, 0, "
                  "10)");
             breakLists();
             script.answer(forms::Answer::OK);
             EXPECT_FALSE(crews.ShowMemberAdd(130));
         },
         nullptr},
        {"member edit of a crew not yet listed",
         [&](testsupport::TestDialogScript& script) {
             frmCrews crews;
             openCrews(crews);
             exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, "
                  "Collection, ParentID, AccountingID) VALUES (131, 1, 'HOTEL 4', 'C-4', 'CRWX', 'C', 1, 0, "
                  "10)");
             breakLists();
             script.answer(forms::Answer::OK);
             EXPECT_FALSE(crews.ShowMemberEdit(131, 0));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestDialogScript script;
        c.run(script);
        // The table gets its name back before anything is asserted, since a failed assertion would
        // leave the test with the table still renamed. By now the window of the run has been
        // destroyed, so it does not see the change.
        mendLists();
        ASSERT_FALSE(script.shown().empty());
        EXPECT_TRUE(script.last().text.startsWith(QLatin1String("Error: ")))
            << script.last().text.toStdString();
        EXPECT_EQ(script.last().title, "Dalvo");
        EXPECT_EQ(script.last().icon, forms::Icon::Exclamation);
        if (c.gone) {
            // The delete took effect before the reload failed, and the failure must not bring the
            // row back.
            EXPECT_EQ(scalar(c.gone), "0");
        }
    }
}

// With all incidents managed as one the screens list the crews and persons of every incident and
// show the incident of the one chosen; a crew whose account is no incident's default shows its own.
TEST_P(Windows, ManageAllListsEveryIncident) {
    // Crew 300 belongs to incident 2. Crew 120 belongs to incident 1 but has account 11 instead of
    // the 10 of crew 100, so an incident found only through default accounts would be missed for
    // it.
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, Collection, "
         "ParentID, AccountingID) VALUES (300, 2, 'DELTA 9', 'C-9', 'CRWX', 'C', 1, 0, 20), "
         "(120, 1, 'ECHO 4', 'C-4', 'CRWX', 'C', 1, 0, 11), (310, 2, 'YOUNG,CARL', 'O-3', 'OVHD', 'C', 0, 0, "
         "20)");
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, PStatus, KindCode, FedCode, "
         "AccountingID, RequestNumber, OverheadID) VALUES (3100, 310, 'CARL', 'YOUNG', 'C', 'OVHD', 'FED', "
         "20, "
         "'O-3', 310)");
    // Set before the windows open, because the opening decides which lists are read and whether
    // the incident boxes appear.
    gManageAll = true;
    frmCrews crews;
    crews.show();
    crews.tbFormOpen();
    // The first incident by name becomes current.
    EXPECT_EQ(gIncidentID, 2);
    // isHidden tells whether the combo itself was hidden. isVisible would also be false for a
    // combo on a page that is not in front, and these two are on different pages.
    for (const char* name : {"dbcIncidentMulti(2)", "dbcIncidentMulti(3)"})
        EXPECT_FALSE(crews.findChild<forms::DataCombo*>(name)->isHidden()) << name;
    auto* crewCombo = crews.findChild<forms::DataCombo*>(QStringLiteral("dbcCrew"));
    crews.showEntryPage(2);
    const std::pair<int, const char*> crewCases[] = {
        {100, "Bear Ridge"}, {300, "Alder Creek"}, {120, "Bear Ridge"}};
    for (const auto& [crew, incident] : crewCases) {
        // The selection succeeds only if the crew is in the list, so this also proves that crews
        // of both incidents are listed.
        ASSERT_TRUE(crewCombo->setBoundText(crew)) << crew;
        crews.fRebindCurrentResource();
        EXPECT_EQ(crews.findChild<forms::DataCombo*>(QStringLiteral("dbcIncidentMulti(3)"))->text(), incident)
            << crew;
    }

    frmPersonnel personnel;
    personnel.show();
    personnel.tbFormOpen();
    personnel.findChild<QTabWidget*>(QStringLiteral("tabAE"))->setCurrentIndex(1);
    for (int page : {0, 1})
        EXPECT_FALSE(personnel.entry(page)->incident->isHidden()) << page;
    auto* persons = personnel.findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"));
    const std::tuple<int, const char*, const char*> personCases[] = {{2000, "Bear Ridge", "P1AB12"},
                                                                     {3100, "Alder Creek", "P2CD34"}};
    for (const auto& [person, incident, account] : personCases) {
        ASSERT_TRUE(persons->setBoundText(person)) << person;
        personnel.fRebindCurrentPerson();
        EXPECT_EQ(personnel.entry(1)->incident->text(), incident) << person;
        EXPECT_EQ(personnel.entry(1)->account->text(), account) << person;
    }
}

// The roster's crew manifest as its print button makes it, with the shipped reports, written to
// PDF; its text, or empty when no viewer opened.
QString crewManifestText(QTemporaryDir& program) {
    // The report files are copied to a temporary program folder, so the manifest is made from the
    // shipped definitions without needing an installed program.
    QDir(program.path()).mkpath("reports");
    const QDir sources(testsupport::sourceDir() + "/dalvo/shell/reports");
    for (const QString& name : sources.entryList({"*.rpt"}))
        QFile::copy(sources.filePath(name), program.filePath("reports/" + name));
    SetProgramFolder(program.path());
    frmMain main;
    main.show();
    frmCrewRoster roster;
    roster.tbFormOpen();
    roster.cmdCrewManifest_Click();
    // The viewer opens inside the main window, which is why one has to exist although the roster
    // is made on its own.
    auto* viewer = main.findChild<report::ReportViewer*>();
    QString text;
    if (viewer) {
        const QString pdf = program.filePath("roster.pdf");
        viewer->document()->exportPdf(pdf);
        text = reporttest::pdfText(pdf);
    }
    // The folder belongs to the caller and disappears with its QTemporaryDir, so the setting is
    // undone on the way out, whether or not a viewer opened.
    SetProgramFolder({});
    return text;
}

// The crew manifest of the roster, on either database, reads as its golden text.
TEST_P(Windows, CrewManifestMatchesItsGolden) {
    QTemporaryDir program;
    QString text = crewManifestText(program);
    // Making the manifest leaves the roster's crew in the global.
    EXPECT_EQ(gResourceID, 100);
    ASSERT_FALSE(text.isEmpty()) << "no manifest was shown";
    // The print date is today's.
    text.replace(QRegularExpression("\\d\\d/\\d\\d/\\d{4}"), "mm/dd/yyyy");
    // compareGolden gives an empty string when the texts agree, so a difference appears in the
    // failure message itself. Both databases are held to the same file.
    EXPECT_EQ(reporttest::compareGolden(text, "../../../dalvo/personnel/golden/crewroster.txt"), "");
}

// A crew too long for one page of its manifest heads every page with the crew and the column
// headings (a crew of sixty ran on to a second page of bare rows).
TEST_P(Windows, TheCrewManifestHeadsEveryPageItsMembersRunOn) {
    // Sixty rows with IDs from 5000 to 5059 join the two members the crew already has, which gives
    // the 62 expected at the end.
    for (int i = 0; i < 60; ++i)
        exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, SSN, PStatus, KindCode, "
             "FedCode, "
             "AccountingID, RequestNumber) VALUES (?, 100, ?, 'MEMBER', ?, 'C', 'CRWX', 'FED', 10, 'C-7')",
             {5000 + i, QStringLiteral("M%1").arg(i), QString::number(700000000 + i)});
    QTemporaryDir program;
    // The PDF text has a form feed between pages. One after the last page would leave an empty
    // piece at the end, which the loop below removes so that it is not taken for a page without
    // headings.
    QStringList pages = crewManifestText(program).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_GE(pages.size(), 2);
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("C-7 HOTSHOT 7"))) << pages[page].toStdString();
        // The blanks are matched as runs of any length, since the spacing between columns depends
        // on how the text was taken from the PDF.
        static const QRegularExpression headings(
            QStringLiteral("Last Name +First Name +SSN +Status +AD/Fed +Kind"));
        EXPECT_TRUE(pages[page].contains(headings)) << pages[page].toStdString();
    }
    EXPECT_TRUE(pages.last().contains(QRegularExpression(QStringLiteral("Members +62"))));
}

// Enter in a search box searches as leaving the box does.
TEST_P(Windows, EnterInASearchBoxSearches) {
    frmPersonnelFilter filter;
    filter.show();
    filter.tbFormOpen();
    auto* persons = filter.findChild<forms::Grid*>(QStringLiteral("dbgPersonnel"));
    ASSERT_GT(persons->rowCount(), 1);
    auto* lastName = filter.findChild<forms::MaskedEdit*>(QStringLiteral("mskPersonnel(2)"));
    // Setting the text does not search by itself; the Return key sent next does. BAK matches the
    // last name BAKER alone: BAKER ABLE has it only as a first name.
    lastName->setText(QStringLiteral("BAK"));
    QTest::keyClick(lastName, Qt::Key_Return);
    EXPECT_EQ(persons->rowCount(), 1);

    frmResources resources;
    resources.show();
    resources.tbFormOpen();
    // Counted before the search, so that the single row afterwards is known to be the result of
    // filtering and not of a list that had one row from the start.
    const int all = resources.grid()->rowCount();
    auto* kind = resources.findChild<forms::MaskedEdit*>(QStringLiteral("mskRes(4)"));
    kind->setText(QStringLiteral("OVH"));
    QTest::keyClick(kind, Qt::Key_Return);
    EXPECT_EQ(resources.grid()->rowCount(), 1);
    EXPECT_GT(all, 1);
}

// The windows as a user sees them, for a look.
TEST_P(Windows, RenderTheFiveWindows) {
    frmPersonnel personnel;
    frmCrews crews;
    frmCrewRoster roster;
    frmResources resources;
    frmPersonnelFilter filter;
    QWidget* windows[] = {&personnel, &crews, &roster, &resources, &filter};
    for (QWidget* w : windows) {
        w->resize(1100, 720);
        w->show();
        QMetaObject::invokeMethod(w, "tbFormOpen");
    }
    // The member and the Edit page are chosen after the loop, because the windows have nothing to
    // choose from before tbFormOpen has bound them.
    crews.ShowMemberEdit(100, 1000);
    personnel.findChild<QTabWidget*>(QStringLiteral("tabAE"))->setCurrentIndex(1);
    for (QWidget* w : windows) {
        // The name carries the database variant, so the second run does not overwrite the pictures
        // of the first. Only the writing is checked; how the windows look is left to the eye.
        const QString file =
            outDir() + QLatin1Char('/') + w->objectName() + (legacy() ? "_legacy" : "") + ".png";
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }
}

// Runs the suite once on each database. The parameterized tests are expanded when the test program
// starts, so those defined further down are included.
CORVANE_BOTH_DIALECTS(Windows);

// The agency the member-add page takes from the crew stays while the user tabs through the type
// and the agency, whatever type is typed.
TEST_P(Windows, TheCrewsAgencyStaysWhenTabbingThroughTypeAndAgency) {
    // The two agencies are removed first, so that the insert works whether or not they were there
    // already.
    exec("DELETE FROM l_agency WHERE agencycode IN ('BLM', 'USFS')");
    exec("INSERT INTO l_agency (agencycode, agencydesc) VALUES ('BLM', 'Land'), ('USFS', 'Forest')");
    // The fixture loaded the agencies before the table was changed, so the array has to be read
    // again before the window opens.
    LoadLookupArray(LookupKind::Agencies, lookupArray(LookupKind::Agencies), true);
    frmCrews crews;
    crews.resize(1000, 700);
    crews.show();
    QApplication::setActiveWindow(&crews);
    crews.tbFormOpen();
    crews.showEntryPage(1);
    auto* agency = crews.findChild<forms::DataCombo*>(QStringLiteral("dbcAgency(0)"));
    auto* type = crews.findChild<QComboBox*>(QStringLiteral("cboAD(0)"));
    ASSERT_EQ(agency->text(), "USFS");
    for (const char* typed : {"F", "O", "A"}) {
        SCOPED_TRACE(typed);
        type->setFocus();
        type->lineEdit()->selectAll();
        QTest::keyClicks(type->lineEdit(), typed);
        // The first Tab leaves the type and the second leaves the agency, the two moments at which
        // the agency could be overwritten. The key goes to whatever has the focus at that time,
        // since the first Tab moves it.
        for (int tab = 0; tab < 2; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(agency->text(), "USFS");
        // The key is checked as well as the text: a box could still read USFS and yet have lost
        // its row.
        EXPECT_EQ(agency->boundText(), "USFS");
    }
}

// A crew checked in without an account: the clerk gives the crew its account and saves it, then
// saves the member shown on the member page, which takes the crew's account.
TEST_P(Windows, AMemberSavesAfterItsCrewWasGivenAnAccount) {
    // Zero stands for no account, and the crew screen shows it as an empty account box.
    exec("UPDATE Resources SET AccountingID = 0 WHERE ResourceID = 100");
    exec("UPDATE Persons SET AccountingID = 0 WHERE ResourceID = 100");
    frmCrews crews;
    crews.resize(1000, 700);
    crews.show();
    QApplication::setActiveWindow(&crews);
    crews.tbFormOpen();
    // The member is loaded while the crew still has no account. The later save from that page must
    // use the account given in between, not what the page knew when it was loaded.
    ASSERT_TRUE(crews.ShowMemberEdit(100, 1001));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);

    crews.showEntryPage(2);
    auto* account = crews.findChild<forms::DataCombo*>(QStringLiteral("dbcAcct(3)"));
    ASSERT_TRUE(account->text().isEmpty());
    account->setFocus();
    QTest::keyClicks(account->lineEdit(), "P1AB12");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::mouseClick(crews.findChild<QPushButton*>(QStringLiteral("cmdSave(2)")), Qt::LeftButton);
    // The crew-edit save succeeds without a box, so the one queued answer is still there for the
    // member's "Data Saved".
    EXPECT_TRUE(script.shown().empty()) << script.last().text.toStdString();
    EXPECT_EQ(scalar("SELECT AccountingID FROM Resources WHERE ResourceID = 100"), "10");

    crews.showEntryPage(3);
    auto* type = crews.findChild<QComboBox*>(QStringLiteral("cboAD(1)"));
    type->setFocus();
    type->lineEdit()->selectAll();
    // A single letter is typed; the box completes it to FED when it is left, as the stored FedCode
    // shows.
    QTest::keyClicks(type->lineEdit(), "F");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::mouseClick(crews.findChild<QPushButton*>(QStringLiteral("cmdSave(3)")), Qt::LeftButton);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Data Saved");
    EXPECT_EQ(scalar("SELECT FedCode FROM Persons WHERE PersonID = 1001"), "FED");
    // Nobody typed an account on the member page, so the 10 can only have come from the crew.
    EXPECT_EQ(scalar("SELECT AccountingID FROM Persons WHERE PersonID = 1001"), "10");
}

// The roster's request number box shows the request number of the crew chosen whole, as a clerk
// reads it to be sure of the crew.
TEST_P(Windows, TheRostersRequestNumberShowsWhole) {
    exec("UPDATE Resources SET RequestNumber = 'C-1234.12' WHERE ResourceID = 100");
    frmCrewRoster roster;
    roster.resize(1000, 600);
    roster.show();
    roster.tbFormOpen();
    // The width is measured below, so the window must be on the screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&roster));
    auto* number = roster.findChild<forms::DataCombo*>(QStringLiteral("dbcResources(0)"));
    ASSERT_EQ(number->text(), "C-1234.12");
    QLineEdit* text = number->lineEdit();
    const QMargins margins = text->textMargins();
    // The room for text is the width of the edit field less its text margins and a further 4
    // pixels, and it must hold the number as wide as the field's own font draws it. Measuring the
    // edit field rather than the combo leaves the arrow button out.
    EXPECT_GE(text->width() - margins.left() - margins.right() - 4,
              text->fontMetrics().horizontalAdvance(number->text()))
        << text->width();
}
