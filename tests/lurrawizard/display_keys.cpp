// The wizard by the keyboard alone, on a screen with a window manager: each page shown gives the
// keyboard to the control the user works in there, and the report window closes on Escape.

#include "lurrawizard/wizard.h"
#include "platform/forms/dialogs.h"
#include "tests/lurrawizard/windowfixture.h"
#include "tests/support/userkeys.h"

#include <QApplication>

using namespace lurra;
using namespace lurratest;

namespace {

class WizardKeys : public WindowTest {
protected:
    // Whether the keyboard is at `widget` (a failure names where it is instead).
    static ::testing::AssertionResult focusAt(const QWidget* widget) {
        if (QApplication::focusWidget() == widget) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the keyboard is at " << testsupport::focusName();
    }
};

// A split typed and ticked by keys: on every page the next key lands where the user means it,
// never on Help (where a run, disabling what had the focus, left it).
TEST_F(WizardKeys, EachPageTakesTheKeysWhereTheUserWorksFirst) {
    testsupport::TestDatabase source;
    for (quint32 seed : {41u, 42u})
        generate(source, seed, 4, 8);
    waitUntilNoSessions(source.name());
    auto w = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(w.get()); }));
    EXPECT_TRUE(focusAt(w->optMerge));
    testsupport::pressKey(Qt::Key_Down);
    EXPECT_TRUE(w->optSplit->isChecked());
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_EQ(w->stepIndex(), 1);
    EXPECT_TRUE(focusAt(w->txtPassword));
    testsupport::typeKeys(context.loginPassword);
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_EQ(w->stepIndex(), 7) << w->lblMessage->text().toStdString();
    EXPECT_TRUE(focusAt(w->txtDataBasePath[3]));
    testsupport::typeKeys(dataPath(source));
    testsupport::pressKey(Qt::Key_Tab);
    testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(focusAt(w->txtDataBasePath[4]));
    testsupport::typeKeys(target);
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_EQ(w->stepIndex(), 8) << w->lblSplitIDmsg->text().toStdString();
    ASSERT_TRUE(focusAt(w->lstIncidents));
    testsupport::pressKey(Qt::Key_Space);
    EXPECT_EQ(w->lblIncSelected->text(), QStringLiteral("Incidents checked to split: 1"));
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_EQ(w->stepIndex(), 9);
    EXPECT_TRUE(focusAt(w->chkSplitDetails));
    testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(focusAt(w->cmdSplit));
    testsupport::pressKey(Qt::Key_Space);
    ASSERT_EQ(lines(w->lstProgress[1]).last(), QStringLiteral("Done. Press Next to finish."));
    EXPECT_TRUE(w->pages->currentWidget()->isAncestorOf(QApplication::focusWidget()))
        << "the keyboard is at " << testsupport::focusName();
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_EQ(w->stepIndex(), 10);
    EXPECT_TRUE(focusAt(w->cmdNav[4]));
    // Enter presses the button with the focus, Finish here, as Space does.
    forms::DialogScript script;
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_FALSE(w->isVisible()) << "the keyboard is at " << testsupport::focusName();
    w->close();
}

// A merge folded into one incident by keys: the check's problem report closes on Escape and gives
// the keyboard back to the wizard, and every page after takes it where the user goes on.
TEST_F(WizardKeys, AMergeByKeysFromTheFirstPageToTheLast) {
    testsupport::TestDatabase a, b;
    generate(a, 43, 4, 8);
    generate(b, 44, 4, 8);
    a.exec("INSERT INTO l_kind (kindcode, kinddesc, standard) VALUES ('ZZ1', 'A own', 0)");
    b.exec("INSERT INTO l_kind (kindcode, kinddesc, standard) VALUES ('ZZ1', 'B own', 0)");
    // Codes of their own, so that the fold can join the incidents.
    b.exec("UPDATE accountingcodes SET accountingcode = 'B' || accountingcode");
    waitUntilNoSessions(a.name());
    waitUntilNoSessions(b.name());
    auto w = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(w.get()); }));
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_EQ(w->stepIndex(), 1);
    testsupport::typeKeys(context.loginPassword);
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_EQ(w->stepIndex(), 2) << w->lblMessage->text().toStdString();
    EXPECT_TRUE(focusAt(w->txtDataBasePath[0]));
    for (const QString& path : {dataPath(a), dataPath(b)}) {
        testsupport::typeKeys(path);
        testsupport::pressKey(Qt::Key_Tab);
        testsupport::pressKey(Qt::Key_Tab);
    }
    ASSERT_TRUE(focusAt(w->txtDataBasePath[2]));
    testsupport::typeKeys(target);
    testsupport::pressKey(Qt::Key_Return);
    ASSERT_EQ(w->stepIndex(), 3) << w->lblIDMessage->text().toStdString();
    EXPECT_TRUE(focusAt(w->chkCheckDetail));
    testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(focusAt(w->cmdCheckDB));
    testsupport::pressKey(Qt::Key_Space);
    ASSERT_TRUE(w->cmdNav[3]->isEnabled()) << lines(w->lstProgress[0]).join("\n").toStdString();
    EXPECT_TRUE(w->pages->currentWidget()->isAncestorOf(QApplication::focusWidget()))
        << "the keyboard is at " << testsupport::focusName();
    // Enter would press Check Databases again, the button with the focus.
    testsupport::pressKey(Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(w->view); }))
        << "the report window is " << (w->view->isVisible() ? "shown" : "not shown");
    testsupport::pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(w.get()); }))
        << "the keyboard is at " << testsupport::focusName();
    EXPECT_FALSE(w->view->isVisible());
    ASSERT_EQ(w->stepIndex(), 5);
    EXPECT_TRUE(focusAt(w->chkDetail));
    testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(focusAt(w->cmdMerge));
    testsupport::pressKey(Qt::Key_Space);
    ASSERT_TRUE(w->mergeCompleted) << lines(w->lstProgress[2]).join("\n").toStdString();
    {
        testsupport::AnswerBoxes yes({"Yes", Qt::Key_unknown, QStringLiteral("Yes")});
        testsupport::pressKey(Qt::Key_Return);
        ASSERT_EQ(yes.titles, QStringList{QStringLiteral("Lurra: Merge Incidents?")});
    }
    ASSERT_EQ(w->stepIndex(), 11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(w.get()); }));
    ASSERT_TRUE(focusAt(w->lstMergeInc));
    testsupport::pressKey(Qt::Key_Space);
    ASSERT_TRUE(w->cmdNav[3]->isEnabled());
    {
        testsupport::AnswerBoxes none({"Enter", Qt::Key_Return});
        testsupport::pressKey(Qt::Key_Return);
        EXPECT_EQ(none.texts, QStringList{});
    }
    ASSERT_EQ(w->stepIndex(), 6);
    EXPECT_TRUE(focusAt(w->cmdNav[4]));
    forms::DialogScript script;
    w->close();
}

// The report window (here as the help viewer) closes on Escape as on Close, and the wizard under
// it stays on its page.
TEST_F(WizardKeys, EscapeClosesTheReportWindow) {
    auto w = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(w.get()); }));
    testsupport::clickAt(w->cmdNav[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(w->view); }));
    testsupport::pressKey(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->view->isVisible(); }))
        << "Escape left the report window open";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->stepIndex(), 0);
    forms::DialogScript script;
    w->close();
}

} // namespace
