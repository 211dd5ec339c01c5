#include "platform/server/localserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

namespace server {

namespace {

constexpr int kPort = 5432;
const char* const kAdmin = "corvane_admin";

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// The system account that owns the cluster when the suite runs as root.
bool postgresAccount(uid_t* uid, gid_t* gid) {
    const passwd* pw = ::getpwnam("postgres");
    if (!pw) return false;
    *uid = pw->pw_uid;
    *gid = pw->pw_gid;
    return true;
}

bool chownTo(const QString& path, QString* error) {
    uid_t uid;
    gid_t gid;
    if (!postgresAccount(&uid, &gid)) {
        if (error) *error = QStringLiteral("The system account \"postgres\" is missing.");
        return false;
    }
    if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0) {
        if (error) *error = QStringLiteral("Cannot hand %1 to the postgres account.").arg(path);
        return false;
    }
    return true;
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

} // namespace

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString generatePassword(int length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(kAlphabet[rng->bounded(36)]);
    return out;
}

LocalServer::LocalServer()
    : LocalServer(Options{defaultClusterDir(), defaultCredentialsFile(), false}) {}

LocalServer::LocalServer(Options options)
    : m_options(std::move(options)) {
    loadCredentials();
}

QString LocalServer::defaultClusterDir() {
    if (qEnvironmentVariableIsSet("CORVANE_CLUSTER_DIR")) return qEnvironmentVariable("CORVANE_CLUSTER_DIR");
    // root's home is closed to the postgres account, so a root install keeps it system-wide.
    if (runningAsRoot()) return QStringLiteral("/var/lib/corvane/cluster");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/corvane/cluster");
}

QString LocalServer::defaultCredentialsFile() {
    if (qEnvironmentVariableIsSet("CORVANE_CLUSTER_CREDENTIALS"))
        return qEnvironmentVariable("CORVANE_CLUSTER_CREDENTIALS");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/corvane/server.ini");
}

QString LocalServer::instanceName() {
    return QSysInfo::machineHostName().toUpper() + QStringLiteral("\\CORVANE");
}

QString LocalServer::pgBinary(const QString& tool) {
    QString dir = qEnvironmentVariable("CORVANE_PG_BINDIR");
    if (dir.isEmpty()) {
        QDir versions(QStringLiteral("/usr/lib/postgresql"));
        QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(found.begin(), found.end(),
                  [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
        for (const QString& v : found) {
            const QString candidate = versions.filePath(v) + QStringLiteral("/bin");
            if (QFileInfo::exists(candidate + QLatin1Char('/') + tool)) {
                dir = candidate;
                break;
            }
        }
    }
    if (dir.isEmpty()) return QStandardPaths::findExecutable(tool);
    return dir + QLatin1Char('/') + tool;
}

bool LocalServer::loadCredentials() {
    QFile f(m_options.credentialsFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("AdminUser"), Qt::CaseInsensitive) == 0) m_adminUser = value;
        if (key.compare(QLatin1String("AdminPassword"), Qt::CaseInsensitive) == 0) m_adminPassword = value;
    }
    return !m_adminUser.isEmpty();
}

Endpoint LocalServer::endpoint() const {
    return Endpoint{m_options.clusterDir, kPort, true};
}
QString LocalServer::adminUser() const {
    return m_adminUser;
}
QString LocalServer::adminPassword() const {
    return m_adminPassword;
}

static QString connValue(const QString& v) {
    QString q = v;
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString LocalServer::adminConnInfo(const QString& database) const {
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 connect_timeout=15")
        .arg(connValue(m_options.clusterDir))
        .arg(kPort)
        .arg(connValue(database), connValue(m_adminUser), connValue(m_adminPassword));
}

bool LocalServer::runTool(const QStringList& command, QString* error, int timeoutMs) const {
    QStringList args = command;
    QString program = args.takeFirst();
    if (runningAsRoot()) {
        args.prepend(program);
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + args;
        program = QStringLiteral("runuser");
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QDir::tempPath());
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        setError(error, QStringLiteral("%1 failed: %2")
                            .arg(QFileInfo(command.first()).fileName(),
                                 QString::fromLocal8Bit(p.readAll()).trimmed()));
        return false;
    }
    return true;
}

bool LocalServer::isRunning() const {
    QFile pid(m_options.clusterDir + QStringLiteral("/postmaster.pid"));
    if (!pid.exists()) return false;
    // A reachable socket is the only proof; a stale pid file after a crash is not.
    const QByteArray info =
        QStringLiteral("host=%1 port=%2").arg(connValue(m_options.clusterDir)).arg(kPort).toUtf8();
    return PQping(info.constData()) == PQPING_OK;
}

bool LocalServer::initCluster(QString* error) {
    const QString dir = m_options.clusterDir;
    const QString parent = QFileInfo(dir).absolutePath();
    if (!QDir().mkpath(parent) || !QDir().mkpath(dir)) {
        setError(error, QStringLiteral("Cannot create %1.").arg(dir));
        return false;
    }
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (runningAsRoot() && !chownTo(dir, error)) return false;

    m_adminUser = QString::fromLatin1(kAdmin);
    m_adminPassword = generatePassword(24);
    // initdb reads the password from a file so that it never shows on a command line.
    const QString pwfile = dir + QStringLiteral(".pw");
    {
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            setError(error, QStringLiteral("Cannot write %1.").arg(pwfile));
            return false;
        }
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(m_adminPassword.toUtf8() + '\n');
    }
    if (runningAsRoot() && !chownTo(pwfile, error)) return false;
    QStringList cmd{pgBinary(QStringLiteral("initdb")),
                    QStringLiteral("-D"),
                    dir,
                    QStringLiteral("-U"),
                    m_adminUser,
                    QStringLiteral("--pwfile=") + pwfile,
                    QStringLiteral("--auth-local=scram-sha-256"),
                    QStringLiteral("--auth-host=scram-sha-256"),
                    QStringLiteral("-E"),
                    QStringLiteral("UTF8"),
                    QStringLiteral("--locale=C.UTF-8")};
    if (m_options.throwaway) cmd << QStringLiteral("--no-sync");
    const bool ok = runTool(cmd, error);
    QFile::remove(pwfile);
    if (!ok) return false;

