#pragma once
// The pieces the report builders share: a statement written in order with its bound values,
// the cost rows of every resource, and the category codes with their assignment conditions.

#include "fennic/reports/queries/reportqueries.h"

#include <QString>
#include <QVariant>

namespace fennic::reportsql {

enum class Category {
    Accounting,
    Agency,
    ContAgency,
    Division,
    HomeUnit,
    Incident,
    Accrual,
    Section,
    Underutilized
};

// A statement put together left to right; a bound value is added where its "?" is written, so
// the values stay in the order of their markers.
class Statement {
public:
    Statement& operator<<(const QString& text) {
        m_query.sql += text;
        return *this;
    }
    Statement& bind(const QVariant& value);
    // "?,?,..." with one marker per value.
    Statement& bindList(const QStringList& values);
    ReportQuery query() const { return m_query; }

private:
    ReportQuery m_query;
};

// Every daily row and every air-day row of the database in one shape, as a derived table to be
// aliased: resourceid, resdate, quantity, unitcost, units (double precision), accountingid,
// divisionid, shiftid, ratetypeid, underutilized. An air-day row has quantity
// and units 1, its dollar total as unit cost, no rate type and is never underutilized.
QString costRows();

// The row's quantity and units as the nested reports read them: the cost row's own (empty
// stays empty), 1 for a resource without cost rows.
QString rowQuantity(); // on alias CR
QString rowUnits();

// Where a category's Code and CodeDescription come from and what each assignment option keeps.
struct CategoryCode {
    QString code;           // expression of the code, '' when blank
    QString description;    // expression of its description
    QString joins;          // the lookup it needs
    QString blank;          // condition of option 0 (empty: none)
    QString entered;        // condition of option 1 (empty: none)
    QString listed;         // expression compared with the list of option 3 (empty: none)
    bool ofCostRow = false; // the lookup reads the cost row, so it joins after the cost rows
};
// Expressions read the aliases R (resource), K (kind), CR (cost row) and KGR (kind-like group).
// sectionAlias names the section lookup; a Division code reads DIV, joined here unless
// divisionJoined says the statement joins it already.
CategoryCode categoryCode(Category category, const QString& sectionAlias = QStringLiteral("S"),
                          bool divisionJoined = false);

// The category's lookup where it belongs in the FROM clause: a lookup of the resource or its
// kind joins before the cost rows, so that it is matched once per resource (the code columns
// compare without regard to case, which costs), a lookup of the cost row after them.
inline QString resourceJoins(const CategoryCode& code) {
    return code.ofCostRow ? QString() : code.joins;
}
inline QString costRowJoins(const CategoryCode& code) {
    return code.ofCostRow ? code.joins : QString();
}

// " AND ..." of the assignment option; an empty list under option 3 keeps nothing.
void appendAssignment(Statement& s, const CategoryCode& code, int option, const QStringList& list);

// " AND ..." keeping the plain rows (leaveOutOverhead) or only the overhead personnel. A kind
// without kind-like group is plain. False when the overhead groups could not be read.
bool appendOverhead(Statement& s, bool leaveOutOverhead,
                    const QString& kindLike = QStringLiteral("K.kindlike"));

// The overhead kind-like ids and whether they could be read.
QList<int> overheadKindLikeIds(bool* ok);

enum class SummaryVariant { One, Multi, People };

// What the daily and the weekly summaries differ in; the rest of their statement is one.
struct SummaryRules {
    QString quantity; // the row's quantity and units expressions
    QString units;
    bool peopleColumn = false;  // K.people AS "People" in the select list
    QString multiWhere;         // the WHERE of the all-incidents variant
    QString underutilized;      // " AND ..." of the underutilized category
    bool fromStartDate = false; // the date filter is a range from ReportStartDate, not a cut-off
    QString localHomeUnits;     // " AND ..." of local home units only
};

// The summary of every cost row coded by the category (the People variant costs a person a row).
ReportQuery summaryQuery(Category category, SummaryVariant variant, const SummaryRules& rules, int incidentId,
                         int option, const QStringList& list, bool localOnly);

// The public builders of one summary period: Get<Period><Name>SQL, its Multi and People variants for
// each category, and those of home units and underutilized rows. builder(category, variant, incidentId,
// option, list, localOnly) makes the statement.
#define FENNIC_SUMMARY_FAMILY(Period, builder, Name, category)                                               \
    ReportQuery Get##Period##Name##SQL(int incidentId, int assignmentOption,                                 \
                                       const QStringList& assignmentList) {                                  \
        return builder(category, reportsql::SummaryVariant::One, incidentId, assignmentOption,               \
                       assignmentList, false);                                                               \
    }                                                                                                        \
    ReportQuery Get##Period##Multi##Name##SQL(int assignmentOption, const QStringList& assignmentList) {     \
        return builder(category, reportsql::SummaryVariant::Multi, 0, assignmentOption, assignmentList,      \
                       false);                                                                               \
    }                                                                                                        \
    ReportQuery Get##Period##People##Name##SQL(int incidentId, int assignmentOption,                         \
                                               const QStringList& assignmentList) {                          \
        return builder(category, reportsql::SummaryVariant::People, incidentId, assignmentOption,            \
                       assignmentList, false);                                                               \
    }

