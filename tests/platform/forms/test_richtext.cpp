// The rich-text box and the RTF reader and writer: round trips, older RTF and hostile input.
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"

#include "formstest.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

#include <gtest/gtest.h>

#include <functional>

using namespace forms;

namespace {

// Two paragraphs of mixed formatting, one centred, and a bullet.
void fill(QTextDocument& doc) {
    // The result is three blocks with differing runs. The tests rely on that count, on the bold
    // first run and on the list in the last block.
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({"DejaVu Serif"});
    bold.setFontPointSize(14);
    c.insertText("Accruals ", bold);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    red.setFontItalic(true);
    red.setFontUnderline(true);
    // Braces and backslashes are RTF syntax, and é and € lie outside ASCII, so this one run puts
    // every escape the round trip checks into the first paragraph.
    c.insertText("{due} \\daily\\ caf\u00e9 \u20ac5", red);
    c.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText("Centred\ttab");
    // A plain insertBlock() would carry the centring on into the bullet; passing a fresh block
    // format drops it. createList then turns this same block into the first item instead of adding
    // another.
    c.insertBlock(QTextBlockFormat());
    c.createList(QTextListFormat::ListDisc);
    c.insertText("A bullet");
}

} // namespace

// The round trip is judged by writing the document read back and comparing the RTF, so anything
// the writer emits and the reader loses shows up as a difference. The direct checks below cover
// what both sides might drop alike.
TEST(RichText, TheWriterIsDeterministicAndTheReaderTakesBackWhatItWrote) {
    QTextDocument doc;
    fill(doc);
    const QString rtf = writeRtf(doc);
    EXPECT_EQ(writeRtf(doc), rtf); // the same text twice
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("\\{due\\}"));
    EXPECT_TRUE(rtf.contains("\\\\daily\\\\"));
    EXPECT_TRUE(rtf.contains("\\u8364?"));

    QTextDocument back;
    // ASSERT stops the test here if reading fails, since the checks below walk blocks and
    // fragments that would not be there.
    ASSERT_TRUE(readRtf(rtf, back));
    EXPECT_EQ(writeRtf(back), rtf);
    // Exactly three blocks also means that the last paragraph's end does not leave an empty block
    // behind.
    EXPECT_EQ(back.blockCount(), 3);
    EXPECT_EQ(back.begin().text(), "Accruals {due} \\daily\\ caf\u00e9 \u20ac5");
    // The alignment value can hold vertical flags as well, so it is masked down to its horizontal
    // part before comparing.
    EXPECT_EQ(back.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_NE(back.lastBlock().textList(), nullptr);
    const QTextCharFormat first = back.begin().begin().fragment().charFormat();
    EXPECT_EQ(first.fontWeight(), QFont::Bold);
    EXPECT_EQ(first.fontPointSize(), 14);
    // value(0) gives an empty string on an empty list, so a lost font name fails the comparison
    // instead of indexing past the end.
    EXPECT_EQ(first.fontFamilies().toStringList().value(0), "DejaVu Serif");
}

TEST(RichText, OlderRtfIsRead) {
    const QString old = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\generator Riched20 5.50;}"
                        "{\\colortbl ;\\red0\\green0\\blue255;}\\viewkind4\\uc1\\pard\\lang1033\\f0\\fs20 "
                        "Caf\\'e9 \\cf1\\b costs\\b0\\cf0  \\u8364?5\\tab x\\line y\\par}";
    RichTextBox box;
    box.setTextRTF(old);
    // \line reads back as \r\n just as a paragraph break does, and the closing \par adds no
    // trailing break.
    EXPECT_EQ(box.text(), "Caf\u00e9 costs \u20ac5\tx\r\ny");
    box.setLocked(true);
    EXPECT_TRUE(box.isReadOnly());
    // Locking makes the box read-only to the user, yet text set from code still goes in.
    box.setText("a\r\nb");
    EXPECT_EQ(box.text(), "a\r\nb");
}

