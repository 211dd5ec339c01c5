// The server tool: the administrator's command that keeps a server's passwords (the password
// comes from standard input or the terminal, never from the command line), and the test runs'
// clusters.

#include "corvane/serverchoice.h"
#include "platform/ado/connection.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun tool(const QStringList& arguments, const QByteArray& input) {
    QProcess p;
    p.start(qEnvironmentVariable("CORVANE_SERVER_TOOL"), arguments);
    if (!p.waitForStarted()) return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// A private server of the test's own, in a folder of its own, that the tool runs on: the run's
// shared one is never stopped under the other tests. Made away at the end.
struct OwnToolCluster {
    OwnToolCluster() {
        // The server's account (root runs it as postgres) passes through to its folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ExeGroup | QFile::ExeOther);
        env.insert(QStringLiteral("CORVANE_CLUSTER_DIR"), data);
        env.insert(QStringLiteral("CORVANE_CLUSTER_CREDENTIALS"), credentials);
        env.insert(QStringLiteral("CORVANE_DATABASE_DIR"), dir.filePath(QStringLiteral("Database")));
    }
    ~OwnToolCluster() { server::LocalServer({data, credentials, true}).destroy(); }
    // The tool started on this server, its output and errors in one channel.
    std::unique_ptr<QProcess> start(const QStringList& arguments) const {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(qEnvironmentVariable("CORVANE_SERVER_TOOL"), arguments);
        return p;
    }
    static ToolRun finished(QProcess& p) {
        p.waitForFinished(180000);
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }
    ToolRun run(const QStringList& arguments) const { return finished(*start(arguments)); }

    QTemporaryDir dir{QStringLiteral("/tmp/cvs-XXXXXX")};
    QString data = dir.filePath(QStringLiteral("data"));
    QString credentials = dir.filePath(QStringLiteral("server.ini"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

} // namespace

TEST(ServerTool, SetPasswordReadsItFromStandardInput) {
    ASSERT_FALSE(qEnvironmentVariable("CORVANE_SERVER_TOOL").isEmpty()) << "the tool is not named";
    // Nothing answers there: the passwords are kept, and the tool says they could not be tried.
    ASSERT_NO_FATAL_FAILURE(testsupport::writeServerCatalogue("[Servers]\nFIRELINE\\CORVANE=127.0.0.1:1\n"));
    QFile::remove(server::Credentials::defaultServersFile());

    struct Case {
        QStringList arguments;
        QByteArray input;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {{"set-password", "FIRELINE\\CORVANE", "vesapp"}, "Se=cr;et 1\n", 1, "kept in"},
        {{"set-password", "fireline\\corvane", "SA", "postgres"}, "AdminPass\r\n", 1, "could not be tried"},
        {{"set-password", "FIRELINE\\CORVANE", "QELMS"}, "", 1, "no password"},
        // A password on the command line is not taken.
        {{"set-password", "FIRELINE\\CORVANE", "QELMS", "qelms", "Typed"}, "", 1, "usage"},
        {{"set-password", "NOWHERE\\CORVANE", "QELMS"}, "Pw\n", 1, "not named in the server catalogue"},
        {{"set-password", "(local)", "QELMS"}, "Pw\n", 1, "made by the suite"},
        {{"--help"}, "", 0, "usage: start | stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun r = tool(c.arguments, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(c.says)) << r.output.toStdString();
        if (!c.input.isEmpty()) {
            EXPECT_FALSE(r.output.contains(QString::fromUtf8(c.input.trimmed())));
        }
    }
    const server::Credentials credentials;
    const auto vesapp = credentials.login("FIRELINE\\CORVANE", "VESAPP");
    ASSERT_TRUE(vesapp);
    EXPECT_EQ(vesapp->user, "vesapp");
    EXPECT_EQ(vesapp->password, "Se=cr;et 1");
    const auto admin = credentials.login("FIRELINE\\CORVANE", "SA");
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->user, "postgres");
    EXPECT_EQ(admin->password, "AdminPass");
    EXPECT_FALSE(credentials.login("FIRELINE\\CORVANE", "QELMS"));
    EXPECT_EQ(QFile::permissions(credentials.files().servers) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

// A database named with capitals, as scripts/run is given one (CORVANE_DATABASE=Cedar1), is
// the one the programs open under that name: their data layer folds it to lower case.
// Every verb on the private server says what it did to which server: a stop that names nothing
// left a user wondering, and a start by scripts/run came without a word.
TEST(ServerTool, StartAndStopSayWhatTheyDidToWhichServer) {
    const OwnToolCluster own;
    const QString& data = own.data;
    const QString name = server::LocalServer::instanceName();
    const QString started =
        QStringLiteral("Started the private database server %1 (%2); corvane-server stop ends it.\n")
            .arg(name, data);
    const QString stopped =
        QStringLiteral("Stopped the private database server %1 (%2); the programs on it lose "
                       "their connection until it is started again (corvane-server start).\n")
            .arg(name, data);
    const struct {
        QStringList arguments;
        QString says;
    } steps[] = {
        {{"start"}, started},
        {{"start"}, QString()},
        {{"stop"}, stopped},
        {{"stop"}, QStringLiteral("The private database server %1 (%2) was not running.\n").arg(name, data)},
        // As scripts/run starts it for a program.
        {{"ensure-db", "incident"}, started + QStringLiteral("created suite database incident\n")},
        {{"stop"}, stopped},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arguments.join(' ').toStdString());
        const ToolRun r = own.run(step.arguments);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        EXPECT_EQ(r.output, step.says);
    }
}

// Two programs started at once through scripts/run each start the server: one server comes up,
// both go on with it, and only the one that started it says so. Its folder gone under its kept
// credentials, a start says so and what to do, and makes nothing in its place.
TEST(ServerTool, StartsAtOnceGiveOneServerAndAFolderGoneIsNotMadeAgain) {
    const OwnToolCluster own;
    const QString& data = own.data;
    const QString& credentials = own.credentials;
    const auto startAtOnce = [&](int count) {
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < count; ++i)
            starts.push_back(own.start({QStringLiteral("start")}));
        std::vector<ToolRun> runs;
        for (auto& p : starts)
            runs.push_back(OwnToolCluster::finished(*p));
        return runs;
    };
    const QString started = QStringLiteral("Started the private database server");

    // The first start of all makes it, then a restart; each time once.
    for (const char* round : {"made", "started again"}) {
        SCOPED_TRACE(round);
        int said = 0;
        for (const ToolRun& r : startAtOnce(2)) {
            EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
            said += r.output.contains(started);
        }
        EXPECT_EQ(said, 1);
        EXPECT_TRUE(server::LocalServer({data, credentials, true}).isRunning());
        QString error;
        ASSERT_TRUE(server::LocalServer({data, credentials, true}).stop(&error)) << error.toStdString();
    }

    QFile file(credentials);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();
    ASSERT_TRUE(QDir().rename(data, data + ".moved"));
    const ToolRun r = startAtOnce(1).front();
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(data + ", is gone")) << r.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
    file.close();
    ASSERT_TRUE(QDir().rename(data + ".moved", data));
}

// A start that fails, its folder closed as a chmod by hand leaves it: the tool's line says which
// server, which folder and what to do, not the start tool's text; opened again, it starts.
TEST(ServerTool, AStartThatFailsSaysWhyInWords) {
    const OwnToolCluster own;
    ASSERT_EQ(own.run({"start"}).exitCode, 0);
    ASSERT_EQ(own.run({"stop"}).exitCode, 0);
    const QByteArray folder = QFile::encodeName(own.data);
    ASSERT_EQ(::chmod(folder.constData(), 0), 0);
    const ToolRun r = own.run({"start"});
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.output.startsWith(
        "corvane-server: The private database server " + server::LocalServer::instanceName() +
        " could not be started: its folder " + own.data + " may not be read or written"))
        << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("then try again.")) << r.output.toStdString();
    for (const char* raw : {"pg_ctl", "Permission denied", "PID file"})
        EXPECT_FALSE(r.output.contains(raw)) << r.output.toStdString();
    EXPECT_EQ(own.run({"start"}).exitCode, 0);
    EXPECT_EQ(own.run({"stop"}).exitCode, 0);
}

