#include "platform/forms/useraction.h"

#include "platform/ado/connection.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <set>
#include <utility>

namespace forms {

namespace {

int g_boxesOpen = 0;
quint64 g_failedLeaving = 0; // the action whose leaving of a box met a failure

// A focus that goes with its window or to a list, and comes back with it.
bool givenBack(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}
// The control's last focus went so.
constexpr const char* kFocusAway = "forms.focusAway";
// The focus gone from a control to the frame of its own child window: a press on its title bar
// (the close box, a move), which gives it back at once.
bool toOwnFrame(const QObject* control) {
    const auto* frame = qobject_cast<const QMdiSubWindow*>(QApplication::focusWidget());
    return frame && control && control->isWidgetType() &&
           frame->isAncestorOf(static_cast<const QWidget*>(control));
}

std::vector<ActionGuard*>& guards() {
    static std::vector<ActionGuard*> all;
    return all;
}

// One press as it reaches its window, then the widget, then the widget's parents.
struct Press {
    bool valid = false;
    const QEvent* event = nullptr;
    bool key = false;
    int code = 0;
    QPointF at;
    QWindow* window = nullptr;
    quint64 time = 0;     // the window system's; a shortcut's is its key's
    bool byFocus = false; // begun as the focus moved, before the press itself was seen
    bool released = false;
    // By the window system's time where both have one: the position a press reports changes
    // with every later mouse event (the pointer gone to a box the press showed, and back).
    bool sameAs(const Press& p) const {
        if (key != p.key || code != p.code || window != p.window) return false;
        return time != 0 && p.time != 0 ? time == p.time : at == p.at;
    }
};

} // namespace

// Sees every press: through the event callback before any filter or widget does, so that a
// handler of a press, a key preview's too, runs inside the action the press began; and as the
// application's first event filter, for a press handed to a widget directly.
class ActionWatch : public QObject {
public:
    static void start() {
        QCoreApplication* app = QCoreApplication::instance();
        if (s_watch || !app) return;
        s_watch = new ActionWatch(app);
        app->installEventFilter(s_watch);
    }
    // A program without widgets has no presses.
    static QApplication* widgetsApp() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        return app && QThread::currentThread() == app->thread() ? app : nullptr;
    }
    static bool onEvent(void** data) {
        const QEvent::Type type = static_cast<QEvent*>(data[1])->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::KeyPress && type != QEvent::Shortcut && type != QEvent::MouseButtonRelease &&
            type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        seen(static_cast<QObject*>(data[0]), static_cast<QEvent*>(data[1]));
        return false;
    }

protected:
    friend void pressSeen(QObject* receiver, QEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Filters installed since, as a window is built, would see a press before this one.
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            QMetaObject::invokeMethod(
                this, [this] { qApp->installEventFilter(this); }, Qt::QueuedConnection);
        seen(watched, event);
        return false;
    }

