#include "rusko/shell/fittext.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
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

// The size of a run in a trial: as read, or its size times the factor in half points.
struct Sizing {
    double factor = 1;
    bool asRead = true;
    double operator()(double points) const { return asRead ? points : halfPoints(points * factor); }
};

// Every run and the default type at the trial's sizes, set from the runs and the default type
// read before any trial, so one document takes size after size and back to its own.
// The old layout goes first: the edits then cost no layout, and the next look lays it out anew.
void resize(QTextDocument& d, const std::vector<Run>& runs, const QFont& defaultFont, Sizing size) {
    d.setDocumentLayout(nullptr);
    QFont font = defaultFont;
    if (font.pointSizeF() > 0) font.setPointSizeF(size(font.pointSizeF()));
    d.setDefaultFont(font);
    QTextCursor c(&d);
    // One edit: the cursor then does not look for its place on a line at every move.
    c.beginEditBlock();
    for (const Run& r : runs) {
        QTextCharFormat f;
        f.setFontPointSize(size(r.points));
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

// The first of lo..hi that fits, hi counting as fitting untried; fits grows true along the
// range. The guess and the one before it are tried first, so a right guess costs two tries;
// from a wrong one the tries go on in doubling steps, then halve what is left between.
template <typename Fits> int firstFitting(int lo, int hi, int guess, Fits&& fits) {
    auto tryAt = [&](int i) {
        const bool f = fits(i);
        if (f)
            hi = i;
        else
            lo = i + 1;
        return f;
    };
    guess = std::clamp(guess, lo, hi);
    if (guess > lo && tryAt(guess - 1)) {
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

} // namespace

struct TextMeasures::Face {
    explicit Face(const QFont& font)
        : metrics(font)
        , blank(metrics.horizontalAdvance(QLatin1Char(' '))) {}
    double width(const QString& word) {
        auto it = widths.constFind(word);
        if (it != widths.constEnd()) return *it;
        return *widths.insert(word, metrics.horizontalAdvance(word));
    }
    QFontMetricsF metrics;
    double blank;
    QHash<QString, double> widths;
};

// Shared, as a hash holds its values: a face stays where it is as the table grows.
struct TextMeasures::Faces {
    QHash<QFont, std::shared_ptr<Face>> known;
};

TextMeasures::TextMeasures()
    : m_faces(std::make_unique<Faces>()) {}

TextMeasures::~TextMeasures() = default;

TextMeasures::Face& TextMeasures::face(const QFont& font) {
    auto it = m_faces->known.constFind(font);
    if (it != m_faces->known.constEnd()) return **it;
    return **m_faces->known.insert(font, std::make_shared<Face>(font));
}

namespace {

// The height a document would take in a trial's sizes, from its words measured in the trial's
// fonts: each paragraph wraps its words at its line width as the layout does, a line as high as
// the highest type on it. Laid out by none, so it costs no layout of the document; only a guess
// at where to look, the trials decide.
class HeightGuess {
public:
    HeightGuess(const QTextDocument& d, TextMeasures& measures)
        : m_measures(measures)
        , m_margin(d.documentMargin()) {
        const double width = d.textWidth() - 2 * d.documentMargin();
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
            Paragraph g;
            const QTextBlockFormat bf = b.blockFormat();
            g.lineWidth =
                width - bf.leftMargin() - bf.rightMargin() - bf.textIndent() -
                (bf.indent() + (b.textList() ? b.textList()->format().indent() : 0)) * d.indentWidth();
            g.runs.push_back(typeOf(b.charFormat(), d));
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.isValid()) continue;
                // Runs of one type share its measures.
                const Type type = typeOf(f.charFormat(), d);
                auto same = std::find(g.runs.begin(), g.runs.end(), type);
                const int run = static_cast<int>(same - g.runs.begin());
                if (same == g.runs.end()) g.runs.push_back(type);
                const QString text = f.text();
                for (qsizetype from = 0; from < text.size();) {
                    qsizetype to = text.indexOf(QLatin1Char(' '), from);
                    if (to < 0) to = text.size();
                    Piece p{run, text.mid(from, to - from), 0};
                    while (to < text.size() && text.at(to) == QLatin1Char(' ')) {
                        ++to;
                        ++p.blanks;
                    }
                    g.pieces.push_back(std::move(p));
                    from = to;
                }
            }
            m_paragraphs.push_back(std::move(g));
        }
    }

    bool fits(Sizing size, double height) const {
        int lines = 0;
        double bottom = m_margin, first = -1;
        std::vector<TextMeasures::Face*> faces;
        for (const Paragraph& g : m_paragraphs) {
            faces.clear();
            for (const Type& t : g.runs) {
                QFont font = t.font;
                font.setPointSizeF(size(t.points));
                faces.push_back(&m_measures.face(font));
            }
            double x = 0, ascent = 0, descent = 0, leading = 0;
            // A line is as high as its type and leading, up to the next whole pixel.
            auto endLine = [&] {
                ++lines;
                bottom += std::ceil(ascent + descent + leading - 1e-6);
                if (first < 0) first = bottom;
                x = ascent = descent = leading = 0;
            };
            // What stands between two blanks, which the layout does not break.
            double word = 0, wordAscent = 0, wordDescent = 0, wordLeading = 0;
            for (size_t i = 0; i < g.pieces.size(); ++i) {
                const Piece& p = g.pieces[i];
                TextMeasures::Face& face = *faces[p.run];
                if (!p.text.isEmpty()) {
                    word += face.width(p.text);
                    wordAscent = std::max(wordAscent, face.metrics.ascent());
                    wordDescent = std::max(wordDescent, face.metrics.descent());
                    wordLeading = std::max(wordLeading, face.metrics.leading());
                }
                if (p.blanks == 0 && i + 1 < g.pieces.size()) continue;
                if (x > 0 && x + word > g.lineWidth + 1e-6) endLine();
                ascent = std::max(ascent, wordAscent);
                descent = std::max(descent, wordDescent);
                leading = std::max(leading, wordLeading);
                // A word longer than the line breaks where the line ends.
                while (g.lineWidth > 0 && x + word > g.lineWidth + 1e-6) {
                    word -= g.lineWidth - x;
                    endLine();
                    ascent = wordAscent;
                    descent = wordDescent;
                    leading = wordLeading;
                }
                x += word + p.blanks * face.blank;
                word = wordAscent = wordDescent = wordLeading = 0;
            }
            // An empty paragraph is as high as its own type.
            if (g.pieces.empty()) {
                ascent = faces.front()->metrics.ascent();
                descent = faces.front()->metrics.descent();
                leading = faces.front()->metrics.leading();
            }
            endLine();
        }
        return lines <= 1 || bottom <= std::max(height, first) + 0.5;
    }

private:
    struct Type {
        QFont font;
        double points;
        bool operator==(const Type& t) const { return points == t.points && font == t.font; }
    };
    // A word, the blanks after it, and its run among the paragraph's.
    struct Piece {
        int run;
        QString text;
        int blanks;
    };
    struct Paragraph {
        std::vector<Type> runs; // of the paragraph's runs, the first its own
        std::vector<Piece> pieces;
        double lineWidth = 0;
    };
    static Type typeOf(const QTextCharFormat& f, const QTextDocument& d) {
        return {f.font().resolve(d.defaultFont()), pointsOf(f, d)};
    }
    TextMeasures& m_measures;
    std::vector<Paragraph> m_paragraphs;
    double m_margin;
};

// Copies of a document cut at a position with the ellipsis after it. A shorter cut is made on
// the last copy, a longer one on a new copy.
class Cuts {
public:
    explicit Cuts(const QTextDocument& from)
        : m_from(from) {}
    QTextDocument& at(int n) {
        if (m_copy && n == m_at) return *m_copy;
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

// The last place on the line that stands at or before x: the nearest may be one after it.
int before(const QTextLine& line, double x) {
    int at = line.xToCursor(x);
    if (at > line.textStart() && line.cursorToX(at) > x + 1e-6) --at;
    return at;
}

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
                if (i > 0 && room > mark) return b.position() + before(line, line.x() + room - mark);
                return guess;
            }
            room = line.width() - line.horizontalAdvance();
            guess = b.position() + before(line, line.x() + line.width() - mark);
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

// The fit of a document tried on the document itself, from the first of its sizes that may
// fit: 0 as it reads, 1 half a point smaller, and so on. Where it fits as it reads the answer
// is null and the document stays the caller's, set back to its own sizes.
FittedText fitTrial(std::unique_ptr<QTextDocument>& trial, double height, double leastPoints, int from,
                    TextMeasures* measures) {
    FittedText fit;
    trial->setUndoRedoEnabled(false);
    const std::vector<Run> runs = runsOf(*trial);
    const QFont defaultFont = trial->defaultFont();
    double largest = 0;
    for (const Run& r : runs)
        largest = std::max(largest, r.points);
    // Its own sizes, then half-point steps down to the least, largest first.
    std::vector<Sizing> sizes{Sizing{}};
    for (double p = largest - 0.5; p >= std::min(leastPoints, largest) - 1e-9; p -= 0.5)
        sizes.push_back({p / largest, false});
    const int n = static_cast<int>(sizes.size());
    int at = 0; // the size the trial is set in
    auto setSize = [&](int i) {
        if (i == at) return;
        resize(*trial, runs, defaultFont, sizes[i]);
        at = i;
    };
    auto fits = [&](int i) {
        setSize(i);
        return FitsHeight(*trial, height);
    };
    TextMeasures own;
    const HeightGuess guess(*trial, measures ? *measures : own);
    const int guessed =
        static_cast<int>(std::partition_point(sizes.begin() + from, sizes.end(),
                                              [&](Sizing s) { return !guess.fits(s, height); }) -
                         sizes.begin());
    const int chosen = firstFitting(from, n, guessed, fits);
    if (chosen == 0) {
        setSize(0);
        return fit;
    }
    if (chosen < n) {
        setSize(chosen);
        fit.scale = sizes[chosen].factor;
        fit.document = std::move(trial);
        return fit;
    }
    // Not even the least size holds it.
    setSize(n - 1);
    fit.scale = sizes[n - 1].factor;
    fit.cut = true;
    const QString text = trial->toPlainText();
    const int length = static_cast<int>(text.size());
    // The longest beginning that leaves room for the mark.
    Cuts cuts(*trial);
    int lo = length - firstFitting(0, length, length - cutGuess(*trial, height),
                                   [&](int i) { return FitsHeight(cuts.at(length - i), height); });
    while (lo > 0 && text.at(lo - 1).isSpace())
        --lo;
    fit.document = cuts.take(lo);
    // The cut is made on copies; the reading they were made from goes, as one set smaller does.
    trial.reset();
    return fit;
}

} // namespace

FittedText FitDocument(const QTextDocument& document, double height, double leastPoints,
                       TextMeasures* measures) {
    if (FitsHeight(document, height)) return {};
    std::unique_ptr<QTextDocument> copy = copyOf(document);
    return fitTrial(copy, height, leastPoints, 1, measures);
}

FittedText FitDocument(std::unique_ptr<QTextDocument>& document, double height, double leastPoints,
                       TextMeasures* measures) {
    return fitTrial(document, height, leastPoints, 0, measures);
}

} // namespace rusko
