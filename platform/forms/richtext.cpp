#include "platform/forms/richtext.h"

#include "platform/forms/twips.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

#include <algorithm>
#include <map>
#include <vector>

namespace forms {

namespace {

constexpr int kMaxDepth = 64;

// Windows-1252 code points of the bytes 0x80..0x9F (0 where the code page has none).
const char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0};

QChar fromCp1252(int byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t u = kCp1252High[byte - 0x80];
        return u ? QChar(u) : QChar(0xFFFD);
    }
    return QChar(byte);
}

QString alignmentWord(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return QStringLiteral("\\qc");
    if (a & Qt::AlignRight) return QStringLiteral("\\qr");
    if (a & Qt::AlignJustify) return QStringLiteral("\\qj");
    return QStringLiteral("\\ql");
}

// What a group carries while the reader walks it.
struct ReadState {
    int font = 0;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false;
    int colour = 0;
    int skip = 0; // characters to skip after \uN
    int uc = 1;
    bool ignore = false; // a destination whose text is not shown
};

} // namespace

QString rtfEscape(const QString& s) {
    QString out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == '\n' || u == 0x2028) {
            out += QStringLiteral("\\line ");
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
        }
    }
    return out;
}

QString writeRtf(const QTextDocument& document) {
    // Fonts and colours in the order first used, so the same document gives the same text.
    std::vector<QString> fonts;
    std::vector<QColor> colours;
    auto fontIndex = [&](const QString& family) {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == family) return static_cast<int>(i);
        fonts.push_back(family);
        return static_cast<int>(fonts.size() - 1);
    };
    auto colourIndex = [&](const QColor& c) {
        for (size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == c) return static_cast<int>(i + 1);
        colours.push_back(c);
        return static_cast<int>(colours.size());
    };
    const QString defaultFamily = document.defaultFont().family();
    fontIndex(defaultFamily);
    QString body;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        body += QStringLiteral("\\pard") + alignmentWord(b.blockFormat().alignment());
        // A blank ends the last control word; after the bullet's group none is needed.
        if (b.textList())
            body += QStringLiteral("\\li360\\fi-360{\\*\\pn\\pnlvlblt}{\\pntext \\u8226?\\tab}");
        else
            body += QLatin1Char(' ');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            const QString family = cf.fontFamilies().toStringList().value(0, defaultFamily);
            double size = cf.fontPointSize();
            if (size <= 0) size = document.defaultFont().pointSizeF();
            if (size <= 0) size = 12;
            body += QStringLiteral("{\\f%1\\fs%2").arg(fontIndex(family)).arg(qRound(size * 2));
            if (cf.fontWeight() >= QFont::Bold) body += QStringLiteral("\\b");
            if (cf.fontItalic()) body += QStringLiteral("\\i");
            if (cf.fontUnderline()) body += QStringLiteral("\\ul");
            if (cf.foreground().style() != Qt::NoBrush)
                body += QStringLiteral("\\cf%1").arg(colourIndex(cf.foreground().color()));
            body += QLatin1Char(' ') + rtfEscape(f.text()) + QLatin1Char('}');
        }
        body += QStringLiteral("\\par\n");
    }
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (size_t i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1 %2;}").arg(i).arg(rtfEscape(fonts[i]));
    out += QStringLiteral("}{\\colortbl;");
    for (const QColor& c : colours)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    out += QStringLiteral("}\n") + body + QStringLiteral("}\n");
    return out;
}

