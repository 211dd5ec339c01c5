// The passwords held for the suite's logins, by server: the local instance's generated
// ones, the ones an administrator entered for a server of the catalogue, and files that
// others may read.

#include "platform/server/credentials.h"
#include "platform/server/secretfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    ASSERT_TRUE(f.setPermissions(permissions));
}

const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// A local instance's settings, a catalogue naming two servers (one under a name that
// also reads as the local instance) and the passwords entered for them.
class CredentialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.local = dir.filePath("server.ini");
        files.servers = dir.filePath("cfg/logins.ini");
        files.catalogue = dir.filePath("servers.ini");
        files.machine = dir.filePath("machine/logins.ini");
        // The machine's file is read by this account's own group here, standing in for the suite's.
        const group* own = ::getgrgid(::getegid());
        ASSERT_TRUE(own);
        files.group = QString::fromLocal8Bit(own->gr_name);
        writeFile(files.local,
                  "[Local]\nAdminUser=corvane_admin\nAdminPassword=LOCALADMIN\n\n[Logins]\nQELMS=LOCALQELMS\n"
                  "VESAPP=LOCALVESAPP\n",
                  kOwnerOnly);
        writeFile(files.catalogue, "[Servers]\nFIRELINE\\CORVANE=db.example:5433\nlocalhost=db2.example\n",
                  kOwnerOnly | QFile::ReadOther);
    }

    QTemporaryDir dir;
    server::Credentials::Files files;
};

} // namespace

TEST_F(CredentialsTest, EachServerGetsItsOwnPasswordsOnly) {
    const server::Credentials c(files);
    QString error;
    ASSERT_TRUE(c.enter("fireline\\corvane", "sa", "NETADMIN", "postgres", &error)) << error.toStdString();
    ASSERT_TRUE(c.enter("FIRELINE\\CORVANE", "QELMS", "NET=QELMS", {}, &error)) << error.toStdString();
    // Entering again replaces.
    ASSERT_TRUE(c.enter("FIRELINE\\CORVANE", "QELMS", "NET;QELMS", {}, &error)) << error.toStdString();

    struct Case {
        QString server, login;
        bool found;
        QString user, password;
    };
    const Case cases[] = {
        {"(local)", "SA", true, "corvane_admin", "LOCALADMIN"},
        {"(LOCAL)", "qelms", true, "qelms", "LOCALQELMS"},
        {server::LocalServer::instanceName(), "VESAPP", true, "vesapp", "LOCALVESAPP"},
        {"(local)", "QDALVAPP", false, {}, {}}, // none generated yet
        {"FIRELINE\\CORVANE", "SA", true, "postgres", "NETADMIN"},
        {"Fireline\\Corvane", "QELMS", true, "qelms", "NET;QELMS"},
        // Nothing entered: never the local instance's password instead.
        {"FIRELINE\\CORVANE", "VESAPP", false, {}, {}},
        // The catalogue holds this local-sounding name: it is that server.
        {"localhost", "QELMS", false, {}, {}},
        {"NOWHERE\\CORVANE", "QELMS", false, {}, {}},
        {"(local)", "postgres", false, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QString(k.server + " " + k.login).toStdString());
        QString refusal;
        const auto login = c.login(k.server, k.login, &refusal);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        ASSERT_EQ(login.has_value(), k.found);
        if (!login) continue;
        EXPECT_EQ(login->user, k.user);
        EXPECT_EQ(login->password, k.password);
    }
    EXPECT_TRUE(c.isLocal("(local)"));
    EXPECT_FALSE(c.isLocal("LOCALHOST"));
    // The entered passwords' file was made for its owner alone.
    EXPECT_EQ(modeOf(files.servers), 0600u);
}

