#pragma once
// A text that must keep the size of its cell: set smaller, down to a least legible size, and
// where even that cannot hold it, cut with an ellipsis, so nothing is lost without a sign.
// The same rule serves the editors' cells on screen and the printed form.

#include <QString>
#include <QTextDocument>
#include <memory>

class QFont;

namespace rusko {

// The smallest type a fitted text is set in, in points.
inline constexpr double kLeastPoints = 6.0;
inline const QString kEllipsis = QStringLiteral("\u2026");

// Whether the document's lines, laid out at its text width, end within the height. The first
// line always fits: a one-line cell may be a little lower than its type.
bool FitsHeight(const QTextDocument& document, double height);

// The measures of the fonts and words a fit meets, kept while they serve: one print's boxes
// repeat their fonts and words. Without one, each fit measures for itself.
class TextMeasures {
public:
    TextMeasures();
    ~TextMeasures();
    TextMeasures(const TextMeasures&) = delete;
    TextMeasures& operator=(const TextMeasures&) = delete;
    struct Face;
    Face& face(const QFont& font);

private:
    struct Faces;
    std::unique_ptr<Faces> m_faces;
};

struct FittedText {
    // Null when the text fits as it stands.
    std::unique_ptr<QTextDocument> document;
    double scale = 1; // of the largest type
    bool cut = false; // an ellipsis replaces the end
};

// The document, laid out at its text width, in type small enough to end within the height, in
// half-point steps down to leastPoints; what still does not fit is cut at the last character
// that leaves room for the ellipsis.
FittedText FitDocument(const QTextDocument& document, double height, double leastPoints = kLeastPoints,
                       TextMeasures* measures = nullptr);
// The same on a document of the caller's, spared a copy: where it fits it stays with the
// caller, laid out as it reads; where not, it is the answer's, set smaller or cut.
FittedText FitDocument(std::unique_ptr<QTextDocument>& document, double height,
                       double leastPoints = kLeastPoints, TextMeasures* measures = nullptr);

} // namespace rusko
