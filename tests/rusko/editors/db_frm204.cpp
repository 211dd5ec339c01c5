// The ICS 204 editor on a real suite database: new and stored forms, the row menu and the
// divider, Auto Fill, the resource, person and channel pickers with their checks, and the
// round trip through the storage.
#include "platform/forms/datacontrol.h"
#include "platform/forms/line.h"
#include "platform/forms/lists.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frm204.h"
#include "rusko/editors/frm205.h"
#include "rusko/shell/mainwindow.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/rusko/store/storefixture.h"
#include "tests/rusko/support/drawnfields.h"
#include "tests/rusko/support/editorcontract.h"
#include "tests/support/dialogscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

using namespace rusko;

namespace ruskotest {
namespace {

// Tests here reach the editor through the main window, as its commands do, and fill the tables
// with plain SQL beforehand. The helpers fall into three groups: opening an editor, storing rows,
// and reading or driving the resource list. ResourceListTest and RadioTest build on it with rows
// of their own.
class Frm204Test : public StoreTest {
protected:
    // The editors are registered because the tests have the main window make them by type, "204"
    // and in one test "205".
    void SetUp() override {
        StoreTest::SetUp();
        RegisterEditors();
    }
    // DisplayForm takes no arguments: it finds the form's type and id in the shared State, so both
    // must be set before the call. The cast gives null when no editor came back or one of another
    // type did, which is what the tests assert on.
    frm204* open204(qint32 formID) {
        State().gFormType = "204";
        State().gFormID = formID;
        return dynamic_cast<frm204*>(main->DisplayForm());
    }
    // The new editor is taken as the active one, so nothing else may be activated in between. The
    // New Form command leaves bFormChanged set; a test that watches the mark has to clear it
    // first.
    frm204* new204() {
        main->NewForm("204");
        return dynamic_cast<frm204*>(main->activeEditor());
    }
    static forms::RichTextBox* cell(frm204* e, const char* array, int i) {
        return e->cell(QLatin1String(array), i);
    }
    // A stored draft of incident 1, Day shift, 07/04/26.
    void store204(int id, const QString& more = {}) { form("204", id, 10, "2026-07-04", "1", more); }
    // %4 and %5 each stand twice in the SQL, so the plain and the rtf column of a field get the
    // same text. The texts go in as they are, and a quote would have to be doubled by the caller.
    void resourceRow(int key, int formID, int row, const QString& designator, const QString& leader,
                     int resourceID) {
        db.exec(QStringLiteral(
                    "INSERT INTO \"204_resources\" (resourcesid, formid, \"row\", designator, rtfdesignator, "
                    "leader, rtfleader, resourceid) VALUES (%1, %2, %3, '%4', '%4', '%5', '%5', %6)")
                    .arg(key)
                    .arg(formID)
                    .arg(row)
                    .arg(designator, leader)
                    .arg(resourceID));
    }
    // A kind as the lists read it.
    void kind(const QString& code, const QString& cat, const QString& code209, const QString& section,
              int lineOverhead) {
        // A kind of the same code may already be in the table, so the insert turns into an update
        // of the four columns the lists read. A null code209 is stored as NULL, an empty one as an
        // empty string.
        db.exec(QStringLiteral(
                    "INSERT INTO l_kind (kindcode, requestcat, \"209code\", sectioncode, lineoverhead) "
                    "VALUES ('%1', '%2', %3, '%4', %5) ON CONFLICT (kindcode) DO UPDATE SET requestcat = "
                    "EXCLUDED.requestcat, \"209code\" = EXCLUDED.\"209code\", sectioncode = "
                    "EXCLUDED.sectioncode, lineoverhead = EXCLUDED.lineoverhead")
                    .arg(code, cat, code209.isNull() ? QStringLiteral("NULL") : "'" + code209 + "'", section)
                    .arg(lineOverhead));
    }
    // The last argument adds columns as "names=values", split at the first equals sign.
    // "configuration, parentid='C', 150" puts ", configuration, parentid" after the column names
    // and ", 'C', 150" after the values. Text values must bring their own quotes. The incident is
    // fixed at 1.
    void resource(int id, const QString& name, const QString& kindCode, const QString& status,
                  int persons = 20, const QString& request = "C-1", const QString& more = {}) {
        db.exec(QStringLiteral(
                    "INSERT INTO resources (resourceid, incidentid, name, kindcode, status, numberpersonnel, "
                    "requestnumber%1) VALUES (%2, 1, '%3', '%4', '%5', %6, '%7'%8)")
                    .arg(more.isEmpty() ? QString() : ", " + more.section('=', 0, 0))
                    .arg(id)
                    .arg(name, kindCode, status)
                    .arg(persons)
                    .arg(request, more.isEmpty() ? QString() : ", " + more.section('=', 1)));
    }
    // The link works like the extra columns of resource(): "leaderid=101" adds one column and its
    // value. Quotes are doubled here for the kind code, which a test fills with O'K, but not for
    // the names.
    void person(int id, const QString& first, const QString& last, const QString& status,
                const QString& kindCode, const QString& link = {}) {
        db.exec(QStringLiteral(
                    "INSERT INTO persons (personid, firstname, lastname, pstatus, kindcode%1) VALUES (%2, "
                    "'%3', '%4', '%5', '%6'%7)")
                    .arg(link.isEmpty() ? QString() : ", " + link.section('=', 0, 0))
                    .arg(id)
                    .arg(first, last, status, QString(kindCode).replace("'", "''"),
                         link.isEmpty() ? QString() : ", " + link.section('=', 1)));
    }
    // The list's values of a column, in order.
    static QStringList listColumn(frm204* e, const QString& field) {
        // Reads the row source behind the list and not what is drawn, so hidden columns can be
        // read too and a resource listed twice gives two entries.
        QStringList out;
        forms::RowSource* rows = e->cboResource()->rowSource();
        const int f = rows->fieldIndex(field);
        for (int r = 0; r < rows->rowCount(); ++r)
            out << rows->value(r, f).toString();
        return out;
    }
    // Chooses the list row whose first column reads text and closes the list as a choice.
    static void pickResource(frm204* e, int row, const QString& text) {
        // Drives the handlers directly: the button sets the row, the text picks the list row, and
        // the close with true counts as the user's choice. The text must be in the list chosen at
        // that moment, so a test may have to call optResource_Click first.
        e->cmdResource_Click(row);
        e->cboResource()->setText(text);
        e->cboResource_Close(true);
    }
};

// The hooks meet on resource row 3 and the control operations text. Form 40 as stored should read
// "Hold|Crew 3|77": the last part is the row's resource id, asked of the window itself.
TEST_F(Frm204Test, PassesTheEditorContract) {
    EditorContract c;
    c.type = "204";
    c.storeForm = [](testsupport::TestDatabase& db, qint32 incident, qint32 shift) {
        db.exec(QStringLiteral(
                    "INSERT INTO ics204 (formid, incidentid, shiftid, opdate, rtfopdate, incidentname, "
                    "controloperations) VALUES (40, %1, %2, '2026-07-04', '07/04/26', 'Alpha', 'Hold')")
                    .arg(incident)
                    .arg(shift));
        db.exec("INSERT INTO \"204_resources\" (resourcesid, formid, \"row\", designator, rtfdesignator, "
                "resourceid) "
                "VALUES (400, 40, 3, 'Crew 3', 'Crew 3', 77)");
        return 40;
    };
    c.deleteLinesElsewhere = [](testsupport::TestDatabase& db, qint32 id) {
        db.exec(QStringLiteral("DELETE FROM \"204_resources\" WHERE formid = %1").arg(id));
    };
    c.content = [](IcsFormEditor& e) -> QString {
        auto* f = dynamic_cast<frm204*>(&e);
        // ADD_FAILURE with a return is used because gtest's ASSERT macros return without a value,
        // which a function giving a QString cannot do.
        if (!f) {
            ADD_FAILURE() << "not an ICS 204 editor: " << e.typeKey().toStdString();
            return QString();
        }
        const auto x = e.content204();
        return x->controlOps.text + "|" + x->resources[3].strike.text + "|" +
               QString::number(f->MyResourceID(3));
    };
    // The focus signal goes out before the text, as when a user enters the box and types.
    c.typeInto = [](IcsFormEditor& e, const QString& text) {
        auto* box = e.window()->findChild<forms::RichTextBox*>("rtfControlOps");
        Q_EMIT box->GotFocus();
        box->setText(text);
    };
    RunEditorContract(c, db, 1, 12);
}

// A new form combines the template's position titles and functions with the texts the boxes were
// designed with. The titles begin with a blank, and the comparison is exact. A radio row's hidden
// caption "-1" means that it is tied to no master frequency.
TEST_F(Frm204Test, ANewFormShowsTheTemplateAndTheDesignTexts) {
    frm204* e = new204();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->formKey(), "L0");
    EXPECT_EQ(e->lblFinal()->text(), "DRAFT");
    EXPECT_EQ(e->findChild<forms::RichTextBox*>("rtfControlOps")->text(), "7. Control Operations \r\n");
    EXPECT_EQ(e->findChild<forms::RichTextBox*>("rtfSpecialInstructions")->text(),
              "8. Special Instructions \r\n");
    const char* titles[6] = {" Operations Chief",      " Division/Group Supervisor", " Operations Chief",
                             " Air Attack Supervisor", " Branch Director",           " Safety Officer"};
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(cell(e, "rtfPos", p)->text(), titles[p]) << p;
    const char* functions[4] = {"Command", "Tactical Div/Group", "Logistics", "Air to Ground"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(cell(e, "rtfFunction", r)->text(), functions[r]);
        EXPECT_EQ(e->lblHiddenCaption(r), "-1");
    }
    EXPECT_EQ(e->sResTemplate, "ResourceName");
    EXPECT_EQ(e->intResource, 1);
    EXPECT_TRUE(e->findChild<QRadioButton*>("optResource(1)")->isChecked());
    // This runs to 20 although the grid's last row is 19: the id can be asked for at one index
    // beyond the rows and must be 0 there too.
    for (int r = 0; r <= 20; ++r)
        EXPECT_EQ(e->MyResourceID(r), 0);
    EXPECT_TRUE(
        e->windowTitle().startsWith("Form 204 - " + e->rtfOpDate()->text() + ", Day Shift 0600 - 1800"));
    EXPECT_TRUE(e->windowTitle().endsWith(QString(23, ' ') + "DRAFT"));
    EXPECT_TRUE(e->bFormChanged) << "the New Form command marks it";
    // The control operations box starts at 8910 twips, so a divider at 10695 makes it 1785 high,
    // and 1785 / 15 is the 119 kept in State. The box below runs from 10710 to 12135, which is
    // 1425 twips or 95.
    EXPECT_EQ(e->dividerY(), 10695);
    EXPECT_EQ(State().gControlOpsHeight, 119);
    EXPECT_EQ(State().gSpecialInstructionsHeight, 95.0f);
}

// The extra column '10425 1695' gives the divider's position and the height of the lower box. Rows
// 0, 1 and 7 are stored with gaps between them, so a loader that filled rows one after the other
// would put Engine 7 in the wrong place.
TEST_F(Frm204Test, AStoredFormFillsItsRowsIdsRadiosAndDivider) {
    store204(60, "specspecs='10425 1695'");
    db.exec("UPDATE ics204 SET rtfopdate = '07/04/26', opchief = 'Ops Lead', opchiefname = 'Kim Lee', "
            "resdesignatortemplate = 'ResourceName;RequestNumber', function2 = 'Tac 2' WHERE formid = 60");
    resourceRow(600, 60, 0, "Crew 1", "Smith, Ann", 101);
    resourceRow(601, 60, 1, "Crew 2", "", 102);
    resourceRow(602, 60, 7, "Engine 7", "Doe, Jo", 70000);
    // This line has no row number. It must not land in a cell, which the check of the blank rows
    // below would show.
    db.exec("INSERT INTO \"204_resources\" (resourcesid, formid, \"row\", designator, rtfdesignator) VALUES "
            "(603, 60, "
            "NULL, 'No row', 'No row')");
    // Row 1 is stored with a Null channel and a master frequency of 9, so the test sees both a
    // value that is absent and a link that is carried into the hidden caption.
    db.exec("INSERT INTO \"204_com\" (id, formid, \"row\", rx, rtfrx, tx, rtftx, channel, system2, "
            "mastfreqid) VALUES "
            "(610, 60, 1, '151.1', '151.1', '159.1', '159.1', NULL, 'VHF', 9)");
    frm204* e = open204(60);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->formKey(), "L60");
    EXPECT_FALSE(e->bFormChanged);
    EXPECT_EQ(cell(e, "rtfStrike", 0)->text(), "Crew 1");
    EXPECT_EQ(cell(e, "rtfLeader", 0)->text(), "Smith, Ann");
    EXPECT_EQ(cell(e, "rtfStrike", 7)->text(), "Engine 7");
    for (int r : {2, 3, 6, 8, 19})
        EXPECT_EQ(cell(e, "rtfStrike", r)->text(), "") << r;
    EXPECT_EQ(e->MyResourceID(0), 101);
    EXPECT_EQ(e->MyResourceID(1), 102);
    EXPECT_EQ(e->MyResourceID(7), 70000) << "ids beyond 16 bits are kept";
    EXPECT_EQ(e->MyResourceID(2), 0);
    EXPECT_EQ(cell(e, "rtfRX", 1)->text(), "151.1");
    EXPECT_EQ(cell(e, "rtfChannel", 1)->text(), "") << "a Null channel leaves the cell";
    EXPECT_EQ(cell(e, "rtfSystem2", 1)->text(), "VHF");
    EXPECT_EQ(e->lblHiddenCaption(1), "9");
    EXPECT_EQ(e->lblHiddenCaption(0), "-1");
    EXPECT_EQ(cell(e, "rtfPos", 0)->text(), "Ops Lead");
    EXPECT_EQ(cell(e, "rtfName", 0)->text(), "Kim Lee");
    EXPECT_EQ(cell(e, "rtfFunction", 1)->text(), "Tac 2");
    EXPECT_EQ(e->sResTemplate, "ResourceName;RequestNumber");
    // From the divider at 10425 follow the other figures: 10425 - 8910 = 1515 for the upper box,
    // or 101 at 15 twips each, and a lower box that starts 15 below the divider at 10440. Its
    // stored height of 1695 gives 113 and ends at 12135, as on a new form.
    EXPECT_EQ(e->dividerY(), 10425);
    EXPECT_EQ(e->controlOpsHeight(), 1515);
    EXPECT_EQ(e->specialTop(), 10440);
    EXPECT_EQ(e->specialHeight(), 1695);
    EXPECT_EQ(State().gControlOpsHeight, 101);
    EXPECT_EQ(State().gSpecialInstructionsHeight, 113.0f);
    EXPECT_EQ(e->line("linControlSpecial")->Y1(), 10425);
    // Widgets stand on whole pixels, so a position turned back into twips can be off by a
    // rounding. The allowance of 15 twips is one pixel at 96 dpi.
    const auto top = [&](const char* name) {
        return forms::pixelsToTwipsY(e->findChild<QWidget*>(name)->y(), e);
    };
    // cmdUp stands above the divider by 300 and a gap of 15, at 10110; cmdDown begins 30 below it.
    EXPECT_NEAR(top("cmdUp"), 10425 - 300 - 15, 15);
    EXPECT_NEAR(top("cmdDown"), 10455, 15);

