// The daily cost build: each resource's run of daily or air-day rows made to cover
// exactly its span, on small incidents.

#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

class CreateDaily : public ::testing::Test {
protected:
    testsupport::TestDatabase db;
    QString pending;

    void SetUp() override {
        // Incident 1 ends on 12/31/2024; incident 2 has no end. Ground kind XENG (form E),
        // helicopter XHEL (form H), XNON without daily form.
        exec("insert into incidents (incidentid, incidentname, startdate, enddate) values "
             "(1, 'Fire', '2024-06-01', '2024-12-31'), (2, 'Open', '2024-06-01', NULL);"
             "insert into accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) values "
             "(11, 1, 'P1', 1), (12, 1, 'P2', 0), (21, 2, 'Q1', 1);"
             "insert into l_kind (kindcode, dailyformid, quantity, units, ratetypeid) values "
             "('XENG', 1, 2, 1, 1), ('XHEL', 6, 1, 1, 1), ('XNON', 0, 1, 1, 1), ('XOVH', 2, 1, 1, 1);"
             "insert into l_ratearea (areaid, description, status) values (2, 'West', 'A');"
             "insert into l_rategroup (rategroupid, rategroupcode) values (9, 'CONT');"
             // The fixture's agencies stand in for the shipped ones.
             "delete from l_agency; delete from l_rates;"
             "insert into l_agency (agencycode, rategroupid) values ('USFS', 1), ('PVT', 9);"
             "insert into l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost) values "
             "(501, 'XENG', 1, 1, 1, 500), (502, 'XENG', 1, 1, 2, 650), (503, 'XOVH', 1, 9, 1, 40)");
    }
    void exec(const QString& sql) { pending += sql + QLatin1Char(';'); }
    QString scalar(const QString& sql) {
        if (!pending.isEmpty()) db.exec(pending);
        pending.clear();
        return db.scalar(sql);
    }
    // A resource of incident 1 (or the given one); dates as 'YYYY-MM-DD' or NULL.
    void resource(int id, const char* kind, const char* assign, const char* release,
                  const char* agency = "USFS", int incident = 1, const char* status = "C", int parent = 0,
                  const char* checkin = "NULL") {
        auto lit = [](const char* v) {
            return QString::fromUtf8(v) == QLatin1String("NULL")
                       ? QStringLiteral("NULL")
                       : QStringLiteral("'%1'").arg(QString::fromUtf8(v));
        };
        exec(QStringLiteral(
                 "insert into resources (resourceid, incidentid, kindcode, agencycode, assigndate, "
                 "checkindate, releasedate, status, parentid) values (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                 .arg(id)
                 .arg(incident)
                 .arg(lit(kind), lit(agency), lit(assign), lit(checkin), lit(release), lit(status))
                 .arg(parent));
    }
    // Daily rows of a resource on the July days from..to, at unit cost `cost`.
    void rows(int id, int from, int to, int cost, const char* rateType = "DAY", int locked = 0) {
        exec(QStringLiteral(
                 "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, ratetypeid, "
                 "locked, costupdatelevel, accountingid, divisionid, shiftid, underutilized) "
                 "select %1 * 1000 + d, %1, date '2024-06-30' + d, 3, %4, 2, "
                 "(select ratetypeid from l_ratetype where ratetypecode = '%5'), %6, 'U', 12, 0, 4, -1 "
                 "from generate_series(%2, %3) d")
                 .arg(id)
                 .arg(from)
                 .arg(to)
                 .arg(cost)
                 .arg(QString::fromUtf8(rateType))
                 .arg(locked));
    }
    void build(int resourceId = -1, int areaId = -1) {
        scalar(QStringLiteral("select usp_createdaily(%1, %2)").arg(resourceId).arg(areaId));
    }
    // The days of a resource as MM/DD, with its unit cost where asked.
    QString days(int id, bool withCost = false) {
        return scalar(
            QStringLiteral("select string_agg(to_char(dailydate, 'MM/DD')%2, ',' order by dailydate, "
                           "dailyid) from daily where resourceid = %1")
                .arg(id)
                .arg(withCost ? QStringLiteral(" || '=' || unitcost") : QString()));
    }
    QString airDays(int id) {
        return scalar(QStringLiteral("select string_agg(to_char(airdate, 'MM/DD'), ',' order by airdate) "
                                     "from airday where resourceid = %1")
                          .arg(id));
    }
    QString assignDate(int id) {
        return scalar(
            QStringLiteral("select to_char(assigndate, 'MM/DD') from resources where resourceid = %1")
                .arg(id));
    }
};

} // namespace