    static void seen(QObject* receiver, QEvent* event) {
        if (!receiver || !event) return;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The key a shortcut is about to be matched for: the shortcut's own event has no time.
            s_shortcutKeyTime = static_cast<const QInputEvent*>(event)->timestamp();
            return;
        case QEvent::FocusOut:
        case QEvent::FocusIn:
            if (static_cast<const QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                focusByMouse(receiver);
            // Whether the control's focus went with its window or to a list, to come back to it.
            if (event->type() == QEvent::FocusOut && receiver->isWidgetType())
                receiver->setProperty(kFocusAway, givenBack(static_cast<const QFocusEvent*>(event)) ||
                                                      toOwnFrame(receiver));
            return;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
            // A box's or an open list's own keys and clicks leave the press that opened it going
            // on: its next steps (the same click reaching the box clicked) are not a new press.
            // Only the press's own release ends it: the key that answered a box the press showed
            // is let go once the box has gone, while the press still goes on to its widgets.
            if (event->type() == QEvent::MouseButtonRelease) {
                // A click on a box's button or an open list's row lets go of its own press, not of
                // the one that showed them, however it reaches its widgets.
                const quint64 time = static_cast<const QInputEvent*>(event)->timestamp();
                if (s_inner.valid && releases(s_inner, event)) {
                    s_inner = Press{};
                    s_innerLetGo = time;
                    return;
                }
                if (time != 0 && time == s_innerLetGo) return;
            }
            if (!releases(s_last, event)) return;
            // The press's event is gone once its release came: a later one may take its place.
            s_last.event = nullptr;
            // Only the mouse's release ends a click: a key answering a box over it does not.
            if (event->type() == QEvent::MouseButtonRelease) s_last.released = true;
            if (g_boxesOpen == 0 && !QApplication::activePopupWidget()) s_last = Press{};
            return;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Shortcut:
            break;
        default:
            return;
        }
        if (!widgetsApp()) return;
        if (g_boxesOpen > 0 || QApplication::activePopupWidget()) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                s_inner = pressOf(receiver, event);
            return;
        }
        const Press press = pressOf(receiver, event);
        // One press reaches its window, then the widget, then the widget's parents. An event of
        // a press long gone may stand where the last one's stood.
        if (s_last.valid && ((s_last.event == event && s_last.time == press.time) || s_last.sameAs(press)))
            return;
        // The press whose focus move already began the action.
        if (s_last.byFocus && !press.key && press.window == s_last.window) {
            s_last = press;
            return;
        }
        s_last = press;
        begin(press.window,
              event->type() == QEvent::KeyPress && editsText(static_cast<const QKeyEvent*>(event)));
    }

private:
    using QObject::QObject;

    // A mouse press handed straight to a widget (not through its window) moves the focus before
    // any filter sees the press: the handlers of the focus leaving and arriving are its first
    // steps, so the action begins with the focus move.
    static void focusByMouse(QObject* receiver) {
        if (!widgetsApp() || !receiver->isWidgetType()) return;
        if (g_boxesOpen > 0 || QApplication::activePopupWidget()) return;
        // Its press not seen yet, the focus goes on moving for it (out of one box, into the next).
        if (s_last.valid && !s_last.key && (!s_last.released || s_last.byFocus)) return;
        Press p;
        p.valid = true;
        p.byFocus = true;
        p.window = static_cast<QWidget*>(receiver)->window()->windowHandle();
        s_last = p;
        begin(p.window, false);
    }

    static void begin(const QWindow* window, bool typing) {
        // A press inside a list whose release never came (one outside it closes it as it
        // presses) does not outlive its action.
        s_inner = Press{};
        ado::beginAction();
        for (ActionGuard* guard : guards())
            if (guard->m_window && guard->m_window->isVisible() &&
                guard->m_window->window()->windowHandle() == window) {
                // Typing is kept: the text typed stays when an action fails.
                if (typing)
                    guard->m_state.reset();
                else
                    guard->pressed();
            }
    }

    // Whether a release is the one of the press: its key, or its mouse button (any, for a click
    // whose press was not seen yet).
    static bool releases(const Press& press, const QEvent* event) {
        if (!press.valid) return true;
        if (press.byFocus) return event->type() == QEvent::MouseButtonRelease;
        if (event->type() == QEvent::KeyRelease)
            return press.key && (press.code & ~static_cast<int>(Qt::KeyboardModifierMask)) ==
                                    static_cast<const QKeyEvent*>(event)->key();
        return !press.key &&
               (press.code & 0xffff) == static_cast<int>(static_cast<const QMouseEvent*>(event)->button());
    }

    static Press pressOf(QObject* receiver, QEvent* event) {
        Press p;
        p.valid = true;
        p.event = event;
        if (auto* w = qobject_cast<QWindow*>(receiver))
            p.window = w;
        else if (auto* w = qobject_cast<QWidget*>(receiver))
            p.window = w->window()->windowHandle();
        else
            p.window = QGuiApplication::focusWindow();
        // A shortcut pressed again is another press: a first one whose release came while its box
        // was up was still the last, and the second, with no time of its own, was taken for it.
        p.time = event->type() == QEvent::Shortcut ? s_shortcutKeyTime
                                                   : static_cast<const QInputEvent*>(event)->timestamp();
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<const QKeyEvent*>(event);
            p.key = true;
            p.code = k->key() | static_cast<int>(k->modifiers());
        } else if (event->type() == QEvent::Shortcut) {
            const auto* s = static_cast<const QShortcutEvent*>(event);
            p.key = true;
            p.code = s->key().isEmpty() ? 0 : s->key()[0].toCombined();
        } else {
            const auto* m = static_cast<const QMouseEvent*>(event);
            p.code =
                static_cast<int>(m->button()) | (event->type() == QEvent::MouseButtonDblClick ? 1 << 16 : 0);
            p.at = m->globalPosition();
        }
        return p;
    }
    static inline Press s_last;
    static inline quint64 s_shortcutKeyTime = 0;
    // A mouse press inside a box or an open list, until let go, and the time it was let go.
    static inline Press s_inner;
    static inline quint64 s_innerLetGo = 0;
    static inline QPointer<ActionWatch> s_watch;
};

