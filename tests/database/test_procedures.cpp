// The shipped procedures on small fixtures: day copies, divisions carried to
// today, default accounting, projections, accrual captures and their export,
// P-codes and the designer's table list.
#include "tests/database/pgconn.h"
#include "tests/support/testsupport.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// One session in one transaction: the day the test builds its rows around is the day the
// procedures take for today (the transaction's), also when the test runs across midnight
// or the server keeps another time zone than the test.
class Today {
public:
    // The connection is opened first, then BEGIN runs before the date is read. PostgreSQL fixes
    // current_date at the start of a transaction, so every procedure called through this object
    // until commit() sees the day held in m_date. Work that is never committed is rolled back when
    // the session ends.
    explicit Today(const testsupport::TestDatabase& db)
        : m_c(db.connInfo()) {
        exec("BEGIN");
        // to_char spells the date in ISO form whatever DateStyle the session has, which is the
        // form Qt::ISODate parses. A failed read gives an empty text and so an invalid date, which
        // the next line reports.
        m_date = QDate::fromString(scalar("select to_char(current_date, 'YYYY-MM-DD')"), Qt::ISODate);
        if (!m_date.isValid()) ADD_FAILURE() << "no date from the server";
    }
    const QDate& date() const { return m_date; }
    // A negative n reaches into the future: daysAgo(-1) is tomorrow and daysAgo(0) is today. The
    // tests use that for the start dates of projections.
    QString daysAgo(int n) const { return m_date.addDays(-n).toString(QStringLiteral("yyyy-MM-dd")); }
    // A failure is recorded but does not stop the test. PostgreSQL then refuses further statements
    // until the transaction ends, so of several reported failures the first one names the cause.
    void exec(const QString& sql) {
        if (!m_c.script(sql)) ADD_FAILURE() << "SQL failed: " << m_c.lastError().toStdString();
    }
    // The test reads a single with every digit whatever the database sets; the procedures it
    // calls keep the database's settings.
    QString scalar(const QString& sql) {
        // The setting is put back after the read, so procedures started through exec() run with
        // the database's own value. A procedure called inside a scalar() query would run with 1
        // instead, which is why the tests start those that compute costs through exec().
        exec("SET extra_float_digits = 1");
        const auto v = m_c.value(sql);
        if (!v) ADD_FAILURE() << "SQL failed: " << m_c.lastError().toStdString();
        exec("RESET extra_float_digits");
        // A failed query comes back as an empty text, after the failure has been recorded.
        return v.value_or(QString());
    }
    // Ends the transaction, for checks on sessions of their own.
    void commit() { exec("COMMIT"); }

private:
    dbtest::Connection m_c;
    QDate m_date;
};

// One run of the copy procedures. The expected dates are start + k * direction for k from 0 to the
// absolute value of days, so there is one copy more than days says.
struct CopyCase {
    const char* what;
    const char* start;
    // Number of steps after the first copy; 0 still makes the copy on start. It has the same sign
    // as direction in the cases that go backward.
    int days;
    // Length of a step in days, negative to go back: 7 copies week by week, -30 goes back thirty
    // days at a time and not by calendar month.
    int direction;
    const char* dates; // the copies, in date order
};

