#pragma once
// The split: a copy of one database keeps only the ticked incidents and becomes a new
// database. The database to split is only read, through a snapshot.

#include "lurrawizard/context.h"
#include "lurrawizard/merge.h"
#include "lurrawizard/serverops.h"

#include <functional>

namespace lurra {

class Split {
public:
    Split(Context& context, WizardServer& server)
        : m_context(context)
        , m_server(server) {}
    ~Split();

    QString sourcePath, targetDBPath, newDatabaseName;
    QString work = QStringLiteral("w_o_r_k_a");

    // Makes the work database and reads its incidents (ordered by id) into `incidents`.
    bool initialize();
    QList<IncidentItem> incidents;
    // Deletes every incident not kept from the work database and writes the result.
    // `kept` holds the ids to keep. A run after one that stopped starts from a fresh work copy:
    // the incidents the stopped run deleted are gone from the old one.
    bool execute(const QList<qint64>& kept);
    bool wroteTarget = false;
    // What the user agreed the result may replace.
    TargetHolder agreedTarget;

    std::function<bool(const QString& step)> injectFailure;

private:
    Context& m_context;
    WizardServer& m_server;
    ado::ConnectionPtr m_connection;
    bool m_ran = false;
};

} // namespace lurra
