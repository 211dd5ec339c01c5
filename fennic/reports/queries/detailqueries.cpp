// Weekly detail and cumulative cost detail: every cost row of one incident, resource by
// resource, without the overhead personnel (plain report) or with them alone.
#include "fennic/reports/queries/querybuild.h"

namespace {

using fennic::ReportQuery;
using namespace fennic::reportsql;

enum class DetailFamily { WeeklyDetail, Cumulative };

ReportQuery detailQuery(DetailFamily family, Category category, int incidentId, int option,
                        const QStringList& list, bool leaveOutOverhead, bool localOnly = false) {
    const bool cumulative = family == DetailFamily::Cumulative;
    // The cumulative statements name the shift S, so their section lookup is SE.
    const CategoryCode code =
        categoryCode(category, cumulative ? QStringLiteral("SE") : QStringLiteral("S"), cumulative);
    const QString quantity = rowQuantity();
    const QString units = rowUnits();

    Statement s;
    if (cumulative) {
        s << QStringLiteral(
                 "SELECT I.incidentnumber AS \"IncidentNumber\", I.incidentname AS \"IncidentName\","
                 " K.kinddesc AS \"Description\", KGR.kdescription AS \"KindLike\","
                 " RT.ratetypecode AS \"RateTypeCode\", CR.resdate AS \"ResDate\", ")
          << quantity << QStringLiteral(" AS \"ResQuantity\", CR.unitcost AS \"ResUnitCost\", ") << units
          << QStringLiteral(" AS \"ResUnits\", ") << quantity << QStringLiteral(" * CR.unitcost * ") << units
          << QStringLiteral(" AS \"Cost\", ") << code.code << QStringLiteral(" AS \"Code\", ")
          << code.description
          << QStringLiteral(
                 " AS \"CodeDescription\", DIV.divisioncode AS \"ResDivision\", S.shiftcode AS \"ResShift\","
                 " COALESCE(R.assigndate, R.checkindate) AS \"AssignDate\","
                 " R.requestnumber AS \"RequestNumber\", R.agencycode AS \"AgencyCode\","
                 " R.homeunitcode AS \"HomeUnitCode\", R.releasedate AS \"ReleaseDate\","
                 " R.remarks AS \"Remarks\", R.kindcode AS \"KindCode\", R.name AS \"Name\","
                 " R.resourceid AS \"ResourceId\"");
    } else {
        s << QStringLiteral(
                 "SELECT I.incidentnumber AS \"IncidentNumber\", I.incidentname AS \"IncidentName\","
                 " K.direct AS \"Direct\", K.kindgroup AS \"KindGroup\", K.kinddesc AS \"Description\","
                 " R.name || '[' || R.kindcode || ']' AS \"Name\", CR.resdate AS \"ResDate\", ")
          << quantity << QStringLiteral(" AS \"ResQuantity\", CR.unitcost AS \"ResUnitCost\", ") << units
          << QStringLiteral(" AS \"ResUnits\", COALESCE(CR.unitcost * ") << quantity << QStringLiteral(" * ")
          << units << QStringLiteral(", 0) AS \"Cost\", ") << code.code << QStringLiteral(" AS \"Code\", ")
          << code.description << QStringLiteral(" AS \"CodeDescription\"");
    }
    s << QStringLiteral(" FROM resources R JOIN incidents I ON I.incidentid = R.incidentid"
                        " JOIN l_kind K ON K.kindcode = R.kindcode"
                        " LEFT JOIN l_kindgrouprpt KGR ON KGR.kindluid = K.kindlike")
      << resourceJoins(code) << QStringLiteral(" LEFT JOIN ") << costRows()
      << QStringLiteral(" CR ON CR.resourceid = R.resourceid");
    if (cumulative)
        s << QStringLiteral(" LEFT JOIN division DIV ON DIV.divisionid = CR.divisionid"
                            " LEFT JOIN l_shift S ON S.shiftid = CR.shiftid"
                            " LEFT JOIN l_ratetype RT ON RT.ratetypeid = CR.ratetypeid");
    s << costRowJoins(code) << QStringLiteral(" WHERE I.incidentid = ");
    s.bind(incidentId);
    if (category == Category::Underutilized) s << QStringLiteral(" AND CR.underutilized = -1");
    if (!appendOverhead(s, leaveOutOverhead)) return {};
    if (fennic::ReportDateFilter) {
        s << QStringLiteral(" AND CR.resdate BETWEEN CAST(");
        s.bind(fennic::ReportStartDate);
        s << QStringLiteral(" AS date) AND CAST(");
        s.bind(fennic::ReportEndDate);
        s << QStringLiteral(" AS date)");
    }
    appendAssignment(s, code, option, list);
    if (category == Category::HomeUnit && localOnly) s << QStringLiteral(" AND LHU.\"local\" = -1");
    return s.query();
}

} // namespace

namespace fennic {

#define FENNIC_DETAIL_FAMILY(Name, category)                                                                 \
    ReportQuery GetWeeklyDetail##Name##SQL(int incidentId, int assignmentOption,                             \
                                           const QStringList& assignmentList, bool leaveOutOverhead) {       \
        return detailQuery(DetailFamily::WeeklyDetail, category, incidentId, assignmentOption,               \
                           assignmentList, leaveOutOverhead);                                                \
    }                                                                                                        \
    ReportQuery GetCumulative##Name##SQL(int incidentId, int assignmentOption,                               \
                                         const QStringList& assignmentList, bool leaveOutOverhead) {         \
        return detailQuery(DetailFamily::Cumulative, category, incidentId, assignmentOption, assignmentList, \
                           leaveOutOverhead);                                                                \
    }

FENNIC_DETAIL_FAMILY(Accounting, reportsql::Category::Accounting)
FENNIC_DETAIL_FAMILY(Agency, reportsql::Category::Agency)
FENNIC_DETAIL_FAMILY(ContAgency, reportsql::Category::ContAgency)
FENNIC_DETAIL_FAMILY(Division, reportsql::Category::Division)
FENNIC_DETAIL_FAMILY(Incident, reportsql::Category::Incident)
FENNIC_DETAIL_FAMILY(Accrual, reportsql::Category::Accrual)
FENNIC_DETAIL_FAMILY(Section, reportsql::Category::Section)
#undef FENNIC_DETAIL_FAMILY

ReportQuery GetWeeklyDetailHomeUnitSQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList, bool leaveOutOverhead,
                                       bool localOnly) {
    return detailQuery(DetailFamily::WeeklyDetail, reportsql::Category::HomeUnit, incidentId,
                       assignmentOption, assignmentList, leaveOutOverhead, localOnly);
}

ReportQuery GetCumulativeHomeUnitSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                     bool leaveOutOverhead, bool localOnly) {
    return detailQuery(DetailFamily::Cumulative, reportsql::Category::HomeUnit, incidentId, assignmentOption,
                       assignmentList, leaveOutOverhead, localOnly);
}

ReportQuery GetWeeklyDetailUnderutilizedSQL(int incidentId, bool leaveOutOverhead) {
    return detailQuery(DetailFamily::WeeklyDetail, reportsql::Category::Underutilized, incidentId, AssignAll,
                       {}, leaveOutOverhead);
}

ReportQuery GetCumulativeUnderutilizedSQL(int incidentId, bool leaveOutOverhead) {
    return detailQuery(DetailFamily::Cumulative, reportsql::Category::Underutilized, incidentId, AssignAll,
                       {}, leaveOutOverhead);
}

} // namespace fennic
