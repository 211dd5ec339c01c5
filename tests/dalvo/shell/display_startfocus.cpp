// Dalvo started while the user works in another program's window.

#include "corvane/security.h"
#include "corvane/serverchoice.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/settings.h"
#include "dalvo/shell/startup.h"
#include "platform/profile/profile.h"
#include "tests/support/dialogscript.h"
#include "tests/support/startfocus.h"
#include "tests/support/testsupport.h"

#include <QFile>

#include <memory>

using namespace dalvo;

namespace {

class StartFocus : public ::testing::TestWithParam<testsupport::StartCase> {
protected:
    void SetUp() override {
        ResetGlobals();
        QFile::remove(SettingsFilePath());
        corvane::Security().CloseDBConn();
        corvane::chooseServer({});
        db.exec("INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
                "(1, 'Bear Ridge', 'OR-DEF-001', '2024-07-01')");
        profile::WritePrivateProfileString(kSettingsSection, "Server", "(local)", SettingsFilePath());
        profile::WritePrivateProfileString(kSettingsSection, "Database", db.name(), SettingsFilePath());
    }
    void TearDown() override {
        main.reset();
        corvane::Security().CloseDBConn();
        ResetGlobals();
        QFile::remove(SettingsFilePath());
    }
    testsupport::TestDatabase db;
    std::unique_ptr<frmMain> main;
};

class StartFocusAfterBox : public StartFocus {};

} // namespace

TEST_P(StartFocus, TheMainWindowTakesTheKeyboardOnlyFromAUserWhoWaitedForIt) {
    testsupport::TestDialogScript script;
    testsupport::expectStartFocus(GetParam(), [this]() -> QWidget* { return (main = StartDalvo({})).get(); });
}

TEST_F(StartFocusAfterBox, TheMainWindowTakesTheKeyboardAfterTheProgramsOwnBox) {
    testsupport::TestDialogScript script;
    testsupport::expectMainTakesKeysAfterItsOwnBox(
        [this]() -> QWidget* { return (main = StartDalvo({})).get(); });
}

INSTANTIATE_TEST_SUITE_P(Start, StartFocus, testsupport::kStartCases, testsupport::startCaseName);
