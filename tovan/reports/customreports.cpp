#include "tovan/reports/customreports.h"

#include "platform/ado/recordset.h"

namespace tovan {

const char* const kRequestNumberSort =
    "LEFT(REQUESTNUMBER,1) ASC, DBO.F_SORTREQUESTNUMBER(REQUESTNUMBER) ASC";

namespace {

QString textOf(ado::Recordset& rs, const char* name) {
    const int i = rs.Fields().indexOf(QLatin1String(name));
    return i < 0 ? QString() : rs.Value(i).toString();
}

} // namespace

CustomReportDefinition ReadDefinition(ado::Recordset& rs) {
    CustomReportDefinition d;
    d.reportId = rs.Value(QStringLiteral("report_id"));
    d.title = textOf(rs, "title");
    d.fields = textOf(rs, "fields");
    d.sort = textOf(rs, "sort");
    d.select = textOf(rs, "select");
    d.reportType = textOf(rs, "report_type");
    d.sqlStmt = textOf(rs, "sql_stmt");
    const QVariant spacing = rs.Value(QStringLiteral("line_spacing"));
    d.lineSpacing = spacing.isNull() ? 0.0f : spacing.toFloat();
    return d;
}

QString ReportStatement(const CustomReportDefinition& def) {
    if (!def.regular()) return def.sqlStmt;
    QString sql = QStringLiteral("select ") + def.fields + QStringLiteral(" from q_basic_rpts");
    if (!def.select.isEmpty()) sql += QStringLiteral(" where ") + def.select;
    if (!def.sort.isEmpty()) sql += QStringLiteral(" order by ") + def.sort;
    return sql;
}

QString DesignerStatement(const QStringList& fields, const QString& select, const QStringList& sort) {
    QString sql = QStringLiteral("select ") + JoinList(fields) + QStringLiteral(" from q_basic_rpts ");
    if (!select.isEmpty()) sql += QStringLiteral(" where ") + select;
    if (!sort.isEmpty()) sql += QStringLiteral(" order by ") + JoinList(sort);
    return sql;
}

QStringList SplitList(const QString& list) {
    QStringList items;
    QString rest = list;
    int comma;
    while ((comma = rest.indexOf(QLatin1Char(','))) >= 0) {
        items << rest.left(comma);
        rest = rest.mid(comma + 2);
    }
    if (!rest.isEmpty()) items << rest;
    return items;
}

QString JoinList(const QStringList& items) {
    return items.join(QStringLiteral(", "));
}

QString RewriteRequestNumberOrder(const QString& sql) {
    // Positions found in the text itself: an upper-cased copy may be longer ("ß" becomes "SS").
    const qsizetype order = sql.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
    if (order < 0) return sql;
    if (sql.indexOf(QLatin1String(kRequestNumberSort), order, Qt::CaseInsensitive) >= 0) return sql;
    const qsizetype at = sql.indexOf(QLatin1String("REQUESTNUMBER"), order, Qt::CaseInsensitive);
    if (at < 0) return sql;
    QString out = sql;
    out.replace(at, 13, QLatin1String(kRequestNumberSort));
    return out;
}

float RunSpacing(float stored) {
    return stored == 1.5f || stored == 2.0f ? stored : 1.0f;
}

} // namespace tovan
