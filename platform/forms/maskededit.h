#pragma once
// The masked edit box ("msk..."): a text box that takes input through a mask.
//
// Mask characters: # a digit, 9 a digit or blank, ? a letter, A/a a letter or digit, & and C
// any character, > and < turn the letters after them to upper or lower case, \ makes the next
// character a literal; every other character is a literal (/ : - ( ) . , and blank). A mask of
// case signs only (">") takes free text in that case. Unfilled places show the prompt
// character ("_").
//
// text() is the content with literals and prompt characters ("03/__/____"), empty when nothing
// was typed and without an optional tail left empty ("96001" of "99999-9999"); clipText() only
// what was typed ("03"), formattedText() the content under the display format, which the box
// shows while it does not have the focus. The box itself always shows every place. These hide QLineEdit's own
// text()/setText(): use the box through its own type.

#include <QDateTime>
#include <QLineEdit>

#include <optional>

namespace forms {

class MaskedEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString mask READ mask WRITE setMask)
    Q_PROPERTY(QString format READ format WRITE setFormat)
public:
    explicit MaskedEdit(QWidget* parent = nullptr);
    MaskedEdit(const QString& mask, const QString& format, QWidget* parent = nullptr);

    QString mask() const { return m_mask; }
    // Setting a mask empties the box.
    void setMask(const QString& mask);
    QString format() const { return m_format; }
    void setFormat(const QString& format);
    QChar promptChar() const { return m_prompt; }
    void setPromptChar(QChar prompt);
    // Text of at most this many characters in a box without placeholders (0: no limit).
    void setMaxLength(int length);

    QString text() const;
    // Puts text in under the mask: literals in the text may be given or left out, the prompt
    // character leaves a place empty. False, and the box unchanged, when the text does not fit.
    bool setText(const QString& text);
    QString clipText() const;
    QString formattedText() const;
    // Every place empty (the mask stays).
    void clearText();
    bool isEmpty() const { return clipText().isEmpty(); }
    // The keys as the user typed them since the box was last emptied or filled, those the mask
    // refused included ("2/3O/2026"): what a message about the box quotes. The text() once the
    // typing was edited other than at its end.
    QString typedText() const { return m_typedKept ? m_typed : text(); }
    // A key of that typing was refused by the mask (a letter in a date).
    bool refusedTyping() const { return m_typedKept && m_typedRefused; }
    // The box's text as a message quotes it: as typed when the user typed separators of their
    // own ("2/30/2026") or a key the mask refused, else as the box shows it ("13/45/2026").
    QString quotedText() const;

    // Selects the whole content whenever the box gets the focus.
    void setSelectAllOnEntry(bool on) { m_selectAllOnEntry = on; }

Q_SIGNALS:
    // The content changed, by typing or by code.
    void changed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    struct Place {
        QChar literal;    // null for a placeholder
        QChar kind;       // # 9 ? A a & C
        int caseMode = 0; // 1 upper, -1 lower
    };
    bool hasPlaces() const { return !m_places.empty(); }
    bool accepts(const Place& p, QChar c) const;
    QChar converted(const Place& p, QChar c) const;
    void typeText(const QString& typed);
    void clearRange(int from, int to);
    void render();
    QString templateText() const;
    int nextPlace(int from) const; // first placeholder at or after from; -1 none
    void freeTextEdited(const QString& t);
    bool padGroupBefore(int literal); // "2/" as "02/"
    void forgetTyping();
    void dropSelectionUnlessFocused();

    QString m_mask;
    QString m_format;
    QChar m_prompt = QLatin1Char('_');
    int m_freeCase = 0; // case of a mask of case signs only
    std::vector<Place> m_places;
    std::vector<QChar> m_values; // per place; null when empty
    QString m_free;              // content when the mask has no placeholders
    bool m_selectAllOnEntry = false;
    bool m_selectPending = false;
    bool m_rendering = false;
    QString m_typed;
    bool m_typedKept = false;
    bool m_typedRefused = false;
};

} // namespace forms
