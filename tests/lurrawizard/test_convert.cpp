/*
 * Checks how a database of an older version is converted on its way into a merge, against real
 * databases queried through SQL. The small tests fill tables by hand, call one conversion and
 * compare a single string that packs the resulting rows. The last test runs the whole path for a
 * list of versions: work copies are made, the merge is initialized, A's work copy is converted
 * where the version needs it, the tables are copied, and the merged database is compared with the
 * untouched sources. The conversion of A has to come before the copying, because the copied rows
 * are expected in their converted form.
 */
#include "lurrawizard/convert.h"
#include "lurrawizard/merge.h"
#include "lurrawizard/texts.h"
#include "platform/ado/connection.h"
#include "tests/lurrawizard/wizardfixture.h"
#include "tests/support/oldversions.h"
#include "tests/support/qstringprint.h"

using namespace lurra;
using namespace lurratest;

namespace {

// A failed open is reported with EXPECT because ASSERT needs a function that returns void. The
// test therefore goes on with the returned connection, and later failures may only follow from
// this one.
ado::ConnectionPtr open(const testsupport::TestDatabase& db) {
    auto c = ado::Connection::create();
    EXPECT_TRUE(c->Open(db.adoConnectionString()));
    return c;
}

} // namespace

TEST(Conversions, IdentityKeysBecomePlainIntegerColumns) {
    testsupport::TestDatabase a, b;
    oldversions::shape(a, "4.12.00");
    a.exec("INSERT INTO shift (shiftid, name) VALUES (5, 'Day'), (9, 'Night')");
    MemoryProgress p;
    Context c;
    c.progress = &p;
    Sql sa(open(a)), sb(open(b));
    // The same connection serves both as the one that alters A and as the one that reads it. The
    // full merge further down opens a separate owner connection for the first role.
    ASSERT_TRUE(preConvertWorkDatabase(c, sa, sa, sb)) << p.lines(ListKind::Merge).join("\n").toStdString();
    for (const auto& [table, column] : identityTables()) {
        const QString t = table.toLower(), k = column.toLower();
        // One string carries three facts: the key is a plain integer, it is no longer an identity,
        // and it stands last in its table, where PostgreSQL puts a newly added column. The names
        // are lowered because the catalog holds unquoted names in lower case and compares them as
        // plain text.
        EXPECT_EQ(
            a.scalar(QStringLiteral(
                         "SELECT data_type || '/' || is_identity || '/' || (ordinal_position = (SELECT "
                         "max(ordinal_position) FROM information_schema.columns WHERE table_name = '%1')) "
                         "FROM information_schema.columns WHERE table_name = '%1' AND column_name = '%2'")
                         .arg(t, k)),
            "integer/NO/true")
            << t.toStdString();
        // The primary key must be gone as well. The name is quoted inside the literal because the
        // regclass cast parses it as an identifier.
        EXPECT_EQ(
            a.scalar(
                QStringLiteral(
                    "SELECT count(*) FROM pg_constraint WHERE conrelid = '%1'::regclass AND contype = 'p'")
                    .arg(server::quoteIdentifier(t))),
            "0")
            << t.toStdString();
    }
    // Keys 5 and 9 leave a gap on purpose: a conversion that renumbered the rows instead of
    // carrying the old values over would show here.
    EXPECT_EQ(a.scalar("SELECT string_agg(shiftid::text || name, ',' ORDER BY shiftid) FROM shift"),
              "5Day,9Night");
    EXPECT_EQ(a.scalar("SELECT count(*) FROM information_schema.columns WHERE table_name = 'resources' AND "
                       "column_name = "
                       "'mobdate'"),
              "1");
    EXPECT_EQ(p.lines(ListKind::Merge).first(),
              QStringLiteral("Applying Pre Conversions To Work Database..."));
}

