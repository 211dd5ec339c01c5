// Reports laid out in code: cut into pages, drawn in order and clipped, shown, printed and
// exported like a template's.

#include "reporttest.h"

#include "platform/report/error.h"
#include "platform/report/runtime.h"
#include "platform/report/viewer.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

using report::Align;
using report::Document;
using report::FontSpec;
using report::RuntimeLayout;
using namespace reporttest;

namespace {

const FontSpec kArial10{QStringLiteral("Arial"), 10};

// A landscape layout whose printable height is 11700 twips, as the two-page air summary uses.
RuntimeLayout landscape(int band) {
    RuntimeLayout l;
    l.name = QStringLiteral("Test");
    // The tests that build on this layout get a page 15840 twips wide and 12240 high.
    l.orientation = 2;
    l.left = l.right = 360;
    // These margins fix the arithmetic of the tests: 12240 less 360 and 180 leaves 11700, so
    // content at y reaches the page at 360 + y, and the printable area ends at page y 12060.
    l.top = 360;
    l.bottom = 180;
    l.detailHeight = band;
    return l;
}

// One page drawn at 96 DPI (a pixel is 15 twips).
QImage render(const Document& d, int page) {
    const QSize t = d.pageSizeTwips();
    QImage img(t.width() / 15, t.height() / 15, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the ink helpers count anything that is not pure
    // white.
    img.fill(Qt::white);
    QPainter p(&img);
    // With this scale the document is drawn in twips: 15840 by 12240 twips fill the 1056 by 816
    // pixels of the image.
    p.scale(1 / 15.0, 1 / 15.0);
    d.renderPage(p, page);
    return img;
}

// The colour at a page position in twips.
QColor at(const QImage& img, int x, int y) {
    // Positions are on the page, not in the band, so callers add the 360 margin themselves. The
    // division rounds down to the pixel holding the point: 660 gives pixel 44.
    return img.pixelColor(x / 15, y / 15);
}

// Non-white pixels inside and outside a page rectangle in twips.
struct Ink {
    int inside = 0, outside = 0;
};
Ink inkAround(const QImage& img, const QRect& twips) {
    const QRect px(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    Ink ink;
    // The whole image is scanned, so ink outside the rectangle is found wherever it falls, margins
    // included. Even a faint antialiased edge counts, because only exact white passes as empty.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++(px.contains(x, y) ? ink.inside : ink.outside);
    return ink;
}

// The rows of a page rectangle that carry ink.
std::pair<int, int> inkedRows(const QImage& img, const QRect& twips) {
    const QRect px(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    // Both stay -1 when no row has ink, and the caller then gets -15 for each.
    int first = -1, last = -1;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                if (first < 0) first = y;
                last = y;
                // One inked pixel settles the row, so only the scan across it ends and the next
                // row follows.
                break;
            }
    // Rows go back to twips in page coordinates, so callers take off the 360 margin before
    // comparing with a layout position.
    return {first * 15, last * 15};
}

} // namespace

TEST(RuntimeReport, TheBandIsCutIntoPagesAndWhatCrossesACutIsClippedOnBoth) {
    // 22500 is more than one printable height of 11700 and less than two, so the band takes two
    // pages with the cut at 11700.
    RuntimeLayout l = landscape(22500);
    l.add(RuntimeLayout::box(QRect(1000, 11000, 2000, 1400), Qt::black)); // across the cut
    l.add(RuntimeLayout::line(4000, 11700, 9000, 11700));                 // on the cut
    l.add(RuntimeLayout::text(QRect(500, 12000, 3000, 300), QStringLiteral("Page two"), kArial10));
    const auto d = Document::create(l);
    ASSERT_EQ(d->pageCount(), 2);
    EXPECT_EQ(d->pageSizeTwips(), QSize(15840, 12240));
    EXPECT_EQ(d->pageLayout().orientation(), QPageLayout::Landscape);

    const QImage one = render(*d, 0), two = render(*d, 1);
    // Page 1: the box from 11000 down to the cut (page y 11360..12060), nothing below the cut.
    EXPECT_EQ(at(one, 360 + 2000, 360 + 11300), QColor(Qt::black));
    // Page y 12120 lies in the bottom margin. The box is 1400 high and would reach there if it
    // were not clipped at 12060.
    EXPECT_EQ(at(one, 360 + 2000, 12060 + 60), QColor(Qt::white));
    // Page 2: the rest of the box at the top of the printable area.
    EXPECT_EQ(at(two, 360 + 2000, 360 + 300), QColor(Qt::black));
    // Of the box's 1400 twips 700 were used on page one, so here it ends at 360 + 700 and a point
    // 900 down is clear of it.
    EXPECT_EQ(at(two, 360 + 2000, 360 + 900), QColor(Qt::white));
    EXPECT_EQ(at(two, 360 + 2000, 300), QColor(Qt::white)); // not above the margin
    // The line on the cut shows on both pages.
    EXPECT_NE(inkAround(one, QRect(360 + 4000, 12060 - 30, 5000, 60)).inside, 0);
    EXPECT_NE(inkAround(two, QRect(360 + 4000, 360 - 30, 5000, 60)).inside, 0);

    const auto texts = d->pageTexts(1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Page two");
    // The text lies at 12000 in the band, 300 past the cut at 11700, so it is reported 300 below
    // the top margin.
    EXPECT_EQ(texts[0].rect, QRect(360 + 500, 360 + 300, 3000, 300));
    EXPECT_TRUE(d->pageTexts(0).empty());
}

TEST(RuntimeReport, PagesBeginAtTheBuildersCutsAndTheLowestItemSetsTheLength) {
    struct Case {
        const char* name;
        int band;
        std::vector<int> cuts;
        int lowest; // bottom of the lowest item
        int pages;
    };
    // Expected counts follow from the 11700 printable height. 30000 needs two full pages and a
    // rest. In the last case the first page ends at 3000, and the remaining 17000 splits into
    // 11700 and 5300, which makes three.
    const std::vector<Case> cases = {
        {"a band shorter than a page", 10830, {}, 5000, 1},
        {"items below the band", 10830, {}, 30000, 3},
        {"cuts between rows", 10830, {4000, 8000}, 9000, 3},
        {"a cut past the end is ignored", 10830, {50000}, 9000, 1},
        {"a stretch longer than a page is cut again", 100, {3000}, 20000, 3},
    };
    for (const Case& c : cases) {
        RuntimeLayout l = landscape(c.band);
        l.cuts = c.cuts;
        // The text is 200 high and starts 200 above the wanted bottom, so its lower edge falls
        // exactly on c.lowest.
        l.add(RuntimeLayout::text(QRect(0, c.lowest - 200, 1000, 200), QStringLiteral("x"), kArial10));
        EXPECT_EQ(Document::create(l)->pageCount(), c.pages) << c.name;
    }
    // An item right after a builder's cut starts the next page at its top.
    RuntimeLayout l = landscape(100);
    l.cuts = {4000};
    l.add(RuntimeLayout::text(QRect(0, 4000, 1000, 200), QStringLiteral("row"), kArial10));
    l.add(RuntimeLayout::line(4000, 4000, 9000, 4000));
    const auto d = Document::create(l);
    ASSERT_EQ(d->pageTexts(1).size(), 1u);
    EXPECT_EQ(d->pageTexts(1)[0].rect.top(), 360);
    // A ruled line on the cut ends one page and opens the next; on a form's page cut it is the
    // next page's top border only, none at the foot of the page before.
    const QRect foot(360 + 4000, 360 + 4000 - 60, 5000, 120), head(360 + 4000, 360 - 30, 5000, 60);
    EXPECT_NE(inkAround(render(*d, 0), foot).inside, 0);
    EXPECT_NE(inkAround(render(*d, 1), head).inside, 0);
    // The items stay the same and only this flag changes, so a difference at the foot of page one
    // comes from the flag alone.
    l.cutsBeginPages = true;
    const auto form = Document::create(l);
    EXPECT_EQ(inkAround(render(*form, 0), foot).inside, 0);
    EXPECT_NE(inkAround(render(*form, 1), head).inside, 0);

    RuntimeLayout tight = landscape(100);
    // Margins of 7000 each add up to 14000, more than the page height of 12240, so no printable
    // height is left and create refuses the layout.
    tight.top = tight.bottom = 7000;
    EXPECT_THROW(Document::create(tight), report::Error);
}

TEST(RuntimeReport, ItemsDrawInOrderAndOneAddedBehindGoesUnderAll) {
    RuntimeLayout l = landscape(2000);
    l.add(RuntimeLayout::box(QRect(0, 0, 3000, 1000), Qt::red));
    // Added later, but behind: the red box covers it.
    l.add(RuntimeLayout::box(QRect(0, 0, 1000, 1000), Qt::green), true);
    // In front: covers the red box.
    l.add(RuntimeLayout::box(QRect(2000, 0, 1000, 1000), Qt::blue));
    // The order of items() is the drawing order: an item added behind goes to the front of the
    // list and is painted first.
    ASSERT_EQ(l.items().front().fill, QColor(Qt::green));
    const QImage img = render(*Document::create(l), 0);
    // The three samples cover each overlap: x 500 lies in the green and red boxes, 1500 in the red
    // one alone, 2500 in the red and blue ones.
    EXPECT_EQ(at(img, 360 + 500, 360 + 500), QColor(Qt::red));
    EXPECT_EQ(at(img, 360 + 1500, 360 + 500), QColor(Qt::red));
    EXPECT_EQ(at(img, 360 + 2500, 360 + 500), QColor(Qt::blue));
}

TEST(RuntimeReport, TextsAreOpaqueOrTransparentCentredUpAndDownAndClipped) {
    RuntimeLayout l = landscape(6000);
    // A red backdrop under both texts tells them apart: an opaque text hides it and a transparent
    // one lets it through.
    l.add(RuntimeLayout::box(QRect(0, 0, 6000, 600), Qt::red));
    l.add(RuntimeLayout::text(QRect(0, 0, 2000, 600), QStringLiteral("opaque"), kArial10, Align::Left, false,
                              QColor(0xCC, 0xCC, 0xCC)));
    l.add(RuntimeLayout::text(QRect(3000, 0, 2000, 600), QStringLiteral("clear"), kArial10));
    const QRect top(0, 1000, 3000, 900), middle(4000, 1000, 3000, 900);
    l.add(RuntimeLayout::text(top, QStringLiteral("Top"), kArial10));
    l.add(RuntimeLayout::text(middle, QStringLiteral("Middle"), kArial10, Align::Left, true));
    const QRect longBox(0, 2500, 1500, 250);
    // Four repeats make 136 characters for a box of 100 by 16 pixels, far more than it can hold.
    l.add(RuntimeLayout::text(longBox, QStringLiteral("A caption far longer than its box ").repeated(4),
                              kArial10, Align::Left, false, QColor(), true));
    const QRect rich(0, 3500, 1500, 300);
    // RTF counts font sizes in half points, so \fs40 is 20 points or 400 twips. That is already
    // taller than the 300 high box, so clipping is needed from the first line.
    l.add(RuntimeLayout::richText(rich, QStringLiteral("{\\rtf1\\fs40 ") +
                                            QStringLiteral("Words ").repeated(60) +
                                            QStringLiteral("\\par}")));
    const auto d = Document::create(l);
    const QImage img = render(*d, 0);
    // Both samples sit near the lower right corner of their boxes, away from the letters, so they
    // read the background.
    EXPECT_EQ(at(img, 360 + 1900, 360 + 550), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(at(img, 360 + 4900, 360 + 550), QColor(Qt::red));

    const auto [topFirst, topLast] = inkedRows(img, top.translated(360, 360));
    const auto [midFirst, midLast] = inkedRows(img, middle.translated(360, 360));
    EXPECT_LT(topFirst - 360 - top.y(), 150);
    // The midpoint of the inked rows stands for the middle of the text. It may be 120 twips, or 8
    // pixels, off the box's centre at 450, since the letters do not fill their line evenly.
    EXPECT_NEAR((midFirst + midLast) / 2 - 360 - middle.y(), middle.height() / 2, 120);

    for (const QRect& box : {longBox, rich}) {
        // Each box is drawn alone in a fresh layout, because ink from the other items would count
        // as outside it.
        RuntimeLayout one = landscape(6000);
        // The item is found by its y, which works because 2500 and 3500 each belong to one item in
        // the layout.
        one.items().push_back(*std::find_if(l.items().begin(), l.items().end(),
                                            [&](const report::ReportObject& o) { return o.y == box.y(); }));
        const Ink ink =
            inkAround(render(*Document::create(one), 0), box.translated(360, 360).adjusted(-15, -15, 15, 15));
        EXPECT_GT(ink.inside, 0) << box.y();
        EXPECT_EQ(ink.outside, 0) << box.y();
    }
    // The rich text's plain text is what pageTexts reads.
    bool found = false;
    // If no text has this rectangle, found stays false, so a wrong position fails the test as well
    // as wrong words.
    for (const auto& t : d->pageTexts(0))
        if (t.rect == rich.translated(360, 360)) found = t.text.startsWith("Words Words");
    EXPECT_TRUE(found);
}

TEST(RuntimeReport, RichTextTakesItsFirstParagraphsAlignmentAndAnOpaqueBackground) {
    const QString rtf = QStringLiteral("{\\rtf1\\fs20 Hi\\par}");
    const QRect box(0, 0, 6000, 400);
    RuntimeLayout l = landscape(1000);
    l.add(RuntimeLayout::box(QRect(0, 0, 8000, 1000), Qt::red));
    // The RTF names no alignment of its own, so the centring measured below has to come from this
    // argument.
    l.add(RuntimeLayout::richText(box, rtf, Align::Center, Qt::white));
    const QImage img = render(*Document::create(l), 0);
    EXPECT_EQ(at(img, 360 + 300, 360 + 300), QColor(Qt::white)); // opaque
    EXPECT_EQ(at(img, 360 + 7000, 360 + 300), QColor(Qt::red));
    // The background is white, so other colours inside the box are the letters. The scan stops at
    // pixel row 49, since row 50 is shared with the red below the box.
    int left = 100000, right = -1;
    for (int x = 360 / 15; x < (360 + 6000) / 15; ++x)
        for (int y = 360 / 15; y < (360 + 400) / 15; ++y)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x * 15 - 360);
                right = std::max(right, x * 15 - 360);
            }
    // right is still -1 when nothing was drawn, and the midpoint below would then mean nothing.
    ASSERT_GT(right, 0);
    EXPECT_NEAR((left + right) / 2, 3000, 150);
}

TEST(RuntimeReport, CheckBoxesShowATickWhenCheckedAndTheirCaption) {
    RuntimeLayout l = landscape(3000);
    l.add(RuntimeLayout::checkBox(QRect(0, 0, 3000, 300), true, QStringLiteral("Incident Map")));
    l.add(RuntimeLayout::checkBox(QRect(0, 1000, 3000, 300), false, QStringLiteral("Safety Message")));
    l.add(RuntimeLayout::checkBox(QRect(0, 2000, 180, 100), true)); // lower than the square
    const auto d = Document::create(l);
    const QImage img = render(*d, 0);
    // Inside the square (its border left out): ink only when ticked.
    const QRect ticked(360 + 45, 360 + 105, 90, 90), empty(360 + 45, 360 + 1105, 90, 90);
    // Both rectangles are centred 150 twips down, the middle of the 300 high boxes, and are small
    // enough to miss the border of the square.
    EXPECT_GT(inkAround(img, ticked).inside, 0);
    EXPECT_EQ(inkAround(img, empty).inside, 0);
    // The caption stands right of the square.
    EXPECT_GT(inkAround(img, QRect(360 + 300, 360, 2000, 300)).inside, 0);
    EXPECT_GT(inkAround(img, QRect(360 + 300, 360 + 1000, 2000, 300)).inside, 0);
    // A box 100 high keeps its square inside it.
    RuntimeLayout low = landscape(3000);
    // The third check box is drawn by itself, so that ink from the two above is not counted as
    // outside.
    low.add(l.items()[2]);
    const Ink ink = inkAround(render(*Document::create(low), 0),
                              QRect(360, 360 + 2000, 180, 100).adjusted(-15, -15, 15, 15));
    EXPECT_GT(ink.inside, 0);
    EXPECT_EQ(ink.outside, 0);

    const auto texts = d->pageTexts(0);
    // Three check boxes give two texts, because the one without a caption adds none.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Incident Map");
    EXPECT_EQ(texts[1].text, "Safety Message");
}

TEST(RuntimeReport, AFractionalFontSizeDrawsBetweenTheWholeSizes) {
    const auto width = [](double size) {
        RuntimeLayout l = landscape(1000);
        // Sixty letters make a small step visible: a quarter point is 5 twips, a third of a pixel,
        // on one letter. Even a full em each at 9 points takes 10800 twips, so the 14000 wide box
        // does not cut the line.
        l.add(RuntimeLayout::text(QRect(0, 0, 14000, 400), QStringLiteral("M").repeated(60),
                                  FontSpec{QStringLiteral("Arial"), size}));
        const QImage img = render(*Document::create(l), 0);
        int right = 0;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixel(x, y) != qRgb(255, 255, 255)) right = x;
        return right;
    };
    const int w8 = width(8), w825 = width(8.25), w9 = width(9);
    // Both comparisons are strict, so a size rounded to 8 or to 9 would match one neighbour and
    // fail.
    EXPECT_GT(w825, w8);
    EXPECT_LT(w825, w9);
}

TEST(RuntimeReport, PrintAndPdfAgreeAndTheViewerShowsItWithoutExport) {
    RuntimeLayout l = landscape(22500);
    l.name = QStringLiteral("Air Operations Summary");
    l.add(RuntimeLayout::text(QRect(0, 0, 5000, 300), QStringLiteral("First page"), kArial10));
    // 12000 is past the cut at 11700, so this caption lands on page two. As a check box caption it
    // also shows that such text can be read back from the PDF.
    l.add(RuntimeLayout::checkBox(QRect(0, 12000, 3000, 300), true, QStringLiteral("Second page")));
    const auto d = Document::create(l);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("export.pdf"));
    d->exportPdf(pdf);
    PrintToFile printed;
    {
        // The printer lives only in this block, so it is gone before the jobs are read below.
        auto printer = report::defaultPrinter();
        ASSERT_TRUE(printer);
        report::printDocument(*d, *printer);
    }
    ASSERT_EQ(printed.jobs().size(), 1);
    for (const QString& file : {pdf, printed.jobs().front()}) {
        const QString info = pdfInfo(file);
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
        // PDF sizes are in points of 20 twips: 15840 and 12240 become 792 and 612.
        EXPECT_TRUE(info.contains("792 x 612")) << info.toStdString(); // Letter, landscape
        const QString text = pdfText(file);
        EXPECT_TRUE(text.contains("First page")) << text.toStdString();
        EXPECT_TRUE(text.contains("Second page")) << text.toStdString();
        // A form feed ends the first page's text, so the first caption must come before it and the
        // second after. If there were no form feed, indexOf would give -1 and this check would
        // fail.
        EXPECT_LT(text.indexOf("First page"), text.indexOf("\f"));
        EXPECT_GT(text.indexOf("Second page"), text.indexOf("\f"));
    }
    // A file that cannot be written leaves no part behind.
    EXPECT_THROW(d->exportPdf(dir.filePath(QStringLiteral("missing/x.pdf"))), report::Error);
    // Here the folder exists, unlike in the case above, yet rich text export of a layout built in
    // code still throws.
    EXPECT_THROW(d->exportRichText(dir.filePath(QStringLiteral("x.rtf"))), report::Error);

    report::ViewerWindow window;
    window.viewer()->setDocument(d);
    window.viewer()->setExportButtonVisible(false);
    // Qt reports a child as visible only while its window is shown. Without this call the export
    // check would pass for the wrong reason and the print check would fail.
    window.show();
    EXPECT_EQ(window.viewer()->pageCount(), 2);
    EXPECT_FALSE(window.findChild<QToolButton*>(QStringLiteral("tbExport"))->isVisible());
    EXPECT_TRUE(window.findChild<QToolButton*>(QStringLiteral("tbPrint"))->isVisible());
    EXPECT_FALSE(window.viewer()->grabPage().isNull());
}
