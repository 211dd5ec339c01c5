#include "platform/forms/keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

namespace forms {

namespace {

struct KeyPair {
    int qt;
    int code;
};
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},  {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},    {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},   {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},  {Qt::Key_Equal, 187},
};
} // namespace

int keyCode(const QKeyEvent* e) {
    const int k = e->key();
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    for (const KeyPair& p : kKeys)
        if (p.qt == k) return p.code;
    return 0;
}

int qtKey(int code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
    if (code >= 112 && code <= 135) return Qt::Key_F1 + (code - 112);
    for (const KeyPair& p : kKeys)
        if (p.code == code) return p.qt;
    return 0;
}

int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

int asciiOf(const QKeyEvent* e) {
    const QString t = e->text();
    if (t.size() != 1) return 0;
    const QChar c = t[0];
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return 13;
    if (e->key() == Qt::Key_Backspace) return 8;
    if (e->key() == Qt::Key_Escape) return 27;
    if (e->key() == Qt::Key_Tab) return 9;
    return c.isPrint() ? c.unicode() : 0;
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (!target) return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void sendTab(QWidget* form) {
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    if (!focus && form) focus = form;
    if (!focus) return;
    QWidget* next = focus->nextInFocusChain();
    // Walk to the next widget that takes the focus by Tab.
    while (next && next != focus &&
           !((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()))
        next = next->nextInFocusChain();
    if (next && next != focus) next->setFocus(Qt::TabFocusReason);
}

bool routeKeyEvent(QWidget* target, QKeyEvent* e, const std::function<void(int&, int)>& keyDown,
                   const std::function<void(int&)>& keyPress) {
    if (keyDown) {
        int code = keyCode(e);
        const int original = code;
        keyDown(code, shiftState(e->modifiers()));
        if (code == 0 && original != 0) return true;
    }
    if (keyPress) {
        int ascii = asciiOf(e);
        if (ascii == 0) return false;
        const int original = ascii;
        keyPress(ascii);
        if (ascii == original) return false;
        if (ascii == 0) return true;
        // Another character: deliver that one instead.
        const QString text(QChar(static_cast<char16_t>(ascii)));
        QKeyEvent replaced(QEvent::KeyPress,
                           ascii == 13 ? int(Qt::Key_Return) : QChar(ascii).toUpper().unicode(),
                           e->modifiers(), text);
        QApplication::sendEvent(target, &replaced);
        return true;
    }
    return false;
}

KeyPreview::KeyPreview(QWidget* form)
    : QObject(form)
    , m_form(form) {
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (m_sending) return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only keys for a widget of this form, once (the focus widget receives it first).
    if (!w || w != QApplication::focusWidget() || (w != m_form && !m_form->isAncestorOf(w))) return false;
    auto* e = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyRelease) {
        if (keyUp) keyUp(keyCode(e), shiftState(e->modifiers()));
        return false;
    }
    m_sending = true;
    QPointer<QWidget> guard(w);
    const bool swallowed = routeKeyEvent(w, e, keyDown, keyPress);
    m_sending = false;
    return swallowed || !guard;
}

QAction* actionForLetter(const QWidget* menu, const QKeySequence& letter) {
    QAction* found = nullptr;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator() || QKeySequence::mnemonic(a->text()) != letter) continue;
        if (found) return nullptr;
        found = a;
    }
    return found;
}

namespace {

class ControlTabKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!LeavesOnControlTab::isControlTab(*key) || watched != QApplication::focusWidget()) return false;
        for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            if (auto* control = dynamic_cast<LeavesOnControlTab*>(w)) {
                control->leaveOnControlTab(key->key() == Qt::Key_Tab &&
                                           !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
            if (w->isWindow()) break;
        }
        return false;
    }
};

} // namespace

bool LeavesOnControlTab::isControlTab(const QKeyEvent& e) {
    return (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab) && (e.modifiers() & Qt::ControlModifier);
}

void LeavesOnControlTab::watchControlTab() {
    static ControlTabKeys* keys = new ControlTabKeys(qApp);
    qApp->installEventFilter(keys);
}

} // namespace forms
