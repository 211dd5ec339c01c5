// The databases' files on the server: the recorded path, attach, detach, copy and rename,
// under the console's own login.

#include "database/logins.h"
#include "keystead/clsdbutils.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/suitelogin.h"
#include "tests/support/testsupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

const QString kServer = QStringLiteral("(local)");

server::Login vesapp() {
    return testsupport::suiteLogin(QStringLiteral("VESAPP"));
}

// A session of another program on a database, held open.
struct OtherSession {
    explicit OtherSession(const QString& database) {
        conn = PQconnectdb(testsupport::cluster().adminConnInfo(database).toUtf8().constData());
    }
    ~OtherSession() { PQfinish(conn); }
    bool ok() const { return PQstatus(conn) == CONNECTION_OK; }
    PGconn* conn;
};

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("CORVANE_DATABASE_DIR", (m_dir.path() + "/Database").toUtf8());
        ASSERT_TRUE(c.open(kServer, vesapp(), &f)) << f.text.toStdString();
    }
    void TearDown() override { qunsetenv("CORVANE_DATABASE_DIR"); }
    // A name of this test's own, dropped at the end.
    QString name(const QString& base) { return m_made.name(base); }
    // A suite database with rows in it, owned by the console's login.
    QString incident(const QString& base) {
        const QString db = name(base);
        EXPECT_TRUE(testsupport::cluster().execute(
            "postgres", QStringLiteral("CREATE DATABASE %1 TEMPLATE corvane_template OWNER vesapp").arg(db)));
        EXPECT_TRUE(testsupport::cluster().execute(
            db, "INSERT INTO incidents (incidentid, incidentnumber, incidentname) VALUES (1, 'AZ-1', 'Big, "
                "Fire');"
                "INSERT INTO persons (personid, ssn) VALUES (1, '123456789'), (2, '987654321');"
                "INSERT INTO contractor (contractorid, contractornum) VALUES (1, '111223333');"));
        return db;
    }
    QString scalar(const QString& db, const QString& sql) { return consoletest::scalar(db, sql); }
    bool attached(const QString& db) { return testsupport::cluster().databaseExists(db); }
    QString folder() const { return server::databaseFolder(); }
    server::RestoreRules rights() { return suitedb::restoreRules(testsupport::cluster(), vesapp()); }

    QTemporaryDir m_dir;
    consoletest::MadeDatabases m_made{QLatin1Char('k')};
    server::AdminConnection c;
    server::Failure f;
};

} // namespace

TEST_F(Files, TheRecordFollowsARenameAndGoesWithADrop) {
    const QString db = incident("rec");
    const QString defaultPath = folder() + "/" + db + ".mdf";
    EXPECT_EQ(server::recordedFile(c, db), defaultPath);
    // A database without a file passes the existence test through its record.
    EXPECT_TRUE(server::dataFileExists(c, defaultPath));
    EXPECT_EQ(server::databaseUsingFile(c, defaultPath), db);

    const QString renamed = name("renamed");
    ASSERT_TRUE(server::renameDatabase(c, db, renamed, &f)) << f.text.toStdString();
    EXPECT_EQ(server::recordedFile(c, renamed), folder() + "/" + renamed + ".mdf");
    EXPECT_EQ(server::databaseUsingFile(c, defaultPath), "");

    ASSERT_TRUE(server::recordFile(c, renamed, "/data/It's here.mdf", &f)) << f.text.toStdString();
    EXPECT_EQ(server::recordedFile(c, renamed), "/data/It's here.mdf");
    testsupport::cluster().execute("postgres", QStringLiteral("DROP DATABASE %1").arg(renamed));
    EXPECT_EQ(server::databaseUsingFile(c, "/data/It's here.mdf"), "");
}

