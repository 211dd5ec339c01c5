#include "corvane/nextnumber.h"

#include "corvane/dberror.h"
#include "platform/ado/command.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/vb/value.h"

#include <algorithm>
#include <limits>

namespace corvane {

namespace {

void checkSize(const char* what, const QString& value, int size) {
    if (value.size() <= size) return;
    throw vb::Error(static_cast<int>(ado::err::InvalidArgument),
                    QStringLiteral("usp_getNextNumber: the %1 \"%2\" is longer than %3 characters.")
                        .arg(QLatin1String(what), value)
                        .arg(size));
}

// The largest key the programs can hold for a table: some of them keep these keys in 16 bits,
// and the action plan marks unsaved ICS 220 pairs from 25000 up. The suite database's
// procedure knows the same list.
qint64 keyLimit(const QString& table) {
    const QString t = table.toLower();
    if (t == QLatin1String("ics220")) return 24999;
    static const char* const narrow[] = {
        "incidents", "resources", "shift",  "ics202",        "ics203",
        "ics204",    "ics205",    "ics206", "equipinvoices", "equipinvoicesreason"};
    for (const char* n : narrow)
        if (t == QLatin1String(n)) return 32767;
    return std::numeric_limits<qint32>::max();
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Runs a statement of the legacy next-number step; its first value (Null when no row).
QVariant legacyValue(const ado::ConnectionPtr& connection, const QString& sql, const QVariantList& params) {
    const ado::RecordsetPtr rs = connection->Execute(sql, params);
    if (!rs) raiseDbError(connection);
    return rs->State() == ado::ObjectState::Open && !rs->Eof() ? rs->Value(0) : QVariant();
}

// The table a counter belongs to and the column whose values its numbers must not repeat: the
// one-column integer key, else the integer column the counter names. Empty when there is none.
struct KeyColumn {
    QString table;
    QString column;
};

KeyColumn legacyKeyColumn(const ado::ConnectionPtr& connection, const QString& table, const QString& field) {
    KeyColumn k;
    k.table = vb::Text(legacyValue(
        connection,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table}));
    if (k.table.isEmpty()) return k;
    const ado::RecordsetPtr rs =
        connection->Execute(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {k.table});
    if (!rs) raiseDbError(connection);
    QStringList keys;
    QString named;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name = vb::Text(rs->Value(0));
        const bool whole = vb::Text(rs->Value(1)).contains(QLatin1String("INT"), Qt::CaseInsensitive);
        if (vb::CLng(rs->Value(2)) > 0) keys << (whole ? name : QString());
        if (whole && !field.isEmpty() && name.compare(field, Qt::CaseInsensitive) == 0) named = name;
    }
    k.column = keys.size() == 1 && !keys[0].isEmpty() ? keys[0] : named;
    return k;
}

qint64 legacyMaxKey(const ado::ConnectionPtr& connection, const KeyColumn& k) {
    if (k.column.isEmpty()) return 0;
    const QVariant v = legacyValue(
        connection, QStringLiteral("SELECT max(%1) FROM %2").arg(quoted(k.column), quoted(k.table)), {});
    return vb::IsNull(v) ? 0 : v.toLongLong();
}

// The legacy file has no procedures: the same drawing in one write transaction. The counter row
// is written first, so the file is locked for writing before anything is read, and two programs
// on one file never draw the same number.
qint32 legacyNextNumber(const ado::ConnectionPtr& connection, const QString& tableName,
                        const QString& fieldName) {
    const QString table = tableName.trimmed();
    const QString field = fieldName.trimmed();
    if (table.isEmpty())
        throw vb::Error(static_cast<int>(ado::err::InvalidArgument),
                        QStringLiteral("usp_getNextNumber: no table name was given"));
    ado::Transaction transaction(connection);
    if (!transaction.ok()) raiseDbError(connection);
    long counted = 0;
    if (!connection->Execute(
            QStringLiteral("UPDATE NextNumber SET MaxNumber = MaxNumber + 1 WHERE TableName = ?"), {table},
            &counted))
        raiseDbError(connection);
    qint64 top = 0;
    if (counted <= 0) {
        // First number for this table: start above what the table holds.
        top = std::min<qint64>(legacyMaxKey(connection, legacyKeyColumn(connection, table, field)),
                               std::numeric_limits<qint32>::max() - 1) +
              1;
        if (!connection->Execute(
                QStringLiteral("INSERT INTO NextNumber (TableName, FieldName, MaxNumber) VALUES (?, ?, ?)"),
                {table, field.isEmpty() ? QVariant() : QVariant(field), top}))
            raiseDbError(connection);
    } else {
        top = legacyValue(connection, QStringLiteral("SELECT MaxNumber FROM NextNumber WHERE TableName = ?"),
                          {table})
                  .toLongLong();
        const QString stored = vb::Text(legacyValue(
            connection, QStringLiteral("SELECT FieldName FROM NextNumber WHERE TableName = ?"), {table}));
        const KeyColumn k = legacyKeyColumn(connection, table, stored);
        // A number a row already holds (rows merged in or written with their own keys): go above
        // the table's largest key instead.
        if (!k.column.isEmpty() &&
            !legacyValue(
                 connection,
                 QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quoted(k.table), quoted(k.column)),
                 {top})
                 .isNull()) {
            top = std::min<qint64>(std::max(top, legacyMaxKey(connection, k)),
                                   std::numeric_limits<qint32>::max() - 1) +
                  1;
            if (!connection->Execute(
                    QStringLiteral("UPDATE NextNumber SET MaxNumber = ? WHERE TableName = ?"), {top, table}))
                raiseDbError(connection);
        }
    }
    const qint64 limit = keyLimit(table);
    if (top > limit)
        throw vb::Error(6, QStringLiteral("No more keys for table %1: the next key, %2, would pass %3, the "
                                          "largest key the programs can hold for it")
                               .arg(table)
                               .arg(top)
                               .arg(limit));
    if (!transaction.commit()) raiseDbError(connection);
    return static_cast<qint32>(top);
}

} // namespace

