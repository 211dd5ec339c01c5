// A new database prices a first incident from the rows it ships with alone: every agency the
// programs write has a rate group, every ground kind a rate, every obligation code a way to be
// given. No fixture rows stand in for the shipped ones here.

#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

class ShippedPrices : public ::testing::Test {
protected:
    testsupport::TestDatabase db;

    void SetUp() override {
        db.exec("insert into incidents (incidentid, incidentname, incidentstate, startdate) values "
                "(1, 'First Light', 'OR', '2024-07-01');"
                "insert into accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) "
                "values (11, 1, 'P1FL23', 1)");
    }
    // A resource checked in on 07/01/2024 and released the same day: one daily row.
    static QString resourceRow(int id, const QString& kind, const QString& agency, const QString& request) {
        return QStringLiteral("insert into resources (resourceid, incidentid, kindcode, agencycode, "
                              "requestnumber, assigndate, releasedate, status) values (%1, 1, '%2', '%3', "
                              "'%4', '2024-07-01', '2024-07-01', 'C');")
            .arg(id)
            .arg(kind, agency, request);
    }
    void resource(int id, const QString& kind, const QString& agency, const QString& request) {
        db.exec(resourceRow(id, kind, agency, request));
    }
    QString firstDay(int id) {
        return db.scalar(
            QStringLiteral("select concat_ws('|', quantity, units, unitcost, t.ratetypecode) from "
                           "daily d join l_ratetype t using (ratetypeid) where resourceid = %1")
                .arg(id));
    }
};

} // namespace

// The contracts window gives a contracted resource agency PVT; the contract rate group prices it
// and the obligation rules call it contracted.
TEST_F(ShippedPrices, AContractedEngineIsPricedAndObligatedAsContracted) {
    resource(1, "ENG6", "PVT", "E-1");
    resource(2, "ENG6", "USFS", "E-2");
    db.exec("select usp_createdaily(-1, -1)");
    EXPECT_EQ(firstDay(1), "1|1|1500|DAY");
    EXPECT_EQ(firstDay(2), "1|1|1500|DAY");
    EXPECT_EQ(db.scalar("select f_getobligation(1) || ',' || f_getobligation(2)"), "CONT,FED");
    // Every agency names a rate group that exists.
    EXPECT_EQ(db.scalar("select string_agg(agencycode::text, ',') from l_agency a where not exists (select 1 "
                        "from l_rategroup g where g.rategroupid = a.rategroupid)"),
              "");
}

// Each code of the obligation table, given to a resource made of shipped agencies and kinds only.
TEST_F(ShippedPrices, EveryObligationCodeCanBeGiven) {
    struct Case {
        const char* agency;
        const char* kind;
        const char* request;
        const char* homeUnit;
        const char* fedCode; // of the resource's one person, or none
        const char* code;
    };
    const Case cases[] = {
        {"OAS", "HEL2", "A-1", "", "", "OAS"},  {"OAS", "AT1", "A-2", "", "", "FW"},
        {"PVT", "HEL1", "A-3", "", "", "HELI"}, {"NWS", "IMET", "O-1", "", "", "NOAA"},
        {"CNTY", "ENG6", "E-1", "", "", "STL"}, {"RUR", "ENG4", "E-2", "WA-XYZ", "", "STO"},
        {"KD", "FFT2", "O-2", "", "AD", "AD"},  {"KD", "HC2", "C-1", "", "AD", "ADMIX"},
        {"KD", "CACH", "S-1", "", "", "CACHE"}, {"KD", "ENG3", "E-3", "", "", "KD"},
        {"USFS", "ENG6", "E-4", "", "", "FED"}, {"PVT", "ENG6", "E-5", "", "", "CONT"},
        {"", "ENG6", "E-6", "", "", ""},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        resource(id, QString::fromLatin1(c.kind), QString::fromLatin1(c.agency),
                 QString::fromLatin1(c.request));
        db.exec(QStringLiteral("update resources set homeunitcode = nullif('%1', '') where resourceid = %2")
                    .arg(QLatin1String(c.homeUnit))
                    .arg(id));
        if (*c.fedCode)
            db.exec(
                QStringLiteral("insert into persons (personid, resourceid, fedcode) values (%1, %1, '%2')")
                    .arg(id)
                    .arg(QLatin1String(c.fedCode)));
        EXPECT_EQ(db.scalar(QStringLiteral("select f_getobligation(%1)").arg(id)),
                  QString::fromLatin1(c.code))
            << c.agency << " " << c.kind;
    }
    // The whole table is covered: every code but none.
    EXPECT_EQ(db.scalar("select count(*) from l_oblig o where not exists (select 1 from resources r where "
                        "f_getobligation(r.resourceid) = o.obligcode)"),
              "0");
}

