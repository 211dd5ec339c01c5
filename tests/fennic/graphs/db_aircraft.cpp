// The flight cost graph and the four aircraft graphs by date filled from their queries.
#include "fennic/graphs/graphdata.h"
#include "fennic/graphs/graphmodel.h"
#include "tests/fennic/graphs/graphsdb.h"

using namespace fennic;

namespace {

// Fixture for the graph loaders. SetUp puts two incidents and two aircraft kinds in the database;
// each test then adds its own resources and day rows, runs the loaders and reads points, legends
// and values back from the model. GoogleTest builds a new fixture object per test, so the model
// starts out new each time, but cases looped inside one test share it and the database and must
// reset them.
class AircraftGraphs : public graphstest::GraphsDb {
protected:
    void SetUp() override {
        // This override hides the base version, so the base set-up has to be called explicitly,
        // and before the inserts.
        GraphsDb::SetUp();
        incident(31, QStringLiteral("CA-ONE-31"), QStringLiteral("One Fire"));
        incident(32, QStringLiteral("CA-TWO-32"), QStringLiteral("Two Fire"));
        kind(QStringLiteral("ZT1"), QStringLiteral("Airtanker"), 0);
        kind(QStringLiteral("ZH1"), QStringLiteral("Helicopter"), 0);
    }
    // Labels and set-1 values of the flight cost graph, point by point.
    std::vector<std::pair<QString, float>> flight(qint32 incidentId, bool individual) {
        // Tests call this helper several times, so the model is emptied first to keep points of an
        // earlier load out of the result.
        m.Clear(9);
        FlightCostLoad(m, incidentId, individual);
        std::vector<std::pair<QString, float>> out;
        // Points are numbered from 1, so the loop includes NumPoints() itself.
        for (int p = 1; p <= m.NumPoints(); ++p)
            out.emplace_back(m.LabelText(p), m.Value(1, p));
        return out;
    }
    // Stays filled after flight() returns, which lets a test check legends as well as the returned
    // pairs.
    GraphModel m;
};

// Each label is a share of the signed total, cut to a whole percent and not rounded: 2 of 3 gives
// 66%, so the labels need not add up to 100. With -100 and 300 the total is 200, hence -50% and
// 150%. A total of 0 gives a plain "0" label and a legend without an amount.
TEST_F(AircraftGraphs, FlightCostShares) {
    struct Case {
        const char* name;
        double tanker, heli;
        std::vector<std::pair<QString, float>> expect;
        QString legend;
    } cases[] = {
        {"300 and 100",
         300,
         100,
         {{QStringLiteral("75%"), 300}, {QStringLiteral("25%"), 100}},
         QStringLiteral("Airtanker ($300 )")},
        {"1 and 2",
         1,
         2,
         {{QStringLiteral("33%"), 1}, {QStringLiteral("66%"), 2}},
         QStringLiteral("Airtanker ($1 )")},
        {"equal sums, total 0",
         0,
         0,
         {{QStringLiteral("0"), 0}, {QStringLiteral("0"), 0}},
         QStringLiteral("Airtanker ($ )")},
        {"a negative sum",
         -100,
         300,
         {{QStringLiteral("-50%"), -100}, {QStringLiteral("150%"), 300}},
         QStringLiteral("Airtanker (-$100 )")},
    };
    for (const Case& c : cases) {
        // The cases reuse resource ids 10 and 11, so the rows of the previous case must go first.
        // Incidents and kinds stay, as they come from SetUp.
        db.exec(QStringLiteral("DELETE FROM airday; DELETE FROM resources"));
        resource(10, 31, QStringLiteral("ZT1"));
        resource(11, 31, QStringLiteral("ZH1"));
        airCost(10, QStringLiteral("2004-06-15"), c.tanker);
        airCost(11, QStringLiteral("2004-06-15"), c.heli);
        // Must run before the legend check, because this call fills the model.
        EXPECT_EQ(flight(31, false), c.expect) << c.name;
        EXPECT_EQ(m.LegendText(1), c.legend) << c.name;
    }
}

// Incident 0 takes in both incidents, so the two resources named Tanker 7 merge to 100 + 100 =
// 200. Limited to incident 32, the same name has 100 of 300, which is 33%.
TEST_F(AircraftGraphs, FlightCostIndividualJoinsOneNameAcrossIncidents) {
    resource(10, 31, QStringLiteral("ZT1"), QStringLiteral("Tanker 7"));
    resource(20, 32, QStringLiteral("ZT1"), QStringLiteral("Tanker 7"));
    resource(21, 32, QStringLiteral("ZH1"), QStringLiteral("Heli 2"));
    airCost(10, QStringLiteral("2004-06-15"), 100);
    airCost(20, QStringLiteral("2004-06-15"), 100);
    airCost(21, QStringLiteral("2004-06-15"), 200);
    flight(0, true);
    // The legend text contains the sum, so two separate sets of $100 would not match. The number
    // found also serves as the point number below.
    const int tanker = m.FindLegend(QStringLiteral("Tanker 7 ($200 )"));
    ASSERT_GT(tanker, 0) << "one set for the name of two incidents";
    EXPECT_FLOAT_EQ(m.Value(1, tanker), 200);
    flight(32, true);
    EXPECT_EQ(m.LegendText(2), QStringLiteral("Tanker 7 ($100 )"));
    EXPECT_EQ(m.LabelText(2), QStringLiteral("33%"));
}

// Without the individual flag both tankers fall into one set named after their kind. Utilization
// adds the total hours, 2 + 5 = 7, while gallons per hour divides by the water hours, 1 + 4 = 5.
TEST_F(AircraftGraphs, KindModeTakesRatiosOfSums) {
    resource(10, 31, QStringLiteral("ZT1"), QStringLiteral("Tanker 7"));
    resource(11, 31, QStringLiteral("ZT1"), QStringLiteral("Tanker 9"));
    Air a;
    a.galRet = 1000;
    a.hrsWater = 1;
    a.hrsTotal = 2;
    airday(10, QStringLiteral("2004-06-15"), a);
    a.galRet = 2000;
    a.hrsWater = 4;
    a.hrsTotal = 5;
    airday(11, QStringLiteral("2004-06-15"), a);
    struct Case {
        AircraftMeasure measure;
        float expect;
    } cases[] = {{AircraftMeasure::GallonsPerHour, 600}, // 3000 / 5, not the mean of 1000 and 500
                 {AircraftMeasure::TotalDropped, 3000},
                 {AircraftMeasure::Utilization, 7}};
    for (const Case& c : cases) {
        m.Clear(9);
        AircraftQuery q;
        q.measure = c.measure;
        q.incidentId = 31;
        // Dates supply the points and legends the sets, so both are loaded before the values that
        // fill them.
        AircraftLoadDates(m, q);
        AircraftLoadLegends(m, q);
        AircraftLoadGraphData(m, q);
        ASSERT_EQ(m.NumSets(), 1);
        EXPECT_EQ(m.LegendText(1), QStringLiteral("Airtanker"));
        EXPECT_FLOAT_EQ(m.Value(1, 1), c.expect) << static_cast<int>(c.measure);
    }
}

// Two rows for one resource and date become one value: 400 gallons, 4 hours and 400 dollars. Cost
// per gallon shows that sums are divided, 400 / 400 = 1, since averaging the row ratios 3 and 1/3
// would give about 1.67.
TEST_F(AircraftGraphs, IndividualModeSumsTheRowsOfOneAircraftAndDate) {
    resource(10, 31, QStringLiteral("ZT1"), QStringLiteral("Tanker 7"));
    Air a;
    a.galWater = 100;
    a.hrsWater = 1;
    a.dolWater = 300;
    airday(10, QStringLiteral("2004-06-15"), a);
    a.galWater = 300;
    a.hrsWater = 3;
    a.dolWater = 100;
    airday(10, QStringLiteral("2004-06-15"), a);
    struct Case {
        AircraftMeasure measure;
        float expect;
    } cases[] = {{AircraftMeasure::TotalDropped, 400},
                 {AircraftMeasure::GallonsPerHour, 100},
                 {AircraftMeasure::CostPerGallon, 1}};
    for (const Case& c : cases) {
        m.Clear(9);
        AircraftQuery q;
        q.measure = c.measure;
        q.incidentId = 31;
        q.individual = true;
        AircraftLoadDates(m, q);
        AircraftLoadLegends(m, q);
        AircraftLoadGraphData(m, q);
        EXPECT_FLOAT_EQ(m.Value(1, 1), c.expect) << static_cast<int>(c.measure);
    }
}

// The helicopter row has hours but no gallons: AircraftList leaves it out, yet the utilization
// graph gives it a set. The apostrophes check that a name which could end an SQL string early
// still selects its aircraft.
TEST_F(AircraftGraphs, SelectionByNameWithAnApostropheAndUtilizationWithoutGallons) {
    resource(10, 31, QStringLiteral("ZT1"), QStringLiteral("O'Brien's Tanker"));
    resource(11, 31, QStringLiteral("ZH1"), QStringLiteral("Heli 2"));
    Air a;
    a.galRet = 500;
    a.hrsTotal = 2;
    airday(10, QStringLiteral("2004-06-15"), a);
    Air hoursOnly;
    hoursOnly.hrsTotal = 3;
    airday(11, QStringLiteral("2004-06-16"), hoursOnly);

    AircraftQuery q;
    q.measure = AircraftMeasure::Utilization;
    q.incidentId = 31;
    q.individual = true;
    EXPECT_EQ(AircraftList(q), QStringList{QStringLiteral("O'Brien's Tanker")})
        << "the list keeps the gallons test";
    AircraftLoadDates(m, q);
    AircraftLoadLegends(m, q);
    EXPECT_EQ(m.NumSets(), 2) << "the graph does not";

    // Drops the two sets loaded above before the same query, now narrowed to one name, is loaded
    // again.
    m.Clear(9);
    q.aircraft = QStringLiteral("O'Brien's Tanker");
    AircraftLoadDates(m, q);
    AircraftLoadLegends(m, q);
    AircraftLoadGraphData(m, q);
    ASSERT_EQ(m.NumSets(), 1);
    EXPECT_EQ(m.LegendText(1), QStringLiteral("O'Brien's Tanker"));
    // The 2 hours of the selected tanker; the helicopter's 3 hours must not appear.
    EXPECT_FLOAT_EQ(m.Value(1, 1), 2);
}

// A row with total hours but neither gallons nor water hours does not count as active for gallons
// per hour, so it yields no aircraft, no date and no point.
TEST_F(AircraftGraphs, NoActiveRowsLeaveTheListsEmpty) {
    resource(10, 31, QStringLiteral("ZT1"));
    Air idle;
    idle.hrsTotal = 1;
    airday(10, QStringLiteral("2004-06-15"), idle);
    AircraftQuery q;
    q.measure = AircraftMeasure::GallonsPerHour;
    q.incidentId = 31;
    EXPECT_TRUE(AircraftList(q).isEmpty());
    EXPECT_TRUE(AircraftLoadDates(m, q).isEmpty());
    EXPECT_EQ(m.NumPoints(), 0);
}

} // namespace
