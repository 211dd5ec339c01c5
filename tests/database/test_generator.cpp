// The bench data generator: a small incident satisfies the schema's rules, and
// a second incident beside it takes keys of its own.
#include "bench/generator/generator.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

struct Rule {
    const char* what;
    const char* violations; // counts the rows that break the rule
};

const Rule kRules[] = {
    {"one default accounting code per incident",
     "select count(*) from incidents i where (select count(*) from accountingcodes a where a.incidentid = "
     "i.incidentid and a.incidentdefault = 1) <> 1"},
    {"accounting codes referred to belong to the resource's incident",
     "select count(*) from resources r left join accountingcodes a on a.accountingid = r.accountingid "
     "where a.incidentid is distinct from r.incidentid"},
    {"parent is -1, 0 or a header of the same incident",
     "select count(*) from resources r where r.parentid not in (-1, 0) and not exists (select 1 from "
     "resources h "
     "where h.resourceid = r.parentid and h.parentid = -1 and h.incidentid = r.incidentid)"},
    {"every header has components", "select count(*) from resources h where h.parentid = -1 and not exists "
                                    "(select 1 from resources c where c.parentid = h.resourceid)"},
    {"crews are collections with members", "select count(*) from resources r where r.collection = 1 and "
                                           "(left(r.requestnumber, 1) <> 'C' or not exists "
                                           "(select 1 from persons p where p.resourceid = r.resourceid))"},
    {"request numbers unique per incident", "select count(*) from (select incidentid, requestnumber from "
                                            "resources group by 1, 2 having count(*) > 1) d"},
    {"request numbers readable",
     "select count(*) from resources where get_byte(dbo.f_sortrequestnumber("
     "requestnumber), 0) <> 0 or left(requestnumber, 1) not in ('A', 'C', 'E', 'O')"},
    {"kinds, agencies and statuses exist",
     "select count(*) from resources r where not exists (select 1 from l_kind k where k.kindcode = "
     "r.kindcode) "
     "or not exists (select 1 from l_agency a where a.agencycode = r.agencycode) "
     "or not exists (select 1 from l_status s where s.code = r.status)"},
    {"the check-in reports find every crew and aircraft under its category",
     "select count(*) from resources r where left(r.requestnumber, 1) in ('A', 'C') and not exists "
     "(select 1 from q_basic_rpts q where q.resourceid = r.resourceid and q.requestcat = "
     "left(r.requestnumber, 1))"},
    {"kinds of resources have a daily form",
     "select count(*) from resources r join l_kind k using (kindcode) "
     "where r.parentid <> -1 and coalesce(k.dailyformid, 0) = 0"},
    {"kinds carry the request category of their request numbers",
     "select count(*) from resources r join l_kind k using (kindcode) "
     "where k.requestcat is distinct from left(r.requestnumber, 1)"},
    {"crews are priced per member by the hour",
     "select count(*) from resources r join l_kind k using (kindcode) where r.collection = 1 and "
     "(k.ratetypeid <> (select ratetypeid from l_ratetype where ratetypecode = 'HR') or not exists "
     "(select 1 from l_rates x where x.kindcode = k.kindcode and x.ratetypeid = k.ratetypeid and x.unitcost "
     "> 0))"},
    {"casual hires are paid their area's class rate, but for the negotiated AD-5",
     "select count(*) from persons p left join l_classrates c on c.area = p.area and c.class = p.class "
     "where p.fedcode = 'AD' and (c.classratescode is null or (p.class <> 'AD-5' and c.rate <> p.rate))"},
    {"persons belong to a resource and hold its status",
     "select count(*) from persons p left join resources r using (resourceid) where r.resourceid is null or "
     "p.pstatus <> r.status"},
    {"each crew has one leader, and a leader points at its own crew",
     "select (select count(*) from persons p where coalesce(p.leaderid, 0) <> 0 and (p.leader <> 1 or "
     "p.leaderid <> p.resourceid)) + (select count(*) from resources r where r.collection = 1 and "
     "(select count(*) from persons p where p.leaderid = r.resourceid) <> 1)"},
    {"equipment belongs to its resource and agreement",
     "select count(*) from equipment e join resources r using (resourceid) where r.equipmentid <> "
     "e.equipmentid "
     "or e.agreementid is distinct from r.agreementid"},
    {"agreements belong to contractors of the incident",
     "select count(*) from resources r join agreement a using (agreementid) left join contractor c using "
     "(contractorid) where c.incidentid is distinct from r.incidentid"},
    {"one primary rate line per contracted machine",
     "select count(*) from equipment e where e.agreementid is not null and (select count(*) from "
     "unitofmeasure u "
     "where u.equipmentid = e.equipmentid and u.\"primary\" = 1) <> 1"},
    {"postings lie within the stay of a postable or released resource",
     "select count(*) from personspost pp join persons p using (personid) join resources r using "
     "(resourceid) "
     "where pp.activitydt < r.checkindate or pp.activitydt > coalesce(r.releasedate, localtimestamp) "
     "or pp.activitydt > localtimestamp"},
    {"posted times on quarter hours, hours and amounts agree",
     "select count(*) from personspost where extract(minute from starttime)::int % 15 <> 0 "
     "or extract(minute from stoptime)::int % 15 <> 0 or starttime::date <> '1899-12-30' "
     "or abs(extract(epoch from stoptime - starttime) / 3600 - hours) > 0.001 or amt <> round(rate * "
     "hours::numeric, 4)"},
    {"no two postings of one person overlap", "select count(*) from personspost a join personspost b on "
                                              "a.personid = b.personid and a.activitydt = b.activitydt and "
                                              "a.personspostid < b.personspostid"},
    {"postings carry the person's class and rate",
     "select count(*) from personspost pp join persons p using "
     "(personid) where pp.class <> p.class or pp.rate <> p.rate"},
    {"equipment postings within the stay, on the resource's equipment",
     "select count(*) from contractorpost c join resources r using (resourceid) where c.equipmentid <> "
     "r.equipmentid or c.activitydt < r.checkindate or c.activitydt > coalesce(r.releasedate, "
     "localtimestamp)"},
    {"nothing invoiced",
     "select (select count(*) from personspost where invoiceid <> 0) + (select count(*) from "
     "contractorpost where invoiceid <> 0) + (select count(*) from personsdebit where invoiceid "
     "<> 0)"},
    {"adjustments name the machine's contractor",
     "select count(*) from contractoradjustments j join equipment e using (equipmentid) join agreement a on "
     "a.agreementid = e.agreementid where a.contractorid <> j.contractorid"},
    {"counters lie above every key",
     "select count(*) from (select 'resources' t, max(resourceid) m from resources "
     "union all select 'persons', max(personid) from persons union all select "
     "'personspost', max(personspostid) from personspost union all select "
     "'equipment', max(equipmentid) from equipment) k join nextnumber n on "
     "n.tablename = k.t where n.maxnumber < k.m"},
};

