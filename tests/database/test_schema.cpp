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
    {"reportrecords", "reportrun,incidentid,personid,kindcode,requestnumber,activitydt,totaldayhrs,excesshrs,"
                      "hr20in24,hr36in48"},
    {"l_dailyform", "dailyformid,dailyformcode,description"},
    {"l_ratearea", "areaid,description,status,standard"},
    {"division",
     "divisionid,incidentid,divisioncode,shiftid,divisiondate,fedpct,statepct,otherpct,description"},
    {"daily",
     "dailyid,resourceid,dailydate,quantity,unitcost,units,divisionid,shiftid,ratetypeid,underutilized,"
     "locked,costupdatelevel,accountingid"},
    {"projection",
     "projectionid,projectiongroupid,projectiondate,kindcode,quantity,averagecost,people,projectiontype"},
    {"204_template",
     "templateid,resourcedesignator,opchiefkc,divgroupsupkc,opchief2kc,airattacksupkc,branchdirkc,"
     "safetyofficerkc,opchiefrtf,divgroupsuprtf,opchief2rtf,airattacksuprtf,branchdirrtf,"
     "safetyofficerrtf"},
};

// Every table of the suite database.
const char* const kTables[] = {"personspost",
                               "contractorpost",
                               "personsdebit",
                               "contractoradjustments",
                               "persons",
                               "contractor",
                               "agreement",
                               "adminoffice",
                               "equipment",
                               "unitofmeasure",
                               "personsinvoices",
                               "personsinvoicesreason",
                               "equipinvoices",
                               "equipinvoicesreason",
                               "reportrecords",
                               "incidents",
                               "accountingcodes",
                               "resources",
                               "quals",
                               "defaults",
                               "quickstats",
                               "l_fields",
                               "customreports",
                               "l_shift",
                               "l_ratetype",
                               "l_dailyform",
                               "l_kind",
                               "l_kindgrouprpt",
                               "l_rates",
                               "l_ratearea",
                               "l_cost",
                               "l_agency",
                               "l_homeunit",
                               "nvc",
                               "acres",
                               "l_nvctype",
                               "l_rategroup",
                               "l_agencygroup",
                               "daily",
                               "airday",
                               "division",
                               "projectiongroup",
                               "projection",
                               "obligchange",
                               "obligation_export",
                               "ics202",
                               "ics203",
                               "203_assignments",
                               "ics204",
                               "204_resources",
                               "204_com",
                               "ics205",
                               "205_channels",
                               "ics206",
                               "206_medical",
                               "ics220",
                               "220_persfreq",
                               "220_helicopters",
                               "220_task",
                               "203_template",
                               "204_template",
                               "masterfrequency",
                               "shift",
                               "l_status",
                               "l_state",
                               "l_requestcat",
                               "l_premium",
                               "l_classrates",
                               "l_time",
                               "l_config",
                               "l_jetport",
                               "l_travelmethod",
                               "l_209",
                               "l_oblig",
                               "l_section",
                               "version",
                               "nextnumber",
                               "equipmentpost",
                               "contractordebit"};

} // namespace

// The plan of a query, one line per row, with sequential scans ruled out so that an index that
// fits the query shows by name.
QString planOf(const testsupport::TestDatabase& db, const QString& sql) {
    PGconn* conn = PQconnectdb(db.connInfo().toUtf8().constData());
    QStringList lines;
    if (PQstatus(conn) == CONNECTION_OK) {
        PQclear(PQexec(conn, "SET enable_seqscan = off"));
        PGresult* res = PQexec(conn, ("EXPLAIN (COSTS OFF) " + sql).toUtf8().constData());
        if (PQresultStatus(res) == PGRES_TUPLES_OK)
            for (int r = 0; r < PQntuples(res); ++r)
                lines << QString::fromUtf8(PQgetvalue(res, r, 0));
        else
            lines << QString::fromUtf8(PQerrorMessage(conn));
        PQclear(res);
    }
    PQfinish(conn);
    return lines.join('\n');
}

class Schema : public ::testing::Test {
protected:
    testsupport::TestDatabase db;
};

TEST_F(Schema, EveryTableExists) {
    for (const char* t : kTables)
        EXPECT_EQ(db.scalar(QStringLiteral("select to_regclass('public.\"%1\"') is not null").arg(t)), "t")
            << t;
}

