// The time-posting transfer: postings of persons, contractors and equipment set the
// daily rows of their days, and each resource's last posted day flows down.

#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

class DalvoToDaily : public ::testing::Test {
protected:
    testsupport::TestDatabase db;
    int nextId = 1000;
    QString pending;

    void SetUp() override { exec("insert into incidents (incidentid, incidentname) values (1, 'Fire')"); }
    // Statements gather and go to the database in one batch before the next query.
    void exec(const QString& sql) { pending += sql + QLatin1Char(';'); }
    QString scalar(const QString& sql) {
        if (!pending.isEmpty()) db.exec(pending);
        pending.clear();
        return db.scalar(sql);
    }

    // A resource with unlocked daily rows on July 1 to `days` of 2024, each at level E
    // with unit cost 5, units 1, quantity 2 and rate type DAY.
    int resource(const char* request, int days = 10) {
        const int id = ++nextId;
        exec(QStringLiteral("insert into resources (resourceid, incidentid, requestnumber, kindcode) "
                            "values (%1, 1, %2, 'ENG3');"
                            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, "
                            "ratetypeid, locked, costupdatelevel, accountingid) "
                            "select %1 * 100 + d, %1, date '2024-06-30' + d, 2, 5, 1, 1, 0, 'E', 7 "
                            "from generate_series(1, %3) d")
                 .arg(id)
                 .arg(request ? QStringLiteral("'%1'").arg(QString::fromUtf8(request))
                              : QStringLiteral("NULL"))
                 .arg(days));
        return id;
    }
    int person(int resourceId) {
        const int id = ++nextId;
        exec(QStringLiteral("insert into persons (personid, resourceid) values (%1, %2)")
                 .arg(id)
                 .arg(resourceId));
        return id;
    }
    int equipment(int resourceId) {
        const int id = ++nextId;
        exec(QStringLiteral("insert into equipment (equipmentid, resourceid) values (%1, %2)")
                 .arg(id)
                 .arg(resourceId));
        return id;
    }
    // A personnel posting on July `day`.
    void hours(int personId, int day, const QString& hours, const QString& rate,
               const QString& premium = "NULL", const QString& accounting = "NULL") {
        exec(QStringLiteral(
                 "insert into personspost (personspostid, personid, activitydt, hours, rate, "
                 "premiumcode, accountingid) values (%1, %2, date '2024-06-30' + %3, %4, %5, %6, %7)")
                 .arg(++nextId)
                 .arg(personId)
                 .arg(day)
                 .arg(hours, rate, premium, accounting));
    }
    void contract(int equipmentId, int resourceId, int day, const QString& amt, const QString& guaramt,
                  const QString& samt, const QString& accounting = "NULL") {
        exec(QStringLiteral(
                 "insert into contractorpost (contractorpostid, equipmentid, resourceid, activitydt, amt, "
                 "guaramt, samt, accountingid) values (%1, %2, %3, date '2024-06-30' + %4, %5, %6, %7, "
                 "%8)")
                 .arg(++nextId)
                 .arg(equipmentId)
                 .arg(resourceId)
                 .arg(day)
                 .arg(amt, guaramt, samt, accounting));
    }
    void adjustment(int equipmentId, int day, const QString& amt, const QString& description) {
        exec(QStringLiteral(
                 "insert into contractoradjustments (contractoradjustmentid, equipmentid, activitydt, "
                 "amt, description) values (%1, %2, date '2024-06-30' + %3, %4, %5)")
                 .arg(++nextId)
                 .arg(equipmentId)
                 .arg(day)
                 .arg(amt, description));
    }
    // "outputs" of a run with the cost program's arguments.
    QString run(const QString& args = "NULL, '01/01/2003'") {
        return scalar(QStringLiteral("select concat_ws(',', ppersonnel, pcontractor, pflowdown) "
                                     "from usp_dalvotodaily(%1)")
                          .arg(args));
    }
    // One day of a resource: units/unit cost/rate type code/level/accounting id.
    QString day(int resourceId, int day) {
        return scalar(
            QStringLiteral("select string_agg(concat_ws('/', d.units, d.unitcost, coalesce(t.ratetypecode, "
                           "'-'), d.costupdatelevel, d.accountingid), ';' order by d.dailyid) "
                           "from daily d left join l_ratetype t on t.ratetypeid = d.ratetypeid "
                           "where d.resourceid = %1 and d.dailydate = date '2024-06-30' + %2")
                .arg(resourceId)
                .arg(day));
    }
};

} // namespace

