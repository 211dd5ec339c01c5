#include "platform/forms/application.h"

#include "platform/forms/lists.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/focusmark.h"
#include "platform/forms/screen.h"
#include "platform/forms/startfocus.h"
#include "platform/forms/textfit.h"
#include "platform/profile/profile.h"
#include "platform/report/error.h"
#include "platform/vb/error.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <QScopeGuard>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>

#include <csignal>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

namespace forms {

namespace {
DebugLogWriter g_writer;
bool g_reporting = false;

// The receiver as the log names it: its object name, else its class.
QString describe(const QObject* receiver) {
    if (!receiver) return QStringLiteral("?");
    const QString name = receiver->objectName();
    return name.isEmpty() ? QString::fromLatin1(receiver->metaObject()->className()) : name;
}
// The window system may give a window the keyboard back while a list or menu of it is open (a
// box closed over it just before the list opened, the window manager late on a busy machine).
// The toolkit lets that news pass while a popup is open and, the popup closed, holds the window
// for one without the keyboard: clicks moved no focus, keys reached no box, and a list's pick was
// taken for a window opening over it. Once the last popup has closed, the window that has the
// keyboard is the active one again.
class ActiveAfterPopups : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
            QMetaObject::invokeMethod(this, &ActiveAfterPopups::catchUp, Qt::QueuedConnection);
        return false;
    }

private:
    static void catchUp() {
        if (QApplication::activePopupWidget() || QApplication::activeWindow()) return;
        const QWindow* keyboard = QGuiApplication::focusWindow();
        if (!keyboard) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == keyboard && w->isVisible() && w->windowType() != Qt::Popup) {
                QApplication::setActiveWindow(w);
                return;
            }
    }
};

void keepActiveWindowAfterPopups() {
    static QPointer<ActiveAfterPopups> filter;
    if (filter || !QCoreApplication::instance()) return;
    filter = new ActiveAfterPopups(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

// A locked box still shows what it holds (a crew member's request number, the rate a class
// gives): its letters grey but dark enough to read on the light grey the programs put behind
// locked boxes, where the style's own grey is the grey of the box.
void readableGreyedText() {
    QPalette palette = QApplication::palette();
    const QColor greyed(0x60, 0x60, 0x60);
    palette.setColor(QPalette::Disabled, QPalette::Text, greyed);
    QApplication::setPalette(palette);
}

// A window closed while it had the keyboard gives it back to the window it was opened over. The
// window manager does so itself, but not when a box answered just before asked for the keyboard
// for the closing window: then no window had it, and every key went nowhere until a click.
class KeysBackToOpener : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide || !watched->isWidgetType()) return false;
        auto* closing = static_cast<QWidget*>(watched);
        if (!closing->isWindow() || closing->windowType() == Qt::Popup ||
            closing->windowType() == Qt::ToolTip || !closing->parentWidget())
            return false;
        const QWidget* active = QApplication::activeWindow();
        if (active && active != closing) return false;
        QPointer<QWidget> opener = closing->parentWidget()->window();
        QMetaObject::invokeMethod(
            this,
            [opener] {
                if (!opener || !opener->isVisible() || QApplication::activePopupWidget()) return;
                const QWidget* now = QApplication::activeWindow();
                if (now && now->isVisible()) return;
                // A modal window still open over it takes the keyboard instead.
                QWidget* modal = QApplication::activeModalWidget();
                QWidget* to = modal && modal->isVisible() ? modal : opener.data();
                QApplication::setActiveWindow(to);
                to->activateWindow();
            },
            Qt::QueuedConnection);
        return false;
    }
};