TEST_F(Files, OneFileByAnotherSpellingARelativePathOrALink) {
    QDir().mkpath(folder());
    const QString file = folder() + "/Fire1.mdf";
    QFile(file).open(QIODevice::WriteOnly);
    const QString link = m_dir.path() + "/link.mdf";
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_TRUE(server::sameFile(file, folder() + "/./Fire1.mdf"));
    EXPECT_TRUE(server::sameFile(file, folder() + "/../Database/Fire1.mdf"));
    EXPECT_TRUE(server::sameFile(file, link));
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder());
    EXPECT_TRUE(server::sameFile(file, "Fire1.mdf"));
    QDir::setCurrent(before);
    EXPECT_FALSE(server::sameFile(file, folder() + "/Fire2.mdf"));
}

TEST_F(Files, DetachAttachRoundTripKeepsEveryRowAndTheRights) {
    const QString db = incident("trip");
    const QString path = folder() + "/" + db + ".mdf";
    ASSERT_TRUE(server::detachDatabase(c, db, &f)) << f.text.toStdString();
    EXPECT_FALSE(attached(db));
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
    EXPECT_TRUE(server::verifyArchive(path, &f)) << f.text.toStdString();

    const QByteArray bytes = [&] {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }();
    ASSERT_TRUE(server::attachFile(c, testsupport::cluster(), path, db, rights(), &f))
        << f.text.toStdString();
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM persons"), "2");
    EXPECT_EQ(scalar(db, "SELECT incidentname FROM incidents"), "Big, Fire");
    EXPECT_EQ(
        scalar(db, "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"),
        "vesapp");
    EXPECT_EQ(scalar(db, "SELECT pg_get_userbyid(relowner) FROM pg_class WHERE relname = 'persons'"),
              suitedb::ownerRole());
    EXPECT_EQ(scalar(db, "SELECT has_table_privilege('qelms', 'persons', 'UPDATE')"), "t");
    EXPECT_EQ(
        scalar(db, "SELECT has_function_privilege('qelms', 'public.set_dalvo_password(text)', 'EXECUTE')"),
        "t");
    EXPECT_EQ(server::recordedFile(c, db), path);
    // The archive is never changed by an attach.
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(in.readAll(), bytes);

    // One archive attached twice: refused, naming the database that uses it.
    const QString twice = name("twice");
    EXPECT_FALSE(server::attachFile(c, testsupport::cluster(), path, twice, rights(), &f));
    EXPECT_EQ(f.number, server::adminerr::FileInUse);
    EXPECT_EQ(f.text, QStringLiteral("The file %1 is in use by the database %2.").arg(path, db));
    EXPECT_FALSE(attached(twice));
}

TEST_F(Files, DetachWithAnotherSessionFailsSevenTimesAndChangesNothing) {
    const QString db = incident("busy");
    OtherSession other(db);
    ASSERT_TRUE(other.ok());
    keystead::clsDbUtils utils(keystead::ServerLogin{vesapp().user, vesapp().password});
    qint16 attempt = 0;
    EXPECT_FALSE(utils.Detach(kServer, db, attempt));
    EXPECT_EQ(attempt, 6);
    EXPECT_EQ(utils.GetErrorCode().toInt(), server::adminerr::InUse);
    EXPECT_TRUE(attached(db));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/" + db + ".mdf"));
    // The grants are back: a program login still connects.
    EXPECT_EQ(scalar(db, "SELECT has_database_privilege('qelms', current_database(), 'CONNECT')"), "t");
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM persons"), "2");
}

