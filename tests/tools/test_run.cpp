// scripts/run as a user starts a program with it, on the build folder the tests run from (built,
// so its build step does nothing): the program named is started whatever the state of this
// computer's private server, and the script says in the terminal what it did with that server.

#include "corvane/serverchoice.h"
#include "platform/server/servercatalogue.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// A network server of the machine's list, as the technician enters it.
const QString kNetworkServer = QStringLiteral("FIRECAMP\\CORVANE");

enum class Cluster {
    CannotBeMade, // its folder lies under a file
    Absent,       // a folder of its own, not made yet
    Running,      // the test run's own server
};

struct RunCase {
    const char* name;
    QString program;
    QString chosen; // the server the user's programs start on; empty for this computer's own
    Cluster cluster;
    int exitCode;      // when the script ends without starting a program; -1 when it starts one
    QStringList said;  // lines of the script's, each in its output
    QStringList never; // texts never in its output
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

struct ScriptRun {
    bool started = false; // the program named took the script's place
    int exitCode = -1;
    QString output;
};

// Runs the script until it ends or the program named runs in its place; that program is then
// ended, as a user closing it.
ScriptRun runScript(const QString& program, const QProcessEnvironment& env) {
    const QString top = qEnvironmentVariable("CORVANE_SOURCE_DIR");
    const QString build = qEnvironmentVariable("CORVANE_BUILD_DIR");
    const QString binary =
        QFileInfo(QDir(build).filePath(program + QLatin1Char('/') + program)).canonicalFilePath();
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(top).filePath(QStringLiteral("scripts/run")), {program});
    ScriptRun run;
    if (!p.waitForStarted()) return run;
    const QString exe = QStringLiteral("/proc/%1/exe").arg(p.processId());
    // The build step's time depends on the machine: only a stuck script fails here.
    QElapsedTimer waited;
    waited.start();
    while (!p.waitForFinished(50) && waited.elapsed() < 180000) {
        if (!binary.isEmpty() && QFileInfo(exe).symLinkTarget() == binary) {
            run.started = true;
            break;
        }
    }
    if (p.state() != QProcess::NotRunning) {
        p.terminate();
        if (!p.waitForFinished(15000)) {
            p.kill();
            p.waitForFinished();
        }
    } else {
        run.exitCode = p.exitCode();
    }
    run.output = QString::fromUtf8(p.readAll());
    // A program that met no server at once may have ended before it was seen: offscreen, its
    // first box ends it with this line, which no line of the script's has.
    if (run.output.contains(QLatin1String("shown headless"))) run.started = true;
    return run;
}

class RunScript : public ::testing::TestWithParam<RunCase> {
protected:
    void TearDown() override { corvane::chooseServer({}); }
};

} // namespace

TEST_P(RunScript, StartsTheProgramAndSaysWhatItDidWithThePrivateServer) {
    const RunCase& c = GetParam();
    const QString build = qEnvironmentVariable("CORVANE_BUILD_DIR");
    ASSERT_FALSE(build.isEmpty()) << "the build folder is not named";
    // Without it the script's build step sets the machine up first, which is no test's to do.
    ASSERT_TRUE(QFileInfo::exists(QDir(build).filePath(QStringLiteral(".setup-stamp"))))
        << "build this folder with scripts/build first";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(
        testsupport::writeServerCatalogue("[Servers]\nFIRECAMP\\CORVANE=127.0.0.1:55610\n"));
    ASSERT_TRUE(
        corvane::chooseServer({c.chosen, c.chosen.isEmpty() ? QString() : QStringLiteral("incident")}));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString cluster;
    switch (c.cluster) {
    case Cluster::CannotBeMade: {
        QFile file(dir.filePath(QStringLiteral("afile")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        cluster = dir.filePath(QStringLiteral("afile/data"));
        env.insert(QStringLiteral("CORVANE_CLUSTER_CREDENTIALS"),
                   dir.filePath(QStringLiteral("afile/server.ini")));
        break;
    }
    case Cluster::Absent:
        cluster = dir.filePath(QStringLiteral("cluster/data"));
        env.insert(QStringLiteral("CORVANE_CLUSTER_CREDENTIALS"),
                   dir.filePath(QStringLiteral("cluster/server.ini")));
        break;
    case Cluster::Running:
        cluster = env.value(QStringLiteral("CORVANE_CLUSTER_DIR"));
        break;
    }
    env.insert(QStringLiteral("CORVANE_CLUSTER_DIR"), cluster);
    env.insert(QStringLiteral("CORVANE_DATABASE_DIR"), dir.filePath(QStringLiteral("Database")));

    const ScriptRun run = runScript(c.program, env);
    const std::string output = run.output.toStdString();
    EXPECT_EQ(run.started, c.exitCode < 0) << output;
    if (c.exitCode >= 0) {
        EXPECT_EQ(run.exitCode, c.exitCode) << output;
    }
    for (const QString& line : c.said)
        EXPECT_TRUE(run.output.contains(line)) << "missing: " << line.toStdString() << "\n" << output;
    for (const QString& text : c.never)
        EXPECT_FALSE(run.output.contains(text)) << "said: " << text.toStdString() << "\n" << output;
    if (c.cluster == Cluster::Absent) {
        EXPECT_FALSE(QFileInfo::exists(cluster)) << "the private server was made";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Run, RunScript,
    ::testing::Values(
        RunCase{"AnUnknownProgram",
                QStringLiteral("nosuch"),
                {},
                Cluster::Absent,
                2,
                {QStringLiteral("scripts/run: unknown program nosuch")},
                {QStringLiteral("Suite build version")}},
        RunCase{"ThePrivateServerCannotBeMadeReady",
                QStringLiteral("tovan"),
                {},
                Cluster::CannotBeMade,
                -1,
                {QStringLiteral(
                    "scripts/run: the private server could not be made ready; tovan starts and says why")},
                {}},
        RunCase{"ANetworkServerChosen",
                QStringLiteral("tovan"),
                kNetworkServer,
                Cluster::Absent,
                -1,
                {QStringLiteral(
                    "scripts/run: tovan starts on FIRECAMP\\CORVANE; this computer's private server is "
                    "not started")},
                {QStringLiteral("keeps running"), QStringLiteral("could not be made ready")}},
        RunCase{"ANetworkServerChosenWithThePrivateServerRunning",
                QStringLiteral("tovan"),
                kNetworkServer,
                Cluster::Running,
                -1,
                {QStringLiteral(
                     "scripts/run: tovan starts on FIRECAMP\\CORVANE; this computer's private server is "
                     "not started"),
                 QStringLiteral(
                     "scripts/run: the private server started earlier keeps running for the console and "
                     "the merge wizard;")},
                {}},
        // The console works on this computer's own server whatever the user's programs start on.
        RunCase{"TheConsoleWithANetworkServerChosen",
                QStringLiteral("keystead"),
                kNetworkServer,
                Cluster::CannotBeMade,
                -1,
                {QStringLiteral(
                    "scripts/run: the private server could not be made ready; keystead starts and says why")},
                {QStringLiteral("starts on FIRECAMP")}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });
