// The incident editor and its record: the list, saves with the start-date table reloaded at
// once, the three questions of a delete, the Sort/Filter conditions bound, dates that are no
// dates, the program's own cascade, and the menus and caption labels that open the editor.

#include "fennic/codetables/codetablewindows.h"
#include "fennic/daily/frmlocking.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/frame/sortfilter.h"
#include "fennic/resources/incident.h"
#include "platform/forms/widgets.h"
#include "tests/corvane/incidentfixture.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace fennic;
using forms::Answer;

namespace {

using Script = testsupport::TestDialogScript;

// Seeds two incidents that differ where it matters: Alpha has no end date and a listed state,
// Bravo has an end date, the unlisted state ZZ and import id 55. Most tests work the editor
// through its own widgets, then read the table back with row() or the grid with listed(), so the
// screen and the database are checked apart.
class Incidents : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        db.exec(
            "INSERT INTO incidents (incidentid, incidentnumber, incidentname, incidentlocation, startdate, "
            "enddate, incidentstate, importincid) VALUES "
            "(1, 'CA-ABC-001', 'Alpha', 'Ridge', '2024-06-01', NULL, 'CA', 0), "
            "(2, 'NV-XYZ-002', 'Bravo', 'Flat', '2024-07-04', '2024-07-20', 'ZZ', 55)");
        RegisterIncidentWindows();
        // The settings a first start writes, grid colours among them.
        CreateDefaultIni();
        // Has to follow the writing of the settings, because the grid colours are among them.
        clsTrueGrid::instance().SetDefaultColor();
    }
    void TearDown() override {
        // The window registry is a single shared instance, so a window left open here would still
        // be found by the next test. Closing comes before the base class takes down its part.
        for (QWidget* w : clsWindow::instance().OpenWindows())
            w->close();
        FrameDb::TearDown();
    }
    // Builds the editor directly instead of through the window registry, so the caller owns it and
    // it is gone before TearDown. The list is already filled on return, and an empty table brings
    // up its message during this call.
    std::unique_ptr<frmIncident> open() {
        auto w = std::make_unique<frmIncident>();
        w->show();
        return w;
    }
    // Joins the seven columns from id to state with bars, so an empty end date shows as two bars
    // in a row: "06/01/2024||CA".
    static QStringList listed(const frmIncident& w) {
        QStringList out;
        for (int r = 0; r < w.tdbGrid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << w.tdbGrid->cellText(r, c);
            out << cells.join('|');
        }
        return out;
    }
    // Selects the row and then calls ShowRow itself, which fills the panel and puts the editor in
    // Update mode.
    static void showRow(frmIncident& w, int row) {
        w.tdbGrid->setRow(row);
        w.ShowRow();
    }
    // Writes the picture beside the test program and checks only that it could be saved, not what
    // it looks like.
    static void savePng(QWidget* w, const QString& name) {
        EXPECT_TRUE(w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name + ".png")));
    }
    // concat turns nulls into empty text, so a missing date leaves an empty field instead of
    // blanking the whole result. A null state therefore looks the same as an empty one here.
    QString row(qint32 id) const {
        return scalar(QString("SELECT concat(incidentnumber, '|', incidentname, '|', incidentlocation, '|', "
                              "to_char(startdate, 'MM/DD/YYYY'), '|', to_char(enddate, 'MM/DD/YYYY'), '|', "
                              "incidentstate, '|', importincid) FROM incidents WHERE incidentid = %1")
                          .arg(id));
    }
};

TEST_F(Incidents, ListsEveryIncidentAndOpensInNewMode) {
    auto w = open();
    EXPECT_EQ(listed(*w), QStringList({"1|CA-ABC-001|Alpha|Ridge|06/01/2024||CA",
                                       "2|NV-XYZ-002|Bravo|Flat|07/04/2024|07/20/2024|ZZ"}));
    EXPECT_EQ(w->lblNumRecords->text(), "2");
    EXPECT_EQ(w->lblMode->text(), "New");
    EXPECT_EQ(w->windowTitle(), "Incident");
    EXPECT_FALSE(w->cmdPrint->isVisible());
    QStringList states;
    for (int i = 0; i < w->cboState->count(); ++i)
        states << w->cboState->itemText(i);
    // An empty first item, then the shipped codes in order.
    ASSERT_GT(states.size(), 3);
    EXPECT_EQ(states.mid(0, 2), QStringList({"", "AK"}));
    EXPECT_TRUE(states.contains("NV"));
    // ZZ is in the table but not among the choices; the tests of a missing state rest on this.
    EXPECT_FALSE(states.contains("ZZ"));
    w->resize(640, 480);
    savePng(w.get(), "frmIncident");
}

