#pragma once
// Keys as a keyboard sends them: to the window that has the keyboard, which hands them to an open
// list or popup, else to its focus widget. A key typed after Tab lands where the focus went, and a
// key typed while a list is open reaches the list, as on a user's screen. Header-only.

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace testsupport {

// The window system tells the application of a focus change only later; the window of the
// focus widget is where the next key goes.
inline QWindow* keyboardWindow() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
    if (QWidget* focus = QApplication::focusWidget()) return focus->window()->windowHandle();
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->windowHandle();
    return QGuiApplication::focusWindow();
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = keyboardWindow();
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    QTest::keyClick(window, key, modifiers);
}

inline void typeKeys(const QString& text) {
    for (const QChar c : text) {
        QWindow* window = keyboardWindow();
        ASSERT_NE(window, nullptr) << "no window has the keyboard";
        QTest::keyClick(window, c.toLatin1());
    }
}

} // namespace testsupport