    // Saved untouched: every row keeps its id.
    e->bFormChanged = true;
    e->rtfTimeP()->setText("1300");
    e->rtfDateP()->setText("07/03/26");
    ASSERT_TRUE(save());
    // The resource cells were not touched, so the ids written must be those that were loaded,
    // 70000 included. Rows left blank give no entry.
    EXPECT_EQ(
        rows("SELECT \"row\" || ':' || resourceid FROM \"204_resources\" WHERE formid = 60 ORDER BY \"row\""),
        (QStringList{"0:101", "1:102", "7:70000"}));
    EXPECT_EQ(value("SELECT mastfreqid FROM \"204_com\" WHERE formid = 60"), "9");
}

// The recordset is taken before the close because its state is read when the window has gone. The
// script holds no answers: an unchanged editor must not ask about saving, and its person list must
// not stay open on the server.
TEST_F(Frm204Test, ClosingAnUnchangedEditorAsksNothingAndClosesItsLists) {
    store204(61);
    frm204* e = open204(61);
    ASSERT_NE(e, nullptr);
    QPointer<forms::DataControl> people = e->ado204();
    ASSERT_TRUE(people->recordset());
    auto rs = people->recordset();
    testsupport::TestDialogScript script;
    e->parentWidget()->close();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(rs->State(), ado::ObjectState::Closed);
}

