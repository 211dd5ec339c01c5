#include "fennic/graphs/graph.h"

#include "fennic/frame/about.h"
#include "fennic/graphs/printlegend.h"
#include "platform/forms/printers.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>
#include <QValueAxis>

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace fennic {

namespace {

// One source shared by all graphs. It is returned by reference so that SetPrinterSource can
// replace it in place.
Graph::PrinterSource& printerSource() {
    static Graph::PrinterSource source = [] { return OpenCurrentPrinter(); };
    return source;
}

QFont slotFont(const GraphModel& m, int slot) {
    QFont f(QStringLiteral("Arial"));
    // Qt reports a negative point size for a font set in pixels, hence the fallback of 9. The
    // slot's size is a percentage of the base: 9 points at 150 give 13.5.
    const double base = QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 9.0;
    f.setPointSizeF(std::max(1.0, base * m.FSize(slot) / 100.0));
    return f;
}

// On screen and in a colour print each set has a colour of its own; the chart theme's cycle
// repeats after five.
QColor setColour(int index) {
    static const QColor colours[] = {
        QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
        QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
        QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
        QColor(0x17, 0xbe, 0xcf), QColor(0x00, 0x00, 0x80), QColor(0x80, 0x00, 0x40)};
    constexpr int known = static_cast<int>(std::size(colours));
    if (index < known) return colours[index];
    // Past the list, hues a golden angle apart stay apart.
    const int step = index - known;
    // Step 0 is hue 0, step 1 hue 138, step 2 hue 275. Saturation and brightness vary too, so that
    // hues that come close later on still differ.
    return QColor::fromHsv(static_cast<int>(std::lround(step * 137.508)) % 360, 160 + (step % 3) * 40,
                           230 - (step % 2) * 70);
}

// Monochrome lines: a dash pattern and a grey, so that sets past the five patterns still differ.
QPen monoPen(int index) {
    // Integer division comes first, so five sets share a grey: indexes 0 to 4 give 0, 5 to 9 give
    // 70, 10 to 14 give 140.
    const int grey = (index / 5 * 70) % 160;
    QPen pen(QColor(grey, grey, grey));
    pen.setWidthF(1.5);
    // Qt's pen styles 1 to 5 run from solid to dash-dot-dot; 0 would draw no line, hence the added
    // 1.
    pen.setStyle(static_cast<Qt::PenStyle>(1 + index % 5));
    return pen;
}

// A row of legends wider than the chart is cut to a few letters each, so such a row goes to the
// right side, one legend a line.
void placeLegend(QChart* chart, const QFont& chosen) {
    QLegend* legend = chart->legend();
    const QFontMetricsF metrics(chosen);
    qreal row = 0;
    for (const QLegendMarker* marker : legend->markers())
        if (marker->isVisible())
            row += metrics.horizontalAdvance(marker->label()) + 2 * metrics.height() + 10;
    const qreal room = chart->size().width() - chart->margins().left() - chart->margins().right();
    const Qt::Alignment side = row > room ? Qt::AlignRight : Qt::AlignBottom;
    if (legend->alignment() != side) legend->setAlignment(side);
}

// A legend beside the plot shows only the markers its height holds, the next cut through and the
// rest dropped without a trace: its letters step down from the size chosen until every marker
// fits, no smaller than six points; where six points are still too tall the chart's margins above
// and below give their room to it.
void fitLegendHeight(QChart* chart, const QFont& chosen, const QMargins& base) {
    QLegend* legend = chart->legend();
    const QMargins now = chart->margins();
    if (!(legend->alignment() & (Qt::AlignLeft | Qt::AlignRight))) {
        if (legend->font() != chosen) legend->setFont(chosen);
        if (now != base) chart->setMargins(base);
        return;
    }
    // The room the legend has at the chart's own margins, whatever they are now, so that the
    // choice is the same at every pass.
    const qreal room =
        legend->geometry().height() + (now.top() - base.top()) + (now.bottom() - base.bottom());
    qsizetype shown = 0;
    for (const QLegendMarker* marker : legend->markers())
        shown += marker->isVisible();
    if (room <= 0 || shown == 0) return;
    // A marker's line is its text's with the text's margins, four pixels above and below, and one;
    // the column keeps six pixels above its first and below its last.
    const auto need = [shown](const QFont& f) {
        return static_cast<qreal>(shown) * (QFontMetricsF(f).height() + 9) + 12;
    };
    const auto fitted = [&chosen, &need](qreal height) {
        QFont f = chosen;
        while (f.pointSizeF() > 6 && need(f) > height)
            f.setPointSizeF(std::max(6.0, f.pointSizeF() - 0.5));
        return f;
    };
    constexpr int tight = 4;
    QFont f = fitted(room);
    QMargins want = base;
    if (need(f) > room) {
        want.setTop(std::min(base.top(), tight));
        want.setBottom(std::min(base.bottom(), tight));
        f = fitted(room + (base.top() - want.top()) + (base.bottom() - want.bottom()));
    }
    if (legend->font() != f) legend->setFont(f);
    if (now != want) chart->setMargins(want);
}

void keepLegendWhole(QChart* chart, const QFont& chosen) {
    QLegend* legend = chart->legend();
    const QMargins base = chart->margins();
    // After the layout that placed it: a font changed inside that layout leaves its markers laid
    // out for the old one.
    QObject::connect(
        legend, &QGraphicsWidget::geometryChanged, legend,
        [chart, chosen, base] { fitLegendHeight(chart, chosen, base); }, Qt::QueuedConnection);
}

// A print in black and white: the chart's legend gives way to one whose swatches show the
// patterns, beside the plot (always for a pie) or under it when one row holds it.
void putPrintLegend(QChart* chart, std::vector<PrintLegend::Entry> entries, bool beside) {
    chart->legend()->hide();
    new PrintLegend(std::move(entries), chart->legend()->font(), beside, chart);
}

// The title of a print whose legend takes its room from the chart's margins: over the middle of
// the page, as the chart itself centres it in a colour print, not over the narrowed plot. The
// chart's own title gives way to it and its height goes to the top margin.
void placePrintTitle(QChart* chart, const QSizeF& size) {
    if (chart->title().isEmpty()) return;
    auto* title = new QGraphicsTextItem(chart);
    title->setData(0, QStringLiteral("printTitle"));
    title->setFont(chart->titleFont());
    title->setDefaultTextColor(chart->titleBrush().color());
    title->setHtml(chart->title());
    const QMargins base = chart->margins();
    const QRectF r = title->boundingRect();
    title->setPos((base.left() + size.width() - base.right() - r.width()) / 2, base.top());
    chart->setTitle(QString());
    chart->setMargins(base + QMargins(0, qCeil(r.height()) + 1, 0, 0));
}

// The print legend laid out on a chart of the given size, the plot area making its room; before
// the chart takes that size, so that one layout holds both.
void placePrintLegend(QChart* chart, const QSizeF& size) {
    PrintLegend* legend = nullptr;
    for (QGraphicsItem* item : chart->childItems())
        if ((legend = dynamic_cast<PrintLegend*>(item))) break;
    if (!legend) return;
    placePrintTitle(chart, size);
    const QMargins base = chart->margins();
    const qreal gap = QFontMetricsF(legend->font()).height();
    const qreal top =
        base.top() + (chart->title().isEmpty() ? 0 : 1.5 * QFontMetricsF(chart->titleFont()).height());
    if (legend->beside() || !legend->fitsRow(size.width() - base.left() - base.right())) {
        const QSizeF need = legend->arrange(Qt::AlignRight, size.height() - top - base.bottom());
        chart->setMargins(
            QMargins(base.left(), base.top(), base.right() + qCeil(need.width() + gap), base.bottom()));
        legend->setPos(size.width() - base.right() - need.width(),
                       std::max(top, (size.height() - need.height()) / 2));
    } else {
        const QSizeF need = legend->arrange(Qt::AlignBottom, size.width() - base.left() - base.right());
        chart->setMargins(
            QMargins(base.left(), base.top(), base.right(), base.bottom() + qCeil(need.height() + gap / 2)));
        legend->setPos((size.width() - need.width()) / 2, size.height() - base.bottom() - need.height());
    }
}

// The slices' labels, placed beside the pie: each side's labels stacked top to bottom in the
// order of their slices, none over another, each joined to its slice by a short line. The chart's
// own slice labels lie over each other where small slices sit side by side.
void placePieLabels(QChart* chart, QPieSeries* pie, const QFont& font) {
    struct Label {
        QPieSlice* slice;
        QGraphicsTextItem* text;
        QGraphicsLineItem* line;
    };
    auto labels = std::make_shared<std::vector<Label>>();
    for (QPieSlice* slice : pie->slices()) {
        auto* text = new QGraphicsTextItem(chart);
        text->setHtml(slice->label());
        text->setFont(font);
        text->setData(0, QStringLiteral("pieLabel"));
        text->setZValue(10);
        auto* line = new QGraphicsLineItem(chart);
        line->setPen(QPen(slice->labelColor(), 1));
        line->setZValue(10);
        labels->push_back({slice, text, line});
    }
    const qreal designSize = pie->pieSize();
    auto place = [chart, pie, labels, designSize] {
        const QRectF area = chart->plotArea();
        if (area.isEmpty()) return;
        // The widest label of each side and the pie's reach beside it fit across the plot area, not
        // under the legend or past the chart's edge: the pie shrinks and moves to make the room, and
        // where it would shrink past a third of its size each label breaks before its amount.
        const QLegend* legend = chart->legend();
        const qreal rightEdge = legend->isVisible() && legend->alignment() == Qt::AlignRight
                                    ? std::min(area.right(), legend->geometry().left())
                                    : area.right();
        const qreal across = std::min(area.width(), area.height());
        const qreal designRadius = designSize * across / 2;
        qreal widest[2] = {0, 0}; // left, right
        qreal room = 0;
        for (const bool broken : {false, true}) {
            widest[0] = widest[1] = 0;
            for (const Label& l : *labels) {
                QString html = l.slice->label();
                if (broken) html.replace(html.indexOf(QStringLiteral(" (")), 1, QStringLiteral("<br>"));
                l.text->setHtml(html);
                const qreal mid = qDegreesToRadians(l.slice->startAngle() + l.slice->angleSpan() / 2);
                qreal& w = widest[std::sin(mid) >= 0 ? 1 : 0];
                w = std::max(w, l.text->boundingRect().width());
            }
            room = rightEdge - area.left() - widest[0] - widest[1] - 12;
            if (room / 2.2 >= designRadius / 3) break;
        }
        const qreal radius = std::max(across * 0.1, std::min(designRadius, room / 2.2));
        const qreal lo = area.left() + widest[0] + 6 + 1.1 * radius;
        const qreal hi = rightEdge - widest[1] - 6 - 1.1 * radius;
        const qreal middle = lo <= hi ? std::clamp(area.center().x(), lo, hi) : (lo + hi) / 2;
        pie->setPieSize(2 * radius / across);
        pie->setHorizontalPosition((middle - area.left()) / area.width());
        const QPointF centre(middle, area.top() + area.height() * pie->verticalPosition());
        const qreal gap = 2;
        // Inside the chart's white area: the layout's margins leave the view's grey around it.
        qreal marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
        if (chart->layout())
            chart->layout()->getContentsMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
        const qreal top = marginTop, bottom = chart->size().height() - marginBottom;
        for (const bool right : {true, false}) {
            struct Placed {
                Label* label;
                QPointF rim;
                qreal y;
            };
            std::vector<Placed> side;
            for (Label& l : *labels) {
                const qreal mid = qDegreesToRadians(l.slice->startAngle() + l.slice->angleSpan() / 2);
                if ((std::sin(mid) >= 0) != right) continue;
                const QPointF rim(centre.x() + radius * std::sin(mid), centre.y() - radius * std::cos(mid));
                const qreal h = l.text->boundingRect().height();
                side.push_back({&l, rim, centre.y() - radius * 1.15 * std::cos(mid) - h / 2});
            }
            // Upper slices first on both sides, so neighbours stay neighbours.
            std::sort(side.begin(), side.end(), [](const Placed& a, const Placed& b) { return a.y < b.y; });
            qreal next = top;
            for (Placed& p : side) {
                p.y = std::max(p.y, next);
                next = p.y + p.label->text->boundingRect().height() + gap;
            }
            // Pushed past the bottom: back up from there.
            qreal limit = bottom;
            for (auto p = side.rbegin(); p != side.rend(); ++p) {
                const qreal h = p->label->text->boundingRect().height();
                p->y = std::max(top, std::min(p->y, limit - h));
                limit = p->y - gap;
            }
            for (const Placed& p : side) {
                const QRectF box = p.label->text->boundingRect();
                // Clear of the pie at the height it stands.
                const qreal dy = std::abs(p.y + box.height() / 2 - centre.y());
                const qreal reach = radius * 1.1;
                const qreal clear = dy < reach ? std::sqrt(reach * reach - dy * dy) : 0;
                const qreal x = right ? std::max(p.rim.x() + 6, centre.x() + clear)
                                      : std::min(p.rim.x() - 6, centre.x() - clear) - box.width();
                p.label->text->setPos(x, p.y);
                const QPointF end(right ? x : x + box.width(), p.y + box.height() / 2);
                p.label->line->setLine(QLineF(p.rim, end));
            }
        }
    };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
    QObject::connect(chart, &QChart::geometryChanged, chart, place);
    place();
}

// Styles 0 and 2 print without colour. Paint adds a frame for 2 and 3, so the style combines two
// choices.
bool monochrome(int printStyle) {
    return printStyle == 0 || printStyle == 2;
}

} // namespace

// Carries the painter's address as an integer, without ownership. The painter has to stay alive
// until the draw that reads it has finished.
QVariant PainterInfo(QPainter* painter) {
    return QVariant::fromValue(reinterpret_cast<quintptr>(painter));
}

QPainter* PainterOf(const QVariant& info) {
    return info.isValid() ? reinterpret_cast<QPainter*>(info.value<quintptr>()) : nullptr;
}

Graph::Graph(GraphType type, QWidget* parent)
    : QWidget(parent)
    , m_type(type) {
    setObjectName(QStringLiteral("grphGraph"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_view);
    m_view->setChart(build(1, false));
}

Graph::~Graph() = default;

void Graph::SetPrinterSource(PrinterSource source) {
    // An empty source brings back the default, so the stored function can be called without a
    // check.
    printerSource() = source ? std::move(source) : PrinterSource([] { return OpenCurrentPrinter(); });
}

std::unique_ptr<QPrinter> Graph::OpenPrinter(const QString& documentName, bool* cancelled) {
    std::unique_ptr<QPrinter> printer = printerSource()();
    if (cancelled) *cancelled = false;
    // A null result has two meanings, told apart by the flag: no printer was opened, or the user
    // gave up the file question.
    if (printer && !forms::askPdfFile(*printer, documentName)) {
        if (cancelled) *cancelled = true;
        return nullptr;
    }
    return printer;
}

QChart* Graph::chart() const {
    return m_view->chart();
}

// Modes other than 2, 3 and 5 are only remembered. Printing runs within this call and leaves its
// outcome in m_printOk and m_printCancelled.
void Graph::SetDrawMode(int mode) {
    m_drawMode = mode;
    if (mode == 2 || mode == 3)
        redraw();
    else if (mode == 5)
        printMode();
}

void Graph::redraw() {
    QChart* old = m_view->chart();
    m_view->setChart(build(1, false));
    // The view gives up ownership of the chart it held when another is set, so the old one is
    // deleted here, after the exchange.
    delete old;
}

QChart* Graph::build(int printStyle, bool forPrint) const {
    const GraphModel& m = m_model;
    auto* chart = new QChart;
    const bool mono = forPrint && monochrome(printStyle);
    if (!mono) chart->setTheme(QChart::ChartThemeLight);
    chart->setTitle(ChartText(m.GraphTitle));
    chart->setTitleFont(slotFont(m, 0));
    chart->legend()->setFont(slotFont(m, 3));
    chart->legend()->setAlignment(m_type == GraphType::Pie ? Qt::AlignRight : Qt::AlignBottom);
    if (forPrint) chart->setAnimationOptions(QChart::NoAnimation);
    auto* self = const_cast<Graph*>(this);

    if (m_type == GraphType::Pie) {
        auto* pie = new QPieSeries;
        pie->setPieSize(0.7);
        const int set = m.NumSets() >= 1 ? 1 : 0;
        for (int p = 1; p <= m.NumPoints(); ++p) {
            const float v = set ? m.Value(set, p) : 0.0f;
            // A slice cannot be negative; its label still tells the value.
            auto* slice = pie->append(ChartText(m.LabelText(p)), std::max(0.0, static_cast<double>(v)));
            slice->setLabelFont(slotFont(m, 2));
            slice->setExploded(m.ExtraData(p) != 0);
            if (mono) {
                slice->setBrush(monoBrush(p - 1));
                slice->setPen(QPen(Qt::black));
            }
            QObject::connect(slice, &QPieSlice::clicked, self,
                             [self, p] { Q_EMIT self->pointClicked(1, p); });
        }
        chart->addSeries(pie);
        // After the theme has decorated the series, so that its cycle does not come back.
        if (!mono)
            for (int i = 0; i < pie->count(); ++i)
                pie->slices().at(i)->setBrush(setColour(i));
        // A pie of zeros has no slices to name: its labels and their lines would stand on the note.
        if (HasData()) placePieLabels(chart, pie, slotFont(m, 2));
        // The legend names each point by its set's legend where the window writes one.
        const auto markers = chart->legend()->markers(pie);
        std::vector<PrintLegend::Entry> entries;
        for (int i = 0; i < markers.size(); ++i) {
            const int p = i + 1;
            const QString legend = m.LegendText(p);
            markers[i]->setLabel(ChartText(legend.isEmpty() ? m.LabelText(p) : legend));
            entries.push_back({markers[i]->label(), monoBrush(i)});
        }
        if (mono)
            putPrintLegend(chart, std::move(entries), true);
        else
            keepLegendWhole(chart, chart->legend()->font());
    } else {
        std::vector<PrintLegend::Entry> entries;
        const auto [first, last] = m.ShownRange();
        // Lines or bars of nothing but zeros under the note would lie flat on the axis and name
        // their sets in the legend as if they had been drawn: the note stands alone.
        const int sets = !HasData() && m_noDataNote ? 0 : m.NumSets();
        QStringList categories;
        for (int p = first; p <= last; ++p)
            categories << ChartText(m.LabelText(p));
        auto* axisX = new QBarCategoryAxis;
        axisX->append(categories);
        axisX->setLabelsFont(slotFont(m, 2));
        axisX->setLabelsAngle(categories.size() > 8 ? -90 : 0);
        auto* axisY = new QValueAxis;
        axisY->setLabelsFont(slotFont(m, 2));
        axisY->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        double lo = 0, hi = 0;
        if (m.DisplayStyle == 2) {
            auto* bars = new QBarSeries;
            for (int s = 1; s <= sets; ++s) {
                auto* set = new QBarSet(ChartText(m.LegendText(s)));
                for (int p = first; p <= last; ++p) {
                    const double v = m.Value(s, p);
                    *set << v;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                if (mono) {
                    set->setBrush(monoBrush(s - 1));
                    set->setPen(QPen(Qt::black));
                    entries.push_back({set->label(), set->brush()});
                }
                bars->append(set);
            }
            QObject::connect(bars, &QBarSeries::clicked, self, [self, bars, first](int index, QBarSet* set) {
                Q_EMIT self->pointClicked(static_cast<int>(bars->barSets().indexOf(set)) + 1, first + index);
            });
            chart->addSeries(bars);
            if (!mono)
                for (int i = 0; i < bars->count(); ++i)
                    bars->barSets().at(i)->setColor(setColour(i));
            bars->attachAxis(axisX);
            bars->attachAxis(axisY);
        } else {
            for (int s = 1; s <= sets; ++s) {
                auto* line = new QLineSeries;
                line->setName(ChartText(m.LegendText(s)));
                line->setPointsVisible(true);
                for (int p = first; p <= last; ++p) {
                    const double v = m.Value(s, p);
                    line->append(p - first, v);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                if (mono) {
                    line->setPen(monoPen(s - 1));
                    entries.push_back({line->name(), Qt::NoBrush, line->pen()});
                }
                QObject::connect(line, &QLineSeries::clicked, self, [self, s, first](const QPointF& at) {
                    Q_EMIT self->pointClicked(s, first + static_cast<int>(std::lround(at.x())));
                });
                chart->addSeries(line);
                if (!mono) line->setColor(setColour(s - 1));
                line->attachAxis(axisX);
                line->attachAxis(axisY);
            }
        }
        // A graph of zeros still gets a readable scale.
        axisY->setRange(lo, hi > lo ? hi * 1.05 : lo + 10);
        axisY->applyNiceNumbers();
        if (!m.BottomTitle.isEmpty()) {
            axisX->setTitleText(ChartText(m.BottomTitle));
            axisX->setTitleFont(slotFont(m, 1));
        }
        // A set without a legend (a graph cleared of its groups) names nothing: no marker for it.
        for (QLegendMarker* marker : chart->legend()->markers())
            if (marker->label().isEmpty()) marker->setVisible(false);
        std::erase_if(entries, [](const PrintLegend::Entry& e) { return e.label.isEmpty(); });
        if (mono) {
            putPrintLegend(chart, std::move(entries), false);
        } else {
            const QFont chosen = chart->legend()->font();
            QObject::connect(chart, &QChart::geometryChanged, chart,
                             [chart, chosen] { placeLegend(chart, chosen); });
            placeLegend(chart, chosen);
            keepLegendWhole(chart, chosen);
        }
    }
    // What a legend still cannot show whole, its tooltip does.
    chart->legend()->setShowToolTips(true);
    if (!HasData() && m_noDataNote) {
        // Zeros or nothing at all draw an empty frame; say why instead of leaving it blank.
        auto* note = new QGraphicsTextItem(chart);
        note->setPlainText(NoDataText());
        note->setFont(slotFont(m, 0));
        auto place = [chart, note] {
            const QRectF r = note->boundingRect();
            const QRectF area =
                chart->plotArea().isEmpty() ? QRectF(QPointF(0, 0), chart->size()) : chart->plotArea();
            note->setPos(area.center().x() - r.width() / 2, area.center().y() - r.height() / 2);
        };
        QObject::connect(chart, &QChart::geometryChanged, note, place);
        QObject::connect(chart, &QChart::plotAreaChanged, note, place);
        place();
    }
    if (m_type == GraphType::Pie && !m.BottomTitle.isEmpty()) {
        auto* bottom = new QGraphicsTextItem(chart);
        bottom->setHtml(ChartText(m.BottomTitle));
        bottom->setFont(slotFont(m, 1));
        auto place = [chart, bottom] {
            const QRectF r = bottom->boundingRect();
            bottom->setPos((chart->size().width() - r.width()) / 2, chart->size().height() - r.height() - 4);
        };
        QObject::connect(chart, &QChart::geometryChanged, bottom, place);
        place();
    }
    return chart;
}

QString Graph::NoDataText() {
    return QStringLiteral("No Data Found For Graph");
}

// Looks at just what is drawn: the first set of a pie, or the shown range of the others. A
// negative value counts as data, though a pie draws it as an empty slice.
bool Graph::HasData() const {
    const GraphModel& m = m_model;
    if (m_type == GraphType::Pie) {
        if (m.NumSets() < 1) return false;
        for (int p = 1; p <= m.NumPoints(); ++p)
            if (m.Value(1, p) != 0.0f) return true;
        return false;
    }
    const auto [first, last] = m.ShownRange();
    for (int s = 1; s <= m.NumSets(); ++s)
        for (int p = first; p <= last; ++p)
            if (m.Value(s, p) != 0.0f) return true;
    return false;
}

QChart* Graph::PrintChart(QGraphicsScene& scene, int printStyle, const QSizeF& size) const {
    // Texts keep their size on the page; a page too small for them is laid out larger, of the same
    // shape, and drawn shrunk into it, so that nothing prints past the rectangle asked for.
    const auto fits = [&scene] {
        const QRectF page = scene.sceneRect().adjusted(-1, -1, 1, 1);
        const QList<QGraphicsItem*> items = scene.items();
        // A group's rectangle takes in its hidden members, which the charts leave unplaced; its
        // shown members are looked at themselves.
        return std::all_of(items.cbegin(), items.cend(), [&page](const QGraphicsItem* item) {
            const QRectF at = item->sceneBoundingRect();
            return !item->isVisible() || item->type() == QGraphicsItemGroup::Type || at.isEmpty() ||
                   page.contains(at);
        });
    };
    QChart* chart = nullptr;
    for (const double grow : {1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 12.0, 16.0}) {
        scene.clear();
        const QSizeF laid = size * grow;
        chart = build(printStyle, true);
        chart->setBackgroundRoundness(0);
        scene.addItem(chart);
        placePrintLegend(chart, laid);
        chart->setGeometry(QRectF(QPointF(0, 0), laid));
        scene.setSceneRect(QRectF(QPointF(0, 0), laid));
        if (fits()) break;
    }
    return chart;
}

void Graph::Paint(QPainter& painter, const QRectF& target, int printStyle) const {
    // Laid out at the screen's resolution and scaled onto the device, so fonts keep their size.
    const QPaintDevice* device = painter.device();
    const double dpi = device ? device->logicalDpiX() : 96.0;
    const QSizeF layoutSize(target.width() * 96.0 / dpi, target.height() * 96.0 / dpi);
    QGraphicsScene scene;
    PrintChart(scene, printStyle, layoutSize);
    // The patterns scale with the page: one device dot a line is a blank on a printer's page.
    painter.save();
    painter.setRenderHint(QPainter::NonCosmeticBrushPatterns);
    scene.render(&painter, target, scene.sceneRect());
    painter.restore();
    if (printStyle == 2 || printStyle == 3) {
        painter.save();
        painter.setPen(QPen(Qt::black, std::max(1.0, dpi / 72.0)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(target);
        painter.restore();
    }
}

bool Graph::PrintOwn() {
    std::unique_ptr<QPrinter> printer = OpenPrinter(m_model.Tag, &m_printCancelled);
    if (!printer) return false;
    // Set before the painter begins, so that the page size read below is that of the turned page.
    printer->setPageOrientation(m_model.PrintInfo(11).toInt() == 1 ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(printer.get())) return false;
    QRectF target;
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    // A value of 1 fills the page. Otherwise the graph keeps its screen size: 600 pixels at 96 dpi
    // become 3750 at 600 dpi, cut to the page where that is larger.
    if (m_model.PrintInfo(12).toInt() == 1) {
        target = QRectF(QPointF(0, 0), page.size());
    } else {
        const double screenDpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
        const double scale = printer->logicalDpiX() / screenDpi;
        target =
            QRectF(0, 0, std::min(page.width(), width() * scale), std::min(page.height(), height() * scale));
    }
    Paint(painter, target, m_model.PrintStyle);
    return painter.end();
}

void Graph::printMode() {
    QPainter* painter = PainterOf(m_model.PrintInfo(1));
    // With no active painter from the caller, the graph prints a document of its own. Otherwise it
    // draws into the caller's page and leaves beginning and ending the painter to the caller.
    if (!painter || !painter->isActive()) {
        m_printOk = PrintOwn();
        return;
    }
    m_printOk = true;
    m_printCancelled = false;
    const QPaintDevice* device = painter->device();
    const double dx = device->logicalDpiX(), dy = device->logicalDpiY();
    // Positions are taken relative to this origin and multiplied by the device's dots per inch: a
    // left of 1 with an origin of 0.25 starts at 450 on a 600 dpi device. Width and height are not
    // shifted.
    const double scaleLeft = m_model.PrintInfo(6).toDouble(), scaleTop = m_model.PrintInfo(7).toDouble();
    const QRectF target((m_model.PrintInfo(2).toDouble() - scaleLeft) * dx,
                        (m_model.PrintInfo(3).toDouble() - scaleTop) * dy,
                        m_model.PrintInfo(4).toDouble() * dx, m_model.PrintInfo(5).toDouble() * dy);
    Paint(*painter, target, m_model.PrintStyle);
}

} // namespace fennic
