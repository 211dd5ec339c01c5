// The report viewer's command line and the password handed over apart from it.

#include "corvane/viewerlaunch.h"
#include "tests/support/programend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;

namespace {

// When this program is started as the viewer's stand-in: tell what the viewer's half read
// (hex, so that any text survives) and whether the hand-over variable is still set, on
// standard output or into the file CORVANE_TEST_AS_VIEWER names, then end.
const bool g_asViewer = [] {
    if (!qEnvironmentVariableIsSet("CORVANE_TEST_AS_VIEWER")) return false;
    const QByteArray password = passwordFromStarter().toUtf8();
    const QByteArray answer =
        password.toHex() + '|' + (qEnvironmentVariableIsSet(kPasswordOnInput) ? "set" : "");
    const QByteArray to = qgetenv("CORVANE_TEST_AS_VIEWER");
    std::FILE* out = to == "-" ? stdout : std::fopen(to.constData(), "w");
    if (out) {
        std::fwrite(answer.constData(), 1, static_cast<size_t>(answer.size()), out);
        std::fflush(out);
    }
    std::_Exit(0);
}();

} // namespace

TEST(ViewerLaunch, NineFieldsWithoutThePassword) {
    struct Case {
        ViewerRequest request;
        const char* expected;
    };
    ViewerRequest a;
    a.incidentID = 12;
    a.reportNumber = 6;
    a.selection = " P1000 ";
    a.server = "FIRECAMP\\CORVANE";
    a.database = "Bear2024";
    a.userID = "QDALVAPP";
    a.password = "pa,ss";
    a.manageAll = true;
    ViewerRequest b;
    b.reportNumber = 15;
    b.selection = "";
    b.msde = false;
    b.timing = true;
    const Case cases[] = {
        {a, "12,6,P1000,FIRECAMP\\CORVANE/Bear2024,QDALVAPP,,True,True,False"},
        {b, "-1,15,0,/,,,False,False,True"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewerArgument(c.request), QString(c.expected));
}

TEST(ViewerLaunch, PasswordArrivesOnStandardInput) {
    QTemporaryDir dir;
    const testsupport::ProgramEnd end(dir.path());
    ASSERT_TRUE(end.ok());
    const QString program = dir.filePath("viewer");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        ("#!/bin/sh\n" + end.scriptLine() +
         QString("cat > '%1/input'; printf '%s|%s' \"$1\" \"$CORVANE_PASSWORD_ON_INPUT\" > '%1/args'\n")
             .arg(dir.path()))
            .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ViewerRequest request;
    request.incidentID = 3;
    request.reportNumber = 1;
    request.password = "s3cret, with comma";
    QString error;
    ASSERT_TRUE(startViewer(program, request, &error)) << error.toStdString();
    ASSERT_TRUE(end.wait());
    QFile args(dir.filePath("args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()), QString("3,1,0,/,,,True,False,False|1"));
    QFile input(dir.filePath("input"));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    EXPECT_EQ(input.readAll(), QByteArray("s3cret, with comma\n"));
    // A program that is not there is reported.
    EXPECT_FALSE(startViewer(dir.filePath("missing"), request, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ViewerLaunch, TheViewerTakesThePasswordFromAPipeOnly) {
    ASSERT_FALSE(g_asViewer);
    QTemporaryDir dir;
    const QString file = dir.filePath("password");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("fromafile\n");
    f.close();
    enum class Input { Pipe, File };
    struct Case {
        bool handedOver; // the starter's variable is set
        Input input;
        QByteArray sent;
        QString expected;
    };
    const Case cases[] = {
        {true, Input::Pipe, "s3cret, with comma\nnext line\n", "s3cret, with comma"},
        {true, Input::Pipe, "p\xc3\xa4ss w\xc3\xb6rd", QString::fromUtf8("p\xc3\xa4ss w\xc3\xb6rd")},
        {true, Input::Pipe, "", ""},
        // A file in the pipe's place is not the starter's hand-over.
        {true, Input::File, {}, ""},
        // Not started that way: standard input is not read at all.
        {false, Input::Pipe, "typed\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        QProcess viewer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORVANE_TEST_AS_VIEWER", "-");
        if (c.handedOver)
            environment.insert(kPasswordOnInput, "1");
        else
            environment.remove(kPasswordOnInput);
        viewer.setProcessEnvironment(environment);
        if (c.input == Input::File) viewer.setStandardInputFile(file);
        viewer.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(viewer.waitForStarted());
        if (c.input == Input::Pipe) {
            viewer.write(c.sent);
            viewer.closeWriteChannel();
        }
        ASSERT_TRUE(viewer.waitForFinished(-1));
        const QList<QByteArray> answer = viewer.readAllStandardOutput().split('|');
        ASSERT_EQ(answer.size(), 2);
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(answer.at(0))), c.expected);
        EXPECT_EQ(answer.at(1), "") << "the variable is left for programs the viewer starts";
    }
}

// Both halves together: what the starter hands over is what the viewer reads.
TEST(ViewerLaunch, TheViewerReadsWhatItsStarterHandsOver) {
    QTemporaryDir dir;
    // The stand-in answers into a named pipe: reading it waits for the answer itself.
    const QByteArray answerPath = QFile::encodeName(dir.filePath("answer"));
    ASSERT_EQ(::mkfifo(answerPath.constData(), 0600), 0);
    const int answer = ::open(answerPath.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(answer, 0);
    ViewerRequest request;
    request.password = "s3cret, with comma";
    qputenv("CORVANE_TEST_AS_VIEWER", answerPath);
    QString error;
    const bool started = startViewer(QCoreApplication::applicationFilePath(), request, &error);
    qunsetenv("CORVANE_TEST_AS_VIEWER");
    ASSERT_TRUE(started) << error.toStdString();
    QByteArray got;
    for (;;) {
        pollfd ready{answer, POLLIN, 0};
        // A bound, so that a stand-in that never answers fails the test instead of hanging it.
        ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the viewer's stand-in never answered";
        char buffer[256];
        const ssize_t n = ::read(answer, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, n);
    }
    ::close(answer);
    EXPECT_EQ(got, request.password.toUtf8().toHex() + "|");
}