// Activation widens the window to 11700 twips and gives the bar the canvas less the main
// window's height plus 540, whichever window was in front before.
TEST_F(Frm204Test, ActivationSetsTheWidthAndTheScrollRange) {
    main->resize(1600, 1000);
    showActive(main.get());
    store204(62);
    frm204* e = open204(62);
    ASSERT_NE(e, nullptr);
    // A second editor is needed so that the first can lose the activation and get it back.
    frm204* other = new204();
    ASSERT_NE(other, nullptr);
    // Two heights show that the range follows the main window: from 11000 to 9000 the bar's
    // maximum has to grow by 2000.
    for (int height : {11000, 9000}) {
        SCOPED_TRACE(height);
        State().gViewHeight = height;
        // Made narrower than 11700 on purpose; otherwise the width check would pass even if the
        // activation set nothing.
        e->resize(forms::twipsToPixelsX(9000, e), e->height());
        // Going to the other editor first makes the next call a real change of the active window.
        // Activating the window already in front would bring no activation.
        main->area()->setActiveSubWindow(LiveFrame(other));
        main->area()->setActiveSubWindow(LiveFrame(e));
        EXPECT_EQ(e->width(), forms::twipsToPixelsX(11700, e));
        EXPECT_EQ(main->vsbVertical()->maximum(),
                  forms::pixelsToTwipsY(e->picInside()->height(), e) - height + 540);
    }
}

// Rows given as "designator|leader|num|trans|drop|pick#id"; "" for a blank row.
struct RowCase {
    // Rows absent from before and after are blank, so a case names just the rows that matter. The
    // command is a member pointer to the menu handler, which lets one loop run different commands.
    const char* name;
    std::map<int, QString> before;
    int selected;
    void (frm204::*command)();
    std::map<int, QString> after;
    bool changed;
    const char* message; // null: none
};

// Gives a grid row as one string to compare with a case: six cells, then the id. A row with
// neither text nor id becomes "", the same as a row the case leaves out.
QString rowText(frm204* e, int r) {
    QStringList cells;
    for (const char* a : {"rtfStrike", "rtfLeader", "rtfNumP", "rtfTrans", "rtfDropOff", "rtfPickUp"})
        cells << e->cell(QLatin1String(a), r)->text();
    const QString joined = cells.join('|');
    // The id is part of the test for blank: a row with empty cells but id 44 reads "||||||#44".
    // Blanks typed into a cell are kept as text and so do not make the row "".
    if (joined == "|||||" && e->MyResourceID(r) == 0) return {};
    return joined + "|#" + QString::number(e->MyResourceID(r));
}

// Two rules run through the cases. A row moves with its resource id, as when deleting row 5 brings
// C and its id 3 up from row 6. And a row counts as occupied by any text other than blanks or by
// an id alone, so a pick-up in the 20th row stops an insert and a lone number stops a move. A
// refused command leaves rows and changed mark as they were.
TEST_F(Frm204Test, TheRowMenuMovesRowsWithTheirIds) {
    const RowCase cases[] = {
        {"delete the last row", {{19, "A|L|||||#5"}}, 19, &frm204::mnuDeleteRow_Click, {}, true, nullptr},
        {"delete moves the rows below up",
         {{4, "A||||||#1"}, {5, "B||||||#2"}, {6, "C||||||#3"}, {19, "|Lead|||||#0"}},
         5,
         &frm204::mnuDeleteRow_Click,
         {{4, "A||||||#1"}, {5, "C||||||#3"}, {18, "|Lead|||||#0"}},
         true,
         nullptr},
        {"insert refused: the 20th row holds a pick-up only",
         {{19, "  |  ||||Gate 4|#0"}},
         3,
         &frm204::mnuInsertRow_Click,
         {{19, "  |  ||||Gate 4|#0"}},
         false,
         "You cannot insert a row into this form. There is data in the 20th row at the bottom of the grid. "
         "Either "
         "delete a row or start a new form."},
        {"insert pushes rows down",
         {{2, "A||||||#1"}},
         2,
         &frm204::mnuInsertRow_Click,
         {{3, "A||||||#1"}},
         true,
         nullptr},
        {"move up onto a row holding only a number",
         {{3, "||5||||#0"}, {4, "B|L|||||#9"}},
         4,
         &frm204::mnuMoveUp_Click,
         {{3, "||5||||#0"}, {4, "B|L|||||#9"}},
         false,
         "The row above this one has data in it. Either Cut and paste the row somwhere else or Delete the "
         "row."},
        {"move up into a blank row",
         {{4, "B|L|||||#9"}},
         4,
         &frm204::mnuMoveUp_Click,
         {{3, "B|L|||||#9"}},
         true,
         nullptr},
        {"move up on the top row",
         {{0, "A||||||#1"}},
         0,
         &frm204::mnuMoveUp_Click,
         {{0, "A||||||#1"}},
         false,
         "There are no more rows to move up to."},
        {"move down on the 20th row",
         {{19, "A||||||#1"}},
         19,
         &frm204::mnuMoveDown_Click,
         {{19, "A||||||#1"}},
         false,
         "There are no more rows to move down to."},
        {"move down onto an occupied row",
         {{5, "A||||||#1"}, {6, "||||x||#0"}},
         5,
         &frm204::mnuMoveDown_Click,
         {{5, "A||||||#1"}, {6, "||||x||#0"}},
         false,
         "The row below this one has data in it. Either Cut and paste the row somwhere else or Delete the "
         "row."},
        {"paste before any cut clears a blank row",
         {{8, "   ||||||#0"}},
         8,
         &frm204::mnuPasteRow_Click,
         {},
         true,
         nullptr},
        {"paste refused on a row with an id only",
         {{8, "||||||#44"}},
         8,
         &frm204::mnuPasteRow_Click,
         {{8, "||||||#44"}},
         false,
         "You can't paste data into a row that has data in it. Please paste into a blank row"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        frm204* e = new204();
        ASSERT_NE(e, nullptr);
        for (const auto& [r, text] : c.before) {
            // The cells stand before the # and the id after it. value() gives an empty string past
            // the end of the list, so a case with fewer parts than cells still fills the rest with
            // nothing.
            const QStringList parts = text.section('#', 0, 0).split('|');
            int k = 0;
            for (const char* a : {"rtfStrike", "rtfLeader", "rtfNumP", "rtfTrans", "rtfDropOff", "rtfPickUp"})
                e->cell(QLatin1String(a), r)->setText(parts.value(k++));
            e->setResourceID(r, text.section('#', 1).toInt());
        }
        // Making the form and filling its cells may have marked it, so the mark is cleared just
        // before the command, and what is read afterwards is the command's doing.
        e->bFormChanged = false;
        e->intSelectedRow = c.selected;
        testsupport::TestDialogScript script;
        // An answer is prepared just for the cases that expect a message.
        if (c.message) script.answer(forms::Answer::OK);
        (e->*c.command)();
        if (c.message) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.shown()[0].text, c.message);
        } else {
            EXPECT_TRUE(script.shown().empty());
        }
        // The whole grid is compared, not just the rows named, so a command that leaves a copy
        // behind or shifts one row too many is caught.
        for (int r = 0; r < 20; ++r) {
            const auto it = c.after.find(r);
            const QString want = it == c.after.end() ? QString() : it->second;
            EXPECT_EQ(rowText(e, r), want) << "row " << r;
        }
        EXPECT_EQ(e->bFormChanged, c.changed);
        // The tick in the row's box goes away after a refused command as well as after a
        // successful one.
        EXPECT_FALSE(e->findChild<QCheckBox*>(forms::arrayName("chkSelectRow", c.selected))->isChecked());
        closeAll();
    }
}