TEST_F(CreateDaily, NewGroundResourcesStartFromTheirRates) {
    resource(1, "XENG", "2024-07-01", "2024-07-03");
    // Priced in the default area when the chosen area has no rate; 0 without any rate.
    resource(2, "XENG", "2024-07-01", "2024-07-02", "PVT");
    resource(3, "XOVH", "2024-07-01", "2024-07-01", "PVT");
    build(-1, 2);
    EXPECT_EQ(days(1, true), "07/01=650,07/02=650,07/03=650");
    EXPECT_EQ(days(2, true), "07/01=0,07/02=0");
    EXPECT_EQ(days(3, true), "07/01=40");
    EXPECT_EQ(
        scalar(
            "select string_agg(distinct concat_ws('/', quantity, units, ratetypeid, costupdatelevel, locked, "
            "accountingid), ';') from daily where resourceid = 1"),
        "2/1/1/E/0/11");
    EXPECT_EQ(scalar("select count(distinct dailyid) from daily"), "6");
    EXPECT_EQ(scalar("select maxnumber >= (select max(dailyid) from daily) from nextnumber "
                     "where lower(tablename) = 'daily'"),
              "t");

    // Without an area the default area prices.
    resource(4, "XENG", "2024-07-01", "2024-07-01");
    build(4);
    EXPECT_EQ(days(4, true), "07/01=500");
}

TEST_F(CreateDaily, ARunIsTrimmedAndExtendedToItsSpan) {
    // Rows 07/01 to 07/05 (two locked), start 07/03, end 07/08.
    resource(1, "XENG", "2024-07-03", "2024-07-08");
    rows(1, 1, 5, 77);
    exec("update daily set locked = 1 where resourceid = 1 and dailydate <= '2024-07-02'");
    // Rows 07/03 to 07/05, start 07/01: copies of the first row backwards.
    resource(2, "XENG", "2024-07-01", "2024-07-05");
    rows(2, 3, 5, 88);
    exec("update daily set unitcost = 99 where resourceid = 2 and dailydate = '2024-07-03'");
    build();
    EXPECT_EQ(days(1, true), "07/03=77,07/04=77,07/05=77,07/06=77,07/07=77,07/08=77");
    EXPECT_EQ(days(2, true), "07/01=99,07/02=99,07/03=99,07/04=88,07/05=88");
    // A copy keeps the day's values and starts unlocked, at level E.
    EXPECT_EQ(
        scalar("select concat_ws('/', quantity, units, ratetypeid, locked, costupdatelevel, accountingid, "
               "shiftid, underutilized) from daily where resourceid = 1 and dailydate = '2024-07-07'"),
        "3/2/1/0/E/12/4/-1");
    // A second run changes nothing.
    build();
    EXPECT_EQ(scalar("select count(*) from daily"), "11");
}

