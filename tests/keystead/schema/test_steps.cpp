// The statements of the 4.26 update one by one: their order and names, and what each
// does with the objects and rows it meets.

#include "keystead/schema/mod426.h"
#include "platform/ado/connection.h"
#include "tests/support/oldversions.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

using keystead::mod426::updateSteps;

// Runs steps first..last (1-based) on the database; answers the first step that
// failed, 0 when all ran. `error` receives its message.
int runSteps(const testsupport::TestDatabase& db, int first, int last, QString* error = nullptr) {
    // The connection is opened at each call, and the steps of one call share it; nothing here
    // opens a transaction around them.
    const ado::ConnectionPtr cn = ado::Connection::create();
    if (!cn->Open(db.adoConnectionString())) {
        if (error) *error = cn->Errors().Description();
        // -1 is neither a step number nor 0, so a database that cannot be opened passes for no
        // failed step and for no success.
        return -1;
    }
    for (int i = first; i <= last; ++i) {
        // Steps count from 1 and the list from 0, so step 40 reads entry 39. A first step of 0
        // becomes a huge index and at() throws; a first step past the last runs nothing and
        // answers 0.
        if (!cn->Execute(updateSteps().at(static_cast<size_t>(i - 1)).sql)) {
            if (error) *error = cn->Errors().Description();
            return i;
        }
    }
    return 0;
}

// Finds the 1-based number of the first step with exactly this name, letter case included. An
// unknown name gives 0, which runSteps turns into an out-of-range exception, so a renamed step
// cannot pass unnoticed.
int stepNumber(const QString& name) {
    const auto& steps = updateSteps();
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].name == name) return static_cast<int>(i) + 1;
    return 0;
}

} // namespace

TEST(UpdateSteps, TwoHundredSixStepsInTheirOrder) {
    const auto& steps = updateSteps();
    // Fatal if wrong, because the lines below read fixed positions up to entry 205.
    ASSERT_EQ(steps.size(), 206u);
    struct Named {
        int step;
        const char* name;
    };
    // The first and last of each numbered group are pinned. The first name of a group bears no
    // number, so a suffix is the distance from it: Sendra_Import_Adds15 is step 9 + 15 = 24, and
    // Sendra_Inserts177 is step 25 + 177 = 202, which makes 178 inserts.
    const Named names[] = {
        {1, "Update NextNumber Table"}, {2, "Sync NextNumber"},      {3, "f_getObligation"},
        {4, "f_getObligation1"},        {5, "KindCodes_JetPort"},    {8, "KindCodes_JetPort3"},
        {9, "Sendra_Import_Adds"},      {10, "Sendra_Import_Adds1"}, {24, "Sendra_Import_Adds15"},
        {25, "Sendra_Inserts"},         {26, "Sendra_Inserts1"},     {202, "Sendra_Inserts177"},
        {203, "usp_createdaily"},       {204, "usp_createdaily1"},   {205, "usp_dalvotodaily"},
        {206, "usp_dalvotodaily1"},
    };
    for (const Named& n : names)
        EXPECT_EQ(steps.at(static_cast<size_t>(n.step - 1)).name, QString::fromLatin1(n.name)) << n.step;
    // The description rows go in in their order, one a statement.
    EXPECT_TRUE(steps.at(24).sql.contains("'Dozer, Type 1','DOZ1'"));
    // Entry 39 is step 40, the 16th description row, which the failing-statement test of the
    // schema update refuses by this very text. Moving the row changes the count of 15 expected
    // there.
    EXPECT_TRUE(steps.at(39).sql.contains("'Engine Company - Type 2 (FIRESCOPE)','ES2'"));
    EXPECT_TRUE(steps.at(114).sql.contains("'Strike Team, Tractor-Plow,  Type Any','TPSU'"));
    EXPECT_TRUE(steps.at(201).sql.contains("'Helicopter, Type 4 Standard','HEL4'"));
    // Every create begins its own statement; a drop never shares it.
    for (int s : {4, 14, 16, 18, 204, 206})
        EXPECT_TRUE(steps.at(static_cast<size_t>(s - 1)).sql.contains("CREATE")) << s;
    // Each of these steps stands right before its create in the list above. The search heeds
    // letter case, so it sees the keyword in capitals only.
    for (int s : {3, 13, 15, 17, 203, 205})
        EXPECT_FALSE(steps.at(static_cast<size_t>(s - 1)).sql.contains("CREATE")) << s;
}

