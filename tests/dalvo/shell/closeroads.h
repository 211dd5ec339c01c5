#pragma once
// The ways a clerk closes a screen of the main window, and the answers a clerk gives to the
// question about its typing, each made with real keys and clicks on the test's own X display.

#include "dalvo/shell/mainwindow.h"
#include "tests/support/userkeys.h"

#include <QMenuBar>
#include <QStringList>
#include <QTest>

#include <functional>

namespace dalvo::test {

struct CloseRoad {
    const char* name;
    std::function<void(frmMain&)> close;
};

inline const CloseRoad kCloseRoads[] = {
    {"Ctrl+F4", [](frmMain&) { testsupport::pressKey(Qt::Key_F4, Qt::ControlModifier); }},
    // The maximised screen's buttons stand at the menu bar's right; Close is the last.
    {"the close box",
     [](frmMain& main) {
         QWidget* corner = main.menuBar()->cornerWidget(Qt::TopRightCorner);
         ASSERT_NE(corner, nullptr);
         ASSERT_TRUE(corner->isVisible());
         testsupport::clickAt(corner, QPoint(corner->width() - 8, corner->height() / 2));
     }},
    {"File > Exit",
     [](frmMain& main) {
         testsupport::clickMenu(main.menuBar(), {"File", "Exit"});
     }},
    // As a window manager without that key, or one whose key a list or menu of the program holds,
    // hands it to the program.
    {"Alt+F4", [](frmMain&) { testsupport::pressKey(Qt::Key_F4, Qt::AltModifier); }},
};

struct CloseAnswer {
    testsupport::BoxAnswer answer;
    bool closes; // the screen closes
    bool saves;  // the typing is stored
};

inline const CloseAnswer kCloseAnswers[] = {
    {{"Escape", Qt::Key_Escape}, false, false},
    {{"Cancel", Qt::Key_unknown, "Cancel"}, false, false},
    {{"No", Qt::Key_unknown, "No"}, true, false},
    {{"Yes", Qt::Key_unknown, "Yes"}, true, true},
};

// The texts of the boxes a close asks, each answered as given: they come inside the close or
// just after it, so a moment is left for one that would come late (or, wrongly, at all).
inline QStringList askedOnClose(const std::function<void()>& close, const testsupport::BoxAnswer& answer) {
    testsupport::AnswerBoxes boxes(answer);
    close();
    QTest::qWait(300);
    return boxes.texts;
}

} // namespace dalvo::test
