#include "keystead/console/backup.h"

#include "keystead/clsdbutils.h"
#include "keystead/console/session.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/vb/datetime.h"

#include <QFileInfo>

namespace keystead {

namespace {

bool g_running = false;
bool g_intervalSaid = false;

} // namespace

bool BackupDatabase(const QString& database, const QString& file, server::Failure* failure) {
    if (!server::isFileName(QFileInfo(file).fileName())) {
        if (failure)
            *failure = {server::adminerr::BadName,
                        QStringLiteral("\"%1\" cannot be the name of a backup file.")
                            .arg(QFileInfo(file).fileName())};
        return false;
    }
    const Session& s = session();
    server::AdminConnection c;
    return c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, failure) &&
           server::dumpDatabase(c, database, file, failure);
}

int IntervalHours(const QVariant& interval) {
    bool ok = false;
    const int hours = interval.toString().trimmed().toInt(&ok);
    return ok && hours >= 1 && hours <= 6 ? hours : 0;
}

QStringList TickedLayout(const QStringList& rows, const QList<bool>& ticked) {
    QStringList out;
    int last = -1;
    for (int i = 0; i < ticked.size() && i < rows.size(); ++i)
        if (ticked.at(i)) last = i;
    for (int i = 0; i <= last; ++i)
        out << (ticked.at(i) ? rows.at(i) : QString());
    return out;
}

AutoBackupReport RunAutoBackup() {
    forms::Hourglass hourglass;
    Session& s = session();
    AutoBackupReport report;
    clsDbUtils utils(s.login());
    const QStringList attached =
        utils.GetAttached(s.SessionServer).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (utils.GetErrorCode().toInt() != 0)
        report.failures << FailureText(
            {utils.GetErrorCode().toInt(), utils.GetErrorDescription().toString()});
    const QString folder = s.AutoBackupDestination.toString();
    for (const QString& database : s.AutoBackupDatabases) {
        if (database.isEmpty() || !attached.contains(database)) continue;
        const QString file = folder + QLatin1Char('/') + BackupFileName(database, vb::Now());
        server::Failure f;
        if (BackupDatabase(database, file, &f))
            report.made << file;
        else
            report.failures << database + QStringLiteral(": ") + FailureText(f);
    }
    s.NextBackupTime = vb::Now().addSecs(3600LL * IntervalHours(s.AutoBackupInterval));
    s.known << QStringLiteral("NextBackup");
    return report;
}

void AutoBackupTick() {
    Session& s = session();
    if (g_running || !s.AutoBackupEnabled || vb::Now() <= s.NextBackupTime) return;
    g_running = true;
    if (IntervalHours(s.AutoBackupInterval) == 0) {
        if (!g_intervalSaid) {
            g_intervalSaid = true;
            forms::msgBox(
                QStringLiteral("The scheduled backup does not run: its interval \"%1\" is not 1 to 6 hours. "
                               "Choose an interval in Backup Database.")
                    .arg(s.AutoBackupInterval.toString()));
        }
        g_running = false;
        return;
    }
    const AutoBackupReport report = RunAutoBackup();
    if (!report.failures.isEmpty())
        forms::msgBox(QStringLiteral("The scheduled backup could not back up:\n") +
                      report.failures.join(QLatin1Char('\n')));
    g_running = false;
}

} // namespace keystead