TEST(UpdateSteps, ImportColumnsAreAddedOnceAndTheLinksCleared) {
    testsupport::TestDatabase db;
    oldversions::shape(db, "4.21");
    // Later steps are reached by their distance from this one, so the import steps must stay next
    // to each other.
    const int add = stepNumber("Sendra_Import_Adds");
    // Rows already there hold nothing in the new columns until the links are cleared.
    ASSERT_EQ(runSteps(db, add, add), 0);
    // Both resources of the suite's database read null after the first step alone: the new columns
    // were not filled for rows already there.
    EXPECT_EQ(db.scalar("select count(*) from resources where importresid is null and catid is null"), "2");
    db.exec("insert into resources (resourceid, incidentid) values (3, 1)");
    // A row inserted without naming the column gets 0, so the default is in force before the links
    // of the older rows are cleared.
    EXPECT_EQ(db.scalar("select importresid from resources where resourceid = 3"), "0");
    ASSERT_EQ(runSteps(db, add + 1, add + 3), 0);
    EXPECT_EQ(db.scalar("select string_agg(importresid::text, ',' order by resourceid) from resources"),
              "0,0,0");
    // Clearing touches the links only; the category stays null in all three rows.
    EXPECT_EQ(db.scalar("select count(*) from resources where catid is null"), "3");
    EXPECT_EQ(db.scalar("select importincid from incidents"), "0");

    // Present already: not added again, but the links go back to 0 at every run.
    db.exec("update resources set importresid = 25 where resourceid = 1");
    // PostgreSQL gives a column added again a new attnum and never reuses that of a dropped one.
    // The same number after the second run therefore proves that the column stayed in place.
    const QString before = db.scalar("select attnum from pg_attribute where attrelid = 'resources'::regclass "
                                     "and attname = 'importresid'");
    ASSERT_EQ(runSteps(db, add, add + 3), 0);
    EXPECT_EQ(db.scalar("select string_agg(importresid::text, ',' order by resourceid) from resources"),
              "0,0,0");
    EXPECT_EQ(db.scalar("select attnum from pg_attribute where attrelid = 'resources'::regclass "
                        "and attname = 'importresid'"),
              before);
}

TEST(UpdateSteps, CategoryIsNotLookedForWhenTheResourceLinkIsThere) {
    testsupport::TestDatabase db;
    oldversions::shape(db, "4.21");
    // Only the link column is put in by hand. The category is still missing after the steps, so a
    // half-made table with just this column is not completed.
    db.exec("alter table resources add column importresid bigint default 0");
    const int add = stepNumber("Sendra_Import_Adds");
    ASSERT_EQ(runSteps(db, add, add + 1), 0);
    EXPECT_EQ(db.scalar("select count(*) from information_schema.columns where table_name = 'resources' "
                        "and column_name = 'catid'"),
              "0");
}

TEST(UpdateSteps, StagingAndDescriptionTablesComeBackEmptyOrFull) {
    // This database is not shaped to an old version, so the tables are there already and the steps
    // must replace them, leftovers included.
    testsupport::TestDatabase db;
    db.exec("insert into importincident (importincid) values (1); insert into importresources (importresid) "
            "values (1), (2); delete from l_sendradesc where kindcode = 'VNTR';"
            "insert into l_sendradesc values ('Something Else', 'MISC')");
    ASSERT_EQ(runSteps(db, stepNumber("Sendra_Import_Adds4"), stepNumber("Sendra_Import_Adds9")), 0);
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(
        db.scalar("select (select count(*) from importincident) + (select count(*) from importresources) + "
                  "(select count(*) from l_sendradesc)"),
        "0");
    ASSERT_EQ(runSteps(db, stepNumber("Sendra_Inserts"), stepNumber("Sendra_Inserts177")), 0);
    // One row for each of the steps 25 to 202. The foreign MISC row would make it 179 had the
    // table not been made anew.
    EXPECT_EQ(db.scalar("select count(*) from l_sendradesc"), "178");
    // Ten descriptions share this code, so kindcode is no unique key of the table.
    EXPECT_EQ(db.scalar("select count(*) from l_sendradesc where kindcode = 'VNTR'"), "10");
}

