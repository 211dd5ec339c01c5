// A commit whose answer went with the link after the server had stored it: the caller is told it
// was stored, as the server says when asked afterwards, not that it failed or may have been.

#include "platform/ado/ado.h"
#include "platform/server/localserver.h"
#include "tests/support/ownlocalinstance.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

TEST(LostCommit, ACommitStoredBeforeTheLinkWentIsToldStored) {
    // A server of the test's own: its commits are held back below.
    testsupport::OwnLocalInstance instance(QStringLiteral("/tmp/cvc-XXXXXX"));
    server::LocalServer local;
    QString error;
    ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
    for (const char* sql : {"CREATE DATABASE cut", "ALTER DATABASE cut SET synchronous_commit = local"})
        ASSERT_TRUE(local.execute(QStringLiteral("postgres"), QLatin1String(sql), &error))
            << error.toStdString();
    ASSERT_TRUE(local.execute(QStringLiteral("cut"), QStringLiteral("CREATE TABLE kept (n integer)"), &error))
        << error.toStdString();
    // A commit that asks for it waits, once stored, for a standby that never comes: its answer
    // is still on its way when the session is ended from outside.
    for (const char* sql :
         {"ALTER SYSTEM SET synchronous_standby_names = 'nobody'", "SELECT pg_reload_conf()"})
        ASSERT_TRUE(local.execute(QStringLiteral("postgres"), QLatin1String(sql), &error))
            << error.toStdString();

    const ado::ConnectionPtr conn = ado::Connection::create();
    ASSERT_TRUE(conn->Open(QStringLiteral("provider=SQLOLEDB;user id=%1;pwd=%2;initial catalog=cut;"
                                          "data source=(local)")
                               .arg(local.adminUser(), local.adminPassword())))
        << conn->Errors().Description().toStdString();
    ado::beginAction();
    ASSERT_TRUE(conn->BeginTrans());
    ASSERT_TRUE(conn->Execute(QStringLiteral("SET LOCAL synchronous_commit = on")));
    ASSERT_TRUE(conn->Execute(QStringLiteral("INSERT INTO kept VALUES (1)")));
    std::atomic<bool> cut = false;
    std::thread cutter([&] {
        const server::LocalServer admin;
        for (int i = 0; i < 300 && !cut; ++i) {
            cut = admin.execute(
                QStringLiteral("postgres"),
                QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE "
                               "wait_event = 'SyncRep') THEN RAISE EXCEPTION 'not yet'; END IF; "
                               "PERFORM pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                               "wait_event = 'SyncRep'; END $$"));
            if (!cut) QThread::msleep(50);
        }
    });
    const bool committed = conn->CommitTrans();
    cutter.join();
    ASSERT_TRUE(cut);
    EXPECT_TRUE(committed) << conn->Errors().Description().toStdString();
    EXPECT_TRUE(ado::actionStored());
    EXPECT_TRUE(conn->LinkLost());
    // The rest of the action is told the link went after the changes were stored.
    EXPECT_FALSE(conn->Execute(QStringLiteral("SELECT 1")));
    EXPECT_TRUE(conn->Errors().Description().contains(QLatin1String("after your changes were stored")))
        << conn->Errors().Description().toStdString();

    ado::beginAction();
    const ado::RecordsetPtr rows = conn->Execute(QStringLiteral("SELECT count(*) FROM kept"));
    ASSERT_TRUE(rows) << conn->Errors().Description().toStdString();
    EXPECT_EQ(rows->Value(0).toInt(), 1);
    conn->Close();
}
