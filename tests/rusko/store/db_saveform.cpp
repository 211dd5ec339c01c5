// The save of the active window: what it refuses before storing, the checks' messages, the
// changed marks, the two pages of an ICS 220, the close prompts and the tree afterwards.

#include "tests/rusko/store/storefixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidgetItem>

using namespace rusko;
using namespace ruskotest;

// The three refusals are told apart by the window that is active: none, an editor marked final,
// and a window that is a ShellWindow but not a form editor.
TEST_F(StoreTest, NothingIsStoredForAFinalFormTheMasterListOrNoWindow) {
    EXPECT_FALSE(save()); // no window at all
    FakeEditor* e = newForm("202");
    ASSERT_NE(e, nullptr);
    // The mark is set before any save of this form, so the count of 0 below shows that nothing was
    // inserted.
    e->setFinal(true);
    EXPECT_FALSE(save());
    EXPECT_EQ(value("SELECT count(*) FROM ics202"), "0");
    // The final form has to be gone before the last case, or its own refusal could pass for that
    // of the master list.
    closeAll();
    RegisterForm("Master", [] {
        struct Master : QWidget, ShellWindow {
            QWidget* window() override { return this; }
            QString typeKey() const override { return "Master"; }
            bool reload() override { return true; }
        };
        return new Master;
    });
    main->mnuMasterFreq_Click();
    EXPECT_FALSE(save());
}

TEST_F(StoreTest, TheChecksComeFirstAndTheFirstFailingOneAlone) {
    // The second case has both fields wrong, time 25x0 and date 13/45/26, and expects only the
    // time's message. That fixes the order: the time is checked before the date, and the checking
    // stops at the first failure.
    const struct {
        const char* name;
        QString time, opDate;
        QString message;
    } cases[] = {
        {"empty time", "", "07/04/26", "Please enter in a valid Time Prepared (Ex: 1300)"},
        {"bad time and bad date", "25x0", "13/45/26", "Please enter in a valid Time Prepared (Ex: 1300)"},
        {"bad op date", "0930", "7/4",
         "Please enter in a valid date for the operational period (Ex: 07/22/05).\nOnly one day may be "
         "entered as "
         "the shift day."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditor* e = newForm("203");
        ASSERT_NE(e, nullptr);
        e->dated(c.opDate, c.time);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(save());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(QString(script.shown()[0].text).replace("\r\n", "\n"), c.message);
        // A refused save must leave the mark set. With the mark cleared, the next save would count
        // the form as unchanged, return true and write nothing.
        EXPECT_TRUE(e->bFormChanged);
        EXPECT_EQ(value("SELECT count(*) FROM ics203"), "0");
        closeAll();
    }
}

// An unchanged form makes save() return true without writing, whereas a refusal returns false.
TEST_F(StoreTest, AnUnchangedFormIsNotWrittenAndTheTreeStays) {
    FakeEditor* e = newForm("202");
    ASSERT_NE(e, nullptr);
    e->bFormChanged = false;
    // The item's address is kept, not its caption, because a refilled tree could show the same
    // caption on a new item.
    const QTreeWidgetItem* before = main->tree()->topLevelItem(0);
    EXPECT_TRUE(save());
    EXPECT_EQ(value("SELECT count(*) FROM ics202"), "0");
    EXPECT_EQ(main->tree()->topLevelItem(0), before);
}

TEST_F(StoreTest, TheFirstSaveOfANewFormSelectsItsNode) {
    main->mnuForm_Click();
    FakeEditor* e = newForm("205");
    ASSERT_NE(e, nullptr);
    // Close is switched off by hand, so that finding it enabled afterwards can only be the work of
    // the save.
    main->menuItem("mnuClose")->setEnabled(false);
    ASSERT_TRUE(save());
    // The node's key is a letter followed by the form's id, so a 205 stored with formid 12 would
    // be looked for as M12.
    const QString key = "M" + value("SELECT formid FROM ics205");
    ASSERT_NE(main->tree()->currentItem(), nullptr);
    EXPECT_EQ(main->tree()->keyOf(main->tree()->currentItem()), key);
    EXPECT_TRUE(main->menuItem("mnuClose")->isEnabled());
    EXPECT_FALSE(e->bFormChanged);
}

TEST_F(StoreTest, TheClosePromptSavesOrDropsAndAFailedSaveKeepsTheEditor) {
    FakeEditor* e = newForm("203");
    ASSERT_NE(e, nullptr);
    e->dated("13/45/26");
    {
        testsupport::TestDialogScript script;
        // Yes starts the save, the bad date stops it with a message that takes the OK, and the
        // failed save in turn makes close() return false.
        script.answer(forms::Answer::Yes).answer(forms::Answer::OK);
        EXPECT_FALSE(qobject_cast<QMdiSubWindow*>(e->parentWidget())->close());
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown()[0].text, "Do you want to save form ICS203 before closing?");
        EXPECT_TRUE(
            script.shown()[1].text.startsWith("Please enter in a valid date for the operational period"));
    }
    EXPECT_EQ(OpenEditors().size(), 1);
    EXPECT_TRUE(e->bFormChanged);
    {
        testsupport::TestDialogScript script;
        // The date is still 13/45/26, but No skips the save and with it the checks, so a single
        // answer is enough.
        script.answer(forms::Answer::No);
        EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(e->parentWidget())->close());
    }
    EXPECT_EQ(value("SELECT count(*) FROM ics203"), "0");
    EXPECT_TRUE(OpenEditors().isEmpty());
}

