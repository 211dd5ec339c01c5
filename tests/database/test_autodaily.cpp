// The single-resource build of the cost program's daily run: the same rows as the
// whole build for the same span, its end capped, no start deleting.

#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// The row values a build decides, without keys, in date order.
const char* const kRowsOf =
    "select coalesce(string_agg(concat_ws('/', to_char(dailydate, 'MM/DD'), quantity, "
    "unitcost, units, ratetypeid, locked, costupdatelevel, accountingid, divisionid, "
    "shiftid), ' ' order by dailydate, dailyid), '') from daily where resourceid = %1";
const char* const kAirDaysOf =
    "select coalesce(string_agg(concat_ws('/', to_char(airdate, 'MM/DD'), doltotal, "
    "hrstotal, numtrips, accountingid), ' ' order by airdate, airdayid), '') "
    "from airday where resourceid = %1";

class AutoDaily : public ::testing::Test {
protected:
    testsupport::TestDatabase db;

    void SetUp() override {
        // Incident 1 ends 12/31/2024, incident 3 on 07/10/2024, incident 2 runs on.
        db.exec(
            "insert into incidents (incidentid, incidentname, startdate, enddate) values "
            "(1, 'Fire', '2024-06-01', '2024-12-31'), (2, 'Open', '2024-06-01', NULL), "
            "(3, 'Short', '2024-06-01', '2024-07-10');"
            "insert into accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) values "
            "(11, 1, 'P1', 1), (21, 2, 'Q1', 1), (31, 3, 'R1', 1);"
            "insert into l_kind (kindcode, dailyformid, quantity, units, ratetypeid) values "
            "('XENG', 1, 2, 1, 1), ('XHEL', 6, 1, 1, 1);"
            "insert into l_ratearea (areaid, description, status) values (2, 'West', 'A');"
            // The fixture's agencies stand in for the shipped ones.
            "delete from l_agency; delete from l_rates;"
            "insert into l_agency (agencycode, rategroupid) values ('USFS', 1);"
            "insert into l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost) values "
            "(501, 'XENG', 1, 1, 1, 500), (502, 'XENG', 1, 1, 2, 650)");
    }
    void resource(int id, const char* kind, const char* assign, const char* release, int incident = 1,
                  const char* status = "C") {
        db.exec(
            QStringLiteral("insert into resources (resourceid, incidentid, kindcode, agencycode, assigndate, "
                           "releasedate, status, parentid) values (%1, %2, '%3', 'USFS', %4, %5, '%6', 0)")
                .arg(id)
                .arg(incident)
                .arg(QString::fromLatin1(kind), QString::fromLatin1(assign), QString::fromLatin1(release),
                     QString::fromLatin1(status)));
    }
    // Daily rows of a resource on the July days from..to.
    void rows(int id, int from, int to, const char* rateType) {
        db.exec(
            QStringLiteral("insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, "
                           "ratetypeid, locked, costupdatelevel, accountingid, divisionid, shiftid) "
                           "select %1 * 1000 + d, %1, date '2024-06-30' + d, 3, 77, 2, "
                           "(select ratetypeid from l_ratetype where ratetypecode = '%4'), 0, 'U', 11, 0, 4 "
                           "from generate_series(%2, %3) d")
                .arg(id)
                .arg(from)
                .arg(to)
                .arg(QString::fromLatin1(rateType)));
    }
    void airRows(int id, int from, int to) {
        db.exec(
            QStringLiteral("insert into airday (airdayid, resourceid, airdate, doltotal, hrstotal, numtrips, "
                           "accountingid) select %1 * 1000 + d, %1, date '2024-06-30' + d, 900, 1.5, 3, 11 "
                           "from generate_series(%2, %3) d")
                .arg(id)
                .arg(from)
                .arg(to));
    }
    void autoDaily(int id, const char* form, const char* start, const char* end, int area = -1) {
        db.exec(QStringLiteral(
                    "select usp_autodaily(%1, '%2', (select kindcode from resources where resourceid = "
                    "%1), 'USFS', %3, %4, %5)")
                    .arg(id)
                    .arg(QString::fromLatin1(form), QString::fromLatin1(start), QString::fromLatin1(end))
                    .arg(area));
    }
    QString of(const char* query, int id) { return db.scalar(QString::fromLatin1(query).arg(id)); }
};

