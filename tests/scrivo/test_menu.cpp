// The report menu: incident, switches, the twelve items and what Select does with them.

#include "platform/ado/recordset.h"
#include "platform/forms/lists.h"
#include "platform/report/viewer.h"
#include "scrivo/form0.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"
#include "tests/scrivo/viewerdb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace scrivo;
using scrivotest::ViewerTest;

namespace {
// Every test starts from a fresh menu over a database with two incidents, each with one resource,
// one person and one debit. A report over one incident and a report over all of them therefore
// differ in their row counts, which the tests below rely on.
class MenuTest : public ViewerTest {
protected:
    // A fatal assertion in the base SetUp only returns from that function, so HasFatalFailure has
    // to be asked here. Without it the inserts would run on a fixture that is not ready.
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
             "(1, 'Bear Ridge', 'OR-DEF-001', '2005-07-01'), (12, 'Alder Creek', 'CA-KNF-002', '2024-08-02');"
             "INSERT INTO resources (resourceid, incidentid, name, requestnumber) VALUES "
             "(100, 1, 'Crew 7', 'C-7'), (200, 12, 'Crew 9', 'C-9');"
             "INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES "
             "(1000, 100, 'Ann', 'Able'), (2000, 200, 'Bob', 'Baker');"
             "INSERT INTO personsdebit (personsdebitid, personid, activitydt, amt) VALUES "
             "(1, 1000, '2024-07-02', 12.5), (2, 2000, '2024-08-03', 4)");
        // Timing is switched on before the menu opens, so that a test can tell whether opening the
        // menu cleared it.
        State().gTiming = true;
        State().gReportNumber = 0;
        ASSERT_TRUE(OpenReportForm());
        // The cast gives null when OpenForm(0) returns some other class, and the assertion then
        // keeps the test body from running.
        menu = qobject_cast<Form0*>(OpenForm(0));
        ASSERT_NE(menu, nullptr);
    }
    // GoogleTest calls TearDown even after a fatal failure in SetUp. The menu may then still be
    // null, and deleting null does nothing. The menu goes before the base fixture is taken down.
    void TearDown() override {
        delete menu;
        ViewerTest::TearDown();
    }
    // Picks an incident by its id, as text, and emits itemChange itself so that the menu reacts as
    // it does to a user's choice. The assertion leaves only this helper, not the calling test.
    void choose(const QString& incident) {
        ASSERT_TRUE(menu->dbcIncidents->setBoundText(incident.toInt()));
        Q_EMIT menu->dbcIncidents->itemChange();
    }
    Form0* menu = nullptr;
};
} // namespace

TEST_F(MenuTest, EachItemHasItsCaptionReportNumberAndWindow) {
    // The report menu as the time-recording program's viewer documents it: from item 8 on the
    // report numbers differ from the items' own numbers.
    const struct {
        const char* caption;
        int report;
        const char* opens; // the parameter window's name, or the viewer window's title
    } items[] = {
        {"1.  Work/Rest Ratio", 1, "Form1"},
        {"2.  Commissary Charges by Date", 2, "Commissary Charges By Date"},
        {"3.  Summary of Hours for Personnel", 3, "Form3"},
        {"4.  Payment Summary of Equipment Usage", 4, "Form4"},
        {"5.  Shifts in Excess of Standard Hours", 5, "Form5"},
        {"6.  OF-288", 6, "Form6"},
        {"7.  OF-286 and/or Itemized Deductions", 7, "Form7"},
        {"8.  Contractor Debits", 10, "Form10"},
        {"9.  Commissary Authorization", 9, "Form9"},
        {"10.  Equipment Management", 11, "Equipment Management"},
        {"11.  Crew Roster", 12, "Form12"},
        {"12. Personnel Time Report (Print / Fax)", 15, "frmIncidentTimeReport"},
    };
    choose("1");
    // The Option array counts from 0, while object names and ReportOfItem count from 1: i = 7 is
    // Option8, the eighth item, and runs report 10.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(items[i].caption);
        EXPECT_EQ(menu->Option[i]->objectName(), QString("Option%1").arg(i + 1));
        EXPECT_EQ(menu->Option[i]->text(), items[i].caption);
        EXPECT_EQ(Form0::ReportOfItem(i + 1), items[i].report);
        menu->Option[i]->setChecked(true);
        testsupport::TestDialogScript script;
        script.allowUnused();
        menu->cmdSelect->click();
        EXPECT_EQ(State().gReportNumber, items[i].report);
        // Parameter windows are found by object name and viewers by title, so either may match.
        // The menu itself is left out, and so are hidden windows that earlier passes may have
        // left.
        QWidget* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != menu && w->isVisible() &&
                (w->objectName() == items[i].opens || w->windowTitle() == items[i].opens))
                opened = w;
        EXPECT_NE(opened, nullptr);
        CloseViewerWindows();
        if (opened && opened->objectName() == items[i].opens) opened->close();
        // No event loop runs between the passes, so pending deletions are carried out by hand. A
        // window closed with deleteLater would otherwise live on into the next item's search.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// By keyboard alone: an item checked by Space, Tab to Select, Enter opens its window.
