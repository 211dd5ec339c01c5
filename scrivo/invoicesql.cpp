#include "scrivo/invoicesql.h"

#include "corvane/dberror.h"
#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "scrivo/runstate.h"

#include <QDateTime>

namespace scrivo::invoicesql {

long Exec(const QString& sql, const QVariantList& params) {
    const ado::ConnectionPtr c = State().connection();
    corvane::requireOpen(c);
    long affected = 0;
    if (!c->Execute(sql, params, &affected)) corvane::raiseDbError(c);
    return affected;
}

ado::RecordsetPtr Rows(const QString& sql, const QVariantList& params) {
    const ado::ConnectionPtr c = State().connection();
    corvane::requireOpen(c);
    auto rows = ado::Recordset::create();
    rows->SetCursorLocation(ado::CursorLocation::Client);
    if (!rows->Open(sql, c, params, ado::CursorType::Static, ado::LockType::ReadOnly))
        corvane::raiseDbError(c);
    return rows;
}

QVariant Scalar(const QString& sql, const QVariantList& params) {
    const ado::RecordsetPtr rows = Rows(sql, params);
    if (rows->Eof()) return {};
    return rows->Value(0);
}

qint32 NextNumber(const QString& table, const QString& field) {
    return corvane::GetNextNumber(State().connection(), table, field);
}

qint32 NextNumbers(const QString& table, const QString& field, int count) {
    return Scalar(QStringLiteral("SELECT nextnumber_reserve(?, ?, ?)"), {table, field, count}).toInt();
}

vb::Currency Money(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    if (value.metaType() == QMetaType::fromType<vb::Currency>()) return value.value<vb::Currency>();
    return vb::Currency::fromDouble(value.toDouble());
}

QDate Day(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    if (value.metaType() == QMetaType::fromType<QDate>()) return value.toDate();
    return value.toDateTime().date();
}

QVariant DayStart(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

QVariant DayEnd(const QDate& day) {
    return QDateTime(day, QTime(23, 59, 59));
}

} // namespace scrivo::invoicesql
