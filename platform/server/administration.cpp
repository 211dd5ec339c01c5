#include "platform/server/administration.h"

#include "platform/server/clienttool.h"
#include "platform/server/secretfile.h"
#include "platform/server/servercatalogue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <libpq-fe.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

const QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A session of pg_stat_activity that only lists the databases, the mark given as $2.
const QString kListingSession = QStringLiteral("right(coalesce(application_name, ''), length($2)) = $2");

bool fail(Failure* failure, qint32 number, const QString& text) {
    if (failure) *failure = Failure{number, text};
    return false;
}

QString pqText(pg_conn* conn) {
    return withoutRowValues(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
}

QString ident(const QString& name) {
    return quoteIdentifier(name);
}

QString applicationName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("corvane") : name;
}

// A name for a file beside the path that nothing else uses.
QString temporaryBeside(const QString& path) {
    return path + QStringLiteral(".part-") + QString::number(QRandomGenerator::global()->generate(), 16);
}

// Makes an empty file the owner alone may read, so that the data never sits in a file
// others could open.
bool createOwnerFile(const QString& path, Failure* failure) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(failure, adminerr::FileFailed, QStringLiteral("Cannot create the file %1.").arg(path));
    ::close(fd);
    return true;
}

// Copies a file into a new owner-only file.
bool copyOwnerFile(const QString& from, const QString& to, Failure* failure) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(failure, adminerr::FileFailed, QStringLiteral("Cannot read the file %1.").arg(from));
    if (!createOwnerFile(to, failure)) return false;
    QFile out(to);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (ok && !in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        ok = !block.isEmpty() && out.write(block) == block.size();
    }
    ok = ok && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    if (!ok) {
        QFile::remove(to);
        return fail(failure, adminerr::FileFailed, QStringLiteral("Cannot write the file %1.").arg(to));
    }
    return true;
}

// Moves a file, replacing nothing; across file systems by copy and delete.
bool moveFile(const QString& from, const QString& to, Failure* failure) {
    if (QFileInfo::exists(to))
        return fail(failure, adminerr::NameTaken, QStringLiteral("The file %1 already exists.").arg(to));
    if (QFile::rename(from, to)) return true;
    if (!copyOwnerFile(from, to, failure)) return false;
    QFile::remove(from);
    return true;
}

// Replaces the target in one step (the rename of the file system).
bool replaceFile(const QString& from, const QString& to, Failure* failure) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fail(failure, adminerr::FileFailed, QStringLiteral("Cannot move %1 to %2.").arg(from, to));
    return true;
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

bool checkName(const QString& name, Failure* failure) {
    if (!isDatabaseName(name)) return fail(failure, adminerr::BadName, kBadDatabaseNameText);
    return true;
}

bool attached(AdminConnection& c, const QString& database, Failure* failure, bool* is) {
    QList<QStringList> rows;
    if (!c.query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {database}, &rows, failure))
        return false;
    *is = !rows.isEmpty();
    return true;
}

QString nameTakenText(const QString& name) {
    return QStringLiteral("A database or database file named %1 already exists.").arg(name);
}

} // namespace

// --- the connection -------------------------------------------------------------------

AdminConnection::~AdminConnection() {
    close();
}

void AdminConnection::close() {
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
}

bool AdminConnection::open(const QString& serverName, const Login& login, Failure* failure,
                           const QString& database) {
    close();
    const auto endpoint = ServerCatalogue().resolve(serverName);
    if (!endpoint)
        return fail(failure, adminerr::NoServer,
                    QStringLiteral("The server %1 is not known.").arg(serverName));
    return connectTo(serverName, *endpoint, login, failure, database);
}

bool AdminConnection::openAsAdministrator(const LocalServer& admin, Failure* failure,
                                          const QString& database) {
    close();
    return connectTo(LocalServer::instanceName(), admin.endpoint(),
                     Login{admin.adminUser(), admin.adminPassword()}, failure, database);
}