struct SameCase {
    const char* what;
    const char* kind;
    const char* rateType; // of the rows already there; nullptr for none
    int from, to;         // July days of those rows
    const char* start;
    const char* end;
};

class AutoDailySame : public AutoDaily, public ::testing::WithParamInterface<SameCase> {};

// Resource 1 through the whole build, resource 2 through the single build: same rows.
TEST_P(AutoDailySame, GivesTheRowsOfTheWholeBuild) {
    const SameCase c = GetParam();
    const QString start = QStringLiteral("'%1'").arg(QString::fromLatin1(c.start));
    const QString end = QStringLiteral("'%1'").arg(QString::fromLatin1(c.end));
    for (int id : {1, 2}) {
        resource(id, c.kind, start.toLatin1().constData(), end.toLatin1().constData());
        if (c.rateType && QString::fromLatin1(c.kind) == QLatin1String("XHEL"))
            airRows(id, c.from, c.to);
        else if (c.rateType)
            rows(id, c.from, c.to, c.rateType);
    }
    db.exec("select usp_createdaily(1, 2)");
    const bool air = QString::fromLatin1(c.kind) == QLatin1String("XHEL");
    autoDaily(2, air ? "A" : "D", start.toLatin1().constData(), end.toLatin1().constData(), 2);
    const char* query = air ? kAirDaysOf : kRowsOf;
    EXPECT_NE(of(query, 1), "") << c.what;
    EXPECT_EQ(of(query, 2), of(query, 1)) << c.what;
    EXPECT_EQ(db.scalar("select count(*) from daily d join airday a on a.resourceid = d.resourceid"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Spans, AutoDailySame,
    ::testing::Values(
        SameCase{"new ground resource", "XENG", nullptr, 0, 0, "2024-07-01", "2024-07-05"},
        SameCase{"days copied both ways and trimmed", "XENG", "DAY", 3, 9, "2024-07-01", "2024-07-06"},
        SameCase{"weeks forward", "XENG", "WEEK", 1, 1, "2024-07-01", "2024-07-29"},
        SameCase{"months forward", "XENG", "MNTH", 1, 1, "2024-07-01", "2024-09-15"},
        SameCase{"new aircraft", "XHEL", nullptr, 0, 0, "2024-07-02", "2024-07-04"},
        SameCase{"aircraft copied both ways", "XHEL", "DAY", 3, 4, "2024-07-01", "2024-07-06"}));

TEST_F(AutoDaily, EndsAtTheIncidentsEndOrTodayAndLeavesTheAssignDate) {
    // No end (a resource still at work): the incident's end, else today.
    resource(1, "XENG", "'2024-07-08'", "NULL", 3, "P");
    autoDaily(1, "D", "'2024-07-08'", "NULL");
    EXPECT_EQ(of("select string_agg(to_char(dailydate, 'MM/DD'), ' ' order by dailydate) from daily "
                 "where resourceid = %1",
                 1),
              "07/08 07/09 07/10");
    resource(2, "XHEL", "NULL", "NULL", 2, "P");
    db.exec("select usp_autodaily(2, 'A', 'XHEL', 'USFS', current_date - 2, NULL)");
    EXPECT_EQ(
        of("select count(*) || ' ' || (max(airdate) = current_date) from airday where resourceid = %1", 2),
        "3 true");
    // The start is taken as given: no assign date is written.
    EXPECT_EQ(db.scalar("select assigndate is null from resources where resourceid = 2"), "t");
}

TEST_F(AutoDaily, NoStartDeletesTheResourcesRowsOfThatForm) {
    resource(1, "XENG", "'2024-07-01'", "'2024-07-03'");
    rows(1, 1, 3, "DAY");
    airRows(1, 1, 2);
    rows(2, 1, 2, "DAY");
    autoDaily(1, "D", "NULL", "'2024-07-03'");
    EXPECT_EQ(db.scalar("select string_agg(resourceid::text, ' ' order by dailyid) from daily"), "2 2");
    EXPECT_EQ(db.scalar("select count(*) from airday"), "2");
    autoDaily(1, "A", "NULL", "NULL");
    EXPECT_EQ(db.scalar("select count(*) from airday"), "0");
}

TEST_F(AutoDaily, ARowWrittenWithoutLockedIsUnlocked) {
    db.exec("insert into daily (dailyid, resourceid, dailydate) values (1, 1, '2024-07-01')");
    EXPECT_EQ(db.scalar("select locked from daily"), "0");
}

} // namespace
