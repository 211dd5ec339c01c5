// Weekly summaries on the report fixture.
#include "fennic/reports/queries/reportqueries.h"
#include "tests/fennic/reports/buildergolden.h"
#include "tests/fennic/reports/reportfixture.h"

using namespace fennic;
using reportfixture::BuilderCase;
using reportfixture::ReportDb;

// Runs 27 builders: nine groupings, each with a single, a Multi and a People version. Seven
// groupings fit the shared helpers one and multi; home unit and underutilized have other
// parameters and are added below with their own lambdas.
TEST_F(ReportDb, WeeklyBuildersMatchTheirGoldenFiles) {
    // Each name is typed by hand next to its function and nothing ties the two together, so a
    // copied line needs both halves changed. The People builders go through one, just like the
    // single builders, while the Multi builders go through multi.
    std::vector<BuilderCase> cases = {
        reportfixture::one("GetWeeklyAccountingSQL", GetWeeklyAccountingSQL, reportfixture::accountingList()),
        reportfixture::multi("GetWeeklyMultiAccountingSQL", GetWeeklyMultiAccountingSQL,
                             reportfixture::accountingList()),
        reportfixture::one("GetWeeklyPeopleAccountingSQL", GetWeeklyPeopleAccountingSQL,
                           reportfixture::accountingList()),
        reportfixture::one("GetWeeklyAgencySQL", GetWeeklyAgencySQL, reportfixture::agencyList()),
        reportfixture::multi("GetWeeklyMultiAgencySQL", GetWeeklyMultiAgencySQL, reportfixture::agencyList()),
        reportfixture::one("GetWeeklyPeopleAgencySQL", GetWeeklyPeopleAgencySQL, reportfixture::agencyList()),
        reportfixture::one("GetWeeklyContAgencySQL", GetWeeklyContAgencySQL, reportfixture::agencyList()),
        reportfixture::multi("GetWeeklyMultiContAgencySQL", GetWeeklyMultiContAgencySQL,
                             reportfixture::agencyList()),
        reportfixture::one("GetWeeklyPeopleContAgencySQL", GetWeeklyPeopleContAgencySQL,
                           reportfixture::agencyList()),
        reportfixture::one("GetWeeklyDivisionSQL", GetWeeklyDivisionSQL, reportfixture::divisionList()),
        reportfixture::multi("GetWeeklyMultiDivisionSQL", GetWeeklyMultiDivisionSQL,
                             reportfixture::divisionList()),
        reportfixture::one("GetWeeklyPeopleDivisionSQL", GetWeeklyPeopleDivisionSQL,
                           reportfixture::divisionList()),
        reportfixture::one("GetWeeklyIncidentSQL", GetWeeklyIncidentSQL, reportfixture::kindLikeList()),
        reportfixture::multi("GetWeeklyMultiIncidentSQL", GetWeeklyMultiIncidentSQL,
                             reportfixture::kindLikeList()),
        reportfixture::one("GetWeeklyPeopleIncidentSQL", GetWeeklyPeopleIncidentSQL,
                           reportfixture::kindLikeList()),
        reportfixture::one("GetWeeklyAccrualSQL", GetWeeklyAccrualSQL, reportfixture::accrualList()),
        reportfixture::multi("GetWeeklyMultiAccrualSQL", GetWeeklyMultiAccrualSQL,
                             reportfixture::accrualList()),
        reportfixture::one("GetWeeklyPeopleAccrualSQL", GetWeeklyPeopleAccrualSQL,
                           reportfixture::accrualList()),
        reportfixture::one("GetWeeklySectionSQL", GetWeeklySectionSQL, reportfixture::sectionList()),
        reportfixture::multi("GetWeeklyMultiSectionSQL", GetWeeklyMultiSectionSQL,
                             reportfixture::sectionList()),
        reportfixture::one("GetWeeklyPeopleSectionSQL", GetWeeklyPeopleSectionSQL,
                           reportfixture::sectionList()),
    };
    // The home unit builders take the extra flag local, so the lambda passes it on, drops leaveOut
    // and fixes the first argument at 1. The closing false and true say the same: this case does
    // not use leaveOut but does use local.
    cases.push_back(
        {QStringLiteral("GetWeeklyHomeUnitSQL"),
         [](int o, const QStringList& l, bool, bool local) { return GetWeeklyHomeUnitSQL(1, o, l, local); },
         reportfixture::homeUnitList(), false, true});
    // The Multi version has no leading number, so only the option, the list and local are passed.
    cases.push_back(
        {QStringLiteral("GetWeeklyMultiHomeUnitSQL"),
         [](int o, const QStringList& l, bool, bool local) { return GetWeeklyMultiHomeUnitSQL(o, l, local); },
         reportfixture::homeUnitList(), false, true});
    // Same shape as the single version, with the first argument again fixed at 1.
    cases.push_back({QStringLiteral("GetWeeklyPeopleHomeUnitSQL"),
                     [](int o, const QStringList& l, bool, bool local) {
                         return GetWeeklyPeopleHomeUnitSQL(1, o, l, local);
                     },
                     reportfixture::homeUnitList(), false, true});
    // The builder takes neither option nor list, so the lambda ignores all its parameters. The
    // initialiser stops after the function, which leaves the list and both flags at their
    // defaults.
    cases.push_back({QStringLiteral("GetWeeklyUnderutilizedSQL"),
                     [](int, const QStringList&, bool, bool) { return GetWeeklyUnderutilizedSQL(1); }});
    // This builder takes no argument at all, so there is nothing to vary and one result to
    // compare.
    cases.push_back({QStringLiteral("GetWeeklyMultiUnderutilizedSQL"),
                     [](int, const QStringList&, bool, bool) { return GetWeeklyMultiUnderutilizedSQL(); }});
    cases.push_back({QStringLiteral("GetWeeklyPeopleUnderutilizedSQL"),
                     [](int, const QStringList&, bool, bool) { return GetWeeklyPeopleUnderutilizedSQL(1); }});
    // The cases do not depend on each other. A failed check inside the helper ends at most that
    // helper call, so the remaining builders are still compared.
    for (const BuilderCase& c : cases)
        reportfixture::expectBuilderGolden(c);
}