// Every kind that keeps daily rows costs something on its first day, for agencies of every rate
// group. Strike teams are priced by their members and supplies by what is issued: those, and
// only those, start at no cost. Aircraft keep aircraft days, not daily rows.
TEST_F(ShippedPrices, EveryGroundKindsFirstDayHasACost) {
    const char* const agencies[] = {"USFS", "ODF", "CITY", "CNTY", "PVT"};
    EXPECT_EQ(db.scalar("select count(distinct a.rategroupid) from l_agency a where agencycode in ('USFS', "
                        "'ODF', 'CITY', 'CNTY', 'PVT')"),
              db.scalar("select count(*) from l_rategroup"));
    int id = 0;
    QString rows;
    const QStringList kinds =
        db.scalar(
              "select string_agg(k.kindcode::text, ',' order by k.kindcode) from l_kind k join l_dailyform "
              "f using (dailyformid) where f.dailyformcode in ('E', 'O')")
            .split(QLatin1Char(','));
    ASSERT_GT(kinds.size(), 150);
    for (const QString& kind : kinds)
        for (const char* agency : agencies) {
            ++id;
            rows += resourceRow(id, kind, QString::fromLatin1(agency), QStringLiteral("E-%1").arg(id));
        }
    db.exec(rows + QStringLiteral("select usp_createdaily(-1, -1)"));
    EXPECT_EQ(db.scalar("select count(*) from daily"), QString::number(id));
    EXPECT_EQ(
        db.scalar("select string_agg(distinct r.kindcode::text, ',' order by r.kindcode::text) from daily "
                  "d join resources r using (resourceid) where coalesce(d.unitcost, 0) = 0"),
        "CACH,DZS1,DZS2,DZS3,DZSU,ES1,ES2,ES3,ES4,ES5,ES6,ES7,ESU,HCS1,HCS2,HCS3,HCSU,SUP,TPS1,TPS2,TPS3,"
        "TPS4,TPS5,TPS6,TPSU");
    // The water tender type 3 is priced by the day like its neighbours.
    EXPECT_EQ(
        db.scalar("select distinct concat_ws('|', d.quantity, d.units, d.unitcost, t.ratetypecode) from "
                  "daily d join resources r using (resourceid) join l_ratetype t on t.ratetypeid = "
                  "d.ratetypeid where r.kindcode = 'WAT3'"),
        "1|1|1000|DAY");
}

// A hand crew is priced as its standard size until its members' hours are posted: three members
// checked in, the crew still costs 20 x 12 hours x 17.50 = 4,200.00 a day.
TEST_F(ShippedPrices, AHandCrewCostsItsStandardSize) {
    resource(1, "HC2", "USFS", "C-1");
    db.exec("update resources set collection = 1 where resourceid = 1;"
            "insert into persons (personid, resourceid, fedcode) values (1, 1, 'FED'), (2, 1, 'FED'), "
            "(3, 1, 'FED')");
    db.exec("select usp_createdaily(-1, -1)");
    EXPECT_EQ(firstDay(1), "20|12|17.5|HR");
    EXPECT_EQ(db.scalar("select round((quantity * units * unitcost)::numeric, 2) from daily"), "4200.00");
}

// The rate matrix is made of example defaults, and says so where the user edits it; the one
// kind of the code corrections keeps the rows the update gives it.
TEST_F(ShippedPrices, ShippedRatesAreMarkedAsExamples) {
    EXPECT_EQ(db.scalar("select string_agg(distinct kindcode::text, ',') from l_rates where comment not like "
                        "'Example % rate: replace by the agreement'"),
              "HEL4");
}
