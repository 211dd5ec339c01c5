#include "platform/ado/readonlyrun.h"

#include "platform/ado/backend.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"

namespace ado {

RecordsetPtr OpenReadOnly(const ConnectionPtr& connection, const QString& sql, const QVariantList& values) {
    if (!connection) return nullptr;
    const OwnRefusals own;
    connection->Errors().Clear();
    if (!connection->ensureOpen()) {
        if (!connection->LinkLost()) {
            connection->Errors().Clear();
            connection->addError(err::InvalidConnection, QStringLiteral("The connection is not open."));
        }
        return nullptr;
    }
    if (connection->Engine() != Engine::PostgreSQL) {
        connection->addError(err::FeatureNotAvailable,
                             QStringLiteral("A read-only run needs a connection to a server database."));
        return nullptr;
    }
    // Its rollback would end the caller's transaction with it.
    if (connection->TransactionLevel() > 0) {
        connection->addError(err::IllegalOperation,
                             QStringLiteral("A read-only run cannot start inside an open transaction."));
        return nullptr;
    }
    if (!connection->BeginTrans()) return nullptr;
    RecordsetPtr rs;
    const int timeoutMs = connection->CommandTimeout() > 0 ? connection->CommandTimeout() * 1000 : 0;
    if (connection->Execute(QStringLiteral("SET TRANSACTION READ ONLY")) &&
        connection->Execute(QStringLiteral("SET LOCAL statement_timeout = %1").arg(timeoutMs))) {
        // As a cursor the server takes a query only: PREPARE, DEALLOCATE, SET and the like, which
        // the rollback would not undo, are refused. The line break ends a closing comment.
        QString statement = sql;
        while (!statement.isEmpty() && (statement.back().isSpace() || statement.back() == QLatin1Char(';')))
            statement.chop(1);
        const QString declare =
            QStringLiteral("DECLARE corvane_readonly NO SCROLL CURSOR FOR %1\n").arg(statement);
        if (connection->Execute(declare, values)) {
            rs = Recordset::create();
            rs->SetCursorLocation(CursorLocation::Client);
            if (!rs->Open(QStringLiteral("FETCH ALL FROM corvane_readonly"), connection, CursorType::Static,
                          LockType::ReadOnly))
                rs.reset();
        }
    }
    const Errors kept = connection->Errors();
    connection->RollbackTrans();
    // Session locks survive the rollback; no program of the suite takes one, so none is lost.
    connection->Execute(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    // Nor may a run leave a prepared statement under a name the write-back cache uses.
    if (connection->backend()) connection->backend()->forgetPreparedStatements();
    connection->Errors().Clear();
    for (const Error& e : kept)
        connection->Errors().Append(e);
    if (!rs) return nullptr;
    rs->SetActiveConnection(nullptr);
    return rs;
}

} // namespace ado
