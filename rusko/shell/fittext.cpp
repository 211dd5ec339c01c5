#include "rusko/shell/fittext.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace rusko {

namespace {

// A run's type size as read, and the range it covers; a block's own size sets the height of
// an empty paragraph.
struct Run {
    int from, to;
    double points;
    bool block;
};

double pointsOf(const QTextCharFormat& f, const QTextDocument& d) {
    const double p = f.fontPointSize();
    return p > 0 ? p : d.defaultFont().pointSizeF();
}

std::vector<Run> runsOf(const QTextDocument& d) {
    std::vector<Run> runs;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        runs.push_back({b.position(), b.position(), pointsOf(b.charFormat(), d), true});
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid())
                runs.push_back({f.position(), f.position() + f.length(), pointsOf(f.charFormat(), d), false});
        }
    }
    return runs;
}

// Half points, as the rich text keeps sizes.
double halfPoints(double p) {
    return std::max(1.0, std::round(p * 2) / 2);
}

void scale(QTextDocument& d, const std::vector<Run>& runs, double factor) {
    QFont font = d.defaultFont();
    if (font.pointSizeF() > 0) font.setPointSizeF(halfPoints(font.pointSizeF() * factor));
    d.setDefaultFont(font);
    QTextCursor c(&d);
    for (const Run& r : runs) {
        QTextCharFormat f;
        f.setFontPointSize(halfPoints(r.points * factor));
        c.setPosition(r.from);
        if (r.block) {
            c.mergeBlockCharFormat(f);
            continue;
        }
        c.setPosition(r.to, QTextCursor::KeepAnchor);
        c.mergeCharFormat(f);
    }
}

// A copy laid out as the original.
std::unique_ptr<QTextDocument> copyOf(const QTextDocument& d) {
    std::unique_ptr<QTextDocument> copy(d.clone());
    copy->setDocumentMargin(d.documentMargin());
    copy->setTextWidth(d.textWidth());
    return copy;
}

// The document up to position n and the ellipsis in the type of the character before it.
std::unique_ptr<QTextDocument> cutAt(const QTextDocument& d, int n) {
    std::unique_ptr<QTextDocument> copy = copyOf(d);
    QTextCursor c(copy.get());
    c.setPosition(n);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.insertText(kEllipsis);
    return copy;
}

} // namespace

bool FitsHeight(const QTextDocument& document, double height) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const double bottom = layout->documentSize().height() - document.documentMargin();
    double first = 0;
    const QTextBlock b = document.begin();
    if (b.isValid() && b.layout() && b.layout()->lineCount() > 0) {
        const QTextLine line = b.layout()->lineAt(0);
        first = layout->blockBoundingRect(b).top() + line.y() + line.height();
    }
    // Half a pixel for the rounding of the line heights.
    return bottom <= std::max(height, first) + 0.5;
}

FittedText FitDocument(const QTextDocument& document, double height, double leastPoints) {
    FittedText fit;
    if (FitsHeight(document, height)) return fit;
    const std::vector<Run> runs = runsOf(document);
    double largest = 0;
    for (const Run& r : runs)
        largest = std::max(largest, r.points);
    std::unique_ptr<QTextDocument> trial;
    for (double p = largest - 0.5; p >= std::min(leastPoints, largest) - 1e-9; p -= 0.5) {
        trial = copyOf(document);
        scale(*trial, runs, p / largest);
        fit.scale = p / largest;
        if (FitsHeight(*trial, height)) break;
    }
    if (!trial) trial = copyOf(document);
    if (!FitsHeight(*trial, height)) {
        fit.cut = true;
        const QString text = trial->toPlainText();
        // The longest beginning that leaves room for the mark.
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
    fit.document = std::move(trial);
    return fit;
}

} // namespace rusko
