// The console's settings file and the path and name routines of its Main module.

#include "keystead/console/session.h"
#include "platform/server/administration.h"
#include "platform/vb/value.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keystead;

namespace {

void writeFile(const QString& text) {
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString readFile() {
    QFile f(settingsFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString key(const QString& section, const QString& name) {
    return GetIniString(settingsFile(), section, name);
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(settingsFile());
        resetSession();
    }
};

} // namespace

TEST_F(Settings, NoFileReadsEmptyValuesAndTheExitCreatesIt) {
    QString problem;
    ASSERT_TRUE(ReadSettings(&problem));
    const Session& s = session();
    EXPECT_EQ(s.SessionServer, "");
    EXPECT_FALSE(s.AutoBackupEnabled);
    EXPECT_TRUE(s.AutoBackupDatabases.isEmpty());
    EXPECT_EQ(s.NextBackupTime, zeroDateTime());
    session().SessionServer = QStringLiteral("FIRECAMP\\CORVANE");
    WriteSettings();
    EXPECT_EQ(key("Keystead", "ServerName"), "FIRECAMP\\CORVANE");
    EXPECT_EQ(key("AutoBackup", "Enabled"), "False");
    for (const char* name : {"DBName", "Interval", "NextBackup", "Destination"})
        EXPECT_EQ(key("AutoBackup", name), "") << name;
    EXPECT_TRUE(readFile().contains("NextBackup=")) << readFile().toStdString();
}

TEST_F(Settings, ValuesReadAndWrittenBack) {
    struct Case {
        const char* enabled;
        const char* names;
        bool on;
        QStringList list;
        const char* written;
    };
    const Case cases[] = {
        {"True", "Fire1,Fire2", true, {"Fire1", "Fire2"}, "Fire1,Fire2"},
        {"true", "Fire1", false, {"Fire1"}, "Fire1"},
        {" True ", "Fire1,", true, {"Fire1", ""}, "Fire1"}, // a trailing "," reads an empty last name
        {"False", "Fire1, Fire2", false, {"Fire1", " Fire2"}, "Fire1, Fire2"}, // the blank stays
        {"", "", false, {}, ""},
    };
    for (const Case& c : cases) {
        writeFile(QStringLiteral(
                      "[AutoBackup]\nEnabled=%1\nDBName=%2\nInterval= 3 \nNextBackup=7/4/2026 6:00:00 PM\n"
                      "Destination=/backups\n")
                      .arg(c.enabled, c.names));
        resetSession();
        ASSERT_TRUE(ReadSettings(nullptr));
        const Session& s = session();
        EXPECT_EQ(s.AutoBackupEnabled, c.on) << c.enabled;
        EXPECT_EQ(s.AutoBackupDatabases, c.list) << c.names;
        EXPECT_EQ(s.AutoBackupInterval.toString(), "3");
        EXPECT_EQ(s.NextBackupTime, QDateTime(QDate(2026, 7, 4), QTime(18, 0)));
        WriteSettings();
        EXPECT_EQ(key("AutoBackup", "DBName"), c.written) << c.names;
        EXPECT_EQ(key("AutoBackup", "NextBackup"), "7/4/2026 6:00:00 PM");
        EXPECT_EQ(key("AutoBackup", "Destination"), "/backups");
        EXPECT_EQ(key("AutoBackup", "Enabled"), c.on ? "True" : "False");
    }
}

TEST_F(Settings, AnUnreadableNextBackupStopsTheScheduleAndIsNotWrittenBack) {
    writeFile("[AutoBackup]\nEnabled=True\nDBName=Fire1\nInterval=2\nNextBackup=soon\n");
    QString problem;
    EXPECT_FALSE(ReadSettings(&problem));
    EXPECT_TRUE(problem.contains("NextBackup")) << problem.toStdString();
    EXPECT_FALSE(session().AutoBackupEnabled);
    WriteSettings();
    EXPECT_EQ(key("AutoBackup", "NextBackup"), "soon");
    EXPECT_EQ(key("AutoBackup", "DBName"), "Fire1");
}

TEST_F(Settings, AnEarlyStopWritesNothingUnread) {
    writeFile("[Keystead]\nServerName=OLD\\CORVANE\n[AutoBackup]\nEnabled=True\nDBName=Fire1\n");
    // Cancel at the log-in: the server name alone is known, and it is empty.
    session().SessionServer.clear();
    session().known << QStringLiteral("ServerName");
    WriteSettings();
    EXPECT_EQ(key("Keystead", "ServerName"), "");
    EXPECT_EQ(key("AutoBackup", "Enabled"), "True");
    EXPECT_EQ(key("AutoBackup", "DBName"), "Fire1");
}

TEST_F(Settings, ValuesAreCutAt254Characters) {
    const QString longName = QString(300, QLatin1Char('x'));
    writeFile(QStringLiteral("[AutoBackup]\nDestination=%1\nInterval=\n").arg(longName));
    EXPECT_EQ(key("AutoBackup", "Destination").size(), 254);
    EXPECT_EQ(key("AutoBackup", "Interval"), "");
    EXPECT_EQ(key("AutoBackup", "Missing"), "");
    EXPECT_EQ(ReadIniSetting("Destination"), "");
}

TEST(MainModule, ResolveRelativePath) {
    EXPECT_EQ(ResolveRelativePath("/../../Database", "/opt/A/B/C"), "/opt/A/Database");
    EXPECT_EQ(ResolveRelativePath("/../Backup", "/opt/A"), "/opt/Backup");
    // More segments than folders: the cutting stops at the root.
    EXPECT_EQ(ResolveRelativePath("/../../../../X", "/A"), "/X");
    EXPECT_EQ(ResolveRelativePath("/../..", "/opt/A/B"), "/opt");
}

TEST(MainModule, PathExistsGetDbFolderAndNames) {
    QTemporaryDir dir;
    QFile(dir.filePath("Fire1.mdf")).open(QIODevice::WriteOnly);
    QFile(dir.filePath(".hidden")).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("Backup");
    EXPECT_TRUE(PathExists(dir.filePath("FIRE1.MDF")));
    EXPECT_TRUE(PathExists(dir.filePath("backup")));
    EXPECT_FALSE(PathExists(dir.filePath("Backup") + "/"));
    EXPECT_FALSE(PathExists(dir.filePath(".hidden")));
    EXPECT_FALSE(PathExists("Fire1.mdf"));
    EXPECT_FALSE(PathExists(dir.filePath("Fire2.mdf")));

    EXPECT_EQ(GetDbFolder("/data/fires/Fire1.mdf"), "/data/fires");
    EXPECT_EQ(GetDbFolder("Fire1.mdf"), server::databaseFolder());
    EXPECT_EQ(AddBackslash("/a"), "/a/");
    EXPECT_EQ(AddBackslash("/a/"), "/a/");
    EXPECT_EQ(AddBackslash(""), "/");
    EXPECT_EQ(TrimNull(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), "ab");
}

TEST(MainModule, IsAlphaNumeric) {
    EXPECT_TRUE(IsAlphaNumeric("Fire2026"));
    for (const char* bad : {"", "Fire 1", "Fire_1", "Fire!", "Feu\xc3\xa9"})
        EXPECT_FALSE(IsAlphaNumeric(QString::fromUtf8(bad))) << bad;
}

TEST(MainModule, DbNameFromBackupFile) {
    EXPECT_EQ(DbNameFromBackupFile("/any/folder/Inc5_041505_101500.BAK"), "Inc5");
    EXPECT_EQ(DbNameFromBackupFile("Inc5_041505_101500.BAK"), "Inc5");
    EXPECT_EQ(DbNameFromBackupFile("/any/folder/old.BAK"), "/any/folder/old.BAK");
    EXPECT_EQ(DbNameFromBackupFile("_041505_101500.BA"), "_041505_101500.BA"); // shorter than 18
    EXPECT_EQ(DbNameFromBackupFile("/f/x_0415a5_101500.BAK"), "/f/x_0415a5_101500.BAK");
    EXPECT_EQ(BackupFileName("Fire1", QDateTime(QDate(2006, 7, 3), QTime(9, 5, 7))),
              "Fire1_070306_090507.BAK");
}
