// The catalogue window on the fixture: what it loads, how the filters follow the choices, the
// assignment list, the run commands end to end and the settings section it rewrites.

#include "tests/fennic/reports/catalogue/catalogtest.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/reports/catalogue/frmreports.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"
#include "tests/platform/report/reporttest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/documentsfolder.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace catalogtest;
using fennic::frmReports;

namespace {

// Drives the catalogue window against the database of CatalogDb and checks what it loads, shows,
// runs and writes. A test changes the tables first if it needs to, then calls open(), picks a
// category with choose(), works the buttons and compares widget state, recorded boxes or written
// files. The temporary folder belongs to one test, so its settings file and exports vanish with
// it.
class Window : public CatalogDb {
protected:
    // The file name is set after the base set-up, so it is the one in force when a test opens its
    // window. Closing a window rewrites the settings, and here that lands in the temporary folder.
    void SetUp() override {
        CatalogDb::SetUp();
        fennic::Settings().SetFileName(dir.filePath(QStringLiteral("Fennic.INI")));
    }
    // The incidents and the date range are read while the window is being built, so changes to the
    // tables have to come before this call. The report folder is filled in afterwards, in time for
    // the first run. The window is not shown, which is why the tests ask isHidden(): isVisible()
    // would be false for each child of an unshown window.
    std::unique_ptr<frmReports> open() {
        auto w = std::make_unique<frmReports>();
        w->Run.ReportFolder = templateFolder();
        return w;
    }
    // Does what a mouse click does. Qt emits itemClicked for the mouse alone, so setCurrentRow()
    // by itself would send just the row change, and nothing at all if the row were already
    // current. Only the categories now listed are searched: a name from the other group changes
    // nothing and raises no failure, so call otherCategories() first for "Analysis" or "Lookup
    // Tables".
    static void choose(frmReports& w, const QString& category) {
        for (int i = 0; i < w.lstReports->count(); ++i) {
            if (w.lstReports->item(i)->text() == category) {
                w.lstReports->setCurrentRow(i);
                Q_EMIT w.lstReports->itemClicked(w.lstReports->item(i));
            }
        }
    }
    // Row 1 refills lstReports with the group that starts at Analysis; row 0 is the group of sort
    // categories the window opens with.
    static void otherCategories(frmReports& w) { w.lstCategories->setCurrentRow(1); }
    // Keeps the row order, so comparing two results checks the order as well as the contents.
    static QStringList listed(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(Window, LoadsIncidentsCategoriesAndTheCostDateRange) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Fennic Reports");
    EXPECT_TRUE(w->lblPrinter->text().startsWith("Printer: "));
    EXPECT_EQ(w->cboStandardIncident->count(), 2);
    EXPECT_EQ(w->cboStandardIncident->currentText(), "CA-OBR-002");
    EXPECT_EQ(w->cboStandardIncident->currentData().toInt(), 2);
    EXPECT_EQ(w->LastIncidentName, "Blue Ridge"); // the incident that sorts last by number
    EXPECT_EQ(w->lstReports->currentItem()->text(), "Incident");
    EXPECT_TRUE(w->optStandard[0]->isChecked());
    EXPECT_TRUE(w->optStandardDates[1]->isChecked());
    EXPECT_EQ(w->optStandard[8]->text(), "Incident Category Total");
    // The range runs from the earliest air-day row to the latest daily row, both selectable.
    EXPECT_EQ(w->ssStandardDateStart->earliestDate(), QDate(2004, 7, 10));
    EXPECT_EQ(w->ssStandardDateEnd->latestDate(), QDate(2004, 7, 21));
    EXPECT_EQ(w->ssStandardDateStart->value().toDate(), QDate(2004, 7, 10));
    EXPECT_EQ(w->ssStandardDateEnd->value().toDate(), QDate(2004, 7, 21));
    // CORVANE_KEEP_PNG keeps a picture of the window for a person to look at.
    const QString keep = qEnvironmentVariable("CORVANE_KEEP_PNG");
    // An unset variable reads as an empty string, so an ordinary run saves nothing. The folder
    // named must exist already: save() does not create it and would return false.
    if (!keep.isEmpty()) {
        EXPECT_TRUE(w->grab().save(keep + "/frmReports.png"));
    }
}

TEST_F(Window, TheDateRangeComesFromEitherCostTableOrStaysOpen) {
    // The cases build on each other and must stay in this order: the first sets the airday rows
    // aside in kept_airday, the second brings them back and empties daily. Daily alone gives 12 to
    // 21 July and airday alone 10 to 16 July; with both filled, as in the test above, the range is
    // the earlier start and the later end, 10 to 21 July.
    const struct {
        const char* change;
        QDate first, last;
    } cases[] = {
        {"CREATE TABLE kept_airday AS SELECT * FROM airday; DELETE FROM airday", QDate(2004, 7, 12),
         QDate(2004, 7, 21)},
        {"INSERT INTO airday SELECT * FROM kept_airday; DELETE FROM daily", QDate(2004, 7, 10),
         QDate(2004, 7, 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        db.exec(QString::fromLatin1(c.change));
        // A new window for each case, because one already open would still hold the dates it read
        // when it was built.
        auto w = open();
        EXPECT_EQ(w->ssStandardDateStart->value().toDate(), c.first);
        EXPECT_EQ(w->ssStandardDateEnd->value().toDate(), c.last);
        // Both ends of the range can be chosen.
        EXPECT_EQ(w->ssStandardDateStart->earliestDate(), c.first);
        EXPECT_EQ(w->ssStandardDateEnd->latestDate(), c.last);
    }
    // Daily is already empty from the second case, so this leaves no cost row in either table and
    // both dates come up null.
    db.exec("DELETE FROM airday");
    auto w = open();
    EXPECT_TRUE(w->ssStandardDateStart->value().isNull());
    EXPECT_TRUE(w->ssStandardDateEnd->value().isNull());
}

TEST_F(Window, TheAssignmentFilterFollowsTheCategoryAndKeepsItsListAcrossFormats) {
    auto w = open();
    // Incident offers only Include all and the list.
    EXPECT_TRUE(w->optAssignemnt[0]->isHidden());
    EXPECT_TRUE(w->optAssignemnt[1]->isHidden());
    // AssignmentOption holds the index of the chosen optAssignemnt button: 2 includes all, 3 takes
    // the entries of lstAssignment.
    EXPECT_EQ(w->AssignmentOption, 2);
    EXPECT_EQ(w->fraAssignments->title(), "Select Kind");

    choose(*w, "Accounting");
    EXPECT_FALSE(w->optAssignemnt[0]->isHidden());
    EXPECT_EQ(w->AssignmentOption, 1);
    EXPECT_EQ(w->optAssignemnt[0]->text(), "Resources where Daily/Airday Accounting Code is blank");
    EXPECT_EQ(w->fraAssignments->title(), "Select Accounting Codes");
    // Add takes the current entry of the combo box, so without a value here the list would stay
    // empty for a reason that has nothing to do with the filter.
    ASSERT_GT(w->cboAssignment->count(), 0);
    // click() rather than setChecked(), so that the clicked signal is sent too, as it is for a
    // user.
    w->optAssignemnt[3]->click();
    EXPECT_EQ(w->AssignmentOption, 3);
    EXPECT_TRUE(w->fraAssignments->isEnabled());
    w->cmdAdd->click();
    const QStringList chosen = listed(w->lstAssignment);
    ASSERT_EQ(chosen.size(), 1);

    w->optStandard[4]->click(); // Daily Summary: same category, the list stays
    EXPECT_EQ(listed(w->lstAssignment), chosen);
    // The filters follow the format: 4 takes an incident but no date range, 5 no single incident,
    // and 1 a date range without an incident.
    EXPECT_FALSE(w->ssStandardDateStart->isEnabled());
    EXPECT_TRUE(w->cboStandardIncident->isEnabled());
    w->optStandard[5]->click();
    EXPECT_FALSE(w->cboStandardIncident->isEnabled());
    w->optStandard[1]->click();
    EXPECT_TRUE(w->ssStandardDateStart->isEnabled());
    EXPECT_FALSE(w->cboStandardIncident->isEnabled());

    choose(*w, "Home Unit"); // another category reads its values again
    EXPECT_TRUE(w->lstAssignment->count() == 0);
    EXPECT_FALSE(w->chkLocal->isHidden());
    choose(*w, "Section");
    EXPECT_TRUE(w->chkLocal->isHidden());
    // The option 3 clicked under Accounting has not been carried over: Section starts at Include
    // all.
    EXPECT_EQ(w->AssignmentOption, 2);
    EXPECT_EQ(w->fraAssignments->title(), "Select Section");
}

TEST_F(Window, AddRefusesADuplicateInAnyCaseAndRemoveNeedsASelection) {
    auto w = open();
    choose(*w, "Division");
    w->optAssignemnt[3]->click();
    // The values from the database give way to three chosen ones. "A" is the beginning of "AB", so
    // a check that matched prefixes would wrongly refuse it, while "ab" differs from "AB" in case
    // alone.
    w->cboAssignment->clear();
    w->cboAssignment->addItem("AB");
    w->cboAssignment->addItem("A");
    w->cboAssignment->addItem("ab");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    for (const char* value : {"AB", "A", "ab"}) {
        // MatchExactly compares the values themselves, so "ab" finds the third entry and not "AB".
        // The refusal that follows therefore comes from Add and not from the lookup.
        w->cboAssignment->setCurrentIndex(w->cboAssignment->findText(value, Qt::MatchExactly));
        w->cmdAdd->click();
    }
    EXPECT_EQ(listed(w->lstAssignment), (QStringList{"AB", "A"}));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Assignment Already In Current List: ab");
    EXPECT_EQ(script.last().title, "Fennic Reports");

    // A list keeps its current row apart from its selection, so both are cleared to leave Remove
    // nothing to work on.
    w->lstAssignment->clearSelection();
    w->lstAssignment->setCurrentRow(-1);
    w->cmdRemove->click();
    EXPECT_EQ(w->lstAssignment->count(), 2);
    w->lstAssignment->setCurrentRow(0);
    w->cmdRemove->click();
    EXPECT_EQ(listed(w->lstAssignment), QStringList{"A"});
    w->cmdClear->click();
    EXPECT_EQ(w->lstAssignment->count(), 0);
}

TEST_F(Window, AccrualShowsItsNoteEveryTimeAndOtherCategoriesHideTheFilter) {
    auto w = open();
    testsupport::TestDialogScript script;
    // One answer for each of the two times Accrual is chosen; Agency in between shows no box and
    // uses none up.
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    choose(*w, "Accrual");
    choose(*w, "Agency");
    choose(*w, "Accrual");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.last().text.startsWith("Use these accrual reports for analysis only. \r\n"));

    otherCategories(*w);
    EXPECT_EQ(w->lstReports->currentItem()->text(), "Analysis");
    EXPECT_TRUE(w->fraGen[1]->isHidden());
    EXPECT_FALSE(w->fraAnalysis->isHidden());
    EXPECT_TRUE(w->fraStandard->isHidden());
    EXPECT_FALSE(w->optStandard[8]->isEnabled());
    w->optAnalysis[2]->click();
    EXPECT_FALSE(w->fraException->isHidden());
    // Option 2 was left chosen with its exception frame open. Going to another category and back
    // puts Analysis at option 0 again and swaps that frame for the resource cost one.
    choose(*w, "Lookup Tables");
    choose(*w, "Analysis");
    EXPECT_TRUE(w->optAnalysis[0]->isChecked());
    EXPECT_TRUE(w->fraException->isHidden());
    EXPECT_FALSE(w->fraResourceCost->isHidden());
    choose(*w, "Underutilized");
    EXPECT_TRUE(w->fraGen[1]->isHidden());
    EXPECT_EQ(w->optStandard[8]->text(), "Underutilized Category Total");

    // An empty amount counts as zero in the caption, and so does an empty number of days further
    // down.
    w->txtExceptionAmount->setText("");
    EXPECT_EQ(w->chkException[2]->text(), "Resource Daily Cost Exceeds $0.00");
    w->txtExceptionAmount->setText("2500");
    EXPECT_EQ(w->chkException[2]->text(), "Resource Daily Cost Exceeds $2,500.00");
    w->txtExceptionDays->setText("");
    EXPECT_EQ(w->chkException[3]->text(),
              "Resources With Actual Time Posting But 0 or More Days of Unposted Time");
}

// The indices of a choice's buttons that show chosen.
QList<int> chosen(QRadioButton* const* buttons, int count) {
    // No index means nothing is chosen, and more than one means the buttons do not exclude each
    // other. The pointer carries no length, so count must not exceed the size of the array.
    QList<int> out;
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked()) out << i;
    return out;
}

// Each choice of the window is one choice: a click chooses its button alone, a second click on
// it keeps it, the choices of the frames inside stay as they were, and Preview runs the report
// shown chosen.
TEST_F(Window, OneButtonOfAChoiceIsChosenAndPreviewRunsIt) {
    auto w = open();
    catalogtest::RecordingEngine engine;
    // The runs of this window now go to the recording engine, whose lines beginning "builder: "
    // name the query builder a run used. That shows which report Preview picked without reading
    // any output.
    w->Run.SetEngine(&engine);
    w->show();
    otherCategories(*w);
    // Option 0 is chosen when Analysis opens, so it comes last: the first press of each case then
    // really changes the choice, and the second presses a button already chosen.
    const struct {
        int option;
        const char* builder;
    } cases[] = {{1, "GetAccountabilitySQL"}, {2, "GetExceptionSQL"}, {0, "GetResourceCostSQL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.builder);
        for (int press = 0; press < 2; ++press) {
            testsupport::clickCaption(w->optAnalysis[c.option]);
            EXPECT_EQ(chosen(w->optAnalysis, 3), QList<int>{c.option});
        }
        EXPECT_EQ(chosen(w->optAnalysisIncidentOpt, 2), QList<int>{0});
        EXPECT_EQ(chosen(w->optResourceCost, 2), QList<int>{0});
        // Lines of the previous case would otherwise come first, and first() below would name the
        // wrong builder.
        engine.lines.clear();
        forms::DialogScript script([](const QString&) {}); // a "no data" box, if any, answered
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        const QStringList builders = engine.lines.filter(QStringLiteral("builder: "));
        ASSERT_FALSE(builders.isEmpty());
        EXPECT_TRUE(builders.first().startsWith(QStringLiteral("builder: ") + c.builder))
            << builders.first().toStdString();
    }
    // The date choice beside the formats of the sort categories.
    w->lstCategories->setCurrentRow(0);
    // Lets the frames that just came back be laid out before a caption in them is clicked.
    QApplication::processEvents();
    // Button 1 is the one chosen at the start, so both presses land on a chosen button and must
    // not clear it.
    for (int press = 0; press < 2; ++press) {
        testsupport::clickCaption(w->optStandardDates[1]);
        EXPECT_EQ(chosen(w->optStandardDates, 2), QList<int>{1});
    }
    testsupport::clickCaption(w->optStandard[2]);
    EXPECT_EQ(chosen(w->optStandard, 11), QList<int>{2});
    EXPECT_EQ(chosen(w->optStandardDates, 2), QList<int>{1});
}

// A category chosen by the arrow keys in the list shows its own choices, as a click does, and
// Preview runs the category shown: Cost Share reached by Down stood under the Analysis choices.
TEST_F(Window, ACategoryChosenByTheArrowKeysShowsItsChoices) {
    auto w = open();
    catalogtest::RecordingEngine engine;
    w->Run.SetEngine(&engine);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    otherCategories(*w);
    w->lstReports->setFocus();
    // Starts from Analysis, four rows down and one back up. The last step tries the other
    // direction and also leaves Cost Share current for the Preview below. Each frame is a pointer
    // to member, applied to the window when the names are compared.
    const struct {
        Qt::Key key;
        const char* category;
        QGroupBox* frmReports::*frame;
    } steps[] = {{Qt::Key_Down, "Acres/NVC", &frmReports::fraAcres},
                 {Qt::Key_Down, "Aircraft", &frmReports::fraAircraft},
                 {Qt::Key_Down, "Cost Share", &frmReports::fraCost},
                 {Qt::Key_Down, "Lookup Tables", &frmReports::fraLookup},
                 {Qt::Key_Up, "Cost Share", &frmReports::fraCost}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.category);
        // A key moves the current row without sending itemClicked, so this passes only if the
        // window follows the row itself.
        QTest::keyClick(w->lstReports, step.key);
        ASSERT_EQ(w->lstReports->currentItem()->text(), step.category);
        // Gathers the frames not hidden out of all seven, so the comparison fails for a frame left
        // over from the last category as well as for a missing one.
        QStringList shown;
        for (QGroupBox* frame : {w->fraStandard, w->fraLookup, w->fraAcres, w->fraCost, w->fraAircraft,
                                 w->fraKind, w->fraAnalysis})
            if (!frame->isHidden()) shown << frame->objectName();
        EXPECT_EQ(shown, QStringList{(w.get()->*step.frame)->objectName()});
    }
    engine.lines.clear();
    forms::DialogScript script([](const QString&) {}); // a "no data" box, if any, answered
    QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
    const QStringList builders = engine.lines.filter(QStringLiteral("builder: "));
    ASSERT_FALSE(builders.isEmpty());
    EXPECT_TRUE(builders.first().startsWith(QStringLiteral("builder: GetCostShareSQL")))
        << builders.first().toStdString();
}

TEST_F(Window, PreviewOpensAViewerPerRunAndFailuresNameTheReport) {
    auto w = open();
    choose(*w, "Agency");
    w->optStandard[6]->click(); // Cumulative Cost Detail
    w->optAssignemnt[2]->click();
    // The viewers belong to the shared report object and not to this window, so the test counts
    // from what is already there.
    const int before = fennic::CrystalReport().viewerWindows().size();
    w->cmdPreview->click();
    w->cmdPreview->click();
    ASSERT_EQ(fennic::CrystalReport().viewerWindows().size(), before + 2);
    EXPECT_EQ(fennic::CrystalReport().viewerWindows().last()->windowTitle(), "Agency Cumulative Cost Detail");
    // The status line does not go on saying the report is running.
    EXPECT_FALSE(fennic::StatusText().startsWith("Running Report")) << fennic::StatusText().toStdString();

    // An empty list with option 3: the runner's message, then the central box quoting the status.
    w->optAssignemnt[3]->click();
    w->lstAssignment->clear();
    testsupport::TestDialogScript script;
    // Two boxes are expected, in this order: the reason first, then the general failure with the
    // report's title.
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    w->cmdPreview->click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].text, "You Must Select At Least 1 Assignment");
    EXPECT_EQ(script.shown()[1].text, "Unable To Display Report:  Agency Cumulative Cost Detail");
    EXPECT_EQ(script.shown()[1].title, "Fennic Reports");
}

