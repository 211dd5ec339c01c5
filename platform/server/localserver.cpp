#include "platform/server/localserver.h"

#include "platform/server/credentials.h"
#include "platform/server/secretfile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

constexpr int kPort = 5432;
const char* const kAdmin = "corvane_admin";
// How long a start waits for another program's start (a first one runs initdb), and for a
// server still stopping (pg_ctl's own default wait).
constexpr int kStartWaitMs = 120000;
constexpr int kStopWaitMs = 60000;
constexpr int kPollMs = 50;
// A stopping server refuses sessions until its last moment; one silent this long is none.
constexpr int kSilentMs = 3000;
// A smart stop (a shutdown's TERM) waits for every session to end, and an open program's never
// does: stopping this long, it is held by them, not stopping.
constexpr int kHeldMs = 5000;

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// The system account that owns the cluster when the suite runs as root.
bool postgresAccount(uid_t* uid, gid_t* gid) {
    // getpwnam returns a pointer into storage that the next lookup may overwrite, so both ids are
    // copied out at once.
    const passwd* pw = ::getpwnam("postgres");
    if (!pw) return false;
    *uid = pw->pw_uid;
    *gid = pw->pw_gid;
    return true;
}

// Changes the owner of this one path, not of what lies inside it. That is enough for initCluster,
// which hands over the work folder while it is still empty.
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

// A cluster outside the user's home (root's, or one the environment names) serves every home of
// the account, so its credentials are kept beside it rather than in one home.
bool clusterIsMachineWide() {
    return runningAsRoot() || qEnvironmentVariableIsSet("CORVANE_CLUSTER_DIR");
}

QString homeCredentialsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/corvane/server.ini");
}

// The account the server runs under.
QString serverAccount() {
    if (runningAsRoot()) return QStringLiteral("postgres");
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}

// The folder is there but the server's account may not use it (a chmod, a copy made as another
// login): nothing in it may be judged missing, set aside or made again.
bool closedToServer(const QString& dir) {
    const QByteArray path = QFile::encodeName(dir);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!runningAsRoot()) return ::access(path.constData(), R_OK | W_OK | X_OK) != 0;
    // root sees in: a folder holding no cluster yet is made the server's at its making.
    if (!QFileInfo::exists(dir + QStringLiteral("/PG_VERSION"))) return false;
    uid_t uid;
    gid_t gid;
    return postgresAccount(&uid, &gid) && (st.st_uid != uid || (st.st_mode & S_IRWXU) != S_IRWXU);
}

// What the server wrote to its log from `from` on, as much as a cause needs.
QString logSince(const QString& log, qint64 from) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return {};
    if (file.size() < from) from = 0;
    file.seek(std::max(from, file.size() - 65536));
    return QString::fromLocal8Bit(file.readAll());
}

} // namespace

// A double quote inside the name is doubled, as SQL asks: a"b becomes "a""b". Quoting also keeps
// the case of the name, which PostgreSQL would otherwise fold to lower case.
QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// bounded(36) yields 0 to 35, so the array's closing zero byte at index 36 is never picked. The
// characters come from the system's random source; 24 of them, as initCluster asks for, give about
// 124 bits. Letters and digits alone need no escaping in connection strings.
QString generatePassword(int length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(kAlphabet[rng->bounded(36)]);
    return out;
}

namespace {
// The locks this thread holds, by file: a start inside a caller's own takes none again.
thread_local QSet<QString> t_heldStartLocks;
} // namespace

StartLock::StartLock(const QString& clusterDir)
    : m_dir(clusterDir)
    , m_path(clusterDir + QStringLiteral(".lock")) {}

StartLock::~StartLock() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_held) t_heldStartLocks.remove(m_path);
}

