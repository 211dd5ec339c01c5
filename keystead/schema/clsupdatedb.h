#pragma once
// Lifts databases of versions 4.21 to 4.25 to the 4.26 objects, connected under the
// administration tool's login: the only suite login that may change a schema. A
// database that has been lifted carries the row 'Update426' in its version table, so
// that a later call leaves it alone (the import links and staging tables of a lifted
// database would otherwise be reset at every attach and every start of the console).

#include "keystead/clsdbutils.h"
#include "platform/ado/types.h"

#include <QString>
#include <QVariant>

namespace keystead {

class clsUpdateDb {
public:
    // Connects under the login given (the console's session); without one, under the
    // credential service's administrator (the version) and tool login (the update).
    explicit clsUpdateDb(std::optional<ServerLogin> login = std::nullopt);
    ~clsUpdateDb();
    clsUpdateDb(const clsUpdateDb&) = delete;
    clsUpdateDb& operator=(const clsUpdateDb&) = delete;

    // The number of the last call's failure (a 32-bit integer), 0 after a success.
    QVariant GetErrorCode() const { return QVariant(m_errorNumber); }
    // The text of the last call's failure, empty after a success.
    QVariant GetErrorDescription() const { return QVariant(m_errorText); }

    // Reads the database's version and runs the update when it applies. True when the
    // call ended without error, also when the version needed no statements.
    bool ExecuteUpdate(const QString& server, const QString& database);

    // The version row that marks a lifted database.
    static QString liftedModule();

private:
    void fail(qint32 number, const QString& text);
    bool failFromConnection();
    qint32 m_errorNumber = 0;
    QString m_errorText;
    std::optional<ServerLogin> m_login;
    clsDbUtils m_dbUtils;
    ado::ConnectionPtr m_connection;
};

} // namespace keystead
