// The shipped views: each selects on a generated incident, the ones the grids
// edit write an update through to their base tables, and derived columns read
// as the screens expect.
#include "bench/generator/generator.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Runs SQL against one generated database that the whole suite shares, and compares what a view
// returns, or what an update through it leaves behind, with the base tables. Setup fills the
// database once, so edits made by one test stay visible to the others; the editing tests therefore
// look up their own row ids and set the values they check. The two tests that need exact names or
// counts build a second, small database with hand-written rows instead. Results come back as text,
// which is why numbers are compared as strings.
class Views : public ::testing::Test {
protected:
    // googletest calls this once before the first test of the suite, not before each one, so the
    // cost of generating an incident is paid a single time.
    static void SetUpTestSuite() {
        db = new testsupport::TestDatabase;
        generator::Options o;
        o.resources = 40;
        o.persons = 120;
        o.days = 5;
        QString error;
        ASSERT_TRUE(generator::Generate(db->connInfo(), o, nullptr, &error)) << error.toStdString();
    }
    static void TearDownTestSuite() {
        // The static pointer owns the database, so it is released here once, after the last test,
        // and cleared so that it doesn't dangle.
        delete db;
        db = nullptr;
    }
    static testsupport::TestDatabase* db;
};
testsupport::TestDatabase* Views::db = nullptr;

TEST_F(Views, EveryViewSelects) {
    const char* views[] = {
        "qryAgency",           "qrySelectPersonnel",   "qryCrews",          "qryCrewMembers",
        "qryContractsEquip",   "qryContractorEquip",   "qryResources",      "qryContractsCrew",
        "qryEquipMgmt",        "q_dataentry",          "q_all_persons",     "q_all_equipment",
        "q_quickstats_inc",    "q_quickstats_dsp",     "q_quickstats_inc2", "q_quickstats_dsp2",
        "q_quickstats_orders", "q_quickstats_orders2", "q_basic_rpts",      "q_209",
        "q_demob_plan",        "q_mob_demob",          "q_quals",           "q_section"};
    // An empty view passes here because its count reads "0"; only an empty result string fails.
    // The second loop asks for actual rows, and only from a shorter list of views.
    for (const char* v : views) {
        EXPECT_NE(db->scalar(QStringLiteral("select count(*) from (select * from %1) q").arg(v)), "") << v;
    }
    // The ones over rows the incident has are not empty.
    for (const char* v : {"qrySelectPersonnel", "qryCrews", "qryCrewMembers", "qryContractsEquip",
                          "qryContractorEquip", "qryResources", "qryEquipMgmt", "q_dataentry",
                          "q_all_persons", "q_quickstats_inc", "q_quickstats_orders", "q_basic_rpts"})
        EXPECT_NE(db->scalar(QStringLiteral("select count(*) from %1").arg(v)), "0") << v;
}

// Equal counts guard the joins inside the views: a join matching two rows would repeat a person or
// resource and raise the count, while an inner join on an optional row would drop some and lower
// it.
TEST_F(Views, OneRowPerPersonAndPerResource) {
    EXPECT_EQ(db->scalar("select count(*) from qryselectpersonnel"),
              db->scalar("select count(*) from persons"));
    EXPECT_EQ(db->scalar("select count(*) from q_all_persons"), db->scalar("select count(*) from persons"));
    EXPECT_EQ(db->scalar("select count(*) from q_dataentry"), db->scalar("select count(*) from resources"));
    EXPECT_EQ(db->scalar("select count(*) from qryresources"), db->scalar("select count(*) from resources"));
    // Crews are the resources with collection = 1, so the expected count needs that filter where
    // the resource views above take the whole table.
    EXPECT_EQ(db->scalar("select count(*) from qrycrews"),
              db->scalar("select count(*) from resources where collection = 1"));
}

