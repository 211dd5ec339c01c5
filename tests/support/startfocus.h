#pragma once
// A program started while the user works in another program's window, on the test's own X
// display: its main window leaves the keyboard there, and takes it when the user waited for it.
// Header-only; the including test runs under corvane_test_display.

#include "platform/forms/startfocus.h"
#include "tests/support/testdisplay.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace testsupport {

// How long the window manager may take to answer on a busy machine.
constexpr int kAnswered = 15000;

struct StartCase {
    const char* name;
    bool typesOnElsewhere; // keys into the other program after the start, before the window opens
    bool mainTakesKeys;
};

inline void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

inline const auto kStartCases = ::testing::Values(StartCase{"UserTypesOnInAnotherProgram", true, false},
                                                  StartCase{"UserWaits", false, true});
inline std::string startCaseName(const ::testing::TestParamInfo<StartCase>& info) {
    return info.param.name;
}

// The user types in the other window and starts the program, then types on there or waits.
inline void userStarts(const StartCase& c, OtherProgramWindow& other) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    ASSERT_TRUE(other.hasKeyboard()) << "the other program's window did not get the keyboard";
    other.type(3);
    // The user starts the program, from the other window's keys.
    forms::noteKeyboardAtStart();
    if (c.typesOnElsewhere) other.type(4);
    // A pause longer than the window manager's own guard for a user typing that very moment, on
    // the display's clock.
    ASSERT_TRUE(QTest::qWaitFor([&other] { return other.hasBeenIdle(1000); }, kAnswered));
}

// The program's first window open: the user types five keys more.
inline void expectOpened(const StartCase& c, OtherProgramWindow& other, QWidget* main) {
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    // The window manager's answer to the new window: the keyboard given to it, or left.
    ASSERT_TRUE(other.windowManagerCaughtUp()) << "the window manager did not answer";
    other.type(5);
    if (c.mainTakesKeys) {
        EXPECT_EQ(other.keysGot(), 3) << "the keys typed after the window opened went to the other program";
        EXPECT_TRUE(QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, kAnswered));
        EXPECT_FALSE(other.standsAbove(main)) << "the window that took the keys opened behind";
        // The keys land in a box of the window, not on the window itself, where they go nowhere.
        const QWidget* typedInto = QApplication::focusWidget();
        EXPECT_TRUE(typedInto && typedInto != main && typedInto->window() == main)
            << "the keys go to " << (typedInto ? typedInto->objectName().toStdString() : "no control");
    } else {
        EXPECT_EQ(other.keysGot(), 3 + 4 + 5) << "the window took the keys typed in the other program";
        EXPECT_TRUE(other.hasKeyboard());
        EXPECT_NE(QApplication::activeWindow(), main);
        EXPECT_TRUE(other.standsAbove(main)) << "the window opened over the window the user types in";
    }
}

// The user types in the other window, starts the program (`start` answers its main window, open),
// types on there or waits, and types five keys more once the main window is open.
inline void expectStartFocus(const StartCase& c, const std::function<QWidget*()>& start) {
    OtherProgramWindow other;
    userStarts(c, other);
    if (::testing::Test::HasFatalFailure()) return;
    expectOpened(c, other, start());
}

// The same where the program's first window is a dialog it waits on (its log-in): `run` starts
// the program, which opens the dialog; it is judged while it stands, then cancelled. Found on the
// screen, not as a modal window: one left where the user types may not be modal yet.
inline void expectDialogStartFocus(const StartCase& c, const std::function<void()>& run) {
    OtherProgramWindow other;
    userStarts(c, other);
    if (::testing::Test::HasFatalFailure()) return;
    bool opened = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (opened || !d || !d->isVisible()) continue;
            opened = true;
            look.stop();
            expectOpened(c, other, d);
            d->reject();
        }
    });
    look.start(10);
    run();
    EXPECT_TRUE(opened) << "the program opened no dialog";
}

// The user starts the program with no other window of theirs open and answers its own box (its
// server box) with Enter: the main window that follows takes the keyboard, though the box it came
// from is gone.
inline void expectMainTakesKeysAfterItsOwnBox(const std::function<QWidget*()>& start) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    forms::noteKeyboardAtStart();
    auto* box = new QDialog;
    auto* ok = new QPushButton(QStringLiteral("OK"), box);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, box, &QDialog::accept);
    box->show();
    ASSERT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, kAnswered))
        << "the program's own box did not get the keyboard";
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_FALSE(box->isVisible());
    delete box;
    QWidget* main = start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    EXPECT_TRUE(QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, kAnswered))
        << "the main window opened behind, without the keyboard, after the program's own box";
}

} // namespace testsupport