TEST(Generator, SmallIncidentKeepsTheSchemasRules) {
    testsupport::TestDatabase db;
    generator::Options o;
    o.resources = 60;
    o.persons = 250;
    o.days = 8;
    o.seed = 7;
    generator::Result r;
    QString error;
    ASSERT_TRUE(generator::Generate(db.connInfo(), o, &r, &error)) << error.toStdString();
    EXPECT_EQ(db.scalar("select count(*) from resources"), "60");
    EXPECT_EQ(db.scalar("select count(*) from persons"), "250");
    EXPECT_EQ(db.scalar("select count(*) from personspost"), QString::number(r.personsPosts));
    EXPECT_GT(r.personsPosts, 0);
    EXPECT_GT(r.contractorPosts, 0);
    EXPECT_GT(r.debits, 0);
    // Every kind of resource is there.
    for (const char* q :
         {"select count(*) from resources where collection = 1",
          "select count(*) from resources where parentid = -1",
          "select count(*) from resources where parentid > 0",
          "select count(*) from resources where contractedresource = 1 and left(requestnumber, 1) = 'E'",
          "select count(*) from resources where left(requestnumber, 1) = 'A'",
          "select count(*) from resources where left(requestnumber, 1) = 'O'"})
        EXPECT_NE(db.scalar(q), "0") << q;
    for (const Rule& rule : kRules)
        EXPECT_EQ(db.scalar(rule.violations), "0") << rule.what;
    // The daily build prices each hand crew as its kind's standard size of 20, however many
    // members it has: an HC2 costs 20 x 12 hours x 17.50 = 4,200.00 a day until time is posted.
    db.exec("select usp_createdaily(-1, -1)");
    EXPECT_NE(db.scalar("select count(distinct n) from (select count(*) n from persons p join resources r "
                        "using (resourceid) where r.collection = 1 group by r.resourceid) c"),
              "1");
    EXPECT_EQ(
        db.scalar("select string_agg(distinct concat_ws('|', r.kindcode, d.quantity, d.units, d.unitcost, "
                  "round((d.quantity * d.units * d.unitcost)::numeric, 2)), ',') from daily d join "
                  "resources r using (resourceid) where r.collection = 1"),
        "HC1|20|12|25|6000.00,HC2|20|12|17.5|4200.00");

    // A second incident fits beside the first.
    o.seed = 8;
    ASSERT_TRUE(generator::Generate(db.connInfo(), o, &r, &error)) << error.toStdString();
    EXPECT_EQ(db.scalar("select count(*) from incidents"), "2");
    for (const Rule& rule : kRules)
        EXPECT_EQ(db.scalar(rule.violations), "0") << rule.what;
}

// The incident new users are tried on: one crew of 60, names near their
// columns' widths with the marks that break quoting, every cost group.
TEST(Generator, BigCrewLongNamesAndEveryCostGroupKeepTheSchemasRules) {
    testsupport::TestDatabase db;
    generator::Options o;
    o.resources = 80; // four aircraft: one of each kind
    o.persons = 300;
    o.days = 5;
    o.crewSize = 60;
    o.longNames = true;
    o.everyGroup = true;
    QString error;
    ASSERT_TRUE(generator::Generate(db.connInfo(), o, nullptr, &error)) << error.toStdString();
    for (const Rule& rule : kRules)
        EXPECT_EQ(db.scalar(rule.violations), "0") << rule.what;
    EXPECT_EQ(db.scalar("select max(n) from (select count(*) n from persons p join resources r using "
                        "(resourceid) where r.collection = 1 group by r.resourceid) c"),
              "60");
    EXPECT_EQ(db.scalar("select count(distinct k.graphgroup) from resources r join l_kind k using (kindcode) "
                        "join l_kindgrouprpt g on g.kindluid = k.graphgroup where r.parentid <> -1"),
              db.scalar("select count(*) from l_kindgrouprpt where kindrptgroup = 'Graph'"));
    for (const char* q :
         {"select max(length(lastname)) >= 24 from persons", "select max(length(name)) >= 80 from resources",
          "select max(length(contractorname)) = 100 from contractor",
          "select bool_or(lastname like '%''%') from persons",
          "select bool_or(name like '%,%' and name like '%&%') from resources"})
        EXPECT_EQ(db.scalar(q), "t") << q;
}

TEST(Generator, RefusesAnEmptyIncident) {
    testsupport::TestDatabase db;
    generator::Options o;
    o.resources = 0;
    QString error;
    EXPECT_FALSE(generator::Generate(db.connInfo(), o, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(db.scalar("select count(*) from incidents"), "0");
}

} // namespace
