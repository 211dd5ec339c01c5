// What every editor shares, editor by editor: the new and the stored form, final and draft,
// the save question, the weekday, the opening size, the controls printing walks, and the
// canvas drawn for a person to look at.
#include "platform/forms/line.h"
#include "platform/forms/twips.h"
#include "rusko/print/reports.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/rusko/support/drawnfields.h"
#include "tests/support/bigincident.h"
#include "tests/support/dialogscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPalette>

#include <map>

using namespace rusko;

namespace ruskotest {
namespace {

const QString kBlanks(23, ' ');

struct EditorCase {
    const char* type;
    QChar letter;
    const char* table;
    const char* pages; // the page boxes of a new form
    const char* field; // a body field a user types into
    const char* prompt;
};
const EditorCase kEditors[] = {
    {"202", 'J', "ics202", "1", "rtfObjectives", "Do you want to save form ICS202 before closing?"},
    {"203", 'K', "ics203", "", "rtfName(4)", "Do you want to save form ICS203 before closing?"},
    {"206", 'N', "ics206", "1", "rtfHospName(2)", "Do you want to save form ICS206 before closing?"},
    {"204", 'L', "ics204", "1", "rtfControlOps", "Do you want to save form ICS204 before closing?"},
};

class FramesTest : public EditorTest {};

TEST_F(FramesTest, ANewFormShowsTodayAndDraftUnmarked) {
    for (const EditorCase& c : kEditors) {
        SCOPED_TRACE(c.type);
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr);
        const QDateTime now = QDateTime::currentDateTime();
        EXPECT_EQ(e->formKey(), QString(c.letter) + "0");
        EXPECT_EQ(e->rtfDateP()->text(), now.toString("MM/dd/yy"));
        EXPECT_EQ(e->rtfOpDate()->text(), now.toString("MM/dd/yy"));
        EXPECT_EQ(e->rtfTimeP()->text().size(), 4);
        EXPECT_EQ(e->txtOpDay()->text(), QLocale::c().dayName(now.date().dayOfWeek()));
        EXPECT_EQ(e->lblFinal()->text(), "DRAFT");
        EXPECT_EQ(e->rtfIncidentName()->text(), "Alpha");
        EXPECT_EQ(e->rtfPg()->text(), c.pages);
        EXPECT_EQ(e->rtfNumPg()->text(), c.pages);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Form %1 - ").arg(c.type) + e->rtfOpDate()->text() +
                                        ", Day Shift 0600 - 1800" + kBlanks + "DRAFT");
        EXPECT_TRUE(e->bAfterInitialLoad);
        // The load marks nothing; the New Form command marks a new form so closing asks.
        EXPECT_TRUE(e->bFormChanged);
        closeAll();
        State().gFormID = 0;
        State().gFormType = c.type;
        const auto windows = CreateEditorWindows(c.type);
        ASSERT_EQ(windows.size(), 1);
        EXPECT_FALSE(EditorOf(windows[0])->bFormChanged) << "the load itself";
        delete windows[0];
    }
}

TEST_F(FramesTest, FinalAsTheRowSaysNotAsTheCaptionReads) {
    int id = 60;
    for (const EditorCase& c : kEditors) {
        SCOPED_TRACE(c.type);
        form(c.type, id, 10, "2026-07-04", "1", "final=1");
        form(c.type, id + 1, 12, "2026-07-04", "1");
        FormEditor* fin = openForm(c.type, id);
        ASSERT_NE(fin, nullptr);
        EXPECT_TRUE(fin->isFinal());
        EXPECT_TRUE(fin->windowTitle().endsWith(kBlanks + "FINAL"));
        EXPECT_NE(fin->lblFinal()->text(), "DRAFT") << "keeps its design caption";
        EXPECT_FALSE(fin->control(c.field)->isEnabled());
        FormEditor* draft = openForm(c.type, id + 1);
        ASSERT_NE(draft, nullptr);
        EXPECT_FALSE(draft->isFinal());
        EXPECT_TRUE(draft->windowTitle().contains("FINAL OPS"));
        EXPECT_TRUE(draft->windowTitle().endsWith(kBlanks + "DRAFT"));
        EXPECT_TRUE(draft->control(c.field)->isEnabled());
        closeAll();
        id += 2;
    }
}

