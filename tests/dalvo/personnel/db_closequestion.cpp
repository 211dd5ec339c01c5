// The editing screens asked before typing not yet saved is lost: closing one, by its close box or
// as the menu opens another screen, asks whether to save; Yes saves, No drops the typing, Cancel
// keeps the screen and the typing. Nothing typed, no question.
#include "dalvo/contracts/accounts.h"
#include "dalvo/contracts/offices.h"
#include "dalvo/contracts/register.h"
#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/personnel/frmpersonnel.h"
#include "dalvo/personnel/personnelforms.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "personneldb.h"
#include "platform/forms/controls.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace dalvo;

namespace {

class CloseQuestion : public dalvo::test::PersonnelDb {
protected:
    void SetUp() override {
        dalvo::test::PersonnelDb::SetUp();
        if (HasFatalFailure()) return;
        for (LookupKind kind :
             {LookupKind::Incidents, LookupKind::Statuses, LookupKind::Kinds, LookupKind::States,
              LookupKind::Agencies, LookupKind::Areas, LookupKind::Classes, LookupKind::AccountingCodes})
            LoadLookupArray(kind, lookupArray(kind), true);
        gIncidentRow = FindInLookupArray(lookupArray(LookupKind::Incidents), incIncidentID, 1);
        gIncidentID = 1;
        gAccountingID = 10;
        gRequestCategories = QStringLiteral(",A,C,E,O");
        RegisterPersonnelForms();
        RegisterContractForms();
    }
};

template <typename T> T* member(QWidget* form, const char* name, int index) {
    T* c = forms::arrayMember<T>(form, QLatin1String(name), index);
    EXPECT_NE(c, nullptr) << name << "(" << index << ")";
    return c;
}
template <typename T> T* named(QWidget* form, const char* name) {
    T* c = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

struct Screen {
    const char* key;
    int tab;
    const char* form;
    // Puts an entry in view and types into it.
    std::function<void(QWidget*)> type;
    // What the typing stores once saved ("" before).
    const char* query;
    const char* saved;
    bool serverOnly; // the legacy file stores nothing from this screen
    int savedBoxes;  // the boxes a save shows ("Data Saved")
};

TEST_P(CloseQuestion, EveryEditingScreenAsksBeforeTypingIsLost) {
    const Screen screens[] = {
        {"Per", 1, "frmPersonnel",
         [](QWidget* f) {
             auto* p = static_cast<frmPersonnel*>(f);
             named<forms::DataCombo>(f, "dbcPersonnel")->setBoundText(2000);
             p->fRebindCurrentPerson();
             p->entry(1)->remarks->setText(QStringLiteral("LATE ARRIVAL"));
         },
         "SELECT COALESCE(Remarks, '') FROM Persons WHERE PersonID = 2000", "LATE ARRIVAL", false, 1},
        {"Cre", 2, "frmCrews",
         [](QWidget* f) {
             auto* c = static_cast<frmCrews*>(f);
             named<forms::DataCombo>(f, "dbcCrew")->setBoundText(100);
             c->fRebindCurrentResource();
             member<forms::MaskedEdit>(f, "mskCrew", 3)->setText(QStringLiteral("HOTSHOT 8"));
         },
         "SELECT Name FROM Resources WHERE ResourceID = 100", "HOTSHOT 8", false, 0},
        {"Acco", 0, "frmAccounts",
         [](QWidget* f) {
             QMetaObject::invokeMethod(f, "tbFormOpen");
             static_cast<contracts::frmAccounts*>(f)->cmdAE_Click(0);
             named<QLineEdit>(f, "mskAcctCode")->setText(QStringLiteral("P1ZZ99"));
         },
         "SELECT COUNT(*) FROM AccountingCodes WHERE AccountingCode = 'P1ZZ99'", "1", false, 0},
        {"AdminOffice", 0, "frmAdminOffice",
         [](QWidget* f) {
             static_cast<contracts::frmAdminOffice*>(f)->cmdAE_Click(0);
             member<forms::MaskedEdit>(f, "mskOffice", 0)->setText(QStringLiteral("SALEM OFFICE"));
             member<forms::MaskedEdit>(f, "mskOffice", 1)->setText(QStringLiteral("1 MAIN ST"));
             member<forms::MaskedEdit>(f, "mskOffice", 3)->setText(QStringLiteral("SALEM"));
             member<forms::MaskedEdit>(f, "mskOffice", 4)->setText(QStringLiteral("97301"));
         },
         "SELECT COUNT(*) FROM AdminOffice WHERE Name = 'SALEM OFFICE'", "1", true, 0},
        {"Inc", 0, "frmIncidents",
         [](QWidget* f) {
             member<forms::MaskedEdit>(f, "mskIncident", 0)->setText(QStringLiteral("CEDAR FLAT"));
             member<forms::MaskedEdit>(f, "mskIncident", 1)->setText(QStringLiteral("WA-OWF-000003"));
             member<forms::MaskedEdit>(f, "mskIncident", 2)->setText(QStringLiteral("P9CF01"));
         },
         "SELECT COUNT(*) FROM Incidents WHERE IncidentName = 'CEDAR FLAT'", "1", false, 0},
        {"Inc", 1, "frmIncidents",
         [](QWidget* f) {
             // The Edit tab holds the incident the selectors show.
             MainForm()->ShowIncidentAndStatus();
             QMetaObject::invokeMethod(f, "tbFormOpen");
             member<forms::MaskedEdit>(f, "mskIncident", 13)->setText(QStringLiteral("NORTH CAMP"));
         },
         "SELECT COALESCE(IncidentLocation, '') FROM Incidents WHERE IncidentID = 1", "NORTH CAMP", false, 0},
    };
    const QString before[] = {"", "HOTSHOT 7", "0", "0", "0", ""};
    for (size_t s = 0; s < std::size(screens); ++s) {
        const Screen& screen = screens[s];
        for (const forms::Answer answer : {forms::Answer::Cancel, forms::Answer::No, forms::Answer::Yes}) {
            for (const bool byMenu : {false, true}) {
                if (byMenu && answer == forms::Answer::Yes) continue; // saved once is enough
                SCOPED_TRACE(std::string(screen.form) + " tab " + std::to_string(screen.tab) + " " +
                             forms::answerName(answer).toStdString() +
                             (byMenu ? " by the menu" : " by its close box"));
                frmMain main;
                main.show();
                main.OpenForm(QLatin1String(screen.key), true, screen.tab);
                QWidget* form = FindLoadedForm(QLatin1String(screen.form));
                ASSERT_NE(form, nullptr);
                {
                    // Nothing typed: no question while the entry is put in view.
                    testsupport::TestDialogScript quiet;
                    screen.type(form);
                    EXPECT_TRUE(quiet.shown().empty()) << quiet.shown().front().text.toStdString();
                }
                testsupport::TestDialogScript script;
                script.answer(answer);
                for (int i = 0; answer == forms::Answer::Yes && i < screen.savedBoxes; ++i)
                    script.answer(forms::Answer::OK);
                // A save the legacy file cannot store says so and keeps the screen and its typing.
                const bool refused = answer == forms::Answer::Yes && screen.serverOnly && legacy();
                if (refused) script.answer(forms::Answer::OK);
                if (byMenu)
                    main.OpenForm(QStringLiteral("Filter"), true, 0);
                else
                    form->parentWidget()->close();
                QApplication::processEvents();
                ASSERT_GE(script.shown().size(), 1u);
                EXPECT_EQ(script.shown().front().text,
                          "Do you want to save the changes you made before closing?");
                const bool open = FindLoadedForm(QLatin1String(screen.form)) != nullptr;
                EXPECT_EQ(open, answer == forms::Answer::Cancel || refused);
                const bool stores = answer == forms::Answer::Yes && !(screen.serverOnly && legacy());
                EXPECT_EQ(scalar(QLatin1String(screen.query)),
                          stores ? QLatin1String(screen.saved) : before[s]);
                if (open) {
                    // The typing is still there; closing after No drops it.
                    testsupport::TestDialogScript again;
                    again.answer(forms::Answer::No);
                    form->parentWidget()->close();
                    EXPECT_EQ(again.shown().size(), 1u);
                    EXPECT_EQ(FindLoadedForm(QLatin1String(screen.form)), nullptr);
                }
            }
        }
        // Back as it was for the next screen's cases.
        exec("UPDATE Persons SET Remarks = NULL WHERE PersonID = 2000");
        exec("UPDATE Resources SET Name = 'HOTSHOT 7' WHERE ResourceID = 100");
        exec("DELETE FROM AccountingCodes WHERE AccountingCode = 'P1ZZ99'");
        exec("DELETE FROM AdminOffice WHERE Name = 'SALEM OFFICE'");
        exec("DELETE FROM AccountingCodes WHERE IncidentID IN (SELECT IncidentID FROM Incidents WHERE "
             "IncidentName = 'CEDAR FLAT')");
        exec("DELETE FROM Incidents WHERE IncidentName = 'CEDAR FLAT'");
        exec("UPDATE Incidents SET IncidentLocation = NULL WHERE IncidentID = 1");
        gIncidentID = 1;
    }
    // A screen opened and closed untouched asks nothing.
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.form);
        frmMain main;
        main.show();
        main.OpenForm(QLatin1String(screen.key), true, screen.tab);
        QWidget* form = FindLoadedForm(QLatin1String(screen.form));
        ASSERT_NE(form, nullptr);
        testsupport::TestDialogScript script;
        form->parentWidget()->close();
        EXPECT_TRUE(script.shown().empty());
        EXPECT_EQ(FindLoadedForm(QLatin1String(screen.form)), nullptr);
    }
}

