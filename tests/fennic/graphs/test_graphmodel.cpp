// The graph control's model, the texts QtCharts is handed, and the small rules every graph
// window shares.
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphdata.h"
#include "fennic/graphs/graphmodel.h"
#include "tests/fennic/graphs/graphcolours.h"

#include <QApplication>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace fennic;

namespace {

TEST(GraphModel, TextsAndValuesReadBackAsWritten) {
    GraphModel m;
    m.SetNumPoints(2);
    m.SetLabelText(1, QStringLiteral("06/15/2004"));
    m.SetLabelText(2, QStringLiteral("R&D <Type 1>"));
    // A legend may come before its set exists.
    m.SetLegendText(3, QStringLiteral("Crews ($12,345)"));
    m.SetNumSets(3);
    m.SetThisSet(3);
    m.SetGraphData(2, 1234.4f);
    EXPECT_EQ(m.LabelText(2), QStringLiteral("R&D <Type 1>"));
    EXPECT_EQ(m.LegendText(3), QStringLiteral("Crews ($12,345)"));
    EXPECT_FLOAT_EQ(m.GraphData(2), 1234.4f);
    EXPECT_FLOAT_EQ(m.Value(1, 2), 0.0f);
    EXPECT_EQ(m.FindPoint(QStringLiteral("R&D <Type 1>")), 2);
    EXPECT_EQ(m.FindSet(QStringLiteral("Crews")), 3);
    EXPECT_EQ(m.FindPoint(QStringLiteral("r&d <type 1>")), 0) << "labels match case-sensitively";
}

TEST(GraphModel, GrowingThePointCountKeepsEarlierPoints) {
    GraphModel m;
    for (int n = 1; n <= 3; ++n) {
        m.SetNumPoints(n);
        m.SetLabelText(n, QString::number(n));
    }
    EXPECT_EQ(m.LabelText(1), QStringLiteral("1"));
    EXPECT_EQ(m.LabelText(3), QStringLiteral("3"));
    EXPECT_THROW(m.LabelText(4), GraphError);
    EXPECT_THROW(m.SetThisSet(2), GraphError);
}

TEST(GraphModel, ClearNineEmptiesTheGraphAndThreeOnlyTheMarks) {
    GraphModel m;
    m.SetNumPoints(2);
    m.SetNumSets(2);
    m.SetThisSet(2);
    m.SetGraphData(1, 5);
    m.SetLabelText(1, QStringLiteral("a"));
    m.SetLegendText(1, QStringLiteral("b"));
    m.SetExtraData(2, 1);
    m.Clear(3);
    EXPECT_EQ(m.ExtraData(2), 0);
    EXPECT_FLOAT_EQ(m.GraphData(1), 5);
    m.Clear(9);
    EXPECT_EQ(m.NumPoints(), 0);
    EXPECT_EQ(m.NumSets(), 1);
    EXPECT_EQ(m.ThisSet(), 1);
    EXPECT_EQ(m.LegendText(1), QString());
    m.SetNumPoints(1);
    EXPECT_EQ(m.LabelText(1), QString()) << "no old label comes back";
    EXPECT_FLOAT_EQ(m.GraphData(1), 0);
}

TEST(GraphModel, GroupTextHoldingAParenthesisFindsItsSet) {
    GraphModel m;
    m.SetNumSets(2);
    m.SetLegendText(1, QStringLiteral("Air (Fixed) ($300)"));
    m.SetLegendGroup(1, QStringLiteral("Air (Fixed)"));
    m.SetLegendText(2, QStringLiteral("Air ($5)"));
    EXPECT_EQ(m.FindSet(QStringLiteral("Air (Fixed)")), 1);
    EXPECT_EQ(m.FindSet(QStringLiteral("Air")), 2);
}

TEST(GraphModel, ShownRange) {
    GraphModel m;
    m.SetNumPoints(5);
    EXPECT_EQ(m.ShownRange(), std::make_pair(1, 5));
    m.FirstShown = 3;
    m.LastShown = 3;
    EXPECT_EQ(m.ShownRange(), std::make_pair(3, 3));
    m.FirstShown = 0;
    m.LastShown = 2;
    EXPECT_EQ(m.ShownRange(), std::make_pair(1, 2));
}

TEST(ChartText, EscapesMarkupAndBreaksLines) {
    EXPECT_EQ(ChartText(QStringLiteral("R&D <Type 1>")), QStringLiteral("R&amp;D &lt;Type 1&gt;"));
    EXPECT_EQ(ChartText(QStringLiteral("Fire\n Total Cost Graph")),
              QStringLiteral("Fire<br> Total Cost Graph"));
}

TEST(Graph, PieShowsWholeTextsAndPullsOutTheMarkedPoint) {
    Graph g(GraphType::Pie);
    GraphModel& m = g.model();
    m.GraphTitle = QStringLiteral("Fire\n Total Cost Graph");
    m.SetNumPoints(2);
    m.SetLabelText(1, QStringLiteral("R&D <Type 1> ($1,000) 33%"));
    m.SetLabelText(2, QStringLiteral("Crews ($2,000) 66%"));
    m.SetGraphData(1, 1000);
    m.SetGraphData(2, 2000);
    m.SetExtraData(2, 1);
    g.SetDrawMode(2);
    QChart* chart = g.chart();
    EXPECT_EQ(chart->title(), QStringLiteral("Fire<br> Total Cost Graph"));
    auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    EXPECT_EQ(pie->slices()[0]->label(), QStringLiteral("R&amp;D &lt;Type 1&gt; ($1,000) 33%"));
    EXPECT_FALSE(pie->slices()[0]->isExploded());
    EXPECT_TRUE(pie->slices()[1]->isExploded());
    EXPECT_EQ(m.GraphTitle, QStringLiteral("Fire\n Total Cost Graph"));
}

// Small slices side by side, as an incident's water tenders, vehicles and helicopters beside its
// crews: every slice's label shows, inside the chart, over no other label.
TEST(Graph, PieLabelsDoNotOverlap) {
    Graph g(GraphType::Pie);
    GraphModel& m = g.model();
    const std::pair<const char*, float> slices[] = {
        {"Crews ($52,000) 81%", 52000}, {"Water Tenders ($900) 1%", 900}, {"Vehicles ($700) 1%", 700},
        {"Helicopters ($0) 0%", 0},     {"Engines ($9,000) 14%", 9000},   {"Overhead ($600) 0%", 600},
        {"Supplies ($300) 0%", 300},    {"Aircraft ($0) 0%", 0.4f},
    };
    m.SetNumPoints(static_cast<int>(std::size(slices)));
    for (int p = 1; p <= m.NumPoints(); ++p) {
        m.SetLabelText(p, QString::fromLatin1(slices[p - 1].first));
        m.SetGraphData(p, slices[p - 1].second);
    }
    g.SetDrawMode(2);
    g.resize(900, 560);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QApplication::processEvents();
    QChart* chart = g.chart();
    std::vector<std::pair<QString, QRectF>> shown;
    for (QGraphicsItem* item : chart->childItems())
        if (item->data(0).toString() == "pieLabel" && item->isVisible())
            shown.emplace_back(static_cast<QGraphicsTextItem*>(item)->toPlainText(),
                               item->sceneBoundingRect());
    ASSERT_EQ(shown.size(), std::size(slices));
    const QRectF whole = chart->sceneBoundingRect();
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(whole.contains(shown[i].second)) << shown[i].first.toStdString();
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                << shown[i].first.toStdString() << " over " << shown[j].first.toStdString();
    }
}

