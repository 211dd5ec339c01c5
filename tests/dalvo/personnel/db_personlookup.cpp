// The boxes that pick the person an edit page shows, on a real X display: a name typed over the
// person shown looks up another, and the page never shows a person the box does not name.
#include "dalvo/personnel/entrypage.h"
#include "dalvo/personnel/frmcrews.h"
#include "dalvo/personnel/frmpersonnel.h"
#include "personneldb.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "tests/support/dialogscript.h"
#include "tests/support/userkeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

using namespace dalvo;

namespace {

class PersonLookup : public dalvo::test::PersonnelDb {};

} // namespace

// The person box of the personnel screen's Edit page and the member box of the crew screen's
// member-edit page.
TEST_P(PersonLookup, TypingOverTheShownNameLooksUpAnother) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, Collection, "
         "ParentID, AccountingID) VALUES (210, 1, 'ZED,ADAM', 'O-2', 'OVHD', 'C', 0, 0, 10)");
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, PStatus, KindCode, FedCode, "
         "AccountingID, RequestNumber, OverheadID) VALUES (2100, 210, 'ADAM', 'ZED', 'C', 'OVHD', 'FED', 10, "
         "'O-2', 210)");
    struct Screen {
        const char* name;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> open; // bound, on the page whose box is typed into
        const char* shown;                  // the box as the page opens
        const char* shownLast;              // the last name on the page
        const char* other;                  // another's last name, typed
        const char* otherBox;
        const char* otherLast;
        const char* shownStored; // the shown person's last name as stored
        const char* emptySave;   // the title of the box a Save under an empty box shows, if any
    } const screens[] = {
        {"personnel", [] { return new frmPersonnel; },
         [](QWidget* w) {
             auto* f = static_cast<frmPersonnel*>(w);
             f->tbFormOpen();
             f->findChild<QTabWidget*>(QStringLiteral("tabAE"))->setCurrentIndex(1);
         },
         "ABLE, BAKER", "ABLE", "ZED", "ZED, ADAM", "ZED",
         "SELECT LastName FROM Persons WHERE PersonID = 2000", nullptr},
        {"crews", [] { return new frmCrews; },
         [](QWidget* w) {
             auto* f = static_cast<frmCrews*>(w);
             f->tbFormOpen();
             f->showEntryPage(3);
         },
         "BAKER, BOB  (987-65-4321)  C-7", "BAKER", "O'NEIL", "O'NEIL, ANN  (123-45-6789)  C-7", "O'NEIL",
         "SELECT LastName FROM Persons WHERE PersonID = 1001", "Dalvo: Error Adding Individual"},
    };
    enum class Enter { ListPick, Click };
    struct Case {
        Enter enter;  // how the shown name comes to be in hand
        bool another; // another's name typed, else one no one has
        Qt::Key leave;
    } const cases[] = {
        {Enter::ListPick, true, Qt::Key_Return}, {Enter::Click, true, Qt::Key_Return},
        {Enter::Click, true, Qt::Key_Tab},       {Enter::ListPick, false, Qt::Key_Return},
        {Enter::Click, false, Qt::Key_Tab},
    };
    for (const Screen& screen : screens) {
        for (const Case& c : cases) {
            const QString typed =
                c.another ? QString::fromLatin1(screen.other) : QStringLiteral("MORALES, D");
            SCOPED_TRACE(std::string(screen.name) + ": " + typed.toStdString() +
                         (c.enter == Enter::Click ? " after a click" : " after a pick"));
            testsupport::TestDialogScript script;
            std::unique_ptr<QWidget> window(screen.make());
            window->resize(1200, 800);
            window->show();
            QApplication::setActiveWindow(window.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            screen.open(window.get());
            auto* persons = window->findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"));
            auto* lastName = window->findChild<forms::MaskedEdit*>(QStringLiteral("mskPersonnel(6)"));
            auto* remarks = window->findChild<forms::MaskedEdit*>(QStringLiteral("mskRemarks(1)"));
            auto* status =
                lastName->parentWidget()->findChild<forms::DataCombo*>(QStringLiteral("dbcStatus(3)"));
            ASSERT_TRUE(persons && lastName && remarks && status);
            ASSERT_EQ(persons->text(), screen.shown);
            if (c.enter == Enter::ListPick) {
                testsupport::clickComboArrow(persons);
                ASSERT_TRUE(QTest::qWaitFor([persons] { return persons->view()->isVisible(); },
                                            testsupport::kOpening));
                testsupport::pressKey(Qt::Key_Return);
                ASSERT_TRUE(QTest::qWaitFor([persons] { return !persons->view()->isVisible(); },
                                            testsupport::kOpening));
            } else {
                // From the page back into the box.
                QTest::mouseClick(remarks, Qt::LeftButton);
                ASSERT_TRUE(QTest::qWaitFor([remarks] { return remarks->hasFocus(); }, 2000));
                QLineEdit* text = persons->lineEdit();
                QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 4, text->height() / 2));
                QTest::qWait(50); // a hand goes from the mouse to the keys
            }
            ASSERT_TRUE(QTest::qWaitFor([persons] { return persons->hasFocus(); }, 2000));
            ASSERT_EQ(lastName->text(), screen.shownLast);
            ASSERT_FALSE(status->text().isEmpty());
            testsupport::typeKeys(typed);
            EXPECT_EQ(persons->text(), typed) << "the typing replaces the name shown";
            EXPECT_EQ(lastName->text(), "") << "the shown person stays under a box that names another";
            EXPECT_EQ(status->text(), "") << "the shown person's status stays";
            testsupport::pressKey(c.leave);
            EXPECT_EQ(persons->text(), c.another ? screen.otherBox : "");
            EXPECT_EQ(lastName->text(), c.another ? screen.otherLast : "");
            // Save writes nothing under a box that names no one.
            const bool asks = !c.another && screen.emptySave;
            if (asks) script.answer(forms::Answer::OK);
            if (!c.another) {
                window->findChild<QPushButton*>(QStringLiteral("cmdSave(3)"))->click();
                EXPECT_EQ(scalar(QLatin1String(screen.shownStored)), screen.shownLast);
            }
            EXPECT_EQ(script.shown().size(), asks ? 1u : 0u);
            if (asks && !script.shown().empty()) {
                EXPECT_EQ(script.shown().front().title, screen.emptySave);
            }
        }
    }
}

CORVANE_BOTH_DIALECTS(PersonLookup);
