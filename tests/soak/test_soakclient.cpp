// A soak client's log of one user's actions: a client whose action ran through a server failure
// on a session the library opened again counts as having worked again.

#include "bench/soak/client.h"
#include "bench/soak/soak.h"
#include "corvane/security.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

TEST(SoakClient, AnActionThatWorkedOnANewSessionIsARecovery) {
    testsupport::TestDatabase db;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QDir::setCurrent(work.path());
    soak::Args args;
    args.database = db.name();
    args.log = work.filePath(QStringLiteral("client.log"));
    ASSERT_TRUE(soak::connectAs(QStringLiteral("Dalvo"), args));
    soak::Client client(args);
    client.connected();
    const auto worked = [] { return soak::Outcome{}; };

    client.act(QStringLiteral("read"), worked);
    // The server ends the session under the client; the action finds out, and the next
    // statement, a later action's as the library opens it, works on a new session.
    client.act(QStringLiteral("read"), [&] {
        const QString pid = client.sessionPid();
        db.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.toInt()));
        EXPECT_TRUE(client.sessionPid().isEmpty());
        ado::beginAction();
        EXPECT_FALSE(client.sessionPid().isEmpty());
        EXPECT_NE(client.sessionPid(), pid);
        return soak::Outcome{};
    });
    client.act(QStringLiteral("read"), worked);
    corvane::Security().CloseDBConn();

    QFile log(args.log);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList events;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (!line.isEmpty()) events << QString::fromUtf8(line.split(' ').first());
    EXPECT_EQ(events.join(QLatin1Char(' ')).toStdString(), "connected op op recovered connected op");
}

// A kind of work that was tried and never went through makes the soak fail, though no invariant
// can then be broken by it; a kind never tried, or one outside the main work, does not.
TEST(SoakReport, MainWorkThatNeverWentThroughIsAViolation) {
    struct Case {
        const char* kind;
        int count;
        QMap<QString, int> failures;
        bool named;
    };
    const Case cases[] = {
        {"of288-original", 12, {{"no report template", 12}}, true},
        {"person-post", 9, {{"refused", 4}, {"08S01", 5}}, true},
        {"person-post", 9, {{"refused", 8}}, false},
        {"crew-commit", 0, {}, false},
        {"of286-withdraw", 3, {{"refused", 3}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        soak::Figure f;
        f.kind = QString::fromLatin1(c.kind);
        f.count = c.count;
        f.failures = c.failures;
        const QStringList said = soak::WorkThatNeverWent({f});
        ASSERT_EQ(said.size(), c.named ? 1 : 0);
        if (c.named) {
            EXPECT_TRUE(said[0].startsWith(QStringLiteral("no ") + c.kind)) << said[0].toStdString();
        }
    }
}

// A client that died of a signal is named with it and with its last line and when, in the soak's
// time, it wrote it (before the server failure or in it): the stacks its handler wrote, or, for a
// kill no process can catch, that none could be written.
TEST(SoakReport, ACrashedClientIsNamedWithItsSignalAndItsStacks) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const qint64 began = 1'800'000'000'000;
    QFile lines(work.filePath(QStringLiteral("time0.log")));
    ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
    lines.write(
        QStringLiteral("op kind=debit-add ok=1 at=%1 .\nbegin key=personspost:personid=7 at=%2 .\nop kind=")
            .arg(began + 1200)
            .arg(began + 2400)
            .toUtf8());
    lines.close();
    const struct {
        int signal;
        const char* output; // the client's output kept beside its log
        const char* said;
    } cases[] = {
        {SIGSEGV,
         "the link to the server was lost\nclient crashed with signal 11\n#0  soak::Client::pause ()\n",
         "time0 crashed with signal 11 (Segmentation fault)"},
        {SIGKILL, "the link to the server was lost\n", "time0 crashed with signal 9 (Killed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        const QString log = work.filePath(QStringLiteral("time0.log"));
        QFile out(log + QStringLiteral(".out"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.output);
        out.close();
        const QString said = soak::CrashViolation(QStringLiteral("time0"), c.signal, log, began);
        EXPECT_TRUE(said.startsWith(QLatin1String(c.said))) << said.toStdString();
        EXPECT_TRUE(
            said.contains(QLatin1String("its last line, at 2.4 s: begin key=personspost:personid=7\n")) ||
            said.endsWith(QLatin1String("its last line, at 2.4 s: begin key=personspost:personid=7")))
            << said.toStdString();
        EXPECT_EQ(said.contains(QLatin1String("#0  soak::Client::pause ()")), c.signal == SIGSEGV)
            << said.toStdString();
        EXPECT_EQ(said.contains(QLatin1String("could write no stack")), c.signal == SIGKILL)
            << said.toStdString();
    }
}

// The soak's stop of its server ends with the process it stopped, though a client has started the
// server again at once: a stand-in server that, told to quit, leaves its lock file naming another
// live process, as the new server's does.
TEST(SoakServer, TheStopEndsWithTheServerItStoppedThoughAClientStartedAnotherAtOnce) {
    QTemporaryDir cluster;
    ASSERT_TRUE(cluster.isValid());
    const QString lock = cluster.filePath(QStringLiteral("postmaster.pid"));
    QString error;
    EXPECT_TRUE(soak::StopAtOnce(cluster.path(), &error)) << "no server running";

    QProcess server;
    server.start(
        QStringLiteral("bash"),
        {QStringLiteral("-c"), QStringLiteral("trap 'echo %1 > %2; exit 0' QUIT; echo $$ > %2; echo up; "
                                              "while :; do sleep 0.05; done")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(lock)});
    ASSERT_TRUE(server.waitForReadyRead(10000));
    ASSERT_TRUE(soak::StopAtOnce(cluster.path(), &error)) << error.toStdString();
    EXPECT_TRUE(server.waitForFinished(10000));
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
}