TEST_F(CredentialsTest, AnEntryIsRefusedWithTheReason) {
    const server::Credentials c(files);
    struct Case {
        QString server, login, password;
        const char* says;
    };
    const Case cases[] = {
        {"(local)", "QELMS", "X1", "made by the suite"},
        {"NOWHERE\\CORVANE", "QELMS", "X1", "not named in the server catalogue"},
        {"FIRELINE\\CORVANE", "POSTGRES", "X1", "not a login of the suite"},
        {"FIRELINE\\CORVANE", "QELMS", "", "may not be empty"},
        {"FIRELINE\\CORVANE", "QELMS", " padded", "blank"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QString(k.server + " " + k.login + " '" + k.password + "'").toStdString());
        QString error;
        EXPECT_FALSE(c.enter(k.server, k.login, k.password, {}, &error));
        EXPECT_TRUE(error.contains(k.says)) << error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(files.servers));
}

TEST_F(CredentialsTest, AFileOthersMayReadIsRefusedAndSaysSo) {
    const server::Credentials c(files);
    ASSERT_TRUE(c.enter("FIRELINE\\CORVANE", "QELMS", "NETQELMS", {}));
    struct Case {
        QString file, server;
        QFile::Permissions permissions;
    };
    const Case cases[] = {
        {files.servers, "FIRELINE\\CORVANE", kOwnerOnly | QFile::ReadOther},
        {files.servers, "FIRELINE\\CORVANE", kOwnerOnly | QFile::ReadGroup},
        {files.local, "(local)", kOwnerOnly | QFile::ReadGroup | QFile::ReadOther},
        {files.local, "(local)", kOwnerOnly | QFile::WriteOther},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file.toStdString() + " " + std::to_string(k.permissions.toInt()));
        ASSERT_TRUE(QFile::setPermissions(k.file, k.permissions));
        QString refusal;
        EXPECT_FALSE(c.login(k.server, "QELMS", &refusal));
        EXPECT_TRUE(refusal.contains(k.file)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains("other users")) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains("chmod 600")) << refusal.toStdString();
        // Nor is anything entered into it.
        if (k.file == files.servers) {
            EXPECT_FALSE(c.enter("FIRELINE\\CORVANE", "QELMS", "OTHER", {}));
        }
        ASSERT_TRUE(QFile::setPermissions(k.file, kOwnerOnly));
        EXPECT_TRUE(c.login(k.server, "QELMS", &refusal)) << refusal.toStdString();
    }
    QString refusal;
    ASSERT_TRUE(QFile::setPermissions(files.local, kOwnerOnly | QFile::ReadOther));
    EXPECT_FALSE(c.login("(local)", "SA", &refusal));
    EXPECT_TRUE(refusal.contains("other users")) << refusal.toStdString();
}

TEST_F(CredentialsTest, TheMachinesPasswordsServeEveryUserAndAUsersOwnWin) {
    const server::Credentials c(files);
    using Scope = server::Credentials::Scope;
    QString error;
    ASSERT_TRUE(c.enter("FIRELINE\\CORVANE", "QELMS", "MACHINEQELMS", {}, &error, Scope::Machine))
        << error.toStdString();
    ASSERT_TRUE(c.enter("FIRELINE\\CORVANE", "VESAPP", "MACHINEVESAPP", {}, &error, Scope::Machine))
        << error.toStdString();
    EXPECT_EQ(modeOf(files.machine), 0640u);
    EXPECT_EQ(c.password("FIRELINE\\CORVANE", "QELMS"), "MACHINEQELMS");
    ASSERT_TRUE(c.enter("FIRELINE\\CORVANE", "QELMS", "USERQELMS", {}, &error)) << error.toStdString();
    EXPECT_EQ(c.password("FIRELINE\\CORVANE", "QELMS"), "USERQELMS");
    EXPECT_EQ(c.password("FIRELINE\\CORVANE", "VESAPP"), "MACHINEVESAPP");
    // Every user reads the machine's file: the administrator's password never goes there.
    EXPECT_FALSE(c.enter("FIRELINE\\CORVANE", "SA", "NETADMIN", "postgres", &error, Scope::Machine));
    EXPECT_TRUE(error.contains("administrator's own file")) << error.toStdString();
    // Nor is it read when others may read it.
    ASSERT_TRUE(QFile::setPermissions(files.machine, kOwnerOnly | QFile::ReadGroup | QFile::ReadOther));
    QString refusal;
    EXPECT_FALSE(c.login("FIRELINE\\CORVANE", "VESAPP", &refusal));
    EXPECT_TRUE(refusal.contains("chmod 640")) << refusal.toStdString();
    // A group that does not exist is refused, naming it, rather than leaving a file nobody can read.
    server::Credentials::Files lost = files;
    lost.group = "no-such-group-cv";
    lost.machine = dir.filePath("lost/logins.ini");
    EXPECT_FALSE(
        server::Credentials(lost).enter("FIRELINE\\CORVANE", "QELMS", "X1", {}, &error, Scope::Machine));
    EXPECT_TRUE(error.contains("groupadd --system no-such-group-cv")) << error.toStdString();
}

