// The accrual export's file and program routines without a database: the option words, the
// encryptor check, the plain file's bytes and rights, and the wait for the encryptor.

#include "fennic/resources/obligationdata.h"
#include "fennic/resources/obligationexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fennic;

namespace {

constexpr QFileDevice::Permissions kOwnerRw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerRwx = kOwnerRw | QFileDevice::ExeOwner;

QFileDevice::Permissions unixRights(const QString& path) {
    // Qt adds the "user" flags of the process to the owner flags; compare the plain bits.
    return QFile::permissions(path) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

TEST(EncryptorOptions, BlanksSeparateAndDoubleQuotesGroup) {
    const struct {
        const char* options;
        std::optional<QStringList> words;
    } cases[] = {
        {"", QStringList{}},
        {"--batch --yes  --armor\t--encrypt", QStringList{"--batch", "--yes", "--armor", "--encrypt"}},
        {"--recipient \"Fire Finance\"", QStringList{"--recipient", "Fire Finance"}},
        {"--comment \"\" -a", QStringList{"--comment", "", "-a"}},
        {"--comment x\"y z\"w", QStringList{"--comment", "xy zw"}},
        // Shell characters are plain text: nothing runs them.
        {"; rm -rf $(pwd) `id` | cat", QStringList{";", "rm", "-rf", "$(pwd)", "`id`", "|", "cat"}},
        {"--recipient O'Brien", QStringList{"--recipient", "O'Brien"}},
        {"--recipient \"Fire Finance", std::nullopt},
        {"\"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const auto words = EncryptorArguments(QString::fromUtf8(c.options));
        ASSERT_EQ(words.has_value(), c.words.has_value());
        if (words) {
            EXPECT_EQ(*words, *c.words);
        }
    }
    EXPECT_EQ(*EncryptorArguments(DefaultEncryptorCommands()),
              (QStringList{"--batch", "--yes", "--armor", "--encrypt"}));
}

TEST(EncryptorProgram, OnlyAFullPathToAnExecutableRegularFile) {
    QTemporaryDir dir;
    const QString plain = dir.filePath("notes.txt");
    QFile(plain).open(QIODevice::WriteOnly);
    const QString runnable = dir.filePath("with blank/g p g");
    QDir().mkpath(dir.filePath("with blank"));
    ASSERT_TRUE(QFile::link(DefaultEncryptorPath(), runnable));
    const struct {
        QString path;
        bool ok;
    } cases[] = {
        {DefaultEncryptorPath(), true}, // the test machine has gpg, as scripts/setup installs it
        {runnable, true},
        {QString(), false},
        {"gpg", false},
        {"usr/bin/gpg", false},
        {dir.path(), false},
        {plain, false},
        {dir.filePath("missing"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsEncryptorProgram(c.path), c.ok) << c.path.toStdString();
}

TEST(ExportFolders, OwnerOnlyInFennicsDataFolderEvenWhenTheyExistedOpen) {
    QTemporaryDir home;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    EXPECT_EQ(FennicDataFolder(), home.filePath("corvane/fennic"));
    QDir().mkpath(ExportStagingFolder());
    QFile::setPermissions(ExportStagingFolder(), kOwnerRwx | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ASSERT_TRUE(CreateExportFolders());
    EXPECT_EQ(unixRights(ExportStagingFolder()), kOwnerRwx);
    EXPECT_EQ(unixRights(ExportArchiveFolder()), kOwnerRwx);
    EXPECT_EQ(ExportStagingFolder(), home.filePath("corvane/fennic/export_staging"));
    EXPECT_EQ(ExportArchiveFolder(), home.filePath("corvane/fennic/export_archive"));

    // A file where a folder belongs is no folder.
    QDir(ExportArchiveFolder()).removeRecursively();
    QFile(ExportArchiveFolder()).open(QIODevice::WriteOnly);
    EXPECT_FALSE(CreateExportFolders());
    qputenv("XDG_DATA_HOME", dataHome);
}

TEST(ExportFile, Windows1252LinesEndingInCrLfOwnerOnlyReplacingAnOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("X-051214-P5AB12.dat");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'x'));
        old.setPermissions(kOwnerRw | QFileDevice::ReadOther);
    }
    ASSERT_TRUE(WriteAccrualExportFile(
        path, {QString::fromUtf8("P5AB12 FED|Café Crew|€ 5"), QString::fromUtf8("Ωmega|1")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("P5AB12 FED|Caf\xE9 Crew|\x80 5\r\n?mega|1\r\n"));
    EXPECT_EQ(unixRights(path), kOwnerRw);
    EXPECT_EQ(EncryptedFilePath(path), dir.filePath("X-051214-P5AB12.asc"));
    // A folder that is not there cannot take the file.
    EXPECT_FALSE(WriteAccrualExportFile(dir.filePath("none/X-051214.dat"), {"a"}));
}

TEST(ExportFile, NamedByTheCaptureDayAndItsPcodeWhenThereIsOne) {
    EXPECT_EQ(ExportFileName(QDate(2005, 12, 14), "P5AB12"), "X-051214-P5AB12.dat");
    EXPECT_EQ(ExportFileName(QDate(2005, 12, 14), ""), "X-051214.dat");
    EXPECT_EQ(ExportFileName(QDate(2031, 1, 2), "P0Z999"), "X-310102-P0Z999.dat");
}

TEST(ShellAndWait, ArgumentsReachTheProgramAsTheyAreAndItsEndIsAwaited) {
    QTemporaryDir dir;
    // mkdir makes the whole argument a path; a shell would have run the touch instead.
    const QString pwned = dir.filePath("pwned");
    const QString odd = dir.filePath("a; touch ") + pwned;
    const QString substituted = dir.filePath("$(touch ") + pwned + QStringLiteral("2)");
    EXPECT_EQ(ShellAndWait("/usr/bin/mkdir", {"-p", odd, substituted}), 0);
    EXPECT_TRUE(QFileInfo(odd).isDir());
    EXPECT_TRUE(QFileInfo(substituted).isDir());
    EXPECT_FALSE(QFileInfo::exists(pwned));
    EXPECT_FALSE(QFileInfo::exists(pwned + "2"));

    EXPECT_EQ(ShellAndWait("/bin/sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(ShellAndWait(dir.filePath("missing"), {}), -2147221504 + 53);
    QFile(dir.filePath("plain")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ShellAndWait(dir.filePath("plain"), {}), -2147221504 + 70);
}

TEST(ShellAndWait, WindowEventsRunWhileItWaits) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("go"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // The program waits for a line that only a timer of the waiting program writes.
    bool fired = false;
    QTimer::singleShot(0, [&] {
        fired = true;
        const int fd = ::open(fifo.constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "x\n", 2), 2);
        ::close(fd);
    });
    EXPECT_EQ(ShellAndWait("/bin/sh",
                           {"-c", "read line < \"$0\"; test \"$line\" = x", QString::fromLocal8Bit(fifo)}),
              0);
    EXPECT_TRUE(fired);
}

} // namespace
