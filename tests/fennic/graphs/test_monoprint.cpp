// A graph printed in black and white: its legend tells each slice, bar or line by a swatch big
// enough to read beside its name, and every fill inks enough of the paper to be seen.
#include "fennic/graphs/graph.h"
#include "fennic/graphs/printlegend.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QtMath>
#include <gtest/gtest.h>

#include <memory>

using namespace fennic;

namespace {

// Letter landscape as Paint lays it out, and the resolution the page is looked at.
const QSizeF kPage(11 * 96, 8.5 * 96);
constexpr double kDpi = 300;

// The cost groups an incident starts with, longest name among them.
const char* const kGroups[] = {"Overhead",        "Crews",         "Helicopters",
                               "Airtankers",      "Water Tenders", "Engines",
                               "Dozers",          "Tractor-Plows", "Heavy Equipment",
                               "Camp Services",   "Vehicles",      "Air Tactical and Other Aircraft",
                               "Other Equipment", "Supplies"};
constexpr int kCount = static_cast<int>(std::size(kGroups));

std::unique_ptr<Graph> graphOf(GraphType type, int displayStyle) {
    auto g = std::make_unique<Graph>(type);
    GraphModel& m = g->model();
    m.GraphTitle = QStringLiteral("Total Cost");
    m.DisplayStyle = displayStyle;
    if (type == GraphType::Pie) {
        m.SetNumPoints(kCount);
        for (int p = 1; p <= kCount; ++p) {
            m.SetLabelText(p, QString::fromLatin1(kGroups[p - 1]));
            m.SetGraphData(p, 1000 + 100 * p);
        }
    } else {
        m.SetNumSets(kCount);
        m.SetNumPoints(5);
        for (int s = 1; s <= kCount; ++s) {
            m.SetLegendText(s, QString::fromLatin1(kGroups[s - 1]));
            m.SetThisSet(s);
            for (int p = 1; p <= 5; ++p)
                m.SetGraphData(p, 100.0f * s + p);
        }
        for (int p = 1; p <= 5; ++p)
            m.SetLabelText(p, QStringLiteral("12/%1").arg(p));
    }
    return g;
}

PrintLegend* printLegendOf(const QChart* chart) {
    for (QGraphicsItem* item : chart->childItems())
        if (auto* legend = dynamic_cast<PrintLegend*>(item)) return legend;
    return nullptr;
}

// The page as printed, at kDpi.
QImage printed(const Graph& graph, int printStyle = 0) {
    QImage page(qRound(kPage.width() * kDpi / 96), qRound(kPage.height() * kDpi / 96), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(kDpi / 0.0254));
    page.setDotsPerMeterY(qRound(kDpi / 0.0254));
    page.fill(Qt::white);
    QPainter painter(&page);
    graph.Paint(painter, QRectF(QPointF(0, 0), page.size()), printStyle);
    return page;
}

// Where the page's topmost line of ink (the title) begins and ends across, in layout pixels.
std::pair<double, double> topLineAcross(const QImage& page, const QFont& titleFont) {
    int top = 0;
    const auto inkedRow = [&](int y) {
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) return true;
        return false;
    };
    while (top < page.height() && !inkedRow(top))
        ++top;
    const int bottom =
        std::min(page.height(), top + qRound(0.8 * QFontMetricsF(titleFont).height() * kDpi / 96));
    int left = page.width(), right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left * 96 / kDpi, right * 96 / kDpi};
}

// The share of a rectangle of the page (in layout pixels) that is inked, black counting whole.
double inkIn(const QImage& page, const QRectF& layoutRect) {
    const QRect r = QRectF(layoutRect.topLeft() * kDpi / 96, layoutRect.size() * kDpi / 96).toRect();
    double ink = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++n)
            ink += 1.0 - qGray(page.pixel(x, y)) / 255.0;
    return n ? ink / n : 0;
}

// How wide the inked strokes of a rectangle of the page are on average, in the page's dots: a
// hatch drawn one printer dot wide prints as a faint grey.
double strokeWidth(const QImage& page, const QRectF& layoutRect) {
    const QRect r = QRectF(layoutRect.topLeft() * kDpi / 96, layoutRect.size() * kDpi / 96).toRect();
    int inked = 0, runs = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        bool in = false;
        for (int x = r.left(); x <= r.right(); ++x) {
            const bool ink = qGray(page.pixel(x, y)) < 230;
            inked += ink;
            runs += ink && !in;
            in = ink;
        }
    }
    return runs ? double(inked) / runs : 0;
}

// A stroke at least a hundredth of an inch wide.
constexpr double kStroke = 0.8 * kDpi / 96;

