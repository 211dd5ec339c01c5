// Closing editors with unsaved typing, on a real X display with the real question box: the close
// question saves the editor that closes, in front or not, Escape at it keeps the editor, and
// Close All Forms asks about each window in turn with it in front.
#include "platform/forms/application.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "platform/profile/profile.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/settings.h"
#include "tests/rusko/editors/editorfixture.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/userkeys.h"

#include <QAbstractButton>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <utility>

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
    // A 203 typed into, then a 202 typed into in front of it; null for the 202 when either failed.
    std::pair<FormEditor*, FormEditor*> typedBehind() {
        FormEditor* e203 = typed("203", "1300", "Pat Lee");
        FormEditor* e202 = e203 ? typed("202", "1400", "Kim Ode") : nullptr;
        return {e203, e202 && main->activeEditor() == e202 ? e202 : nullptr};
    }
    int stored(const QString& table, const QString& text) const {
        return count("SELECT count(*) FROM " + table + " WHERE preparedby LIKE '%" + text + "%'");
    }
};

// Clicks the button of the question box that opens next, and keeps its text.
void clickInNextBox(const QString& button, QStringList* asked) {
    testsupport::whenModal([button, asked](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        *asked << box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove(QLatin1Char('&')) == button) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    });
}

TEST_F(ClosingTest, AnEditorClosedBehindAnotherSavesItsOwnTyping) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X display";
    showActive(main.get());
    auto [e203, e202] = typedBehind();
    ASSERT_NE(e202, nullptr);
    ASSERT_TRUE(e203->bFormChanged);
    // The 202 dragged down a little: the 203's title bar shows above it.
    QMdiSubWindow* behind = LiveFrame(e203);
    LiveFrame(e202)->move(0, 2 * behind->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, behind));
    QCoreApplication::processEvents();

    testsupport::ModalGuard guard;
    QStringList asked;
    clickInNextBox("Yes", &asked);
    QPointer<QMdiSubWindow> closing(behind);
    // The title bar marks the button under the pointer; the click presses what is marked.
    testsupport::pointAt(behind, testsupport::closeButtonOf(behind));
    QTest::mouseClick(behind, Qt::LeftButton, {}, testsupport::closeButtonOf(behind));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closing || !closing->isVisible(); }, 5000));
    EXPECT_EQ(asked, QStringList{"Do you want to save form ICS203 before closing?"});
    EXPECT_EQ(stored("ics203", "Pat Lee"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM ics202"), 0) << "the form in front is not saved for it";
    EXPECT_EQ(OpenEditors(), QList<IcsFormEditor*>{e202});
    EXPECT_TRUE(e202->bFormChanged);
}

// Escape at the close question, then a second click on the close button with the pointer where
// it was: the question comes again (the title bar had forgotten the button under the pointer).
TEST_F(ClosingTest, TheCloseButtonClickedAgainAfterEscapeAsksAgain) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X display";
    showActive(main.get());
    FormEditor* e = typed("202", "1400", "Kim Ode");
    ASSERT_NE(e, nullptr);
    QPointer<QMdiSubWindow> frame(LiveFrame(e));
    testsupport::ModalGuard guard;
    QStringList asked;
    const auto escape = [&asked](QDialog* dialog) {
        asked << static_cast<QMessageBox*>(dialog)->text();
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    };
    testsupport::whenModal(escape);
    testsupport::whenModal(escape);
    testsupport::pointAt(frame, testsupport::closeButtonOf(frame));
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        QTest::mouseClick(frame, Qt::LeftButton, {}, testsupport::closeButtonOf(frame));
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == click; }, 2000));
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame && frame->isVisible());
    }
    EXPECT_EQ(e->rtfPreparedBy()->text(), "Kim Ode");
    e->bFormChanged = false;
}

