#include "corvane/librarysettings.h"
#include "dalvo/shell/settings.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/server/servercatalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dalvo;

// Two users of one machine: each has a dalvo.ini of their own; the request file and the
// server catalogue are the machine's, the same for both.
TEST(Settings, DalvoIniPerUserRequestFileAndServersPerMachine) {
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedCatalogue = qgetenv("CORVANE_SERVER_CATALOGUE");
    qunsetenv("CORVANE_SERVER_CATALOGUE");
    QTemporaryDir first, second;
    struct Seen {
        QString ini, request, catalogue, library;
    };
    QList<Seen> seen;
    for (const QTemporaryDir* user : {&first, &second}) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(user->path()));
        seen.append({SettingsFilePath(), RequestFilePath(), server::ServerCatalogue::defaultFile(),
                     corvane::LibrarySettings::defaultFile()});
    }
    if (savedHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedHome);
    if (!savedCatalogue.isNull()) qputenv("CORVANE_SERVER_CATALOGUE", savedCatalogue);

    EXPECT_EQ(seen[0].ini, first.path() + "/corvane/dalvo.ini");
    EXPECT_EQ(seen[1].ini, second.path() + "/corvane/dalvo.ini");
    EXPECT_EQ(seen[0].library, first.path() + "/corvane/corvane.ini");
    EXPECT_EQ(seen[1].library, second.path() + "/corvane/corvane.ini");
    const QString machine = QFileInfo(registry::storePath(registry::HKEY_LOCAL_MACHINE)).absolutePath();
    // The catalogue stays in the system's folder even when the program keeps its registry elsewhere.
    const QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    ASSERT_GT(system.size(), 1);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.request, machine + "/Corvane.xdb");
        EXPECT_EQ(s.catalogue, system.at(1) + "/corvane/servers.ini");
        EXPECT_FALSE(s.request.startsWith(first.path()) || s.request.startsWith(second.path()));
    }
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