// Small costs beside each other at the pie's foot, at the Total Cost window's opening size: their
// labels stack down and the last stands inside the chart's white area, not half on the grey
// margin under it ("Dozers ($260,363) 7%" on a big incident).
TEST(Graph, PieLabelsStackedAtTheFootStayOnTheChartsWhiteArea) {
    Graph g(GraphType::Pie);
    GraphModel& m = g.model();
    const std::pair<const char*, float> slices[] = {
        {"Crews ($1,950,000) 50%", 1950000}, {"Dozers ($260,363) 1%", 26036},
        {"Engines ($20,100) 1%", 20100},     {"Camp Services ($19,800) 1%", 19800},
        {"Overhead ($19,500) 1%", 19500},    {"Supplies ($19,200) 0%", 19200},
        {"Vehicles ($18,900) 0%", 18900},    {"Water Tenders ($18,600) 0%", 18600},
        {"Helicopters ($18,300) 0%", 18300}, {"Airtankers ($1,795,000) 46%", 1795000},
    };
    m.SetNumPoints(static_cast<int>(std::size(slices)));
    for (int p = 1; p <= m.NumPoints(); ++p) {
        m.SetLabelText(p, QString::fromLatin1(slices[p - 1].first));
        m.SetGraphData(p, slices[p - 1].second);
    }
    g.SetDrawMode(2);
    g.resize(745, 345);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QApplication::processEvents();
    QChart* chart = g.chart();
    // The white area is the chart less its layout's margins; the grey of the view shows around it.
    qreal left = 0, top = 0, right = 0, bottom = 0;
    chart->layout()->getContentsMargins(&left, &top, &right, &bottom);
    const QRectF white = chart->mapRectToScene(chart->rect().adjusted(left, top, -right, -bottom));
    int shown = 0;
    for (QGraphicsItem* item : chart->childItems()) {
        if (item->data(0).toString() != "pieLabel" || !item->isVisible()) continue;
        ++shown;
        const QRectF at = item->sceneBoundingRect();
        EXPECT_TRUE(white.contains(at))
            << static_cast<QGraphicsTextItem*>(item)->toPlainText().toStdString() << " at " << at.top()
            << ".." << at.bottom() << " in " << white.top() << ".." << white.bottom();
    }
    EXPECT_EQ(shown, static_cast<int>(std::size(slices)));
}

