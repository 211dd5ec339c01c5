#include "platform/server/administration.h"
#include "platform/server/clienttool.h"
#include "platform/server/localserver.h"
#include "platform/server/servercatalogue.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>

namespace {

QTemporaryDir shortTempDir() {
    // Socket paths are limited in length, so keep the folder short and open to the postgres account.
    QTemporaryDir dir(QStringLiteral("/tmp/cvt-XXXXXX"));
    QFile::setPermissions(dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    return dir;
}

} // namespace

TEST(LocalServer, CreatesStartsStopsAndRestartsACluster) {
    QTemporaryDir dir = shortTempDir();
    server::LocalServer s({dir.path() + "/data", dir.path() + "/cfg/server.ini", true});
    QString error;
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    EXPECT_TRUE(s.isRunning());
    // The administrator's password lives in a file only its owner can read.
    const auto perms = QFile::permissions(dir.path() + "/cfg/server.ini");
    EXPECT_EQ(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(s.adminPassword().size(), 24);

    ASSERT_TRUE(s.stop(&error)) << error.toStdString();
    EXPECT_FALSE(s.isRunning());
    // A later start finds the cluster and its credentials without a new initdb.
    server::LocalServer again({dir.path() + "/data", dir.path() + "/cfg/server.ini", true});
    ASSERT_TRUE(again.ensureRunning(&error)) << error.toStdString();
    EXPECT_EQ(again.adminPassword(), s.adminPassword());
    EXPECT_TRUE(again.databaseExists("postgres"));
    EXPECT_FALSE(again.databaseExists("no_such_db"));
    EXPECT_TRUE(again.destroy(&error)) << error.toStdString();
}

// A copy asked for after the server stopped says in words that the link was lost; a copy the
// running server refuses keeps the server's own reason.
TEST(LocalServer, ACopyAfterTheServerStoppedSaysTheConnectionWasLost) {
    QTemporaryDir dir = shortTempDir();
    server::LocalServer s({dir.path() + "/data", dir.path() + "/cfg/server.ini", true});
    QString error;
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    server::AdminConnection c;
    server::Failure f;
    ASSERT_TRUE(c.openAsAdministrator(s, &f)) << f.text.toStdString();
    const QString copy = dir.path() + "/copy.BAK";
    EXPECT_FALSE(server::dumpDatabase(c, "no_such_db", copy, &f));
    EXPECT_TRUE(f.text.contains("no_such_db")) << f.text.toStdString();

    ASSERT_TRUE(s.stop(&error)) << error.toStdString();
    EXPECT_FALSE(server::dumpDatabase(c, "postgres", copy, &f));
    EXPECT_EQ(f.number, server::adminerr::NoServer);
    EXPECT_EQ(f.text,
              "The connection to the server " + server::LocalServer::instanceName() +
                  " was lost while a database was being copied: no copy was made. Once the server runs "
                  "again, try once more.");
    EXPECT_TRUE(QDir(dir.path()).entryList({"copy*"}, QDir::Files).isEmpty());
    c.close();
    EXPECT_TRUE(s.destroy(&error)) << error.toStdString();
}

// Folders beside the cluster's place, by name; the lock its starts take is left out.
QStringList besides(const QString& dir) {
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([](const QString& name) { return name.endsWith(".lock"); });
    return names;
}

QString contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A folder gone while its credentials are kept (moved or deleted by the user) is not made
// anew: a new cluster would give every program a login it never had, and the incident's
// databases would look gone. Put back, it serves again; with its credentials moved aside, as
// the message says, the next start makes a new one.
TEST(LocalServer, AFolderGoneUnderItsCredentialsIsNotMadeAgain) {
    QTemporaryDir dir = shortTempDir();
    const QString data = dir.path() + "/data", moved = dir.path() + "/moved";
    const QString credentials = dir.path() + "/server.ini";
    QString error;
    server::LocalServer made({data, credentials, true});
    ASSERT_TRUE(made.ensureRunning(&error)) << error.toStdString();
    ASSERT_TRUE(made.execute("postgres", "CREATE DATABASE kept_here", &error)) << error.toStdString();
    ASSERT_TRUE(made.stop(&error)) << error.toStdString();
    const QString kept = contents(credentials);
    ASSERT_TRUE(QDir().rename(data, moved));

    for (const bool emptyFolderLeft : {false, true}) {
        SCOPED_TRACE(emptyFolderLeft ? "an empty folder in its place" : "no folder");
        if (emptyFolderLeft) {
            ASSERT_TRUE(QDir().mkdir(data));
        }
        // As a program opening its connection again makes it.
        server::LocalServer again({data, credentials, true});
        EXPECT_FALSE(again.ensureRunning(&error));
        for (const QString& named : {data, credentials, QStringLiteral("Put the folder back")})
            EXPECT_TRUE(error.contains(named)) << error.toStdString();
        EXPECT_EQ(contents(credentials), kept);
        EXPECT_EQ(QFileInfo::exists(data), emptyFolderLeft);
        EXPECT_FALSE(QFileInfo::exists(data + "/PG_VERSION"));
        EXPECT_EQ(besides(dir.path()), emptyFolderLeft ? (QStringList{"data", "moved", "server.ini"})
                                                       : (QStringList{"moved", "server.ini"}));
    }
    ASSERT_TRUE(QDir().rmdir(data));

    ASSERT_TRUE(QDir().rename(moved, data));
    server::LocalServer back({data, credentials, true});
    ASSERT_TRUE(back.ensureRunning(&error)) << error.toStdString();
    EXPECT_EQ(back.adminPassword(), made.adminPassword());
    EXPECT_TRUE(back.databaseExists("kept_here", &error)) << error.toStdString();
    ASSERT_TRUE(back.stop(&error)) << error.toStdString();

    ASSERT_TRUE(QDir(data).removeRecursively());
    ASSERT_TRUE(QFile::rename(credentials, credentials + ".old"));
    server::LocalServer fresh({data, credentials, true});
    ASSERT_TRUE(fresh.ensureRunning(&error)) << error.toStdString();
    EXPECT_NE(fresh.adminPassword(), made.adminPassword());
    EXPECT_FALSE(fresh.databaseExists("kept_here"));
    EXPECT_EQ(contents(credentials + ".old"), kept);
    EXPECT_TRUE(fresh.destroy(&error)) << error.toStdString();
}

pid_t postmasterOf(const QString& data) {
    QFile pid(data + "/postmaster.pid");
    return pid.open(QIODevice::ReadOnly) ? static_cast<pid_t>(pid.readLine().trimmed().toLongLong()) : 0;
}

// A smart stop (a shutdown's TERM): no new sessions, the server ends once the last one has. A
// start meanwhile waits for the server still stopping instead of meeting "another server might be
// running", then starts it. A session that never ends (a program left open) would hold it for
// good: the start ends it, as a stop does, and says so, where it waited a minute and gave up.
TEST(LocalServer, AStartWaitsForTheServerStillStoppingAndEndsTheSessionsThatHoldIt) {
    const struct {
        const char* what;
        bool sessionEnds;
    } cases[] = {{"the last session ends", true}, {"a session a program keeps open", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir = shortTempDir();
        const QString data = dir.path() + "/data";
        const server::LocalServer::Options options{data, dir.path() + "/server.ini", true};
        server::LocalServer s(options);
        QString error;
        ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
        PGconn* session = PQconnectdb(s.adminConnInfo().toUtf8().constData());
        ASSERT_EQ(PQstatus(session), CONNECTION_OK) << PQerrorMessage(session);
        const pid_t old = postmasterOf(data);
        ASSERT_EQ(::kill(old, SIGTERM), 0);
        const QByteArray ping = QStringLiteral("host=%1 port=5432").arg(data).toUtf8();
        for (const QDeadlineTimer deadline(30000); PQping(ping.constData()) == PQPING_OK;)
            ASSERT_FALSE(deadline.hasExpired()) << "the server never began to stop";

        struct Started {
            bool started;
            QString why;
            QStringList notices;
        };
        auto starting = std::async(std::launch::async, [&options] {
            server::LocalServer again(options);
            QString why;
            const bool started = again.ensureRunning(&why);
            return Started{started, why, again.notices()};
        });
        EXPECT_EQ(starting.wait_for(std::chrono::seconds(2)), std::future_status::timeout)
            << "the start did not wait for the server still stopping: " << starting.get().why.toStdString();
        if (c.sessionEnds) PQfinish(session);
        if (starting.valid()) {
            // Well before the minute a stop is given.
            ASSERT_EQ(starting.wait_for(std::chrono::seconds(40)), std::future_status::ready);
            const Started got = starting.get();
            EXPECT_TRUE(got.started) << got.why.toStdString();
            EXPECT_EQ(got.notices.size(), c.sessionEnds ? 0 : 1) << got.notices.join('\n').toStdString();
            if (!c.sessionEnds && !got.notices.isEmpty()) {
                EXPECT_TRUE(got.notices.first().contains("sessions still open"))
                    << got.notices.first().toStdString();
            }
        }
        if (!c.sessionEnds) {
            PGresult* after = PQexec(session, "SELECT 1");
            EXPECT_NE(PQresultStatus(after), PGRES_TUPLES_OK) << "the session held on";
            PQclear(after);
            PQfinish(session);
        }
        EXPECT_TRUE(s.isRunning());
        EXPECT_NE(postmasterOf(data), old);
        EXPECT_TRUE(s.destroy(&error)) << error.toStdString();
    }
}

TEST(LocalServer, AHalfMadeFolderIsSetAsideWithAMessage) {
    QTemporaryDir dir = shortTempDir();
    const QString data = dir.path() + "/data";
    const QString credentials = dir.path() + "/server.ini";
    QString error;
    // What an older start left: a folder without a cluster in it.
    ASSERT_TRUE(QDir().mkpath(data));
    QFile leftover(data + "/postgresql.conf");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    server::LocalServer first({data, credentials, true});
    ASSERT_TRUE(first.ensureRunning(&error)) << error.toStdString();
    ASSERT_EQ(first.notices().size(), 1);
    QStringList names = besides(dir.path());
    ASSERT_EQ(names.size(), 3) << names.join(' ').toStdString();
    const QString aside = dir.path() + "/" + names.at(1);
    EXPECT_TRUE(names.at(1).startsWith("data.halfmade-")) << names.at(1).toStdString();
    EXPECT_TRUE(first.notices().first().contains(aside)) << first.notices().first().toStdString();
    EXPECT_TRUE(QFile::exists(aside + "/postgresql.conf"));
    ASSERT_TRUE(first.stop(&error)) << error.toStdString();

    // A cluster whose credentials were never recorded (an older start ended between the
    // two) cannot be used: it too is set aside, and a whole one made.
    ASSERT_TRUE(QFile::remove(credentials));
    server::LocalServer second({data, credentials, true});
    ASSERT_TRUE(second.ensureRunning(&error)) << error.toStdString();
    ASSERT_EQ(second.notices().size(), 1);
    EXPECT_TRUE(second.notices().first().contains("credentials")) << second.notices().first().toStdString();
    EXPECT_NE(second.adminPassword(), first.adminPassword());
    EXPECT_TRUE(second.databaseExists("postgres"));
    ASSERT_TRUE(second.stop(&error)) << error.toStdString();

    // Credentials others may read are the user's to mend: refused, nothing set aside.
    ASSERT_TRUE(QFile::setPermissions(credentials, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    names = besides(dir.path());
    server::LocalServer third({data, credentials, true});
    EXPECT_FALSE(third.ensureRunning(&error));
    EXPECT_TRUE(error.contains("other users")) << error.toStdString();
    EXPECT_TRUE(third.notices().isEmpty());
    EXPECT_EQ(besides(dir.path()), names);
    EXPECT_FALSE(third.isRunning());
}

// Environment variables set for one scope; what they were comes back after it.
class ScopedEnvironment {
public:
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }
    void set(const char* name, const std::optional<QString>& value) {
        if (!m_saved.count(name))
            m_saved[name] =
                qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    // The same account logged in with another home.
    void home(const QString& path) {
        set("HOME", path);
        set("XDG_CONFIG_HOME", path + "/.config");
        set("XDG_DATA_HOME", path + "/.local/share");
    }

private:
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

TEST(LocalServer, AMachineWideClusterServesEveryHomeOfTheAccount) {
    QTemporaryDir dir = shortTempDir();
    const QString data = dir.path() + "/cluster";
    const QString home1 = dir.path() + "/home1", home2 = dir.path() + "/home2";
    ScopedEnvironment env;
    env.set("CORVANE_CLUSTER_DIR", data);
    env.set("CORVANE_CLUSTER_CREDENTIALS", std::nullopt);
    QString error;

    // An older install kept the credentials in the first home: its cluster is taken over, not set aside.
    env.home(home1);
    const QString former = home1 + "/.config/corvane/server.ini";
    server::LocalServer older({data, former, true});
    ASSERT_TRUE(older.ensureRunning(&error)) << error.toStdString();
    ASSERT_TRUE(older.stop(&error)) << error.toStdString();

    server::LocalServer first;
    EXPECT_EQ(first.options().credentialsFile, dir.path() + "/server.ini");
    ASSERT_TRUE(first.ensureRunning(&error)) << error.toStdString();
    EXPECT_TRUE(first.notices().isEmpty()) << first.notices().join('\n').toStdString();
    EXPECT_EQ(first.adminPassword(), older.adminPassword());
    const auto perms = QFile::permissions(first.options().credentialsFile);
    EXPECT_EQ(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    // The second home finds the same credentials beside the running cluster.
    env.home(home2);
    server::LocalServer second;
    ASSERT_TRUE(second.ensureRunning(&error)) << error.toStdString();
    EXPECT_TRUE(second.notices().isEmpty()) << second.notices().join('\n').toStdString();
    EXPECT_EQ(second.adminPassword(), first.adminPassword());
    EXPECT_TRUE(first.isRunning());
    EXPECT_TRUE(first.databaseExists("postgres", &error)) << error.toStdString();
    EXPECT_EQ(besides(dir.path()), (QStringList{"cluster", "home1", "server.ini"}));
    EXPECT_TRUE(first.destroy(&error)) << error.toStdString();
}

TEST(LocalServer, ARunningClusterWithoutCredentialsHereIsAnotherLoginsAndIsLeftAlone) {
    QTemporaryDir dir = shortTempDir();
    const QString data = dir.path() + "/data";
    QString error;
    server::LocalServer owner({data, dir.path() + "/owner.ini", true});
    ASSERT_TRUE(owner.ensureRunning(&error)) << error.toStdString();
    const QStringList before = besides(dir.path());

    struct Case {
        const char* what;
        bool serverAnswers; // else only a live process holds its pid file
    };
    for (const Case& c :
         {Case{"a server answering", true}, Case{"a live process in postmaster.pid", false}}) {
        SCOPED_TRACE(c.what);
        QFile pid(data + "/postmaster.pid");
        if (!c.serverAnswers) {
            ASSERT_TRUE(owner.stop(&error)) << error.toStdString();
            ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
            pid.write(QByteArray::number(::getpid()) + '\n' + QFile::encodeName(data) + '\n');
            pid.close();
        }
        server::LocalServer other({data, dir.path() + "/other.ini", true});
        EXPECT_FALSE(other.ensureRunning(&error));
        EXPECT_TRUE(error.contains("belongs to another login")) << error.toStdString();
        EXPECT_TRUE(other.notices().isEmpty());
        EXPECT_EQ(besides(dir.path()), before);
        if (c.serverAnswers) {
            EXPECT_TRUE(owner.isRunning());
            EXPECT_TRUE(owner.databaseExists("postgres", &error)) << error.toStdString();
        } else {
            ASSERT_TRUE(pid.remove());
        }
    }
    EXPECT_TRUE(owner.destroy(&error)) << error.toStdString();
}

TEST(LocalServer, AFirstStartThatFailsLeavesNothingHalfMade) {
    QTemporaryDir dir = shortTempDir();
    const QString data = dir.path() + "/data";
    // The credentials cannot be recorded: their folder's place holds a file.
    QFile blocker(dir.path() + "/cfg");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // And an interrupted start left its work folder.
    ASSERT_TRUE(QDir().mkpath(data + ".new/base"));
    server::LocalServer s({data, dir.path() + "/cfg/server.ini", true});
    QString error;
    EXPECT_FALSE(s.ensureRunning(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(besides(dir.path()), QStringList{"cfg"});

    // Once the cause is gone the first start completes.
    ASSERT_TRUE(QFile::remove(dir.path() + "/cfg"));
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    EXPECT_EQ(besides(dir.path()), (QStringList{"cfg", "data"}));
    EXPECT_TRUE(s.notices().isEmpty());
    server::LocalServer again({data, dir.path() + "/cfg/server.ini", true});
    EXPECT_EQ(again.adminPassword(), s.adminPassword());
    EXPECT_TRUE(again.databaseExists("postgres"));
    // The configuration went in whole.
    QFile conf(data + "/postgresql.conf");
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QByteArray text = conf.readAll();
    EXPECT_TRUE(text.contains(QByteArray("unix_socket_directories = '" + QFile::encodeName(data) + "'")));
    EXPECT_TRUE(text.trimmed().endsWith("shared_buffers = 128MB"));
    EXPECT_TRUE(s.destroy(&error)) << error.toStdString();
}

// A start that fails says why in words: the server, its folder, what to do, and the server's log
// as the technician's way on; never the start tool's nor the server's own text. Once the cause is
// gone the next start starts it, nothing set aside or made anew.
TEST(LocalServer, AStartThatFailsSaysWhyInWordsAndTheNextStartsItOnceMended) {
    QTemporaryDir dir = shortTempDir();
    const QString data = dir.path() + "/data";
    const QString log = data + "/server.log";
    server::LocalServer::Options options{data, dir.path() + "/cfg/server.ini", true};
    options.loopbackPort = server::freeLoopbackPort();
    ASSERT_NE(options.loopbackPort, 0);
    server::LocalServer s(options);
    QString error;
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    ASSERT_TRUE(s.stop(&error)) << error.toStdString();
    const QStringList made = besides(dir.path());

    const auto setMode = [&](mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), mode), 0);
    };
    // A process of the server's account, as a server of the folder still there would be.
    const auto serverAccountProcess = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            uid_t uid = ::getuid();
            gid_t gid = ::getgid();
            if (::geteuid() == 0)
                if (const passwd* pw = ::getpwnam("postgres")) uid = pw->pw_uid, gid = pw->pw_gid;
            if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(1);
            for (;;)
                ::pause();
        }
        return child;
    };
    const QByteArray bindir = qgetenv("CORVANE_PG_BINDIR");
    const bool bindirSet = qEnvironmentVariableIsSet("CORVANE_PG_BINDIR");
    const QString conf = data + "/postgresql.auto.conf";
    const QString confKept = contents(conf);
    int listener = -1;
    pid_t holder = 0;

    const struct {
        const char* cause;
        std::function<void()> make, mend;
        QStringList says;
    } cases[] = {
        {"its folder closed to the server's account",
         [&] { setMode(0); },
         [&] { setMode(0700); },
         {data, "may not be read or written", "give the folder back"}},
        {"its port taken by another program",
         [&] {
             listener = ::socket(AF_INET, SOCK_STREAM, 0);
             sockaddr_in a{};
             a.sin_family = AF_INET;
             a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
             a.sin_port = htons(static_cast<uint16_t>(options.loopbackPort));
             ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
             ASSERT_EQ(::listen(listener, 1), 0);
         },
         [&] { ::close(listener); },
         {data, QString("port %1").arg(options.loopbackPort), "another program holds", log}},
        {"a server of its folder still there and silent",
         [&] {
             holder = serverAccountProcess();
             ASSERT_GT(holder, 0);
             QFile pid(data + "/postmaster.pid");
             ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
             pid.write(QByteArray::number(holder) + "\n" + QFile::encodeName(data) + "\n");
             pid.close();
         },
         [&] {
             ::kill(holder, SIGKILL);
             ::waitpid(holder, nullptr, 0);
             QFile::remove(data + "/postmaster.pid");
         },
         {data, "still running or stopping", "Wait a minute", log}},
        {"the server programs missing",
         [&] { qputenv("CORVANE_PG_BINDIR", QFile::encodeName(dir.path() + "/nobin")); },
         [&] { bindirSet ? qputenv("CORVANE_PG_BINDIR", bindir) : qunsetenv("CORVANE_PG_BINDIR"); },
         {"not installed", dir.path() + "/nobin", "Ask the technician to install them"}},
        {"a setting the server refuses",
         [&] {
             QFile f(conf);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("no_such_setting_here = 1\n");
         },
         [&] {
             QFile f(conf);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(confKept.toUtf8());
         },
         {data, log, "Ask the technician"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        c.make();
        server::LocalServer again(options);
        QString why;
        EXPECT_FALSE(again.ensureRunning(&why));
        c.mend();
        EXPECT_TRUE(why.startsWith("The private database server " + server::LocalServer::instanceName() +
                                   " could not be started"))
            << why.toStdString();
        for (const QString& said : c.says)
            EXPECT_TRUE(why.contains(said)) << said.toStdString() << " in: " << why.toStdString();
        for (const char* raw :
             {"pg_ctl:", "runuser", "FATAL", "HINT", "Permission denied", "failed:", "postmaster"})
            EXPECT_FALSE(why.contains(raw)) << why.toStdString();
        ASSERT_TRUE(again.ensureRunning(&error)) << error.toStdString();
        ASSERT_TRUE(again.stop(&error)) << error.toStdString();
        EXPECT_EQ(besides(dir.path()), made);
        EXPECT_TRUE(again.notices().isEmpty());
    }
    EXPECT_TRUE(s.destroy(&error)) << error.toStdString();
}

// A first set-up whose program stops says in words what failed and the way on; the program's
// own words go to a log beside the folder for the technician, and nothing is left half made.
TEST(LocalServer, AFirstSetUpThatFailsSaysWhyInWordsAndLeavesNothingHalfMade) {
    QTemporaryDir dir = shortTempDir();
    const QString data = dir.path() + "/data";
    const QString bin = dir.path() + "/bin";
    const QString log = data + ".setup.log";
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                   QFile::ExeOther);
    const auto setUpProgramSaying = [&](const QByteArray& said) {
        QFile f(bin + "/initdb");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\necho 'initdb: error: " + said + "' >&2\nexit 1\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                         QFile::ExeOther);
    };
    const QByteArray bindir = qgetenv("CORVANE_PG_BINDIR");
    const bool bindirSet = qEnvironmentVariableIsSet("CORVANE_PG_BINDIR");
    qputenv("CORVANE_PG_BINDIR", QFile::encodeName(bin));
    const struct {
        const char* cause;
        QByteArray said; // empty: no set-up program
        QStringList says;
        bool logged;
    } cases[] = {
        {"the server programs missing",
         {},
         {"not installed", bin, "Ask the technician to install them"},
         false},
        {"a full disk",
         "could not write to file \"" + QFile::encodeName(data) + ".new/base/1\": No space left on device",
         {"disk is full", "Free room"},
         false},
        {"a cause the words do not know",
         "invalid locale settings; check LANG and LC_* environment variables",
         {"Ask the technician", log},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        QFile::remove(bin + "/initdb");
        if (!c.said.isEmpty()) setUpProgramSaying(c.said);
        server::LocalServer s({data, dir.path() + "/cfg/server.ini", true});
        QString why;
        EXPECT_FALSE(s.ensureRunning(&why));
        EXPECT_TRUE(why.startsWith("The private database server " + server::LocalServer::instanceName() +
                                   " could not be made in its folder " + data))
            << why.toStdString();
        for (const QString& said : c.says)
            EXPECT_TRUE(why.contains(said)) << said.toStdString() << " in: " << why.toStdString();
        for (const char* raw : {"initdb:", "error:", "failed:", "runuser", "LANG"})
            EXPECT_FALSE(why.contains(raw)) << why.toStdString();
        EXPECT_EQ(contents(log).contains("invalid locale settings"), c.logged);
        EXPECT_FALSE(QFileInfo::exists(data));
        EXPECT_FALSE(QFileInfo::exists(data + ".new"));
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/cfg/server.ini"));
    }
    bindirSet ? qputenv("CORVANE_PG_BINDIR", bindir) : qunsetenv("CORVANE_PG_BINDIR");
    // Mended, the next start makes it, and the log of the failure goes.
    server::LocalServer s({data, dir.path() + "/cfg/server.ini", true});
    QString error;
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_TRUE(s.destroy(&error)) << error.toStdString();
}

// A stop that fails says in words what failed and the way on; a pid file a crash left behind
// names no server to stop, and stopping finds nothing running.
TEST(LocalServer, AStopThatFailsSaysWhyInWordsAndAStalePidFileIsNoServer) {
    QTemporaryDir dir = shortTempDir();
    const QString data = dir.path() + "/data";
    server::LocalServer s({data, dir.path() + "/cfg/server.ini", true});
    QString error;
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();

    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0), 0);
    QString why;
    EXPECT_FALSE(s.stop(&why));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0700), 0);
    EXPECT_TRUE(why.startsWith("The private database server " + server::LocalServer::instanceName() + " (" +
                               data + ") could not be stopped"))
        << why.toStdString();
    for (const char* said : {"may not be read or written", "give the folder back", "stop it again"})
        EXPECT_TRUE(why.contains(said)) << said << " in: " << why.toStdString();
    for (const char* raw : {"pg_ctl", "runuser", "Permission denied", "failed:", "PID file"})
        EXPECT_FALSE(why.contains(raw)) << why.toStdString();
    EXPECT_TRUE(s.isRunning());

    ASSERT_TRUE(s.stop(&error)) << error.toStdString();
    // A crash's pid file naming a process gone.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    QFile pid(data + "/postmaster.pid");
    ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
    pid.write(QByteArray::number(gone) + "\n" + QFile::encodeName(data) + "\n");
    pid.close();
    EXPECT_TRUE(s.stop(&error)) << error.toStdString();
    EXPECT_FALSE(s.isRunning());
    ASSERT_TRUE(s.ensureRunning(&error)) << error.toStdString();
    EXPECT_TRUE(s.destroy(&error)) << error.toStdString();
}

TEST(LocalServer, ReportsAFailedStatement) {
    QString error;
    EXPECT_FALSE(testsupport::cluster().execute("postgres", "select * from no_such_table", &error));
    EXPECT_TRUE(error.contains("no_such_table")) << error.toStdString();
}

TEST(LocalServer, RefusesAWrongPassword) {
    const auto& c = testsupport::cluster();
    QString info = c.adminConnInfo();
    info.replace(c.adminPassword(), "WRONG");
    PGconn* conn = PQconnectdb(info.toUtf8().constData());
    EXPECT_NE(PQstatus(conn), CONNECTION_OK);
    PQfinish(conn);
}

TEST(ServerCatalogue, ResolvesNames) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/servers.ini";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Other]\nFIRE1=ignored:1\n[Servers]\n; "
            "comment\nFIRE1\\CORVANE=db1.example:6543\nfire2=db2.example\n");
    f.close();
    server::ServerCatalogue cat(file);
    const QString host = QSysInfo::machineHostName().toUpper();
    struct Case {
        QString name;
        bool found;
        QString host;
        int port;
    };
    const QString local = server::LocalServer().endpoint().host;
    const Case cases[] = {
        {"fire1\\corvane", true, "db1.example", 6543},
        {"FIRE2", true, "db2.example", 5432},
        {"(local)", true, local, 5432},
        {host + "\\CORVANE", true, local, 5432},
        {host.toLower(), true, local, 5432},
        {"FIRE1", false, {}, 0},
        {"elsewhere\\corvane", false, {}, 0},
    };
    for (const Case& c : cases) {
        const auto e = cat.resolve(c.name);
        ASSERT_EQ(e.has_value(), c.found) << c.name.toStdString();
        if (!e) continue;
        EXPECT_EQ(e->host, c.host) << c.name.toStdString();
        EXPECT_EQ(e->port, c.port) << c.name.toStdString();
    }
    EXPECT_EQ(cat.names(), QStringList({"FIRE1\\CORVANE", "fire2"}));
}

// A tool's or server's message keeps its reasons and leaves out the row values it quotes.
TEST(ServerMessages, RowValuesAreLeftOut) {
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"ERROR:  null value in column \"personid\" violates not-null constraint\n"
         "DETAIL:  Failing row contains (null, 10, MORALES, 123456789).",
         "ERROR:  null value in column \"personid\" violates not-null constraint"},
        {"DETAIL:  Key (ssn)=(123456789) already exists.", "DETAIL:  Key (ssn) already exists."},
        {"pg_restore: error: COPY failed for table \"persons\": ERROR:  value too long\n"
         "CONTEXT:  COPY persons, line 3, column ssn: \"1234567890\"",
         "pg_restore: error: COPY failed for table \"persons\": ERROR:  value too long\n"
         "CONTEXT:  COPY persons, line 3, column ssn"},
        {"DETAIL:  There is 1 other session using the database.",
         "DETAIL:  There is 1 other session using the database."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server::withoutRowValues(QString::fromUtf8(c.text)), QString::fromUtf8(c.kept)) << c.text;
}
