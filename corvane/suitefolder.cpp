#include "corvane/suitefolder.h"

#include <QCoreApplication>
#include <QDir>

namespace corvane {

QString SuiteFolder() {
    const QString configured = qEnvironmentVariable("CORVANE_SUITE_DIR");
    if (!configured.isEmpty()) return QDir(configured).absolutePath();
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.absolutePath();
}

QString BuildVersionFilePath() {
    return QDir(SuiteFolder()).filePath(QStringLiteral("bin/corvane_version"));
}

} // namespace corvane
