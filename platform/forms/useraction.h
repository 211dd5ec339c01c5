#pragma once
// One user's action: what the programs count as one step of the user, from the kit's watch on
// every press. A press of a mouse button or a key (a shortcut too) begins a new action, unless
// it is made inside one of the kit's boxes (msgBox, inputBox, confirmBox, the common dialogs) or
// on an open list or menu: those belong to the action that opened them, so the OK that answers a
// box does not begin another. A mouse press that moves the focus begins its action as the focus
// moves, however it reached the widget: the box it leaves is checked as a step of it. The data
// layer's action (ado::beginAction) follows this one: a connection whose link was lost opens
// again only in a later action, never half-way through one.
//
// The guard runs a window's handlers as parts of the action: a handler that fails is told in
// one box, and an action that failed before a server confirmed anything stored puts its window
// back as the action found it.

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace forms {

// The action under way (ado::currentAction).
quint64 currentAction();
// Begins an action where no press does: a window the program opens by itself.
void beginAction();
// Begins the action of a press now unless the kit's watch has seen it already: for a filter of
// presses that may see one before the watch does (one installed on the application since).
void pressSeen(QObject* receiver, QEvent* event);

// Whether a focus event is the focus coming to, or leaving, a control as a step of the user's. A
// focus given back to the control that had it, as its window is active again (a box closed over
// it, another program left) or as an open list or menu closes, never left the control: handlers
// of arrival and of leaving do not run for it, or every box closed would run them, and read,
// again. The first focus of a window opened is an arrival. Nor does a control hidden as it loses
// the focus (its screen closing) leave it as a step of the user's: a check of its leaving would
// speak of typing the user gave up with the screen. Nor does one whose focus goes to the frame of
// its own child window, pressed on its title bar (its close box): the frame gives it back.
bool focusArrives(const QObject* control, const QEvent* event);
bool focusLeaves(const QWidget* control, const QEvent* event);

// While one lives, one of the kit's boxes is open over the window `over`: presses in it belong to
// the action under way. Once the box is answered that window has the keyboard again at once: the
// window manager gives it back only a moment later, and a key pressed meanwhile (F5 right after
// the box) found no window active and did nothing.
class BoxOpen {
public:
    explicit BoxOpen(QWidget* over);
    ~BoxOpen();
    BoxOpen(const BoxOpen&) = delete;
    BoxOpen& operator=(const BoxOpen&) = delete;

private:
    QPointer<QWidget> m_over;
};

// What a window shows and holds, taken so that it can be put back: the text of every box and
// list box, the date of every date box, every check, option, list row, tab and page under it, and the
// program's variables its handlers set (given to hold()).
class WindowState {
public:
    explicit WindowState(QWidget* window);
    // A variable the window's handlers set, put back with the window.
    template <class T> void hold(T& variable) {
        m_variables.push_back([&variable, saved = variable] { variable = saved; });
    }
    // What of the window the kit does not know (the fields a grid's columns show, a toolbar's
    // pressed button), taken now by the window's own code: `putBack` puts it back with the rest.
    void keep(std::function<void()> putBack) { m_variables.push_back(std::move(putBack)); }
    // Quietly: a change handler run by the putting back would read again. `pointedAt`, a grid,
    // keeps the cell it shows.
    void putBack(const QWidget* pointedAt = nullptr) const;
    QWidget* window() const { return m_window; }
    struct Control; // one control's value, the kit's own

private:
    QPointer<QWidget> m_window;
    std::vector<std::shared_ptr<Control>> m_controls;
    std::vector<std::function<void()>> m_variables;
    std::vector<std::pair<QPointer<QWidget>, size_t>> m_views; // each list's place in m_controls
};

// Runs a window's handlers as parts of the user's action under way.
class ActionGuard {
public:
    // holdVariables gives the program's variables the window's handlers set (WindowState::hold).
    explicit ActionGuard(QWidget* window, std::function<void(WindowState&)> holdVariables = {});
    ~ActionGuard();
    ActionGuard(const ActionGuard&) = delete;
    ActionGuard& operator=(const ActionGuard&) = delete;

    // Runs one handler: an error it lets out ends it and is told in one box (`where` names the
    // window in the log). When the action meets a lost link or a refusal of the server, a failure
    // it did not tell gets one box naming it; unless a server confirmed a write of the action as stored, the
    // window and its held variables are put back as the action found them once the handler is done, and the
    // action's further handlers on this window do not run. False when it failed.
    bool run(const std::function<void()>& handler, const QString& where);
    // Puts the window and its held variables back as the action under way found them, once the
    // press is done: for a handler that refuses the action for a reason of its own.
    void putBack() const;
    // Whether the action under way failed on this window (its further handlers are not run).
    bool failedInAction() const;

private:
    friend class ActionWatch;
    friend bool failedInAction(const QWidget* control);
    friend void refuseAction(const QWidget* control);
    void pressed();
    std::shared_ptr<const WindowState> stateNow() const;
    QPointer<QWidget> m_window;
    std::function<void(WindowState&)> m_holdVariables;
    std::shared_ptr<const WindowState> m_state; // as the action under way found the window
    quint64 m_stateAction = 0;
    quint64 m_failedAction = 0;
};

// Whether the action under way failed on the window `control` is in (a guarded handler of it met a
// failure): the window is put back as the action found it, so a pick made later in the same
// action (in a list opened as its box was answered) is undone with it.
bool failedInAction(const QWidget* control);

// A check of a handler's own (one that needs no server) refused the action under way and said why
// in its own box: the action fails on the window `control` is in as one that met a failure does, so
// nothing further of it runs or reads there and no second box follows the first in one press. What
// the check left stays: it is what its box said.
void refuseAction(const QWidget* control);

// A box's leaving check met a failure of the server as the focus left it: the focus goes on to
// where the user sent it (moving between boxes works while the server is away), and a grid's cell
// that takes typing, which the click went into, stays chosen: the typing that follows lands there.
void failedLeavingBox();

} // namespace forms
