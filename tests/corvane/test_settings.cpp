// The settings-file object and the log-in history, against real files.
#include "corvane/clsapi.h"
#include "corvane/loginhistory.h"
#include "corvane/serverchoice.h"
#include "corvane/suitefolder.h"
#include "platform/profile/profile.h"
#include "platform/server/localserver.h"
#include "tests/support/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Hands back the path it was given, so a test can create a file and name it in one expression.
// WriteOnly empties a file that is already there, and without the Text flag the bytes go out as
// given, control characters included. The folder has to exist beforehand.
QString write(const QString& path, const QByteArray& text) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// Gives the file's whole text for checks that a key lookup can't make, such as whether a section
// header is still there or a key stands in the file twice.
QString readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Looks a value up through the profile layer, not through the object under test, so a write isn't
// confirmed by the same object that made it. The default is empty, so an absent key and a key with
// an empty value both come back as "".
QString key(const QString& file, const QString& section, const QString& k) {
    QString v;
    profile::GetPrivateProfileString(section, k, QString(), &v, 1024, file);
    return v;
}

} // namespace

TEST(ClsApi, ReadsWhatIsThereAndNothingFromMissingEmptyOrBrokenFiles) {
    QTemporaryDir dir;
    // The blanks around "=" and at the end of the value must not reach the caller. The
    // 300-character value is longer than the default buffer of 255, so 254 characters of it are
    // expected.
    const QString good =
        write(dir.filePath("good.ini"), "[Main]\nName = Fire Camp \nCount=42abc\nNeg=-5\nWord=abc\n"
                                        "Long=" +
                                            QByteArray(300, 'x') + "\n");
    const QString empty = write(dir.filePath("empty.ini"), "");
    // The unclosed "[Main" and the line without a key come before the proper section, and the
    // reader has to get past them to find "kept".
    const QString broken =
        write(dir.filePath("broken.ini"), "garbage line\n[Main\n=nothing\n\x01\x02\n[Main]\nName=kept\n");
    const QString missing = dir.filePath("missing.ini");
    struct Case {
        QString file, section, key;
        QString text;
        qint32 number;
    } const cases[] = {
        {good, " Main ", " Name ", "Fire Camp", 0},
        {good, "main", "COUNT", "42abc", 42},
        {good, "Main", "Neg", "-5", 0},
        {good, "Main", "Word", "abc", 0},
        {good, "Main", "Long", QString(254, 'x'), 0},
        {good, "Main", "Absent", "", 0},
        {good, "Other", "Name", "", 0},
        {empty, "Main", "Name", "", 0},
        {missing, "Main", "Name", "", 0},
        {broken, "Main", "Name", "kept", 0},
        {dir.path(), "Main", "Name", "", 0}, // a folder, not a file
    };
    // A new object for each case, because a file name and an error left by one case would
    // otherwise carry over into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(QFileInfo(c.file).fileName() + " " + c.key).toStdString());
        corvane::clsApi api;
        EXPECT_EQ(api.GetString(c.section, c.key, c.file), c.text);
        // The same entry read as a number takes the leading digits: "42abc" gives 42. Text that
        // starts with no digit gives 0, and so does "-5", whose sign isn't accepted.
        EXPECT_EQ(api.GetInteger(c.section, c.key, c.file), c.number);
    }
    corvane::clsApi api;
    api.GetString("Main", "Name", broken);
    // A value can come back together with an error: this file yields "kept" in the table above and
    // still sets LastErr. Callers can't take a non-empty result as proof of a sound file. The next
    // good read sets the error back to 0.
    EXPECT_NE(api.LastErr(), 0);
    EXPECT_FALSE(api.LastErrText().isEmpty());
    api.GetString("Main", "Name", good);
    EXPECT_EQ(api.LastErr(), 0);
    // Without any file name nothing is read.
    corvane::clsApi none;
    EXPECT_EQ(none.GetString("Main", "Name"), "");
    EXPECT_NE(none.LastErr(), 0);
    EXPECT_FALSE(none.WriteString("Main", "Name", "x"));
}

