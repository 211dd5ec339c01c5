// The printed forms' building blocks on small canvases named as the editors are: where each
// item lands, its look, and the two rich-text helpers.

#include "platform/forms/controls.h"
#include "platform/forms/dump.h"
#include "platform/forms/line.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/report/document.h"
#include "platform/report/painter.h"
#include "rusko/print/blocks.h"
#include "tests/rusko/print/fitcheck.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <vector>

using namespace rusko;
using report::ReportObject;
using report::RuntimeLayout;
using ruskotest::endsInsideItsBox;

namespace {

// An editor window of that name with a canvas.
struct Editor {
    // The window owns the canvas, and the canvas owns the controls a test puts on it, so they all
    // go when the Editor leaves scope.
    QWidget window;
    QWidget* canvas;
    // The window's name matters: the blocks shift items by it, so the same label prints 105 twips
    // further left under "frm204" than under "frm202". The canvas is 12000 by 15000 twips.
    explicit Editor(const QString& name) {
        window.setObjectName(name);
        canvas = forms::named(new QWidget(&window), "picInside");
        forms::placeTwips(canvas, 0, 0, 12000, 15000);
    }
    // Walks the canvas afresh on each call and returns the first control of that name, so a
    // control must be created and placed before it is asked for. A missing name records a failure
    // and returns an empty entry, and the test runs on.
    forms::ControlInfo info(const QString& name) const {
        for (const forms::ControlInfo& c : forms::walkControls(canvas))
            if (c.control->objectName() == name) return c;
        ADD_FAILURE() << "no " << name.toStdString();
        return {};
    }
};

// Reads the rich text with the reader that the fit check uses, then drops the formatting, so a
// comparison sees characters alone.
QString plain(const QString& rtf) {
    QTextDocument d;
    forms::readRtf(rtf, d);
    return d.toPlainText();
}

} // namespace