TEST_F(Views, EveryStandardFieldIsAColumnOfTheReportViews) {
    // The query lists the standard fields that have no column in the view, so a failure names
    // them. With none left over, string_agg yields null, which is compared as "". Field names are
    // lower-cased because PostgreSQL folds unquoted column names to lower case in its catalogue.
    for (const char* v : {"q_dataentry", "q_basic_rpts", "q_demob_plan", "q_section", "q_mob_demob", "q_209"})
        EXPECT_EQ(db->scalar(QStringLiteral(
                                 "select string_agg(fieldname, ',') from l_fields f where standard = 1 and "
                                 "not exists (select 1 from information_schema.columns c where "
                                 "c.table_name = '%1' and c.column_name = lower(f.fieldname))")
                                 .arg(v)),
                  "")
            << v;
}

TEST_F(Views, DerivedTextsAndTheirSizes) {
    db->exec("update persons set lastname = 'ABLE', firstname = 'BAKER', ssn = '999999999' where personid = "
             "(select min(personid) from persons)");
    // The update above leaves personid alone, so the same minimum still finds the person just
    // renamed.
    const QString id = db->scalar("select min(personid) from persons");
    const QString rn = db->scalar("select r.requestnumber from persons p join resources r using (resourceid) "
                                  "where p.personid = " +
                                  id);
    // The stored digits 999999999 gain their dashes in the view. Two blanks stand before the
    // bracket and two after it, and the request number comes from the person's resource.
    EXPECT_EQ(db->scalar("select info from qryselectpersonnel where personid = " + id),
              "ABLE, BAKER  (999-99-9999)  " + rn);
    EXPECT_EQ(db->scalar("select lnfn from qryselectpersonnel where personid = " + id), "ABLE, BAKER");
    EXPECT_EQ(db->scalar("select fssn from qrycrewmembers where personid = " + id), "999-99-9999");
    const QString crew = db->scalar("select min(resourceid) from resources where collection = 1");
    EXPECT_EQ(
        db->scalar("select crewinfo from qrycrews where resourceid = " + crew),
        db->scalar(
            "select name || ' ' || requestnumber || '/' || kindcode from resources where resourceid = " +
            crew));
    // The table view reads every column's defined size.
    EXPECT_EQ(
        db->scalar("select domain_name from information_schema.columns where table_name = 'q_dataentry' and "
                   "column_name = 'leadername'"),
        "citext_100");
    EXPECT_EQ(
        db->scalar("select domain_name from information_schema.columns where table_name = 'q_dataentry' and "
                   "column_name = 'incidentname'"),
        "citext_50");
}

TEST_F(Views, PersonQueriesWriteThroughToPersonsAndResources) {
    // The update below also sets columns of the resource, so a person under an 'O' request number
    // is taken rather than a crew member.
    const QString single =
        db->scalar("select min(p.personid) from persons p join resources r using (resourceid) "
                   "where left(r.requestnumber, 1) = 'O'");
    // One update is split over two tables: firstname, ssn, pstatus and rate land on the person,
    // while name, ragencycode and status land on the resource, ragencycode as its agencycode.
    db->exec("update qryselectpersonnel set firstname = 'ZED', ssn = '123456789', name = 'NEW, NAME', "
             "ragencycode = 'BLM', pstatus = 'P', status = 'P', rate = 12.5 where personid = " +
             single);
    // Joining with || gives null if one part is null, so a single value that was not written
    // spoils the whole text. The rate 12.5 reads back as 12.5000, with four decimals.
    EXPECT_EQ(
        db->scalar("select firstname || ssn || pstatus || rate from persons where personid = " + single),
        "ZED123456789P12.5000");
    EXPECT_EQ(db->scalar("select r.name || r.agencycode || r.status from resources r join persons p using "
                         "(resourceid) where p.personid = " +
                         single),
              "NEW, NAMEBLMP");

    const QString member = db->scalar("select max(personid) from qrycrewmembers");
    // Read before the update, to be compared with the name after it.
    const QString crewName = db->scalar("select r.name from resources r join persons p using (resourceid) "
                                        "where p.personid = " +
                                        member);
    // The formatted number is written here: 111-22-3333 must reach persons.ssn without its dashes,
    // as 111223333.
    db->exec("update qrycrewmembers set lastname = 'MEMBER', fssn = '111-22-3333', kindcode = 'CRWB' "
             "where personid = " +
             member);
    EXPECT_EQ(db->scalar("select lastname || ssn || kindcode from persons where personid = " + member),
              "MEMBER111223333CRWB");
    // A member's edit leaves the crew as it was.
    EXPECT_EQ(
        db->scalar("select r.name from resources r join persons p using (resourceid) where p.personid = " +
                   member),
        crewName);
}

