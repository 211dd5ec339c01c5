#include "platform/forms/startfocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace forms {

namespace {

xcb_connection_t* x11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::optional<uint32_t> cardinal(xcb_connection_t* c, xcb_window_t window, const char* name,
                                 xcb_atom_t type) {
    const xcb_atom_t property = atom(c, name);
    if (property == XCB_ATOM_NONE || window == XCB_WINDOW_NONE) return std::nullopt;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr);
    std::optional<uint32_t> value;
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        value = *static_cast<const uint32_t*>(xcb_get_property_value(r));
    std::free(r);
    return value;
}

xcb_window_t activeWindow(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t none = XCB_WINDOW_NONE;
    return screen ? cardinal(c, screen->root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW).value_or(none) : none;
}

// The time of the window's last key or click, as its toolkit keeps it for the window manager
// (on the window, or on the helper window it names).
std::optional<uint32_t> lastInput(xcb_connection_t* c, xcb_window_t window) {
    const xcb_window_t keeper =
        cardinal(c, window, "_NET_WM_USER_TIME_WINDOW", XCB_ATOM_WINDOW).value_or(window);
    return cardinal(c, keeper, "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL);
}

bool exists(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool there = r != nullptr;
    std::free(r);
    return there;
}

bool ours(xcb_window_t window) {
    for (const QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == window) return true;
    return false;
}

// Stands the window just under the user's: the window manager stands a new window on top though
// it leaves the keyboard elsewhere, over the very box the user types in. Asked as a pager asks,
// the one way it takes a restack from a window it did not give the keyboard.
void standBelow(xcb_connection_t* c, QWidget* window, xcb_window_t user) {
    const xcb_atom_t restack = atom(c, "_NET_RESTACK_WINDOW");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (restack == XCB_ATOM_NONE || !screen || user == XCB_WINDOW_NONE) return;
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = static_cast<xcb_window_t>(window->winId());
    ask.type = restack;
    ask.data.data32[0] = 2;
    ask.data.data32[1] = user;
    ask.data.data32[2] = XCB_STACK_MODE_BELOW;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(c);
}

// While it lives, the program's windows other than the dialog take no key, click or close, as
// behind a modal one; a click on one of them brings the dialog up with the keyboard.
class HeldBack : public QObject {
public:
    explicit HeldBack(QDialog* dialog)
        : m_dialog(dialog) {
        qApp->installEventFilter(this);
    }
    ~HeldBack() override { qApp->removeEventFilter(this); }
    HeldBack(const HeldBack&) = delete;
    HeldBack& operator=(const HeldBack&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !m_dialog) return false;
        // The dialog's own lists and boxes are windows of their own under it.
        for (const QWidget* w = widget; w; w = w->parentWidget())
            if (w == m_dialog.data()) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            m_dialog->raise();
            m_dialog->activateWindow();
        }
        if (event->type() == QEvent::Close) event->ignore();
        return true;
    }

private:
    QPointer<QDialog> m_dialog;
};

struct AtStart {
    bool noted = false;
    xcb_window_t active = XCB_WINDOW_NONE;
    std::optional<uint32_t> input;
};
AtStart g_start;

bool foreign(xcb_connection_t* c, xcb_window_t window) {
    return window != XCB_WINDOW_NONE && !ours(window) && exists(c, window);
}

// A key or click of the user's in a window of the program (its own box chosen and answered):
// what the user typed before in the window the program started from counts no more, so that the
// window which follows the box is the user's though the window manager gave the keyboard back to
// that window as the box closed.
class OwnInput : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Seen once, by the window the window system gave it to.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) &&
            event->spontaneous() && watched->isWindowType())
            if (xcb_connection_t* c = x11(); c && foreign(c, g_start.active))
                g_start.input = lastInput(c, g_start.active);
        return false;
    }
};

} // namespace

void noteKeyboardAtStart() {
    xcb_connection_t* c = x11();
    if (!c) return;
    if (!g_start.noted) qApp->installEventFilter(new OwnInput);
    g_start.noted = true;
    g_start.active = activeWindow(c);
    g_start.input = lastInput(c, g_start.active);
}

bool userWorksElsewhere() {
    xcb_connection_t* c = x11();
    if (!c || !g_start.noted) return false;
    const xcb_window_t active = activeWindow(c);
    // A window gone (the program's own server box, answered) holds no one's keyboard, though the
    // window manager may still name it when nothing else of the user's is open.
    if (!foreign(c, active)) return false;
    return active != g_start.active || lastInput(c, active) != g_start.input;
}

void showOpenedByItself(QWidget* window, bool maximised) {
    const bool leave = userWorksElsewhere();
    window->setAttribute(Qt::WA_ShowWithoutActivating, leave);
    if (maximised)
        window->showMaximized();
    else
        window->show();
    if (xcb_connection_t* c = x11(); c && leave) standBelow(c, window, activeWindow(c));
    // Only this opening: chosen again later, the window takes the keyboard.
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

int execOpenedByItself(QDialog* dialog) {
    if (!userWorksElsewhere()) return dialog->exec();
    // Qt gives a modal window the keyboard as it maps it: for a user working elsewhere the dialog
    // is shown and waited on as a plain window, the program's other windows held back by hand.
    const bool modal = dialog->isModal();
    dialog->setModal(false);
    HeldBack held(dialog);
    showOpenedByItself(dialog, false);
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    if (dialog->isVisible()) loop.exec(QEventLoop::DialogExec);
    dialog->setModal(modal);
    return dialog->result();
}

} // namespace forms
