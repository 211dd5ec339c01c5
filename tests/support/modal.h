#pragma once
// Drives modal windows in tests: the action runs on the window once it is up, while exec()
// waits for it.

#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace testsupport {

// Watches every window the application shows. A modal dialog that opens is handed to the
// next action a step queued for it; one that opens with none queued, while a ModalGuard
// lives, fails the test and is closed, so that nothing waits for a window no step drives.
class ModalDriver : public QObject {
public:
    static ModalDriver& instance() {
        static ModalDriver* driver = new ModalDriver(qApp);
        return *driver;
    }
    void queue(std::function<void(QDialog*)> action) { m_actions.push_back(std::move(action)); }
    int pending() const { return static_cast<int>(m_actions.size()); }
    void clear() { m_actions.clear(); }
    int guards = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->isModal()) return false;
        std::function<void(QDialog*)> action;
        if (!m_actions.empty()) {
            action = std::move(m_actions.front());
            m_actions.pop_front();
        } else if (guards > 0) {
            ADD_FAILURE() << "the window \"" << dialog->windowTitle().toStdString()
                          << "\" opened and no step drives it";
            action = [](QDialog* d) { d->reject(); };
        } else {
            return false;
        }
        // Shown now; exec() runs the action once its own event loop has started.
        QPointer<QDialog> shown(dialog);
        QTimer::singleShot(0, dialog, [shown, action] {
            if (shown) action(shown);
        });
        return false;
    }

private:
    explicit ModalDriver(QObject* parent)
        : QObject(parent) {
        qApp->installEventFilter(this);
    }
    std::deque<std::function<void(QDialog*)>> m_actions;
};

// Runs the action on the next modal dialog that opens, also one that opens after other
// steps.
inline void whenModal(std::function<void(QDialog*)> action) {
    ModalDriver::instance().queue(std::move(action));
}

// While it lives, a modal window of the library that opens with no step queued to drive
// it fails the test and is closed, instead of hanging it. At its end an action queued for
// a window that never opened fails the test too.
class ModalGuard {
public:
    ModalGuard() { ++ModalDriver::instance().guards; }
    ~ModalGuard() {
        ModalDriver& driver = ModalDriver::instance();
        --driver.guards;
        if (driver.pending() > 0) {
            ADD_FAILURE() << driver.pending() << " window(s) the test waited for never opened";
            driver.clear();
        }
    }
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;
};

} // namespace testsupport

// Texts in stream messages as text.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