TEST_F(CreateDaily, WeeklyAndMonthlyRunsStepByWeekAndMonth) {
    resource(1, "XENG", "2024-07-01", "2024-07-20");
    rows(1, 1, 1, 700, "WEEK");
    resource(2, "XENG", "2024-07-01", "2024-07-30");
    rows(2, 1, 1, 3000, "MNTH");
    resource(3, "XENG", "2024-07-01", "2024-08-31");
    rows(3, 1, 1, 3000, "MNTH");
    // Going backwards the count of weeks is cut toward zero.
    resource(4, "XENG", "2024-07-01", "2024-07-29");
    rows(4, 29, 29, 700, "WEEK");
    // The last day's rate type decides for both sides.
    resource(5, "XENG", "2024-07-01", "2024-07-12");
    rows(5, 11, 11, 100, "DAY");
    rows(5, 12, 12, 700, "WEEK");
    build();
    EXPECT_EQ(days(1), "07/01,07/08,07/15");
    EXPECT_EQ(days(2), "07/01");
    EXPECT_EQ(days(3), "07/01,07/31,08/30");
    EXPECT_EQ(days(4), "07/08,07/15,07/22,07/29");
    EXPECT_EQ(days(5, true), "07/04=100,07/11=100,07/12=700");
}

TEST_F(CreateDaily, SpansFollowTheFirstPosting) {
    // A first posting later than the assign date moves it and drops the rows before it.
    resource(1, "XENG", "2024-07-01", "2024-07-06");
    rows(1, 1, 6, 77, "DAY", 1);
    exec("insert into equipment (equipmentid, resourceid) values (91, 1);"
         "insert into contractorpost (contractorpostid, equipmentid, activitydt, amt) values (1, 91, "
         "'2024-07-04', 1)");
    // A posting earlier than the start, by a person.
    resource(2, "XENG", "2024-07-03", "2024-07-04");
    exec("insert into persons (personid, resourceid) values (71, 2), (72, 2);"
         "insert into personspost (personspostid, personid, activitydt, hours) values "
         "(1, 71, '2024-07-02', 8), (2, 72, '2024-07-01', 8), (3, 71, '2024-07-05', 8)");
    // No start: the posting of the resource itself gives it; no start and no posting: skipped.
    resource(3, "XENG", "NULL", "2024-07-03");
    exec("insert into contractorpost (contractorpostid, resourceid, activitydt, amt) values (2, 3, "
         "'2024-07-02', 1)");
    resource(4, "XENG", "NULL", "2024-07-03");
    // A posting before the incident's start moves the assign date but not the rows.
    resource(5, "XENG", "2024-06-02", "2024-06-02");
    exec("insert into contractorpost (contractorpostid, resourceid, activitydt, amt) values (3, 5, "
         "'2024-05-30', 1)");
    // Every row before the first posting goes: the run is built afresh from the rates.
    resource(6, "XENG", "2024-07-01", "2024-07-12");
    rows(6, 1, 3, 77);
    exec("insert into contractorpost (contractorpostid, resourceid, activitydt, amt) values (4, 6, "
         "'2024-07-10', 1)");
    // The earlier of assign and check-in date starts a run.
    resource(7, "XENG", "2024-07-03", "2024-07-04", "USFS", 1, "C", 0, "2024-07-02");
    build();
    EXPECT_EQ(assignDate(1), "07/04");
    EXPECT_EQ(days(1), "07/04,07/05,07/06");
    EXPECT_EQ(assignDate(2), "07/01");
    EXPECT_EQ(days(2), "07/01,07/02,07/03,07/04");
    EXPECT_EQ(assignDate(3), "07/02");
    EXPECT_EQ(days(3), "07/02,07/03");
    EXPECT_EQ(assignDate(4), "");
    EXPECT_EQ(days(4), "");
    EXPECT_EQ(assignDate(5), "05/30");
    EXPECT_EQ(days(5), "06/01,06/02");
    EXPECT_EQ(assignDate(6), "07/10");
    EXPECT_EQ(days(6, true), "07/10=500,07/11=500,07/12=500");
    EXPECT_EQ(assignDate(7), "07/03");
    EXPECT_EQ(days(7), "07/02,07/03,07/04");
}

