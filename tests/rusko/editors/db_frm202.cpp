// The ICS 202 editor on a real suite database: the frame's new and stored form, change
// marking, closing, the section boundaries and the round trip through the storage.
#include "platform/forms/line.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frm202.h"
#include "tests/rusko/store/storefixture.h"
#include "tests/rusko/support/editorcontract.h"
#include "tests/support/userkeys.h"

#include "platform/forms/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace rusko;

namespace ruskotest {
namespace {

// Offscreen windows take the focus only when active.
void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
}

class Frm202Test : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        RegisterEditors();
    }
    frm202* open202(qint32 formID) {
        State().gFormType = "202";
        State().gFormID = formID;
        return dynamic_cast<frm202*>(main->DisplayForm());
    }
    frm202* new202() {
        main->NewForm("202");
        return dynamic_cast<frm202*>(main->activeEditor());
    }
    template <typename T = QWidget> T* child(frm202* e, const QString& name) {
        return e->findChild<T*>(name);
    }
    forms::RichTextBox* box(frm202* e, const QString& name) { return child<forms::RichTextBox>(e, name); }
    // A stored draft of incident 1.
    void store202(int id, const QString& more = {}) { form("202", id, 10, "2026-07-04", "1", more); }
};

const QString kBlanks(23, ' ');

TEST_F(Frm202Test, PassesTheEditorContract) {
    EditorContract c;
    c.type = "202";
    c.storeForm = [](testsupport::TestDatabase& db, qint32 incident, qint32 shift) {
        db.exec(QStringLiteral(
                    "INSERT INTO ics202 (formid, incidentid, shiftid, opdate, rtfopdate, incidentname, "
                    "gencontrolobj, attach3, attachname2) VALUES (40, %1, %2, '2026-07-04', "
                    "'07/04/26', 'Alpha', 'Hold the line', 1, 'Map book')")
                    .arg(incident)
                    .arg(shift));
        return 40;
    };
    // A tick and an attachment cleared by another user.
    c.deleteLinesElsewhere = [](testsupport::TestDatabase& db, qint32 id) {
        db.exec(
            QStringLiteral("UPDATE ics202 SET attach3 = 0, attachname2 = NULL WHERE formid = %1").arg(id));
    };
    c.content = [](IcsFormEditor& e) {
        const auto f = e.content202();
        QString out = f->objectives.text + "|" + f->otherNames[2].text + "|";
        for (bool on : f->attachments)
            out += on ? "1" : "0";
        return out;
    };
    c.typeInto = [](IcsFormEditor& e, const QString& text) {
        auto* objectives = e.window()->findChild<forms::RichTextBox*>("rtfObjectives");
        objectives->setFocus();
        Q_EMIT objectives->GotFocus();
        objectives->setText(text);
    };
    RunEditorContract(c, db, 1, 12);
}

TEST_F(Frm202Test, ANewFormShowsTodayDraftAndHeadingsUnchanged) {
    State().gFormID = 0;
    State().gFormType = "202";
    frm202 e;
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(e.formKey(), "J0");
    EXPECT_EQ(State().gFormKey, "J0");
    EXPECT_EQ(e.rtfDateP()->text(), now.toString("MM/dd/yy"));
    EXPECT_EQ(e.rtfOpDate()->text(), now.toString("MM/dd/yy"));
    EXPECT_EQ(e.rtfTimeP()->text().size(), 4);
    EXPECT_EQ(e.txtOpDay()->text(), QLocale::c().dayName(now.date().dayOfWeek()));
    EXPECT_EQ(e.lblFinal()->text(), "DRAFT");
    EXPECT_EQ(e.rtfIncidentName()->text(), "Alpha");
    EXPECT_EQ(e.windowTitle(),
              "Form 202 - " + e.rtfOpDate()->text() + ", Day Shift 0600 - 1800" + kBlanks + "DRAFT");
    EXPECT_TRUE(e.bAfterInitialLoad);
    EXPECT_FALSE(e.bFormChanged) << "the load itself marks nothing";
    EXPECT_EQ(box(&e, "rtfObjectives")->text(),
              "5. General Control Objectives for the incident (include alternatives) \r\n");
    EXPECT_EQ(box(&e, "rtfWeather")->text(), "6. Weather Forecast for Period \r\n");
    EXPECT_EQ(box(&e, "rtfSafety")->text(), "7. General Safety Message \r\n");
    EXPECT_EQ(box(&e, "rtfOther(0)")->text(), "Weather Forecast");
    EXPECT_EQ(box(&e, "rtfOther(1)")->text(), "(Other)");
    for (int i = 0; i < 15; ++i)
        EXPECT_FALSE(child<QCheckBox>(&e, forms::arrayName("chk", i))->isChecked()) << i;
    EXPECT_EQ(e.objectivesPlace().height, 4290);
    EXPECT_EQ(e.weatherPlace().height, 2385);
    EXPECT_EQ(e.safetyPlace().height, 2385);
    // Found by name whatever the case.
    EXPECT_EQ(e.control("LinAboveOpPeriod"), e.line("linAboveOpPeriod"));
    EXPECT_EQ(e.line("LINABOVEOPPERIOD")->Y1(), 840);
}

