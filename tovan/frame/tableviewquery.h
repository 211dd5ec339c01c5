#pragma once
// The statements of the table view's two grids, built from the window's state: SQL text with
// "?" markers and the values bound to them. Filter terms and the incident's name and number are
// always values; a column name enters the text only when q_dataentry has that column.

#include "tovan/frame/globals.h"

#include <QString>
#include <QVariantList>

#include <array>

namespace tovan {

struct Statement {
    QString text;
    QVariantList params;
    // The part from " from " on, with all of the values: what the table print reuses.
    QString fromPart() const;
};

enum class DemobFilter { Include, Exclude, Only };

struct TableViewState {
    QChar category;                     // 'A', 'C', 'E', 'O', or null for none
    std::array<QString, 7> filterCells; // the filter row, cell 1 first
    std::array<QString, 7> columns;     // gTableViewColumns 1 to 7
    QString multInc;                    // gCheckinSettings.mult_inc
    QString incidentName;               // the selector's text
    QString incidentNumber;             // txt_IncidentNumberSelected
    DemobFilter demobs = DemobFilter::Include;
    bool hideComponents = false;
};

// The terms of one filter cell: split at " OR " (capitals, one blank each side), trimmed,
// empty ones dropped.
QStringList FilterTerms(const QString& cell);

// The order clause the resource grid uses: " order by RequestNumber" in any letter case and
// with blanks around becomes the request-number order.
QString RequestNumberOrder(const QString& orderBy);
extern const char* const kRequestNumberOrder;

// Builds the resource grid's statement. A column, filter field or order field that q_dataentry
// lacks (not a key of sizes) makes it fail with that name in unknown.
bool BuildTableViewStatement(const TableViewState& state, const QString& orderBy, const FieldSizes& sizes,
                             Statement* out, QString* unknown);
// The all-persons grid's: filter cells 1 to 4 on FullName, RequestNumber, Name and KindDesc,
// the incident and the demob restriction; the order as given (the window's fixed clauses).
Statement BuildAllPersonsStatement(const TableViewState& state, const QString& orderBy);

} // namespace tovan
