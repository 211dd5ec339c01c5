/*
 * Describes a form's named controls, either as text lines for a log or as ControlInfo records with
 * positions on a canvas. Both paths start from namedControls and read a control's value through
 * valueOf. For the log, dumpText turns the value into text and the masking functions hide
 * passwords and social security numbers before controlDumpLine builds the line. walkControls
 * instead gathers place, colours, font and text, preferring the twips a control was designed with
 * over its pixels on the screen.
 */
#include "platform/forms/dump.h"

#include "platform/forms/controls.h"
#include "platform/forms/line.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextStream>

namespace forms {

namespace {

// A fixed length, so the mask does not tell how long the hidden value is.
const QString kMasked = QStringLiteral("********");

// Matches anywhere in the name and in any case, so txtPassword and UserPwd both count.
bool nameLooksPrivate(const QString& name) {
    static const QRegularExpression re(QStringLiteral("passw|pwd|ssn"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

// One sign is enough: the sensitive mark, the input mask or the name. The name is tested through
// arrayBase, so the members of a control array are judged alike.
bool holdsPrivateValue(const QWidget* c) {
    if (isSensitive(c)) return true;
    // A box under the social security mask holds one, whatever it is called.
    if (c->property("mask").toString() == QLatin1String("###-##-####")) return true;
    return nameLooksPrivate(arrayBase(c->objectName()));
}

// Drops the namespace: "forms::RichTextBox" becomes "RichTextBox", while "QLabel" has no colon and
// stays. A class without Q_OBJECT reports its nearest base that has it.
QString typeName(const QWidget* c) {
    QString n = QString::fromLatin1(c->metaObject()->className());
    const int colon = n.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? n.mid(colon + 1) : n;
}

// The property that holds a control's value, and that value.
std::pair<QString, QVariant> valueOf(const QWidget* c) {
    // Kit controls name their value property themselves.
    const QVariant own = c->property("dumpProperty");
    // Asked before the Qt types, so a control derived from one of them can report another
    // property. If the property it names does not exist, the value is invalid and dumpText prints
    // Null.
    if (own.isValid()) {
        const QString p = own.toString();
        return {p, c->property(p.toLatin1().constData())};
    }
    if (auto* e = qobject_cast<const QLineEdit*>(c)) return {QStringLiteral("Text"), e->text()};
    if (auto* e = qobject_cast<const QPlainTextEdit*>(c)) return {QStringLiteral("Text"), e->toPlainText()};
    if (auto* e = qobject_cast<const QTextEdit*>(c)) return {QStringLiteral("Text"), e->toPlainText()};
    if (auto* l = qobject_cast<const QLabel*>(c)) return {QStringLiteral("Caption"), l->text()};
    if (auto* b = qobject_cast<const QAbstractButton*>(c)) {
        if (b->isCheckable()) return {QStringLiteral("Value"), b->isChecked()};
        return {QStringLiteral("Caption"), b->text()};
    }
    if (auto* g = qobject_cast<const QGroupBox*>(c)) return {QStringLiteral("Caption"), g->title()};
    if (auto* cb = qobject_cast<const QComboBox*>(c)) return {QStringLiteral("Text"), cb->currentText()};
    // The order matters here: date edits and QSpinBox are also QAbstractSpinBox, and would report
    // plain text if that test came first. A QDoubleSpinBox does fall through to it.
    if (auto* d = qobject_cast<const QDateTimeEdit*>(c)) return {QStringLiteral("Value"), d->dateTime()};
    if (auto* s = qobject_cast<const QSpinBox*>(c)) return {QStringLiteral("Value"), s->value()};
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(c)) return {QStringLiteral("Text"), s->text()};
    if (auto* p = qobject_cast<const QProgressBar*>(c)) return {QStringLiteral("Value"), p->value()};
    if (auto* s = qobject_cast<const QAbstractSlider*>(c)) return {QStringLiteral("Value"), s->value()};
    if (auto* t = qobject_cast<const QTabWidget*>(c)) return {QStringLiteral("Tab"), t->currentIndex()};
    if (auto* t = qobject_cast<const QTabBar*>(c)) return {QStringLiteral("Tab"), t->currentIndex()};
    if (auto* v = qobject_cast<const QAbstractItemView*>(c))
        return {QStringLiteral("Row"), v->currentIndex().isValid() ? v->currentIndex().row() : -1};
    return {QStringLiteral("Visible"), c->isVisible()};
}

} // namespace

// The lookarounds demand that no digit touches either end: 123-45-6789 is masked, but 5123-45-6789
// is left as it is.
QString maskSsnNumbers(QString text) {
    static const QRegularExpression ssn(QStringLiteral("(?<!\\d)\\d{3}-\\d{2}-\\d{4}(?!\\d)"));
    text.replace(ssn, QStringLiteral("***-**-****"));
    return text;
}

QString maskPrivateText(QString text) {
    // The password of a connection text shown in a box or held in a variable. A quoted value
    // runs to its closing quote (a doubled quote is one inside it) and may hold ";".
    static const QRegularExpression password(
        QStringLiteral("\\b(pwd|password)(\\s*=\\s*)(\"(?:[^\"]|\"\")*\"?|'(?:[^']|'')*'?|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    // Keeps the key and the equals sign and replaces the value, quotes included: pwd="a;b";uid=x
    // becomes pwd=********;uid=x. An unquoted value runs to the next semicolon, or to the end of
    // the text when there is none.
    text.replace(password, QStringLiteral("\\1\\2") + kMasked);
    return maskSsnNumbers(text);
}

// Dates are written month first without leading zeros, so 5 March 2024 gives 3/5/2024. The AP in
// the time format switches to the 12-hour clock: 14:07:09 is written as 2:07:09 with its PM mark.
// A value with no text form comes out empty.
QString dumpText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("Null");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("M/d/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
    default:
        break;
    }
    return value.toString();
}

// Fields are parted by tabs: name, type, tag, a colon, then property=value. A private control
// keeps its line and loses just the value. A null or unnamed control gives an empty line.
QString controlDumpLine(const QWidget* c) {
    if (!c || c->objectName().isEmpty()) return {};
    const auto [property, value] = valueOf(c);
    const QString text = holdsPrivateValue(c) ? kMasked : maskPrivateText(dumpText(value));
    return c->objectName() % QLatin1Char('\t') % typeName(c) % QLatin1Char('\t') % tag(c) %
           QStringLiteral("\t:\t") % property % QLatin1Char('=') % text;
}

QStringList dumpLines(const QWidget* form, const DumpVariables& variables) {
    QStringList lines;
    if (!form) return lines;
    lines << QStringLiteral("Me.Caption = ") % form->windowTitle();
    lines << QStringLiteral("Me.Tag = ") % tag(form);
    for (const auto& [name, value] : variables) {
        // A variable has no control to ask, so its name alone decides whether the whole value is
        // hidden; otherwise its text is still searched for passwords and numbers.
        const QString text = nameLooksPrivate(name) ? kMasked : maskPrivateText(dumpText(value));
        lines << name % QStringLiteral(" = ") % text;
    }
    for (const QWidget* c : namedControls(form))
        lines << controlDumpLine(c);
    return lines;
}

// Searches all levels, hidden controls included. A null form gives an empty list, which
// walkControls relies on for a null canvas.
QList<QWidget*> namedControls(const QWidget* form) {
    QList<QWidget*> out;
    if (!form) return out;
    // Controls are the named widgets; Qt's own parts carry "qt_" names or none.
    for (QWidget* c : form->findChildren<QWidget*>()) {
        const QString n = c->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_"))) continue;
        out << c;
    }
    return out;
}

namespace {

// A control's place in its parent's twips: a line's ends, or where placeTwips put it.
std::optional<QRect> ownTwips(const QWidget* c) {
    // A line may be drawn in any direction, so the rectangle takes the smaller ends and the
    // absolute lengths: from (600, 300) to (100, 300) gives left 100, top 300, width 500, height
    // 0.
    if (const auto* l = dynamic_cast<const Line*>(c))
        return QRect(std::min(l->X1(), l->X2()), std::min(l->Y1(), l->Y2()), std::abs(l->X2() - l->X1()),
                     std::abs(l->Y2() - l->Y1()));
    return placedTwips(c);
}

// The offset of a control's parent on the canvas in twips, when every container between was placed in twips.
std::optional<QPoint> parentOrigin(const QWidget* c, const QWidget* canvas) {
    QPoint origin;
    // Adds up the containers' corners: a panel at (300, 150) in a frame at (1200, 600) gives
    // (1500, 750). A control directly on the canvas gets (0, 0). One container without twips makes
    // the sum meaningless, hence no answer.
    for (const QWidget* w = c->parentWidget(); w && w != canvas; w = w->parentWidget()) {
        const auto r = ownTwips(w);
        if (!r) return std::nullopt;
        origin += r->topLeft();
    }
    return origin;
}

} // namespace

std::vector<ControlInfo> walkControls(const QWidget* canvas) {
    std::vector<ControlInfo> out;
    for (QWidget* c : namedControls(canvas)) {
        ControlInfo info;
        info.control = c;
        info.kind = typeName(c);
        info.name = arrayBase(c->objectName());
        info.index = arrayIndex(c->objectName());
        const auto own = ownTwips(c);
        const auto origin = parentOrigin(c, canvas);
        // The designed twips are exact; going through screen pixels rounds them, so that is the
        // fallback when the control or a container has none.
        if (own && origin)
            info.twips = own->translated(*origin);
        else
            info.twips = pixelsToTwips(QRect(c->mapTo(canvas, QPoint(0, 0)), c->size()), canvas);
        if (const auto* l = dynamic_cast<const Line*>(c))
            info.ends = QLine(l->X1(), l->Y1(), l->X2(), l->Y2()).translated(origin.value_or(QPoint()));
        // Measured against the canvas, so a form that has not been shown yet still tells its
        // hidden controls from the visible ones.
        info.visible = c->isVisibleTo(canvas);
        info.font = c->font();
        info.foreColor = c->palette().color(c->foregroundRole());
        info.backColor = c->palette().color(c->backgroundRole());
        if (auto* r = qobject_cast<const RichTextBox*>(c)) {
            info.text = r->text();
        } else if (auto* l = dynamic_cast<const Line*>(c)) {
            // The ends as designed, moved by where the line's parent sits on the canvas.
            const QWidget* parent = l->parentWidget();
            // Stays zero for a line directly on the canvas. Otherwise it is taken from the
            // parent's pixel position, which exists even when the parent was not placed in twips.
            QPoint offset;
            if (parent && parent != canvas) {
                const QPoint at = parent->mapTo(canvas, QPoint(0, 0));
                offset = QPoint(pixelsToTwipsX(at.x(), canvas), pixelsToTwipsY(at.y(), canvas));
            }
            info.isLine = true;
            info.x1 = l->X1() + offset.x();
            info.y1 = l->Y1() + offset.y();
            info.x2 = l->X2() + offset.x();
            info.y2 = l->Y2() + offset.y();
            info.lineWidth = l->borderWidth();
            info.foreColor = l->borderColor();
        } else {
            // Just a Text or Caption value is kept as text; a Value, Tab, Row or Visible result
            // leaves info.text untouched.
            const auto [property, value] = valueOf(c);
            if (property == QLatin1String("Text") || property == QLatin1String("Caption"))
                info.text = value.toString();
        }
        out.push_back(std::move(info));
    }
    return out;
}

// The file is named after the form, so a form without a name cannot be written, and a later dump
// of the same form replaces the earlier one. False also covers a folder that does not exist, as
// opening the file does not create it.
bool writeControlDump(const QWidget* form, const QString& folder, const DumpVariables& variables) {
    if (!form || form->objectName().isEmpty()) return false;
    const QString path = QDir(folder).filePath(form->objectName() % QStringLiteral(".dump.log"));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the earlier dump whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&file);
    for (const QString& line : dumpLines(form, variables))
        out << line << '\n';
    // The stream buffers its text; it must reach the file before commit closes it.
    out.flush();
    return file.commit();
}

} // namespace forms
