// The total-cost, cost-by-date and division graphs filled from their queries.
#include "fennic/graphs/graphdata.h"
#include "fennic/graphs/graphmodel.h"
#include "fennic/reports/queries/reportqueries.h"
#include "platform/vb/value.h"
#include "tests/fennic/graphs/graphsdb.h"

using namespace fennic;

namespace {

// The cases call the loaders on the member graph m without opening a window. They follow one
// order: the labels or dates come first and create the points, then the legends create the sets,
// and the graph data goes in last. Values are read back as Value(set, point).
class CostGraphs : public graphstest::GraphsDb {
protected:
    void SetUp() override {
        GraphsDb::SetUp();
        incident(31, QStringLiteral("CA-ONE-31"), QStringLiteral("One Fire"));
        incident(32, QStringLiteral("CA-TWO-32"), QStringLiteral("Two Fire"));
    }
    QStringList labels(const GraphModel& m) const {
        QStringList out;
        // Points and sets are numbered from 1, so the loops run up to and including the count, and
        // position 0 of the list is point 1.
        for (int p = 1; p <= m.NumPoints(); ++p)
            out << m.LabelText(p);
        return out;
    }
    QStringList legends(const GraphModel& m) const {
        QStringList out;
        for (int s = 1; s <= m.NumSets(); ++s)
            out << m.LegendText(s);
        return out;
    }
    GraphModel m;
};

// The shares are cut, not rounded: 2,000.40 of 3,000.80 is 66.66 percent and reads 66%, where
// rounding would give 67%. A group whose costs come to zero still gets its label.
TEST_F(CostGraphs, TotalCostLabelsShowAmountAndTruncatedShare) {
    group(901, QStringLiteral("Crews"));
    group(902, QStringLiteral("Engines"));
    group(903, QStringLiteral("Misc"));
    kind(QStringLiteral("ZC1"), QStringLiteral("Crew"), 901);
    kind(QStringLiteral("ZE1"), QStringLiteral("Engine"), 902);
    kind(QStringLiteral("ZM1"), QStringLiteral("Misc"), 903);
    // Graph group 0 stands for a kind without a group. Its 5,000 must stay out of the total as
    // well as out of the labels, because with it Crews would read 12% instead of 33%.
    kind(QStringLiteral("ZX1"), QStringLiteral("No group"), 0);
    resource(10, 31, QStringLiteral("ZC1"));
    resource(11, 31, QStringLiteral("ZE1"));
    resource(12, 31, QStringLiteral("ZM1"));
    resource(13, 31, QStringLiteral("ZX1"));
    daily(10, QStringLiteral("2004-06-15"), 1000.40);
    daily(11, QStringLiteral("2004-06-15"), 2000.40);
    daily(12, QStringLiteral("2004-06-15"), 0);
    daily(13, QStringLiteral("2004-06-15"), 5000);
    TotalCostLoadLabels(m, 31);
    TotalCostLoadGraphData(m, 31);
    EXPECT_EQ(labels(m),
              (QStringList{QStringLiteral("Crews ($1,000) 33%"), QStringLiteral("Engines ($2,000) 66%"),
                           QStringLiteral("Misc ($0) 0%")}));
    // The label shows whole dollars while the point keeps the cents.
    EXPECT_NEAR(m.Value(1, 2), 2000.40f, 0.01);
}

// The same money is reached by two routes, the graph's points and the weekly report query, and the
// two sums must agree.
TEST_F(CostGraphs, TotalCostOfAnIncidentEqualsItsWeeklySummary) {
    // Every kind of the fixture gets a graph group: its kind-like group where that exists.
    db.exec(QStringLiteral(
        "UPDATE l_kind SET graphgroup = CASE WHEN kindlike IN (SELECT kindluid FROM l_kindgrouprpt)"
        " THEN kindlike ELSE 14 END"));
    for (int incidentId : {1, 2}) {
        // One model serves both incidents, so it is emptied before each load.
        m.Clear(9);
        TotalCostLoadLabels(m, incidentId);
        TotalCostLoadGraphData(m, incidentId);
        double graphed = 0;
        for (int p = 1; p <= m.NumPoints(); ++p)
            graphed += m.Value(1, p);

        // The graph is loaded by incident alone, with no dates given, so the report's date filter
        // is switched off to make both sums cover the same rows.
        fennic::ReportDateFilter = false;
        const ReportQuery weekly = GetWeeklyIncidentSQL(incidentId, AssignAll, {});
        ado::RecordsetPtr rs = OpenRecordset(weekly.sql, weekly.values);
        ASSERT_TRUE(rs);
        double summary = 0;
        for (; !rs->Eof(); rs->MoveNext())
            summary += vb::CDbl(rs->Value(QStringLiteral("Cost")));
        CloseRecordset(rs);
        // Two empty results would also agree, so the summary has to hold some money before the
        // comparison means anything.
        ASSERT_GT(summary, 0);
        EXPECT_NEAR(graphed, summary, 0.05) << "incident " << incidentId;
    }
}

// The daily cost and the aircraft cost are both 500 for the same resource, date and division. A
// query that joined the two parts and dropped equal rows would give 500, so each of the three
// graphs is checked for 1,000.
TEST_F(CostGraphs, EqualDailyAndAircraftSubtotalsBothCount) {
    group(901, QStringLiteral("Air"));
    kind(QStringLiteral("ZH1"), QStringLiteral("Helicopter"), 901);
    resource(10, 31, QStringLiteral("ZH1"));
    division(505, 31, QStringLiteral("A"));
    daily(10, QStringLiteral("2004-06-15"), 500, 505);
    airCost(10, QStringLiteral("2004-06-15"), 500, 505);

    TotalCostLoadLabels(m, 31);
    TotalCostLoadGraphData(m, 31);
    ASSERT_EQ(m.NumPoints(), 1);
    EXPECT_FLOAT_EQ(m.Value(1, 1), 1000);

    m.Clear(9);
    CostByDateLoadDates(m, 31);
    CostByDateLoadLegends(m, 31);
    CostByDateLoadGraphData(m, 31);
    EXPECT_EQ(legends(m), QStringList{QStringLiteral("Air ($1,000)")});
    ASSERT_EQ(m.NumPoints(), 1);
    EXPECT_FLOAT_EQ(m.Value(1, 1), 1000);

    m.Clear(9);
    // The division graph is asked for by the code A, not by the division's id 505.
    DivisionLoadDates(m, 31, QStringLiteral("A"));
    DivisionLoadLegends(m, 31, QStringLiteral("A"));
    DivisionLoadGraphData(m, 31, QStringLiteral("A"));
    ASSERT_EQ(m.NumPoints(), 1);
    ASSERT_EQ(m.NumSets(), 1);
    EXPECT_FLOAT_EQ(m.Value(1, 1), 1000);
}

TEST_F(CostGraphs, CostByDateSetsPointsAndValues) {
    group(901, QStringLiteral("Crews"));
    group(902, QStringLiteral("Air (Fixed)"));
    kind(QStringLiteral("ZC1"), QStringLiteral("Crew"), 901);
    kind(QStringLiteral("ZA1"), QStringLiteral("Airtanker"), 902);
    kind(QStringLiteral("ZX1"), QStringLiteral("No group"), 0);
    resource(10, 31, QStringLiteral("ZC1"));
    resource(11, 31, QStringLiteral("ZA1"));
    resource(12, 31, QStringLiteral("ZX1"));
    resource(20, 32, QStringLiteral("ZC1"));
    daily(10, QStringLiteral("2004-06-16"), 100);
    // The 15th is entered after the 16th, so the ascending dates checked below cannot come from
    // the order of the rows.
    daily(10, QStringLiteral("2004-06-15"), 50);
    airCost(11, QStringLiteral("2004-06-16"), 300);
    daily(12, QStringLiteral("2004-06-17"), 999); // no group: its date is a point of zeros
    daily(20, QStringLiteral("2004-06-18"), 7);   // another incident

    // The returned dates keep their leading zeros, as in 06/15/2004, while the point labels drop
    // them, as in 6/15/2004.
    const QStringList dates = CostByDateLoadDates(m, 31);
    EXPECT_EQ(dates, (QStringList{QStringLiteral("06/15/2004"), QStringLiteral("06/16/2004"),
                                  QStringLiteral("06/17/2004")}));
    EXPECT_EQ(labels(m), (QStringList{QStringLiteral("6/15/2004"), QStringLiteral("6/16/2004"),
                                      QStringLiteral("6/17/2004")}));
    CostByDateLoadLegends(m, 31);
    // Descending; the group holding " (" keeps its own set.
    EXPECT_EQ(legends(m),
              (QStringList{QStringLiteral("Crews ($150)"), QStringLiteral("Air (Fixed) ($300)")}));
    // Set 1 is Crews with 50 and 100 on the first two dates, which add up to the $150 in its
    // legend. Set 2 has its 300 on the second date.
    CostByDateLoadGraphData(m, 31);
    EXPECT_FLOAT_EQ(m.Value(1, 1), 50);
    EXPECT_FLOAT_EQ(m.Value(1, 2), 100);
    EXPECT_FLOAT_EQ(m.Value(2, 2), 300);
    EXPECT_FLOAT_EQ(m.Value(1, 3), 0);
    EXPECT_FLOAT_EQ(m.Value(2, 3), 0);

    // The window's single reading of the costs gives the same legends and values.
    GraphModel once;
    // The combined loader takes the place of the legend and data calls, but the dates still have
    // to be loaded before it.
    CostByDateLoadDates(once, 31);
    CostByDateLoadLegendsAndData(once, 31);
    // The loops below use the counts of m to index both models, so a different number of sets ends
    // the case here.
    ASSERT_EQ(once.NumSets(), m.NumSets());
    for (int s = 1; s <= m.NumSets(); ++s) {
        EXPECT_EQ(once.LegendText(s), m.LegendText(s));
        for (int p = 1; p <= m.NumPoints(); ++p)
            EXPECT_FLOAT_EQ(once.Value(s, p), m.Value(s, p));
    }

    m.Clear(9);
    // Incident 0 means all incidents. June 18 has a cost in incident 32 alone, so finding it shows
    // that the filter on 31 is gone.
    EXPECT_TRUE(CostByDateLoadDates(m, 0).contains(QStringLiteral("06/18/2004"))) << "all incidents";
}

TEST_F(CostGraphs, FailingValueQueryLeavesZerosNotOldValues) {
    group(901, QStringLiteral("Crews"));
    kind(QStringLiteral("ZC1"), QStringLiteral("Crew"), 901);
    resource(10, 31, QStringLiteral("ZC1"));
    daily(10, QStringLiteral("2004-06-15"), 100);
    CostByDateLoadDates(m, 31);
    CostByDateLoadLegends(m, 31);
    CostByDateLoadGraphData(m, 31);
    // The first load must really put 100 in the point, or the zero at the end would prove nothing.
    ASSERT_FLOAT_EQ(m.Value(1, 1), 100);
    // Without its cost column the value query cannot run, while the points and sets already loaded
    // stay in the model.
    db.exec(QStringLiteral("ALTER TABLE daily RENAME COLUMN unitcost TO unitcost_gone"));
    CostByDateLoadGraphData(m, 31);
    EXPECT_FLOAT_EQ(m.Value(1, 1), 0);
}

TEST_F(CostGraphs, DivisionAcrossIncidentsAndAircraftOnlyDates) {
    group(901, QStringLiteral("Crews"));
    kind(QStringLiteral("ZC1"), QStringLiteral("Crew"), 901);
    resource(10, 31, QStringLiteral("ZC1"));
    resource(20, 32, QStringLiteral("ZC1"));
    division(505, 31, QStringLiteral("Q"));
    division(506, 32, QStringLiteral("Q"));
    division(507, 32, QStringLiteral("R"));
    daily(10, QStringLiteral("2004-06-15"), 100, 505);
    daily(20, QStringLiteral("2004-06-15"), 40, 506);
    daily(20, QStringLiteral("2004-06-15"), 1, 507);
    // Nothing else is entered for June 17, so this date can reach the graph only if the dates are
    // also read from the aircraft rows.
    airCost(20, QStringLiteral("2004-06-17"), 30, 506);

    // The flag starts as false, so the check below shows that the call itself reported success.
    bool ok = false;
    const QStringList codes = DivisionCodes(0, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(codes.contains(QStringLiteral("Q")) && codes.contains(QStringLiteral("R")));
    EXPECT_EQ(codes.count(QStringLiteral("Q")), 1) << "one entry for a code of two incidents";
    // With an incident given, the codes narrow to that incident's own, so R of incident 32 is left
    // out.
    EXPECT_EQ(DivisionCodes(31, &ok), QStringList{QStringLiteral("Q")});

    EXPECT_EQ(DivisionLoadDates(m, 0, QStringLiteral("Q")),
              (QStringList{QStringLiteral("06/15/2004"), QStringLiteral("06/17/2004")}));
    DivisionLoadLegends(m, 0, QStringLiteral("Q"));
    DivisionLoadGraphData(m, 0, QStringLiteral("Q"));
    // The 140 is 100 from division 505 plus 40 from division 506, which share the code Q. The 1
    // booked to code R on the same day must not be added.
    EXPECT_FLOAT_EQ(m.Value(1, 1), 140) << "both incidents' divisions A";
    EXPECT_FLOAT_EQ(m.Value(1, 2), 30) << "a date of aircraft-day rows only";
}

} // namespace
