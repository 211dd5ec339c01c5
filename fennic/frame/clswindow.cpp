#include "fennic/frame/clswindow.h"

#include "fennic/frame/basfennic.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <utility>

namespace fennic {

namespace {

const QString kWindows = QStringLiteral("WINDOWS");

std::map<QString, clsWindow::Factory>& factories() {
    static std::map<QString, clsWindow::Factory> f;
    return f;
}

// The frame that carries the window's placement: its sub-window inside the area, or itself.
QWidget* frameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

// Closing the window records its placement, whichever way it is closed. A window in a frame of
// the area that closes itself (its Exit, Esc) closes the frame too, as the frame's own × would:
// an empty frame would stay in the window list. Only the active frame's window takes the
// activation, so the status line names the window the user is in.
class CloseWatch : public QObject {
public:
    CloseWatch(QWidget* window, QObject* parent)
        : QObject(parent)
        , m_window(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window) return QObject::eventFilter(watched, event);
        // A box over the window takes the activation and gives it back: the window never left, so
        // it does not take it as coming back (it would read its lists again, on a lost link a
        // second box).
        if (event->type() == QEvent::WindowDeactivate)
            m_underBox = QApplication::activeModalWidget() != nullptr;
        if (event->type() == QEvent::WindowActivate) {
            auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
            // The main window hands its activation on to its child windows, whose own watches
            // decide: kept from them, each would take its next real activation as the box's.
            if (std::exchange(m_underBox, false) && sub) return true;
            // The main window's activation reaches every child window: only the active one counts.
            if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub) return true;
        }
        if (event->type() != QEvent::Close || m_inside) return QObject::eventFilter(watched, event);
        if (m_closed) {
            // The frame closing after its window closed itself: that close has run already.
            event->accept();
            return true;
        }
        // The window's own close handler first: it may refuse (a question answered Cancel), and a
        // question it asks runs its own event loop, so only its answer tells whether it closes.
        m_inside = true;
        QCoreApplication::sendEvent(m_window, event);
        m_inside = false;
        if (!m_window || !event->isAccepted()) return true;
        clsWindow::instance().HideWindow(m_window);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget())) {
            // Run by the frame: a window closed with delete may be gone first, its frame still shown.
            QMetaObject::invokeMethod(
                sub,
                [watch = QPointer<CloseWatch>(this), window = m_window,
                 frame = QPointer<QMdiSubWindow>(sub)] {
                    if (!frame || !frame->isVisible() || (window && window->isVisible())) return;
                    if (watch) watch->m_closed = true;
                    frame->close();
                },
                Qt::QueuedConnection);
        }
        return true;
    }

private:
    QPointer<QWidget> m_window;
    bool m_closed = false;
    bool m_inside = false;
    bool m_underBox = false; // deactivated by a box opening over it
};

} // namespace

std::optional<Placement> ParsePlacement(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 5) return std::nullopt;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        const int n = parts[i].trimmed().toInt(&ok);
        if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
            return std::nullopt;
        v[i] = n;
    }
    return Placement{v[0], v[1], v[2], v[3], v[4]};
}

QString PlacementText(const Placement& p) {
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(std::max(0, p.top))
        .arg(std::max(0, p.left))
        .arg(p.height)
        .arg(p.width)
        .arg(p.state);
}

clsWindow& clsWindow::instance() {
    static clsWindow w;
    return w;
}

void clsWindow::RegisterWindow(const QString& tag, Factory factory) {
    factories()[tag] = std::move(factory);
}

void clsWindow::UnregisterWindow(const QString& tag) {
    factories().erase(tag);
}

bool clsWindow::IsRegistered(const QString& tag) {
    return factories().count(tag) > 0;
}

QStringList clsWindow::RegisteredTags() {
    QStringList out;
    for (const auto& [tag, factory] : factories())
        out << tag;
    return out;
}

QWidget* clsWindow::OpenWindow(const QString& tag) const {
    auto it = m_open.find(tag);
    return it == m_open.end() ? nullptr : it->second.data();
}

QList<QWidget*> clsWindow::OpenWindows() const {
    QList<QWidget*> out;
    for (const auto& [tag, w] : m_open)
        if (w) out << w.data();
    return out;
}

void clsWindow::SetArea(QMdiArea* area) {
    if (m_area) QObject::disconnect(m_area, &QMdiArea::subWindowActivated, nullptr, nullptr);
    m_area = area;
    if (!area) return;
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [area](QMdiSubWindow* sub) {
        // The last window closed: the line names none, as no window's activation will follow.
        if (!sub) {
            const QList<QMdiSubWindow*> left = area->subWindowList();
            if (std::none_of(left.begin(), left.end(), [](QMdiSubWindow* s) { return s->isVisible(); }))
                SetStatus(ConnectionStatus());
            return;
        }
        // Moving between child windows activates no top-level window, so no window hears of it.
        if (!sub->widget() || !sub->isActiveWindow()) return;
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(sub->widget(), &activate);
    });
}

void clsWindow::Reset() {
    m_open.clear();
    m_area = nullptr;
    m_icon = QIcon();
}

