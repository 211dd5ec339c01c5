// The 4.26 schema update as the console runs it: the version rules, the failures it
// reports and what a lifted database holds afterwards.

#include "keystead/clsdbutils.h"
#include "keystead/schema/clsupdatedb.h"
#include "tests/support/oldversions.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

const QString kServer = QStringLiteral("(local)");

struct Outcome {
    bool result;
    int number;
    QString text;
};

// The error number and text belong to the object and change with its next call, so they are copied
// right after this one.
Outcome update(keystead::clsUpdateDb& u, const testsupport::TestDatabase& db) {
    const bool ok = u.ExecuteUpdate(kServer, db.name());
    return {ok, u.GetErrorCode().toInt(), u.GetErrorDescription().toString()};
}

// Tells whether the statements ran by a table that step 18 creates. This holds only for a database
// shaped to an old version first, as a new one has the table from the start.
bool lifted(const testsupport::TestDatabase& db) {
    return db.scalar("select count(*) from pg_class where relname = 'l_sendradesc'") == "1";
}

} // namespace

TEST(SchemaUpdate, VersionsDecideWhetherTheStatementsRun) {
    struct Case {
        const char* version;
        bool result;
        int number;
        const char* text;
        bool runs;
    };
    // The statements run from 4.21 up to but not including 4.26. 4.9 counts as later than 4.26, as
    // a decimal number would, and not as part 9 before part 26. Both 4.1.9 and 5.01.00 have two
    // points, yet the first is answered as too old and the second as a type mismatch. A true
    // result alone does not mean that anything ran: 4.26 and 4.9 give it too.
    const Case cases[] = {
        {"4.2", false, 999999, "Version 4.2 is prior to 4.21", false},
        {"4.1.9", false, 999999, "Version 4.1.9 is prior to 4.21", false},
        {"4.21", true, 0, "", true},
        {"4.25", true, 0, "", true},
        {"4.26", true, 0, "", false},
        {"4.9", true, 0, "", false},
        {"5.01.00", false, 13, "Type mismatch", false},
        {"4.21a", false, 13, "Type mismatch", false},
    };
    // One object serves all cases, so an error left over from the case before would show: 4.21
    // must report 0 right after 4.1.9 reported 999999.
    keystead::clsUpdateDb u;
    for (const Case& c : cases) {
        testsupport::TestDatabase db;
        oldversions::shape(db, QString::fromLatin1(c.version));
        const Outcome o = update(u, db);
        EXPECT_EQ(o.result, c.result) << c.version << ": " << o.text.toStdString();
        EXPECT_EQ(o.number, c.number) << c.version;
        EXPECT_EQ(o.text, QString::fromLatin1(c.text)) << c.version;
        EXPECT_EQ(lifted(db), c.runs) << c.version;
        // This value is the work of the first statement. With the table of step 18 above and the
        // procedure of step 204 below, it probes the start, the middle and the end of the list.
        EXPECT_EQ(db.scalar("select fieldname from nextnumber where lower(tablename) = 'l_cost'"),
                  c.runs ? "CostId" : "L_COSTID")
            << c.version;
        EXPECT_EQ(oldversions::routineComment(db, "usp_createdaily"), c.runs ? "new" : "old") << c.version;
    }
}

TEST(SchemaUpdate, ALiftedDatabaseHoldsWhatANewOneShips) {
    // Never updated: it is the measure for the lifted one.
    testsupport::TestDatabase fresh;
    testsupport::TestDatabase db;
    oldversions::shape(db, "4.23");
    keystead::clsUpdateDb u;
    const Outcome o = update(u, db);
    ASSERT_TRUE(o.result) << o.text.toStdString();
    // Compares the whole text at once, so an object, row or column order that differs in either
    // database fails here.
    EXPECT_EQ(oldversions::updateObjects(db), oldversions::updateObjects(fresh));
    // Every column of resources and incidents stands where a new database has it (the
    // import inserts whole rows by position): the added columns last, the import's
    // resource id before its category. Rows already there hold 0 in the id columns and
    // nothing in the category.
    EXPECT_EQ(
        db.scalar("select string_agg(attname, ',' order by attnum desc) from (select attname, attnum from "
                  "pg_attribute where attrelid = 'resources'::regclass and attnum > 0 and not attisdropped "
                  "order by attnum desc limit 2) a"),
        "catid,importresid");
    // Dropped columns keep their entry in pg_attribute and must be left out. The numbers
    // themselves may have gaps after shaping, so only the order is compared.
    EXPECT_EQ(
        db.scalar("select attname from pg_attribute where attrelid = 'incidents'::regclass and attnum > 0 "
                  "and not attisdropped order by attnum desc limit 1"),
        "importincid");
    // concat_ws skips nulls, so the missing category is written as a dash to be seen: a row with
    // link 0 and no category reads 0/-.
    EXPECT_EQ(db.scalar("select string_agg(concat_ws('/', importresid, coalesce(catid, '-')), ',' order by "
                        "resourceid) from resources"),
              "0/-,0/-");
    EXPECT_EQ(db.scalar("select importincid from incidents"), "0");
    EXPECT_EQ(db.scalar("select state from l_jetport where code = 'JAN'"), "TN");
    // The version row is left as it was; the lift is recorded beside it.
    EXPECT_EQ(db.scalar("select version from version where module = 'Database'"), "4.23");
    EXPECT_EQ(db.scalar("select version from version where module = 'Update426'"), "4.26");
    // The installed procedures work for the suite's programs.
    EXPECT_EQ(db.scalar("select count(*) from usp_dalvotodaily()"), "1");
}

