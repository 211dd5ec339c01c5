#include "platform/forms/screen.h"

#include "platform/forms/textfit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace forms {

namespace {

// Frame widths of a top-level window. Before the window manager has framed it they are not
// known, and the title bar is allowed for by the style's height of one.
QMargins frameMargins(const QWidget* window) {
    if (window->windowFlags() & Qt::FramelessWindowHint) return {};
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins m = handle->frameMargins();
        if (!m.isNull()) return m;
    }
    return {0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0};
}

// How much more room a child window's contents need than they have: a strip laid out to the
// window's width whose controls, placed from a wider design, reach past it.
QSize contentsShortfall(const QMdiSubWindow* sub) {
    const QWidget* content = sub->widget();
    if (!content) return {};
    // The room the frame gives its contents; the contents may not be laid out to it yet.
    const QSize room = sub->contentsRect().size();
    QRect extent(QPoint(0, 0), room);
    for (const QWidget* c : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isHidden() || c->isWindow() || isScrolledCanvas(c)) continue;
        const QRect inner = c->childrenRect();
        if (!inner.isEmpty()) extent |= inner.translated(c->pos());
    }
    return {std::max(0, extent.right() + 1 - room.width()), std::max(0, extent.bottom() + 1 - room.height())};
}

bool placedByUser(const QWidget* w) {
    return w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
}

class OnScreenFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) keepOnScreen(w);
        }
        return false;
    }
};

} // namespace

// The width a window needs for its title to show whole in the title bar, as message boxes
// are widened: the window manager's title font is not known, so the application's font a size
// larger and bold, with room for the title bar's icon and buttons.
int titleBarWidth(const QString& title) {
    if (title.isEmpty()) return 0;
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 140;
}

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    if (window && window->parentWidget() && window->parentWidget()->window()->isVisible())
        screen = window->parentWidget()->window()->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect fitInto(const QRect& rect, const QRect& area) {
    if (!area.isValid()) return rect;
    QRect r(rect.topLeft(),
            QSize(std::min(rect.width(), area.width()), std::min(rect.height(), area.height())));
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

void keepOnScreen(QWidget* window) {
    if (!window || placedByUser(window)) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        QMdiArea* area = sub->mdiArea();
        // An area not laid out yet has no size to fit into.
        if (!area || !area->isVisible() || area->viewport()->width() < 100 ||
            area->viewport()->height() < 100)
            return;
        // A child window is not held to what its contents need, as a top-level window is: one
        // placed smaller (by saved settings) would squeeze or cut its controls; it opens wide
        // enough for them, within the area.
        const QRect grown(sub->pos(),
                          (sub->size() + contentsShortfall(sub)).expandedTo(sub->minimumSizeHint()));
        const QRect fitted = fitInto(grown, area->viewport()->rect());
        if (fitted != sub->geometry()) sub->setGeometry(fitted);
        return;
    }
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || type == Qt::SubWindow) return;
    const QMargins m = frameMargins(window);
    // The window manager cuts a title wider than its dialog ("Server an...tabase Selection"). A
    // dialog of fixed size is fixed against the user's dragging, not held narrower than its title.
    if (type == Qt::Dialog) {
        const int room = availableArea(window).width() - m.left() - m.right();
        const int wanted = std::min(titleBarWidth(window->windowTitle()), room);
        if (const int growth = wanted - window->width(); growth > 0) {
            if (window->minimumWidth() == window->maximumWidth())
                window->setFixedWidth(wanted);
            else
                window->resize(wanted, window->height());
            // Still centred where its placement put it.
            if (window->testAttribute(Qt::WA_Moved)) window->move(window->x() - growth / 2, window->y());
        }
    }
    // A window never placed by code is placed after this: a dialog over its parent as it shows,
    // any other by the window manager. Moving it here would pin it to the area's top left;
    // only a size larger than the area is its own to mend.
    if (!window->testAttribute(Qt::WA_Moved)) {
        const QSize room = availableArea(window).marginsRemoved(m).size();
        if (room.isValid() && (window->width() > room.width() || window->height() > room.height()))
            window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
        return;
    }
    const QRect frame = window->geometry().marginsAdded(m);
    const QRect fitted = fitInto(frame, availableArea(window));
    if (fitted == frame) return;
    const QRect inner = fitted.marginsRemoved(m);
    // A window that cannot shrink keeps its least size; it still opens from the area's top left.
    window->setGeometry(QRect(inner.topLeft(), inner.size().expandedTo(window->minimumSize())));
}

void keepWindowsOnScreen() {
    static OnScreenFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new OnScreenFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace forms
