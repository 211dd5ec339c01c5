/*
 * Checks the shell's question and error boxes and its two busy flags without a user at the screen.
 * A TestDialogScript is given its answer before the box is called and afterwards holds what was
 * shown, so the cases can compare title, text, icon and buttons. ConfirmBox and the flag setters
 * also change globals, which the tests read back directly.
 */
#include "dalvo/shell/confirm.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "platform/vb/error.h"
#include "tests/support/dialogscript.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace dalvo;

// The two switches choose the buttons: four by default, two with yesNoOnly, and the three posting
// buttons with equipmentSet.
TEST(ConfirmBox, AnswersAreKeptInvYNMS) {
    struct Case {
        bool equipmentSet;
        bool yesNoOnly;
        int icon;
        int defaultButton;
        // The case with -1 shows that an answer outside the named buttons is returned and kept
        // like the others.
        int pressed;
        QStringList buttons;
    };
    const Case cases[] = {
        {false, false, 2, 0, cbYesToAll, {"&Yes", "Yes to &All", "&No", "N&o to All"}},
        {false, false, 3, 2, cbNoToAll, {"&Yes", "Yes to &All", "&No", "N&o to All"}},
        {false, true, 2, 2, cbNo, {"&Yes", "&No"}},
        {true, false, 3, 1, cbOverwrite, {"Post Anyway", "Overwrite", "Cancel Post"}},
        {true, false, 4, 3, cbCancelPost, {"Post Anyway", "Overwrite", "Cancel Post"}},
        {false, false, 1, 0, -1, {"&Yes", "Yes to &All", "&No", "N&o to All"}},
    };
    for (const Case& c : cases) {
        // A value that none of the cases presses, so an answer that was not stored would be
        // noticed.
        vYNMS = 99;
        testsupport::TestDialogScript script;
        script.confirm(c.pressed);
        EXPECT_EQ(ConfirmBox("Dalvo: Overlapping Hours", "Baker, Bob 07/01/2024", "Overwrite the posting?",
                             c.icon, c.defaultButton, c.equipmentSet, c.yesNoOnly),
                  c.pressed);
        EXPECT_EQ(vYNMS, c.pressed);
        ASSERT_EQ(script.shown().size(), 1u);
        const forms::ShownDialog& box = script.last();
        EXPECT_EQ(box.kind, forms::DialogKind::Confirm);
        EXPECT_EQ(box.title, QString("Dalvo: Overlapping Hours"));
        EXPECT_EQ(box.text, QString("Baker, Bob 07/01/2024"));
        EXPECT_EQ(box.question, QString("Overwrite the posting?"));
        EXPECT_EQ(box.confirmIcon, c.icon);
        EXPECT_EQ(box.defaultButton, c.defaultButton);
        EXPECT_EQ(box.buttons, c.buttons);
    }
}

// Without an argument SetWorking reverses the flag, so its effect depends on the state before;
// with one it sets the flag outright.
TEST(Flags, SetWorkingAndSetReloading) {
    Working = false;
    SetWorking(true);
    EXPECT_TRUE(Working);
    SetWorking();
    EXPECT_FALSE(Working);
    SetWorking();
    EXPECT_TRUE(Working);
    SetWorking(false);
    EXPECT_FALSE(Working);
    SetReloading();
    EXPECT_TRUE(Reloading);
    SetReloading(false);
    EXPECT_FALSE(Reloading);
}

TEST(ErrorBoxes, ListAndSaveErrorsShowNumberAndDescription) {
    struct Case {
        bool save;
        // Throws, so that the box gets a caught exception. A vb::Error brings its own number and
        // any other exception counts as 0. TellError writes a colon after the number,
        // TellSaveError only a blank.
        std::function<void()> raise;
        QString text;
        QString title;
        forms::Icon icon;
    };
    const Case cases[] = {
        {false, [] { throw vb::Error(3021, "No current record."); }, "Error: 3021: No current record.",
         "Dalvo", forms::Icon::Exclamation},
        {false, [] { throw std::runtime_error("lost"); }, "Error: 0: lost", "Dalvo",
         forms::Icon::Exclamation},
        {true, [] { throw vb::Error(13, "Type mismatch"); }, "Error: 13 Type mismatch", "Dalvo:Error Saving",
         forms::Icon::Critical},
        {true, [] { throw std::runtime_error("lost"); }, "Error: 0 lost", "Dalvo:Error Saving",
         forms::Icon::Critical},
    };
    for (const Case& c : cases) {
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        try {
            c.raise();
        } catch (const std::exception& e) {
            // Here e is known only as std::exception, so the box routines themselves must find out
            // whether it carries a number.
            c.save ? TellSaveError(e) : TellError(e);
        }
        ASSERT_EQ(script.shown().size(), 1u) << c.text.toStdString();
        EXPECT_EQ(script.last().text, c.text);
        EXPECT_EQ(script.last().title, c.title);
        EXPECT_EQ(script.last().icon, c.icon);
    }
}