TEST_F(CreateDaily, EndsOfTheSpan) {
    // A start after the end: the first row is made and taken back.
    resource(1, "XENG", "2024-07-05", "2024-07-03");
    // Pending demob: up to the incident's end, else up to today.
    resource(2, "XENG", "2024-12-29", "2024-07-01", "USFS", 1, "P");
    resource(3, "XENG", "NULL", "NULL", "USFS", 2, "p");
    exec("update resources set assigndate = current_date - 10 where resourceid = 3");
    // Released after the incident's end.
    resource(4, "XENG", "2024-12-30", "2025-01-05");
    build();
    EXPECT_EQ(days(1), "");
    EXPECT_EQ(days(2), "12/29,12/30,12/31");
    EXPECT_EQ(
        scalar(
            "select max(dailydate)::date = current_date and count(*) = 11 from daily where resourceid = 3"),
        "t");
    EXPECT_EQ(days(4), "12/30,12/31");
    // A run that reaches beyond a new end is cut back, locked rows too.
    exec("update daily set locked = 1 where resourceid = 2; update resources set status = 'C', releasedate = "
         "'2024-12-30' where resourceid = 2");
    build(2);
    EXPECT_EQ(days(2), "12/29,12/30");
}

TEST_F(CreateDaily, AircraftGetAirDays) {
    resource(1, "XHEL", "2024-07-01", "2024-07-04", "PVT");
    resource(2, "XHEL", "2024-07-01", "2024-07-05", "PVT");
    exec("insert into airday (airdayid, resourceid, airdate, doltotal, dolret, dolwater, dolother, hrstotal, "
         "accountingid) values (1, 2, '2024-07-03', 900, 100, 300, 500, 2.5, 12), "
         "(2, 2, '2024-07-04', 10, 0, 0, 10, 0.5, 12)");
    resource(3, "XHEL", "2024-07-03", "2024-07-04", "PVT");
    exec("insert into airday (airdayid, resourceid, airdate, accountingid) select 10 + d, 3, date "
         "'2024-06-30' + d, "
         "12 from generate_series(1, 6) d");
    build();
    EXPECT_EQ(airDays(1), "07/01,07/02,07/03,07/04");
    EXPECT_EQ(
        scalar(
            "select string_agg(distinct concat_ws('/', doltotal, dolret, dolwater, dolother, accountingid), "
            "';') from airday where resourceid = 1"),
        "0.0000/0.0000/0.0000/0.0000/11");
    EXPECT_EQ(airDays(2), "07/01,07/02,07/03,07/04,07/05");
    EXPECT_EQ(
        scalar("select string_agg(to_char(airdate, 'DD') || '=' || doltotal::int || '/' || hrstotal, ',' "
               "order by airdate) from airday where resourceid = 2"),
        "01=900/2.5,02=900/2.5,03=900/2.5,04=10/0.5,05=10/0.5");
    EXPECT_EQ(airDays(3), "07/03,07/04");
    EXPECT_EQ(days(1), "");
}

TEST_F(CreateDaily, RowsThatDoNotFitTheKindGoInEveryRun) {
    // A helicopter with both kinds of rows loses its daily rows, an engine its air days,
    // even in a run for another resource.
    resource(1, "XHEL", "2024-07-01", "2024-07-01", "PVT");
    rows(1, 1, 1, 5);
    exec("insert into airday (airdayid, resourceid, airdate) values (1, 1, '2024-07-01')");
    resource(2, "XENG", "2024-07-01", "2024-07-01");
    rows(2, 1, 1, 5);
    exec("insert into airday (airdayid, resourceid, airdate) values (2, 2, '2024-07-01')");
    // A helicopter with daily rows only keeps them.
    resource(3, "XHEL", "2024-07-01", "2024-07-01", "PVT");
    rows(3, 1, 1, 5);
    resource(4, "XENG", "2024-07-01", "2024-07-02");
    build(4);
    EXPECT_EQ(days(1), "");
    EXPECT_EQ(airDays(1), "07/01");
    EXPECT_EQ(days(2), "07/01");
    EXPECT_EQ(airDays(2), "");
    EXPECT_EQ(days(3), "07/01");
    EXPECT_EQ(days(4), "07/01,07/02");
}

