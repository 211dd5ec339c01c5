#pragma once
// The few operating-system calls the programs make directly: a millisecond
// clock, the computer's name and copying a file.

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QMutexLocker>
#include <QString>
#include <cstdint>
#include <memory>

namespace vb {

// Milliseconds since the system started, wrapping at 2^32 as the platform's does;
// for measuring intervals (subtract two readings as unsigned).
std::uint32_t timeGetTime();

// A clock that tests set: while one lives, timeGetTime reads it instead of the system's,
// so a measured interval is the one the test made.
class ManualClock {
public:
    explicit ManualClock(std::uint32_t start = 0);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void advance(std::uint32_t ms) { m_now += ms; }
    std::uint32_t now() const { return m_now; }

private:
    std::uint32_t m_now;
    ManualClock* m_previous;
};

// The computer's name as the platform gives it: the host name in capitals.
QString GetComputerName();

// Copies a file's contents and permissions. With failIfExists an existing target
// is left alone and the copy fails. The target appears whole or not at all.
// On failure returns false and, when `error` is given, says why.
bool CopyFile(const QString& existingFile, const QString& newFile, bool failIfExists,
              QString* error = nullptr);

// Replaces a file's contents in one step: the data goes to a temporary file
// beside it that is renamed into place, so a crash or a full disk leaves the old
// contents. A new file gets `newFilePermissions` (an existing one keeps its own).
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr,
                         QFile::Permissions newFilePermissions = QFile::ReadOwner | QFile::WriteOwner |
                                                                 QFile::ReadGroup | QFile::ReadOther);

// Holds off other threads and processes that update the same file (read, change,
// write back) for as long as it lives. Where no lock file can be made beside the
// file (a folder that cannot be written), it locks within the process only: the
// write that follows fails there anyway.
class FileUpdateLock {
public:
    explicit FileUpdateLock(const QString& path);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

private:
    QMutexLocker<QRecursiveMutex> m_inProcess;
    std::unique_ptr<QLockFile> m_file;
};

} // namespace vb