// A crew on an account other than the incident's default: the crew screen, opened on any page
// and left untouched, asks nothing; a member added there takes the crew's account.
TEST_P(CloseQuestion, TheCrewScreenOnACrewOfAnotherAccountAsksNothing) {
    exec("UPDATE Resources SET AccountingID = 11 WHERE ResourceID = 100");
    for (int tab = 0; tab < 4; ++tab) {
        for (const bool byMenu : {false, true}) {
            SCOPED_TRACE("page " + std::to_string(tab) + (byMenu ? " left by the menu" : " closed"));
            frmMain main;
            main.show();
            main.OpenForm(QStringLiteral("Cre"), true, tab);
            QWidget* form = FindLoadedForm(QStringLiteral("frmCrews"));
            ASSERT_NE(form, nullptr);
            testsupport::TestDialogScript script;
            if (byMenu)
                main.OpenForm(QStringLiteral("Filter"), true, 0);
            else
                form->parentWidget()->close();
            QApplication::processEvents();
            EXPECT_TRUE(script.shown().empty()) << script.shown().front().text.toStdString();
            EXPECT_EQ(FindLoadedForm(QStringLiteral("frmCrews")), nullptr);
        }
    }
    frmMain main;
    main.show();
    main.OpenForm(QStringLiteral("Cre"), true, 1);
    QWidget* form = FindLoadedForm(QStringLiteral("frmCrews"));
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(member<forms::MaskedEdit>(form, "mskPersonnel", 2), QStringLiteral("CARTER"));
    QTest::keyClicks(member<forms::MaskedEdit>(form, "mskPersonnel", 0), QStringLiteral("DAN"));
    QTest::keyClicks(member<QComboBox>(form, "cboAD", 0), QStringLiteral("FED"));
    testsupport::TestDialogScript script;
    script.allowUnused();
    script.answer(forms::Answer::OK);
    QTest::mouseClick(member<QPushButton>(form, "cmdSave", 1), Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT AccountingID FROM Persons WHERE LastName = 'CARTER'"), "11");
}

// File/Refresh binds every open screen again: the typing on the crew screen is still typing.
TEST_P(CloseQuestion, TypingOnTheCrewScreenIsAskedForAfterARefresh) {
    frmMain main;
    main.show();
    main.OpenForm(QStringLiteral("Cre"), true, 0);
    QWidget* form = FindLoadedForm(QStringLiteral("frmCrews"));
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(member<forms::MaskedEdit>(form, "mskCrew", 1), QStringLiteral("HOTSHOT 9"));
    main.menuItem(QStringLiteral("mnuFileRefresh"))->trigger();
    QApplication::processEvents();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Cancel);
    form->parentWidget()->close();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown().front().text, "Do you want to save the changes you made before closing?");
    EXPECT_EQ(member<forms::MaskedEdit>(form, "mskCrew", 1)->text(), "HOTSHOT 9");
    testsupport::TestDialogScript drop;
    drop.answer(forms::Answer::No);
    form->parentWidget()->close();
}

