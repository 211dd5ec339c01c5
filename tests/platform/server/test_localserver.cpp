#include "platform/server/localserver.h"
#include "platform/server/servercatalogue.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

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