TEST_F(DalvoToDaily, PersonnelHoursBecomeUnits) {
    // Rows only up to the posted days, so that nothing flows down.
    const int single = resource("O-1", 2);
    const int singlePerson = person(single);
    hours(singlePerson, 2, "6.5", "30", "NULL", "41");
    hours(singlePerson, 2, "4.25", "32");
    // Crew of 20 with 150 hours: 7 units each, price and rate type untouched.
    const int crew = resource("C-7", 3);
    for (int i = 0; i < 20; ++i)
        hours(person(crew), 3, i < 10 ? "7" : "8", "25");
    // A crew-numbered resource with one member, a single person without rates and a
    // resource without request number all take the crew branch.
    const int oneMember = resource("C-8", 4);
    hours(person(oneMember), 4, "9", "40");
    const int noRate = resource("O-2", 4);
    const int noRatePerson = person(noRate);
    hours(noRatePerson, 4, "9", "0");
    hours(noRatePerson, 4, "1", "NULL");
    const int noRequest = resource(nullptr, 4);
    hours(person(noRequest), 4, "10.75", "40");

    EXPECT_EQ(run(), "5,0,0");
    EXPECT_EQ(day(single, 2), "10/31/HR/A/41");
    EXPECT_EQ(day(single, 1), "1/5/DAY/E/7");
    EXPECT_EQ(day(crew, 3), "7/5/DAY/A/7");
    EXPECT_EQ(day(oneMember, 4), "9/5/DAY/A/7");
    EXPECT_EQ(day(noRate, 4), "10/5/DAY/A/7");
    EXPECT_EQ(day(noRequest, 4), "10/5/DAY/A/7");
}

TEST_F(DalvoToDaily, PremiumCodesCountAFullDay) {
    struct Case {
        const char* premium;
        const char* hours;
        const char* units;
    };
    const Case cases[] = {
        {"'Day Off'", "2", "8"}, {"'day off'", "NULL", "8"}, {"'COP'", "3", "8"}, {"'tvl'", "0", "8"},
        {"'TVL'", "NULL", "8"},  {"'TVL'", "3", "3"},        {"'OT'", "3", "3"},
    };
    int d = 0;
    const int r = resource("O-1", static_cast<int>(std::size(cases)));
    const int p = person(r);
    for (const Case& c : cases)
        hours(p, ++d, c.hours, "20", c.premium);
    run();
    d = 0;
    for (const Case& c : cases)
        EXPECT_EQ(day(r, ++d), QStringLiteral("%1/20/HR/A/7").arg(c.units)) << c.premium << " " << c.hours;
}

TEST_F(DalvoToDaily, ContractorDaysBecomeOneUnitOfTheirAmount) {
    const int r = resource("E-1");
    const int e = equipment(r);
    // Two postings share the larger guarantee, plus the special amount.
    contract(e, 0, 1, "400", "800", "50", "55");
    contract(e, 0, 1, "300", "600", "NULL");
    // Debits lower a day; partial payments and debits without description do not.
    contract(e, 0, 2, "1000", "0", "0");
    adjustment(e, 2, "100", "'Fuel'");
    adjustment(e, 2, "40", "'First Partial Payment'");
    adjustment(e, 2, "30", "'partial pay'");
    adjustment(e, 2, "20", "'PARTIAL'");
    adjustment(e, 2, "10", "NULL");
    // A debit larger than the day's postings gives a negative price.
    contract(e, 0, 3, "200", "0", "0");
    adjustment(e, 3, "300", "'fuel'");
    // A debit on a day without postings writes nothing.
    adjustment(e, 4, "300", "'fuel'");
    // A day that comes to exactly nothing is written.
    contract(e, 0, 5, "0", "0", "0");
    // A posting of the resource itself, without equipment.
    contract(0, r, 6, "75", "NULL", "NULL");
    exec("update daily set locked = NULL where resourceid = " + QString::number(r) +
         " and dailydate = '2024-07-06'");

    EXPECT_EQ(run(), "0,5,4");
    EXPECT_EQ(day(r, 1), "1/850/DAY/A/55");
    EXPECT_EQ(day(r, 2), "1/900/DAY/A/7");
    EXPECT_EQ(day(r, 3), "1/-100/DAY/A/7");
    EXPECT_EQ(day(r, 4), "1/5/DAY/E/7");
    EXPECT_EQ(day(r, 5), "1/0/DAY/A/7");
    EXPECT_EQ(day(r, 6), "1/75/DAY/A/7");
    EXPECT_EQ(scalar("select quantity from daily where resourceid = " + QString::number(r) +
                     " and dailydate = '2024-07-01'"),
              "1");
}