TEST_F(Schema, ActionPlanFormsKeepTheirPositionalColumns) {
    const QStringList ics202 = columnsOf(db, "ics202").split(',');
    ASSERT_GE(ics202.size(), 34);
    EXPECT_EQ(ics202.at(11), "safetymsg");
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(ics202.at(12 + i), QStringLiteral("attach%1").arg(i));
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(ics202.at(27 + k), QStringLiteral("attachname%1").arg(k));

    const QStringList ics220 = columnsOf(db, "ics220").split(',');
    ASSERT_GE(ics220.size(), 31);
    EXPECT_EQ(ics220.at(0), "formid");
    EXPECT_EQ(ics220.at(14), "tfr");
    EXPECT_EQ(ics220.mid(15, 8).join(','),
              "frequency0,frequency1,frequency2,frequency3,frequency4,frequency5,frequency6,frequency7");
    EXPECT_EQ(ics220.mid(23, 8).join(','), "fixedwing0,fixedwing1,fixedwing2,fixedwing3,fixedwingavail0,"
                                           "fixedwingavail1,fixedwingavail2,fixedwingavail3");

    const QStringList t203 = columnsOf(db, "203_template").split(',');
    ASSERT_EQ(t203.size(), 135);
    EXPECT_EQ(t203.at(1), "position0");
    EXPECT_EQ(t203.at(67), "position66");
    EXPECT_EQ(t203.at(68), "name0");
    EXPECT_EQ(t203.at(134), "name66");
}

TEST_F(Schema, NewFormsAreDrafts) {
    for (const char* t : {"ics202", "ics203", "ics204", "ics205", "ics206", "ics220"}) {
        db.exec(QStringLiteral("insert into %1 (formid, incidentid) values (9, 1)").arg(t));
        EXPECT_EQ(db.scalar(QStringLiteral("select final from %1 where formid = 9").arg(t)), "0") << t;
    }
}

TEST_F(Schema, ActionPlanQueriesUseTheirIndexes) {
    struct Case {
        const char* query;
        const char* index;
    };
    const Case cases[] = {
        {"select formid from ics205 where shiftid = 3 and incidentid = 1 and opdate = '2005-07-24'",
         "ics205_period"},
        {"select formid from ics204 where shiftid = 3 and incidentid = 1 and opdate = '2005-07-24'",
         "ics204_period"},
        {"select formid from ics202 where incidentid = 1", "ics202_period"},
        {"select formid from ics203 where incidentid = 1 and shiftid = 2", "ics203_period"},
        {"select formid from ics206 where incidentid = 1", "ics206_period"},
        {"select formid from ics220 where incidentid = 1", "ics220_period"},
        {R"(select id from "205_channels" where masterfrequencyid = 7)", "205_channels_masterfrequency"},
        {R"(select id from "204_com" where mastfreqid = 7)", "204_com_masterfrequency"},
        {R"(select formid from "220_persfreq" where mastfreqid = 7)", "220_persfreq_masterfrequency"},
    };
    for (const Case& c : cases) {
        const QString plan = planOf(db, c.query);
        EXPECT_TRUE(plan.contains(c.index)) << c.query << "\n" << plan.toStdString();
    }
}

TEST_F(Schema, ShippedFormTemplates) {
    EXPECT_EQ(db.scalar(R"(select count(*) from "203_template")"), "1");
    EXPECT_EQ(db.scalar(R"(select position0 || '|' || position4 || '|' || position66 from "203_template")"),
              "Incident Commander|Liason Officer|Cost Unit");
    EXPECT_EQ(db.scalar(R"(select name0 || '|' || name5 || '|' || name66 from "203_template")"),
              "ICT1;ICT2;ICT3;ICT4;ICT5;DPIC|AREP|COST");
    // Titles are kept exactly as typed, blanks included.
    EXPECT_EQ(db.scalar(R"(select position17 || '|' || position19 || '|' from "203_template")"),
              "     Human Resources| |");
    EXPECT_EQ(db.scalar(R"(select resourcedesignator || '|' || airattacksupkc || '|' || safetyofficerkc
                           from "204_template")"),
              "ResourceName|AAGS;AOBD;ATGS|SOF1;SOF2;SOF3");
    EXPECT_EQ(db.scalar(R"(select opchiefrtf like '{\\rtf1%Operations Chief\\par}' from "204_template")"),
              "t");
}

TEST_F(Schema, ReportDefinitionsNumberThemselves) {
    db.exec(R"(insert into customreports (title, "select", report_type, line_spacing)
               values ('A', 'status = ''C''', 'R', 1.5))");
    db.exec("insert into customreports (title, report_type, sql_stmt, line_spacing) values ('B', 'A', "
            "'select 1', 2)");
    EXPECT_EQ(db.scalar("select string_agg(title::text, ',' order by report_id) from customreports"), "A,B");
    EXPECT_EQ(db.scalar("select count(distinct report_id) from customreports"), "2");
}