TEST_F(StoreTest, TheTwoPagesOfAn220AreSavedTogetherFromEitherPage) {
    // A new pair saved from page 2: one form, both pages under its key.
    FakeEditor* one = newForm("220");
    ASSERT_NE(one, nullptr);
    auto* two = dynamic_cast<FakeEditor*>(PartnerPage(one));
    ASSERT_NE(two, nullptr);
    // Only page 2 carries the mark here, so the save cannot depend on page 1 having changed.
    one->bFormChanged = false;
    two->bFormChanged = true;
    two->c220b.tasks[0].type = rich("Recon");
    main->area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(two->parentWidget()));
    ASSERT_EQ(main->activeEditor(), two);
    ASSERT_TRUE(save());
    const QString id = value("SELECT formid FROM ics220");
    EXPECT_EQ(value("SELECT count(*) FROM ics220"), "1");
    // Both pages must take the key of the one stored row, for example O7 for formid 7. The count
    // of 1 after the second save shows that no second form is inserted.
    EXPECT_EQ(one->formKey(), "O" + id);
    EXPECT_EQ(two->formKey(), "O" + id);
    EXPECT_EQ(State().gFormID, id.toInt());
    EXPECT_EQ(main->activeEditor(), two);
    EXPECT_EQ(value("SELECT count(*) FROM \"220_task\" WHERE formid = " + id), "1");

    // Only page 2 changed, the save started from page 1: both stored, both clean, page 1 in front.
    main->area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(one->parentWidget()));
    two->c220b.tasks[5].type = rich("Cargo");
    two->bFormChanged = true;
    // Page 1 gets a new value but no mark. Its sunrise is stored all the same, because a change on
    // either page writes both.
    one->c220a.sunrise = rich("0612");
    ASSERT_TRUE(save());
    EXPECT_EQ(value("SELECT count(*) FROM ics220"), "1");
    EXPECT_EQ(value("SELECT sunrise FROM ics220"), rich("0612").rtf);
    // Tasks are stored under their index and blank ones are left out, so filling tasks 0 and 5
    // gives the rows 0 and 5. Row 0 is listed once although it went through two saves.
    EXPECT_EQ(rows("SELECT \"row\" FROM \"220_task\" ORDER BY \"row\""), (QStringList{"0", "5"}));
    EXPECT_FALSE(one->bFormChanged);
    EXPECT_FALSE(two->bFormChanged);
    EXPECT_EQ(main->activeEditor(), one);
}
