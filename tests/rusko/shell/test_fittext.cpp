// The fit of a long text to its cell chooses by trials guided by a guess and halving, not by
// trying every half-point size from the top and every cut from the end. Here it must choose
// exactly what that plain walk chooses: the size, whether it cuts, and the same document.
#include "rusko/shell/fittext.h"

#include "platform/forms/richtext.h"

#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace rusko;

namespace {

// The plain walk: every half point down from the largest size, then the cut by halving over
// the whole text, each trial on a new copy.
struct Walk {
    double scale = 1;
    bool cut = false;
    QString rtf; // empty when the text fits as it stands
};

std::unique_ptr<QTextDocument> copyOf(const QTextDocument& d) {
    std::unique_ptr<QTextDocument> copy(d.clone());
    copy->setDocumentMargin(d.documentMargin());
    copy->setTextWidth(d.textWidth());
    return copy;
}

double halfPoints(double p) {
    return std::max(1.0, std::round(p * 2) / 2);
}

double pointsOf(const QTextCharFormat& f, const QTextDocument& d) {
    return f.fontPointSize() > 0 ? f.fontPointSize() : d.defaultFont().pointSizeF();
}

std::unique_ptr<QTextDocument> scaled(const QTextDocument& d, double factor) {
    auto copy = copyOf(d);
    QFont font = copy->defaultFont();
    if (font.pointSizeF() > 0) font.setPointSizeF(halfPoints(font.pointSizeF() * factor));
    copy->setDefaultFont(font);
    QTextCursor c(copy.get());
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        QTextCharFormat f;
        f.setFontPointSize(halfPoints(pointsOf(b.charFormat(), d) * factor));
        c.setPosition(b.position());
        c.mergeBlockCharFormat(f);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment g = it.fragment();
            f.setFontPointSize(halfPoints(pointsOf(g.charFormat(), d) * factor));
            c.setPosition(g.position());
            c.setPosition(g.position() + g.length(), QTextCursor::KeepAnchor);
            c.mergeCharFormat(f);
        }
    }
    return copy;
}

std::unique_ptr<QTextDocument> cutAt(const QTextDocument& d, int n) {
    auto copy = copyOf(d);
    QTextCursor c(copy.get());
    c.setPosition(n);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.insertText(kEllipsis);
    return copy;
}

Walk walk(const QTextDocument& document, double height, double least) {
    Walk w;
    if (FitsHeight(document, height)) return w;
    double largest = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        largest = std::max(largest, pointsOf(b.charFormat(), document));
        for (auto it = b.begin(); !it.atEnd(); ++it)
            largest = std::max(largest, pointsOf(it.fragment().charFormat(), document));
    }
    std::unique_ptr<QTextDocument> trial;
    for (double p = largest - 0.5; p >= std::min(least, largest) - 1e-9; p -= 0.5) {
        trial = scaled(document, p / largest);
        w.scale = p / largest;
        if (FitsHeight(*trial, height)) break;
    }
    if (!trial) trial = copyOf(document);
    if (!FitsHeight(*trial, height)) {
        w.cut = true;
        const QString text = trial->toPlainText();
        int lo = 0, hi = static_cast<int>(text.size());
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (FitsHeight(*cutAt(*trial, mid), height))
                lo = mid;
            else
                hi = mid - 1;
        }
        while (lo > 0 && text.at(lo - 1).isSpace())
            --lo;
        trial = cutAt(*trial, lo);
    }
    w.rtf = forms::writeRtf(*trial);
    return w;
}

QString rtfOf(const QString& body) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs20 " + body + "}";
}

} // namespace

TEST(FitText, TheGuidedSearchChoosesWhatTryingEverySizeChooses) {
    const QString remark = "Repeater on Mount Ellis; relay through Command when the valley shuts it out";
    const QString words = QString(remark + ' ').repeated(5).trimmed();
    struct Case {
        const char* what;
        QString body; // RTF body
        double width, height, least;
        double margin = 0;
    };
    const std::vector<Case> cases = {
        {"fits", "Bell 205\\par", 90, 21, 6},
        {"one line a little long", "Bell 205 \"Huey\"\\par", 90, 21, 6},
        {"formatted runs", "Box 12 {\\b bold} {\\i italic} {\\ul under}\\par", 110, 21, 6},
        {"formatted runs, taller box", "Box 12 {\\b bold} {\\i italic} {\\ul under}\\par", 90, 40, 6},
        {"a name cut", "Alexandra Konstantinopoulou-Vanderbilt of the Northern Range\\par", 90, 21, 6},
        {"a name smaller", "Alexandra Konstantinopoulou-Vanderbilt of the Northern Range\\par", 300, 21, 6},
        {"a remark twice", remark + ' ' + remark + "\\par", 190, 59, 6},
        {"a remark many times", words + "\\par", 190, 59, 6},
        {"many times, wide and low", words + "\\par", 600, 45, 6},
        {"paragraphs", "Div A{\\fs28 big} one\\par Div B two\\par\\par Div C three and more\\par", 120, 45,
         6},
        {"paragraphs cut", "Div A one\\par Div B two\\par Div C three\\par Div D four\\par Div E\\par", 120,
         30, 6},
        {"mixed fonts and sizes", "{\\f1\\fs16 small serif} and {\\fs30\\b large bold} " + remark + "\\par",
         150, 40, 6},
        {"one long word", "Konstantinopoulou-Vanderbilt-Hollingsworth-Fairweather\\par", 60, 30, 6},
        {"spaces before the cut", "aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo\\par", 70, 21,
         6},
        {"a least size above the type", "\\fs11 tiny text running over its box twice and more\\par", 40, 12,
         12},
        {"a least size near the type", remark + "\\par", 120, 21, 9},
        {"a document margin", words + "\\par", 200, 60, 6, 4},
        {"a margin, one line", "Bell 205 \"Huey\" Ship 2\\par", 120, 24, 6, 4},
    };
    for (const Case& c : cases) {
        QTextDocument d;
        forms::readRtf(rtfOf(c.body), d);
        d.setDocumentMargin(c.margin);
        d.setTextWidth(c.width);
        const Walk expected = walk(d, c.height, c.least);
        const FittedText fit = FitDocument(d, c.height, c.least);
        EXPECT_EQ(fit.document == nullptr, expected.rtf.isEmpty()) << c.what;
        EXPECT_DOUBLE_EQ(fit.scale, expected.scale) << c.what;
        EXPECT_EQ(fit.cut, expected.cut) << c.what;
        if (fit.document) {
            EXPECT_EQ(forms::writeRtf(*fit.document), expected.rtf) << c.what;
        }
        // Fitted in place, without a copy, the same.
        auto own = std::make_unique<QTextDocument>();
        forms::readRtf(rtfOf(c.body), *own);
        own->setDocumentMargin(c.margin);
        own->setTextWidth(c.width);
        const FittedText inPlace = FitDocument(own, c.height, c.least);
        EXPECT_EQ(own == nullptr, inPlace.document != nullptr) << c.what;
        EXPECT_DOUBLE_EQ(inPlace.scale, expected.scale) << c.what;
        EXPECT_EQ(inPlace.cut, expected.cut) << c.what;
        EXPECT_EQ(inPlace.document ? forms::writeRtf(*inPlace.document) : QString(), expected.rtf) << c.what;
    }
}
