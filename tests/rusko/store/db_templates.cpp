// The two template windows: opened from the Tools menu, their rows loaded and saved, the
// pickers, the designator buttons, the relays, the close prompt and the kind filters.

#include "tests/rusko/store/storefixture.h"

#include "platform/forms/lists.h"
#include "platform/forms/twips.h"
#include "rusko/shell/formatting.h"
#include "rusko/shell/kindfilters.h"
#include "rusko/store/templates.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace rusko;
using namespace ruskotest;

namespace {

// Opens a template through its menu item and returns the child window then in front. The result is
// null when that window is not a W, so callers assert on it before use.
template <typename W> W* openTemplate(mdiMain& main, const char* item) {
    main.menuItem(QLatin1String(item))->trigger();
    return dynamic_cast<W*>(forms::activeChild(main.area()));
}

// The template is the inner widget of an MDI subwindow, and it is the subwindow that gets closed.
// False means that the close was refused and the window is still open.
bool closeWindow(QWidget* w) {
    return qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
}

} // namespace

TEST(KindCodePicker, AddsWholeCodesNotYetInTheList) {
    // An empty optional means that the list stays as it is. Codes are compared whole, so SOF is
    // added beside SOF1 and SOF2. Letter case and blanks after a semicolon do not count, so sof2
    // is found in "SOF1; SOF2". An empty code is not added.
    const struct {
        QString list, code;
        std::optional<QString> result;
    } cases[] = {
        {"", "SOF1", QString("SOF1")},       {"SOF1", "SOF2", QString("SOF1;SOF2")},
        {"SOF1;SOF2", "SOF1", std::nullopt}, {"SOF1;SOF2", "SOF", QString("SOF1;SOF2;SOF")},
        {"SOF1;SOF2", "sof1", std::nullopt}, {"SOF1; SOF2", "sof2", std::nullopt},
        {"SOF1", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.list + " + " + c.code).toStdString());
        EXPECT_EQ(AddKindCode(c.list, c.code), c.result);
    }
}

TEST_F(StoreTest, The203TemplateOpensFromToolsSavesAndReopensWithTheStoredText) {
    auto* t = openTemplate<frm203Template>(*main, "mnu203Template");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), "ICS203 Template");
    EXPECT_EQ(State().gFormType, "203Template");
    EXPECT_EQ(t->txtPosition[0]->text(), "Incident Commander");
    // The leading blanks belong to the title and must survive both the load and the save, unlike
    // the blanks in the lists of codes.
    EXPECT_EQ(t->txtPosition[18]->text(), "     Training");
    EXPECT_EQ(t->txtName[0]->text(), "ICT1;ICT2;ICT3;ICT4;ICT5;DPIC");
    // Filling the fields on opening must not count as typing, or closing an untouched template
    // would ask whether to save it.
    EXPECT_FALSE(t->bFormChanged);
    // The toolbar and menus while it is in front.
    EXPECT_FALSE(main->menuItem("mnu203Template")->isEnabled());
    EXPECT_TRUE(main->menuItem("mnu204Template")->isEnabled());
    EXPECT_FALSE(main->menuItem("mnuPrint")->isEnabled());
    EXPECT_FALSE(main->menuItem("mnuFormat")->isEnabled());
    EXPECT_TRUE(main->menuItem("mnuSave")->isEnabled());
    EXPECT_FALSE(main->toolbar()->button("bold")->isEnabled());
    EXPECT_TRUE(main->toolbar()->button("save")->isEnabled());

    // sText is given the field's text from before the edit, and the mark is expected once the
    // field differs from it.
    t->sText = t->txtName[1]->text();
    t->txtName[1]->setText("ICT1; ICT2");
    t->txtPosition[5]->setText("County");
    EXPECT_TRUE(t->bFormChanged);
    ASSERT_TRUE(save());
    EXPECT_FALSE(t->bFormChanged);
    // The list typed as "ICT1; ICT2" is stored without its blank, while position18 keeps its five.
    // The square brackets make those leading blanks visible in the comparison.
    EXPECT_EQ(value("SELECT name1 || '/' || position5 || '/[' || position18 || ']' FROM \"203_template\""),
              "ICT1;ICT2/County/[     Training]");
    // The save also renews the kind filters held in the shared state. Entry 1 belongs to
    // txtName[1], split at the semicolon.
    EXPECT_EQ(State().gKindFilters203.value(1), (QStringList{"ICT1", "ICT2"}));

    // An unchanged template is written all the same.
    db.exec("UPDATE \"203_template\" SET name4 = 'XX'");
    ASSERT_TRUE(save());
    // The window still holds LOFR, so saving it replaces the XX put straight into the table. An
    // ICS form without its mark would not have been written.
    EXPECT_EQ(value("SELECT name4 FROM \"203_template\""), "LOFR");

    // Closing with a change asks; Yes stores; reopening shows the stored text.
    t->sText = t->txtPosition[6]->text();
    t->txtPosition[6]->setText("State");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::Yes);
        EXPECT_TRUE(closeWindow(t));
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, "Do you want to save the 203 Template before closing?");
    }
    // The pointer is fetched again because the earlier window has been closed. The new one can
    // know State only from the table.
    t = openTemplate<frm203Template>(*main, "mnu203Template");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->txtPosition[6]->text(), "State");
    EXPECT_EQ(t->txtName[1]->text(), "ICT1;ICT2");
}

