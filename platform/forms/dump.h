#pragma once
// The diagnostic dump of a form: its caption, tag, the variables the form names, then one
// line per control ("name<TAB>type<TAB>tag<TAB>:<TAB>Property=value"). Password fields and
// social security numbers are never written in clear.

#include <QColor>
#include <QFont>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

class QWidget;

namespace forms {

using DumpVariables = std::vector<std::pair<QString, QVariant>>;

// The controls of a form or canvas, in design order: every named widget below it, Qt's own
// parts left out. The dump and the control walk both go through it.
QList<QWidget*> namedControls(const QWidget* form);

// One control as printing and the spell check see it.
struct ControlInfo {
    QWidget* control = nullptr;
    QString kind;        // class name without namespace: "RichTextBox", "QLineEdit", "QLabel"
    QString name;        // the array's name for a member of an array
    int index = -1;      // -1 for a plain control
    QRect twips;         // on the canvas, in twips: as placed, else measured
    QLine ends;          // a line's ends on the canvas, in twips
    bool visible = true; // shown on the canvas (hidden controls stay in the walk)
    QFont font;
    QColor foreColor, backColor;
    QString text; // what the control shows as text (plain; CR LF breaks in a rich-text box)
    // A line control: its ends on the canvas in twips, and its width in pixels; its colour is
    // foreColor.
    bool isLine = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int lineWidth = 0;
};
std::vector<ControlInfo> walkControls(const QWidget* canvas);

// The line for one control; empty when it has no name.
QString controlDumpLine(const QWidget* control);
// Every line of the dump, in order.
QStringList dumpLines(const QWidget* form, const DumpVariables& variables = {});
// Writes "<folder><form name>.dump.log", replacing an earlier dump; folder may lack its
// trailing separator. False when the file could not be written (callers ignore it).
bool writeControlDump(const QWidget* form, const QString& folder, const DumpVariables& variables = {});

// A value as the dump writes it: True/False, dates m/d/yyyy, Null for a null value.
QString dumpText(const QVariant& value);
// Text with every social-security-shaped number (123-45-6789) masked.
QString maskSsnNumbers(QString text);
// Also the password of a connection text ("pwd=...", "password=...").
QString maskPrivateText(QString text);

} // namespace forms