class CopyDaily : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyDaily, CopiesTheRowToEachStep) {
    testsupport::TestDatabase db;
    const CopyCase c = GetParam();
    // The division and daily rows are inserted by position, so a change in the column order of
    // those tables has to be followed here. The counters start at 100 and 200, which lets the
    // checks below tell a newly drawn daily key (above 100) from the source row's 5. The source
    // day carries 'U' where its copies must carry 'E'.
    db.exec("insert into division values (10, 1, 'A', 1, '2024-07-01', 100, 0, 0, 'A'), "
            "(11, 1, 'A', 1, '2024-07-02', 100, 0, 0, 'A'), (12, 1, 'B', 1, '2024-07-01', 100, 0, 0, 'B');"
            "insert into nextnumber (tablename, maxnumber) values ('DAILY', 100), ('AIRDAY', 200);"
            "insert into daily values (5, 9, '2024-07-01', 2, 150, 1, 10, 1, 1, -1, 1, 'U', 3);"
            "insert into airday (airdayid, resourceid, divisionid, airdate, doltotal, accountingid) "
            "values (6, 9, 12, '2024-07-01', 900, 3)");
    // The arguments are passed by name, so this call also holds the procedure to its parameter
    // names; the air-day call further down passes them by position.
    db.exec(QStringLiteral(
                "select usp_copydaily(pdailyid => 5, pdailydate => '%1', pdays => %2, pdirection => %3)")
                .arg(c.start)
                .arg(c.days)
                .arg(c.direction));
    // The source row is left out by its key and not by its date, since a copy may fall on any day.
    // Sorting by date makes backward runs comparable too: a start of 06/30 with one step back
    // reads "06/29 06/30".
    EXPECT_EQ(db.scalar("select string_agg(to_char(dailydate, 'MM/DD'), ' ' order by dailydate) from daily "
                        "where dailyid <> 5"),
              c.dates)
        << c.what;
    // Copies are built days with new keys, unlocked, and keep the values.
    EXPECT_EQ(db.scalar("select count(*) from daily where dailyid <> 5 and (dailyid <= 100 or locked <> 0 or "
                        "costupdatelevel <> 'E' or unitcost <> 150 or quantity <> 2 or accountingid <> 3)"),
              "0")
        << c.what;
    // The expected count is the number of dates in the case plus the source row: "07/06 07/07
    // 07/08" splits into 3, so 4 different keys. This needs at least one date in each case,
    // because splitting an empty text still gives one element.
    EXPECT_EQ(db.scalar("select count(distinct dailyid) from daily"),
              QString::number(QString::fromLatin1(c.dates).split(' ').size() + 1));
    // Air days must land on the same dates as resource days for the same arguments, so one list of
    // expected dates serves both procedures.
    db.exec(QStringLiteral("select usp_copyairday(%1, '%2', %3, %4)")
                .arg(6)
                .arg(c.start)
                .arg(c.days)
                .arg(c.direction));
    EXPECT_EQ(db.scalar("select string_agg(to_char(airdate, 'MM/DD'), ' ' order by airdate) from airday "
                        "where airdayid <> 6"),
              c.dates)
        << c.what;
}

// The last case shows the step arithmetic: from 2024-06-02, one step of -30 days lands on 05/03,
// and the start itself is copied as well. The "one copy" case has no steps and yields its start
// only.
INSTANTIATE_TEST_SUITE_P(Steps, CopyDaily,
                         ::testing::Values(CopyCase{"forward by day", "2024-07-06", 2, 1,
                                                    "07/06 07/07 07/08"},
                                           CopyCase{"backward by day", "2024-06-30", -1, -1, "06/29 06/30"},
                                           CopyCase{"one copy", "2024-07-02", 0, 1, "07/02"},
                                           CopyCase{"weeks", "2024-07-08", 1, 7, "07/08 07/15"},
                                           CopyCase{"months back", "2024-06-02", -1, -30, "05/03 06/02"}));

// The parameterized cases run under the name Steps/CopyDaily, so this plain test can use the suite
// name CopyDaily without GoogleTest seeing two fixtures in one suite.
TEST(CopyDaily, CopyFollowsTheDivisionCodeToTheNewDate) {
    testsupport::TestDatabase db;
    db.exec("insert into division values (10, 1, 'A', 1, '2024-07-01', 100, 0, 0, 'A'), "
            "(11, 1, 'A', 1, '2024-07-02', 100, 0, 0, 'A');"
            "insert into daily (dailyid, resourceid, dailydate, divisionid) values (5, 9, '2024-07-01', 10);"
            "select usp_copydaily(5, '2024-07-02', 1, 1)");
    // The two copies fall on 07/02 and 07/03. Division A exists on 07/02 as row 11, so the first
    // copy points there and not at the source's 10. No division A exists on 07/03, so the second
    // gets 0.
    EXPECT_EQ(
        db.scalar(
            "select string_agg(divisionid::text, ' ' order by dailydate) from daily where dailyid <> 5"),
        "11 0");
    // A row that does not exist copies nothing.
    db.exec("select usp_copydaily(999, '2024-07-02', 3, 1)");
    // The source and its two copies; the call for the unknown key 999 neither added a row nor
    // raised an error.
    EXPECT_EQ(db.scalar("select count(*) from daily"), "3");
}

