// The settings file rusko.ini: read at start into the program state, written at exit.

#include "platform/forms/application.h"
#include "platform/profile/profile.h"
#include "rusko/shell/settings.h"
#include "rusko/shell/state.h"
#include "tests/support/dialogscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace rusko;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetState();
        QDir().mkpath(QFileInfo(SettingsFilePath()).path());
        QFile::remove(SettingsFilePath());
    }
    void TearDown() override {
        QDir(SettingsFilePath()).removeRecursively();
        QFile::remove(SettingsFilePath());
        ResetState();
    }
    static void put(const QString& key, const QString& value) {
        ASSERT_TRUE(profile::WritePrivateProfileString(kSettingsSection, key, value, SettingsFilePath()));
    }
    static QString stored(const QString& key) {
        QString value;
        profile::GetPrivateProfileString(kSettingsSection, key, {}, &value, 255, SettingsFilePath());
        return value;
    }
};

} // namespace

TEST_F(SettingsTest, NoFileGivesTheDefaults) {
    ReadSettings();
    const ProgramState& s = State();
    EXPECT_EQ(s.gServerName, "");
    EXPECT_EQ(s.gDBName, "");
    EXPECT_EQ(s.gCurIncidentID, -1);
    EXPECT_FALSE(s.gNameOrder);
}

TEST_F(SettingsTest, ValuesAreReadByTheirRules) {
    struct Case {
        const char* incident;
        qint32 id;
        const char* order;
        bool nameOrder;
    };
    const Case cases[] = {
        {"12", 12, "True", true},   {"", -1, "true", true},   {"abc", -1, "TRUE", true},
        {"7x", -1, "False", false}, {" 3 ", 3, "yes", false}, {"-1", -1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.incident) + " / " + c.order);
        put("ServerName", "(local)");
        put("DBName", "fire2005");
        put("IncidentID", QLatin1String(c.incident));
        put("NameOrder", QLatin1String(c.order));
        ReadSettings();
        EXPECT_EQ(State().gServerName, "(local)");
        EXPECT_EQ(State().gDBName, "fire2005");
        EXPECT_EQ(State().gCurIncidentID, c.id);
        EXPECT_EQ(State().gNameOrder, c.nameOrder);
    }
}

TEST_F(SettingsTest, EachReaderAnswersOnlyItsOwnKeys) {
    put("ServerName", "(local)");
    put("IncidentID", "4");
    put("NameOrder", "True");
    EXPECT_EQ(GetIniDbSetting("ServerName"), "(local)");
    EXPECT_EQ(GetIniDbSetting("IncidentID"), "");
    EXPECT_EQ(GetIniIncidentID("IncidentID"), 4);
    EXPECT_EQ(GetIniIncidentID("ServerName"), 0);
    EXPECT_TRUE(GetIniNameOrder("NameOrder"));
    EXPECT_FALSE(GetIniNameOrder("IncidentID"));
}

TEST_F(SettingsTest, ExitWritesTheFourValues) {
    put("Other", "kept");
    ProgramState& s = State();
    s.gServerName = "host\\CORVANE";
    s.gDBName = "fire2005";
    s.gCurIncidentID = 17;
    s.gNameOrder = true;
    EXPECT_TRUE(WriteSettings());
    EXPECT_EQ(stored("ServerName"), "host\\CORVANE");
    EXPECT_EQ(stored("DBName"), "fire2005");
    EXPECT_EQ(stored("IncidentID"), "17");
    EXPECT_EQ(stored("NameOrder"), "True");
    EXPECT_EQ(stored("Other"), "kept");

    ResetState();
    ReadSettings();
    EXPECT_EQ(State().gCurIncidentID, 17);
    EXPECT_TRUE(State().gNameOrder);
    s.gNameOrder = false;
    EXPECT_TRUE(WriteSettings());
    EXPECT_EQ(stored("NameOrder"), "False");
}

TEST_F(SettingsTest, AnUnwritableFileIsShownOnce) {
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(SettingsFilePath()));
    forms::showSettingsProblems(QStringLiteral("Rusko"));
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    State().gCurIncidentID = 3;
    EXPECT_FALSE(WriteSettings());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "Rusko");
    EXPECT_TRUE(script.shown()[0].text.contains(SettingsFilePath())) << script.shown()[0].text.toStdString();
    profile::setProblemHandler({});
}