TEST_F(Files, DetachIntoAnUnwritableFolderKeepsTheDatabase) {
    const QString db = incident("ro");
    // A folder that cannot be made, even by root: its parent is a file.
    QFile blocker(m_dir.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(server::recordFile(c, db, blocker.fileName() + "/Database/" + db + ".mdf", &f));
    EXPECT_FALSE(server::detachDatabase(c, db, &f));
    EXPECT_EQ(f.number, server::adminerr::FileFailed);
    EXPECT_TRUE(attached(db));
    EXPECT_EQ(scalar(db, "SELECT has_database_privilege('qelms', current_database(), 'CONNECT')"), "t");
}

TEST_F(Files, CopyOnBothRoads) {
    const QString source = incident("src");
    const QString sourcePath = folder() + "/" + source + ".mdf";
    const QString target = m_dir.path() + "/Copies";
    OtherSession inUse(source);
    ASSERT_TRUE(inUse.ok());

    // From an attached database in use: a snapshot, the session untouched, no backup left.
    const QString copy = name("copy");
    const QString snapshot = folder() + "/Backup/" + source + "_070306_090507.BAK";
    ASSERT_TRUE(
        server::copyDatabase(c, testsupport::cluster(), sourcePath, target, copy, snapshot, rights(), &f))
        << f.text.toStdString();
    EXPECT_EQ(PQstatus(inUse.conn), CONNECTION_OK);
    EXPECT_EQ(scalar(copy, "SELECT count(*) FROM persons"), "2");
    EXPECT_FALSE(QFileInfo::exists(snapshot));
    EXPECT_TRUE(QFileInfo(target + "/" + copy + ".mdf").isFile());
    EXPECT_EQ(server::recordedFile(c, copy), target + "/" + copy + ".mdf");

    // The name taken: by an attached database, or by a file in the target folder.
    EXPECT_FALSE(
        server::copyDatabase(c, testsupport::cluster(), sourcePath, target, copy, snapshot, rights(), &f));
    EXPECT_EQ(f.text, QStringLiteral("A database or database file named %1 already exists.").arg(copy));

    // From a detached file: the copy's file is a copy, the file itself unchanged.
    ASSERT_TRUE(server::detachDatabase(c, copy, &f)) << f.text.toStdString();
    const QString fromFile = name("fromfile");
    ASSERT_TRUE(server::copyDatabase(c, testsupport::cluster(), target + "/" + copy + ".mdf", target,
                                     fromFile, snapshot, rights(), &f))
        << f.text.toStdString();
    EXPECT_EQ(scalar(fromFile, "SELECT count(*) FROM persons"), "2");
    EXPECT_TRUE(QFileInfo(target + "/" + copy + ".mdf").isFile());
    EXPECT_TRUE(QFileInfo(target + "/" + fromFile + ".mdf").isFile());
    EXPECT_FALSE(server::copyDatabase(c, testsupport::cluster(), target + "/" + copy + ".mdf", target, copy,
                                      snapshot, rights(), &f));
    EXPECT_EQ(f.number, server::adminerr::NameTaken);
}

TEST_F(Files, RenameMovesTheFileAndACorruptArchiveIsRefused) {
    const QString db = incident("old");
    ASSERT_TRUE(server::detachDatabase(c, db, &f)) << f.text.toStdString();
    const QString oldPath = folder() + "/" + db + ".mdf";
    ASSERT_TRUE(server::attachFile(c, testsupport::cluster(), oldPath, db, rights(), &f))
        << f.text.toStdString();
    const QString renamed = name("new");
    ASSERT_TRUE(server::renameDatabase(c, db, renamed, &f)) << f.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(oldPath));
    EXPECT_TRUE(QFileInfo(folder() + "/" + renamed + ".mdf").isFile());
    EXPECT_EQ(server::recordedFile(c, renamed), folder() + "/" + renamed + ".mdf");

    // Not an archive: refused before anything is made.
    const QString junk = folder() + "/junk.mdf";
    QFile out(junk);
    out.open(QIODevice::WriteOnly);
    out.write("PGDMP but not really");
    out.close();
    const QString fromJunk = name("junk");
    EXPECT_FALSE(server::attachFile(c, testsupport::cluster(), junk, fromJunk, rights(), &f));
    EXPECT_EQ(f.number, server::adminerr::NotArchive);
    EXPECT_FALSE(attached(fromJunk));
}