// A final form is still read and printed: its controls are locked, but its texts keep the ink and
// the ground they have on a draft, so that nothing on it looks switched off.
TEST_F(FramesTest, AFinalFormIsLockedButReadsAsADraftDoes) {
    int id = 90;
    for (const char* type : {"202", "203", "204", "205", "206", "220"}) {
        SCOPED_TRACE(type);
        form(type, id, 10, "2026-07-04", "1", "final=1");
        FormEditor* fin = openForm(type, id);
        ASSERT_NE(fin, nullptr);
        ASSERT_TRUE(fin->isFinal());
        QStringList faint;
        for (QWidget* w : fin->picInside()->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(fin) || w->isEnabled()) continue;
            for (const QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base})
                if (w->palette().color(QPalette::Disabled, role) !=
                    w->palette().color(QPalette::Active, role)) {
                    faint << w->objectName();
                    break;
                }
        }
        EXPECT_TRUE(faint.isEmpty()) << faint.size() << " controls drawn as switched off, among them "
                                     << faint.mid(0, 6).join(", ").toStdString();
        closeAll();
        ++id;
    }
}

TEST_F(FramesTest, ClosingAsksOnlyWhenChangedAndARefusedSaveKeepsTheEditor) {
    int id = 70;
    for (const EditorCase& c : kEditors) {
        SCOPED_TRACE(c.type);
        form(c.type, id, 10, "2026-07-04", "1");
        {
            FormEditor* e = openForm(c.type, id);
            ASSERT_NE(e, nullptr);
            testsupport::TestDialogScript script;
            e->parentWidget()->close();
            EXPECT_TRUE(script.shown().empty()) << "unchanged: no question";
            EXPECT_TRUE(openKeys().isEmpty());
        }
        {
            FormEditor* e = openForm(c.type, id);
            box(e, c.field)->setText("edited");
            ASSERT_TRUE(e->bFormChanged);
            testsupport::TestDialogScript script;
            script.answer(forms::Answer::No);
            e->parentWidget()->close();
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.shown()[0].text, c.prompt);
            EXPECT_TRUE(openKeys().isEmpty());
        }
        {
            FormEditor* e = openForm(c.type, id);
            box(e, c.field)->setText("edited");
            e->rtfTimeP()->setText("9999");
            testsupport::TestDialogScript script;
            script.answer(forms::Answer::Yes);
            script.answer(forms::Answer::OK); // the time check refuses
            e->parentWidget()->close();
            EXPECT_EQ(script.shown().size(), 2u);
            EXPECT_EQ(openKeys(), QStringList{QString(c.type) + ":" + c.letter + QString::number(id)});
            EXPECT_TRUE(e->bFormChanged);
        }
        closeAll();
        ++id;
    }
}

TEST_F(FramesTest, ANewFormSavedGetsItsNodeInTheTree) {
    for (const EditorCase& c : kEditors) {
        SCOPED_TRACE(c.type);
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr);
        e->rtfTimeP()->setText("1300");
        ASSERT_TRUE(save());
        const QString key = QString(c.letter) + QString::number(e->formID());
        ASSERT_GT(e->formID(), 0);
        EXPECT_EQ(e->formKey(), key);
        const QStringList lines = treeLines();
        const auto node = std::find_if(lines.begin(), lines.end(),
                                       [&](const QString& l) { return l.trimmed().startsWith(key + "|"); });
        ASSERT_NE(node, lines.end()) << lines.join('\n').toStdString();
        EXPECT_EQ(main->tree()->selectedKey(), key);
        // Under its type's node.
        const int at = static_cast<int>(node - lines.begin());
        int parent = at;
        while (parent > 0 && lines[parent].startsWith("  "))
            --parent;
        EXPECT_TRUE(lines[parent].contains("ICS" + QString(c.type))) << lines[parent].toStdString();
        closeAll();
    }
}

