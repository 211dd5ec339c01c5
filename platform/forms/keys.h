#pragma once
// Keys as the forms' event handlers see them: key codes of the platform (Enter 13,
// Tab 9, Delete 46, F1 112, letters and digits their upper-case character), the shift state
// (1 Shift, 2 Ctrl, 4 Alt) and the typed character's code, and a form's key preview, which
// sees every key before the control with the focus.

#include <QObject>
#include <functional>

class QAction;
class QKeyEvent;
class QKeySequence;
class QWidget;

namespace forms {

int keyCode(const QKeyEvent* e);
int shiftState(Qt::KeyboardModifiers modifiers);
// The typed character's code, 0 when the key types none.
int asciiOf(const QKeyEvent* e);
// The Qt key of a platform key code (0 when unknown).
int qtKey(int keyCode);

// Sends a key press and release to a widget, as if typed ("one Tab keystroke is sent").
void sendKey(QWidget* target, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {});
// Lets pending events run, then moves the focus on as Tab would.
void sendTab(QWidget* form);

// The form's key preview. keyDown may set the code to 0 to swallow the key; keyPress may set
// the character to 0 to swallow it or change it to another character.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    explicit KeyPreview(QWidget* form);
    std::function<void(int& keyCode, int shift)> keyDown;
    std::function<void(int& ascii)> keyPress;
    std::function<void(int keyCode, int shift)> keyUp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_form;
    bool m_sending = false;
};

// Routes one key event through keyDown/keyPress handlers. Answers true when the event was
// swallowed or replaced (the caller must not deliver it), false to deliver it unchanged.
bool routeKeyEvent(QWidget* target, QKeyEvent* e, const std::function<void(int&, int)>& keyDown,
                   const std::function<void(int&)>& keyPress);

// A control that takes Tab as its own key (a grid's cells, a multi-line field's typing) is left by
// Ctrl+Tab and Ctrl+Shift+Tab for its window's next and previous control, also in a child window
// of a frame, whose area would take them to go to its next child window.
class LeavesOnControlTab {
public:
    // Moves the focus to the window's next (or previous) control.
    virtual void leaveOnControlTab(bool next) = 0;
    // Ctrl+Tab or Ctrl+Shift+Tab.
    static bool isControlTab(const QKeyEvent& e);

protected:
    ~LeavesOnControlTab() = default;
    // Called as the control takes the focus: the filter last put on the program sees keys first,
    // so it is put there again, ahead of a frame's area.
    static void watchControlTab();
};

// The item of a menu or a menu bar whose letter (the one after its '&') is `letter`, Alt and
// the letter: the one shown that has it, none when none or several have it (the letter then
// only moves between them).
QAction* actionForLetter(const QWidget* menu, const QKeySequence& letter);

} // namespace forms