// A cut copies the row with its id and blanks it. Pasting does not use up the copy, so rows 10 and
// 12 both get Crew 9 with 909. The number cell has to be right-aligned after the paste, which
// setting the text alone would not show.
TEST_F(Frm204Test, CutRowPastesTwiceWithItsId) {
    frm204* e = new204();
    cell(e, "rtfStrike", 2)->setText("Crew 9");
    cell(e, "rtfNumP", 2)->setText("18");
    e->setResourceID(2, 909);
    e->intSelectedRow = 2;
    e->mnuCutRow_Click();
    EXPECT_EQ(rowText(e, 2), "");
    for (int r : {10, 12}) {
        e->intSelectedRow = r;
        e->mnuPasteRow_Click();
        EXPECT_EQ(rowText(e, r), "Crew 9||18||||#909");
    }
    // Bold text arrives plain, the number right-aligned.
    EXPECT_EQ(cell(e, "rtfNumP", 12)->alignment(), Qt::AlignRight);
}

// A press moves the divider by 45 twips. From 1785 the upper box reaches its least height of 300
// after 33 presses (33 x 45 = 1485), and the lower one grows by the same amount from 1425 to 2910.
TEST_F(Frm204Test, TheDividerStopsAtTheSmallestBoxAndMarksNothing) {
    frm204* e = new204();
    e->bFormChanged = false;
    for (int i = 0; i < 33; ++i)
        e->cmdUp_Click();
    EXPECT_EQ(e->controlOpsHeight(), 300);
    e->cmdUp_Click();
    EXPECT_EQ(e->controlOpsHeight(), 300) << "the 34th press does nothing";
    EXPECT_EQ(e->specialHeight(), 2910);
    // 58 presses bring the lower box from 2910 down to 300 (58 x 45 = 2610). The two left over
    // must change nothing, and the lower edge stays at 12135 throughout. Moving the divider is no
    // change to the form's data.
    for (int i = 0; i < 60; ++i)
        e->cmdDown_Click();
    EXPECT_EQ(e->specialHeight(), 300);
    EXPECT_EQ(e->controlOpsHeight(), 2910);
    EXPECT_EQ(e->specialTop() + e->specialHeight(), 12135);
    EXPECT_FALSE(e->bFormChanged);
}

// Auto Fill copies a text of row 0 to the rows below that hold something. The rows here differ in
// what makes them occupied: a strike text in 3, a pick-up in 7, blanks in 9, a drop-off in 11.
// Blanks do not count.
TEST_F(Frm204Test, AutoFillCopiesRowZeroIntoOccupiedRows) {
    frm204* e = new204();
    cell(e, "rtfDropOff", 0)->setText("Helibase 1");
    cell(e, "rtfStrike", 0)->setText("Crew 1");
    cell(e, "rtfStrike", 3)->setText("Crew 3");
    cell(e, "rtfPickUp", 7)->setText("Gate");
    cell(e, "rtfStrike", 9)->setText("   ");
    cell(e, "rtfDropOff", 11)->setText("only drop");
    e->cmdAutoFill1_Click();
    EXPECT_EQ(cell(e, "rtfDropOff", 3)->text(), "Helibase 1");
    EXPECT_EQ(cell(e, "rtfDropOff", 7)->text(), "Helibase 1") << "a pick-up makes the row occupied";
    EXPECT_EQ(cell(e, "rtfDropOff", 9)->text(), "") << "blanks only: left alone";
    EXPECT_EQ(cell(e, "rtfDropOff", 3)->alignment(), Qt::AlignHCenter);

    cell(e, "rtfPickUp", 0)->setText("Camp");
    // A filled cell comes out centred, so aligning row 0 to the left first would show if the loop
    // rewrote its own source row.
    cell(e, "rtfPickUp", 0)->setAlignment(Qt::AlignLeft);
    e->cmdAutoFill2_Click();
    EXPECT_EQ(cell(e, "rtfPickUp", 11)->text(), "Camp") << "a drop-off makes the row occupied";
    EXPECT_EQ(cell(e, "rtfPickUp", 7)->text(), "Camp");
    EXPECT_EQ(cell(e, "rtfPickUp", 0)->alignment(), Qt::AlignLeft) << "row 0 is never visited";

    // A second form with an occupied row but nothing in row 0 checks that an empty source does not
    // go through as a value to copy.
    frm204* other = new204();
    cell(other, "rtfStrike", 4)->setText("Crew 4");
    other->cmdAutoFill1_Click();
    EXPECT_EQ(cell(other, "rtfDropOff", 4)->text(), "") << "an empty row-0 text does nothing";
}

// ---------------------------------------------------------------------------------------------
// Resource lists and picks.

class ResourceListTest : public Frm204Test {
protected:
    // The resources differ in status, kind and persons, so that the lists can be told apart by
    // what they leave out. Crew 2T has two leaders, DIVS Alpha two overhead persons and DIVS Bravo
    // none. Demob Crew has status D and Staged Crew S. Adding a resource here changes the expected
    // lists below.
    void SetUp() override {
        Frm204Test::SetUp();
        kind("TCRW", "C", "C", "O", 0);
        kind("CC", "C", "", "L", 0);
        kind("TENG", "E", "E", "O", 0);
        kind("TENS", "E", "ES", "O", 0);
        kind("ESC", "O", "", "O", 0);
        kind("TDZR", "E", "D", "O", 0);
        kind("TNO", "E", "", "O", 0);
        kind("FT", "E", "", "L", 0);
        kind("TDIV", "O", "", "O", 1);
        resource(101, "Crew 7", "TCRW", "C", 20, "C-12");
        person(1, "John", "Smith", "C", "TCRW", "leaderid=101");
        resource(102, "Crew 1", "TCRW", "P", 18, "C-2");
        resource(103, "Crew 12", "TCRW", "C", 19, "C-10");
        resource(104, "Camp Crew", "CC", "C");
        resource(105, "Demob Crew", "TCRW", "D");
        resource(106, "Staged Crew", "TCRW", "S");
        resource(110, "Engine 3", "TENG", "C", 3, "E-3");
        resource(111, "Engine 4", "TENS", "C", 3, "E-4");
        resource(112, "Escort 1", "ESC", "C", 2, "O-1");
        resource(120, "Dozer 1", "TDZR", "C", 1, "E-9");
        resource(121, "No code 1", "TNO", "C", 1, "E-8");
        resource(122, "Fuel 1", "FT", "D", 1, "E-7");
        resource(123, "Stray 1", "ZZZZ", "C", 1, "E-6");
        resource(130, "DIVS Alpha", "TDIV", "C", 1, "O-5");
        person(2, "Ann", "Baker", "C", "TDIV", "overheadid=130");
        person(3, "Bo", "Cole", "C", "TDIV", "overheadid=130");
        resource(131, "DIVS Bravo", "TDIV", "C", 1, "O-6");
        resource(140, "Crew 2T", "TCRW", "C", 20, "C-3", "trainee='T'");
        person(4, "Lee", "Young", "C", "TCRW", "leaderid=140");
        person(5, "Max", "Young", "C", "TCRW", "leaderid=140");
    }
};

