#pragma once
// Database utilities of the administration tool. Each operation clears the error
// state when it starts and keeps the number and text of its failure.

#include "keystead/serverlogins.h"
#include "platform/server/administration.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace keystead {

// How the console makes a suite database from an archive under its login: screened, restored
// without the administrator's rights, then given the logins' rights by the administrator.
server::RestoreRules SuiteRestore(const ServerLogin& login);

class clsDbUtils {
public:
    // Connects under the login given (the console's session); without one, under the
    // login the credential service holds for the server's administrator.
    explicit clsDbUtils(std::optional<ServerLogin> login = std::nullopt)
        : m_login(std::move(login)) {}

    // The number of the last operation's failure (a 32-bit integer), 0 after a success.
    QVariant GetErrorCode() const { return QVariant(m_errorNumber); }
    // The text of the last operation's failure, empty after a success.
    QVariant GetErrorDescription() const { return QVariant(m_errorText); }

    // Copies the database that uses the source file (a snapshot: it stays in use) or the
    // detached file into folder + name + ".mdf", attached as name, with its CTSPCTSP user.
    bool CopyDB(const QString& server, const QString& sourceFile, const QString& folder, const QString& name);
    // A copy of the database that uses the source file, or of the file, in the repository
    // folder with every SSN and contractor number blanked; spaces in the name become "_".
    bool CreateRepository(const QString& server, const QString& sourceFile, QString& name);
    // "host|program" of every client session, or of those on the database that uses the file.
    QString EnumConnections(const QString& server, const QString& dataFile);
    // The database's incidents as (number, name) pairs.
    QList<QPair<QString, QString>> EnumIncidents(const QString& server, const QString& database);
    // Whether the database (exact name) is attached.
    bool Attached(const QString& server, const QString& database);
    // Attaches an archive under a name, with its CTSPCTSP user.
    bool Attach(const QString& server, const QString& dataFile, const QString& database);
    // The attached user databases, joined with ",".
    QString GetAttached(const QString& server);
    // Detaches the database to its file; retried while another session holds it, at most
    // seven attempts from 0.
    bool Detach(const QString& server, const QString& database, qint16& attempt);

    // The version text of a database's 'Database' module. Empty when it cannot be read: no row gives 99999
    // "There were no records returned"; a connection or query failure, or a Null version, keeps that failure.
    // An empty version text gives the empty text with no error.
    QString GetDbVersion(const QString& server, const QString& database);

private:
    void fail(qint32 number, const QString& text);
    void clear();
    // The login members connect under; false with the failure kept when none is held.
    bool loginFor(const QString& server, ServerLogin* login);
    // A database the console has just made gets the reports' user; a failure is kept.
    bool giveCtspUser(const QString& server, const ServerLogin& login, const QString& database);
    std::optional<ServerLogin> m_login;
    qint32 m_errorNumber = 0;
    QString m_errorText;
};

} // namespace keystead
