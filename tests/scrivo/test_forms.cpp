// The parameter windows and the personnel time report window: their choices, their runs and
// the office tree's check rules and fax run.

#include "platform/ado/recordset.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/widgets.h"
#include "platform/report/viewer.h"
#include "scrivo/frmincidenttimereport.h"
#include "scrivo/paramforms.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"
#include "tests/scrivo/formsdata.h"
#include "tests/support/dialogscript.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace scrivo;

namespace {

class FormsTest : public scrivotest::FormsData {
protected:
    template <typename Window> Window* open(int number) {
        State().gReportNumber = number;
        EXPECT_TRUE(OpenReportForm());
        return qobject_cast<Window*>(OpenForm(number));
    }
    static void choose(forms::DataCombo* list, const QVariant& bound) {
        ASSERT_TRUE(list->setBoundText(bound));
        Q_EMIT list->itemChange();
    }
};

} // namespace

TEST_F(FormsTest, CommissaryAuthorizationTakesOneChoiceAtATime) {
    testsupport::TestDialogScript script;
    State().gPersonID = 7;
    Form9* w = open<Form9>(9);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(State().gPersonID, 0);
    EXPECT_EQ(w->dbcCrewName->list()->rowCount(), 2); // crews of this incident
    choose(w->dbcPerson, 1001);
    EXPECT_EQ(State().gPersonID, 1001);
    EXPECT_TRUE(w->PersonnelOption->isChecked());
    choose(w->dbcCrewName, 100);
    EXPECT_EQ(State().gResourceID, 100);
    EXPECT_EQ(State().gPersonID, 0);
    EXPECT_TRUE(w->dbcPerson->text().isEmpty());
    EXPECT_TRUE(w->CrewOption->isChecked());
    choose(w->dbcPerson, 1000);
    EXPECT_EQ(State().gResourceID, 0);
    EXPECT_TRUE(w->dbcCrewName->text().isEmpty());
    EXPECT_TRUE(w->dbcRequestNum->text().isEmpty());
    w->RunButton->click();
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Commissary Authorization");
    EXPECT_EQ(ViewerContext(1)->gReportRS1->RecordCount(), 1);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(FormsTest, ContractorDebitsAndCrewRosterAskForTheirChoice) {
    testsupport::TestDialogScript script;
    Form10* debits = open<Form10>(10);
    ASSERT_NE(debits, nullptr);
    EXPECT_EQ(debits->dbcContractors->list()->rowCount(), 1);
    script.answer(forms::Answer::OK);
    debits->RunButton->click();
    EXPECT_EQ(script.last().text, "No Contractor Selected");
    EXPECT_EQ(ViewerWindow(1), nullptr);

    Form12* roster = open<Form12>(12);
    ASSERT_NE(roster, nullptr);
    script.answer(forms::Answer::OK);
    roster->cmdPrint->click();
    EXPECT_EQ(script.last().text, "No Crew Selected");
    // Either box shows the same crew.
    choose(roster->dbcReqNum[1], 102);
    EXPECT_EQ(roster->dbcReqNum[0]->text(), "C-2");
    EXPECT_EQ(State().gResourceID, 102);
    choose(roster->dbcReqNum[0], 100);
    EXPECT_EQ(roster->dbcReqNum[1]->text(), "Hotshots 7");
    EXPECT_EQ(roster->dbcReqNum[0]->list()->rowCount(), 2);
    roster->cmdPrint->click();
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Crew Roster");
}

TEST_F(FormsTest, SummaryOfHoursAndPaymentSummaryReturnToAll) {
    testsupport::TestDialogScript script;
    Form3* hours = open<Form3>(3);
    ASSERT_NE(hours, nullptr);
    EXPECT_TRUE(hours->AllOption->isChecked());
    choose(hours->dbcPerson, 1000);
    EXPECT_EQ(State().gPersonID, 1000);
    EXPECT_TRUE(hours->PersonnelOption->isChecked());
    hours->AllOption->click();
    EXPECT_EQ(State().gPersonID, 0);
    EXPECT_TRUE(hours->dbcPerson->text().isEmpty());

    State().gContractorID = 60;
    Form4* summary = open<Form4>(4);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(State().gContractorID, 0); // opens on all contractors
    // Wide enough for its title bar to show the title whole, the bar's buttons beside it.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(summary->width(), QFontMetrics(bold).horizontalAdvance(summary->windowTitle()) + 100);
    choose(summary->dbcContractor, 50);
    EXPECT_EQ(State().gContractorID, 50);
    summary->dbcContractor->setText(QString());
    EXPECT_EQ(State().gContractorID, 0);
    summary->RunButton->click();
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Payment Summary of Equipment Usage");
}

namespace {
class TimeReportTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        if (HasFatalFailure()) return;
        w = open<frmIncidentTimeReport>(15);
        ASSERT_NE(w, nullptr);
        w->dtpStartDate->setValue(QDate(2024, 7, 1));
        w->dtpEndDate->setValue(QDate(2024, 7, 2));
    }
    QStringList nodes() const {
        QStringList out;
        for (QTreeWidgetItem* n : w->tvwOffices->allNodes()) {
            int depth = 0;
            for (QTreeWidgetItem* p = n->parent(); p; p = p->parent())
                ++depth;
            out << QString(depth, QLatin1Char(' ')) + n->text(0) +
                       (forms::TreeView::isChecked(n) ? QStringLiteral(" [x]") : QString());
        }
        return out;
    }
    QTreeWidgetItem* find(const QString& text, int nth = 0) const {
        for (QTreeWidgetItem* n : w->tvwOffices->allNodes())
            if (n->text(0) == text && nth-- == 0) return n;
        return nullptr;
    }
    // As the user does: the box changes, then the window's rules.
    void click(QTreeWidgetItem* n) {
        ASSERT_NE(n, nullptr);
        n->setCheckState(0, forms::TreeView::isChecked(n) ? Qt::Unchecked : Qt::Checked);
    }
    frmIncidentTimeReport* w = nullptr;
};
} // namespace

