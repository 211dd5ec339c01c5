#pragma once
// The building blocks of the printed forms: each adds one item to a report laid out in code,
// copied from a control of an editor at the twips it was placed with, or made from values.
// A source editor's name decides where its items land: the ICS 204's canvas begins 105 twips
// further right than the others, and page 2 of an ICS 220 prints 11700 twips below page 1.

#include "platform/forms/dump.h"
#include "platform/report/runtime.h"
#include "rusko/shell/fittext.h"

#include <QColor>
#include <QString>
#include <stdexcept>

class QWidget;

namespace forms {
class RichTextBox;
}

namespace rusko {

class IcsFormEditor;

// A print step that failed: shown as its number, a blank and its description.
class PrintError : public std::runtime_error {
public:
    PrintError(int number, const QString& description)
        : std::runtime_error(description.toStdString())
        , m_number(number)
        , m_description(description) {}
    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    QString message() const { return QString::number(m_number) + QLatin1Char(' ') + m_description; }

private:
    int m_number;
    QString m_description;
};

// "Control 'name' not found".
PrintError controlNotFound(const QString& name);

// A control of the window by name, whatever its case; throws controlNotFound.
QWidget* findControl(const QWidget* window, const QString& name);

// The colour a control shows for a role; a colour the system gives (not set on the control)
// reads as a fixed light one, never the desktop theme's.
QColor controlColour(const QWidget* control, int role);

// The grey of the editors' shaded title bands.
inline const QColor kBandGrey(0xCC, 0xCC, 0xCC);

// 0 left, 1 right, 2 centred.
report::Align alignOf(int alignment);

class ReportBlocks {
public:
    explicit ReportBlocks(report::RuntimeLayout& layout)
        : m_layout(layout) {}

    // The editor whose controls come next; its name sets the corrections.
    void setSource(const QWidget* editor);
    int shiftX() const { return m_dx; }
    int shiftY() const { return m_dy; }

    void AddCheckBoxControl(const forms::ControlInfo& c);
    void AddTextBoxControl(const forms::ControlInfo& c);
    void AddPictureControl(const forms::ControlInfo& c);
    void AddLabel(int left, int height, int top, int width, const QString& caption, double fontSize,
                  bool bold, int alignment, int verticalAlignment, const QColor& backColor, int backStyle);
    void AddLabelControl(const forms::ControlInfo& c);
    void AddLine(int x1, int x2, int y1, int y2);
    void AddLineControl(const forms::ControlInfo& c);
    void AddCellCheckBox(int left, int height, int top, int width, bool value);
    void AddField(int left, int height, int top, int width, const QString& text, double fontSize, bool bold,
                  int alignment, const QColor& backColor, int backStyle);
    void AddRichEdit(int left, int height, int top, int width, const QString& rtf);
    void AddRichTextControl(const forms::ControlInfo& c);
    // A page box: PageBoxRTF, a one-digit number with a blank after it as typed ones.
    void AddPageBoxControl(const forms::ControlInfo& c, int number);

private:
    void addRichText(const forms::ControlInfo& c, const QString& rtf);
    report::RuntimeLayout& m_layout;
    int m_dx = 0, m_dy = 0;
    // The boxes of one print repeat their fonts and words.
    TextMeasures m_measures;
};

// The op date's rich text with its weekday and period on the same line, five blanks between
// each: the names escaped for RTF, all before the text's last paragraph mark.
QString OpPeriodRTF(const QString& opDateRtf, const QString& day, const QString& period);
// A box holding one character gives its rich text with a blank before the last paragraph
// mark, so a one-digit page number prints as the digit and a blank; others unchanged.
QString PadSingleCharRTF(const forms::RichTextBox& box);
// A page box's rich text as it prints: its own, or, left empty (a new or copied form), the
// number given, so that a form never reads "Page   of".
QString PageBoxRTF(const forms::RichTextBox& box, int number);

// Which page of its paper form an editor shows, and of how many: an ICS 220 is two pages.
struct Sheet {
    int number = 1, count = 1;
};
Sheet SheetOf(const IcsFormEditor& editor);

// The caption that replaces the ICS 204's section 6 band title.
QString resourcesAssignedCaption();

} // namespace rusko
