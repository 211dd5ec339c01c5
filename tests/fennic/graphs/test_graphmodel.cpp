// The graph control's model, the texts QtCharts is handed, and the small rules every graph
// window shares.
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "fennic/graphs/graphdata.h"
#include "fennic/graphs/graphmodel.h"

#include <QChart>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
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
    EXPECT_EQ(TotalCostLabel(QStringLiteral("Misc"), 0, total), QStringLiteral("Misc ($) 0%"));
    EXPECT_EQ(TotalCostLabel(QStringLiteral("Misc"), 10, 0), QStringLiteral("Misc")) << "no total, no share";
    // Beyond 32 bits the total still holds.
    const qint64 big = AddToTotal(AddToTotal(0, 3e9), 1e9);
    EXPECT_EQ(big, 4000000000LL);
    EXPECT_EQ(TotalCostLabel(QStringLiteral("Air"), 3e9, big), QStringLiteral("Air ($3,000,000,000) 75%"));
}

} // namespace