// Asked about an editor behind a changed one, with nothing brought to the front first: Yes
// stores the editor asked about, not the one in front.
TEST_F(ClosingTest, TheCloseQuestionOfAnEditorBehindSavesThatEditor) {
    showActive(main.get());
    auto [e203, e202] = typedBehind();
    ASSERT_NE(e202, nullptr);
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::Yes);
    EXPECT_TRUE(EditorMayClose(*e203));
    EXPECT_EQ(script.last().text, "Do you want to save form ICS203 before closing?");
    EXPECT_EQ(stored("ics203", "Pat Lee"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM ics202"), 0);
    EXPECT_TRUE(e202->bFormChanged);
}

// Escape at the close question, or the box's own close, is "never mind": the box keeps its two
// buttons, and the editor stays open with its typing, stored nowhere.
TEST_F(ClosingTest, EscapeAtTheCloseQuestionKeepsTheEditorAndItsTyping) {
    showActive(main.get());
    const struct {
        const char* name;
        std::function<void(QMessageBox*)> dismiss;
    } ways[] = {
        // The key reaches the button that has the box's focus first.
        {"Escape",
         [](QMessageBox* box) {
             QTest::keyClick(box->focusWidget() ? box->focusWidget() : static_cast<QWidget*>(box),
                             Qt::Key_Escape);
         }},
        {"the box's own close", [](QMessageBox* box) { box->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        FormEditor* e = typed("202", "1400", "Kim Ode");
        ASSERT_NE(e, nullptr);
        testsupport::ModalGuard guard;
        QStringList asked, buttons;
        testsupport::whenModal([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            asked << box->text();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text().remove(QLatin1Char('&'));
            way.dismiss(box);
        });
        QPointer<QMdiSubWindow> frame(LiveFrame(e));
        EXPECT_FALSE(frame->close());
        EXPECT_EQ(asked, QStringList{"Do you want to save form ICS202 before closing?"});
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"No", "Yes"}));
        ASSERT_TRUE(frame && frame->isVisible());
        EXPECT_EQ(OpenEditors(), QList<IcsFormEditor*>{e});
        EXPECT_EQ(e->rtfPreparedBy()->text(), "Kim Ode");
        EXPECT_TRUE(e->bFormChanged);
        EXPECT_EQ(stored("ics202", "Kim Ode"), 0);
        closeAll();
    }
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

// A receive frequency typed that is not on the master list, then the editor closed by Ctrl+F4 or
// its close box: only the close question is asked, Escape keeping the typing in the box and No
// closing with no word of the list (a click on the close box brought the list's warning instead,
// its Cancel emptied the typing and the editor stayed). Left for another box, by Tab or a click,
// the warning comes once.
TEST_F(ClosingTest, AnOffListFrequencyIsAskedAboutOnlyAsTypingWhenTheEditorCloses) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X display";
    showActive(main.get());
    const QString offList =
        QStringLiteral("The receive frequency entered is not on the Master Frequency List.");
    const QString question = QStringLiteral("Do you want to save form ICS205 before closing?");
    // The boxes are answered by keys and clicks on them: the fixture's guard lets them open.
    const int guards = std::exchange(testsupport::ModalDriver::instance().guards, 0);
    const auto guardsBack = qScopeGuard([guards] { testsupport::ModalDriver::instance().guards += guards; });
    const auto typeOffList = [this](FormEditor* e) {
        forms::RichTextBox* rx = box(e, "rtfRX", 0);
        testsupport::clickAt(rx);
        EXPECT_TRUE(QTest::qWaitFor([rx] { return rx->hasFocus(); })) << testsupport::focusName();
        testsupport::typeKeys(QStringLiteral("999.9999"));
        EXPECT_EQ(rx->text(), "999.9999");
        return rx;
    };

    const struct {
        const char* name;
        std::function<void(FormEditor*)> leave;
    } leaves[] = {
        {"Tab", [](FormEditor*) { testsupport::pressKey(Qt::Key_Tab); }},
        {"a click in the assignment",
         [this](FormEditor* e) { testsupport::clickAt(box(e, "rtfAssign", 0)); }},
    };
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.name);
        FormEditor* e = newEditor("205");
        ASSERT_NE(e, nullptr);
        typeOffList(e);
        testsupport::AnswerBoxes boxes({"OK", Qt::Key_Return});
        leave.leave(e);
        QTest::qWait(300);
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts, QStringList{offList});
        e->bFormChanged = false;
        closeAll();
    }

    const struct {
        const char* name;
        std::function<void(QMdiSubWindow*)> close;
    } roads[] = {
        {"Ctrl+F4", [](QMdiSubWindow*) { testsupport::pressKey(Qt::Key_F4, Qt::ControlModifier); }},
        {"the close box",
         [](QMdiSubWindow* frame) {
             testsupport::pointAt(frame, testsupport::closeButtonOf(frame));
             testsupport::clickAt(frame, testsupport::closeButtonOf(frame));
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        FormEditor* e = newEditor("205");
        ASSERT_NE(e, nullptr);
        forms::RichTextBox* rx = typeOffList(e);
        QPointer<QMdiSubWindow> frame(LiveFrame(e));
        {
            testsupport::AnswerBoxes boxes({"Escape", Qt::Key_Escape});
            road.close(frame);
            QTest::qWait(500);
            QApplication::processEvents();
            EXPECT_EQ(boxes.texts, QStringList{question});
        }
        ASSERT_TRUE(frame && frame->isVisible());
        EXPECT_EQ(rx->text(), "999.9999");
        EXPECT_TRUE(QTest::qWaitFor([rx] { return rx->hasFocus(); })) << testsupport::focusName();
        {
            testsupport::AnswerBoxes boxes({"No", Qt::Key_unknown, "No"});
            road.close(frame);
            QTest::qWait(500);
            QApplication::processEvents();
            EXPECT_EQ(boxes.texts, QStringList{question});
        }
        EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame.isNull() || !frame->isVisible(); }));
        closeAll();
    }
}