TEST(MonochromePrint, EveryFillInksAGoodShareAndNoTwoOfTheListAlike) {
    for (int i = 0; i < kCount; ++i) {
        const QBrush b = monoBrush(i);
        QImage tile(160, 160, QImage::Format_RGB32);
        tile.fill(Qt::white);
        {
            QPainter painter(&tile);
            painter.scale(kDpi / 96, kDpi / 96);
            painter.setRenderHint(QPainter::NonCosmeticBrushPatterns);
            painter.fillRect(QRectF(0, 0, 160 * 96 / kDpi, 160 * 96 / kDpi), b);
        }
        EXPECT_GE(inkIn(tile, QRectF(0, 0, 160 * 96 / kDpi - 1, 160 * 96 / kDpi - 1)), 0.11) << "fill " << i;
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(monoBrush(j) == b) << "fills " << j << " and " << i;
    }
}

TEST(MonochromePrint, LegendSwatchesAreBigEnoughToShowTheirPattern) {
    struct Case {
        const char* name;
        GraphType type;
        int displayStyle;
        bool lines;
    } cases[] = {{"pie", GraphType::Pie, 0, false},
                 {"bars", GraphType::Lines, 2, false},
                 {"lines", GraphType::Lines, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto graph = graphOf(c.type, c.displayStyle);
        QGraphicsScene scene;
        const QChart* chart = graph->PrintChart(scene, 0, kPage);
        EXPECT_FALSE(chart->legend()->isVisible()) << "the chart's own markers are smaller than a letter";
        const PrintLegend* legend = printLegendOf(chart);
        ASSERT_NE(legend, nullptr);
        ASSERT_EQ(legend->count(), kCount);
        const QFontMetricsF metrics(legend->font());
        EXPECT_GE(legend->swatchSize().height(), 1.4 * metrics.height());
        EXPECT_GE(legend->swatchSize().width(), 2 * legend->swatchSize().height());
        const QRectF page(QPointF(0, 0), kPage);
        const QImage paper = printed(*graph);
        // The title stands over the middle of the page, where a colour print has it, not over
        // the plot the legend beside it narrows.
        for (const int style : {0, 1}) {
            const auto [left, right] =
                topLineAcross(style == 0 ? paper : printed(*graph, style), chart->titleFont());
            EXPECT_GT(right - left, 20) << "a title";
            EXPECT_NEAR((left + right) / 2, kPage.width() / 2, 4) << "print style " << style;
        }
        for (int i = 0; i < kCount; ++i) {
            const QRectF swatch = legend->mapRectToScene(legend->swatchRect(i));
            EXPECT_TRUE(page.contains(swatch)) << "swatch " << i << " on the page";
            EXPECT_FALSE(swatch.intersects(chart->plotArea())) << "swatch " << i << " clear of the plot";
            EXPECT_EQ(legend->entry(i).label, QString::fromLatin1(kGroups[i]));
            if (c.lines) continue;
            // Inside its border.
            EXPECT_GE(inkIn(paper, swatch.adjusted(2, 2, -2, -2)), 0.11) << "swatch " << i;
            EXPECT_GE(strokeWidth(paper, swatch.adjusted(2, 2, -2, -2)), kStroke) << "swatch " << i;
        }
    }
}

// The slices themselves ink as their swatches do: a pattern drawn one device dot a line is a
// blank on a printer's page.
TEST(MonochromePrint, SlicesInkAsTheirSwatches) {
    const auto graph = graphOf(GraphType::Pie, 0);
    QGraphicsScene scene;
    const QChart* chart = graph->PrintChart(scene, 0, kPage);
    const auto* pie = qobject_cast<QPieSeries*>(chart->series().constFirst());
    ASSERT_NE(pie, nullptr);
    const QRectF area = chart->plotArea();
    const QPointF centre(area.left() + area.width() * pie->horizontalPosition(),
                         area.top() + area.height() * pie->verticalPosition());
    const qreal radius = pie->pieSize() * std::min(area.width(), area.height()) / 2;
    const QImage paper = printed(*graph);
    for (int i = 0; i < pie->count(); ++i) {
        const QPieSlice* slice = pie->slices().at(i);
        const qreal mid = qDegreesToRadians(slice->startAngle() + slice->angleSpan() / 2);
        const QPointF at(centre.x() + 0.7 * radius * std::sin(mid),
                         centre.y() - 0.7 * radius * std::cos(mid));
        // A square well inside the slice: its side a fifth of the slice's width there.
        const qreal side = std::min(24.0, 0.7 * radius * qDegreesToRadians(slice->angleSpan()) / 3);
        if (side < 8) continue;
        const QRectF square(at - QPointF(side / 2, side / 2), QSizeF(side, side));
        EXPECT_GE(inkIn(paper, square), 0.09) << "slice " << i;
        EXPECT_GE(strokeWidth(paper, square), kStroke) << "slice " << i;
    }
}

} // namespace