QWidget* clsWindow::ShowTag(const QString& tag) {
    if (QWidget* open = OpenWindow(tag)) {
        ShowWindow(open);
        return open;
    }
    auto it = factories().find(tag);
    if (it == factories().end()) return nullptr;
    const forms::FailedReads reads;
    QWidget* w = it->second();
    if (!w) return nullptr;
    // A window whose opening reads failed (a lost link, a refusal of the server) would stand on
    // rows it could not read as if there were none: its box said why, and the next choice of it
    // reads them.
    if (reads.failed()) {
        delete w;
        return nullptr;
    }
    forms::setTag(w, tag);
    ShowWindow(w); // some read as they are first shown
    if (reads.failed()) {
        QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        m_open.erase(tag);
        (frame ? frame : w)->hide();
        (frame ? frame : w)->deleteLater();
        return nullptr;
    }
    return w;
}

namespace {

// The keyboard goes to the box the window chose (its first, or the one last used), as a window
// opened from the menu takes the typing at once; the window itself takes no keys.
void takeKeyboard(QWidget* window) {
    auto usable = [window](QWidget* w) {
        return w && w != window && window->isAncestorOf(w) && w->isVisible() && w->isEnabled();
    };
    QWidget* target = window->focusWidget();
    if (!usable(target)) {
        target = nullptr;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (usable(w) && (w->focusPolicy() & Qt::TabFocus)) {
                target = w;
                break;
            }
    }
    (target ? target : window)->setFocus();
}

} // namespace

void clsWindow::ShowWindow(QWidget* window) {
    if (!window) return;
    const QString tag = forms::tag(window);
    if (QWidget* open = OpenWindow(tag); open && open != window) {
        // The other window of a shared tag: shown, its placement not read.
        if (m_area && !qobject_cast<QMdiSubWindow*>(window->parentWidget())) m_area->addSubWindow(window);
        window->installEventFilter(new CloseWatch(window, window));
        window->show();
        takeKeyboard(window);
        return;
    }
    if (OpenWindow(tag) != window) {
        m_open[tag] = window;
        if (!m_icon.isNull()) window->setWindowIcon(m_icon);
        const bool isMain = window->isWindow() && !m_area.isNull() && window == m_area->window();
        if (m_area && !isMain && !qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            window->setAttribute(Qt::WA_DeleteOnClose);
            const QSize designed = window->size();
            QMdiSubWindow* sub = m_area->addSubWindow(window);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            // The window's designed size, with the frame around it. The area maximises a new
            // child at once while the active one is maximised: that frame keeps the area's size.
            const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
            const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
            if (!sub->isMaximized()) sub->resize(designed + QSize(2 * frame, title + frame));
            // The frame holds the window's least size; smaller, the area scrolls to it.
            sub->setMinimumSize(window->minimumSize() + QSize(2 * frame, title + frame));
            forms::keepOneSize(sub);
        }
        window->installEventFilter(new CloseWatch(window, window));
        restorePlacement(window);
    }
    QWidget* frame = frameOf(window);
    if (!frame->isVisible()) {
        if (frame->windowState() & Qt::WindowMaximized)
            frame->showMaximized();
        else
            frame->show();
    }
    window->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && m_area) {
        m_area->setActiveSubWindow(sub);
        if (forms::oneSize(window) && sub->isMaximized()) sub->showNormal();
    }
    // The main window stands where it opened: a raise would put it over the window of another
    // program the user types in while it starts.
    if (m_area.isNull() || window != m_area->window()) frame->raise();
    takeKeyboard(window);
}

void clsWindow::restorePlacement(QWidget* window) {
    const std::optional<Placement> p = ParsePlacement(Settings().GetString(kWindows, forms::tag(window)));
    QWidget* frame = frameOf(window);
    // A window that is maximised already (by design, or as the area shows a new child while
    // another is maximised) keeps that state.
    bool maximised = frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && m_area) {
        const QMdiSubWindow* active = m_area->activeSubWindow();
        if (active && active != sub && active->isMaximized() && !forms::oneSize(window)) {
            frame->setWindowState(Qt::WindowMaximized);
            maximised = true;
        }
    }
    if (!p || maximised) return;
    const QRect kept = forms::twipsToPixels(QRect(p->left, p->top, p->width, p->height));
    // A window of one size keeps it: an earlier build kept the area's size and the maximised
    // state of one it had maximised.
    if (forms::oneSize(window)) {
        frame->move(kept.topLeft());
        if (p->state == 1) frame->setWindowState(Qt::WindowMinimized);
        return;
    }
    frame->setGeometry(kept);
    if (p->state == 2)
        frame->setWindowState(Qt::WindowMaximized);
    else if (p->state == 1)
        frame->setWindowState(Qt::WindowMinimized);
}

void clsWindow::ShowWindowModal(QDialog* window) {
    if (!window) return;
    if (!m_icon.isNull()) window->setWindowIcon(m_icon);
    window->exec();
}

void clsWindow::HideWindow(QWidget* window) {
    if (!window) return;
    const QString tag = forms::tag(window);
    QWidget* frame = frameOf(window);
    Placement p;
    const Qt::WindowStates s = frame->windowState();
    p.state = s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0;
    const QRect g = forms::pixelsToTwips(frame->geometry());
    p.top = g.y();
    p.left = g.x();
    p.height = g.height();
    p.width = g.width();
    Settings().WriteString(kWindows, tag, PlacementText(p));
    auto it = m_open.find(tag);
    if (it != m_open.end()) m_open.erase(it);
}

} // namespace fennic
