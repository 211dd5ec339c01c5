#pragma once
// Readable failures for Qt values, and showing a window as the active one (offscreen
// windows get the focus only when activated).

#include <QApplication>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWidget>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << "QVariant(" << v.typeName() << ", \"" << v.toString().toStdString() << "\")";
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join("|").toStdString() << ']';
}

namespace formstest {
inline void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
}
} // namespace formstest