TEST_F(FramesTest, TheWeekdayIsTheDatesOwnAndANonDateKeepsIt) {
    const QLocale keep;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const EditorCase& c : kEditors) {
        SCOPED_TRACE(c.type);
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr);
        e->rtfOpDate()->setText("07/24/05");
        EXPECT_EQ(e->txtOpDay()->text(), "Sunday");
        e->rtfOpDate()->setText("13/40/05");
        EXPECT_EQ(e->txtOpDay()->text(), "Sunday");
        closeAll();
    }
    QLocale::setDefault(keep);
}

TEST_F(FramesTest, ChangeMarkingAfterTheLoad) {
    int id = 80;
    for (const EditorCase& c : kEditors) {
        SCOPED_TRACE(c.type);
        form(c.type, id, 10, "2026-07-04", "1");
        const struct {
            const char* what;
            std::function<void(FormEditor*)> act;
            bool changed;
        } cases[] = {
            {"focus and leave",
             [&](FormEditor* e) {
                 box(e, c.field)->setFocus();
                 e->rtfPreparedBy()->setFocus();
             },
             false},
            {"type and delete",
             [&](FormEditor* e) {
                 box(e, c.field)->setFocus();
                 QTest::keyClick(box(e, c.field), Qt::Key_X);
                 QTest::keyClick(box(e, c.field), Qt::Key_Backspace);
             },
             true},
            {"the same period chosen again",
             [&](FormEditor* e) { Q_EMIT e->cboOpPeriod()->activated(e->cboOpPeriod()->currentIndex()); },
             true},
            {"the incident name edited", [&](FormEditor* e) { e->rtfIncidentName()->setText("Other"); },
             false},
        };
        for (const auto& k : cases) {
            FormEditor* e = openForm(c.type, id);
            ASSERT_NE(e, nullptr);
            showActive(main.get());
            EXPECT_FALSE(e->bFormChanged) << k.what << ": the load";
            k.act(e);
            EXPECT_EQ(e->bFormChanged, k.changed) << k.what;
            closeAll();
        }
        ++id;
    }
}

TEST_F(FramesTest, EnterMovesOnWithoutALine) {
    const struct {
        const char* type;
        const char* from;
        const char* to;
    } cases[] = {
        {"203", "rtfDateP", "rtfTimeP"},     {"203", "rtfTimeP", "rtfPosition(0)"},
        {"203", "rtfOpDate", "cboOpPeriod"}, {"206", "rtfDateP", "rtfTimeP"},
        {"206", "rtfTimeP", "rtfPg"},        {"206", "rtfOpDate", "cboOpPeriod"},
    };
    showActive(main.get());
    for (const auto& c : cases) {
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr);
        showActive(main.get());
        auto* from = box(e, c.from);
        from->setFocus();
        const QString before = from->text();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(from->text(), before) << c.type << " " << c.from;
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.to) << c.type << " " << c.from;
        closeAll();
    }
}

TEST_F(FramesTest, ARightClickOnAFieldPopsTheEditMenu) {
    const struct {
        const char* type;
        const char* field;
        bool pops;
    } cases[] = {
        {"202", "rtfObjectives", true},    {"202", "rtfIncidentName", false}, {"203", "rtfName(4)", true},
        {"203", "rtfIncidentName", false}, {"205", "rtfRX(0)", true},         {"206", "rtfHospName(2)", true},
        {"204", "rtfControlOps", true},
    };
    showActive(main.get());
    auto* popup = main->findChild<QMenu*>("mnuPopup");
    ASSERT_NE(popup, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.field);
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr);
        auto* field = box(e, c.field);
        ASSERT_NE(field, nullptr);
        Q_EMIT field->MouseUp(Qt::LeftButton, Qt::NoModifier, 0, 0);
        EXPECT_FALSE(popup->isVisible());
        Q_EMIT field->MouseUp(Qt::RightButton, Qt::NoModifier, 0, 0);
        EXPECT_EQ(popup->isVisible(), c.pops);
        popup->hide();
        closeAll();
    }
}

