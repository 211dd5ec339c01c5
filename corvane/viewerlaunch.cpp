#include "corvane/viewerlaunch.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>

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
    // The password waits in a file only this user can read, which becomes the viewer's
    // standard input; it is removed as soon as the viewer runs.
    QTemporaryFile input;
    if (!input.open()) {
        if (error) *error = input.errorString();
        return false;
    }
    input.write(request.password.toUtf8() + '\n');
    input.flush();

    QProcess process;
    process.setProgram(program);
    process.setArguments({viewerArgument(request)});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPasswordOnInput), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(input.fileName());
    if (!process.startDetached()) {
        if (error) *error = process.errorString();
        return false;
    }
    return true;
}

QString passwordFromStarter() {
    if (!qEnvironmentVariableIsSet(kPasswordOnInput)) return {};
    qunsetenv(kPasswordOnInput);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return {};
    QByteArray line = in.readLine();
    if (line.endsWith('\n')) line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace corvane