TEST(RichText, PageBreaksThickUnderlineMarginsAndTabStops) {
    // The \par straight after the margins makes an empty first paragraph, so the text starts in
    // the second block.
    const QString rtf = "{\\rtf1\\ansi\\deff0\\deftab5000{\\fonttbl{\\f0\\fmodern Courier New;}}"
                        "\\f0\\fs18\\margl200\\margr300\\margt400\\margb600\\par "
                        "one\\page two \\ulth under\\ulth0  plain\\par}";
    QTextDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    // RTF measures in twips, 1440 to the inch, which is 15 to a pixel at 96 dpi: 5000 twips become
    // 333.33 pixels. The margins below convert the same way.
    EXPECT_DOUBLE_EQ(doc.defaultTextOption().tabStopDistance(), 5000 / 15.0);
    const QTextFrameFormat ff = doc.rootFrame()->frameFormat();
    EXPECT_DOUBLE_EQ(ff.leftMargin(), 200 / 15.0);
    EXPECT_DOUBLE_EQ(ff.rightMargin(), 300 / 15.0);
    EXPECT_DOUBLE_EQ(ff.topMargin(), 400 / 15.0);
    EXPECT_DOUBLE_EQ(ff.bottomMargin(), 600 / 15.0);
    QTextBlock one = doc.begin().next();
    ASSERT_EQ(one.text(), "one");
    // \page ends its paragraph, and the break is stored on the block before it as "after". The
    // block that follows must stay on Auto, or the page would break twice.
    EXPECT_EQ(one.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysAfter);
    const QTextBlock two = one.next();
    EXPECT_EQ(two.text(), "two under plain");
    EXPECT_EQ(two.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    for (auto it = two.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Both sides must agree for each fragment: "two " is neither underlined nor equal to
        // "under", while "under" is both. A thick underline counts as an ordinary one here.
        EXPECT_EQ(f.charFormat().fontUnderline(), f.text() == "under") << f.text().toStdString();
    }
}

TEST(RichText, HostileRtfKeepsTheTextAndLoadsNothing) {
    struct Case {
        const char* name;
        QString rtf;
        QString text;
    };
    // Five thousand open groups around one word test how the reader copes with depth; a reader
    // that recursed once per brace could exhaust the stack.
    const QString deep = QString("{").repeated(5000) + "deep" + QString("}").repeated(5000);
    // The third field is the text to look for. In the \bin3 case the three characters {}} after
    // the space are raw data, not group ends, so b still belongs to the document. The truncated
    // cases end with groups left open.
    const std::vector<Case> cases = {
        {"nesting thousands deep", "{\\rtf1 before " + deep + " after}", "before  after"},
        {"an embedded object", "{\\rtf1 a{\\object\\objemb{\\*\\objdata 0105000002000000}}b}", "ab"},
        {"a picture by path, its shown result kept",
         "{\\rtf1 a{\\field{\\*\\fldinst INCLUDEPICTURE \"/etc/passwd\"}{\\fldrslt x}}b}", "axb"},
        {"a picture's bytes", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "ab"},
        {"binary data", "{\\rtf1 a\\bin3 {}}b}", "ab"},
        {"a truncated file", "{\\rtf1 text {\\b bold", "text bold"},
        {"a truncated escape", "{\\rtf1 x\\'", "x"},
        {"a huge parameter", "{\\rtf1 \\fs99999999999 big\\u99999999999 end}", "big"},
        {"no RTF at all", "plain words", "plain words"},
    };
    for (const Case& c : cases) {
        RichTextBox box;
        box.setTextRTF(c.rtf);
        // Just the first three and last two characters are compared, so "before  after" asks for
        // "bef" and "er" and leaves open whether "deep" is kept. For short texts such as "ab" both
        // checks look for the whole string.
        EXPECT_TRUE(box.text().startsWith(c.text.left(3))) << c.name << ": " << box.text().toStdString();
        EXPECT_TRUE(box.text().contains(c.text.right(2))) << c.name << ": " << box.text().toStdString();
        // Neither the picture's path nor the object's hex data may leak into the text as if it
        // were typed words.
        EXPECT_FALSE(box.text().contains("passwd")) << c.name;
        EXPECT_FALSE(box.text().contains("0105")) << c.name;
    }
}

TEST(RichText, PaintingStaysInsideItsRectangle) {
    struct Case {
        const char* name;
        QString rtf;
    };
    // Twenty characters repeated forty times give 800, far more than the box holds at \fs48, which
    // is 24 points because RTF counts font sizes in half points.
    const QString words = QString("Division Supervisor ").repeated(40);
    const std::vector<Case> cases = {
        {"more lines than fit", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs48\\b " + words + "\\par}"},
        {"a word wider than the box", "{\\rtf1\\fs40 " + QString("W").repeated(80) + "}"},
        {"nesting thousands deep",
         "{\\rtf1 x" + QString("{").repeated(5000) + "deep" + QString("}").repeated(5000) + "}"},
        {"an embedded object", "{\\rtf1 a{\\object\\objemb{\\*\\objdata 0105000002000000}}b}"},
        {"a picture by path",
         "{\\rtf1 a{\\field{\\*\\fldinst INCLUDEPICTURE \"/etc/passwd\"}{\\fldrslt x}}b}"},
        {"a picture's bytes", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}"},
        {"a huge font size", "{\\rtf1 \\fs99999999999 big}"},
        {"no RTF at all", "plain words"},
    };
    // The page leaves white space on all four sides of the box, 40 pixels left, 80 right, 30 above
    // and 70 below, so ink that spills in any direction lands on pixels that are counted.
    const QRect box(40, 30, 120, 40);
    for (const Case& c : cases) {
        QImage page(240, 140, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it must be filled before any non-white pixel can
        // be taken as ink.
        page.fill(Qt::white);
        {
            // The inner scope destroys the painter, which ends painting on the image before its
            // pixels are read.
            QPainter painter(&page);
            paintRtf(painter, box, c.rtf);
        }
        int inked = 0, outside = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                // Any shade other than pure white counts, including the pale edges of smoothed
                // glyphs.
                if (page.pixel(x, y) == qRgb(255, 255, 255)) continue;
                ++(box.contains(x, y) ? inked : outside);
            }
        EXPECT_EQ(outside, 0) << c.name;
        // Without this check a painter that drew nothing would pass the one above.
        EXPECT_GT(inked, 0) << c.name;
    }
}

TEST(RichText, TheEscaperServesTextForEveryRtfWriter) {
    EXPECT_EQ(rtfEscape("a{b}\\c\td\ne\u00e9"), "a\\{b\\}\\\\c\\tab d\\line e\\u233?");
}

namespace {

// "plain bold plain" with the middle word bold in another font.
void fillBox(RichTextBox& box) {
    // The offsets the tests use come from here: "plain " fills 0 to 5, "bold" 6 to 9 and " plain"
    // 10 to 15, 16 characters in all.
    box.setText("plain ");
    QTextCursor c(box.document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({"DejaVu Serif"});
    bold.setFontPointSize(14);
    c.insertText("bold", bold);
    // The empty format is passed on purpose; without it the text would take on the bold format at
    // the cursor.
    c.insertText(" plain", QTextCharFormat());
}

void select(RichTextBox& box, int start, int length) {
    // The start goes first because setting it collapses the selection; in the other order the
    // length would be lost.
    box.setSelStart(start);
    box.setSelLength(length);
}

} // namespace

TEST(RichTextBox, SelectionMembersPlaceAndReplaceTheSelection) {
    RichTextBox box;
    box.setText("Line one\r\nLine two");
    // A line break counts as one position although selText returns it as \r\n: "one" is 3, the
    // break 1 and "Line" 4, which makes 8.
    select(box, 5, 8);
    EXPECT_EQ(box.selStart(), 5);
    EXPECT_EQ(box.selLength(), 8);
    EXPECT_EQ(box.selText(), "one\r\nLine");
    select(box, 14, 99); // past the end: clamped
    EXPECT_EQ(box.selText(), "two");
    // A negative start is clamped to 0, and moving the start also drops the selection left from
    // before.
    box.setSelStart(-3);
    EXPECT_EQ(box.selStart(), 0);
    EXPECT_EQ(box.selLength(), 0);
    select(box, 0, 4);
    box.setSelText("Row\r\nA");
    EXPECT_EQ(box.text(), "Row\r\nA one\r\nLine two");
    EXPECT_EQ(box.selLength(), 0);
    // The insertion point ends up after the new text: "Row" is 3, the break 1 and "A" 1, so 5.
    EXPECT_EQ(box.selStart(), 5);
}

TEST(RichTextBox, AttributesReadMixedUntilTheWholeSelectionAgrees) {
    RichTextBox box;
    fillBox(box);
    select(box, 6, 4); // "bold"
    EXPECT_EQ(box.selBold(), true);
    EXPECT_EQ(box.selFontName(), "DejaVu Serif");
    EXPECT_EQ(box.selFontSize(), 14.0);

    select(box, 0, 10); // "plain bold": partly bold, two fonts, two sizes
    // An empty optional means the selection is mixed. Italic and underline below read false, not
    // empty, because no run in the selection has them.
    EXPECT_EQ(box.selBold(), std::nullopt);
    EXPECT_EQ(box.selFontName(), std::nullopt);
    EXPECT_EQ(box.selFontSize(), std::nullopt);
    EXPECT_EQ(box.selItalic(), false);
    EXPECT_EQ(box.selUnderline(), false);

    // Partly bold becomes bold, then not bold; the text around keeps its own.
    box.setSelBold(true);
    EXPECT_EQ(box.selBold(), true);
    box.setSelBold(false);
    EXPECT_EQ(box.selBold(), false);
    // The last six characters lay outside the selection that was made bold and then not bold.
    select(box, 10, 6);
    EXPECT_EQ(box.selBold(), false);

    select(box, 0, 16);
    box.setSelItalic(true);
    box.setSelUnderline(true);
    box.setSelFontName("DejaVu Sans");
    box.setSelFontSize(9);
    EXPECT_EQ(box.selItalic(), true);
    EXPECT_EQ(box.selUnderline(), true);
    EXPECT_EQ(box.selFontName(), "DejaVu Sans");
    EXPECT_EQ(box.selFontSize(), 9.0);
    EXPECT_EQ(box.text(), "plain bold plain");
}

TEST(RichTextBox, WithoutASelectionTheAttributeFormatsWhatIsTypedNext) {
    RichTextBox box;
    box.setText("ab");
    box.setSelStart(1);
    // With nothing selected there is no text to format, so the attribute is kept for the next
    // insertion and reads back at once.
    box.setSelBold(true);
    EXPECT_EQ(box.selBold(), true);
    QTest::keyClicks(&box, "X");
    select(box, 1, 1);
    EXPECT_EQ(box.selText(), "X");
    EXPECT_EQ(box.selBold(), true);
    // The character before the insertion point must not pick up the pending bold.
    select(box, 0, 1);
    EXPECT_EQ(box.selBold(), false);
}

TEST(RichTextBox, AlignmentReadsPerParagraph) {
    RichTextBox box;
    box.setText("one\r\ntwo");
    select(box, 0, 1);
    EXPECT_EQ(box.selAlignment(), Qt::AlignLeft);
    box.setSelAlignment(Qt::AlignHCenter);
    EXPECT_EQ(box.selAlignment(), Qt::AlignHCenter);
    // Six positions are "one", the break and "tw", so the selection reaches into the second
    // paragraph, which the earlier centring left alone.
    select(box, 0, 6); // both paragraphs: one centred, one left
    EXPECT_EQ(box.selAlignment(), std::nullopt);
    box.setSelAlignment(Qt::AlignRight);
    EXPECT_EQ(box.selAlignment(), Qt::AlignRight);
}

TEST(RichTextBox, ChangeComesOncePerEditFromCodeAndPerKeystroke) {
    QTextDocument doc;
    fill(doc);
    const QString rtf = writeRtf(doc); // many runs, several paragraphs
    RichTextBox box;
    int changes = 0;
    QObject::connect(&box, &RichTextBox::Change, [&] { ++changes; });

    struct Case {
        const char* what;
        std::function<void()> edit;
        int expected;
    };
    // The cases share one box and run in order. Bold leaves "one", the break and "tw" selected,
    // SelText then replaces these six positions and leaves "xo", and the later cases work on that.
    const Case cases[] = {
        {"setTextRTF", [&] { box.setTextRTF(rtf); }, 1},
        {"setText", [&] { box.setText("one\r\ntwo"); }, 1},
        {"bold on a selection", [&] { select(box, 0, 6), box.setSelBold(true); }, 1},
        {"SelText", [&] { box.setSelText("x"); }, 1},
        {"bold at the insertion point only", [&] { box.setSelStart(1), box.setSelBold(true); }, 0},
        {"moving the selection", [&] { select(box, 0, 3); }, 0},
        {"two keys typed", [&] { box.setSelStart(0), QTest::keyClicks(&box, "ab"); }, 2},
    };
    for (const Case& c : cases) {
        // The count restarts for each case, so it covers that edit alone, along with any selection
        // move made inside it.
        changes = 0;
        c.edit();
        EXPECT_EQ(changes, c.expected) << c.what;
    }
}

TEST(RichTextBox, TheClipboardCarriesPlainTextOnly) {
    RichTextBox box;
    fillBox(box);
    select(box, 6, 4);
    box.copyText();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "bold");
    // A rich-text widget normally offers HTML beside the plain text, and a receiving program could
    // then prefer the formatted form.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());

    box.cutText();
    EXPECT_EQ(box.text(), "plain  plain");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "bold");

    // Pasting takes the characters, not the source's formatting.
    auto* rich = new QMimeData;
    rich->setHtml("<b>loud</b>");
    rich->setText("loud");
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(rich);
    box.setSelStart(0);
    box.pasteText();
    box.setSelStart(6);
    box.paste(); // the box's own Ctrl+V path
    // The first paste puts "loud" at 0, giving "loudplain  plain"; the second goes in at 6,
    // between "loudpl" and "ain".
    EXPECT_EQ(box.text(), "loudplloudain  plain");
    select(box, 0, 10);
    EXPECT_EQ(box.selBold(), false);

    // The box's own Ctrl+C path gives plain text too.
    select(box, 0, 4);
    box.copy();
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());

    // The first four characters are still selected and the clipboard holds text, so a cut or paste
    // that ignored the lock would change the box.
    box.setLocked(true);
    box.cutText();
    box.pasteText();
    EXPECT_EQ(box.text(), "loudplloudain  plain");

    // Line breaks, typed as paragraphs or as Shift+Enter, reach the clipboard as the platform's
    // own by either path, and come back as one break each.
    RichTextBox lines;
    lines.setText("one\r\ntwo");
    lines.moveCursor(QTextCursor::End);
    // Shift+Enter puts a line separator inside the paragraph instead of starting a new one, so the
    // text now holds both kinds of break.
    QTest::keyClick(&lines, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&lines, "three");
    lines.selectAll();
    lines.copyText();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one\ntwo\nthree");
    lines.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one\ntwo\nthree");
    QGuiApplication::clipboard()->setText("four\r\nfive");
    // Moving to the end also clears the selection from selectAll; otherwise the paste would
    // replace the whole text.
    lines.moveCursor(QTextCursor::End);
    lines.paste();
    lines.pasteText();
    EXPECT_EQ(lines.text(), "one\r\ntwo\r\nthreefour\r\nfivefour\r\nfive");
}