namespace {
void startWatch() {
    QInternal::registerCallback(QInternal::EventNotifyCallback, &ActionWatch::onEvent);
    ActionWatch::start();
}
Q_COREAPP_STARTUP_FUNCTION(startWatch)
} // namespace

quint64 currentAction() {
    return ado::currentAction();
}

void beginAction() {
    ado::beginAction();
}

void pressSeen(QObject* receiver, QEvent* event) {
    ActionWatch::seen(receiver, event);
}

bool focusArrives(const QObject* control, const QEvent* event) {
    if (!event || event->type() != QEvent::FocusIn) return false;
    return !givenBack(event) || !control || !control->property(kFocusAway).toBool();
}

bool focusLeaves(const QWidget* control, const QEvent* event) {
    return event && event->type() == QEvent::FocusOut && !givenBack(event) && !toOwnFrame(control) &&
           (!control || control->isVisible());
}

BoxOpen::BoxOpen(QWidget* over)
    : m_over(over ? over->window() : nullptr) {
    ++g_boxesOpen;
}

BoxOpen::~BoxOpen() {
    // Only a program left with no window active: one the user went to meanwhile keeps the keyboard.
    const QWidget* active = QApplication::activeWindow();
    if (m_over && m_over->isVisible() && (!active || !active->isVisible())) {
        QApplication::setActiveWindow(m_over);
        m_over->activateWindow();
    }
    --g_boxesOpen;
}

// ---- the window as it was ----

struct WindowState::Control {
    virtual ~Control() = default;
    virtual void putBack() const = 0;
};

namespace {

template <class W, class V> struct Held : WindowState::Control {
    Held(W* widget, V value, void (*set)(W*, const V&))
        : widget(widget)
        , value(std::move(value))
        , set(set) {}
    void putBack() const override {
        if (!widget) return;
        const QSignalBlocker block(widget.data());
        set(widget.data(), value);
    }
    QPointer<W> widget;
    V value;
    void (*set)(W*, const V&);
};

template <class W, class V>
std::shared_ptr<WindowState::Control> held(W* widget, V value, void (*set)(W*, const V&)) {
    return std::make_shared<Held<W, V>>(widget, std::move(value), set);
}

// A list box's or a date box's own parts are held with the box.
bool insideBox(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QDateTimeEdit*>(p)) return true;
    return false;
}

} // namespace

