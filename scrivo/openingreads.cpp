#include "scrivo/openingreads.h"

#include "platform/ado/connection.h"
#include "scrivo/guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace scrivo {

namespace {

// A press or key that acts: a button, a list opened or stepped through, a text typed into a list.
// Moving between boxes and scrolling need no server.
bool acts(QWidget* target, QEvent* event) {
    QWidget* control = target;
    while (control && !qobject_cast<QAbstractButton*>(control) && !qobject_cast<QComboBox*>(control))
        control = control->parentWidget();
    if (!control) return false;
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F4:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return qobject_cast<QComboBox*>(control) && !key->text().isEmpty() && key->text().at(0).isPrint();
    }
}

} // namespace

OpeningReads::OpeningReads(QWidget* window)
    : QObject(window)
    , m_window(window) {}

OpeningReads::~OpeningReads() {
    watch(false);
}

QString OpeningReads::unreadText() {
    return QStringLiteral("(could not be read)");
}

void OpeningReads::add(std::function<void()> read, QComboBox* list) {
    m_reads.push_back({std::move(read), list});
}

bool OpeningReads::done() const {
    for (const Read& r : m_reads)
        if (!r.done) return false;
    return true;
}

void OpeningReads::showUnread(Read& r, bool unread) {
    if (!r.list) return;
    const QString text = unread ? unreadText() : QString();
    r.list->setPlaceholderText(text);
    if (QLineEdit* line = r.list->lineEdit()) line->setPlaceholderText(text);
}

void OpeningReads::read() {
    m_reading = true;
    for (size_t i = 0; i < m_reads.size(); ++i) {
        Read& r = m_reads[i];
        if (r.done) continue;
        try {
            r.read();
        } catch (...) {
            // The rest waits for this one: they read from the same server, and the action says why once.
            for (size_t j = i; j < m_reads.size(); ++j)
                if (!m_reads[j].done) showUnread(m_reads[j], true);
            m_reading = false;
            watch(true);
            throw;
        }
        r.done = true;
        showUnread(r, false);
    }
    m_reading = false;
    watch(false);
}

void OpeningReads::watch(bool on) {
    if (on == m_watching) return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool OpeningReads::eventFilter(QObject* watched, QEvent* event) {
    if (m_reading || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::KeyPress))
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // A key goes to the window first and then to its focus widget: the focus widget judges it.
    if (!target || !target->isWidgetType() || target->window() != m_window) return false;
    if (event->type() == QEvent::KeyPress && QApplication::focusWidget()) {
        if (target != QApplication::focusWidget()) return false;
    }
    if (!acts(target, event)) return false;
    // The press starts the user's action here, before the press's own watch sees it: the read
    // belongs to it. Refused when the lists still cannot be read: the press would act on rows
    // that are not there.
    ado::beginAction();
    return !RunAction([this] { read(); });
}

} // namespace scrivo
