// Analysis, acres, NVC, lookup, cost share and aircraft statements on the report fixture.
#include "fennic/reports/queries/reportqueries.h"
#include "tests/fennic/reports/buildergolden.h"
#include "tests/fennic/reports/reportfixture.h"

using namespace fennic;
using reportfixture::BuilderCase;
using reportfixture::ReportDb;

namespace {

// Fits a builder without arguments to the four-argument call of a BuilderCase by ignoring all
// four. The empty list and the false flags go with that: the cases below that read the third
// argument set the first flag.
BuilderCase fixedCase(const char* name, ReportQuery (*f)()) {
    return {QString::fromLatin1(name),
            [f](int, const QStringList&, bool, bool) { return f(); },
            {},
            false,
            false,
            false};
}

// As fixedCase, but for a builder that takes an incident, which is held at 1 here.
BuilderCase incidentCase(const char* name, ReportQuery (*f)(int)) {
    return {QString::fromLatin1(name),
            [f](int, const QStringList&, bool, bool) { return f(1); },
            {},
            false,
            false,
            false};
}

// One named measure of the Accountability statement: value, standard, difference.
QString measure(const QString& name) {
    // The whole statement becomes a subquery and one row is picked by its description, with the
    // builder's bound values passed along. The name is pasted between single quotes, so it must
    // not hold an apostrophe itself.
    const ReportQuery q = GetAccountabilitySQL();
    return reportfixture::rowsText("SELECT \"grouping\", \"value\", \"standard\", \"difference\" FROM (" +
                                       q.sql + ") m WHERE \"description\" = '" + name + "'",
                                   q.values);
}

} // namespace

// These builders have no options to vary, so a bare function pointer and a name describe each
// case.
TEST_F(ReportDb, FixedAndIncidentStatementsMatchTheirGoldenFiles) {
    const BuilderCase cases[] = {
        fixedCase("GetAccountabilitySQL", GetAccountabilitySQL),
        fixedCase("GetAcresSQL", GetAcresSQL),
        fixedCase("GetNVCDetailSQL", GetNVCDetailSQL),
        fixedCase("GetNVCMidLevelSQL", GetNVCMidLevelSQL),
        fixedCase("GetNVCSummarySQL", GetNVCSummarySQL),
        fixedCase("GetAgencyLookupSQL", GetAgencyLookupSQL),
        fixedCase("GetIncidentLookupSQL", GetIncidentLookupSQL),
        fixedCase("GetKindLookupSQL", GetKindLookupSQL),
        fixedCase("GetKindGroupLookupSQL", GetKindGroupLookupSQL),
        fixedCase("GetRatesLookupSQL", GetRatesLookupSQL),
        incidentCase("GetCostShareSQL", GetCostShareSQL),
        incidentCase("GetAircraftCumulativeSQL", GetAircraftCumulativeSQL),
    };
    for (const BuilderCase& c : cases)
        reportfixture::expectBuilderGolden(c);
}

// Most of these builders take a flag besides the incident, so the cases are written out with
// lambdas that pass it on.
TEST_F(ReportDb, AnalysisStatementsMatchTheirGoldenFiles) {
    const BuilderCase cases[] = {
        {QStringLiteral("GetExceptionSQL"),
         [](int, const QStringList&, bool specific, bool) {
             // All four exception lists are asked for, and the flag is passed through so that both
             // of its settings can be tried.
             return GetExceptionSQL(1, specific, 3, 4000, true, true, true, true);
         },
         {},
         true,
         false,
         false,
         QStringLiteral("specific incident")},
        {QStringLiteral("GetExceptionSQL_lists1and3"),
         [](int, const QStringList&, bool, bool) {
             // Only the first and third lists are on, and the flag is fixed at true, so the case
             // sets no flag of its own and carries a separate name.
             return GetExceptionSQL(1, true, 3, 1000, true, false, true, false);
         },
         {},
         false,
         false,
         false},
        {QStringLiteral("GetMaxRateExceptionSQL"),
         [](int, const QStringList&, bool specific, bool) { return GetMaxRateExceptionSQL(1, specific); },
         {},
         true,
         false,
         false,
         QStringLiteral("specific incident")},
        {QStringLiteral("GetResourceCostSQL"),
         [](int, const QStringList&, bool specific, bool) { return GetResourceCostSQL(1, specific); },
         {},
         true,
         false,
         false,
         QStringLiteral("specific incident")},
        {QStringLiteral("GetKindCostSQL"),
         [](int, const QStringList&, bool leaveOut, bool) { return GetKindCostSQL(1, leaveOut); },
         {},
         true},
    };
    for (const BuilderCase& c : cases)
        reportfixture::expectBuilderGolden(c);
    // With all four lists off there is nothing to select, and the builder gives back an empty
    // query instead of a statement without a body.
    EXPECT_TRUE(GetExceptionSQL(1, true, 3, 10000, false, false, false, false).isEmpty());
}

