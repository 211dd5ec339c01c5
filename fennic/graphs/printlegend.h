#pragma once
// The legend of a graph printed in black and white. The chart's own legend draws each set's
// marker at half a letter's height, too small to show a pattern: on paper the slices could not be
// told apart by it. Here each swatch is as tall as a line and a half of the legend's text, wide
// enough to show its pattern over several repeats.

#include <QBrush>
#include <QFont>
#include <QGraphicsItem>
#include <QPen>
#include <QString>

#include <vector>

namespace fennic {

// The fill of the set at index (from 0) on black-and-white paper: a pattern in black or a solid
// grey, each inking a good share of its area. Drawn with QPainter::NonCosmeticBrushPatterns, so
// that a pattern scales with the page instead of one printer dot a line.
QBrush monoBrush(int index);

class PrintLegend : public QGraphicsItem {
public:
    struct Entry {
        QString label;
        QBrush fill;           // a slice's or a bar's
        QPen line = Qt::NoPen; // a line's, drawn across the swatch instead of a fill
    };
    // Beside: always to the plot's right (a pie's); else under it when one row holds it.
    PrintLegend(std::vector<Entry> entries, const QFont& font, bool beside, QGraphicsItem* parent = nullptr);
    bool beside() const { return m_beside; }

    // Lays the entries out beside the plot (one a line, in as many columns as the height needs)
    // or under it (in rows no wider than room), and gives the size it takes.
    QSizeF arrange(Qt::Alignment side, qreal room);
    // Whether all entries fit one row of the given width.
    bool fitsRow(qreal width) const;
    QSizeF swatchSize() const;
    int count() const { return static_cast<int>(m_entries.size()); }
    const Entry& entry(int i) const { return m_entries[static_cast<std::size_t>(i)]; }
    // Where entry i's swatch lies, in the item's coordinates.
    QRectF swatchRect(int i) const;
    const QFont& font() const { return m_font; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    qreal entryWidth(int i) const;

    std::vector<Entry> m_entries;
    bool m_beside;
    QFont m_font;
    std::vector<QPointF> m_at; // each entry's top left
    QSizeF m_size;
};

} // namespace fennic
