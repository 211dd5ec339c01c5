// Daily summaries: every cost row up to the cut-off date, coded by the category.
#include "fennic/reports/queries/querybuild.h"

namespace {

using fennic::ReportQuery;
using namespace fennic::reportsql;

enum class DailyVariant { One, Multi, People };

// The people summaries of these categories count an empty quantity as no persons, the others as one.
bool countsOwnQuantity(Category c) {
    return c == Category::Incident || c == Category::Section || c == Category::Underutilized;
}

ReportQuery dailyQuery(Category category, DailyVariant variant, int incidentId, int option,
                       const QStringList& list, bool localOnly = false) {
    const CategoryCode code = categoryCode(category);
    const bool people = variant == DailyVariant::People;
    const bool ownQuantity = people && countsOwnQuantity(category);
    const QString quantity = ownQuantity ? rowQuantity() : QStringLiteral("COALESCE(CR.quantity, 1)");
    const QString units = ownQuantity ? rowUnits() : QStringLiteral("COALESCE(CR.units, 1)");
    const QString unitCost = people ? QStringLiteral("K.people") : QStringLiteral("CR.unitcost");
    const QString cost = people ? QStringLiteral("COALESCE(K.people * %1, 0)").arg(quantity)
                                : QStringLiteral("COALESCE(CR.unitcost * %1 * %2, 0)").arg(quantity, units);

    Statement s;
    s << QStringLiteral("SELECT I.incidentnumber AS \"IncidentNumber\", I.incidentname AS \"IncidentName\","
                        " K.direct AS \"Direct\", K.kinddesc AS \"Description\", K.people AS \"People\","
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
    if (variant == DailyVariant::Multi) {
        const bool byNumber = category == Category::Agency || category == Category::ContAgency ||
                              category == Category::Division || category == Category::Accounting ||
                              category == Category::Accrual;
        s << (byNumber ? QStringLiteral(" WHERE I.incidentnumber IS NOT NULL")
                       : QStringLiteral(" WHERE I.incidentid IS NOT NULL"));
    } else {
        s << QStringLiteral(" WHERE I.incidentid = ");
        s.bind(incidentId);
    }
    if (category == Category::Underutilized)
        s << (ownQuantity ? QStringLiteral(" AND CR.underutilized = -1")
                          : QStringLiteral(" AND CR.underutilized <> 0"));
    if (fennic::ReportDateFilter) {
        s << QStringLiteral(" AND CR.resdate <= CAST(");
        s.bind(fennic::ReportEndDate);
        s << QStringLiteral(" AS date)");
    }
    appendAssignment(s, code, option, list);
    if (category == Category::HomeUnit && localOnly) s << QStringLiteral(" AND LHU.\"local\" <> 0");
    return s.query();
}

} // namespace

namespace fennic {

#define FENNIC_DAILY_FAMILY(Name, category)                                                                  \
    ReportQuery GetDaily##Name##SQL(int incidentId, int assignmentOption,                                    \
                                    const QStringList& assignmentList) {                                     \
        return dailyQuery(category, DailyVariant::One, incidentId, assignmentOption, assignmentList);        \
    }                                                                                                        \
    ReportQuery GetDailyMulti##Name##SQL(int assignmentOption, const QStringList& assignmentList) {          \
        return dailyQuery(category, DailyVariant::Multi, 0, assignmentOption, assignmentList);               \
    }                                                                                                        \
    ReportQuery GetDailyPeople##Name##SQL(int incidentId, int assignmentOption,                              \
                                          const QStringList& assignmentList) {                               \
        return dailyQuery(category, DailyVariant::People, incidentId, assignmentOption, assignmentList);     \
    }

FENNIC_DAILY_FAMILY(Accounting, reportsql::Category::Accounting)
FENNIC_DAILY_FAMILY(Agency, reportsql::Category::Agency)
FENNIC_DAILY_FAMILY(ContAgency, reportsql::Category::ContAgency)
FENNIC_DAILY_FAMILY(Division, reportsql::Category::Division)
FENNIC_DAILY_FAMILY(Incident, reportsql::Category::Incident)
FENNIC_DAILY_FAMILY(Accrual, reportsql::Category::Accrual)
FENNIC_DAILY_FAMILY(Section, reportsql::Category::Section)
#undef FENNIC_DAILY_FAMILY

ReportQuery GetDailyHomeUnitSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                bool localOnly) {
    return dailyQuery(reportsql::Category::HomeUnit, DailyVariant::One, incidentId, assignmentOption,
                      assignmentList, localOnly);
}

ReportQuery GetDailyMultiHomeUnitSQL(int assignmentOption, const QStringList& assignmentList,
                                     bool localOnly) {
    return dailyQuery(reportsql::Category::HomeUnit, DailyVariant::Multi, 0, assignmentOption, assignmentList,
                      localOnly);
}

ReportQuery GetDailyPeopleHomeUnitSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                      bool localOnly) {
    return dailyQuery(reportsql::Category::HomeUnit, DailyVariant::People, incidentId, assignmentOption,
                      assignmentList, localOnly);
}

ReportQuery GetDailyUnderutilizedSQL(int incidentId) {
    return dailyQuery(reportsql::Category::Underutilized, DailyVariant::One, incidentId, AssignAll, {});
}

ReportQuery GetDailyMultiUnderutilizedSQL() {
    return dailyQuery(reportsql::Category::Underutilized, DailyVariant::Multi, 0, AssignAll, {});
}

ReportQuery GetDailyPeopleUnderutilizedSQL(int incidentId) {
    return dailyQuery(reportsql::Category::Underutilized, DailyVariant::People, incidentId, AssignAll, {});
}

} // namespace fennic