// List 0 is the broad one: it takes kinds of different sections and even Stray 1, whose kind is
// not among those stored here, but not the resources of status D or S. Crew 2T stands twice
// because a crew gives one row for each leader.
TEST_F(ResourceListTest, EachListOffersItsResources) {
    frm204* e = new204();
    ASSERT_NE(e, nullptr);
    const struct {
        // Lists 1 to 3 go by kind. Camp Crew has no 209 code and is missing from list 1. Fuel 1 is
        // expected in list 3 although its status is D. No code 1 appears in list 0 alone.
        int list;
        QStringList shown;
    } cases[] = {
        {0,
         {"Camp Crew", "Crew 1", "Crew 12", "Crew 2T", "Crew 2T", "Crew 7", "DIVS Alpha", "DIVS Bravo",
          "Dozer 1", "Engine 3", "Engine 4", "Escort 1", "No code 1", "Stray 1"}},
        {1, {"Crew 1", "Crew 12", "Crew 2T", "Crew 2T", "Crew 7"}},
        {2, {"Engine 3", "Engine 4", "Escort 1"}},
        {3, {"Dozer 1", "Fuel 1"}},
        {4, {"TDIV", "TDIV"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        e->optResource_Click(c.list);
        // List 4 has a row for a person, so the check reads the kind: TDIV twice stands for Baker
        // and Cole, both of DIVS Alpha.
        QStringList shown = listColumn(e, c.list == 4 ? "KindCode" : "ResourceName");
        // Only the fixture's resources: the template database has none of its own.
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(e->bFormChanged);
        // The key column is never shown.
        forms::DataList* list = e->cboResource()->list();
        // The key is looked for by its field name because the lists do not share one column order.
        for (int col = 0; col < list->columnCount(); ++col) {
            if (list->column(col)->dataField() == "ResourceID") {
                EXPECT_FALSE(list->column(col)->isVisible());
            }
        }
    }
    // Line overhead: one row per overhead person; a resource without one is left out.
    e->optResource_Click(4);
    EXPECT_EQ(listColumn(e, "LastName"), (QStringList{"Baker", "Cole"}));
}

// The order of the names is a shared setting, read when the list is laid out. Changing it does
// nothing to a list already built, so SetAdoResource is called to build it again.
TEST_F(ResourceListTest, NameOrderSwapsTheNameColumnsAndAClickRelaysOut) {
    frm204* e = new204();
    forms::DataList* list = e->cboResource()->list();
    EXPECT_EQ(list->column(2)->dataField(), "LastName");
    EXPECT_EQ(list->column(3)->dataField(), "FirstName");
    // Column widths are kept in pixels and read in twips, hence the allowance of 20.
    EXPECT_NEAR(list->column(0)->width(), 2700, 20);
    EXPECT_NEAR(list->column(2)->width(), 1250, 20);
    State().gNameOrder = true;
    e->SetAdoResource();
    EXPECT_EQ(list->column(2)->dataField(), "FirstName");
    EXPECT_EQ(listColumn(e, "ResourceName").first(), "Crew 1");

    // A heading click hides the number of persons; the request number sorts by its parts.
    int request = -1;
    // The column's place is found by its field, since the layout depends on the list and the name
    // order.
    for (int c = 0; c < list->columnCount(); ++c)
        if (list->column(c)->dataField() == "RequestNumber") request = c;
    ASSERT_GE(request, 0);
    // The request number is compared by its letters and then by its number: C-2, C-3, C-10, C-12.
    // Compared as plain text, C-10 and C-12 would come before C-2.
    e->cboResource_HeadClick(request);
    EXPECT_EQ(listColumn(e, "RequestNumber"), (QStringList{"C-2", "C-3", "C-3", "C-10", "C-12"}));
    for (int c = 0; c < list->columnCount(); ++c) {
        if (list->column(c)->dataField() == "NumberPersonnel") {
            EXPECT_FALSE(list->column(c)->isVisible());
        }
    }
}

// The row's strike text is built from the template: "ResourceName;RequestNumber" turns Crew 7 into
// "Crew 7;C-12", the semicolon included. The leader comes from the person whose leaderid is 101,
// and the number from the resource. The id goes beside the row so that later checks need not rely
// on the text.
TEST_F(ResourceListTest, APickWritesTheRowAndItsId) {
    frm204* e = new204();
    e->sResTemplate = "ResourceName;RequestNumber";
    testsupport::TestDialogScript script;
    pickResource(e, 4, "Crew 7");
    EXPECT_EQ(cell(e, "rtfStrike", 4)->text(), "Crew 7;C-12");
    EXPECT_EQ(cell(e, "rtfLeader", 4)->text(), "Smith, John");
    EXPECT_EQ(cell(e, "rtfNumP", 4)->text(), "20");
    EXPECT_EQ(cell(e, "rtfNumP", 4)->alignment(), Qt::AlignRight);
    EXPECT_EQ(cell(e, "rtfTrans", 4)->text(), "N");
    EXPECT_EQ(e->MyResourceID(4), 101);
    EXPECT_FALSE(e->cboResource()->isVisible());
    EXPECT_TRUE(script.shown().empty());

    // Closing without a choice writes nothing.
    e->cmdResource_Click(6);
    e->cboResource()->setText("Crew 1");
    e->cboResource_Close(false);
    EXPECT_EQ(cell(e, "rtfStrike", 6)->text(), "");
    EXPECT_EQ(e->MyResourceID(6), 0);

    // Crew 1 beside Crew 12 is a resource of its own.
    e->sResTemplate = "ResourceName";
    // Crew 12 goes in first, so that a check looking for "Crew 1" inside the texts of other rows
    // would find it and ask. The comparison must keep the two resources apart.
    pickResource(e, 8, "Crew 12");
    pickResource(e, 9, "Crew 1");
    EXPECT_EQ(cell(e, "rtfStrike", 9)->text(), "Crew 1");
    EXPECT_EQ(e->MyResourceID(9), 102);
    EXPECT_TRUE(script.shown().empty()) << "Crew 1 is not Crew 12";
}

// A pick is checked against the rows on screen, the stored forms of the same period and those of
// the period before. Each finding brings its own question, and a Cancel gives the pick up: the
// row's strike text and id are emptied while the drop-off stays.
TEST_F(ResourceListTest, WarningsAskAndCancelEmptiesTheRow) {
    frm204* e = new204();
    e->sResTemplate = "ResourceName";
    pickResource(e, 0, "Crew 7");
    cell(e, "rtfDropOff", 1)->setText("Drop");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Cancel);
        pickResource(e, 1, "Crew 7");
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text,
                  "The resource you have selected has already been assigned\r\nfor this operational period.");
    }
    EXPECT_EQ(cell(e, "rtfStrike", 1)->text(), "");
    EXPECT_EQ(cell(e, "rtfDropOff", 1)->text(), "Drop");
    EXPECT_EQ(e->MyResourceID(1), 0);

    // Stored on another 204 of the period, then on the period before (the last of the day
    // before for the first period).
    store204(70);
    // Both stored rows carry id 103, which is Crew 12. Form 70 is of period 10 on 07/04/26; form
    // 71 is of period 11 on the day before, which counts as the period just before the first one.
    resourceRow(700, 70, 0, "Crew 12", "", 103);
    form("204", 71, 11, "2026-07-03", "1");
    resourceRow(710, 71, 0, "Crew 12", "", 103);
    // The editor's date and period are set to match form 70, since the stored forms are looked up
    // by them.
    e->rtfOpDate()->setText("07/04/26");
    e->cboOpPeriod()->setCurrentIndex(0);
    {
        testsupport::TestDialogScript script;
        // Two questions are expected, the period's own and then the double shift. An OK to the
        // first goes on to the second, not straight to writing.
        script.answer(forms::Answer::OK);
        script.answer(forms::Answer::OK);
        pickResource(e, 2, "Crew 12");
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown()[1].text, "The resource you have selected been assigned\r\nto a previous "
                                          "shift which would result in a double "
                                          "shift.");
    }
    EXPECT_EQ(cell(e, "rtfStrike", 2)->text(), "Crew 12") << "OK to every message writes the row";

    // An op date that is no date finds no stored form and asks nothing.
    e->rtfOpDate()->setText("");
    {
        testsupport::TestDialogScript script;
        pickResource(e, 3, "Crew 1");
        EXPECT_TRUE(script.shown().empty());
        EXPECT_EQ(cell(e, "rtfStrike", 3)->text(), "Crew 1");
    }

    // A trainee in the All list; an overhead leader.
    e->optResource_Click(0);
    pickResource(e, 19, "Crew 2T");
    EXPECT_EQ(cell(e, "rtfStrike", 19)->text(), "Crew 2T (t)");
    // Crew 2T is listed once for Lee and once for Max Young under the same first column, so the
    // test looks at the ending and does not say which leader was taken.
    EXPECT_TRUE(cell(e, "rtfLeader", 19)->text().endsWith(" (t)"));
}

// Crew A is tied to ST 1 by its parentid 150, which is enough for the question although neither
// has been assigned yet. Cancel must leave the row's drop-off and pick-up, which the user typed
// and the pick did not bring.
TEST_F(ResourceListTest, AComponentAsksAndCancelKeepsDropOffAndPickUp) {
    resource(150, "ST 1", "TCRW", "C", 40, "C-50", "configuration='S/T'");
    resource(151, "ST 1 Crew A", "TCRW", "C", 20, "C-51", "configuration, parentid='C', 150");
    frm204* e = new204();
    e->optResource_Click(0);
    cell(e, "rtfDropOff", 5)->setText("D");
    cell(e, "rtfPickUp", 5)->setText("P");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Cancel);
    pickResource(e, 5, "ST 1 Crew A");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith("The resource you have selected is either a component "));
    EXPECT_EQ(cell(e, "rtfStrike", 5)->text(), "");
    EXPECT_EQ(cell(e, "rtfDropOff", 5)->text(), "D");
    EXPECT_EQ(cell(e, "rtfPickUp", 5)->text(), "P");
    EXPECT_EQ(e->MyResourceID(5), 0);
}