TEST_F(TimeReportTest, TheTreeListsAgenciesOfficesAndPersonsOfThePeriod) {
    // Dunn (AD), Gray (eight-digit number) and Else (another incident) are out; Cole
    // (demobilised) is in; a number under two agencies shows under each.
    EXPECT_EQ(nodes(), (QStringList{"BLM", " (541)555-0101", "  Fay Ford", "USFS", " (503)555-0199",
                                    "  Cy Cole", " (541)555-0101", "  Ann Able", "  Bob Baker"}));
    EXPECT_EQ(forms::TreeView::tagOf(find("BLM")), "Agency");
    EXPECT_EQ(forms::TreeView::tagOf(find("(503)555-0199")), "5035550199");
    EXPECT_EQ(forms::TreeView::tagOf(find("Cy Cole")), "");
    // The window as a user sees it.
    w->resize(900, 620);
    w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/frmIncidentTimeReport.png"));
    // A number stored through the personnel screen's mask is the same office.
    exec("UPDATE persons SET faxphone = '(541) 555-0101' WHERE personid = 1001");
    w->LoadOffices();
    EXPECT_EQ(nodes(), (QStringList{"BLM", " (541)555-0101", "  Fay Ford", "USFS", " (503)555-0199",
                                    "  Cy Cole", " (541)555-0101", "  Ann Able", "  Bob Baker"}));
    EXPECT_EQ(forms::TreeView::tagOf(find("(541)555-0101")), "5415550101");
    State().gManageAll = true;
    w->LoadOffices();
    EXPECT_TRUE(nodes().contains("CDF"));
}