TEST(UpdateSteps, ReferenceRowsAreAddedOnlyWhereMissing) {
    testsupport::TestDatabase db;
    oldversions::shape(db, "4.21");
    // A HEL4 rate of group 3 in another area, a different HEL4 kind and H4 code; no WAT3.
    db.exec("insert into l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost) values "
            "(9001, 'HEL4', 2, 3, 2, 77);"
            "insert into l_kind (kindcode, kinddesc, dailyformid) values ('HEL4', 'Little helicopter', 3);"
            "insert into l_209 (\"209code\", \"209desc\", standard) values ('H4', 'Heli 4', 0);"
            "delete from l_kind where kindcode = 'WAT3'");
    // The counter is kept as text because it is joined into the query below. Table names are
    // compared in lower case, so their spelling in the counter table does not matter.
    const QString keyBefore =
        db.scalar("select maxnumber from nextnumber where lower(tablename) = 'l_rates'");
    ASSERT_EQ(runSteps(db, stepNumber("KindCodes_JetPort"), stepNumber("KindCodes_JetPort3")), 0);
    ASSERT_EQ(runSteps(db, stepNumber("Sendra_Import_Adds10"), stepNumber("Sendra_Import_Adds15")), 0);
    // Group 3 gets no new rate although its only one is in area 2: a rate counts as present by
    // kind and group, whatever its area. It sorts last because its key 9001 is above the new ones,
    // and concat shows its missing comment as nothing.
    EXPECT_EQ(
        db.scalar("select string_agg(concat(rategroupid, ':', areaid, ':', comment), ',' order by ratesid) "
                  "from l_rates where kindcode = 'HEL4'"),
        "4:1:Daily Rate,6:1:Daily Rate,2:1:Daily Rate,3:2:");
    // The new rates take their keys from the key counter, in the order 4, 6, 2.
    EXPECT_EQ(
        db.scalar("select count(*) from l_rates where kindcode = 'HEL4' and ratesid > " + keyBefore +
                  " and ratesid <= (select maxnumber from nextnumber where lower(tablename) = 'l_rates')"),
        "3");
    EXPECT_NE(db.scalar("select maxnumber from nextnumber where lower(tablename) = 'l_rates'"), keyBefore);
    // The kind and the code put in above keep their own texts; a row is never overwritten to match
    // the shipped one.
    EXPECT_EQ(db.scalar("select kinddesc || '/' || dailyformid from l_kind where kindcode = 'HEL4'"),
              "Little helicopter/3");
    EXPECT_EQ(db.scalar("select \"209desc\" from l_209 where \"209code\" = 'H4'"), "Heli 4");
    // The kind deleted above is not put back by these steps.
    EXPECT_EQ(db.scalar("select count(*) from l_kind where kindcode = 'WAT3'"), "0");
    EXPECT_EQ(
        db.scalar("select string_agg(kindcode || '=' || \"209code\", ',' order by kindcode) from l_kind "
                  "where kindcode in ('LP', 'HCMI')"),
        "HCMI=O,LP=O");
}

TEST(UpdateSteps, DropsRefuseObjectsOfTheNameThatAreNoTables) {
    struct Case {
        const char* setup;
        const char* step;
        const char* message;
    };
    // Each setup puts another sort of object under the name: a table for a function, a view and a
    // sequence for tables.
    const Case cases[] = {
        {"drop function f_getobligation(integer); create table f_getobligation (i int)", "f_getObligation",
         "f_getobligation"},
        {"drop table importincident; create view importincident as select 1 as importincid",
         "Sendra_Import_Adds4", "importincident"},
        {"drop table l_sendradesc; create sequence l_sendradesc", "Sendra_Import_Adds8", "l_sendradesc"},
    };
    for (const Case& c : cases) {
        // A new database for each case, since the setup drops objects that other cases need.
        testsupport::TestDatabase db;
        db.exec(QString::fromLatin1(c.setup));
        const int step = stepNumber(QString::fromLatin1(c.step));
        QString error;
        // The expected answer is the step's own number, so a failed connection, which gives -1,
        // does not pass as a refusal.
        EXPECT_EQ(runSteps(db, step, step, &error), step) << c.step;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << error.toStdString();
    }
    // Without an object of the name the drops do nothing; they can run again and again.
    testsupport::TestDatabase db;
    db.exec("drop function f_getobligation(integer); drop function usp_createdaily(integer, integer)");
    EXPECT_EQ(runSteps(db, stepNumber("f_getObligation"), stepNumber("f_getObligation")), 0);
    EXPECT_EQ(runSteps(db, stepNumber("usp_createdaily"), stepNumber("usp_createdaily")), 0);
    // The second full run meets everything the first one made, so each step must bear its own
    // result.
    EXPECT_EQ(runSteps(db, 1, 206), 0);
    EXPECT_EQ(runSteps(db, 1, 206), 0);
}
