#include "platform/forms/openingreads.h"

#include "platform/ado/connection.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/keys.h"
#include "platform/forms/lists.h"
#include "platform/forms/useraction.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QShortcutEvent>
#include <QTabBar>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace forms {

bool asksServer(const QWidget* target, const QEvent* event) {
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::KeyPress) return false;
    const QWidget* control = target;
    for (; control; control = control->isWindow() ? nullptr : control->parentWidget()) {
        // A scroll bar only moves what is shown.
        if (qobject_cast<const QScrollBar*>(control)) return false;
        if (qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QComboBox*>(control) ||
            qobject_cast<const QAbstractItemView*>(control) || qobject_cast<const QTabBar*>(control))
            break;
    }
    const auto* key = press ? nullptr : static_cast<const QKeyEvent*>(event);
    if (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) return true;
    if (!control) return false;
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
        // A list box opened or typed into picks among the rows it holds; only rows that could not
        // be read are asked for.
        if (!listMarkedUnread(list)) return false;
        if (press) return true;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F4:
            return true;
        default:
            return !key->text().isEmpty() && key->text().at(0).isPrint();
        }
    }
    if (press) return true;
    if (qobject_cast<const QAbstractButton*>(control)) return key->key() == Qt::Key_Space;
    // Another row or page chosen by the keys.
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return qobject_cast<const QAbstractItemView*>(control) || qobject_cast<const QTabBar*>(control);
    default:
        return false;
    }
}

OpeningReads::OpeningReads(QWidget* window)
    : QObject(window)
    , m_window(window) {}

OpeningReads::~OpeningReads() {
    watch(false);
}

void OpeningReads::add(std::function<void()> read, QComboBox* list) {
    m_reads.push_back({std::move(read), list});
}

bool OpeningReads::done() const {
    for (const Read& r : m_reads)
        if (!r.done) return false;
    return true;
}

void OpeningReads::markUnread(size_t from) {
    bool window = false;
    for (size_t j = from; j < m_reads.size(); ++j) {
        if (m_reads[j].done) continue;
        if (m_reads[j].list)
            markListUnread(m_reads[j].list, true);
        else
            window = true;
    }
    if (window) markListsUnread(m_window, true);
    watch(true);
}

bool OpeningReads::read() {
    m_reading = true;
    for (size_t i = 0; i < m_reads.size(); ++i) {
        Read& r = m_reads[i];
        if (r.done) continue;
        const quint64 failures = ado::serverFailures();
        try {
            r.read();
        } catch (...) {
            m_reading = false;
            markUnread(i);
            throw;
        }
        if (ado::serverFailures() != failures) {
            m_reading = false;
            markUnread(i);
            return false;
        }
        r.done = true;
        if (r.list) markListUnread(r.list, false);
    }
    m_reading = false;
    markListsUnread(m_window, false);
    watch(false);
    return true;
}

bool OpeningReads::readAtPress() {
    std::optional<WindowState> shown;
    if (m_keepShown) shown.emplace(m_window);
    bool read = false;
    const QString where = m_window->objectName();
    runReported(
        [&] {
            runTellingFailure(
                [&] {
                    // Put back before a box says why, so that it stands over what the user had.
                    const auto putBack = qScopeGuard([&] {
                        if (shown) shown->putBack();
                    });
                    try {
                        read = this->read();
                    } catch (const ReadFailed&) {
                        read = false;
                    }
                },
                where);
        },
        where);
    return read;
}