TEST_F(TimeReportTest, CheckRules) {
    testsupport::TestDialogScript script;
    // A person checks the office and its persons, not the agency.
    click(find("Ann Able"));
    EXPECT_EQ(nodes(), (QStringList{"BLM", " (541)555-0101", "  Fay Ford", "USFS", " (503)555-0199",
                                    "  Cy Cole", " (541)555-0101 [x]", "  Ann Able [x]", "  Bob Baker [x]"}));
    // Unchecking that person is refused while the office is checked.
    script.answer(forms::Answer::OK);
    click(find("Bob Baker"));
    EXPECT_EQ(script.last().text,
              "Note: To deselect this person, you must deselect the Admin Office for this person.");
    EXPECT_TRUE(forms::TreeView::isChecked(find("Bob Baker")));
    // The other office checks the agency; unchecking one unchecks its persons and the agency.
    click(find("(503)555-0199"));
    EXPECT_TRUE(forms::TreeView::isChecked(find("USFS")));
    EXPECT_TRUE(forms::TreeView::isChecked(find("Cy Cole")));
    click(find("(541)555-0101", 1));
    EXPECT_FALSE(forms::TreeView::isChecked(find("USFS")));
    EXPECT_FALSE(forms::TreeView::isChecked(find("Ann Able")));
    // An agency checks everything under it; unchecking it leaves them.
    click(find("USFS"));
    EXPECT_TRUE(forms::TreeView::isChecked(find("Ann Able")));
    click(find("USFS"));
    EXPECT_TRUE(forms::TreeView::isChecked(find("Ann Able")));
    // Check All and Clear All set every box without the rules.
    w->cmdClearAll->click();
    EXPECT_TRUE(w->CheckedFaxNumbers().isEmpty());
    w->cmdCheckAll->click();
    EXPECT_EQ(w->CheckedFaxNumbers(), (QStringList{"5415550101", "5035550199"}));
}

TEST_F(TimeReportTest, FaxRunPrintsOneReportPerCheckedNumberInTreeOrder) {
    testsupport::TestDialogScript script;
    // Nothing checked: nothing happens.
    w->cmdFax->click();
    EXPECT_TRUE(script.shown().empty());
    w->cmdCheckAll->click();
    w->txtLeaderName->setText(QStringLiteral("Pat Lee"));
    // Cancel at the fax-printer prompt prints nothing.
    script.answer(forms::Answer::Cancel);
    w->cmdFax->click();
    EXPECT_EQ(script.last().text, "Please set the Fax Printer as the default printer then click 'OK'.");
    EXPECT_TRUE(printer->jobs().isEmpty());
    EXPECT_FALSE(w->txtCurRpt->isVisible());

    script.answer(forms::Answer::OK);
    w->cmdFax->click();
    const QStringList jobs = printer->jobs();
    ASSERT_EQ(jobs.size(), 2); // 541 is checked under two agencies and faxed once
    const QString first = scrivotest::printedText(jobs[0]), second = scrivotest::printedText(jobs[1]);
    EXPECT_TRUE(first.contains(QLatin1String("Ford, Fay"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("Able, Ann")));
    EXPECT_FALSE(first.contains(QLatin1String("Cole")));
    // The second office's only person is demobilised: its report is sent, empty.
    EXPECT_TRUE(second.contains(QLatin1String("Incident Time Report By Date")));
    EXPECT_FALSE(second.contains(QLatin1String("Able")));
    EXPECT_TRUE(first.contains(QLatin1String("Pat Lee at")));
    EXPECT_FALSE(w->txtCurRpt->isVisible());
    EXPECT_EQ(ViewerWindow(1), nullptr);

    // Preview: one report of every checked office.
    w->cmdPrint->click();
    ASSERT_NE(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(1)->windowTitle(), "Incident Time Report By Date");
    EXPECT_EQ(ViewerContext(1)->gReportRS1->RecordCount(), 4);
}

TEST_F(TimeReportTest, AnEmptyTreeAsksForAnotherPeriod) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    w->dtpStartDate->setValue(QDate(2024, 7, 3));
    EXPECT_EQ(script.last().text, "Ending date must be later than, or equal to, starting date.");
    EXPECT_EQ(script.last().title, "Data Entry Error");
    EXPECT_TRUE(nodes().isEmpty());
    script.answer(forms::Answer::OK);
    w->cmdPrint->click();
    EXPECT_EQ(
        script.last().text,
        "Please select a range of dates that contains records \r\nthat meet the criteria described above.");
    EXPECT_EQ(ViewerWindow(1), nullptr);
}
