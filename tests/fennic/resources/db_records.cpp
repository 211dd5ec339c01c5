// Resource records: a new resource with its placeholder rows, the cost totals, locking, the copy
// and the delete, and the daily run over all resources.

#include "fennic/frame/basfennic.h"
#include "fennic/resources/clsresource.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"

#include <QMdiArea>
#include <gtest/gtest.h>

namespace {

// Runs clsResource against a PostgreSQL test database and judges it by reading the tables back as
// joined text. SetUp seeds incidents, an accounting code and kinds; fill puts a set of values into
// r, a test adjusts them and calls InsertRecord, and scalar fetches the outcome. Message boxes are
// answered through boxes. The incident cache is shared global state, so it is set and cleared
// around each test. AutoDailyRun builds on this fixture and records the progress and beeps of the
// daily run.
class Records : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        // Incident 1 starts 06/01/2024 with default code 11; incident 2 has no start date.
        db.exec(
            "insert into incidents (incidentid, incidentname, startdate) values (1, 'Fire', '2024-06-01'), "
            "(2, 'Other', NULL);"
            "insert into accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) values "
            "(11, 1, 'P1', 1);"
            "insert into l_kind (kindcode, requestcat, dailyformid) values ('XO', 'O', 2), ('XE', 'E', 1), "
            "('XA', 'A', 3), ('XN', 'E', 0)");
        // Incident 2 is absent here, and that absence is what later yields the "NULL" accounting
        // id and the 01/01/2002 floor of the daily run.
        fennic::IncidentCache() = {{1, QStringLiteral("06/01/2024"), 11}};
    }
    void TearDown() override {
        // The cache outlives the fixture, so an entry left here would reach the next test in this
        // process.
        fennic::IncidentCache().clear();
        FrameDb::TearDown();
    }
    // A resource as the Resources window sets it before an insert.
    void fill(const QString& request, const QString& kind, const QString& agency = QStringLiteral("USFS"),
              qint32 incident = 1) {
        r.setIncident(incident);
        r.setRequestNumber(request);
        r.setName(QStringLiteral("Smith, John "));
        r.setContAgency(QStringLiteral("BLM"));
        r.setAgency(agency);
        r.setUnit(QStringLiteral("CA-KNF"));
        r.setKind(kind);
        r.setCheckInDate(QStringLiteral("06/02/2024 10:30"));
        r.setReleaseDate(QString());
        r.setDescription(QStringLiteral("O'Brien's 50% _crew_"));
        r.setStatus(QStringLiteral("C"));
        r.setContractedResources(0);
    }
    QString counts() {
        return scalar(
            "select (select count(*) from resources) || '/' || (select count(*) from persons) || '/' || "
            "(select count(*) from equipment)");
    }
    testsupport::TestDialogScript boxes;
    fennic::clsResource r;
};

