#include "platform/forms/maskededit.h"

#include "platform/forms/controls.h"
#include "platform/forms/format.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTimer>

namespace forms {

MaskedEdit::MaskedEdit(QWidget* parent)
    : QLineEdit(parent) {
    setProperty("dumpProperty", QStringLiteral("Text"));
    connect(this, &QLineEdit::textEdited, this, &MaskedEdit::freeTextEdited);
}

MaskedEdit::MaskedEdit(const QString& mask, const QString& format, QWidget* parent)
    : MaskedEdit(parent) {
    setMask(mask);
    setFormat(format);
}

void MaskedEdit::setMask(const QString& mask) {
    m_mask = mask;
    m_places.clear();
    m_freeCase = 0;
    int caseMode = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('>'))
            caseMode = 1;
        else if (c == QLatin1Char('<'))
            caseMode = -1;
        else if (c == QLatin1Char('\\') && i + 1 < mask.size())
            m_places.push_back({mask[++i], QChar(), 0});
        else if (QStringLiteral("#9?Aa&C").contains(c))
            m_places.push_back({QChar(), c, caseMode});
        else
            m_places.push_back({c, QChar(), 0});
    }
    // Literals alone make no template: the box takes free text.
    if (std::none_of(m_places.begin(), m_places.end(), [](const Place& p) { return p.literal.isNull(); })) {
        m_places.clear();
        m_freeCase = caseMode;
    }
    m_values.assign(m_places.size(), QChar());
    m_free.clear();
    forgetTyping();
    limitTyping(this, 0);
    if (hasPlaces()) QLineEdit::setMaxLength(static_cast<int>(m_places.size()));
    render();
    Q_EMIT changed();
}

void MaskedEdit::setFormat(const QString& format) {
    m_format = format;
    render();
}

void MaskedEdit::setPromptChar(QChar prompt) {
    m_prompt = prompt;
    render();
}

void MaskedEdit::setMaxLength(int length) {
    if (!hasPlaces()) limitTyping(this, length);
}

bool MaskedEdit::accepts(const Place& p, QChar c) const {
    switch (p.kind.toLatin1()) {
    case '#':
        return c.isDigit();
    case '9':
        return c.isDigit() || c == QLatin1Char(' ');
    case '?':
        return c.isLetter();
    case 'A':
    case 'a':
        return c.isLetterOrNumber();
    case '&':
    case 'C':
        return c.isPrint();
    default:
        return false;
    }
}

QChar MaskedEdit::converted(const Place& p, QChar c) const {
    if (p.caseMode > 0) return c.toUpper();
    if (p.caseMode < 0) return c.toLower();
    return c;
}

QString MaskedEdit::templateText() const {
    QString t;
    for (size_t i = 0; i < m_places.size(); ++i)
        t += m_places[i].literal.isNull() ? (m_values[i].isNull() ? m_prompt : m_values[i])
                                          : m_places[i].literal;
    return t;
}

QString MaskedEdit::text() const {
    if (!hasPlaces()) return m_free;
    // Nothing typed is no text, not a row of placeholders.
    int last = -1;
    for (size_t i = 0; i < m_places.size(); ++i)
        if (m_places[i].literal.isNull() && !m_values[i].isNull()) last = static_cast<int>(i);
    if (last < 0) return {};
    // An optional tail (the ZIP+4 of "99999-9999") left empty as a whole ends the text at the
    // last group typed. A group typed in part keeps its placeholders, and so does a date or a
    // time: "03/01" would read as a whole date.
    const int end = last + 1;
    if (end < static_cast<int>(m_places.size()) && !m_places[static_cast<size_t>(end)].literal.isNull()) {
        bool dateOrTime = false;
        for (const Place& p : m_places)
            dateOrTime = dateOrTime || p.literal == QLatin1Char('/') || p.literal == QLatin1Char(':');
        if (!dateOrTime) return templateText().left(end);
    }
    return templateText();
}

QString MaskedEdit::clipText() const {
    if (!hasPlaces()) return m_free;
    QString t;
    for (size_t i = 0; i < m_places.size(); ++i)
        if (m_places[i].literal.isNull() && !m_values[i].isNull()) t += m_values[i];
    return t;
}

QString MaskedEdit::formattedText() const {
    const QString t = text();
    if (m_format.isEmpty() || clipText().trimmed().isEmpty()) return t;
    // A date or number is shown under the format; anything else as it stands.
    if (auto dt = toDateTime(t); dt && hasPlaces()) return formatValue(*dt, m_format);
    bool ok = false;
    const double v = QString(t).remove(QLatin1Char(',')).remove(QLatin1Char('$')).toDouble(&ok);
    if (ok) return formatValue(v, m_format);
    if (auto dt = toDateTime(t)) return formatValue(*dt, m_format);
    return t;
}

