#include "rusko/shell/fittext.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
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
            if (!f.isValid()) continue;
            const double points = pointsOf(f.charFormat(), d);
            // Neighbours of one size take it in one edit.
            Run& last = runs.back();
            if (!last.block && last.to == f.position() && last.points == points)
                last.to = f.position() + f.length();
            else
                runs.push_back({f.position(), f.position() + f.length(), points, false});
        }
    }
    return runs;
}

// Half points, as the rich text keeps sizes.
double halfPoints(double p) {
    return std::max(1.0, std::round(p * 2) / 2);
}

// Every run at its size times the factor, and the default type likewise; the sizes come from
// the runs and the default size read before any trial, so one document takes size after size.
// The old layout goes first: the edits then cost no layout, and the next look lays it out anew.
void scale(QTextDocument& d, const std::vector<Run>& runs, double defaultPoints, double factor) {
    d.setDocumentLayout(nullptr);
    QFont font = d.defaultFont();
    if (defaultPoints > 0) font.setPointSizeF(halfPoints(defaultPoints * factor));
    d.setDefaultFont(font);
    QTextCursor c(&d);
    // One edit: the cursor then does not look for its place on a line at every move.
    c.beginEditBlock();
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
    c.endEditBlock();
}

// A copy laid out as the original.
std::unique_ptr<QTextDocument> copyOf(const QTextDocument& d) {
    std::unique_ptr<QTextDocument> copy(d.clone());
    copy->setDocumentMargin(d.documentMargin());
    copy->setTextWidth(d.textWidth());
    copy->setUndoRedoEnabled(false);
    return copy;
}

// The first of 0..n that fits, n counting as fitting untried; fits grows true along the range.
// The guess and the one before it are tried first, so a right guess costs two tries; from a
// wrong one the tries go on in doubling steps, then halve what is left between.
template <typename Fits> int firstFitting(int n, int guess, Fits&& fits) {
    int lo = 0, hi = n; // the first that fits lies in lo..hi
    auto tryAt = [&](int i) {
        const bool f = fits(i);
        if (f)
            hi = i;
        else
            lo = i + 1;
        return f;
    };
    guess = std::clamp(guess, 0, n);
    if (guess > 0 && tryAt(guess - 1)) {
        for (int at = guess - 1, step = 1; lo < hi; step *= 2) {
            at = std::max(lo, at - step);
            if (!tryAt(at)) break;
        }
    } else {
        for (int at = guess, step = 1; lo < hi; at += step, step *= 2)
            if (tryAt(std::clamp(at, lo, hi - 1))) break;
    }
    while (lo < hi)
        tryAt(lo + (hi - lo) / 2);
    return lo;
}

// A font's metrics and the widths of words in it, kept across documents: finding a font and
// shaping a word cost more than looking them up, and the forms repeat their words. The font
// itself is the key: its hash is cheap beside building its key text.
class Measures {
public:
    explicit Measures(const QFont& font)
        : m_face(faceOf(font)) {}
    double height() const { return m_face->metrics.height(); }
    double width(const QString& word) const {
        QHash<QString, double>& known = m_face->widths;
        auto it = known.constFind(word);
        if (it != known.constEnd()) return *it;
        if (known.size() >= 8192) known.clear();
        return *known.insert(word, m_face->metrics.horizontalAdvance(word));
    }

private:
    struct Face {
        explicit Face(const QFont& font)
            : metrics(font) {}
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };
    // Shared: a face dropped from the table stays alive for the measures still holding it.
    static std::shared_ptr<Face> faceOf(const QFont& font) {
        static QHash<QFont, std::shared_ptr<Face>> known;
        auto it = known.constFind(font);
        if (it != known.constEnd()) return *it;
        if (known.size() >= 256) known.clear();
        return *known.insert(font, std::make_shared<Face>(font));
    }
    std::shared_ptr<Face> m_face;
};

// The height a document would take at a factor of its type, from its words measured in the
// type of the full size and of the least: each paragraph wraps its words at its line width as
// the layout does, each word and line as wide and high as taken between the two, which keeps
// most of the rounding of small type to pixels. Only a guess at where to look; the trials
// decide.
class HeightGuess {
public:
    HeightGuess(const QTextDocument& d, double least)
        : m_least(least)
        , m_margin(d.documentMargin()) {
        QAbstractTextDocumentLayout* layout = d.documentLayout();
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
            const QTextLayout* l = b.layout();
            if (!l || l->lineCount() == 0) continue;
            Paragraph g;
            g.lineWidth = l->lineAt(0).width();
            g.lineHeight = layout->blockBoundingRect(b).height() / l->lineCount();
            double high = 0, highLeast = 0;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                QFont font = f.charFormat().font().resolve(d.defaultFont());
                const double points = pointsOf(f.charFormat(), d);
                font.setPointSizeF(points);
                const Measures full(font);
                font.setPointSizeF(halfPoints(points * least));
                const Measures small(font);
                high = std::max(high, full.height());
                highLeast = std::max(highLeast, small.height());
                const QString text = f.text();
                for (qsizetype from = 0; from < text.size();) {
                    qsizetype to = text.indexOf(QLatin1Char(' '), from);
                    to = to < 0 ? text.size() : to + 1;
                    const QString word = text.mid(from, to - from);
                    g.words.push_back({full.width(word), small.width(word)});
                    from = to;
                }
            }
            g.lineHeightLeast = high > 0 ? g.lineHeight * highLeast / high : g.lineHeight * least;
            m_paragraphs.push_back(std::move(g));
        }
    }
    bool fits(double factor, double height) const {
        if (m_least >= 1) return true;
        const double t = (factor - m_least) / (1 - m_least);
        double bottom = m_margin;
        int lines = 0;
        for (const Paragraph& g : m_paragraphs) {
            int n = 1;
            double x = 0;
            for (const Word& w : g.words) {
                const double width = w.least + t * (w.full - w.least);
                if (x > 0 && x + width > g.lineWidth + 1e-6) {
                    ++n;
                    x = 0;
                }
                if (g.lineWidth > 0 && width > g.lineWidth) n += static_cast<int>(width / g.lineWidth);
                x += width;
            }
            lines += n;
            bottom += n * (g.lineHeightLeast + t * (g.lineHeight - g.lineHeightLeast));
        }
        return lines <= 1 || bottom <= height + 0.5;
    }

