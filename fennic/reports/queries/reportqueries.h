#pragma once
// The statements behind the cost reports. A builder only puts a statement together: it runs
// nothing and shows nothing (the kind-group lookup of the detail builders aside). Every value
// reaches the statement as a bound "?" so that codes and names typed by users cannot change it.
//
// Cost rows: each daily row and each air-day row is one row of its resource (an air-day row
// with quantity 1, unit cost its dollar total, units 1 and its own accounting code, division
// and shift); a resource without cost rows gives one row with empty cost columns. Costs come
// back in double precision; the statements neither group nor sort unless stated, the report
// templates do.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace fennic {

// A statement and the values for its "?" markers, in order. An empty text means building failed.
struct ReportQuery {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The report date condition, set by a runner right before it calls a builder. The daily
// builders keep the rows up to ReportEndDate; the weekly, detail and cumulative builders those
// from ReportStartDate to ReportEndDate, both included; with ReportDateFilter false they keep
// every row, also a resource's empty row.
extern bool ReportDateFilter;
extern QDate ReportStartDate;
extern QDate ReportEndDate;

// The assignment option of the catalogue window: which category codes a report keeps. The
// list is read for AssignListed only, one value per entry.
enum AssignmentOptions { AssignBlank = 0, AssignEntered = 1, AssignAll = 2, AssignListed = 3 };

// Kind-like groups of the overhead personnel (group codes OS and OD): every id, in the
// server's order. Empty when there are none or the lookup failed.
QList<int> GetOverheadKindLikeIds();
// The direct-overhead (OD) kind-like group; none when there is no such group.
std::optional<int> GetDirectOverheadKindLikeId();
// Codes of the kinds in an overhead kind-like group; empty when there are none or on failure.
QStringList GetOverheadKindCodes();

// Daily summaries: the cost rows up to the end date, one incident, all incidents or people.
ReportQuery GetDailyAccountingSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyMultiAccountingSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyPeopleAccountingSQL(int incidentId, int assignmentOption,
                                        const QStringList& assignmentList);
ReportQuery GetDailyAgencySQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyMultiAgencySQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyPeopleAgencySQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyContAgencySQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyMultiContAgencySQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyPeopleContAgencySQL(int incidentId, int assignmentOption,
                                        const QStringList& assignmentList);
ReportQuery GetDailyDivisionSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyMultiDivisionSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyPeopleDivisionSQL(int incidentId, int assignmentOption,
                                      const QStringList& assignmentList);
ReportQuery GetDailyHomeUnitSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                bool localOnly);
ReportQuery GetDailyMultiHomeUnitSQL(int assignmentOption, const QStringList& assignmentList, bool localOnly);
ReportQuery GetDailyPeopleHomeUnitSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                      bool localOnly);
ReportQuery GetDailyIncidentSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyMultiIncidentSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyPeopleIncidentSQL(int incidentId, int assignmentOption,
                                      const QStringList& assignmentList);
ReportQuery GetDailyAccrualSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyMultiAccrualSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyPeopleAccrualSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailySectionSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyMultiSectionSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyPeopleSectionSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetDailyUnderutilizedSQL(int incidentId);
ReportQuery GetDailyMultiUnderutilizedSQL();
ReportQuery GetDailyPeopleUnderutilizedSQL(int incidentId);

// Weekly summaries: the cost rows of the range, one incident, all incidents or people.
ReportQuery GetWeeklyAccountingSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyMultiAccountingSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyPeopleAccountingSQL(int incidentId, int assignmentOption,
                                         const QStringList& assignmentList);
ReportQuery GetWeeklyAgencySQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyMultiAgencySQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyPeopleAgencySQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyContAgencySQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyMultiContAgencySQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyPeopleContAgencySQL(int incidentId, int assignmentOption,
                                         const QStringList& assignmentList);
ReportQuery GetWeeklyDivisionSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyMultiDivisionSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyPeopleDivisionSQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList);
ReportQuery GetWeeklyHomeUnitSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                 bool localOnly);
ReportQuery GetWeeklyMultiHomeUnitSQL(int assignmentOption, const QStringList& assignmentList,
                                      bool localOnly);
ReportQuery GetWeeklyPeopleHomeUnitSQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList, bool localOnly);
ReportQuery GetWeeklyIncidentSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyMultiIncidentSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyPeopleIncidentSQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList);
ReportQuery GetWeeklyAccrualSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyMultiAccrualSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyPeopleAccrualSQL(int incidentId, int assignmentOption,
                                      const QStringList& assignmentList);
