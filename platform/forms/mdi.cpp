#include "platform/forms/mdi.h"

#include "platform/forms/keys.h"
#include "platform/forms/openingreads.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>

#include <exception>
#include <utility>

namespace forms {

namespace {

// How far down the widget tree two widgets of one window still share a parent.
int sharedDepth(const QWidget* a, const QWidget* b) {
    int depth = 0;
    for (const QWidget* p = a->parentWidget(); p; p = p->parentWidget())
        if (p->isAncestorOf(b)) {
            for (const QWidget* up = p; up; up = up->parentWidget())
                ++depth;
            break;
        }
    return depth;
}

// The keys the frame owns, wherever the focus is in it.
//
// Alt+F4 closes the main window as its title bar's close does: the window manager takes the key
// only while no list or menu of the program holds the keyboard, and one without that key leaves
// it to the program (the key closed an open list, or did nothing).
//
// The Alt letters typed in a child window. The child windows are no windows of their own, so
// their buttons' letters and the menu bar's would share one shortcut map, each press going to
// another. The menu bar's letter opens its menu, as the user expects of a menu bar; any other
// letter goes to the child's control of that letter (a button, a caption naming a box, a page): of
// several, the ones nearest the focus (Save in the frame being typed into rather than Search
// beside it); several equally near take the keyboard in turn, unpressed.
class FrameKeys : public QObject {
public:
    explicit FrameKeys(MdiWindow* window)
        : QObject(window)
        , m_window(window) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence letter = childLetter(watched, *key);
            if (letter.isEmpty()) return false;
            // A letter of the menu bar's alone is the menu bar's own, as a page's alone is its tab's.
            const auto [target, press] = childTarget(watched, letter);
            if (!target && !pageHas(letter)) return false;
            m_item = menuItem(letter);
            if (!m_item && !target) return false;
            m_target = m_item ? nullptr : target;
            m_press = press;
            // Taken from the shortcuts; done as its key press arrives.
            key->accept();
            m_key = key->key();
            return true;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (closesFrame(watched, *key)) return true;
        if (!m_key) return false;
        const QPointer<QAction> item = std::exchange(m_item, nullptr);
        const QPointer<QWidget> target = std::exchange(m_target, nullptr);
        if (std::exchange(m_key, 0) != key->key()) return false;
        if (item) {
            open(item);
        } else if (auto* label = qobject_cast<QLabel*>(target.data())) {
            if (label->buddy()) label->buddy()->setFocus(Qt::ShortcutFocusReason);
        } else if (auto* button = qobject_cast<QAbstractButton*>(target.data())) {
            if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
            // Its window's waiting reads first, as a click on it reads them.
            if (m_press && readWaitingFor(button)) button->animateClick();
        }
        return true;
    }

private:
    bool closesFrame(QObject* receiver, const QKeyEvent& key) const {
        if (key.key() != Qt::Key_F4 || key.modifiers() != Qt::AltModifier) return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget || windowUnder(widget) != m_window) return false;
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        m_window->close();
        return true;
    }

    // The window a widget is in, through the lists and menus it opened.
    static QWidget* windowUnder(QWidget* widget) {
        QWidget* w = widget->window();
        while (w && w->windowType() == Qt::Popup && w->parentWidget())
            w = w->parentWidget()->window();
        return w;
    }

    // Alt and a letter typed in the active child window, or none.
    QKeySequence childLetter(QObject* receiver, const QKeyEvent& key) const {
        if (!(key.modifiers() & Qt::AltModifier) ||
            (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return {};
        QMdiSubWindow* sub = m_window->area()->activeSubWindow();
        auto* focus = qobject_cast<QWidget*>(receiver);
        if (!sub || !focus || !sub->isAncestorOf(focus)) return {};
        return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    }

    QAction* menuItem(const QKeySequence& letter) const {
        auto* bar = qobject_cast<QMenuBar*>(m_window->menuWidget());
        if (!bar || !bar->isVisible()) return nullptr;
        QAction* item = actionForLetter(bar, letter);
        return item && item->isEnabled() ? item : nullptr;
    }

    // As the menu bar opens a menu by its letter: shown with its first item chosen, or the
    // command run.
    void open(QAction* item) const {
        auto* bar = qobject_cast<QMenuBar*>(m_window->menuWidget());
        if (!bar) return;
        QMenu* menu = item->menu();
        if (!menu) {
            // A command of the bar's own: the waiting reads of the window it acts on first.
            if (!needsNoServer(item)) readWaitingFor(activeChild(m_window->area()));
            item->trigger();
            return;
        }
        bar->setActiveAction(item);
        // Its first item chosen as by the arrow down, which opens no submenu.
        if (menu->isVisible() && !menu->activeAction()) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &down);
        }
    }