void giveKeysBackToOpener() {
    static QPointer<KeysBackToOpener> filter;
    if (filter || !QCoreApplication::instance()) return;
    filter = new KeysBackToOpener(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace

void setDebugLogWriter(DebugLogWriter writer) {
    g_writer = std::move(writer);
}

void debugLog(const QString& line) {
    if (g_writer)
        g_writer(line);
    else
        qWarning("%s", qPrintable(line));
}

void showSettingsProblems(const QString& programName) {
    profile::setProblemHandler([programName](const QString&, const profile::Error& error) {
        debugLog(QStringLiteral("settings file problem: ") + error.message);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        const QString text = error.message + QStringLiteral("\r\n\r\n") + programName +
                             QStringLiteral(" goes on without the settings it cannot read or keep there.");
        const auto show = [text, programName] { msgBox(text, Buttons::OK, Icon::Exclamation, programName); };
        if (QThread::currentThread() == app->thread())
            show();
        else
            QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    });
}

void markWindowOfItsOwn(QWidget* window) {
    window->setProperty("corvaneWindowOfItsOwn", true);
}

bool isWindowOfItsOwn(const QWidget* window) {
    return window->property("corvaneWindowOfItsOwn").toBool();
}

void prepareApplication() {
    useFormFont();
    keepWindowsOnScreen();
    tabLeavesOpenLists();
    showKeyboardFocus();
    readableGreyedText();
    keepActiveWindowAfterPopups();
    showLongTextsFromTheirStart();
    giveKeysBackToOpener();
}

bool closeWindowsForSessionEnd() {
    // Main windows last: their closing closes what they own and writes their settings.
    QList<QPointer<QWidget>> others, mains;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        (qobject_cast<QMainWindow*>(w) ? mains : others) << w;
    }
    for (const QPointer<QWidget>& w : others + mains)
        if (w && w->isVisible() && !w->close()) return false;
    return true;
}

namespace {

// SIGTERM reaches the event loop through this pair: a handler may only write.
int g_termPipe[2] = {-1, -1};
bool g_inMainLoop = false;
bool g_ended = false;

void onTerm(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_termPipe[1], &byte, 1);
}

void watchSessionEnd(QApplication* app) {
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager& manager) {
        if (manager.allowsInteraction()) {
            const bool closed = closeWindowsForSessionEnd();
            manager.release();
            if (!closed) manager.cancel();
        }
    });
    if (g_termPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_termPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [app] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_termPipe[0], &byte, 1);
        if (!closeWindowsForSessionEnd()) return;
        g_ended = true;
        if (g_inMainLoop) {
            app->quit();
            return;
        }
        // Still starting (a server box, a message before the main window): quit() waits for a
        // main loop that has not run. This ends every box's own loop now and any opened after.
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onTerm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

Application::Application(int& argc, char** argv, const QString& name)
    : QApplication(argc, argv) {
    setApplicationName(name);
    showSettingsProblems(name);
    prepareApplication();
    watchSessionEnd(this);
    noteKeyboardAtStart();
}

bool sessionEnded() {
    return g_ended;
}

int Application::exec() {
    // Ended during the start: the main window the start went on to open is not for anyone.
    if (g_ended) return 0;
    g_inMainLoop = true;
    const auto out = qScopeGuard([] { g_inMainLoop = false; });
    return QApplication::exec();
}

namespace {

// The error the handler let out, as its box shows it.
QString caughtText() {
    int number = 0;
    QString description;
    try {
        throw;
    } catch (const vb::Error& e) {
        number = e.number();
        description = e.description();
    } catch (const report::Error& e) {
        number = e.number();
        description = e.description();
    } catch (const std::exception& e) {
        description = QString::fromUtf8(e.what());
    }
    return QStringLiteral("Error: ") + QString::number(number) + QStringLiteral(": ") + description;
}

void report(const QString& where, const QString& text) {
    debugLog(QStringLiteral("unhandled in ") + where + QStringLiteral(": ") + text);
    if (!g_reporting) {
        g_reporting = true;
        const auto done = qScopeGuard([] { g_reporting = false; });
        msgBox(text, Buttons::OK, Icon::Critical, QCoreApplication::applicationName());
    }
}

} // namespace

bool runReported(const std::function<void()>& work, const QString& where) {
    QString text;
    try {
        work();
        return true;
    } catch (const std::exception&) {
        text = caughtText();
    }
    report(where, text);
    return false;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // The handler's error is caught here and not further in: past this point it would leave
    // the event loop and end the program.
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception&) {
        text = caughtText();
    }
    report(describe(receiver), text);
    return false;
}

} // namespace forms