TEST_F(Schema, PositionalTablesKeepTheirColumnOrder) {
    for (const auto& t : kOrderedTables)
        EXPECT_EQ(columnsOf(db, t.table), QString::fromLatin1(t.columns)) << t.table;
}

TEST_F(Schema, ResourcesImportColumnsComeLast) {
    const QStringList cols = columnsOf(db, "resources").split(',');
    ASSERT_GE(cols.size(), 46);
    EXPECT_EQ(cols.mid(0, 4), (QStringList{"incidentid", "resourceid", "name", "agencycode"}));
    EXPECT_EQ(cols.at(43), "lengthofassignment");
    EXPECT_EQ(cols.mid(cols.size() - 2), (QStringList{"importresid", "catid"}));
    // A whole-row insert as the import writes it lines up: its 44 resource values, null in
    // the columns it does not know, the import id and the category last.
    const QString known =
        "1, 77, 'ENGINE 4', 'USFS', null, 'CANF', 'ENG3', null, null, null, null, null, null, "
        "null, null, 'F', null, 'S', null, 'E-12', null, null, 'SAC', null, null, null, "
        "null, null, null, null, null, null, null, 0, 0, 0, 0, 0, null, null, null, null, "
        "null, null";
    QStringList values{known};
    for (qsizetype i = 46; i < cols.size(); ++i)
        values << "null";
    values << "991"
           << "'E'";
    db.exec("insert into resources values (" + values.join(", ") + ")");
    EXPECT_EQ(db.scalar("select importresid || '/' || catid || '/' || requestnumber from resources where "
                        "resourceid = 77"),
              "991/E/E-12");
}