    // Whether a page of the active child window's tabs has the letter.
    bool pageHas(const QKeySequence& letter) const {
        QMdiSubWindow* sub = m_window->area()->activeSubWindow();
        for (QTabBar* tabs : sub->findChildren<QTabBar*>())
            if (tabs->isVisible())
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->isTabEnabled(i) && QKeySequence::mnemonic(tabs->tabText(i)) == letter)
                        return true;
        return false;
    }

    std::pair<QWidget*, bool> childTarget(QObject* receiver, const QKeySequence& letter) const {
        QMdiSubWindow* sub = m_window->area()->activeSubWindow();
        auto* focus = static_cast<QWidget*>(receiver);
        QList<QWidget*> found;
        int nearest = -1;
        for (QWidget* w : sub->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled()) continue;
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && l->buddy()->isEnabled())
                text = l->text();
            else
                continue;
            if (QKeySequence::mnemonic(text) != letter) continue;
            const int depth = sharedDepth(w, focus);
            if (depth > nearest) found.clear();
            if (depth >= nearest) {
                nearest = depth;
                found << w;
            }
        }
        if (found.size() <= 1) return {found.value(0), true};
        for (int i = 0; i < found.size(); ++i) {
            auto* l = qobject_cast<QLabel*>(found.at(i));
            if ((l ? l->buddy() : found.at(i))->hasFocus()) return {found.at((i + 1) % found.size()), false};
        }
        return {found.first(), false};
    }

    MdiWindow* m_window;
    QPointer<QAction> m_item;   // the menu bar's item the key being pressed opens
    QPointer<QWidget> m_target; // else the child's control that takes it
    bool m_press = false;
    int m_key = 0;
};

// A title bar presses the button it last saw the pointer over. While a box was up it lost sight
// of the pointer, so a second click on a child's close button after the close question was
// answered Cancel, the pointer not moved, pressed nothing: the pointer is shown to it first.
// A press on the title bar of the child in front takes the focus to its frame: the control that
// had it gets it back, its typing not left (a check of leaving it would come over the close).
class TitleBarPointer : public QObject {
public:
    static void start() {
        static QPointer<TitleBarPointer> watch;
        if (!watch) {
            watch = new TitleBarPointer(qApp);
            qApp->installEventFilter(watch);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (!sub) return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        QMouseEvent move(QEvent::MouseMove, press->position(), press->globalPosition(), Qt::NoButton,
                         Qt::NoButton, press->modifiers());
        QCoreApplication::sendEvent(sub, &move);
        if (QApplication::focusWidget() == sub && sub->widget()) {
            QWidget* had = sub->widget()->focusWidget();
            if (had && had != sub && sub->isAncestorOf(had) && had->isVisible() && had->isEnabled())
                had->setFocus(Qt::ActiveWindowFocusReason);
        }
        return false;
    }

private:
    using QObject::QObject;
};

} // namespace

MdiWindow::MdiWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_area(new QMdiArea(this)) {
    m_area->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_area);
    // A child closed gives the front back to the window it was opened from, not the first opened.
    m_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    new FrameKeys(this);
    TitleBarPointer::start();
    // Ctrl+F4 closes the child window in front, as its close box does, wherever its focus is.
    auto* closeChild = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    closeChild->setContext(Qt::WindowShortcut);
    connect(closeChild, &QShortcut::activated, this, [this] {
        if (QMdiSubWindow* sub = m_area->activeSubWindow()) sub->close();
    });
}

