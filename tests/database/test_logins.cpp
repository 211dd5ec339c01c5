// The suite's server logins: passwords kept as settings, each login able to connect
// and refused what its programs must not do.

#include "database/logins.h"
#include "platform/server/credentials.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

struct Session {
    PGconn* conn = nullptr;
    ~Session() { PQfinish(conn); }
};

// Connects as a login; the connection status tells whether the server accepted it.
void connectAs(Session& s, const QString& database, const QString& login, const QString& password) {
    const QByteArray host = testsupport::cluster().endpoint().host.toUtf8();
    const QByteArray port = QByteArray::number(testsupport::cluster().endpoint().port);
    const QByteArray db = database.toUtf8(), user = suitedb::roleName(login).toUtf8(), pw = password.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.constData(), port.constData(), db.constData(),
                            user.constData(), pw.constData(),   nullptr};
    s.conn = PQconnectdbParams(keys, values, 0);
}

// "" when the statement runs, else its SQLSTATE.
QString run(Session& s, const char* sql) {
    PGresult* res = PQexec(s.conn, sql);
    const auto status = PQresultStatus(res);
    QString state;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
    PQclear(res);
    return state;
}

// The service of the passwords an installation keeps in one settings file.
server::Credentials localCredentials(const QString& file) {
    server::Credentials::Files files;
    files.local = file;
    return server::Credentials(files);
}

QString passwordOf(const QString& login) {
    return localCredentials(testsupport::cluster().options().credentialsFile).password("(local)", login);
}

} // namespace