TEST_F(FramesTest, AnEditorOpensAtItsOwnSizeWithinTheArea) {
    main->resize(1600, 1000);
    showActive(main.get());
    for (const EditorCase& c : kEditors) {
        SCOPED_TRACE(c.type);
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr);
        QMdiSubWindow* sub = LiveFrame(e);
        ASSERT_NE(sub, nullptr);
        const QSize room = sub->mdiArea()->viewport()->size();
        EXPECT_EQ(sub->pos(), QPoint(0, 0));
        // As wide as the form asks (11050 twips and more) unless the area is narrower.
        EXPECT_EQ(sub->width(), std::min(room.width(), sub->width()));
        EXPECT_GE(e->width(), std::min(forms::twipsToPixelsX(11000, e), room.width() - 20));
        EXPECT_GT(sub->height(), room.height() / 2) << "not a bare title bar";
        EXPECT_LE(sub->height(), room.height());
        closeAll();
    }
}

// What the printed report of each editor holds: one item per control of the five kinds it
// copies (as many as each editor holds of them, less the ones printing leaves out by name),
// besides the operational-period cell's shaded box, title and date line.
TEST_F(FramesTest, TheReportCopiesTheEditorsControlsOfFiveKinds) {
    const struct {
        const char* type;
        int rich, labels, lines, checks, texts;
    } cases[] = {
        {"202", 17, 12, 16, 15, 0},
        {"203", 140, 21, 100, 0, 3},
        {"205", 118, 17, 58, 0, 0},
        // The 206 holds 46 labels with the band's own caption, which printing leaves out.
        {"206", 68, 45, 65, 50, 0},
    };
    using Kind = report::ReportObject::Kind;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr);
        testsupport::TestDialogScript noErrors;
        const report::RuntimeLayout layout = PortraitLayout(*e);
        std::map<Kind, int> items;
        for (const report::ReportObject& o : layout.items())
            ++items[o.kind];
        EXPECT_EQ(items[Kind::RichText], c.rich + 1);
        EXPECT_EQ(items[Kind::Text], c.labels + c.texts + 1);
        EXPECT_EQ(items[Kind::Line], c.lines);
        EXPECT_EQ(items[Kind::CheckBox], c.checks);
        EXPECT_EQ(items[Kind::Box], 1);
        EXPECT_EQ(layout.items().size(),
                  static_cast<size_t>(c.rich + c.labels + c.lines + c.checks + c.texts + 3));
        // The band's four lines the cell is drawn from, found whatever their case.
        for (const char* name :
             {"linAboveOpPeriod", "linBelowOpPeriod", "linLeftOpPeriod", "linRightOpPeriod"})
            EXPECT_NE(e->line(name), nullptr) << name;
        closeAll();
    }
}

// Each canvas drawn, new and filled, for a person to look at (CORVANE_RENDER_DIR names the
// folder).
TEST_F(FramesTest, RendersEachCanvasNewAndFilled) {
    const QString folder = qEnvironmentVariable("CORVANE_RENDER_DIR", QDir::tempPath());
    db.exec("INSERT INTO persons (personid, firstname, lastname, pstatus, kindcode) VALUES "
            "(1, 'Ann', 'Smith', 'C', 'ICT1')");
    for (const EditorCase& c : kEditors) {
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr);
        const QImage blank = e->picInside()->grab().toImage();
        EXPECT_FALSE(blank.isNull());
        blank.save(QStringLiteral("%1/frm%2-new.png").arg(folder, c.type));
        QList<QWidget*> filled;
        const auto fill = [&](forms::RichTextBox* b, const QString& text) {
            b->setText(text);
            filled << b;
        };
        fill(box(e, c.field), "Filled by hand");
        fill(e->rtfPreparedBy(), "J. Planner");
        if (QString(c.type) == "203") {
            fill(box(e, "rtfName", 0), "Smith, Ann");
            fill(box(e, "rtfName", 40), "Jones, Bo; Lee, Cy (t)");
        }
        if (QString(c.type) == "206") {
            fill(box(e, "rtfMedStations", 0), "Camp aid");
            child<QCheckBox>(e, "chkParaYes(0)")->setChecked(true);
            filled << child<QCheckBox>(e, "chkParaYes(0)");
            fill(box(e, "rtfMedEmerProc"), "Call the Medical Unit Leader on Command.");
        }
        const QImage drawn = e->picInside()->grab().toImage();
        drawn.save(QStringLiteral("%1/frm%2-filled.png").arg(folder, c.type));
        EXPECT_EQ(undrawnFields(blank, drawn, e->picInside(), filled), QStringList{}) << c.type;
        closeAll();
    }
}