TEST_F(Frm202Test, StoredFinalAndDraftUnderAFinalNamedShift) {
    store202(41, "final=1");
    form("202", 42, 12, "2026-07-04", "1");
    frm202* fin = open202(41);
    ASSERT_NE(fin, nullptr);
    EXPECT_TRUE(fin->isFinal());
    EXPECT_TRUE(fin->windowTitle().endsWith(kBlanks + "FINAL"));
    EXPECT_EQ(fin->lblFinal()->text(), "Final") << "keeps its design caption";
    EXPECT_FALSE(box(fin, "rtfObjectives")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(fin, "chk(3)")->isEnabled());
    EXPECT_TRUE(State().gFormFinal);

    frm202* draft = open202(42);
    ASSERT_NE(draft, nullptr);
    EXPECT_FALSE(draft->isFinal());
    EXPECT_TRUE(draft->windowTitle().contains("FINAL OPS"));
    EXPECT_TRUE(draft->windowTitle().endsWith(kBlanks + "DRAFT"));
    EXPECT_FALSE(State().gFormFinal) << "read from the row, not the caption";
    EXPECT_TRUE(box(draft, "rtfObjectives")->isEnabled());
}

TEST_F(Frm202Test, ChangeMarking) {
    store202(43);
    struct Case {
        const char* what;
        std::function<void(frm202*)> act;
        bool changed;
    };
    const Case cases[] = {
        {"focus and leave",
         [&](frm202* e) {
             box(e, "rtfWeather")->setFocus();
             box(e, "rtfSafety")->setFocus();
         },
         false},
        {"type and delete",
         [&](frm202* e) {
             box(e, "rtfWeather")->setFocus();
             QTest::keyClick(box(e, "rtfWeather"), Qt::Key_X);
             QTest::keyClick(box(e, "rtfWeather"), Qt::Key_Backspace);
         },
         true},
        {"a period chosen, the same one again",
         [&](frm202* e) { Q_EMIT e->cboOpPeriod()->activated(e->cboOpPeriod()->currentIndex()); }, true},
        {"an attachment ticked", [&](frm202* e) { child<QCheckBox>(e, "chk(9)")->click(); }, true},
        {"a boundary moved", [&](frm202* e) { e->cmdDown_Click(); }, false},
        {"the incident name edited", [&](frm202* e) { e->rtfIncidentName()->setText("Other"); }, false},
    };
    for (const Case& c : cases) {
        frm202* e = open202(43);
        ASSERT_NE(e, nullptr);
        showActive(main.get());
        EXPECT_FALSE(e->bFormChanged) << c.what << ": the load";
        c.act(e);
        EXPECT_EQ(e->bFormChanged, c.changed) << c.what;
        closeAll();
    }
}

TEST_F(Frm202Test, EnterMovesOnWithoutALine) {
    frm202* e = new202();
    ASSERT_NE(e, nullptr);
    showActive(main.get());
    const struct {
        const char* from;
        const char* to;
    } cases[] = {{"rtfDateP", "rtfTimeP"}, {"rtfTimeP", "rtfObjectives"}, {"rtfOpDate", "cboOpPeriod"}};
    for (const auto& c : cases) {
        auto* from = box(e, c.from);
        from->setFocus();
        const QString before = from->text();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(from->text(), before) << c.from;
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.to) << c.from;
    }
}