bool StartLock::take(QString* error) {
    if (m_held || t_heldStartLocks.contains(m_path)) return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray name = QFile::encodeName(m_path);
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Another home's, or root's: a lock needs no right to write.
    if (m_fd < 0) m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    // No right beside the folder at all: the start goes on unguarded, as it did before.
    if (m_fd < 0) return true;
    const QDeadlineTimer deadline(kStartWaitMs);
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return true;
        if (deadline.hasExpired()) {
            setError(error, QStringLiteral("Another program has been starting the local server in %1 for %2 "
                                           "seconds and has not ended. Try again once it has.")
                                .arg(m_dir)
                                .arg(kStartWaitMs / 1000));
            return false;
        }
        QThread::msleep(kPollMs);
    }
    m_held = true;
    t_heldStartLocks.insert(m_path);
    return true;
}

// The home file is passed as the former credentials file only when the cluster is machine-wide and
// the environment names no credentials file; otherwise the empty string turns adoption off.
LocalServer::LocalServer()
    : LocalServer(Options{defaultClusterDir(), defaultCredentialsFile(), false,
                          clusterIsMachineWide() && !qEnvironmentVariableIsSet("CORVANE_CLUSTER_CREDENTIALS")
                              ? homeCredentialsFile()
                              : QString()}) {}

LocalServer::LocalServer(Options options)
    : m_options(std::move(options)) {
    // A failure is not reported here, because before the first start there is normally no file.
    // The administrator's name then stays empty, which makes ensureRunning try again and give the
    // reason.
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
    // The file lies beside the cluster folder, not in it: /var/lib/corvane/cluster gives
    // /var/lib/corvane/server.ini. It can therefore be written before the finished cluster is
    // moved into place.
    if (clusterIsMachineWide())
        return QFileInfo(defaultClusterDir()).absolutePath() + QStringLiteral("/server.ini");
    return homeCredentialsFile();
}

QString LocalServer::instanceName() {
    return QSysInfo::machineHostName().toUpper() + QStringLiteral("\\CORVANE");
}

// A folder named by CORVANE_PG_BINDIR wins and is used without looking for the tool in it.
// Otherwise the newest installed version that has this tool is taken, and the search path comes
// last; the result is empty when the tool is not found there either.
QString LocalServer::pgBinary(const QString& tool) {
    QString dir = qEnvironmentVariable("CORVANE_PG_BINDIR");
    if (dir.isEmpty()) {
        QDir versions(QStringLiteral("/usr/lib/postgresql"));
        QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Versions are compared as numbers, so 16 comes before 9, which text order would reverse.
        // A name that is no whole number, such as 9.6, counts as 0 and goes last.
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

// The members change only after a successful read, so a failed reload keeps the login already in
// use.
bool LocalServer::loadCredentials(QString* error) {
    Login admin;
    if (!readLocalAdministrator(m_options.credentialsFile, &admin, error)) return false;
    m_adminUser = admin.user;
    m_adminPassword = admin.password;
    return true;
}

int LocalServer::port() const {
    // Zero for loopbackPort means no TCP at all. The port then only forms part of the socket's
    // file name, so clusters in different folders can share 5432 without a clash.
    return m_options.loopbackPort ? m_options.loopbackPort : kPort;
}

// The cluster folder serves as the host: libpq takes a host that begins with a slash as the folder
// of a Unix socket, and initCluster configures the server to put its socket there.
Endpoint LocalServer::endpoint() const {
    return Endpoint{m_options.clusterDir, port(), true};
}
QString LocalServer::adminUser() const {
    return m_adminUser;
}
QString LocalServer::adminPassword() const {
    return m_adminPassword;
}

// Quotes a value for a libpq connection string. Backslashes must be doubled first, or those added
// before the quotes would be doubled too: a'b\c becomes 'a\'b\\c'.
static QString connValue(const QString& v) {
    QString q = v;
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Only the local file is replaced, so that an instance made with its own options keeps its logins'
// passwords in its own settings file instead of the default one.
bool LocalServer::suitePasswords(QMap<QString, QString>* passwords, QStringList* generated,
                                 QString* error) const {
    Credentials::Files files;
    files.local = m_options.credentialsFile;
    return Credentials(files).ensureLocalPasswords(passwords, generated, error);
}

QString connectionInfo(const Endpoint& endpoint, const QString& database, const QString& user,
                       const QString& password) {
    // The last three values go in with a single arg call, so a password that happens to contain %4
    // is not taken for a placeholder.
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 connect_timeout=15")
        .arg(connValue(endpoint.host))
        .arg(endpoint.port)
        .arg(connValue(database), connValue(user), connValue(password));
}

// Binding to port 0 lets the system choose a free port, which getsockname then reads back. The
// socket is closed before returning so that a server can bind the port itself. Failure gives 0,
// which as loopbackPort means socket only.
int freeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

QString LocalServer::adminConnInfo(const QString& database) const {
    return connectionInfo(endpoint(), database, m_adminUser, m_adminPassword);
}

// The first entry of the command is the program, so the list must not be empty. PostgreSQL's
// initdb and pg_ctl refuse to run as root, hence the runuser prefix; its "--" keeps the tool's own
// options from being read as runuser's. No shell is involved, so paths with spaces need no
// quoting.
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
    // The postgres account may have no access to the folder the caller was started in, so the tool
    // gets one that is open to every account.
    p.setWorkingDirectory(QDir::tempPath());
    p.start(program, args);
    // A program that could not be started also ends up here, since waitForFinished then returns
    // false. After a timeout the process is killed when p is destroyed.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        setError(error, QStringLiteral("%1 failed: %2")
                            .arg(QFileInfo(command.first()).fileName(),
                                 QString::fromLocal8Bit(p.readAll()).trimmed()));
        return false;
    }
    return true;
}

