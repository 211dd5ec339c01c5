#include "tovan/frame/tableviewquery.h"

namespace tovan {

const char* const kRequestNumberOrder =
    " ORDER BY LEFT(requestnumber,1) ASC, dbo.f_SortRequestNumber(requestnumber) ASC";

namespace {

// The condition that a field begins with the term; typed wildcards keep their meaning and a
// backslash is a plain character.
QString beginsWith(const QString& field) {
    return field + QStringLiteral(" LIKE ? ESCAPE ''");
}

// Joins restrictions after the WHERE text as the table view writes them.
void appendJoined(QString& where, const QString& condition) {
    where += where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ");
    where += condition;
}

// A column that is not text compared as the grid shows it: a date as m/d/yyyy, a time (on the
// base date) as h:mm:ss AM, both when it has both, a number as its plain digits. The server
// has no LIKE for those kinds.
QString filterText(const QString& field, FieldKind kind) {
    switch (kind) {
    case FieldKind::Text:
        return field;
    case FieldKind::Date:
        return QStringLiteral("(CASE WHEN CAST(%1 AS time) = '00:00' THEN to_char(%1, 'FMMM/FMDD/YYYY') "
                              "WHEN CAST(%1 AS date) = '1899-12-30' THEN to_char(%1, 'FMHH12:MI:SS AM') "
                              "ELSE to_char(%1, 'FMMM/FMDD/YYYY FMHH12:MI:SS AM') END)")
            .arg(field);
    case FieldKind::Number:
        return QStringLiteral("CAST(trim_scale(CAST(%1 AS numeric)) AS text)").arg(field);
    case FieldKind::Other:
        break;
    }
    return QStringLiteral("CAST(%1 AS text)").arg(field);
}

void appendFilterCell(QString& where, QVariantList& params, const QString& field, const QString& cell,
                      FieldKind kind = FieldKind::Text) {
    bool first = true;
    for (const QString& term : FilterTerms(cell)) {
        if (where.isEmpty())
            where = QStringLiteral(" where (");
        else
            where += first ? QStringLiteral(") and (") : QStringLiteral(" or ");
        where += beginsWith(filterText(field, kind));
        params << QVariant(term + QLatin1Char('%'));
        first = false;
    }
}

void appendIncident(QString& where, QVariantList& params, const TableViewState& s) {
    if (s.multInc != QLatin1String("separate") || s.incidentName.trimmed().isEmpty()) return;
    if (s.incidentNumber.trimmed().isEmpty()) {
        appendJoined(where, QStringLiteral("(IncidentName = ?)"));
        params << s.incidentName;
    } else {
        appendJoined(where, QStringLiteral("(IncidentName = ? and IncidentNumber = ?)"));
        params << s.incidentName << s.incidentNumber;
    }
}

void appendDemobs(QString& where, DemobFilter demobs) {
    if (demobs == DemobFilter::Exclude)
        appendJoined(where, QStringLiteral(" (status <> 'D' and status <> 'R') "));
    else if (demobs == DemobFilter::Only)
        appendJoined(where, QStringLiteral(" (status = 'D' or status = 'R') "));
}

QString filterField(const QString& column) {
    return column.compare(QLatin1String("Kind"), Qt::CaseInsensitive) == 0 ? QStringLiteral("KindDesc")
                                                                           : column;
}

// The field of " order by X" (blanks allowed around), or empty when the clause is another form.
QString orderField(const QString& orderBy) {
    const QStringList words = orderBy.simplified().split(QLatin1Char(' '));
    if (words.size() == 3 && words[0].compare(QLatin1String("order"), Qt::CaseInsensitive) == 0 &&
        words[1].compare(QLatin1String("by"), Qt::CaseInsensitive) == 0)
        return words[2];
    return {};
}

} // namespace

QString Statement::fromPart() const {
    const int at = text.indexOf(QLatin1String(" from "), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : text.mid(at);
}

QStringList FilterTerms(const QString& cell) {
    QStringList terms;
    QString rest = cell.trimmed();
    while (!rest.isEmpty()) {
        const int at = rest.indexOf(QLatin1String(" OR "));
        const QString term = at < 0 ? rest : rest.left(at).trimmed();
        rest = at < 0 ? QString() : rest.mid(at + 4).trimmed();
        if (!term.isEmpty()) terms << term;
    }
    return terms;
}

QString RequestNumberOrder(const QString& orderBy) {
    if (orderBy.trimmed().toUpper() == QLatin1String("ORDER BY REQUESTNUMBER"))
        return QString::fromLatin1(kRequestNumberOrder);
    return orderBy;
}

bool BuildTableViewStatement(const TableViewState& s, const QString& orderBy, const FieldSizes& sizes,
                             Statement* out, QString* unknown) {
    QString where;
    QVariantList params;
    if (!s.category.isNull()) {
        where = QStringLiteral(" where (") + beginsWith(QStringLiteral("RequestNumber"));
        params << QVariant(QString(s.category) + QLatin1Char('%'));
    }
    for (int i = 0; i < 7; ++i) {
        if (FilterTerms(s.filterCells[i]).isEmpty()) continue;
        const QString field = filterField(s.columns[i]);
        if (!sizes.contains(field)) {
            if (unknown) *unknown = field;
            return false;
        }
        appendFilterCell(where, params, field, s.filterCells[i], sizes.kind(field));
    }
    if (!where.isEmpty()) where += QLatin1Char(')');
    appendIncident(where, params, s);
    appendDemobs(where, s.demobs);
    if (s.hideComponents) appendJoined(where, QStringLiteral(" (parentid = 0 or parentid = -1) "));

    QString order = RequestNumberOrder(orderBy);
    if (order != QLatin1String(kRequestNumberOrder) && !order.trimmed().isEmpty()) {
        QString field = orderField(order);
        if (field.compare(QLatin1String("Kind"), Qt::CaseInsensitive) == 0) {
            field = QStringLiteral("KindDesc");
            order = QStringLiteral(" order by KindDesc");
        }
        if (field.isEmpty() || !sizes.contains(field)) {
            if (unknown) *unknown = field.isEmpty() ? order.trimmed() : field;
            return false;
        }
    }
    out->text = QStringLiteral("select * from q_dataentry") + where + order;
    out->params = params;
    return true;
}

Statement BuildAllPersonsStatement(const TableViewState& s, const QString& orderBy) {
    static const char* const fields[] = {"FullName", "RequestNumber", "Name", "KindDesc"};
    QString where;
    QVariantList params;
    for (int i = 0; i < 4; ++i)
        appendFilterCell(where, params, QString::fromLatin1(fields[i]), s.filterCells[i]);
    if (!where.isEmpty()) where += QLatin1Char(')');
    appendIncident(where, params, s);
    appendDemobs(where, s.demobs);
    return {QStringLiteral("select * from q_all_persons") + where + orderBy, params};
}

} // namespace tovan
