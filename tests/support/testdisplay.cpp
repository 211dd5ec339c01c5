// Starts a test's own Xvfb and openbox: one display per test process, so that parallel tests
// never take each other's focus or popups.

#include "tests/support/testdisplay.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

pid_t g_server = 0;
pid_t g_manager = 0;

constexpr int kStartMs = 30000;

void stopProcess(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = 0;
}

void stopDisplay() {
    stopProcess(g_manager);
    stopProcess(g_server);
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "test display: %s (scripts/setup installs Xvfb and openbox)\n", why.c_str());
    stopDisplay();
    std::exit(1);
}

// Runs a program by its argument list; its standard output goes to `out` (-1: /dev/null), its
// standard error stays the test's. It ends when the test process does.
pid_t spawn(const std::vector<std::string>& args, int out, int keepOpen = -1) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    if (out < 0) out = ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    if (keepOpen >= 0) ::fcntl(keepOpen, F_SETFD, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    std::fprintf(stderr, "test display: cannot run %s: %s\n", argv[0], std::strerror(errno));
    ::_exit(127);
}

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool exited(pid_t pid) {
    return ::waitpid(pid, nullptr, WNOHANG) == pid;
}

// Xvfb picks a free display itself and writes its number once it takes connections.
std::string startServer(const std::string& size) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) fail("no pipe");
    g_server = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size + "x24", "-nolisten",
                      "tcp", "-noreset"},
                     -1, fds[1]);
    ::close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) fail("Xvfb gave no display number");
        char c = 0;
        if (::read(fds[0], &c, 1) != 1) fail("Xvfb did not start");
        if (c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    return ":" + number;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

bool hasProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr);
    const bool has = r && r->type != XCB_ATOM_NONE;
    std::free(r);
    return has;
}

// The window manager is ready once it runs its start-up command, which marks the root window:
// earlier, a window mapped while it still sets itself up may lose the focus to its start.
void startManager(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) fail("cannot connect to Xvfb on " + display);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const char* mark = "_CORVANE_WM_READY";
    const xcb_atom_t ready = atom(c, mark);
    g_manager = spawn({"openbox", "--sm-disable", "--startup",
                       std::string("xprop -root -f ") + mark + " 32c -set " + mark + " 1"},
                      -1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (!hasProperty(c, screen->root, ready)) {
        if (exited(g_manager)) {
            g_manager = 0;
            fail("openbox did not start");
        }
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        // A change on the root (the mark among them) is a reason to look again.
        if (::poll(&p, 1, std::min(remainingMs(deadline), 500)) < 0 || remainingMs(deadline) == 0)
            fail("openbox did not finish starting (its start-up command marks the display with xprop)");
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
    }
    xcb_disconnect(c);
}

} // namespace

void startDisplayWhenAsked() {
    const char* size = std::getenv("CORVANE_TEST_DISPLAY");
    if (!size || !*size) return;
    const std::string display = startServer(size);
    std::atexit(stopDisplay);
    ::setenv("DISPLAY", display.c_str(), 1);
    startManager(display);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

WindowManagerLate::WindowManagerLate() {
    if (g_manager > 0) ::kill(g_manager, SIGSTOP);
}

WindowManagerLate::~WindowManagerLate() {
    if (g_manager > 0) ::kill(g_manager, SIGCONT);
}

namespace {

class GrabNews : public QAbstractNativeEventFilter {
public:
    int taken = 0;
    int letGo = 0;
    bool keyboardAway = false; // the last news was of a window losing the keyboard

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = e->response_type & ~0x80;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
        const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
        // As the window system sends them only because of the pointer, the toolkit ignores them.
        if (f->detail == XCB_NOTIFY_DETAIL_POINTER) return false;
        if (kind == XCB_FOCUS_OUT && f->mode == XCB_NOTIFY_MODE_GRAB) ++taken;
        if (kind == XCB_FOCUS_IN && f->mode == XCB_NOTIFY_MODE_UNGRAB) ++letGo;
        keyboardAway = kind == XCB_FOCUS_OUT;
        return false;
    }
};

GrabNews& grabNews() {
    static GrabNews* news = [] {
        auto* n = new GrabNews;
        QCoreApplication::instance()->installNativeEventFilter(n);
        return n;
    }();
    return *news;
}

} // namespace

bool grabNewsIn() {
    const GrabNews& news = grabNews();
    return QApplication::activePopupWidget() || news.letGo >= news.taken;
}

bool focusNewsIn() {
    return !grabNews().keyboardAway;
}

bool hasKeyboard(const QWidget* window) {
    if (!window || QApplication::activeWindow() != window || !window->windowHandle()) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return true;
    xcb_connection_t* c = x11->connection();
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool given = r && r->focus == window->windowHandle()->winId();
    std::free(r);
    return given;
}

namespace {

// The window's frame, the window manager's child of the root that holds it.
xcb_window_t frameOf(xcb_connection_t* c, xcb_window_t window) {
    for (;;) {
        xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!r) return XCB_WINDOW_NONE;
        const xcb_window_t parent = r->parent;
        const xcb_window_t root = r->root;
        std::free(r);
        if (parent == root || parent == XCB_WINDOW_NONE) return window;
        window = parent;
    }
}

// The frame's place among the root's children, bottom first; -1 when it is not there.
int placeInStack(xcb_connection_t* c, xcb_window_t window) {
    const xcb_window_t frame = frameOf(c, window);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
    if (!r) return -1;
    const xcb_window_t* children = xcb_query_tree_children(r);
    int place = -1;
    for (int i = 0; i < xcb_query_tree_children_length(r); ++i)
        if (children[i] == frame) place = i;
    std::free(r);
    return place;
}

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

bool stackedAbove(const QWidget* upper, const QWidget* lower) {
    xcb_connection_t* c = qtConnection();
    if (!c || !upper || !lower || !upper->isVisible() || !lower->isVisible()) return false;
    const int u = placeInStack(c, upper->window()->winId());
    const int l = placeInStack(c, lower->window()->winId());
    return u >= 0 && l >= 0 && u > l;
}

double blackShareOnScreen(QWidget* window) {
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    if (shot.isNull() || shot.width() == 0) return 1.0;
    qint64 black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 16) ++black;
    return double(black) / (qint64(shot.width()) * shot.height());
}

struct OtherProgramWindow::Client {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t userTime = XCB_ATOM_NONE;
    xcb_atom_t clock = XCB_ATOM_NONE;
    xcb_atom_t activeAtom = XCB_ATOM_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t requestExtents = XCB_ATOM_NONE;
    xcb_window_t probe = XCB_WINDOW_NONE;
    uint32_t clockTime = 0;
    uint32_t lastKeyTime = 0;
    bool extentsSet = false;
    int keys = 0;

    // The events waiting: a key counted and its time told, as a toolkit tells it.
    void readEvents() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const uint8_t kind = e->response_type & ~0x80;
            if (kind == XCB_KEY_PRESS) {
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(e);
                ++keys;
                tellTime(key->time);
            } else if (kind == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                if (p->window == window && p->atom == clock) clockTime = p->time;
                if (p->window == probe && p->atom == extents) extentsSet = true;
            }
            std::free(e);
        }
    }
    // Told before any other program asks for it: a program that reads the time of the last key
    // from another connection may be served before a request still waiting on this one.
    void tellTime(uint32_t time) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, userTime, XCB_ATOM_CARDINAL, 32, 1, &time);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    // Every event the server made before now is read.
    void catchUp() {
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        readEvents();
    }
    // The server's time now: the time of a property changed on the window.
    uint32_t now() {
        clockTime = 0;
        const uint32_t one = 1;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, clock, XCB_ATOM_CARDINAL, 32, 1, &one);
        xcb_flush(c);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
        while (clockTime == 0 && remainingMs(deadline) > 0) {
            catchUp();
            if (clockTime == 0) {
                pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&p, 1, 50);
            }
        }
        return clockTime;
    }
    // A key's time: later than the key before, as a hand types. The server's clock counts
    // milliseconds, and keys sent within one would all look like the first.
    uint32_t keyTime() {
        uint32_t t = now();
        while (t == lastKeyTime && t != 0)
            t = now();
        return lastKeyTime = t;
    }
    // The window manager's name for the window that has the keyboard.
    xcb_window_t active() {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t a = XCB_WINDOW_NONE;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            a = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
        std::free(r);
        return a;
    }
    // Asks the window manager for the frame of a window it does not manage: its answer comes once
    // it has handled everything it was sent before, a window mapped by another program too.
    bool managerCaughtUp() {
        extentsSet = false;
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = probe;
        ask.type = requestExtents;
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ask));
        xcb_flush(c);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
        while (!extentsSet && remainingMs(deadline) > 0) {
            catchUp();
            if (!extentsSet) {
                pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&p, 1, 50);
            }
        }
        return extentsSet;
    }
    xcb_window_t focus() {
        xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const xcb_window_t f = r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(r);
        return f;
    }
};