TEST_F(Files, NamesThatNeverReachTheServer) {
    const QString db = incident("names");
    for (const QString& bad : {QStringLiteral("a'b"), QStringLiteral("a b"), QStringLiteral("-abc"),
                               QString(64, QLatin1Char('a')), QString(), QStringLiteral("a;b")}) {
        EXPECT_FALSE(server::renameDatabase(c, db, bad, &f)) << bad.toStdString();
        EXPECT_EQ(f.text, server::kBadDatabaseNameText);
        EXPECT_FALSE(server::copyDatabase(c, testsupport::cluster(), folder() + "/x.mdf", folder(), bad,
                                          folder() + "/x.BAK", rights(), &f));
        EXPECT_EQ(f.number, server::adminerr::BadName);
    }
    EXPECT_TRUE(server::isDatabaseName(QString(63, QLatin1Char('a'))));
    EXPECT_TRUE(server::isDatabaseName("Fire-1_b"));
    for (const char* bad : {"a/b", "a\\b", ".hidden", "-x", "tab\there"})
        EXPECT_FALSE(server::isFileName(bad)) << bad;
    EXPECT_TRUE(server::isFileName("AZ-ABCD-0000123_BIG_FIRE"));
    EXPECT_TRUE(attached(db));
}

// One database through every operation that makes a database: no row lost, and each one
// made has a verified file at the path it records and a new database's rights.
TEST_F(Files, OneDatabaseThroughEveryOperation) {
    const QString first = incident("trip");
    const QString rows =
        "SELECT (SELECT count(*) FROM persons) || '/' || (SELECT count(*) FROM incidents) || '/' "
        "|| (SELECT count(*) FROM contractor)";
    const QString expected = scalar(first, rows);
    ASSERT_EQ(expected, "2/1/1");
    auto madeWell = [&](const QString& db) {
        SCOPED_TRACE(db.toStdString());
        EXPECT_EQ(scalar(db, rows), expected);
        const QString file = server::recordedFile(c, db);
        EXPECT_TRUE(server::verifyArchive(file, &f)) << f.text.toStdString();
        EXPECT_EQ(
            scalar(db, "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"),
            "vesapp");
        EXPECT_EQ(scalar(db, "SELECT has_table_privilege('qdalvapp', 'persons', 'UPDATE') AND "
                             "has_function_privilege('qelms', 'public.set_dalvo_password(text)', 'EXECUTE')"),
                  "t");
    };
    ASSERT_TRUE(server::detachDatabase(c, first, &f)) << f.text.toStdString();
    const QString attachedAs = name("attached");
    ASSERT_TRUE(server::attachFile(c, testsupport::cluster(), folder() + "/" + first + ".mdf", attachedAs,
                                   rights(), &f))
        << f.text.toStdString();
    madeWell(attachedAs);

    const QString backup = folder() + "/Backup/" + attachedAs + "_070426_100000.BAK";
    ASSERT_TRUE(server::dumpDatabase(c, attachedAs, backup, &f)) << f.text.toStdString();
    const QString restored = name("restored");
    ASSERT_TRUE(server::restoreNewDatabase(testsupport::cluster(), restored, backup, rights(), &f));
    ASSERT_TRUE(server::copyArchive(backup, folder() + "/" + restored + ".mdf", &f));
    ASSERT_TRUE(server::recordFile(c, restored, folder() + "/" + restored + ".mdf", &f));
    madeWell(restored);

    const QString copy = name("copy");
    ASSERT_TRUE(server::copyDatabase(c, testsupport::cluster(), server::recordedFile(c, restored), folder(),
                                     copy, folder() + "/Backup/" + restored + "_070426_100001.BAK", rights(),
                                     &f))
        << f.text.toStdString();
    madeWell(copy);

    const QString renamed = name("renamed");
    ASSERT_TRUE(server::renameDatabase(c, copy, renamed, &f)) << f.text.toStdString();
    madeWell(renamed);

    keystead::clsDbUtils utils(keystead::ServerLogin{vesapp().user, vesapp().password});
    QString repositoryName = "AZ-1_Trip Fire";
    ASSERT_TRUE(utils.CreateRepository(kServer, server::recordedFile(c, renamed), repositoryName))
        << utils.GetErrorDescription().toString().toStdString();
    EXPECT_EQ(repositoryName, "AZ-1_Trip_Fire");
    EXPECT_TRUE(server::verifyArchive(server::repositoryFolder() + "/AZ-1_Trip_Fire.mdf", &f));

    ASSERT_TRUE(server::detachDatabase(c, renamed, &f)) << f.text.toStdString();
    const QString back = name("back");
    ASSERT_TRUE(
        server::attachFile(c, testsupport::cluster(), folder() + "/" + renamed + ".mdf", back, rights(), &f));
    EXPECT_EQ(scalar(back, rows), expected);
    EXPECT_EQ(scalar(back, "SELECT ssn FROM persons WHERE personid = 1"), "123456789");
}