// Every column of the list shows its heading and its entries whole (an incident number such as
// OR-FEN-000042 was cut to "OR-FEN-000...").
TEST_F(Incidents, TheListShowsItsEntriesWhole) {
    db.exec("UPDATE incidents SET incidentnumber = 'OR-FEN-000042', incidentname = 'Long Ridge Complex' "
            "WHERE incidentid = 2");
    auto w = open();
    // Waits until the window is really on screen, so the widths measured below are those the user
    // gets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (int c = 0; c < w->tdbGrid->columnCount(); ++c) {
        if (!w->tdbGrid->isColumnHidden(c)) {
            EXPECT_GE(w->tdbGrid->horizontalHeader()->sectionSize(c), w->tdbGrid->contentWidth(c)) << c;
        }
    }
}

TEST_F(Incidents, EmptyTableSaysSoOnOpenAndRefresh) {
    db.exec("DELETE FROM incidents");
    Script script;
    // One answer for the box during open() and one for the box after Refresh. The script has to
    // exist before the window does, since the first box comes up while it opens.
    script.answer(Answer::OK).answer(Answer::OK);
    auto w = open();
    EXPECT_EQ(w->lblNumRecords->text(), "0");
    EXPECT_EQ(w->tdbGrid->rowCount(), 0);
    w->cmdRefresh->click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text, "There are no incidents found.");
    EXPECT_EQ(script.shown()[1].icon, forms::Icon::Information);
}

TEST_F(Incidents, ShowingARowPutsItsValuesInThePanel) {
    auto w = open();
    struct Case {
        int row;
        const char* number;
        QDate start, end;
        const char* state; // the state selected; "-" none
    } const cases[] = {
        {0, "CA-ABC-001", {2024, 6, 1}, {}, "CA"},
        {1, "NV-XYZ-002", {2024, 7, 4}, {2024, 7, 20}, "-"}, // a code missing from the list
    };
    for (const Case& c : cases) {
        showRow(*w, c.row);
        // Works because ids 1 and 2 are listed in that order, at rows 0 and 1.
        EXPECT_EQ(w->mlCurrentId, c.row + 1);
        EXPECT_EQ(w->lblMode->text(), "Update");
        EXPECT_EQ(w->txtIncidentNum->text(), c.number);
        EXPECT_EQ(w->ssdtcboStartDate->value().toDate(), c.start);
        EXPECT_EQ(w->ssdtcboEndDate->value().toDate(), c.end);
        // The proposal follows the start date even when an end date is stored: Bravo starts 07/04
        // and gets 07/05 proposed, while its end date stays 07/20.
        EXPECT_EQ(w->ssdtcboEndDate->proposedDate(), c.start.addDays(1));
        if (QString(c.state) == "-")
            EXPECT_EQ(w->cboState->currentIndex(), -1);
        else
            EXPECT_EQ(w->cboState->currentText(), c.state);
    }
    // Picking a start date proposes the next day; an end date already entered stays.
    w->ssdtcboStartDate->setValue(QDate(2024, 8, 1));
    EXPECT_EQ(w->ssdtcboEndDate->proposedDate(), QDate(2024, 8, 2));
    EXPECT_EQ(w->ssdtcboEndDate->value().toDate(), QDate(2024, 7, 20));
    // The missing state is saved as none.
    frmMDIFennic main;
    w->cmdSave->click();
    // Bravo is still the row shown after the loop. Its ZZ gives way to an empty state because
    // nothing was selected, while import id 55 is untouched.
    EXPECT_EQ(row(2), "NV-XYZ-002|Bravo|Flat|08/01/2024|07/20/2024||55");
}