TEST(SchemaUpdate, ALiftedDatabaseKeepsItsImportLinksAtLaterCalls) {
    testsupport::TestDatabase db;
    oldversions::shape(db, "4.21");
    keystead::clsUpdateDb u;
    ASSERT_TRUE(update(u, db).result);
    // Marks just what a second run would undo: the steps set the links back to 0 and make the
    // staging table anew, empty.
    db.exec(
        "update resources set importresid = 25 where resourceid = 1; update incidents set importincid = 7;"
        "insert into importincident (importincid, incidentname) values (7, 'Old Fire')");
    // The version row alone would let the statements run again, since a lift leaves it as it was.
    // The marks below survive only if this call answers true without running them.
    EXPECT_TRUE(update(u, db).result);
    EXPECT_EQ(db.scalar("select importresid from resources where resourceid = 1"), "25");
    EXPECT_EQ(db.scalar("select importincid from incidents"), "7");
    EXPECT_EQ(db.scalar("select count(*) from importincident"), "1");
}

TEST(SchemaUpdate, AFailingStatementLeavesTheEarlierOnesInEffect) {
    testsupport::TestDatabase db;
    // The refusing trigger cannot be set on l_sendradesc beforehand, because the update drops and
    // creates that table and a trigger goes with its table. An event trigger therefore sets it as
    // soon as the new table exists, before the first row goes in.
    oldversions::shape(db, "4.22");
    // The 16th description row (step 40) is refused once the table is created anew.
    db.exec(R"SQL(
CREATE FUNCTION t_refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.sendradesc = 'Engine Company - Type 2 (FIRESCOPE)' THEN
        RAISE EXCEPTION 'row refused for the test';
    END IF;
    RETURN NEW;
END $$;
CREATE FUNCTION t_arm_refusal() RETURNS event_trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() c WHERE c.object_identity = 'public.l_sendradesc') THEN
        CREATE TRIGGER t_refuse BEFORE INSERT ON l_sendradesc FOR EACH ROW EXECUTE FUNCTION t_refuse_row();
    END IF;
END $$;
CREATE EVENT TRIGGER t_arm ON ddl_command_end WHEN TAG IN ('CREATE TABLE') EXECUTE FUNCTION t_arm_refusal();
)SQL");
    keystead::clsUpdateDb u;
    const Outcome o = update(u, db);
    EXPECT_FALSE(o.result);
    EXPECT_NE(o.number, 0);
    EXPECT_TRUE(o.text.contains("row refused for the test")) << o.text.toStdString();
    // Steps 25 to 39 put in 15 rows and stay in effect; step 40 is refused and nothing after it
    // runs.
    EXPECT_EQ(db.scalar("select count(*) from l_sendradesc"), "15");
    EXPECT_EQ(
        db.scalar("select count(*) from pg_class where relname in ('importincident', 'importresources')"),
        "2");
    // The rates of groups 2, 3, 4 and 6, added before the description rows and kept after the
    // failure.
    EXPECT_EQ(db.scalar("select count(*) from l_rates where kindcode = 'HEL4'"), "4");
    EXPECT_EQ(db.scalar("select count(*) from pg_proc where proname = 'f_getobligation'"), "1");
    // The procedures are replaced in steps 203 to 206, behind the failing one, so the old ones are
    // still in place.
    EXPECT_EQ(oldversions::routineComment(db, "usp_createdaily"), "old");
    EXPECT_EQ(oldversions::routineComment(db, "usp_dalvotodaily"), "old");
    // No record of the lift is written after a failure; with one, the next call could take the
    // database for done.
    EXPECT_EQ(db.scalar("select count(*) from version where module = 'Update426'"), "0");

    // Once the fault is gone the next call completes the update.
    db.exec("DROP EVENT TRIGGER t_arm; DROP TRIGGER t_refuse ON l_sendradesc");
    // The event trigger had to go as well, or it would refuse the row again on the table this call
    // creates.
    const Outcome again = update(u, db);
    EXPECT_TRUE(again.result) << again.text.toStdString();
    EXPECT_EQ(again.number, 0);
    // 178 and not 193: the 15 rows of the broken run went with the old table, so a repeated update
    // leaves no duplicates.
    EXPECT_EQ(db.scalar("select count(*) from l_sendradesc"), "178");
    EXPECT_EQ(oldversions::routineComment(db, "usp_createdaily"), "new");
}