// The file name is state of the object: a name passed to a read replaces the one set before,
// trimmed of blanks, while an empty one leaves it as it was.
TEST(ClsApi, AGivenFileNameStaysForLaterCalls) {
    QTemporaryDir dir;
    const QString a = write(dir.filePath("a.ini"), "[S]\nK=from a\n");
    const QString b = write(dir.filePath("b.ini"), "[S]\nK=from b\n");
    corvane::clsApi api;
    EXPECT_EQ(api.FileName(), "");
    EXPECT_EQ(api.BufferSize(), 255);
    api.SetFileName("  " + a + "  ");
    EXPECT_EQ(api.FileName(), a);
    EXPECT_EQ(api.GetString("S", "K"), "from a");
    EXPECT_EQ(api.GetString("S", "K", " " + b + " "), "from b");
    EXPECT_EQ(api.FileName(), b);
    EXPECT_EQ(api.GetString("S", "K", ""), "from b");
}

TEST(ClsApi, WritesCreateReplaceAndRemove) {
    QTemporaryDir dir;
    // The test makes the folder itself; the file doesn't exist until the first write creates it.
    const QString file = dir.filePath("sub/new.ini");
    QDir().mkpath(dir.filePath("sub"));
    corvane::clsApi api;
    api.SetFileName(file);
    EXPECT_TRUE(api.WriteString(" Grid ", " Width ", "  1200  "));
    EXPECT_TRUE(api.WriteInteger("Grid", "Height", -7));
    EXPECT_TRUE(api.WriteString("grid", "width", "1300"));
    EXPECT_TRUE(api.WriteString("Other", "Keep", "yes"));
    EXPECT_EQ(key(file, "Grid", "Width"), "1300");
    EXPECT_EQ(key(file, "Grid", "Height"), "-7");
    EXPECT_EQ(api.GetInteger("Grid", "Width"), 1300);
    // Searching for "idth" finds the key whether it is spelled "Width" or "width", so a second
    // line added under the other spelling would make the count 2.
    EXPECT_EQ(readAll(file).count("idth"), 1); // replaced, not added

    EXPECT_TRUE(api.DeleteSection("GRID"));
    EXPECT_EQ(key(file, "Grid", "Width"), "");
    EXPECT_EQ(key(file, "Other", "Keep"), "yes");
    EXPECT_FALSE(readAll(file).contains("[Grid]"));

    // A file that cannot be written: a folder stands where it would go.
    EXPECT_FALSE(api.WriteString("Grid", "Width", "1", dir.path()));
    EXPECT_NE(api.LastErr(), 0);
}

TEST(ClsApi, SectionEntriesAreListedAndTheSectionRewritten) {
    QTemporaryDir dir;
    const QString file =
        write(dir.filePath("Fennic.INI"), "[OTHER_REPORTS]\nAlpha=1\nBeta=22\n[Next]\nX=1\n");
    corvane::clsApi api;
    // Entries come back in one string, each closed by a NUL. QChar(0) is needed to build the
    // expected text, since a NUL inside a plain literal would end it early.
    const QString raw = api.GetSectionKeys("OTHER_REPORTS", file);
    EXPECT_EQ(raw, QString("Alpha=1") + QChar(0) + "Beta=22" + QChar(0));
    // The count and the entries refer to the last GetSectionKeys call. Numbering starts at 1, and
    // a number outside the list gives an empty string.
    EXPECT_EQ(api.SectionKeyCount(), 2);
    EXPECT_EQ(api.SectionKey(1), "Alpha=1");
    EXPECT_EQ(api.SectionKey(2), "Beta=22");
    EXPECT_EQ(api.SectionKey(0), "");
    EXPECT_EQ(api.SectionKey(3), "");

    // A small buffer cuts the list short, the last entry too.
    api.SetBufferSize(12);
    // Of the 12 places, "Alpha=1" and its NUL take 8 and "Be" takes 2; the last two hold no entry
    // text. The file name is the one kept from the call above.
    api.GetSectionKeys("OTHER_REPORTS");
    EXPECT_EQ(api.SectionKeyCount(), 2);
    EXPECT_EQ(api.SectionKey(2), "Be");
    api.SetBufferSize(255);
    // A missing section also clears the list, so entries of the previous read don't linger.
    EXPECT_EQ(api.GetSectionKeys("Missing"), "");
    EXPECT_EQ(api.SectionKeyCount(), 0);

    // The new entries replace the section's whole content: Alpha is gone, while the section after
    // it is untouched.
    EXPECT_TRUE(api.WriteSection(" OTHER_REPORTS ", QString("Gamma=3") + QChar(0) + "Delta=4" + QChar(0)));
    EXPECT_EQ(key(file, "OTHER_REPORTS", "Alpha"), "");
    EXPECT_EQ(key(file, "OTHER_REPORTS", "Delta"), "4");
    EXPECT_EQ(key(file, "Next", "X"), "1");
    // Emptied, the section stays; a missing one is made.
    EXPECT_TRUE(api.WriteSection("OTHER_REPORTS", ""));
    EXPECT_TRUE(api.WriteSection("Fresh", ""));
    // An empty section has no key to look up, so its header is searched for in the raw text.
    EXPECT_TRUE(readAll(file).contains("[OTHER_REPORTS]"));
    EXPECT_TRUE(readAll(file).contains("[Fresh]"));
    EXPECT_EQ(api.GetSectionKeys("OTHER_REPORTS"), "");
}