// The server away, a list or a pick whose reading fails changes nothing, said once each: the
// chosen list stays the one its rows are of (a pick composed a crew's row as an engine's), and a
// resource whose checks could not be read is not written without them.
TEST_F(ResourceListTest, ALostServerLeavesTheListAndTheRowsAsTheyShow) {
    // The editor is opened and its crew list read while the server is still there. What the list
    // shows now is what it must go on showing.
    frm204* e = new204();
    ASSERT_NE(e, nullptr);
    e->sResTemplate = "ResourceName";
    const QStringList crews = listColumn(e, "ResourceName");
    testsupport::TestDialogScript script;
    // Two dialogs are expected in the whole test, one for the list that cannot be read and one for
    // the pick.
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    const ServerAway away(db);
    auto* engines = e->findChild<QRadioButton*>(forms::arrayName("optResource", 2));
    ASSERT_NE(engines, nullptr);
    // A real mouse click, because it checks the button before the reading fails. The editor then
    // has to put the mark back on the crews; calling the handler would leave the buttons alone and
    // prove nothing.
    QTest::mouseClick(engines, Qt::LeftButton);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(e->findChild<QRadioButton*>(forms::arrayName("optResource", 1))->isChecked());
    EXPECT_EQ(listColumn(e, "ResourceName"), crews);

    ado::beginAction();
    // Crew 7 still stands in the list on screen, so it can be chosen. The checks need the server,
    // though, and the row must stay empty without them.
    pickResource(e, 0, "Crew 7");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.shown().back().text.contains("was lost")) << script.shown().back().text.toStdString();
    EXPECT_EQ(cell(e, "rtfStrike", 0)->text(), "");
    EXPECT_EQ(e->MyResourceID(0), 0);
    EXPECT_FALSE(e->cboResource()->isVisibleTo(e));
    // An editor without changes closes without a question, so the end of the test asks for no
    // save.
    e->bFormChanged = false;
}

// The resource and person lists closed as a user closes them: only a row the user chose is
// picked; Escape or going elsewhere ends the pick and writes nothing.
TEST_F(ResourceListTest, APickFollowsHowTheListCloses) {
    // Ann Smith is the one person here whose kind suits position 0, so a click and the arrow key
    // both reach her.
    person(10, "Ann", "Smith", "C", "OSC1");
    frm204* e = new204();
    ASSERT_NE(e, nullptr);
    showActive(main.get());
    e->sResTemplate = "ResourceName";
    const struct {
        const char* name;
        ListClose how;
        // With the arrow key the choice is the list's first row: Crew 1, id 102, and not the Crew
        // 7 that the click looks for.
        QString strike, person; // what the resource row and the position hold after the close
        qint32 id;
    } cases[] = {
        {"a row clicked", ListClose::Click, "Crew 7", "Smith, Ann", 101},
        {"the arrow key and Enter", ListClose::DownEnter, "Crew 1", "Smith, Ann", 102},
        {"the arrow key and Escape", ListClose::DownEscape, "", "", 0},
        {"gone elsewhere", ListClose::Away, "", "", 0},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestDialogScript script;
        // A fresh row for each case, because Crew 7 or its id left in the row would hide whether
        // the next close wrote something.
        e->cmdResource_Click(row);
        closeOpenList(e->cboResource(), c.how, "ResourceName", "Crew 7");
        EXPECT_EQ(cell(e, "rtfStrike", row)->text(), c.strike);
        EXPECT_EQ(e->MyResourceID(row), c.id);
        EXPECT_FALSE(e->cboResource()->isVisibleTo(e));
        EXPECT_TRUE(e->findChild<QWidget*>(forms::arrayName("cmdResource", row))->isVisibleTo(e));

        // Position 0 is used again and again, and a pick adds to the names already there, so it is
        // emptied first.
        cell(e, "rtfName", 0)->setText("");
        e->cmdOperations_Click(0);
        closeOpenList(e->tdb204(), c.how, "Name", "Smith, Ann");
        EXPECT_EQ(cell(e, "rtfName", 0)->text(), c.person);
        EXPECT_FALSE(e->tdb204()->isVisibleTo(e));
        ++row;
    }
}

// ---------------------------------------------------------------------------------------------
// Operations personnel.

TEST_F(ResourceListTest, ThePersonPickerOffersThePositionsKindsAndAddsNames) {
    // The four persons differ in what the list does with them: Smith and Smithers pass by kind, Di
    // Gone is left out by status D, and Cy is marked as a trainee through resource 140.
    person(10, "Ann", "Smith", "C", "OSC1");
    person(11, "Joann", "Smithers", "P", "OSC2");
    person(12, "Cy", "Trainee", "C", "OSC1", "resourceid=140");
    person(13, "Di", "Gone", "D", "OSC1");
    frm204* e = new204();
    e->cmdOperations_Click(0);
    QStringList names;
    forms::RowSource* people = e->tdb204()->rowSource();
    for (int r = 0; r < people->rowCount(); ++r)
        names << people->value(r, people->fieldIndex("Name")).toString();
    EXPECT_EQ(names, (QStringList{"Smith, Ann", "Smithers, Joann", "Trainee, Cy"}));
    EXPECT_FALSE(e->findChild<QWidget*>("cmdOperations(0)")->isVisible() &&
                 e->findChild<QWidget*>("cmdOperations(0)")->isVisibleTo(e));

    // Names are chosen by their text and closed as a choice, without opening the list for a real
    // click; that way of closing has its own test.
    const auto pick = [&](const QString& name) {
        e->cmdOperations_Click(0);
        e->tdb204()->setText(name);
        e->tdb204_Close(true);
    };
    pick("Smithers, Joann");
    pick("Smith, Ann");
    EXPECT_EQ(cell(e, "rtfName", 0)->text(), "Smithers, Joann; Smith, Ann")
        << "Ann Smith can join Joann Smithers";
    // The same name in capitals counts as the entry already in the cell and is not added again,
    // while Cy is added with " (t)".
    pick("SMITH, ANN");
    pick("Trainee, Cy");
    EXPECT_EQ(cell(e, "rtfName", 0)->text(), "Smithers, Joann; Smith, Ann; Trainee, Cy (t)");
    EXPECT_FALSE(e->tdb204()->isVisibleTo(e));

    // A position without kinds offers nobody; a quote in a code is a value like any other.
    State().gKindFilters204[1] = {};
    e->cmdOperations_Click(1);
    EXPECT_EQ(e->tdb204()->rowSource()->rowCount(), 0);
    person(14, "Quo", "Te", "C", "O'K");
    // The person was stored after the list had been read, so the list has to be read again before
    // the filter can find him. The filter itself sits in State and is set per position.
    e->GetPeople();
    State().gKindFilters204[2] = {"O'K"};
    e->cmdOperations_Click(2);
    ASSERT_EQ(e->tdb204()->rowSource()->rowCount(), 1);
    EXPECT_EQ(e->tdb204()->rowSource()->value(0, 0).toString(), "Te, Quo");
}

// ---------------------------------------------------------------------------------------------
// Radio rows.

class RadioTest : public Frm204Test {
protected:
    // Frequencies 5 and 3 share one receive and transmit pair, so a match has to choose between
    // them. The channels on form 205 are written partly with an "RX " or "TX " prefix and partly
    // without, since both spellings must count as the same frequency.
    void SetUp() override {
        Frm204Test::SetUp();
        db.exec("INSERT INTO masterfrequency (id, rx, tx, tone, system, channel) VALUES "
                "(5, '151.1234', '159.1234', '110.9', 'VHF', 1), (3, '151.1234', '159.1234', '', 'VHF', 2), "
                "(7, '154.2', '154.2', '', 'VHF', 3)");
        form("205", 80, 10, "2026-07-04", "1");
        db.exec("INSERT INTO \"205_channels\" (id, formid, \"row\", masterfrequencyid, rx, tx) VALUES "
                "(800, 80, 0, 5, 'RX 151.1234', '159.1234'), (801, 80, 1, 3, 'RX 151.1234', 'TX 159.1234'), "
                "(802, 80, 2, 7, '154.2', '154.2')");
    }
    // Gives an editor of the period that form 205 belongs to. The date is put both into the box
    // and into strOpDate, so the two agree whichever a check reads. Index 0 is period 10.
    frm204* dated204() {
        frm204* e = new204();
        e->rtfOpDate()->setText("07/04/26");
        e->strOpDate = "07/04/26";
        e->cboOpPeriod()->setCurrentIndex(0);
        return e;
    }
};

