// The report rules without a window: statements of definitions, list splitting, the
// request-number rewrite, the standard report queries and formulas, the table print's
// statement and the paper layout of columns.

#include "tovan/frame/globals.h"
#include "tovan/reports/checkout.h"
#include "tovan/reports/customoutput.h"
#include "tovan/reports/customreports.h"
#include "tovan/reports/standardquery.h"

#include <gtest/gtest.h>

using namespace tovan;

TEST(CustomReportRules, StatementOfADefinition) {
    struct Case {
        CustomReportDefinition def;
        const char* statement;
    };
    CustomReportDefinition regular;
    regular.reportType = QStringLiteral("R");
    regular.fields = QStringLiteral("Name, KindDesc");
    CustomReportDefinition filtered = regular;
    filtered.select = QStringLiteral("status = 'C'");
    filtered.sort = QStringLiteral("Name, RequestNumber");
    CustomReportDefinition advanced;
    advanced.reportType = QStringLiteral("A");
    advanced.sqlStmt = QStringLiteral("select 1");
    CustomReportDefinition noType = advanced;
    noType.reportType.clear();
    CustomReportDefinition lower = advanced;
    lower.reportType = QStringLiteral("r"); // only "R" is regular
    const Case cases[] = {
        {regular, "select Name, KindDesc from q_basic_rpts"},
        {filtered, "select Name, KindDesc from q_basic_rpts where status = 'C' order by Name, RequestNumber"},
        {advanced, "select 1"},
        {noType, "select 1"},
        {lower, "select 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportStatement(c.def).toStdString(), c.statement);
    EXPECT_EQ(DesignerStatement({"Name", "Name"}, "status = 'C'", {"Name"}).toStdString(),
              "select Name, Name from q_basic_rpts  where status = 'C' order by Name");
    EXPECT_EQ(DesignerStatement({}, {}, {}).toStdString(), "select  from q_basic_rpts ");
    EXPECT_EQ(RunSpacing(0), 1.0f);
    EXPECT_EQ(RunSpacing(1.5f), 1.5f);
    EXPECT_EQ(RunSpacing(3), 1.0f);
}

TEST(CustomReportRules, ListsSplitAtCommaAndBlank) {
    struct Case {
        const char* list;
        QStringList items;
    };
    const Case cases[] = {
        {"Name, KindDesc, Status", {"Name", "KindDesc", "Status"}},
        {"Name", {"Name"}},
        {"", {}},
        {"Name, ", {"Name"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitList(QString::fromLatin1(c.list)), c.items) << c.list;
    EXPECT_EQ(JoinList({"A", "B"}), "A, B");
}

TEST(CustomReportRules, OrderByRequestNumberBecomesTheRequestNumberOrder) {
    const QString order = QString::fromLatin1(kRequestNumberSort);
    struct Case {
        QString sql;
        QString rewritten;
    };
    const Case cases[] = {
        {"select * from q_basic_rpts", "select * from q_basic_rpts"},
        {"select requestnumber from q_basic_rpts order by name",
         "select requestnumber from q_basic_rpts order by name"},
        {"select * from t order by " + order, "select * from t order by " + order},
        {"select * from t order by requestnumber, name", "select * from t order by " + order + ", name"},
        {"select * from t Order By RequestNumber, requestNumber",
         "select * from t Order By " + order + ", requestNumber"},
        {"select requestnumber from t where requestnumber > 'A' ORDER BY kind, RequestNumber desc",
         "select requestnumber from t where requestnumber > 'A' ORDER BY kind, " + order + " desc"},
        // A letter that grows when upper-cased, in front of the order.
        {QStringLiteral("select * from t where name = 'Strau\u00DF' order by requestnumber"),
         QStringLiteral("select * from t where name = 'Strau\u00DF' order by ") + order},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RewriteRequestNumberOrder(c.sql).toStdString(), c.rewritten.toStdString());
}

namespace {

StandardChoices incident(int report) {
    StandardChoices c;
    c.family = ReportFamily::Incident;
    c.report = report;
    c.status = kIncidentDefaultStatus;
    c.multInc = QStringLiteral("one");
    return c;
}

StandardChoices separate7(StandardChoices c) {
    c.multInc = QStringLiteral("separate");
    c.incidentId = 7;
    c.selectorText = QStringLiteral("Bear Ridge ");
    return c;
}

} // namespace

TEST(StandardReportQueries, ComposedFromTheChoices) {
    const QString rn =
        QStringLiteral("LEFT(requestnumber,1) ASC, dbo.f_SortRequestNumber(requestnumber) ASC");
    StandardChoices aircraft = incident(IncAircraft);
    aircraft.status = 3;
    aircraft.sort = QStringList{"Kind", "RequestNumber"};
    StandardChoices section = separate7(incident(IncSection));
    section.sort = QStringList{"AgencyCode"};
    StandardChoices dspAircraft;
    dspAircraft.family = ReportFamily::Dispatch;
    dspAircraft.report = DspAircraft;
    dspAircraft.status = kDispatchDefaultStatus;
    dspAircraft.multInc = QStringLiteral("separate");
    dspAircraft.includeComponents = false;
    StandardChoices cumulative = separate7(dspAircraft);
    cumulative.report = DspCumulative;
    StandardChoices checkout = incident(IncCheckout);
    checkout.status = 6;
    checkout.sort = QStringList{"Name"};
    checkout.subtotals = true;
    StandardChoices emptySelector = separate7(incident(IncQualifications));
    emptySelector.selectorText = QStringLiteral("   ");
    StandardChoices twice = incident(IncCrew);
    twice.multInc = QStringLiteral("separate");
    twice.includeComponents = true;
    twice.sort = QStringList{"Name", "Name"};
    StandardChoices mob = separate7(incident(IncMobDemob));
    mob.mobDemob = 2;
    StandardChoices demob = incident(IncDemobPlan);
    demob.multInc = QStringLiteral("separate");
    demob.status = 6;
    demob.includeComponents = true;
    demob.sort = QStringList{"Kind"};

    struct Case {
        const char* name;
        StandardChoices choices;
        QString query;
    };
    const Case cases[] = {
        {"209 list, one incident", incident(Inc209), "select * from q_209 order by incidentid"},
        {"qualifications, incident 7", separate7(incident(IncQualifications)),
         "select * from q_quals where incidentid = 7 order by incidentid, kinddesc, name"},
        {"blank selector", emptySelector, "select * from q_quals order by kinddesc, name"},
        {"section, incident 7", section,
         "select * from q_section where (parentid <= 0) and incidentid = 7 order by incidentid, description "
         ",AgencyCode"},
        {"aircraft, not demobed, Kind then RequestNumber", aircraft,
         "select * from q_basic_rpts where RequestCat = 'A' and (status = 'C' or status = 'P' or status = "
         "'F' or "
         "status = 'S') and (parentid <= 0) order by incidentid, KindDesc ," +
             rn},
        {"dispatch aircraft ignores the components box", dspAircraft,
         "select * from q_basic_rpts where RequestCat = 'A' and (status = 'C' or status = 'P' or status = "
         "'F' or "
         "status = 'S')"},
        {"cumulative, incident 7", cumulative,
         "select * from q_basic_rpts where incidentid = 7 order by incidentid"},
        {"checkout keeps its status and sorts", checkout,
         "select * from q_basic_rpts where (status = 'C' or status = 'P' or status = 'S') order by "
         "incidentid, Name"},
        {"a field twice", twice,
         "select * from q_basic_rpts where RequestCat = 'C' and (status = 'C' or status = "
         "'P' or status = 'S') order by Name,Name"},
        {"mob/demob by date, incident 7", mob,
         "select * from q_mob_demob where incidentid = 7 order by incidentid, DemobDate, name "},
        {"demob planning by Kind, no incident order", demob,
         "select * from q_demob_plan where 1=1 order by KindDesc "},
    };
    for (const Case& c : cases) {
        const ComposedReport r = ComposeStandardReport(c.choices);
        EXPECT_FALSE(r.refused) << c.name;
        EXPECT_EQ(r.query.toStdString(), c.query.toStdString()) << c.name;
    }
    EXPECT_EQ(ComposeStandardReport(mob).file, "mob_demob_by_date.rpt");
    EXPECT_EQ(ComposeStandardReport(mob).title, "Mobilization/Demobilization Report");
    EXPECT_EQ(ComposeStandardReport(mob).orientation, 1);
    EXPECT_EQ(*ComposeStandardReport(demob).sortField, "{demob_plan.KindDesc}");
    EXPECT_TRUE(ComposeStandardReport(checkout).checkout);
    EXPECT_FALSE(ComposeStandardReport(checkout).groupField) << "the checkout form takes no subtotals";
}

TEST(StandardReportQueries, SubtotalsAndDemobPlanningSorts) {
    StandardChoices crew = incident(IncCrew);
    crew.subtotals = true;
    EXPECT_FALSE(ComposeStandardReport(crew).groupField) << "ticked with no sort: the template's own text";
    crew.sort = QStringList{"Kind"};
    EXPECT_EQ(*ComposeStandardReport(crew).groupField, "{q_basic_rpts.KindDesc}");
    crew.subtotals = false;
    EXPECT_EQ(*ComposeStandardReport(crew).groupField, "");

    struct Case {
        const char* first;
        bool refused;
    };
    const Case cases[] = {
        {"Name", false},        {"AgencyCode", false}, {"ContractorName", true}, {"contractorname", true},
        {"AgreementNum", true}, {"SectionDesc", true}, {"Name desc", true},      {"Name;drop", true},
    };
    for (const Case& c : cases) {
        StandardChoices demob = incident(IncDemobPlan);
        demob.subtotals = true;
        demob.sort = QStringList{QString::fromLatin1(c.first), "Name"};
        const ComposedReport r = ComposeStandardReport(demob);
        EXPECT_EQ(r.refused, c.refused) << c.first;
        if (!c.refused) {
            EXPECT_EQ(*r.sortField, QStringLiteral("{demob_plan.%1}").arg(QLatin1String(c.first)));
            EXPECT_EQ(*r.groupField, QStringLiteral("{demob_plan.%1}").arg(QLatin1String(c.first)));
        }
    }
}

TEST(TablePrintRules, TitleAndStatementForBothGrids) {
    ResetCheckinState();
    for (int i = 1; i <= 7; ++i)
        gTableViewColumns[i] = QStringLiteral("Col%1").arg(i);
    gCheckinSettings.mult_inc = QStringLiteral("separate");
    TablePrint p;
    const QVariantList values{QStringLiteral("O'H%")};
    ASSERT_TRUE(BuildTablePrint(true, "select * from q_dataentry where (Name LIKE ? ESCAPE '') order by name",
                                values, "Bear Ridge", "OR-DEF-007", &p));
    EXPECT_EQ(p.title, "Tovan Table Print for Bear Ridge OR-DEF-007");
    EXPECT_EQ(p.sql.toStdString(),
              "select Col1 AS \"Col1\",Col2 AS \"Col2\",Col3 AS \"Col3\",Col4 AS \"Col4\",Col5 AS "
              "\"Col5\",Col6 AS \"Col6\",Col7 AS \"Col7\" from q_dataentry where (Name LIKE ? "
              "ESCAPE '') order by name");
    EXPECT_EQ(p.values, values);
    ASSERT_TRUE(BuildTablePrint(false, "select * from q_all_persons", {}, "  ", "", &p));
    EXPECT_EQ(p.title, "Tovan Table Print ");
    EXPECT_EQ(p.sql, "select  FullName AS \"Person\", RequestNumber, Name, KindDesc from q_all_persons");
    gCheckinSettings.mult_inc = QStringLiteral("one");
    ASSERT_TRUE(BuildTablePrint(false, "select * from q_all_persons", {}, "Bear Ridge", "X", &p));
    EXPECT_EQ(p.title, "Tovan Table Print ");
    // A source without " from ", or a column that is no plain name, is no table print.
    EXPECT_FALSE(BuildTablePrint(false, "q_all_persons", {}, "", "", &p));
    gTableViewColumns[3] = QStringLiteral("Name\" from x; --");
    EXPECT_FALSE(BuildTablePrint(true, "select * from q_dataentry", {}, "", "", &p));
    ResetCheckinState();
}

TEST(CustomLayoutRules, CatalogueSpellingsWidthsAndThePageEdge) {
    FieldCatalogue catalogue;
    catalogue.add(QStringLiteral("CheckinDate"), 12);
    catalogue.add(QStringLiteral("Name"), 40);
    catalogue.add(QStringLiteral("Remarks"), 100);
    EXPECT_EQ(catalogue.spelling("checkindate"), "CheckinDate");
    EXPECT_EQ(catalogue.spelling("count"), "count");
    EXPECT_EQ(catalogue.size("NAME"), 40);
    EXPECT_EQ(catalogue.size("count"), 10);

    const double unit = 100;
    CustomLayout l = LayOutColumns({"checkindate", "count"}, catalogue, unit);
    EXPECT_EQ(l.headers, QStringList({"CheckinDate", "count"}));
    EXPECT_EQ(l.widths, (std::vector<int>{1200, 1000}));
    EXPECT_FALSE(l.landscape);
    EXPECT_TRUE(l.leftOutFrom.isEmpty());
    // Wider than portrait: landscape; the column that would start past the edge is left out.
    l = LayOutColumns({"name", "remarks", "checkindate"}, catalogue, unit);
    EXPECT_TRUE(l.landscape);
    EXPECT_EQ(l.widths, (std::vector<int>{4000, 10000, 400}));
    EXPECT_TRUE(l.leftOutFrom.isEmpty());
    l = LayOutColumns({"remarks", "remarks", "name", "checkindate"}, catalogue, unit);
    EXPECT_EQ(l.widths, (std::vector<int>{10000, 4400}));
    EXPECT_EQ(l.leftOutFrom, "Name");
    l = LayOutColumns({"name", "name", "name"}, catalogue, unit);
    EXPECT_EQ(l.widths, (std::vector<int>{4000, 4000, 4000}));
    EXPECT_TRUE(l.landscape);
    l = LayOutColumns({"remarks", "name"}, catalogue, unit);
    EXPECT_EQ(l.widths, (std::vector<int>{10000, 4000}));
    EXPECT_EQ(PrintFilePath("/tmp/x.txt"), "/tmp/x.txt");
    EXPECT_TRUE(PrintFilePath("x.txt").endsWith("/x.txt"));
    EXPECT_NE(PrintFilePath("x.txt"), "x.txt");
}