bool AdminConnection::openAsAdministrator(const AdminServer& admin, Failure* failure,
                                          const QString& database) {
    close();
    pg_conn* conn = PQconnectdb(admin.adminConnInfo(database).toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString text = pqText(conn);
        PQfinish(conn);
        return fail(failure, adminerr::NoServer, text);
    }
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    m_endpoint = admin.endpoint();
    m_conn = conn;
    return true;
}

bool AdminConnection::connectTo(const QString& serverName, const Endpoint& endpoint, const Login& login,
                                Failure* failure, const QString& database) {
    m_serverName = serverName;
    m_endpoint = endpoint;
    m_login = login;
    const QByteArray host = endpoint.host.toUtf8(), port = QByteArray::number(endpoint.port),
                     db = database.toUtf8(), user = login.user.toLower().toUtf8(),
                     pw = login.password.toUtf8(), app = applicationName().toUtf8();
    const char* keys[] = {"host",
                          "port",
                          "dbname",
                          "user",
                          "password",
                          "connect_timeout",
                          "application_name",
                          "client_encoding",
                          nullptr};
    const char* values[] = {host.constData(), port.constData(), db.constData(),
                            user.constData(), pw.constData(),   "15",
                            app.constData(),  "UTF8",           nullptr};
    if (PQping(QStringLiteral("host='%1' port=%2 connect_timeout=15")
                   .arg(endpoint.host, QString::number(endpoint.port))
                   .toUtf8()
                   .constData()) == PQPING_NO_RESPONSE)
        return fail(failure, adminerr::NoServer,
                    QStringLiteral("The server %1 does not answer.").arg(serverName));
    pg_conn* conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString text = pqText(conn);
        PQfinish(conn);
        const QString lower = text.toLower();
        if (lower.contains(QLatin1String("password authentication failed")) ||
            lower.contains(QLatin1String("no password supplied")) ||
            (lower.contains(QLatin1String("role \"")) && lower.contains(QLatin1String("does not exist"))))
            return fail(failure, adminerr::LoginRefused,
                        QStringLiteral("Login failed for user '%1'.").arg(login.user));
        // Answering but opening no session (starting, stopping, taking none on the database, or
        // full) is a server that does not answer to the user; a database that is gone is not.
        if (lower.contains(QLatin1String("database \"")) && lower.contains(QLatin1String("does not exist")))
            return fail(failure, adminerr::NoServer, text);
        return fail(failure, adminerr::NoServer,
                    QStringLiteral("The server %1 does not answer.").arg(serverName));
    }
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    m_conn = conn;
    return true;
}

bool AdminConnection::openSibling(AdminConnection* other, const QString& database, Failure* failure) const {
    return other->open(m_serverName, m_login, failure, database);
}

bool AdminConnection::query(const QString& sql, const QStringList& values, QList<QStringList>* rows,
                            Failure* failure) {
    if (!m_conn) return fail(failure, adminerr::NoServer, QStringLiteral("Not connected."));
    std::vector<QByteArray> texts;
    std::vector<const char*> params;
    for (const QString& v : values)
        texts.push_back(v.toUtf8());
    for (const QByteArray& t : texts)
        params.push_back(t.constData());
    PGresult* res = PQexecParams(m_conn, sql.toUtf8().constData(), static_cast<int>(params.size()), nullptr,
                                 params.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const QString state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        const QString text = pqText(m_conn);
        PQclear(res);
        if (PQstatus(m_conn) != CONNECTION_OK) return fail(failure, adminerr::NoServer, text);
        return fail(failure, state == QLatin1String("55006") ? adminerr::InUse : adminerr::Failed, text);
    }
    if (rows) {
        rows->clear();
        for (int r = 0; r < PQntuples(res); ++r) {
            QStringList row;
            for (int f = 0; f < PQnfields(res); ++f)
                row << (PQgetisnull(res, r, f) ? QString() : QString::fromUtf8(PQgetvalue(res, r, f)));
            rows->append(row);
        }
    }
    PQclear(res);
    return true;
}

