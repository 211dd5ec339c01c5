/*
 * Builds and takes apart the names of control-array members, keeps a control's tag and private
 * mark as dynamic properties on the control itself, and holds helpers for text boxes and option
 * buttons. The name functions share one pattern, so what arrayName() builds, arrayIndex() and
 * arrayBase() can read back. limitTyping() works by putting a validator of its own in front of the
 * one the box already has, and it unwraps that validator again when called a second time.
 */
#include "platform/forms/controls.h"

#include "platform/forms/richtext.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QValidator>

namespace forms {

namespace {
// The first group is greedy, so only the last parentheses count as the index: "a(1)(2)" has the
// base "a(1)" and the index 2. A name without text before the parentheses, such as "(2)", does not
// match and is taken as a plain name.
const QRegularExpression& memberPattern() {
    static const QRegularExpression re(QStringLiteral("^(.+)\\((\\d+)\\)$"));
    return re;
}
} // namespace

QString arrayName(const QString& base, int index) {
    return base % QLatin1Char('(') % QString::number(index) % QLatin1Char(')');
}

int arrayIndex(const QString& objectName) {
    const auto m = memberPattern().match(objectName);
    return m.hasMatch() ? m.captured(2).toInt() : -1;
}

int arrayIndex(const QObject* control) {
    return control ? arrayIndex(control->objectName()) : -1;
}

QString arrayBase(const QString& objectName) {
    const auto m = memberPattern().match(objectName);
    return m.hasMatch() ? m.captured(1) : objectName;
}

QString tag(const QObject* object) {
    return object ? object->property("tag").toString() : QString();
}
void setTag(QObject* object, const QString& tag) {
    if (object) object->setProperty("tag", tag);
}

void setSensitive(QObject* control, bool sensitive) {
    if (control) control->setProperty("sensitive", sensitive);
}

// The mark is asked first, then the echo mode, so setSensitive(false) on a box that hides its text
// still leaves it sensitive.
bool isSensitive(const QObject* control) {
    if (!control) return false;
    if (control->property("sensitive").toBool()) return true;
    if (const auto* e = qobject_cast<const QLineEdit*>(control)) return e->echoMode() != QLineEdit::Normal;
    return false;
}

void SelectAllText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setSelection(0, static_cast<int>(edit->text().size()));
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setSelection(0, static_cast<int>(combo->lineEdit()->text().size()));
    else if (auto* box = qobject_cast<RichTextBox*>(control))
        box->selectAll();
}

bool editsText(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        // Enter, Tab and Escape carry a control character or no text at all, so they answer false
        // here; a letter, a digit or a blank answers true.
        return !e->text().isEmpty() && e->text().at(0).isPrint();
    }
}

QButtonGroup* oneChoice(const QList<QAbstractButton*>& buttons) {
    if (buttons.isEmpty()) return nullptr;
    auto* group = new QButtonGroup(buttons.first()->parent());
    group->setExclusive(true);
    for (QAbstractButton* b : buttons)
        group->addButton(b);
    return group;
}

namespace {

class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit* box, int length, const QValidator* inner)
        : QValidator(box)
        , m_box(box)
        , m_length(length)
        , m_shown(box->text().size())
        , m_inner(inner) {
        // The box's text is already the edited one as it is validated: the length before is kept.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_shown = text.size(); });
    }
    // With a limit of 10 and a stored text of 14 characters, typing a 15th is refused, while
    // deleting one passes because 13 is not longer than the 14 shown before. m_shown then becomes
    // 13, so the deleted character cannot be typed back.
    State validate(QString& input, int& pos) const override {
        // The program's own text (set anew, the box's undo gone with it) stays whole; the user's
        // typing does not lengthen a text past the limit.
        if (m_box->isUndoAvailable() && input.size() > m_length && input.size() > m_shown) return Invalid;
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }
    void fixup(QString& input) const override {
        if (m_inner) m_inner->fixup(input);
    }
    const QValidator* inner() const { return m_inner; }

private:
    QLineEdit* m_box;
    int m_length;
    qsizetype m_shown;
    QPointer<const QValidator> m_inner;
};

} // namespace

void limitTyping(QLineEdit* box, int length) {
    const QValidator* inner = box->validator();
    // Limited again: the box's own validator stays the one asked.
    if (const auto* old = dynamic_cast<const TypingLimit*>(inner)) inner = old->inner();
    box->setMaxLength(32767);
    box->setValidator(length > 0 ? new TypingLimit(box, length, inner) : inner);
}

} // namespace forms
