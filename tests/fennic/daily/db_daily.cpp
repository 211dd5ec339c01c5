// Daily rows: locking a range, flowing a changed day down, pricing for another rate type,
// one resource's build and the copy of a resource's rows.

#include "fennic/daily/clsdaily.h"
#include "fennic/frame/basfennic.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

namespace {

class DailyRows : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        // Resource 1 of incident 1 has June rows 06/09..06/13 of rate type 1 and one of type 2.
        db.exec(
            "insert into incidents (incidentid, incidentname, startdate) values (1, 'One', '2024-06-01'), "
            "(2, 'Two', '2024-06-01');"
            "insert into resources (resourceid, incidentid, kindcode, agencycode) values "
            "(1, 1, 'XENG', 'USFS'), (2, 2, 'XENG', 'PVT'), (3, 1, 'XENG', 'BLM');"
            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, ratetypeid, "
            "locked, "
            "costupdatelevel, divisionid, shiftid) "
            "select d, 1, date '2024-05-31' + d, 1, 100, 1, 1, 0, 'E', 0, 1 from generate_series(9, 13) d;"
            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, ratetypeid, "
            "locked, "
            "costupdatelevel) values (20, 1, '2024-06-12', 1, 100, 1, 2, 0, 'E');"
            "update daily set locked = 1 where dailyid = 11;"
            "update daily set locked = null where dailyid = 12");
    }
    QString rows(const char* column) {
        return scalar(QStringLiteral("select string_agg(dailyid || '=' || coalesce(%1::text, '') || "
                                     "coalesce(costupdatelevel, ''), ' ' order by dailyid) from daily")
                          .arg(QLatin1String(column)));
    }
    fennic::clsDaily daily;
};

TEST_F(DailyRows, FlowDownChangesLaterUnlockedRowsOfTheRateType) {
    daily.FlowDown(1, "06/10/2024", "Quantity", 4, 1, 1);
    // 06/10 itself, the locked 06/11, the empty-locked 06/12 and the other rate type stay.
    EXPECT_EQ(rows("quantity"), "9=1E 10=1E 11=1E 12=1E 13=4U 20=1E");
    EXPECT_EQ(daily.mclsError.number, 0) << daily.mclsError.description.toStdString();
    EXPECT_TRUE(daily.SQL().startsWith("UPDATE Daily SET "));

    struct Ignored {
        const char* what;
        const char* start;
        const char* field;
        QVariant value;
        qint16 type;
    };
    const Ignored ignored[] = {{"empty number", "06/10/2024", "Quantity", QString(), 1},
                               {"null number", "06/10/2024", "UnitCost", QVariant(), 1},
                               {"column outside daily", "06/10/2024", "Quantity = 0, units", 5, 1},
                               {"the key", "06/10/2024", "DailyId", 5, 1},
                               {"start no date", "06/40/2024", "Quantity", 7, 1}};
    for (const Ignored& c : ignored) {
        daily.FlowDown(1, c.start, c.field, c.value, 1, c.type);
        EXPECT_EQ(rows("quantity"), "9=1E 10=1E 11=1E 12=1E 13=4U 20=1E") << c.what;
    }
    // A text value goes in as text.
    daily.FlowDown(1, "06/09/2024", "units", "2", 1, 8);
    EXPECT_EQ(rows("units"), "9=1E 10=2U 11=1E 12=1E 13=2U 20=1E");
}

TEST_F(DailyRows, ARowWrittenWithoutLockedFlowsDown) {
    db.exec("insert into daily (dailyid, resourceid, dailydate, quantity, ratetypeid) values "
            "(30, 1, '2024-06-20', 1, 1)");
    daily.FlowDown(1, "06/19/2024", "units", 3, 1, 1);
    EXPECT_EQ(scalar("select units || costupdatelevel from daily where dailyid = 30"), "3U");
}