bool AdminConnection::exec(const QString& sql, Failure* failure, const QStringList& values) {
    return query(sql, values, nullptr, failure);
}

// --- names and folders ----------------------------------------------------------------

bool isDatabaseName(const QString& name) {
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]{0,62}$"));
    return shape.match(name).hasMatch();
}

bool isFileName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar ch : name)
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control)
            return false;
    return true;
}

QString databaseFolder() {
    const QString set = qEnvironmentVariable("CORVANE_DATABASE_DIR");
    if (!set.isEmpty()) return QDir::cleanPath(QDir(set).absolutePath());
    return QDir::cleanPath(QFileInfo(LocalServer::defaultClusterDir()).absolutePath() +
                           QStringLiteral("/Database"));
}

QString backupFolder() {
    return databaseFolder() + QStringLiteral("/Backup");
}

QString repositoryFolder() {
    return QDir::cleanPath(databaseFolder() + QStringLiteral("/../Repository"));
}

bool ensureFolder(const QString& folder, Failure* failure) {
    if (QFileInfo(folder).isDir()) return true;
    QStringList made;
    QString at = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo::exists(at)) {
        made.prepend(at);
        at = QFileInfo(at).absolutePath();
    }
    for (const QString& dir : made)
        if (!QDir().mkdir(dir) || !QFile::setPermissions(dir, kOwnerFolder))
            return fail(failure, adminerr::FileFailed,
                        QStringLiteral("Cannot create the folder %1.").arg(dir));
    return true;
}

// --- lists ----------------------------------------------------------------------------

QStringList userDatabases(AdminConnection& c, Failure* failure) {
    QList<QStringList> rows;
    QStringList out;
    if (!c.query(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND datallowconn "
                                "AND datname <> 'postgres' ORDER BY oid"),
                 {}, &rows, failure))
        return out;
    for (const QStringList& row : rows)
        out << row.first();
    return out;
}

QList<Process> processes(AdminConnection& c, Failure* failure) {
    QList<QStringList> rows;
    QList<Process> out;
    if (!c.query(
            QStringLiteral(
                "SELECT a.pid, coalesce(a.state, a.backend_type, ''), coalesce(a.usename::text, ''), "
                "CASE WHEN a.backend_type = 'client backend' "
                "THEN coalesce(a.client_hostname, host(a.client_addr), $1) ELSE '' END, "
                "coalesce(a.application_name, ''), "
                "upper(split_part(btrim(coalesce(a.query, '')), ' ', 1)), coalesce(a.datname::text, ''), "
                "coalesce((pg_blocking_pids(a.pid))[1], 0) "
                "FROM pg_stat_activity a ORDER BY a.pid"),
            {QSysInfo::machineHostName().toUpper()}, &rows, failure))
        return out;
    for (const QStringList& r : rows) {
        Process p;
        p.pid = r.at(0).toInt();
        p.status = r.at(1);
        p.login = r.at(2);
        p.host = r.at(3);
        p.program = r.at(4);
        p.command = r.at(5).simplified().section(QLatin1Char(' '), 0, 0);
        p.database = r.at(6);
        p.blocked = r.at(7).toInt();
        out << p;
    }
    return out;
}

QList<int> sessionsOn(AdminConnection& c, const QString& database, Failure* failure) {
    QList<QStringList> rows;
    QList<int> out;
    if (c.query(
            // The server's own workers (autovacuum) come and go by themselves and step aside for a
            // drop or rename, as a program listing its databases is gone in a moment: only users'
            // sessions are asked about or ended.
            QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid() "
                           "AND backend_type = 'client backend' AND NOT %1 ORDER BY backend_start")
                .arg(kListingSession),
            {database, kListingSessionMark}, &rows, failure))
        for (const QStringList& r : rows)
            out << r.first().toInt();
    return out;
}

