// The rich-text box and the RTF reader and writer: round trips, older RTF and hostile input.
#include "platform/forms/richtext.h"

#include "formstest.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

using namespace forms;

namespace {

// Two paragraphs of mixed formatting, one centred, and a bullet.
void fill(QTextDocument& doc) {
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
    c.insertText("{due} \\daily\\ caf\u00e9 \u20ac5", red);
    c.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText("Centred\ttab");
    c.insertBlock(QTextBlockFormat());
    c.createList(QTextListFormat::ListDisc);
    c.insertText("A bullet");
}

} // namespace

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
    ASSERT_TRUE(readRtf(rtf, back));
    EXPECT_EQ(writeRtf(back), rtf);
    EXPECT_EQ(back.blockCount(), 3);
    EXPECT_EQ(back.begin().text(), "Accruals {due} \\daily\\ caf\u00e9 \u20ac5");
    EXPECT_EQ(back.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_NE(back.lastBlock().textList(), nullptr);
    const QTextCharFormat first = back.begin().begin().fragment().charFormat();
    EXPECT_EQ(first.fontWeight(), QFont::Bold);
    EXPECT_EQ(first.fontPointSize(), 14);
    EXPECT_EQ(first.fontFamilies().toStringList().value(0), "DejaVu Serif");
}

TEST(RichText, OlderRtfIsRead) {
    const QString old = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\generator Riched20 5.50;}"
                        "{\\colortbl ;\\red0\\green0\\blue255;}\\viewkind4\\uc1\\pard\\lang1033\\f0\\fs20 "
                        "Caf\\'e9 \\cf1\\b costs\\b0\\cf0  \\u8364?5\\tab x\\line y\\par}";
    RichTextBox box;
    box.setTextRTF(old);
    EXPECT_EQ(box.text(), "Caf\u00e9 costs \u20ac5\tx\r\ny");
    box.setLocked(true);
    EXPECT_TRUE(box.isReadOnly());
    box.setText("a\r\nb");
    EXPECT_EQ(box.text(), "a\r\nb");
}

TEST(RichText, HostileRtfKeepsTheTextAndLoadsNothing) {
    struct Case {
        const char* name;
        QString rtf;
        QString text;
    };
    const QString deep = QString("{").repeated(5000) + "deep" + QString("}").repeated(5000);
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
        EXPECT_TRUE(box.text().startsWith(c.text.left(3))) << c.name << ": " << box.text().toStdString();
        EXPECT_TRUE(box.text().contains(c.text.right(2))) << c.name << ": " << box.text().toStdString();
        EXPECT_FALSE(box.text().contains("passwd")) << c.name;
        EXPECT_FALSE(box.text().contains("0105")) << c.name;
    }
}

TEST(RichText, TheEscaperServesTextForEveryRtfWriter) {
    EXPECT_EQ(rtfEscape("a{b}\\c\td\ne\u00e9"), "a\\{b\\}\\\\c\\tab d\\line e\\u233?");
}