TEST(Conversions, TraineeKindsLeadersOfficesAndRequestNumbers) {
    testsupport::TestDatabase a, b;
    a.exec("INSERT INTO quals VALUES (1, 'ENGB', 1, 'T'), (2, 'ENGB', 1, 't'), (3, 'ENGB', 1, ''), (4, "
           "'ENGB', 1, NULL), "
           "(5, 'ENGB', 1, 'X')");
    Sql sa(open(a)), sb(open(b));
    ASSERT_TRUE(convertTraineeToBit(sa));
    // The column still holds text afterwards: T in either case becomes "T", anything else an empty
    // string. A NULL left behind would print as "null", so "4=" proves that row 4 was really
    // changed.
    EXPECT_EQ(a.scalar("SELECT string_agg(personid || '=' || coalesce(trainee, 'null'), ',' ORDER BY "
                       "personid) FROM quals"),
              "1=T,2=T,3=,4=,5=");
    // A kind A added itself that B ships as standard becomes standard in A; blanks are passed over.
    a.exec("INSERT INTO l_kind (kindcode, kinddesc, standard) VALUES ('QQ1', 'mine', 0), ('  ', 'blank', 0)");
    b.exec("INSERT INTO l_kind (kindcode, kinddesc, standard) VALUES ('QQ1', 'shipped', 1)");
    ASSERT_TRUE(syncStandardKinds(sa, sb));
    EXPECT_EQ(a.scalar("SELECT standard FROM l_kind WHERE kindcode = 'QQ1'"), "1");

    testsupport::TestDatabase m;
    m.exec("INSERT INTO incidents (incidentid, incidentname, adminname, admincity) VALUES (1, 'One', 'Office "
           "1', 'Boise'), "
           "(2, 'Two', 'Office 2', 'Reno')");
    m.exec("INSERT INTO contractor (contractorid, incidentid) VALUES (10, 2)");
    m.exec("INSERT INTO agreement (agreementid, contractorid, adminofficeid) VALUES (20, 10, 0)");
    m.exec("INSERT INTO resources (resourceid, incidentid, requestnumber, originalorderrequest, kindcode) "
           "VALUES "
           "(1, 1, 'o-0012.003', 'e12', 'HEM1'), (2, 1, 'O-12.3', NULL, 'HEMG'), (3, 1, NULL, 'C-5..2', "
           "'HEM4'), "
           "(4, 1, '1234', NULL, 'AAGS')");
    // Each person tests another path: 1 has a leader id above 0, 2 has 0 and 3 has NULL. Person 3
    // also belongs to a resource without a request number, so there is nothing to take over and
    // "keep" must survive.
    m.exec("INSERT INTO persons (personid, resourceid, requestnumber, leaderid, leader, kindcode) VALUES "
           "(1, 1, 'old', 1, 0, 'HEM1'), (2, 2, 'old', 0, 0, 'IR'), (3, 3, 'keep', NULL, 0, 'HEM4')");
    Sql sm(open(m));
    MemoryProgress p;
    p.details[2] = true;
    Context c;
    c.progress = &p;
    ASSERT_TRUE(postConvertFinalDatabase(c, sm)) << p.lines(ListKind::Merge).join("\n").toStdString();
    // The letter is raised, a missing hyphen added and leading zeros dropped, so o-0012.003 gives
    // O-12.3 and e12 gives E-12. An empty part counts as 0, so C-5..2 gives C-5.0.2, while 1234
    // has no letter and stays.
    EXPECT_EQ(m.scalar("SELECT string_agg(resourceid || '=' || coalesce(requestnumber, '-') || '/' || "
                       "coalesce(originalorderrequest, '-') || '/' || kindcode, ',' ORDER BY resourceid) "
                       "FROM resources"),
              "1=O-12.3/E-12/HCWN,2=O-12.3/-/HCWN,3=-/C-5.0.2/HEM4,4=1234/-/ATGS");
    EXPECT_EQ(m.scalar("SELECT string_agg(personid || '=' || requestnumber || '/' || leader || '/' || "
                       "kindcode, ',' ORDER BY "
                       "personid) FROM persons"),
              "1=O-12.3/1/HCWN,2=O-12.3/0/IRF,3=keep/0/HEM4");
    EXPECT_EQ(
        m.scalar(
            "SELECT string_agg(adminofficeid || '=' || name || '/' || city, ',' ORDER BY adminofficeid) FROM "
            "adminoffice"),
        "1=Office 1/Boise,2=Office 2/Reno");
    // The agreement started with office 0. It reaches its office through contractor 10, who
    // belongs to incident 2, whose office is number 2.
    EXPECT_EQ(m.scalar("SELECT adminofficeid FROM agreement"), "2");
    // A table that holds offices already is left as it is.
    m.exec("DELETE FROM adminoffice WHERE adminofficeid = 2");
    // With office 2 deleted but still named by its incident, a second filling would bring the
    // count back to 2.
    ASSERT_TRUE(fillAdminOffices(sm));
    EXPECT_EQ(m.scalar("SELECT count(*) FROM adminoffice"), "1");
    EXPECT_TRUE(p.lines(ListKind::Merge).contains(" - Set Persons.leader"));
}