// A clerk whose account may not read the machine's file (outside the group, or in it only since
// this log-in) is told how to join it; root stands in for such a clerk as the account nobody.
TEST_F(CredentialsTest, AClerkWhoMayNotReadTheMachinesFileIsToldToJoinTheGroup) {
    const server::Credentials c(files);
    QString error;
    ASSERT_TRUE(c.enter("FIRELINE\\CORVANE", "QELMS", "MACHINEQELMS", {}, &error,
                        server::Credentials::Scope::Machine))
        << error.toStdString();
    const passwd* nobody = ::getpwnam("nobody");
    const bool asNobody = ::geteuid() == 0 && nobody;
    QString refusal;
    if (asNobody) {
        // Its folders may be passed through, as /etc/xdg is.
        for (const QString& folder : {dir.path(), dir.filePath("machine")})
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid, ownGid = ::getegid();
        std::vector<gid_t> groups(::getgroups(0, nullptr));
        ASSERT_EQ(::getgroups(static_cast<int>(groups.size()), groups.data()),
                  static_cast<int>(groups.size()));
        ASSERT_EQ(::setgroups(0, nullptr), 0);
        ASSERT_EQ(::setegid(gid), 0);
        ASSERT_EQ(::seteuid(uid), 0);
        EXPECT_FALSE(c.login("FIRELINE\\CORVANE", "QELMS", &refusal));
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(::setegid(ownGid), 0);
        ASSERT_EQ(::setgroups(groups.size(), groups.data()), 0);
    } else {
        ASSERT_TRUE(QFile::setPermissions(files.machine, QFile::WriteOwner));
        EXPECT_FALSE(c.login("FIRELINE\\CORVANE", "QELMS", &refusal));
        ASSERT_TRUE(QFile::setPermissions(files.machine, kOwnerOnly | QFile::ReadGroup));
    }
    EXPECT_TRUE(refusal.startsWith("Cannot read the password file " + files.machine))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("Only members of the group " + files.group + " may read it"))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("usermod -aG " + files.group + " ")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("log out and in again")) << refusal.toStdString();
    // The account that may read it reads it.
    EXPECT_EQ(c.password("FIRELINE\\CORVANE", "QELMS"), "MACHINEQELMS");
}

TEST_F(CredentialsTest, APreparedServersPasswordsAreMadeOnceAndKept) {
    const server::Credentials c(files);
    QMap<QString, QString> passwords;
    QStringList generated;
    QString error;
    ASSERT_TRUE(c.ensureServerPasswords("fireline\\corvane", server::Credentials::Scope::Machine, &passwords,
                                        &generated, &error))
        << error.toStdString();
    EXPECT_EQ(generated, server::suiteLogins());
    for (const QString& login : server::suiteLogins()) {
        EXPECT_EQ(passwords.value(login).size(), 16) << login.toStdString();
        EXPECT_EQ(c.password("FIRELINE\\CORVANE", login), passwords.value(login));
    }
    const auto first = passwords;
    ASSERT_TRUE(c.ensureServerPasswords("FIRELINE\\CORVANE", server::Credentials::Scope::Machine, &passwords,
                                        &generated));
    EXPECT_TRUE(generated.isEmpty());
    EXPECT_EQ(passwords, first);
    EXPECT_FALSE(c.ensureServerPasswords("NOWHERE\\CORVANE", server::Credentials::Scope::User, &passwords,
                                         &generated, &error));
    EXPECT_TRUE(error.contains("not named in the server catalogue")) << error.toStdString();
}

