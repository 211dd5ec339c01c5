#include "dalvo/shell/settings.h"
#include "platform/profile/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalvo;

TEST(Settings, DalvoIniInTheUsersSettingsFolder) {
    const QString ini = SettingsFilePath();
    EXPECT_TRUE(ini.endsWith("/dalvo.ini"));
    EXPECT_EQ(QFileInfo(ini).absolutePath(), QFileInfo(profile::settingsFolder() + "/x").absolutePath());
    EXPECT_EQ(RequestFilePath(), QFileInfo(ini).absolutePath() + "/Corvane.xdb");
}

TEST(Settings, ReadWhatTheFileHoldsAndWriteTheRunBack) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("dalvo.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[SETTINGS]\nLogin=1\n[Dalvo]\nServer=FIRECAMP\\CORVANE\nDatabase=Bear2024\nIncident=12\n"
        "DBSPath=/data/legacy.mdb\nDumpFolder=/tmp/dumps\nScreenTiming=True\nDetailTiming=0\nDebugLog=1\n");
    file.close();
    DalvoSettings s = ReadSettings(ini);
    EXPECT_EQ(s.server, QString("FIRECAMP\\CORVANE"));
    EXPECT_EQ(s.database, QString("Bear2024"));
    EXPECT_EQ(s.incident, 12);
    EXPECT_EQ(s.dbsPath, QString("/data/legacy.mdb"));
    EXPECT_EQ(s.dumpFolder, QString("/tmp/dumps"));
    EXPECT_TRUE(s.screenTiming);
    EXPECT_FALSE(s.detailTiming);
    EXPECT_TRUE(s.debugLog);

    s.server = "(local)";
    s.database = "Alder2024";
    s.incident = 7;
    ASSERT_TRUE(WriteRunSettings(ini, s));
    const DalvoSettings again = ReadSettings(ini);
    EXPECT_EQ(again.server, QString("(local)"));
    EXPECT_EQ(again.database, QString("Alder2024"));
    EXPECT_EQ(again.incident, 7);
    EXPECT_EQ(again.dbsPath, QString("/data/legacy.mdb"));
    // The library's log-in history beside it stays.
    QString login;
    profile::GetPrivateProfileString(QString("SETTINGS"), QString("Login"), {}, &login, 20, ini);
    EXPECT_EQ(login, QString("1"));

    // A missing file or key keeps the defaults.
    const DalvoSettings none = ReadSettings(dir.filePath("missing.ini"));
    EXPECT_EQ(none.incident, -1);
    EXPECT_TRUE(none.server.isEmpty());
    EXPECT_FALSE(none.debugLog);
}