#define FENNIC_SUMMARY_SET(Period, builder)                                                                  \
    FENNIC_SUMMARY_FAMILY(Period, builder, Accounting, reportsql::Category::Accounting)                      \
    FENNIC_SUMMARY_FAMILY(Period, builder, Agency, reportsql::Category::Agency)                              \
    FENNIC_SUMMARY_FAMILY(Period, builder, ContAgency, reportsql::Category::ContAgency)                      \
    FENNIC_SUMMARY_FAMILY(Period, builder, Division, reportsql::Category::Division)                          \
    FENNIC_SUMMARY_FAMILY(Period, builder, Incident, reportsql::Category::Incident)                          \
    FENNIC_SUMMARY_FAMILY(Period, builder, Accrual, reportsql::Category::Accrual)                            \
    FENNIC_SUMMARY_FAMILY(Period, builder, Section, reportsql::Category::Section)                            \
    ReportQuery Get##Period##HomeUnitSQL(int incidentId, int assignmentOption,                               \
                                         const QStringList& assignmentList, bool localOnly) {                \
        return builder(reportsql::Category::HomeUnit, reportsql::SummaryVariant::One, incidentId,            \
                       assignmentOption, assignmentList, localOnly);                                         \
    }                                                                                                        \
    ReportQuery Get##Period##MultiHomeUnitSQL(int assignmentOption, const QStringList& assignmentList,       \
                                              bool localOnly) {                                              \
        return builder(reportsql::Category::HomeUnit, reportsql::SummaryVariant::Multi, 0, assignmentOption, \
                       assignmentList, localOnly);                                                           \
    }                                                                                                        \
    ReportQuery Get##Period##PeopleHomeUnitSQL(int incidentId, int assignmentOption,                         \
                                               const QStringList& assignmentList, bool localOnly) {          \
        return builder(reportsql::Category::HomeUnit, reportsql::SummaryVariant::People, incidentId,         \
                       assignmentOption, assignmentList, localOnly);                                         \
    }                                                                                                        \
    ReportQuery Get##Period##UnderutilizedSQL(int incidentId) {                                              \
        return builder(reportsql::Category::Underutilized, reportsql::SummaryVariant::One, incidentId,       \
                       AssignAll, {}, false);                                                                \
    }                                                                                                        \
    ReportQuery Get##Period##MultiUnderutilizedSQL() {                                                       \
        return builder(reportsql::Category::Underutilized, reportsql::SummaryVariant::Multi, 0, AssignAll,   \
                       {}, false);                                                                           \
    }                                                                                                        \
    ReportQuery Get##Period##PeopleUnderutilizedSQL(int incidentId) {                                        \
        return builder(reportsql::Category::Underutilized, reportsql::SummaryVariant::People, incidentId,    \
                       AssignAll, {}, false);                                                                \
    }

} // namespace fennic::reportsql
