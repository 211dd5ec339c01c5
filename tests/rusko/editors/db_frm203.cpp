// The ICS 203 editor on a real suite database: template titles, stored rows, branch headings,
// the reload rule, the focus stops, and the name picker over the person list.
#include "platform/forms/datacontrol.h"
#include "platform/forms/lists.h"
#include "rusko/editors/frm203.h"
#include "rusko/shell/kindfilters.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/rusko/support/editorcontract.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace rusko;

namespace ruskotest {
namespace {

// The tests share one small cast of persons, chosen so that a picker rule has both a row that
// passes and one that fails: a status that is left out (4), a kind code in mixed case (6), a quote
// in a surname (5), a trainee through the resource (2) and a person of another incident's resource
// (3). Changing a person here changes the expected lists in several tests.
class Frm203Test : public EditorTest {
protected:
    // The base SetUp comes first because the inserts go through db. The resources go in before the
    // persons whose resourceid names them.
    void SetUp() override {
        EditorTest::SetUp();
        // Persons of two incidents; Trainee comes from the person's resource.
        db.exec("INSERT INTO resources (resourceid, incidentid, name, trainee) VALUES (1, 1, 'Crew 1', 'T'), "
                "(2, 2, 'Crew 2', NULL)");
        // The doubled quote in the SQL text stores the surname as O'Hara, which is how the picker
        // test expects to read it back.
        db.exec("INSERT INTO persons (personid, resourceid, firstname, lastname, pstatus, kindcode) VALUES "
                "(1, NULL, 'Ann', 'Smith', 'C', 'ICT1'), (2, 1, 'Bo', 'Jones', 'P', 'DPIC'), "
                "(3, 2, 'Joann', 'Smithers', 'C', 'ICT1'), (4, NULL, 'Cy', 'Lee', 'D', 'ICT1'), "
                "(5, NULL, 'Di', 'O''Hara', 'C', 'SOF1'), (6, NULL, 'Al', 'Smith', 'C', 'icT2')");
    }
    frm203* open(qint32 id) { return openForm<frm203>("203", id); }
    frm203* fresh() { return newEditor<frm203>("203"); }
    // The texts are pasted into the SQL between quotes, so a caller must double a quote itself.
    // Position and name go in by one arg call, so a percent sign followed by a digit in the
    // position is not taken for the name's place. The row is not checked here, which lets a test
    // store one outside the window's range.
    void assignment(int id, int formID, int row, const QString& position, const QString& name) {
        db.exec(QStringLiteral("INSERT INTO \"203_assignments\" (id, formid, \"row\", rtfposition, rtfname) "
                               "VALUES (%1, %2, %3, '%4', '%5')")
                    .arg(id)
                    .arg(formID)
                    .arg(row)
                    .arg(position, name));
    }
    // The names the open list offers, in order.
    static QStringList offered(frm203* e) {
        // Values are read by the field Name and not by a column number, so the result does not
        // hang on the column layout. It follows the list's present order, sorted or not.
        QStringList out;
        forms::DataList* list = e->cboName()->list();
        for (int r = 0; r < list->rowCount(); ++r)
            out << list->fieldValue(r, "Name").toString();
        return out;
    }
    // Clicks the list's row of the name as the user does.
    static void pick(frm203* e, int row, const QString& name) {
        // The row is the form's row whose button is pressed, not a row of the list. The button
        // must come first, since it opens the list that closeOpenList then clicks in.
        e->cmdName_Click(row);
        closeOpenList(e->cboName(), ListClose::Click, "Name", name);
    }
};

// The shared contract drives the editor through four hooks. They have to agree on their rows: row
// 3 holds the stored text, row 5 is the one typed into, and content reads both, so that a lost
// stored line and a lost typed text both show.
TEST_F(Frm203Test, PassesTheEditorContract) {
    EditorContract c;
    c.type = "203";
    c.storeForm = [](testsupport::TestDatabase& db, qint32 incident, qint32 shift) {
        db.exec(QStringLiteral(
                    "INSERT INTO ics203 (formid, incidentid, shiftid, opdate, rtfopdate, incidentname, "
                    "branch1) VALUES (40, %1, %2, '2026-07-04', '07/04/26', 'Alpha', 'North')")
                    .arg(incident)
                    .arg(shift));
        // Row 3 is the index content reads back. With the heading stored above, an untouched form
        // 40 reads "Safety|Ann Smith||North", the empty part being row 5.
        db.exec("INSERT INTO \"203_assignments\" (id, formid, \"row\", rtfposition, rtfname) VALUES "
                "(1, 40, 3, 'Safety', 'Ann Smith')");
        return 40;
    };
    // The ics203 row itself stays, so the form still exists while its lines are gone.
    c.deleteLinesElsewhere = [](testsupport::TestDatabase& db, qint32 id) {
        db.exec(QStringLiteral("DELETE FROM \"203_assignments\" WHERE formid = %1").arg(id));
    };
    c.content = [](IcsFormEditor& e) -> QString {
        const auto f = e.content203();
        return f->positions[3].text + "|" + f->names[3].text + "|" + f->names[5].text + "|" + f->branches[0];
    };
    // GotFocus is emitted by hand because setText moves no focus. It comes before the text, in the
    // order a user's typing would bring them.
    c.typeInto = [](IcsFormEditor& e, const QString& text) {
        auto* name = e.window()->findChild<forms::RichTextBox*>("rtfName(5)");
        Q_EMIT name->GotFocus();
        name->setText(text);
    };
    RunEditorContract(c, db, 1, 12);
}

// Titles are compared letter by letter with the template's data, spelling included, so a change to
// the template rows has to be made here too. Titles are drawn at 8 points and names at 10.
TEST_F(Frm203Test, ANewFormShowsTheTemplatesTitlesAndEmptyNames) {
    frm203* e = fresh();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->rtfPosition(0)->text(), "Incident Commander");
    EXPECT_EQ(e->rtfPosition(4)->text(), "Liason Officer");
    EXPECT_EQ(e->rtfPosition(66)->text(), "Cost Unit");
    EXPECT_EQ(e->rtfPosition(0)->font().pointSize(), 8);
    for (int i = 0; i < frm203::kRows; ++i)
        EXPECT_TRUE(e->rtfName(i)->text().isEmpty()) << i;
    EXPECT_EQ(e->rtfName(0)->font().pointSize(), 10);
    // The headings the boxes were drawn with.
    EXPECT_EQ(e->txtBranch(0)->text(), " a." + QString(23, ' ') + "Branch I - Division/Groups");
    EXPECT_EQ(e->cboOpPeriod()->currentData().toInt(), 10) << "the earliest period";
}

// Form 41 is stored for period 11 with page "2", and both come back from the window at the end. Of
// the five lines stored, two have a row the window can show, since its rows run from 0 to 66.
TEST_F(Frm203Test, AStoredFormFillsOnlyItsRowsAndShowsDefaultBranchHeadings) {
    form("203", 41, 11, "2026-07-04", "2");
    assignment(1, 41, 3, "Safety Officer", "Ann Smith");
    assignment(2, 41, 40, "Division A", "Bo Jones");
    // Rows the window does not have are passed over.
    db.exec("INSERT INTO \"203_assignments\" (id, formid, \"row\", rtfname) VALUES (3, 41, NULL, 'x'), "
            "(4, 41, 67, 'y'), (5, 41, -1, 'z')");
    frm203* e = open(41);
    ASSERT_NE(e, nullptr);
    // The positions are checked as well as the names: a stored form leaves the title of a row
    // without a line empty and does not fall back on the template's title as a new form does.
    for (int i = 0; i < frm203::kRows; ++i) {
        const bool filled = i == 3 || i == 40;
        EXPECT_EQ(e->rtfName(i)->text().isEmpty(), !filled) << i;
        EXPECT_EQ(e->rtfPosition(i)->text().isEmpty(), !filled) << i;
    }
    EXPECT_EQ(e->rtfName(40)->text(), "Bo Jones");
    // No branch text was given for this form, so the default headings stand in. Their padding is
    // 33, 33 and 31 blanks, unlike the 23 of the first heading on a new form.
    EXPECT_EQ(e->txtBranch(0)->text(), " a." + QString(33, ' ') + "Branch I - Division/Groups");
    EXPECT_EQ(e->txtBranch(1)->text(), " b." + QString(33, ' ') + "Branch II - Division/Groups");
    EXPECT_EQ(e->txtBranch(2)->text(), " c." + QString(31, ' ') + "Branch III - Division/Groups");
    EXPECT_EQ(e->rtfPg()->text(), "2");
    EXPECT_EQ(e->cboOpPeriod()->currentData().toInt(), 11);
    EXPECT_FALSE(e->bFormChanged);

    // A branch heading typed in marks the form.
    showActive(main.get());
    // Qt gives a widget the focus at once only in an active window, hence showActive before this.
    // The text is then set in the box that holds the focus, as if typed.
    e->txtBranch(1)->setFocus();
    e->txtBranch(1)->setText("North Branch");
    EXPECT_TRUE(e->bFormChanged);
}

// On a form without a stored row, dbformopen takes the titles afresh from the template, so a title
// typed over is lost, while the names and the period the user set remain. K0 is the key of a form
// not yet saved.
TEST_F(Frm203Test, ANeverSavedFormReloadsItsTitlesKeepingNamesAndPeriod) {
    frm203* e = fresh();
    ASSERT_NE(e, nullptr);
    e->rtfName(2)->setText("Ann Smith");
    e->rtfPosition(2)->setText("typed over");
    e->cboOpPeriod()->setCurrentIndex(1);
    // The period's id is read back before the reload, so the comparison does not depend on which
    // id stands at index 1.
    const QVariant period = e->cboOpPeriod()->currentData();
    db.exec("UPDATE \"203_template\" SET position2 = 'Safety Lead'");
    EXPECT_TRUE(e->dbformopen());
    EXPECT_EQ(e->rtfPosition(2)->text(), "Safety Lead");
    EXPECT_EQ(e->rtfName(2)->text(), "Ann Smith");
    EXPECT_EQ(e->cboOpPeriod()->currentData(), period);
    EXPECT_EQ(e->formKey(), "K0");
}

// The picker's kinds come from the same template row as the titles, so without that row the list
// for position 0 is empty although matching persons are stored.
TEST_F(Frm203Test, WithoutATemplateRowTitlesAndPickersStayEmpty) {
    db.exec("DELETE FROM \"203_template\"");
    frm203* e = fresh();
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < frm203::kRows; ++i)
        EXPECT_TRUE(e->rtfPosition(i)->text().isEmpty()) << i;
    e->cmdName_Click(0);
    EXPECT_TRUE(offered(e).isEmpty());
}

