// Analysis: the efficiency measures beside their benchmarks, the exception lists, the average
// cost per cost row of each benchmarked kind, and one day's cost rows by kind.
#include "fennic/reports/queries/querybuild.h"

#include "platform/vb/datetime.h"
#include "platform/vb/format.h"

namespace {

using fennic::ReportQuery;
using namespace fennic::reportsql;

// A row's cost in the analysis rules: an empty factor leaves it empty, and sums skip it.
const char* const kAnalysisCost = "CR.quantity * CR.unitcost * CR.units";

// The columns every exception list shares up to the rate type, and the grouping that makes
// one row per resource.
const char* const kExceptionResource =
    " I.incidentname AS \"incident_name\", R.requestnumber AS \"request_number\", R.name AS "
    "\"resource_name\","
    " R.kindcode AS \"kind_code\", K.kinddesc AS \"kind_description\", KGR.kdescription AS \"kind_like\","
    " R.agencycode AS \"agency_code\", COALESCE(R.assigndate, R.checkindate) AS \"assign_date\","
    " MAX(LRT.ratetypecode) AS \"rate_type\",";
const char* const kExceptionGroup =
    " GROUP BY R.resourceid, I.incidentname, R.requestnumber, R.name, R.kindcode,"
    " K.kinddesc, KGR.kdescription, R.agencycode, COALESCE(R.assigndate, R.checkindate)";
const char* const kExceptionCostRowUnits = " MAX(CR.unitcost) AS \"unit_cost\", MAX(CASE WHEN CR.resdate IS "
                                           "NOT NULL THEN CR.units ELSE 1 END) AS \"units\",";

QString exceptionFrom(bool withAirDays) {
    QString from = QStringLiteral(" FROM incidents I JOIN resources R ON R.incidentid = I.incidentid"
                                  " LEFT JOIN l_kind K ON K.kindcode = R.kindcode");
    if (withAirDays)
        from += QStringLiteral(" LEFT JOIN ") + costRows() +
                QStringLiteral(" CR ON CR.resourceid = R.resourceid"
                               " LEFT JOIN l_ratetype LRT ON LRT.ratetypeid = CR.ratetypeid");
    else
        from += QStringLiteral(" JOIN daily D ON D.resourceid = R.resourceid"
                               " LEFT JOIN l_ratetype LRT ON LRT.ratetypeid = D.ratetypeid");
    return from + QStringLiteral(" LEFT JOIN l_kindgrouprpt KGR ON KGR.kindluid = K.kindlike");
}

// Resources whose every daily row is an estimate, or that have some actual time.
const char* const kHasActualTime = "MAX(CASE WHEN D.costupdatelevel = 'A' THEN 'Y' ELSE 'N' END)";
const char* const kUnpostedDays = "SUM(CASE WHEN D.costupdatelevel = 'A' THEN 0 ELSE 1 END)";

} // namespace