// Every cost group of an incident named whole in the legend of a graph the size its window opens
// at, lines and pie: the legend beside the plot showed only as many as its height held, the
// next cut through its middle, the rest gone without a trace.
TEST(Graph, TheLegendNamesEveryGroupWholeAtTheWindowsSize) {
    const auto& groups = graphstest::kEveryCostGroup;
    const int n = static_cast<int>(std::size(groups));
    for (const GraphType type : {GraphType::Lines, GraphType::Pie}) {
        SCOPED_TRACE(type == GraphType::Pie ? "pie" : "lines");
        Graph g(type);
        GraphModel& m = g.model();
        m.GraphTitle = QStringLiteral("Cost By Date");
        if (type == GraphType::Pie) {
            m.SetNumPoints(n);
            for (int p = 1; p <= n; ++p) {
                m.SetLabelText(p,
                               QStringLiteral("%1 ($%2) 7%").arg(QString::fromLatin1(groups[p - 1])).arg(p));
                m.SetGraphData(p, 1000.0f * p);
            }
        } else {
            m.SetNumSets(n);
            m.SetNumPoints(15);
            for (int s = 1; s <= n; ++s) {
                m.SetLegendText(s, QStringLiteral("%1 ($%2)").arg(QString::fromLatin1(groups[s - 1])).arg(s));
                m.SetThisSet(s);
                for (int p = 1; p <= 15; ++p)
                    m.SetGraphData(p, 100.0f * s * p);
            }
            for (int p = 1; p <= 15; ++p)
                m.SetLabelText(p, QStringLiteral("12/%1/2026").arg(p + 15));
        }
        g.SetDrawMode(2);
        g.resize(720, 330);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        QApplication::processEvents();
        const auto missing = [&] { return graphstest::groupsNotWholeInLegend(g.chart()); };
        (void)QTest::qWaitFor([&] { return missing().isEmpty(); }, 15000);
        EXPECT_EQ(missing().toStdString(), "");
    }
}

// Aircraft whose flights cost nothing yet, as the flight cost graph of a new incident draws them:
// the note alone stands in the pie's place, no zero labels with their lines over it.
TEST(Graph, PieOfZerosShowsTheNoteAlone) {
    Graph g(GraphType::Pie);
    GraphModel& m = g.model();
    m.SetNumPoints(2);
    m.SetNumSets(2);
    m.SetThisSet(1);
    for (int p = 1; p <= 2; ++p) {
        m.SetLabelText(p, QStringLiteral("0"));
        m.SetLegendText(p, QStringLiteral("Helicopter, Type %1 ($ )").arg(p + 2));
        m.SetGraphData(p, 0.0f);
    }
    g.ShowNoDataNote(true);
    g.SetDrawMode(3);
    g.resize(900, 560);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QApplication::processEvents();
    QStringList drawn;
    bool note = false;
    for (QGraphicsItem* item : g.chart()->childItems()) {
        if (!item->isVisible()) continue;
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) {
            if (text->toPlainText() == Graph::NoDataText())
                note = true;
            else if (item->data(0).toString() == QLatin1String("pieLabel"))
                drawn << text->toPlainText();
        } else if (auto* line = dynamic_cast<QGraphicsLineItem*>(item); line && !line->line().isNull()) {
            drawn << QStringLiteral("a line");
        }
    }
    EXPECT_TRUE(note);
    EXPECT_TRUE(drawn.isEmpty()) << drawn.join(QStringLiteral(", ")).toStdString();
    // The legend still names each aircraft.
    const auto markers = g.chart()->legend()->markers();
    ASSERT_EQ(markers.size(), 2);
    EXPECT_EQ(markers[0]->label(), QStringLiteral("Helicopter, Type 3 ($ )"));
}

