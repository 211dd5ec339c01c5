// The soak's invariants, each a query whose rows break it: the rows the clients logged
// against the database, invoices against their rows, counters against their tables.

#include "bench/soak/checks.h"

#include <QFile>
#include <QTextStream>

#include <map>
#include <set>

namespace soak {

namespace {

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
    explicit Checker(PgQuery& db)
        : m_db(db) {}

    // A query whose rows are violations: none is the invariant holding.
    void none(const QString& what, const QString& sql) {
        QString error;
        const QStringList rows = m_db.rows(sql, &error);
        if (!error.isEmpty()) {
            violations << what + QStringLiteral(": the check failed: ") + error;
            return;
        }
        if (rows.isEmpty()) return;
        violations << what + QStringLiteral(":\n  ") + rows.mid(0, 20).join(QStringLiteral("\n  ")) +
                          (rows.size() > 20 ? QStringLiteral("\n  ... %1 rows").arg(rows.size()) : QString());
    }

    QStringList violations;

private:
    PgQuery& m_db;
};

// The rows of a key as a client logs it, "table:column=value;column=value".
QString rowsOfKey(const QString& key) {
    // The table ends at the first colon: times in the values have their own.
    const int colon = int(key.indexOf(QLatin1Char(':')));
    if (colon <= 0) return QStringLiteral("SELECT 'a key the checker cannot read', '%1'").arg(key);
    const QStringList parts = {key.left(colon), key.mid(colon + 1)};
    QStringList where;
    for (const QString& cond : parts[1].split(QLatin1Char(';'))) {
        const int eq = int(cond.indexOf(QLatin1Char('=')));
        // Values are the clients' own numbers, dates and tokens, never user text; "_" stands for a blank.
        where << cond.left(eq) + QStringLiteral(" = '") +
                     cond.mid(eq + 1).replace(QLatin1Char('_'), QLatin1Char(' ')) + QLatin1Char('\'');
    }
    return QStringLiteral("SELECT * FROM %1 WHERE %2").arg(parts[0], where.join(QStringLiteral(" AND ")));
}

void checkLogs(Checker& check, const std::vector<Entry>& entries) {
    // Rows each client was told were stored, and those it was told went.
    std::map<QString, std::set<QString>> stored, gone, maybeGone;
    // Keys of postings a client was told failed.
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
        if (ok != QLatin1String("1") && ok != QLatin1String("u")) failedKeys << e.all(QStringLiteral("key"));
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
    for (const QString& key : failedKeys)
        check.none(QStringLiteral("A row a client was told failed exists (%1)").arg(key), rowsOfKey(key));
    if (!withdrawn.isEmpty())
        check.none(QStringLiteral("Invoices logged as withdrawn that are live"),
                   withdrawn.join(QStringLiteral(" UNION ALL ")));
    // The same posting stored twice.
    check.none(
        QStringLiteral("Person postings stored twice"),
        QStringLiteral("SELECT personid, activitydt, starttime, count(*) FROM personspost GROUP BY 1, 2, 3 "
                       "HAVING count(*) > 1"));
    // A day's rate line twice: one OF-286 pays the day twice and its amount still adds up.
    check.none(QStringLiteral("Equipment postings stored twice"),
               QStringLiteral("SELECT equipmentid, activitydt, uom, starttime, count(*) FROM contractorpost "
                              "GROUP BY 1, 2, 3, 4 HAVING count(*) > 1"));
    check.none(
        QStringLiteral("Debits stored twice"),
        QStringLiteral("SELECT description, count(*) FROM personsdebit WHERE description LIKE 'SOAK %' "
                       "GROUP BY 1 HAVING count(*) > 1"));
}

void checkDatabase(Checker& check) {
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

void checkCost(Checker& check, const std::vector<Entry>& entries) {
    bool finalSeen = false;
    for (const Entry& e : entries) {
        if (e.event == QLatin1String("final")) {
            finalSeen = true;
            if (e.value(QStringLiteral("first")) != e.value(QStringLiteral("second")))
                check.violations << QStringLiteral(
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
    if (!finalSeen) check.violations << QStringLiteral("The final cost Run did not report");
}

// The killed client's transaction ended with its session: nothing it was storing is there.
void checkKilled(Checker& check, const QStringList& keys) {
    for (const QString& key : keys)
        check.none(QStringLiteral("Rows of the posting the killed client had under way (%1)").arg(key),
                   rowsOfKey(key));
}

// A posting committed after an invoice took its day is on no invoice, and no later one will
// take it.
void checkLate(Checker& check) {
    check.none(QStringLiteral("A posting committed after an invoice took its day"),
               QStringLiteral(
                   "SELECT p.personspostid, p.personid, p.activitydt, i.personsinvoiceid FROM personspost p "
                   "JOIN personsinvoices i ON i.personid = p.personid AND COALESCE(i.del, 0) = 0 AND "
                   "p.activitydt >= i.firstdate AND p.activitydt <= i.lastdate WHERE COALESCE(p.invoiceid, "
                   "0) = 0"));
}

} // namespace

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

QStringList keysUnderWay(const std::vector<Entry>& clientLog) {
    QStringList keys;
    for (const Entry& e : clientLog) {
        if (e.event == QLatin1String("begin")) keys = e.all(QStringLiteral("key"));
        if (e.event == QLatin1String("op")) keys.clear();
    }
    return keys;
}

QStringList CheckInvariants(PgQuery& db, const std::vector<Entry>& entries, const QStringList& killedKeys) {
    Checker check(db);
    checkLogs(check, entries);
    checkKilled(check, killedKeys);
    checkDatabase(check);
    checkLate(check);
    checkCost(check, entries);
    return check.violations;
}

} // namespace soak
