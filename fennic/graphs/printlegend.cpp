#include "fennic/graphs/printlegend.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace fennic {

QBrush monoBrush(int index) {
    struct Fill {
        Qt::BrushStyle style;
        int grey;
    };
    // Black hatches and dots one pixel in eight ink an eighth of the area, the least that reads.
    static const Fill fills[] = {
        {Qt::SolidPattern, 60}, {Qt::BDiagPattern, 0},   {Qt::Dense4Pattern, 0}, {Qt::CrossPattern, 0},
        {Qt::FDiagPattern, 0},  {Qt::SolidPattern, 170}, {Qt::HorPattern, 0},    {Qt::DiagCrossPattern, 0},
        {Qt::VerPattern, 0},    {Qt::Dense6Pattern, 0},  {Qt::Dense3Pattern, 0}, {Qt::SolidPattern, 120},
        {Qt::Dense5Pattern, 0}, {Qt::SolidPattern, 215},
    };
    constexpr int known = static_cast<int>(std::size(fills));
    const Fill& f = fills[index % known];
    // Past the list the patterns come again in a dark grey and the solids in other greys.
    const int round = index / known;
    const int grey = round == 0                    ? f.grey
                     : f.style == Qt::SolidPattern ? 40 + (f.grey + 35 * round) % 190
                                                   : std::min(110, 55 * round);
    return QBrush(QColor(grey, grey, grey), f.style);
}

PrintLegend::PrintLegend(std::vector<Entry> entries, const QFont& font, bool beside, QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_entries(std::move(entries))
    , m_beside(beside)
    , m_font(font)
    , m_at(m_entries.size()) {
    // In pixels of the layout: a size in points would be taken at the printer's resolution and
    // then scaled up with the page.
    m_font.setPixelSize(std::max(1, QFontInfo(font).pixelSize()));
}

QSizeF PrintLegend::swatchSize() const {
    const qreal h = std::ceil(1.5 * QFontMetricsF(m_font).height());
    return {2 * h, h};
}

qreal PrintLegend::entryWidth(int i) const {
    const QFontMetricsF metrics(m_font);
    return swatchSize().width() + metrics.averageCharWidth() +
           metrics.horizontalAdvance(m_entries[static_cast<std::size_t>(i)].label);
}

bool PrintLegend::fitsRow(qreal width) const {
    const qreal gap = 2 * QFontMetricsF(m_font).averageCharWidth();
    qreal row = 0;
    for (int i = 0; i < count(); ++i)
        row += entryWidth(i) + (i > 0 ? gap : 0);
    return row <= width;
}

QSizeF PrintLegend::arrange(Qt::Alignment side, qreal room) {
    prepareGeometryChange();
    const QFontMetricsF metrics(m_font);
    const qreal pitch = swatchSize().height() + std::ceil(metrics.height() / 3);
    const qreal gap = 2 * metrics.averageCharWidth();
    qreal width = 0, height = 0;
    if (side == Qt::AlignRight) {
        const int perColumn = std::max(1, static_cast<int>((room + pitch - swatchSize().height()) / pitch));
        qreal x = 0, columnWidth = 0;
        for (int i = 0; i < count(); ++i) {
            if (i > 0 && i % perColumn == 0) x += columnWidth + gap, columnWidth = 0;
            m_at[static_cast<std::size_t>(i)] = QPointF(x, (i % perColumn) * pitch);
            columnWidth = std::max(columnWidth, entryWidth(i));
            width = std::max(width, x + columnWidth);
            height = std::max(height, (i % perColumn) * pitch + swatchSize().height());
        }
    } else {
        qreal x = 0, y = 0;
        for (int i = 0; i < count(); ++i) {
            if (x > 0 && x + entryWidth(i) > room) x = 0, y += pitch;
            m_at[static_cast<std::size_t>(i)] = QPointF(x, y);
            x += entryWidth(i);
            width = std::max(width, x);
            x += gap;
            height = y + swatchSize().height();
        }
    }
    m_size = QSizeF(width, height);
    return m_size;
}

QRectF PrintLegend::swatchRect(int i) const {
    return QRectF(m_at[static_cast<std::size_t>(i)], swatchSize());
}

QRectF PrintLegend::boundingRect() const {
    return QRectF(QPointF(0, 0), m_size).adjusted(-1, -1, 1, 1);
}

void PrintLegend::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    // A pattern scales with the page as the slices' do, instead of one device dot a line.
    painter->setRenderHint(QPainter::NonCosmeticBrushPatterns);
    painter->setFont(m_font);
    const QFontMetricsF metrics(m_font);
    for (int i = 0; i < count(); ++i) {
        const Entry& e = m_entries[static_cast<std::size_t>(i)];
        const QRectF swatch = swatchRect(i);
        if (e.line.style() != Qt::NoPen) {
            painter->setPen(e.line);
            painter->drawLine(
                QLineF(swatch.left(), swatch.center().y(), swatch.right(), swatch.center().y()));
        } else {
            painter->setPen(QPen(Qt::black, 1));
            painter->setBrush(e.fill);
            painter->drawRect(swatch);
        }
        painter->setPen(Qt::black);
        const QRectF text(swatch.right() + metrics.averageCharWidth(), swatch.top(),
                          metrics.horizontalAdvance(e.label) + 1, swatch.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, e.label);
    }
    painter->restore();
}

} // namespace fennic