TEST_F(Frm203Test, AFirstLoadThatFailsSaysWhichFormAndOpensNothing) {
    form("203", 44, 10, "2026-07-04");
    // Renaming the table makes the reading of the lines fail while the form's own row can still be
    // read. The open must then give null, leave no key among the open forms and show one dialog
    // naming K44.
    db.exec("ALTER TABLE \"203_assignments\" RENAME TO assignments_away");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    EXPECT_EQ(open(44), nullptr);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.contains("K44")) << script.shown()[0].text.toStdString();
    EXPECT_TRUE(openKeys().isEmpty());
    db.exec("ALTER TABLE assignments_away RENAME TO \"203_assignments\"");
}

// The first and the last row, 0 and 66, are filled so that an index off by one at either end would
// lose a name. The comparison takes the window's content after the save and again after closing
// and reopening.
TEST_F(Frm203Test, SavedRowsRoundTripThroughTheStorage) {
    frm203* e = fresh();
    ASSERT_NE(e, nullptr);
    e->rtfTimeP()->setText("1300");
    e->rtfName(0)->setText("Ann Smith");
    e->rtfName(66)->setText("Bo Jones (t)");
    e->txtBranch(2)->setText("Branch C");
    e->rtfPreparedBy()->setText("RESL Lee");
    // Marked by hand, so the save does not depend on whether the setText calls above count as the
    // user's typing.
    e->bFormChanged = true;
    ASSERT_TRUE(save());
    const qint32 id = e->formID();
    ASSERT_GT(id, 0);
    EXPECT_EQ(e->formKey(), "K" + QString::number(id));
    const auto before = e->content203();
    closeAll();
    frm203* again = open(id);
    ASSERT_NE(again, nullptr);
    const auto after = again->content203();
    for (int i = 0; i < frm203::kRows; ++i) {
        EXPECT_EQ(after->positions[i].text, before->positions[i].text) << i;
        EXPECT_EQ(after->names[i].text, before->names[i].text) << i;
    }
    EXPECT_EQ(after->branches[2], "Branch C");
    EXPECT_EQ(after->preparedBy.text, "RESL Lee");
    EXPECT_FALSE(again->bFormChanged);
}