bool readRtf(const QString& rtf, QTextDocument& document) {
    document.clear();
    QTextCursor cursor(&document);
    if (!rtf.startsWith(QLatin1String("{\\rtf"))) {
        cursor.insertText(rtf);
        return false;
    }
    // One edit: the document changes once, not once per run (a box would lay itself out anew
    // and tell its watchers at every run).
    cursor.beginEditBlock();
    std::map<int, QString> fonts;
    std::vector<QColor> colours;
    bool colourGiven = false;
    std::vector<ReadState> stack{ReadState{}};
    // Destinations being read as tables, by depth.
    enum class Table { None, Fonts, Colours };
    std::vector<Table> tables{Table::None};
    QString fontName;
    int fontNumber = -1;
    int red = 0, green = 0, blue = 0;
    bool starNext = false;
    bool firstBlock = true;
    Qt::Alignment align = Qt::AlignLeft;
    bool bullet = false;
    QString pending;

    auto flushText = [&] {
        if (pending.isEmpty()) return;
        const ReadState& s = stack.back();
        QTextCharFormat cf;
        if (fonts.count(s.font)) cf.setFontFamilies({fonts[s.font]});
        cf.setFontPointSize(s.halfPoints / 2.0);
        cf.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        cf.setFontItalic(s.italic);
        cf.setFontUnderline(s.underline);
        if (s.colour > 0 && s.colour < static_cast<int>(colours.size()) && colours[s.colour].isValid())
            cf.setForeground(colours[s.colour]);
        cursor.insertText(pending, cf);
        pending.clear();
    };
    auto applyBlock = [&] {
        QTextBlockFormat bf = cursor.blockFormat();
        bf.setAlignment(align);
        cursor.setBlockFormat(bf);
        if (bullet && !cursor.currentList()) cursor.createList(QTextListFormat::ListDisc);
    };
    auto text = [&](QChar c) {
        ReadState& s = stack.back();
        if (s.skip > 0) {
            --s.skip;
            return;
        }
        if (s.ignore) {
            if (tables.back() == Table::Fonts) fontName += c;
            return;
        }
        pending += c;
    };

    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = rtf.at(i);
        if (c == QLatin1Char('{')) {
            flushText();
            if (static_cast<int>(stack.size()) >= kMaxDepth) {
                // Too deep: the group is skipped to its end, its text lost.
                int depth = 1;
                for (++i; i < n && depth > 0; ++i) {
                    if (rtf.at(i) == QLatin1Char('\\'))
                        ++i;
                    else if (rtf.at(i) == QLatin1Char('{'))
                        ++depth;
                    else if (rtf.at(i) == QLatin1Char('}'))
                        --depth;
                }
                continue;
            }
            stack.push_back(stack.back());
            tables.push_back(tables.back());
            ++i;
            continue;
        }
        if (c == QLatin1Char('}')) {
            flushText();
            if (tables.back() == Table::Fonts && fontNumber >= 0) {
                QString name = fontName.trimmed();
                if (name.endsWith(QLatin1Char(';'))) name.chop(1);
                if (!name.isEmpty()) fonts[fontNumber] = name;
                fontNumber = -1;
                fontName.clear();
            }
            if (stack.size() > 1) {
                stack.pop_back();
                tables.pop_back();
            }
            ++i;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            ++i;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            if (tables.back() == Table::Colours && c == QLatin1Char(';')) {
                // An entry without values is the automatic colour.
                colours.push_back(colourGiven ? QColor(red, green, blue) : QColor());
                red = green = blue = 0;
                colourGiven = false;
            } else {
                text(c);
            }
            ++i;
            continue;
        }
        // A control word or symbol.
        ++i;
        if (i >= n) break;
        const QChar d = rtf.at(i);
        if (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}')) {
            text(d);
            ++i;
            continue;
        }
        if (d == QLatin1Char('*')) {
            starNext = true;
            stack.back().ignore = true;
            ++i;
            continue;
        }
        if (d == QLatin1Char('\'')) {
            bool ok = false;
            const int byte = rtf.mid(i + 1, 2).toInt(&ok, 16);
            i += 3;
            if (ok) text(fromCp1252(byte));
            continue;
        }
        if (!d.isLetter()) {
            if (d == QLatin1Char('~')) text(QChar(0xA0));
            ++i;
            continue;
        }
        qsizetype start = i;
        while (i < n && rtf.at(i).isLetter() && i - start < 32)
            ++i;
        const QString word = rtf.mid(start, i - start);
        bool hasParam = false;
        int param = 0;
        start = i;
        if (i < n && (rtf.at(i) == QLatin1Char('-') || rtf.at(i).isDigit())) {
            ++i;
            while (i < n && rtf.at(i).isDigit())
                ++i;
            // A number too long for its word reads as none.
            param = i - start <= 10 ? rtf.mid(start, i - start).toInt(&hasParam) : 0;
        }
        if (i < n && rtf.at(i) == QLatin1Char(' ')) ++i;

        ReadState& s = stack.back();
        if (starNext) {
            starNext = false;
            continue; // the destination's name: its group is skipped
        }
        if (word == QLatin1String("fonttbl")) {
            s.ignore = true;
            tables.back() = Table::Fonts;
        } else if (word == QLatin1String("colortbl")) {
            s.ignore = true;
            tables.back() = Table::Colours;
        } else if (word == QLatin1String("red")) {
            red = std::clamp(param, 0, 255);
            colourGiven = true;
        } else if (word == QLatin1String("green")) {
            green = std::clamp(param, 0, 255);
            colourGiven = true;
        } else if (word == QLatin1String("blue")) {
            blue = std::clamp(param, 0, 255);
            colourGiven = true;
        } else if (word == QLatin1String("f")) {
            if (tables.back() == Table::Fonts)
                fontNumber = param;
            else {
                flushText();
                s.font = param;
            }
        } else if (word == QLatin1String("fs")) {
            flushText();
            s.halfPoints = hasParam && param > 0 && param < 2000 ? param : 24;
        } else if (word == QLatin1String("b") || word == QLatin1String("i") || word == QLatin1String("ul") ||
                   word == QLatin1String("ulth") || word == QLatin1String("ulnone")) {
            flushText();
            const bool on = !hasParam || param != 0;
            if (word == QLatin1String("b"))
                s.bold = on;
            else if (word == QLatin1String("i"))
                s.italic = on;
            else
                s.underline = word != QLatin1String("ulnone") && on;
        } else if (word == QLatin1String("margl") || word == QLatin1String("margr") ||
                   word == QLatin1String("margt") || word == QLatin1String("margb")) {
            // Page margins in twips, kept as the document's frame margins (15 twips a pixel).
            QTextFrameFormat ff = document.rootFrame()->frameFormat();
            const qreal margin = hasParam ? std::max(0, param) / 15.0 : 0.0;
            if (word == QLatin1String("margl"))
                ff.setLeftMargin(margin);
            else if (word == QLatin1String("margr"))
                ff.setRightMargin(margin);
            else if (word == QLatin1String("margt"))
                ff.setTopMargin(margin);
            else
                ff.setBottomMargin(margin);
            document.rootFrame()->setFrameFormat(ff);
        } else if (word == QLatin1String("deftab")) {
            if (hasParam && param > 0) {
                QTextOption option = document.defaultTextOption();
                option.setTabStopDistance(param / 15.0);
                document.setDefaultTextOption(option);
            }
        } else if (word == QLatin1String("cf")) {
            flushText();
            s.colour = param;
        } else if (word == QLatin1String("plain")) {
            flushText();
            s.bold = s.italic = s.underline = false;
            s.halfPoints = 24;
            s.colour = 0;
            s.font = 0;
        } else if (word == QLatin1String("pard")) {
            align = Qt::AlignLeft;
            bullet = false;
        } else if (word == QLatin1String("ql")) {
            align = Qt::AlignLeft;
        } else if (word == QLatin1String("qr")) {
            align = Qt::AlignRight;
        } else if (word == QLatin1String("qc")) {
            align = Qt::AlignHCenter;
        } else if (word == QLatin1String("qj")) {
            align = Qt::AlignJustify;
        } else if (word == QLatin1String("pnlvlblt") || word == QLatin1String("pn")) {
            bullet = true;
        } else if (word == QLatin1String("pntext")) {
            s.ignore = true; // the bullet's own text: the list draws it
        } else if (word == QLatin1String("par") || word == QLatin1String("sect") ||
                   word == QLatin1String("page")) {
            if (!s.ignore) {
                flushText();
                applyBlock();
                if (word == QLatin1String("page")) {
                    // The paragraph ends its page: printing starts the next one after it.
                    QTextBlockFormat bf = cursor.blockFormat();
                    bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
                    cursor.setBlockFormat(bf);
                }
                cursor.insertBlock();
                QTextBlockFormat plain;
                cursor.setBlockFormat(plain);
                firstBlock = false;
            }
        } else if (word == QLatin1String("line")) {
            text(QChar(0x2028));
        } else if (word == QLatin1String("tab")) {
            text(QLatin1Char('\t'));
        } else if (word == QLatin1String("uc")) {
            s.uc = std::clamp(param, 0, 8);
        } else if (word == QLatin1String("u")) {
            if (hasParam && param != 0 && param >= -32768 && param <= 65535) {
                text(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
                s.skip = s.uc;
            }
        } else if (word == QLatin1String("bin")) {
            // Raw bytes: passed over unread.
            i += std::clamp<qsizetype>(param, 0, n - i);
        } else if (word == QLatin1String("object") || word == QLatin1String("pict") ||
                   word == QLatin1String("fldinst") || word == QLatin1String("info") ||
                   word == QLatin1String("stylesheet") || word == QLatin1String("header") ||
                   word == QLatin1String("footer") || word == QLatin1String("objdata") ||
                   word == QLatin1String("result") || word == QLatin1String("nonshppict")) {
            // Embedded objects, pictures (by path or data) and field codes are never loaded; a
            // field's result (\fldrslt) is plain text and shows.
            s.ignore = true;
        }
    }
    flushText();
    applyBlock();
    // The writer ends every paragraph with \par: the empty block after the last one goes.
    if (!firstBlock && cursor.block().text().isEmpty() && cursor.block().previous().isValid()) {
        cursor.deletePreviousChar();
    }
    cursor.endEditBlock();
    return true;
}