// By the keyboard alone: Tab from the first box goes on through the heading to the objectives,
// also when the operational period's list was opened on the way (a space typed there opens it),
// and what is typed next lands in the objectives (Tab stayed on the open list).
TEST_F(Frm202Test, TabGoesFromTheHeadingIntoTheObjectives) {
    frm202* e = new202();
    ASSERT_NE(e, nullptr);
    showActive(main.get());
    QComboBox* period = child<QComboBox>(e, "cboOpPeriod");
    ASSERT_NE(period, nullptr);
    for (const bool listOpened : {false, true}) {
        SCOPED_TRACE(listOpened);
        box(e, "rtfIncidentName")->setFocus();
        QStringList path;
        for (int i = 0; i < 8 && QApplication::focusWidget() &&
                        QApplication::focusWidget()->objectName() != QLatin1String("rtfObjectives");
             ++i) {
            path << QApplication::focusWidget()->objectName();
            if (listOpened && QApplication::focusWidget() == period) {
                testsupport::pressKey(Qt::Key_Space);
                ASSERT_TRUE(QTest::qWaitFor([&] { return period->view()->isVisible(); }));
            }
            testsupport::pressKey(Qt::Key_Tab);
            QApplication::processEvents();
        }
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), "rtfObjectives")
            << path.join(" > ").toStdString();
        testsupport::typeKeys("Hold the ridge");
        EXPECT_TRUE(box(e, "rtfObjectives")->text().contains("Hold the ridge"));
    }
}

TEST_F(Frm202Test, TheWeekdayIsTheDatesOwn) {
    frm202* e = new202();
    ASSERT_NE(e, nullptr);
    const QLocale keep;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    e->rtfOpDate()->setText("07/24/05");
    EXPECT_EQ(e->txtOpDay()->text(), "Sunday");
    // No date: the weekday stays.
    e->rtfOpDate()->setText("13/40/05");
    EXPECT_EQ(e->txtOpDay()->text(), "Sunday");
    QLocale::setDefault(keep);
}

TEST_F(Frm202Test, BoundaryButtonsStopAtTheSmallestSection) {
    frm202* e = new202();
    ASSERT_NE(e, nullptr);
    int presses = 0;
    for (int before = -1; before != e->objectivesPlace().height; ++presses) {
        before = e->objectivesPlace().height;
        child<QPushButton>(e, "cmdUp")->click();
    }
    EXPECT_EQ(presses - 1, 89);
    EXPECT_EQ(e->objectivesPlace().height, 285);
    EXPECT_EQ(e->line("linObjectivesWeather")->Y1(), 5865 - 89 * 45);

    frm202* other = new202();
    presses = 0;
    for (int before = -1; before != other->weatherPlace().height; ++presses) {
        before = other->weatherPlace().height;
        other->cmdDown_Click();
    }
    EXPECT_EQ(presses - 1, 47);
    EXPECT_EQ(other->weatherPlace().height, 270);
    const auto top = [&](const char* name) {
        return forms::pixelsToTwipsY(child<QWidget>(other, name)->y(), other);
    };
    // The buttons follow: cmdDown 15 below the weather's top.
    EXPECT_NEAR(top("cmdDown"), other->weatherPlace().top + 15, 15);
}

TEST_F(Frm202Test, AStoredBoundaryLoadsWhereItWasSaved) {
    store202(44, "weatherspecs='6345 1905'");
    frm202* e = open202(44);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->line("linObjectivesWeather")->Y1(), 6345);
    EXPECT_EQ(e->line("linObjectivesWeather")->Y2(), 6345);
    EXPECT_EQ(e->objectivesPlace().height, 4770);
    EXPECT_EQ(e->weatherPlace().top, 6360);
    const auto top = [&](const char* name) { return forms::pixelsToTwipsY(child<QWidget>(e, name)->y(), e); };
    EXPECT_NEAR(top("cmdUp"), 6030, 15);
    EXPECT_NEAR(top("cmdDown"), 6375, 15);

    // No number, or a section left too small: the design place.
    const struct {
        const char* specs;
        int line;
    } bad[] = {{"'abc 10'", 5865}, {"'1700 100'", 5865}, {"''", 5865}, {"NULL", 5865}};
    int id = 45;
    for (const auto& b : bad) {
        store202(id, QStringLiteral("weatherspecs=%1").arg(b.specs));
        frm202* f = open202(id++);
        ASSERT_NE(f, nullptr) << b.specs;
        EXPECT_EQ(f->line("linObjectivesWeather")->Y1(), b.line) << b.specs;
    }
}