WindowState::WindowState(QWidget* window)
    : m_window(window) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* data = qobject_cast<DataCombo*>(w)) {
            // As the action found it, before a pick put its row's text in.
            m_controls.push_back(held<DataCombo, QString>(data, data->textBeforeAction(),
                                                          [](DataCombo* c, const QString& text) {
                                                              if (c->text() != text) c->setText(text);
                                                          }));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            m_controls.push_back(
                held<QComboBox, int>(combo, combo->currentIndex(), [](QComboBox* c, const int& row) {
                    if (c->currentIndex() != row) c->setCurrentIndex(row);
                }));
        } else if (auto* masked = qobject_cast<MaskedEdit*>(w)) {
            // Through its own text: the line's would show the date again but leave the box
            // empty to whatever reads it.
            m_controls.push_back(
                held<MaskedEdit, QString>(masked, masked->text(), [](MaskedEdit* e, const QString& t) {
                    if (e->text() == t) return;
                    if (t.isEmpty())
                        e->clearText();
                    else
                        e->setText(t);
                }));
        } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
            m_controls.push_back(held<QDateTimeEdit, QDateTime>(date, date->dateTime(),
                                                                [](QDateTimeEdit* e, const QDateTime& when) {
                                                                    if (e->dateTime() != when)
                                                                        e->setDateTime(when);
                                                                }));
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            if (insideBox(line)) continue;
            m_controls.push_back(
                held<QLineEdit, QString>(line, line->text(), [](QLineEdit* e, const QString& t) {
                    if (e->text() != t) e->setText(t);
                }));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            m_controls.push_back(held<QLabel, QString>(label, label->text(), [](QLabel* l, const QString& t) {
                if (l->text() != t) l->setText(t);
            }));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable()) {
            m_controls.push_back(held<QAbstractButton, bool>(button, button->isChecked(),
                                                             [](QAbstractButton* b, const bool& on) {
                                                                 if (b->isChecked() != on) b->setChecked(on);
                                                             }));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            m_controls.push_back(
                held<QTabWidget, int>(tabs, tabs->currentIndex(), [](QTabWidget* t, const int& i) {
                    if (t->currentIndex() != i) t->setCurrentIndex(i);
                }));
        } else if (auto* bar = qobject_cast<QTabBar*>(w);
                   bar && !qobject_cast<QTabWidget*>(bar->parentWidget())) {
            m_controls.push_back(held<QTabBar, int>(bar, bar->currentIndex(), [](QTabBar* t, const int& i) {
                if (t->currentIndex() != i) t->setCurrentIndex(i);
            }));
        } else if (auto* pages = qobject_cast<QStackedWidget*>(w);
                   pages && !qobject_cast<QTabWidget*>(pages->parentWidget())) {
            m_controls.push_back(
                held<QStackedWidget, int>(pages, pages->currentIndex(), [](QStackedWidget* s, const int& i) {
                    if (s->currentIndex() != i) s->setCurrentIndex(i);
                }));
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->selectionModel()) {
            if (insideBox(view)) continue;
            m_views.emplace_back(view, m_controls.size());
            // The current row and the rows selected, which are not always the same.
            using Rows = std::pair<QPersistentModelIndex, QItemSelection>;
            m_controls.push_back(held<QAbstractItemView, Rows>(
                view, Rows(QPersistentModelIndex(view->currentIndex()), view->selectionModel()->selection()),
                [](QAbstractItemView* v, const Rows& rows) {
                    QItemSelectionModel* s = v->selectionModel();
                    if (!s || (s->currentIndex() == rows.first && s->selection() == rows.second)) return;
                    const QModelIndex was = s->currentIndex();
                    {
                        // No handler of the window's sees the move: only the view itself follows
                        // it (a grid's row source and its row marker too), its own signals held.
                        const QSignalBlocker quiet(s);
                        s->setCurrentIndex(rows.first, QItemSelectionModel::NoUpdate);
                        s->select(rows.second, QItemSelectionModel::ClearAndSelect);
                    }
                    if (was != rows.first)
                        QMetaObject::invokeMethod(v, "currentChanged",
                                                  Q_ARG(QModelIndex, QModelIndex(rows.first)),
                                                  Q_ARG(QModelIndex, was));
                    v->viewport()->update();
                }));
        }
    }
}

