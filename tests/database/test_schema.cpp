// The shape of a new suite database: tables and their column order, case-insensitive
// text, widths, keys, defaults and the rows that ship with it.

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QStringList>

namespace {

// Runs one statement on its own connection and returns the SQLSTATE ("" when it succeeds).
QString sqlState(const testsupport::TestDatabase& db, const QString& sql) {
    PGconn* conn = PQconnectdb(db.connInfo().toUtf8().constData());
    QString state = QStringLiteral("no connection");
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        const auto status = PQresultStatus(res);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            state.clear();
        else
            state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        PQclear(res);
    }
    PQfinish(conn);
    return state;
}

QString columnsOf(const testsupport::TestDatabase& db, const QString& table) {
    return db.scalar(QStringLiteral("select string_agg(column_name::text, ',' order by ordinal_position) "
                                    "from information_schema.columns where table_schema = 'public' "
                                    "and table_name = '%1'")
                         .arg(table));
}

// Tables that programs fill or read by position: the whole column list, in order.
struct OrderedTable {
    const char* table;
    const char* columns;
};

const OrderedTable kOrderedTables[] = {
    {"unitofmeasure",
     "unitofmeasureid,equipmentid,rate,primary,guaranteeamt,ratetype,resourceid,description"},
    {"accountingcodes",
     "accountingid,incidentid,accountingcode,agencycode,incidentdefault,regionunit,accrualaccountingcode"},
    {"incidents",
     "incidentid,incidentnumber,incidentname,incidentlocation,enddate,parentincident,incidentstate,"
     "adminname,adminaddr1,adminaddr2,admincity,adminstate,adminzip,startdate,importincid"},
    {"quals", "personid,kindcode,resourceid,trainee"},
};

} // namespace

class Schema : public ::testing::Test {
protected:
    testsupport::TestDatabase db;
};

TEST_F(Schema, PositionalTablesKeepTheirColumnOrder) {
    for (const auto& t : kOrderedTables)
        EXPECT_EQ(columnsOf(db, t.table), QString::fromLatin1(t.columns)) << t.table;
}

TEST_F(Schema, ResourcesImportColumnsFollowTheFortySixOthers) {
    const QStringList cols = columnsOf(db, "resources").split(',');
    ASSERT_GE(cols.size(), 46);
    EXPECT_EQ(cols.mid(0, 4), (QStringList{"incidentid", "resourceid", "name", "agencycode"}));
    EXPECT_EQ(cols.at(43), "lengthofassignment");
    EXPECT_EQ(cols.at(44), "importresid");
    EXPECT_EQ(cols.at(45), "catid");
    // A whole-row insert of the 46 values the import writes lines up.
    db.exec(
        "insert into resources values (1, 77, 'ENGINE 4', 'USFS', null, 'CANF', 'ENG3', null, null, null, "
        "null, null, null, null, null, 'F', null, 'S', null, 'E-12', null, null, 'SAC', null, null, null, "
        "null, null, null, null, null, null, null, 0, 0, 0, 0, 0, null, null, null, null, null, null, 991, "
        "'E')");
    EXPECT_EQ(db.scalar("select importresid || '/' || catid from resources where resourceid = 77"), "991/E");
}

TEST_F(Schema, TextComparesWithoutRegardToCase) {
    db.exec("insert into incidents (incidentid, incidentname, incidentnumber) values (1, 'Sand Fire', "
            "'CA-NEU-000123')");
    EXPECT_EQ(db.scalar("select incidentid from incidents where incidentname = 'SAND FIRE'"), "1");
    EXPECT_EQ(db.scalar("select incidentid from incidents where incidentnumber like 'ca-neu%'"), "1");
    EXPECT_EQ(db.scalar("select count(*) from l_status where code in ('c', 'p')"), "2");
    db.exec("insert into l_jetport (code, description) values ('sac', 'b'), ('RNO', 'a'), ('Boi', 'c')");
    EXPECT_EQ(db.scalar("select string_agg(code::text, ',' order by code) from l_jetport"), "Boi,RNO,sac");
}