ReportQuery GetWeeklySectionSQL(int incidentId, int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyMultiSectionSQL(int assignmentOption, const QStringList& assignmentList);
ReportQuery GetWeeklyPeopleSectionSQL(int incidentId, int assignmentOption,
                                      const QStringList& assignmentList);
ReportQuery GetWeeklyUnderutilizedSQL(int incidentId);
ReportQuery GetWeeklyMultiUnderutilizedSQL();
ReportQuery GetWeeklyPeopleUnderutilizedSQL(int incidentId);

// Weekly detail and cumulative cost detail of one incident. leaveOutOverhead true gives the
// plain report (kinds without kind-like group included), false the O/H Personnel report; the
// two hold every cost row once between them. A builder answers an empty statement when the
// overhead groups cannot be read.
ReportQuery GetWeeklyDetailAccountingSQL(int incidentId, int assignmentOption,
                                         const QStringList& assignmentList, bool leaveOutOverhead);
ReportQuery GetWeeklyDetailAgencySQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                     bool leaveOutOverhead);
ReportQuery GetWeeklyDetailContAgencySQL(int incidentId, int assignmentOption,
                                         const QStringList& assignmentList, bool leaveOutOverhead);
ReportQuery GetWeeklyDetailDivisionSQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList, bool leaveOutOverhead);
ReportQuery GetWeeklyDetailHomeUnitSQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList, bool leaveOutOverhead,
                                       bool localOnly);
ReportQuery GetWeeklyDetailIncidentSQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList, bool leaveOutOverhead);
ReportQuery GetWeeklyDetailAccrualSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                      bool leaveOutOverhead);
ReportQuery GetWeeklyDetailSectionSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                      bool leaveOutOverhead);
ReportQuery GetWeeklyDetailUnderutilizedSQL(int incidentId, bool leaveOutOverhead);
ReportQuery GetCumulativeAccountingSQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList, bool leaveOutOverhead);
ReportQuery GetCumulativeAgencySQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                   bool leaveOutOverhead);
ReportQuery GetCumulativeContAgencySQL(int incidentId, int assignmentOption,
                                       const QStringList& assignmentList, bool leaveOutOverhead);
ReportQuery GetCumulativeDivisionSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                     bool leaveOutOverhead);
ReportQuery GetCumulativeHomeUnitSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                     bool leaveOutOverhead, bool localOnly);
ReportQuery GetCumulativeIncidentSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                     bool leaveOutOverhead);
ReportQuery GetCumulativeAccrualSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                    bool leaveOutOverhead);
ReportQuery GetCumulativeSectionSQL(int incidentId, int assignmentOption, const QStringList& assignmentList,
                                    bool leaveOutOverhead);
ReportQuery GetCumulativeUnderutilizedSQL(int incidentId, bool leaveOutOverhead);

// Analysis. The efficiency measures of the whole database beside the benchmark items named
// alike (any letter case).
ReportQuery GetAccountabilitySQL();
// The chosen exception lists in the order 1 to 4; empty when none is chosen. Today is the
// program's clock.
ReportQuery GetExceptionSQL(int incidentId, bool specificIncident, int days, int amount, bool list1,
                            bool list2, bool list3, bool list4);
ReportQuery GetMaxRateExceptionSQL(int incidentId, bool specificIncident);
ReportQuery GetResourceCostSQL(int incidentId, bool specificIncident);
// The cost rows of ReportEndDate of one incident, plain or O/H Personnel as the detail reports.
ReportQuery GetKindCostSQL(int incidentId, bool leaveOutOverhead);

// Acres, NVC and the lookup tables, over the whole database.
ReportQuery GetAcresSQL();
ReportQuery GetNVCDetailSQL();
ReportQuery GetNVCMidLevelSQL();
ReportQuery GetNVCSummarySQL();
ReportQuery GetAgencyLookupSQL();
ReportQuery GetIncidentLookupSQL();
ReportQuery GetKindLookupSQL();
ReportQuery GetKindGroupLookupSQL();
ReportQuery GetRatesLookupSQL();
// One incident's cost rows split by their division's shares, for all four cost share reports.
ReportQuery GetCostShareSQL(int incidentId);
// One incident's air-day rows.
ReportQuery GetAircraftCumulativeSQL(int incidentId);

} // namespace fennic
