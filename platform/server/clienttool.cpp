// The server's client tools, run without a shell (see clienttool.h).

#include "platform/server/clienttool.h"

#include "platform/server/administration.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace server {

// Starts the tool directly with its argument list, waits for it to end and turns a failed start, a
// crash or a non-zero exit code into a Failure with the caller's number. The tool's message passes
// through withoutRowValues on its way there, and connectionArgs supplies the options that name the
// server, login and database.
bool runClient(const QString& tool, const QStringList& args, const QString& password, Failure* failure,
               qint32 number, QByteArray* output) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a password the variable is removed, so one inherited from this process's environment
    // never reaches the tool.
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    else
        env.remove(QStringLiteral("PGPASSWORD"));
    const QString app = QCoreApplication::applicationName();
    env.insert(QStringLiteral("PGAPPNAME"), app.isEmpty() ? QStringLiteral("corvane") : app);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::MergedChannels);
    p.setWorkingDirectory(QDir::tempPath());
    p.start(LocalServer::pgBinary(tool), args);
    auto failed = [&](const QString& text) {
        if (failure) *failure = Failure{number, text};
        return false;
    };
    if (!p.waitForStarted()) return failed(QStringLiteral("%1 cannot be started.").arg(tool));
    // -1 waits without limit; Qt's default of 30 seconds would cut off a long dump or restore.
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString out = QString::fromLocal8Bit(output ? p.readAllStandardError() : p.readAll()).trimmed();
        // Row values go before the cut to 2000 characters, since a line cut short might no longer
        // match the patterns.
        return failed(QStringLiteral("%1 failed: %2").arg(tool, withoutRowValues(out).left(2000)));
    }
    if (output) *output = p.readAllStandardOutput();
    return true;
}

QString withoutRowValues(const QString& text) {
    static const QRegularExpression key(QStringLiteral("^(.*\\bKey \\([^)]*\\))=\\(.*\\)( [^()]*)$"));
    static const QRegularExpression copyLine(
        QStringLiteral("^(.*\\bCOPY [^,]+, line \\d+)(, column [^:]+)?: .*$"));
    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("row contains"))) continue;
        // DETAIL: Key (id)=(7) is not present in table "t". becomes DETAIL: Key (id) is not
        // present in table "t".
        if (const QRegularExpressionMatch m = key.match(line); m.hasMatch()) {
            kept << m.captured(1) + m.captured(2);
        } else if (const QRegularExpressionMatch c = copyLine.match(line); c.hasMatch()) {
            kept << c.captured(1) + c.captured(2);
        } else if (!line.contains(QLatin1String(")=("))) {
            // Key (lower(name))=(x) already exists. fails the key pattern at its nested bracket,
            // so the whole line is dropped.
            kept << line;
        }
    }
    return kept.join(QLatin1Char('\n'));
}

QStringList connectionArgs(const Endpoint& e, const QString& user, const QString& database) {
    return {QStringLiteral("--host=") + e.host, QStringLiteral("--port=") + QString::number(e.port),
            QStringLiteral("--username=") + user, QStringLiteral("--dbname=") + database};
}

} // namespace server
