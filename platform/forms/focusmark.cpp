#include "platform/forms/focusmark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QStyleOptionButton>

namespace forms {

namespace {

class FocusFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus)) return;
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button) return;
        QStyleOptionButton inner = *button;
        const QRect frame = subElementRect(SE_PushButtonFocusRect, &inner, widget).adjusted(1, 1, -1, -1);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// The chosen button among the ones a radio button is exclusive with, or none.
QAbstractButton* chosenBeside(QRadioButton* b) {
    if (QButtonGroup* group = b->group()) return group->exclusive() ? group->checkedButton() : nullptr;
    if (!b->autoExclusive() || !b->parentWidget()) return nullptr;
    for (QRadioButton* other : b->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive() && !other->group() && other->isChecked()) return other;
    return nullptr;
}

class TabToChosenOption : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
        auto* b = qobject_cast<QRadioButton*>(watched);
        if (!b || b->isChecked()) return false;
        QAbstractButton* chosen = chosenBeside(b);
        if (chosen && chosen != b && chosen->isVisible() && chosen->isEnabled()) chosen->setFocus(reason);
        return false;
    }
};

// Enter that no box took, reaching a window of its own (a dialog does this itself), presses the
// window's one default button, as it looks it will.
class EnterPressesDefault : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || qobject_cast<QDialog*>(window) ||
            qobject_cast<QMainWindow*>(window))
            return false;
        QPushButton* chosen = nullptr;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isDefault() && b->window() == window && b->isVisible() && b->isEnabled()) {
                if (chosen) return false;
                chosen = b;
            }
        if (!chosen) return false;
        chosen->click();
        return true;
    }
};

// A button's Alt letter moves the keyboard to it before it is pressed, as a click does: the box
// left runs its leaving check first, and what was typed there counts (the toolkit pressed the
// button with the focus still in the box, so a close asked nothing of the typing). A check that
// keeps the focus in its box keeps the button unpressed.
class LetterMovesFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous()) return false;
        if (!(button->focusPolicy() & Qt::TabFocus) || button->hasFocus() || !button->isEnabled())
            return false;
        QWidget* from = QApplication::focusWidget();
        if (!from || from->window() != button->window()) return false;
        const QPointer<QAbstractButton> b = button;
        button->setFocus(Qt::ShortcutFocusReason);
        return !b || !b->isEnabled() || !b->isVisible() || QApplication::focusWidget() != b;
    }
};

// An Alt letter that no control took types nothing: the toolkit handed it on to the box with the
// keyboard as the plain letter (Alt+S for a Save whose letter is V put an S into the remarks).
class AltLetterTypesNothing : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers m = key->modifiers();
        if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier))) return false;
        return !key->text().isEmpty() && key->text().at(0).isPrint();
    }
};

} // namespace

void showKeyboardFocus() {
    static QPointer<TabToChosenOption> filter;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (filter || !app) return;
    filter = new TabToChosenOption(app);
    app->installEventFilter(filter);
    app->installEventFilter(new EnterPressesDefault(app));
    app->installEventFilter(new LetterMovesFocus(app));
    app->installEventFilter(new AltLetterTypesNothing(app));
    QApplication::setStyle(new FocusFrameStyle);
}

} // namespace forms
