// Daily summaries and the kind-group lookups on the report fixture.
#include "fennic/reports/queries/reportqueries.h"
#include "tests/fennic/reports/buildergolden.h"
#include "tests/fennic/reports/reportfixture.h"

using namespace fennic;
using reportfixture::BuilderCase;
using reportfixture::ReportDb;

// Each grouping comes as a plain, a Multi and a People builder, and the three share one assignment
// list, so they are tried on the same choices.
TEST_F(ReportDb, DailyBuildersMatchTheirGoldenFiles) {
    // A vector and not an array, because the builders that do not fit the one and multi helpers
    // are appended below.
    std::vector<BuilderCase> cases = {
        reportfixture::one("GetDailyAccountingSQL", GetDailyAccountingSQL, reportfixture::accountingList()),
        reportfixture::multi("GetDailyMultiAccountingSQL", GetDailyMultiAccountingSQL,
                             reportfixture::accountingList()),
        reportfixture::one("GetDailyPeopleAccountingSQL", GetDailyPeopleAccountingSQL,
                           reportfixture::accountingList()),
        reportfixture::one("GetDailyAgencySQL", GetDailyAgencySQL, reportfixture::agencyList()),
        reportfixture::multi("GetDailyMultiAgencySQL", GetDailyMultiAgencySQL, reportfixture::agencyList()),
        reportfixture::one("GetDailyPeopleAgencySQL", GetDailyPeopleAgencySQL, reportfixture::agencyList()),
        reportfixture::one("GetDailyContAgencySQL", GetDailyContAgencySQL, reportfixture::agencyList()),
        reportfixture::multi("GetDailyMultiContAgencySQL", GetDailyMultiContAgencySQL,
                             reportfixture::agencyList()),
        reportfixture::one("GetDailyPeopleContAgencySQL", GetDailyPeopleContAgencySQL,
                           reportfixture::agencyList()),
        reportfixture::one("GetDailyDivisionSQL", GetDailyDivisionSQL, reportfixture::divisionList()),
        reportfixture::multi("GetDailyMultiDivisionSQL", GetDailyMultiDivisionSQL,
                             reportfixture::divisionList()),
        reportfixture::one("GetDailyPeopleDivisionSQL", GetDailyPeopleDivisionSQL,
                           reportfixture::divisionList()),
        reportfixture::one("GetDailyIncidentSQL", GetDailyIncidentSQL, reportfixture::kindLikeList()),
        reportfixture::multi("GetDailyMultiIncidentSQL", GetDailyMultiIncidentSQL,
                             reportfixture::kindLikeList()),
        reportfixture::one("GetDailyPeopleIncidentSQL", GetDailyPeopleIncidentSQL,
                           reportfixture::kindLikeList()),
        reportfixture::one("GetDailyAccrualSQL", GetDailyAccrualSQL, reportfixture::accrualList()),
        reportfixture::multi("GetDailyMultiAccrualSQL", GetDailyMultiAccrualSQL,
                             reportfixture::accrualList()),
        reportfixture::one("GetDailyPeopleAccrualSQL", GetDailyPeopleAccrualSQL,
                           reportfixture::accrualList()),
        reportfixture::one("GetDailySectionSQL", GetDailySectionSQL, reportfixture::sectionList()),
        reportfixture::multi("GetDailyMultiSectionSQL", GetDailyMultiSectionSQL,
                             reportfixture::sectionList()),
        reportfixture::one("GetDailyPeopleSectionSQL", GetDailyPeopleSectionSQL,
                           reportfixture::sectionList()),
    };
    // The home unit builders take a further flag, local, which arrives as the fourth argument of
    // the call; the second flag of the case is set for it.
    cases.push_back(
        {QStringLiteral("GetDailyHomeUnitSQL"),
         [](int o, const QStringList& l, bool, bool local) { return GetDailyHomeUnitSQL(1, o, l, local); },
         reportfixture::homeUnitList(), false, true});
    // The Multi builder takes no incident, so only the option, the list and the flag are passed
    // on.
    cases.push_back(
        {QStringLiteral("GetDailyMultiHomeUnitSQL"),
         [](int o, const QStringList& l, bool, bool local) { return GetDailyMultiHomeUnitSQL(o, l, local); },
         reportfixture::homeUnitList(), false, true});
    cases.push_back({QStringLiteral("GetDailyPeopleHomeUnitSQL"),
                     [](int o, const QStringList& l, bool, bool local) {
                         return GetDailyPeopleHomeUnitSQL(1, o, l, local);
                     },
                     reportfixture::homeUnitList(), false, true});
    // The Underutilized builders know no assignment options, so their calls ignore every argument
    // and the rest of the case is left at its defaults.
    cases.push_back({QStringLiteral("GetDailyUnderutilizedSQL"),
                     [](int, const QStringList&, bool, bool) { return GetDailyUnderutilizedSQL(1); }});
    cases.push_back({QStringLiteral("GetDailyMultiUnderutilizedSQL"),
                     [](int, const QStringList&, bool, bool) { return GetDailyMultiUnderutilizedSQL(); }});
    cases.push_back({QStringLiteral("GetDailyPeopleUnderutilizedSQL"),
                     [](int, const QStringList&, bool, bool) { return GetDailyPeopleUnderutilizedSQL(1); }});
    // Run only after the last push_back, so the appended cases are compared as well.
    for (const BuilderCase& c : cases)
        reportfixture::expectBuilderGolden(c);
}