// A session of the owner or the administrator that comes on while the file is written: it
// finds no database of the name, or what it wrote is in the file.
TEST_F(Files, DetachLosesNoWriteOfASessionThatComesOnMeanwhile) {
    const QString db = incident("late");
    const QByteArray name = db.toUtf8();
    const QByteArray app = QCoreApplication::applicationName().isEmpty()
                               ? QByteArray("corvane")
                               : QCoreApplication::applicationName().toUtf8();
    std::atomic<bool> done{false}, wrote{false};
    std::thread late([&] {
        PGconn* watch = PQconnectdb(testsupport::cluster().adminConnInfo("postgres").toUtf8().constData());
        const char* values[] = {name.constData(), app.constData()};
        while (!done) {
            // The dump's own session on the database, found by the database's name.
            PGresult* r = PQexecParams(watch,
                                       "SELECT 1 FROM pg_stat_activity WHERE datname = $1 AND "
                                       "application_name = $2 AND backend_type = 'client backend'",
                                       2, nullptr, values, nullptr, nullptr, 0);
            const bool dumping = PQntuples(r) > 0;
            PQclear(r);
            if (!dumping) continue;
            PGconn* writer = PQconnectdb(testsupport::cluster().adminConnInfo(db).toUtf8().constData());
            if (PQstatus(writer) == CONNECTION_OK) {
                PGresult* w = PQexec(writer, "INSERT INTO persons (personid, ssn) VALUES (3, '555443333')");
                wrote = PQresultStatus(w) == PGRES_COMMAND_OK;
                PQclear(w);
            }
            PQfinish(writer);
            break;
        }
        PQfinish(watch);
    });
    const bool detached = server::detachDatabase(c, db, &f);
    done = true;
    late.join();
    const QString expected = wrote ? "3" : "2";
    if (detached) {
        ASSERT_TRUE(
            server::attachFile(c, testsupport::cluster(), folder() + "/" + db + ".mdf", db, rights(), &f))
            << f.text.toStdString();
    } else {
        EXPECT_EQ(f.number, server::adminerr::InUse) << f.text.toStdString();
    }
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM persons"), expected);
}

// A file another put at the copy's path while the copy was made stays theirs.
TEST_F(Files, ACopyWhosePathIsTakenMeanwhileLeavesTheOthersFile) {
    const QString source = incident("src");
    const QString copy = name("copy");
    const QString theirs = m_dir.path() + "/Copies/" + copy + ".mdf";
    server::RestoreRules rules = rights();
    const server::RestoreHook grant = rules.hook;
    rules.hook = [&](const QString& db, QString* error) {
        QFile other(theirs);
        other.open(QIODevice::WriteOnly);
        other.write("theirs");
        other.close();
        return grant(db, error);
    };
    EXPECT_FALSE(server::copyDatabase(c, testsupport::cluster(), folder() + "/" + source + ".mdf",
                                      m_dir.path() + "/Copies", copy,
                                      folder() + "/Backup/" + source + "_070306_090508.BAK", rules, &f));
    EXPECT_EQ(f.number, server::adminerr::NameTaken);
    QFile other(theirs);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "theirs");
    EXPECT_FALSE(attached(copy));
    EXPECT_TRUE(attached(source));
}
