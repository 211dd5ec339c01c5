#include "corvane/viewerlaunch.h"

#include "platform/forms/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {
QString flagText(bool flag) {
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

QString viewerArgument(const ViewerRequest& r) {
    const QStringList fields{QString::number(r.incidentID).trimmed(),
                             QString::number(r.reportNumber).trimmed(),
                             r.selection.trimmed().isEmpty() ? QStringLiteral("0") : r.selection.trimmed(),
                             r.server + QLatin1Char('/') + r.database,
                             r.userID,
                             QString(),
                             flagText(r.msde),
                             flagText(r.manageAll),
                             flagText(r.timing)};
    return fields.join(QLatin1Char(','));
}

namespace {

// The line after the password from a starter that keeps the pipe open while it runs.
constexpr const char kStays[] = "stays\n";

// Starts the viewer; with keptEnd, the pipe's writing end stays open there for later asks.
bool launch(const QString& program, const ViewerRequest& request, QString* error, int* keptEnd) {
    // The password waits in a pipe that becomes the viewer's standard input; it never
    // touches a disk. A password is far smaller than a pipe's buffer, so writing it all
    // before the viewer runs cannot block.
    // A starter that keeps the pipe says so after the password: the pipe's end is then its end.
    const QByteArray line = request.password.toUtf8() + '\n' + (keptEnd ? QByteArray(kStays) : QByteArray());
    if (line.size() > PIPE_BUF) {
        if (error) *error = QStringLiteral("The password is too long.");
        return false;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const bool written = ::write(ends[1], line.constData(), static_cast<size_t>(line.size())) == line.size();
    if (!written || !keptEnd) ::close(ends[1]);
    if (!written) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(ends[0]);
        return false;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments({viewerArgument(request)});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPasswordOnInput), QStringLiteral("1"));
    environment.remove(QString::fromLatin1(kOwnerWindow));
    if (request.ownerWindow != 0) {
        const QRect& f = request.ownerFrame;
        environment.insert(QString::fromLatin1(kOwnerWindow), QStringLiteral("%1 %2 %3 %4 %5")
                                                                  .arg(request.ownerWindow)
                                                                  .arg(f.x())
                                                                  .arg(f.y())
                                                                  .arg(f.width())
                                                                  .arg(f.height()));
    }
    process.setProcessEnvironment(environment);
    // The process layer opens this name before the viewer runs: the pipe itself, not a file.
    process.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(ends[0]));
    const bool started = process.startDetached();
    ::close(ends[0]);
    if (!started) {
        if (error) *error = process.errorString();
        if (keptEnd) ::close(ends[1]);
        return false;
    }
    if (keptEnd) {
        // A viewer that stopped reading must never hold the starter up.
        ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
        *keptEnd = ends[1];
    }
    return true;
}