RichTextBox::RichTextBox(QWidget* parent)
    : QTextEdit(parent) {
    setAcceptRichText(true);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_quiet == 0)
            Q_EMIT Change();
        else
            m_changedQuietly = true;
    });
}

void RichTextBox::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    watchControlTab();
    Q_EMIT GotFocus();
}

void RichTextBox::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    Q_EMIT LostFocus();
}

void RichTextBox::leaveOnControlTab(bool next) {
    Q_EMIT Leaving();
    QWidget::focusNextPrevChild(next);
}

void RichTextBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Keys without a character (arrows, function keys) and shortcuts go straight on.
    if (!typed.isEmpty() && typed.at(0).unicode() != 0 &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        int keyAscii = typed.at(0).unicode();
        Q_EMIT KeyPress(&keyAscii);
        if (keyAscii == 0) {
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    Q_EMIT MouseUp(event->button(), event->modifiers(), pixelsToTwipsX(at.x(), this),
                   pixelsToTwipsY(at.y(), this));
}

template <typename F> void RichTextBox::oneEdit(F&& change) {
    if (m_quiet++ == 0) m_changedQuietly = false;
    change();
    if (--m_quiet == 0 && m_changedQuietly) Q_EMIT Change();
}

QString RichTextBox::text() const {
    QString t = toPlainText();
    t.replace(QChar(0x2028), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void RichTextBox::setText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    oneEdit([&] { setPlainText(t); });
}

QString RichTextBox::textRTF() const {
    return writeRtf(*document());
}

void RichTextBox::setTextRTF(const QString& rtf) {
    oneEdit([&] { readRtf(rtf, *document()); });
    moveCursor(QTextCursor::Start);
}

namespace {

int lastPosition(const QTextDocument* d) {
    return std::max(0, d->characterCount() - 1);
}

// Calls f with the format of every character of the selection; with no selection, once with
// the format text typed next takes.
template <typename F> void eachCharFormat(const QTextCursor& c, F&& f) {
    if (!c.hasSelection()) {
        f(c.charFormat());
        return;
    }
    const int start = c.selectionStart(), end = c.selectionEnd();
    for (QTextBlock b = c.document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.position() + frag.length() <= start || frag.position() >= end) continue;
            f(frag.charFormat());
        }
    }
}

// The one value every character of the selection has, or empty.
template <typename T, typename Get> std::optional<T> uniform(const QTextCursor& c, Get&& get) {
    std::optional<T> value;
    bool mixed = false;
    eachCharFormat(c, [&](const QTextCharFormat& f) {
        const T v = get(f);
        if (!value)
            value = v;
        else if (*value != v)
            mixed = true;
    });
    if (mixed) return std::nullopt;
    return value;
}

QString familyOf(const QTextCharFormat& f, const QFont& fallback) {
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? fallback.family() : families.first();
}

} // namespace