// Focus, typed characters (Enter can be swallowed) and button releases reach the handlers.
TEST(RichTextBox, RaisesFocusKeyAndMouseEvents) {
    QWidget window;
    auto* first = new RichTextBox(&window);
    auto* second = new RichTextBox(&window);
    first->setGeometry(0, 0, 200, 40);
    second->setGeometry(0, 50, 200, 40);
    formstest::showActive(&window);
    // Focus starts on the other box before the handlers are connected, so the two moves below give
    // one gain and one loss and nothing earlier is recorded.
    second->setFocus();

    QStringList seen;
    QObject::connect(first, &RichTextBox::GotFocus, [&] { seen << "got"; });
    QObject::connect(first, &RichTextBox::LostFocus, [&] { seen << "lost"; });
    first->setFocus();
    second->setFocus();
    EXPECT_EQ(seen, (QStringList{"got", "lost"}));

    QList<int> keys;
    // The handler gets a pointer to the character code and may change it; setting it to 0 makes
    // the box drop the key.
    QObject::connect(second, &RichTextBox::KeyPress, [&](int* keyAscii) {
        keys << *keyAscii;
        if (*keyAscii == 13) *keyAscii = 0;
    });
    QTest::keyClicks(second, "ab");
    QTest::keyClick(second, Qt::Key_Return);
    QTest::keyClick(second, Qt::Key_Left); // no character: not raised
    EXPECT_EQ(keys, (QList<int>{'a', 'b', 13}));
    EXPECT_EQ(second->text(), "ab") << "the swallowed Enter added no line";

    struct Up {
        Qt::MouseButton button;
        Qt::KeyboardModifiers shift;
        int x, y;
    };
    QList<Up> ups;
    QObject::connect(second, &RichTextBox::MouseUp,
                     [&](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
                         ups << Up{b, m, x, y};
                     });
    const QPoint at(30, 10);
    // A text edit is a scroll area and takes its mouse input through the viewport, so the click is
    // sent there, not to the box itself.
    QTest::mouseClick(second->viewport(), Qt::RightButton, Qt::ShiftModifier, at);
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].button, Qt::RightButton);
    EXPECT_EQ(ups[0].shift, Qt::ShiftModifier);
    // The handler receives twips, not pixels, measured from the same origin as the point clicked
    // in the viewport.
    EXPECT_EQ(ups[0].x, pixelsToTwipsX(at.x(), second));
    EXPECT_EQ(ups[0].y, pixelsToTwipsY(at.y(), second));
}
