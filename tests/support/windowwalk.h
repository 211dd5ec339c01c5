#pragma once
// Walks a window as it opens: every caption its control cuts off, and whether the window stands
// wholly on the screen's available area (a child of a multi-document area within the area).
// Each offender is one line naming the window and the control, so that a failing test lists
// them all. The walk tests run on an offscreen screen of 1280x800 (screen1280x800.json).

#include "platform/forms/screen.h"
#include "platform/forms/textfit.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace testsupport {

inline QString windowName(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    if (!w->windowTitle().isEmpty()) return w->windowTitle();
    return QString::fromLatin1(w->metaObject()->className());
}

inline QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window's offenders as it shows now.
inline QStringList offendersNow(const QWidget* window, const QString& name) {
    QStringList out;
    for (const forms::ClippedText& c : forms::clippedTexts(window))
        out << name + QStringLiteral(": ") + forms::describe(c);
    // A long text the user is not in shows its start, not its end.
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        const QWidget* kept = edit->window()->focusWidget();
        if (!edit->isVisible() || edit->visibleRegion().isEmpty() || edit->hasFocus() ||
            edit->cursorPosition() == 0 || edit->isModified() ||
            (kept && (kept == edit || kept == edit->focusProxy())))
            continue;
        if (edit->fontMetrics().horizontalAdvance(edit->displayText()) <= edit->contentsRect().width() - 4)
            continue;
        const QWidget* owner =
            qobject_cast<const QComboBox*>(edit->parentWidget()) ? edit->parentWidget() : edit;
        out << name + QStringLiteral(": ") + windowName(owner) + QStringLiteral(" shows the end of \"") +
                   edit->displayText() + QLatin1Char('"');
    }
    const QWidget* frame = window;
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget())) frame = sub;
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(frame); sub && sub->mdiArea()) {
        // A form that keeps its own size in a maximised frame leaves the rest of the frame
        // unpainted, the windows behind showing through.
        const QSize room = sub->contentsRect().size();
        if (sub != window && sub->isMaximized() &&
            (std::abs(window->width() - room.width()) > 2 || std::abs(window->height() - room.height()) > 2))
            out << name + QStringLiteral(": draws ") + rectText(window->geometry()) +
                       QStringLiteral(" of its frame's ") + rectText(sub->contentsRect());
        const QRect area = sub->mdiArea()->viewport()->rect();
        if (sub->isMaximized() && sub->geometry() != area)
            out << name + QStringLiteral(": maximised at ") + rectText(sub->geometry()) +
                       QStringLiteral(" in its area ") + rectText(area);
        if (!sub->isMaximized() && !area.contains(sub->geometry()))
            out << name + QStringLiteral(": opens at ") + rectText(sub->geometry()) +
                       QStringLiteral(", outside its area ") + rectText(area);
    } else if (window->isWindow() && !window->isMaximized()) {
        const QRect area = forms::availableArea(window);
        if (!area.contains(window->frameGeometry()))
            out << name + QStringLiteral(": opens at ") + rectText(window->frameGeometry()) +
                       QStringLiteral(", off the screen ") + rectText(area);
    }
    return out;
}

// The window's offenders on each page of its tab controls in turn (the page first shown is
// shown again after).
inline QStringList windowOffenders(QWidget* window, const QString& name = {}) {
    const QString n = name.isEmpty() ? windowName(window) : name;
    QApplication::processEvents();
    QStringList out = offendersNow(window, n);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(window)) continue;
        const int first = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == first || !tabs->isTabEnabled(i)) continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            const QString page = n + QStringLiteral(" [") + tabs->tabText(i) + QLatin1Char(']');
            for (const QString& o : offendersNow(window, page)) {
                // A control outside the tabs is listed once.
                const QString what = o.mid(page.size());
                const bool known =
                    std::any_of(out.cbegin(), out.cend(), [&](const QString& k) { return k.endsWith(what); });
                if (!known) out << o;
            }
        }
        tabs->setCurrentIndex(first);
    }
    return out;
}

