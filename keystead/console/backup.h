#pragma once
// Backups of the console: one now, and the scheduled run of the main window's timer.

#include "platform/server/administration.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace keystead {

// Writes a verified backup of the database to the file, under the session login; the file
// appears whole or not at all.
bool BackupDatabase(const QString& database, const QString& file, server::Failure* failure);

// The hours of a stored interval: 1 to 6, else 0.
int IntervalHours(const QVariant& interval);

// The schedule's database list as Apply writes it: the ticked rows' names at their row's
// place, empty names between, ending at the highest ticked row.
QStringList TickedLayout(const QStringList& rows, const QList<bool>& ticked);

// What a scheduled run did.
struct AutoBackupReport {
    QStringList made;     // backup files written
    QStringList failures; // "database: why"
};

// One scheduled run: every listed attached database on its own, a failure noted and the
// run going on; then the next time is the end of the run plus the interval.
AutoBackupReport RunAutoBackup();

// The timer's tick: runs when the schedule is on and due. Ticks that come while a run is
// still going (its message open) are dropped. A stored interval outside 1 to 6 runs
// nothing and is said once per program run. Shows the run's failures in one message.
void AutoBackupTick();

} // namespace keystead
