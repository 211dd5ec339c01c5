#include "dalvo/contracts/dbops.h"

#include "corvane/dberror.h"
#include "dalvo/shell/globals.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/vb/error.h"

namespace dalvo::contracts {

DbError::DbError(long number, long native, const QString& description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_native(native)
    , m_description(description) {}

bool DbError::duplicateKey() const {
    return m_native == ado::native::DuplicateKey || m_native == ado::native::DuplicateIndexKey;
}

void raiseFromConnection() {
    if (gConnection && gConnection->Errors().Count() > 0)
        throw DbError(gConnection->Errors().Number(), gConnection->Errors().NativeError(),
                      gConnection->Errors().Description());
    throw DbError(ado::err::InvalidConnection, 0, QStringLiteral("The connection is closed."));
}

DbError asDbError(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return *db;
    if (const auto* vb = dynamic_cast<const vb::Error*>(&e))
        return DbError(vb->number(), 0, vb->description());
    return DbError(ado::err::ProviderFailed, 0, QString::fromUtf8(e.what()));
}

namespace {

void requireConnection() {
    if (!gConnection || gConnection->State() != ado::ObjectState::Open)
        throw DbError(ado::err::InvalidConnection, 0, QStringLiteral("The connection is closed."));
}

void open(ado::Recordset& rs, const QString& sql, const QVariantList& params) {
    requireConnection();
    gConnection->Errors().Clear();
    if (!rs.Open(sql, gConnection, params, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        raiseFromConnection();
}

} // namespace

long Exec(const QString& sql, const QVariantList& params) {
    requireConnection();
    gConnection->Errors().Clear();
    long affected = 0;
    if (!gConnection->Execute(sql, params, &affected)) raiseFromConnection();
    return affected;
}

QVariant Scalar(const QString& sql, const QVariantList& params) {
    ado::Recordset rs;
    open(rs, sql, params);
    return rs.Eof() ? QVariant() : rs.Value(0);
}

bool Exists(const QString& sql, const QVariantList& params) {
    ado::Recordset rs;
    rs.SetMaxRecords(1);
    open(rs, sql, params);
    return !rs.Eof();
}

QList<QVariantList> Rows(const QString& sql, const QVariantList& params) {
    ado::Recordset rs;
    open(rs, sql, params);
    QList<QVariantList> rows;
    const int fields = rs.Fields().Count();
    for (; !rs.Eof(); rs.MoveNext()) {
        QVariantList row;
        for (int f = 0; f < fields; ++f)
            row << rs.Value(f);
        rows << row;
    }
    return rows;
}

bool FlagSet(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return false;
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    bool number = false;
    const double d = text.toDouble(&number);
    return !number || d != 0;
}

QVariant Truth(bool value) {
    if (gMSDE) return value ? 1 : 0;
    return value;
}

} // namespace dalvo::contracts
