// After an edited day is saved: which later days take the change, the rate-type move that also
// re-prices them, the division carried by code inside the resource's own incident, and the
// rebuild of weekly and monthly rates.

#include "fennic/daily/clsdaily.h"
#include "fennic/resources/dailyeditflow.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/qstringprint.h"

#include <QMdiArea>
#include <gtest/gtest.h>

namespace {

namespace col = fennic::dailycol;

// Each dailyid from 10 to 14 is the day of June itself, since 2024-05-31 plus d gives 06/d; row 20
// is a second row on 06/12 under rate type 2. The tests treat 06/10 as the edited day, call
// AfterSave directly and compare the whole table as one string, so a row changed by mistake shows
// up as well as one left out.
class DailyEditFlowDb : public fennictest::FrameDb {
protected:
    void SetUp() override {
        FrameDb::SetUp();
        // Resource 1 of incident 1: days 06/10..06/14 of rate type 1, 06/13 locked, and 06/12 of
        // rate type 2 as well.
        db.exec(
            "insert into incidents (incidentid, incidentname, startdate) values (1, 'One', '2024-06-01'), "
            "(2, 'Two', '2024-06-01');"
            "insert into resources (resourceid, incidentid, kindcode, agencycode) values (1, 1, 'XENG', "
            "'USFS');"
            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, ratetypeid, "
            "locked, costupdatelevel, divisionid, shiftid) "
            "select d, 1, date '2024-05-31' + d, 1, 100, 1, 1, 0, 'E', 0, 1 from generate_series(10, 14) d;"
            "insert into daily (dailyid, resourceid, dailydate, quantity, unitcost, units, ratetypeid, "
            "locked, costupdatelevel) values (20, 1, '2024-06-12', 1, 100, 1, 2, 0, 'E');"
            "update daily set locked = 1 where dailyid = 13");
    }
    // Gives one entry per row, such as "11=4U" for daily 11, value 4, level U. The argument is
    // pasted in as SQL, so an expression of several columns works too. Without the coalesce a null
    // value would make the whole entry null, and string_agg would silently drop the row.
    QString rows(const char* column) {
        return scalar(QStringLiteral("select string_agg(dailyid || '=' || coalesce(%1::text, '') || "
                                     "costupdatelevel, ' ' order by dailyid) from daily")
                          .arg(QLatin1String(column)));
    }
    // Describes a saved edit of 06/10 but writes nothing to the table, which is why row 10 keeps
    // its seeded values in the expected strings. Old and new rate type are both 1 here; a test of
    // a rate-type move changes rateTypeId alone, so the old type still picks out the later days.
    fennic::DailyEdit edit(int column, const char* field, const QVariant& value) {
        fennic::DailyEdit e;
        e.resourceId = 1;
        e.date = "06/10/2024";
        e.column = column;
        e.field = field;
        e.value = value;
        e.rateTypeId = 1;
        e.previousRateTypeId = 1;
        e.rateTypeCode = "DAY";
        return e;
    }
    // Must stay above flow, which is built from it: members are initialised in the order they are
    // declared.
    fennic::clsDaily daily;
    std::vector<QString> rebuilt;
    // The callback stands in for the weekly and monthly rebuild and just notes its arguments, so a
    // test can tell whether it was asked for without any rates being recalculated.
    fennic::DailyEditFlow flow{daily, [this](qint32 id, const QString& date) {
                                   rebuilt.push_back(QString::number(id) + " " + date);
                               }};
};

TEST_F(DailyEditFlowDb, ValuesFlowToLaterUnlockedDaysOfTheOldRateTypeOnlyWhenTicked) {
    struct Case {
        int column;
        const char* field;
        QVariant value;
        bool flowDown;
        // The database column read back, as opposed to the grid's field name above.
        const char* column_;
        const char* expected;
    };
    // With the flow on, 11, 12 and 14 take the value and turn from E to U. Row 13 is locked and
    // row 20 has rate type 2, so both stay.
    const Case cases[] = {
        {col::Quantity, "Quantity", 4, false, "quantity", "10=1E 11=1E 12=1E 13=1E 14=1E 20=1E"},
        {col::Quantity, "Quantity", 4, true, "quantity", "10=1E 11=4U 12=4U 13=1E 14=4U 20=1E"},
        {col::Units, "Units", 8, true, "units", "10=1E 11=8U 12=8U 13=1E 14=8U 20=1E"},
        {col::Accounting, "AccountingId", 7, true, "accountingid", "10=E 11=7U 12=7U 13=E 14=7U 20=E"},
        // Not a flowing column: nothing beyond the grid's own write.
        {col::UnderUtilized, "UnderUtilized", -1, true, "underutilized",
         "10=0E 11=0E 12=0E 13=0E 14=0E 20=0E"},
    };
    for (const Case& c : cases) {
        // Puts back the values and the E level, or the U marks of one case would pass for the
        // result of the next.
        db.exec("update daily set quantity = 1, units = 1, accountingid = null, costupdatelevel = 'E'");
        flow.AfterSave(edit(c.column, c.field, c.value), c.flowDown);
        EXPECT_EQ(rows(c.column_), QString(c.expected)) << c.field << " " << c.flowDown;
        EXPECT_EQ(daily.mclsError.number, 0) << daily.mclsError.description.toStdString();
    }
    EXPECT_TRUE(rebuilt.empty());
}

TEST_F(DailyEditFlowDb, ANewRateTypeMovesTheLaterDaysWithTheRowsNewUnitCost) {
    // previousRateTypeId stays 1, so the days to move are those still on type 1, not those already
    // on type 3.
    fennic::DailyEdit e = edit(col::RateType, "RateTypeID", 3);
    e.rateTypeId = 3;
    e.rateTypeCode = "HOUR";
    e.unitCost = 55.5;
    flow.AfterSave(e, false);
    EXPECT_EQ(rows("ratetypeid || '/' || unitcost"),
              "10=1/100E 11=1/100E 12=1/100E 13=1/100E 14=1/100E 20=2/100E")
        << "without Flow Down only the edited row changes";

    // The same edit again, now flowing: 11, 12 and 14 go from 1/100 to 3/55.5 in one step, type
    // and price together.
    flow.AfterSave(e, true);
    EXPECT_EQ(rows("ratetypeid || '/' || unitcost"),
              "10=1/100E 11=3/55.5U 12=3/55.5U 13=1/100E 14=3/55.5U 20=2/100E");
    EXPECT_TRUE(rebuilt.empty());
}

TEST_F(DailyEditFlowDb, WeeklyAndMonthlyRatesRebuildWhateverFlowDownSays) {
    // The lower-case code checks that letter case does not matter when the rate type is
    // recognised.
    for (const char* code : {"WEEK", "mnth"}) {
        fennic::DailyEdit e = edit(col::RateType, "RateTypeID", 4);
        e.rateTypeId = 4;
        e.rateTypeCode = code;
        // A price found nowhere in the seed data, so it would stand out in the rows below if the
        // flow had written it.
        e.unitCost = 999;
        flow.AfterSave(e, false);
    }
    EXPECT_EQ(rebuilt, (std::vector<QString>{"1 06/10/2024", "1 06/10/2024"}));
    EXPECT_EQ(rows("ratetypeid || '/' || unitcost"),
              "10=1/100E 11=1/100E 12=1/100E 13=1/100E 14=1/100E 20=2/100E")
        << "the rebuild prices the later days, not the flow";
}

TEST_F(DailyEditFlowDb, ADivisionFlowsByCodeInsideTheResourcesIncident) {
    // Code A: incident 1 on 06/11 (shift 2) and 06/14; incident 2 on 06/12 only.
    db.exec("insert into division values (5, 1, 'A', 2, '2024-06-11', 100, 0, 0, 'A'), "
            "(6, 2, 'A', 1, '2024-06-12', 100, 0, 0, 'A'), (7, 1, 'A', 1, '2024-06-14', 100, 0, 0, 'A'), "
            "(8, 1, 'A', 1, '2024-06-10', 100, 0, 0, 'A')");
    fennic::DailyEdit e = edit(col::Division, "DivisionID", 8);
    e.divisionCode = "A";
    // Division 7 is of shift 1, yet 06/14 ends as 7/2: the shift comes from the edit, while the
    // division is looked up for each day by its code. 06/12 takes shift 2 as well, although its
    // division falls to 0.
    e.shiftId = 2;
    flow.AfterSave(e, true);
    EXPECT_EQ(rows("divisionid || '/' || shiftid"), "10=0/1E 11=5/2U 12=0/2U 13=0/1E 14=7/2U 20=E")
        << "06/12 has code A only in another incident: division 0";
}

} // namespace