void WindowState::putBack(const QWidget* pointedAt) const {
    // The grid's headings share its current cell: kept with it.
    std::set<size_t> kept;
    const auto* view = qobject_cast<const QAbstractItemView*>(pointedAt);
    for (const auto& [w, i] : m_views)
        if (auto* held = qobject_cast<const QAbstractItemView*>(w.data());
            view && held && held->selectionModel() == view->selectionModel())
            kept.insert(i);
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (!kept.count(i)) m_controls[i]->putBack();
    for (const auto& v : m_variables)
        v();
}

// ---- the guard ----

namespace {

// The grid of `window` a click whose leaving of a box failed went on into: it keeps the cell the
// click chose, where the typing that follows goes.
const QWidget* pointedAt(const QWidget* window, quint64 action) {
    if (g_failedLeaving != action || !window) return nullptr;
    // A cell that takes typing is where the typing goes, as a box the focus went to; a row of a
    // list is a pick, put back with the rest.
    for (const QWidget* w = window->window()->focusWidget(); w && w != window; w = w->parentWidget())
        if (auto* view = qobject_cast<const QAbstractItemView*>(w))
            return (view->editTriggers() & QAbstractItemView::AnyKeyPressed) &&
                           (view->currentIndex().flags() & Qt::ItemIsEditable)
                       ? view
                       : nullptr;
    return nullptr;
}

} // namespace

ActionGuard::ActionGuard(QWidget* window, std::function<void(WindowState&)> holdVariables)
    : m_window(window)
    , m_holdVariables(std::move(holdVariables)) {
    guards().push_back(this);
}

ActionGuard::~ActionGuard() {
    auto& all = guards();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ActionGuard::pressed() {
    m_state = stateNow();
    m_stateAction = ado::currentAction();
}

std::shared_ptr<const WindowState> ActionGuard::stateNow() const {
    auto s = std::make_shared<WindowState>(m_window);
    if (m_holdVariables) m_holdVariables(*s);
    return s;
}

void ActionGuard::putBack() const {
    if (!m_state || m_stateAction != ado::currentAction()) return;
    QTimer::singleShot(0, m_window, [state = m_state] { state->putBack(); });
}

bool ActionGuard::failedInAction() const {
    return m_failedAction == ado::currentAction();
}

bool failedInAction(const QWidget* control) {
    const QWidget* window = control ? control->window() : nullptr;
    return window && std::any_of(guards().cbegin(), guards().cend(), [window](const ActionGuard* guard) {
               return guard->m_window && guard->m_window->window() == window && guard->failedInAction();
           });
}

void failedLeavingBox() {
    g_failedLeaving = ado::currentAction();
}

void refuseAction(const QWidget* control) {
    const QWidget* window = control ? control->window() : nullptr;
    for (ActionGuard* guard : guards())
        if (window && guard->m_window && guard->m_window->window() == window)
            guard->m_failedAction = ado::currentAction();
}

bool ActionGuard::run(const std::function<void()>& handler, const QString& where) {
    const quint64 action = ado::currentAction();
    if (m_failedAction == action) return true;
    if (m_stateAction != action || !m_state) {
        m_state = stateNow();
        m_stateAction = action;
    }
    // A box of the handler's own that told the failure stands for the guard's.
    bool serverFailed = false;
    const bool ran = runReported([&] { serverFailed = !runTellingFailure(handler, where); }, where);
    if (!serverFailed) return ran;
    m_failedAction = action;
    // Once the press is done: its own steps after the handler (a list closing) come first.
    // A later action (one the user began before the loop came back) stands on what it found.
    // Nothing of the guard's own is needed then: it may be gone with its window's handlers.
    if (!ado::actionStored())
        QTimer::singleShot(0, m_window, [window = m_window, state = m_state, action] {
            if (ado::currentAction() != action) return;
            state->putBack(pointedAt(window, action));
        });
    return false;
}

} // namespace forms
