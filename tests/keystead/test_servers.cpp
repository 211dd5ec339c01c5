// The administration tool's version read and schema update on a second server named in
// the catalogue: each server's own passwords, as its administrator entered them, and
// never the local instance's.

#include "keystead/clsdbutils.h"
#include "keystead/schema/clsupdatedb.h"
#include "platform/ado/types.h"
#include "platform/server/credentials.h"
#include "tests/corvane/privateserver.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

const QString kServer = QStringLiteral("BACKCOUNTRY\\CORVANE");
const QString kDatabase = QStringLiteral("backcountry");

// Runs statements on the second server as its administrator, with the password given.
void asAdministrator(corvanetest::PrivateServer& own, const QString& password, const QString& sql) {
    const QByteArray info =
        QStringLiteral("host='%1' port=5432 dbname=postgres user=corvane_admin password='%2'")
            .arg(own.server().endpoint().host, password)
            .toUtf8();
    PGconn* conn = PQconnectdb(info.constData());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* res = PQexec(conn, sql.toUtf8().constData());
    EXPECT_EQ(PQresultStatus(res), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    PQclear(res);
    PQfinish(conn);
}

struct Outcome {
    QString version;
    int number;
    QString text;
};

Outcome versionOf(const QString& server, const QString& database) {
    keystead::clsDbUtils utils;
    const QString version = utils.GetDbVersion(server, database);
    return {version, utils.GetErrorCode().toInt(), utils.GetErrorDescription().toString()};
}

} // namespace

TEST(KeysteadServers, EachServerIsReachedWithItsOwnPasswordsOnly) {
    const QString file = server::Credentials().files().servers;
    corvanetest::PrivateServer own(kServer, kDatabase, {}); // nothing entered yet
    ASSERT_TRUE(own.ok());
    QString error;
    ASSERT_TRUE(own.server().execute(kDatabase,
                                     "UPDATE version SET version = '4.26' WHERE module = 'Database'", &error))
        << error.toStdString();
    const server::Login ownAdmin = own.login("SA");
    const QString ownTool = own.password("VESAPP");
    server::Credentials::Files localFiles;
    localFiles.local = testsupport::cluster().options().credentialsFile;
    const server::Credentials local(localFiles);
    const QString localAdmin = local.password("(local)", "SA");
    const QString localTool = local.password("(local)", "VESAPP");
    ASSERT_FALSE(localAdmin.isEmpty());
    ASSERT_FALSE(localTool.isEmpty());

    // A trap: the second server would take the local instance's passwords, so sending
    // them would succeed where the tool must refuse.
    asAdministrator(own, ownAdmin.password,
                    QStringLiteral("ALTER ROLE vesapp PASSWORD '%1'; ALTER ROLE corvane_admin PASSWORD '%2'")
                        .arg(localTool, localAdmin));
    Outcome o = versionOf(kServer, kDatabase);
    EXPECT_EQ(o.version, "");
    EXPECT_EQ(o.number, ado::err::LoginFailed);
    EXPECT_TRUE(o.text.contains("SA") && o.text.contains(kServer)) << o.text.toStdString();
    keystead::clsUpdateDb update;
    EXPECT_FALSE(update.ExecuteUpdate(kServer, kDatabase));
    EXPECT_EQ(update.GetErrorDescription().toString(), o.text);
    asAdministrator(own, localAdmin,
                    QStringLiteral("ALTER ROLE vesapp PASSWORD '%1'; ALTER ROLE corvane_admin PASSWORD '%2'")
                        .arg(ownTool, ownAdmin.password));

    // The administrator's password entered: the version is read; the update still needs
    // the tool's own login there.
    own.enter("SA");
    o = versionOf(kServer, kDatabase);
    EXPECT_EQ(o.version, "4.26") << o.text.toStdString();
    EXPECT_FALSE(update.ExecuteUpdate(kServer, kDatabase));
    EXPECT_EQ(update.GetErrorCode().toInt(), ado::err::LoginFailed);
    EXPECT_TRUE(update.GetErrorDescription().toString().contains("VESAPP"))
        << update.GetErrorDescription().toString().toStdString();
    own.enter("VESAPP");
    EXPECT_TRUE(update.ExecuteUpdate(kServer, kDatabase))
        << update.GetErrorDescription().toString().toStdString();

    // The local instance keeps its own.
    testsupport::TestDatabase db;
    EXPECT_EQ(versionOf("(local)", db.name()).version, "5.01.00");

    // A password file others may read is refused, and the tool says so.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    o = versionOf(kServer, kDatabase);
    EXPECT_EQ(o.version, "");
    EXPECT_TRUE(o.text.contains("other users") && o.text.contains(file)) << o.text.toStdString();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}
