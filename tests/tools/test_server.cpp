// The administrator's command that keeps a server's passwords: the password comes from
// standard input (or the terminal), never from the command line.

#include "platform/server/credentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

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

} // namespace

TEST(ServerTool, SetPasswordReadsItFromStandardInput) {
    ASSERT_FALSE(qEnvironmentVariable("CORVANE_SERVER_TOOL").isEmpty()) << "the tool is not named";
    const QString catalogue = server::ServerCatalogue::defaultFile();
    QDir().mkpath(QFileInfo(catalogue).absolutePath());
    QFile f(catalogue);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Servers]\nFIRELINE\\CORVANE=db.example\n");
    f.close();
    QFile::remove(server::Credentials::defaultServersFile());

    struct Case {
        QStringList arguments;
        QByteArray input;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {{"set-password", "FIRELINE\\CORVANE", "vesapp"}, "Se=cr;et 1\n", 0, "kept in"},
        {{"set-password", "fireline\\corvane", "SA", "postgres"}, "AdminPass\r\n", 0, "kept in"},
        {{"set-password", "FIRELINE\\CORVANE", "QELMS"}, "", 1, "no password"},
        // A password on the command line is not taken.
        {{"set-password", "FIRELINE\\CORVANE", "QELMS", "qelms", "Typed"}, "", 1, "usage"},
        {{"set-password", "NOWHERE\\CORVANE", "QELMS"}, "Pw\n", 1, "not named in the server catalogue"},
        {{"set-password", "(local)", "QELMS"}, "Pw\n", 1, "made by the suite"},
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