TEST_F(MenuTest, EnterOnSelectOpensTheCheckedItem) {
    choose("1");
    menu->show();
    // Keyboard focus belongs to the active window. Without this, focusWidget() could be null when
    // the Tab key is sent to it.
    QApplication::setActiveWindow(menu);
    menu->Option[5]->setFocus();
    QTest::keyClick(menu->Option[5], Qt::Key_Space);
    EXPECT_TRUE(menu->Option[5]->isChecked());
    // Tab goes to whichever widget has the focus, so the next assertion proves that Select follows
    // the checked item in the tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), menu->cmdSelect);
    testsupport::TestDialogScript script;
    script.allowUnused();
    QTest::keyClick(menu->cmdSelect, Qt::Key_Return);
    EXPECT_EQ(State().gReportNumber, 6);
    QWidget* opened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != menu && w->isVisible() && w->objectName() == QLatin1String("Form6")) opened = w;
    EXPECT_NE(opened, nullptr);
    if (opened) opened->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MenuTest, OpensWithTheDataPathAndTimingCleared) {
    EXPECT_EQ(menu->windowTitle(), "Dalvo Reports ");
    EXPECT_EQ(menu->lblDataPath->text(), "Server=(local) Database=" + db.name());
    EXPECT_TRUE(menu->lblVer->text().startsWith(QLatin1String("Version 5.")));
    // SetUp left gTiming true, so false here can only come from opening the form.
    EXPECT_FALSE(State().gTiming);
    EXPECT_FALSE(menu->chkTimingTest->isChecked());
    EXPECT_EQ(menu->Option[7]->text(), "8.  Contractor Debits");
    EXPECT_EQ(menu->Option[11]->text(), "12. Personnel Time Report (Print / Fax)");
    EXPECT_TRUE(menu->dbcIncidents->text().isEmpty());
    // The picture is saved beside the test program for a person to look at; no expectation
    // compares it.
    menu->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/Form0.png"));
    menu->chkTimingTest->click();
    EXPECT_TRUE(State().gTiming);
}

