#include "dalvo/shell/debuglog.h"

#include "platform/forms/dump.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace dalvo {

namespace {
bool g_on = false;
QString g_path;
} // namespace

void SetDebugLog(bool on, const QString& folder) {
    g_on = on && !folder.trimmed().isEmpty();
    g_path = g_on ? QDir(folder).filePath(QStringLiteral("dalvo.debug.log")) : QString();
}

bool DebugLogEnabled() {
    return g_on;
}

QString DebugLogPath() {
    return g_path;
}

QString ScrubLogLine(QString line) {
    // Nine digits in a row may be a social security number typed without its dashes.
    static const QRegularExpression bareSsn(QStringLiteral("(?<!\\d)\\d{9}(?!\\d)"));
    line.replace(bareSsn, QStringLiteral("*********"));
    return forms::maskPrivateText(line);
}

void DebugLog(const QString& line) {
    if (!g_on) return;
    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    file.write((stamp + QLatin1Char('\t') + ScrubLogLine(line) + QLatin1Char('\n')).toUtf8());
}

} // namespace dalvo