TEST_F(Incidents, SavesReloadTheStartDateTableAtOnce) {
    frmMDIFennic main;
    // Runs before the new incident exists, so finding its start date further down depends on the
    // save having refreshed the table.
    main.Check_fireStartDate(false);
    auto w = open();
    // New: texts with apostrophes as typed; the import's column is left to the import.
    w->txtIncidentNum->setText("OR-O'N-003");
    w->txtIncidentName->setText("O'Neil's");
    w->txtIncidentLocation->setText("Bear's Den");
    w->ssdtcboStartDate->setValue(QDate(2024, 9, 2));
    w->cboState->setCurrentIndex(w->cboState->findText("OR"));
    w->cmdSave->click();
    // The database hands out the id, so the row is looked up by name; the doubled apostrophe is
    // only the SQL spelling of a single one.
    const QString id = scalar("SELECT incidentid FROM incidents WHERE incidentname = 'O''Neil''s'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(row(id.toInt()), "OR-O'N-003|O'Neil's|Bear's Den|09/02/2024||OR|0");
    EXPECT_EQ(GetIncidentStartDate(id.toInt()), "09/02/2024");
    // A good save goes back to New with an empty panel, so another click on Save would add a row
    // instead of changing the one just saved.
    EXPECT_EQ(w->lblMode->text(), "New");
    EXPECT_TRUE(w->txtIncidentNum->text().isEmpty());
    EXPECT_EQ(w->lblNumRecords->text(), "3");

    // Update: the six columns change, the import's id stays as the import set it.
    showRow(*w, 1);
    w->ssdtcboStartDate->setValue(QDate(2024, 7, 1));
    w->txtIncidentName->setText("Bravo 2");
    w->cmdSave->click();
    EXPECT_EQ(row(2), "NV-XYZ-002|Bravo 2|Flat|07/01/2024|07/20/2024||55");
    EXPECT_EQ(GetIncidentStartDate(2), "07/01/2024");
    EXPECT_EQ(w->lblMode->text(), "New");

    // Everything empty: empty texts, no dates, no state.
    w->cmdSave->click();
    // Tells the two kinds of empty apart: texts and state are stored as empty strings, dates as
    // null.
    EXPECT_EQ(scalar("SELECT count(*) FROM incidents WHERE incidentnumber = '' AND incidentname = '' "
                     "AND startdate IS NULL AND enddate IS NULL AND incidentstate = ''"),
              "1");
    // Two seeded rows, the O'Neil one and the empty one; the update in between adds none.
    EXPECT_EQ(w->lblNumRecords->text(), "4");
}

TEST_F(Incidents, FailedSavesKeepModeAndFields) {
    frmMDIFennic main;
    auto w = open();
    showRow(*w, 0);
    // Removes the row behind the editor's back. The UPDATE then raises no database error but
    // matches nothing, and that has to count as a failed save too.
    db.exec("DELETE FROM incidents WHERE incidentid = 1");
    Script script;
    script.answer(Answer::OK);
    w->cmdSave->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Unable To Update Incident.");
    // Mode and fields must survive the failure, or the user would lose what was typed and could
    // not try again.
    EXPECT_EQ(w->lblMode->text(), "Update");
    EXPECT_EQ(w->txtIncidentNum->text(), "CA-ABC-001");

    // An insert the database refuses: the application error box, then the window's message.
    db.exec("ALTER TABLE incidents ADD CONSTRAINT named CHECK (incidentname <> 'Refused')");
    w->cmdNew->click();
    w->txtIncidentName->setText("Refused");
    script.answer(Answer::OK).answer(Answer::OK);
    w->cmdSave->click();
    // The script counts from its start: one box from the failed update, then two from the refused
    // insert.
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_TRUE(script.shown()[1].text.startsWith("An Application Error Has Occured In Fennic"));
    EXPECT_EQ(script.shown()[2].text, "Unable To Add New Incident.");
    EXPECT_EQ(w->txtIncidentName->text(), "Refused");
    EXPECT_EQ(scalar("SELECT count(*) FROM incidents"), "1");
}

// A date text that is no date never reaches the table.
TEST_F(Incidents, RecordRefusesADateThatIsNoDate) {
    // One text has the shape of a date with an impossible month and day, the other is no date at
    // all.
    for (const char* bad : {"13/45/2024", "someday"}) {
        SCOPED_TRACE(bad);
        clsIncident rec;
        rec.setIncidentNum("X-1");
        rec.setStartDate(bad);
        Script script;
        script.answer(Answer::OK);
        EXPECT_FALSE(rec.InsertRecord());
        EXPECT_EQ(rec.mclsError.number, 13);
        EXPECT_EQ(script.shown().size(), 1u); // the application error box
        // Aims the update at Alpha with the number X-1 already set, so a partial write would show
        // in row 1 below. Clearing the start date leaves the end date as the only bad value.
        rec.setIncidentId(1);
        rec.setStartDate({});
        rec.setEndDate(bad);
        EXPECT_FALSE(rec.UpdateRecord()); // quietly
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM incidents"), "2");
    EXPECT_EQ(row(1), "CA-ABC-001|Alpha|Ridge|06/01/2024||CA|0");
    clsIncident rec;
    ASSERT_TRUE(rec.RetriveRecord(2));
    EXPECT_EQ(rec.StartDate(), "07/04/2024");
    // The record gives back the stored state as it is, although the editor's list has no such
    // entry.
    EXPECT_EQ(rec.State(), "ZZ");
}

// The editor asks once, the library twice; No at any of the three deletes nothing.
TEST_F(Incidents, DeleteDeclinedAtAnyQuestionDeletesNothing) {
    corvanetest::addIncident(db, 1000);
    // The second incident is there for comparison: its rows must outlast the deletion of the
    // first.
    corvanetest::addIncident(db, 2000);
    auto w = open();
    {
        Script script;
        script.answer(Answer::OK);
        w->cmdDelete->click();
        EXPECT_EQ(script.shown().at(0).text, "No Incident Selected For Delete");
    }
    // Looks the row up by id, so the test does not depend on where the list places it.
    const int row = [&] {
        for (int r = 0; r < w->tdbGrid->rowCount(); ++r)
            if (w->tdbGrid->cellValue(r, 0).toInt() == 1000) return r;
        return -1;
    }();
    ASSERT_GE(row, 0);
    showRow(*w, row);
    // It also empties the panel, which is why the question below reads "Incident: ." with no name
    // in it.
    w->cmdNew->click(); // Delete still acts on the row last shown
    const QString before = corvanetest::fingerprint(db);
    // At 0 the editor's own question is refused and nothing follows. At 1 or 2 the refusal comes
    // from the library, and the editor then adds a failure message that needs an OK. That makes 1,
    // 3 and 4 boxes in turn. No row is shown again between passes, so a refused delete must also
    // leave the chosen incident in place.
    for (int declineAt : {0, 1, 2}) {
        SCOPED_TRACE(declineAt);
        Script script;
        for (int i = 0; i < declineAt; ++i)
            script.answer(Answer::Yes);
        script.answer(Answer::No);
        if (declineAt > 0) script.answer(Answer::OK);
        w->cmdDelete->click();
        const auto& shown = script.shown();
        ASSERT_EQ(shown.size(), size_t(declineAt + (declineAt > 0 ? 2 : 1)));
        EXPECT_EQ(shown[0].title, "Delete Incident");
        EXPECT_EQ(shown[0].text,
                  "You have selected to delete the current Incident: .\r\nBy selecting YES, you "
                  "will delete all records associated to that incident.\r\nSelect NO to cancel.");
        EXPECT_EQ(shown[0].defaultButton, 1);
        if (declineAt > 0) {
            EXPECT_EQ(shown.back().text, "Unable To Delete Incident.");
        }
        // Compares the state of the database before and after, so a deletion begun before the last
        // question would be noticed.
        EXPECT_EQ(corvanetest::fingerprint(db), before);
    }
    // Yes at all three: the incident goes with its captures; another incident's stay.
    Script script;
    script.answer(Answer::Yes).answer(Answer::Yes).answer(Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM incidents WHERE incidentid = 1000"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM obligchange WHERE accountingcode IN ('CODE1000', 'ACCR1000')"),
              "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM obligchange WHERE accountingcode IN ('CODE2000', 'ACCR2000')"),
              "2");
    EXPECT_EQ(scalar("SELECT count(*) FROM accountingcodes WHERE incidentid = 2000"), "1");
    // Two seeded and two added incidents, less the one deleted.
    EXPECT_EQ(w->lblNumRecords->text(), "3");
}

