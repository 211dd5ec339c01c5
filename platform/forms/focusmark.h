#pragma once
// Where the keyboard is, seen on every Tab stop: a push button with the focus draws a dotted
// frame inside it (the default button's frame looks the same with and without the focus), and
// Tab into a set of option buttons lands on the chosen one, as arrows move the choice; Enter no
// box takes presses the default button of a window that is no dialog, as it does in a dialog; a
// button's Alt letter moves the keyboard to it before it presses it, as a click does, and an Alt
// letter no control has types nothing.

namespace forms {

// Installs them for the whole program; prepareApplication calls it.
void showKeyboardFocus();

} // namespace forms
