#pragma once
// Custom report definitions (rows of CustomReports) and the statements made of them: the report
// statement of a stored or edited definition, the stored lists split back into items, and the
// request-number order the output puts in place of an ordering by request number.

#include "platform/ado/types.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tovan {

struct CustomReportDefinition {
    QVariant reportId;  // Null for none
    QString title;      // Null reads as empty
    QString fields;     // "A, B"
    QString sort;       // "A, B"
    QString select;     // a where clause without "where"
    QString reportType; // "R" regular; anything else advanced
    QString sqlStmt;
    float lineSpacing = 1; // 0 when the row holds none
    bool regular() const { return reportType == QLatin1String("R"); }
};

// The current row of a recordset over customreports; column names compare ignoring case.
CustomReportDefinition ReadDefinition(ado::Recordset& rs);

// "select <fields> from q_basic_rpts[ where <select>][ order by <sort>]" for a regular
// definition, the stored statement otherwise; every part as the user wrote it.
QString ReportStatement(const CustomReportDefinition& def);
// The same built from the designer's editor (a blank before " where ").
QString DesignerStatement(const QStringList& fields, const QString& select, const QStringList& sort);

// "A, B, C" into its items: up to each comma, going on two characters after it.
QStringList SplitList(const QString& list);
QString JoinList(const QStringList& items);

// The first REQUESTNUMBER after the first ORDER BY becomes the request-number order, unless the
// clause holds that order already.
QString RewriteRequestNumberOrder(const QString& sql);
extern const char* const kRequestNumberSort;

// The spacing a run takes: a title missing is empty, a spacing missing or other than 1, 1.5, 2
// is single.
float RunSpacing(float stored);

} // namespace tovan