TEST_F(Views, ResourceQueryWritesThroughToEquipmentAgreementAndContractor) {
    // A resource with a contractor is needed, since the check below uses inner joins through
    // equipment, agreement and contractor and would find no row without them.
    const QString rid = db->scalar("select min(resourceid) from qryresources where contractorid is not null");
    db->exec("update qryresources set uniqueequipmentname = 'UNIT 77', agreementnum = 'AG-77', "
             "contractorname = 'NORTH RIDGE', requestnumber = 'E-977' where resourceid = " +
             rid);
    EXPECT_EQ(
        db->scalar(
            "select e.uniqueequipmentname || g.agreementnum || c.contractorname || r.requestnumber "
            "from resources r join equipment e on e.equipmentid = r.equipmentid join agreement g on "
            "g.agreementid = r.agreementid join contractor c using (contractorid) where r.resourceid = " +
            rid),
        "UNIT 77AG-77NORTH RIDGEE-977");
}

TEST_F(Views, TableViewEditsReachTheResourceAndStatusReachesItsPersons) {
    const QString crew = db->scalar("select min(resourceid) from resources where collection = 1");
    db->exec("update q_dataentry set remarks = 'moved', status = 'D', lengthofassignment = 14 where "
             "resourceid = " +
             crew);
    EXPECT_EQ(db->scalar("select remarks || status || lengthofassignment from resources where resourceid = " +
                         crew),
              "movedD14");
    EXPECT_EQ(db->scalar("select count(*) from persons where pstatus <> 'D' and resourceid = " + crew), "0");
    // An edit that leaves the status alone leaves the persons' statuses alone.
    db->exec("update persons set pstatus = 'C' where resourceid = " + crew);
    // The persons now hold 'C' while the resource still holds 'D' from the first update. If this
    // edit passed the unchanged status on again, they would turn back to 'D' and be counted below.
    db->exec("update q_dataentry set remarks = 'again' where resourceid = " + crew);
    EXPECT_EQ(db->scalar("select count(*) from persons where pstatus <> 'C' and resourceid = " + crew), "0");
}

