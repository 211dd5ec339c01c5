// Closing editors with unsaved typing: the close question saves the editor that closes, in front
// or not, and Close All Forms asks about each window in turn with it in front.
#include "platform/forms/application.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "platform/profile/profile.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/settings.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/support/dialogscript.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace rusko;

namespace ruskotest {
namespace {

class ClosingTest : public EditorTest {
protected:
    // Types into the box as a user does.
    static void type(forms::RichTextBox* box, const QString& text) {
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // A new form of the type in front with its time and its prepared-by typed.
    FormEditor* typed(const QString& type, const QString& time, const QString& preparedBy) {
        FormEditor* e = newEditor(type);
        if (!e) return nullptr;
        e->rtfTimeP()->selectAll();
        ClosingTest::type(e->rtfTimeP(), time);
        ClosingTest::type(e->rtfPreparedBy(), preparedBy);
        return e;
    }
    int stored(const QString& table, const QString& text) const {
        return count("SELECT count(*) FROM " + table + " WHERE preparedby LIKE '%" + text + "%'");
    }
};

TEST_F(ClosingTest, AnEditorClosedBehindAnotherSavesItsOwnTyping) {
    showActive(main.get());
    FormEditor* e203 = typed("203", "1300", "Pat Lee");
    ASSERT_NE(e203, nullptr);
    FormEditor* e202 = typed("202", "1400", "Kim Ode");
    ASSERT_NE(e202, nullptr);
    ASSERT_EQ(main->activeEditor(), e202);
    ASSERT_TRUE(e203->bFormChanged);

    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    LiveFrame(e203)->close();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Do you want to save form ICS203 before closing?");
    EXPECT_EQ(stored("ics203", "Pat Lee"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM ics202"), 0) << "the form in front is not saved for it";
    EXPECT_EQ(OpenEditors(), QList<IcsFormEditor*>{e202});
    EXPECT_TRUE(e202->bFormChanged);
}

TEST_F(ClosingTest, CloseAllFormsWithNoWindowInFrontAsksAndSavesEach) {
    showActive(main.get());
    ASSERT_NE(typed("203", "1300", "Pat Lee"), nullptr);
    ASSERT_NE(typed("202", "1400", "Kim Ode"), nullptr);
    main->area()->setActiveSubWindow(nullptr);
    ASSERT_EQ(main->area()->activeSubWindow(), nullptr);

    testsupport::TestDialogScript script;
    QStringList inFront;
    script.answer(forms::Answer::Yes).answer(forms::Answer::Yes);
    // Each question is asked with its window in front.
    QObject::connect(main->area(), &QMdiArea::subWindowActivated, main.get(), [&](QMdiSubWindow* sub) {
        if (sub) inFront << sub->widget()->windowTitle().left(8);
    });
    EXPECT_TRUE(CloseAllForms());
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(inFront.size(), 2);
    EXPECT_TRUE(OpenEditors().isEmpty());
    EXPECT_EQ(stored("ics203", "Pat Lee"), 1);
    EXPECT_EQ(stored("ics202", "Kim Ode"), 1);
}

// A log-out or a shutdown runs the main window's closing: the close question, then the settings.
TEST_F(ClosingTest, ALogOutSavesWhatTheUserSaysAndWritesTheSettings) {
    showActive(main.get());
    ASSERT_NE(typed("203", "1300", "Pat Lee"), nullptr);
    ASSERT_TRUE(QFile::remove(SettingsFilePath()));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    EXPECT_TRUE(forms::closeWindowsForSessionEnd());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Do you want to save form ICS203 before closing?");
    EXPECT_EQ(stored("ics203", "Pat Lee"), 1);
    EXPECT_FALSE(main->isVisible());
    QString incident;
    profile::GetPrivateProfileString(kSettingsSection, "IncidentID", "", &incident, 255, SettingsFilePath());
    EXPECT_EQ(incident, "1");
}

} // namespace
} // namespace ruskotest