TEST_F(StoreTest, The203TemplateReloadsByTheRuleAndInsertsAMissingRow) {
    auto* t = openTemplate<frm203Template>(*main, "mnu203Template");
    ASSERT_NE(t, nullptr);
    t->txtPosition[2]->setText("Typed here");
    db.exec("UPDATE \"203_template\" SET position2 = 'Changed elsewhere'");
    {
        // The typing goes only when the user drops it.
        testsupport::TestDialogScript script;
        // No lets the refresh go on, so the typed text gives way to the value in the table and the
        // mark is cleared.
        script.answer(forms::Answer::No);
        main->mnuFileRefresh_Click();
    }
    EXPECT_EQ(t->txtPosition[2]->text(), "Changed elsewhere");
    EXPECT_FALSE(t->bFormChanged);

    // A failed read keeps what is shown and says so once.
    db.exec("ALTER TABLE \"203_template\" RENAME TO t203");
    // With the table renamed the read must fail, and this text is what has to survive it.
    t->txtPosition[2]->setText("Kept");
    {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        // reload() is called directly and not through the menu, so no question about the typing
        // comes first and the error message is the only dialog.
        EXPECT_FALSE(t->reload());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.shown()[0].text.startsWith("The template could not be read.\n"));
    }
    EXPECT_EQ(t->txtPosition[2]->text(), "Kept");
    db.exec("ALTER TABLE t203 RENAME TO \"203_template\"");

    // With the table back but empty, the save has no row to update and must insert one. It gets
    // templateid 1 and the values of the window, which include the text kept through the failed
    // read.
    db.exec("DELETE FROM \"203_template\"");
    ASSERT_TRUE(save());
    EXPECT_EQ(value("SELECT templateid || '/' || position2 || '/' || name0 FROM \"203_template\""),
              "1/Kept/ICT1;ICT2;ICT3;ICT4;ICT5;DPIC");
}

