#pragma once
// Names and tags of controls, and selecting a control's text.
//
// Every control carries its own name as its objectName ("cmdSave", "dbgPostCrews"). A member
// of a control array is named by the array's name and its index in parentheses, with no
// blanks: "mskPost(2)", "cboTime(0)". Tests, dumps and handlers find controls by these names;
// arrayName() builds them and arrayIndex()/arrayBase() take them apart.
//
// A control's or form's tag (free text a form keeps on a control, such as a data control's
// base statement) lives in the dynamic property "tag".

#include <QApplication>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <iterator>
#include <map>

class QAbstractButton;
class QButtonGroup;
class QKeyEvent;
class QLineEdit;

namespace forms {

QString arrayName(const QString& base, int index);
// The index of an array member's name, -1 for a plain name.
int arrayIndex(const QString& objectName);
int arrayIndex(const QObject* control);
// The array's name of a member ("mskPost" of "mskPost(2)"), the name itself otherwise.
QString arrayBase(const QString& objectName);

// Names a control; with an index as a member of an array.
template <typename T> T* named(T* control, const QString& name, int index = -1) {
    control->setObjectName(index < 0 ? name : arrayName(name, index));
    return control;
}

// Members of a control array under parent, by index.
template <typename T = QWidget> std::map<int, T*> controlArray(const QObject* parent, const QString& base) {
    std::map<int, T*> out;
    for (T* c : parent->findChildren<T*>()) {
        const QString n = c->objectName();
        if (arrayBase(n) == base && arrayIndex(n) >= 0) out[arrayIndex(n)] = c;
    }
    return out;
}

// One member of a control array, or null.
template <typename T = QWidget> T* arrayMember(const QObject* parent, const QString& base, int index) {
    return parent->findChild<T*>(arrayName(base, index));
}

// A control under parent by its full name ("rtfName(3)" for an array member), letters compared
// without regard to case: other programs name controls in their own case ("LinAboveOpPeriod").
// The first in design order when two differ only in case; null when none has the name.
template <typename T = QWidget> T* controlNamed(const QObject* parent, const QString& name) {
    if (!parent || name.isEmpty()) return nullptr;
    if (T* exact = parent->findChild<T*>(name)) return exact;
    for (T* c : parent->findChildren<T*>())
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

QString tag(const QObject* object);
void setTag(QObject* object, const QString& tag);

// A control whose value is private (password, social security number); dumps write it masked.
// Password-mode line edits count without being marked.
void setSensitive(QObject* control, bool sensitive = true);
bool isSensitive(const QObject* control);

// Selects the whole text of a line edit, an editable combo or a rich-text box; other controls
// are left.
void SelectAllText(QWidget* control);

// Calls f(old, now) on each change of the application's focus, for as long as this member lives.
// A connection with the window as context ends only in QObject's own destructor, after the window's
// children were deleted: the focus moving off them would reach a half-destroyed window. As a member
// the watch ends with the window's own destructor, before its widgets go.
class FocusWatch {
public:
    FocusWatch() = default;
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;
    ~FocusWatch() { QObject::disconnect(m_connection); }

    template <typename F> void watch(QObject* context, F f) {
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(qApp, &QApplication::focusChanged, context, std::move(f));
    }

private:
    QMetaObject::Connection m_connection;
};

// Option buttons that are one choice: exactly one chosen, a click on the chosen one keeps it. Qt's
// own exclusivity spans every frame inside the buttons' parent, so a frame of other options inside
// would take the place of the button to clear. The group is owned by the first button's parent.
QButtonGroup* oneChoice(const QList<QAbstractButton*>& buttons);
template <typename T, std::size_t N> QButtonGroup* oneChoice(T* (&buttons)[N]) {
    return oneChoice(QList<QAbstractButton*>(std::begin(buttons), std::end(buttons)));
}

// A key that puts text into a box or moves within it, not one that acts.
bool editsText(const QKeyEvent* e);

// The most characters the user may type into the box, as a text box's maximum length: a longer
// text the program puts there (a stored name longer than the box was made for) stays whole, and
// the user may shorten it but not lengthen it. Qt's own maximum length cut such a text as it was
// shown, and the next save stored the cut text. A validator the box has is still asked. 0 lifts
// the limit.
void limitTyping(QLineEdit* box, int length);

} // namespace forms