// Incident 1 and 2 both have division A. Resource 9 works for incident 1; its 07/01 row points at
// 10 (incident 1, shift 1). On 07/02 incident 2 has the lowest id, incident 1 one of another shift
// and one of the same shift.
struct OwnIncidentCase {
    const char* what;
    const char* step; // moves the 07/01 row (or a copy of it) to 07/02
    // Division ids of the rows dated 07/02, daily and air days together, in id order; 0 stands for
    // no division found.
    const char* result;
};

class DivisionOfOwnIncident : public ::testing::TestWithParam<OwnIncidentCase> {};

TEST_P(DivisionOfOwnIncident, TakesTheResourcesIncidentSameShiftFirst) {
    testsupport::TestDatabase db;
    const OwnIncidentCase c = GetParam();
    // The ids are chosen so that each incomplete lookup gives a different wrong answer on 07/02.
    // Matching the code alone would take 5 of incident 2, matching code and incident alone could
    // take 30 of shift 2, and only code, incident and shift together give 31. The kind and the
    // resource's assignment dates are there for the case that builds its days with
    // usp_createdaily.
    db.exec(
        "insert into incidents (incidentid, incidentname, startdate, enddate) values "
        "(1, 'One', '2024-06-01', '2024-07-02'), (2, 'Two', '2024-06-01', '2024-07-02');"
        "insert into division values (10, 1, 'A', 1, '2024-07-01', 100, 0, 0, 'A'), "
        "(5, 2, 'A', 1, '2024-07-02', 100, 0, 0, 'A'), (30, 1, 'A', 2, '2024-07-02', 100, 0, 0, 'A'), "
        "(31, 1, 'A', 1, '2024-07-02', 100, 0, 0, 'A'), (40, 2, 'A', 1, '2024-07-01', 100, 0, 0, 'A');"
        "insert into l_kind (kindcode, dailyformid, quantity, units, ratetypeid) values ('XENG', 1, 1, 1, 1);"
        "insert into resources (resourceid, incidentid, kindcode, assigndate, releasedate, status, parentid) "
        "values (9, 1, 'XENG', '2024-07-01', '2024-07-02', 'C', 0);"
        "insert into daily (dailyid, resourceid, dailydate, divisionid, ratetypeid, locked) values "
        "(1, 9, '2024-07-01', 10, 1, 0);"
        "insert into airday (airdayid, resourceid, divisionid, airdate) values (2, 9, 10, '2024-07-01')");
    // A step may hold several statements: some cases first delete or change rows and then call the
    // procedure.
    db.exec(QString::fromLatin1(c.step));
    // "union all" keeps equal ids from both tables, so a daily row and an air day that both point
    // at 31 read "31 31".
    EXPECT_EQ(
        db.scalar("select string_agg(divisionid::text, ' ' order by divisionid) from (select divisionid "
                  "from daily where dailydate = '2024-07-02' union all select divisionid from airday "
                  "where airdate = '2024-07-02') x"),
        c.result)
        << c.what;
}

