/*
 * Edits SQL as plain text, without parsing it: keywords and table names are found by searches that
 * ignore case. The keywords count only with a blank on each side, so statements must not set them
 * off with tabs or line breaks. No state is kept, so the functions can be chained: table name to
 * statement, then conditions, then the ordering.
 */
#include "dalvo/shell/querytext.h"

#include <QStringList>

namespace dalvo {

namespace {

bool holds(const QString& text, const char* part) {
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

// Gives the position of the blank in front of the first ORDER BY, or -1 without one.
qsizetype orderByAt(const QString& statement) {
    return statement.indexOf(QLatin1String(" order by "), 0, Qt::CaseInsensitive);
}

QString requestNumberOrder(const QString& column) {
    return QStringLiteral("Left(%1, 1), dbo.f_SortRequestNumber(%1)").arg(column);
}

// One name of the field list in the form the statement needs.
QString orderField(const QString& field, const QString& statement) {
    // A mention anywhere counts, even in the ordering about to be replaced, because SetOrderBy
    // passes the whole statement.
    const bool resources = holds(statement, "Resources.");
    // The comparisons take the whole name, so an already qualified "Resources.RequestNumber"
    // reaches the end unchanged.
    if (field.compare(QLatin1String("RequestNumber"), Qt::CaseInsensitive) == 0)
        return requestNumberOrder(resources ? QStringLiteral("Resources.RequestNumber")
                                            : QStringLiteral("RequestNumber"));
    if (field.compare(QLatin1String("PRequestNumber"), Qt::CaseInsensitive) == 0)
        return requestNumberOrder(QStringLiteral("PRequestNumber"));
    if (field.compare(QLatin1String("KindCode"), Qt::CaseInsensitive) == 0) {
        // When the statement names both, qrySelectPersonnel wins over Persons.
        if (holds(statement, "qrySelectPersonnel.")) return QStringLiteral("qrySelectPersonnel.KindCode");
        if (holds(statement, "Persons.")) return QStringLiteral("Persons.KindCode");
        return field;
    }
    if (field.compare(QLatin1String("AgencyCode"), Qt::CaseInsensitive) == 0 && resources)
        return QStringLiteral("Resources.AgencyCode");
    return field;
}

} // namespace

QString EnsureSelectFrom(const QString& text) {
    if (holds(QLatin1Char(' ') + text, " select ")) return text;
    return QStringLiteral("SELECT * FROM  ") + text;
}

// The condition is inserted without brackets; one that contains OR must bring its own, since AND
// binds tighter.
QString AddWhereClause(const QString& statement, const QString& condition) {
    if (condition.trimmed().isEmpty()) return statement;
    const qsizetype at = orderByAt(statement);
    if (at < 0) {
        return statement +
               (holds(statement, " where ") ? QStringLiteral(" AND  ") : QStringLiteral(" WHERE  ")) +
               condition;
    }
    // For "SELECT * FROM T ORDER BY A" and "B = 1", at is 15; the blank found there is dropped
    // from both halves and put back after the condition, giving "SELECT * FROM T WHERE B = 1 ORDER
    // BY A".
    const QString before = statement.left(at);
    const QString order = statement.mid(at + 1);
    return before + (holds(before, " where ") ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
           condition + QLatin1Char(' ') + order;
}

QString SetOrderBy(const QString& statement, const QString& fieldList, bool ascending) {
    const qsizetype at = orderByAt(statement);
    const QString base = at < 0 ? statement : statement.left(at);
    QStringList fields = fieldList.split(QLatin1Char(','));
    for (QString& field : fields) {
        const QString name = field.trimmed();
        // Only the name is replaced and the blanks around it stay: "LastName, KindCode" on a
        // statement with "Persons." becomes "LastName, Persons.KindCode".
        field.replace(field.indexOf(name), name.size(), orderField(name, statement));
    }
    return base + QStringLiteral(" ORDER BY ") + fields.join(QLatin1Char(',')) +
           (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

} // namespace dalvo