TEST(Blocks, ALongEntryPrintsSmallerOrCutWithAnEllipsisInsideItsCell) {
    // The three outcomes of fitting: the rich text is unchanged, the same characters are set in
    // other formatting, or the tail is replaced by an ellipsis.
    enum Expect { AsTyped, Smaller, Cut };
    struct Case {
        QSize cell; // twips
        QString text;
        Expect expect;
    };
    const QString name60 = "Alexandra Konstantinopoulou-Vanderbilt of the Northern Range";
    const QString remark = "Repeater on Mount Ellis; relay through Command when the valley shuts it out";
    // The same text runs through cells of different size: the 60-character name shrinks in 2310
    // twips but must be cut in 1350. The 885-twip cells do the same for wrapped text, with the
    // 75-character remark once, twice and six times.
    const std::vector<Case> cases = {
        {{1350, 315}, "Bell 205", AsTyped},
        {{1350, 315}, "Bell 205 \"Huey\"", Smaller},
        {{2310, 315}, name60, Smaller},
        {{1350, 315}, name60, Cut},
        {{3000, 315}, "", AsTyped},
        {{2850, 885}, remark, AsTyped},
        {{2850, 885}, remark + ' ' + remark, Smaller},
        {{2850, 885}, QString(remark + ' ').repeated(6).trimmed(), Cut},
    };
    for (const Case& c : cases) {
        const std::string what = c.text.left(30).toStdString();
        Editor e("frm220_1");
        auto* box = forms::named(new forms::RichTextBox(e.canvas), "rtfCell");
        box->setFont(QFont("Arial", 10));
        forms::placeTwips(box, 1000, 2000, c.cell.width(), c.cell.height());
        box->setText(c.text);
        // The blocks write into this layout, so it is declared first and outlives them. A fresh
        // one for each case makes the item under test the first in the list.
        RuntimeLayout l;
        ReportBlocks b(l);
        // The source is set before anything is added, because its name decides where items land.
        b.setSource(&e.window);
        b.AddRichTextControl(e.info("rtfCell"));
        const ReportObject& o = l.items().front();
        EXPECT_EQ(QSize(o.width, o.height), c.cell) << what << ": the cell keeps its size";
        // This accepts any single line, whatever its height; a text of more lines must end within
        // the cell's height plus half a pixel.
        EXPECT_TRUE(endsInsideItsBox(o)) << what;
        const QString printed = plain(o.rtf);
        // The item carries its text twice, plain and as rich text. Shrinking or cutting must
        // change both alike.
        EXPECT_EQ(o.text, printed) << what;
        switch (c.expect) {
        case AsTyped:
            // An entry that fits passes through unaltered, compared with the box's own rich text
            // and not merely by its characters.
            EXPECT_EQ(o.rtf, box->textRTF()) << what;
            break;
        case Smaller:
            // Different rich text with the same characters means that the formatting alone was
            // changed.
            EXPECT_NE(o.rtf, box->textRTF()) << what;
            EXPECT_EQ(printed, c.text) << what;
            break;
        case Cut:
            // The next check takes off the last character as the ellipsis. Without one it would
            // drop a real letter, so the test stops here instead.
            ASSERT_TRUE(printed.endsWith(QChar(0x2026))) << what << ": " << printed.toStdString();
            EXPECT_TRUE(c.text.startsWith(printed.chopped(1))) << printed.toStdString();
            // For the 60-character name the bound is 20, so at least 21 characters must print, the
            // ellipsis included. Cutting at the typed size would leave fewer.
            EXPECT_GT(printed.size(), c.text.size() / 3) << "set smaller before it is cut";
            break;
        }
    }

    // A text box's one line: smaller, then cut, never wider than its box.
    Editor e("frm203");
    struct Line {
        const char* text;
        bool cut;
    };
    // The three captions run from short to long against one box of 2400 twips; the last must lose
    // its tail, the second must keep all its words.
    for (const Line& c : {Line{"Operations", false}, Line{"Operations Section West Branch", false},
                          Line{"Operations Section West Branch and the Northern Divisions", true}}) {
        // Each round makes a control of the same name, so the one before has to be gone, or the
        // lookup by name could return it.
        auto* edit = forms::named(new QLineEdit(c.text, e.canvas), "txtBranch");
        edit->setFont(QFont("Arial", 10));
        forms::placeTwips(edit, 100, 100, 2400, 300);
        RuntimeLayout l;
        ReportBlocks b(l);
        b.setSource(&e.window);
        b.AddTextBoxControl(e.info("txtBranch"));
        const ReportObject& o = l.items().front();
        // Measures the printed text in the printed font, after any shrinking or cutting, against
        // the box's 2400 twips.
        EXPECT_LE(report::detail::lineWidth(o.font, o.text), 2400) << c.text;
        // Shrinking has a floor: a line that would need less than 6 points is cut instead.
        EXPECT_GE(o.font.size, 6) << c.text;
        EXPECT_EQ(o.text.endsWith(QChar(0x2026)), c.cut) << o.text.toStdString();
        if (!c.cut) {
            EXPECT_EQ(o.text, c.text);
        }
        // Deleting the edit takes it off the canvas before the next round looks up the same name.
        delete edit;
    }
}