// What the user typed is kept by a save even where its rich text was never stored, as in a
// row another program wrote: the page number, and a 204's branch and division.
TEST_F(FramesTest, APlainTextStoredWithoutItsRichTextIsShownAndKeptByASave) {
    int id = 90;
    for (const EditorCase& c : kEditors) {
        SCOPED_TRACE(c.type);
        const bool is204 = QLatin1String(c.type) == QLatin1String("204");
        form(c.type, id, 10, "2026-07-04", "2");
        if (is204)
            db.exec(
                QStringLiteral("UPDATE ics204 SET branch = 'II', divgroup = 'B' WHERE formid = %1").arg(id));
        FormEditor* e = openForm(c.type, id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->rtfPg()->text(), "2");
        if (is204) {
            EXPECT_EQ(box(e, "rtfBranch")->text(), "II");
            EXPECT_EQ(box(e, "rtfDiv")->text(), "B");
        }
        e->rtfOpDate()->setText("07/04/26");
        e->rtfDateP()->setText("07/03/26");
        e->rtfTimeP()->setText("1300");
        ASSERT_TRUE(save());
        const QString where = QStringLiteral(" FROM %1 WHERE formid = %2").arg(c.table).arg(id);
        EXPECT_EQ(value("SELECT pagenumber" + where), "2");
        if (is204) {
            EXPECT_EQ(value("SELECT branch || divgroup" + where), "IIB");
        }
        closeAll();
        ++id;
    }
}

// A generated incident's forms open with their date, time and pages shown, and a save of one
// unchanged rewrites its header as it was.
TEST_F(FramesTest, AGeneratedFormOpensWholeAndASaveRewritesItsHeaderAsItWas) {
    const generator::Result made = testsupport::smallActionPlan(db, 1);
    ASSERT_FALSE(::testing::Test::HasFailure());
    // The header the editors read back; a 204 its branch and division too.
    const QString header = "concat_ws('|', dateprepared, rtfdateprepared, timeprepared, rtftimeprepared, "
                           "opdate, rtfopdate, shiftid, rtfpagenumber, numberpages, ";
    const struct {
        const char* type;
        QString columns;
        const char* page;
        const char* pages;
    } cases[] = {
        {"202", header + "pagenumber)", "1", "1"},
        {"203", header + "pagenumber)", "1", "1"},
        {"204", header + "pagenumber, branch, rtfbranch, divgroup, rtfdivgroup)", "1", "1"},
        {"205", header + "pagenumber)", "1", "1"},
        {"206", header + "pagenumber)", "1", "1"},
        {"220", header + "pagenumberb, numberpagesb)", "1", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QString where =
            QStringLiteral(" FROM ics%1 WHERE formid = (SELECT min(formid) FROM ics%1 WHERE "
                           "incidentid = %2)")
                .arg(QLatin1String(c.type))
                .arg(made.incidentId);
        const QString stored = value("SELECT " + c.columns + where);
        const int id = value("SELECT formid" + where).toInt();
        FormEditor* e = openForm(c.type, id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->rtfDateP()->text(), value("SELECT to_char(dateprepared, 'MM/DD/YY')" + where));
        EXPECT_EQ(e->rtfTimeP()->text(), value("SELECT to_char(timeprepared, 'HH24MI')" + where));
        EXPECT_EQ(e->rtfPg()->text(), c.page);
        EXPECT_EQ(e->rtfNumPg()->text(), c.pages);
        e->bFormChanged = true;
        testsupport::TestDialogScript script;
        ASSERT_TRUE(save());
        EXPECT_EQ(value("SELECT " + c.columns + where), stored);
        closeAll();
    }
}

} // namespace
} // namespace ruskotest