namespace fennic {

ReportQuery GetAccountabilitySQL() {
    // Sums are exact numbers, each ratio multiplied before it is divided; a zero or empty
    // divisor leaves the measure empty, which reads as 0.
    Statement s;
    s << QStringLiteral(
             "WITH RC AS (SELECT K.direct, KG.groupcode AS kindgroup, KL.groupcode AS kindlikegroup,"
             " KL.kdescription AS kindlike, ")
      << QString::fromLatin1(kAnalysisCost)
      << QStringLiteral(" AS cost FROM resources R LEFT JOIN l_kind K ON K.kindcode = R.kindcode"
                        " LEFT JOIN l_kindgrouprpt KG ON KG.kindluid = K.kindgroup"
                        " LEFT JOIN l_kindgrouprpt KL ON KL.kindluid = K.kindlike JOIN ")
      << costRows()
      << QStringLiteral(
             " CR ON CR.resourceid = R.resourceid),"
             " T AS (SELECT CAST(SUM(cost) AS numeric) AS total,"
             " CAST(SUM(CASE WHEN direct = 0 THEN cost END) AS numeric) AS supportcost,"
             " CAST(SUM(CASE WHEN direct = 1 THEN cost END) AS numeric) AS directcost,"
             " CAST(SUM(CASE WHEN kindgroup = 'C' THEN cost END) AS numeric) AS crewcost,"
             " CAST(SUM(CASE WHEN kindgroup = 'E' AND direct = 1 THEN cost END) AS numeric) AS equipmentcost,"
             " CAST(SUM(CASE WHEN kindgroup IN ('M','S') THEN cost END) AS numeric) AS nonpersonnelcost FROM "
             "RC),"
             " AIR AS (SELECT CAST(SUM(A.doltotal) AS numeric) AS aircraftcost"
             " FROM airday A JOIN resources R ON R.resourceid = A.resourceid),"
             " P AS (SELECT CAST(SUM(CASE WHEN K.direct = 0 THEN K.people * COALESCE(D.quantity, 1) END) AS "
             "numeric)"
             " AS supportpeople,"
             " CAST(SUM(CASE WHEN K.direct = 1 THEN K.people * COALESCE(D.quantity, 1) END) AS numeric) AS "
             "directpeople,"
             " CAST(SUM(K.people * COALESCE(D.quantity, 1)) AS numeric) AS people"
             " FROM resources R JOIN l_kind K ON K.kindcode = R.kindcode LEFT JOIN daily D ON D.resourceid = "
             "R.resourceid),"
             " AC AS (SELECT CAST(CASE COALESCE(SUM(acres), 1) WHEN 0 THEN 1 ELSE COALESCE(SUM(acres), 1) "
             "END AS numeric)"
             " AS acres FROM acres),"
             " M AS (SELECT 'Aircraft %' AS type, AIR.aircraftcost * 100 / NULLIF(T.total, 0) AS value,"
             " '1.1' AS grouping FROM T, AIR"
             " UNION ALL SELECT 'Crew %', T.crewcost * 100 / NULLIF(T.total, 0), '1.2' FROM T"
             " UNION ALL SELECT 'Direct Equipment %', T.equipmentcost * 100 / NULLIF(T.total, 0), '1.3' FROM "
             "T"
             " UNION ALL SELECT 'Support %', T.supportcost * 100 / NULLIF(T.total, 0), '1.4' FROM T"
             " UNION ALL SELECT 'Direct %', T.directcost * 100 / NULLIF(T.total, 0), '1.5' FROM T"
             " UNION ALL SELECT 'Non-Personnel Support Cost Per Person', T.nonpersonnelcost / "
             "NULLIF(P.people, 0),"
             " '2.2' FROM T, P"
             " UNION ALL SELECT 'Non-Personnel Support Cost Per Person', T.nonpersonnelcost / "
             "NULLIF(P.people, 0),"
             " '2.3' FROM T, P"
             " UNION ALL SELECT 'Support Cost/Direct Cost', T.supportcost * 100 / NULLIF(T.directcost, 0), "
             "'3.1' FROM T"
             " UNION ALL SELECT 'Ratio of Support Personnel To Direct Personnel',"
             " P.supportpeople * 100 / NULLIF(P.directpeople, 0), '3.2' FROM P"
             " UNION ALL SELECT 'Total Support Cost per Direct Person', T.supportcost / "
             "NULLIF(P.directpeople, 0),"
             " '3.3' FROM T, P"
             " UNION ALL SELECT 'Cost Per Acre', T.total / NULLIF(AC.acres, 0), '4.1' FROM T, AC)"
             " SELECT C.item AS \"description\", COALESCE(M.value, 0) AS \"value\", M.grouping AS "
             "\"grouping\","
             " CAST(TRUNC(C.standardvalue) AS integer) AS \"standard\","
             " COALESCE(M.value - CAST(C.standardvalue AS numeric), 0) AS \"difference\","
             " COALESCE(C.standarddeviation, 0) AS \"standarddeviation\""
             " FROM l_cost C JOIN M ON UPPER(M.type) = UPPER(C.item)"
             " UNION SELECT B.type, COALESCE(B.cost / NULLIF(P.people, 0), 0), '2.2.1', 0, 0, 0"
             " FROM (SELECT kindlike AS type, CAST(SUM(cost) AS numeric) AS cost FROM RC WHERE direct = 0"
             " AND kindlikegroup IN ('SHW','CAT','TRA','SUP','RES','MI','BUS','CC','EQ','VE','F')"
             " GROUP BY kindlike) B, P"
             " UNION SELECT '-', 0, '1.6', 0, 0, 0"
             " UNION SELECT '-', 0, '2.4', 0, 0, 0");
    return s.query();
}

ReportQuery GetExceptionSQL(int incidentId, bool specificIncident, int days, int amount, bool list1,
                            bool list2, bool list3, bool list4) {
    Statement s;
    bool first = true;
    auto startList = [&] {
        if (!first) s << QStringLiteral(" UNION ");
        first = false;
        s << QStringLiteral("SELECT ");
    };
    if (list1) {
        startList();
        s << QStringLiteral(
                 "'Resource Status is D, But No Release Date Entered' AS \"type\", 1 AS \"typenumber\",")
          << QString::fromLatin1(kExceptionResource) << QString::fromLatin1(kExceptionCostRowUnits)
          << QStringLiteral(" 1 AS \"value1\", 1 AS \"value2\"") << exceptionFrom(true)
          << QStringLiteral(" WHERE R.status = 'D' AND R.releasedate IS NULL");
        if (specificIncident) {
            s << QStringLiteral(" AND I.incidentid = ");
            s.bind(incidentId);
        }
        s << QString::fromLatin1(kExceptionGroup);
    }
    if (list2) {
        startList();
        s << QStringLiteral("'Resources With No Actual Time Posted' AS \"type\", 2 AS \"typenumber\",")
          << QString::fromLatin1(kExceptionResource)
          << QStringLiteral(" MAX(D.unitcost) AS \"unit_cost\", MAX(D.units) AS \"units\","
                            " COUNT(D.dailydate) AS \"value1\", 1 AS \"value2\"")
          << exceptionFrom(false)
          << QStringLiteral(
                 " WHERE K.kindcode NOT IN ('CACH','SUP','SHW','CTR','TRAN','OS','OD','PERD','PP','RET',"
                 "'SPT')");
        if (specificIncident) {
            s << QStringLiteral(" AND I.incidentid = ");
            s.bind(incidentId);
        }
        s << QString::fromLatin1(kExceptionGroup) << QStringLiteral(" HAVING ")
          << QString::fromLatin1(kHasActualTime) << QStringLiteral(" = 'N'");
    }
    if (list3) {
        startList();
        // The amount in the currency format may hold an apostrophe: the heading is a value.
        const QString heading =
            QStringLiteral("Resource Daily Cost Exceeds ") + vb::Format(amount, QStringLiteral("Currency"));
        s.bind(heading);
        s << QStringLiteral(" AS \"type\", 3 AS \"typenumber\",") << QString::fromLatin1(kExceptionResource)
          << QString::fromLatin1(kExceptionCostRowUnits)
          << QStringLiteral(" MAX(V1.value) AS \"value1\", MAX(V2.value) AS \"value2\"")
          << exceptionFrom(true) << QStringLiteral(" LEFT JOIN (SELECT R.resourceid, SUM(")
          << QString::fromLatin1(kAnalysisCost) << QStringLiteral(") AS value FROM resources R LEFT JOIN ")
          << costRows() << QStringLiteral(" CR ON CR.resourceid = R.resourceid");
        if (specificIncident) {
            s << QStringLiteral(" WHERE R.incidentid = ");
            s.bind(incidentId);
        }
        s << QStringLiteral(" GROUP BY R.resourceid) V1 ON V1.resourceid = R.resourceid LEFT JOIN (SELECT "
                            "R.resourceid, SUM(")
          << QString::fromLatin1(kAnalysisCost) << QStringLiteral(") AS value FROM resources R LEFT JOIN ")
          << costRows() << QStringLiteral(" CR ON CR.resourceid = R.resourceid WHERE CR.resdate = CAST(");
        // Today by the program's clock, not the server's.
        s.bind(vb::Today().date());
        s << QStringLiteral(" AS date)");
        if (specificIncident) {
            s << QStringLiteral(" AND R.incidentid = ");
            s.bind(incidentId);
        }
        s << QStringLiteral(" GROUP BY R.resourceid) V2 ON V2.resourceid = R.resourceid");
        if (specificIncident) {
            s << QStringLiteral(" WHERE I.incidentid = ");
            s.bind(incidentId);
        }
        s << QString::fromLatin1(kExceptionGroup) << QStringLiteral(" HAVING MAX(")
          << QString::fromLatin1(kAnalysisCost) << QStringLiteral(") > ");
        s.bind(amount);
    }
    if (list4) {
        startList();
        s.bind(QStringLiteral("Resources With Actual Time Posting But %1 or More Days of Unposted Time")
                   .arg(days));
        s << QStringLiteral(" AS \"type\", 4 AS \"typenumber\",") << QString::fromLatin1(kExceptionResource)
          << QStringLiteral(" MAX(D.unitcost) AS \"unit_cost\", MAX(D.units) AS \"units\", ")
          << QString::fromLatin1(kUnpostedDays) << QStringLiteral(" AS \"value1\", 1 AS \"value2\"")
          << exceptionFrom(false);
        if (specificIncident) {
            s << QStringLiteral(" WHERE I.incidentid = ");
            s.bind(incidentId);
        }
        s << QString::fromLatin1(kExceptionGroup) << QStringLiteral(" HAVING ")
          << QString::fromLatin1(kHasActualTime) << QStringLiteral(" = 'Y' AND ")
          << QString::fromLatin1(kUnpostedDays) << QStringLiteral(" >= ");
        s.bind(days);
        s << QStringLiteral(" AND SUM(D.unitcost * D.quantity * D.units) > 0");
    }
    return s.query();
}

ReportQuery GetMaxRateExceptionSQL(int incidentId, bool specificIncident) {
    Statement s;
    s << QStringLiteral("SELECT '' AS \"type\", 1 AS \"typenumber\",")
      << QString::fromLatin1(kExceptionResource) << QString::fromLatin1(kExceptionCostRowUnits)
      << QStringLiteral(
             " 1 AS \"value1\", 1 AS \"value2\" FROM incidents I JOIN resources R ON R.incidentid = "
             "I.incidentid JOIN l_kind K ON K.kindcode = R.kindcode JOIN l_cost C ON C.item = R.kindcode"
             " LEFT JOIN ")
      << costRows()
      << QStringLiteral(" CR ON CR.resourceid = R.resourceid LEFT JOIN l_ratetype LRT ON LRT.ratetypeid = "
                        "CR.ratetypeid LEFT JOIN l_kindgrouprpt KGR ON KGR.kindluid = K.kindlike");
    if (specificIncident) {
        s << QStringLiteral(" WHERE I.incidentid = ");
        s.bind(incidentId);
    }
    // The average divides by the resource's cost rows; one without any has no average.
    s << QString::fromLatin1(kExceptionGroup) << QStringLiteral(", R.homeunitcode, C.maxvalue HAVING SUM(")
      << QString::fromLatin1(kAnalysisCost)
      << QStringLiteral(") / NULLIF(COUNT(CR.resourceid), 0) > C.maxvalue");
    return s.query();
}

ReportQuery GetResourceCostSQL(int incidentId, bool specificIncident) {
    Statement s;
    s << QStringLiteral("SELECT I.incidentname AS \"incident\", KGR.kdescription AS \"kindlike\", R.kindcode "
                        "AS \"kind\","
                        " K.kinddesc AS \"description\", C.standardvalue AS \"standardcost\", SUM(")
      << QString::fromLatin1(kAnalysisCost)
      << QStringLiteral(") / NULLIF(COUNT(CR.resourceid), 0) AS \"avgcost\""
                        " FROM resources R JOIN incidents I ON I.incidentid = R.incidentid"
                        " JOIN l_kind K ON K.kindcode = R.kindcode JOIN l_cost C ON C.item = R.kindcode"
                        " LEFT JOIN l_kindgrouprpt KGR ON KGR.kindluid = K.kindlike LEFT JOIN ")
      << costRows() << QStringLiteral(" CR ON CR.resourceid = R.resourceid");
    if (specificIncident) {
        s << QStringLiteral(" WHERE I.incidentid = ");
        s.bind(incidentId);
    }
    s << QStringLiteral(
        " GROUP BY I.incidentname, KGR.kdescription, R.kindcode, K.kinddesc, C.standardvalue");
    return s.query();
}

ReportQuery GetKindCostSQL(int incidentId, bool leaveOutOverhead) {
    const QString quantity = rowQuantity();
    const QString units = rowUnits();
    Statement s;
    s << QStringLiteral(
             "SELECT I.incidentname AS \"incidentname\", K.kinddesc AS \"description\","
             " R.requestnumber AS \"requestnum\", R.name AS \"name\", R.agencycode AS \"agencycode\","
             " R.kindcode AS \"kindcode\", R.homeunitcode AS \"homeunitcode\","
             " COALESCE(R.assigndate, R.checkindate) AS \"assigndate\", CR.unitcost AS \"resunitcost\", ")
      << quantity << QStringLiteral(" AS \"resquantity\", ") << units
      << QStringLiteral(" AS \"resunits\", CR.unitcost * ") << quantity << QStringLiteral(" * ") << units
      << QStringLiteral(" AS \"cost\", CR.resdate AS \"resdate\", LRT.ratetypecode AS \"ratetypecode\","
                        " LHU.\"local\" AS \"local\""
                        " FROM resources R JOIN incidents I ON I.incidentid = R.incidentid"
                        " LEFT JOIN l_kind K ON K.kindcode = R.kindcode LEFT JOIN ")
      << costRows()
      << QStringLiteral(
             " CR ON CR.resourceid = R.resourceid LEFT JOIN l_ratetype LRT ON LRT.ratetypeid = CR.ratetypeid"
             " LEFT JOIN l_homeunit LHU ON LHU.homeunitcode = R.homeunitcode WHERE I.incidentid = ");
    s.bind(incidentId);
    if (fennic::ReportDateFilter) {
        s << QStringLiteral(" AND CR.resdate = CAST(");
        s.bind(fennic::ReportEndDate);
        s << QStringLiteral(" AS date)");
    }
    if (!appendOverhead(s, leaveOutOverhead)) return {};
    return s.query();
}

} // namespace fennic
