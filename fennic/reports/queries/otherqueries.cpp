// Acres and NVC, the lookup tables, the cost share and the aircraft cumulative detail.
#include "fennic/reports/queries/querybuild.h"

namespace fennic {

using reportsql::Statement;

ReportQuery GetAcresSQL() {
    return {QStringLiteral(
                "SELECT I.incidentname AS \"incidentname\", A.acresdate AS \"acresdate\", A.fil AS \"fil\","
                " A.acres AS \"acres\", A.fueltype AS \"fueltype\", A.potential AS \"potential\","
                " A.hainesindex AS \"hainesindex\", A.resvalue AS \"resvalue\""
                " FROM acres A JOIN incidents I ON A.incidentid = I.incidentid"),
            {}};
}

ReportQuery GetNVCDetailSQL() {
    return {QStringLiteral(
                "SELECT NVC.nvcperacre AS \"NVCPerAcre\", Acres.acresdate AS \"AcresDate\","
                " Acres.fil AS \"FIL\", Acres.acres AS \"Acres\", L_NVCType.description AS \"Description\","
                " Incidents.incidentname AS \"IncidentName\""
                " FROM nvc NVC, acres Acres, l_nvctype L_NVCType, incidents Incidents"
                " WHERE NVC.fil = Acres.fil AND NVC.nvctypeid = L_NVCType.nvctypeid"
                " AND Acres.incidentid = Incidents.incidentid"
                " ORDER BY Incidents.incidentname ASC, L_NVCType.description ASC, Acres.acresdate ASC"),
            {}};
}

ReportQuery GetNVCMidLevelSQL() {
    return {QStringLiteral(
                "SELECT Incidents.incidentname AS \"incidentName\", L_NVCType.description AS \"description\","
                " Acres.acresdate AS \"acresdate\", SUM(NVC.nvcperacre) AS \"nvcperacre\","
                " SUM(Acres.acres) AS \"acres\","
                " SUM(COALESCE(Acres.acres, 0) * COALESCE(NVC.nvcperacre, 0)) AS \"total_cost\""
                " FROM (l_nvctype L_NVCType JOIN nvc NVC ON L_NVCType.nvctypeid = NVC.nvctypeid)"
                " JOIN (acres Acres JOIN incidents Incidents ON Acres.incidentid = Incidents.incidentid)"
                " ON NVC.fil = Acres.fil"
                " GROUP BY Incidents.incidentname, Acres.acresdate, L_NVCType.description"),
            {}};
}

ReportQuery GetNVCSummarySQL() {
    return {QStringLiteral(
                "SELECT Incidents.incidentname AS \"incidentName\", L_NVCType.description AS \"description\","
                " SUM(NVC.nvcperacre) AS \"nvcperacre\", SUM(Acres.acres) AS \"acres\","
                " SUM(COALESCE(Acres.acres, 0) * COALESCE(NVC.nvcperacre, 0)) AS \"total_cost\""
                " FROM (l_nvctype L_NVCType JOIN nvc NVC ON L_NVCType.nvctypeid = NVC.nvctypeid)"
                " JOIN (acres Acres JOIN incidents Incidents ON Acres.incidentid = Incidents.incidentid)"
                " ON NVC.fil = Acres.fil"
                " GROUP BY Incidents.incidentname, L_NVCType.description"),
            {}};
}

ReportQuery GetAgencyLookupSQL() {
    return {QStringLiteral("SELECT A.agencycode AS \"agencycode\", A.agencydesc AS \"description\","
                           " AG.description AS \"agencygroup\", RG.description AS \"rategroup\","
                           " A.contracting AS \"contracting\", A.standard AS \"standardflag\""
                           " FROM l_agency A JOIN l_agencygroup AG ON A.agencygroupid = AG.agencygroupid"
                           " JOIN l_rategroup RG ON A.rategroupid = RG.rategroupid ORDER BY A.agencycode"),
            {}};
}

ReportQuery GetIncidentLookupSQL() {
    return {QStringLiteral(
                "SELECT incidentname AS \"name\", incidentnumber AS \"number\","
                " incidentlocation AS \"location\", enddate AS \"enddate\", startdate AS \"startdate\","
                " incidentstate AS \"State\" FROM incidents ORDER BY incidentname"),
            {}};
}

ReportQuery GetKindLookupSQL() {
    return {QStringLiteral(
                "SELECT K.kindcode AS \"kindcode\", K.kinddesc AS \"description\", K.direct AS \"direct\","
                " K.aircraft AS \"aircraft\", K.quantity AS \"quantity\", K.units AS \"units\","
                " RT.ratetypecode AS \"ratetypecode\", K.people AS \"people\","
                " KL.groupcode || ' - ' || KL.kdescription AS \"kindlike\","
                " KG.groupcode || ' - ' || KG.kdescription AS \"kindgroup\","
                " GG.groupcode || ' - ' || GG.kdescription AS \"graphgroup\","
                " C1.groupcode || ' - ' || C1.kdescription AS \"cat1a\","
                " C2.groupcode || ' - ' || C2.kdescription AS \"cat1b\", K.standard AS \"standardflag\""
                " FROM l_kind K LEFT JOIN l_ratetype RT ON K.ratetypeid = RT.ratetypeid"
                " LEFT JOIN l_kindgrouprpt KL ON K.kindlike = KL.kindluid"
                " LEFT JOIN l_kindgrouprpt KG ON K.kindgroup = KG.kindluid"
                " LEFT JOIN l_kindgrouprpt GG ON K.graphgroup = GG.kindluid"
                " LEFT JOIN l_kindgrouprpt C1 ON K.cat1a = C1.kindluid"
                " LEFT JOIN l_kindgrouprpt C2 ON K.cat1b = C2.kindluid ORDER BY K.kindcode"),
            {}};
}

ReportQuery GetKindGroupLookupSQL() {
    return {QStringLiteral("SELECT kindrptgroup AS \"kindgroup\", groupcode AS \"groupcode\","
                           " kdescription AS \"description\", standard AS \"standardflag\""
                           " FROM l_kindgrouprpt ORDER BY kindrptgroup, groupcode"),
            {}};
}

ReportQuery GetRatesLookupSQL() {
    return {QStringLiteral(
                "SELECT RA.description AS \"ratearea\", R.kindcode AS \"kindcode\","
                " RT.ratetypecode AS \"ratetype\", RG.rategroupcode AS \"rategroup\","
                " R.unitcost AS \"unitcost\", R.updateddate AS \"updateddate\", R.comment AS \"comment\","
                " R.standard AS \"standardflag\""
                " FROM l_rates R JOIN l_ratearea RA ON R.areaid = RA.areaid"
                " JOIN l_ratetype RT ON R.ratetypeid = RT.ratetypeid"
                " JOIN l_rategroup RG ON R.rategroupid = RG.rategroupid"),
            {}};
}

ReportQuery GetCostShareSQL(int incidentId) {
    // Each cost row split by the shares of its own division; rows without a division, or in
    // the division 'blank', are not shared out.
    Statement s;
    s << QStringLiteral(
             "SELECT \"incidentnum\", \"IncidentName\", \"CAT1A\", \"KDescription\", \"kindcode\", "
             "\"ResDate\","
             " \"ResShiftID\", \"ResDivision\", \"Description\", \"Name\", \"agencycode\", \"ResQuantity\","
             " \"ResUnitCost\", \"ResUnits\", \"ResUnitCost\" * \"ResQuantity\" * \"ResUnits\" AS "
             "\"ResCost\","
             " \"ResFedPct\", (\"ResFedPct\" * (\"ResUnitCost\" * \"ResQuantity\" * \"ResUnits\")) / 100 AS "
             "\"FedCost\","
             " \"ResStatePct\","
             " (\"ResStatePct\" * (\"ResUnitCost\" * \"ResQuantity\" * \"ResUnits\")) / 100 AS \"StateCost\","
             " \"ResOtherPct\","
             " (\"ResOtherPct\" * (\"ResUnitCost\" * \"ResQuantity\" * \"ResUnits\")) / 100 AS \"OtherCost\","
             " \"KindGroup\", \"agencycode\" AS \"AgencyCode\", \"kindcode\" AS \"KindCode\" FROM ("
             "SELECT I.incidentnumber AS \"incidentnum\", I.incidentname AS \"IncidentName\", K.cat1a AS "
             "\"CAT1A\","
             " KGR.kdescription AS \"KDescription\", K.kindcode AS \"kindcode\", CR.resdate AS \"ResDate\","
             " CR.shiftid AS \"ResShiftID\", DIV.divisioncode AS \"ResDivision\", K.kinddesc AS "
             "\"Description\","
             " R.name AS \"Name\", LA.agencycode AS \"agencycode\", ")
      << reportsql::rowQuantity() << QStringLiteral(" AS \"ResQuantity\", CR.unitcost AS \"ResUnitCost\", ")
      << reportsql::rowUnits()
      << QStringLiteral(
             " AS \"ResUnits\", CAST(DIV.fedpct AS double precision) AS \"ResFedPct\","
             " CAST(DIV.statepct AS double precision) AS \"ResStatePct\","
             " CAST(DIV.otherpct AS double precision) AS \"ResOtherPct\", K.kindgroup AS \"KindGroup\""
             " FROM resources R JOIN incidents I ON I.incidentid = R.incidentid"
             " LEFT JOIN l_agency LA ON LA.agencycode = R.agencycode"
             " LEFT JOIN l_kind K ON K.kindcode = R.kindcode"
             " LEFT JOIN l_kindgrouprpt KGR ON KGR.kindluid = K.cat1a LEFT JOIN ")
      << reportsql::costRows()
      << QStringLiteral(
             " CR ON CR.resourceid = R.resourceid LEFT JOIN division DIV ON DIV.divisionid = CR.divisionid"
             " WHERE DIV.divisioncode <> 'blank' AND I.incidentid = ");
    s.bind(incidentId);
    s << QStringLiteral(") data ORDER BY \"CAT1A\", \"kindcode\", \"ResDate\", \"ResShiftID\"");
    return s.query();
}

ReportQuery GetAircraftCumulativeSQL(int incidentId) {
    Statement s;
    s << QStringLiteral(
        "SELECT I.incidentnumber AS \"IncidentNumber\", I.incidentname AS \"IncidentName\","
        " K.kindcode AS \"KindCode\", R.name AS \"Name\", K.kinddesc AS \"Description\","
        " A.airdate AS \"AirDate\", A.doltotal AS \"DolTotal\", A.dolret AS \"DolRet\","
        " A.dolwater AS \"DolWater\", A.dolother AS \"DolOther\", A.hrstotal AS \"HrsTotal\","
        " A.hrswater AS \"HrsWater\", A.hrsother AS \"HrsOther\", A.numtrips AS \"NumTrips\","
        " A.numpasg AS \"NumPasg\", A.numlbscargo AS \"NumLbsCargo\", A.galret AS \"GalRet\","
        " A.galwater AS \"GalWater\", A.loads AS \"Loads\", D.divisioncode AS \"DivisionCode\""
        " FROM resources R JOIN incidents I ON I.incidentid = R.incidentid"
        " LEFT JOIN l_kind K ON K.kindcode = R.kindcode"
        " JOIN airday A ON A.resourceid = R.resourceid"
        " LEFT JOIN division D ON D.divisionid = A.divisionid WHERE I.incidentid = ");
    s.bind(incidentId);
    return s.query();
}

} // namespace fennic