// Month, day, minutes and seconds have two digits, the hour has no leading zero. On the 12-hour
// clock 15 becomes 3 PM, while midnight and noon are both written as 12, with AM and PM.
TEST(LoginHistory, LastConnectIsWrittenAsTheProgramsReadIt) {
    struct Case {
        QDateTime when;
        QString text;
    } const cases[] = {
        {QDateTime(QDate(2024, 6, 5), QTime(15, 7, 9)), "06/05/2024 3:07:09 PM"},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0)), "12/31/2024 12:00:00 AM"},
        {QDateTime(QDate(2025, 1, 2), QTime(12, 30, 0)), "01/02/2025 12:30:00 PM"},
        {QDateTime(QDate(2025, 1, 2), QTime(9, 5, 59)), "01/02/2025 9:05:59 AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corvane::lastConnectText(c.when), c.text);
}

TEST(LoginHistory, NewChoicesAreAppendedAndRepeatedOnesRestamped) {
    QTemporaryDir dir;
    const QString ini = write(dir.filePath("tovan.ini"), "[Tovan]\nServer=(local)\n");
    const QDateTime t1(QDate(2024, 6, 1), QTime(8, 0, 0));
    const QDateTime t2(QDate(2024, 6, 2), QTime(9, 0, 0));
    const QDateTime t3(QDate(2024, 6, 3), QTime(10, 0, 0));
    ASSERT_TRUE(corvane::recordLogin(ini, "HOST\\CORVANE", "fire_a", t1));
    ASSERT_TRUE(corvane::recordLogin(ini, "HOST\\CORVANE", "fire_b", t2));
    // Server and database match the first entry without regard to case, so LOGIN1 gets the new
    // time and keeps its first spelling, and the count stays at 2.
    ASSERT_TRUE(corvane::recordLogin(ini, "host\\corvane", "FIRE_A", t3));
    EXPECT_EQ(key(ini, "SETTINGS", "Login"), "2");
    EXPECT_EQ(key(ini, "LOGIN1", "SERVER"), "HOST\\CORVANE");
    EXPECT_EQ(key(ini, "LOGIN1", "CATALOG"), "fire_a");
    EXPECT_EQ(key(ini, "LOGIN1", "LASTCONNECT"), "06/03/2024 10:00:00 AM");
    EXPECT_EQ(key(ini, "LOGIN2", "CATALOG"), "fire_b");
    EXPECT_EQ(key(ini, "LOGIN2", "LASTCONNECT"), "06/02/2024 9:00:00 AM");
    EXPECT_EQ(key(ini, "Tovan", "Server"), "(local)"); // the program's own keys stay

    // The latest time comes first: LOGIN1, restamped with t3, precedes LOGIN2 with t2.
    const auto recent = corvane::recentLogins(ini);
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0].catalog, "fire_a");
    EXPECT_EQ(recent[0].when, t3);
}