// The fixture starts with two overhead groups, 12 and 13, of which 13 is the direct one. The test
// then adds a group and at last removes them all, so the order of the steps matters.
TEST_F(ReportDb, KindGroupsListEveryOverheadGroupAndItsKinds) {
    EXPECT_EQ(GetOverheadKindLikeIds(), (QList<int>{12, 13}));
    EXPECT_EQ(GetDirectOverheadKindLikeId(), std::optional<int>(13));
    EXPECT_EQ(GetOverheadKindCodes(), (QStringList{"ODS", "OSF"}));

    // A third overhead group is read too, and a kind code with an apostrophe comes back as stored.
    db.exec("INSERT INTO l_kindgrouprpt (kindluid, kindrptgroup, groupcode, kdescription)"
            " VALUES (15, 'KindLike', 'os', 'More Support')");
    // The doubled apostrophe is SQL's way of writing one, so the code stored is O'S. It hangs on
    // group 15, added just before.
    db.exec("INSERT INTO l_kind (kindcode, kinddesc, kindlike) VALUES ('O''S', 'Odd', 15)");
    // The new group was entered as 'os' in small letters and is still found, so the case of the
    // group code must not matter.
    EXPECT_EQ(GetOverheadKindLikeIds(), (QList<int>{12, 13, 15}));
    QStringList codes = GetOverheadKindCodes();
    // Sorted here so that the check does not rest on the order of the rows. The apostrophe sorts
    // before the letters, which puts O'S first.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"O'S", "ODS", "OSF"}));

    // The lists can only come back empty if this also removes the group entered as 'os', so the
    // comparison in the database has to ignore case too.
    db.exec("DELETE FROM l_kindgrouprpt WHERE groupcode IN ('OS', 'OD')");
    // Without overhead groups the lists are empty and the single id has no value; a caller must
    // test the optional before using it.
    EXPECT_TRUE(GetOverheadKindLikeIds().isEmpty());
    EXPECT_FALSE(GetDirectOverheadKindLikeId().has_value());
    EXPECT_TRUE(GetOverheadKindCodes().isEmpty());
}

// The first half checks the cut-off over all agencies, the second takes one agency's engine and
// checks that its daily and air-day rows are not multiplied by each other.
TEST_F(ReportDb, DailySummaryStopsAtTheCutOffAndKeepsEveryCostRowOnce) {
    // "Entire Range" cuts off at today: the row of tomorrow is left out.
    ReportDateFilter = true;
    // Taken from the program's own clock, so the cut-off agrees with what the builders call today.
    ReportEndDate = vb::Today().date();
    ReportQuery q = GetDailyAgencySQL(1, AssignAll, {});
    ado::RecordsetPtr rs = OpenRecordset(
        "SELECT count(*), sum(\"Cost\"), max(\"ResDate\") FROM (" + q.sql + ") report", q.values);
    // Must stop the test here, since the lines below read through the pointer; the statement is
    // printed to show what failed.
    ASSERT_NE(rs, nullptr) << q.sql.toStdString();
    // 101: 2 rows, 102: 3 daily and 2 air-day rows, 103: 1, 104: 4, 105: 2, 107: 4.
    EXPECT_EQ(rs->Value(0).toInt(), 18);
    // The third column is the latest date. 15 July as the maximum shows that today itself is kept
    // and only later days are dropped.
    EXPECT_EQ(rs->Value(2).toDate(), QDate(2004, 7, 15));
    CloseRecordset(rs);

    // The engine's rows: three daily rows of 100 and two air-day rows of 500, no pairing.
    q = GetDailyAgencySQL(1, AssignListed, {"BL'M"});
    // The agency code holds an apostrophe, so this also shows that a listed value reaches the
    // database unharmed. 3 * 100 + 2 * 500 gives the 1300.
    EXPECT_EQ(reportfixture::rowsText("SELECT count(*), sum(\"Cost\") FROM (" + q.sql + ") report", q.values),
              "count | sum\n5 | 1300\n(1 rows)\n");
    ReportDateFilter = false;
}

