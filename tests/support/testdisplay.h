#pragma once
// A private X display with a window manager for the tests that must see windows as a user does:
// lists, popups and dialogs that really open, focus that a window manager gives.

#include <memory>

class QWidget;

namespace testsupport {

// When CORVANE_TEST_DISPLAY names a screen size ("1600x1200"), starts an Xvfb of that size and
// an openbox on it for this process alone, and points Qt at it. Call before the application
// object is made. The display ends with the process, however it ends; when it cannot be started
// the program stops, saying why.
void startDisplayWhenAsked();

// Whether the window system has told of every keyboard grab let go that it told was taken (a
// list opens with one and closes letting it go). Told late, the window is taken for one that lost
// the keyboard for a moment: a key typed before it would land in a window thought inactive.
// True while a list is open and where there is no X display.
bool grabNewsIn();

// Whether the window system, having told that a window lost the keyboard (a box closing), has told
// too which window got it. Until then the toolkit holds the program for one about to lose the
// keyboard, and takes it as lost a moment later: a list opened by a click before that news closes
// again. True where there is no X display.
bool focusNewsIn();

// Whether the window has the keyboard as a user sees it: the toolkit holds it for the active
// window and the window system has given it the keyboard. The toolkit marks a box it shows active
// before the window manager has given it the keyboard: a key the user types then goes to the
// window under it, and a box answered then never had the keyboard to give back. True where there
// is no X display and the window is the active one.
bool hasKeyboard(const QWidget* window);

// While one lives, the test display's window manager answers nothing (stopped), as one on a busy
// machine answers late: a window it would give the keyboard back to waits for it. It answers
// everything it missed once this ends. Does nothing where the test has no display of its own.
class WindowManagerLate {
public:
    WindowManagerLate();
    ~WindowManagerLate();
    WindowManagerLate(const WindowManagerLate&) = delete;
    WindowManagerLate& operator=(const WindowManagerLate&) = delete;
};

// Whether the window manager stands `upper` above `lower` on the screen (their frames, as the
// window system stacks them). False where there is no X display or either is not shown.
bool stackedAbove(const QWidget* upper, const QWidget* lower);

// The share of a window's pixels on the screen that are black, as the screen shows it now (an
// unpainted X window shows black); 1 when nothing can be grabbed. Turns no event loop.
double blackShareOnScreen(QWidget* window);

// A window of another program on the test display (a client of its own, as another program of
// the suite is), typed into as a user types: each key goes to the window that has the keyboard,
// whichever program's it is. Like every toolkit's window it tells the window manager the time of
// each key it gets.
class OtherProgramWindow {
public:
    // Mapped, given the keyboard and named the active window by the window manager.
    OtherProgramWindow();
    ~OtherProgramWindow();
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

    // Whether it has the keyboard now.
    bool hasKeyboard();
    // Whether it stands above the window on the screen, uncovered by it.
    bool standsAbove(const QWidget* window);
    // Whether its last key is at least `ms` old on the display's clock (the one the window
    // manager judges by), or no key was typed.
    bool hasBeenIdle(int ms);
    // Returns once the window manager has handled what it was told before the call (a window
    // mapped, and whether it got the keyboard); false when it never answered.
    bool windowManagerCaughtUp();
    // Presses a letter key `count` times at the window that has the keyboard.
    void type(int count);
    // How many keys it has got.
    int keysGot();

private:
    struct Client;
    std::unique_ptr<Client> m_client;
};

} // namespace testsupport