TEST(ServerTool, EnsureDbMakesTheDatabaseTheProgramsOpenByTheNameGiven) {
    ASSERT_FALSE(qEnvironmentVariable("CORVANE_SERVER_TOOL").isEmpty()) << "the tool is not named";
    const server::LocalServer& cluster = testsupport::cluster();
    const QString typed =
        QStringLiteral("Cedar_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString folded = typed.toLower();
    struct Drop {
        const server::LocalServer& cluster;
        QString name;
        ~Drop() {
            cluster.execute(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        }
    } drop{cluster, folded};

    ToolRun r = tool({"ensure-db", typed}, {});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("created")) << r.output.toStdString();
    auto c = ado::Connection::create();
    EXPECT_TRUE(c->Open(QStringLiteral("provider=SQLOLEDB;user id=%1;pwd=%2;initial catalog=%3;data "
                                       "source=(local)")
                            .arg(cluster.adminUser(), cluster.adminPassword(), typed)))
        << "the programs cannot open the database made for them";
    c->Close();
    // Given again in other capitals: the same database, kept.
    r = tool({"ensure-db", typed.toUpper()}, {});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("created")) << r.output.toStdString();
    EXPECT_EQ(testsupport::scalarIn(
                  QStringLiteral("postgres"),
                  QStringLiteral("SELECT count(*) FROM pg_database WHERE lower(datname) = '%1'").arg(folded)),
              "1");
}