// An entry stands clear of the rules at either side of its box on the page, left- or right-aligned,
// in a rich-text box and in a text box (it touched the rule at its left).
TEST(Blocks, AnEntryStandsClearOfTheRulesBesideItsBox) {
    // One case for each pairing of control and alignment; the flag chooses which control is built
    // and which Add method prints it.
    struct Case {
        bool rich;
        Qt::Alignment align;
    };
    const Case cases[] = {
        {true, Qt::AlignLeft}, {true, Qt::AlignRight}, {false, Qt::AlignLeft}, {false, Qt::AlignRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.rich ? "rich text " : "text box ") << int(c.align));
        Editor e("frm202");
        QWidget* control;
        if (c.rich) {
            auto* box = forms::named(new forms::RichTextBox(e.canvas), "rtfName");
            box->setFont(QFont("Arial", 10));
            box->setText("HAH");
            // In a rich-text box the alignment belongs to the selected paragraphs, so the text is
            // selected before it is set.
            box->selectAll();
            box->setSelAlignment(c.align);
            control = box;
        } else {
            auto* edit = forms::named(new QLineEdit("HAH", e.canvas), "txtName");
            edit->setFont(QFont("Arial", 10));
            edit->setAlignment(c.align);
            control = edit;
        }
        // The box runs from 1000 to 3400 twips across, and the two rules below stand exactly on
        // those edges.
        forms::placeTwips(control, 1000, 2000, 2400, 315);
        RuntimeLayout l;
        ReportBlocks b(l);
        b.setSource(&e.window);
        // The arguments are both horizontal positions, then both vertical ones: an upright rule at
        // 1000 from 1900 down to 2400, so it reaches past the box at top and bottom.
        b.AddLine(1000, 1000, 1900, 2400);
        b.AddLine(3400, 3400, 1900, 2400);
        if (c.rich)
            b.AddRichTextControl(e.info("rtfName"));
        else
            b.AddTextBoxControl(e.info("txtName"));
        // A pixel for every ten twips, along the middle of the entry's line.
        QImage page(1300, 400, QImage::Format_RGB32);
        // A new QImage holds undefined pixels; unpainted ones would otherwise count as dark at
        // random.
        page.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&page);
            // The page is drawn in twips, so a scale of 0.1 puts ten twips on a pixel and the 1300
            // by 400 image covers 13000 by 4000 twips.
            p.scale(0.1, 0.1);
            report::Document::create(l)->renderPage(p, 0);
        }
        // A row 100 twips below the top of the box crosses both the letters and the rules. With a
        // top margin of 0 it is pixel row 210, and the rules span rows 190 to 240.
        const int y = (l.top + 2000 + 100) / 10;
        std::vector<int> dark;
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) dark.push_back(x);
        // Two rules and some text need several dark pixels; fewer would make the positions taken
        // next meaningless.
        ASSERT_GE(dark.size(), 4u);
        // The rules stand outside the text, so the outermost dark pixels on the row belong to
        // them.
        const int leftRule = dark.front(), rightRule = dark.back();
        int first = -1, last = -1;
        // Two pixels beside each rule are skipped so that its own thickness is not taken for text.
        // What remains gives the first and last pixel of the entry.
        for (int x : dark)
            if (x > leftRule + 2 && x < rightRule - 2) {
                if (first < 0) first = x;
                last = x;
            }
        ASSERT_GE(first, 0) << "no text between the rules at " << leftRule << " and " << rightRule;
        // Seven pixels are 70 twips. With the left rule at pixel 100, left-aligned text may start
        // at 107 but not at 106. The far side is not checked, as the entry is short of it anyway.
        if (c.align == Qt::AlignLeft)
            EXPECT_GE(first - leftRule, 7) << "text at " << first << ", rule at " << leftRule;
        else
            EXPECT_GE(rightRule - last, 7) << "text to " << last << ", rule at " << rightRule;
    }
}

TEST(Blocks, AnEntryDrawsOnThePageAsItsPrintedRichTextReads) {
    // The page draws the reading the fit laid out, not the printed rich text read anew: the two
    // must not differ, down to an empty paragraph and a bullet.
    const QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs20 %1}";
    const QString remark = "Repeater on Mount Ellis; relay through Command when the valley shuts it out";
    struct Case {
        const char* what;
        QSize cell; // twips
        QString body;
    };
    // The first three bodies repeat the as-typed, smaller and cut outcomes. The others mix fonts,
    // sizes, empty paragraphs and bullets, where two readings of one text could most easily part.
    const std::vector<Case> cases = {
        {"as typed", {1350, 315}, "Bell 205\\par"},
        {"smaller", {1350, 315}, "Bell 205 \"Huey\"\\par"},
        {"cut", {1350, 315}, "Alexandra Konstantinopoulou-Vanderbilt of the Northern Range\\par"},
        {"formatted runs", {1650, 315}, "Box 12 {\\b bold} {\\i italic} {\\ul under}\\par"},
        {"mixed fonts and sizes, centred",
         {2250, 600},
         "\\qc {\\f1\\fs16 small serif} and {\\fs30\\b large bold} " + remark + "\\par"},
        {"an empty paragraph first", {2850, 600}, "\\par " + remark + "\\par\\par Div B\\par"},
        {"bullets",
         {1650, 600},
         "\\pard\\li360\\fi-360{\\*\\pn\\pnlvlblt}{\\pntext \\u8226?\\tab}Div A one two three four\\par "
         "Div B\\par"},
    };
    // Twips per pixel at the default resolution: 1440 / 96 = 15 on a 96 dpi screen, which makes a
    // 1350-twip cell 90 pixels wide.
    const double k = 1440.0 / qt_defaultDpiY();
    for (const Case& c : cases) {
        Editor e("frm220_1");
        auto* box = forms::named(new forms::RichTextBox(e.canvas), "rtfCell");
        box->setFont(QFont("Arial", 10));
        forms::placeTwips(box, 1000, 2000, c.cell.width(), c.cell.height());
        // The bodies are formatting codes, so they go in as rich text; as plain text the codes
        // themselves would print.
        box->setTextRTF(rtf.arg(c.body));
        RuntimeLayout l;
        ReportBlocks b(l);
        b.setSource(&e.window);
        b.AddRichTextControl(e.info("rtfCell"));
        const ReportObject& o = l.items().front();
        // The document is dereferenced below, so an item without one ends the test here.
        ASSERT_TRUE(o.document) << c.what;
        // Below the cell too, where a reading that runs over would show.
        const QRectF at(0, 0, o.width / k, o.height / k + 40);
        // Both paintings start from a white image of the same size, so a difference can come from
        // the painting alone. The extra pixel each way covers the rounding of the size.
        auto drawn = [&](auto&& paint) {
            QImage image(at.size().toSize() + QSize(1, 1), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            paint(p);
            return image;
        };
        const QImage page = drawn([&](QPainter& p) { forms::paintDocument(p, at, *o.document); });
        // The second painting parses the item's rich text again and has to be given the alignment,
        // converted to Qt's.
        const QImage read =
            drawn([&](QPainter& p) { forms::paintRtf(p, at, o.rtf, report::detail::qtAlignment(o.align)); });
        // The images must be equal pixel for pixel, with no tolerance.
        EXPECT_TRUE(page == read) << c.what;
    }
}

TEST(Blocks, EachEditorsItemsLandWhereItsNameSays) {
    struct Case {
        const char* editor;
        QRect label;  // expected from a label at (4500, 300)
        QLine line;   // from a line (105, 960)-(11550, 960)
        int richTop;  // a rich-text box at top 300
        int checkTop; // a check box at top 300
    };
    // Under "frm204" labels and lines move 105 twips left (4500 to 4395, 11550 to 11445). Under
    // "frm220_2" everything taken from a control moves 11700 down (300 to 12000, 960 to 12660).
    // The other two shift nothing.
    const std::vector<Case> cases = {
        {"frm202", QRect(4500, 300, 1000, 200), QLine(105, 960, 11550, 960), 300, 300},
        {"frm204", QRect(4395, 300, 1000, 200), QLine(0, 960, 11445, 960), 300, 300},
        {"frm220_1", QRect(4500, 300, 1000, 200), QLine(105, 960, 11550, 960), 300, 300},
        {"frm220_2", QRect(4500, 12000, 1000, 200), QLine(105, 12660, 11550, 12660), 12000, 12000},
    };
    for (const Case& c : cases) {
        Editor e(c.editor);
        forms::placeTwips(forms::named(new QLabel("Label", e.canvas), "lblName"), 4500, 300, 1000, 200);
        forms::named(new forms::Line(e.canvas, 105, 960, 11550, 960), "Line1");
        forms::placeTwips(forms::named(new forms::RichTextBox(e.canvas), "rtfRemarks"), 1000, 300, 2000, 300);
        forms::placeTwips(forms::named(new QCheckBox("Yes", e.canvas), "chkYes"), 4000, 300, 900, 300);
        RuntimeLayout l;
        ReportBlocks b(l);
        b.setSource(&e.window);
        b.AddLabelControl(e.info("lblName"));
        b.AddLineControl(e.info("Line1"));
        b.AddRichTextControl(e.info("rtfRemarks"));
        b.AddCheckBoxControl(e.info("chkYes"));
        // The field is given in page positions and not taken from a control, so one expected
        // rectangle holds for all four editors.
        b.AddField(1000, 300, 300, 1440, "field", 10, false, 0, Qt::white, 0);
        // Stops before the indexed reads below. The label was added first, so the rule that labels
        // go behind earlier items leaves the order of adding intact.
        ASSERT_EQ(l.items().size(), 5u);
        const ReportObject& label = l.items()[0];
        EXPECT_EQ(QRect(label.x, label.y, label.width, label.height), c.label) << c.editor;
        // A line item stores its start and its extent, so the end point is rebuilt by adding them.
        const ReportObject& line = l.items()[1];
        EXPECT_EQ(QLine(line.x, line.y, line.x + line.width, line.y + line.height), c.line) << c.editor;
        EXPECT_EQ(l.items()[2].y, c.richTop) << c.editor;
        EXPECT_EQ(l.items()[3].y, c.checkTop) << c.editor;
        EXPECT_EQ(l.items()[3].x, 4000) << c.editor; // check boxes keep their left on the 204
        // A field is set in by 15 twips at its left and top while its right and bottom edges stay:
        // 1000 + 1440 = 2440 = 1015 + 1425, and 300 + 300 = 600 = 315 + 285.
        const ReportObject& field = l.items()[4];
        EXPECT_EQ(QRect(field.x, field.y, field.width, field.height), QRect(1015, 315, 1425, 285))
            << c.editor;
    }
}