// The fallbacks go in order. Without 31 the own incident's other shift, 30, is taken; without both
// the result is 0, although incident 2 still has its division 5 that day. When the row itself
// points at 40 of incident 2, the result is still 31, so the incident comes from the resource and
// not from the division the row had.
INSTANTIATE_TEST_SUITE_P(
    Moves, DivisionOfOwnIncident,
    ::testing::Values(
        OwnIncidentCase{"day copy", "select usp_copydaily(1, '2024-07-02', 0, 1)", "31"},
        OwnIncidentCase{"air-day copy", "select usp_copyairday(2, '2024-07-02', 0, 1)", "31"},
        OwnIncidentCase{
            "another shift when the own is missing",
            "delete from division where divisionid = 31; select usp_copydaily(1, '2024-07-02', 0, 1)", "30"},
        OwnIncidentCase{"none in the own incident",
                        "delete from division where divisionid in (30, 31); "
                        "select usp_copydaily(1, '2024-07-02', 0, 1)",
                        "0"},
        OwnIncidentCase{"the build", "select usp_createdaily(9)", "31"},
        OwnIncidentCase{"a row pointing at another incident's division",
                        "update daily set divisionid = 40; select usp_copydaily(1, '2024-07-02', 0, 1)",
                        "31"},
        OwnIncidentCase{
            "carried divisions re-point the days",
            "update daily set dailydate = '2024-07-02'; update airday set airdate = '2024-07-02'; "
            "select usp_createdivision()",
            "31 31"}));

// Null and 0 both mean a day without a division, yet a copy has to keep whichever of the two its
// source had.
TEST(CopyDaily, ARowWithoutDivisionKeepsItsEmptyDivision) {
    testsupport::TestDatabase db;
    db.exec("insert into daily (dailyid, resourceid, dailydate) values (5, 9, '2024-07-01'), "
            "(6, 9, '2024-07-01');"
            "update daily set divisionid = 0 where dailyid = 6;"
            "select usp_copydaily(5, '2024-07-02', 0, 1); select usp_copydaily(6, '2024-07-03', 0, 1)");
    // string_agg skips nulls, so without the coalesce the first copy would vanish from the text
    // and leave only "0". The copies are on different days to give them a fixed order.
    EXPECT_EQ(
        db.scalar("select string_agg(coalesce(divisionid::text, 'null'), ' ' order by dailydate) from daily "
                  "where dailydate > '2024-07-01'"),
        "null 0");
}

TEST(CreateDivision, CarriesDivisionsToTodayAndRepointsDays) {
    testsupport::TestDatabase db;
    Today t(db);
    // Division A was last entered three days ago, B already exists today, and both daily rows lie
    // on yesterday but still point at A's old row 10. The procedure runs twice so that the counts
    // below also show that a repeated run adds no second row for a day.
    t.exec(QStringLiteral("insert into incidents (incidentid, incidentnumber) values (1, 'X-1');"
                          "insert into division values (10, 1, 'A', 1, '%1', 60, 40, 0, 'North'), "
                          "(11, 1, 'B', 1, '%2', 100, 0, 0, 'South');"
                          "insert into daily (dailyid, resourceid, dailydate, divisionid, locked) values "
                          "(1, 9, '%3', 10, 0), (2, 9, '%3', 10, 1);"
                          "select usp_createdivision(); select usp_createdivision()")
               .arg(t.daysAgo(3), t.daysAgo(0), t.daysAgo(1)));
    // Each day between the last entered one and today is filled, not just today: one old row
    // becomes four.
    EXPECT_EQ(t.scalar("select string_agg(to_char(divisiondate, 'YYYY-MM-DD'), ' ' order by divisiondate) "
                       "from division where divisioncode = 'A'"),
              QStringList({t.daysAgo(3), t.daysAgo(2), t.daysAgo(1), t.daysAgo(0)}).join(' '));
    // B already had a row for today, so nothing was left to carry.
    EXPECT_EQ(t.scalar("select count(*) from division where divisioncode = 'B'"), "1");
    // The carried row takes over the cost shares and the description of the row it came from.
    EXPECT_EQ(
        t.scalar("select fedpct || '/' || statepct || ' ' || description from division where divisioncode = "
                 "'A' and divisiondate = current_date"),
        "60/40 North");
    // The unlocked day now points at the division row of its own date, which the same run created.
    EXPECT_EQ(t.scalar("select d.divisiondate::date = x.dailydate::date from daily x join division d on "
                       "d.divisionid = x.divisionid where x.dailyid = 1"),
              "t");
    EXPECT_EQ(t.scalar("select divisionid from daily where dailyid = 2"), "10")
        << "a locked day keeps its division";
}