// The first table sends real key presses to named controls and looks at where the focus lands. Tab
// follows the column: a position leads to the next position, and the last one, 66, to
// rtfPreparedBy.
TEST_F(Frm203Test, KeysAndFocusStopsMoveTheFocusWhereThePartsSay) {
    frm203* e = fresh();
    ASSERT_NE(e, nullptr);
    showActive(main.get());
    const struct {
        const char* from;
        Qt::Key key;
        const char* to;
    } cases[] = {
        {"rtfIncidentName", Qt::Key_Down, "rtfDateP"},     {"rtfIncidentName", Qt::Key_Tab, "rtfDateP"},
        {"rtfTimeP", Qt::Key_Down, "cboOpPeriod"},         {"cboOpPeriod", Qt::Key_Return, "rtfName(0)"},
        {"cboOpPeriod", Qt::Key_Tab, "rtfName(0)"},        {"rtfPosition(5)", Qt::Key_Down, "rtfPosition(6)"},
        {"rtfPosition(5)", Qt::Key_Tab, "rtfPosition(6)"}, {"rtfPosition(66)", Qt::Key_Tab, "rtfPreparedBy"},
        {"rtfName(7)", Qt::Key_Tab, "rtfName(8)"},         {"rtfNumPg", Qt::Key_Tab, "rtfName(0)"},
    };
    for (const auto& c : cases) {
        QWidget* from = e->control(c.from);
        ASSERT_NE(from, nullptr) << c.from;
        from->setFocus();
        QTest::keyClick(from, c.key);
        // An assert and not an expect, because the next line reads the focus widget through the
        // pointer.
        ASSERT_NE(QApplication::focusWidget(), nullptr) << c.from;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.to) << c.from;
    }
    // Around the open list: Tab and Shift+Tab go to the next and the previous row's names.
    const struct {
        int row;
        // txtHidden4 leads back and txtHidden5 on: from row 12 to the names of rows 11 and 13. Row
        // 0 has no row before it and goes back to cboOpPeriod; row 66 has none after it, so the
        // focus stays on the stop.
        const char* stop;
        const char* to;
    } stops[] = {{12, "txtHidden5", "rtfName(13)"},
                 {12, "txtHidden4", "rtfName(11)"},
                 {0, "txtHidden4", "cboOpPeriod"},
                 {66, "txtHidden5", "txtHidden5"}};
    for (const auto& s : stops) {
        e->cmdName_Click(s.row);
        // The open list is closed and the pending events are run first, so that its closing cannot
        // move the focus after the stop has been given it.
        e->cboName()->hidePopup();
        QCoreApplication::processEvents();
        showActive(main.get());
        e->control(s.stop)->setFocus();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), s.to) << s.row << s.stop;
        e->hidePickers();
    }
}