TEST_F(MenuTest, AnIncidentIsNeededUnlessAllAreManagedAsOne) {
    testsupport::TestDialogScript script;
    // One OK answers the one message expected. With neither an incident nor an item chosen, the
    // message about the incident is the one shown.
    script.answer(forms::Answer::OK);
    menu->cmdSelect->click(); // no item chosen either: still asked for
    EXPECT_EQ(script.last().text, "An Incident must be selected");
    EXPECT_EQ(script.last().title, "Error");

    // All as one without an incident: -1, and the report covers every incident.
    State().gIncidentID = 7;
    // The id was set to 7 just before, so the -1 below must come from this click.
    menu->chkMgAs1->click();
    EXPECT_TRUE(State().gManageAll);
    EXPECT_EQ(State().gIncidentID, -1);
    // The menu is not shown in this test, so isVisible() would be false in any case. isVisibleTo
    // asks whether the box would appear along with its menu.
    EXPECT_FALSE(menu->dbcIncidents->isVisibleTo(menu));
    menu->Option[1]->setChecked(true);
    menu->cmdSelect->click();
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Commissary Charges By Date");
    // One debit from each incident gives two rows; a report limited to a single incident would
    // hold one.
    EXPECT_EQ(State().gReportRS1->RecordCount(), 2);

    // Cleared with the box empty: the id stays.
    State().gIncidentID = 5;
    menu->chkMgAs1->click();
    EXPECT_FALSE(State().gManageAll);
    EXPECT_EQ(State().gIncidentID, 5);
    EXPECT_TRUE(menu->dbcIncidents->isVisibleTo(menu));
}

TEST_F(MenuTest, TheChosenIncidentGivesNumberAndTwoDigitYear) {
    testsupport::TestDialogScript script;
    choose("1");
    EXPECT_EQ(State().gIncidentID, 1);
    EXPECT_EQ(State().gIncidentNumber, "OR-DEF-001");
    // Incident 1 starts on 2005-07-01. The year is kept as text, so its leading zero stays: "05",
    // not "5".
    EXPECT_EQ(State().gIncidentYear, "05");
    // Ticked with an incident chosen, any id is kept, one digit or more.
    menu->chkMgAs1->click();
    EXPECT_EQ(State().gIncidentID, 1);
    menu->chkMgAs1->click();
    // An id of two digits shows that the whole bound value is taken over, not just its first
    // digit.
    choose("12");
    menu->Option[9]->setChecked(true);
    menu->cmdSelect->click();
    EXPECT_EQ(State().gReportNumber, 11);
    EXPECT_EQ(State().gIncidentID, 12);
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Equipment Management");
    // No answers were scripted, and the empty list shows that no message came up on the way to the
    // report.
    EXPECT_TRUE(script.shown().empty());
}

// The incident box hidden or shown again by a click on the switch: every other control stays where
// the user saw it.
TEST_F(MenuTest, ManagingIncidentsAsOneLeavesTheOtherControlsInPlace) {
    menu->show();
    // Positions are settled only once the window is really on screen, so the first reading has to
    // wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    std::vector<QWidget*> others{menu->chkTimingTest, menu->chkMgAs1, menu->cmdSelect, menu->lblVer,
                                 menu->lblDataPath};
    for (QRadioButton* option : menu->Option)
        others.push_back(option);
    // Pending events are handled first, because a layout change is applied through them and the
    // old geometry would be read otherwise. Each place is written as text with the control's name,
    // so a failed comparison shows which control moved and where to.
    const auto places = [&] {
        QApplication::processEvents();
        std::vector<std::string> at;
        for (QWidget* w : others) {
            const QRect r = w->geometry();
            at.push_back(QString("%1 %2,%3 %4x%5")
                             .arg(w->objectName())
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height())
                             .toStdString());
        }
        return at;
    };
    const std::vector<std::string> before = places();
    const QSize size = menu->size();

    testsupport::clickCaption(menu->chkMgAs1);
    ASSERT_TRUE(menu->chkMgAs1->isChecked());
    EXPECT_FALSE(menu->dbcIncidents->isVisibleTo(menu));
    EXPECT_FALSE(menu->lblIncidents->isVisibleTo(menu));
    EXPECT_EQ(places(), before);
    EXPECT_EQ(menu->size(), size);

    // The second click brings the box back. Comparing with the first reading again catches a shift
    // that happens only on showing.
    testsupport::clickCaption(menu->chkMgAs1);
    EXPECT_TRUE(menu->dbcIncidents->isVisibleTo(menu));
    EXPECT_EQ(places(), before);
}
