#pragma once
// The viewer's one report builder. A window sets the run state and gReportNumber, then
// GetSQL writes the report's statements, opens its template, sets its parameter fields and
// binds the rows (the second set to the subreport "subreport1"). Only on True does the
// caller show or print it.

#include "scrivo/runstate.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace report {
class RowSource;
}

namespace scrivo {

// One row of the report table.
struct ReportSpec {
    int number = 0;
    QString file;       // template name without ".rpt"
    QStringList titles; // one title, or one per contract type "0", "1", "2"
    int window = 1;     // the viewer window whose caption it sets
    int recordSets = 1; // 2: the second feeds "subreport1"
    QStringList parameters;
};

// The fixed report table; null for a number it lacks.
const ReportSpec* FindReport(int number);
const std::vector<ReportSpec>& ReportTable();
// The caption of a report's window: its one title, or the one of the run's contract type.
QString ReportTitle(const RunState& state, const ReportSpec& spec);

// The statements of one report, with the values bound to their "?" in order.
struct ReportQuery {
    QString sql;
    QVariantList params;
    QString sql2;
    QVariantList params2;
    // Rows that come a block at a time, taken instead of reading sql's whole.
    std::shared_ptr<report::RowSource> rows;
};

// Writes the statements of a report from the run state; false refuses the report (the
// builder has told the user why, where the user must know).
using QueryBuilder = std::function<bool(const RunState& state, qint32 invoiceID, ReportQuery& query)>;
void RegisterQuery(int reportNumber, QueryBuilder builder);

// Where the templates are: the program's own folder unless set.
QString ReportFolder();
void SetReportFolder(const QString& folder);

// Prepares report state.gReportNumber; only reports 7 and 13 read the invoice id. False when
// refused (and said why); a database or report writer error reaches the caller's action.
bool GetSQL(RunState& state, qint32 invoiceID);
inline bool GetSQL(qint32 invoiceID) {
    return GetSQL(State(), invoiceID);
}

// The value a report's parameter field takes from the run state.
QVariant ParameterValue(const RunState& state, const QString& parameter);

// Conditions of a statement's WHERE clause and the values they bind, in order.
class Conditions {
public:
    Conditions& add(const QString& condition, const QVariantList& values = {});
    // The incident condition on that column, unless incidents are managed as one.
    Conditions& incident(const RunState& state, const QString& column);
    // " WHERE a AND b", or "" without conditions.
    QString where() const;
    const QVariantList& params() const { return m_params; }

private:
    QStringList m_conditions;
    QVariantList m_params;
};

// A prefix for LIKE ... ESCAPE '\': the typed text with %, _ and \ taken literally.
QString LikePrefix(const QString& text);

// The digits of a fax number column: the personnel screens store it through its mask,
// "(530) 555-9999", files brought in hold "5305559999"; both are the office 5305559999.
QString FaxDigitsSql(const QString& column);

} // namespace scrivo
