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

} // namespace fennic::reportsql
