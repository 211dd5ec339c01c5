#pragma once
// The merge: Database 1 (A) into a copy of Database 2 (B), A's keys moved above B's, the
// lookup tables reconciled, the result written as a new database.

#include "lurrawizard/context.h"
#include "lurrawizard/model.h"
#include "lurrawizard/report.h"
#include "lurrawizard/serverops.h"
#include "lurrawizard/sql.h"

#include <functional>

namespace lurra {

struct IncidentItem {
    qint64 id = 0;
    QString text; // number, ", ", name
};

class Merge {
public:
    Merge(Context& context, WizardServer& server)
        : m_context(context)
        , m_server(server) {}

    QString sourceAPath, sourceBPath, targetDBPath;
    QString instructionFile; // full path
    QString sourceVersion, destinationVersion;
    QString newDatabaseName;
    QString workA = QStringLiteral("w_o_r_k_a"), workB = QStringLiteral("w_o_r_k_b");
    Model model;
    bool problemsToCorrect = false;
    // The merge wrote and attached the new database.
    bool wroteTarget = false;
    // What the user agreed the result may replace.
    TargetHolder agreedTarget;
    // The check failed in a way that leaves Check Databases enabled.
    bool checkFailed = false;
    QDate reportDate = QDate::currentDate();

    // Loads the instructions, copies the settings files, opens both work databases and runs
    // the consistency check, which writes the problem report.
    bool initialize();
    // Before a merge after one that stopped: both work copies made again from their databases
    // and checked again, since the stopped run may have changed the old ones outside any
    // transaction. True at once before the first merge; false with the error logged.
    bool freshWorkCopies();
    // The merge proper, up to the new database attached at the target path.
    bool copyTables();
    // The new database's incidents, ordered by id; nothing when it cannot be read.
    std::optional<QList<IncidentItem>> incSplitInit();
    // Folds every incident of the new database into one (with mergeIncidents), in one
    // transaction; false with the error logged and shown.
    bool finishCopyTables(bool mergeIncidents, qint64 intoIncidentId);

    const ado::ConnectionPtr& connectionA() const { return m_a; }
    const ado::ConnectionPtr& connectionB() const { return m_b; }
    void closeConnections();

    // Tests break a named step off: answered before the step runs, true means fail there.
    std::function<bool(const QString& step)> injectFailure;

    // Duplicate qualification rows of A made single (private to the merge; open for tests).
    bool removeDuplicateQuals(Sql& a);

private:
    bool checkConsistency();
    bool failCheck(const QString& error);
    bool failMerge(const QString& error);
    bool injected(const QString& step);
    // A's key moves wait and run as one update a table: each rewrite of a large table costs
    // as much as the copy of its rows.
    void offsetKeys(const QString& table, const QString& column, qint64 offset);
    bool runKeyOffsets(Sql& a, const QString& onlyTable = {});
    std::optional<qint64> nextKeyValue(Sql& b, const QString& table, const QString& column);
    // Rows of a child table whose key names no row of the parent (0, -1 and Null name none).
    std::optional<qint64> orphans(Sql& s, const QString& parent, const QString& key, const Child& child);
    std::optional<qint64> copyTableRows(bool onlyNonStandard, const QString& table);
    bool reinsertAutoIncrement(const PTable& table);
    bool dropUniqueConstraints();
    bool checkKeyLimits(Sql& a, Sql& b);
    bool copySettingsFile(const QString& source, const QString& work, const QString& which);

    Context& m_context;
    WizardServer& m_server;
    ado::ConnectionPtr m_a, m_b;
    ProblemReport m_report;
    struct ColumnOffsets {
        QString column;
        QList<qint64> offsets; // in the order the moves were asked for
    };
    struct TableOffsets {
        QString table;
        QList<ColumnOffsets> columns;
    };
    QList<TableOffsets> m_offsets;
    bool m_merged = false; // a merge ran on the work copies
};

} // namespace lurra