class OldSourceMerge : public WizardTest {};

TEST_F(OldSourceMerge, EachOlderVersionIsMergedConvertedOnlyBelow413) {
    // The flag decides whether this test runs the pre conversion itself, and what it expects of
    // the merge, which judges by sourceVersion alone. 4.12.00 and 4.13 stand on either side of the
    // limit.
    const struct {
        const char* version;
        bool converted;
    } cases[] = {
        {"3.21", true}, {"4.0", true}, {"4.12.00", true}, {"4.13", false}, {"4.20", false}, {"4.25", false},
    };
    const QString kinds = QStringLiteral("'") + oldversions::oldKindCodes().join("','") + QStringLiteral("'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The lines are shared by all cases. Without clearing, the post conversion line of 4.12.00
        // would still be found in the case of 4.13 and fail it.
        progress.clear();
        testsupport::TestDatabase a, b;
        generate(a, 21, 6, 12);
        generate(b, 22, 6, 12);
        // A takes its old shape before the work copy is made, so the copy has it too. B keeps the
        // current shape.
        oldversions::shape(a, c.version);
        // In the merged database A's resources are found above B's highest id, so this number
        // separates the two sources in the checks below.
        const qint64 maxB = b.scalar("SELECT max(resourceid) FROM resources").toLongLong();
        server::Failure f;
        ASSERT_TRUE(server.makeWorkCopy(dataPath(a), workA, &f)) << f.text.toStdString();
        ASSERT_TRUE(server.makeWorkCopy(dataPath(b), workB, &f)) << f.text.toStdString();
        Merge m(context, server);
        m.sourceAPath = dataPath(a);
        m.sourceBPath = dataPath(b);
        m.targetDBPath = target;
        m.newDatabaseName = newName;
        m.instructionFile = context.programFile(instructionFileFor(c.version));
        m.sourceVersion = c.version;
        m.destinationVersion = "5.01.00";
        m.workA = workA;
        m.workB = workB;
        m.agreedTarget = server.targetHolder(target); // each case replaces the one before
        ASSERT_TRUE(m.initialize()) << progress.lines(ListKind::Check).join("\n").toStdString();
        if (c.converted) {
            QString error;
            // The connections handed to the pre conversion exist only after initialize, and its
            // changes must be in place before copyTables reads A.
            auto owner = server.openOwner(workA, &error);
            ASSERT_TRUE(owner) << error.toStdString();
            Sql o(owner), sa(m.connectionA()), sb(m.connectionB());
            ASSERT_TRUE(preConvertWorkDatabase(context, o, sa, sb))
                << progress.lines(ListKind::Merge).join("\n").toStdString();
            owner->Close();
        }
        ASSERT_TRUE(m.copyTables()) << progress.lines(ListKind::Merge).join("\n").toStdString();
        EXPECT_EQ(progress.lines(ListKind::Merge).contains("Applying Post Conversions To Final Database..."),
                  c.converted);
        for (const char* table : {"resources", "persons", "personspost"})
            EXPECT_EQ(scalarIn(newName, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong(),
                      a.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong() +
                          b.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong())
                << table;
        // The merged database keeps B's shape: MobDate, no identity keys.
        EXPECT_EQ(scalarIn(newName, "SELECT count(*) FROM information_schema.columns WHERE column_name = "
                                    "'rrdate' OR (table_name = 'shift' AND is_identity = 'YES')"),
                  "0");
        // The fragment starts with a space and ends inside the WHERE clause, so a select list can
        // go before it and further AND conditions after it.
        const QString asRows = QStringLiteral(" FROM resources WHERE resourceid > %1").arg(maxB);
        // The expected count comes from the source, which was never converted itself, so the date
        // still has its old column name there when the version is below the limit.
        EXPECT_EQ(scalarIn(newName, "SELECT count(*)" + asRows + " AND mobdate IS DISTINCT FROM NULL"),
                  a.scalar(QStringLiteral("SELECT count(*) FROM resources WHERE %1 IS NOT NULL")
                               .arg(c.converted ? "rrdate" : "mobdate")));
        if (!c.converted) continue;
        // Renamed kinds in every table that holds kinds; HEM4 was never renamed.
        for (const char* table : {"persons", "personspost", "quals", "resources"})
            EXPECT_EQ(
                scalarIn(newName,
                         QStringLiteral("SELECT count(*) FROM %1 WHERE kindcode IN (%2)").arg(table, kinds)),
                "0")
                << table;
        // Five old codes fall together into one. The left side counts B's rows too, so the numbers
        // agree only while the generated data holds no HCWN of its own.
        EXPECT_EQ(
            scalarIn(newName, "SELECT count(*) FROM resources WHERE kindcode = 'HCWN'"),
            a.scalar("SELECT count(*) FROM resources WHERE kindcode IN ('HEM1', 'HEM2', 'HEM3', 'HEMC', "
                     "'HEMG')"));
        // Request numbers in today's form, the persons' following their resource's.
        EXPECT_EQ(scalarIn(newName, "SELECT count(*)" + asRows +
                                        " AND NOT (requestnumber ~ '^([A-Z]-[0-9]+(\\.[0-9]+)*|[0-9].*)$')"),
                  "0");
        // The subtraction binds tighter than the joining of text. With maxB at 72, the row with id
        // 75 must hold C-2.0.2.
        EXPECT_EQ(scalarIn(newName, "SELECT string_agg(DISTINCT requestnumber, ',')" + asRows +
                                        " AND requestnumber LIKE 'C-%'"),
                  scalarIn(newName, "SELECT string_agg(DISTINCT 'C-' || resourceid - " +
                                        QString::number(maxB + 1) + " || '.0.2', ',')" + asRows +
                                        " AND requestnumber LIKE 'C-%'"));
        // A comparison with NULL is not counted, so persons whose resource has no request number
        // do not disturb the zero.
        EXPECT_EQ(
            scalarIn(newName, "SELECT count(*) FROM persons p JOIN resources r USING (resourceid) WHERE "
                              "r.resourceid > " +
                                  QString::number(maxB) + " AND p.requestnumber <> r.requestnumber"),
            "0");
        // Trainees "T" in any case, else empty; leaders from LeaderID above 0 only.
        EXPECT_EQ(scalarIn(newName, "SELECT string_agg(DISTINCT coalesce(trainee::text, '-'), ',' ORDER BY "
                                    "coalesce(trainee::text, '-')) FROM quals WHERE resourceid > " +
                                        QString::number(maxB)),
                  ",T");
        EXPECT_EQ(scalarIn(newName, "SELECT count(*) FROM quals WHERE trainee = 'T' AND resourceid > " +
                                        QString::number(maxB)),
                  a.scalar("SELECT count(*) FROM quals WHERE upper(trainee) = 'T'"));
        // This counts rows where flag and id disagree, over both sources. Rows with a NULL
        // leaderid drop out of the comparison.
        EXPECT_EQ(scalarIn(newName, "SELECT count(*) FROM persons WHERE (leader = 1) <> (leaderid > 0)"),
                  "0");
    }
}
