#include "platform/forms/openingreads.h"

#include "platform/ado/connection.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/useraction.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>
#include <optional>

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
    const quint64 failures = ado::serverFailures();
    bool read = false;
    runReported(
        [&] {
            try {
                read = this->read();
            } catch (const std::exception& e) {
                if (ado::serverFailures() == failures) throw;
                debugLog(QStringLiteral("server failure reading again: ") + QString::fromUtf8(e.what()));
            }
        },
        m_window->objectName());
    if (shown) shown->putBack();
    if (ado::serverFailures() != failures)
        tellFailureOnce([] { msgBox(ado::failureMessage(), Buttons::OK, Icon::Exclamation); });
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

class ReadsWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::KeyPress)
            return false;
        const std::vector<QPointer<OpeningReads>> waiting = waitingReads();
        for (const QPointer<OpeningReads>& reads : waiting)
            if (reads && reads->eventFilter(watched, event)) return true;
        return false;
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

void forgetWaitingRead(QWidget* window) {
    delete waiting(window);
}

} // namespace forms
