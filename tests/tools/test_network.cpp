// A network server set up as the README tells a technician: a PostgreSQL server of its own on
// 127.0.0.1 (password logins over TCP), named in the catalogue, prepared by corvane-server with
// no SQL typed, then used by the programs' own connection routine as each of the suite's logins.

#include "corvane/logins.h"
#include "corvane/security.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"
#include "platform/server/networkserver.h"
#include "tests/support/dialogscript.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString kServer = QStringLiteral("FIRECAMP\\CORVANE");
const QString kAdminRole = QStringLiteral("fireadmin");
const QByteArray kAdminPassword = "Ridge-Top 7";

struct Outcome {
    int exitCode = -1;
    QString output;
};

Outcome run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted()) return {-1, program + QStringLiteral(" did not start")};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

Outcome tool(const QStringList& arguments, const QByteArray& input = {}) {
    return run(qEnvironmentVariable("CORVANE_SERVER_TOOL"), arguments, input);
}

// The server machine's PostgreSQL: its own cluster, listening on 127.0.0.1 only, password
// logins for TCP, and an administrator role that is not one of the suite's.
class NetworkCluster {
public:
    NetworkCluster()
        : m_dir(QStringLiteral("/tmp/cvn-XXXXXX"))
        , m_port(server::freeLoopbackPort()) {
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ExeGroup | QFile::ExeOther);
        const QString data = m_dir.filePath(QStringLiteral("data"));
        const QString pwfile = m_dir.filePath(QStringLiteral("pw"));
        QDir().mkdir(data);
        QFile pw(pwfile);
        if (!pw.open(QIODevice::WriteOnly) || pw.write(kAdminPassword + '\n') < 0) {
            m_error = QStringLiteral("cannot write ") + pwfile;
            return;
        }
        pw.close();
        handOver(data);
        handOver(pwfile);
        Outcome r = asServer({server::LocalServer::pgBinary(QStringLiteral("initdb")), QStringLiteral("-D"),
                              data, QStringLiteral("-U"), kAdminRole, QStringLiteral("--pwfile=") + pwfile,
                              QStringLiteral("--auth-local=scram-sha-256"),
                              QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"),
                              QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                              QStringLiteral("--no-sync")});
        if (r.exitCode != 0) {
            m_error = r.output;
            return;
        }
        QFile conf(data + QStringLiteral("/postgresql.conf"));
        if (!conf.open(QIODevice::Append)) {
            m_error = QStringLiteral("cannot configure the cluster");
            return;
        }
        conf.write(
            QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\nunix_socket_directories = '%2'\n"
                           "fsync = off\n")
                .arg(m_port)
                .arg(data)
                .toUtf8());
        conf.close();
        r = asServer({server::LocalServer::pgBinary(QStringLiteral("pg_ctl")), QStringLiteral("-D"), data,
                      QStringLiteral("-l"), data + QStringLiteral("/log"), QStringLiteral("-w"),
                      QStringLiteral("start")});
        m_started = r.exitCode == 0;
        if (!m_started) {
            QFile log(data + QStringLiteral("/log"));
            m_error =
                r.output + (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
        }
    }
    ~NetworkCluster() {
        if (m_started)
            asServer({server::LocalServer::pgBinary(QStringLiteral("pg_ctl")), QStringLiteral("-D"),
                      m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                      QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    }
    NetworkCluster(const NetworkCluster&) = delete;
    NetworkCluster& operator=(const NetworkCluster&) = delete;

    const QString& error() const { return m_error; }
    int port() const { return m_port; }

private:
    // The server's tools refuse to run as root: they run as the postgres account then.
    static Outcome asServer(QStringList command) {
        if (::geteuid() != 0) return run(command.takeFirst(), command);
        return run(QStringLiteral("runuser"),
                   QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} +
                       command);
    }
    static void handOver(const QString& path) {
        if (::geteuid() != 0) return;
        if (const passwd* pw = ::getpwnam("postgres"))
            if (::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0) return;
    }

    QTemporaryDir m_dir;
    int m_port;
    QString m_error;
    bool m_started = false;
};

// The group the machine's password file is read by: this account's own, standing in for the
// suite's group.
QString ownGroup() {
    const group* g = ::getgrgid(::getegid());
    return g ? QString::fromLocal8Bit(g->gr_name) : QString();
}

} // namespace