TEST(DefaultAccounting, GivesIncidentsResourcesAndDaysADefaultCode) {
    testsupport::TestDatabase db;
    // Incident 1 starts without a default code, incident 2 has code 4 marked. The resources cover
    // a missing code (10), a valid one (11), a code of another incident (12) and a valid one that
    // is not the default (13).
    db.exec(
        "insert into accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) values "
        "(1, 1, 'P5A', 0), (2, 1, 'P5B', 0), (3, 2, 'X1', 0), (4, 2, 'X2', 1);"
        "insert into resources (resourceid, incidentid, accountingid) values (10, 1, null), (11, 1, 2), "
        "(12, 2, 1), (13, 2, 3);"
        "insert into daily (dailyid, resourceid, accountingid) values (1, 10, null), (2, 11, 0), (3, 13, 4);"
        "select usp_defaultaccounting()");
    // Incident 1 gets its first code, 1, as default; incident 2 keeps 4 and does not gain a second
    // default.
    EXPECT_EQ(
        db.scalar("select string_agg(accountingid::text, ' ' order by accountingid) from accountingcodes "
                  "where incidentdefault = 1"),
        "1 4");
    // In resource order: 10 had none and takes default 1, 11 keeps 2, 12 held code 1 of incident 1
    // and is moved to its own incident's default 4, and 13 keeps 3.
    EXPECT_EQ(db.scalar("select string_agg(accountingid::text, ' ' order by resourceid) from resources"),
              "1 2 4 3");
    // A day without a code, whether null or 0, takes its resource's code and not the incident's
    // default: day 2 gets 2 from resource 11. Day 3 keeps its own 4 although its resource has 3.
    EXPECT_EQ(db.scalar("select string_agg(accountingid::text, ' ' order by dailyid) from daily"), "1 2 4");
}

TEST(ProjectionManager, BuildsHeadDayAndSupportRowsFromTheCurrentDay) {
    testsupport::TestDatabase db;
    Today t(db);
    // Yesterday is the latest day with costs, so the 9999 of the day before must not enter the
    // averages. Resource 6 belongs to another incident and must stay out. The group starts
    // tomorrow and runs for three days.
    t.exec(
        QStringLiteral("insert into resources (resourceid, incidentid, kindcode, status, parentid, "
                       "numberpersonnel) values "
                       "(1, 1, 'HC2', 'C', 0, 20), (2, 1, 'HC2', 'C', 0, 18), (3, 1, 'ENG3', 'C', 0, 3), "
                       "(4, 1, 'SPT', 'C', 0, 0), (5, 1, 'ES3', 'C', -1, 0), (6, 2, 'HC1', 'C', 0, 20);"
                       "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units) values "
                       "(1, 1, '%1', 1, 5000, 1), (2, 2, '%1', 1, 4000, 1), (3, 3, '%1', 1, 2500, 1), "
                       "(4, 4, '%1', 1, 820, 1), (5, 1, '%2', 1, 9999, 1), (6, 6, '%1', 1, 1, 1);"
                       "insert into projectiongroup values (7, 1, '%3', 3, 'Next days');"
                       "select usp_projection_manager(7, 'INSERT')")
            .arg(t.daysAgo(1), t.daysAgo(2), t.daysAgo(-1)));
    // HC2 has two resources, (5000 + 4000) / 2 = 4500 and 20 + 18 = 38 people. SPT is counted per
    // person supported: 20 + 18 + 3 = 41 people share its 820, which makes 20 each.
    EXPECT_EQ(
        t.scalar("select string_agg(kindcode || ':' || quantity || ':' || averagecost || ':' || people, ' ' "
                 "order by kindcode) from projection where projectiontype = 'H'"),
        "ENG3:1:2500.0000:3 HC2:2:4500.0000:38 SPT:41:20.0000:41");
    // Two kinds, ENG3 and HC2, times three days. SPT has its days as 'S' rows and is not among
    // these.
    EXPECT_EQ(t.scalar("select count(*) from projection where projectiontype = 'D'"), "6");
    EXPECT_EQ(
        t.scalar("select string_agg(distinct kindcode, ' ') from projection where projectiontype = 'S'"),
        "SPT");
    EXPECT_EQ(
        t.scalar("select string_agg(to_char(projectiondate, 'YYYY-MM-DD'), ' ' order by projectiondate) "
                 "from projection where projectiontype = 'S'"),
        QStringList({t.daysAgo(-1), t.daysAgo(-2), t.daysAgo(-3)}).join(' '));
    // Two crews at 4500 on three days: 2 * 4500 * 3 = 27000.
    EXPECT_EQ(t.scalar("select sum(quantity * averagecost) from projection where projectiontype = 'D' and "
                       "kindcode = 'HC2'"),
              "27000");

    // Renewed for two days from a new first day; keys stay unique.
    t.exec(QStringLiteral("update projectiongroup set startdate = '%1', days = 2 where projectiongroupid = 7;"
                          "select usp_projection_manager(7, 'UPDATEFORWARD')")
               .arg(t.daysAgo(-5)));
    // Two kinds on two days: the rows of the former three days were replaced, not added to.
    EXPECT_EQ(t.scalar("select count(*) from projection where projectiontype = 'D'"), "4");
    EXPECT_EQ(t.scalar("select min(projectiondate)::date = current_date + 5 from projection where "
                       "projectiontype = 'S'"),
              "t");
    EXPECT_EQ(t.scalar("select count(*) = count(distinct projectionid) from projection"), "t");

    // The checks below need a session of their own: it can see the group only once it is
    // committed, and it runs without BEGIN, so the first failing call does not block the second.
    t.commit();
    dbtest::Connection c(db.connInfo());
    ASSERT_TRUE(c.ok());
    // An action the procedure does not know fails even for a group that exists.
    EXPECT_FALSE(c.value("select usp_projection_manager(7, 'DELETE')"));
    // An unknown group fails too, and the error has to name its number.
    EXPECT_FALSE(c.value("select usp_projection_manager(99, 'INSERT')"));
    EXPECT_TRUE(c.lastError().contains("99")) << c.lastError().toStdString();
}