namespace {

// The reads that wait for a press, watched by one filter installed as the application starts:
// a program's own watch of the press, installed with its windows, runs first (the time-recording
// program opens its lost connection again there).
std::vector<QPointer<OpeningReads>>& waitingReads() {
    static std::vector<QPointer<OpeningReads>> all;
    return all;
}

// The window a menu item or a shortcut acts on: the active window inside the frame, else the
// window with the keyboard.
QWidget* commandWindow(QWidget* window) {
    if (!window) return nullptr;
    window = window->window();
    for (QMdiArea* area : window->findChildren<QMdiArea*>())
        if (QMdiSubWindow* sub = area->activeSubWindow(); sub && sub->widget()) return sub->widget();
    return window;
}

bool waitsFor(const OpeningReads* reads, const QWidget* control) {
    if (!reads || reads->done()) return false;
    const QWidget* readsWindow = reads->window();
    return readsWindow->isVisible() && (readsWindow == control || readsWindow->isAncestorOf(control) ||
                                        control->isAncestorOf(readsWindow));
}

// The command of an open menu, or of the menu bar itself, that this press chooses, if any, and
// that may act on a window's rows: one that opens a menu, or one marked so, needs no read.
template <class Menu> QAction* chosenCommand(Menu* menu, const QEvent* event) {
    constexpr bool inMenu = std::is_same_v<Menu, QMenu>;
    QAction* chosen = nullptr;
    if (event->type() == QEvent::MouseButtonRelease) {
        chosen = menu->actionAt(static_cast<const QMouseEvent*>(event)->position().toPoint());
        // A menu's item is chosen only where the press left it highlighted.
        if (inMenu && chosen != menu->activeAction()) chosen = nullptr;
    } else if (event->type() == QEvent::Shortcut) {
        chosen = actionForLetter(menu, static_cast<const QShortcutEvent*>(event)->key());
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chosen = menu->activeAction();
        } else if (inMenu && !key->text().isEmpty() && key->text().at(0).isLetterOrNumber()) {
            // An open menu takes its items' letters without Alt.
            chosen =
                actionForLetter(menu, QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key->key()))));
        }
    }
    if (!chosen || chosen->menu() || chosen->isSeparator() || !chosen->isEnabled()) return nullptr;
    return needsNoServer(chosen) ? nullptr : chosen;
}

class ReadsWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // It sees every event of the program: nothing to do while no window waits to read.
        if (waitingReads().empty()) return false;
        const QEvent::Type type = event->type();
        if (auto* bar = qobject_cast<QMenuBar*>(watched)) {
            barCommand(bar, event);
            return false;
        }
        if (type == QEvent::Shortcut) return shortcut(watched, static_cast<const QShortcutEvent*>(event));
        if (auto* menu = qobject_cast<QMenu*>(watched)) return menuItem(menu, event);
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::KeyPress)
            return false;
        const std::vector<QPointer<OpeningReads>> waiting = waitingReads();
        for (const QPointer<OpeningReads>& reads : waiting)
            if (reads && reads->eventFilter(watched, event)) return true;
        return false;
    }

private:
    static bool anyWaiting(const QWidget* control);
    // A shortcut: a button's Alt letter is a press of the button; any other (a menu item's key, a
    // window's own) is the program's command, which runs however the read went.
    static bool shortcut(QObject* watched, const QShortcutEvent* event) {
        // A caption's Alt letter only moves the keyboard to its box, as an ambiguous letter does.
        if (qobject_cast<QLabel*>(watched) || event->isAmbiguous()) return false;
        if (auto* button = qobject_cast<QAbstractButton*>(watched))
            return anyWaiting(button) && !readWaitingFor(button);
        if (needsNoServer(qobject_cast<QAction*>(watched))) return false;
        QWidget* on = qobject_cast<QWidget*>(watched);
        if (auto* s = qobject_cast<QShortcut*>(watched)) on = qobject_cast<QWidget*>(s->parent());
        QWidget* window = commandWindow(on ? on : QApplication::activeWindow());
        if (window && anyWaiting(window)) readWaitingFor(window);
        return false;
    }
    // A command of the menu bar itself (one with no menu) clicked, or chosen by its Alt letter or
    // by Enter; a menu the bar opens needs no read.
    static void barCommand(QMenuBar* bar, const QEvent* event) {
        if (!chosenCommand(bar, event)) return;
        QWidget* window = commandWindow(bar->window());
        if (window && anyWaiting(window)) readWaitingFor(window);
    }
    // A menu item chosen: the menus close first, as the read may tell why it failed in a box, and
    // the item runs once it is done.
    static bool menuItem(QMenu* menu, const QEvent* event) {
        QAction* chosen = chosenCommand(menu, event);
        if (!chosen) return false;
        QWidget* window = commandWindow(QApplication::activeWindow());
        if (!window || !anyWaiting(window)) return false;
        const QPointer<QAction> item = chosen;
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        readWaitingFor(window);
        if (item && item->isEnabled()) item->trigger();
        return true;
    }
};