bool endProcess(AdminConnection& c, int pid, Failure* failure) {
    QList<QStringList> rows;
    // Waits until the session is gone, so that a rename or drop that follows finds it ended.
    if (!c.query(QStringLiteral("SELECT pg_terminate_backend($1::int, 10000)"), {QString::number(pid)}, &rows,
                 failure))
        return false;
    if (rows.value(0).value(0) != QLatin1String("t"))
        return fail(failure, adminerr::Failed, QStringLiteral("The session %1 could not be ended.").arg(pid));
    return true;
}

// --- the file rule --------------------------------------------------------------------

QString recordedFile(AdminConnection& c, const QString& database) {
    QList<QStringList> rows;
    Failure ignored;
    if (c.query(QStringLiteral(
                    "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = $1"),
                {database}, &rows, &ignored) &&
        !rows.isEmpty() && !rows.first().first().isEmpty())
        return rows.first().first();
    return databaseFolder() + QLatin1Char('/') + database + QStringLiteral(".mdf");
}

bool recordFile(AdminConnection& c, const QString& database, const QString& path, Failure* failure) {
    QString literal = path;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    return c.exec(QStringLiteral("COMMENT ON DATABASE %1 IS E'%2'")
                      .arg(ident(database), literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"))),
                  failure);
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.exists() ? fa.canonicalFilePath() : QDir::cleanPath(fa.absoluteFilePath());
    const QString cb = fb.exists() ? fb.canonicalFilePath() : QDir::cleanPath(fb.absoluteFilePath());
    if (ca == cb) return true;
    struct stat sa {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

QString databaseUsingFile(AdminConnection& c, const QString& path) {
    Failure ignored;
    const QStringList databases = userDatabases(c, &ignored);
    for (const QString& db : databases)
        if (sameFile(recordedFile(c, db), path)) return db;
    // The name the console lists is the server's, folded to lower case, while the file keeps the
    // capitals it was attached with ("ridge_merge" for Ridge_Merge.mdf): in the database folder,
    // where nothing else stands, that name finds its database in any case.
    const QFileInfo typed(path);
    if (typed.exists() || typed.suffix().compare(QLatin1String("mdf"), Qt::CaseInsensitive) != 0 ||
        !sameFile(typed.absolutePath(), databaseFolder()))
        return {};
    for (const QString& db : databases)
        if (db.compare(typed.completeBaseName(), Qt::CaseInsensitive) == 0) return db;
    return {};
}

bool dataFileExists(AdminConnection& c, const QString& path) {
    return QFileInfo::exists(path) || !databaseUsingFile(c, path).isEmpty();
}

// --- archives -------------------------------------------------------------------------

QString notWholeBackupText(const QString& path) {
    return QStringLiteral("The file %1 is not a whole backup of a suite database: it is another kind of "
                          "file, or one cut short (a copy that stopped part way).")
        .arg(path);
}

bool verifyArchive(const QString& path, Failure* failure) {
    if (!QFileInfo(path).isFile())
        return fail(failure, adminerr::FileFailed, QStringLiteral("The file %1 does not exist.").arg(path));
    Failure why;
    if (!runClient(QStringLiteral("pg_restore"), {QStringLiteral("--file=/dev/null"), path}, {}, &why,
                   adminerr::Failed))
        return fail(failure, adminerr::NotArchive, notWholeBackupText(path));
    return true;
}

bool dumpDatabase(AdminConnection& c, const QString& database, const QString& path, Failure* failure) {
    if (!ensureFolder(folderOf(path), failure)) return false;
    const QString part = temporaryBeside(path);
    if (!createOwnerFile(part, failure)) return false;
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--file=") + part};
    args += connectionArgs(c.endpoint(), c.login().user.toLower(), database);
    if (!runClient(QStringLiteral("pg_dump"), args, c.login().password, failure, adminerr::Failed)) {
        QFile::remove(part);
        // The tool's own account of a server that went away gives the user nothing to go on.
        Failure probe;
        if (failure && !c.exec(QStringLiteral("SELECT 1"), &probe))
            *failure = Failure{adminerr::NoServer,
                               QStringLiteral("The connection to the server %1 was lost while a database was "
                                              "being copied: no copy was made. Once the server runs again, "
                                              "try once more.")
                                   .arg(c.serverName())};
        return false;
    }
    if (verifyArchive(part, failure) && replaceFile(part, path, failure)) return true;
    QFile::remove(part);
    return false;
}

bool copyArchive(const QString& from, const QString& to, Failure* failure) {
    if (!ensureFolder(folderOf(to), failure)) return false;
    const QString part = temporaryBeside(to);
    if (copyOwnerFile(from, part, failure) && verifyArchive(part, failure) && replaceFile(part, to, failure))
        return true;
    QFile::remove(part);
    return false;
}

// --- operations -----------------------------------------------------------------------

bool attachFile(AdminConnection& c, const LocalServer& admin, const QString& path, const QString& database,
                const RestoreRules& rules, Failure* failure) {
    if (!checkName(database, failure)) return false;
    const QString file = QFileInfo(path).absoluteFilePath();
    const QString user = databaseUsingFile(c, file);
    if (!user.isEmpty())
        return fail(failure, adminerr::FileInUse,
                    QStringLiteral("The file %1 is in use by the database %2.").arg(file, user));
    bool taken = false;
    if (!attached(c, database, failure, &taken)) return false;
    if (taken) return fail(failure, adminerr::NameTaken, nameTakenText(database));
    if (!verifyArchive(file, failure)) return false;
    MadeDatabase made;
    if (!restoreNewDatabase(admin, database, file, rules, failure, &made)) return false;
    if (!recordFile(c, database, file, failure)) {
        dropMade(admin, made);
        return false;
    }
    return true;
}

bool detachDatabase(AdminConnection& c, const QString& database, Failure* failure) {
    bool is = false;
    if (!attached(c, database, failure, &is)) return false;
    if (!is)
        return fail(failure, adminerr::Failed,
                    QStringLiteral("The database %1 does not exist.").arg(database));
    const QString path = recordedFile(c, database);
    MadeDatabase held;
    if (!madeDatabase(c, database, &held, failure)) return false;

    // The database is written out under a name of its own: the rename is refused while any
    // session is on it, and no session, the owner's and the administrator's included, finds it
    // by its name afterwards. Before the drop it is closed to every connection.
    const QString aside = database.left(40) + QStringLiteral("_detach_") +
                          QString::number(QRandomGenerator::global()->generate(), 16);
    Failure why;
    if (!c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(database), ident(aside)), &why)) {
        if (why.number == adminerr::InUse)
            return fail(failure, adminerr::InUse,
                        QStringLiteral("The database %1 is in use and cannot be detached.").arg(database));
        return fail(failure, why.number, why.text);
    }
    bool closed = false;
    auto giveBack = [&] {
        Failure ignored;
        if (closed)
            c.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(ident(aside)), &ignored);
        c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(aside), ident(database)), &ignored);
    };
    const QString written = temporaryBeside(path);
    if (!dumpDatabase(c, aside, written, failure)) {
        giveBack();
        return false;
    }
    closed = c.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(ident(aside)), failure);
    // The copy tool's own session is still listed a moment after the tool has ended, the longer
    // the busier the server; closed, the database takes no new one. Sessions that end by
    // themselves are waited for, as the server waits before a rename or drop; any left is a user's.
    QList<int> others;
    if (closed) {
        const QDeadlineTimer patience(5000);
        for (;;) {
            others = sessionsOn(c, aside, &why);
            if (!why.text.isEmpty() || others.isEmpty() || patience.hasExpired()) break;
            QThread::msleep(20);
        }
    }
    if (!closed || !why.text.isEmpty() || !others.isEmpty()) {
        QFile::remove(written);
        giveBack();
        if (!closed) return false;
        if (!why.text.isEmpty()) return fail(failure, why.number, why.text);
        return fail(failure, adminerr::InUse,
                    QStringLiteral("The database %1 is in use and cannot be detached.").arg(database));
    }
    // The old file stays until the database is gone, so that a refused drop loses nothing.
    const QString kept = temporaryBeside(path);
    const bool hadFile = QFileInfo::exists(path);
    if ((hadFile && !replaceFile(path, kept, failure)) || !replaceFile(written, path, failure)) {
        QFile::remove(written);
        if (hadFile) replaceFile(kept, path, nullptr);
        giveBack();
        return false;
    }
    if (!dropMade(c, MadeDatabase{aside, held.oid}, failure, false)) {
        if (hadFile)
            replaceFile(kept, path, nullptr);
        else
            QFile::remove(path);
        giveBack();
        return false;
    }
    if (hadFile) QFile::remove(kept);
    return true;
}

