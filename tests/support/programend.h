#pragma once
// The end of a stand-in program that a test starts without a handle on it (a detached
// viewer): the program's shell script holds a named pipe open from its first line, and
// the test reads the pipe until every holder has closed it, that is until the program
// has ended. No deadline: a program that never ends is the test run's time-out.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class ProgramEnd {
public:
    // Makes the pipe in the folder; ok() says whether that worked.
    explicit ProgramEnd(const QString& folder)
        : m_path(folder + QStringLiteral("/program-end")) {
        m_ok = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
    }
    bool ok() const { return m_ok; }

    // The script's first line: holds the pipe for as long as the program runs. It waits
    // there until the test calls wait().
    QString scriptLine() const { return QStringLiteral("exec 9>'%1'\n").arg(m_path); }

    // Returns once the program has ended; false when there was no pipe to wait on.
    bool wait() const {
        if (!m_ok) return false;
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (fd < 0) return false;
        char buffer[256];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
        return true;
    }

private:
    QString m_path;
    bool m_ok = false;
};

} // namespace testsupport