// File > Refresh with typing in a template: Yes stores it first, No takes what another user
// stored, Cancel keeps the typing and the window unreloaded.
TEST_F(StoreTest, RefreshAsksBeforeATemplatesTypingIsReplaced) {
    // The fields need real keyboard focus below, and Qt gives that only inside an active window.
    main->show();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    const struct {
        const char* item;
        const char* table;
        const char* column;
        const char* subject;
    } windows[] = {{"mnu203Template", "203_template", "position2", "the 203 Template"},
                   {"mnu204Template", "204_template", "opchiefkc", "the 204 Template"}};
    // "Theirs" reaches the table after "Mine" was typed. Yes overwrites it and then reads "Mine"
    // back, No reads "Theirs" into the window, and Cancel touches neither side, which is why it
    // alone leaves the mark set.
    const struct {
        forms::Answer answer;
        const char *stored, *shown;
        bool changed;
    } answers[] = {{forms::Answer::Yes, "Mine", "Mine", false},
                   {forms::Answer::No, "Theirs", "Theirs", false},
                   {forms::Answer::Cancel, "Theirs", "Mine", true}};
    for (const auto& w : windows)
        for (const auto& a : answers) {
            SCOPED_TRACE(QString(QLatin1String(w.item) + " " + forms::answerName(a.answer)).toStdString());
            main->menuItem(QLatin1String(w.item))->trigger();
            auto* t = dynamic_cast<TemplateForm*>(forms::activeChild(main->area()));
            ASSERT_NE(t, nullptr);
            // One of these two casts gives null, and which one decides the field to type in and
            // the field to read back.
            auto* t203 = dynamic_cast<frm203Template*>(t);
            auto* t204 = dynamic_cast<frm204Template*>(t);
            QWidget* field = t203 ? static_cast<QWidget*>(t203->txtPosition[2]) : t204->rtf204[0];
            const auto shown = [&] { return t203 ? t203->txtPosition[2]->text() : t204->rtf204[0]->text(); };
            field->setFocus();
            // Ctrl+A selects the old text so that the typing replaces it. Real key events are used
            // so that the mark comes from the field's own handling, without sText being set by the
            // test.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, "Mine");
            ASSERT_TRUE(t->bFormChanged);
            const QString column = QLatin1String(w.column), table = QLatin1String(w.table);
            db.exec(QStringLiteral("UPDATE \"%1\" SET %2 = 'Theirs'").arg(table, column));
            {
                testsupport::TestDialogScript script;
                script.answer(a.answer);
                main->mnuFileRefresh_Click();
                ASSERT_EQ(script.shown().size(), 1u);
                EXPECT_EQ(script.shown()[0].text,
                          "Do you want to save " + QLatin1String(w.subject) +
                              " before it is refreshed?\r\n\r\nYes saves it, No drops your changes, Cancel "
                              "leaves it as it is without refreshing it.");
            }
            EXPECT_EQ(value(QStringLiteral("SELECT %2 FROM \"%1\"").arg(table, column)), a.stored);
            EXPECT_EQ(shown(), a.shown);
            EXPECT_EQ(t->bFormChanged, a.changed);
            // After Cancel the mark is still set, and closing would then ask a question that no
            // script is there to answer.
            t->bFormChanged = false;
            EXPECT_TRUE(closeWindow(t));
        }
}

TEST_F(StoreTest, The203TemplatePickerAndRelays) {
    // Kinds that are already present are left alone, so the test also runs against a list that has
    // these codes.
    db.exec("INSERT INTO l_kind (kindid, kindcode, kinddesc) VALUES (9001, 'SOF1', 'Safety Officer'), "
            "(9002, 'SOF2', 'Safety Officer 2'), (9003, 'SOF', 'Safety') ON CONFLICT DO NOTHING");
    auto* t = openTemplate<frm203Template>(*main, "mnu203Template");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->reload());
    t->txtName[7]->setText("");
    t->bFormChanged = false;
    // Setting the text is not enough to take a code over. That happens in the handler for the
    // combo losing the focus, so each pick calls it.
    const auto pick = [&](const QString& code) {
        t->TDBCombo1->setText(code);
        t->TDBCombo1_LostFocus();
    };
    // The button works as a switch: this first click shows the picker for name 7, and the same
    // click further down hides it.
    t->cmdName_Click(7);
    EXPECT_TRUE(t->TDBCombo1->isVisibleTo(t));
    // Codes with their descriptions.
    ASSERT_EQ(t->TDBCombo1->list()->columnCount(), 2);
    EXPECT_EQ(t->TDBCombo1->list()->column(1)->dataField(), "KindDesc");
    EXPECT_TRUE(t->picPosition->isVisibleTo(t));
    // Six picks leave three codes. The second SOF1 and the lower-case sof1 are already there, the
    // empty one adds nothing, and SOF is new although it is the beginning of the other two.
    for (const QString code : {"SOF1", "SOF2", "SOF1", "SOF", "sof1", ""})
        pick(code);
    EXPECT_EQ(t->txtName[7]->text(), "SOF1;SOF2;SOF");
    EXPECT_TRUE(t->bFormChanged);
    t->cmdName_Click(7);
    EXPECT_FALSE(t->picPosition->isVisibleTo(t));

    // The hidden boxes pass the focus round in a ring. From the last name, 66, box 5 leads on to
    // name 0, and from name 0 box 4 leads back to name 66.
    t->intIndex = 66;
    t->txtHidden_GotFocus(5);
    EXPECT_EQ(t->focusWidget(), t->txtName[0]);
    t->intIndex = 0;
    t->txtHidden_GotFocus(4);
    EXPECT_EQ(t->focusWidget(), t->txtName[66]);
}

