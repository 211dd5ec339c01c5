#pragma once
// Sizes and positions come in twips (1440 to the inch); this is the one conversion to the
// device-independent pixels Qt lays widgets out in, by the DPI of the widget's screen.
//
// The layouts were drawn for an 8-point system font of about 6 pixels a character and 13 a
// line at 96 DPI. The programs show their text in the kit's font (textfit.h), and where that
// font is wider or taller the conversion grows by the same ratio, so a label drawn to fit its
// text still fits it.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace forms {

constexpr int kTwipsPerInch = 1440;

// The logical DPI of the widget's screen (the primary screen when null or not yet shown).
double screenDpiX(const QWidget* widget = nullptr);
double screenDpiY(const QWidget* widget = nullptr);

// Rounds to the nearest pixel / twip.
int twipsToPixelsX(int twips, const QWidget* widget = nullptr);
int twipsToPixelsY(int twips, const QWidget* widget = nullptr);
int pixelsToTwipsX(int pixels, const QWidget* widget = nullptr);
int pixelsToTwipsY(int pixels, const QWidget* widget = nullptr);

QSize twipsToPixels(const QSize& twips, const QWidget* widget = nullptr);
QRect twipsToPixels(const QRect& twips, const QWidget* widget = nullptr);
QRect pixelsToTwips(const QRect& pixels, const QWidget* widget = nullptr);

// Places a widget at left, top with width and height, all in twips.
void placeTwips(QWidget* widget, int left, int top, int width, int height);
// Where placeTwips last put the widget, in its parent's twips; none once it was moved otherwise.
std::optional<QRect> placedTwips(const QWidget* widget);

} // namespace forms