// Unit costs typed to a tenth of a cent are kept in single precision; each line and total of the
// Daily Summary is the sum of the costs as typed, to the cent: 8,765.435 + 1,500.40 on the day is
// 10,265.84 (single precision gives 10,265.83), and to date 400 + 900 more.
TEST_F(Window, TheDailySummaryAddsTheCostsAsTyped) {
    db.exec(
        "INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, divisionid, shiftid,"
        " ratetypeid, underutilized, costupdatelevel, accountingid) VALUES"
        " (40, 201, '2004-07-20', 1, 8765.435, 1, 3, 1, 1, 0, 'A', 3),"
        " (41, 202, '2004-07-20', 1, 1500.40, 1, 3, 1, 1, 0, 'A', 3)");
    auto w = open();
    // The new rows belong to resources 201 and 202, whose costs print under this incident; with
    // another one current, the lines looked for below would be missing.
    ASSERT_EQ(w->cboStandardIncident->currentText(), "CA-OBR-002");
    w->optStandard[4]->click(); // Daily Summary, for the last cost day
    w->cmdPreview->click();
    ASSERT_FALSE(fennic::CrystalReport().viewerWindows().isEmpty());
    const auto doc = fennic::CrystalReport().viewerWindows().last()->viewer()->document();
    ASSERT_TRUE(doc);
    const QString pdf = dir.filePath("daily.pdf");
    doc->exportPdf(pdf);
    const QStringList lines = reporttest::pdfText(pdf).split('\n');
    // Finds the first line beginning with the text and folds its runs of blanks, so the column
    // spacing does not matter. If there is none, the empty result fails the comparison and shows
    // which line was missing.
    const auto line = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.simplified().startsWith(start)) return l.simplified();
        return QString();
    };
    // The day is 8,765.435, rounded to 8,765.44; to date it is 8,765.435 + 400 = 9,165.435,
    // rounded to 9,165.44. The total to date is 10,265.835 + 1,300 = 11,565.835, printed as
    // 11,565.84.
    EXPECT_EQ(line("Type 2 Crew"), "Type 2 Crew 8,765.44 9,165.44");
    EXPECT_EQ(line("Type 3 Engine"), "Type 3 Engine 1,500.40 2,400.40");
    EXPECT_EQ(line("Total CA-OBR-002"), "Total CA-OBR-002 10,265.84 11,565.84");
}

