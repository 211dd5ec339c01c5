/*
 * Runs one mouse drag at a time between controls and keeps each control's drag settings on the
 * control itself. beginDrag creates a DragTracker, held in g_drag, which filters the application's
 * events and turns pointer moves into Enter, Over and Leave calls. A release, endDrag, cancelDrag
 * or the loss of the source all end in DragTracker::drop, which closes the drag before it calls
 * the target's drop handler. Handlers and the automatic starter are child objects of their
 * control, found by searching its children.
 */
#include "platform/forms/dragdrop.h"

#include "platform/forms/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace forms {

namespace {

const char* const kDragModeProperty = "forms_dragMode";
const char* const kDragIconProperty = "forms_dragIcon";

// The drag handlers of one control, kept as its child so they go with it.
class DragHooks : public QObject {
public:
    explicit DragHooks(QWidget* owner)
        : QObject(owner) {}
    DragDropHandler drop;
    DragOverHandler over;
};

// Looks at direct children alone, so a child control's handlers are not taken for this one's. The
// hooks class has no Q_OBJECT, hence dynamic_cast rather than qobject_cast.
DragHooks* hooksOf(const QWidget* w) {
    for (QObject* c : w->children())
        if (auto* h = dynamic_cast<DragHooks*>(c)) return h;
    return nullptr;
}

DragHooks* ensureHooks(QWidget* w) {
    DragHooks* h = hooksOf(w);
    return h ? h : new DragHooks(w);
}

// The control with drag handlers under a screen point: the widget there or its nearest
// ancestor that has them.
QWidget* targetAt(const QPoint& global) {
    for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget()) {
        if (hooksOf(w)) return w;
        // A dialog's parentWidget can be another window. Without this stop, a point over the
        // dialog would reach handlers in the window that owns it.
        if (w->isWindow()) break;
    }
    return nullptr;
}

// Maps to the target's own pixels first and converts afterwards, so (0, 0) is the target's top
// left corner wherever it stands on the screen.
QPointF twipsIn(const QWidget* target, const QPoint& global) {
    const QPoint p = target->mapFromGlobal(global);
    return {static_cast<double>(pixelsToTwipsX(p.x(), target)),
            static_cast<double>(pixelsToTwipsY(p.y(), target))};
}

// The one drag under way: watches every mouse and key event of the application until the
// drop, so the control pressed keeps none of them for itself.
class DragTracker : public QObject {
public:
    DragTracker(QWidget* source, const QVariant& data)
        : QObject(qApp) {
        m_drag.source = source;
        m_drag.data = data;
        // Gives endDrag and cancelDrag a valid point even when no mouse move has arrived yet.
        m_last = QCursor::pos();
        const QVariant icon = source->property(kDragIconProperty);
        QApplication::setOverrideCursor(icon.isValid() ? icon.value<QCursor>() : source->cursor());
        qApp->installEventFilter(this);
        // A source deleted in mid-drag cancels it, so the event filter and the override cursor do
        // not outlive it.
        connect(source, &QObject::destroyed, this, [this] { drop(m_last, true); });
    }
    ~DragTracker() override { finish(); }

    const Drag& drag() const { return m_drag; }

    void move(const QPoint& global) {
        // Set before the old target is left, so its Leave carries the new point, which may lie
        // outside that target (a negative x, for instance).
        m_last = global;
        QWidget* t = targetAt(global);
        if (t != m_over) {
            leaveCurrent();
            m_over = t;
            if (t) notifyOver(t, global, DragState::Enter);
        } else if (t) {
            notifyOver(t, global, DragState::Over);
        }
    }

    // Ends the drag and hands it to the target under the point (none for a cancel).
    void drop(const QPoint& global, bool cancelled) {
        if (m_done) return;
        QWidget* t = cancelled ? nullptr : targetAt(global);
        // A target that takes the drop gets no Leave first; a control left behind, or any control
        // on a cancel, does.
        if (cancelled || (m_over && m_over != t)) leaveCurrent();
        const Drag drag = m_drag;
        // Closed before the handler runs, so inside it isDragging is false and a new drag may
        // begin. Deletion is deferred because drop can be running inside this object's own
        // eventFilter.
        finish();
        deleteLater();
        if (!t || !drag.source) return;
        if (DragHooks* h = hooksOf(t); h && h->drop) {
            const QPointF p = twipsIn(t, global);
            h->drop(drag, p.x(), p.y());
        }
    }

