// What the administration tool asks of the library: the time-recording login's password,
// the tool password's stored hash; and the companion program and the legacy database.
#include "corvane/companion.h"
#include "corvane/passwords.h"
#include "corvane/security.h"
#include "platform/ado/ado.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/vb/value.h"
#include "tests/corvane/privateserver.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::whenModal;

namespace {

// PrivateServer enters this name in the server catalogue, and the tests use the same string as the
// data source and as the argument of ChangePassword, so all of them reach the one private server.
const QString kServer = "DALVOTEST\\CORVANE";
const QString kDatabase = "dalvotest";

// Each call opens a new connection, so the server judges the password afresh. False can also mean
// that the server was not reached, so a refusal tells something only beside a login that succeeds.
bool dalvoLogsInWith(const QString& password) {
    auto conn = ado::Connection::create();
    return conn->Open("provider=SQLOLEDB;user id=QDALVAPP;pwd=" + password + ";initial catalog=" + kDatabase +
                      ";data source=" + kServer);
}

// Call this before ChangePassword, which does not return while its dialog is up. The action runs
// after this function has returned, so it holds copies of the strings, and the caption it points
// to must outlive the dialog.
void fillPasswordDialog(QString* caption, const QString& old, const QString& fresh) {
    whenModal([=](QDialog* d) {
        *caption = d->windowTitle();
        // A null old password leaves the field alone, for the dialog that does not ask for it; an
        // empty but non-null one would still be typed in.
        if (!old.isNull()) d->findChild<QLineEdit*>("txtOldPassword")->setText(old);
        d->findChild<QLineEdit*>("txtNewPassword")->setText(fresh);
        d->findChild<QLineEdit*>("txtConfirmPassword")->setText(fresh);
        // click() runs the button's handler before it returns, so the visibility checked next
        // already tells whether the passwords were accepted.
        d->findChild<QPushButton*>("cmdOK")->click();
        if (d->isVisible()) d->findChild<QPushButton*>("cmdCancel")->click(); // refused: give up
    });
}

} // namespace

// The steps build on each other: the password goes from the default to Abc123, stays there through
// a refused change, becomes Next9 and ends at the default again.
TEST(DalvoPassword, SetChangeAndBackToTheDefault) {
    testsupport::ModalGuard guard;
    corvanetest::PrivateServer own(kServer, kDatabase);
    ASSERT_TRUE(own.ok());
    // Read before the first change, because the last step must find this very password working
    // again.
    const QString fallback = own.password("QDALVAPP");
    ASSERT_TRUE(dalvoLogsInWith(fallback));
    corvane::Security security;

    // Still the default: only the new password is asked for.
    testsupport::TestDialogScript script;
    QString caption;
    fillPasswordDialog(&caption, QString(), "Abc123");
    security.ChangePassword(kServer);
    EXPECT_EQ(caption, "Set Dalvo Password");
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(dalvoLogsInWith(corvane::sqlFormOfPassword("Abc123")));
    EXPECT_FALSE(dalvoLogsInWith(fallback));

    // Now the old password is asked for, and a wrong one refused.
    script.answer(forms::Answer::OK);
    fillPasswordDialog(&caption, "wrong", "Next9");
    security.ChangePassword(kServer);
    EXPECT_EQ(caption, "Change Dalvo Password");
    // The script counts boxes over the whole test, so this one stays in the count below; the size
    // is asserted first because the next line indexes into the list.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "The old password is incorrect.  The password was not changed.");
    // The server holds the password with its first letter replaced by that letter's character
    // code: A is 65, so Abc123 is stored as 65bc123, and the refused change left it so.
    EXPECT_TRUE(dalvoLogsInWith("65bc123"));

    fillPasswordDialog(&caption, "abc123", "Next9"); // the first letter's case does not count
    security.ChangePassword(kServer);
    // N has the code 78, so Next9 becomes 78ext9.
    EXPECT_TRUE(dalvoLogsInWith("78ext9"));

    security.SetPasswordToDefault(kServer);
    // Still the one box from the wrong old password: neither the accepted change nor the return to
    // the default raised another.
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(dalvoLogsInWith(fallback));

    // A server that cannot be reached is told in words: which, and that nothing was changed.
    script.answer(forms::Answer::OK);
    security.SetPasswordToDefault("NOWHERE\\CORVANE");
    ASSERT_EQ(script.shown().size(), 2u);
    const QString told = script.shown()[1].text;
    EXPECT_TRUE(told.startsWith("The Dalvo password was not changed.\n")) << told;
    EXPECT_TRUE(told.contains("NOWHERE\\CORVANE")) << told;
    // Two or more digits in a row would be a raw error number or a port such as 5432, which tell
    // the user nothing.
    EXPECT_FALSE(told.contains(QRegularExpression("\\d{2,}"))) << told;
}

