// Weekly summaries: every cost row of the range, coded by the category; the template numbers
// the weeks from ResDate.
#include "fennic/reports/queries/querybuild.h"

namespace {

using fennic::ReportQuery;
using namespace fennic::reportsql;

enum class WeeklyVariant { One, Multi, People };

ReportQuery weeklyQuery(Category category, WeeklyVariant variant, int incidentId, int option,
                        const QStringList& list, bool localOnly = false) {
    const CategoryCode code = categoryCode(category);
    const bool people = variant == WeeklyVariant::People;
    // The multi-incident Home Unit summary counts an empty quantity or units as 1.
    const bool emptyCountsOne = variant == WeeklyVariant::Multi && category == Category::HomeUnit;
    const QString quantity = emptyCountsOne ? QStringLiteral("COALESCE(CR.quantity, 1)") : rowQuantity();
    const QString units = emptyCountsOne ? QStringLiteral("COALESCE(CR.units, 1)") : rowUnits();
    const QString unitCost = people ? QStringLiteral("K.people") : QStringLiteral("CR.unitcost");
    const QString cost = people ? QStringLiteral("COALESCE(K.people * %1, 0)").arg(quantity)
                                : QStringLiteral("COALESCE(CR.unitcost * %1 * %2, 0)").arg(quantity, units);

    Statement s;
    s << QStringLiteral("SELECT I.incidentnumber AS \"IncidentNumber\", I.incidentname AS \"IncidentName\","
                        " K.direct AS \"Direct\", K.kinddesc AS \"Description\","
                        " KGR.kdescription AS \"KindLike\", KGR2.kdescription AS \"KindGroup\","
                        " CR.resdate AS \"ResDate\", ")
      << quantity << QStringLiteral(" AS \"ResQuantity\", ") << unitCost
      << QStringLiteral(" AS \"ResUnitCost\", ") << units << QStringLiteral(" AS \"ResUnits\", ") << cost
      << QStringLiteral(" AS \"Cost\", ") << code.code << QStringLiteral(" AS \"Code\", ") << code.description
      << QStringLiteral(" AS \"CodeDescription\"")
      << QStringLiteral(" FROM resources R JOIN incidents I ON I.incidentid = R.incidentid"
                        " JOIN l_kind K ON K.kindcode = R.kindcode"
                        " LEFT JOIN l_kindgrouprpt KGR ON KGR.kindluid = K.kindlike"
                        " LEFT JOIN l_kindgrouprpt KGR2 ON KGR2.kindluid = K.kindgroup")
      << resourceJoins(code) << QStringLiteral(" LEFT JOIN ") << costRows()
      << QStringLiteral(" CR ON CR.resourceid = R.resourceid") << costRowJoins(code);
    if (variant == WeeklyVariant::Multi) {
        s << QStringLiteral(" WHERE I.incidentnumber IS NOT NULL");
    } else {
        s << QStringLiteral(" WHERE I.incidentid = ");
        s.bind(incidentId);
    }
    if (category == Category::Underutilized) s << QStringLiteral(" AND CR.underutilized = -1");
    if (fennic::ReportDateFilter) {
        s << QStringLiteral(" AND CR.resdate BETWEEN CAST(");
        s.bind(fennic::ReportStartDate);
        s << QStringLiteral(" AS date) AND CAST(");
        s.bind(fennic::ReportEndDate);
        s << QStringLiteral(" AS date)");
    }
    appendAssignment(s, code, option, list);
    if (category == Category::HomeUnit && localOnly)
        s << (emptyCountsOne ? QStringLiteral(" AND LHU.\"local\" <> 0")
                             : QStringLiteral(" AND LHU.\"local\" = -1"));
    return s.query();
}

} // namespace

namespace fennic {

#define FENNIC_WEEKLY_FAMILY(Name, category)                                                                 \
    ReportQuery GetWeekly##Name##SQL(int incidentId, int assignmentOption,                                   \
                                     const QStringList& assignmentList) {                                    \
        return weeklyQuery(category, WeeklyVariant::One, incidentId, assignmentOption, assignmentList);      \
    }                                                                                                        \
    ReportQuery GetWeeklyMulti##Name##SQL(int assignmentOption, const QStringList& assignmentList) {         \
        return weeklyQuery(category, WeeklyVariant::Multi, 0, assignmentOption, assignmentList);             \
    }                                                                                                        \
    ReportQuery GetWeeklyPeople##Name##SQL(int incidentId, int assignmentOption,                             \
                                           const QStringList& assignmentList) {                              \
        return weeklyQuery(category, WeeklyVariant::People, incidentId, assignmentOption, assignmentList);   \
    }

FENNIC_WEEKLY_FAMILY(Accounting, reportsql::Category::Accounting)
FENNIC_WEEKLY_FAMILY(Agency, reportsql::Category::Agency)
FENNIC_WEEKLY_FAMILY(ContAgency, reportsql::Category::ContAgency)
FENNIC_WEEKLY_FAMILY(Division, reportsql::Category::Division)
FENNIC_WEEKLY_FAMILY(Incident, reportsql::Category::Incident)
FENNIC_WEEKLY_FAMILY(Accrual, reportsql::Category::Accrual)
FENNIC_WEEKLY_FAMILY(Section, reportsql::Category::Section)
#undef FENNIC_WEEKLY_FAMILY

ReportQuery GetWeeklyHomeUnitSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                 bool localOnly) {
    return weeklyQuery(reportsql::Category::HomeUnit, WeeklyVariant::One, incidentId, assignmentOption,
                       assignmentList, localOnly);
}

ReportQuery GetWeeklyMultiHomeUnitSQL(int assignmentOption, const QStringList& assignmentList,
                                      bool localOnly) {
    return weeklyQuery(reportsql::Category::HomeUnit, WeeklyVariant::Multi, 0, assignmentOption,
                       assignmentList, localOnly);
}

ReportQuery GetWeeklyPeopleHomeUnitSQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList, bool localOnly) {
    return weeklyQuery(reportsql::Category::HomeUnit, WeeklyVariant::People, incidentId, assignmentOption,
                       assignmentList, localOnly);
}

ReportQuery GetWeeklyUnderutilizedSQL(int incidentId) {
    return weeklyQuery(reportsql::Category::Underutilized, WeeklyVariant::One, incidentId, AssignAll, {});
}

ReportQuery GetWeeklyMultiUnderutilizedSQL() {
    return weeklyQuery(reportsql::Category::Underutilized, WeeklyVariant::Multi, 0, AssignAll, {});
}

ReportQuery GetWeeklyPeopleUnderutilizedSQL(int incidentId) {
    return weeklyQuery(reportsql::Category::Underutilized, WeeklyVariant::People, incidentId, AssignAll, {});
}

} // namespace fennic