    QPoint lastPoint() const { return m_last; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Widgets only: the window passes each event on to the widget under the pointer or
        // holding the mouse, and keeps its own bookkeeping of the buttons.
        if (m_done || !watched->isWidgetType()) return false;
        switch (event->type()) {
        case QEvent::MouseMove:
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            // Whichever button is released drops the drag, not just the one that started it.
            drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), false);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                drop(m_last, true);
                return true;
            }
            // Keys other than Escape still reach the focused widget.
            return false;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    void notifyOver(QWidget* t, const QPoint& global, DragState state) {
        if (DragHooks* h = hooksOf(t); h && h->over) {
            const QPointF p = twipsIn(t, global);
            h->over(m_drag, p.x(), p.y(), state);
        }
    }
    void leaveCurrent() {
        QPointer<QWidget> left = m_over;
        // Cleared before the handler is called, so a handler that cancels the drag does not get a
        // second Leave.
        m_over = nullptr;
        if (left) notifyOver(left, m_last, DragState::Leave);
    }
    void finish();

    Drag m_drag;
    QPointer<QWidget> m_over;
    QPoint m_last;
    bool m_done = false;
};

QPointer<DragTracker> g_drag;

// Runs its body once, though both drop and the destructor call it: the override cursor is a stack,
// and a second restore would pop someone else's cursor.
void DragTracker::finish() {
    if (m_done) return;
    m_done = true;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    if (g_drag == this) g_drag = nullptr;
}

// Starts a drag of its control when the left button goes down on it.
class AutoDragStarter : public QObject {
public:
    explicit AutoDragStarter(QWidget* owner)
        : QObject(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && watched == parent()) {
            beginDrag(static_cast<QWidget*>(watched));
            // Swallows the press, so the control itself does not act on it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

AutoDragStarter* starterOf(const QWidget* w) {
    for (QObject* c : w->children())
        if (auto* s = dynamic_cast<AutoDragStarter*>(c)) return s;
    return nullptr;
}

} // namespace

// Setting the same mode twice changes nothing: an existing starter is found and kept, so one press
// cannot start two drags.
void setDragMode(QWidget* control, DragMode mode) {
    control->setProperty(kDragModeProperty, static_cast<int>(mode));
    AutoDragStarter* s = starterOf(control);
    if (mode == DragMode::Automatic && !s) {
        control->installEventFilter(new AutoDragStarter(control));
    } else if (mode == DragMode::Manual && s) {
        control->removeEventFilter(s);
        delete s;
    }
}

// A control never given a mode has no such property; its toInt is 0, which reads as Manual.
DragMode dragMode(const QWidget* control) {
    return control->property(kDragModeProperty).toInt() == static_cast<int>(DragMode::Automatic)
               ? DragMode::Automatic
               : DragMode::Manual;
}

void setDragIcon(QWidget* control, const QCursor& icon) {
    control->setProperty(kDragIconProperty, QVariant::fromValue(icon));
}

// The old drag gets its Leave and gives back its cursor before the new one sets its own. A null
// source just cancels the drag under way.
void beginDrag(QWidget* source, const QVariant& data) {
    if (g_drag) g_drag->drop(g_drag->lastPoint(), true);
    if (source) g_drag = new DragTracker(source, data);
}

void endDrag() {
    if (g_drag) g_drag->drop(g_drag->lastPoint(), false);
}

void cancelDrag() {
    if (g_drag) g_drag->drop(g_drag->lastPoint(), true);
}

bool isDragging() {
    return !g_drag.isNull();
}

Drag currentDrag() {
    return g_drag ? g_drag->drag() : Drag{};
}

// Replaces an earlier drop handler and leaves the over handler alone. A control with either one
// counts as a target and hides its ancestors' handlers.
void onDragDrop(QWidget* target, DragDropHandler handler) {
    ensureHooks(target)->drop = std::move(handler);
}

void onDragOver(QWidget* target, DragOverHandler handler) {
    ensureHooks(target)->over = std::move(handler);
}

} // namespace forms
