#include "platform/server/secretfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

QString systemText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

// Writes, flushes and closes; the descriptor is closed whatever happens.
bool finish(int fd, const QByteArray& data) {
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    const int saved = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = saved;
    return ok && closed;
}

} // namespace

// The group is given to the new file before a byte is written, so no reader outside it ever
// sees the text.
static bool replaceFile(const QString& path, const QByteArray& data, const gid_t* group, QString* error) {
    // mkstemp creates the file with mode 0600, whatever the umask.
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, systemText()));
        return false;
    }
    if (group && (::fchown(fd, static_cast<uid_t>(-1), *group) != 0 ||
                  ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP) != 0)) {
        setError(error, QStringLiteral("Cannot give %1 to its group: %2").arg(path, systemText()));
        ::close(fd);
        ::unlink(temp.constData());
        return false;
    }
    if (!finish(fd, data) || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, systemText()));
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

bool writeSecretFile(const QString& path, const QByteArray& data, QString* error) {
    return replaceFile(path, data, nullptr, error);
}

bool writeGroupSecretFile(const QString& path, const QByteArray& data, const QString& group, QString* error) {
    const struct group* found = ::getgrnam(group.toLocal8Bit().constData());
    if (!found) {
        setError(error, QStringLiteral("There is no group \"%1\" on this computer to read %2: make it first "
                                       "(groupadd --system %1).")
                            .arg(group, path));
        return false;
    }
    const gid_t gid = found->gr_gid;
    return replaceFile(path, data, &gid, error);
}

bool createSecretFile(const QString& path, const QByteArray& data, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        setError(error, QStringLiteral("Cannot create %1: %2").arg(path, systemText()));
        return false;
    }
    if (!finish(fd, data)) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, systemText()));
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

bool appendToFile(const QString& path, const QByteArray& data, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 || !finish(fd, data)) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, systemText()));
        return false;
    }
    return true;
}

bool openToOthers(const QString& path, bool groupMayRead) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    const mode_t open = groupMayRead ? (S_IWGRP | S_IXGRP | S_IRWXO) : (S_IRWXG | S_IRWXO);
    return (st.st_mode & open) != 0;
}

QString openToOthersText(const QString& path, bool groupMayRead) {
    if (groupMayRead)
        return QStringLiteral("The password file %1 may be read or changed by other users than its owner and "
                              "its group, so its passwords are not used. Make it readable by its owner and "
                              "group only (chmod 640 %1).")
            .arg(path);
    return QStringLiteral("The password file %1 may be read or changed by other users than its owner, so "
                          "its passwords are not used. Make it readable by its owner only "
                          "(chmod 600 %1).")
        .arg(path);
}

} // namespace server
