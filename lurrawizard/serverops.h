#pragma once
// The wizard's work on the server, under its login VESAPP: login test, which database uses
// a file, open connections, version rows, the work databases and the switch that puts a
// result in place.

#include "lurrawizard/context.h"
#include "platform/ado/types.h"
#include "platform/server/administration.h"

#include <QMap>
#include <QString>

namespace lurra {

// What stood at a result's path when the user agreed to replace it: the switch replaces
// that and nothing that came in its place.
struct TargetHolder {
    QString database;  // the attached database that records the path; empty when none
    QString oid;       // that database's object id
    bool file = false; // a file at the path
    QString fileStamp; // its device, inode, size and change time
    bool operator==(const TargetHolder&) const = default;
};

// The numbers the server page turns into its messages.
constexpr qint32 kServerStopped = -2147221504;
constexpr qint32 kPasswordRefused = -2147203048;
constexpr qint32 kNoAdministratorPassword = static_cast<qint32>(0x80045010u);
constexpr qint32 kOtherComputer = static_cast<qint32>(0x80045011u);

// What a progress line or box says of a failure of the wizard's work on the server, in words:
// the wizard's own texts as they stand, the server's or a tool's own text told by its kind.
QString failureWords(const server::Failure& failure, const QString& serverName);

class WizardServer {
public:
    explicit WizardServer(Context& context)
        : m_context(context) {}

    // 0 when VESAPP can connect with the password, else the failure's number.
    qint32 testServerLogin(const QString& serverName, const QString& password);
    // The attached database whose recorded file is the path; empty when none, or when the server
    // could not be asked (then `failure` says why).
    QString databaseUsingFile(const QString& path, server::Failure* failure = nullptr);
    // A file at the path, or a path an attached database records; false when the server could
    // not be asked (then `failure` says why; without one a file at the path answers).
    bool dataFileExists(const QString& path, server::Failure* failure = nullptr);
    // The file an attached database records, where one stands; empty otherwise.
    QString fileOf(const QString& database);
    // The database of that file when another program is connected to it, else empty; false
    // after the error box when the server could not be asked.
    bool openConnections(const QString& path, QString* name);
    // The DATABASE and MERGEVERSION rows of the database using the file; a missing row leaves
    // its text as passed. Failures go to the list as "Error Occured: ..."; `unanswered` tells
    // whether the server could not be asked.
    bool getDatabaseVersions(const QString& path, QString* version, QString* mergeVersion, ListKind list,
                             bool* unanswered = nullptr);

    // A work database made from a snapshot of the database using the source file; one this
    // object made earlier under the name is released first, any other database of the name
    // stays and the copy fails. Its archive is `name`.tmp in the work folder.
    bool makeWorkCopy(const QString& sourcePath, const QString& name, server::Failure* failure);
    // Ends the wizard's own sessions on a work database this object made, drops it and deletes
    // its file; a database of the name it did not make is left alone.
    void releaseWork(const QString& name);
    // What stands at a result's path now.
    TargetHolder targetHolder(const QString& path);
    // Writes the work database's archive at the target path and renames the work database to
    // `newName`; the database and file at the target path are replaced only once the archive
    // is whole, and only while they are what the user agreed to replace (`agreed`). False
    // with everything as it was, the work database under its own name.
    bool copyAndAttach(const QString& workName, const QString& targetPath, const QString& newName,
                       const TargetHolder& agreed, server::Failure* failure);
    // The result written back to its file and detached; refused (it stays) while in use.
    bool detachResult(const QString& path, server::Failure* failure);

    // A data connection to a database through the library's connection text for "Lurra".
    ado::ConnectionPtr openData(const QString& database, QString* error);
    // The same as VESAPP, which may change the structure of a work database.
    ado::ConnectionPtr openOwner(const QString& database, QString* error);

    bool open(server::AdminConnection& c, server::Failure* failure,
              const QString& database = QStringLiteral("postgres"));

private:
    ado::ConnectionPtr connect(const QString& database, bool asOwner, QString* error);
    Context& m_context;
    QMap<QString, server::MadeDatabase> m_made; // the work databases, by the name they were made under
};

} // namespace lurra