private:
    struct Word {
        double full, least;
    };
    struct Paragraph {
        std::vector<Word> words;
        double lineWidth = 0, lineHeight = 0, lineHeightLeast = 0;
    };
    std::vector<Paragraph> m_paragraphs;
    double m_least, m_margin;
};

// Copies of a document cut at a position with the ellipsis after it. A shorter cut is made on
// the last copy, a longer one on a new copy.
class Cuts {
public:
    explicit Cuts(const QTextDocument& from)
        : m_from(from) {}
    QTextDocument& at(int n) {
        if (!m_copy || n > m_at)
            m_copy = copyOf(m_from);
        else
            m_copy->setDocumentLayout(nullptr);
        QTextCursor c(m_copy.get());
        c.beginEditBlock();
        c.setPosition(n);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.insertText(kEllipsis);
        c.endEditBlock();
        m_at = n;
        return *m_copy;
    }
    std::unique_ptr<QTextDocument> take(int n) {
        at(n);
        return std::move(m_copy);
    }

private:
    const QTextDocument& m_from;
    std::unique_ptr<QTextDocument> m_copy;
    int m_at = -1;
};

// Where the ellipsis likely goes: after the last line whose foot stays within the height,
// as much of what follows as leaves the mark room beside it.
int cutGuess(const QTextDocument& d, double height) {
    QAbstractTextDocumentLayout* layout = d.documentLayout();
    double limit = height;
    bool first = true;
    double room = 0; // beside the last line that stays within
    int guess = 0;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        if (!l) continue;
        const double top = layout->blockBoundingRect(b).top();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            const double foot = top + line.y() + line.height();
            if (first) limit = std::max(limit, foot);
            first = false;
            QTextCursor c(b);
            c.setPosition(b.position() + line.textStart());
            const double mark = QFontMetricsF(c.charFormat().font()).horizontalAdvance(kEllipsis);
            if (foot > limit + 0.5) {
                // The next line's beginning, as far as the room left runs.
                if (i > 0 && room > mark) return b.position() + line.xToCursor(line.x() + room - mark);
                return guess;
            }
            room = line.width() - line.horizontalAdvance();
            guess = b.position() + line.xToCursor(line.x() + line.width() - mark);
        }
    }
    return guess;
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

namespace {

// The fit of a document that does not fit as it stands, tried on the trial: a copy, or the
// document itself, read here before any trial changes it.
FittedText fitTrial(const QTextDocument& document, std::unique_ptr<QTextDocument> trial, double height,
                    double leastPoints) {
    FittedText fit;
    const std::vector<Run> runs = runsOf(document);
    double largest = 0;
    for (const Run& r : runs)
        largest = std::max(largest, r.points);
    // The sizes in half-point steps down to the least, largest first.
    std::vector<double> sizes;
    for (double p = largest - 0.5; p >= std::min(leastPoints, largest) - 1e-9; p -= 0.5)
        sizes.push_back(p);
    const int n = static_cast<int>(sizes.size());
    const double defaultPoints = document.defaultFont().pointSizeF();
    int at = -1; // the size the trial is set in; -1 its own
    auto setSize = [&](int i) {
        if (i == at) return;
        scale(*trial, runs, defaultPoints, sizes[i] / largest);
        fit.scale = sizes[i] / largest;
        at = i;
    };
    auto fits = [&](int i) {
        setSize(i);
        return FitsHeight(*trial, height);
    };
    int chosen = n;
    if (n > 0) {
        const HeightGuess guess(document, sizes[n - 1] / largest);
        const auto guessed = std::partition_point(sizes.begin(), sizes.end(),
                                                  [&](double p) { return !guess.fits(p / largest, height); });
        // One size smaller than the guess: small type rounds wider than the guess takes it.
        chosen = firstFitting(n, static_cast<int>(guessed - sizes.begin()) + 1, fits);
    }
    if (chosen < n) {
        setSize(chosen);
        fit.document = std::move(trial);
        return fit;
    }
    if (n > 0) setSize(n - 1);
    // Not even the least size holds it.
    fit.cut = true;
    const QString text = trial->toPlainText();
    const int length = static_cast<int>(text.size());
    // The longest beginning that leaves room for the mark.
    Cuts cuts(*trial);
    int lo = length - firstFitting(length, length - cutGuess(*trial, height),
                                   [&](int i) { return FitsHeight(cuts.at(length - i), height); });
    while (lo > 0 && text.at(lo - 1).isSpace())
        --lo;
    fit.document = cuts.take(lo);
    return fit;
}

} // namespace

FittedText FitDocument(const QTextDocument& document, double height, double leastPoints) {
    if (FitsHeight(document, height)) return {};
    return fitTrial(document, copyOf(document), height, leastPoints);
}

FittedText FitDocument(std::unique_ptr<QTextDocument>& document, double height, double leastPoints) {
    if (FitsHeight(*document, height)) return {};
    document->setUndoRedoEnabled(false);
    const QTextDocument& measured = *document;
    return fitTrial(measured, std::move(document), height, leastPoints);
}

} // namespace rusko