QByteArray LocalServer::pingInfo() const {
    return QStringLiteral("host=%1 port=%2").arg(connValue(m_options.clusterDir)).arg(port()).toUtf8();
}

bool LocalServer::isRunning() const {
    QFile pid(m_options.clusterDir + QStringLiteral("/postmaster.pid"));
    if (!pid.exists()) return false;
    // A reachable socket is the only proof; a stale pid file after a crash is not.
    const QByteArray info = pingInfo();
    return PQping(info.constData()) == PQPING_OK;
}

LocalServer::Postmaster LocalServer::postmaster() const {
    QFile pid(m_options.clusterDir + QStringLiteral("/postmaster.pid"));
    if (!pid.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = pid.readAll().split('\n');
    const pid_t process = static_cast<pid_t>(lines.value(0).trimmed().toLongLong());
    // Another account's process answers EPERM: alive all the same.
    if (process <= 0 || (::kill(process, 0) != 0 && errno != EPERM)) return {};
    // The state the server keeps on the file's eighth line.
    return {process, lines.value(7).trimmed() == "stopping"};
}

namespace {

// The sessions of users still open under a postmaster: its children whose title names a client's
// place ("[local]", or an address with its port); the server's own workers name none.
int clientSessions(pid_t postmaster) {
    static const QRegularExpression client(QStringLiteral("\\[local\\]|\\(\\d+\\)"));
    int sessions = 0;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& process : processes) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold spaces, so the fields after it count.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() < 2 || after.at(1).toLongLong() != postmaster) continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(process));
        if (cmdline.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(cmdline.readAll()).contains(client))
            ++sessions;
    }
    return sessions;
}

} // namespace

bool LocalServer::serverInUse() const {
    return postmaster().process > 0 || isRunning();
}

