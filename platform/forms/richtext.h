#pragma once
// The rich-text box ("rtf...") and the suite's RTF reader and writer. The writer is
// deterministic: fonts, sizes, bold, italic, underline, colours, paragraphs, alignment and
// bullets. The reader takes back what the writer wrote and older RTF as well (unknown control
// words and "\*" groups skipped; \'hh, \uN, \tab, \line); whatever it is given it ends, keeps the
// text, bounds its nesting and never loads anything from outside (objects, pictures, fields).

#include <QString>
#include <QTextEdit>

class QTextDocument;

namespace forms {

// Text for RTF: backslash and braces escaped, tab and line break as control words, anything
// outside ASCII as \uN?.
QString rtfEscape(const QString& text);
QString writeRtf(const QTextDocument& document);
// Fills the document from RTF; false when the text is no RTF at all (the document then holds
// the text as it is).
bool readRtf(const QString& rtf, QTextDocument& document);

class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);
    // Plain text with CR LF line breaks.
    QString text() const;
    void setText(const QString& text);
    QString textRTF() const;
    void setTextRTF(const QString& rtf);
    bool isLocked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
};

} // namespace forms