int RichTextBox::selStart() const {
    return textCursor().selectionStart();
}

void RichTextBox::setSelStart(int start) {
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(start, 0, lastPosition(document())));
    setTextCursor(c);
}

int RichTextBox::selLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::setSelLength(int length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(std::clamp(start + std::max(0, length), start, lastPosition(document())),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::selText() const {
    QString t = textCursor().selectedText();
    t.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    t.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    return t;
}

void RichTextBox::setSelText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor c = textCursor();
    oneEdit([&] { c.insertText(t); });
    setTextCursor(c);
}

std::optional<Qt::Alignment> RichTextBox::selAlignment() const {
    const QTextCursor c = textCursor();
    const QTextDocument* d = document();
    std::optional<Qt::Alignment> value;
    const QTextBlock last = d->findBlock(c.selectionEnd());
    for (QTextBlock b = d->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        const Qt::Alignment plain = (a == Qt::AlignLeading || a == Qt::AlignAbsolute) ? Qt::AlignLeft : a;
        if (!value)
            value = plain;
        else if (*value != plain)
            return std::nullopt;
        if (b == last) break;
    }
    return value;
}

void RichTextBox::setSelAlignment(Qt::Alignment alignment) {
    oneEdit([&] { setAlignment(alignment); });
}

void RichTextBox::mergeSelFormat(const QTextCharFormat& format) {
    oneEdit([&] { mergeCurrentCharFormat(format); });
}

std::optional<bool> RichTextBox::selBold() const {
    return uniform<bool>(textCursor(),
                         [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
}

void RichTextBox::setSelBold(bool bold) {
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeSelFormat(f);
}

std::optional<bool> RichTextBox::selItalic() const {
    return uniform<bool>(textCursor(), [](const QTextCharFormat& f) { return f.fontItalic(); });
}

void RichTextBox::setSelItalic(bool italic) {
    QTextCharFormat f;
    f.setFontItalic(italic);
    mergeSelFormat(f);
}

std::optional<bool> RichTextBox::selUnderline() const {
    return uniform<bool>(textCursor(), [](const QTextCharFormat& f) { return f.fontUnderline(); });
}

void RichTextBox::setSelUnderline(bool underline) {
    QTextCharFormat f;
    f.setFontUnderline(underline);
    mergeSelFormat(f);
}

std::optional<QString> RichTextBox::selFontName() const {
    const QFont fallback = document()->defaultFont();
    return uniform<QString>(textCursor(), [&](const QTextCharFormat& f) { return familyOf(f, fallback); });
}

void RichTextBox::setSelFontName(const QString& name) {
    QTextCharFormat f;
    f.setFontFamilies({name});
    mergeSelFormat(f);
}

std::optional<double> RichTextBox::selFontSize() const {
    const double fallback = document()->defaultFont().pointSizeF();
    return uniform<double>(textCursor(), [&](const QTextCharFormat& f) {
        const double p = f.fontPointSize();
        return p > 0 ? p : fallback;
    });
}

void RichTextBox::setSelFontSize(double points) {
    if (points <= 0) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeSelFormat(f);
}

void RichTextBox::cutText() {
    if (isReadOnly()) return;
    copyText();
    if (textCursor().hasSelection()) setSelText(QString());
}

QString RichTextBox::clipboardText() const {
    QString t = selText();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

void RichTextBox::copyText() {
    QGuiApplication::clipboard()->setText(clipboardText());
}

void RichTextBox::pasteText() {
    if (isReadOnly()) return;
    setSelText(QGuiApplication::clipboard()->text());
}

QMimeData* RichTextBox::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(clipboardText());
    return data;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    // A CR LF pair is one break, not two paragraphs.
    if (source && source->hasText()) setSelText(source->text());
}

void paintRtf(QPainter& painter, const QRectF& rect, const QString& rtf,
              std::optional<Qt::Alignment> firstParagraph) {
    if (rect.isEmpty()) return;
    QTextDocument document;
    readRtf(rtf, document);
    if (firstParagraph) alignFirstParagraph(document, *firstParagraph);
    document.setDocumentMargin(0);
    document.setTextWidth(rect.width());
    paintDocument(painter, rect, document);
}

void alignFirstParagraph(QTextDocument& document, Qt::Alignment alignment) {
    QTextCursor c(document.begin());
    QTextBlockFormat f = c.blockFormat();
    // As it is: a laid-out document keeps its layout.
    if (f.hasProperty(QTextFormat::BlockAlignment) && f.alignment() == alignment) return;
    f.setAlignment(alignment);
    c.setBlockFormat(f);
}

void paintDocument(QPainter& painter, const QRectF& rect, const QTextDocument& document) {
    if (rect.isEmpty()) return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), rect.size());
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace forms
