// The posting window typed into with the keyboard alone, on the test's own X display: a person
// picked by typing, the boxes Tab goes through, and where the focus stands after a refusal.

#include "dalvo/posting/frmpost.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "postscreendb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <memory>

using namespace dalvo;
using testsupport::focusName;
using testsupport::pressKey;
using testsupport::typeKeys;

namespace {

class PostKeys : public dalvo::test::PostScreenDb {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need the test's own X display";
        PostScreenDb::SetUp();
        if (HasFatalFailure()) return;
        form = dalvo::test::openPostWindow();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        form.reset();
        PostScreenDb::TearDown();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    std::unique_ptr<frmPost> form;
};

// A person typed into Select Personnel and left with Tab is picked as a click picks one: the
// account follows the person, and Tab goes on to the date, then the times; the time is posted.
TEST_P(PostKeys, APersonTypedAndTabbedThroughIsPostedAsAClickPostsOne) {
    form->dbcPersonnel->setFocus();
    typeKeys("Egan");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(form->dbcPersonnel->text().startsWith("Egan, Eve"))
        << form->dbcPersonnel->text().toStdString();
    EXPECT_EQ(form->dbcAcct[0]->text(), "P1AB12");
    ASSERT_EQ(focus(), form->mskPost[0]) << focusName();
    typeKeys("6/5/2024");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(form->mskPost[0]->text(), "06/05/2024");
    ASSERT_EQ(focus(), form->cboTime[0]) << focusName();
    typeKeys("0800");
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focus(), form->cboTime[1]) << focusName();
    typeKeys("1600");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(form->mskPost[1]->text(), "8");
    // On through the special code, the hours, the return-travel box and the account to the commit.
    for (QWidget* next : std::initializer_list<QWidget*>{form->mskPost[1], form->chkLastDay, form->dbcAcct[0],
                                                         form->cmdSave[0]}) {
        pressKey(Qt::Key_Tab);
        ASSERT_TRUE(focus() == next || next->isAncestorOf(focus())) << focusName();
    }
    EXPECT_EQ(form->dbcAcct[0]->text(), "P1AB12");
    {
        testsupport::TestDialogScript script;
        pressKey(Qt::Key_Space);
        EXPECT_TRUE(script.shown().empty()) << script.last().text.toStdString();
    }
    EXPECT_EQ(postings(1004), 1);
    EXPECT_EQ(scalar("SELECT AccountingID FROM PersonsPost WHERE PersonID = 1004"), "10");
}

// A time refused on leaving its box keeps the focus there, so the next keys typed as a time
// land in that box and not in the date.
TEST_P(PostKeys, ARefusedTimeKeepsTheFocusInItsBox) {
    form->dbcPersonnel->setFocus();
    typeKeys("Egan");
    pressKey(Qt::Key_Tab);
    form->mskPost[0]->setFocus();
    typeKeys("06052024");
    pressKey(Qt::Key_Tab);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        if (index == 1) {
            ASSERT_EQ(focus(), form->cboTime[1]) << focusName();
        } else {
            ASSERT_EQ(focus(), form->cboTime[0]) << focusName();
        }
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        typeKeys("0810");
        pressKey(Qt::Key_Tab);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().text, "Invalid Time..Must be in 15 minute interval.");
        QCoreApplication::processEvents();
        ASSERT_EQ(focus(), form->cboTime[index]) << focusName();
        typeKeys(index == 0 ? "0800" : "1600");
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(form->cboTime[index]->currentText(), index == 0 ? "08:00" : "16:00");
        EXPECT_EQ(form->mskPost[0]->text(), "06/05/2024");
    }
}

// A commit refused goes back to the first box it refused, not to the date: a stop time left
// empty, and hours typed as text (worked out from the times, never put over it unsaid).
TEST_P(PostKeys, ACommitRefusedPutsTheFocusInTheBoxRefused) {
    struct Case {
        const char* stop;
        const char* hours;
        const char* said; // part of the commit's message
        std::function<QWidget*()> refused;
    };
    const Case cases[] = {
        {"", "", "Stop Time", [&] { return form->cboTime[1]; }},
        {"1600", "abc", "Hours \"abc\" is no number; the hours are worked out from the times.",
         [&] { return form->mskPost[1]; }},
    };
    form->dbcPersonnel->setFocus();
    typeKeys("Egan");
    pressKey(Qt::Key_Tab);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        form->mskPost[0]->setFocus();
        QCoreApplication::processEvents();
        typeKeys("06052024");
        pressKey(Qt::Key_Tab);
        typeKeys("0800");
        pressKey(Qt::Key_Tab);
        typeKeys(c.stop);
        form->mskPost[1]->setFocus();
        QCoreApplication::processEvents();
        typeKeys(c.hours);
        testsupport::TestDialogScript script;
        script.answer(forms::Answer::OK);
        form->cmdSave[0]->setFocus();
        pressKey(Qt::Key_Space);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.last().text.contains(c.said)) << script.last().text.toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(focus(), c.refused()) << focusName();
        EXPECT_EQ(postings(1004), 0);
    }
}

// A date typed as a hurried clerk types it: a one-digit month closed by "/" is that month, and
// a date that is none, or a letter the box refused, is said quoting the keys as typed.
TEST_P(PostKeys, ADateIsReadAsTypedAndWhatIsNoDateIsSaidAsTyped) {
    struct Case {
        const char* typed;
        const char* text;    // what the box holds after the keys
        const char* message; // empty: taken
    };
    const Case cases[] = {
        {"6/5/2024", "06/05/2024", ""},
        {"2/30/2024", "02/30/2024", "2/30/2024 is not a valid date. Type it as mm/dd/yyyy."},
        {"6/O5/2024", "06/05/2024", "6/O5/2024 is not a valid date. Type it as mm/dd/yyyy."},
        {"ab", "", "ab is not a valid date. Type it as mm/dd/yyyy."},
    };
    form->dbcPersonnel->setFocus();
    typeKeys("Egan");
    pressKey(Qt::Key_Tab);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QCoreApplication::processEvents();
        form->mskPost[0]->clearText();
        form->mskPost[0]->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(focus(), form->mskPost[0]) << focusName();
        testsupport::TestDialogScript script;
        if (*c.message) script.answer(forms::Answer::OK);
        typeKeys(c.typed);
        EXPECT_EQ(form->mskPost[0]->text(), c.text);
        pressKey(Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (*c.message) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.last().text, c.message);
            EXPECT_EQ(focus(), form->mskPost[0]) << focusName();
        } else {
            EXPECT_TRUE(script.shown().empty());
            EXPECT_EQ(focus(), form->cboTime[0]) << focusName();
        }
    }
}

} // namespace

CORVANE_BOTH_DIALECTS(PostKeys);
