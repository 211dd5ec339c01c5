#include "bench/soak/soak.h"

#include "bench/generator/generator.h"
#include "bench/soak/pgquery.h"
#include "database/suitedb.h"
#include "platform/server/localserver.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <signal.h>
#include <unistd.h>

namespace soak {

namespace {

const QString kDatabase = QStringLiteral("soak");

struct Child {
    QString role;
    int index = 0;
    QString log;
    std::unique_ptr<QProcess> process;
};

// One logged line: its words as key=value, the first word the event.
struct Entry {
    QString client;
    QString event;
    QMap<QString, QString> values;
    QString value(const QString& key) const { return values.value(key); }
};

std::vector<Entry> readLog(const QString& client, const QString& path) {
    std::vector<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // A line cut by the kill has no end mark.
        if (!line.endsWith(QLatin1String(" ."))) continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Entry e;
        e.client = client;
        e.event = words.value(0);
        for (int i = 1; i < words.size() - 1; ++i) {
            const int eq = words[i].indexOf(QLatin1Char('='));
            if (eq > 0) e.values.insert(words[i].left(eq), words[i].mid(eq + 1));
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * v.size())) - (p > 0 ? 1 : 0));
    return v[i];
}

QStringList ids(const QString& list) {
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Table and key column of each kind of row a client logs.
struct Table {
    const char* name;
    const char* key;
};
const std::map<QString, Table> kTables = {
    {QStringLiteral("personspost"), {"personspost", "personspostid"}},
    {QStringLiteral("contractorpost"), {"contractorpost", "contractorpostid"}},
    {QStringLiteral("personsdebit"), {"personsdebit", "personsdebitid"}},
    {QStringLiteral("contractoradjustments"), {"contractoradjustments", "contractoradjustmentid"}},
    {QStringLiteral("personsinvoices"), {"personsinvoices", "personsinvoiceid"}},
    {QStringLiteral("equipinvoices"), {"equipinvoices", "equipinvoiceid"}},
    {QStringLiteral("resources"), {"resources", "resourceid"}},
};

class Checker {
public:
    Checker(PgQuery& db, Result& result)
        : m_db(db)
        , m_result(result) {}

    // A query whose rows are violations: none is the invariant holding.
    void none(const QString& what, const QString& sql) {
        QString error;
        const QStringList rows = m_db.rows(sql, &error);
        if (!error.isEmpty()) {
            m_result.violations << what + QStringLiteral(": the check failed: ") + error;
            return;
        }
        if (rows.isEmpty()) return;
        m_result.violations << what + QStringLiteral(":\n  ") + rows.mid(0, 20).join(QStringLiteral("\n  ")) +
                                   (rows.size() > 20 ? QStringLiteral("\n  ... %1 rows").arg(rows.size())
                                                     : QString());
    }

private:
    PgQuery& m_db;
    Result& m_result;
};

void checkLogs(PgQuery& db, Result& result, const std::vector<Entry>& entries) {
    Checker check(db, result);
    // Rows each client was told were stored, and those it was told went.
    std::map<QString, std::set<QString>> stored, gone, maybeGone;
    // Keys of postings a client was told failed: "table|where".
    QStringList failedKeys;
    QStringList withdrawn;
    for (const Entry& e : entries) {
        if (e.event != QLatin1String("op")) continue;
        for (const auto& [name, table] : kTables) {
            for (const QString& id : ids(e.value(QStringLiteral("new.") + name)))
                stored[name].insert(id);
            for (const QString& id : ids(e.value(QStringLiteral("gone.") + name)))
                gone[name].insert(id);
            // A delete whose commit went unanswered: the row may be there or not.
            for (const QString& id : ids(e.value(QStringLiteral("maybe-gone.") + name)))
                maybeGone[name].insert(id);
        }
        for (const QString& id : ids(e.value(QStringLiteral("withdrawn.personsinvoices"))))
            withdrawn << QStringLiteral(
                             "SELECT personsinvoiceid FROM personsinvoices WHERE personsinvoiceid = %1 AND "
                             "COALESCE(del, 0) = 0")
                             .arg(id.toInt());
        for (const QString& id : ids(e.value(QStringLiteral("withdrawn.equipinvoices"))))
            withdrawn << QStringLiteral(
                             "SELECT equipinvoiceid FROM equipinvoices WHERE equipinvoiceid = %1 AND "
                             "COALESCE(del, 0) = 0")
                             .arg(id.toInt());
        // An unconfirmed write may be there or not; the checks for rows stored twice still hold it.
        const QString ok = e.value(QStringLiteral("ok"));
        if (ok != QLatin1String("1") && ok != QLatin1String("u") && !e.value(QStringLiteral("key")).isEmpty())
            failedKeys << e.value(QStringLiteral("key"));
    }
    for (const auto& [name, table] : kTables) {
        QStringList live, went;
        for (const QString& id : stored[name])
            if (!gone[name].count(id) && !maybeGone[name].count(id)) live << id;
        for (const QString& id : gone[name])
            went << id;
        if (!live.isEmpty())
            check.none(
                QStringLiteral("Rows logged as stored that are missing (%1)").arg(name),
                QStringLiteral("SELECT k FROM unnest('{%1}'::int[]) k WHERE NOT EXISTS (SELECT 1 FROM %2 "
                               "WHERE %3 = k)")
                    .arg(live.join(QLatin1Char(',')), QLatin1String(table.name), QLatin1String(table.key)));
        if (!went.isEmpty())
            check.none(
                QStringLiteral("Rows logged as deleted that still exist (%1)").arg(name),
                QStringLiteral("SELECT %3 FROM %2 WHERE %3 = ANY ('{%1}'::int[])")
                    .arg(went.join(QLatin1Char(',')), QLatin1String(table.name), QLatin1String(table.key)));
    }
    // A key is "table:column=value;column=value" as the client logged it.
    for (const QString& key : failedKeys) {
        const QStringList parts = key.split(QLatin1Char(':'));
        if (parts.size() != 2) continue;
        QStringList where;
        for (const QString& cond : parts[1].split(QLatin1Char(';'))) {
            const int eq = cond.indexOf(QLatin1Char('='));
            // Values are the clients' own numbers, dates and tokens, never user text; "_" stands for a blank.
            where << cond.left(eq) + QStringLiteral(" = '") +
                         cond.mid(eq + 1).replace(QLatin1Char('_'), QLatin1Char(' ')) + QLatin1Char('\'');
        }
        check.none(
            QStringLiteral("A row a client was told failed exists (%1)").arg(key),
            QStringLiteral("SELECT * FROM %1 WHERE %2").arg(parts[0], where.join(QStringLiteral(" AND "))));
    }
    if (!withdrawn.isEmpty())
        check.none(QStringLiteral("Invoices logged as withdrawn that are live"),
                   withdrawn.join(QStringLiteral(" UNION ALL ")));
    // The same posting stored twice.
    check.none(
        QStringLiteral("Person postings stored twice"),
        QStringLiteral("SELECT personid, activitydt, starttime, count(*) FROM personspost GROUP BY 1, 2, 3 "
                       "HAVING count(*) > 1"));
    check.none(
        QStringLiteral("Debits stored twice"),
        QStringLiteral("SELECT description, count(*) FROM personsdebit WHERE description LIKE 'SOAK %' "
                       "GROUP BY 1 HAVING count(*) > 1"));
}

void checkDatabase(PgQuery& db, Result& result) {
    Checker check(db, result);
    // Invoices: every invoiced row's invoice exists and is live.
    const struct {
        const char* table;
        const char* key;
        const char* invoices;
        const char* invoiceKey;
    } marked[] = {{"personspost", "personspostid", "personsinvoices", "personsinvoiceid"},
                  {"personsdebit", "personsdebitid", "personsinvoices", "personsinvoiceid"},
                  {"contractorpost", "contractorpostid", "equipinvoices", "equipinvoiceid"},
                  {"contractoradjustments", "contractoradjustmentid", "equipinvoices", "equipinvoiceid"}};
    for (const auto& m : marked)
        check.none(
            QStringLiteral("%1 rows on a withdrawn or missing invoice").arg(QLatin1String(m.table)),
            QStringLiteral("SELECT r.%2, r.invoiceid, i.del FROM %1 r LEFT JOIN %3 i ON i.%4 = r.invoiceid "
                           "WHERE COALESCE(r.invoiceid, 0) > 0 AND (i.%4 IS NULL OR COALESCE(i.del, 0) <> 0)")
                .arg(QLatin1String(m.table), QLatin1String(m.key), QLatin1String(m.invoices),
                     QLatin1String(m.invoiceKey)));
    // A row of a person on another person's invoice, or of other equipment on an equipment invoice.
    check.none(QStringLiteral("Postings or debits on another person's invoice"),
               QStringLiteral(
                   "SELECT 'post', p.personspostid, p.personid, i.personid FROM personspost p JOIN "
                   "personsinvoices i ON i.personsinvoiceid = p.invoiceid WHERE i.personid <> p.personid "
                   "UNION ALL SELECT 'debit', d.personsdebitid, d.personid, i.personid FROM personsdebit d "
                   "JOIN personsinvoices i ON i.personsinvoiceid = d.invoiceid WHERE i.personid <> "
                   "d.personid"));
    check.none(QStringLiteral("Equipment rows on another piece's invoice"),
               QStringLiteral(
                   "SELECT 'post', c.contractorpostid, c.equipmentid, i.equipmentid FROM contractorpost c "
                   "JOIN equipinvoices i ON i.equipinvoiceid = c.invoiceid WHERE i.equipmentid <> "
                   "c.equipmentid UNION ALL SELECT 'adjustment', a.contractoradjustmentid, a.equipmentid, "
                   "i.equipmentid FROM contractoradjustments a JOIN equipinvoices i ON i.equipinvoiceid = "
                   "a.invoiceid WHERE i.equipmentid <> a.equipmentid"));
    // An equipment invoice's period starts the day after the last: two over one day pay its
    // guarantee twice. (A person's next OF-288 starts at its earliest uninvoiced debit, which
    // may lie in an earlier invoice's days.)
    check.none(QStringLiteral("Live equipment invoices over the same days"),
               QStringLiteral(
                   "SELECT a.equipmentid, a.equipinvoiceid, a.firstdate, a.lastdate, b.equipinvoiceid, "
                   "b.firstdate, b.lastdate FROM equipinvoices a JOIN equipinvoices b ON a.equipmentid = "
                   "b.equipmentid AND a.equipinvoiceid < b.equipinvoiceid WHERE COALESCE(a.del, 0) = 0 AND "
                   "COALESCE(b.del, 0) = 0 AND a.firstdate <= b.lastdate AND b.firstdate <= a.lastdate"));
    // The OF-288 records hours: its postings' hours, rounded half to even as stored.
    check.none(
        QStringLiteral("Person invoices whose hours are not their postings' hours"),
        QStringLiteral(
            "SELECT i.personsinvoiceid, i.personid, i.amount, COALESCE(round(sum(p.hours)::float8), 0) "
            "FROM personsinvoices i LEFT JOIN personspost p ON p.invoiceid = i.personsinvoiceid "
            "WHERE COALESCE(i.del, 0) = 0 GROUP BY 1, 2, 3 HAVING i.amount <> "
            "COALESCE(round(sum(p.hours)::float8), 0)"));
    // The OF-286: each day's gross (its amounts, at least its guarantee) less the adjustments.
    check.none(
        QStringLiteral("Equipment invoices whose amount is not their days and adjustments"),
        QStringLiteral(
            "WITH days AS (SELECT invoiceid, GREATEST(sum(COALESCE(amt, 0) + COALESCE(samt, 0)), "
            "COALESCE(guaramt, 0)) AS gross FROM contractorpost WHERE COALESCE(invoiceid, 0) > 0 GROUP BY "
            "invoiceid, CAST(activitydt AS date), guaramt), gross AS (SELECT invoiceid, sum(gross) AS gross "
            "FROM days GROUP BY 1), adj AS (SELECT invoiceid, sum(amt) AS amt FROM contractoradjustments "
            "WHERE COALESCE(invoiceid, 0) > 0 GROUP BY 1) SELECT i.equipinvoiceid, i.equipmentid, i.amount, "
            "g.gross, a.amt FROM equipinvoices i LEFT JOIN gross g ON g.invoiceid = i.equipinvoiceid LEFT "
            "JOIN adj a ON a.invoiceid = i.equipinvoiceid WHERE COALESCE(i.del, 0) = 0 AND i.amount <> "
            "CASE WHEN g.gross IS NULL THEN 0 ELSE g.gross - COALESCE(a.amt, 0) END"));
    // Numbers.
    check.none(QStringLiteral("Invoice numbers used twice"),
               QStringLiteral(
                   "SELECT invoicenumber || invoicesuffix, count(*) FROM equipinvoices WHERE "
                   "COALESCE(del, 0) = 0 GROUP BY 1 HAVING count(*) > 1 UNION ALL SELECT personid || ':' || "
                   "invoicesuffix, count(*) FROM personsinvoices WHERE COALESCE(del, 0) = 0 GROUP BY 1 "
                   "HAVING count(*) > 1"));
    const struct {
        const char* counter;
        const char* table;
        const char* key;
    } counters[] = {{"PersonsPost", "personspost", "personspostid"},
                    {"ContractorPost", "contractorpost", "contractorpostid"},
                    {"PersonsDebit", "personsdebit", "personsdebitid"},
                    {"ContractorAdjustments", "contractoradjustments", "contractoradjustmentid"},
                    {"PersonsInvoices", "personsinvoices", "personsinvoiceid"},
                    {"PersonsInvoicesReason", "personsinvoicesreason", "personsinvoicesreasonid"},
                    {"EquipInvoices", "equipinvoices", "equipinvoiceid"},
                    {"EquipInvoicesReason", "equipinvoicesreason", "equipinvoicereasonid"},
                    {"Resources", "resources", "resourceid"},
                    {"Persons", "persons", "personid"},
                    {"Daily", "daily", "dailyid"}};
    // A counter behind its table's keys would hand out a key already used.
    for (const auto& c : counters)
        check.none(QStringLiteral("Next number behind its table (%1)").arg(QLatin1String(c.counter)),
                   QStringLiteral("SELECT n.maxnumber, (SELECT max(%3) FROM %2) FROM nextnumber n WHERE "
                                  "n.tablename = '%1' AND n.maxnumber < (SELECT max(%3) FROM %2)")
                       .arg(QLatin1String(c.counter), QLatin1String(c.table), QLatin1String(c.key)));
    // Orphans.
    check.none(QStringLiteral("Postings or debits of a person that no longer exists"),
               QStringLiteral(
                   "SELECT 'post', personspostid, personid FROM personspost p WHERE NOT EXISTS (SELECT 1 "
                   "FROM persons WHERE personid = p.personid) UNION ALL SELECT 'debit', personsdebitid, "
                   "personid FROM personsdebit d WHERE NOT EXISTS (SELECT 1 FROM persons WHERE personid = "
                   "d.personid)"));
    check.none(
        QStringLiteral("Persons of a resource that no longer exists"),
        QStringLiteral("SELECT personid, resourceid FROM persons p WHERE COALESCE(resourceid, 0) > 0 AND NOT "
                       "EXISTS (SELECT 1 FROM resources WHERE resourceid = p.resourceid)"));
    check.none(QStringLiteral("Equipment postings of equipment that no longer exists"),
               QStringLiteral(
                   "SELECT contractorpostid, equipmentid FROM contractorpost c WHERE NOT EXISTS (SELECT 1 "
                   "FROM equipment WHERE equipmentid = c.equipmentid)"));
}

void checkCost(PgQuery& db, Result& result, const std::vector<Entry>& entries) {
    Checker check(db, result);
    bool finalSeen = false;
    for (const Entry& e : entries) {
        if (e.event == QLatin1String("final")) {
            finalSeen = true;
            if (e.value(QStringLiteral("first")) != e.value(QStringLiteral("second")))
                result.violations << QStringLiteral(
                                         "The cost Run changed daily rows once the postings stopped: %1")
                                         .arg(e.value(QStringLiteral("changed")));
        }
        // A range locked and never unlocked: its rows as they were at the lock.
        if (e.event == QLatin1String("locked") && e.value(QStringLiteral("kept")) == QLatin1String("1"))
            check.none(
                QStringLiteral("Daily rows of a locked range changed after its lock (%1 - %2)")
                    .arg(e.value(QStringLiteral("from")), e.value(QStringLiteral("to"))),
                QStringLiteral("SELECT md5(string_agg(d::text, ',' ORDER BY dailyid)) FROM daily d WHERE "
                               "dailydate >= '%1' AND dailydate <= '%2' HAVING md5(string_agg(d::text, ',' "
                               "ORDER BY dailyid)) <> '%3'")
                    .arg(e.value(QStringLiteral("from")), e.value(QStringLiteral("to")),
                         e.value(QStringLiteral("sum"))));
    }
    if (!finalSeen) result.violations << QStringLiteral("The final cost Run did not report");
}

void collectFigures(Result& result, const std::vector<Entry>& entries) {
    std::map<QString, std::vector<double>> times;
    std::map<QString, Figure> figures;
    for (const Entry& e : entries) {
        if (e.event == QLatin1String("recovered"))
            result.recoveries << QStringLiteral("%1: %2 ms").arg(e.client, e.value(QStringLiteral("ms")));
        if (e.event != QLatin1String("op")) continue;
        const QString kind = e.value(QStringLiteral("kind"));
        Figure& f = figures[kind];
        f.kind = kind;
        ++f.count;
        const QString ok = e.value(QStringLiteral("ok"));
        if (ok == QLatin1String("1"))
            times[kind].push_back(e.value(QStringLiteral("ms")).toDouble());
        else
            ++f.failures[ok == QLatin1String("r") ? QStringLiteral("refused")
                                                  : e.value(QStringLiteral("cause"))];
    }
    for (auto& [kind, f] : figures) {
        f.p50 = percentile(times[kind], 0.5);
        f.p99 = percentile(times[kind], 0.99);
        result.figures.push_back(f);
    }
}

} // namespace

