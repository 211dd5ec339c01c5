// Weekly summaries: every cost row of the range, coded by the category; the template numbers
// the weeks from ResDate.
#include "fennic/reports/queries/querybuild.h"

namespace {

using fennic::ReportQuery;
using namespace fennic::reportsql;

ReportQuery weeklyQuery(Category category, SummaryVariant variant, int incidentId, int option,
                        const QStringList& list, bool localOnly) {
    // The multi-incident Home Unit summary counts an empty quantity or units as 1.
    const bool emptyCountsOne = variant == SummaryVariant::Multi && category == Category::HomeUnit;
    SummaryRules rules;
    rules.quantity = emptyCountsOne ? QStringLiteral("COALESCE(CR.quantity, 1)") : rowQuantity();
    rules.units = emptyCountsOne ? QStringLiteral("COALESCE(CR.units, 1)") : rowUnits();
    rules.multiWhere = QStringLiteral(" WHERE I.incidentnumber IS NOT NULL");
    rules.underutilized = QStringLiteral(" AND CR.underutilized = -1");
    rules.fromStartDate = true;
    rules.localHomeUnits = emptyCountsOne ? QStringLiteral(" AND LHU.\"local\" <> 0")
                                          : QStringLiteral(" AND LHU.\"local\" = -1");
    return summaryQuery(category, variant, rules, incidentId, option, list, localOnly);
}

} // namespace

namespace fennic {

FENNIC_SUMMARY_SET(Weekly, weeklyQuery)

} // namespace fennic
