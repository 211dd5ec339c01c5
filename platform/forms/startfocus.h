#pragma once
// A window the program opens by itself leaves the keyboard where the user types: a user who
// starts a program and goes on typing in another one while it starts keeps typing there, and
// the new window waits behind until it is clicked or chosen.

class QDialog;
class QWidget;

namespace forms {

// Notes which window has the keyboard as the program starts, and that window's last key or
// click. The application object calls it.
void noteKeyboardAtStart();

// Whether the user has gone to another program's window since the start, or typed or clicked in
// the one that had the keyboard then. False where the window system does not tell.
bool userWorksElsewhere();

// Shows a top-level window the program opens by itself (its main window as it starts): without
// taking the keyboard when the user works elsewhere, and behind the user's window, else as any
// window shows. Raised by the program before the user chooses it, it covers the user's window.
void showOpenedByItself(QWidget* window, bool maximised);

// The same for a dialog the program opens by itself and waits on (its log-in or server box as it
// starts, a message box of its own): its exec() result. Left behind the user's window, it holds
// the program's other windows back as a modal one does.
int execOpenedByItself(QDialog* dialog);

} // namespace forms