// The server away as the command is chosen: one box, and no dialog that could only guess whether
// the old password is asked for. Gone under an OK: the box says why, the typing stays, and the
// next OK once it is back stores it.
TEST(DalvoPassword, SetOnceTheServerIsBackWithTheDialogStillOpen) {
    testsupport::ModalGuard guard;
    corvanetest::PrivateServer own(kServer, kDatabase);
    ASSERT_TRUE(own.ok());
    ASSERT_TRUE(own.server().stop());
    corvane::Security security;
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    // No dialog action is armed for this call, so a password dialog opening here would have
    // nothing to fill it in.
    security.ChangePassword(kServer);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith("The Dalvo password was not changed.\n"))
        << script.shown()[0].text;

    QString error;
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    script.answer(forms::Answer::OK);
    QString caption;
    whenModal([&](QDialog* d) {
        caption = d->windowTitle();
        d->findChild<QLineEdit*>("txtNewPassword")->setText("Abc123");
        d->findChild<QLineEdit*>("txtConfirmPassword")->setText("Abc123");
        // The server goes down only once the dialog is up and filled in, so the failure falls on
        // the OK and not on the opening of the dialog.
        EXPECT_TRUE(own.server().stop());
        d->findChild<QPushButton*>("cmdOK")->click();
        EXPECT_TRUE(d->isVisible());
        QString error;
        EXPECT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
        // Nothing is typed again before this second OK, so the login checked at the end also
        // proves that the fields kept their text.
        d->findChild<QPushButton*>("cmdOK")->click();
        if (d->isVisible()) d->findChild<QPushButton*>("cmdCancel")->click();
    });
    security.ChangePassword(kServer);
    EXPECT_EQ(caption, "Set Dalvo Password");
    // One box from the call with the server down and one from the first OK; the second OK adds
    // none.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.shown()[1].text.contains(kServer)) << script.shown()[1].text;
    EXPECT_TRUE(dalvoLogsInWith(corvane::sqlFormOfPassword("Abc123")));
}

TEST(Keystead, StoresOnlyASaltedHashInTheSettingsFileAndTheMachineKey) {
    QTemporaryDir dir;
    // The variable holds for the whole process, so its value is kept here and put back at the end
    // for the tests that follow.
    const QByteArray machineStore = qgetenv("CORVANE_REGISTRY_MACHINE");
    qputenv("CORVANE_REGISTRY_MACHINE", (dir.path() + "/machine.json").toUtf8());
    testsupport::TestDialogScript script;
    corvane::Security().SetIniPath(dir.path() + "/");
    EXPECT_EQ(corvane::Security().IniPath(), dir.path() + "/corvanekeystead.ini"); // kept for the process
    corvane::Security().Keystead("Secret7");
    EXPECT_TRUE(script.shown().empty());

    QString serial, build;
    const QString ini = dir.path() + "/corvanekeystead.ini";
    profile::GetPrivateProfileString(QString("Corvane"), QString("Serial#"), QString(), &serial, 1024, ini);
    profile::GetPrivateProfileString(QString("Corvane"), QString("Build"), QString(), &build, 1024, ini);
    EXPECT_FALSE(serial.contains("Secret7"));
    EXPECT_TRUE(corvane::verifyPasswordHash("Secret7", serial));
    const auto when = vb::parseDate(build);
    ASSERT_TRUE(when.has_value()) << build;
    // Build holds the time of storing as text; two minutes either way allow for a slow run.
    EXPECT_LT(std::abs(when->secsTo(QDateTime::currentDateTime())), 120);

    registry::HKEY key{};
    ASSERT_EQ(
        registry::RegOpenKeyEx(registry::HKEY_LOCAL_MACHINE, "Software\\Corvane", registry::KEY_READ, &key),
        registry::ERROR_SUCCESS);
    QByteArray data;
    registry::DWORD size = 4096;
    ASSERT_EQ(registry::RegQueryValueEx(key, "Serial#", nullptr, &data, &size), registry::ERROR_SUCCESS);
    // Equal texts mean that one salted hash was made and written to both places, not one for each.
    EXPECT_EQ(registry::stringFromData(data), serial);
    registry::RegCloseKey(key);

    // A machine key that cannot be written is passed over.
    qputenv("CORVANE_REGISTRY_MACHINE", (ini + "/machine.json").toUtf8());
    // The machine store's path now runs through the settings file as if that were a folder, so it
    // cannot be created.
    corvane::Security().Keystead("Other8");
    EXPECT_TRUE(script.shown().empty());
    profile::GetPrivateProfileString(QString("Corvane"), QString("Serial#"), QString(), &serial, 1024, ini);
    EXPECT_TRUE(corvane::verifyPasswordHash("Other8", serial));

    // A settings file that cannot be written is reported.
    QDir().mkpath(dir.path() + "/blocked/corvanekeystead.ini");
    // A folder now has the settings file's own name, so opening it for writing fails whatever
    // rights the test runs with.
    corvane::Security().SetIniPath(dir.path() + "/blocked");
    script.answer(forms::Answer::OK);
    corvane::Security().Keystead("Third9");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith("Err: ")) << script.shown()[0].text;
    EXPECT_TRUE(script.shown()[0].text.contains("Desc: ")) << script.shown()[0].text;
    qputenv("CORVANE_REGISTRY_MACHINE", machineStore);
}

