#pragma once
// The colours a graph tells its sets apart by: on screen its legend's, in a print the image's;
// and whether it carries its no-data note.
#include "fennic/graphs/graph.h"

#include <QChart>
#include <QGraphicsTextItem>
#include <QHash>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace graphstest {

// Each legend marker's colour, in legend order.
inline QStringList legendColours(const QChart* chart) {
    QStringList out;
    for (const QLegendMarker* marker : chart->legend()->markers())
        out << marker->brush().color().name();
    return out;
}

// The distinct strong colours a print of the graph covers a good stretch of (greys, the
// paper and the edges' blends left out).
inline int printedColours(const fennic::Graph& graph, int printStyle) {
    QImage page(1200, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        graph.Paint(painter, QRectF(0, 0, page.width(), page.height()), printStyle);
    }
    QHash<QRgb, int> pixels;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.hsvSaturation() > 80) ++pixels[c.rgb()];
        }
    int colours = 0;
    for (int count : pixels)
        if (count >= 150) ++colours;
    return colours;
}

// Whether the graph says "No Data Found For Graph".
inline bool showsNoDataNote(const fennic::Graph& graph) {
    for (QGraphicsItem* item : graph.chart()->childItems()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && text->toPlainText() == fennic::Graph::NoDataText()) return true;
    }
    return false;
}

// Every cost group of an incident as the generator makes them.
inline const char* const kEveryCostGroup[] = {"Air Tactical and Other Aircraft",
                                              "Airtankers",
                                              "Camp Services",
                                              "Crews",
                                              "Dozers",
                                              "Engines",
                                              "Heavy Equipment",
                                              "Helicopters",
                                              "Other Equipment",
                                              "Overhead",
                                              "Tractor-Plows",
                                              "Vehicles",
                                              "Water Tenders"};

// The groups whose legend entry ("GROUP ($...") does not stand whole inside the chart, with the
// entries that do; empty when every group's does.
inline QString groupsNotWholeInLegend(const QChart* chart) {
    const QLegend* legend = chart->legend();
    const QRectF room = legend->sceneBoundingRect() & chart->sceneBoundingRect();
    QStringList whole;
    std::function<void(const QGraphicsItem*)> walk = [&](const QGraphicsItem* item) {
        for (const QGraphicsItem* child : item->childItems()) {
            if (!child->isVisible()) continue;
            if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(child);
                text && !text->toPlainText().isEmpty() && room.contains(child->sceneBoundingRect()))
                whole << text->toPlainText();
            walk(child);
        }
    };
    walk(legend);
    QStringList out;
    for (const char* group : kEveryCostGroup)
        if (std::none_of(whole.cbegin(), whole.cend(), [group](const QString& t) {
                return t.startsWith(QString::fromLatin1(group) + QStringLiteral(" ("));
            }))
            out << QString::fromLatin1(group);
    return out.isEmpty() ? QString()
                         : out.join(QStringLiteral(", ")) + QStringLiteral(" not whole among: ") +
                               whole.join(QStringLiteral(", "));
}

} // namespace graphstest