void startReadsWatch() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(new ReadsWatch(app));
}
Q_COREAPP_STARTUP_FUNCTION(startReadsWatch)

} // namespace

void OpeningReads::watch(bool on) {
    if (on == m_watching) return;
    m_watching = on;
    auto& all = waitingReads();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [this](const QPointer<OpeningReads>& r) { return !r || r == this; }),
              all.end());
    if (on) all.emplace_back(this);
}

bool OpeningReads::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (m_reading ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress))
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !m_window->isVisible() || (target != m_window && !m_window->isAncestorOf(target)))
        return false;
    // A press on an open list belongs to the action that opened it.
    if (QApplication::activePopupWidget()) return false;
    // A key goes to the focus widget first and then to its parents: the focus widget judges it.
    if (type == QEvent::KeyPress && QApplication::focusWidget() && target != QApplication::focusWidget())
        return false;
    if (!asksServer(target, event)) return false;
    // Refused when the lists still cannot be read: the press would act on rows that are not there.
    return !readAtPress();
}

namespace {

OpeningReads* waiting(QWidget* window) {
    return window ? window->findChild<OpeningReads*>(QStringLiteral("forms.readAgain"),
                                                     Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace

void readAgainAtNextPress(QWidget* window, std::function<void()> read, bool keepShown) {
    if (!window) return;
    delete waiting(window);
    auto* reads = new OpeningReads(window);
    reads->setObjectName(QStringLiteral("forms.readAgain"));
    reads->setKeepShown(keepShown);
    reads->add(std::move(read));
    reads->markUnread(0);
}

bool readWaiting(QWidget* window) {
    OpeningReads* reads = waiting(window);
    return !reads || reads->done() || reads->readAtPress();
}

bool readWaitingFor(QWidget* control) {
    if (!control) return true;
    const std::vector<QPointer<OpeningReads>> waiting = waitingReads();
    for (const QPointer<OpeningReads>& reads : waiting) {
        if (!reads || !waitsFor(reads, control)) continue;
        // The rest read from the same server: one failure says why for all.
        if (!reads->readAtPress()) return false;
    }
    return true;
}

bool ReadsWatch::anyWaiting(const QWidget* control) {
    const auto& waiting = waitingReads();
    return std::any_of(waiting.cbegin(), waiting.cend(), [control](const QPointer<OpeningReads>& reads) {
        return reads && waitsFor(reads, control);
    });
}

void forgetWaitingRead(QWidget* window) {
    delete waiting(window);
}

namespace {
constexpr char kNeedsNoServer[] = "forms.needsNoServer";
} // namespace

void setNeedsNoServer(QObject* commandOrMenu) {
    if (commandOrMenu) commandOrMenu->setProperty(kNeedsNoServer, true);
}

bool needsNoServer(const QAction* command) {
    if (!command) return false;
    if (command->property(kNeedsNoServer).toBool()) return true;
    const QList<QObject*> in = command->associatedObjects();
    return std::any_of(in.cbegin(), in.cend(), [](const QObject* o) {
        return qobject_cast<const QMenu*>(o) && o->property(kNeedsNoServer).toBool();
    });
}

} // namespace forms