TEST(Companion, OnlyAnExecutableThatOthersCannotChange) {
    QTemporaryDir dir;
    const QString program = dir.path() + "/CorvaneDLLExt";
    // These are the rights 0755: the owner may write, everyone may read and execute.
    const auto exec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const auto folder = exec;
    QFile::setPermissions(dir.path(), folder);
    EXPECT_EQ(corvane::companionProgram(dir.path()), ""); // not there
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    // Each row after the first changes one thing from a pair that is accepted, either the file's
    // rights or the folder's, so a refusal has a single cause.
    struct Case {
        QFile::Permissions file, folder;
        bool started;
    } const cases[] = {
        {exec, folder, true},
        {exec & ~(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther), folder, false},
        {exec | QFile::WriteGroup, folder, false},
        {exec | QFile::WriteOther, folder, false},
        {exec, folder | QFile::WriteOther, false},
        {exec, folder | QFile::WriteGroup, false},
    };
    for (const Case& c : cases) {
        QFile::setPermissions(program, c.file);
        QFile::setPermissions(dir.path(), c.folder);
        EXPECT_EQ(corvane::companionProgram(dir.path()).isEmpty(), !c.started);
    }
    // Both go back to the accepted rights, so that the refusal below can come only from the link.
    QFile::setPermissions(dir.path(), folder);
    QFile::setPermissions(program, exec);
    // A link to a program elsewhere is not the suite's own.
    QTemporaryDir other;
    QFile::setPermissions(other.path(), folder);
    ASSERT_TRUE(QFile::rename(program, other.path() + "/CorvaneDLLExt"));
    ASSERT_TRUE(QFile::link(other.path() + "/CorvaneDLLExt", program));
    EXPECT_EQ(corvane::companionProgram(dir.path()), "");
    EXPECT_EQ(corvane::companionProgram(""), "");
}

TEST(LegacyDatabase, OpensTheFileAsTheProcesssConnection) {
    QTemporaryDir dir;
    corvane::Security security;
    // The semicolon is deliberate: it separates the parts of a connection string, so a path put in
    // carelessly would be cut off at "incident".
    const QString file = dir.path() + "/incident;1.mdb";
    QFile(file).open(QIODevice::WriteOnly); // an empty file is an empty database
    const QString text = security.dbConnStr(file);
    ASSERT_FALSE(text.isEmpty());
    ASSERT_NE(security.dbConn(), nullptr);
    EXPECT_EQ(security.dbConn()->Engine(), ado::Engine::SQLite);
    EXPECT_NE(security.dbConn()->Execute("CREATE TABLE t (x int)"), nullptr);
    security.CloseDBConn();
    EXPECT_TRUE(security.dbConnStr(dir.path() + "/no/such/folder/x.mdb").isEmpty());
    // The failed opening leaves no connection behind, neither a half-open one nor the one closed
    // above.
    EXPECT_EQ(security.dbConn(), nullptr);
}