bool MaskedEdit::setText(const QString& text) {
    if (!hasPlaces()) {
        QString t = text;
        if (m_freeCase > 0) t = t.toUpper();
        if (m_freeCase < 0) t = t.toLower();
        m_free = t;
        forgetTyping();
        render();
        dropSelectionUnlessFocused();
        Q_EMIT changed();
        return true;
    }
    std::vector<QChar> values(m_places.size());
    size_t place = 0;
    for (QChar c : text) {
        while (place < m_places.size() && !m_places[place].literal.isNull() && m_places[place].literal != c)
            ++place;
        if (place >= m_places.size()) return false;
        const Place& p = m_places[place];
        if (!p.literal.isNull()) { // the literal itself
            ++place;
            continue;
        }
        if (c == m_prompt) {
            ++place;
            continue;
        }
        if (!accepts(p, c)) return false;
        values[place++] = converted(p, c);
    }
    m_values = std::move(values);
    forgetTyping();
    render();
    dropSelectionUnlessFocused();
    Q_EMIT changed();
    return true;
}

QString MaskedEdit::quotedText() const {
    const QString typed = typedText();
    if (!m_typedKept || m_typedRefused) return typed;
    for (const Place& p : m_places)
        if (!p.literal.isNull() && typed.contains(p.literal)) return typed;
    return formattedText();
}

void MaskedEdit::clearText() {
    m_values.assign(m_places.size(), QChar());
    m_free.clear();
    forgetTyping();
    render();
    dropSelectionUnlessFocused();
    Q_EMIT changed();
}

void MaskedEdit::dropSelectionUnlessFocused() {
    // Filled with the text it showed, the box keeps what was selected over it: out of the focus
    // that selection would show beside the focused box's, as if typing went to both.
    if (hasSelectedText() && window()->focusWidget() != this) deselect();
}

int MaskedEdit::nextPlace(int from) const {
    for (int i = std::max(0, from); i < static_cast<int>(m_places.size()); ++i)
        if (m_places[static_cast<size_t>(i)].literal.isNull()) return i;
    return -1;
}

void MaskedEdit::render() {
    m_rendering = true;
    const int cursor = cursorPosition();
    QString shown = hasPlaces() ? templateText() : m_free;
    if (!hasFocus() && !m_format.isEmpty()) shown = formattedText();
    // The same text shown again keeps the selection: a box left for another window and entered
    // again still has the text Tab selected, for the typing to replace.
    if (shown != QLineEdit::text()) {
        QLineEdit::setText(shown);
        setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
    }
    m_rendering = false;
}

void MaskedEdit::freeTextEdited(const QString& t) {
    if (m_rendering || hasPlaces()) return;
    const int cursor = cursorPosition();
    m_free = m_freeCase > 0 ? t.toUpper() : m_freeCase < 0 ? t.toLower() : t;
    if (m_free != t) {
        m_rendering = true;
        QLineEdit::setText(m_free);
        setCursorPosition(cursor);
        m_rendering = false;
    }
    Q_EMIT changed();
}

void MaskedEdit::clearRange(int from, int to) {
    for (int i = from; i < to && i < static_cast<int>(m_places.size()); ++i)
        m_values[static_cast<size_t>(i)] = QChar();
}

void MaskedEdit::forgetTyping() {
    m_typed.clear();
    m_typedKept = false;
    m_typedRefused = false;
}

bool MaskedEdit::padGroupBefore(int literal) {
    int start = literal;
    while (start > 0 && m_places[static_cast<size_t>(start - 1)].literal.isNull())
        --start;
    int filled = 0;
    while (start + filled < literal && !m_values[static_cast<size_t>(start + filled)].isNull())
        ++filled;
    if (filled == 0 || start + filled == literal) return false;
    for (int i = start; i < literal; ++i) {
        const Place& p = m_places[static_cast<size_t>(i)];
        if (p.kind != QLatin1Char('#') && p.kind != QLatin1Char('9')) return false;
        if (i >= start + filled && !m_values[static_cast<size_t>(i)].isNull()) return false;
    }
    const int shift = literal - start - filled;
    for (int i = literal - 1; i >= start; --i)
        m_values[static_cast<size_t>(i)] =
            i - shift >= start ? m_values[static_cast<size_t>(i - shift)] : QLatin1Char('0');
    return true;
}