TEST(LoginHistory, PrunedAndBrokenHistoriesAreReadAsFarAsTheyGo) {
    QTemporaryDir dir;
    // The cost-accounting program writes the count as "LOGIN" and prunes sections.
    const QString pruned =
        write(dir.filePath("Fennic.INI"),
              "[SETTINGS]\nLOGIN=3\n[LOGIN1]\nSERVER=A\nCATALOG=a\nLASTCONNECT=not a date\n"
              "[LOGIN3]\nSERVER=C\nCATALOG=c\nLASTCONNECT=06/01/2024 8:00:00 AM\n");
    auto history = corvane::readLoginHistory(pruned);
    // The count of 3 is an upper bound for the section numbers: the absent LOGIN2 is skipped, and
    // the entry after it keeps its own number 3. An unreadable date leaves its entry in the list
    // with an invalid time.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1].number, 3);
    EXPECT_FALSE(history[0].when.isValid());
    EXPECT_EQ(corvane::recentLogins(pruned)[0].server, "C"); // a readable date first
    // The new entry goes after the counted ones, as LOGIN4; the gap at LOGIN2 isn't filled.
    ASSERT_TRUE(corvane::recordLogin(pruned, "D", "d", QDateTime(QDate(2024, 7, 1), QTime(1, 2, 3))));
    EXPECT_EQ(key(pruned, "SETTINGS", "Login"), "4");
    EXPECT_EQ(key(pruned, "LOGIN4", "SERVER"), "D");
    // The existing "LOGIN" key is updated, not joined by a "Login" beside it. Headers such as
    // [LOGIN1] don't contain "LOGIN=" and aren't counted.
    EXPECT_EQ(readAll(pruned).count("LOGIN=", Qt::CaseInsensitive), 1);

    // A count that isn't a number is taken as no history, so the next log-in becomes LOGIN1.
    const QString broken = write(dir.filePath("rusko.ini"), "[SETTINGS]\nLogin=lots\n\x01garbage\n");
    EXPECT_TRUE(corvane::readLoginHistory(broken).isEmpty());
    ASSERT_TRUE(corvane::recordLogin(broken, "E", "e", QDateTime::currentDateTime()));
    EXPECT_EQ(key(broken, "SETTINGS", "Login"), "1");
    EXPECT_EQ(key(broken, "LOGIN1", "SERVER"), "E");

    EXPECT_TRUE(corvane::readLoginHistory(dir.filePath("none.ini")).isEmpty());
    EXPECT_FALSE(corvane::recordLogin("", "E", "e", QDateTime::currentDateTime()));
}

TEST(SuiteFolder, TheConfiguredFolderElseTheOneAboveThePrograms) {
    QTemporaryDir suite;
    // The variable belongs to the whole process, so it has to be removed again, both for the
    // fallback below and for tests that run later.
    qputenv("CORVANE_SUITE_DIR", suite.path().toUtf8());
    EXPECT_EQ(corvane::SuiteFolder(), QDir(suite.path()).absolutePath());
    EXPECT_EQ(corvane::BuildVersionFilePath(), QDir(suite.path()).filePath("bin/corvane_version"));
    qunsetenv("CORVANE_SUITE_DIR");
    QDir above(QCoreApplication::applicationDirPath());
    above.cdUp();
    EXPECT_EQ(corvane::SuiteFolder(), above.absolutePath());
}

// One server choice for the suite: a program starts where it left off unless the user has since
// picked another server in any program; the database it remembers belongs to its own server.
TEST(ServerChoice, AProgramFollowsTheServerLastPickedInAnyProgram) {
    QTemporaryDir dir;
    const QString file = dir.filePath("corvane.ini");
    // The real name of this computer's instance, which must be treated as the same server as
    // "(local)".
    const QString local = server::LocalServer::instanceName();
    struct Case {
        const char* what;
        QString chosenServer, chosenDatabase, server, database;
        QString startServer, startDatabase;
    };
    // Each row gives the suite's choice, then what the program remembers, then what it should
    // start with. On the same server the program keeps its own database, fire_b; on a different
    // one it takes both server and database from the choice.
    const Case cases[] = {
        {"nothing chosen", {}, {}, "(local)", "incident", "(local)", "incident"},
        {"the same server", "FIRECAMP\\CORVANE", "incident", "firecamp\\corvane", "fire_b",
         "firecamp\\corvane", "fire_b"},
        {"this computer by two names", local, "incident", "(local)", "fire_b", "(local)", "fire_b"},
        {"another server", "FIRECAMP\\CORVANE", "incident", "(local)", "fire_b", "FIRECAMP\\CORVANE",
         "incident"},
        {"first start", "FIRECAMP\\CORVANE", "incident", {}, {}, "FIRECAMP\\CORVANE", "incident"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file, so each choice must fully replace the one before.
        ASSERT_TRUE(corvane::chooseServer({c.chosenServer, c.chosenDatabase}, file));
        QString server = c.server, database = c.database;
        // Both arguments are in and out: they go in as the remembered values and are overwritten
        // where the suite's choice wins.
        corvane::followChosenServer(server, database, file);
        EXPECT_EQ(server, c.startServer);
        EXPECT_EQ(database, c.startDatabase);
    }
}