bool LocalServer::waitWhileStopping(QString* error) {
    // A server stopping keeps its pid file until its last process ends, refusing sessions
    // meanwhile: a start then is refused ("another server might be running"). One starting
    // answers once it is up. A live process that does not listen at all is no server coming
    // or going: the checks after this one tell what it is.
    const QByteArray info = pingInfo();
    QDeadlineTimer deadline(kStopWaitMs);
    QDeadlineTimer silent(kSilentMs);
    const QDeadlineTimer held(kHeldMs);
    bool hurried = false;
    // The pid file read once a poll: its process and its state.
    for (Postmaster now = postmaster(); now.process > 0; now = postmaster()) {
        const pid_t process = now.process;
        const PGPing ping = PQping(info.constData());
        if (ping == PQPING_OK) return true;
        if (ping != PQPING_NO_RESPONSE) silent.setRemainingTime(kSilentMs);
        if (silent.hasExpired()) return true;
        // Held by sessions: they are ended as corvane-server stop ends them (their open work
        // rolled back), and the server really stops.
        if (!hurried && held.hasExpired() && now.stopping && clientSessions(process) > 0 &&
            ::kill(process, SIGINT) == 0) {
            hurried = true;
            deadline.setRemainingTime(kStopWaitMs);
            const QString notice =
                QStringLiteral("The private database server %1 (%2) was stopping but waited for sessions "
                               "still open on it; they were ended, as corvane-server stop ends them, so "
                               "that it could start again. A program that held one opens it again at its "
                               "next action.")
                    .arg(instanceName(), m_options.clusterDir);
            m_notices << notice;
            qWarning("%s", qPrintable(notice));
        }
        if (deadline.hasExpired()) {
            setError(error, QStringLiteral("The local server in %1 (process %2) is still stopping after %3 "
                                           "seconds. Try again once it has stopped.")
                                .arg(m_options.clusterDir)
                                .arg(process)
                                .arg(kStopWaitMs / 1000));
            return false;
        }
        QThread::msleep(kPollMs);
    }
    return true;
}

// Copies the whole former file, not just the administrator read from it, so the suite logins'
// passwords come along. The former file is left where it is.
bool LocalServer::adoptFormerCredentials() {
    const QString former = m_options.formerCredentialsFile;
    Login admin;
    if (former.isEmpty() || former == m_options.credentialsFile || !readLocalAdministrator(former, &admin))
        return false;
    QFile file(former);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QString why;
    if (!QDir().mkpath(QFileInfo(m_options.credentialsFile).absolutePath()) ||
        !writeSecretFile(m_options.credentialsFile, file.readAll(), &why))
        return false;
    return loadCredentials();
}