TEST_F(Frm203Test, TheOpDatesFontIsTheCombosAndTheWeekdays) {
    frm203* e = fresh();
    ASSERT_NE(e, nullptr);
    e->rtfOpDate()->selectAll();
    e->rtfOpDate()->setSelBold(true);
    e->rtfOpDate()->setSelItalic(true);
    EXPECT_TRUE(e->cboOpPeriod()->font().bold());
    EXPECT_TRUE(e->txtOpDay()->font().italic());
}

// An entry counts as present when the whole name between semicolons is equal, ignoring case and a
// closing " (t)". So "jones, bo" is found in "Jones, Bo (t)", but "Smith, An" is not found in
// "Smith, Ann". An empty or blank pick adds nothing.
TEST(NameJoiningRow, AddsANameOnceAsAnEntry) {
    const struct {
        const char* row;
        const char* picked;
        const char* trainee;
        const char* result; // null: nothing added
    } cases[] = {
        {"", "Smith, Ann", "", "Smith, Ann"},
        {"Smith, Ann", "Jones, Bo", "", "Smith, Ann; Jones, Bo"},
        {"Smith, Ann; Jones, Bo", "SMITH, ANN", "", nullptr},
        {"", "Jones, Bo", "t", "Jones, Bo (t)"},
        {"Jones, Bo (t)", "jones, bo", "t", nullptr},
        // A name inside a longer one is another person.
        {"Smithers, Joann", "Smith, Ann", "", "Smithers, Joann; Smith, Ann"},
        {"Smith, Ann", "Smith, An", "", "Smith, Ann; Smith, An"},
        {"Smith, Ann", "", "", nullptr},
        {"Smith, Ann", "   ", "", nullptr},
        {"", "Lee, Cy", "T", "Lee, Cy"}, // the list's trainee value is lower case
    };
    for (const auto& c : cases) {
        const auto got = NameJoiningRow(c.row, c.picked, c.trainee);
        if (c.result)
            EXPECT_EQ(got.value_or("<nothing>"), c.result) << c.row << " + " << c.picked;
        else
            EXPECT_FALSE(got) << c.row << " + " << c.picked;
    }
}

