/*
 * Wraps a few operating-system services in free functions and two scoped objects. Both file
 * writers fill a temporary file in the target's folder, push it to disk and only then give it the
 * final name, so a reader meets the old file or the finished new one. The manual clock and the
 * update lock take effect in their constructors and end in their destructors, working through
 * shared state: a pointer to the current clock and one mutex for the whole process.
 */
#include "platform/vb/system.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace vb {

namespace {
// The innermost living manual clock; null means readings come from the system.
ManualClock* g_manualClock = nullptr;
} // namespace

ManualClock::ManualClock(std::uint32_t start)
    : m_now(start)
    , m_previous(g_manualClock) {
    g_manualClock = this;
}

// Puts back the clock this one covered, so nested clocks must end in the reverse order of their
// creation or the pointer would name a dead one.
ManualClock::~ManualClock() {
    g_manualClock = m_previous;
}

std::uint32_t timeGetTime() {
    if (g_manualClock) return g_manualClock->now();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Worked out in 64 bits; the cast then keeps the low 32, which makes the wrap. Readings of
    // 4294967291 and then 5 still subtract to 10 as unsigned.
    const std::uint64_t ms =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

QString GetComputerName() {
    // The same name the local database server is known by ("<COMPUTER>\CORVANE").
    return QSysInfo::machineHostName().toUpper();
}

bool CopyFile(const QString& existingFile, const QString& newFile, bool failIfExists, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo source(existingFile);
    if (!source.exists()) return fail(QStringLiteral("The file %1 does not exist.").arg(existingFile));
    if (!source.isFile()) return fail(QStringLiteral("%1 is not a file.").arg(existingFile));
    const QFileInfo target(newFile);
    // Canonical paths see through symbolic links. A target that does not exist yet has an empty
    // one, which cannot match an existing source.
    if (source.canonicalFilePath() == target.canonicalFilePath())
        return fail(QStringLiteral("%1 cannot be copied onto itself.").arg(existingFile));
    if (failIfExists && target.exists())
        return fail(QStringLiteral("The file %1 already exists.").arg(newFile));
    if (target.isDir()) return fail(QStringLiteral("%1 is a folder.").arg(newFile));

    QFile in(existingFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2").arg(existingFile, in.errorString()));
    // Write beside the target, then put it in place in one step.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                       QStringLiteral(".XXXXXX"));
    // The target's own folder is used because rename() and link() cannot cross file systems. Each
    // failure below leaves tmp to delete itself.
    if (!tmp.open())
        return fail(QStringLiteral("Cannot write in %1: %2").arg(target.absolutePath(), tmp.errorString()));
    char buf[1 << 16];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0) return fail(QStringLiteral("Cannot read %1: %2").arg(existingFile, in.errorString()));
        if (n == 0) break;
        if (tmp.write(buf, n) != n)
            return fail(QStringLiteral("Cannot write %1: %2").arg(newFile, tmp.errorString()));
    }
    // flush() hands Qt's buffer to the system and fsync() waits for the disk; both must succeed
    // before the data gets its final name.
    if (!tmp.flush() || fsync(tmp.handle()) != 0)
        return fail(QStringLiteral("Cannot write %1: %2").arg(newFile, tmp.errorString()));
    tmp.setPermissions(source.permissions());
    const QByteArray from = QFile::encodeName(tmp.fileName()),
                     to = QFile::encodeName(target.absoluteFilePath());
    if (failIfExists) {
        // link() refuses an existing target, so a file that appeared meanwhile is kept.
        if (::link(from.constData(), to.constData()) != 0)
            return fail(QStringLiteral("Cannot create %1: %2")
                            .arg(newFile, QString::fromLocal8Bit(std::strerror(errno))));
        return true; // the temporary name goes with tmp
    }
    if (::rename(from.constData(), to.constData()) != 0)
        return fail(QStringLiteral("Cannot replace %1: %2")
                        .arg(newFile, QString::fromLocal8Bit(std::strerror(errno))));
    // The temporary name is gone after the rename, so tmp has nothing left to remove.
    tmp.setAutoRemove(false);
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error,
                         QFile::Permissions newFilePermissions) {
    // Asked before commit() creates the file, since afterwards old and new look alike.
    const bool existed = QFileInfo::exists(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    if (!existed) f.setPermissions(newFilePermissions);
    if (f.write(data) != data.size() || !f.flush() || fsync(f.handle()) != 0) {
        if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

namespace {

// One mutex serves all paths. It is recursive, so a thread already holding a lock does not block
// itself here.
QRecursiveMutex& updateMutex() {
    static QRecursiveMutex m;
    return m;
}

} // namespace

FileUpdateLock::FileUpdateLock(const QString& path)
    : m_inProcess(&updateMutex()) {
    const QFileInfo info(path);
    if (!QFileInfo(info.absolutePath()).isDir()) return;
    m_file = std::make_unique<QLockFile>(info.absoluteFilePath() + QStringLiteral(".lock"));
    m_file->setStaleLockTime(10000);
    // A holder never keeps the lock for long; give up after a while rather than hang.
    if (!m_file->tryLock(10000)) m_file.reset();
}

// Members go in reverse order: the lock file is released first, then the mutex.
FileUpdateLock::~FileUpdateLock() = default;

} // namespace vb
