#include "platform/server/secretfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

bool writeSecretFile(const QString& path, const QByteArray& data, QString* error) {
    // mkstemp creates the file with mode 0600, whatever the umask.
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, systemText()));
        return false;
    }
    if (!finish(fd, data) || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, systemText()));
        ::unlink(temp.constData());
        return false;
    }
    return true;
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

bool openToOthers(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

QString openToOthersText(const QString& path) {
    return QStringLiteral("The password file %1 may be read or changed by other users than its owner, so "
                          "its passwords are not used. Make it readable by its owner only "
                          "(chmod 600 %1).")
        .arg(path);
}

} // namespace server