// The leader ticked on a resource's roster is the resource's LeaderName, which the crew lists read;
// a name typed on a resource without a leader person stays.
TEST_F(Views, TheRosteredLeaderIsTheResourcesLeaderName) {
    // A separate database gives fixed ids and names, so the leaders of both resources can be
    // compared as one exact text.
    testsupport::TestDatabase small;
    small.exec("insert into resources (incidentid, resourceid, collection, requestnumber, leadername) values "
               "(1, 1, 1, 'C-1', null), (1, 2, 1, 'C-2', 'TYPED, NAME');"
               "insert into persons (personid, resourceid, lastname, firstname, leader) values "
               "(10, 1, 'EAST', 'EVE', 0), (11, 1, 'WEST', 'WADE', 0), (20, 2, 'NORTH', 'NED', 0)");
    // string_agg skips nulls, so a missing leader is turned into '-' to keep its place; resource 1
    // is always on the left and resource 2 on the right.
    const auto leaders = [&small] {
        return small.scalar("select string_agg(coalesce(leadername, '-'), ' | ' order by resourceid) from "
                            "resources");
    };
    EXPECT_EQ(leaders(), "- | TYPED, NAME");
    // The steps build on each other, so their order matters. Moving person 12 to resource 2 clears
    // resource 1 and replaces the typed name there with "SOUTH, SAL"; deleting that person then
    // leaves "- | -", as the typed name does not come back. The last step edits a person who is no
    // leader and must change nothing.
    const struct {
        const char* change;
        const char* leaders;
    } steps[] = {
        {"update persons set leader = 1 where personid = 10", "EAST, EVE | TYPED, NAME"},
        {"update persons set firstname = 'EVA' where personid = 10", "EAST, EVA | TYPED, NAME"},
        {"update persons set leader = 0 where personid = 10; update persons set leader = 1 where personid = "
         "11",
         "WEST, WADE | TYPED, NAME"},
        {"update persons set leader = 0 where personid = 11", "- | TYPED, NAME"},
        {"insert into persons (personid, resourceid, lastname, firstname, leader) values "
         "(12, 1, 'SOUTH', 'SAL', 1)",
         "SOUTH, SAL | TYPED, NAME"},
        {"update persons set resourceid = 2 where personid = 12", "- | SOUTH, SAL"},
        {"delete from persons where personid = 12", "- | -"},
        {"update persons set remarks = 'x' where personid = 20", "- | -"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        small.exec(step.change);
        EXPECT_EQ(leaders(), step.leaders);
    }
    // The check-in table view shows the same name.
    small.exec("update persons set leader = 1 where personid = 20");
    EXPECT_EQ(small.scalar("select leadername from q_dataentry where resourceid = 2"), "NORTH, NED");
    EXPECT_EQ(small.scalar("select leadername from qrycrews where resourceid = 2"), "NORTH, NED");
}

TEST_F(Views, QuickStatsCountCommittedResourcesByGroup) {
    testsupport::TestDatabase small;
    // Resources 2 and 3 are components of resource 1 through parentid. Resource 3 alone has status
    // 'F', and the kind 'PU' is entered in quickstats.
    small.exec(
        "insert into resources (incidentid, resourceid, kindcode, status, parentid, requestnumber) values "
        "(1, 1, 'ES3', 'C', -1, 'E-1'), (1, 2, 'ENG3', 'C', 1, 'E-1.1'), (1, 3, 'ENG3', 'F', 1, 'E-1.2'), "
        "(1, 4, 'HC2', 'S', 0, 'C-1'), (2, 5, 'DOZ2', 'C', 0, 'E-2'), (2, 6, 'PU', 'C', 0, 'E-3'), "
        "(2, 7, 'DOZ1', 'C', 0, 'E-4');"
        "insert into quickstats values ('PU')");
    // DOZ2 and DOZ1 fall together as D=2, and ES3 is counted apart from the engines as ES=1. Of
    // the two ENG3 rows only the one with status 'C' counts, giving E=1, while HC2 counts with
    // status 'S'.
    EXPECT_EQ(
        small.scalar(
            "select string_agg(kindcode || '=' || numpers, ' ' order by kindcode) from q_quickstats_inc"),
        "D=2 E=1 ES=1 HC2=1 PU=1");
    // This view gives 2 for the same two ENG3 rows, so the one with status 'F' is included here.
    EXPECT_EQ(small.scalar("select numpers from q_quickstats_dsp where kindcode = 'E'"), "2");
    EXPECT_EQ(small.scalar("select string_agg(kindcode, ' ' order by kindcode) from q_quickstats_inc2 where "
                           "incidentid = 2"),
              "D PU");
    // Orders: components are not orders.
    EXPECT_EQ(small.scalar("select sum(countofresourceid) from q_quickstats_orders"), "5");
    // Resource 1 is itself an order although it has components: with parentid -1 it counts, while
    // its two children do not, which also gives the 7 - 2 = 5 above.
    EXPECT_EQ(small.scalar("select countofresourceid from q_quickstats_orders2 where incidentid = 1 and "
                           "description = 'ES'"),
              "1");
}

} // namespace