TEST(Obligation, CaptureReplacesOpenCapturesAndKeepsFinalizedDays) {
    testsupport::TestDatabase db;
    Today t(db);
    // Three days of cost feed the capture: 1 * 100 * 1 on code 1, 1 * 100 * 2 on code 2, whose
    // accrual code redirects it to P5AB12, and 1 * 50 * 1 on a day without a code, which falls
    // back to its resource's code 3. Of the two earlier captures one is finalized at 80 and one is
    // still open. The second call must replace what the first one captured.
    t.exec(
        QStringLiteral(
            "insert into accountingcodes (accountingid, incidentid, accountingcode, incidentdefault, "
            "regionunit, "
            "accrualaccountingcode) values (1, 1, 'P5AB12', 1, '0501', null), (2, 1, 'LOCAL', 0, '0502', "
            "'P5AB12'), (3, 1, 'OTHER', 0, '0503', null);"
            "insert into resources (resourceid, incidentid, name, requestnumber, kindcode, accountingid, "
            "obligcode) values (1, 1, 'CREW 1', 'C-1', 'HC2', 1, 'FED'), (2, 1, 'DOZER', 'E-1', 'DOZ2', 3, "
            "'CONT');"
            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, accountingid) "
            "values "
            "(1, 1, '%1', 1, 100, 1, 1), (2, 1, '%2', 1, 100, 2, 2), (3, 2, '%2', 1, 50, 1, null);"
            "insert into obligchange (capturedate, accountingcode, name, requestnumber, kindcode, obligcode, "
            "totalamt, change, initial, finalized) values ('%3 10:00', 'P5AB12', 'CREW 1', 'C-1', 'HC2', "
            "'FED', "
            "80, 80, 1, 1), ('%1 10:00', 'X', 'OPEN', 'O-1', 'X', 'FED', 1, 1, 1, null);"
            "select usp_obligchange(); select usp_obligchange()")
            .arg(t.daysAgo(2), t.daysAgo(1), t.daysAgo(3)));
    // One open capture of today; the earlier open one is gone, the finalized one stays.
    EXPECT_EQ(t.scalar("select count(distinct capturedate) from obligchange where finalized is null"), "1");
    EXPECT_EQ(t.scalar("select count(*) from obligchange where name = 'OPEN'"), "0");
    EXPECT_EQ(t.scalar("select count(*) from obligchange where finalized = 1"), "1");
    // Cost under the override code, change against the last finalized capture.
    EXPECT_EQ(
        t.scalar("select totalamt || ' ' || change || ' ' || initial from obligchange where finalized is "
                 "null and accountingcode = 'P5AB12'"),
        "300.0000 220.0000 0");
    // The dozer was never captured before, so its 50 is marked as initial.
    EXPECT_EQ(t.scalar("select totalamt || ' ' || initial from obligchange where finalized is null and "
                       "accountingcode = 'OTHER'"),
              "50.0000 1");

    // Once today is finalized another run changes nothing.
    t.exec("update obligchange set finalized = 2 where finalized is null;"
           "update daily set unitcost = 1000;"
           "select usp_obligchange()");
    EXPECT_EQ(t.scalar("select count(*) from obligchange where finalized is null"), "0");

    t.exec(
        QStringLiteral("select usp_obligexport('%1')").arg(t.date().toString(QStringLiteral("MM/dd/yyyy"))));
    // One line for each of today's two captures; the finalized one from three days ago is not
    // exported again.
    EXPECT_EQ(t.scalar("select count(*) from obligation_export"), "2");
    // Lines have fixed columns: 20 characters for the code, 6 for the obligation code, then the
    // region unit. P5AB12 carries 0501, the unit of the code itself, and not 0502 of the code
    // redirected to it. The column name needs its quotes because ROW is an SQL keyword.
    EXPECT_EQ(t.scalar("select string_agg(substr(\"row\", 1, 30), '|' order by substr(\"row\", 1, 36)) from "
                       "obligation_export"),
              "OTHER               CONT  0503|P5AB12              FED   0501");
    // The program dates the export once its file exists; the procedure only fills the lines.
    EXPECT_EQ(t.scalar("select count(*) from obligchange where exportdate is not null"), "0");
    t.commit();
    dbtest::Connection c(db.connInfo());
    ASSERT_TRUE(c.ok());
    EXPECT_FALSE(c.value("select usp_obligexport('not a day')"));
}

