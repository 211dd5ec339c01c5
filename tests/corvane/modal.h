#pragma once
// Drives the library's own modal windows in tests: the action runs on the window once it
// is up, while exec() waits for it.

#include "platform/forms/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvanetest {

// Runs the action on the next modal dialog that opens (polling, so that it also finds a
// dialog opened after other steps). Gives up after a few seconds.
inline void whenModal(std::function<void(QDialog*)> action) {
    auto timer = std::make_shared<QTimer>();
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout, [timer, tries, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (++*tries > 1000) timer->stop();
            return;
        }
        timer->stop();
        action(dialog);
    });
    timer->start();
}

// While it lives, a modal window of the library that stays up for seconds, because no
// step of the test drives it, is closed and fails the test instead of hanging it.
class ModalGuard {
public:
    ModalGuard() {
        m_timer.setInterval(200);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog != m_seen) {
                m_seen = dialog;
                m_ticks = 0;
                return;
            }
            if (++m_ticks < 25) return;
            ADD_FAILURE() << "the window \"" << dialog->windowTitle().toStdString() << "\" was left open";
            dialog->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QDialog* m_seen = nullptr;
    int m_ticks = 0;
};

// A dialog script that fails the test, rather than the program, on a box it has no answer for.
class Script : public forms::DialogScript {
public:
    Script()
        : forms::DialogScript([](const QString& message) { ADD_FAILURE() << message.toStdString(); }) {}
};

} // namespace corvanetest

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
