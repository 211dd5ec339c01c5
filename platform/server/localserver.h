#pragma once
// The suite's private database server: a PostgreSQL cluster in the user's data
// folder, reachable only through a Unix socket, started on first use.

#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace server {

// Where a server is reached and who administers it.
struct Endpoint {
    QString host; // socket directory or host name
    int port = 5432;
    bool local = false;
};

// A server the suite administers as its administrator: the private local server, or a server
// of the catalogue (networkserver.h). The suite's logins, rights and databases are made through
// this one face on either.
class AdminServer {
public:
    virtual ~AdminServer() = default;
    virtual Endpoint endpoint() const = 0;
    // libpq connection info for the administrator on the given database.
    virtual QString adminConnInfo(const QString& database = QStringLiteral("postgres")) const = 0;
    // The passwords of the suite's logins on this server (login -> password), generating and
    // keeping those missing; `generated` receives the logins whose password is new.
    virtual bool suitePasswords(QMap<QString, QString>* passwords, QStringList* generated,
                                QString* error = nullptr) const = 0;

    bool databaseExists(const QString& name, QString* error = nullptr) const;
    // Runs SQL text as the administrator on one database.
    bool execute(const QString& database, const QString& sql, QString* error = nullptr) const;
};

class LocalServer : public AdminServer {
public:
    struct Options {
        QString clusterDir;      // the data directory
        QString credentialsFile; // administrator's login, readable by the owner only
        bool throwaway = false;  // test cluster: no durability, fast start
        // Where an older install kept the credentials of a machine-wide cluster (one home);
        // taken over when credentialsFile is missing.
        QString formerCredentialsFile;
        // Not 0: the server also listens on 127.0.0.1 at this port, password logins only, as a
        // network server does (set when the cluster is made).
        int loopbackPort = 0;
    };

    LocalServer();
    explicit LocalServer(Options options);

    static QString defaultClusterDir();
    // In the user's settings folder; beside the cluster when the cluster is machine-wide (run
    // as root, or named by CORVANE_CLUSTER_DIR), so that every home of the account shares it.
    static QString defaultCredentialsFile();
    // The name the programs use for the local instance: "<COMPUTER>\CORVANE".
    static QString instanceName();

    // Creates the cluster when missing and starts it when down. A cluster is made in a
    // folder beside its place and moved there only once configured; a half-made folder an
    // older start left is set aside (see notices()). A cluster whose server runs is never set
    // aside: without its credentials it is refused. A folder gone while its credentials are
    // kept is refused too, and nothing is made in its place: the credentials are those of the
    // incident's databases, and the folder may come back.
    // One start at a time, every program and tool alike: a second waits for the first and
    // finds the server running; a start also waits for a server still stopping, and ends the
    // sessions that hold one stopped smartly (a shutdown's), which would keep it for good.
    bool ensureRunning(QString* error = nullptr);
    // What ensureRunning did that the user should know of (a folder set aside).
    const QStringList& notices() const { return m_notices; }
    // Whether the last ensureRunning started the server itself (not found running, nor
    // started meanwhile by another program).
    bool startedIt() const { return m_startedIt; }
    // The cluster's folder is gone (moved, emptied or deleted) while its credentials are kept:
    // ensureRunning refuses until it is back.
    bool folderGone() const;
    // What is said of it then: the folder, the passwords file kept, and what to do.
    QString folderGoneText() const;
    bool isRunning() const;
    // Why a start failed, as the user is told it: each names the folder and what to do.
    enum class StartFailure { FolderClosed, InUse, ServerStillThere, TimedOut, ProgramsMissing, Other };
    QString startFailureText(StartFailure cause) const;
    // The cause read from what the start and the server's log said.
    static StartFailure startFailureOf(const QString& said);
    // Why a first set-up or a stop failed, in words: the folder and what to do.
    enum class SetUpFailure { ProgramsMissing, DiskFull, Other };
    QString setUpFailureText(SetUpFailure cause) const;
    enum class StopFailure { FolderClosed, TimedOut, Other };
    QString stopFailureText(StopFailure cause) const;
    // What the terminal is told when a start of this server came from a tool or a program.
    QString startedText() const;
    // Fast: the sessions are rolled back and the cluster checkpoints. Immediate: every session
    // is cut without a checkpoint, as a power cut leaves it; the next start recovers.
    enum class StopMode { Fast, Immediate };
    bool stop(QString* error = nullptr, StopMode mode = StopMode::Fast);
    // Stops the cluster and removes its files (test clusters).
    bool destroy(QString* error = nullptr);

    Endpoint endpoint() const override;
    QString adminUser() const;
    QString adminPassword() const;
    QString adminConnInfo(const QString& database = QStringLiteral("postgres")) const override;
    // Kept in the credentials file beside the administrator's.
    bool suitePasswords(QMap<QString, QString>* passwords, QStringList* generated,
                        QString* error = nullptr) const override;

    const Options& options() const { return m_options; }
    static QString pgBinary(const QString& tool);

private:
    bool initCluster(QString* error);
    // Where the server programs were looked for, as a message says it.
    static QString programsPlace();
    bool start(QString* error);
    bool runTool(const QStringList& command, QString* error, int timeoutMs = 60000) const;
    bool loadCredentials(QString* error = nullptr);
    bool setAside(const QString& why, QString* error);
    bool ensureRunningLocked(QString* error);
    bool waitWhileStopping(QString* error);
    // The server's process as its pid file names it (0: none alive), and whether the file's
    // state says it is stopping.
    struct Postmaster {
        pid_t process = 0;
        bool stopping = false;
    };
    Postmaster postmaster() const;
    bool serverInUse() const;
    int port() const;
    // The connection text a ping of the server's socket takes.
    QByteArray pingInfo() const;
    bool adoptFormerCredentials();
    Options m_options;
    QStringList m_notices;
    bool m_startedIt = false;
    QString m_adminUser;
    QString m_adminPassword;
};

// One start of a cluster at a time, whichever program or tool makes it; the system lets it go
// when its process ends, however it ends. ensureRunning holds it over its own start; a caller
// that sets the cluster up once started (the tool's first database) holds it over both, so
// that a second caller finds it all done.
class StartLock {
public:
    explicit StartLock(const QString& clusterDir);
    ~StartLock();
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;
    // Waits for another holder; false, with the reason, when it still holds it at the deadline.
    bool take(QString* error = nullptr);

private:
    QString m_dir;
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
};

// Quotes an identifier for PostgreSQL text (names cannot be bound as parameters).
QString quoteIdentifier(const QString& name);
// libpq connection info: host or socket folder, port, database, user and password, quoted.
QString connectionInfo(const Endpoint& endpoint, const QString& database, const QString& user,
                       const QString& password);
// A TCP port on 127.0.0.1 that nothing listens on now; 0 when none could be had.
int freeLoopbackPort();
// Generates a password of upper-case letters and digits.
QString generatePassword(int length = 10);

} // namespace server
