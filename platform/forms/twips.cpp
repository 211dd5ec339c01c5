/*
 * Converts between twips and pixels by multiplying with the screen's DPI and the font's ratio,
 * each axis on its own. Sizes and rectangles go through the single-value conversions, and placing
 * a widget records both its twips and the resulting pixels on the widget, so a later lookup can
 * tell whether the record still holds.
 */
#include "platform/forms/twips.h"

#include "platform/forms/textfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace forms {

namespace {

const QScreen* screenOf(const QWidget* widget) {
    if (widget && widget->screen()) return widget->screen();
    return QGuiApplication::primaryScreen();
}

// At 96 DPI and scale 1, 100 twips give 6.67, so 7 pixels; halves round away from zero.
int toPixels(int twips, double dpi, double scale) {
    return static_cast<int>(std::lround(twips * dpi * scale / kTwipsPerInch));
}
int toTwips(int pixels, double dpi, double scale) {
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / (dpi * scale)));
}

} // namespace

double screenDpiX(const QWidget* widget) {
    const QScreen* s = screenOf(widget);
    // With no screen at all, 96 DPI keeps the conversions working.
    return s ? s->logicalDotsPerInchX() : 96.0;
}

double screenDpiY(const QWidget* widget) {
    const QScreen* s = screenOf(widget);
    return s ? s->logicalDotsPerInchY() : 96.0;
}

int twipsToPixelsX(int twips, const QWidget* widget) {
    return toPixels(twips, screenDpiX(widget), textScaleX());
}
int twipsToPixelsY(int twips, const QWidget* widget) {
    return toPixels(twips, screenDpiY(widget), textScaleY());
}
int pixelsToTwipsX(int pixels, const QWidget* widget) {
    return toTwips(pixels, screenDpiX(widget), textScaleX());
}
int pixelsToTwipsY(int pixels, const QWidget* widget) {
    return toTwips(pixels, screenDpiY(widget), textScaleY());
}

QSize twipsToPixels(const QSize& t, const QWidget* widget) {
    return {twipsToPixelsX(t.width(), widget), twipsToPixelsY(t.height(), widget)};
}

// Position and size round separately: at 15 twips a pixel, left 100 and width 100 end at 7 + 7 =
// 14, though 200 twips alone give 13.
QRect twipsToPixels(const QRect& t, const QWidget* widget) {
    return {twipsToPixelsX(t.x(), widget), twipsToPixelsY(t.y(), widget), twipsToPixelsX(t.width(), widget),
            twipsToPixelsY(t.height(), widget)};
}

QRect pixelsToTwips(const QRect& p, const QWidget* widget) {
    return {pixelsToTwipsX(p.x(), widget), pixelsToTwipsY(p.y(), widget), pixelsToTwipsX(p.width(), widget),
            pixelsToTwipsY(p.height(), widget)};
}

void placeTwips(QWidget* widget, int left, int top, int width, int height) {
    if (!widget) return;
    const QRect pixels = twipsToPixels(QRect(left, top, width, height), widget);
    widget->setGeometry(pixels);
    // The place in twips stays with the widget while it stands where it was put, so printing
    // reads the design's twips, not pixels turned back.
    widget->setProperty("twipsPlace", QRect(left, top, width, height));
    // Read back from the widget, since its size limits may have changed what was asked for.
    widget->setProperty("twipsPixels", widget->geometry());
}

std::optional<QRect> placedTwips(const QWidget* widget) {
    if (!widget) return std::nullopt;
    const QVariant place = widget->property("twipsPlace");
    // A resize voids the record as a move does.
    if (!place.isValid() || widget->property("twipsPixels").toRect() != widget->geometry())
        return std::nullopt;
    return place.toRect();
}

} // namespace forms
