#include "database/logins.h"
#include "database/suitedb.h"
#include "platform/server/administration.h"
#include "tests/support/suitelogin.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SuiteDatabase, NewDatabaseCarriesTheVersionRows) {
    testsupport::TestDatabase db;
    EXPECT_EQ(db.scalar("select version from version where module = 'database'"), "5.01.00");
    EXPECT_EQ(db.scalar("select version from version where module = 'MergeVersion'"), "5.01.00");
}

TEST(SuiteDatabase, CreateRefusesATakenName) {
    testsupport::TestDatabase db;
    QString error;
    EXPECT_FALSE(suitedb::createSuiteDatabase(testsupport::cluster(), db.name(), &error));
    EXPECT_TRUE(error.contains("already exists")) << error.toStdString();
}

// The empty database new incidents are copied from: a whole, empty suite database, made once.
// Another program's scratch standing on the server meanwhile is not this one's.
TEST(SuiteDatabase, EmptyArchiveIsANewDatabaseAndIsNeverReplaced) {
    QTemporaryDir dir;
    const QString file = dir.filePath("corvane.mdf");
    QString error;
    struct OthersScratch {
        const QString name =
            QStringLiteral("corvane_empty_%1_0000beef").arg(QCoreApplication::applicationPid() + 1);
        OthersScratch() { testsupport::cluster().execute("postgres", "CREATE DATABASE " + name); }
        ~OthersScratch() { testsupport::cluster().execute("postgres", "DROP DATABASE IF EXISTS " + name); }
    } others;
    ASSERT_EQ(testsupport::scalarIn("postgres",
                                    "SELECT count(*) FROM pg_database WHERE datname = '" + others.name + "'"),
              "1");
    ASSERT_TRUE(suitedb::placeEmptyArchive(testsupport::cluster(), file, &error)) << error.toStdString();
    server::Failure failure;
    ASSERT_TRUE(server::verifyArchive(file, &failure)) << failure.text.toStdString();
    // The scratch database it was dumped from is gone.
    EXPECT_EQ(
        testsupport::scalarIn("postgres", QStringLiteral("SELECT count(*) FROM pg_database WHERE datname "
                                                         "LIKE 'corvane\\_empty\\_%1\\_%'")
                                              .arg(QCoreApplication::applicationPid())),
        "0");
    const QString copy = QStringLiteral("empty_copy_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(server::restoreNewDatabase(
        testsupport::cluster(), copy, file,
        suitedb::restoreRules(testsupport::cluster(), testsupport::suiteLogin(QStringLiteral("VESAPP"))),
        &failure))
        << failure.text.toStdString();
    QList<QStringList> rows;
    {
        server::AdminConnection c;
        ASSERT_TRUE(c.open(server::LocalServer::instanceName(),
                           {testsupport::cluster().adminUser(), testsupport::cluster().adminPassword()},
                           &failure, copy))
            << failure.text.toStdString();
        ASSERT_TRUE(c.query("select (select version from version where module = 'database'), "
                            "(select count(*) from persons)",
                            {}, &rows, &failure))
            << failure.text.toStdString();
    }
    testsupport::cluster().execute("postgres", "DROP DATABASE " + copy);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QStringList{"5.01.00", "0"}));

    // A file already there stays as it is.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("kept");
    f.close();
    ASSERT_TRUE(suitedb::placeEmptyArchive(testsupport::cluster(), file, &error)) << error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
}
