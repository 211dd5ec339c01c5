// The builders the runner rows name, by name.

#include "fennic/reports/catalogue/reportrun.h"

#include <map>

namespace fennic {

namespace {

using Builder = ReportQuery (*)(const BuilderArgs&);

const std::map<QString, Builder>& builders() {
    static const std::map<QString, Builder> table = {
        {QStringLiteral("GetDailyAccountingSQL"),
         [](const BuilderArgs& a) { return GetDailyAccountingSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyMultiAccountingSQL"),
         [](const BuilderArgs& a) { return GetDailyMultiAccountingSQL(a.option, a.list); }},
        {QStringLiteral("GetDailyPeopleAccountingSQL"),
         [](const BuilderArgs& a) { return GetDailyPeopleAccountingSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyAgencySQL"),
         [](const BuilderArgs& a) { return GetDailyAgencySQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyMultiAgencySQL"),
         [](const BuilderArgs& a) { return GetDailyMultiAgencySQL(a.option, a.list); }},
        {QStringLiteral("GetDailyPeopleAgencySQL"),
         [](const BuilderArgs& a) { return GetDailyPeopleAgencySQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyContAgencySQL"),
         [](const BuilderArgs& a) { return GetDailyContAgencySQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyMultiContAgencySQL"),
         [](const BuilderArgs& a) { return GetDailyMultiContAgencySQL(a.option, a.list); }},
        {QStringLiteral("GetDailyPeopleContAgencySQL"),
         [](const BuilderArgs& a) { return GetDailyPeopleContAgencySQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyDivisionSQL"),
         [](const BuilderArgs& a) { return GetDailyDivisionSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyMultiDivisionSQL"),
         [](const BuilderArgs& a) { return GetDailyMultiDivisionSQL(a.option, a.list); }},
        {QStringLiteral("GetDailyPeopleDivisionSQL"),
         [](const BuilderArgs& a) { return GetDailyPeopleDivisionSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyHomeUnitSQL"),
         [](const BuilderArgs& a) { return GetDailyHomeUnitSQL(a.incident, a.option, a.list, a.localOnly); }},
        {QStringLiteral("GetDailyMultiHomeUnitSQL"),
         [](const BuilderArgs& a) { return GetDailyMultiHomeUnitSQL(a.option, a.list, a.localOnly); }},
        {QStringLiteral("GetDailyPeopleHomeUnitSQL"),
         [](const BuilderArgs& a) {
             return GetDailyPeopleHomeUnitSQL(a.incident, a.option, a.list, a.localOnly);
         }},
        {QStringLiteral("GetDailyIncidentSQL"),
         [](const BuilderArgs& a) { return GetDailyIncidentSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyMultiIncidentSQL"),
         [](const BuilderArgs& a) { return GetDailyMultiIncidentSQL(a.option, a.list); }},
        {QStringLiteral("GetDailyPeopleIncidentSQL"),
         [](const BuilderArgs& a) { return GetDailyPeopleIncidentSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyAccrualSQL"),
         [](const BuilderArgs& a) { return GetDailyAccrualSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyMultiAccrualSQL"),
         [](const BuilderArgs& a) { return GetDailyMultiAccrualSQL(a.option, a.list); }},
        {QStringLiteral("GetDailyPeopleAccrualSQL"),
         [](const BuilderArgs& a) { return GetDailyPeopleAccrualSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailySectionSQL"),
         [](const BuilderArgs& a) { return GetDailySectionSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyMultiSectionSQL"),
         [](const BuilderArgs& a) { return GetDailyMultiSectionSQL(a.option, a.list); }},
        {QStringLiteral("GetDailyPeopleSectionSQL"),
         [](const BuilderArgs& a) { return GetDailyPeopleSectionSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetDailyUnderutilizedSQL"),
         [](const BuilderArgs& a) { return GetDailyUnderutilizedSQL(a.incident); }},
        {QStringLiteral("GetDailyMultiUnderutilizedSQL"),
         [](const BuilderArgs&) { return GetDailyMultiUnderutilizedSQL(); }},
        {QStringLiteral("GetDailyPeopleUnderutilizedSQL"),
         [](const BuilderArgs& a) { return GetDailyPeopleUnderutilizedSQL(a.incident); }},
        {QStringLiteral("GetWeeklyAccountingSQL"),
         [](const BuilderArgs& a) { return GetWeeklyAccountingSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyMultiAccountingSQL"),
         [](const BuilderArgs& a) { return GetWeeklyMultiAccountingSQL(a.option, a.list); }},
        {QStringLiteral("GetWeeklyPeopleAccountingSQL"),
         [](const BuilderArgs& a) { return GetWeeklyPeopleAccountingSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyAgencySQL"),
         [](const BuilderArgs& a) { return GetWeeklyAgencySQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyMultiAgencySQL"),
         [](const BuilderArgs& a) { return GetWeeklyMultiAgencySQL(a.option, a.list); }},
        {QStringLiteral("GetWeeklyPeopleAgencySQL"),
         [](const BuilderArgs& a) { return GetWeeklyPeopleAgencySQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyContAgencySQL"),
         [](const BuilderArgs& a) { return GetWeeklyContAgencySQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyMultiContAgencySQL"),
         [](const BuilderArgs& a) { return GetWeeklyMultiContAgencySQL(a.option, a.list); }},
        {QStringLiteral("GetWeeklyPeopleContAgencySQL"),
         [](const BuilderArgs& a) { return GetWeeklyPeopleContAgencySQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyDivisionSQL"),
         [](const BuilderArgs& a) { return GetWeeklyDivisionSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyMultiDivisionSQL"),
         [](const BuilderArgs& a) { return GetWeeklyMultiDivisionSQL(a.option, a.list); }},
        {QStringLiteral("GetWeeklyPeopleDivisionSQL"),
         [](const BuilderArgs& a) { return GetWeeklyPeopleDivisionSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyHomeUnitSQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyHomeUnitSQL(a.incident, a.option, a.list, a.localOnly);
         }},
        {QStringLiteral("GetWeeklyMultiHomeUnitSQL"),
         [](const BuilderArgs& a) { return GetWeeklyMultiHomeUnitSQL(a.option, a.list, a.localOnly); }},
        {QStringLiteral("GetWeeklyPeopleHomeUnitSQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyPeopleHomeUnitSQL(a.incident, a.option, a.list, a.localOnly);
         }},
        {QStringLiteral("GetWeeklyIncidentSQL"),
         [](const BuilderArgs& a) { return GetWeeklyIncidentSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyMultiIncidentSQL"),
         [](const BuilderArgs& a) { return GetWeeklyMultiIncidentSQL(a.option, a.list); }},
        {QStringLiteral("GetWeeklyPeopleIncidentSQL"),
         [](const BuilderArgs& a) { return GetWeeklyPeopleIncidentSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyAccrualSQL"),
         [](const BuilderArgs& a) { return GetWeeklyAccrualSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyMultiAccrualSQL"),
         [](const BuilderArgs& a) { return GetWeeklyMultiAccrualSQL(a.option, a.list); }},
        {QStringLiteral("GetWeeklyPeopleAccrualSQL"),
         [](const BuilderArgs& a) { return GetWeeklyPeopleAccrualSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklySectionSQL"),
         [](const BuilderArgs& a) { return GetWeeklySectionSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyMultiSectionSQL"),
         [](const BuilderArgs& a) { return GetWeeklyMultiSectionSQL(a.option, a.list); }},
        {QStringLiteral("GetWeeklyPeopleSectionSQL"),
         [](const BuilderArgs& a) { return GetWeeklyPeopleSectionSQL(a.incident, a.option, a.list); }},
        {QStringLiteral("GetWeeklyUnderutilizedSQL"),
         [](const BuilderArgs& a) { return GetWeeklyUnderutilizedSQL(a.incident); }},
        {QStringLiteral("GetWeeklyMultiUnderutilizedSQL"),
         [](const BuilderArgs&) { return GetWeeklyMultiUnderutilizedSQL(); }},
        {QStringLiteral("GetWeeklyPeopleUnderutilizedSQL"),
         [](const BuilderArgs& a) { return GetWeeklyPeopleUnderutilizedSQL(a.incident); }},
        {QStringLiteral("GetWeeklyDetailAccountingSQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyDetailAccountingSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetWeeklyDetailAgencySQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyDetailAgencySQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetWeeklyDetailContAgencySQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyDetailContAgencySQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetWeeklyDetailDivisionSQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyDetailDivisionSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetWeeklyDetailHomeUnitSQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyDetailHomeUnitSQL(a.incident, a.option, a.list, a.overhead, a.localOnly);
         }},
        {QStringLiteral("GetWeeklyDetailIncidentSQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyDetailIncidentSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetWeeklyDetailAccrualSQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyDetailAccrualSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetWeeklyDetailSectionSQL"),
         [](const BuilderArgs& a) {
             return GetWeeklyDetailSectionSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetWeeklyDetailUnderutilizedSQL"),
         [](const BuilderArgs& a) { return GetWeeklyDetailUnderutilizedSQL(a.incident, a.overhead); }},
        {QStringLiteral("GetCumulativeAccountingSQL"),
         [](const BuilderArgs& a) {
             return GetCumulativeAccountingSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetCumulativeAgencySQL"),
         [](const BuilderArgs& a) {
             return GetCumulativeAgencySQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetCumulativeContAgencySQL"),
         [](const BuilderArgs& a) {
             return GetCumulativeContAgencySQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetCumulativeDivisionSQL"),
         [](const BuilderArgs& a) {
             return GetCumulativeDivisionSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetCumulativeHomeUnitSQL"),
         [](const BuilderArgs& a) {
             return GetCumulativeHomeUnitSQL(a.incident, a.option, a.list, a.overhead, a.localOnly);
         }},
        {QStringLiteral("GetCumulativeIncidentSQL"),
         [](const BuilderArgs& a) {
             return GetCumulativeIncidentSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetCumulativeAccrualSQL"),
         [](const BuilderArgs& a) {
             return GetCumulativeAccrualSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetCumulativeSectionSQL"),
         [](const BuilderArgs& a) {
             return GetCumulativeSectionSQL(a.incident, a.option, a.list, a.overhead);
         }},
        {QStringLiteral("GetCumulativeUnderutilizedSQL"),
         [](const BuilderArgs& a) { return GetCumulativeUnderutilizedSQL(a.incident, a.overhead); }},
        {QStringLiteral("GetAccountabilitySQL"), [](const BuilderArgs&) { return GetAccountabilitySQL(); }},
        {QStringLiteral("GetExceptionSQL"),
         [](const BuilderArgs& a) {
             return GetExceptionSQL(a.incident, a.specific, a.days, a.amount, a.checks[0], a.checks[1],
                                    a.checks[2], a.checks[3]);
         }},
        {QStringLiteral("GetMaxRateExceptionSQL"),
         [](const BuilderArgs& a) { return GetMaxRateExceptionSQL(a.incident, a.specific); }},
        {QStringLiteral("GetResourceCostSQL"),
         [](const BuilderArgs& a) { return GetResourceCostSQL(a.incident, a.specific); }},
        {QStringLiteral("GetKindCostSQL"),
         [](const BuilderArgs& a) { return GetKindCostSQL(a.incident, a.overhead); }},
        {QStringLiteral("GetAcresSQL"), [](const BuilderArgs&) { return GetAcresSQL(); }},
        {QStringLiteral("GetNVCDetailSQL"), [](const BuilderArgs&) { return GetNVCDetailSQL(); }},
        {QStringLiteral("GetNVCMidLevelSQL"), [](const BuilderArgs&) { return GetNVCMidLevelSQL(); }},
        {QStringLiteral("GetNVCSummarySQL"), [](const BuilderArgs&) { return GetNVCSummarySQL(); }},
        {QStringLiteral("GetAgencyLookupSQL"), [](const BuilderArgs&) { return GetAgencyLookupSQL(); }},
        {QStringLiteral("GetIncidentLookupSQL"), [](const BuilderArgs&) { return GetIncidentLookupSQL(); }},
        {QStringLiteral("GetKindLookupSQL"), [](const BuilderArgs&) { return GetKindLookupSQL(); }},
        {QStringLiteral("GetKindGroupLookupSQL"), [](const BuilderArgs&) { return GetKindGroupLookupSQL(); }},
        {QStringLiteral("GetRatesLookupSQL"), [](const BuilderArgs&) { return GetRatesLookupSQL(); }},
        {QStringLiteral("GetCostShareSQL"), [](const BuilderArgs& a) { return GetCostShareSQL(a.incident); }},
        {QStringLiteral("GetAircraftCumulativeSQL"),
         [](const BuilderArgs& a) { return GetAircraftCumulativeSQL(a.incident); }},
    };
    return table;
}

} // namespace

ReportQuery CallBuilder(const QString& name, const BuilderArgs& args) {
    const auto it = builders().find(name);
    return it == builders().end() ? ReportQuery{} : it->second(args);
}

bool BuilderKnown(const QString& name) {
    return builders().count(name) > 0;
}

} // namespace fennic
