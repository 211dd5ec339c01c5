#pragma once
// Drives the library's own modal windows in tests: the action runs on the window once it
// is up, while exec() waits for it.

#include <QApplication>
#include <QDialog>
#include <QTimer>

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

} // namespace corvanetest
