// Daily summaries: every cost row up to the cut-off date, coded by the category.
#include "fennic/reports/queries/querybuild.h"

namespace {

using fennic::ReportQuery;
using namespace fennic::reportsql;

// The people summaries of these categories count an empty quantity as no persons, the others as one.
bool countsOwnQuantity(Category c) {
    return c == Category::Incident || c == Category::Section || c == Category::Underutilized;
}

ReportQuery dailyQuery(Category category, SummaryVariant variant, int incidentId, int option,
                       const QStringList& list, bool localOnly) {
    const bool ownQuantity = variant == SummaryVariant::People && countsOwnQuantity(category);
    const bool byNumber = category == Category::Agency || category == Category::ContAgency ||
                          category == Category::Division || category == Category::Accounting ||
                          category == Category::Accrual;
    SummaryRules rules;
    rules.quantity = ownQuantity ? rowQuantity() : QStringLiteral("COALESCE(CR.quantity, 1)");
    rules.units = ownQuantity ? rowUnits() : QStringLiteral("COALESCE(CR.units, 1)");
    rules.peopleColumn = true;
    rules.multiWhere = byNumber ? QStringLiteral(" WHERE I.incidentnumber IS NOT NULL")
                                : QStringLiteral(" WHERE I.incidentid IS NOT NULL");
    rules.underutilized = ownQuantity ? QStringLiteral(" AND CR.underutilized = -1")
                                      : QStringLiteral(" AND CR.underutilized <> 0");
    rules.localHomeUnits = QStringLiteral(" AND LHU.\"local\" <> 0");
    return summaryQuery(category, variant, rules, incidentId, option, list, localOnly);
}

} // namespace

namespace fennic {

FENNIC_SUMMARY_SET(Daily, dailyQuery)

} // namespace fennic