// File/Refresh binds every open screen again. Typing the rebind would load over is asked about
// first, "Do you want to save the changes you made?": Yes saves it, No lets the refresh load the
// stored values over it, Cancel keeps the screen as it shows. Typing the refresh leaves in place
// stays typing, asked about on closing.
TEST_P(CloseQuestion, RefreshAsksBeforeLoadingOverTyping) {
    struct Case {
        const char* key;
        int tab;
        const char* form;
        const char* box;
        int index;
        const char* query; // what the box stores ("" before)
        int savedBoxes;    // the boxes a save shows ("Data Saved")
        bool loadedOver;   // the refresh fills the box from what is stored
        bool closeAsks;    // the screen asks about typing on closing
    } const cases[] = {
        {"Per", 1, "frmPersonnel", "mskRemarks", 1,
         "SELECT COALESCE(Remarks, '') FROM Persons WHERE PersonID = 2000", 1, true, true},
        {"Incidents", 1, "frmIncidents", "mskIncident", 13,
         "SELECT COALESCE(IncidentLocation, '') FROM Incidents WHERE IncidentID = 1", 0, true, true},
        // The Add page's names: the refresh leaves them where they are (Yes would save a half entry).
        {"Per", 0, "frmPersonnel", "mskPersonnel", 0, "SELECT count(*) FROM Persons WHERE FirstName = 'GUS'",
         0, false, true},
    };
    for (const Case& c : cases) {
        for (const forms::Answer answer : {forms::Answer::Cancel, forms::Answer::No, forms::Answer::Yes}) {
            if (!c.loadedOver && answer == forms::Answer::Yes) continue;
            SCOPED_TRACE(std::string(c.form) + " page " + std::to_string(c.tab) + " " +
                         forms::answerName(answer).toStdString());
            const QString stored = scalar(QLatin1String(c.query));
            frmMain main;
            main.show();
            main.ShowIncidentAndStatus();
            main.OpenForm(QLatin1String(c.key), true, c.tab);
            QWidget* form = FindLoadedForm(QLatin1String(c.form));
            ASSERT_NE(form, nullptr);
            auto* box = member<forms::MaskedEdit>(form, c.box, c.index);
            ASSERT_NE(box, nullptr);
            const QString keys = c.loadedOver ? QStringLiteral("UPPER FORK") : QStringLiteral("GUS");
            box->setFocus();
            QTest::keyClicks(box, keys);
            ASSERT_EQ(box->text(), keys);
            testsupport::TestDialogScript script;
            script.answer(answer);
            for (int i = 0; answer == forms::Answer::Yes && i < c.savedBoxes; ++i)
                script.answer(forms::Answer::OK);
            main.menuItem(QStringLiteral("mnuFileRefresh"))->trigger();
            QApplication::processEvents();
            ASSERT_GE(script.shown().size(), 1u);
            EXPECT_EQ(script.shown().front().text, "Do you want to save the changes you made?");
            const bool saves = answer == forms::Answer::Yes;
            EXPECT_EQ(scalar(QLatin1String(c.query)), saves ? keys : stored);
            const bool dropped = answer == forms::Answer::No && c.loadedOver;
            EXPECT_EQ(box->text(), dropped ? QString() : keys);
            // What is left unsaved is still asked about on closing; nothing else is.
            testsupport::TestDialogScript closing;
            if (c.closeAsks && (answer == forms::Answer::Cancel || !c.loadedOver))
                closing.answer(forms::Answer::No);
            form->parentWidget()->close();
            QApplication::processEvents();
            EXPECT_EQ(FindLoadedForm(QLatin1String(c.form)), nullptr);
        }
        exec("UPDATE Persons SET Remarks = NULL WHERE PersonID = 2000");
        exec("UPDATE Incidents SET IncidentLocation = NULL WHERE IncidentID = 1");
        gIncidentID = 1;
    }
}

// File/Refresh lays every open screen's lists out again: a page in view goes on showing its
// person, crew or member in every box, and nothing is asked.
TEST_P(CloseQuestion, RefreshLeavesEachPageShowingWhatItShowed) {
    const struct {
        const char* key;
        int tab;
        const char* form;
    } screens[] = {
        {"Per", 1, "frmPersonnel"}, {"Cre", 1, "frmCrews"}, {"Cre", 2, "frmCrews"}, {"Cre", 3, "frmCrews"}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::string(s.form) + " page " + std::to_string(s.tab));
        frmMain main;
        main.show();
        main.OpenForm(QLatin1String(s.key), true, s.tab);
        QWidget* form = FindLoadedForm(QLatin1String(s.form));
        ASSERT_NE(form, nullptr);
        const QStringList shown = forms::entryValues(form);
        testsupport::TestDialogScript quiet;
        main.menuItem(QStringLiteral("mnuFileRefresh"))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(forms::entryValues(form), shown);
        EXPECT_TRUE(quiet.shown().empty()) << quiet.shown().front().text.toStdString();
    }
}

CORVANE_BOTH_DIALECTS(CloseQuestion);

} // namespace