TEST_F(StoreTest, The204TemplateDesignatorButtonsAndItsRefusedSave) {
    // The stored list decides which buttons start enabled. KindCode and ResourceName are in it, so
    // their buttons are off and only the request number can still be added.
    db.exec("UPDATE \"204_template\" SET resourcedesignator = 'KindCode;ResourceName'");
    auto* t = openTemplate<frm204Template>(*main, "mnu204Template");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), "ICS204 Template");
    EXPECT_FALSE(t->cmdResName->isEnabled());
    EXPECT_FALSE(t->cmdKC->isEnabled());
    EXPECT_TRUE(t->cmdReqNum->isEnabled());
    EXPECT_TRUE(main->menuItem("mnu203Template")->isEnabled());
    EXPECT_FALSE(main->menuItem("mnu204Template")->isEnabled());
    EXPECT_TRUE(main->toolbar()->button("bold")->isEnabled());

    // Clear alone changes nothing; Add Kind Code alone cannot be saved and stays changed.
    t->cmdRotate->click();
    EXPECT_FALSE(t->bFormChanged);
    EXPECT_TRUE(t->cmdResName->isEnabled());
    t->cmdKC->click();
    EXPECT_TRUE(t->bFormChanged);
    EXPECT_FALSE(t->cmdKC->isEnabled());
    {
        testsupport::TestDialogScript script;
        // Yes asks for the save, and the OK answers its refusal, since the list holds only
        // KindCode. The failed save keeps the window open, its mark set and the table as it was.
        script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
        EXPECT_FALSE(closeWindow(t));
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown()[0].text, "Do you want to save the 204 Template before closing?");
        EXPECT_EQ(script.shown()[1].text, "You need to have Resource Name in the template in order to Save");
    }
    EXPECT_TRUE(t->bFormChanged);
    EXPECT_EQ(value("SELECT resourcedesignator FROM \"204_template\""), "KindCode;ResourceName");
    t->cmdResName->click();
    t->cmdKC->click(); // disabled: nothing
    // Names are appended in the order of the clicks. KindCode was added before the refused close
    // and so stands first.
    EXPECT_EQ(t->designatorText(), "KindCode;ResourceName");

    // A title made bold is no change of its own, and is stored bold; lists lose their blanks.
    t->bFormChanged = false;
    // sText equals the title here and bold leaves the plain text alone, so no mark appears.
    t->sText = t->rtfPosition[1]->text();
    t->rtfPosition[1]->selectAll();
    t->rtfPosition[1]->setSelBold(true);
    EXPECT_FALSE(t->bFormChanged);
    t->sText = t->rtf204[0]->text();
    t->rtf204[0]->setText("OSC1; OSC2; ICT3");
    EXPECT_TRUE(t->bFormChanged);
    ASSERT_TRUE(save());
    EXPECT_EQ(value("SELECT opchiefkc || '/' || resourcedesignator FROM \"204_template\""),
              "OSC1;OSC2;ICT3/KindCode;ResourceName");
    // Titles are stored as RTF, not as plain text, which is how the bold reaches the table. In
    // RTF, \b is the control word for bold.
    EXPECT_EQ(value("SELECT divgroupsuprtf FROM \"204_template\""), t->rtfPosition[1]->textRTF());
    EXPECT_TRUE(value("SELECT divgroupsuprtf FROM \"204_template\"").contains("\\b"));
    EXPECT_EQ(State().gKindFilters204.value(0), (QStringList{"OSC1", "OSC2", "ICT3"}));
    EXPECT_TRUE(closeWindow(t));

    // The toolbar's Bold formats the title box that has the focus.
    t = openTemplate<frm204Template>(*main, "mnu204Template");
    ASSERT_NE(t, nullptr);
    // The command has to find its box by the focus, so the focus is set before Bold is triggered.
    t->rtfPosition[4]->setFocus();
    t->rtfPosition[4]->selectAll();
    InstallFormattingCommands(*main);
    main->toolbar()->button("bold")->trigger();
    // selBold() returns an optional, so an empty answer fails here just as false would.
    EXPECT_EQ(t->rtfPosition[4]->selBold(), std::optional<bool>(true));
    // No dialog is scripted for this close, because bold alone leaves the template unmarked.
    EXPECT_TRUE(closeWindow(t));

    // After every load the buttons on are exactly those of the names the list lacks, also when
    // a refresh reads what another user stored meanwhile.
    const struct {
        const char* stored;
        bool resName, kindCode, requestNumber;
    } lists[] = {
        {"RequestNumber", true, true, false},
        {"ResourceName;KindCode;RequestNumber", false, false, false},
        {"ResourceName", false, true, true},
    };
    t = openTemplate<frm204Template>(*main, "mnu204Template");
    ASSERT_NE(t, nullptr);
    // One window goes through all three lists, so buttons must come on again as well as go off.
    // The second list disables all three, and the third has to enable KindCode and RequestNumber
    // once more.
    for (const auto& l : lists) {
        SCOPED_TRACE(l.stored);
        db.exec(QStringLiteral("UPDATE \"204_template\" SET resourcedesignator = '%1'").arg(l.stored));
        main->mnuFileRefresh_Click();
        EXPECT_EQ(t->designatorText(), l.stored);
        EXPECT_EQ(t->cmdResName->isEnabled(), l.resName);
        EXPECT_EQ(t->cmdKC->isEnabled(), l.kindCode);
        EXPECT_EQ(t->cmdReqNum->isEnabled(), l.requestNumber);
    }
}

