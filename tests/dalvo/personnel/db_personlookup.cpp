// The Edit page's person box on a real X display: a name typed over the person shown looks up
// another, and the page never shows a person the box does not name.
#include "dalvo/personnel/entrypage.h"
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
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>

using namespace dalvo;

namespace {

class PersonLookup : public dalvo::test::PersonnelDb {};

void clickArrow(QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
}

} // namespace

TEST_P(PersonLookup, TypingOverTheShownNameLooksUpAnother) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    exec("INSERT INTO Resources (ResourceID, IncidentID, Name, RequestNumber, KindCode, Status, Collection, "
         "ParentID, AccountingID) VALUES (210, 1, 'ZED,ADAM', 'O-2', 'OVHD', 'C', 0, 0, 10)");
    exec("INSERT INTO Persons (PersonID, ResourceID, FirstName, LastName, PStatus, KindCode, FedCode, "
         "AccountingID, RequestNumber, OverheadID) VALUES (2100, 210, 'ADAM', 'ZED', 'C', 'OVHD', 'FED', 10, "
         "'O-2', 210)");
    enum class Enter { ListPick, Click };
    struct Case {
        Enter enter; // how ABLE comes to be shown with the box in hand
        const char* typed;
        Qt::Key leave;
        const char* box;      // the box afterwards
        const char* lastName; // on the page afterwards
    } const cases[] = {
        {Enter::ListPick, "ZED", Qt::Key_Return, "ZED, ADAM", "ZED"},
        {Enter::Click, "ZED", Qt::Key_Return, "ZED, ADAM", "ZED"},
        {Enter::Click, "ZED", Qt::Key_Tab, "ZED, ADAM", "ZED"},
        {Enter::ListPick, "MORALES, D", Qt::Key_Return, "", ""},
        {Enter::Click, "MORALES, D", Qt::Key_Tab, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.enter == Enter::Click ? " after a click" : " after a pick"));
        testsupport::TestDialogScript script;
        frmPersonnel personnel;
        personnel.resize(1200, 800);
        personnel.show();
        QApplication::setActiveWindow(&personnel);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&personnel));
        personnel.tbFormOpen();
        personnel.findChild<QTabWidget*>(QStringLiteral("tabAE"))->setCurrentIndex(1);
        auto* persons = personnel.findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"));
        PersonEntryPage* page = personnel.entry(1);
        ASSERT_EQ(persons->text(), "ABLE, BAKER");
        if (c.enter == Enter::ListPick) {
            clickArrow(persons);
            ASSERT_TRUE(QTest::qWaitFor([persons] { return persons->view()->isVisible(); }, 2000));
            testsupport::pressKey(Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([persons] { return !persons->view()->isVisible(); }, 2000));
        } else {
            // From the page back into the box.
            QTest::mouseClick(page->remarks, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([page] { return page->remarks->hasFocus(); }, 2000));
            QLineEdit* text = persons->lineEdit();
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 4, text->height() / 2));
            QTest::qWait(50); // a hand goes from the mouse to the keys
        }
        ASSERT_TRUE(QTest::qWaitFor([persons] { return persons->hasFocus(); }, 2000));
        ASSERT_EQ(page->lastName->text(), "ABLE");
        testsupport::typeKeys(QString::fromLatin1(c.typed));
        EXPECT_EQ(persons->text(), c.typed) << "the typing replaces the name shown";
        EXPECT_EQ(page->lastName->text(), "") << "ABLE is shown under a box that names another";
        testsupport::pressKey(c.leave);
        EXPECT_EQ(persons->text(), c.box);
        EXPECT_EQ(page->lastName->text(), c.lastName);
        // Save writes nothing under a box that names no one.
        if (!*c.lastName) {
            personnel.findChild<QPushButton*>(QStringLiteral("cmdSave(3)"))->click();
            EXPECT_EQ(scalar("SELECT LastName FROM Persons WHERE PersonID = 2000"), "ABLE");
        }
        EXPECT_TRUE(script.shown().empty());
    }
}

CORVANE_BOTH_DIALECTS(PersonLookup);
