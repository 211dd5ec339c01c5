/*
 * Checks the system functions of the vb layer against what Qt and the standard library report: a
 * millisecond counter, the computer name and file copying. The counter is bracketed by two
 * readings of the steady clock, then replaced by a clock the test moves itself, and read again
 * once that clock has left its scope. The copy cases run in order on two files in a temporary
 * folder, each case starting from what the one before left there.
 */
#include "platform/vb/system.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <chrono>
#include <gtest/gtest.h>

namespace {

// The assertion returns from this helper alone, so the calling test runs on after a failed open.
// The data reaches the disk when f is destroyed.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as empty, the same as a file without content.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(System, TimeGetTimeCountsMilliseconds) {
    // The system's steady clock in milliseconds, cut to 32 bits: the reading lies
    // between two readings of it.
    const auto steady = [] {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    };
    const std::uint32_t before = steady();
    const std::uint32_t reading = vb::timeGetTime();
    const std::uint32_t after = steady();
    // Unsigned differences are compared rather than the readings themselves, so the check holds
    // even if the 32-bit counter wraps between them.
    EXPECT_LE(reading - before, after - before);

    // A clock the test sets stands in for it; intervals wrap at 2^32 as the platform's do.
    {
        // The start is 16 below the wrap, so advancing by 48 (0x30) lands on 32 (0x20), while the
        // unsigned difference is still 0x30.
        vb::ManualClock clock(0xFFFFFFF0u);
        const std::uint32_t start = vb::timeGetTime();
        EXPECT_EQ(start, 0xFFFFFFF0u);
        clock.advance(0x30);
        EXPECT_EQ(vb::timeGetTime(), 0x20u);
        EXPECT_EQ(vb::timeGetTime() - start, 0x30u);
    }
    const std::uint32_t back = vb::timeGetTime();
    EXPECT_LE(back - before, steady() - before);
}

TEST(System, ComputerNameIsTheHostNameInCapitals) {
    const QString name = vb::GetComputerName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(name, name.toUpper());
    EXPECT_EQ(name, QSysInfo::machineHostName().toUpper());
}

TEST(System, CopyFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.filePath(QStringLiteral("a.mdf")), dst = dir.filePath(QStringLiteral("b.mdf"));
    // The tail differs from the filler, so a copy that is cut short or repeats a block cannot
    // compare equal.
    writeFile(src, QByteArray(200000, 'x') + "end");
    QFile::setPermissions(src, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    struct Case {
        const char* what;
        QString from, to;
        bool failIfExists;
        bool ok;
    };
    // The order matters: the first row creates dst, and the next two need it to exist.
    const Case cases[] = {
        {"new target", src, dst, true, true},
        {"existing target kept", src, dst, true, false},
        {"existing target replaced", src, dst, false, true},
        {"missing source", dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("c")), false,
         false},
        {"folder as source", dir.path(), dir.filePath(QStringLiteral("c")), false, false},
        {"onto itself", src, src, false, false},
        {"folder as target", src, dir.path(), false, false},
        {"missing folder", src, dir.filePath(QStringLiteral("no/such/c")), false, false},
    };
    for (const Case& c : cases) {
        // Other content is put in dst first; after the row before, it equals src, and an overwrite
        // would not show.
        if (QString(c.what) == QLatin1String("existing target kept")) writeFile(dst, "keep me");
        QString error;
        EXPECT_EQ(vb::CopyFile(c.from, c.to, c.failIfExists, &error), c.ok) << c.what;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.what << ": " << error.toStdString();
        if (QString(c.what) == QLatin1String("existing target kept")) {
            EXPECT_EQ(readFile(dst), "keep me");
        } else if (c.ok) {
            EXPECT_EQ(readFile(c.to), readFile(src)) << c.what;
        }
    }
    // The mask keeps the read, write and execute bits of owner, user, group and other.
    EXPECT_EQ(QFile::permissions(dst) & 0x7777, QFile::permissions(src) & 0x7777);
    // No temporary files are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