namespace {

// A stand-in for one ctest run: a shell that starts its test cluster through the tool, says so,
// and stops it when told (the tool's parent, as ctest is the fixture's).
class TestRun {
public:
    TestRun(const QString& runs, const QString& dir)
        : m_runs(runs) {
        m_shell.setProcessChannelMode(QProcess::MergedChannels);
        m_shell.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("\"$0\" test-start \"$1\" && echo started && read "
                                      "line && \"$0\" test-stop \"$1\" && echo stopped"),
                       qEnvironmentVariable("CORVANE_SERVER_TOOL"), dir});
        m_shell.waitForStarted();
        m_folder = m_runs + QLatin1Char('/') + QString::number(m_shell.processId());
    }
    ~TestRun() {
        breakOff();
        clusterOf(m_folder).destroy();
    }
    // Waits for the word; false when the run ended without it (its output then says why).
    bool said(const char* word) {
        while (!m_out.contains(word)) {
            if (!m_shell.waitForReadyRead(180000)) return false;
            m_out += m_shell.readAll();
        }
        return true;
    }
    std::string output() const { return m_out.toStdString(); }
    void stop() {
        m_shell.write("\n");
        m_shell.closeWriteChannel();
    }
    // Ends without stopping its cluster, as a run broken off does.
    void breakOff() {
        m_shell.kill();
        m_shell.waitForFinished();
    }
    const QString& folder() const { return m_folder; }
    static server::LocalServer clusterOf(const QString& folder) {
        return server::LocalServer(
            {folder + QStringLiteral("/data"), folder + QStringLiteral("/server.ini"), true});
    }

private:
    QString m_runs, m_folder;
    QProcess m_shell;
    QByteArray m_out;
};

} // namespace

// Two runs on one build folder each start and stop a cluster of their own: the second start
// leaves the first run's server running, and a run's end leaves the other's. A cluster whose
// run broke off is removed by the next start.
TEST(ServerTool, EachTestRunHasItsOwnCluster) {
    ASSERT_FALSE(qEnvironmentVariable("CORVANE_SERVER_TOOL").isEmpty()) << "the tool is not named";
    QTemporaryDir runs(QStringLiteral("/tmp/cvrun-XXXXXX"));
    ASSERT_TRUE(runs.isValid());
    // The server's own account (the tool runs as root here) passes through to its run's folder.
    QFile::setPermissions(runs.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ExeGroup | QFile::ExeOther);
    const QString dir = runs.path() + QStringLiteral("/%RUN%");

    const auto clusterRuns = [](const QString& folder) { return TestRun::clusterOf(folder).isRunning(); };
    TestRun first(runs.path(), dir);
    ASSERT_TRUE(first.said("started")) << first.output();
    const QString firstFolder = first.folder();
    TestRun second(runs.path(), dir);
    ASSERT_TRUE(second.said("started")) << second.output();
    const QString secondFolder = second.folder();
    EXPECT_NE(firstFolder, secondFolder);
    EXPECT_TRUE(clusterRuns(firstFolder)) << "the second start ended the first run's server";
    EXPECT_TRUE(clusterRuns(secondFolder));

    second.stop();
    ASSERT_TRUE(second.said("stopped")) << second.output();
    EXPECT_FALSE(QFileInfo::exists(secondFolder));
    EXPECT_TRUE(clusterRuns(firstFolder));

    first.breakOff();
    EXPECT_TRUE(clusterRuns(firstFolder));
    TestRun third(runs.path(), dir);
    ASSERT_TRUE(third.said("started")) << third.output();
    EXPECT_FALSE(clusterRuns(firstFolder));
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    third.stop();
    ASSERT_TRUE(third.said("stopped")) << third.output();
}

// scripts/run asks the tool where the user's programs start, to start the private server only
// when they start on it.
TEST(ServerTool, ChosenSaysWhetherTheUsersProgramsStartOnThePrivateServer) {
    ASSERT_FALSE(qEnvironmentVariable("CORVANE_SERVER_TOOL").isEmpty()) << "the tool is not named";
    ASSERT_NO_FATAL_FAILURE(
        testsupport::writeServerCatalogue("[Servers]\nFIRECAMP\\CORVANE=127.0.0.1:55610\n"));
    const QString local = server::LocalServer::instanceName();
    struct Case {
        QString chosen;
        int exitCode;
        QString said;
    };
    const Case cases[] = {
        {{}, 0, local}, // nothing chosen yet
        {QStringLiteral("(local)"), 0, QStringLiteral("(local)")},
        {local.toLower(), 0, local.toLower()},
        {QStringLiteral("FIRECAMP\\CORVANE"), 4, QStringLiteral("FIRECAMP\\CORVANE")},
        {QStringLiteral("NOWHERE\\CORVANE"), 4, QStringLiteral("NOWHERE\\CORVANE")}, // not this computer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        ASSERT_TRUE(corvane::chooseServer({c.chosen, QStringLiteral("incident")}));
        const ToolRun r = tool({QStringLiteral("chosen")}, {});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.toStdString();
        EXPECT_EQ(r.output.trimmed(), c.said);
    }
    corvane::chooseServer({});
}
