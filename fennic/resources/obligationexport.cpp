#include "fennic/resources/obligationexport.h"

#include "platform/vb/codepage.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace fennic {

namespace {

constexpr QFileDevice::Permissions kExportOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kExportOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The platform's error base for a program that could not be started.
constexpr qint32 kExportStartFailed = -2147221504;
constexpr qint32 kExportFileNotFound = 53;
constexpr qint32 kExportPermissionDenied = 70;

bool exportOwnerOnlyFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) return false;
    if (!info.exists() && !QDir().mkdir(path, kExportOwnerFolder)) return false;
    // A folder left from before may be open to others.
    return QFile::setPermissions(path, kExportOwnerFolder);
}

} // namespace

bool IsEncryptorProgram(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

std::optional<QStringList> EncryptorArguments(const QString& options) {
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (const QChar c : options) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true; // "" is an empty argument
        } else if (!quoted && c.isSpace()) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words << word;
    return words;
}

QString FennicDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/corvane/fennic");
}

QString ExportStagingFolder() {
    return FennicDataFolder() + QStringLiteral("/export_staging");
}

QString ExportArchiveFolder() {
    return FennicDataFolder() + QStringLiteral("/export_archive");
}

bool CreateExportFolders() {
    if (!QDir().mkpath(FennicDataFolder())) return false;
    const bool archive = exportOwnerOnlyFolder(ExportArchiveFolder());
    const bool staging = exportOwnerOnlyFolder(ExportStagingFolder());
    return archive && staging;
}

bool WriteAccrualExportFile(const QString& path, const QStringList& lines) {
    if (QFileInfo::exists(path) && !QFile::remove(path)) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kExportOwnerFile)) return false;
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    const QByteArray bytes = vb::toWindows1252(text);
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QString EncryptedFilePath(const QString& plainPath) {
    return plainPath.left(plainPath.size() - 3) + QStringLiteral("asc");
}

qint32 ShellAndWait(const QString& program, const QStringList& arguments, QString* errorLine) {
    QProcess process;
    // Nothing to read from the user, nothing shown: the result is the file it leaves, and its
    // error output says why when there is none.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!errorLine) process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop wait;
    QObject::connect(&process, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &wait, [&wait](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) wait.quit();
    });
    process.start(program, arguments, errorLine ? QIODevice::ReadOnly : QIODevice::NotOpen);
    if (process.state() != QProcess::NotRunning) wait.exec();
    if (errorLine) {
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        errorLine->clear();
        for (auto line = lines.crbegin(); line != lines.crend() && errorLine->isEmpty(); ++line)
            *errorLine = line->trimmed();
    }
    if (process.error() == QProcess::FailedToStart)
        return kExportStartFailed +
               (QFileInfo::exists(program) ? kExportPermissionDenied : kExportFileNotFound);
    if (process.exitStatus() == QProcess::CrashExit) return -1;
    return process.exitCode();
}

} // namespace fennic
