#pragma once
// Administration of a suite server: the console's and the merge wizard's connection, the
// database and process lists, and the databases' files.
//
// A detached database is one archive in the server's custom dump format (its ".mdf"), a
// backup (".BAK") too. Every database records the path of its file as its comment; one
// without a record has database folder + name + ".mdf". Only a detach rewrites that file;
// every operation that makes a database leaves a verified archive at the path it records.
// Archives hold personal data: folders are made 0700, archives 0600.

#include "platform/server/credentials.h"
#include "platform/server/localserver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct pg_conn;

namespace server {

// The numbers a failure carries, as the console shows and tests them.
namespace adminerr {
constexpr qint32 NoServer = static_cast<qint32>(0x80040000u);     // the server does not answer
constexpr qint32 LoginRefused = static_cast<qint32>(0x80044818u); // the login is refused
constexpr qint32 InUse = static_cast<qint32>(0x80040E75u);        // another session holds the database
constexpr qint32 Failed = static_cast<qint32>(0x80045000u);       // the server refused the statement
constexpr qint32 FileFailed = static_cast<qint32>(0x80045001u);   // a file could not be read or written
constexpr qint32 BadName = static_cast<qint32>(0x80045002u);      // a name that is no checked name
constexpr qint32 NameTaken = static_cast<qint32>(0x80045003u);    // a database or file of that name exists
constexpr qint32 FileInUse = static_cast<qint32>(0x80045004u);    // an attached database records the file
constexpr qint32 NotArchive = static_cast<qint32>(0x80045005u);   // the file is no readable archive
constexpr qint32 Refused = static_cast<qint32>(0x80045006u); // the archive holds what the suite never writes
} // namespace adminerr

struct Failure {
    qint32 number = 0;
    QString text;
};

// One connection for one operation, to one database of a server (the maintenance database
// unless named), under one login.
class AdminConnection {
public:
    AdminConnection() = default;
    ~AdminConnection();
    AdminConnection(const AdminConnection&) = delete;
    AdminConnection& operator=(const AdminConnection&) = delete;

    bool open(const QString& serverName, const Login& login, Failure* failure,
              const QString& database = QStringLiteral("postgres"));
    // The local server's administrator, for what only the administrator may do.
    bool openAsAdministrator(const LocalServer& admin, Failure* failure,
                             const QString& database = QStringLiteral("postgres"));
    // The administrator of any suite server, through its connection text.
    bool openAsAdministrator(const AdminServer& admin, Failure* failure,
                             const QString& database = QStringLiteral("postgres"));
    void close();
    bool isOpen() const { return m_conn != nullptr; }

    // Runs one statement with its values bound; rows as texts (a Null as a null QString).
    bool query(const QString& sql, const QStringList& values, QList<QStringList>* rows, Failure* failure);
    bool exec(const QString& sql, Failure* failure, const QStringList& values = {});

