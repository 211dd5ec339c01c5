// The HTML pages' pieces without a database: the plain-head switches, a rich-text box as HTML,
// colours, escaping, and what the preview window shows of a page.

#include "platform/forms/controls.h"
#include "platform/forms/richtext.h"
#include "rusko/print/browser.h"
#include "rusko/print/html.h"
#include "rusko/print/htmlparts.h"
#include "rusko/shell/editor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

using namespace rusko;

namespace {

const QString kArial10 = "<font face='Arial'><font size=2>";
const QString kClose = "</font></font>";

// A box holding the text in Arial 10.
struct Box {
    forms::RichTextBox box;
    explicit Box(const QString& text, const QString& name = "rtfRemarks") {
        box.setObjectName(name);
        box.setText(text);
        box.selectAll();
        box.setSelFontName("Arial");
        box.setSelFontSize(10);
        box.setSelStart(0);
    }
    // Formats the characters [start, start + length).
    template <typename F> void format(int start, int length, F&& f) {
        box.setSelStart(start);
        box.setSelLength(length);
        f(box);
        box.setSelStart(0);
    }
};

TEST(PlainHeadSwitches, AreSearchedWithABlankAppendedSoThatTwoIsNotTwenty) {
    struct Case {
        const char* line;
        const char* plain; // the types with the plain head
    } cases[] = {
        {"", ""},
        {"/0 ", "202 203 204 205 206 220"},
        {"/0", "202 203 204 205 206 220"},
        {"/2 ", "202"},
        {"/20 ", "220"},
        {"/20", "220"},
        {"/2", "202"},
        {"/3 /5", "203 205"},
        {"x/4 y", "204"},
        {"/6 /20", "206 220"},
        {"/22 ", ""},
        {"/1 ", ""},
    };
    for (const Case& c : cases) {
        SetPlainHtmlHead(QString::fromLatin1(c.line));
        QStringList plain;
        for (const char* type : {"202", "203", "204", "205", "206", "220"})
            if (PlainHtmlHead(type)) plain << type;
        EXPECT_EQ(plain.join(' '), QString::fromLatin1(c.plain)) << c.line;
        // Page 2 of an ICS 220 goes with page 1.
        EXPECT_EQ(PlainHtmlHead("220B"), PlainHtmlHead("220")) << c.line;
    }
    SetPlainHtmlHead({});
}

TEST(PlainHeadSwitches, ChooseTheHeadAndThePrintSettings) {
    SetPlainHtmlHead("/3");
    EXPECT_EQ(html::head("203"), "<HTML><Head></head><body>");
    EXPECT_FALSE(html::printSettings("203", 1).own);
    EXPECT_EQ(html::head("204"),
              "<HTML><Head><!-- special style sheet for printing --><style media='print'>.noprint     "
              "{ display: none }</style></head><body scroll='auto'>");
    EXPECT_TRUE(html::printSettings("204", 1).own);
    SetPlainHtmlHead({});
}

TEST(RtfToHtml, EmptyAndBlankBoxesAreOneSpace) {
    for (const char* text : {"", " ", "   ", "\r\n", " \r\n "}) {
        Box b(QString::fromLatin1(text));
        EXPECT_EQ(RTFtoHTML(b.box), "&nbsp;") << '"' << text << '"';
    }
}

TEST(RtfToHtml, StyleChangesOpenAndCloseTagsThatNest) {
    Box b("plain bold under italic end");
    b.format(6, 4, [](forms::RichTextBox& x) { x.setSelBold(true); });
    b.format(11, 5, [](forms::RichTextBox& x) { x.setSelUnderline(true); });
    b.format(17, 6, [](forms::RichTextBox& x) { x.setSelItalic(true); });
    EXPECT_EQ(RTFtoHTML(b.box), kArial10 + "plain <b>bold</b> <u>under</u> <i>italic</i> end" + kClose);

    // Bold around italic: only the inner tags close when the inner style ends.
    Box nested("abcdef");
    nested.format(1, 4, [](forms::RichTextBox& x) { x.setSelBold(true); });
    nested.format(2, 2, [](forms::RichTextBox& x) { x.setSelItalic(true); });
    EXPECT_EQ(RTFtoHTML(nested.box), kArial10 + "a<b>b<i>cd</i>e</b>f" + kClose);
}

TEST(RtfToHtml, AFaceChangeReopensTheFaceAndSize) {
    Box b("ab");
    b.format(1, 1, [](forms::RichTextBox& x) { x.setSelFontName("Courier New"); });
    EXPECT_EQ(RTFtoHTML(b.box), kArial10 + "a" + kClose + "<font face='Courier New'><font size=2>b" + kClose);
}

TEST(RtfToHtml, PointSizesMapToTheSevenHtmlSizes) {
    struct Case {
        double points;
        int size;
    } cases[] = {{8, 1},  {9, 2},  {11, 2}, {12, 3}, {13, 3}, {14, 4},  {17, 4},
                 {18, 5}, {23, 5}, {24, 6}, {35, 6}, {36, 7}, {8.5, 2}, {72, 7}};
    for (const Case& c : cases) {
        Box b("x");
        b.format(0, 1, [&](forms::RichTextBox& x) { x.setSelFontSize(c.points); });
        EXPECT_EQ(RTFtoHTML(b.box), QStringLiteral("<font face='Arial'><font size=%1>x").arg(c.size) + kClose)
            << c.points;
    }
    // A size change alone keeps the face tag open.
    Box b("ab");
    b.format(1, 1, [](forms::RichTextBox& x) { x.setSelFontSize(14); });
    EXPECT_EQ(RTFtoHTML(b.box), "<font face='Arial'><font size=2>a</font><font size=4>b" + kClose);
}

TEST(RtfToHtml, TabsBreaksAndBullets) {
    Box tab("a\tb");
    EXPECT_EQ(RTFtoHTML(tab.box), kArial10 + "a&nbsp;&nbsp;&nbsp;&nbsp;b" + kClose);
    Box lines("one\r\ntwo");
    EXPECT_EQ(RTFtoHTML(lines.box), kArial10 + "one<br>two" + kClose);

    Box bullets("first\r\nsecond");
    QTextCursor c(bullets.box.document());
    c.movePosition(QTextCursor::End);
    c.createList(QTextListFormat::ListDisc);
    EXPECT_EQ(RTFtoHTML(bullets.box).toStdString(),
              QString(kArial10 + "first<br>&nbsp;&nbsp;<img src='Images/bullet.gif'>&nbsp;second" + kClose)
                  .toStdString());
}

TEST(RtfToHtml, UserTextNeverBecomesMarkup) {
    Box b("<script>alert('x')</script> & \"q\"");
    EXPECT_EQ(RTFtoHTML(b.box),
              kArial10 + "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;" + kClose);
    EXPECT_EQ(htmlEscape("<a href='x'>&amp;</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;amp;&lt;/a&gt;");
}

// An editor that has only the period band's day and period.
class DayEditor : public QWidget, public IcsFormEditor {
public:
    DayEditor() {
        m_day.setText("Saturday");
        m_period.addItem("Day <Shift> & more");
    }
    QWidget* window() override { return this; }
    QString typeKey() const override { return "202"; }
    QString formKey() const override { return "A1"; }
    void setFormKey(const QString&) override {}
    bool isFinal() const override { return false; }
    void setFinal(bool) override {}
    bool dbformopen() override { return true; }
    forms::RichTextBox* rtfDateP() const override { return nullptr; }
    forms::RichTextBox* rtfTimeP() const override { return nullptr; }
    forms::RichTextBox* rtfOpDate() const override { return nullptr; }
    forms::RichTextBox* rtfPg() const override { return nullptr; }
    forms::RichTextBox* rtfNumPg() const override { return nullptr; }
    QLineEdit* txtOpDay() const override { return const_cast<QLineEdit*>(&m_day); }
    QComboBox* cboOpPeriod() const override { return const_cast<QComboBox*>(&m_period); }
    QLabel* lblFinal() const override { return nullptr; }
    QWidget* picOpPeriod() const override { return nullptr; }
    QWidget* picInside() const override { return nullptr; }
    int scrollMargin() const override { return 0; }

private:
    QLineEdit m_day;
    QComboBox m_period;
};

TEST(RtfToHtml, TheOpDateGetsTheEditorsDayAndPeriodAfterItsDate) {
    DayEditor editor;
    const QString after = " Saturday Day &lt;Shift&gt; &amp; more";
    struct Case {
        const char* text;
        QString html;
    } cases[] = {
        {"07/04/26", kArial10 + "07/04/26" + after + kClose},
        {"07/04/2026", kArial10 + "07/04/20" + after + "26" + kClose},
        {"07/4/26", kArial10 + "07/4/26" + after + kClose},
        {"Tomorrow", kArial10 + "Tomorrow" + after + kClose},
        {"", "&nbsp;"},
    };
    for (const Case& c : cases) {
        Box b(QString::fromLatin1(c.text), "rtfOpDate");
        EXPECT_EQ(RTFtoHTML(b.box, &editor), c.html) << c.text;
    }
    // Any other box, or no editor, gets nothing added.
    Box other("07/04/26", "rtfDateP");
    EXPECT_EQ(RTFtoHTML(other.box, &editor), kArial10 + "07/04/26" + kClose);
    Box alone("07/04/26", "rtfOpDate");
    EXPECT_EQ(RTFtoHTML(alone.box), kArial10 + "07/04/26" + kClose);
}

TEST(RtfToHtml, LeavesTheBoxSelectionAlone) {
    Box b("some text");
    b.box.setSelStart(2);
    b.box.setSelLength(3);
    RTFtoHTML(b.box);
    EXPECT_EQ(b.box.selStart(), 2);
    EXPECT_EQ(b.box.selLength(), 3);
}

TEST(Colours, AreSixHexDigitsRedGreenBlue) {
    struct Case {
        QColor colour;
        const char* hex;
    } cases[] = {{QColor(0xC0, 0xC0, 0xC0), "C0C0C0"},
                 {QColor(0xF0, 0xF0, 0xF0), "F0F0F0"},
                 {QColor(0, 0, 0), "000000"},
                 {QColor(0x12, 0x34, 0x56), "123456"},
                 {QColor(0x0A, 0x00, 0x01), "0A0001"}};
    for (const Case& c : cases) {
        QLabel l;
        QPalette p = l.palette();
        p.setColor(QPalette::Window, c.colour);
        l.setPalette(p);
        EXPECT_EQ(html::colourHex(&l), QString::fromLatin1(c.hex));
    }
    // A colour the system gives reads as the window white, never the desktop's.
    QLabel plain;
    EXPECT_EQ(html::colourHex(&plain), "FFFFFF");
    forms::RichTextBox box;
    EXPECT_EQ(html::colourHex(&box), "FFFFFF");
}

TEST(PreviewDisplay, ShowsCheckCellsAsBoxesAndQuotesTheCollapseStyle) {
    const QString page = "<TABLE BORDER=0 STYLE=BORDER-COLLAPSE: collapse><TR>"
                         "<TD><INPUT TYPE='checkbox' CHECKED onClick='return false'>&nbsp;&nbsp;Map</TD>"
                         "<TD><input type='checkbox'  onclick='return false'></TD>"
                         "<TD HEIGHT=26>&nbsp</TD><TD VALIGN=CENTER>x</TD></TR></TABLE>";
    EXPECT_EQ(displayHtml(page).toStdString(),
              "<TABLE BORDER=0 STYLE='BORDER-COLLAPSE: collapse'><TR>"
              "<TD>&#9745;&nbsp;&nbsp;Map</TD>"
              "<TD>&#9744;</TD>"
              "<TD HEIGHT=26><img src='Images/spacer.gif' width=1 height=26 align=left>&nbsp;</TD>"
              "<TD VALIGN=MIDDLE>x</TD></TR></TABLE>");
}

} // namespace

namespace {

TEST(PreviewDisplay, LoadsOnlyItsOwnImagesAndFollowsNoLink) {
    PageBrowser browser;
    EXPECT_FALSE(browser.openLinks());
    EXPECT_FALSE(browser.openExternalLinks());
    EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl("Images/bullet.gif")).isNull());
    EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl("Images/spacer.gif")).isNull());
    for (const char* url : {"file:///etc/hostname", "http://example.com/x.png", "../bin/ScriptX.cab",
                            "tmp.htm", "Images/other.gif"}) {
        EXPECT_TRUE(browser.loadResource(QTextDocument::ImageResource, QUrl(url)).isNull()) << url;
        EXPECT_TRUE(browser.loadResource(QTextDocument::StyleSheetResource, QUrl(url)).isNull()) << url;
    }
}

} // namespace