TEST(Blocks, PictureBoxesCellBoxesAndShadedBoxes) {
    Editor e("frm202");
    auto* band = forms::named(new QWidget(e.canvas), "picOpPeriod");
    forms::placeTwips(band, 15, 855, 10920, 690);
    QPalette shade = band->palette();
    shade.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    band->setPalette(shade);
    auto* grey = forms::named(new forms::RichTextBox(e.canvas), "rtfGrey");
    forms::placeTwips(grey, 0, 2000, 2000, 300);
    QPalette p = grey->palette();
    // A rich-text box takes its background from the Base colour, where the plain band above uses
    // Window. The palette is reused for the white box, so the two differ in this colour alone.
    p.setColor(QPalette::Base, kBandGrey);
    grey->setPalette(p);
    auto* white = forms::named(new forms::RichTextBox(e.canvas), "rtfWhite");
    forms::placeTwips(white, 0, 3000, 2000, 300);
    p.setColor(QPalette::Base, Qt::white);
    white->setPalette(p);

    RuntimeLayout l;
    ReportBlocks b(l);
    b.setSource(&e.window);
    b.AddPictureControl(e.info("picOpPeriod"));
    b.AddCellCheckBox(1000, 300, 2000, 1440, true);
    b.AddRichTextControl(e.info("rtfGrey"));
    b.AddRichTextControl(e.info("rtfWhite"));
    const ReportObject& rect = l.items()[0];
    EXPECT_EQ(rect.kind, ReportObject::Kind::Box);
    // The box grows by 15 twips at its left and top and keeps its right and bottom edges: 15 +
    // 10920 = 10935, and 855 + 690 = 1545 = 840 + 705.
    EXPECT_EQ(QRect(rect.x, rect.y, rect.width, rect.height), QRect(0, 840, 10935, 705));
    EXPECT_EQ(rect.fill, QColor(0xC0, 0xC0, 0xC0));
    const ReportObject& cell = l.items()[1];
    // The 180-twip mark is centred in its cell of 1440 by 300: 1000 + (1440 - 180) / 2 = 1630 and
    // 2000 + (300 - 180) / 2 = 2060.
    EXPECT_EQ(QRect(cell.x, cell.y, cell.width, cell.height), QRect(1630, 2060, 180, 180));
    EXPECT_TRUE(cell.checked);
    EXPECT_TRUE(cell.text.isEmpty());
    EXPECT_EQ(l.items()[2].fill, kBandGrey);
    // White prints as no background at all, which an invalid colour stands for.
    EXPECT_FALSE(l.items()[3].fill.isValid());
}