TEST(NetworkServer, TheReadmeStepsPrepareAServerTheProgramsThenUse) {
    ASSERT_FALSE(qEnvironmentVariable("CORVANE_SERVER_TOOL").isEmpty()) << "the tool is not named";
    NetworkCluster cluster;
    ASSERT_TRUE(cluster.error().isEmpty()) << cluster.error().toStdString();
    qputenv("CORVANE_SUITE_GROUP", ownGroup().toLocal8Bit());

    // The server machine: the catalogue line, the administrator's password, then prepare.
    const QString line = kServer + QStringLiteral("=127.0.0.1:") + QString::number(cluster.port());
    testsupport::writeServerCatalogue(QStringLiteral("[Servers]\n") + line + QLatin1Char('\n'));
    Outcome r = tool({"set-password", kServer, "SA", kAdminRole}, kAdminPassword + '\n');
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("accepted it")) << r.output.toStdString();
    // A mistyped password the server refuses is not kept, unless the technician says so.
    r = tool({"set-password", kServer, "SA", kAdminRole}, "Mistyped 1\n");
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("refused it")) << r.output.toStdString();
    // In words, not the driver's: what was refused and on which server.
    EXPECT_TRUE(r.output.contains(QStringLiteral("127.0.0.1 port %1 refused the password of the role %2")
                                      .arg(cluster.port())
                                      .arg(kAdminRole)))
        << r.output.toStdString();
    for (const char* raw : {"FATAL", "connection to server", "authentication failed"})
        EXPECT_FALSE(r.output.contains(raw)) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("Nothing is kept")) << r.output.toStdString();
    EXPECT_EQ(server::Credentials().password(kServer, "SA"), QString::fromUtf8(kAdminPassword));
    r = tool({"set-password", "--keep-refused", kServer, "SA", kAdminRole}, "Mistyped 1\n");
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("kept all the same")) << r.output.toStdString();
    EXPECT_EQ(server::Credentials().password(kServer, "SA"), "Mistyped 1");
    r = tool({"set-password", kServer, "SA", kAdminRole}, kAdminPassword + '\n');
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    r = tool({"prepare", "--machine", kServer, "incident"});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(line)) << r.output.toStdString();
    const QString machineFile = server::Credentials::defaultMachineFile();
    EXPECT_TRUE(r.output.contains(machineFile)) << r.output.toStdString();
    // Read by its group, by nobody else.
    EXPECT_EQ(QFile::permissions(machineFile) &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::ReadGroup);
    // Prepared again (a second technician's run): nothing changes, nothing fails.
    r = tool({"prepare", "--machine", kServer, "incident"});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("kept")) << r.output.toStdString();

    // A clerk's machine: the same catalogue line and the machine's file, nothing in the home.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const server::Credentials credentials;
    ASSERT_FALSE(QFileInfo::exists(credentials.files().servers));
    for (const QString& login : server::suiteLogins()) {
        const auto held = credentials.login(kServer, login);
        ASSERT_TRUE(held) << login.toStdString();
        QString answer;
        EXPECT_EQ(server::checkLogin(*server::ServerCatalogue().resolve(kServer), *held, &answer),
                  server::LoginCheck::Accepted)
            << login.toStdString() << ": " << answer.toStdString();
    }
    // The administrator's password stays in the technician's own file.
    EXPECT_FALSE(credentials.login(kServer, "SA"));

    // Each program's connection routine opens the incident database under its login.
    testsupport::TestDialogScript script;
    struct Program {
        const char* code;
        const char* user; // the user id a program passes (the console's own login)
        const char* role;
    };
    const Program programs[] = {{"Dalvo", "", "qdalvapp"},
                                {"Tovan", "", "qelms"},
                                {"Fennic", "", "qelms"},
                                {"CorvaneKeystead", "VESAPP", "vesapp"}};
    for (const Program& p : programs) {
        SCOPED_TRACE(p.code);
        corvane::Security security;
        security.CloseDBConn();
        QString serverName = kServer, database = "incident";
        const QString password = QString::fromLatin1(p.user).isEmpty()
                                     ? QString()
                                     : credentials.password(kServer, QString::fromLatin1(p.user));
        ASSERT_FALSE(security
                         .dbConnStrMSDE(p.code, home.filePath(QStringLiteral("p.ini")), serverName, database,
                                        false, QString::fromLatin1(p.user), password, "")
                         .isEmpty())
            << script.shown().size();
        auto rs = security.dbConn()->Execute("select current_user");
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->Value(0).toString(), QString::fromLatin1(p.role));
        security.CloseDBConn();
    }
    EXPECT_TRUE(script.shown().empty());

    // Two clerks: each sees the other's committed rows.
    const auto open = [&](const QString& login) {
        auto c = ado::Connection::create();
        const auto held = credentials.login(kServer, login);
        EXPECT_TRUE(held && c->Open(corvane::connectionText({login, held->password}, kServer, "incident")))
            << login.toStdString();
        return c;
    };
    auto checkIn = open("QELMS");
    auto time = open("QDALVAPP");
    checkIn->Execute("insert into nextnumber (tablename, maxnumber) values ('FROMCHECKIN', 1)");
    time->Execute("insert into nextnumber (tablename, maxnumber) values ('FROMTIME', 2)");
    EXPECT_EQ(
        time->Execute("select maxnumber from nextnumber where tablename = 'FROMCHECKIN'")->Value(0).toInt(),
        1);
    EXPECT_EQ(
        checkIn->Execute("select maxnumber from nextnumber where tablename = 'FROMTIME'")->Value(0).toInt(),
        2);
}