// Whether the viewer at the other end of the pipe still reads it, after handing it the line.
bool tell(int end, const QByteArray& line) {
    pollfd p{end, POLLOUT, 0};
    if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    // A viewer that has just ended would otherwise end the starter with SIGPIPE.
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const bool told = ::write(end, line.constData(), static_cast<size_t>(line.size())) == line.size();
    if (!told && errno == EPIPE) {
        const timespec now{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return told;
}

// The viewers started, by their argument, each with the writing end of its pipe.
std::map<QString, int>& startedViewers() {
    static std::map<QString, int> viewers;
    return viewers;
}

} // namespace

bool startViewer(const QString& program, const ViewerRequest& request, QString* error) {
    return launch(program, request, error, nullptr);
}

ViewerShown showViewer(const QString& program, const ViewerRequest& request, QString* error) {
    const QString argument = viewerArgument(request);
    auto& viewers = startedViewers();
    if (const auto it = viewers.find(argument); it != viewers.end()) {
        if (tell(it->second, QByteArrayLiteral("raise\n"))) return ViewerShown::Raised;
        ::close(it->second);
        viewers.erase(it);
    }
    int end = -1;
    if (!launch(program, request, error, &end)) return ViewerShown::Failed;
    viewers[argument] = end;
    return ViewerShown::Started;
}

namespace {
// The password came through the starter's pipe, which stays open for its later asks.
bool g_fromStarter = false;

// The viewer's windows as the starter's: each opens over the window asked from, its boxes stay
// above it (a window of its own, a report's pages, does not), and the starter's "raise" brings
// them all to the front.
class StarterWindows : public QObject {
public:
    StarterWindows(QWindow* owner, const QRect& frame)
        : QObject(qApp)
        , m_owner(owner)
        , m_frame(frame) {
        qApp->installEventFilter(this);
        ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        m_asks = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_asks, &QSocketNotifier::activated, this, [this] { readAsks(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) adopt(static_cast<QWidget*>(watched));
        // A window held over its owner does not count for the application's own last-window
        // rule: the viewer ends here once the last of its windows is closed.
        if (event->type() == QEvent::Close && watched->isWidgetType() &&
            isBox(static_cast<QWidget*>(watched)))
            QTimer::singleShot(0, this, [] {
                const QWidgetList windows = QApplication::topLevelWidgets();
                if (qApp->quitOnLastWindowClosed() &&
                    std::none_of(windows.begin(), windows.end(),
                                 [](const QWidget* w) { return isBox(w) && w->isVisible(); }))
                    qApp->quit();
            });
        return false;
    }

private:
    static bool isBox(const QWidget* w) {
        return w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
    }

    void adopt(QWidget* w) {
        if (!isBox(w)) return;
        const bool first = !m_shown.contains(QPointer<QWidget>(w));
        m_shown.removeAll(QPointer<QWidget>(w));
        m_shown.append(w);
        // A box over another of the viewer's own windows stays with that one; a window of its own
        // (a report's pages) opens over the starter's but is not held there.
        if (w->parentWidget()) return;
        if (QWindow* window = w->windowHandle();
            m_owner && window && !window->transientParent() && !forms::isWindowOfItsOwn(w)) {
            window->setTransientParent(m_owner);
            // The window system holds a window above its owner only when it is a dialog.
            if (window->type() == Qt::Window)
                window->setFlags((window->flags() & ~Qt::WindowType_Mask) | Qt::Dialog |
                                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        }
        // A box's own place is on the viewer's screen of old, its corner over the starter's menus:
        // each opens over the window asked from, and where the user moves it it stays.
        if (!first || !m_frame.isValid()) return;
        QPoint at = m_frame.center() - QPoint(w->width() / 2, w->height() / 2);
        if (const QScreen* screen = QGuiApplication::screenAt(m_frame.center())) {
            const QRect area = screen->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - w->width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - w->height())));
        }
        w->move(at);
    }

    void toFront() {
        QWidget* front = QApplication::activeModalWidget();
        for (int i = static_cast<int>(m_shown.size()) - 1; !front && i >= 0; --i)
            if (m_shown[i] && m_shown[i]->isVisible()) front = m_shown[i];
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!isBox(w) || !w->isVisible() || w == front) continue;
            if (w->isMinimized()) w->showNormal();
            w->raise();
        }
        if (!front) return;
        if (front->isMinimized()) front->showNormal();
        front->raise();
        front->activateWindow();
    }

    void readAsks() {
        char chunk[256];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break; // nothing more for now
            if (n == 0) {
                // Nobody asks any more; a starter that stayed has ended, and its boxes go with it.
                m_asks->setEnabled(false);
                break;
            }
            m_pending.append(chunk, n);
        }
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
            const QByteArray ask = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            if (ask == "raise") toFront();
            if (ask == "stays") m_starterStays = true;
        }
        if (!m_asks->isEnabled() && m_starterStays) closeAll();
    }

    static void closeAll() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        // A box that would not close, or one opened as another closed, ends with the viewer.
        QCoreApplication::exit(0);
    }

    QWindow* m_owner;
    QRect m_frame;
    QSocketNotifier* m_asks = nullptr;
    QByteArray m_pending;
    bool m_starterStays = false;
    QList<QPointer<QWidget>> m_shown;
};
} // namespace

void followStarter() {
    const QList<QByteArray> owner = qgetenv(kOwnerWindow).split(' ');
    qunsetenv(kOwnerWindow);
    if (!g_fromStarter || !qApp) return;
    quintptr id = 0;
    QRect frame;
    if (owner.size() == 5) {
        id = owner[0].toULongLong();
        frame = QRect(owner[1].toInt(), owner[2].toInt(), owner[3].toInt(), owner[4].toInt());
    }
    // Only a window system that knows other programs' windows can hold one as an owner.
    QWindow* window = id != 0 && QGuiApplication::platformName() == QLatin1String("xcb")
                          ? QWindow::fromWinId(static_cast<WId>(id))
                          : nullptr;
    new StarterWindows(window, frame);
}

QString passwordFromStarter() {
    if (!qEnvironmentVariableIsSet(kPasswordOnInput)) return {};
    qunsetenv(kPasswordOnInput);
    // Only a pipe: a file or a terminal in its place is not the starter's hand-over.
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISFIFO(st.st_mode)) return {};
    g_fromStarter = true;
    QByteArray line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
        line.append(c);
    }
    return QString::fromUtf8(line);
}

} // namespace corvane