TEST_F(Window, CsvExportWritesTheRowsOrSaysWhyNot) {
    auto w = open();
    choose(*w, "Agency");
    w->optStandard[6]->click();
    w->optAssignemnt[2]->click();
    const QString path = dir.filePath("export.csv");
    const QString documents = dir.filePath("Documents");
    testsupport::DocumentsFolderAt at(documents);
    {
        testsupport::TestDialogScript script;
        // The path answers the save dialog and the OK the closing message. The dialog is recorded
        // like a box, with its folder as the text and the proposed file name as the default text.
        script.file(path).answer(forms::Answer::OK);
        w->cmdExportCSV->click();
        // The program's own folder is read-only once installed: the dialog proposes documents.
        EXPECT_EQ(script.shown().front().text, documents);
        EXPECT_EQ(script.shown().front().defaultText, "Fennic Report Export.csv");
        EXPECT_EQ(script.last().text, "Report Agency Have Been Exported To File\r\n" + path);
        EXPECT_EQ(script.last().title, "Fennic Report Export");
    }
    QFile f(path);
    // Opened without the Text flag, so the line ends arrive as they were written and the check for
    // "\r\n" means something.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray csv = f.readAll();
    EXPECT_TRUE(csv.startsWith("IncidentNumber,")) << csv.left(80).toStdString();
    EXPECT_TRUE(csv.contains("\r\n"));
    {
        // Cancelled: still run, no file, the plain failure.
        testsupport::TestDialogScript script;
        script.cancel().answer(forms::Answer::OK);
        w->cmdExportCSV->click();
        EXPECT_EQ(script.last().text, "Unable To Display Report:  Agency Cumulative Cost Detail");
    }
    {
        // No rows: no file, the no-data message; a later failure of another kind is plain again.
        db.exec("DELETE FROM daily");
        db.exec("DELETE FROM airday");
        db.exec("DELETE FROM resources");
        const QString none = dir.filePath("none.csv");
        testsupport::TestDialogScript script;
        script.file(none).answer(forms::Answer::OK);
        w->cmdExportCSV->click();
        EXPECT_EQ(script.last().text, "No Data Found For Report:  Agency Cumulative Cost Detail");
        EXPECT_FALSE(QFile::exists(none));
        script.answer(forms::Answer::OK).answer(forms::Answer::OK);
        w->optAssignemnt[3]->click();
        w->lstAssignment->clear();
        w->cmdPreview->click();
        EXPECT_EQ(script.last().text, "Unable To Display Report:  Agency Cumulative Cost Detail");
    }
}

