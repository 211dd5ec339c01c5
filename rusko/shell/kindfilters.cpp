#include "rusko/shell/kindfilters.h"

#include "platform/ado/recordset.h"
#include "platform/vb/value.h"
#include "rusko/shell/columns.h"
#include "rusko/shell/state.h"

namespace rusko {

namespace {

// count positions from column `first` of the template's first row.
QList<QStringList> loadFilters(const QString& table, int first, int count) {
    QList<QStringList> filters(count);
    const ado::ConnectionPtr connection = State().gDbConnection;
    const std::optional<QStringList> columns = ColumnsAt(connection, table, first, first + count - 1);
    if (!columns) return filters;
    auto rs = ado::Recordset::create();
    if (!rs->Open(TemplateRowSelect(*columns, table), connection, ado::CursorType::ForwardOnly,
                  ado::LockType::ReadOnly))
        return filters;
    if (!rs->Eof())
        for (int i = 0; i < count; ++i)
            filters[i] = ParseKindFilter(vb::CStr(vb::Nz(rs->Value(i), QString())));
    rs->Close();
    return filters;
}

} // namespace

QString TemplateRowSelect(const QStringList& columns, const QString& table) {
    QStringList named;
    for (const QString& c : columns)
        named << QLatin1Char('[') + c + QLatin1Char(']');
    return QStringLiteral("SELECT ") + named.join(QStringLiteral(", ")) + QStringLiteral(" FROM [") + table +
           QStringLiteral("] ORDER BY [TemplateID] LIMIT 1");
}

QStringList ParseKindFilter(const QString& list) {
    QStringList codes;
    for (const QString& code : list.split(QLatin1Char(';'))) {
        const QString trimmed = code.trimmed();
        if (!trimmed.isEmpty()) codes << trimmed;
    }
    return codes;
}

bool KindFilterMatches(const QStringList& filter, const QString& kindCode) {
    return filter.contains(kindCode.trimmed(), Qt::CaseInsensitive);
}

void Load203KindFilters() {
    State().gKindFilters203 = loadFilters(QStringLiteral("203_Template"), 68, 67);
}

void Load204KindFilters() {
    State().gKindFilters204 = loadFilters(QStringLiteral("204_Template"), 2, 6);
}

} // namespace rusko