QMdiSubWindow* MdiWindow::addChild(QWidget* form, bool maximised) {
    QMdiSubWindow* sub = m_area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    keepOneSize(sub);
    if (maximised && !oneSize(form))
        sub->showMaximized();
    else
        sub->show();
    // The area maximises a child shown while the active one is maximised.
    if (oneSize(form) && sub->isMaximized()) sub->showNormal();
    return sub;
}

bool oneSize(const QWidget* form) {
    return form && form->minimumSize() == form->maximumSize();
}

void keepOneSize(QMdiSubWindow* frame) {
    QWidget* form = frame ? frame->widget() : nullptr;
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || !oneSize(form) || frame->property("forms_oneSize").toBool()) return;
    frame->setProperty("forms_oneSize", true);
    frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Activated while another is maximised, the area would restore that one and maximise this.
    // Its own handler of the activation reads the option, so it runs between ours: the option is
    // set for this activation only.
    const char* areaHandler = SLOT(_q_deactivateAllWindows());
    if (QObject::disconnect(frame, SIGNAL(aboutToActivate()), area, areaHandler)) {
        QObject::connect(frame, &QMdiSubWindow::aboutToActivate, area,
                         [area] { area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true); });
        QObject::connect(frame, SIGNAL(aboutToActivate()), area, areaHandler);
        QObject::connect(frame, &QMdiSubWindow::aboutToActivate, area,
                         [area] { area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false); });
    }
    // The form's size with the frame around it; the area maximises a new child at once while the
    // active one is maximised, and that frame kept the area's size.
    if (frame->isMaximized()) frame->setWindowState(frame->windowState() & ~Qt::WindowMaximized);
    const int edge = frame->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
    const int title = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    const QSize framed = form->minimumSize() + QSize(2 * edge, title + edge);
    frame->setMinimumSize(framed);
    frame->resize(framed);
}

QList<QWidget*> childForms(const QMdiArea* area) {
    QList<QWidget*> out;
    if (!area) return out;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget()) out << sub->widget();
    return out;
}

QWidget* activeChild(const QMdiArea* area) {
    if (!area) return nullptr;
    QMdiSubWindow* sub = area->activeSubWindow();
    // A freshly shown child is active before the window system says so.
    if (!sub) sub = area->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

QWidget* findChildForm(const QMdiArea* area, const QString& name) {
    for (QWidget* w : childForms(area))
        if (w->objectName() == name) return w;
    return nullptr;
}

QStringList windowList(const QMdiArea* area) {
    QStringList out;
    for (QWidget* w : childForms(area))
        out << w->windowTitle();
    return out;
}

bool callVerb(QObject* form, const char* verb) {
    if (!form) return false;
    const QMetaObject* mo = form->metaObject();
    const QByteArray signature = QByteArray(verb) + QByteArrayLiteral("()");
    const int i = mo->indexOfMethod(QMetaObject::normalizedSignature(signature.constData()).constData());
    if (i < 0) return false;
    return mo->method(i).invoke(form, Qt::DirectConnection);
}

bool callVerbOnActive(const QMdiArea* area, const char* verb) {
    return callVerb(activeChild(area), verb);
}

int callVerbOnAll(const QMdiArea* area, const char* verb, const QStringList& except) {
    int n = 0;
    // A verb may close windows, so walk a guarded copy.
    QList<QPointer<QWidget>> forms;
    for (QWidget* w : childForms(area))
        forms << w;
    // One window's failure does not keep the verb from the others; the first reaches the caller.
    std::exception_ptr first;
    for (const QPointer<QWidget>& w : forms) {
        if (!w || except.contains(w->objectName())) continue;
        try {
            if (callVerb(w, verb)) ++n;
        } catch (const std::exception&) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    return n;
}

void doEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {
int g_hourglass = 0;
}

Hourglass::Hourglass() {
    ++g_hourglass;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
    if (g_hourglass > 0) {
        --g_hourglass;
        QApplication::restoreOverrideCursor();
    }
}

void setHourglass(bool on) {
    if (on) {
        if (g_hourglass == 0) {
            ++g_hourglass;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        return;
    }
    while (g_hourglass > 0) {
        --g_hourglass;
        QApplication::restoreOverrideCursor();
    }
}

bool hourglassShown() {
    return g_hourglass > 0;
}

} // namespace forms