Result Run(const Options& o) {
    Result result;
    std::unique_ptr<QTemporaryDir> temporary;
    QString work = o.work;
    if (work.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/cvs-XXXXXX"));
        work = temporary->path();
    }
    QDir().mkpath(work + QStringLiteral("/logs"));
    // The server runs as another user when we are root; it must reach its folder.
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    const QString cluster = work + QStringLiteral("/d");
    const QString credentials = work + QStringLiteral("/s.ini");
    qputenv("CORVANE_CLUSTER_DIR", cluster.toUtf8());
    qputenv("CORVANE_CLUSTER_CREDENTIALS", credentials.toUtf8());
    // Durable as an incident's server runs: a commit it answered survives the failure.
    server::LocalServer local(server::LocalServer::Options{cluster, credentials, false});
    // A kept folder keeps its database for a look afterwards.
    struct Stop {
        server::LocalServer& local;
        bool keep;
        ~Stop() { keep ? local.stop() : local.destroy(); }
    } stopAtEnd{local, !o.work.isEmpty()};

    generator::Options g;
    g.resources = o.resources;
    g.persons = o.persons;
    g.days = o.days;
    g.seed = o.seed;
    generator::Result made;
    QString error;
    if (!local.ensureRunning(&error) || !suitedb::createSuiteDatabase(local, kDatabase, &error) ||
        !generator::Generate(local.adminConnInfo(kDatabase), g, &made, &error)) {
        result.error = QStringLiteral("The incident could not be made: ") + error;
        return result;
    }
    PgQuery admin(local.adminConnInfo(kDatabase));
    // A server that has run a while has its data on disk: the failure's recovery replays only
    // the soak's own work, not the generated incident.
    admin.rows(QStringLiteral("VACUUM ANALYZE"));
    admin.rows(QStringLiteral("CHECKPOINT"));
    const QString firstDay =
        admin.scalar(QStringLiteral("SELECT to_char(min(activitydt), 'YYYY-MM-DD') FROM personspost"));

    std::vector<Child> children;
    const auto add = [&](const QString& role, int count) {
        for (int i = 0; i < count; ++i)
            children.push_back({role, i, QStringLiteral("%1/logs/%2%3.log").arg(work, role).arg(i), nullptr});
    };
    add(QStringLiteral("time"), o.timeClients);
    add(QStringLiteral("viewer"), o.viewerClients);
    add(QStringLiteral("checkin"), o.checkinClients);
    add(QStringLiteral("cost"), o.costClients);
    const auto count = [&](const QString& role) {
        return int(
            std::count_if(children.begin(), children.end(), [&](const Child& c) { return c.role == role; }));
    };
    const auto start = [&](Child& c, int seconds) {
        const QString home = QStringLiteral("%1/home/%2%3").arg(work, c.role).arg(c.index);
        QDir().mkpath(home + QStringLiteral("/config"));
        QDir().mkpath(home + QStringLiteral("/data"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("CORVANE_REGISTRY_MACHINE"), home + QStringLiteral("/machine.json"));
        env.insert(QStringLiteral("CORVANE_REGISTRY_USER"), home + QStringLiteral("/user.json"));
        env.insert(QStringLiteral("CORVANE_SERVER_CATALOGUE"), home + QStringLiteral("/servers.ini"));
        env.insert(QStringLiteral("CORVANE_CLUSTER_DIR"), cluster);
        env.insert(QStringLiteral("CORVANE_CLUSTER_CREDENTIALS"), credentials);
        c.process = std::make_unique<QProcess>();
        c.process->setProcessEnvironment(env);
        c.process->setProcessChannelMode(QProcess::MergedChannels);
        c.process->setStandardOutputFile(c.log + QStringLiteral(".out"));
        c.process->setWorkingDirectory(home);
        c.process->start(o.program, {QStringLiteral("--role"),      c.role,
                                     QStringLiteral("--index"),     QString::number(c.index),
                                     QStringLiteral("--of"),        QString::number(count(c.role)),
                                     QStringLiteral("--database"),  kDatabase,
                                     QStringLiteral("--log"),       c.log,
                                     QStringLiteral("--seconds"),   QString::number(seconds),
                                     QStringLiteral("--seed"),      QString::number(o.seed * 100 + c.index),
                                     QStringLiteral("--incident"),  QString::number(made.incidentId),
                                     QStringLiteral("--first-day"), firstDay,
                                     QStringLiteral("--days"),      QString::number(o.days)});
        return c.process->waitForStarted(10000);
    };
    for (Child& c : children)
        if (!start(c, o.seconds)) {
            result.error = QStringLiteral("The client %1 %2 did not start").arg(c.role).arg(c.index);
            return result;
        }
    QElapsedTimer clock;
    clock.start();
    const qint64 total = qint64(o.seconds) * 1000;

    // Kill a time client inside a posting transaction: its backend has begun writing and waits
    // for the client's next statement (a statement already sent would finish without it).
    // Tried before the server failure and, when the client was not caught, after it.
    QString killedXid;
    const auto tryKill = [&](qint64 until) {
        if (!o.killClient || o.timeClients == 0 || result.killed) return;
        Child& victim = children.front();
        while (clock.elapsed() < until) {
            QString pid;
            for (const Entry& e : readLog(QStringLiteral("time0"), victim.log))
                if (e.event == QLatin1String("connected")) pid = e.value(QStringLiteral("pid"));
            if (pid.isEmpty()) {
                QThread::msleep(100);
                continue;
            }
            const QString query =
                QStringLiteral("SELECT backend_xid FROM pg_stat_activity WHERE pid = %1 AND backend_xid IS "
                               "NOT NULL AND state = 'idle in transaction'")
                    .arg(pid.toInt());
            const auto client = static_cast<pid_t>(victim.process->processId());
            for (int i = 0; i < 200 && killedXid.isEmpty(); ++i) {
                const QString seen = admin.scalar(query);
                if (seen.isEmpty()) continue;
                // Stopped, the client sends nothing more; what it sent before is read within the
                // pause. Still waited for after it, its transaction never ends.
                ::kill(client, SIGSTOP);
                QThread::msleep(100);
                if (admin.scalar(query) == seen)
                    killedXid = seen;
                else
                    ::kill(client, SIGCONT);
            }
            if (killedXid.isEmpty()) continue;
            ::kill(client, SIGKILL);
            result.killed = true;
            result.notes << QStringLiteral("time0 killed at %1 s in transaction %2")
                                .arg(clock.elapsed() / 1000.0, 0, 'f', 1)
                                .arg(killedXid);
            return;
        }
    };
    while (clock.elapsed() < total / 10)
        QThread::msleep(50);
    tryKill(total / 2 - 1000);

    if (o.serverFailure) {
        while (clock.elapsed() < total / 2)
            QThread::msleep(50);
        // On a slow machine a client may still be reading its start-up lists, which no user action
        // guards: the failure waits until every client but the killed one has done an action.
        const auto working = [&](const Child& c) {
            if (result.killed && &c == &children.front()) return true;
            for (const Entry& e : readLog(c.role + QString::number(c.index), c.log))
                if (e.event == QLatin1String("op")) return true;
            return false;
        };
        while (clock.elapsed() < total / 2 + 20000 && !std::all_of(children.begin(), children.end(), working))
            QThread::msleep(50);
        admin.close();
        result.notes
            << QStringLiteral("server stopped at once at %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1);
        QElapsedTimer down;
        down.start();
        // No checkpoint, every session cut: as a power cut or a killed service leaves it.
        if (!local.stop(&error, server::LocalServer::StopMode::Immediate)) {
            result.error = QStringLiteral("The server could not be stopped: ") + error;
        } else {
            result.serverStopped = true;
            // A client reopening its connection may start the local server first; ours then gives way.
            bool up = local.ensureRunning(&error);
            for (int i = 0; !up && i < 50; ++i) {
                QThread::msleep(200);
                up = local.isRunning() &&
                     PgQuery(local.adminConnInfo(kDatabase)).scalar(QStringLiteral("SELECT 1")) == "1";
            }
            if (!up) result.error = QStringLiteral("The server did not start again: ") + error;
            result.notes << QStringLiteral("server up again after %1 ms").arg(down.elapsed());
        }
        admin.open(local.adminConnInfo(kDatabase));
    }
    tryKill(total - 2000);
    if (o.killClient && !result.killed)
        result.notes << QStringLiteral("time0 was never seen inside a posting transaction");

    for (Child& c : children) {
        if (!c.process->waitForFinished(int(std::max<qint64>(total - clock.elapsed(), 0) + 180000))) {
            // What it waits on, seen from both ends, before it goes: its sessions and its threads.
            const qint64 pid = c.process->processId();
            QStringList seen = admin.rows(
                QStringLiteral("SELECT pid, application_name, state, wait_event_type, wait_event, "
                               "left(query, 120) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND pid <> pg_backend_pid()"));
            for (const QFileInfo& task : QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                             .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile wchan(task.filePath() + QStringLiteral("/wchan"));
                if (wchan.open(QIODevice::ReadOnly))
                    seen << QStringLiteral("thread %1 waits in %2")
                                .arg(task.fileName(), QString::fromUtf8(wchan.readAll()));
            }
            // Where a debugger is at hand, the stacks too: the work folder goes with the run.
            const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
            if (!gdb.isEmpty()) {
                QProcess trace;
                trace.setProcessChannelMode(QProcess::MergedChannels);
                trace.start(gdb, {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                                  QStringLiteral("-ex"), QStringLiteral("thread apply all bt 30")});
                if (trace.waitForFinished(60000))
                    for (const QString& line : QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n')))
                        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("Thread")))
                            seen << line.left(200);
            }
            c.process->kill();
            c.process->waitForFinished();
            result.violations << QStringLiteral("%1 %2 did not end; %3")
                                     .arg(c.role)
                                     .arg(c.index)
                                     .arg(seen.join(QStringLiteral("\n")));
        }
    }
    if (!result.error.isEmpty()) return result;

    // The cost Run once more, then again: the second changes nothing.
    Child last{QStringLiteral("cost-final"), 0, work + QStringLiteral("/logs/cost-final.log"), nullptr};
    if (!start(last, 0) || !last.process->waitForFinished(600000))
        result.violations << QStringLiteral("The final cost Run did not end");

    std::vector<Entry> entries;
    for (const Child& c : children) {
        const QString name = c.role + QString::number(c.index);
        for (Entry& e : readLog(name, c.log))
            entries.push_back(std::move(e));
        if (c.process->exitStatus() != QProcess::NormalExit && !(result.killed && &c == &children.front()))
            result.violations << QStringLiteral("%1 crashed (see %2.out)").arg(name, c.log);
        else if (c.process->exitStatus() == QProcess::NormalExit && c.process->exitCode() != 0)
            result.violations << QStringLiteral("%1 ended with %2 (see %3.out)")
                                     .arg(name)
                                     .arg(c.process->exitCode())
                                     .arg(c.log);
    }
    std::vector<Entry> finalEntries = readLog(QStringLiteral("cost-final"), last.log);
    if (!killedXid.isEmpty()) {
        for (const auto& [name, table] : kTables)
            Checker(admin, result)
                .none(QStringLiteral("Rows the killed client's open transaction left (%1)").arg(name),
                      QStringLiteral("SELECT %1 FROM %2 WHERE xmin::text = '%3'")
                          .arg(QLatin1String(table.key), QLatin1String(table.name), killedXid));
    }
    checkLogs(admin, result, entries);
    checkDatabase(admin, result);
    for (Entry& e : finalEntries)
        entries.push_back(std::move(e));
    checkCost(admin, result, entries);
    // Every client that ran through the failure saw it and went on.
    if (result.serverStopped) {
        std::set<QString> recovered;
        for (const Entry& e : entries)
            if (e.event == QLatin1String("recovered")) recovered.insert(e.client);
        for (const Child& c : children) {
            const QString name = c.role + QString::number(c.index);
            if (result.killed && &c == &children.front()) continue;
            if (!recovered.count(name))
                result.violations
                    << QStringLiteral("%1 never worked again after the server failure").arg(name);
        }
    }
    // A posting committed after an invoice took its day is on no invoice and no later one
    // will take it: counted here, as the posting windows check the date before they write.
    const QString late = admin.scalar(QStringLiteral(
        "SELECT count(*) FROM personspost p WHERE COALESCE(p.invoiceid, 0) = 0 AND EXISTS (SELECT 1 "
        "FROM personsinvoices i WHERE i.personid = p.personid AND COALESCE(i.del, 0) = 0 AND "
        "p.activitydt >= i.firstdate AND p.activitydt <= i.lastdate)"));
    result.notes << QStringLiteral("uninvoiced person postings inside a live invoice's period: ") + late;
    collectFigures(result, entries);
    if (temporary && !result.violations.isEmpty()) {
        temporary->setAutoRemove(false);
        result.notes << QStringLiteral("logs kept in ") + work + QStringLiteral("/logs");
    }
    return result;
}

QString Report(const Result& r) {
    QString text;
    QTextStream out(&text);
    if (!r.error.isEmpty()) out << "ERROR: " << r.error << "\n";
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("operation"), -22)
               .arg(QStringLiteral("count"), 7)
               .arg(QStringLiteral("p50 ms"), 9)
               .arg(QStringLiteral("p99 ms"), 9)
               .arg(QStringLiteral("failures"));
    for (const Figure& f : r.figures) {
        QStringList failures;
        for (auto it = f.failures.begin(); it != f.failures.end(); ++it)
            failures << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(f.kind, -22)
                   .arg(f.count, 7)
                   .arg(f.p50, 9, 'f', 1)
                   .arg(f.p99, 9, 'f', 1)
                   .arg(failures.join(QStringLiteral(", ")));
    }
    out << "recovery after the server failure:\n";
    for (const QString& line : r.recoveries)
        out << "  " << line << "\n";
    for (const QString& line : r.notes)
        out << line << "\n";
    if (r.violations.isEmpty())
        out << "invariants: all hold\n";
    else
        for (const QString& v : r.violations)
            out << "VIOLATION " << v << "\n";
    return text;
}

} // namespace soak