// An O in the request number, as in O-12, sets collection to 0, while a kind of category O alone,
// as in E-4, leaves it at 1; both get one person. Equipment comes with SC-12 and with agency pvt
// on E-6, but not with PVT on C-7.
TEST_F(Records, InsertRecordSetsTheFlagsAndAddsThePlaceholders) {
    struct Case {
        const char* request;
        const char* kind;
        const char* agency;
        const char* flags; // collection/numberpersonnel/person/equipment
    };
    const Case cases[] = {
        {"O-12", "XE", "USFS", "0/1/1/0"}, // O anywhere, whatever the kind's category
        {"E-4", "XO", "USFS", "1/1/1/0"},  // the kind's category O
        {"SC-12", "XE", "USFS", "1/0/0/1"}, {"e-5", "XE", "USFS", "1/0/0/0"},   // lower case counts
        {"E-6", "XE", "pvt", "1/0/0/1"},                                        // private without a C
        {"C-7", "XE", "PVT", "1/0/0/0"},    {"E-8", "ZZZZ", "USFS", "1/0/0/0"}, // kind unknown
    };
    for (const Case& c : cases) {
        fill(QString::fromLatin1(c.request), QString::fromLatin1(c.kind), QString::fromLatin1(c.agency));
        ASSERT_TRUE(r.InsertRecord()) << c.request << " " << r.mclsError.description.toStdString();
        const QString id = QString::number(r.ResourceId());
        EXPECT_EQ(
            scalar("select collection || '/' || numberpersonnel || '/' || (select count(*) from persons p "
                   "where p.resourceid = r.resourceid) || '/' || (select count(*) from equipment e where "
                   "e.resourceid = r.resourceid) from resources r where resourceid = " +
                   id),
            QString::fromLatin1(c.flags))
            << c.request;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Records, InsertRecordWritesTheValuesAsTyped) {
    fill(QStringLiteral(" O-3 "), QStringLiteral("XO"));
    ASSERT_TRUE(r.InsertRecord());
    const QString id = QString::number(r.ResourceId());
    // concat_ws drops a NULL together with its separator, so the nullable dates are turned into
    // the word null to keep the fields in place. The request number comes back trimmed, and the
    // check-in value lands in assigndate while checkindate stays NULL.
    EXPECT_EQ(scalar("select concat_ws('|', incidentid, name, agencycode, homeunitcode, kindcode, "
                     "to_char(assigndate, 'MM/DD/YYYY'), coalesce(releasedate::text, 'null'), requestnumber, "
                     "remarks2, contagencycode, status, contractedresource, withdrawn, govtsuppliesyn, "
                     "accountingid, coalesce(checkindate::text, 'null')) from resources where resourceid = " +
                     id),
              "1|Smith, John|USFS|CA-KNF|XO|06/02/2024|null|O-3|O'Brien's 50% _crew_|BLM|C|0|0|0|11|null");
    // The name splits at the comma into the placeholder person.
    EXPECT_EQ(
        scalar("select concat_ws('|', firstname, lastname, ssn, pstatus, kindcode, agencycode, overheadid = "
               "resourceid, accountingid) from persons where resourceid = " +
               id),
        "John|Smith|999999999|C|XO|USFS|t|11");
    // The getter hands back the date alone, although fill supplied 10:30 with it.
    EXPECT_EQ(r.CheckInDate(), "06/02/2024");

    // No comma: the whole name is the first name. Incident 2 (no start date) is not in the
    // cache: NULL accounting ids throughout.
    fill(QStringLiteral("OS-4"), QStringLiteral("XO"), QStringLiteral("USFS"), 2);
    r.setName(QStringLiteral("  Hotshots  "));
    ASSERT_TRUE(r.InsertRecord());
    const QString second = QString::number(r.ResourceId());
    // Both joins are inner, so the row appears just when OS-4 got a person and an equipment row.
    // The gap between the first two bars shows an empty last name: a NULL would vanish along with
    // its bar.
    EXPECT_EQ(
        scalar(
            "select concat_ws('|', p.firstname, p.lastname, coalesce(p.accountingid::text, 'null'), "
            "coalesce(r.accountingid::text, 'null'), e.uniqueequipmentname, coalesce(e.accountingid::text, "
            "'null'), e.agreementid) from resources r join persons p on p.resourceid = r.resourceid "
            "join equipment e on e.resourceid = r.resourceid where r.resourceid = " +
            second),
        "Hotshots||null|null|Hotshots|null|0");

    // A second AddEquipment for it adds nothing.
    r.AddEquipment(2, r.ResourceId(), QStringLiteral("11"));
    EXPECT_EQ(scalar("select count(*) from equipment where resourceid = " + second), "1");
    EXPECT_EQ(r.GetDefaultAccountingId(1), "11");
    EXPECT_EQ(r.GetDefaultAccountingId(2), "NULL");
}

// Refuses one of the three inserts at a time and expects InsertRecord to undo the ones before it,
// keep the object's old id of 77 and show one error box.
TEST_F(Records, InsertRecordStoresNothingWhenAnyRowFails) {
    struct Case {
        const char* what;
        const char* request;
        const char* table;
    };
    const Case cases[] = {{"resource refused", "O-1", "resources"},
                          {"person refused after the resource", "O-2", "persons"},
                          {"equipment refused after the resource and person", "OS-3", "equipment"}};
    for (const Case& c : cases) {
        // NOT VALID skips the check of rows already there, but PostgreSQL still applies the
        // constraint to new ones, so check (false) refuses an insert into this table.
        db.exec(QStringLiteral("alter table %1 add constraint refused check (false) not valid")
                    .arg(QLatin1String(c.table)));
        fill(QString::fromLatin1(c.request), QStringLiteral("XE"));
        r.setResourceId(77);
        // The answer is queued first because the box appears inside InsertRecord; pending falling
        // to 0 proves that it was shown.
        boxes.answer(forms::Answer::OK);
        EXPECT_FALSE(r.InsertRecord()) << c.what;
        EXPECT_EQ(counts(), "0/0/0") << c.what;
        EXPECT_EQ(r.ResourceId(), 77) << c.what;
        EXPECT_NE(r.mclsError.number, 0) << c.what;
        EXPECT_EQ(boxes.pending(), 0) << c.what << ": the error box";
        // The constraint has to go before the next case, or the persons case would already stop at
        // resources.
        db.exec(QStringLiteral("alter table %1 drop constraint refused").arg(QLatin1String(c.table)));
    }
    // An unreadable date is refused the same way.
    fill(QStringLiteral("E-1"), QStringLiteral("XE"));
    r.setCheckInDate(QStringLiteral("13/45/2024"));
    boxes.answer(forms::Answer::OK);
    EXPECT_FALSE(r.InsertRecord());
    EXPECT_EQ(counts(), "0/0/0");
}

// Ties go to the even neighbour, and the total is rounded, not the rows. For resource 3, 100 -
// 225.5 = -125.5 gives -126. For resource 4, 124.5 + 1 = 125.5 gives 126, where rounding by row
// would have made 124 + 1 = 125.
TEST_F(Records, SumsAreRoundedHalfToEvenAndKeepTheirSign) {
    db.exec("insert into resources (resourceid, incidentid, kindcode) values (1, 1, 'XE'), (2, 1, 'XE'), "
            "(3, 1, 'XE'), (4, 1, 'XA'), (5, 1, 'XA'), (6, 1, 'XE');"
            "insert into daily (dailyid, resourceid, quantity, unitcost, units, locked) values "
            "(1, 1, 1, 2.5, 1, 0), (2, 2, 1, 3.5, 1, 1), (3, 2, 1, 0, 1, 0), (4, 3, 1, 100, 1, 0), "
            "(5, 3, -1, 225.5, 1, 0);"
            "insert into airday (airdayid, resourceid, doltotal) values (1, 4, 124.5), (2, 4, 1), "
            "(3, 5, -300.25)");
    struct Case {
        qint32 resource;
        bool air;
        qint32 sum;
    };
    // Half-up rounding would turn the 2.5 of resource 1 into 3. Resource 2 has its 3.5 in a locked
    // row, which counts too. Resource 6 without rows and the missing resource 99 sum to 0.
    const Case cases[] = {{1, false, 2},   {2, false, 4}, {3, false, -126}, {4, true, 126},
                          {5, true, -300}, {6, false, 0}, {99, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.air ? r.AirDaySum(c.resource) : r.DailySum(c.resource), c.sum) << c.resource;
    EXPECT_EQ(r.DailyForm(QStringLiteral("XE")), "E");
    EXPECT_EQ(r.DailyForm(QStringLiteral("XA")), "A");
    EXPECT_EQ(r.DailyForm(QStringLiteral("XN")), "");
    EXPECT_EQ(r.DailyForm(QStringLiteral("NONE")), "");

    // The result counts the resource's daily rows, not the changed ones: row 3 is unlocked
    // already, yet the answer is 2.
    EXPECT_EQ(r.LockUnlock(2, false), 2);
    EXPECT_EQ(scalar("select string_agg(locked::text, ',' order by dailyid) from daily where resourceid = 2"),
              "0,0");
    EXPECT_EQ(r.LockUnlock(2, true), 2);
    EXPECT_EQ(scalar("select string_agg(locked::text, ',' order by dailyid) from daily where resourceid = 2"),
              "1,1");
    EXPECT_EQ(r.LockUnlock(6, true), 0);
}

// CopyRecord duplicates the resource row and its daily and airday rows as one unit: either the new
// id owns a full set or nothing is added.
TEST_F(Records, CopyRecordCopiesRowsOnlyWithTheResource) {
    db.exec("insert into resources (resourceid, incidentid, requestnumber, name, agencycode, homeunitcode, "
            "kindcode, checkindate, releasedate, remarks, remarks2, status) values "
            "(1, 1, 'E-1', 'Engine', 'USFS', 'CA-KNF', 'XE', '2024-06-02', '2024-06-09', 'r', 'r2', 'C');"
            "insert into daily (dailyid, resourceid, dailydate, quantity) values (1, 1, '2024-06-02', 1), "
            "(2, 1, '2024-06-03', 1), (3, 50, '2024-06-03', 1);"
            "insert into airday (airdayid, resourceid, airdate) values (1, 1, '2024-06-02')");
    ASSERT_TRUE(r.CopyRecord(1)) << r.mclsError.description.toStdString();
    const QString copy = scalar("select max(resourceid) from resources");
    EXPECT_NE(copy, "1");
    // remarks2 and status are filled in the original but come out NULL in the copy, while the
    // request number and both dates carry over.
    EXPECT_EQ(
        scalar("select concat_ws('|', incidentid, requestnumber, name, agencycode, homeunitcode, kindcode, "
               "checkindate::date, releasedate::date, remarks, coalesce(remarks2, 'null'), "
               "coalesce(status, 'null')) from resources where resourceid = " +
               copy),
        "1|E-1|Engine|USFS|CA-KNF|XE|2024-06-02|2024-06-09|r|null|null");
    EXPECT_EQ(scalar("select count(*) || '/' || (select count(*) from airday where resourceid = " + copy +
                     ") from daily where resourceid = " + copy),
              "2/1");

    // Resource 50 has rows but no resource row: nothing is copied.
    const QString before = scalar("select count(*) from daily");
    EXPECT_FALSE(r.CopyRecord(50));
    EXPECT_EQ(scalar("select count(*) from daily"), before);
    EXPECT_EQ(scalar("select count(*) from resources"), "2");

    // A failing row copy takes the resource copy with it.
    db.exec("alter table airday add constraint refused check (false) not valid");
    EXPECT_FALSE(r.CopyRecord(1));
    EXPECT_EQ(scalar("select count(*) from resources"), "2");
    EXPECT_EQ(scalar("select count(*) from daily"), before);

    EXPECT_TRUE(r.DeleteRecord(1));
    EXPECT_FALSE(r.DeleteRecord(1));
    EXPECT_EQ(scalar("select count(*) from daily where resourceid = 1"), "2") << "only the resource row goes";
}

// Records what AutoDaily reports: progress as text with one decimal, so that a whole run compares
// as one string, and the number of beeps.
class AutoDailyRun : public Records {
protected:
    void SetUp() override {
        Records::SetUp();
        feedback.progress = [this](float p) { progress << QString::number(p, 'f', 1); };
        feedback.beep = [this] { ++beeps; };
        r.SetFeedback(feedback);
    }
    // assign, release and incident go into the statement bare, so callers bring their own quotes
    // and can pass NULL; kind and status are quoted here. A parent of -1 makes the row a header.
    void resource(int id, const char* kind, const char* assign, const char* release, const char* status = "C",
                  const char* incident = "1", int parent = 0) {
        db.exec(
            QStringLiteral("insert into resources (resourceid, incidentid, kindcode, agencycode, assigndate, "
                           "releasedate, status, parentid) values (%1, %2, '%3', 'USFS', %4, %5, '%6', %7)")
                .arg(id)
                .arg(QLatin1String(incident), QLatin1String(kind), QLatin1String(assign),
                     QLatin1String(release), QLatin1String(status))
                .arg(parent));
    }
    // Sums up a resource's rows as first day, last day and count, for example
    // 2024-06-10..2024-06-12 3. Without rows min is NULL, which makes the joined text NULL, and
    // coalesce turns that into none.
    QString days(int id, const char* table = "daily", const char* column = "dailydate") {
        return scalar(
            QStringLiteral("select coalesce(min(%2)::date || '..' || max(%2)::date || ' ' || count(*), "
                           "'none') from %1 where resourceid = %3")
                .arg(QLatin1String(table), QLatin1String(column))
                .arg(id));
    }
    fennic::AutoDailyFeedback feedback;
    QStringList progress;
    int beeps = 0;
};

// Rows run from the start to the release date with both ends included, so 10 to 12 June makes 3.
// For status P the release of 21 June is passed over and the rows go on to the incident's end: 20
// to 30 June, 11 rows.
TEST_F(AutoDailyRun, BuildsEveryResourceFromItsStartAndReportsProgress) {
    db.exec("update incidents set enddate = '2024-06-30' where incidentid = 1");
    resource(1, "XE", "'2024-06-10'", "'2024-06-12'");
    resource(2, "XO", "'2024-06-20'", "'2024-06-21'", "P"); // pending: on to the incident's end
    resource(3, "XA", "'2024-06-05'", "'2024-06-06'");
    resource(4, "XN", "'2024-06-05'", "'2024-06-06'"); // no daily form
    resource(5, "XE", "NULL", "'2024-06-06'");         // no start
    resource(6, "XE", "'2024-06-05'", "'2024-06-06'", "C", "1", -1);
    // The header starts with a daily row of its own, so finding none afterwards shows a deletion.
    db.exec("insert into daily (dailyid, resourceid, dailydate) values (900, 6, '2024-06-05');"
            "insert into resources (resourceid, incidentid, kindcode, assigndate, parentid) values "
            "(7, 2, '', '2024-06-01', NULL)");
    r.AutoDaily(0);
    EXPECT_EQ(r.mclsError.number, 0) << r.mclsError.description.toStdString();
    EXPECT_EQ(days(1), "2024-06-10..2024-06-12 3");
    EXPECT_EQ(days(2), "2024-06-20..2024-06-30 11");
    EXPECT_EQ(days(3, "airday", "airdate"), "2024-06-05..2024-06-06 2");
    EXPECT_EQ(days(4), "none");
    EXPECT_EQ(days(5), "none");
    EXPECT_EQ(days(6), "none") << "headers lose their rows and get none";
    // Seven resources exist, but the run reports six equal steps of 100 / 6 and then ends with
    // 0.0.
    EXPECT_EQ(progress.join(' '), "16.7 33.3 50.0 66.7 83.3 100.0 0.0");
    EXPECT_EQ(beeps, 1);

    // One incident only.
    progress.clear();
    r.AutoDaily(2);
    EXPECT_EQ(progress.join(' '), "100.0 0.0");
}

// An earlier posting pulls the start back, but no further than the incident's start: a posting of
// 20 May gives 1 June. A start that already lies before the incident, 25 May, is left alone and
// not pushed forward.
TEST_F(AutoDailyRun, MovesTheStartBackToTheFirstPostingNotBeforeTheIncident) {
    struct Case {
        const char* what;
        qint32 incident;
        const char* assign;
        const char* posting; // of a person, the equipment or the resource itself
        // Chooses the insert below and is not used as a table name: equipment and contractorpost
        // both go to contractorpost, through equipmentid and resourceid.
        const char* table;
        const char* after;
    };
    const Case cases[] = {
        {"person's posting earlier", 1, "2024-06-10", "2024-06-07", "personspost", "2024-06-07"},
        {"equipment posting earlier", 1, "2024-06-10", "2024-06-08", "equipment", "2024-06-08"},
        {"resource's own posting earlier", 1, "2024-06-10", "2024-06-09", "contractorpost", "2024-06-09"},
        {"posting later", 1, "2024-06-10", "2024-06-12", "personspost", "2024-06-10"},
        {"posting before the incident", 1, "2024-06-10", "2024-05-20", "personspost", "2024-06-01"},
        {"start before the incident stays", 1, "2024-05-25", "2024-05-20", "personspost", "2024-05-25"},
        {"incident not cached: floor 01/01/2002", 2, "2024-06-10", "2001-05-20", "personspost", "2002-01-01"},
    };
    int id = 10;
    for (const Case& c : cases) {
        // The id also serves as person and equipment id, so a posting on one of the three leads
        // back to this resource.
        ++id;
        db.exec("delete from resources; delete from persons; delete from equipment; delete from personspost; "
                "delete from contractorpost; delete from daily");
        db.exec(QStringLiteral(
                    "insert into resources (resourceid, incidentid, kindcode, assigndate, releasedate, "
                    "status) values (%1, %2, 'XE', '%3', date '%3' + 4, 'C');"
                    "insert into persons (personid, resourceid) values (%1, %1);"
                    "insert into equipment (equipmentid, resourceid) values (%1, %1)")
                    .arg(id)
                    .arg(c.incident)
                    .arg(QLatin1String(c.assign)));
        const QString table = QLatin1String(c.table);
        if (table == QLatin1String("personspost"))
            db.exec(QStringLiteral(
                        "insert into personspost (personspostid, personid, activitydt) values (1, %1, '%2')")
                        .arg(id)
                        .arg(QLatin1String(c.posting)));
        else
            db.exec(QStringLiteral(
                        "insert into contractorpost (contractorpostid, %1, activitydt) values (1, %2, '%3')")
                        .arg(table == QLatin1String("equipment") ? "equipmentid" : "resourceid")
                        .arg(id)
                        .arg(QLatin1String(c.posting)));
        r.AutoDaily(0);
        // The earlier start is written back to the resource, not just used for the daily rows
        // checked next.
        EXPECT_EQ(
            scalar(QStringLiteral("select assigndate::date from resources where resourceid = %1").arg(id)),
            QLatin1String(c.after))
            << c.what;
        EXPECT_EQ(
            scalar(QStringLiteral("select min(dailydate)::date from daily where resourceid = %1").arg(id)),
            QLatin1String(c.after))
            << c.what;
    }
}

// A NULL incident on the second of three resources stops the run there. Rows built for the first
// stay, the third gets none, and the closing 0.0 and beep do not come.
TEST_F(AutoDailyRun, ARowWithoutIncidentEndsTheRun) {
    resource(1, "XE", "'2024-06-10'", "'2024-06-11'");
    resource(2, "XE", "'2024-06-10'", "'2024-06-11'", "C", "NULL");
    resource(3, "XE", "'2024-06-10'", "'2024-06-11'");
    r.AutoDaily(0);
    EXPECT_NE(r.mclsError.number, 0);
    EXPECT_EQ(days(1), "2024-06-10..2024-06-11 2");
    EXPECT_EQ(days(3), "none");
    // The step for resource 2, 66.7, is reported before its missing incident ends the run.
    EXPECT_EQ(progress.join(' '), "33.3 66.7") << "left where it was";
    EXPECT_EQ(beeps, 0);
}

// No resources are seeded, so there is no percentage to report; the closing 0.0 and the beep come
// nonetheless, without an error.
TEST_F(AutoDailyRun, AnEmptySelectionStillEndsWithZeroAndTheBeep) {
    r.AutoDaily(0);
    EXPECT_EQ(progress.join(' '), "0.0");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(r.mclsError.number, 0);
}

} // namespace
