#include "rusko/shell/columns.h"

#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"

#include <QMap>
#include <QPair>

namespace rusko {

namespace {

// Column order by connection and table.
QMap<QPair<const void*, QString>, QStringList>& known() {
    static QMap<QPair<const void*, QString>, QStringList> order;
    return order;
}

std::optional<QStringList> columnOrder(const ado::ConnectionPtr& connection, const QString& table) {
    const QPair<const void*, QString> key(connection.get(), table);
    if (const auto it = known().constFind(key); it != known().constEnd()) return *it;
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE 1 = 0"), connection,
                  ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        return std::nullopt;
    QStringList names;
    for (int i = 0; i < rs->Fields().Count(); ++i)
        names << rs->Fields(i).Name();
    rs->Close();
    known().insert(key, names);
    return names;
}

} // namespace

std::optional<QStringList> ColumnsAt(const ado::ConnectionPtr& connection, const QString& table, int first,
                                     int last, QString* reason) {
    const auto refuse = [&](const QString& why) -> std::optional<QStringList> {
        if (reason)
            *reason = why;
        else
            forms::msgBox(why);
        return std::nullopt;
    };
    const std::optional<QStringList> order = connection ? columnOrder(connection, table) : std::nullopt;
    if (!order)
        return refuse(QStringLiteral("The columns of the table ") + table +
                      QStringLiteral(" cannot be read."));
    if (last >= order->size())
        return refuse(QStringLiteral("The table ") + table + QStringLiteral(" has no column at position ") +
                      QString::number(last) + QStringLiteral(" (it has ") + QString::number(order->size()) +
                      QStringLiteral(" columns)."));
    return order->mid(first, last - first + 1);
}

void ForgetColumnOrder() {
    known().clear();
}

} // namespace rusko
