// The build writes the suite build (version and commit) into the build-version file that the
// programs' About boxes read, so they no longer say "unknown".
#include "corvane/suitefolder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(BuildVersion, TheBuildWritesTheSuiteBuildWhereTheProgramsReadIt) {
    const QString tree = qEnvironmentVariable("CORVANE_BUILD_TREE");
    ASSERT_FALSE(tree.isEmpty());
    qputenv("CORVANE_SUITE_DIR", tree.toUtf8());
    QFile file(corvane::BuildVersionFilePath());
    qunsetenv("CORVANE_SUITE_DIR");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    const QString build = QString::fromUtf8(file.readLine()).trimmed();
    // A checkout names its commit; a "+" marks changes not committed.
    const bool checkout = QDir(testsupport::sourceDir()).exists(QStringLiteral(".git"));
    const QString pattern = QRegularExpression::escape(QStringLiteral(CORVANE_VERSION)) +
                            (checkout ? QStringLiteral(" \\(commit [0-9a-f]{7,}\\+?\\)") : QString());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(build).hasMatch())
        << build.toStdString();
}