bool copyDatabase(AdminConnection& c, const LocalServer& admin, const QString& sourceFile,
                  const QString& folder, const QString& name, const QString& snapshot,
                  const RestoreRules& rules, Failure* failure) {
    if (!checkName(name, failure)) return false;
    const QString target = QDir(folder).absoluteFilePath(name + QStringLiteral(".mdf"));
    bool taken = false;
    if (!attached(c, name, failure, &taken)) return false;
    if (taken || QFileInfo::exists(target)) return fail(failure, adminerr::NameTaken, nameTakenText(name));
    if (!ensureFolder(folder, failure)) return false;
    const QString source = databaseUsingFile(c, sourceFile);
    QString archive;
    if (!source.isEmpty()) {
        // A snapshot: the source stays in use and no session is ended.
        if (!dumpDatabase(c, source, snapshot, failure)) return false;
        archive = snapshot;
    } else {
        // Screened before the copy, so that a refusal names the file the user chose.
        if (!verifyArchive(sourceFile, failure) ||
            !screenArchive(sourceFile, rules, admin.adminUser(), nullptr, failure) ||
            !copyOwnerFile(sourceFile, target, failure))
            return false;
        archive = target;
    }
    // A name or file someone else took meanwhile stays theirs: only what this call made goes.
    MadeDatabase made;
    bool ownTarget = archive == target;
    bool ok = restoreNewDatabase(admin, name, archive, rules, failure, &made);
    if (ok && archive != target) ok = ownTarget = moveFile(archive, target, failure);
    if (ok) ok = recordFile(c, name, target, failure);
    if (!ok) {
        dropMade(admin, made);
        if (archive != target) QFile::remove(archive);
        if (ownTarget) QFile::remove(target);
    }
    return ok;
}