qint32 GetNextNumber(const ado::ConnectionPtr& connection, const QString& tableName, const QString& fieldName,
                     int fieldNameSize) {
    requireOpen(connection);
    checkSize("table name", tableName, kTableNameSize);
    checkSize("field name", fieldName, fieldNameSize);
    if (connection->Engine() == ado::Engine::SQLite)
        return legacyNextNumber(connection, tableName, fieldName);

    // Outside a caller's transaction the draw is a transaction of its own whose commit does not
    // wait for the disk: the counter row stays locked until that commit, and every other draw of
    // the table queues behind it. A row stored under the number commits later and flushes the
    // counter with it, so after a crash a number comes back only when no row holds it. One
    // statement, so that the lock is not held across a further exchange with the server either.
    // A caller's transaction keeps its own durable commit.
    QVariant value;
    if (connection->TransactionLevel() == 0) {
        const ado::RecordsetPtr rs =
            connection->Execute(QStringLiteral("SELECT n.nextnumber FROM usp_getNextNumber(?, ?) n, "
                                               "set_config('synchronous_commit', 'off', true)"),
                                {tableName, fieldName});
        if (!rs) raiseDbError(connection);
        if (rs->State() == ado::ObjectState::Open && !rs->Eof()) value = rs->Value(0);
    } else {
        ado::Command command;
        command.SetActiveConnection(connection);
        command.SetCommandText(QStringLiteral("usp_getNextNumber"));
        command.SetCommandType(ado::CommandType::StoredProc);
        command.Parameters().Append(
            command.CreateParameter(QStringLiteral("tablename"), ado::DataType::VarChar,
                                    ado::ParameterDirection::Input, kTableNameSize, tableName));
        command.Parameters().Append(
            command.CreateParameter(QStringLiteral("fieldname"), ado::DataType::VarChar,
                                    ado::ParameterDirection::Input, fieldNameSize, fieldName));
        const ado::ParameterPtr next = command.CreateParameter(
            QStringLiteral("nextnumber"), ado::DataType::Integer, ado::ParameterDirection::Output);
        command.Parameters().Append(next);
        if (!command.Execute()) raiseDbError(connection);
        value = next->Value();
    }
    bool ok = false;
    const qint32 key = value.toInt(&ok);
    if (!ok || value.isNull())
        throw vb::Error(94, QStringLiteral("usp_getNextNumber gave no number for table %1.").arg(tableName));
    return key;
}

} // namespace corvane