bool LocalServer::initCluster(QString* error) {
    const QString dir = m_options.clusterDir;
    // Made beside its place and renamed into it when complete, so that a failure or a crash
    // on the way never leaves a cluster without its configuration. Its credentials come
    // after: a crash between the two leaves a cluster without them, which the next start
    // sets aside, never credentials without their cluster, which it would refuse.
    const QString work = dir + QStringLiteral(".new");
    const QString pwfile = work + QStringLiteral(".pw");
    QDir(work).removeRecursively(); // an interrupted start's, never used
    QFile::remove(pwfile);
    if (!QDir().mkpath(QFileInfo(dir).absolutePath()) || !QDir().mkdir(work)) {
        setError(error, QStringLiteral("Cannot create %1.").arg(work));
        return false;
    }
    auto fail = [&](const QString& text) {
        setError(error, text);
        QFile::remove(pwfile);
        QDir(work).removeRecursively();
        return false;
    };
    if (!QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return fail(QStringLiteral("Cannot close %1 to others.").arg(work));
    QString why;
    if (runningAsRoot() && !chownTo(work, &why)) return fail(why);

    const Login admin{QString::fromLatin1(kAdmin), generatePassword(24)};
    // initdb reads the password from a file so that it never shows on a command line.
    if (!createSecretFile(pwfile, admin.password.toUtf8() + '\n', &why)) return fail(why);
    if (runningAsRoot() && !chownTo(pwfile, &why)) return fail(why);
    QStringList cmd{pgBinary(QStringLiteral("initdb")),
                    QStringLiteral("-D"),
                    work,
                    QStringLiteral("-U"),
                    admin.user,
                    QStringLiteral("--pwfile=") + pwfile,
                    QStringLiteral("--auth-local=scram-sha-256"),
                    QStringLiteral("--auth-host=scram-sha-256"),
                    QStringLiteral("-E"),
                    QStringLiteral("UTF8"),
                    QStringLiteral("--locale=C.UTF-8")};
    if (m_options.throwaway) cmd << QStringLiteral("--no-sync");
    const QString setUpLog = dir + QStringLiteral(".setup.log");
    const QString initdb = cmd.first();
    if (initdb.isEmpty() || !QFileInfo(initdb).isExecutable())
        return fail(setUpFailureText(SetUpFailure::ProgramsMissing));
    const bool made = runTool(cmd, &why);
    QFile::remove(pwfile);
    if (!made) {
        // The program's own words are the technician's, kept beside the folder.
        const SetUpFailure cause = why.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive)
                                       ? SetUpFailure::DiskFull
                                       : SetUpFailure::Other;
        if (cause == SetUpFailure::Other) {
            QFile file(setUpLog);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(why.toLocal8Bit() + '\n');
        }
        return fail(setUpFailureText(cause));
    }
    QFile::remove(setUpLog);

    // TCP logins are password logins: initdb's host lines ask for scram.
    QByteArray conf = m_options.loopbackPort
                          ? "\n# Corvane: reachable through its socket and on 127.0.0.1.\n"
                            "listen_addresses = '127.0.0.1'\n"
                          : "\n# Corvane: a private instance, reachable through its socket only.\n"
                            "listen_addresses = ''\n";
    conf += "unix_socket_directories = '" + QFile::encodeName(dir) +
            "'\nport = " + QByteArray::number(port()) + "\nmax_connections = 200\n";
    if (m_options.throwaway)
        conf += "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\nshared_buffers = 128MB\n";
    if (!appendToFile(work + QStringLiteral("/postgresql.conf"), conf, &why))
        return fail(QStringLiteral("Cannot configure %1: %2").arg(dir, why));

    const QString credentials = m_options.credentialsFile;
    if (!QDir().mkpath(QFileInfo(credentials).absolutePath()))
        return fail(QStringLiteral("Cannot write %1.").arg(credentials));
    if (!QDir().rename(work, dir)) return fail(QStringLiteral("Cannot move %1 to %2.").arg(work, dir));
    // Created, never written over: credentials kept there are another cluster's.
    if (!createSecretFile(credentials, localSettingsText(admin), &why)) {
        QDir(dir).removeRecursively();
        return fail(why.isEmpty() ? QStringLiteral("Cannot write %1.").arg(credentials) : why);
    }
    m_adminUser = admin.user;
    m_adminPassword = admin.password;
    return true;
}

