/*
 * Stores the ends in twips and converts them to pixels against the parent both when place() sizes
 * the widget and when it paints, so a change of ends or width must go through place(), while a
 * colour only repaints.
 */
#include "platform/forms/line.h"

#include "platform/forms/twips.h"

#include <QPainter>

#include <algorithm>

namespace forms {

Line::Line(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    place();
}

Line::Line(QWidget* parent, int x1, int y1, int x2, int y2)
    : Line(parent) {
    setEnds(x1, y1, x2, y2);
}

void Line::setEnds(int x1, int y1, int x2, int y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    place();
}

void Line::setBorderColor(const QColor& color) {
    m_color = color;
    update();
}

void Line::setBorderWidth(int pixels) {
    m_width = std::max(1, pixels);
    place();
}

void Line::place() {
    const QWidget* p = parentWidget();
    const int left = twipsToPixelsX(std::min(m_x1, m_x2), p);
    const int top = twipsToPixelsY(std::min(m_y1, m_y2), p);
    const int right = twipsToPixelsX(std::max(m_x1, m_x2), p);
    const int bottom = twipsToPixelsY(std::max(m_y1, m_y2), p);
    // Both end pixels count: 10 to 14 is 5 wide. An upright or level line would get 1, so the
    // pen's width is the minimum.
    setGeometry(left, top, std::max(right - left + 1, m_width), std::max(bottom - top + 1, m_width));
    update();
}

void Line::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(m_color, m_width));
    const QWidget* p = parentWidget();
    const QPoint origin = pos();
    // Ends at x 30 and 10 put the widget at 10 and draw from 20 to 0, keeping the slope that
    // place() drops.
    painter.drawLine(QPoint(twipsToPixelsX(m_x1, p), twipsToPixelsY(m_y1, p)) - origin,
                     QPoint(twipsToPixelsX(m_x2, p), twipsToPixelsY(m_y2, p)) - origin);
}

} // namespace forms