// The same on the 204's and the 220's frequency cells, checked against the period's ICS 205: a
// frequency typed that the period lacks is checked as Tab leaves it; the form closed by its close
// box or Ctrl+F4 with the focus in it asks only the close question; Escape keeps the typing, No closes. The
// close box brought the check's two boxes instead, Cancel emptied the typing, and the form stayed open at
// every press.
TEST_F(ClosingTest, AFrequencyTypedOnThe204Or220IsAskedAboutOnlyAsTypingWhenTheFormCloses) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X display";
    showActive(main.get());
    const int guards = std::exchange(testsupport::ModalDriver::instance().guards, 0);
    const auto guardsBack = qScopeGuard([guards] { testsupport::ModalDriver::instance().guards += guards; });
    const struct {
        const char* type;
        const char* cell;
        const char* question;
    } forms[] = {
        {"204", "rtfRX", "Do you want to save form ICS204 before closing?"},
        {"220", "rtfAM", "Do you want to save form ICS220 before closing?"},
    };
    const struct {
        const char* name;
        std::function<void(QMdiSubWindow*)> close;
    } roads[] = {
        {"Ctrl+F4", [](QMdiSubWindow*) { testsupport::pressKey(Qt::Key_F4, Qt::ControlModifier); }},
        {"the close box",
         [](QMdiSubWindow* frame) {
             testsupport::pointAt(frame, testsupport::closeButtonOf(frame));
             testsupport::clickAt(frame, testsupport::closeButtonOf(frame));
         }},
    };
    for (const auto& f : forms)
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(f.type) + " " + road.name);
            FormEditor* e = newEditor(QLatin1String(f.type));
            ASSERT_NE(e, nullptr);
            forms::RichTextBox* cell = box(e, f.cell, 0);
            ASSERT_NE(cell, nullptr);
            // The 204's frequencies lie below the window: the user scrolls down to them first.
            QScrollBar* bar = main->vsbVertical();
            while (!cell->visibleRegion().contains(cell->rect().center()) && bar->value() < bar->maximum())
                bar->setValue(bar->value() + bar->singleStep());
            testsupport::clickAt(cell);
            ASSERT_TRUE(QTest::qWaitFor([cell] { return cell->hasFocus(); })) << testsupport::focusName();
            testsupport::typeKeys(QStringLiteral("999.9999"));
            // Left for the next box by Tab, the frequency is checked.
            {
                testsupport::AnswerBoxes boxes({"OK", Qt::Key_Return});
                testsupport::pressKey(Qt::Key_Tab);
                EXPECT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.texts.isEmpty(); }, 15000));
                EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 15000));
                ASSERT_FALSE(boxes.texts.isEmpty()) << "Tab checked nothing";
                EXPECT_TRUE(boxes.texts.first().contains("is not on the"))
                    << boxes.texts.first().toStdString();
            }
            testsupport::clickAt(cell);
            ASSERT_TRUE(QTest::qWaitFor([cell] { return cell->hasFocus(); })) << testsupport::focusName();
            QPointer<QMdiSubWindow> frame(LiveFrame(e));
            ASSERT_TRUE(frame);
            {
                testsupport::AnswerBoxes boxes({"Escape", Qt::Key_Escape});
                road.close(frame);
                QTest::qWait(500);
                QApplication::processEvents();
                EXPECT_EQ(boxes.texts, QStringList{QLatin1String(f.question)});
            }
            ASSERT_TRUE(frame && frame->isVisible());
            EXPECT_EQ(cell->text(), "999.9999") << "the typing kept";
            {
                testsupport::AnswerBoxes boxes({"No", Qt::Key_unknown, "No"});
                road.close(frame);
                QTest::qWait(500);
                QApplication::processEvents();
                EXPECT_EQ(boxes.texts, QStringList{QLatin1String(f.question)});
            }
            EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame.isNull() || !frame->isVisible(); }));
            for (IcsFormEditor* open : OpenEditors())
                open->bFormChanged = false;
            closeAll();
        }
}

} // namespace
} // namespace ruskotest