// Leaving the cell compares the pair with the period's channels. 151.1234 with 159.1234 is on two
// of them, and the lower master id, 3, becomes the link. With 159.9 as the other side the
// frequency is known, so nothing is asked, but no link is made.
TEST_F(RadioTest, TypedFrequenciesAreCheckedAgainstThePeriodsChannels) {
    frm204* e = dated204();
    struct Case {
        const char* name;
        QString rx, tx;
        bool leaveRx;
        std::vector<forms::Answer> answers;
        QString link;
        QString rxAfter;
    };
    const Case cases[] = {
        {"both match: lowest master id", "151.1234", "159.1234", true, {}, "3", "151.1234"},
        {"other side differs: no tie", "151.1234", "159.9", true, {}, "-1", "151.1234"},
        {"a prefix typed is no match",
         "RX 151.1234",
         "159.1234",
         true,
         {forms::Answer::OK},
         "-1",
         "RX 151.1234"},
        {"on no channel, cancelled", "150.0", "", true, {forms::Answer::Cancel}, "-1", ""},
        {"blanks only", "   ", "", true, {}, "-1", "   "},
    };
    // Row 0 serves for all the cases. The link 3 from the first must therefore fall back to -1 in
    // the second, which shows that an old link does not survive a new text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cell(e, "rtfRX", 0)->setText(c.rx);
        cell(e, "rtfTX", 0)->setText(c.tx);
        testsupport::TestDialogScript script;
        for (forms::Answer a : c.answers)
            script.answer(a);
        e->rtfRX_LostFocus(0);
        EXPECT_EQ(script.shown().size(), c.answers.size());
        EXPECT_EQ(e->lblHiddenCaption(0), c.link);
        EXPECT_EQ(cell(e, "rtfRX", 0)->text(), c.rxAfter);
    }
}

// A frequency is looked for in three places: the open editors of the period, the stored forms that
// are not open, and the period's channels. Both sides are set to 154.2 so that the channel check
// is satisfied and the one question left is the one about use.
TEST_F(RadioTest, AFrequencyInUseAsksOnScreenAndStoredButNotForAnotherDate) {
    frm204* e = dated204();
    frm204* other = dated204();
    cell(other, "rtfRX", 2)->setText("154.2");
    // 11/4/26 is not 1/4/26: an editor of another date takes no part.
    frm204* elsewhere = new204();
    // "07/04/2" is the beginning of "07/04/26", so a search for one date text inside the other
    // would wrongly count this editor.
    elsewhere->rtfOpDate()->setText("07/04/2");
    cell(elsewhere, "rtfRX", 0)->setText("154.2");
    cell(e, "rtfRX", 1)->setText("154.2");
    cell(e, "rtfTX", 1)->setText("154.2");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Cancel);
        e->rtfRX_LostFocus(1);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(
            script.shown()[0].text,
            "The frequency you have selected has already\r\nbeen assigned for this operational period.");
        EXPECT_EQ(cell(e, "rtfRX", 1)->text(), "");
    }
    // Emptied so that the open editor no longer has the frequency and the next question can come
    // from the stored form alone.
    cell(other, "rtfRX", 2)->setText("");
    // Stored with its prefix on a form that is not open.
    store204(90, "rtfopdate='07/04/26'");
    db.exec("INSERT INTO \"204_com\" (id, formid, \"row\", rx, tx, mastfreqid) VALUES (900, 90, 0, 'RX "
            "154.2', '', 7)");
    cell(e, "rtfRX", 1)->setText("154.2");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        e->rtfRX_LostFocus(1);
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(cell(e, "rtfRX", 1)->text(), "154.2");
    }
    // The same stored form open: counted from its window only.
    closeAll();
    frm204* stored = open204(90);
    ASSERT_NE(stored, nullptr);
    // The stored row still holds 154.2, but the form is open and its cell is now empty. The
    // window's state stands for the form, so nothing may be asked, and the pair gets its link to
    // 7.
    cell(stored, "rtfRX", 0)->setText("");
    frm204* again = dated204();
    cell(again, "rtfRX", 0)->setText("154.2");
    cell(again, "rtfTX", 0)->setText("154.2");
    testsupport::TestDialogScript script;
    again->rtfRX_LostFocus(0);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(again->lblHiddenCaption(0), "7");
}

// Other editors read this one through OpenRadioForm, which gives the cells as they stand. A form
// id of 0 tells the reader that the form has no stored rows, and the four radio rows are there
// even when blank.
TEST_F(RadioTest, TheRadioPlanCheckReadsTheUnsavedRows) {
    frm204* e = dated204();
    cell(e, "rtfRX", 2)->setText("154.2");
    OpenRadioForm* open = OpenRadioFormOf(e);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->radioOpDate(), "07/04/26");
    EXPECT_EQ(open->radioShiftID(), 10);
    EXPECT_EQ(open->radioFormID(), 0);
    ASSERT_EQ(open->radioRows().size(), 4);
    EXPECT_EQ(open->radioRows()[2].rx, "154.2");
}

TEST_F(RadioTest, ThePickerFillsTheRowFromThePeriodsChannels) {
    frm204* e = dated204();
    // The focus on the button is what fills the list, so it has to come before the click that
    // shows it.
    e->cmdFrequency_GotFocus(0);
    EXPECT_EQ(e->cboFrequency()->rowSource()->rowCount(), 3);
    EXPECT_FALSE(e->cboFrequency()->list()->column(6)->isVisible());
    e->cmdFrequency_Click(0);
    EXPECT_TRUE(e->cboFrequency()->isVisibleTo(e));
    e->cboFrequency()->setText("154.2");
    // System2 is filled before the close to show that a pick leaves this cell alone; the other
    // cells and the link come from the channel with master id 7.
    cell(e, "rtfSystem2", 0)->setText("keep");
    e->cboFrequency_Close(true);
    EXPECT_EQ(cell(e, "rtfRX", 0)->text(), "154.2");
    EXPECT_EQ(cell(e, "rtfTX", 0)->text(), "154.2");
    EXPECT_EQ(cell(e, "rtfSystem", 0)->text(), "VHF");
    EXPECT_EQ(cell(e, "rtfChannel", 0)->text(), "3");
    EXPECT_EQ(cell(e, "rtfSystem2", 0)->text(), "keep");
    EXPECT_EQ(e->lblHiddenCaption(0), "7");
    EXPECT_FALSE(e->cboFrequency()->isVisibleTo(e));

    // The same frequency into row 1 asks; Cancel empties the five cells.
    cell(e, "rtfSystem2", 1)->setText("kept");
    // Row 0 of the same form already holds 154.2, which is enough for the question. On Cancel the
    // link goes back to -1 along with the emptied cells.
    e->cmdFrequency_Click(1);
    e->cboFrequency()->setText("154.2");
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Cancel);
    e->cboFrequency_Close(true);
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(cell(e, "rtfRX", 1)->text(), "");
    EXPECT_EQ(cell(e, "rtfSystem2", 1)->text(), "kept");
    EXPECT_EQ(e->lblHiddenCaption(1), "-1");
}