// A unit cost of seven figures is counted as typed: a single cast straight to numeric keeps six
// (12,345.67 became 12,345.70 in the accrual capture and the projection's average).
TEST(ExactCosts, TheAccrualCaptureAndTheProjectionCountAUnitCostAsTyped) {
    testsupport::TestDatabase db;
    Today t(db);
    t.exec(
        QStringLiteral(
            "insert into accountingcodes (accountingid, incidentid, accountingcode, incidentdefault, "
            "regionunit) values (1, 1, 'P5AB12', 1, '0501');"
            "insert into resources (resourceid, incidentid, name, requestnumber, kindcode, status, parentid, "
            "numberpersonnel, accountingid, obligcode) values (1, 1, 'ENGINE 7', 'E-7', 'ENG3', 'C', 0, 3, "
            "1, 'FED');"
            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, accountingid) "
            "values (1, 1, '%1', 1, 12345.67, 1, 1), (2, 1, '%2', 2, 8765.435, 1, 1);"
            "insert into projectiongroup values (7, 1, '%3', 1, 'Next day');"
            "select usp_obligchange(); select usp_projection_manager(7, 'INSERT')")
            .arg(t.daysAgo(1), t.daysAgo(2), t.daysAgo(-1)));
    // 1 * 12345.67 + 2 * 8765.435 = 12345.67 + 17530.87 = 29876.54, so cents lost in either cost
    // would show in the sum.
    EXPECT_EQ(t.scalar("select totalamt from obligchange where finalized is null"), "29876.5400");
    // The average comes from yesterday's single engine alone; the day before, with its other cost,
    // does not count here.
    EXPECT_EQ(t.scalar("select averagecost from projection where projectiontype = 'H'"), "12345.6700");
}

struct PcodeCase {
    const char* code;
    const char* date;
    const char* pcode; // "" for none
};