TEST(Blocks, LabelsGoBehindWhatCameBeforeAndLinesInFront) {
    Editor e("frm204");
    auto* band = forms::named(new QLabel("Resources", e.canvas), "lblResourcesAssigned");
    forms::placeTwips(band, 105, 5000, 11445, 255);
    // Without this the label counts as transparent and its colour would not be printed, as the
    // last part of the test shows.
    band->setAutoFillBackground(true);
    QPalette p = band->palette();
    p.setColor(QPalette::Window, kBandGrey);
    band->setPalette(p);
    forms::named(new forms::Line(e.canvas, 105, 5000, 11550, 5000), "Line2");
    RuntimeLayout l;
    ReportBlocks b(l);
    b.setSource(&e.window);
    // Added before the label, yet expected at index 1 below: the label is put in ahead of it, so
    // the label's fill cannot cover it.
    b.AddField(0, 300, 0, 1000, "earlier", 10, false, 0, Qt::white, 1);
    b.AddLabelControl(e.info("lblResourcesAssigned"));
    b.AddLineControl(e.info("Line2"));
    ASSERT_EQ(l.items().size(), 3u);
    EXPECT_EQ(l.items()[0].kind, ReportObject::Kind::Text); // the label, behind
    EXPECT_EQ(l.items()[0].fill, kBandGrey);
    // The editor's own caption, "Resources", is not what prints: this label gets a longer fixed
    // caption in its place.
    EXPECT_EQ(l.items()[0].text.size(), 121);
    EXPECT_EQ(l.items()[0].text, resourcesAssignedCaption());
    EXPECT_TRUE(l.items()[0].text.startsWith(" 6.") &&
                l.items()[0].text.endsWith("Resources Assigned this Period"));
    EXPECT_EQ(l.items()[1].text, "earlier");
    EXPECT_EQ(l.items()[2].kind, ReportObject::Kind::Line);
    // A transparent label has no background.
    auto* plainLabel = forms::named(new QLabel("Name", e.canvas), "lblName");
    // This label leaves the automatic background off. It is added last and still read at index 0,
    // since it too goes behind the items already there.
    forms::placeTwips(plainLabel, 200, 200, 800, 200);
    b.AddLabelControl(e.info("lblName"));
    EXPECT_FALSE(l.items()[0].fill.isValid());
    EXPECT_TRUE(l.items()[0].middle);
}

TEST(Blocks, AOneLineCaptionGetsTheWidthItsPrintFontNeeds) {
    // The ICS 220 footer's "Page": 450 twips on the editor, a little more in printed Arial 9.75.
    Editor e("frm220_1");
    // The size is set apart because the QFont constructor takes whole points only.
    QFont foot("Arial");
    foot.setPointSizeF(9.75);
    struct Case {
        const char* name;
        const char* caption;
        Qt::Alignment align;
        bool shaded, wrap;
    } cases[] = {
        {"lblPage", "Page", Qt::AlignLeft, false, false},
        {"lblRight", "Page", Qt::AlignRight, false, false},
        {"lblCentre", "Page", Qt::AlignHCenter, false, false},
        {"lblBand", "Page", Qt::AlignLeft, true, false},
        {"lblWrapped", "Page", Qt::AlignLeft, false, true},
        {"lblOf", "of", Qt::AlignLeft, false, false},
    };
    // All the labels are made first, on one spot, under names of their own; the second loop prints
    // each into its own layout.
    for (const Case& c : cases) {
        auto* l = forms::named(new QLabel(c.caption, e.canvas), c.name);
        l->setFont(foot);
        l->setAlignment(c.align | Qt::AlignTop);
        l->setWordWrap(c.wrap);
        l->setAutoFillBackground(c.shaded);
        // "of" gets 200 twips, which is enough for it, so it must keep its width. The names are
        // compared as QLatin1String because == on two char pointers would compare addresses.
        forms::placeTwips(l, 12045, 9870, c.name == QLatin1String("lblOf") ? 200 : 450, 255);
    }
    report::FontSpec font;
    font.family = "Arial";
    font.size = 9.75;
    const int needed = report::detail::lineWidth(font, "Page");
    // If "Page" already fitted in 450 twips, no label would have to grow and the checks below
    // would prove nothing.
    ASSERT_GT(needed, 450) << "the case this mends";
    for (const Case& c : cases) {
        RuntimeLayout l;
        ReportBlocks b(l);
        b.setSource(&e.window);
        b.AddLabelControl(e.info(c.name));
        const ReportObject& o = l.items().front();
        const QRect r(o.x, o.y, o.width, o.height);
        const int design = c.name == QLatin1String("lblOf") ? 200 : 450;
        // A label grows when its caption is too wide, unless it is shaded, where the band's width
        // shows, or wrapped, where the text can take another line.
        const bool grows = !c.shaded && !c.wrap && c.name != QLatin1String("lblOf");
        EXPECT_EQ(r.width(), grows ? needed : design) << c.name;
        EXPECT_EQ(r.top(), 9870) << c.name;
        const int extra = needed - 450;
        // The side the text is aligned to stays put. If 470 twips were needed, the extra 20 would
        // leave a left-aligned label at 12045, move a right-aligned one to 12025 and a centred one
        // to 12035.
        const int left = !grows                        ? 12045
                         : c.align == Qt::AlignRight   ? 12045 - extra
                         : c.align == Qt::AlignHCenter ? 12045 - extra / 2
                                                       : 12045;
        EXPECT_EQ(r.left(), left) << c.name;
    }
}

