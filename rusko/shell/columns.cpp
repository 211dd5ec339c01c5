#include "rusko/shell/columns.h"

#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"

#include <QMap>
#include <QPair>

namespace rusko {

namespace {

// What a table's empty read tells: its columns in order and their text sizes.
struct TableShape {
    QStringList names;
    QMap<QString, long> sizes; // by lower-case name; 0 for an unbounded column
};

// By connection and table: one read per table while the connection lives.
QMap<QPair<const void*, QString>, TableShape>& known() {
    static QMap<QPair<const void*, QString>, TableShape> shapes;
    return shapes;
}

constexpr long kUnbounded = 1073741823;

const TableShape* shapeOf(const ado::ConnectionPtr& connection, const QString& table) {
    if (!connection) return nullptr;
    const QPair<const void*, QString> key(connection.get(), table);
    if (const auto it = known().constFind(key); it != known().constEnd()) return &*it;
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE 1 = 0"), connection,
                  ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        return nullptr;
    TableShape shape;
    for (int i = 0; i < rs->Fields().Count(); ++i) {
        const ado::Field& f = rs->Fields(i);
        shape.names << f.Name();
        const long size = f.DefinedSize();
        shape.sizes.insert(f.Name().toLower(), size > 0 && size < kUnbounded ? size : 0);
    }
    rs->Close();
    return &*known().insert(key, shape);
}

} // namespace

std::optional<QMap<QString, long>> ColumnTextSizes(const ado::ConnectionPtr& connection,
                                                   const QString& table) {
    const TableShape* shape = shapeOf(connection, table);
    if (!shape) return std::nullopt;
    return shape->sizes;
}

std::optional<QStringList> ColumnsAt(const ado::ConnectionPtr& connection, const QString& table, int first,
                                     int last, QString* reason) {
    const auto refuse = [&](const QString& why) -> std::optional<QStringList> {
        if (reason)
            *reason = why;
        else
            forms::msgBox(why);
        return std::nullopt;
    };
    const TableShape* shape = shapeOf(connection, table);
    const QStringList* order = shape ? &shape->names : nullptr;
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