bool renameDatabase(AdminConnection& c, const QString& from, const QString& to, Failure* failure) {
    if (!checkName(to, failure)) return false;
    bool is = false;
    if (!attached(c, from, failure, &is)) return false;
    if (!is)
        return fail(failure, adminerr::Failed, QStringLiteral("The database %1 does not exist.").arg(from));
    const QString old = recordedFile(c, from);
    const QString moved = QDir(folderOf(old)).absoluteFilePath(to + QStringLiteral(".mdf"));
    bool taken = false;
    if (!attached(c, to, failure, &taken)) return false;
    if (taken || QFileInfo::exists(moved)) return fail(failure, adminerr::NameTaken, nameTakenText(to));
    // A program listing its databases at this moment would make the rename fail; it loses nothing.
    QList<QStringList> ended;
    Failure unended;
    c.query(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = $1 "
                           "AND pid <> pg_backend_pid() AND %1")
                .arg(kListingSession),
            {from, kListingSessionMark}, &ended, &unended);
    if (!c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(from), ident(to)), failure))
        return false;
    const bool hasFile = QFileInfo::exists(old);
    if (hasFile && !moveFile(old, moved, failure)) {
        Failure ignored;
        c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(to), ident(from)), &ignored);
        return false;
    }
    if (!recordFile(c, to, moved, failure)) {
        if (hasFile) moveFile(moved, old, nullptr);
        Failure ignored;
        c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(to), ident(from)), &ignored);
        return false;
    }
    return true;
}

} // namespace server