TEST(Blocks, OneCharacterIsPaddedAndTheOpPeriodLineIsEscaped) {
    struct Case {
        QString text;
        QString printed;
    };
    for (const Case& c : std::vector<Case>{{"7", "7 "}, {"12", "12"}, {"", ""}}) {
        forms::RichTextBox box;
        box.setText(c.text);
        EXPECT_EQ(plain(PadSingleCharRTF(box)), c.printed) << c.text.toStdString();
        // Text of any other length, empty included, must come back as the box's own rich text,
        // unchanged.
        if (c.text.size() != 1) {
            EXPECT_EQ(PadSingleCharRTF(box), box.textRTF());
        }
    }
    forms::RichTextBox date;
    date.setText("07/04/26");
    date.selectAll();
    // Bold makes the date's formatting recognisable, so that the check further down can tell
    // whether the added text took it over.
    date.setSelBold(true);
    const QString five(5, ' ');
    // Braces and the backslash are control characters in rich text; unescaped, the shift's name
    // would be read as groups and codes and lose characters.
    const QString rtf = OpPeriodRTF(date.textRTF(), "Saturday", "A{B}\\C Shift 0600 - 1800");
    EXPECT_EQ(plain(rtf), "07/04/26" + five + "Saturday" + five + "A{B}\\C Shift 0600 - 1800" + five);
    // In the date's own formatting.
    forms::RichTextBox back;
    back.setTextRTF(rtf);
    // Selects one character near the end, among the trailing blanks, so the date's bold must reach
    // through everything appended to it.
    back.setSelStart(back.text().size() - 2);
    back.setSelLength(1);
    EXPECT_EQ(back.selBold(), std::optional<bool>(true));
    // Names outside ASCII come through whole.
    EXPECT_TRUE(plain(OpPeriodRTF(date.textRTF(), "Sábado", "Día")).contains("Sábado"));
}

TEST(Blocks, AControlOfAnotherKindIsOneError) {
    Editor e("frm202");
    // A line edit is handed to the method for labels. The error has to name the control, which is
    // how a wrong call is found.
    forms::placeTwips(forms::named(new QLineEdit(e.canvas), "txtNotALabel"), 0, 0, 100, 100);
    RuntimeLayout l;
    ReportBlocks b(l);
    try {
        b.AddLabelControl(e.info("txtNotALabel"));
        FAIL();
    } catch (const PrintError& err) {
        EXPECT_EQ(err.number(), 438);
        EXPECT_TRUE(err.description().contains("txtNotALabel"));
    }
    // The kind is checked before anything is added, so a refused control leaves no half-made item
    // in the layout.
    EXPECT_TRUE(l.items().empty());
}