// The list's text follows the arrow key, so the text by itself does not tell a choice from a look.
// After Escape or a click elsewhere the row must stay empty and unlinked.
TEST_F(RadioTest, AChannelIsPickedOnlyWhenTheUserChoseIt) {
    frm204* e = dated204();
    showActive(main.get());
    e->cmdFrequency_GotFocus(0);
    const struct {
        const char* name;
        ListClose how;
        QString rx, link;
    } cases[] = {
        {"a row clicked", ListClose::Click, "154.2", "7"},
        {"the arrow key and Escape", ListClose::DownEscape, "", "-1"},
        {"gone elsewhere", ListClose::Away, "", "-1"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestDialogScript script;
        // A new radio row for each case: the first one fills row 0, and a second pick there would
        // not start from an empty row.
        e->cmdFrequency_Click(row);
        closeOpenList(e->cboFrequency(), c.how, "RX", "154.2");
        EXPECT_EQ(cell(e, "rtfRX", row)->text(), c.rx);
        EXPECT_EQ(e->lblHiddenCaption(row), c.link);
        EXPECT_FALSE(e->cboFrequency()->isVisibleTo(e));
        ++row;
    }
}

// The ICS 205's Verify Frequencies reads an open ICS 204 of its period as it stands, unsaved.
TEST_F(RadioTest, VerifyFrequenciesOnAnIcs205ReadsAnUnsavedIcs204) {
    const QString on205Only = "There are frequencies on the ICS205 that are not on the ICS204 for the\r\n"
                              "operational period selected: ";
    const QString on204Only = "There are frequencies on the ICS204 that are not on the ICS205 for the\r\n"
                              "operational period selected: ";
    const struct {
        const char* name;
        QString rx204, tx204; // typed into radio row 0 of the unsaved ICS 204
        QStringList messages;
    } cases[] = {
        {"the same pair", "168.050", "170.000", {}},
        {"nothing typed", "", "", {on205Only + "168.050, 170.000"}},
        {"another pair", "155.205", "170.000", {on205Only + "168.050", on204Only + "155.205"}},
    };
    // Only the open forms: no stored ICS 205 of the period.
    db.exec("DELETE FROM \"205_channels\"");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The ICS 204 is made first and left unsaved; NewForm then makes the ICS 205 the active
        // editor, which is the one asked to verify.
        frm204* plan = dated204();
        ASSERT_NE(plan, nullptr);
        cell(plan, "rtfRX", 0)->setText(c.rx204);
        cell(plan, "rtfTX", 0)->setText(c.tx204);
        main->NewForm("205");
        auto* radio = dynamic_cast<frm205*>(main->activeEditor());
        ASSERT_NE(radio, nullptr);
        radio->rtfOpDate()->setText("07/04/26");
        radio->cboOpPeriod()->setCurrentIndex(0);
        // The prefixes are typed in, yet the messages name the bare numbers, so both forms are
        // compared without them.
        radio->row(0).rx->setText("RX 168.050");
        radio->row(0).tx->setText("TX 170.000");
        testsupport::TestDialogScript script;
        for (int i = 0; i < c.messages.size(); ++i)
            script.answer(forms::Answer::OK);
        radio->VerifyFrequencies();
        QStringList shown;
        for (const forms::ShownDialog& d : script.shown())
            shown << d.text;
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(plan->formID(), 0) << "read, never saved";
        // Closed before the next case, since an ICS 204 left open would take part in its
        // comparison.
        closeAll();
    }
}

TEST_F(RadioTest, NoIcs205ForThePeriodOpensNothing) {
    frm204* e = dated204();
    // The stored ICS 205 is of the period at index 0. At index 1 there is none, so the click must
    // explain this and leave the list hidden.
    e->cboOpPeriod()->setCurrentIndex(1);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    e->cmdFrequency_Click(2);
    ASSERT_EQ(script.shown().size(), 1u);
    // The day and the period are taken from the editor's own fields, so the expected text holds
    // whatever the period is called.
    EXPECT_EQ(script.shown()[0].text,
              "A form ICS205 has not been created for operational period\r\n07/04/26 " +
                  e->txtOpDay()->text() + " " + e->cboOpPeriod()->currentText() + ".");
    EXPECT_FALSE(e->cboFrequency()->isVisibleTo(e));
}

// ---------------------------------------------------------------------------------------------
// Field editing.

TEST_F(Frm204Test, EnterMovesOnAndTheRelaysLandBesideTheLists) {
    frm204* e = new204();
    main->show();
    // Focus moves are seen through QApplication only when the window is active, so the main window
    // is shown and activated before the keys.
    QApplication::setActiveWindow(main.get());
    (void)QTest::qWaitForWindowActive(main.get());
    const struct {
        const char* from;
        const char* to;
    } enter[] = {{"rtfBranch", "rtfDiv"},
                 {"rtfDiv", "rtfOpDate"},
                 {"rtfOpDate", "cboOpPeriod"},
                 {"rtfDateP", "rtfTimeP"},
                 {"rtfTimeP", "rtfPg"}};
    for (const auto& c : enter) {
        auto* from = e->findChild<forms::RichTextBox*>(c.from);
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), e->findChild<QWidget*>(c.to)) << c.from;
        // Enter moves the focus on and must not also leave a line break in the text box.
        EXPECT_FALSE(from->text().contains('\n')) << c.from;
    }
    // Relays 2 and 3 stand before and after the resource list and go by the row: back from row 7
    // to the pick-up of row 6, back from row 0 to the last name, on to the leader of the same row.
    // Relays 4 and 5 do the same for the persons and go by the index: back from 3 to cboOpPeriod,
    // on from 5 to the first strike cell.
    const struct {
        int which, row, index;
        QString to;
    } relays[] = {{2, 7, 0, "rtfPickUp(6)"}, {2, 0, 0, "rtfName(5)"},  {3, 7, 0, "rtfLeader(7)"},
                  {4, 0, 2, "rtfPos(2)"},    {4, 0, 3, "cboOpPeriod"}, {5, 0, 2, "rtfPos(3)"},
                  {5, 0, 5, "rtfStrike(0)"}};
    for (const auto& r : relays) {
        // relay reads the row and the index from the editor, so both are set first, even where the
        // case uses one of them.
        e->intRow = r.row;
        e->intIndex = r.index;
        e->relay(r.which);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), r.to) << r.which;
    }
}

// While bAfterInitialLoad is false, a text counts as loaded: it is centred, but the form is not
// marked. Once it is true and the box has had the focus, the same call is the user's change.
TEST_F(Frm204Test, TypingBeforeTheLoadEndsCentresButMarksNothing) {
    frm204* e = new204();
    e->bFormChanged = false;
    e->bAfterInitialLoad = false;
    auto* branch = e->findChild<forms::RichTextBox*>("rtfBranch");
    branch->setText("North");
    EXPECT_FALSE(e->bFormChanged);
    EXPECT_EQ(branch->alignment(), Qt::AlignHCenter);
    e->bAfterInitialLoad = true;
    Q_EMIT branch->GotFocus();
    branch->setText("South");
    EXPECT_TRUE(e->bFormChanged);
}

TEST_F(Frm204Test, RendersTheCanvas) {
    frm204* e = new204();
    ASSERT_NE(e, nullptr);
    // The pictures go to the folder named in the environment, or else to the temporary one. They
    // are for looking at; the test's result comes from the comparison at the end.
    const QString folder = qEnvironmentVariable("CORVANE_RENDER_DIR", QDir::tempPath());
    // The empty canvas has to be taken before the first fill, since the comparison rests on the
    // difference between the two pictures.
    const QImage blank = e->picInside()->grab().toImage();
    blank.save(folder + "/frm204-new.png");
    QList<QWidget*> filled;
    // Setting the text and noting the box go together, so a field cannot be filled here and then
    // be forgotten in the check.
    const auto fill = [&](forms::RichTextBox* box, const QString& text) {
        box->setText(text);
        filled << box;
    };
    fill(e->findChild<forms::RichTextBox*>("rtfBranch"), "II");
    fill(e->findChild<forms::RichTextBox*>("rtfDiv"), "A");
    fill(cell(e, "rtfName", 0), "Kim Lee");
    for (int r = 0; r < 5; ++r) {
        fill(cell(e, "rtfStrike", r), QStringLiteral("Crew %1").arg(r + 1));
        fill(cell(e, "rtfLeader", r), "Smith, John");
        fill(cell(e, "rtfNumP", r), "20");
        fill(cell(e, "rtfTrans", r), "N");
        fill(cell(e, "rtfDropOff", r), "DP 4 0600");
        fill(cell(e, "rtfPickUp", r), "DP 4 1900");
    }
    fill(cell(e, "rtfRX", 0), "151.1234");
    fill(cell(e, "rtfTX", 0), "159.1234");
    const QImage drawn = e->picInside()->grab().toImage();
    drawn.save(folder + "/frm204-filled.png");
    // The boxes are compared by what is drawn and not by their text, so a field that holds its
    // text but does not paint it is listed by undrawnFields.
    EXPECT_EQ(undrawnFields(blank, drawn, e->picInside(), filled), QStringList{});
}

} // namespace
} // namespace ruskotest