// The engine has five cost rows, and the two selections below must divide them without overlap:
// four without a code and one with.
TEST_F(ReportDb, AccountingCodesAreTheCostRowsOwn) {
    // The engine's daily rows carry accounting id 0 or none, its air-day rows 5 ("Crew's") and none.
    ReportDateFilter = true;
    ReportEndDate = vb::Today().date();
    // Narrowed to the engine by its description, so that other resources without a code do not get
    // into the expected text.
    auto dates = [](const ReportQuery& q) {
        return reportfixture::rowsText("SELECT \"ResDate\", \"Cost\", \"Code\" FROM (" + q.sql +
                                           ") report WHERE \"Description\" = 'Type 3 Engine'",
                                       q.values);
    };
    // An id of 0 and a missing id both count as blank and show an empty code. The air-day row of
    // 10 July is absent because it has a code of its own, although it belongs to the same
    // resource.
    EXPECT_EQ(dates(GetDailyAccountingSQL(1, AssignBlank, {})), "ResDate | Cost | Code\n"
                                                                "2004-07-11 00:00:00 | 500 | \n"
                                                                "2004-07-12 00:00:00 | 100 | \n"
                                                                "2004-07-13 00:00:00 | 100 | \n"
                                                                "2004-07-14 00:00:00 | 100 | \n"
                                                                "(4 rows)\n");
    // Only the row that carries the code comes back, not the engine's other four, so the code is
    // matched on the cost row and not on the resource.
    EXPECT_EQ(dates(GetDailyAccountingSQL(1, AssignListed, {"Crew's"})),
              "ResDate | Cost | Code\n2004-07-10 00:00:00 | 500 | Crew's\n(1 rows)\n");
    ReportDateFilter = false;
}

// Most checks compare the statement texts, which shows that an option adds no condition whatever
// rows the fixture holds.
TEST_F(ReportDb, AssignmentOptionsBeyondTheListAddNothingAndAnEmptyListKeepsNothing) {
    ReportDateFilter = false;
    // 7 is no known option. Both calls get the same list, so equal texts mean that the number
    // falls through to the same statement as AssignAll.
    EXPECT_EQ(GetWeeklyAgencySQL(1, 7, {"USFS"}).sql, GetWeeklyAgencySQL(1, AssignAll, {"USFS"}).sql);
    // Incident and Section have no blank or entered codes.
    EXPECT_EQ(GetWeeklySectionSQL(1, AssignBlank, {}).sql, GetWeeklySectionSQL(1, AssignAll, {}).sql);
    // Entered codes are tried on the cumulative builder and blank ones on the weekly, each against
    // AssignAll with the same remaining arguments.
    EXPECT_EQ(GetCumulativeIncidentSQL(1, AssignEntered, {}, true).sql,
              GetCumulativeIncidentSQL(1, AssignAll, {}, true).sql);
    // Listed with nothing in the list means no assignment was chosen, so the statement must still
    // run and give no rows, not fall back to all of them.
    const ReportQuery q = GetWeeklyAgencySQL(1, AssignListed, {});
    EXPECT_TRUE(reportfixture::rowsText(q.sql, q.values).endsWith("\n(0 rows)\n"));
    // A list value is one bound value, whatever it holds.
    const ReportQuery odd = GetWeeklyAgencySQL(1, AssignListed, {"x') OR ('1'='1"});
    // The one list entry adds one bound value beside one other. Pasted into the text instead, its
    // quote would close the literal and the OR would let rows through, so the count and the empty
    // result are both checked.
    EXPECT_EQ(odd.values.size(), 2);
    EXPECT_TRUE(reportfixture::rowsText(odd.sql, odd.values).endsWith("\n(0 rows)\n"));
}