// A catalogue line is host:port with a port a server can have; any other line is refused, named,
// rather than read as another port.
TEST(ServerCatalogue, ALineItCannotReadIsRefusedNamingIt) {
    QTemporaryDir dir;
    const QString file = dir.filePath("servers.ini");
    writeFile(
        file,
        "[Servers]\nGOOD=db.example:5433\nBARE=db.example\nLETTERS=db.example:abc\nHUGE=db.example:99999\n"
        "ZERO=db.example:0\nNOHOST=:5432\n",
        kOwnerOnly);
    const server::ServerCatalogue catalogue(file);
    struct Case {
        const char* name;
        int port; // 0: refused
        int line;
    };
    const Case cases[] = {{"GOOD", 5433, 2}, {"bare", 5432, 3}, {"LETTERS", 0, 4},
                          {"HUGE", 0, 5},    {"ZERO", 0, 6},    {"NOHOST", 0, 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QString error;
        const auto endpoint = catalogue.resolve(k.name, &error);
        if (k.port) {
            ASSERT_TRUE(endpoint);
            EXPECT_EQ(endpoint->host, "db.example");
            EXPECT_EQ(endpoint->port, k.port);
            EXPECT_TRUE(error.isEmpty());
        } else {
            EXPECT_FALSE(endpoint);
            EXPECT_TRUE(
                error.contains(QStringLiteral("Line %1 of the server catalogue %2").arg(k.line).arg(file)))
                << error.toStdString();
        }
    }
}

TEST_F(CredentialsTest, LocalPasswordsAreGeneratedOnceBesideTheAdministrator) {
    const server::Credentials c(files);
    QMap<QString, QString> passwords;
    QStringList generated;
    ASSERT_TRUE(c.ensureLocalPasswords(&passwords, &generated));
    EXPECT_EQ(generated, (QStringList{"QDALVAPP", "CTSPCTSP"}));
    EXPECT_EQ(passwords.value("QELMS"), "LOCALQELMS");
    EXPECT_EQ(c.password("(local)", "QDALVAPP"), passwords.value("QDALVAPP"));
    EXPECT_EQ(c.password("(local)", "SA"), "LOCALADMIN");
    ASSERT_TRUE(c.ensureLocalPasswords(&passwords, &generated));
    EXPECT_TRUE(generated.isEmpty());
    EXPECT_EQ(modeOf(files.local), 0600u);
}

TEST(SecretFile, OwnerOnlyFromTheFirstByteWhateverTheUmask) {
    QTemporaryDir dir;
    const mode_t saved = ::umask(0);
    const QString replaced = dir.filePath("replaced");
    writeFile(replaced, "old", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QString error;
    EXPECT_TRUE(server::writeSecretFile(replaced, "new secret\n", &error)) << error.toStdString();
    const QString created = dir.filePath("created");
    EXPECT_TRUE(server::createSecretFile(created, "secret\n", &error)) << error.toStdString();
    ::umask(saved);
    for (const QString& path : {replaced, created})
        EXPECT_EQ(modeOf(path), 0600u) << path.toStdString();
    QFile f(replaced);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new secret\n");
    // A new file is never one that is there already, nor is anything left beside the target.
    EXPECT_FALSE(server::createSecretFile(created, "other", &error));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    // A folder that is missing is reported.
    EXPECT_FALSE(server::writeSecretFile(dir.filePath("missing/file"), "x", &error));
    EXPECT_TRUE(error.contains("missing/file")) << error.toStdString();
}