TEST_F(DalvoToDaily, ADayWithBothKindsOfPostingsTakesTheContractorValues) {
    const int r = resource("O-3", 2);
    hours(person(r), 1, "8", "25");
    contract(equipment(r), 0, 1, "100", "0", "0");
    // A negative day stands when its postings alone come to more than nothing.
    const int q = resource("E-4", 2);
    hours(person(q), 1, "8", "20");
    adjustment(equipment(q), 1, "500", "'meals'");

    EXPECT_EQ(run(), "2,2,2");
    EXPECT_EQ(day(r, 1), "1/300/DAY/A/7");
    EXPECT_EQ(day(q, 1), "1/-340/DAY/A/7");
}

TEST_F(DalvoToDaily, TheLastPostedDayFlowsDown) {
    const int r = resource("O-5");
    const int p = person(r);
    hours(p, 2, "12", "30");
    hours(p, 5, "10", "30", "NULL", "44");
    exec("update daily set locked = 1 where resourceid = " + QString::number(r) +
         " and dailydate = '2024-07-08'");
    exec("update daily set locked = NULL where resourceid = " + QString::number(r) +
         " and dailydate = '2024-07-09'");
    // Rows before the first posted day, and between posted days, are not touched.
    const int untouched = resource("O-6", 3);

    EXPECT_EQ(run(), "2,0,4");
    EXPECT_EQ(day(r, 1), "1/5/DAY/E/7");
    EXPECT_EQ(day(r, 2), "12/30/HR/A/7");
    EXPECT_EQ(day(r, 3), "1/5/DAY/E/7");
    EXPECT_EQ(day(r, 4), "1/5/DAY/E/7");
    EXPECT_EQ(day(r, 5), "10/30/HR/A/44");
    for (int d : {6, 7, 9, 10})
        EXPECT_EQ(day(r, d), "10/30/HR/U/44") << d;
    EXPECT_EQ(day(r, 8), "1/5/DAY/E/7");
    EXPECT_EQ(day(untouched, 3), "1/5/DAY/E/7");
    EXPECT_EQ(scalar("select quantity from daily where resourceid = " + QString::number(r) +
                     " and dailydate = '2024-07-06'"),
              "2");

    // A locked row at level A still fixes the last posted day. A run over unchanged
    // postings reports the same counts.
    exec("update daily set locked = 1, costupdatelevel = 'A', units = 3 where resourceid = " +
         QString::number(r) + " and dailydate = '2024-07-08'");
    EXPECT_EQ(run(), "2,0,2");
    EXPECT_EQ(day(r, 9), "3/5/DAY/U/7");
}

TEST_F(DalvoToDaily, EverySourceRowOfTheLastPostedDayCounts) {
    const int r = resource("O-7", 4);
    exec(
        QStringLiteral(
            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, ratetypeid, "
            "locked, costupdatelevel, accountingid) values (999999, %1, '2024-07-02', 1, 9, 9, 2, 0, 'E', 7)")
            .arg(r));
    hours(person(r), 2, "6", "50");
    EXPECT_EQ(run(), "2,0,4");
    EXPECT_EQ(day(r, 3), "6/50/HR/U/7");
}

TEST_F(DalvoToDaily, MissingRateTypes) {
    exec("update l_ratetype set ratetypecode = 'XDAY' where ratetypecode = 'DAY'");
    const int r = resource("O-8", 2);
    hours(person(r), 1, "8", "20");
    contract(equipment(r), 0, 2, "100", "0", "0");
    run();
    EXPECT_EQ(day(r, 1), "8/20/HR/A/7");
    EXPECT_EQ(day(r, 2), "1/100/HR/A/7");
    exec("update l_ratetype set ratetypecode = 'XHR' where ratetypecode = 'HR'");
    run();
    EXPECT_EQ(day(r, 1), "8/20/-/A/7");
    EXPECT_EQ(day(r, 2), "1/100/-/A/7");
}

TEST_F(DalvoToDaily, InputsDoNotNarrowTheRunAndDatesKeepTheirTime) {
    EXPECT_EQ(run(), "0,0,0");
    const int r = resource("O-9", 3);
    const int p = person(r);
    hours(p, 1, "8", "20");
    exec(QStringLiteral("insert into personspost (personspostid, personid, activitydt, hours, rate) "
                        "values (77777, %1, '2024-07-02 08:00', 8, 20)")
             .arg(p));
    EXPECT_EQ(run("-1, NULL"), "1,0,2");
    EXPECT_EQ(run("42, '07/01/2024'"), "1,0,2");
    EXPECT_EQ(run("presourceid => NULL, pactivitydate => NULL"), "1,0,2");
    EXPECT_EQ(scalar("select concat_ws(',', ppersonnel, pcontractor, pflowdown) from usp_dalvotodaily()"),
              "1,0,2");
    EXPECT_EQ(day(r, 2), "8/20/HR/U/7");
}
