// The soak's checker on a scratch database: one person's and one machine's invoiced day, as the
// clients logged them, pass; each fault seeded into them is named, and nothing else is.

#include "bench/soak/checks.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const char* const kRows =
    "INSERT INTO persons (personid) VALUES (1), (2);"
    "INSERT INTO equipment (equipmentid) VALUES (10);"
    "INSERT INTO personsinvoices (personsinvoiceid, personid, firstdate, lastdate, invoicesuffix, amount, "
    "del) "
    "VALUES (500, 1, '2024-07-01', '2024-07-01', 'A', 7, 0);"
    "INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, invoiceid) "
    "VALUES (100, 1, '2024-07-01', '1899-12-30 06:00', '1899-12-30 13:00', 7, 500);"
    "INSERT INTO equipinvoices (equipinvoiceid, equipmentid, firstdate, lastdate, invoicenumber, "
    "invoicesuffix, "
    "amount, del) VALUES (600, 10, '2024-07-01', '2024-07-01', 'E-1', 'A', 300, 0);"
    "INSERT INTO contractorpost (contractorpostid, equipmentid, activitydt, uom, amt, invoiceid) "
    "VALUES (200, 10, '2024-07-01', 'Daily', 300, 600);";

// The lines the clients logged for those rows.
const QStringList kLog = {
    "op kind=person-post ok=1 cause=- ms=5 "
    "key=personspost:personid=1;activitydt=2024-07-01;starttime=1899-12-30_06:00 new.personspost=100 .",
    "op kind=equipment-post ok=1 cause=- ms=5 new.contractorpost=200 .",
};

class Logs {
public:
    // A client's log as written, read back as the soak reads it.
    std::vector<soak::Entry> of(const QString& client, const QStringList& lines) {
        const QString path = m_dir.filePath(client + QStringLiteral(".log"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        for (const QString& line : lines)
            file.write((line + QLatin1Char('\n')).toUtf8());
        file.close();
        return soak::readLog(client, path);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(SoakChecks, CleanRowsPassAndEachSeededFaultIsNamed) {
    const struct {
        const char* fault;
        const char* rows;
        QStringList log;
        QStringList killedLog; // the killed client's log
        const char* named;     // the start of the one violation; empty: none
    } cases[] = {
        {"none", "", {}, {}, ""},
        {"a lost logged row",
         "",
         {"op kind=person-post ok=1 cause=- ms=5 new.personspost=101 ."},
         {},
         "Rows logged as stored that are missing (personspost)"},
        {"a row a client was told failed",
         "INSERT INTO personspost (personspostid, personid, activitydt, starttime, hours) VALUES (101, 2, "
         "'2024-07-02', '1899-12-30 06:00', 0)",
         // A crew's keys: the row is the second's.
         {"op kind=crew-commit ok=0 cause=error ms=5 key=personspost:personid=1;activitydt=2024-07-02;"
          "starttime=1899-12-30_06:00 key=personspost:personid=2;activitydt=2024-07-02;"
          "starttime=1899-12-30_06:00 ."},
         {},
         "A row a client was told failed exists (personspost:personid=2;"},
        // The invoice's amount made to match: only the duplicate check can see it.
        {"a doubled equipment day",
         "INSERT INTO contractorpost (contractorpostid, equipmentid, activitydt, uom, amt, invoiceid) VALUES "
         "(201, 10, '2024-07-01', 'Daily', 300, 600); UPDATE equipinvoices SET amount = 600",
         {"op kind=equipment-post ok=1 cause=- ms=5 new.contractorpost=201 ."},
         {},
         "Equipment postings stored twice"},
        {"two live invoices over one day",
         "INSERT INTO equipinvoices (equipinvoiceid, equipmentid, firstdate, lastdate, invoicenumber, "
         "invoicesuffix, amount, del) VALUES (601, 10, '2024-07-01', '2024-07-02', 'E-1', 'B', 0, 0)",
         {},
         {},
         "Live equipment invoices over the same days"},
        {"an equipment invoice whose amount differs from its rows",
         "UPDATE equipinvoices SET amount = 299",
         {},
         {},
         "Equipment invoices whose amount is not their days and adjustments"},
        {"a person invoice whose hours differ from its rows",
         "UPDATE personsinvoices SET amount = 8",
         {},
         {},
         "Person invoices whose hours are not their postings' hours"},
        {"a late posting",
         "INSERT INTO personspost (personspostid, personid, activitydt, starttime, hours, invoiceid) VALUES "
         "(101, 1, '2024-07-01', '1899-12-30 14:00', 2, 0)",
         {"op kind=person-post ok=1 cause=- ms=5 new.personspost=101 ."},
         {},
         "A posting committed after an invoice took its day"},
        {"a killed client's row",
         "INSERT INTO personspost (personspostid, personid, activitydt, starttime, hours) VALUES (101, 2, "
         "'2024-07-03', '1899-12-30 06:00', 7)",
         {},
         // Its last finished action, then the one it was killed in, then a line the kill cut.
         {"op kind=person-post ok=1 cause=- ms=5 new.personspost=100 .",
          "begin key=personspost:personid=2;activitydt=2024-07-03;starttime=1899-12-30_06:00 .",
          "begin key=personspost:personid=2;activitydt=2024-07-04"},
         "Rows of the posting the killed client had under way "
         "(personspost:personid=2;activitydt=2024-07-03;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        testsupport::TestDatabase db;
        db.exec(QString::fromLatin1(kRows));
        if (*c.rows) db.exec(QString::fromLatin1(c.rows));
        Logs logs;
        std::vector<soak::Entry> entries = logs.of(QStringLiteral("time1"), kLog + c.log);
        for (soak::Entry& e : logs.of(QStringLiteral("cost-final"), {"final first=a second=a changed=0 ."}))
            entries.push_back(std::move(e));
        soak::PgQuery query(db.connInfo());
        const QStringList violations = soak::CheckInvariants(
            query, entries, soak::keysUnderWay(logs.of(QStringLiteral("time0"), c.killedLog)));
        if (!*c.named) {
            EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(violations.size(), 1) << violations.join('\n').toStdString();
        EXPECT_TRUE(violations[0].startsWith(QLatin1String(c.named))) << violations[0].toStdString();
    }
}

TEST(SoakChecks, TheKeysUnderWayAreTheLastActionsWithNoOutcome) {
    Logs logs;
    // An action that logged its outcome leaves nothing under way.
    EXPECT_TRUE(soak::keysUnderWay(logs.of("a", {"begin key=personsdebit:description=SOAK_1-1 .",
                                                 "op kind=debit-add ok=1 cause=- ms=3 new.personsdebit=4 ."}))
                    .isEmpty());
    EXPECT_EQ(soak::keysUnderWay(logs.of("b", {"begin key=t:a=1 key=t:a=2 ."})),
              QStringList({"t:a=1", "t:a=2"}));
}