TEST_F(Schema, UniqueKeysIgnoreCase) {
    db.exec("insert into accountingcodes (accountingid, incidentid, accountingcode) values (1, 7, 'P0ABC1')");
    // Same code in another letter case, same incident: the programs' duplicate message relies on this.
    EXPECT_EQ(sqlState(db, "insert into accountingcodes (accountingid, incidentid, accountingcode) "
                           "values (2, 7, 'p0abc1')"),
              "23505");
    EXPECT_EQ(sqlState(db, "insert into accountingcodes (accountingid, incidentid, accountingcode) "
                           "values (3, 8, 'p0abc1')"),
              "");
    EXPECT_EQ(sqlState(db, "insert into l_kind (kindcode) values ('eng3')"), "23505");
}

TEST_F(Schema, TextWidthsAreEnforcedAndReadable) {
    EXPECT_EQ(db.scalar("select domain_name from information_schema.columns "
                        "where table_name = 'persons' and column_name = 'firstname'"),
              "citext_64");
    EXPECT_EQ(sqlState(db, "insert into persons (personid, firstname) values (1, repeat('x', 64))"), "");
    EXPECT_EQ(sqlState(db, "insert into persons (personid, firstname) values (2, repeat('x', 65))"), "23514");
}

TEST_F(Schema, DefaultsTheProgramsRelyOn) {
    db.exec("insert into personspost (personspostid, personid) values (1, 1)");
    EXPECT_EQ(db.scalar("select invoiceid || '/' || finalcol from personspost"), "0/0");
    db.exec("insert into contractorpost (contractorpostid) values (1)");
    db.exec("insert into personsdebit (personsdebitid) values (1)");
    db.exec("insert into contractoradjustments (contractoradjustmentid) values (1)");
    EXPECT_EQ(
        db.scalar("select (select invoiceid from contractorpost) + (select invoiceid from personsdebit) + "
                  "(select invoiceid from contractoradjustments)"),
        "0");
    db.exec("insert into incidents (incidentid) values (5)");
    db.exec("insert into resources (resourceid) values (5)");
    EXPECT_EQ(db.scalar("select importincid from incidents"), "0");
    EXPECT_EQ(db.scalar("select importresid from resources"), "0");
}

TEST_F(Schema, KindIdIsAssignedByTheDatabase) {
    db.exec("insert into l_kind (kindcode, kinddesc) values ('ZZ1', 'first'), ('ZZ2', 'second')");
    const int a = db.scalar("select kindid from l_kind where kindcode = 'zz1'").toInt();
    const int b = db.scalar("select kindid from l_kind where kindcode = 'zz2'").toInt();
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    // Rows added through the index lists take the defaults in the columns they leave out.
    EXPECT_EQ(db.scalar("select direct + standard + dailyformid from l_kind where kindcode = 'zz1'"), "0");
}

TEST_F(Schema, MoneyKeepsFourDecimals) {
    db.exec("insert into personsdebit (personsdebitid, amt) values (1, 12345678901.2345)");
    EXPECT_EQ(db.scalar("select amt from personsdebit"), "12345678901.2345");
}

TEST_F(Schema, ShippedLookupRows) {
    EXPECT_EQ(db.scalar("select string_agg(code::text, '' order by code) from l_status"), "CDFPRSU");
    EXPECT_EQ(db.scalar("select string_agg(code::text, '' order by code) from l_status where postable = 1"),
              "CP");
    EXPECT_EQ(db.scalar("select string_agg(code::text, '' order by code) from l_status where dalvo = 1"),
              "CDPR");
    EXPECT_EQ(db.scalar("select string_agg(code::text, '' order by code) from l_requestcat"), "ACEIOS");
    EXPECT_EQ(db.scalar("select string_agg(code::text, ',' order by code) from l_config"), "C,S,S/T,T/F");
    EXPECT_EQ(db.scalar("select count(*) || ' ' || min(\"time\") || ' ' || max(\"time\") from l_time"),
              "96 0000 2345");
    EXPECT_EQ(db.scalar("select \"209desc\" || '/' || standard from l_209 where \"209code\" = 'H4'"),
              "Helicoptor Type 4/1");
    EXPECT_EQ(
        db.scalar("select kinddesc || '/' || \"209code\" || '/' || kindlike || '/' || cat1b from l_kind "
                  "where kindcode = 'HEL4'"),
        "HELICOPTER, TYPE 4/H4/47/24");
    EXPECT_EQ(db.scalar("select count(*) from l_kind where standard = 1"), "111");
    EXPECT_EQ(db.scalar("select count(*) from l_oblig"), "12");
}
