#pragma once
// The soak's invariants: the database checked against what each client logged. A piece of its
// own so that a test can seed each fault into a scratch database and see it named.

#include "bench/soak/pgquery.h"

#include <QMultiMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace soak {

// One logged line: its words as key=value, the first word the event. A word may come more
// than once (a crew's postings each log a key).
struct Entry {
    QString client;
    QString event;
    QMultiMap<QString, QString> values;
    QString value(const QString& key) const { return values.value(key); }
    // In the order logged.
    QStringList all(const QString& key) const {
        QStringList v = values.values(key);
        std::reverse(v.begin(), v.end());
        return v;
    }
};

// A client's log; a line cut short by a kill is left out.
std::vector<Entry> readLog(const QString& client, const QString& path);

// The keys of what a client was storing when it stopped: its last "begin" line with no
// outcome after it.
QStringList keysUnderWay(const std::vector<Entry>& clientLog);

// Every invariant over the database. entries: every client's lines, the final cost run's
// too; killedKeys: what the killed client was storing when it was killed. Each violation
// names its invariant and shows the rows that break it.
QStringList CheckInvariants(PgQuery& db, const std::vector<Entry>& entries, const QStringList& killedKeys);

} // namespace soak
