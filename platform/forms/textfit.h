#pragma once
// The programs' font, and whether a window shows its texts whole.
//
// The layouts were drawn for an 8-point system font; the kit draws text in Liberation Sans (the
// widths of Arial) at 8 points, a little wider than that font, and twips grow by the measured
// ratio (twips.h) so that a control drawn to fit its caption still fits it.

#include <QLabel>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QHeaderView;
class QWidget;

namespace forms {

// Makes the kit's font the application's font.
void useFormFont();
// How much wider (X) and taller (Y) the application's font draws than the font the layouts
// were drawn for: the factors twips are scaled by; never below 1.
double textScaleX();
double textScaleY();

// A one-line box given a text longer than it while the user is elsewhere shows the text's start,
// as a form read shows it, not its end (an incident's long name under its last words).
void showLongTextsFromTheirStart();

// Fixes a control's width at twips, or at what its contents (a layout of captions and boxes)
// need where that is more.
void setFixedWidthTwips(QWidget* control, int twips);

// The smallest size a name fitted to its line on paper is set in, in points.
inline constexpr double kLeastFitPoints = 6.0;
// One line of paper kept within `room`: set smaller, half a point at a time down to the least
// size, then cut with an ellipsis. `width` measures a text at a size in points, in the unit of
// `room`; `points` comes in as the size chosen and goes out as the size to print at.
void fitOneLine(QString& text, double& points, double room, double leastPoints,
                const std::function<double(const QString&, double)>& width);

// The width a section of a header view needs to show caption whole.
int headingWidth(const QHeaderView* header, const QString& caption);

// A canvas its window moves under its own scroll bars (a paper form longer than the window):
// what it holds scrolls into view, so neither the walk nor a child window's opening size
// counts it as cut.
void markScrolledCanvas(QWidget* canvas);
bool isScrolledCanvas(const QWidget* widget);

// A one-line panel that shows a text its width may not hold (a description beside a code):
// where the text runs over, its end gives way to an ellipsis and the whole text is the tooltip.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    // What the panel shows of its text at its width now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

// A caption its control cuts off.
struct ClippedText {
    QString control; // the control's name ("lblQuickStats", "grdPost heading 3")
    QString text;    // empty for a control cut by its parents
    QSize needed;    // what the text takes
    QSize available; // what the control gives it
};
// Every label, button, check box, option button, frame caption and grid heading of the window,
// as shown now, whose text does not fit its control (an ElidedLabel marks its cut text), measured with the
// control's font, and every other control (box, list, grid, frame) its parents cut off, listed with an empty
// text. Hidden controls (a page behind another, a collapsed frame) are passed over.
std::vector<ClippedText> clippedTexts(const QWidget* window);
// "lblQuickStats "Quick Stats:" needs 62x13, has 50x13", "cboArea is cut by its parent: 194x21,
// shows 150x21".
QString describe(const ClippedText& clipped);

} // namespace forms