    QFile conf(dir + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text)) {
        setError(error, QStringLiteral("Cannot configure %1.").arg(dir));
        return false;
    }
    QTextStream out(&conf);
    out << "\n# Corvane: a private instance, reachable through its socket only.\n"
        << "listen_addresses = ''\n"
        << "unix_socket_directories = '" << dir << "'\n"
        << "port = " << kPort << "\n"
        << "max_connections = 200\n";
    if (m_options.throwaway)
        out << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
            << "shared_buffers = 128MB\n";
    conf.close();

    QDir().mkpath(QFileInfo(m_options.credentialsFile).absolutePath());
    QSaveFile cred(m_options.credentialsFile);
    if (!cred.open(QIODevice::WriteOnly | QIODevice::Text)) {
        setError(error, QStringLiteral("Cannot write %1.").arg(m_options.credentialsFile));
        return false;
    }
    cred.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    cred.write(QStringLiteral("[Local]\nAdminUser=%1\nAdminPassword=%2\n")
                   .arg(m_adminUser, m_adminPassword)
                   .toUtf8());
    if (!cred.commit()) {
        setError(error, QStringLiteral("Cannot write %1.").arg(m_options.credentialsFile));
        return false;
    }
    return true;
}

bool LocalServer::start(QString* error) {
    const QString log = m_options.clusterDir + QStringLiteral("/server.log");
    return runTool({pgBinary(QStringLiteral("pg_ctl")), QStringLiteral("-D"), m_options.clusterDir,
                    QStringLiteral("-l"), log, QStringLiteral("-w"), QStringLiteral("-t"),
                    QStringLiteral("30"), QStringLiteral("start")},
                   error);
}

bool LocalServer::ensureRunning(QString* error) {
    if (!QFileInfo::exists(m_options.clusterDir + QStringLiteral("/PG_VERSION"))) {
        if (!initCluster(error)) return false;
    } else if (m_adminUser.isEmpty() && !loadCredentials()) {
        setError(
            error,
            QStringLiteral("The local server's settings %1 are missing.").arg(m_options.credentialsFile));
        return false;
    }
    if (isRunning()) return true;
    return start(error);
}

bool LocalServer::stop(QString* error) {
    if (!QFileInfo::exists(m_options.clusterDir + QStringLiteral("/postmaster.pid"))) return true;
    return runTool({pgBinary(QStringLiteral("pg_ctl")), QStringLiteral("-D"), m_options.clusterDir,
                    QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"),
                    QStringLiteral("stop")},
                   error);
}

bool LocalServer::destroy(QString* error) {
    if (!stop(error)) return false;
    QDir(m_options.clusterDir).removeRecursively();
    QFile::remove(m_options.credentialsFile);
    return true;
}

bool LocalServer::execute(const QString& database, const QString& sql, QString* error) const {
    PGconn* conn = PQconnectdb(adminConnInfo(database).toUtf8().constData());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (!ok) {
        setError(error, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    } else {
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        const auto status = PQresultStatus(res);
        ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
        if (!ok) setError(error, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        PQclear(res);
    }
    PQfinish(conn);
    return ok;
}

bool LocalServer::databaseExists(const QString& name, QString* error) const {
    PGconn* conn = PQconnectdb(adminConnInfo().toUtf8().constData());
    bool exists = false;
    if (PQstatus(conn) != CONNECTION_OK) {
        setError(error, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    } else {
        const QByteArray n = name.toUtf8();
        const char* values[] = {n.constData()};
        PGresult* res = PQexecParams(conn, "select 1 from pg_database where datname = $1", 1, nullptr, values,
                                     nullptr, nullptr, 0);
        exists = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1;
        PQclear(res);
    }
    PQfinish(conn);
    return exists;
}

} // namespace server