TEST_F(Frm202Test, FlagsNamesAndBoundariesRoundTripThroughTheStorage) {
    frm202* e = new202();
    ASSERT_NE(e, nullptr);
    e->rtfTimeP()->setText("1300");
    child<QCheckBox>(e, "chk(3)")->setChecked(true);
    child<QCheckBox>(e, "chk(14)")->setChecked(true);
    box(e, "rtfOther(6)")->setText("Evacuation plan");
    box(e, "rtfApprovedBy")->setText("IC Smith");
    e->cmdUp_Click();
    e->cmdDown2_Click();
    e->bFormChanged = true;
    ASSERT_TRUE(save());
    const qint32 id = e->formID();
    ASSERT_GT(id, 0);
    EXPECT_EQ(e->formKey(), "J" + QString::number(id));
    EXPECT_EQ(value(QStringLiteral("SELECT attach3 FROM ics202 WHERE formid = %1").arg(id)), "1");
    EXPECT_EQ(value(QStringLiteral("SELECT attach2 FROM ics202 WHERE formid = %1").arg(id)), "0");
    EXPECT_EQ(value(QStringLiteral("SELECT weatherspecs FROM ics202 WHERE formid = %1").arg(id)),
              "5820 2475");
    EXPECT_EQ(value(QStringLiteral("SELECT safetyspecs FROM ics202 WHERE formid = %1").arg(id)), "8310 2340");
    const auto before = e->content202();
    closeAll();

    frm202* again = open202(id);
    ASSERT_NE(again, nullptr);
    const auto after = again->content202();
    EXPECT_EQ(after->attachments, before->attachments);
    EXPECT_EQ(after->otherNames[6].text, "Evacuation plan");
    EXPECT_EQ(after->approvedBy.text, "IC Smith");
    EXPECT_EQ(after->objectives.text, before->objectives.text);
    EXPECT_EQ(after->weatherPlace.top, before->weatherPlace.top);
    EXPECT_EQ(after->weatherPlace.height, before->weatherPlace.height);
    EXPECT_EQ(after->safetyPlace.top, before->safetyPlace.top);
    EXPECT_EQ(after->safetyPlace.height, before->safetyPlace.height);
    EXPECT_FALSE(again->bFormChanged);
}

TEST_F(Frm202Test, OnlyTheSmallBoxesShadeWhenFocused) {
    frm202* e = new202();
    ASSERT_NE(e, nullptr);
    showActive(main.get());
    auto* small = child<QCheckBox>(e, "chk(10)");
    auto* captioned = child<QCheckBox>(e, "chk(2)");
    const QColor shadow = e->palette().color(QPalette::Dark);
    small->setFocus();
    EXPECT_EQ(small->palette().color(QPalette::Window), shadow);
    captioned->setFocus();
    EXPECT_NE(captioned->palette().color(QPalette::Window), shadow);
    // Back on the form's white, whatever the style's base colour.
    EXPECT_EQ(small->palette().color(QPalette::Window), QColor(Qt::white)) << "leaving takes the shade off";
    EXPECT_EQ(captioned->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(Frm202Test, ClosingAsksOnlyWhenChanged) {
    store202(50);
    {
        frm202* e = open202(50);
        ASSERT_NE(e, nullptr);
        testsupport::TestDialogScript script;
        e->parentWidget()->close();
        EXPECT_TRUE(script.shown().empty()) << "unchanged: no question";
        EXPECT_TRUE(openKeys().isEmpty());
    }
    {
        frm202* e = open202(50);
        box(e, "rtfSafety")->setText("edited");
        ASSERT_TRUE(e->bFormChanged);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::No);
        e->parentWidget()->close();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, "Do you want to save form ICS202 before closing?");
        EXPECT_TRUE(openKeys().isEmpty());
        EXPECT_EQ(value("SELECT COALESCE(safetymsg, '') FROM ics202 WHERE formid = 50"), "");
    }
    {
        frm202* e = open202(50);
        box(e, "rtfSafety")->setText("edited");
        e->rtfTimeP()->setText("9999");
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        script.answer(forms::Answer::OK); // the time check refuses
        e->parentWidget()->close();
        EXPECT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(openKeys(), QStringList{"202:J50"}) << "a refused save keeps the editor";
        EXPECT_TRUE(e->bFormChanged);
    }
}

} // namespace
} // namespace ruskotest

namespace ruskotest {
namespace {

// The canvas drawn as the paper form, new and filled, for a person to look at
// (CORVANE_RENDER_DIR names the folder).
TEST_F(Frm202Test, RendersTheCanvas) {
    frm202* e = new202();
    ASSERT_NE(e, nullptr);
    const QString folder = qEnvironmentVariable("CORVANE_RENDER_DIR", QDir::tempPath());
    const QImage blank = e->picInside()->grab().toImage();
    EXPECT_FALSE(blank.isNull());
    blank.save(folder + "/frm202-new.png");
    box(e, "rtfObjectives")->setText("5. General Control Objectives\r\nHold the fire north of Road 12.");
    child<QCheckBox>(e, "chk(3)")->setChecked(true);
    box(e, "rtfPreparedBy")->setText("J. Planner");
    e->cmdUp_Click();
    e->picInside()->grab().toImage().save(folder + "/frm202-filled.png");
}

} // namespace
} // namespace ruskotest