// A workbook written is an export done, whether or not a program opens it; only one that could not
// be written is a failure.
TEST_F(Window, SpreadsheetExportWithoutAHandlerKeepsTheWorkbookInDocumentsAndNamesIt) {
    auto w = open();
    choose(*w, "Agency");
    w->optStandard[6]->click();
    w->optAssignemnt[2]->click();
    {
        const QString documents = dir.filePath("Documents");
        testsupport::DocumentsFolderAt at(documents);
        testsupport::TestDialogScript script;
        // The attempt to open the workbook is answered as failed. It is recorded too, so it is
        // entry 0 and the message to the user entry 1.
        script.opened(false).answer(forms::Answer::OK);
        w->cmdExportExcel->click();
        ASSERT_EQ(script.shown().size(), 2u);
        const QString saved = script.shown()[0].text; // the file handed to the desktop
        EXPECT_EQ(QFileInfo(saved).absolutePath(), documents);
        EXPECT_TRUE(saved.endsWith(".xlsx"));
        EXPECT_TRUE(QFile::exists(saved));
        EXPECT_EQ(script.shown()[1].text,
                  "Report Agency Have Been Exported To Excel\r\nThe workbook is saved as " + saved);
        EXPECT_EQ(script.shown()[1].title, "Fennic Report Export");
    }
    {
        // A folder nobody can write in, however privileged.
        testsupport::DocumentsFolderAt at("/proc");
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK).answer(forms::Answer::OK);
        w->cmdExportExcel->click();
        // Nothing was written, so there is nothing to open: both entries are boxes this time, the
        // export's own error and then the general failure.
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown()[0].text, "A Unknown Error Occured Try To Export To Excel");
        EXPECT_EQ(script.shown()[1].text, "Unable To Display Report:  Agency Cumulative Cost Detail");
    }
}

