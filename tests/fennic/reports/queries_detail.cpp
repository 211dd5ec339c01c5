// Weekly detail and cumulative cost detail on the report fixture.
#include "fennic/reports/queries/reportqueries.h"
#include "tests/fennic/reports/buildergolden.h"
#include "tests/fennic/reports/reportfixture.h"

using namespace fennic;
using reportfixture::BuilderCase;
using reportfixture::ReportDb;

namespace {

using DetailBuilder = ReportQuery (*)(int, int, const QStringList&, bool);
using DetailHomeUnitBuilder = ReportQuery (*)(int, int, const QStringList&, bool, bool);
using DetailUnderutilizedBuilder = ReportQuery (*)(int, bool);

// One family of detail reports: the name prefix and its nine builders. Seven of them share the
// signature DetailBuilder. The home unit builder takes one more flag and the underutilized builder
// takes neither an option nor a list, so those two need adapters of their own in the golden test.
struct DetailFamily {
    const char* prefix;
    DetailBuilder accounting, agency, contAgency, division;
    DetailHomeUnitBuilder homeUnit;
    DetailBuilder incident, accrual, section;
    DetailUnderutilizedBuilder underutilized;
};

// The initialisers are positional and must follow the field order of DetailFamily. Seven fields
// have the same pointer type, so two swapped builders would still compile and would then run under
// each other's case name.
const DetailFamily kDetailFamilies[] = {
    {"GetWeeklyDetail", GetWeeklyDetailAccountingSQL, GetWeeklyDetailAgencySQL, GetWeeklyDetailContAgencySQL,
     GetWeeklyDetailDivisionSQL, GetWeeklyDetailHomeUnitSQL, GetWeeklyDetailIncidentSQL,
     GetWeeklyDetailAccrualSQL, GetWeeklyDetailSectionSQL, GetWeeklyDetailUnderutilizedSQL},
    {"GetCumulative", GetCumulativeAccountingSQL, GetCumulativeAgencySQL, GetCumulativeContAgencySQL,
     GetCumulativeDivisionSQL, GetCumulativeHomeUnitSQL, GetCumulativeIncidentSQL, GetCumulativeAccrualSQL,
     GetCumulativeSectionSQL, GetCumulativeUnderutilizedSQL},
};

// Builds the case for a builder of the common signature. The name is put together from its parts,
// so "GetCumulative" and "Agency" give "GetCumulativeAgencySQL". The lambda copies the function
// pointer, fixes the first argument at 1 and ignores the last flag, which only the home unit
// builders take. The closing true stands in the cases whose lambda passes leaveOut on.
BuilderCase detailCase(const char* prefix, const char* category, DetailBuilder f, const QStringList& list) {
    return {QString::fromLatin1(prefix) + QString::fromLatin1(category) + QStringLiteral("SQL"),
            [f](int o, const QStringList& l, bool leaveOut, bool) { return f(1, o, l, leaveOut); }, list,
            true};
}

// Rows of the plain and of the O/H report, entire range.
int detailRows(DetailBuilder f, bool leaveOut) {
    // This is a program-wide setting, so it has to be off before the builder runs. It is not put
    // back afterwards.
    ReportDateFilter = false;
    const ReportQuery q = f(1, AssignAll, {}, leaveOut);
    // The text has a header line, one line per row and a count line, so 14 rows make 16 line ends
    // and the result is 14. A failed statement has no count line; a one-line error text gives -1,
    // which matches none of the expected counts.
    return reportfixture::rowsText(q.sql, q.values).count(QLatin1Char('\n')) - 2;
}

} // namespace