TEST(Graph, LinesCoverOnlyTheShownPoints) {
    Graph g(GraphType::Lines);
    GraphModel& m = g.model();
    m.SetNumPoints(3);
    m.SetNumSets(2);
    for (int p = 1; p <= 3; ++p)
        m.SetLabelText(p, QStringLiteral("6/%1/2004").arg(p));
    m.FirstShown = 2;
    m.LastShown = 3;
    g.SetDrawMode(3);
    ASSERT_EQ(g.chart()->series().size(), 2);
    m.DisplayStyle = 2;
    g.SetDrawMode(3);
    EXPECT_EQ(g.chart()->series().size(), 1) << "display style 2 draws one bar series";
}

TEST(FrameRules, DateRange) {
    struct Case {
        int first, last;
        bool fromFirst;
        std::pair<int, int> expect;
    } cases[] = {
        {3, 0, true, {3, 3}},  // a first date alone shows that date
        {0, 0, true, {0, 0}},  // all dates
        {0, 4, false, {0, 4}}, // all from the start to the last
        {5, 2, false, {5, 2}}, // first after last is passed on
        {2, 4, true, {2, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateRange(c.first, c.last, c.fromFirst), c.expect) << c.first << "," << c.last;
}

TEST(FrameRules, PointTextOfAClickedPoint) {
    EXPECT_EQ(
        PointText(QStringLiteral("Crews ($12,345)"), QStringLiteral("06/15/2004"), QStringLiteral("$1,234")),
        QStringLiteral(" Crews ($12,345) 06/15/2004 : $1,234 "));
}

TEST(FrameRules, ValidFontSize) {
    const std::pair<const char*, int> cases[] = {{"", 0},    {"49", 0},   {"50", 50},      {"500", 500},
                                                 {"501", 0}, {"050", 50}, {"120abc", 120}, {"x", 0}};
    for (const auto& [text, size] : cases)
        EXPECT_EQ(ValidFontSize(QString::fromLatin1(text)), size) << text;
}

TEST(TotalCost, SharesAreTruncatedAndTheTotalRoundedAfterEachAddition) {
    qint64 total = 0;
    for (double cost : {1000.40, 2000.40, 0.0})
        total = AddToTotal(total, cost);
    EXPECT_EQ(total, 3000);
    EXPECT_EQ(TotalCostLabel(QStringLiteral("Crews"), 1000.40, total), QStringLiteral("Crews ($1,000) 33%"));
    EXPECT_EQ(TotalCostLabel(QStringLiteral("Air"), 2000.40, total), QStringLiteral("Air ($2,000) 66%"));
    // A zero or tiny share still shows its figure.
    EXPECT_EQ(TotalCostLabel(QStringLiteral("Misc"), 0, total), QStringLiteral("Misc ($0) 0%"));
    EXPECT_EQ(TotalCostLabel(QStringLiteral("Helicopters"), 0.4, total),
              QStringLiteral("Helicopters ($0) 0%"));
    EXPECT_EQ(TotalCostLabel(QStringLiteral("Misc"), 10, 0), QStringLiteral("Misc")) << "no total, no share";
    // Beyond 32 bits the total still holds.
    const qint64 big = AddToTotal(AddToTotal(0, 3e9), 1e9);
    EXPECT_EQ(big, 4000000000LL);
    EXPECT_EQ(TotalCostLabel(QStringLiteral("Air"), 3e9, big), QStringLiteral("Air ($3,000,000,000) 75%"));
}

} // namespace
