#pragma once
// Child windows of one size opened over a maximised child, as the user opens them: each stands at
// its size, whole inside the area and in front of the others, with the keyboard in it, while the
// maximised one stays maximised behind it; closed by its frame's close, the maximised one is in
// front again and still maximised. Windows of another size are closed and passed over. Each
// offender is one line naming the window, so that a failing sweep lists them all.

#include "platform/forms/mdi.h"
#include "tests/support/windowwalk.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <functional>
#include <vector>

namespace testsupport {

struct ChildOpening {
    QString name;
    std::function<QWidget*()> open; // as its program's menu opens it; the form, or null
};

inline QStringList oneSizeOverMaximised(QMdiArea* area, QMdiSubWindow* maximised,
                                        const std::vector<ChildOpening>& windows) {
    QStringList out;
    const QPointer<QMdiSubWindow> behind(maximised);
    for (const ChildOpening& c : windows) {
        if (!behind) return out << c.name + QStringLiteral(": the maximised window behind is gone");
        if (!behind->isMaximized()) behind->showMaximized();
        area->setActiveSubWindow(behind);
        if (!QTest::qWaitFor([&] { return area->activeSubWindow() == behind && behind->isMaximized(); },
                             15000)) {
            out << c.name + QStringLiteral(": the window behind could not be maximised in front");
            continue;
        }
        const QPointer<QWidget> form(c.open());
        QApplication::processEvents();
        if (!form) {
            out << c.name + QStringLiteral(": opened nothing");
            continue;
        }
        const QPointer<QMdiSubWindow> sub(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
        if (!sub || sub->mdiArea() != area) {
            out << c.name + QStringLiteral(": not a child window of the area");
            continue;
        }
        const bool fixed = forms::oneSize(form);
        if (fixed) {
            (void)QTest::qWaitFor([&] { return form && form->isAncestorOf(QApplication::focusWidget()); },
                                  15000);
            if (sub->isMaximized())
                out << c.name + QStringLiteral(": maximised, its form in a corner of the area");
            if (form->size() != form->minimumSize())
                out << c.name + QStringLiteral(": its form drawn at ") + rectText(form->geometry()) +
                           QStringLiteral(", not its size");
            if (!sub->isMaximized() && !area->viewport()->rect().contains(sub->geometry()))
                out << c.name + QStringLiteral(": stands at ") + rectText(sub->geometry()) +
                           QStringLiteral(", outside the area ") + rectText(area->viewport()->rect());
            const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
            if (area->activeSubWindow() != sub || stack.isEmpty() || stack.last() != sub)
                out << c.name + QStringLiteral(": not in front");
            if (!form->isAncestorOf(QApplication::focusWidget()))
                out << c.name + QStringLiteral(": the keyboard is not in it");
            if (!behind->isMaximized())
                out << c.name + QStringLiteral(": the window behind is no longer maximised");
        }
        sub->close();
        if (!QTest::qWaitFor([&] { return !sub || !sub->isVisible(); }, 15000)) {
            out << c.name + QStringLiteral(": its close left it open");
            continue;
        }
        if (!fixed) continue;
        (void)QTest::qWaitFor([&] { return area->activeSubWindow() == behind; }, 15000);
        if (area->activeSubWindow() != behind || !behind->isMaximized())
            out << c.name + QStringLiteral(": closed, the maximised window is not in front and maximised");
    }
    return out;
}

} // namespace testsupport