TEST_F(CreateDaily, OnlyBuildableResourcesAreBuilt) {
    // A strike-team header, a blank kind code, a kind without daily form (which still
    // gets its start moved to its first posting), and a resource the run is not for.
    resource(1, "XENG", "2024-07-01", "2024-07-02", "USFS", 1, "C", -1);
    resource(2, " ", "2024-07-01", "2024-07-02");
    resource(3, "XNON", "2024-07-01", "2024-07-02");
    exec("insert into contractorpost (contractorpostid, resourceid, activitydt, amt) values (1, 3, "
         "'2024-07-02', 1)");
    resource(4, "XENG", "2024-07-01", "2024-07-02");
    resource(5, "XENG", "2024-07-01", "2024-07-02");
    exec("update resources set parentid = NULL where resourceid = 5");
    build(5);
    EXPECT_EQ(days(4), "");
    EXPECT_EQ(days(5), "07/01,07/02");
    build();
    EXPECT_EQ(days(1), "");
    EXPECT_EQ(days(2), "");
    EXPECT_EQ(days(3), "");
    EXPECT_EQ(airDays(3), "");
    EXPECT_EQ(assignDate(3), "07/02");
    EXPECT_EQ(days(4), "07/01,07/02");
}

TEST_F(CreateDaily, CopiesMoveToTheDivisionOfTheirDay) {
    exec("insert into division (divisionid, incidentid, divisioncode, divisiondate) values "
         "(1, 1, 'A1', '2024-07-01'), (2, 1, 'A1', '2024-07-02'), (3, 1, 'B2', '2024-07-03')");
    resource(1, "XENG", "2024-07-01", "2024-07-03");
    rows(1, 1, 1, 5);
    exec("update daily set divisionid = 1 where resourceid = 1");
    build();
    EXPECT_EQ(
        scalar("select string_agg(divisionid::text, ',' order by dailydate) from daily where resourceid = 1"),
        "1,2,0");
}

TEST_F(CreateDaily, CopiesAreWhatTheCopyProceduresMake) {
    // Twins: the build extends the first, the copy procedures the second from the same row.
    exec("insert into division (divisionid, incidentid, divisioncode, divisiondate) values "
         "(1, 1, 'A1', '2024-07-01'), (2, 1, 'A1', '2024-07-03')");
    for (int id : {1, 2}) {
        resource(id, "XENG", "2024-07-01", "2024-07-04");
        rows(id, 1, 1, 77);
        resource(id + 10, "XHEL", "2024-07-01", "2024-07-03", "PVT");
        exec(QStringLiteral(
                 "insert into airday (airdayid, resourceid, divisionid, shiftid, airdate, doltotal, "
                 "hrstotal, numtrips, accountingid) values (%1, %1, 1, 3, '2024-07-01', 450.5, 1.5, 2, 12)")
                 .arg(id + 10));
    }
    exec("update daily set divisionid = 1");
    build(1);
    build(11);
    scalar("select usp_copydaily(2001, '2024-07-02', 2, 1)");
    scalar("select usp_copyairday(12, '2024-07-02', 1, 1)");
    const QString dailyRows =
        "select string_agg(concat_ws('/', to_char(dailydate, 'MM/DD HH24:MI'), quantity, "
        "unitcost, units, divisionid, shiftid, ratetypeid, underutilized, locked, "
        "costupdatelevel, accountingid), ';' order by dailydate) from daily where resourceid = ";
    EXPECT_EQ(scalar(dailyRows + "1"), scalar(dailyRows + "2"));
    EXPECT_EQ(scalar(dailyRows + "1 and dailydate = '2024-07-03'"), "07/03 00:00/3/77/2/2/4/1/-1/0/E/12");
    const QString airRows = "select string_agg(concat_ws('/', to_char(airdate, 'MM/DD HH24:MI'), divisionid, "
                            "shiftid, doltotal, hrstotal, numtrips, accountingid), ';' order by airdate) "
                            "from airday where resourceid = ";
    EXPECT_EQ(scalar(airRows + "11"), scalar(airRows + "12"));
    EXPECT_EQ(scalar(airRows + "11 and airdate = '2024-07-03'"), "07/03 00:00/2/3/450.5000/1.5/2/12");
}