// The Sort/Filter dialog's conditions reach the list as bound values.
TEST_F(Incidents, SortAndFilterAreBound) {
    // Stored as X'; DROP TABLE x; and searched for below. Were the value pasted into the
    // statement, its quote would end the text early.
    db.exec("INSERT INTO incidents (incidentid, incidentnumber, incidentname) VALUES "
            "(3, 'X''; DROP TABLE x;', 'Quote')");
    auto w = open();
    w->DefineSortColumns();
    // The current sort is a shared pointer, set here to the window's own sort object as the dialog
    // would find it.
    CurrentSort = &w->mclsSort;
    struct Case {
        const char* field;
        const char* op;
        QVariant value;
        const char* sort;
        QStringList ids;
    } const cases[] = {
        {"IncidentNumber", "=", "X'; DROP TABLE x;", "", {"3"}},
        {"IncidentNumber", "LIKE", "%a%", "1D", {"3", "1"}},
        {"IncidentID", ">", 1, "0D", {"3", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        FilterCondition cond;
        cond.field = c.field;
        cond.op = c.op;
        cond.values = {c.value};
        w->mclsSort.SetConditions({cond});
        w->mclsSort.SetSortList(c.sort);
        w->mclsSort.ParseSortList(); // as the dialog's OK leaves it
        w->AfterSortFilter();
        QStringList ids;
        for (int r = 0; r < w->tdbGrid->rowCount(); ++r)
            ids << w->tdbGrid->cellText(r, 0);
        EXPECT_EQ(ids, c.ids);
        // The statement text must not hold the value even when the search for it succeeds, which
        // shows it travelled separately.
        EXPECT_FALSE(w->msSQL.contains("DROP"));
        EXPECT_EQ(w->tdbGrid->sortText(), c.sort);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM incidents"), "3");
}

// The program's own cascade runs whole or not at all.
TEST_F(Incidents, RecordCascadeIsOneTransaction) {
    corvanetest::addIncident(db, 1000);
    // The trigger refuses the delete on division, so the cascade breaks off partway. Whatever it
    // had already removed from other tables has to come back.
    db.exec(
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'division is locked'; END $$;"
        "CREATE TRIGGER division_locked BEFORE DELETE ON division FOR EACH ROW EXECUTE FUNCTION refuse()");
    const QString before = corvanetest::fingerprint(db);
    clsIncident rec;
    EXPECT_FALSE(rec.DeleteRecord(1000));
    EXPECT_TRUE(rec.mclsError.description.contains("division is locked"));
    EXPECT_EQ(corvanetest::fingerprint(db), before);
    db.exec("DROP TRIGGER division_locked ON division");
    // The call without an argument deletes the id held by the record, whereas the one above names
    // it.
    rec.setIncidentId(1000);
    EXPECT_TRUE(rec.DeleteRecord());
    for (const char* table : {"acres", "projectiongroup", "division", "resources", "incidents"})
        EXPECT_EQ(scalar(QString("SELECT count(*) FROM %1 WHERE incidentid = 1000").arg(table)), "0")
            << table;
    EXPECT_EQ(scalar("SELECT count(*) FROM incidents"), "2");
    // No matching row counts as failure, so a caller can tell a real deletion from one that found
    // nothing.
    EXPECT_FALSE(rec.DeleteRecord(1000)); // gone already
}

// File > New Incident and Edit > Incidents open the editor, once; Edit > Accounting the codes;
// the Incident labels of the acres and divisions windows open it or bring it forward.
TEST_F(Incidents, MenusAndCaptionLabelsOpenTheEditor) {
    RegisterCodeTableWindows();
    RegisterDailyWindows();
    RegisterIncidentWindows();
    frmMDIFennic main;
    main.resize(1200, 900);
    main.show();
    main.EnableMenus(true);
    main.menuItem("mnuFNew")->trigger();
    QWidget* editor = clsWindow::instance().OpenWindow("Incident");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), "frmIncident");
    main.menuItem("mnuEIncidents")->trigger();
    // The same pointer as before: the second menu item must reuse the open editor.
    EXPECT_EQ(clsWindow::instance().OpenWindow("Incident"), editor);
    main.menuItem("mnuEAccounting")->trigger();
    QWidget* codes = clsWindow::instance().OpenWindow("Accounting");
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->objectName(), "frmAccounting");
    savePng(&main, "incidentmenus");

    // In the Division window the incident label goes by the name lblType.
    const struct {
        const char* opener;
        const char* label;
    } labels[] = {{"Acres", "lblIncident"}, {"Division", "lblType"}};
    // First pass: the editor is closed before each click, so the click has to create it. Second
    // pass: it is still open from the last click of the first, so the click has to find that same
    // one.
    for (bool open : {false, true}) {
        for (const auto& l : labels) {
            SCOPED_TRACE(l.opener);
            if (!open) {
                if (QWidget* e = clsWindow::instance().OpenWindow("Incident")) e->close();
                // Closing must take the window off the registry at once; otherwise the click below
                // could pass on the old editor.
                ASSERT_EQ(clsWindow::instance().OpenWindow("Incident"), nullptr);
            }
            QWidget* opener = clsWindow::instance().ShowTag(l.opener);
            ASSERT_NE(opener, nullptr);
            auto* label = opener->findChild<QWidget*>(l.label);
            ASSERT_NE(label, nullptr);
            // Null in the first pass and the open editor in the second, where it is compared with
            // the window found after the click.
            QWidget* before = clsWindow::instance().OpenWindow("Incident");
            QTest::mouseClick(label, Qt::LeftButton);
            QWidget* shown = clsWindow::instance().OpenWindow("Incident");
            ASSERT_NE(shown, nullptr);
            if (open) {
                EXPECT_EQ(shown, before); // brought forward, not a second one
            }
        }
    }
}

} // namespace