TEST_F(ReportDb, DetailBuildersMatchTheirGoldenFiles) {
    for (const DetailFamily& f : kDetailFamilies) {
        std::vector<BuilderCase> cases = {
            detailCase(f.prefix, "Accounting", f.accounting, reportfixture::accountingList()),
            detailCase(f.prefix, "Agency", f.agency, reportfixture::agencyList()),
            detailCase(f.prefix, "ContAgency", f.contAgency, reportfixture::agencyList()),
            detailCase(f.prefix, "Division", f.division, reportfixture::divisionList()),
            detailCase(f.prefix, "Incident", f.incident, reportfixture::kindLikeList()),
            detailCase(f.prefix, "Accrual", f.accrual, reportfixture::accrualList()),
            detailCase(f.prefix, "Section", f.section, reportfixture::sectionList()),
        };
        // The lambda captures a copy of the pointer, not the loop's reference to the family.
        DetailHomeUnitBuilder homeUnit = f.homeUnit;
        cases.push_back({QString::fromLatin1(f.prefix) + QStringLiteral("HomeUnitSQL"),
                         [homeUnit](int o, const QStringList& l, bool leaveOut, bool local) {
                             return homeUnit(1, o, l, leaveOut, local);
                         },
                         reportfixture::homeUnitList(), true, true});
        // The adapter drops the option and the list, which this builder does not take, so the case
        // carries an empty list and varies only leaveOut.
        DetailUnderutilizedBuilder underutilized = f.underutilized;
        cases.push_back({QString::fromLatin1(f.prefix) + QStringLiteral("UnderutilizedSQL"),
                         [underutilized](int, const QStringList&, bool leaveOut, bool) {
                             return underutilized(1, leaveOut);
                         },
                         {},
                         true});
        for (const BuilderCase& c : cases)
            reportfixture::expectBuilderGolden(c);
    }
}

TEST_F(ReportDb, PlainAndOverheadDetailsShareEveryCostRowOnce) {
    // Incident 1 has 19 cost rows and one resource without any; the kind without kind-like group
    // (the helicopter) and the one whose group is unknown (supply) are plain.
    for (const DetailFamily& f : kDetailFamilies) {
        SCOPED_TRACE(f.prefix);
        // With leaveOut true the builder gives the plain report, with false the O/H report. 14 and
        // 6 make 20, which is the 19 cost rows plus one line for the resource without costs.
        EXPECT_EQ(detailRows(f.agency, true), 14);
        EXPECT_EQ(detailRows(f.agency, false), 6);
    }

    // Without overhead groups everybody is plain and the O/H report is empty, not a failure.
    db.exec("UPDATE l_kindgrouprpt SET groupcode = 'XX' WHERE groupcode IN ('OS', 'OD')");
    for (const DetailFamily& f : kDetailFamilies) {
        SCOPED_TRACE(f.prefix);
        // The 6 rows of the O/H report have moved to the plain one, so the sum of 20 is unchanged.
        EXPECT_EQ(detailRows(f.agency, true), 20);
        // The text is compared here instead of a row count, because the count line proves that the
        // statement ran. A failure would read "FAILED: " and have no such line.
        const ReportQuery q = f.agency(1, AssignAll, {}, false);
        EXPECT_TRUE(reportfixture::rowsText(q.sql, q.values).endsWith("\n(0 rows)\n"));
    }
    const ReportQuery kindCost = GetKindCostSQL(1, false);
    EXPECT_FALSE(kindCost.isEmpty());
}

TEST_F(ReportDb, ADetailBuilderFailsWhenTheOverheadGroupsCannotBeRead) {
    // With the table renamed, reading the groups fails inside the builder. The failure shows as an
    // empty query, and both values of the last flag are tried because either report needs the
    // groups.
    db.exec("ALTER TABLE l_kindgrouprpt RENAME TO l_kindgrouprpt_gone");
    EXPECT_TRUE(GetCumulativeAgencySQL(1, AssignAll, {}, true).isEmpty());
    EXPECT_TRUE(GetWeeklyDetailIncidentSQL(1, AssignAll, {}, false).isEmpty());
    EXPECT_TRUE(GetKindCostSQL(1, true).isEmpty());
}