TEST_F(DailyRows, FlowDownDivisionTakesTheCodeOfTheResourcesIncident) {
    // Code A on 06/11 of incident 2 only; on 06/13 incident 1 has it on shift 2 and shift 1.
    db.exec("insert into division values (5, 2, 'A', 1, '2024-06-11', 100, 0, 0, 'A'), "
            "(6, 1, 'A', 2, '2024-06-13', 100, 0, 0, 'A'), (7, 1, 'A', 1, '2024-06-13', 100, 0, 0, 'A');"
            "update daily set divisionid = 99 where resourceid = 1");
    daily.FlowDownDivision(1, "06/09/2024", "DivisionId", "A", 1, 8);
    // 06/10 has no A of incident 1: 0; 06/11 locked; 06/12 empty-locked; 06/13 the same shift.
    EXPECT_EQ(rows("divisionid"), "9=99E 10=0E 11=99E 12=99E 13=7E 20=99E");
}

TEST_F(DailyRows, DailyLockSetsEveryRowOfTheRange) {
    db.exec("insert into daily (dailyid, resourceid, dailydate, locked) values (40, 2, '2024-06-10', 0)");
    struct Case {
        const char* start;
        const char* end;
        bool lock;
        qint32 count;
        const char* locked;
    };
    const Case cases[] = {
        {"06/10/2024", "06/12/2024", true, 5, "9=0 10=1 11=1 12=1 13=0 20=1 40=1"},
        {"06/11/2024", "06/11/2024", false, 1, "9=0 10=1 11=0 12=1 13=0 20=1 40=1"},
        {"06/01/2024", "06/30/2024", false, 7, "9=0 10=0 11=0 12=0 13=0 20=0 40=0"},
        {"06/12/2024", "06/10/2024", true, 0, "9=0 10=0 11=0 12=0 13=0 20=0 40=0"},
        {"06/99/2024", "06/10/2024", true, 0, "9=0 10=0 11=0 12=0 13=0 20=0 40=0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daily.DailyLock(c.start, c.end, c.lock), c.count) << c.start << " " << c.end;
        EXPECT_EQ(
            scalar("select string_agg(dailyid || '=' || coalesce(locked::text, ''), ' ' order by dailyid) "
                   "from daily"),
            c.locked)
            << c.start << " " << c.end;
    }
}

TEST_F(DailyRows, GetNewUnitCostLooksInTheCurrentAreaThenTheDefault) {
    // USFS: rates in area 2 (current) and area 1 (default); PVT: default area only; BLM: none;
    // group 3 has an empty cost in area 2.
    db.exec("insert into l_ratearea (areaid, description, status) values (2, 'West', 'A');"
            "insert into l_rategroup (rategroupid, rategroupcode) values (8, 'G8'), (9, 'G9');"
            "delete from l_agency; delete from l_rates;"
            "insert into l_agency (agencycode, rategroupid) values ('USFS', 1), ('PVT', 9), ('BLM', 8);"
            "insert into l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost) values "
            "(501, 'XENG', 1, 1, 1, 500), (502, 'XENG', 1, 1, 2, 650), (503, 'XENG', 1, 9, 1, 40), "
            "(504, 'XENG', 3, 8, 2, NULL), (505, 'XENG', 3, 8, 1, 70)");
    fennic::CurrentRateAreaId = 2;
    EXPECT_FLOAT_EQ(daily.GetNewUnitCost(1, 1), 650);
    EXPECT_FLOAT_EQ(daily.GetNewUnitCost(2, 1), 40);
    EXPECT_FLOAT_EQ(daily.GetNewUnitCost(3, 1), 0);
    EXPECT_FLOAT_EQ(daily.GetNewUnitCost(3, 3), 0) << "an empty cost in the current area reads 0";
    EXPECT_FLOAT_EQ(daily.GetNewUnitCost(999, 1), 0);
    fennic::CurrentRateAreaId = 1;
    EXPECT_FLOAT_EQ(daily.GetNewUnitCost(1, 1), 500);
}

TEST_F(DailyRows, CopyAllForResourceCopiesEveryColumnUnderNewKeys) {
    db.exec(
        "update daily set underutilized = -1, accountingid = 7, divisionid = 3 where dailyid = 13;"
        "insert into airday (airdayid, resourceid, divisionid, shiftid, airdate, doltotal, dolret, dolwater, "
        "dolother, hrstotal, hrswater, hrsother, numtrips, numpasg, numlbscargo, galret, galwater, loads, "
        "accountingid) values (1, 1, 3, 2, '2024-06-09', 10.5, 1, 2, 3, 1.5, 1, 0.5, 4, 5, 600, 70, 80, 9, "
        "7)");
    const QString before =
        scalar("select string_agg(d::text, ' ' order by dailyid) from daily d where resourceid = 1");
    daily.CopyAllForResource(1, 3);
    EXPECT_EQ(daily.mclsError.number, 0) << daily.mclsError.description.toStdString();
    const char* values = "select string_agg(concat_ws('/', dailydate, quantity, unitcost, units, divisionid, "
                         "shiftid, ratetypeid, underutilized, locked, costupdatelevel, accountingid), ' ' "
                         "order by dailydate, ratetypeid) from daily where resourceid = %1";
    EXPECT_EQ(scalar(QString::fromLatin1(values).arg(3)), scalar(QString::fromLatin1(values).arg(1)));
    EXPECT_EQ(scalar("select count(distinct dailyid) from daily"), "12");
    EXPECT_EQ(scalar("select string_agg(d::text, ' ' order by dailyid) from daily d where resourceid = 1"),
              before);

    fennic::clsAirDay air;
    air.CopyAllForResource(1, 3);
    EXPECT_EQ(
        scalar("select (a.*)::text from (select divisionid, shiftid, airdate, doltotal, dolret, dolwater, "
               "dolother, hrstotal, hrswater, hrsother, numtrips, numpasg, numlbscargo, galret, galwater, "
               "loads, accountingid from airday where resourceid = 3) a"),
        scalar("select (a.*)::text from (select divisionid, shiftid, airdate, doltotal, dolret, dolwater, "
               "dolother, hrstotal, hrswater, hrsother, numtrips, numpasg, numlbscargo, galret, galwater, "
               "loads, accountingid from airday where resourceid = 1) a"));
    EXPECT_NE(scalar("select airdayid from airday where resourceid = 3"), "1");
    // A resource without rows copies nothing and fails nothing.
    daily.CopyAllForResource(2, 3);
    EXPECT_EQ(daily.mclsError.number, 0);
    EXPECT_EQ(scalar("select count(*) from daily where resourceid = 3"), "6");
}

TEST_F(DailyRows, AutoBuildsOneResourceFromItsStartAndDeletesWithoutOne) {
    db.exec(
        "insert into l_kind (kindcode, dailyformid, quantity, units, ratetypeid) values "
        "('XENG', 1, 2, 1, 1), ('XHEL', 6, 1, 1, 1);"
        "insert into resources (resourceid, incidentid, kindcode, agencycode) values (4, 1, 'XHEL', 'USFS');"
        "update incidents set enddate = '2024-06-20'");
    daily.Auto(3, "XENG", "BLM", "06/18/2024", "not a date");
    EXPECT_EQ(
        scalar("select string_agg(to_char(dailydate, 'MM/DD') || '=' || quantity, ' ' order by dailydate) "
               "from daily where resourceid = 3"),
        "06/18=2 06/19=2 06/20=2");
    fennic::clsAirDay air;
    air.Auto(4, "06/19/2024", "06/20/2024");
    EXPECT_EQ(scalar("select count(*) from airday where resourceid = 4"), "2");
    daily.Auto(3, "XENG", "BLM", "", "");
    EXPECT_EQ(scalar("select count(*) from daily where resourceid = 3"), "0");
    EXPECT_EQ(daily.mclsError.number, 0) << daily.mclsError.description.toStdString();
}

} // namespace
