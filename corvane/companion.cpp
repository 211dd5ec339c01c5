/*
 * Finds the companion program beside the application, starts it only when its file type, owner and
 * permissions pass the checks, and otherwise does nothing and reports nothing.
 */
#include "corvane/companion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

// Owned by the user or the administrator, and writable by nobody else.
bool onlyOwnerMayChange(const QString& path) {
    struct stat st {};
    // lstat describes a link itself and not its target. A path that cannot be examined counts as
    // unfit.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString companionProgram(const QString& folder) {
    if (folder.isEmpty()) return {};
    const QString path = folder + QStringLiteral("/CorvaneDLLExt");
    const QFileInfo file(path);
    if (file.isSymLink() || !file.isFile() || !file.isExecutable()) return {};
    if (!onlyOwnerMayChange(folder) || !onlyOwnerMayChange(path)) return {};
    return file.absoluteFilePath();
}

void startCompanion() {
    const QString program = companionProgram(QCoreApplication::applicationDirPath());
    if (program.isEmpty()) return;
    // Started detached, with its own folder as working directory; the result is not looked at.
    QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

} // namespace corvane