// Controls the window shows over one another: two shown controls of one parent whose frames
// cross. A panel standing over a list or grid is a pop-up over it, painting its own background,
// and is passed over; so are lines and bare containers, whose controls are walked in their turn.
inline QStringList overlappingControls(const QWidget* window, const QString& name = {}) {
    const QString n = name.isEmpty() ? windowName(window) : name;
    const auto shown = [window](const QWidget* w) {
        for (const QWidget* p = w; p && p != window; p = p->parentWidget())
            if (p->isHidden()) return false;
        return w->width() > 0 && w->height() > 0;
    };
    const auto counted = [](const QWidget* w) {
        if (w->isWindow() || w->metaObject() == &QWidget::staticMetaObject) return false;
        if (const auto* f = qobject_cast<const QFrame*>(w); f && w->metaObject() == &QFrame::staticMetaObject)
            return false;
        // The insides of compound controls are theirs.
        const QWidget* parent = w->parentWidget();
        if (qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QTabWidget*>(parent) ||
            qobject_cast<const QStackedWidget*>(parent))
            return false;
        for (const QWidget* p = parent; p; p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
                qobject_cast<const QAbstractSpinBox*>(p))
                return false;
        return true;
    };
    const auto popUpOver = [](const QWidget* panel, const QWidget* under) {
        return qobject_cast<const QGroupBox*>(panel) && qobject_cast<const QAbstractScrollArea*>(under);
    };
    QStringList out;
    QList<QWidget*> parents = window->findChildren<QWidget*>();
    parents << const_cast<QWidget*>(window);
    for (const QWidget* parent : std::as_const(parents)) {
        if (!shown(parent)) continue;
        QList<const QWidget*> controls;
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && shown(w) && counted(w)) controls << w;
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                const QWidget* a = controls[i];
                const QWidget* b = controls[j];
                const QRect cross = a->geometry() & b->geometry();
                // A shared border of a pixel or two is not one over the other.
                if (cross.width() <= 2 || cross.height() <= 2) continue;
                if (popUpOver(a, b) || popUpOver(b, a)) continue;
                out << n + QStringLiteral(": ") + windowName(b) + QStringLiteral(" ") +
                           rectText(b->geometry()) + QStringLiteral(" is over ") + windowName(a) +
                           QStringLiteral(" ") + rectText(a->geometry());
            }
    }
    return out;
}

// The contrast of two colours as the eye sees it: 1 for the same colour, 21 for black on white.
inline double contrastOf(QRgb a, QRgb b) {
    const auto lum = [](QRgb c) {
        const auto part = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * part(qRed(c)) + 0.7152 * part(qGreen(c)) + 0.0722 * part(qBlue(c));
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text boxes that show their text too faint to read on their own background (grey on grey, say):
// each shown box with text is painted, its commonest colour taken for the background and the
// colour furthest from it for the letters.
inline QStringList faintTexts(const QWidget* window, const QString& name = {}, double least = 3.0) {
    const QString n = name.isEmpty() ? windowName(window) : name;
    QStringList out;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isVisible() || box->text().isEmpty() || box->echoMode() != QLineEdit::Normal) continue;
        const QImage shown = box->grab().toImage();
        const QRect inside = shown.rect().adjusted(3, 3, -3, -3);
        QHash<QRgb, int> counts;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ++counts[shown.pixel(x, y) | 0xff000000];
        if (counts.isEmpty()) continue;
        QRgb background = counts.constBegin().key();
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            if (it.value() > counts.value(background)) background = it.key();
        double strongest = 1.0;
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            strongest = std::max(strongest, contrastOf(it.key(), background));
        if (strongest < least) {
            const QWidget* named = qobject_cast<QComboBox*>(box->parentWidget()) ? box->parentWidget() : box;
            out << n + QStringLiteral(": ") + windowName(named) + QStringLiteral(" shows \"") + box->text() +
                       QStringLiteral("\" at contrast ") + QString::number(strongest, 'f', 1);
        }
    }
    return out;
}

} // namespace testsupport
