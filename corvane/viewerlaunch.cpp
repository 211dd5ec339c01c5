#include "corvane/viewerlaunch.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {
QString flagText(bool flag) {
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

QString viewerArgument(const ViewerRequest& r) {
    const QStringList fields{QString::number(r.incidentID).trimmed(),
                             QString::number(r.reportNumber).trimmed(),
                             r.selection.trimmed().isEmpty() ? QStringLiteral("0") : r.selection.trimmed(),
                             r.server + QLatin1Char('/') + r.database,
                             r.userID,
                             QString(),
                             flagText(r.msde),
                             flagText(r.manageAll),
                             flagText(r.timing)};
    return fields.join(QLatin1Char(','));
}

bool startViewer(const QString& program, const ViewerRequest& request, QString* error) {
    // The password waits in a pipe that becomes the viewer's standard input; it never
    // touches a disk. A password is far smaller than a pipe's buffer, so writing it all
    // before the viewer runs cannot block.
    const QByteArray line = request.password.toUtf8() + '\n';
    if (line.size() > PIPE_BUF) {
        if (error) *error = QStringLiteral("The password is too long.");
        return false;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const bool written = ::write(ends[1], line.constData(), static_cast<size_t>(line.size())) == line.size();
    ::close(ends[1]);
    if (!written) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(ends[0]);
        return false;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments({viewerArgument(request)});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPasswordOnInput), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // The process layer opens this name before the viewer runs: the pipe itself, not a file.
    process.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(ends[0]));
    const bool started = process.startDetached();
    ::close(ends[0]);
    if (!started) {
        if (error) *error = process.errorString();
        return false;
    }
    return true;
}

QString passwordFromStarter() {
    if (!qEnvironmentVariableIsSet(kPasswordOnInput)) return {};
    qunsetenv(kPasswordOnInput);
    // Only a pipe: a file or a terminal in its place is not the starter's hand-over.
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISFIFO(st.st_mode)) return {};
    QByteArray line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
        line.append(c);
    }
    return QString::fromUtf8(line);
}

} // namespace corvane
