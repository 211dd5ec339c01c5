// The total-cost, cost-by-date and division graphs filled from their queries.
#include "fennic/graphs/graphdata.h"
#include "fennic/graphs/graphmodel.h"
#include "tests/fennic/graphs/graphsdb.h"

using namespace fennic;

namespace {

class CostGraphs : public graphstest::GraphsDb {
protected:
    void SetUp() override {
        GraphsDb::SetUp();
        incident(1, QStringLiteral("CA-ONE-1"), QStringLiteral("One Fire"));
        incident(2, QStringLiteral("CA-TWO-2"), QStringLiteral("Two Fire"));
    }
    QStringList labels(const GraphModel& m) const {
        QStringList out;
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

TEST_F(CostGraphs, TotalCostLabelsShowAmountAndTruncatedShare) {
    group(901, QStringLiteral("Crews"));
    group(902, QStringLiteral("Engines"));
    group(903, QStringLiteral("Misc"));
    kind(QStringLiteral("ZC1"), QStringLiteral("Crew"), 901);
    kind(QStringLiteral("ZE1"), QStringLiteral("Engine"), 902);
    kind(QStringLiteral("ZM1"), QStringLiteral("Misc"), 903);
    kind(QStringLiteral("ZX1"), QStringLiteral("No group"), 0);
    resource(10, 1, QStringLiteral("ZC1"));
    resource(11, 1, QStringLiteral("ZE1"));
    resource(12, 1, QStringLiteral("ZM1"));
    resource(13, 1, QStringLiteral("ZX1"));
    daily(10, QStringLiteral("2004-06-15"), 1000.40);
    daily(11, QStringLiteral("2004-06-15"), 2000.40);
    daily(12, QStringLiteral("2004-06-15"), 0);
    daily(13, QStringLiteral("2004-06-15"), 5000);
    TotalCostLoadLabels(m, 1);
    TotalCostLoadGraphData(m, 1);
    EXPECT_EQ(labels(m),
              (QStringList{QStringLiteral("Crews ($1,000) 33%"), QStringLiteral("Engines ($2,000) 66%"),
                           QStringLiteral("Misc ($) 0%")}));
    EXPECT_NEAR(m.Value(1, 2), 2000.40f, 0.01);
}

TEST_F(CostGraphs, EqualDailyAndAircraftSubtotalsBothCount) {
    group(901, QStringLiteral("Air"));
    kind(QStringLiteral("ZH1"), QStringLiteral("Helicopter"), 901);
    resource(10, 1, QStringLiteral("ZH1"));
    division(5, 1, QStringLiteral("A"));
    daily(10, QStringLiteral("2004-06-15"), 500, 5);
    airCost(10, QStringLiteral("2004-06-15"), 500, 5);

    TotalCostLoadLabels(m, 1);
    TotalCostLoadGraphData(m, 1);
    ASSERT_EQ(m.NumPoints(), 1);
    EXPECT_FLOAT_EQ(m.Value(1, 1), 1000);

    m.Clear(9);
    CostByDateLoadDates(m, 1);
    CostByDateLoadLegends(m, 1);
    CostByDateLoadGraphData(m, 1);
    EXPECT_EQ(legends(m), QStringList{QStringLiteral("Air ($1,000)")});
    ASSERT_EQ(m.NumPoints(), 1);
    EXPECT_FLOAT_EQ(m.Value(1, 1), 1000);

    m.Clear(9);
    DivisionLoadDates(m, 1, QStringLiteral("A"));
    DivisionLoadLegends(m, 1, QStringLiteral("A"));
    DivisionLoadGraphData(m, 1, QStringLiteral("A"));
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
    resource(10, 1, QStringLiteral("ZC1"));
    resource(11, 1, QStringLiteral("ZA1"));
    resource(12, 1, QStringLiteral("ZX1"));
    resource(20, 2, QStringLiteral("ZC1"));
    daily(10, QStringLiteral("2004-06-16"), 100);
    daily(10, QStringLiteral("2004-06-15"), 50);
    airCost(11, QStringLiteral("2004-06-16"), 300);
    daily(12, QStringLiteral("2004-06-17"), 999); // no group: its date is a point of zeros
    daily(20, QStringLiteral("2004-06-18"), 7);   // another incident

    const QStringList dates = CostByDateLoadDates(m, 1);
    EXPECT_EQ(dates, (QStringList{QStringLiteral("06/15/2004"), QStringLiteral("06/16/2004"),
                                  QStringLiteral("06/17/2004")}));
    EXPECT_EQ(labels(m), (QStringList{QStringLiteral("6/15/2004"), QStringLiteral("6/16/2004"),
                                      QStringLiteral("6/17/2004")}));
    CostByDateLoadLegends(m, 1);
    // Descending; the group holding " (" keeps its own set.
    EXPECT_EQ(legends(m),
              (QStringList{QStringLiteral("Crews ($150)"), QStringLiteral("Air (Fixed) ($300)")}));
    CostByDateLoadGraphData(m, 1);
    EXPECT_FLOAT_EQ(m.Value(1, 1), 50);
    EXPECT_FLOAT_EQ(m.Value(1, 2), 100);
    EXPECT_FLOAT_EQ(m.Value(2, 2), 300);
    EXPECT_FLOAT_EQ(m.Value(1, 3), 0);
    EXPECT_FLOAT_EQ(m.Value(2, 3), 0);

    m.Clear(9);
    CostByDateLoadDates(m, 0);
    EXPECT_EQ(m.NumPoints(), 4) << "all incidents";
}

TEST_F(CostGraphs, FailingValueQueryLeavesZerosNotOldValues) {
    group(901, QStringLiteral("Crews"));
    kind(QStringLiteral("ZC1"), QStringLiteral("Crew"), 901);
    resource(10, 1, QStringLiteral("ZC1"));
    daily(10, QStringLiteral("2004-06-15"), 100);
    CostByDateLoadDates(m, 1);
    CostByDateLoadLegends(m, 1);
    CostByDateLoadGraphData(m, 1);
    ASSERT_FLOAT_EQ(m.Value(1, 1), 100);
    db.exec(QStringLiteral("ALTER TABLE daily RENAME COLUMN unitcost TO unitcost_gone"));
    CostByDateLoadGraphData(m, 1);
    EXPECT_FLOAT_EQ(m.Value(1, 1), 0);
}

TEST_F(CostGraphs, DivisionAcrossIncidentsAndAircraftOnlyDates) {
    group(901, QStringLiteral("Crews"));
    kind(QStringLiteral("ZC1"), QStringLiteral("Crew"), 901);
    resource(10, 1, QStringLiteral("ZC1"));
    resource(20, 2, QStringLiteral("ZC1"));
    division(5, 1, QStringLiteral("A"));
    division(6, 2, QStringLiteral("A"));
    division(7, 2, QStringLiteral("B"));
    daily(10, QStringLiteral("2004-06-15"), 100, 5);
    daily(20, QStringLiteral("2004-06-15"), 40, 6);
    daily(20, QStringLiteral("2004-06-15"), 1, 7);
    airCost(20, QStringLiteral("2004-06-17"), 30, 6);

    bool ok = false;
    QStringList codes = DivisionCodes(0, &ok);
    codes.sort();
    EXPECT_TRUE(ok);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(DivisionCodes(1, &ok), QStringList{QStringLiteral("A")});

    EXPECT_EQ(DivisionLoadDates(m, 0, QStringLiteral("A")),
              (QStringList{QStringLiteral("06/15/2004"), QStringLiteral("06/17/2004")}));
    DivisionLoadLegends(m, 0, QStringLiteral("A"));
    DivisionLoadGraphData(m, 0, QStringLiteral("A"));
    EXPECT_FLOAT_EQ(m.Value(1, 1), 140) << "both incidents' divisions A";
    EXPECT_FLOAT_EQ(m.Value(1, 2), 30) << "a date of aircraft-day rows only";
}

} // namespace
