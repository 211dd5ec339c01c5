#include "corvane/nextnumber.h"

#include "corvane/dberror.h"
#include "platform/ado/command.h"
#include "platform/ado/connection.h"

namespace corvane {

namespace {

void checkSize(const char* what, const QString& value, int size) {
    if (value.size() <= size) return;
    throw vb::Error(static_cast<int>(ado::err::InvalidArgument),
                    QStringLiteral("usp_getNextNumber: the %1 \"%2\" is longer than %3 characters.")
                        .arg(QLatin1String(what), value)
                        .arg(size));
}

} // namespace

qint32 GetNextNumber(const ado::ConnectionPtr& connection, const QString& tableName, const QString& fieldName,
                     int fieldNameSize) {
    requireOpen(connection);
    checkSize("table name", tableName, kTableNameSize);
    checkSize("field name", fieldName, fieldNameSize);

    ado::Command command;
    command.SetActiveConnection(connection);
    command.SetCommandText(QStringLiteral("usp_getNextNumber"));
    command.SetCommandType(ado::CommandType::StoredProc);
    command.Parameters().Append(command.CreateParameter(QStringLiteral("tablename"), ado::DataType::VarChar,
                                                        ado::ParameterDirection::Input, kTableNameSize,
                                                        tableName));
    command.Parameters().Append(command.CreateParameter(QStringLiteral("fieldname"), ado::DataType::VarChar,
                                                        ado::ParameterDirection::Input, fieldNameSize,
                                                        fieldName));
    const ado::ParameterPtr next = command.CreateParameter(
        QStringLiteral("nextnumber"), ado::DataType::Integer, ado::ParameterDirection::Output);
    command.Parameters().Append(next);
    if (!command.Execute()) raiseDbError(connection);
    bool ok = false;
    const qint32 key = next->Value().toInt(&ok);
    if (!ok || next->Value().isNull())
        throw vb::Error(94, QStringLiteral("usp_getNextNumber gave no number for table %1.").arg(tableName));
    return key;
}

} // namespace corvane
