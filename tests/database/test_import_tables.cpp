// The resource-order import's tables in a new suite database: the staging tables
// loaded by position and the description rows that translate into kind codes.

#include "database/suitedb.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

QString columnsOf(const testsupport::TestDatabase& db, const QString& table) {
    return db.scalar(QStringLiteral("select string_agg(column_name::text, ',' order by ordinal_position) "
                                    "from information_schema.columns where table_schema = 'public' "
                                    "and table_name = '%1'")
                         .arg(table));
}

} // namespace

class ImportTables : public ::testing::Test {
protected:
    testsupport::TestDatabase db;
};

TEST_F(ImportTables, StagingTablesTakeWholeRowsInFileOrder) {
    EXPECT_EQ(columnsOf(db, "importincident"),
              "importincid,incidentname,incidentnumber,incidentstate,startdate");
    EXPECT_EQ(
        columnsOf(db, "importresources"),
        "importresid,name,agencycode,requestnumber,homeunitcode,kindcode,kinddesc,contractorname,jetport,"
        "mobdate,rootrequestflag,agreementnum,catid");
    db.exec("insert into importincident values (7001, 'Cedar Creek', 'OR-WIF-000123', 'OR', '2024-07-01')");
    db.exec("insert into importresources values (9001, 'Engine 12', 'USFS', 'E-12', 'OR-WIF', 'ENG3', "
            "'Engine, Type 3', 'Acme Fire', 'PDX', '2024-07-02', 1, 'AG-12345', 'E')");
    db.exec("insert into importresources (importresid) values (9002)");
    EXPECT_EQ(
        db.scalar("select string_agg(rootrequestflag::text, ',' order by importresid) from importresources"),
        "1,0");
    EXPECT_EQ(db.scalar("select incidentstate from importincident where importincid = 7001"), "OR");
}

TEST_F(ImportTables, DescriptionRowsShipComplete) {
    EXPECT_EQ(db.scalar("select count(*) from l_sendradesc"), "178");
    EXPECT_EQ(db.scalar("select count(distinct kindcode) from l_sendradesc"), "111");
    EXPECT_EQ(db.scalar("select min(length(sendradesc)) || '-' || max(length(sendradesc)) from l_sendradesc"),
              "4-43");
    EXPECT_EQ(
        db.scalar("select string_agg(kindcode || '=' || n, ',' order by kindcode) from "
                  "(select kindcode, count(*) n from l_sendradesc group by kindcode having count(*) >= 5) c"),
        "AT=7,FWU=5,HCU=5,MISC=7,VNTR=10");
}

TEST_F(ImportTables, DescriptionsMatchAsTheOrderingSystemSpellsThem) {
    struct Case {
        const char* description;
        const char* kind; // "" when nothing matches
    };
    const Case cases[] = {
        {"Strike Team, Tractor-Plow,  Type Any", "TPSU"},
        {"Strike Team, Tractor-Plow, Type Any", ""},
        {"Palm IR", "PE"},
        {"Palm Infrared Device", "PE"},
        {"Helicopter, Type 4 Limited", "HEL4"},
        {"Helicopter, Type 4 Standard", "HEL4"},
        {"Tendor, Water - Type 1 (FIRESCOPE)", "WAT1"},
        {"Tender, Water, Type 1", "WAT1"},
        {"LIghting System (Rental)", "LITE"},
        {"Dozer, Type 1", "DOZ1"},
        {"Crew, Trail", "HCU"},
    };
    for (const Case& c : cases) {
        // The import upper-cases both sides.
        EXPECT_EQ(db.scalar(QStringLiteral(
                                "select kindcode from l_sendradesc where upper(sendradesc) = upper('%1')")
                                .arg(QString::fromUtf8(c.description))),
                  QString::fromUtf8(c.kind))
            << c.description;
    }
}

TEST_F(ImportTables, DescriptionsAreUniqueWithoutRegardToCase) {
    EXPECT_EQ(db.scalar("select count(*) from l_sendradesc where sendradesc = 'DOZER, TYPE 1'"), "1");
    EXPECT_EQ(db.scalar("select count(*) from (select upper(sendradesc) from l_sendradesc group by 1) u"),
              "178");
}

// The code rows the resource-order import relies on ship corrected.
TEST_F(ImportTables, CodeRowsShipCorrected) {
    EXPECT_EQ(
        db.scalar("select string_agg(kindcode || '=' || \"209code\", ',' order by kindcode) from l_kind "
                  "where kindcode in ('LP', 'HCMI', 'HEL4')"),
        "HCMI=O,HEL4=H4,LP=O");
    EXPECT_EQ(
        db.scalar("select concat_ws(',', vehiclerpt, direct, units, ratetypeid, people, kindlike, kindgroup, "
                  "graphgroup, cat1a, cat1b) from l_kind where kindcode = 'WAT3'"),
        "W,1,1,1,2,38,3,10,20,27");
    EXPECT_EQ(
        db.scalar(
            "select string_agg(rategroupid || ':' || comment, ',' order by rategroupid) from l_rates "
            "where kindcode = 'HEL4' and ratetypeid = 1 and areaid = 1 and unitcost = 0 and standard = 1 "
            "and updateddate = '2004-08-18'"),
        "2:Daily Rate,3:Est Daily Cont Rate,4:Daily Rate,6:Daily Rate");
    EXPECT_EQ(db.scalar("select \"209desc\" from l_209 where \"209code\" = 'H4'"), "Helicoptor Type 4");
}

// The corrections run again on every update. Only a database that rates the type 3 water tender
// by rate type 5 gets it moved to 14 units of that type; the shipped numbering has no such rate
// and keeps the tender's day rate. The helicopter's rows are not added twice.
TEST_F(ImportTables, TheWaterTenderCorrectionActsOnlyWhereItsRateTypeHolds) {
    const QString corrections = suitedb::scriptText(QStringLiteral("650_code_corrections.sql"));
    ASSERT_FALSE(corrections.isEmpty());
    const char* tender = "select concat_ws(',', units, ratetypeid) from l_kind where kindcode = 'WAT3'";
    db.exec(corrections);
    EXPECT_EQ(db.scalar(tender), "1,1");
    EXPECT_EQ(db.scalar("select count(*) from l_rates where kindcode = 'HEL4'"), "4");
    db.exec("insert into l_rates (ratesid, kindcode, ratetypeid, rategroupid, areaid, unitcost) values "
            "(90001, 'WAT3', 5, 1, 1, 95)");
    db.exec(corrections);
    EXPECT_EQ(db.scalar(tender), "14,5");
}
