#pragma once
// The rich-text box ("rtf...") and the suite's RTF reader and writer. The writer is
// deterministic: fonts, sizes, bold, italic, underline, colours, paragraphs, alignment and
// bullets. The reader takes back what the writer wrote and older RTF as well (unknown control
// words and "\*" groups skipped; \'hh, \uN, \tab, \line); whatever it is given it ends, keeps the
// text, bounds its nesting and never loads anything from outside (objects, pictures, fields).

#include "platform/forms/keys.h"

#include <QString>
#include <QTextEdit>

#include <optional>

class QMimeData;
class QPainter;
class QRectF;
class QTextDocument;

namespace forms {

// Text for RTF: backslash and braces escaped, tab and line break as control words, anything
// outside ASCII as \uN?.
QString rtfEscape(const QString& text);
QString writeRtf(const QTextDocument& document);
// Fills the document from RTF; false when the text is no RTF at all (the document then holds
// the text as it is).
bool readRtf(const QString& rtf, QTextDocument& document);
// Draws RTF into the rectangle of the painter's coordinates: wrapped at its width, clipped to
// it, black where the text names no colour. Read through readRtf, so it loads nothing either.
// firstParagraph, when given, aligns the first paragraph; the others keep the RTF's own.
void paintRtf(QPainter& painter, const QRectF& rect, const QString& rtf,
              std::optional<Qt::Alignment> firstParagraph = std::nullopt);
// What paintRtf does with what it read: the document, without margin and at the rectangle's
// width, drawn into it.
void paintDocument(QPainter& painter, const QRectF& rect, const QTextDocument& document);
void alignFirstParagraph(QTextDocument& document, Qt::Alignment alignment);

// A rich-text field. Positions count the document's characters (a paragraph break is one).
// The selection attributes read empty when the selection is not uniform ("mixed"); with no
// selection they are those of the insertion point, and setting one formats the text typed next.
// Change comes once per user edit and once per change made from code, never once per run a
// load inserts. The clipboard carries plain text only, both ways.
class RichTextBox : public QTextEdit, public LeavesOnControlTab {
    Q_OBJECT
public:
    // Leaving is told first, so that the window can give its controls back their tab stops.
    void leaveOnControlTab(bool next) override;
    explicit RichTextBox(QWidget* parent = nullptr);
    // Plain text with CR LF line breaks.
    QString text() const;
    void setText(const QString& text);
    QString textRTF() const;
    void setTextRTF(const QString& rtf);
    bool isLocked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }

    int selStart() const;
    // Moves the insertion point, clearing the selection (clamped to the text).
    void setSelStart(int start);
    int selLength() const;
    // Selects from SelStart on (clamped to the text).
    void setSelLength(int length);
    QString selText() const;
    // Replaces the selection by plain text in the formatting of its start; the insertion point
    // follows the new text.
    void setSelText(const QString& text);

    std::optional<Qt::Alignment> selAlignment() const;
    void setSelAlignment(Qt::Alignment alignment);
    std::optional<bool> selBold() const;
    void setSelBold(bool bold);
    std::optional<bool> selItalic() const;
    void setSelItalic(bool italic);
    std::optional<bool> selUnderline() const;
    void setSelUnderline(bool underline);
    std::optional<QString> selFontName() const;
    void setSelFontName(const QString& name);
    std::optional<double> selFontSize() const;
    void setSelFontSize(double points);

    // Clipboard commands on the selection, plain text only.
    void cutText();
    void copyText();
    void pasteText();

Q_SIGNALS:
    void Change();
    void GotFocus();
    void LostFocus();
    // Ctrl+Tab or Ctrl+Shift+Tab is about to move the focus on.
    void Leaving();
    // A key that types a character (Enter is 13). Setting *keyAscii to 0 swallows it.
    void KeyPress(int* keyAscii);
    // A button released over the box: the box's position in twips.
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int xTwips, int yTwips);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Runs a change made from code as one edit: one Change, however many runs it touches.
    template <typename F> void oneEdit(F&& change);
    void mergeSelFormat(const QTextCharFormat& format);
    // The selection as the clipboard carries it: line breaks as the platform writes them.
    QString clipboardText() const;
    int m_quiet = 0;
    bool m_changedQuietly = false;
};

} // namespace forms