    const QString& serverName() const { return m_serverName; }
    const Endpoint& endpoint() const { return m_endpoint; }
    const Login& login() const { return m_login; }
    // A connection of the same server and login to another database.
    bool openSibling(AdminConnection* other, const QString& database, Failure* failure) const;

private:
    bool connectTo(const QString& serverName, const Endpoint& endpoint, const Login& login, Failure* failure,
                   const QString& database);
    pg_conn* m_conn = nullptr;
    QString m_serverName;
    Endpoint m_endpoint;
    Login m_login;
};

// A database name the console accepts: 1 to 63 letters, digits, "_" or "-", no leading "-".
bool isDatabaseName(const QString& name);
inline const QString kBadDatabaseNameText =
    QStringLiteral("Please enter a database name of letters, digits, '_' or '-' only.");
// A name for a backup or repository file: no "/", "\", control character, leading "." or "-".
bool isFileName(const QString& name);

// The database folder: $CORVANE_DATABASE_DIR, else "Database" beside the local cluster.
QString databaseFolder();
QString backupFolder();     // its "Backup"
QString repositoryFolder(); // "Repository" beside it
// Makes the folder (and its parents) when missing; a made folder is the owner's only.
bool ensureFolder(const QString& folder, Failure* failure);

// The user databases of the server in its order (oid), system databases left out.
QStringList userDatabases(AdminConnection& c, Failure* failure);

// One row of the process list.
struct Process {
    int pid = 0;
    QString status, login, host, program, command, database;
    int cpu = 0, memory = 0, blocked = 0, ecid = 0;
};
// Every session of the server, background processes included.
QList<Process> processes(AdminConnection& c, Failure* failure);
// The name a program's session ends with while it only looks whether a database is one of the
// suite's (its server box listing the databases it may open): it does no work a user would lose
// and is gone a moment later.
inline const QString kListingSessionMark = QStringLiteral(" (listing databases)");
// The sessions connected to one database, this connection's own and those only listing left out.
QList<int> sessionsOn(AdminConnection& c, const QString& database, Failure* failure);
bool endProcess(AdminConnection& c, int pid, Failure* failure);

// The path a database records for its file (its default when none).
QString recordedFile(AdminConnection& c, const QString& database);
bool recordFile(AdminConnection& c, const QString& database, const QString& path, Failure* failure);
// Whether two paths name one file: equal absolute paths (links resolved) or one inode.
bool sameFile(const QString& a, const QString& b);
// The attached database whose recorded file is the path, or empty. A path in the database folder
// where no file stands names the database of its file name in any case.
QString databaseUsingFile(AdminConnection& c, const QString& path);
// Whether a data file exists: a file there, or a path an attached database records.
bool dataFileExists(AdminConnection& c, const QString& path);

// The refusal of a file that is no archive, or a truncated one, in the users' words.
QString notWholeBackupText(const QString& path);
// Reads a whole archive, data included; NotArchive with notWholeBackupText when it cannot.
bool verifyArchive(const QString& path, Failure* failure);
// Dumps a database to a temporary file beside the path, verifies it and renames it there.
bool dumpDatabase(AdminConnection& c, const QString& database, const QString& path, Failure* failure);

// Copies an archive into a new owner-only file beside the target and, once the copy reads whole,
// replaces the target.
bool copyArchive(const QString& from, const QString& to, Failure* failure);

// Run by the server's administrator on a database just restored (its suite rights).
using RestoreHook = std::function<bool(const QString& database, QString* error)>;

// What a restore of an archive from outside may meet and whom it runs as. The suite's layer
// fills it in: this layer knows none of the suite's roles.
struct RestoreRules {
    Login login;             // connects for the restore: never the administrator
    QString role;            // the restore runs as this role, which then owns what it makes
    QStringList owners;      // further owners the archive's objects may have (besides role, administrator)
    QStringList extensions;  // the extensions the suite installs
    QStringList ownRoutines; // "schema.name(types)" the hook makes afresh: left out of the restore
    RestoreHook hook;        // then run as the administrator
};

// Reads the archive's table of contents and refuses (Refused, the message naming the entry)
// what the suite never writes: event triggers, other extensions, procedural languages, foreign
// servers, data wrappers and user mappings, SECURITY DEFINER routines and objects of other
// owners. `list` receives the table of contents to restore.
bool screenArchive(const QString& archive, const RestoreRules& rules, const QString& administrator,
                   QByteArray* list, Failure* failure);

// A database this process made, known by its object id: a database that took its name later
// is never dropped in its place.
struct MadeDatabase {
    QString name;
    QString oid;
    bool isNull() const { return oid.isEmpty(); }
};
// Drops the database made (or agreed to) while its name still means it: when the name has come
// to mean another database it fails with NameTaken and drops nothing; one already gone is no
// failure. Its sessions are ended first unless `endSessions` is false (the drop then fails
// while one is on it).
bool dropMade(const AdminServer& admin, const MadeDatabase& made, Failure* failure = nullptr,
              bool endSessions = true);
bool dropMade(AdminConnection& c, const MadeDatabase& made, Failure* failure, bool endSessions = true);
// The database under the name now (just created, or the one the user agrees to replace), for
// dropMade.
bool madeDatabase(AdminConnection& c, const QString& name, MadeDatabase* made, Failure* failure);

// Makes a new database from a screened archive, owned by the rules' login and restored
// without owners or rights under the rules' role, then runs the hook; a failure drops what
// was made. `made` receives the database.
bool restoreNewDatabase(const LocalServer& admin, const QString& database, const QString& archive,
                        const RestoreRules& rules, Failure* failure, MadeDatabase* made = nullptr);

// A database restored from an archive for one use, under a fresh name with the prefix; gone
// when the object goes unless kept.
class TemporaryDatabase {
public:
    TemporaryDatabase(const LocalServer& admin, const QString& prefix);
    ~TemporaryDatabase();
    TemporaryDatabase(const TemporaryDatabase&) = delete;
    TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;

    bool restore(const QString& archive, const RestoreRules& rules, Failure* failure);
    const QString& name() const { return m_name; }
    // The caller takes the database over (renamed into place): it is no longer dropped.
    void keep() { m_made = {}; }

private:
    LocalServer m_admin;
    QString m_name;
    MadeDatabase m_made;
};

// Attaches an archive as a database that records it; the file is never changed.
bool attachFile(AdminConnection& c, const LocalServer& admin, const QString& path, const QString& database,
                const RestoreRules& rules, Failure* failure);
// Writes the database to its recorded file and drops it; with another session on it fails
// with InUse, everything as it was.
bool detachDatabase(AdminConnection& c, const QString& database, Failure* failure);
// Copies the database that uses the source file (from a snapshot, while it stays in use) or
// the detached file into folder + name + ".mdf", attached as name. `snapshot` is the
// backup file name a copy of an attached database goes through.
bool copyDatabase(AdminConnection& c, const LocalServer& admin, const QString& sourceFile,
                  const QString& folder, const QString& name, const QString& snapshot,
                  const RestoreRules& rules, Failure* failure);
// Renames an attached database; its file moves to the new name beside it.
bool renameDatabase(AdminConnection& c, const QString& from, const QString& to, Failure* failure);

} // namespace server