TEST_F(Frm203Test, ThePickerOffersThePositionsKindsAndAddsThePickedName) {
    // Codes are split at semicolons and trimmed: 'SOF1;  ICT1 ' gives SOF1 and ICT1, which lets in
    // Di, Ann and Joann for row 2. Rows 0 and 1 keep the template's own codes.
    db.exec("UPDATE \"203_template\" SET name2 = 'SOF1;  ICT1 ', name3 = '', name4 = 'X'' OR ''1''=''1', "
            "name5 = NULL");
    frm203* e = fresh();
    ASSERT_NE(e, nullptr);
    showActive(main.get());
    struct Case {
        int row;
        QStringList names;
    };
    const Case cases[] = {
        // Kind codes compared ignoring case; checked-in and pending persons of every incident.
        {0, {"Jones, Bo", "Smith, Al", "Smith, Ann", "Smithers, Joann"}},
        {2, {"O'Hara, Di", "Smith, Ann", "Smithers, Joann"}},
        {3, {}}, // no kinds: nobody
        {4, {}}, // a quote is part of a code, never of a filter
        {5, {}},
    };
    // For row 0, Bo comes in by DPIC, Al by icT2 and Ann and Joann by ICT1. Cy has ICT1 too but
    // status D, and Di's SOF1 is not among the position's kinds.
    for (const Case& c : cases) {
        e->cmdName_Click(c.row);
        EXPECT_EQ(offered(e), c.names) << c.row;
        EXPECT_EQ(e->intIndex(), c.row);
        EXPECT_TRUE(e->cboName()->isVisible());
        EXPECT_TRUE(e->picPosition()->isVisible());
        EXPECT_FALSE(e->cmdName(c.row)->isVisible());
        EXPECT_EQ(e->cboName()->y(), e->rtfName(c.row)->y() + e->rtfName(c.row)->height());
        EXPECT_EQ(e->picPosition()->x(), e->rtfPosition(c.row)->x());
        // Left for another field (the click there closes an open list first): the row's
        // button is back.
        e->cboName()->hidePopup();
        showActive(main.get());
        e->rtfName(c.row)->setFocus();
        QCoreApplication::processEvents();
        EXPECT_FALSE(e->cboName()->isVisible());
        EXPECT_FALSE(e->picPosition()->isVisible());
        EXPECT_TRUE(e->cmdName(c.row)->isVisible());
    }

    e->bFormChanged = false; // the New Form command's mark
    // Bo is linked to Crew 1, whose trainee column is set, so the entry gets " (t)".
    pick(e, 1, "Jones, Bo");
    EXPECT_EQ(e->rtfName(1)->text(), "Jones, Bo (t)");
    EXPECT_TRUE(e->bFormChanged);
    pick(e, 0, "Smithers, Joann");
    pick(e, 0, "Smith, Ann");
    pick(e, 0, "Smith, Ann");
    EXPECT_EQ(e->rtfName(0)->text(), "Smithers, Joann; Smith, Ann");

    // Dismissed without a pick, by Escape after moving in the list or by leaving it: the row
    // stays.
    for (bool escape : {true, false}) {
        e->cmdName_Click(0);
        QAbstractItemView* view = e->cboName()->view();
        ASSERT_TRUE(view->isVisible());
        if (escape) {
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Escape);
        } else {
            e->cboName()->hidePopup();
            showActive(main.get());
            e->rtfPosition(7)->setFocus();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(e->rtfName(0)->text(), "Smithers, Joann; Smith, Ann") << escape;
        EXPECT_TRUE(e->cmdName(0)->isVisible()) << escape;
    }
    // Another row's button ends the open pick first; the new pick stays open.
    e->cmdName_Click(0);
    // No event loop runs between the two clicks, so the second has to end the first pick itself.
    // Closing row 0's pick late must not hide the list that now belongs to row 2.
    e->cmdName_Click(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(e->cmdName(0)->isVisible());
    EXPECT_FALSE(e->cmdName(2)->isVisible());
    EXPECT_TRUE(e->cboName()->isVisible());
    EXPECT_EQ(e->intIndex(), 2);
}

// Sorted by kind, DPIC comes before the two ICT1 persons and icT2 last, with ties in name order.
// After the reload the order is by last name again, though the first name is now shown in front.
TEST_F(Frm203Test, HeadingsSortTheListAndTheNameOrderReloadsIt) {
    frm203* e = fresh();
    ASSERT_NE(e, nullptr);
    e->cmdName_Click(0);
    Q_EMIT e->cboName()->list()->headClick(2); // KindCode
    EXPECT_EQ(offered(e), (QStringList{"Jones, Bo", "Smith, Ann", "Smithers, Joann", "Smith, Al"}));
    e->hidePickers();
    State().gNameOrder = true;
    e->GetPeople();
    e->cmdName_Click(0);
    EXPECT_EQ(offered(e), (QStringList{"Bo Jones", "Al Smith", "Ann Smith", "Joann Smithers"}));
}

// One failed reading must give one message, and the names already in the form must stand.
TEST_F(Frm203Test, AFailingPersonListSaysSoOnceAndKeepsTheForm) {
    frm203* e = fresh();
    ASSERT_NE(e, nullptr);
    e->rtfName(3)->setText("kept");
    db.exec("ALTER TABLE persons RENAME TO persons_away");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        e->GetPeople();
        EXPECT_EQ(script.shown().size(), 1u);
    }
    db.exec("ALTER TABLE persons_away RENAME TO persons");
    EXPECT_EQ(e->rtfName(3)->text(), "kept");
}

} // namespace
} // namespace ruskotest