// People are counted from the quantities of the daily rows, not from the resources. Every kind is
// set to 1 person, so S1 gives 2 and S2 gives 1 for support, while D1 gives 2 and D2, with one row
// of quantity 2, gives 2 for direct.
TEST_F(ReportDb, AccountabilityMultipliesBeforeDividingAndSurvivesAZeroDivisor) {
    // Support people 3 (two support kinds' daily rows), direct people 4; direct cost 0.
    db.exec("DELETE FROM daily; DELETE FROM airday; DELETE FROM resources; DELETE FROM l_cost;"
            "INSERT INTO l_cost (costid, item, standardvalue, standarddeviation) VALUES"
            " (1, 'Ratio of Support Personnel To Direct Personnel', 70, 0), (2, 'SUPPORT COST/DIRECT COST', "
            "2.7, 0),"
            " (3, 'Crew %', 2.7, 0);"
            "UPDATE l_kind SET people = 1;"
            "INSERT INTO resources (incidentid, resourceid, name, kindcode) VALUES"
            " (1, 1, 'S1', 'OSF'), (1, 2, 'S2', 'CAT'), (1, 3, 'D1', 'ODS'), (1, 4, 'D2', 'E3');"
            "INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units) VALUES"
            " (1, 1, '2004-07-12', 1, 50, 1), (2, 1, '2004-07-13', 1, 50, 1), (3, 2, '2004-07-12', 1, 25, 1),"
            " (4, 3, '2004-07-12', 1, 0, 1), (5, 3, '2004-07-13', 1, 0, 1), (6, 4, '2004-07-12', 2, 0, 1)");
    // 3 * 100 / 4 is 75, and 75 less the standard of 70 leaves 5. Dividing whole numbers first
    // would make 3 / 4 zero and lose the measure.
    EXPECT_EQ(measure("Ratio of Support Personnel To Direct Personnel"),
              "grouping | value | standard | difference\n3.2 | 75 | 70 | 5\n(1 rows)\n");
    // An empty measure (zero direct cost, no crews) reads 0 beside its standard, 2.7 shown as 2.
    EXPECT_EQ(measure("SUPPORT COST/DIRECT COST"),
              "grouping | value | standard | difference\n3.1 | 0 | 2 | 0\n(1 rows)\n");
    EXPECT_EQ(measure("Crew %"), "grouping | value | standard | difference\n1.2 | 0 | 2 | 0\n(1 rows)\n");
}

// Joining the two cost tables on the resource would pair each daily row with each air-day row, 3 *
// 2 = 6 rows with every cost repeated. The right answer is 5 rows and 3 * 100 + 2 * 500 = 1300,
// whichever builder is asked.
TEST_F(ReportDb, OneResourceWithDailyAndAirDayRowsCostsEachRowOnceEverywhere) {
    // Three daily rows of 100 and two air-day rows of 500 in one division.
    db.exec("DELETE FROM daily; DELETE FROM airday; DELETE FROM resources;"
            "INSERT INTO resources (incidentid, resourceid, name, agencycode, kindcode) VALUES"
            " (1, 1, 'Engine', 'USFS', 'E3');"
            "INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units, divisionid) VALUES"
            " (1, 1, '2004-07-12', 1, 100, 1, 1), (2, 1, '2004-07-13', 1, 100, 1, 1),"
            " (3, 1, '2004-07-14', 1, 100, 1, 1);"
            "INSERT INTO airday (airdayid, resourceid, airdate, doltotal, divisionid) VALUES"
            " (1, 1, '2004-07-10', 500, 1), (2, 1, '2004-07-11', 500, 1)");
    // Counts and sums in one go, since a wrong pairing shows in both figures. The cost column is a
    // parameter because the cost share statement calls it ResCost where the others say Cost.
    auto total = [](const ReportQuery& q, const char* cost) {
        return reportfixture::rowsText(
            QStringLiteral("SELECT count(*), sum(\"%1\") FROM (").arg(QLatin1String(cost)) + q.sql +
                ") report",
            q.values);
    };
    const QString fiveRows = "count | sum\n5 | 1300\n(1 rows)\n";
    // The range runs from 1 to 20 July and the rows from 10 to 14 July, so the filter is at work
    // but drops none of them.
    ReportDateFilter = true;
    ReportStartDate = QDate(2004, 7, 1);
    ReportEndDate = QDate(2004, 7, 20);
    EXPECT_EQ(total(GetDailyDivisionSQL(1, AssignAll, {}), "Cost"), fiveRows);
    EXPECT_EQ(total(GetWeeklyDivisionSQL(1, AssignAll, {}), "Cost"), fiveRows);
    EXPECT_EQ(total(GetWeeklyDetailDivisionSQL(1, AssignAll, {}, true), "Cost"), fiveRows);
    EXPECT_EQ(total(GetCumulativeDivisionSQL(1, AssignAll, {}, true), "Cost"), fiveRows);
    EXPECT_EQ(total(GetCostShareSQL(1), "ResCost"), fiveRows);
    EXPECT_EQ(measure("Crew %").isEmpty(), false);
    // Keeps the statement's text up to its first " SELECT C.item", which holds the definition of
    // T, and puts a plain select from T behind it. This reads the inner total directly, but it
    // ties the test to that wording: if the builder's text changes there, section finds no
    // separator and returns the whole statement.
    const ReportQuery a = GetAccountabilitySQL();
    EXPECT_EQ(reportfixture::rowsText("SELECT T.total FROM (" + a.sql.section(" SELECT C.item", 0, 0) +
                                          " SELECT total FROM T) T",
                                      a.values),
              "total\n1300\n(1 rows)\n");
    // The filter is set outside the builder calls, so it is switched off again for whatever runs
    // next.
    ReportDateFilter = false;
}

