#pragma once
// A private X display with a window manager for the tests that must see windows as a user does:
// lists, popups and dialogs that really open, focus that a window manager gives.

namespace testsupport {

// When CORVANE_TEST_DISPLAY names a screen size ("1600x1200"), starts an Xvfb of that size and
// an openbox on it for this process alone, and points Qt at it. Call before the application
// object is made. The display ends with the process, however it ends; when it cannot be started
// the program stops, saying why.
void startDisplayWhenAsked();

} // namespace testsupport