TEST_F(Window, WithoutIncidentsTheWindowOpensAndTheMultiIncidentDailyRuns) {
    db.exec("DELETE FROM incidents");
    auto w = open();
    EXPECT_EQ(w->cboStandardIncident->count(), 0);
    EXPECT_EQ(w->cboStandardIncident->currentIndex(), -1);
    choose(*w, "Agency");
    // The multi-incident format, which does not use the incident box, so it can run although that
    // box is empty.
    w->optStandard[5]->click();
    w->optAssignemnt[2]->click();
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    w->cmdPreview->click();
    // No incident keeps no resource: the run reaches its query and finds nothing.
    EXPECT_EQ(script.last().text, "No Data Found For Report:  Agency Daily Summary-Multi Incident");
}

TEST_F(Window, ClosingRewritesOtherReportsKeepingEveryEntryWithAKeyAndAValue) {
    QFile ini(fennic::Settings().FileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    QByteArray section = "[OTHER_REPORTS]\r\n";
    // Each entry takes 34 bytes with its line end, so the thirty make 1,020 bytes, well over the
    // length asserted below. The two-digit numbers make it easy to see a lost or moved entry.
    for (int i = 0; i < 30; ++i)
        section +=
            QStringLiteral("Report%1=Custom report number %1\r\n").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
    // Two lines that must not survive, one without an equals sign and one without a value, and
    // then another section to mark where this one ends.
    section += "NoEquals\r\nNoValue=\r\n[WINDOWS]\r\nReports=1,2,3,4,0\r\n";
    ASSERT_GT(section.size(), 600);
    ini.write(section);
    // Closed before the window opens, so that the whole text is on disk when the settings are
    // read.
    ini.close();
    auto w = open();
    w->close();
    corvane::clsApi& api = fennic::Settings();
    // 65,536 bytes, room for the whole section, so that a short count below cannot come from the
    // reading.
    api.SetBufferSize(1 << 16);
    api.GetSectionKeys("OTHER_REPORTS");
    ASSERT_EQ(api.SectionKeyCount(), 30);
    // The entries are counted from 1 and come back as the whole line, key and value; the first and
    // the last show that the order was kept.
    EXPECT_EQ(api.SectionKey(1), "Report00=Custom report number 00");
    EXPECT_EQ(api.SectionKey(30), "Report29=Custom report number 29");
}

} // namespace