// 10000 rows of 1234.25 make exactly 12342500. The quarter and the number of rows are there to
// bring out any rounding per row or drift in the running sum.
TEST_F(ReportDb, TenThousandRowsAddUpToTheCent) {
    db.exec("DELETE FROM daily; DELETE FROM airday; DELETE FROM acres; DELETE FROM resources;"
            "INSERT INTO resources (incidentid, resourceid, name, agencycode, kindcode) VALUES (1, 1, "
            "'Crew', 'USFS', 'C2');"
            "INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units)"
            " SELECT n, 1, DATE '2004-07-01' + (n % 60), 1, 1234.25, 1 FROM generate_series(1, 10000) n");
    // Without acres the cost per acre is the total cost.
    EXPECT_EQ(measure("Cost Per Acre"),
              "grouping | value | standard | difference\n4.1 | 12342500 | 1 | 12342499\n"
              "(1 rows)\n");
    // Multiplying the average back by the number of rows must give the exact total again, which it
    // would not if the average had been rounded to whole units.
    const ReportQuery r = GetResourceCostSQL(1, true);
    EXPECT_EQ(reportfixture::rowsText("SELECT kind, avgcost, avgcost * 10000 AS total FROM (" + r.sql + ") r",
                                      r.values),
              "kind | avgcost | total\nC2 | 1234.25 | 12342500\n(1 rows)\n");
    // n % 60 spreads the rows from 1 July to 29 August, so the date filter has to be off for the
    // weekly sum to take in all of them.
    ReportDateFilter = false;
    const ReportQuery w = GetWeeklyAgencySQL(1, AssignAll, {});
    EXPECT_EQ(reportfixture::rowsText("SELECT sum(\"Cost\") FROM (" + w.sql + ") w", w.values),
              "sum\n12342500\n(1 rows)\n");
}

// The second engine has no cost rows at all. It must neither appear as an exception nor pull the
// average down.
TEST_F(ReportDb, AverageCostPerCostRowAgainstTheKindsMaximum) {
    // Rows of 100 and 100 and an air-day row of 400 average 200, over the maximum of 150.
    db.exec("DELETE FROM daily; DELETE FROM airday; DELETE FROM resources;"
            "UPDATE l_cost SET maxvalue = 150, standardvalue = 2.7 WHERE item = 'E3';"
            "INSERT INTO resources (incidentid, resourceid, name, kindcode) VALUES (1, 1, 'Engine', 'E3'),"
            " (1, 2, 'Idle Engine', 'E3');"
            "INSERT INTO daily (dailyid, resourceid, dailydate, quantity, unitcost, units) VALUES"
            " (1, 1, '2004-07-12', 1, 100, 1), (2, 1, '2004-07-13', 1, 100, 1);"
            "INSERT INTO airday (airdayid, resourceid, airdate, doltotal) VALUES (1, 1, '2004-07-14', 400)");
    // One row for the engine is expected, not one for each of its cost rows, and unit_cost reads
    // 400 there, not the average.
    const ReportQuery m = GetMaxRateExceptionSQL(1, true);
    EXPECT_EQ(reportfixture::rowsText("SELECT resource_name, unit_cost FROM (" + m.sql + ") m", m.values),
              "resource_name | unit_cost\nEngine | 400\n(1 rows)\n");
    // (100 + 100 + 400) / 3 is 200. Counting the idle engine as a row of zero would give 600 / 4 =
    // 150. The standard keeps its decimals here, unlike in the Accountability statement, where 2.7
    // shows as 2.
    const ReportQuery r = GetResourceCostSQL(1, true);
    EXPECT_EQ(reportfixture::rowsText("SELECT kind, standardcost, avgcost FROM (" + r.sql + ") r", r.values),
              "kind | standardcost | avgcost\nE3 | 2.7000 | 200\n(1 rows)\n");
}