void MaskedEdit::typeText(const QString& typed) {
    int pos = cursorPosition();
    const bool overSelection = hasSelectedText();
    if (overSelection) {
        pos = selectionStart();
        clearRange(pos, pos + static_cast<int>(selectedText().size()));
    }
    // Typing into an empty box is kept as typed, for a message to quote; typing that goes back
    // into what was typed is no longer the same text.
    int end = 0;
    for (int i = 0; i < static_cast<int>(m_places.size()); ++i)
        if (!m_values[static_cast<size_t>(i)].isNull()) end = i + 1;
    if (end == 0 && (overSelection || !m_typedKept)) {
        forgetTyping();
        m_typedKept = true;
    }
    if (end == 0) {
        // An empty box takes the typing from its first place, wherever the cursor was left
        // (the box emptied by the program while it had the focus).
        pos = std::max(0, nextPlace(0));
    } else if (pos < end) {
        forgetTyping();
    }
    bool any = false;
    for (QChar c : typed) {
        if (m_typedKept) m_typed += c;
        // A typed literal moves past the same literal.
        if (pos < static_cast<int>(m_places.size()) && m_places[static_cast<size_t>(pos)].literal == c) {
            ++pos;
            continue;
        }
        // A one-digit month, day or hour closed by its separator: "2/" is "02/".
        if (c == QLatin1Char('/') || c == QLatin1Char(':')) {
            int literal = pos;
            while (literal < static_cast<int>(m_places.size()) &&
                   m_places[static_cast<size_t>(literal)].literal.isNull())
                ++literal;
            if (literal < static_cast<int>(m_places.size()) &&
                m_places[static_cast<size_t>(literal)].literal == c && padGroupBefore(literal)) {
                any = true;
                pos = literal + 1;
                continue;
            }
        }
        const int place = nextPlace(pos);
        const bool literal =
            std::any_of(m_places.begin(), m_places.end(), [c](const Place& p) { return p.literal == c; });
        if (place < 0 || !accepts(m_places[static_cast<size_t>(place)], c)) {
            // A separator out of place, or a digit past the last place, is passed over; any
            // other key the mask refuses is noted.
            if (!literal && (place >= 0 || !c.isDigit())) m_typedRefused = true;
            break;
        }
        const Place& p = m_places[static_cast<size_t>(place)];
        m_values[static_cast<size_t>(place)] = converted(p, c);
        any = true;
        pos = place + 1;
        while (pos < static_cast<int>(m_places.size()) &&
               !m_places[static_cast<size_t>(pos)].literal.isNull())
            ++pos;
    }
    render();
    setCursorPosition(pos);
    if (any) Q_EMIT changed();
}

void MaskedEdit::keyPressEvent(QKeyEvent* e) {
    if (m_selectPending) {
        m_selectPending = false;
        selectAll();
    }
    if (!hasPlaces() || isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        typeText(QApplication::clipboard()->text());
        return;
    }
    if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
        return;
    switch (e->key()) {
    case Qt::Key_Backspace: {
        forgetTyping();
        if (hasSelectedText()) {
            const int from = selectionStart();
            clearRange(from, from + static_cast<int>(selectedText().size()));
            render();
            setCursorPosition(from);
        } else {
            int pos = cursorPosition() - 1;
            while (pos >= 0 && !m_places[static_cast<size_t>(pos)].literal.isNull())
                --pos;
            if (pos < 0) return;
            m_values[static_cast<size_t>(pos)] = QChar();
            render();
            setCursorPosition(pos);
        }
        Q_EMIT changed();
        return;
    }
    case Qt::Key_Delete: {
        forgetTyping();
        const int from = hasSelectedText() ? selectionStart() : cursorPosition();
        const int to = hasSelectedText() ? from + static_cast<int>(selectedText().size()) : from + 1;
        clearRange(from, to);
        render();
        setCursorPosition(from);
        Q_EMIT changed();
        return;
    }
    default:
        break;
    }
    const QString t = e->text();
    if (!t.isEmpty() && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeText(t);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void MaskedEdit::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    // A click into an empty box starts the typing at its first place, wherever it landed:
    // typed from the middle, a ZIP would keep a placeholder in front.
    if (hasPlaces() && clipText().isEmpty() && !hasSelectedText())
        setCursorPosition(std::max(0, nextPlace(0)));
}

void MaskedEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // A selection made on entry (Tab, or the window selecting the text) outlives showing the
    // places, so that typing replaces the text.
    const int selStart = selectionStart();
    const int selLength = static_cast<int>(selectedText().size());
    render();
    const int length = static_cast<int>(QLineEdit::text().size());
    if (selStart >= 0 && selLength > 0 && selStart < length)
        setSelection(selStart, std::min(selLength, length - selStart));
    else if (hasPlaces() && clipText().isEmpty())
        // However the focus came (the window entered again, the program), typing into an empty
        // box starts at its first place, as after a click: from the end it would take nothing.
        setCursorPosition(std::max(0, nextPlace(0)));
    // Selected once the entry is done; a key typed ahead of that selects first, so that it
    // replaces the text rather than being selected over by it.
    m_selectPending = m_selectAllOnEntry;
    if (m_selectAllOnEntry)
        QTimer::singleShot(0, this, [this] {
            // Not once the focus has gone on (a window opening on another page): a box without
            // the focus would show its selection beside the one that has it.
            if (m_selectPending && window()->focusWidget() == this) selectAll();
            m_selectPending = false;
        });
}

void MaskedEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    render();
}

} // namespace forms