class PcodeFy : public ::testing::TestWithParam<PcodeCase> {};

TEST_P(PcodeFy, GivesThePcodeForTheDate) {
    // The database and the flag are static, so all cases of one process share one database and the
    // rows go in only once. This works because the cases only read.
    static testsupport::TestDatabase db;
    static bool filled = false;
    if (!filled) {
        db.exec("insert into l_pcodefy values ('LOCAL1', 2006, 'P5XY99'), ('LOCAL1', 2005, 'P5OLD1')");
        filled = true;
    }
    const PcodeCase p = GetParam();
    EXPECT_EQ(db.scalar(QStringLiteral("select dbo.f_getPcodeFY('%1', '%2')").arg(p.code, p.date)), p.pcode)
        << p.code << " " << p.date;
}

// The year 2006 runs from 2005-10-01, so 09/30/2005 still finds the 2005 row. A code that already
// has the form of a P-code needs no row: it is raised to upper case and cut before a hyphen, while
// one character more gives none. An unreadable date gives none even for such a code.
INSTANTIATE_TEST_SUITE_P(Cases, PcodeFy,
                         ::testing::Values(PcodeCase{"LOCAL1", "12/14/2005 10:31:00 AM", "P5XY99"},
                                           PcodeCase{"LOCAL1", "09/30/2005", "P5OLD1"},
                                           PcodeCase{"LOCAL1", "2005-10-01", "P5XY99"},
                                           PcodeCase{"local1", "01/02/2006", "P5XY99"},
                                           PcodeCase{"LOCAL1", "06/01/2007", ""},
                                           PcodeCase{"p5ab12", "06/01/2007", "P5AB12"},
                                           PcodeCase{"P5AB12-0501", "06/01/2007", "P5AB12"},
                                           PcodeCase{"P5AB123", "06/01/2007", ""},
                                           PcodeCase{"P5AB12", "no date", ""},
                                           PcodeCase{"LOCAL2", "06/01/2007", ""}));

// The other cases pass quoted literals; here the date comes from a table column with a type of its
// own, which the function must accept as well. December 2005 falls in year 2006.
TEST(PcodeFy, TakesACaptureDateColumn) {
    testsupport::TestDatabase db;
    db.exec("insert into l_pcodefy values ('LOCAL1', 2006, 'P5XY99');"
            "insert into obligchange (capturedate, accountingcode) values ('2005-12-14 10:31', 'LOCAL1')");
    EXPECT_EQ(db.scalar("select dbo.f_getPcodeFY(accountingcode, capturedate) from obligchange"), "P5XY99");
}

// The request-number key is the same bytes on a session that reads a backslash in a literal as
// an escape (standard_conforming_strings off, as the run with the database's own settings sets).
TEST(SortKey, GivesItsBytesWhateverTheSessionReadsLiteralsAs) {
    testsupport::TestDatabase db;
    Today t(db);
    // A number gives a key that starts with zero bytes, other text one that starts with ff bytes,
    // so in byte order text sorts after numbers. The end of the last key, 43 2d 58, is "C-X" in
    // ASCII: the letter was raised to upper case.
    EXPECT_EQ(t.scalar("select encode(dbo.f_sortrequestnumber('C-2'), 'hex') || ' ' || "
                       "encode(dbo.f_sortrequestnumber(''), 'hex') || ' ' || "
                       "encode(dbo.f_sortrequestnumber('C-x'), 'hex')"),
              "00000000000002 00000000 ffffffff432d58");
}

TEST(TableNames, ListsTablesAndViewsWithTheirKeys) {
    testsupport::TestDatabase db;
    EXPECT_EQ(db.scalar("select key_fields from usp_gettablenames() where table_name = 'resources'"),
              "resourceid");
    // A view must be listed as well, and once only.
    EXPECT_EQ(db.scalar("select count(*) from usp_gettablenames() where table_name = 'q_basic_rpts'"), "1");
    EXPECT_EQ(db.scalar("select count(*) from usp_gettablenames() where description = ''"), "0");
}

} // namespace