TEST_F(Schema, TextComparesWithoutRegardToCase) {
    db.exec("insert into incidents (incidentid, incidentname, incidentnumber) values (1, 'Sand Fire', "
            "'CA-NEU-000123')");
    EXPECT_EQ(db.scalar("select incidentid from incidents where incidentname = 'SAND FIRE'"), "1");
    EXPECT_EQ(db.scalar("select incidentid from incidents where incidentnumber like 'ca-neu%'"), "1");
    EXPECT_EQ(db.scalar("select count(*) from l_status where code in ('c', 'p')"), "2");
    db.exec("insert into l_jetport (code, description) values ('qsa', 'b'), ('QRN', 'a'), ('Qbo', 'c')");
    EXPECT_EQ(
        db.scalar("select string_agg(code::text, ',' order by code) from l_jetport where code like 'q%'"),
        "Qbo,QRN,qsa");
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
    EXPECT_EQ(db.scalar("select count(*) from l_kind where standard = 1"), "252");
    EXPECT_EQ(db.scalar("select string_agg(c, ',' order by c) from (select requestcat || count(*) c from "
                        "l_kind group by requestcat) k"),
              "A16,C12,E90,O132,S2");
    // Every kind is costed, requested and grouped: each column names a row of its code table.
    const char* const kindRefs[][2] = {
        {"request category", "not exists (select 1 from l_requestcat c where c.code = k.requestcat)"},
        {"daily form", "not exists (select 1 from l_dailyform f where f.dailyformid = k.dailyformid)"},
        {"rate type", "not exists (select 1 from l_ratetype t where t.ratetypeid = k.ratetypeid)"},
        {"section", "not exists (select 1 from l_section s where s.code = k.sectioncode)"},
        {"209 line", "not exists (select 1 from l_209 s where s.\"209code\" = k.\"209code\")"},
        {"kind-like group", "not exists (select 1 from l_kindgrouprpt g where g.kindluid = k.kindlike and "
                            "g.kindrptgroup = 'KindLike')"},
        {"kind group", "not exists (select 1 from l_kindgrouprpt g where g.kindluid = k.kindgroup and "
                       "g.kindrptgroup = 'KindGroup')"},
        {"graph group", "not exists (select 1 from l_kindgrouprpt g where g.kindluid = k.graphgroup and "
                        "g.kindrptgroup = 'Graph')"},
        {"CAT1A group", "not exists (select 1 from l_kindgrouprpt g where g.kindluid = k.cat1a and "
                        "g.kindrptgroup = 'CAT1A')"},
        {"CAT1B group", "not exists (select 1 from l_kindgrouprpt g where g.kindluid = k.cat1b and "
                        "g.kindrptgroup = 'CAT1B')"},
        {"overhead are hourly persons of form O",
         "k.requestcat = 'O' and (k.ratetypeid <> 2 or k.dailyformid <> 2 or k.people <> 1 or k.kindlike "
         "not in (select kindluid from l_kindgrouprpt where groupcode in ('OD', 'OS')))"},
        {"crews are priced per member by the hour",
         "k.requestcat = 'C' and k.people > 0 and (k.ratetypeid <> 2 or k.quantity < 10 or not exists "
         "(select 1 from l_rates r where r.kindcode = k.kindcode and r.ratetypeid = 2 and r.unitcost > 0))"},
        {"aircraft have an aircraft form",
         "(k.requestcat = 'A') <> (k.dailyformid in (3, 4, 6) and k.aircraft = 1)"},
    };
    for (const auto& [what, broken] : kindRefs)
        EXPECT_EQ(db.scalar(QStringLiteral("select string_agg(kindcode::text, ',') from l_kind k where %1")
                                .arg(QLatin1String(broken))),
                  "")
            << what;
    // The quick statistics leave out the kind numbered 1: none is.
    EXPECT_EQ(db.scalar("select count(*) from l_kind where kindid = 1"), "0");
    EXPECT_EQ(
        db.scalar("select string_agg(kindcode::text, ',' order by kindcode) from l_kind where kindcode in "
                  "('FFT1', 'FFT2', 'CRWB', 'ENGB', 'DIVS', 'TIME', 'HC2I', 'AT1', 'HEL1')"),
        "AT1,CRWB,DIVS,ENGB,FFT1,FFT2,HC2I,HEL1,TIME");
    // Every kind the import's descriptions stand for exists.
    EXPECT_EQ(db.scalar("select count(*) from l_sendradesc s where not exists "
                        "(select 1 from l_kind k where k.kindcode = s.kindcode)"),
              "0");
    EXPECT_EQ(db.scalar("select count(*) from l_oblig"), "12");
    // Casual pay: three areas of five classes, keyed by the area's first letter and the class level.
    EXPECT_EQ(db.scalar("select count(*) || ' ' || string_agg(distinct area::text, ',' order by area::text) "
                        "from l_classrates"),
              "15 Alaska,Hawaii,Lower 48");
    EXPECT_EQ(db.scalar("select count(*) from l_classrates where classratescode <> left(area, 1) || "
                        "substr(class, 4) or rate <= 0"),
              "0");
    EXPECT_EQ(db.scalar("select rate from l_classrates where classratescode = 'L2'"), "11.7500");
    // Agencies name an agency group and a rate group.
    EXPECT_EQ(
        db.scalar("select string_agg(agencycode::text, ',') from l_agency a where not exists (select 1 "
                  "from l_agencygroup g where g.agencygroupid = a.agencygroupid) or not exists (select 1 "
                  "from l_rategroup r where r.rategroupid = a.rategroupid)"),
        "");
    EXPECT_EQ(db.scalar("select rategroupid from l_agency where agencycode = 'USFS'"), "1");
    EXPECT_EQ(db.scalar("select areaid from l_ratearea where status = 'D'"), "1");
    EXPECT_EQ(db.scalar("select string_agg(rategroupcode::text, ',' order by rategroupid) from l_rategroup"),
              "FED,ST,CITY,CNTY,CONT");
    EXPECT_EQ(db.scalar("select string_agg(equipdescription::text, ',' order by equipdescription) "
                        "from l_ratetype where equiprate = 1"),
              "Daily,Each,Hourly,Mileage,Units");
    EXPECT_EQ(db.scalar("select count(*) from l_kindgrouprpt where kindrptgroup = 'KindLike' "
                        "and groupcode in ('OS', 'OD')"),
              "2");
    EXPECT_EQ(db.scalar("select count(*) || '/' || min(to_char(updateddate, 'MM/DD/YYYY')) from l_rates "
                        "where kindcode = 'HEL4' and standard = 1"),
              "4/08/18/2004");
    // Rows the check-in options only ever update.
    for (const char* id : {"mode", "mult_inc", "scanner", "enable_scn", "barprinter", "label_prt",
                           "enable_prt", "Column 1:", "Column 7:", "Other 1:", "Other 3:", "checkout_box",
                           "checkout1", "checkout2", "DateCheck"})
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from defaults where id = '%1'").arg(id)), "1")
            << id;
    EXPECT_EQ(db.scalar("select count(*) from l_fields where standard = 1 and standardfield = 'y'"), "33");
}