// Moves the folder and deletes nothing, so any data in it can still be recovered. On success its
// old place is free for initCluster.
bool LocalServer::setAside(const QString& why, QString* error) {
    const QString dir = m_options.clusterDir;
    const QString stamp = dir + QStringLiteral(".halfmade-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stamp;
    // Two moves within one second would get the same stamp, so -2, -3 and so on are added until
    // the name is unused.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stamp + QLatin1Char('-') + QString::number(n);
    if (!QDir().rename(dir, aside)) {
        setError(error, QStringLiteral("The local server's folder %1 is half-made (%2) and cannot be moved "
                                       "aside.")
                            .arg(dir, why));
        return false;
    }
    const QString notice =
        QStringLiteral("The local server's folder %1 was half-made by an earlier start (%2); "
                       "it was moved to %3 and a new one is made.")
            .arg(dir, why, aside);
    m_notices << notice;
    qWarning("%s", qPrintable(notice));
    return true;
}

bool LocalServer::start(QString* error) {
    const QString log = m_options.clusterDir + QStringLiteral("/server.log");
    const QString pgCtl = pgBinary(QStringLiteral("pg_ctl"));
    if (pgCtl.isEmpty() || !QFileInfo(pgCtl).isExecutable()) {
        setError(error, startFailureText(StartFailure::ProgramsMissing));
        return false;
    }
    const qint64 logBefore = QFileInfo(log).size();
    QString said;
    m_startedIt =
        runTool({pgCtl, QStringLiteral("-D"), m_options.clusterDir, QStringLiteral("-l"), log,
                 QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("start")},
                &said);
    if (!m_startedIt)
        setError(error,
                 startFailureText(startFailureOf(said + QLatin1Char('\n') + logSince(log, logBefore))));
    return m_startedIt;
}

LocalServer::StartFailure LocalServer::startFailureOf(const QString& said) {
    const auto has = [&](const char* text) {
        return said.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    // The server's own refusals, not pg_ctl's "might be running", which a crash's stale pid file
    // gives too: its pid file held by a server of this folder still there (stopping, or hung).
    if (has("postmaster.pid\" already exists")) return StartFailure::ServerStillThere;
    // Its socket's lock file held, or its port taken.
    if (has(".lock\" already exists") || has("could not bind") || has("address already in use") ||
        has("could not create any TCP/IP sockets") || has("could not create Unix-domain socket"))
        return StartFailure::InUse;
    if (has("permission denied") || has("has wrong ownership") || has("has invalid permissions"))
        return StartFailure::FolderClosed;
    if (has("did not start in time")) return StartFailure::TimedOut;
    return StartFailure::Other;
}

QString LocalServer::startFailureText(StartFailure cause) const {
    const QString dir = m_options.clusterDir;
    const QString log = dir + QStringLiteral("/server.log");
    const QString lead =
        QStringLiteral("The private database server %1 could not be started").arg(instanceName());
    switch (cause) {
    case StartFailure::FolderClosed:
        return lead +
               QStringLiteral(": its folder %1 may not be read or written by the account %2 that runs the "
                              "server. Ask the technician to give the folder back to %2 (owner, read and "
                              "write), then try again.")
                   .arg(dir, serverAccount());
    case StartFailure::InUse:
        return lead + QStringLiteral(": another program holds the place it listens on (its socket in %1%2). "
                                     "Close that program or restart the computer, then try again; the "
                                     "server's log, %3, names what holds it.")
                          .arg(dir,
                               m_options.loopbackPort
                                   ? QStringLiteral(", or port %1 on 127.0.0.1").arg(m_options.loopbackPort)
                                   : QString(),
                               log);
    case StartFailure::ServerStillThere:
        return lead + QStringLiteral(": a server of its folder %1 is still running or stopping and does not "
                                     "answer. Wait a minute, then try again; if it stays so, restart the "
                                     "computer. The server's log, %2, tells the technician more.")
                          .arg(dir, log);
    case StartFailure::TimedOut:
        return lead +
               QStringLiteral(": it was not ready within 30 seconds (after a power cut it may still be "
                              "recovering). Try again in a minute; if it stays so, the server's log, %1, "
                              "tells the technician why.")
                   .arg(log);
    case StartFailure::ProgramsMissing:
        return lead +
               QStringLiteral(": the PostgreSQL server programs are not installed on this computer (no "
                              "pg_ctl %1). Ask the technician to install them, then try again.")
                   .arg(programsPlace());
    case StartFailure::Other:
        break;
    }
    return lead +
           QStringLiteral(" from its folder %1. Ask the technician to look in the server's log, %2, for "
                          "why; try again once it is mended.")
               .arg(dir, log);
}

QString LocalServer::programsPlace() {
    return qEnvironmentVariableIsSet("CORVANE_PG_BINDIR")
               ? QStringLiteral("in ") + qEnvironmentVariable("CORVANE_PG_BINDIR")
               : QStringLiteral("under /usr/lib/postgresql nor on the PATH");
}

bool LocalServer::folderGone() const {
    return !QFileInfo::exists(m_options.clusterDir + QStringLiteral("/PG_VERSION")) &&
           QFileInfo::exists(m_options.credentialsFile);
}

QString LocalServer::folderGoneText() const {
    return QStringLiteral("The folder of this computer's private database server %1, %2, is gone: it was "
                          "moved, emptied or deleted. No new server was made in its place, so that the "
                          "incident's databases come back with the folder and the passwords kept in %3 stay "
                          "theirs. Put the folder back, then try again. If it is lost for good, move %3 "
                          "aside: the next start makes a new, empty server.")
        .arg(instanceName(), m_options.clusterDir, m_options.credentialsFile);
}

bool LocalServer::ensureRunning(QString* error) {
    m_startedIt = false;
    StartLock lock(m_options.clusterDir);
    if (!lock.take(error)) return false;
    return ensureRunningLocked(error);
}

bool LocalServer::ensureRunningLocked(QString* error) {
    const QString dir = m_options.clusterDir;
    if (closedToServer(dir)) {
        setError(error, startFailureText(StartFailure::FolderClosed));
        return false;
    }
    if (!waitWhileStopping(error)) return false;
    // Credentials kept are those of the incident's databases, which went with the folder: a
    // new cluster in its place would hold none of them and give every program a login it
    // never had. The folder may come back; until then nothing is made.
    if (folderGone()) {
        setError(error, folderGoneText());
        return false;
    }
    if (QFileInfo::exists(dir)) {
        QString why;
        if (!QFileInfo::exists(dir + QStringLiteral("/PG_VERSION"))) {
            // An empty folder holds nothing to keep.
            if (!QDir().rmdir(dir) && !setAside(QStringLiteral("it holds no cluster"), error)) return false;
        } else if (m_adminUser.isEmpty() && !loadCredentials(&why)) {
            // Credentials that exist but may not be used are the user's to mend, not a half-made cluster.
            if (QFileInfo::exists(m_options.credentialsFile)) {
                setError(error, why);
                return false;
            }
            // An older install kept a machine-wide cluster's credentials in one home.
            if (adoptFormerCredentials()) {
                if (isRunning()) return true;
                return start(error);
            }
            // Running, it is another login's cluster, not a half-made one: taking it would
            // cut that login's programs off from their databases.
            if (serverInUse()) {
                setError(error,
                         QStringLiteral("The local server in %1 belongs to another login: it is running, "
                                        "and this login holds no credentials for it (%2).")
                             .arg(dir, m_options.credentialsFile));
                return false;
            }
            if (!setAside(QStringLiteral("its credentials were never recorded"), error)) return false;
        }
    }
    if (!QFileInfo::exists(dir) && !initCluster(error)) return false;
    if (isRunning()) return true;
    return start(error);
}

QString LocalServer::startedText() const {
    return QStringLiteral("Started the private database server %1 (%2); corvane-server stop ends it.")
        .arg(instanceName(), m_options.clusterDir);
}

bool LocalServer::stop(QString* error, StopMode mode) {
    const QString dir = m_options.clusterDir;
    const auto failed = [&](const QString& text) {
        setError(error, text);
        return false;
    };
    // Closed to the server's account, its pid file cannot be read: nothing may be judged stopped.
    if (closedToServer(dir)) return failed(stopFailureText(StopFailure::FolderClosed));
    if (!QFileInfo::exists(dir + QStringLiteral("/postmaster.pid"))) return true;
    // A crash's pid file names no live server; the next start clears it.
    if (postmaster().process == 0 && !isRunning()) return true;
    QString said;
    // Longer than pg_ctl's own minute, so that its word on a server that does not stop arrives.
    if (runTool({pgBinary(QStringLiteral("pg_ctl")), QStringLiteral("-D"), dir, QStringLiteral("-w"),
                 QStringLiteral("-m"),
                 mode == StopMode::Immediate ? QStringLiteral("immediate") : QStringLiteral("fast"),
                 QStringLiteral("stop")},
                &said, 90000))
        return true;
    if (said.contains(QLatin1String("permission denied"), Qt::CaseInsensitive))
        return failed(stopFailureText(StopFailure::FolderClosed));
    if (said.contains(QLatin1String("does not shut down"), Qt::CaseInsensitive))
        return failed(stopFailureText(StopFailure::TimedOut));
    return failed(stopFailureText(StopFailure::Other));
}

QString LocalServer::stopFailureText(StopFailure cause) const {
    const QString dir = m_options.clusterDir;
    const QString log = dir + QStringLiteral("/server.log");
    const QString lead =
        QStringLiteral("The private database server %1 (%2) could not be stopped").arg(instanceName(), dir);
    switch (cause) {
    case StopFailure::FolderClosed:
        return lead +
               QStringLiteral(": its folder may not be read or written by the account %1 that runs the "
                              "server, so it cannot be told to stop. Ask the technician to give the "
                              "folder back to %1 (owner, read and write), then stop it again.")
                   .arg(serverAccount());
    case StopFailure::TimedOut:
        return lead +
               QStringLiteral(": it did not stop within a minute. Try again; if it stays so, the server's "
                              "log, %1, tells the technician why. The programs on it keep their "
                              "connection until it stops.")
                   .arg(log);
    case StopFailure::Other:
        break;
    }
    return lead +
           QStringLiteral(". Ask the technician to look in the server's log, %1, for why; the programs "
                          "on it keep their connection until it stops.")
               .arg(log);
}

QString LocalServer::setUpFailureText(SetUpFailure cause) const {
    const QString lead = QStringLiteral("The private database server %1 could not be made in its folder %2")
                             .arg(instanceName(), m_options.clusterDir);
    switch (cause) {
    case SetUpFailure::ProgramsMissing:
        return lead +
               QStringLiteral(": the PostgreSQL server programs are not installed on this computer (no "
                              "initdb %1). Ask the technician to install them, then try again.")
                   .arg(programsPlace());
    case SetUpFailure::DiskFull:
        return lead +
               QStringLiteral(": its disk is full. Free room on it, then try again; nothing was made.");
    case SetUpFailure::Other:
        break;
    }
    return lead +
           QStringLiteral(". Ask the technician to read why in %1; try again once it is mended. Nothing "
                          "was made.")
               .arg(m_options.clusterDir + QStringLiteral(".setup.log"));
}

// If the server cannot be stopped, both the folder and the credentials stay, so that it remains
// usable.
bool LocalServer::destroy(QString* error) {
    if (!stop(error)) return false;
    QDir(m_options.clusterDir).removeRecursively();
    QFile::remove(m_options.credentialsFile);
    return true;
}

// Opens a connection for this one call, so session settings do not carry over to the next. The SQL
// is sent as it stands: names put into it must already have gone through quoteIdentifier. Several
// statements in one string run as one transaction unless they contain their own transaction
// commands.
bool AdminServer::execute(const QString& database, const QString& sql, QString* error) const {
    PGconn* conn = PQconnectdb(adminConnInfo(database).toUtf8().constData());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (!ok) {
        setError(error, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    } else {
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        const auto status = PQresultStatus(res);
        // Rows that come back are discarded, and an empty string counts as success.
        ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
        if (!ok) setError(error, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        PQclear(res);
    }
    // Needed after a failed connection too, since PQconnectdb hands out an object in that case as
    // well. The error text belongs to it, which is why it is copied earlier.
    PQfinish(conn);
    return ok;
}

// The comparison is exact, including case. A failed connection also gives false, with the reason
// in error, so callers that must tell it from a missing database have to look there.
bool AdminServer::databaseExists(const QString& name, QString* error) const {
    PGconn* conn = PQconnectdb(adminConnInfo().toUtf8().constData());
    bool exists = false;
    if (PQstatus(conn) != CONNECTION_OK) {
        setError(error, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    } else {
        // Kept in a variable because values only points at these bytes, which must live until the
        // query has been sent. Passed as a parameter, the name needs no quoting.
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