// One wrong line in the machine's file (a copy of an older one): the clerks' log-ins are refused
// and set-password would need the password nobody knows. prepare run again, as the server's
// administrator, gives the server the kept password and says so; run once more it says nothing.
TEST(NetworkServer, PrepareAgainMendsAMachineLoginWhoseKeptPasswordIsRefused) {
    NetworkCluster cluster;
    ASSERT_TRUE(cluster.error().isEmpty()) << cluster.error().toStdString();
    qputenv("CORVANE_SUITE_GROUP", ownGroup().toLocal8Bit());
    testsupport::writeServerCatalogue(
        QStringLiteral("[Servers]\n%1=127.0.0.1:%2\n").arg(kServer).arg(cluster.port()));
    ASSERT_EQ(tool({"set-password", kServer, "SA", kAdminRole}, kAdminPassword + '\n').exitCode, 0);
    Outcome r = tool({"prepare", "--machine", kServer, "incident"});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("refused")) << r.output.toStdString();

    const server::Credentials credentials;
    const QString machineFile = credentials.files().machine;
    QString error;
    // Not what the file held: the machine's file outlives a run.
    const QString stale =
        QStringLiteral("STALE%1").arg(QRandomGenerator::global()->bounded(100000), 5, 10, QLatin1Char('0'));
    ASSERT_NE(credentials.password(kServer, "QELMS"), stale);
    ASSERT_TRUE(
        credentials.enter(kServer, "QELMS", stale, "qelms", &error, server::Credentials::Scope::Machine))
        << error.toStdString();
    const auto endpoint = server::ServerCatalogue().resolve(kServer);
    ASSERT_TRUE(endpoint);
    const auto kept = [&](const QString& login) {
        const auto held = credentials.login(kServer, login);
        return held ? server::checkLogin(*endpoint, *held) : server::LoginCheck::Unreachable;
    };
    ASSERT_EQ(kept("QELMS"), server::LoginCheck::Refused);

    r = tool({"prepare", "--machine", kServer, "incident"});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(kServer + " refused the password of QELMS kept in " + machineFile +
                                  ": it now takes that password (set as its administrator)\n"
                                  "every clerk's machine with another copy of " +
                                  machineFile + " needs this one again\n"))
        << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("QDALVAPP kept")) << r.output.toStdString();
    for (const QString& login : server::suiteLogins())
        EXPECT_EQ(kept(login), server::LoginCheck::Accepted) << login.toStdString();
    EXPECT_EQ(credentials.password(kServer, "QELMS"), stale);

    r = tool({"prepare", "--machine", kServer, "incident"});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("refused")) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("earlier build")) << r.output.toStdString();

    // The console never logs in here: a database an earlier build made (a view it lacked, no
    // mark of this build's routines) is brought up by prepare, as the console brings its own.
    auto network = server::NetworkServer::open(kServer, credentials, &error);
    ASSERT_TRUE(network) << error.toStdString();
    ASSERT_TRUE(
        network->execute("incident",
                         "DROP VIEW qryagency CASCADE; DELETE FROM version WHERE module = 'Routines'; "
                         "INSERT INTO nextnumber (tablename, maxnumber) VALUES ('KEPT', 7)",
                         &error))
        << error.toStdString();
    r = tool({"prepare", "--machine", kServer, "incident"});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(
        r.output.contains("its procedures, functions and views were an earlier build's: brought up to "
                          "this build's, its rows untouched\n"))
        << r.output.toStdString();
    const auto count = [&](const QString& sql) {
        auto c = ado::Connection::create();
        const auto held = credentials.login(kServer, "QELMS");
        EXPECT_TRUE(held && c->Open(corvane::connectionText({"QELMS", held->password}, kServer, "incident")));
        auto rs = c->Execute(sql);
        return rs ? rs->Value(0).toInt() : -1;
    };
    EXPECT_EQ(count("SELECT count(*) FROM qryagency"), count("SELECT count(*) FROM l_agency"));
    EXPECT_EQ(count("SELECT maxnumber FROM nextnumber WHERE tablename = 'KEPT'"), 7);

    // A database a newer build made is left as it is, its rights too, and nothing says "kept".
    ASSERT_TRUE(network->execute("incident",
                                 "UPDATE version SET version = '99.00.00' WHERE module = 'Database'; "
                                 "REVOKE SELECT ON l_agency FROM qelms",
                                 &error))
        << error.toStdString();
    r = tool({"prepare", "--machine", kServer, "incident"});
    EXPECT_NE(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("The database incident was made by a newer build of the suite (database "
                                  "version 99.00.00"))
        << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("rights given again")) << r.output.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM version WHERE has_table_privilege('l_agency', 'SELECT')"), 0);
    qunsetenv("CORVANE_SUITE_GROUP");
}