namespace {

TEST_F(Window, TheReportsMenuOpensTheWindowAndF3FlipsTheBenchmarksItem) {
    fennic::RegisterReportWindows();
    // A bare widget will do, as the test looks at the menu item of this window and does not open
    // it.
    fennic::clsWindow::RegisterWindow("Cost", [] { return new QWidget; });
    fennic::frmMDIFennic main;
    main.EnableMenus(true);
    QAction* reports = main.menuItem("mnuReports");
    ASSERT_TRUE(reports->isEnabled());
    reports->trigger();
    // Hands back the window the menu just opened; the cast gives null if another kind of window is
    // registered under this name.
    auto* w = qobject_cast<frmReports*>(fennic::clsWindow::instance().OpenWindow("Reports"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Fennic Reports");
    reports->trigger(); // a second choice brings the same window forward
    EXPECT_EQ(fennic::clsWindow::instance().OpenWindow("Reports"), w);

    QAction* cost = main.menuItem("mnuRCostAnalysisSetup");
    // The state is noted and not assumed: the first F3 must change it and the second bring it
    // back.
    const bool before = cost->isEnabled();
    main.show();
    main.activateWindow();
    // Qt reports no focus widget while none of the program's windows is active, so the check of
    // the list's focus has to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    w->lstReports->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->lstReports);
    // Sent to the list inside the report window and not to the main window, since that is where a
    // user's focus would be.
    QTest::keyClick(w->lstReports, Qt::Key_F3);
    EXPECT_NE(cost->isEnabled(), before);
    QTest::keyClick(w->lstReports, Qt::Key_F3);
    EXPECT_EQ(cost->isEnabled(), before);
    // The registrations and the window table are shared by the whole program, so they are undone
    // here for the tests that follow.
    fennic::clsWindow::UnregisterWindow("Cost");
    fennic::clsWindow::UnregisterWindow("Reports");
    fennic::clsWindow::instance().Reset();
}

} // namespace