// A table holding two rows: the persons a position offers come from the row its window shows.
TEST_F(StoreTest, TheKindFiltersReadTheRowTheTemplateWindowShows) {
    // The update runs before the second row exists, so ZED and ABC end up in different rows and
    // the result tells which one was read.
    db.exec("UPDATE \"204_template\" SET opchiefkc = 'ZED'");
    db.exec("INSERT INTO \"204_template\" (templateid, resourcedesignator, opchiefkc) VALUES (2, "
            "'ResourceName', 'ABC')");
    auto* t = openTemplate<frm204Template>(*main, "mnu204Template");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rtf204[0]->text(), "ZED");
    // The filters are loaded by a call of their own, apart from the window's load, and both must
    // settle on the same row. SQL promises no row order unless a query asks for one.
    Load204KindFilters();
    EXPECT_EQ(State().gKindFilters204.value(0), QStringList{"ZED"});
}

// The ICS 203 template is taller than its window: the main window's bar and the mouse wheel
// move it, and a field that gets the focus below the view comes into it.
TEST_F(StoreTest, The203TemplateScrollsWithTheMainBarAndBringsItsFieldsIntoView) {
    main->show();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    auto* t = openTemplate<frm203Template>(*main, "mnu203Template");
    ASSERT_NE(t, nullptr);
    QScrollBar* bar = main->vsbVertical();
    // A scroll bar limits a value to its maximum, so the range must reach well past the 800 set
    // next.
    ASSERT_GT(bar->maximum(), 1000);
    bar->setValue(800);
    EXPECT_EQ(bar->value(), 800) << "the bar is not snapped back";
    // The bar counts in twips while the inner panel moves in pixels, upwards as the bar goes down.
    // At 96 dots per inch a pixel is 15 twips, so 800 twips move the panel up by about 53 pixels.
    EXPECT_EQ(t->picInside->y(), -forms::twipsToPixelsY(800, t));

    bar->setValue(0);
    // A delta of -120 is one notch of an ordinary mouse wheel, turned towards the user, which
    // scrolls down.
    QWheelEvent down(QPointF(50, 50), t->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A user's wheel over a field reaches the window as the field passes it on.
    QCoreApplication::sendEvent(t, &down);
    EXPECT_GT(bar->value(), 0) << "the wheel turns the bar";

    // The bar goes back to the top, so that any later movement comes from the focus and not from
    // the wheel.
    bar->setValue(0);
    QLineEdit* last = t->txtName[66];
    last->setFocus();
    EXPECT_GT(bar->value(), 0);
    // The field's place is worked out in the template window's coordinates, where a top of 0 or
    // more and a bottom within the height mean that the whole field is in view.
    const QRect field(last->mapTo(t, QPoint(0, 0)), last->size());
    EXPECT_GE(field.top(), 0);
    EXPECT_LE(field.bottom(), t->height());
}

TEST_F(StoreTest, The204TemplatePickerRelaysAndMissingRow) {
    auto* t = openTemplate<frm204Template>(*main, "mnu204Template");
    ASSERT_NE(t, nullptr);
    t->rtf204[2]->setText("");
    t->cmdOperations_Click(2);
    EXPECT_TRUE(t->cboKindCode->isVisibleTo(t));
    t->cboKindCode->setText("SOF1");
    t->cboKindCode_LostFocus();
    EXPECT_EQ(t->rtf204[2]->text(), "SOF1");
    t->cmdOperations_Click(2);
    EXPECT_FALSE(t->picPosition->isVisibleTo(t));

    // The same ring of focus as in the 203 template, here over the boxes 0 to 5. Hidden box 1
    // leads from the last to the first, and hidden box 2 from the first to the last.
    t->intIndex = 5;
    t->txtHidden_GotFocus(1);
    EXPECT_EQ(t->focusWidget(), t->rtf204[0]);
    t->intIndex = 0;
    t->txtHidden_GotFocus(2);
    EXPECT_EQ(t->focusWidget(), t->rtf204[5]);

    // The window was filled before its row went away, so the save can insert a complete row again
    // under templateid 1.
    db.exec("DELETE FROM \"204_template\"");
    ASSERT_TRUE(save());
    EXPECT_EQ(
        value("SELECT templateid || '/' || branchdirkc || '/' || resourcedesignator FROM \"204_template\""),
        "1/OSC1;OSC2;OPBD;DIVS/ResourceName");
}

TEST_F(StoreTest, ATemplateClosedBehindAnotherWindowSavesItself) {
    auto* t = openTemplate<frm203Template>(*main, "mnu203Template");
    ASSERT_NE(t, nullptr);
    t->sText = t->txtPosition[3]->text();
    t->txtPosition[3]->setText("Public Information");
    // The new form comes to the front, so the active window is no longer the template that is
    // about to close.
    FakeEditor* e = newForm("202");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(main->activeEditor(), e);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    EXPECT_TRUE(closeWindow(t));
    EXPECT_EQ(value("SELECT position3 FROM \"203_template\""), "Public Information");
    // The save must go to the window being closed, not to the active one. A save aimed at the
    // active window would have stored the 202 and cleared its mark, and the typed position would
    // be lost.
    EXPECT_EQ(value("SELECT count(*) FROM ics202"), "0");
    EXPECT_TRUE(e->bFormChanged);
}