OtherProgramWindow::OtherProgramWindow()
    : m_client(std::make_unique<Client>()) {
    Client& k = *m_client;
    k.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(k.c)) fail("another program cannot connect to the display");
    k.screen = xcb_setup_roots_iterator(xcb_get_setup(k.c)).data;
    k.userTime = atom(k.c, "_NET_WM_USER_TIME");
    k.clock = atom(k.c, "_CORVANE_CLOCK");
    k.activeAtom = atom(k.c, "_NET_ACTIVE_WINDOW");
    k.extents = atom(k.c, "_NET_FRAME_EXTENTS");
    k.requestExtents = atom(k.c, "_NET_REQUEST_FRAME_EXTENTS");
    k.window = xcb_generate_id(k.c);
    const uint32_t values[] = {k.screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS |
                                                          XCB_EVENT_MASK_PROPERTY_CHANGE |
                                                          XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(k.c, XCB_COPY_FROM_PARENT, k.window, k.screen->root, 20, 20, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, k.screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "Another program";
    xcb_change_property(k.c, XCB_PROP_MODE_REPLACE, k.window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    // Opened by the user: its time is now, as a toolkit gives a window it maps.
    k.tellTime(k.now());
    // Never mapped: the window manager answering for its frame tells that it has caught up.
    k.probe = xcb_generate_id(k.c);
    const uint32_t probeEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(k.c, XCB_COPY_FROM_PARENT, k.probe, k.screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, k.screen->root_visual, XCB_CW_EVENT_MASK, &probeEvents);
    xcb_map_window(k.c, k.window);
    xcb_flush(k.c);
    // The keyboard is the window's once the window manager names it the active window too: a
    // program that starts meanwhile would take the window named before for the user's.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (!(hasKeyboard() && k.active() == k.window) && remainingMs(deadline) > 0)
        ::usleep(20000);
}

OtherProgramWindow::~OtherProgramWindow() {
    xcb_disconnect(m_client->c);
}

bool OtherProgramWindow::hasKeyboard() {
    m_client->catchUp();
    return m_client->focus() == m_client->window;
}

bool OtherProgramWindow::standsAbove(const QWidget* window) {
    xcb_connection_t* c = qtConnection();
    if (!c || !window || !window->isVisible()) return false;
    const int theirs = placeInStack(c, window->window()->winId());
    const int mine = placeInStack(m_client->c, m_client->window);
    return mine >= 0 && theirs >= 0 && mine > theirs;
}

void OtherProgramWindow::type(int count) {
    Client& k = *m_client;
    // A letter key of every keyboard map (the "a" of the usual ones).
    constexpr uint8_t kLetterKey = 38;
    for (int i = 0; i < count; ++i) {
        const xcb_window_t to = k.focus();
        if (to == XCB_WINDOW_NONE || to == XCB_INPUT_FOCUS_POINTER_ROOT || to == k.screen->root) continue;
        for (const uint8_t kind : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t key{};
            key.response_type = kind;
            key.detail = kLetterKey;
            key.time = kind == XCB_KEY_PRESS ? k.keyTime() : k.lastKeyTime;
            key.root = k.screen->root;
            key.event = to;
            key.same_screen = 1;
            const uint32_t mask =
                kind == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
            xcb_send_event(k.c, 1, to, mask, reinterpret_cast<const char*>(&key));
        }
        xcb_flush(k.c);
        k.catchUp();
    }
}

bool OtherProgramWindow::hasBeenIdle(int ms) {
    const uint32_t now = m_client->now();
    return m_client->lastKeyTime == 0 || now - m_client->lastKeyTime >= uint32_t(ms);
}

bool OtherProgramWindow::windowManagerCaughtUp() {
    return m_client->managerCaughtUp();
}

int OtherProgramWindow::keysGot() {
    m_client->catchUp();
    return m_client->keys;
}

} // namespace testsupport
