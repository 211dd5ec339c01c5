#include "platform/vb/system.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(System, TimeGetTimeCountsMilliseconds) {
    const std::uint32_t a = vb::timeGetTime();
    QThread::msleep(30);
    const std::uint32_t elapsed = vb::timeGetTime() - a;
    EXPECT_GE(elapsed, 29u);
    EXPECT_LT(elapsed, 5000u);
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
    writeFile(src, QByteArray(200000, 'x') + "end");
    QFile::setPermissions(src, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    struct Case {
        const char* what;
        QString from, to;
        bool failIfExists;
        bool ok;
    };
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
    EXPECT_EQ(QFile::permissions(dst) & 0x7777, QFile::permissions(src) & 0x7777);
    // No temporary files are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