TEST(SchemaUpdate, OneObjectUpdatesEveryAttachedDatabaseAfterAFailure) {
    testsupport::TestDatabase first;
    testsupport::TestDatabase second;
    testsupport::TestDatabase third;
    oldversions::shape(first, "4.21");
    // The second statement needs this function, so the update stops right there.
    first.exec("DROP FUNCTION usp_syncnextnumber()");
    oldversions::shape(second, "4.24");
    oldversions::shape(third, "4.25");
    keystead::clsUpdateDb u;
    // Before any call the object reports no error: number 0 and an empty text.
    EXPECT_EQ(u.GetErrorCode().toInt(), 0);
    EXPECT_EQ(u.GetErrorDescription().toString(), "");
    const Outcome o = update(u, first);
    EXPECT_FALSE(o.result);
    EXPECT_NE(o.number, 0);
    EXPECT_TRUE(o.text.contains("usp_syncnextnumber")) << o.text.toStdString();
    // Only the first statement took effect there.
    EXPECT_EQ(first.scalar("select fieldname from nextnumber where lower(tablename) = 'l_cost'"), "CostId");
    EXPECT_FALSE(lifted(first));
    // An empty comment means that the function is not there, so step 4 did not run.
    EXPECT_EQ(oldversions::routineComment(first, "f_getobligation"), "");

    // The same object goes on to the next databases; the failure on the first must leave nothing
    // behind in it.
    EXPECT_TRUE(update(u, second).result);
    EXPECT_EQ(u.GetErrorCode().toInt(), 0);
    EXPECT_TRUE(update(u, third).result);
    EXPECT_TRUE(lifted(second));
    EXPECT_TRUE(lifted(third));
}

TEST(SchemaUpdate, VersionsThatCannotBeRead) {
    struct Case {
        const char* setup;
        int number;
        const char* text;
    };
    // A missing version row gives 99999, with one 9 less than the 999999 of a version that is too
    // old. The empty version fails with number 0 and no text, so a caller must look at the result
    // and not at the error number alone.
    const Case cases[] = {
        {"delete from version where module = 'Database'", 99999, "There were no records returned"},
        // An empty version text is no error of the version reader.
        {"update version set version = '' where module = 'Database'", 0, ""},
        {"update version set version = NULL where module = 'Database'", 94, "Invalid use of Null"},
    };
    keystead::clsUpdateDb u;
    for (const Case& c : cases) {
        testsupport::TestDatabase db;
        db.exec(QString::fromLatin1(c.setup));
        const Outcome o = update(u, db);
        EXPECT_FALSE(o.result) << c.setup;
        EXPECT_EQ(o.number, c.number) << c.setup;
        EXPECT_EQ(o.text, QString::fromLatin1(c.text)) << c.setup;
    }
    // The number for a database that cannot be opened is not pinned, only that there is one and a
    // text with it.
    EXPECT_FALSE(u.ExecuteUpdate(kServer, "no_such_database_here"));
    EXPECT_NE(u.GetErrorCode().toInt(), 0);
    EXPECT_FALSE(u.GetErrorDescription().toString().isEmpty());
}

TEST(DbUtils, VersionOfADatabase) {
    testsupport::TestDatabase db;
    keystead::clsDbUtils utils;
    // The version comes back as the stored text, without being read as a number, though the update
    // answers this same text with a type mismatch.
    EXPECT_EQ(utils.GetDbVersion(kServer, db.name()), "5.01.00");
    EXPECT_EQ(utils.GetErrorCode().toInt(), 0);
    // The types are pinned even when there is no error: the values are never empty variants.
    EXPECT_EQ(utils.GetErrorCode().typeId(), QMetaType::Int);
    EXPECT_EQ(utils.GetErrorDescription().typeId(), QMetaType::QString);
    // A failure is kept until the next call clears it.
    EXPECT_EQ(utils.GetDbVersion(kServer, "no_such_database_here"), "");
    // A failed read returns an empty text, as an empty stored version may, so the error number is
    // what tells the two apart.
    EXPECT_NE(utils.GetErrorCode().toInt(), 0);
    EXPECT_EQ(utils.GetDbVersion(kServer, db.name()), "5.01.00");
    EXPECT_EQ(utils.GetErrorCode().toInt(), 0);
    EXPECT_EQ(utils.GetErrorDescription().toString(), "");
}