TEST(Logins, PasswordsAreSettingsOfTheInstallation) {
    const QString file = testsupport::cluster().options().credentialsFile;
    const QRegularExpression shape(QStringLiteral("^[A-Z0-9]{10}$"));
    QStringList seen;
    for (const QString& login : suitedb::loginNames()) {
        const QString pw = passwordOf(login);
        EXPECT_TRUE(shape.match(pw).hasMatch()) << login.toStdString();
        EXPECT_FALSE(seen.contains(pw)) << login.toStdString();
        seen << pw;
    }
    EXPECT_EQ(QFile::permissions(file) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // The server's own settings in the same file are still read.
    EXPECT_FALSE(
        server::LocalServer({testsupport::cluster().options().clusterDir, file, true}).adminUser().isEmpty());
}

TEST(Logins, MissingPasswordsAreGeneratedOnceAndOtherSettingsKept) {
    QTemporaryDir dir;
    const QString file = dir.filePath("server.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Local]\nAdminUser=someone\n\n[Logins]\nQELMS=ABCDE12345\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const server::Credentials credentials = localCredentials(file);
    QMap<QString, QString> passwords;
    QStringList generated;
    ASSERT_TRUE(credentials.ensureLocalPasswords(&passwords, &generated));
    EXPECT_EQ(generated, (QStringList{"QDALVAPP", "VESAPP", "CTSPCTSP"}));
    EXPECT_EQ(passwords.value("QELMS"), "ABCDE12345");
    EXPECT_EQ(credentials.password("(local)", "qelms"), "ABCDE12345");
    const QString dalvo = credentials.password("(local)", "QDALVAPP");
    EXPECT_EQ(dalvo.size(), 10);

    ASSERT_TRUE(credentials.ensureLocalPasswords(&passwords, &generated));
    EXPECT_TRUE(generated.isEmpty());
    EXPECT_EQ(credentials.password("(local)", "QDALVAPP"), dalvo);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("[Local]\nAdminUser=someone\n")) << text.toStdString();
    EXPECT_EQ(text.count("[Logins]"), 1);
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(Logins, EachLoginConnectsWithItsPasswordOnly) {
    testsupport::TestDatabase db;
    for (const QString& login : suitedb::loginNames()) {
        Session good;
        connectAs(good, db.name(), login, passwordOf(login));
        EXPECT_EQ(PQstatus(good.conn), CONNECTION_OK) << login.toStdString() << PQerrorMessage(good.conn);
        Session bad;
        connectAs(bad, db.name(), login, passwordOf(login) + "X");
        EXPECT_NE(PQstatus(bad.conn), CONNECTION_OK) << login.toStdString();
    }
}

TEST(Logins, SettingUpAgainKeepsEveryLoginWorking) {
    QString error;
    ASSERT_TRUE(suitedb::ensureLogins(testsupport::cluster(), &error)) << error.toStdString();
    testsupport::TestDatabase db;
    ASSERT_TRUE(suitedb::grantSuiteRights(testsupport::cluster(), db.name(), &error)) << error.toStdString();
    Session s;
    connectAs(s, db.name(), "QDALVAPP", passwordOf("QDALVAPP"));
    EXPECT_EQ(run(s, "select count(*) from incidents"), "");
}

// What each login may do on a suite database: "" allowed, else the refusal's SQLSTATE.
struct Right {
    const char* sql;
    const char* dalvo;
    const char* shared;
    const char* admin;
    const char* ctsp;
};

const Right kRights[] = {
    {"insert into incidents (incidentid, incidentname) values (nextval('t_ids'), 'X')", "", "", "", ""},
    {"update l_time set \"time\" = \"time\" where \"time\" = '0800'", "", "", "", ""},
    {"delete from personspost where personspostid = -1", "", "", "", ""},
    {"insert into customreports (title) values ('T')", "", "", "", ""},
    {"create temporary table tmp (personid int, invoiceid int default 0)", "", "", "", ""},
    {"create table scratch_t (i int)", "42501", "42501", "", "42501"},
    {"alter table resources add column scratch_c int", "42501", "42501", "", "42501"},
    {"drop table acres", "42501", "42501", "", "42501"},
    {"create role scratch_r", "42501", "42501", "42501", "42501"},
    {"select set_dalvo_password(null)", "42501", "P0001", "42501", "42501"},
    // Ending or interrupting another session, and writing past the transaction: the
    // console's process list only (pid 0 is no session, so nothing is ended).
    {"select pg_terminate_backend(0)", "42501", "42501", "", "42501"},
    {"select pg_cancel_backend(0)", "42501", "42501", "", "42501"},
    {"select pg_logical_emit_message(false, 'x', 'y')", "42501", "42501", "42501", "42501"},
};

TEST(Logins, OnlyTheAdministrationLoginCreatesDatabases) {
    testsupport::TestDatabase db;
    EXPECT_EQ(
        db.scalar("select string_agg(rolname::text, ',' order by rolname) from pg_roles where rolcreatedb "
                  "and not rolsuper and rolname in ('qdalvapp', 'qelms', 'vesapp', 'ctspctsp')"),
        "vesapp");
    EXPECT_EQ(db.scalar("select count(*) from pg_roles where (rolsuper or rolcreaterole) "
                        "and rolname in ('qdalvapp', 'qelms', 'vesapp', 'ctspctsp')"),
              "0");
}

TEST(Logins, EachLoginHasTheLeastRightsItsProgramsNeed) {
    testsupport::TestDatabase db;
    // A sequence only for handing out distinct test keys.
    db.exec("create sequence t_ids; grant usage on sequence t_ids to public");
    const char* const logins[] = {"QDALVAPP", "QELMS", "VESAPP", "CTSPCTSP"};
    for (int l = 0; l < 4; ++l) {
        Session s;
        connectAs(s, db.name(), logins[l], passwordOf(logins[l]));
        ASSERT_EQ(PQstatus(s.conn), CONNECTION_OK) << logins[l];
        for (const Right& r : kRights) {
            const char* expected[] = {r.dalvo, r.shared, r.admin, r.ctsp};
            // Each statement in its own transaction, rolled back, so nothing stays behind.
            run(s, "begin");
            EXPECT_EQ(run(s, r.sql), QString::fromLatin1(expected[l])) << logins[l] << ": " << r.sql;
            run(s, "rollback");
        }
    }
}

// The server's own database: the program logins reach it too, and end or interrupt no session
// from there either.
TEST(Logins, TheServersOwnDatabaseEndsNoSessionForTheProgramLogins) {
    const struct {
        const char* login;
        const char* expected;
    } cases[] = {{"QDALVAPP", "42501"}, {"QELMS", "42501"}, {"CTSPCTSP", "42501"}, {"VESAPP", ""}};
    for (const auto& c : cases) {
        Session s;
        connectAs(s, "postgres", c.login, passwordOf(c.login));
        ASSERT_EQ(PQstatus(s.conn), CONNECTION_OK) << c.login;
        for (const char* sql : {"select pg_terminate_backend(0)", "select pg_cancel_backend(0)"})
            EXPECT_EQ(run(s, sql), QString::fromLatin1(c.expected)) << c.login << ": " << sql;
    }
}
