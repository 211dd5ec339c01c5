/*
 * Runs the Merge and Split engines directly on generated databases, without going through the
 * wizard's pages, and reads the outcome back with SQL. A merge starts from work copies of both
 * sources, goes through initialize() and copyTables(), and may end with finishCopyTables(), which
 * folds the incidents into one; a split goes through initialize() and execute(). The sources, the
 * result's name and path and the progress lists are shared through the fixture, so changes to a
 * source have to be made before its work copy is taken. The remaining tests call the server object
 * that makes, switches and releases these databases, and check what it must refuse.
 */
#include "corvane/servers.h"
#include "database/routines.h"
#include "lurrawizard/merge.h"
#include "lurrawizard/split.h"
#include "lurrawizard/wizard.h"
#include "platform/forms/dialogs.h"
#include "tests/lurrawizard/wizardfixture.h"
#include "tests/support/plantedcode.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace lurra;
using namespace lurratest;

namespace {

// Colliding codes and a differing standard row on top of two generated incidents.
void addLookupTroubles(const testsupport::TestDatabase& a, const testsupport::TestDatabase& b,
                       QString* changedCode, QString* ownedCode) {
    *changedCode = a.scalar("SELECT min(kindcode) FROM l_kind WHERE standard = 1");
    *ownedCode = a.scalar("SELECT max(kindcode) FROM l_kind WHERE standard = 1");
    // Both databases hold rate type 900, so A's row has to get another key, and the row of A's
    // l_kind that points at it has to follow.
    for (const auto* db : {&a, &b})
        db->exec("INSERT INTO l_ratetype (ratetypeid, ratetypecode, description, standard) VALUES (900, "
                 "'ZR', 'own', 0)");
    // The same code with a different text on each side. Just A's row names a rate type, so the
    // reference found in the result can have come from A alone.
    a.exec("INSERT INTO l_kind (kindcode, kinddesc, ratetypeid, standard) VALUES ('ZZ1', 'A own', 900, 0)");
    b.exec("INSERT INTO l_kind (kindcode, kinddesc, standard) VALUES ('ZZ1', 'B own', 0)");
    // One resource of A uses the colliding code, which lets the test see that references are
    // recoded together with the row.
    a.exec(
        "UPDATE resources SET kindcode = 'ZZ1' WHERE resourceid = (SELECT min(resourceid) FROM resources)");
    a.exec(QStringLiteral("UPDATE l_kind SET kinddesc = 'Changed in A' WHERE kindcode = '%1'")
               .arg(*changedCode));
    // A claims a standard code as its own. The smallest code gets the changed text and the largest
    // this flag, so that the two troubles fall on different rows.
    a.exec(QStringLiteral("UPDATE l_kind SET standard = 0 WHERE kindcode = '%1'").arg(*ownedCode));
}

// Each test gets two fresh sources, generated from the seeds 1 and 2, and works on them through
// prepare(). The tests may change a and b freely, as neither outlives the test.
class MergeTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        generate(a, 1);
        generate(b, 2);
    }
    // Makes both work copies from the sources as they stand now and hands back an engine that has
    // not run yet. Called again in the same test, it makes the copies anew under the same names.
    // It checks with EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<Merge> prepare(const QString& instructions = QStringLiteral("Lurra_4x.txt")) {
        server::Failure f;
        EXPECT_TRUE(server.makeWorkCopy(dataPath(a), workA, &f)) << f.text.toStdString();
        EXPECT_TRUE(server.makeWorkCopy(dataPath(b), workB, &f)) << f.text.toStdString();
        auto m = std::make_unique<Merge>(context, server);
        m->sourceAPath = dataPath(a);
        m->sourceBPath = dataPath(b);
        m->targetDBPath = target;
        m->newDatabaseName = newName;
        m->instructionFile = context.programFile(instructions);
        m->sourceVersion = m->destinationVersion = QStringLiteral("5.01.00");
        m->workA = workA;
        m->workB = workB;
        // Records what stands at the target at this moment, as if the user had just agreed to
        // replace it. Something else put there between prepare() and the switch makes the switch
        // refuse.
        m->agreedTarget = server.targetHolder(target);
        return m;
    }
    // Works only once copyTables() has attached the result under newName.
    QString result(const QString& sql) const { return scalarIn(newName, sql); }
    testsupport::TestDatabase a, b;
};

} // namespace

// Takes one merge from the work copies to the folded incident. The parts build on each other: the
// fold works on the database whose keys, codes and report were checked before it.
TEST_F(MergeTest, RowsOfBothDatabasesWithAsKeysMovedAboveBs) {
    QString changed, owned;
    addLookupTroubles(a, b, &changed, &owned);
    // Taken after the lookup troubles were added, since those change a row of A's resources.
    const QString sumB = checksum(b, "resources");
    const QString sumA = checksum(a, "resources");
    auto m = prepare();
    ASSERT_TRUE(m->initialize()) << progress.lines(ListKind::Check).join("\n").toStdString();
    // Problems found by the check are no failure: initialize() returns true and sets this flag,
    // and the merge may go on.
    EXPECT_TRUE(m->problemsToCorrect);
    ASSERT_TRUE(m->copyTables()) << progress.lines(ListKind::Merge).join("\n").toStdString();
    EXPECT_TRUE(m->wroteTarget);
    EXPECT_TRUE(attached(newName));
    EXPECT_TRUE(QFileInfo::exists(target));

    // Every parent table: B's rows and A's rows.
    for (const char* table :
         {"incidents", "resources", "persons", "personspost", "accountingcodes", "equipment",
          "contractorpost", "agreement", "contractor", "unitofmeasure", "quals"}) {
        const qint64 want = a.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong() +
                            b.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
        EXPECT_EQ(result(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong(), want) << table;
    }
    // B's rows unchanged; A's moved by B's largest key + 1, with 0 and -1 kept.
    const qint64 maxB = b.scalar("SELECT max(resourceid) FROM resources").toLongLong();
    // B kept its keys, so the rows up to its largest key are B's rows. The hash covers every
    // column as text, so a single changed value would show.
    EXPECT_EQ(
        result(QStringLiteral(
                   "SELECT md5(coalesce(string_agg(t::text, '|' ORDER BY t::text), '')) FROM resources t "
                   "WHERE resourceid <= %1")
                   .arg(maxB)),
        sumB);
    EXPECT_NE(sumA, QString());
    // Adding the same amount to each key keeps the order, so the names sorted by key must read as
    // they do in A.
    EXPECT_EQ(
        result(QStringLiteral(
                   "SELECT string_agg(name, ',' ORDER BY resourceid) FROM resources WHERE resourceid > %1")
                   .arg(maxB)),
        a.scalar("SELECT string_agg(name, ',' ORDER BY resourceid) FROM resources"));
    // With 12 as B's largest key, A's row 5 becomes 5 + 12 + 1 = 18, and the query takes 13 off
    // again. The extra 1 keeps even a key 0 above B's rows. Parents 0 and -1 stand for no row, so
    // they must come through without being moved.
    EXPECT_EQ(
        result(
            QStringLiteral("SELECT string_agg((resourceid - %1 - 1)::text || '/' || parentid, ',' ORDER BY "
                           "resourceid) FROM resources WHERE resourceid > %1 AND parentid IN (0, -1)")
                .arg(maxB)),
        a.scalar(
            "SELECT string_agg(resourceid::text || '/' || parentid, ',' ORDER BY resourceid) FROM resources "
            "WHERE parentid IN (0, -1)"));
    // Every reference resolves.
    const char* orphans[] = {
        "SELECT count(*) FROM persons p WHERE NOT EXISTS (SELECT 1 FROM resources r WHERE r.resourceid = "
        "p.resourceid)",
        "SELECT count(*) FROM resources r WHERE NOT EXISTS (SELECT 1 FROM incidents i WHERE i.incidentid = "
        "r.incidentid)",
        "SELECT count(*) FROM personspost p WHERE NOT EXISTS (SELECT 1 FROM persons x WHERE x.personid = "
        "p.personid)",
        "SELECT count(*) FROM resources r WHERE r.parentid > 0 AND NOT EXISTS (SELECT 1 FROM resources x "
        "WHERE "
        "x.resourceid = r.parentid)",
        "SELECT count(*) FROM resources r WHERE r.accountingid > 0 AND NOT EXISTS (SELECT 1 FROM "
        "accountingcodes c "
        "WHERE c.accountingid = r.accountingid)",
        "SELECT count(*) FROM equipment e WHERE NOT EXISTS (SELECT 1 FROM agreement g WHERE g.agreementid = "
        "e.agreementid)",
        "SELECT count(*) FROM resources r WHERE NOT EXISTS (SELECT 1 FROM l_kind k WHERE k.kindcode = "
        "r.kindcode)",
    };
    // Each query counts rows whose reference leads nowhere. Those on parentid and accountingid
    // look at values above 0, because 0 and -1 are not keys of a row.
    for (const char* sql : orphans)
        EXPECT_EQ(result(sql), "0") << sql;
    // The colliding codes: B keeps its own, A's row and its references carry a new code.
    EXPECT_EQ(result("SELECT kinddesc FROM l_kind WHERE kindcode = 'ZZ1'"), "B own");
    // A's row is looked up by its text, as its code is what the merge changed.
    const QString recoded = result("SELECT kindcode FROM l_kind WHERE kinddesc = 'A own'");
    EXPECT_EQ(recoded, QStringLiteral("0000"));
    EXPECT_EQ(result("SELECT count(*) FROM resources WHERE kindcode = '0000'"), "1");
    // The rate type's key moved from 900 to 901, and the reference in A's row moved with it.
    EXPECT_EQ(result("SELECT ratetypeid FROM l_kind WHERE kinddesc = 'A own'"), "901");
    EXPECT_EQ(result("SELECT count(*) FROM l_ratetype WHERE ratetypeid IN (900, 901)"), "2");
    // B's standard rows are the ones kept; A's copy of a standard code is no second row.
    EXPECT_EQ(result(QStringLiteral("SELECT kinddesc FROM l_kind WHERE kindcode = '%1'").arg(changed)),
              b.scalar(QStringLiteral("SELECT kinddesc FROM l_kind WHERE kindcode = '%1'").arg(changed)));
    // One row, and its standard flag is 1: A's claim on the code neither added a second row nor
    // changed the flag.
    EXPECT_EQ(
        result(QStringLiteral("SELECT count(*) || '/' || min(standard) FROM l_kind WHERE kindcode = '%1'")
                   .arg(owned)),
        "1/1");
    // Of A's codes just ZZ1 is added, under its new code; the others are B's already. With 40 rows
    // in B the result has 41.
    EXPECT_EQ(result("SELECT count(*) FROM l_kind").toLongLong(),
              b.scalar("SELECT count(*) FROM l_kind").toLongLong() + 1);
    // New keys lie above every merged row.
    EXPECT_GT(result("SELECT usp_getnextnumber('Resources', 'ResourceID')").toLongLong(),
              result("SELECT max(resourceid) FROM resources").toLongLong());

    // The report is the user's record of what was changed. The \b and \b0 around a new value are
    // RTF for bold on and off.
    QFile report(context.workFile("tmp_rpt.rtf"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("Changed in A"));
    EXPECT_TRUE(text.contains("Source Database changed to: \\b 0000 \\b0"));
    EXPECT_TRUE(text.contains("Source Database changed to: \\b 901 \\b0"));
    EXPECT_TRUE(progress.lines(ListKind::Merge).contains("Press Next to merge incidents or finish."));

    // Folding: one incident, the earliest start, every child row on it, only its own defaults.
    const auto items = m->incSplitInit();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2);
    EXPECT_LT(items->at(0).id, items->at(1).id);
    // The incident kept is the one with the larger key, which is A's, moved above B's. The fold
    // therefore has to move B's rows.
    const qint64 keep = items->at(1).id;
    // This and the counts below are read before the fold, because afterwards the other incident is
    // gone and its values can no longer be told apart.
    const QString earliest = result("SELECT min(startdate) FROM incidents");
    const QString defaults = result(
        QStringLiteral("SELECT count(*) FROM accountingcodes WHERE incidentdefault = 1 AND incidentid = %1")
            .arg(keep));
    // A code text that both incidents hold. The first fold is meant to fail on it, so the test
    // makes sure that there is one.
    const QString shared =
        result(QStringLiteral(
                   "SELECT min(accountingcode) FROM accountingcodes WHERE incidentid = %1 AND accountingcode "
                   "IN (SELECT accountingcode FROM accountingcodes WHERE incidentid <> %1)")
                   .arg(keep));
    ASSERT_FALSE(shared.isEmpty());
    const QString codes = result("SELECT count(*) FROM accountingcodes");
    {
        // Two incidents holding one code text: the fold stops on the unique rule, rolled back,
        // and says so; nothing is joined behind the user's back.
        forms::DialogScript script;
        script.answer(forms::Answer::OK);
        EXPECT_FALSE(m->finishCopyTables(true, keep));
        EXPECT_EQ(result("SELECT count(*) FROM incidents"), "2");
        EXPECT_EQ(result("SELECT count(*) FROM accountingcodes"), codes);
        // A stopped fold leaves two lines at the end: the step it stopped at, then the reason.
        // With 9 lines these are the indexes 7 and 8.
        EXPECT_EQ(progress.lines(ListKind::Merge)
                      .at(progress.lines(ListKind::Merge).size() - 2)
                      .compare("Error, merging incidents stopped, Moving rows of table AccountingCodes",
                               Qt::CaseInsensitive),
                  0);
        // In words: the step line names the table, this one what clashed; no server's own text.
        EXPECT_TRUE(progress.lines(ListKind::Merge)
                        .last()
                        .contains("two rows would hold the same incidentid, accountingcode"))
            << progress.lines(ListKind::Merge).last().toStdString();
        EXPECT_FALSE(context.lastErrorText.contains("duplicate key"));
    }
    // Told so, the user gives the other incidents' codes texts of their own.
    ASSERT_TRUE(scalarIn(newName, QStringLiteral("UPDATE accountingcodes SET accountingcode = 'B' || "
                                                 "accountingcode WHERE incidentid <> %1 RETURNING 1")
                                      .arg(keep))
                    .size() > 0);
    {
        // A failure rolls the whole fold back and says where it stopped.
        forms::DialogScript script;
        script.answer(forms::Answer::OK);
        // Breaks off at the deletion of the other incidents, so that the rollback can be checked
        // on the rows that belong to them.
        m->injectFailure = [](const QString& step) {
            return step == QLatin1String("Deleting the other incidents");
        };
        EXPECT_FALSE(m->finishCopyTables(true, keep));
        // The same Merge object is used again, so a failed fold must leave it usable. Without this
        // reset the next fold would break off too.
        m->injectFailure = nullptr;
        EXPECT_EQ(result("SELECT count(*) FROM incidents"), "2");
        // The rows not on the kept incident are as many as B has, so none of B's resources was
        // left behind on the kept one.
        EXPECT_EQ(result(QStringLiteral("SELECT count(*) FROM resources WHERE incidentid <> %1").arg(keep)),
                  b.scalar("SELECT count(*) FROM resources"));
        EXPECT_EQ(progress.lines(ListKind::Merge).last(), QStringLiteral("Error is injected failure"));
    }
    ASSERT_TRUE(m->finishCopyTables(true, keep)) << progress.lines(ListKind::Merge).join("\n").toStdString();
    // One incident is left, and it is the one asked for, not just any of the two.
    EXPECT_EQ(result("SELECT count(*) || '/' || min(incidentid) FROM incidents"),
              QStringLiteral("1/%1").arg(keep));
    EXPECT_EQ(result("SELECT startdate FROM incidents"), earliest);
    EXPECT_EQ(result(QStringLiteral("SELECT count(*) FROM resources WHERE incidentid <> %1").arg(keep)), "0");
    EXPECT_EQ(result(QStringLiteral("SELECT count(*) FROM accountingcodes WHERE incidentid <> %1").arg(keep)),
              "0");
    // The kept incident had this many default codes before the fold. Those of the other one lose
    // the flag, or the incident would have two sets of defaults.
    EXPECT_EQ(result("SELECT count(*) FROM accountingcodes WHERE incidentdefault = 1"), defaults);
    // The codes moved and none was dropped: 5 on each incident before the fold make 10 on the one
    // left.
    EXPECT_EQ(result("SELECT count(*) FROM accountingcodes"), codes);
    EXPECT_EQ(
        result("SELECT count(*) FROM personspost p WHERE p.accountingid > 0 AND NOT EXISTS (SELECT 1 FROM "
               "accountingcodes c WHERE c.accountingid = p.accountingid)"),
        "0");
}

TEST_F(MergeTest, AFailureAtAnyStepLeavesNoResultAndTheSourcesAsTheyWere) {
    // Compared with the whole step name, so the blanks around Syncing NextNumber Table belong to
    // it. Some steps fall in initialize() and the others in copyTables(); the loop takes both.
    const char* steps[] = {"open",
                           "report",
                           "Looking for duplicates in non-standard records, LU table: L_Kind",
                           "Dropping key constraints of the source copy",
                           "Modifying primary key in table: Persons",
                           "Copying table: Resources",
                           "Copying look up table: L_Kind",
                           " Syncing NextNumber Table ",
                           "switch"};
    const QString sumA = checksum(a, "resources"), sumB = checksum(b, "persons");
    for (const char* step : steps) {
        // Clears the lines of the round before, whose error would otherwise satisfy the check
        // further down.
        progress.clear();
        auto m = prepare();
        m->injectFailure = [&](const QString& s) { return s == QLatin1String(step); };
        const bool checked = m->initialize();
        // copyTables() runs only after a check that passed, as in the wizard.
        const bool merged = checked && m->copyTables();
        EXPECT_FALSE(merged) << step;
        EXPECT_FALSE(m->wroteTarget) << step;
        m->closeConnections();
        EXPECT_FALSE(attached(newName)) << step;
        EXPECT_FALSE(QFileInfo::exists(target)) << step;
        // The error stands in the list of the phase that broke off: the check's list if
        // initialize() failed, otherwise the merge's.
        const QStringList lines = progress.lines(checked ? ListKind::Merge : ListKind::Check);
        EXPECT_TRUE(
            std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains("Error"); }))
            << step << ": " << lines.join("\n").toStdString();
        EXPECT_FALSE(lines.contains("Almost Done ...")) << step;
    }
    EXPECT_EQ(checksum(a, "resources"), sumA);
    EXPECT_EQ(checksum(b, "persons"), sumB);
}

TEST_F(MergeTest, AnExistingTargetIsReplacedOnlyByAWholeResult) {
    // A database at the target path, agreed to be overwritten.
    server::Failure f;
    ASSERT_TRUE(server.makeWorkCopy(dataPath(b), workB, &f)) << f.text.toStdString();
    // The old database at the target is a plain copy of B. The empty holder says that nothing was
    // agreed to be replaced, which fits as nothing stands there yet.
    ASSERT_TRUE(server.copyAndAttach(workB, target, newName, {}, &f)) << f.text.toStdString();
    server.releaseWork(workB);
    const QString before = scalarIn(newName, "SELECT count(*) FROM resources");
    {
        auto m = prepare();
        // Breaks off at the switch, when the new database is ready and the old one is about to
        // make way. The old one must still answer with its own rows.
        m->injectFailure = [](const QString& s) { return s == QLatin1String("switch"); };
        ASSERT_TRUE(m->initialize());
        EXPECT_FALSE(m->copyTables());
        EXPECT_EQ(scalarIn(newName, "SELECT count(*) FROM resources"), before);
    }
    {
        // Another program on the old database: it is not put aside, and the work database is
        // whole again under its own name, to be released with the others.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The archive's bytes are kept to show later that the refused switch left the file alone,
        // not just the attached database.
        const QByteArray archive = file.readAll();
        file.close();
        Session other(newName);
        auto m = prepare();
        ASSERT_TRUE(m->initialize());
        EXPECT_FALSE(m->copyTables());
        EXPECT_TRUE(progress.lines(ListKind::Merge).last().startsWith("Error, copying database: "))
            << progress.lines(ListKind::Merge).last().toStdString();
        EXPECT_TRUE(other.alive());
        EXPECT_EQ(scalarIn(newName, "SELECT count(*) FROM resources"), before);
        EXPECT_TRUE(attached(workB));
        EXPECT_EQ(scratchDatabases(newName), "");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), archive);
        // Looks for files named after the archive with a further ending, which a broken-off switch
        // could leave beside it.
        EXPECT_EQ(QDir(work.path()).entryList({newName + ".mdf.*"}, QDir::Files), QStringList());
    }
    {
        // The other program's session ended with the block above, so the same merge now goes
        // through.
        auto m = prepare();
        ASSERT_TRUE(m->initialize());
        ASSERT_TRUE(m->copyTables()) << progress.lines(ListKind::Merge).join("\n").toStdString();
        // The old database held B's rows, so its count stands for B here. With 12 in B and 10 in A
        // the result has 22; merging on top of the old content would give 34.
        EXPECT_EQ(scalarIn(newName, "SELECT count(*) FROM resources").toLongLong(),
                  before.toLongLong() + a.scalar("SELECT count(*) FROM resources").toLongLong());
    }
}

TEST_F(MergeTest, KeysPastTheLimitStopTheMergeNamingTheTable) {
    // With 32000 as B's largest key, A's incident 900 would become 900 + 32000 + 1 = 32901, above
    // 32767, the largest signed 16-bit number.
    b.exec(
        "UPDATE incidents SET incidentid = 32000 WHERE incidentid = (SELECT max(incidentid) FROM incidents)");
    a.exec("INSERT INTO incidents (incidentid, incidentname) VALUES (900, 'Far')");
    auto m = prepare();
    // The check passes; the limit is met later, when copyTables() moves the keys.
    ASSERT_TRUE(m->initialize());
    EXPECT_FALSE(m->copyTables());
    const QStringList lines = progress.lines(ListKind::Merge);
    ASSERT_GE(lines.size(), 2);
    // The line before the last names the step and with it the table, and the last one gives the
    // limit.
    EXPECT_EQ(lines.at(lines.size() - 2),
              QStringLiteral("Error, merge stopped, Modifying primary key in table: Incidents"));
    EXPECT_TRUE(lines.last().contains("32767")) << lines.last().toStdString();
    EXPECT_FALSE(attached(newName));
}

TEST_F(MergeTest, DuplicateQualificationsBecomeOneRowEach) {
    const qint64 r = a.scalar("SELECT min(resourceid) FROM resources").toLongLong();
    a.exec("DELETE FROM quals");
    // Six rows that must become four: the pair without a person, one of 7, the pair of 8 and one
    // of 9. In SQL two NULLs do not compare as equal, so the first pair needs care of its own. The
    // apostrophe in the code would break a statement that put the value in unquoted.
    a.exec(
        QStringLiteral("INSERT INTO quals VALUES (NULL, 'O''K', %1, 'T'), (NULL, 'O''K', %1, 'T'), "
                       "(7, 'O''K', %1, ''), (8, 'O''K', %1, ''), (8, 'O''K', %1, ''), (9, 'SOLO', %1, NULL)")
            .arg(r));
    server::Failure f;
    ASSERT_TRUE(server.makeWorkCopy(dataPath(a), workA, &f));
    // No paths or names are set on this Merge, because removeDuplicateQuals() works on the
    // connection it is given.
    Merge m(context, server);
    QString error;
    Sql s(server.openData(workA, &error));
    ASSERT_TRUE(m.removeDuplicateQuals(s)) << s.error().toStdString();
    // NULLs are made visible, a dash for the person and a tilde for the trainee mark. So the empty
    // mark of 7 and 8 can be told from the NULL of 9.
    EXPECT_EQ(
        scalarIn(workA,
                 "SELECT string_agg(coalesce(personid::text, '-') || kindcode || coalesce(trainee, '~'), ',' "
                 "ORDER BY personid NULLS FIRST) FROM quals"),
        "-O'KT,7O'K,8O'K,9SOLO~");
}

// The switch replaces what stood at the result's path when the user agreed, and refuses when
// another program put something else there meanwhile; the other's database and file stay.
TEST_F(WizardTest, TheSwitchReplacesOnlyWhatTheUserAgreedTo) {
    testsupport::TestDatabase source;
    server::Failure f;
    // Puts a database and its archive at the target, agreeing to whatever stands there now. The
    // mark goes into the database afterwards, so that the incident's name tells later whose
    // database it is.
    auto put = [&](const QString& mark) {
        ASSERT_TRUE(server.makeWorkCopy(dataPath(source), workB, &f)) << f.text.toStdString();
        ASSERT_TRUE(server.copyAndAttach(workB, target, newName, server.targetHolder(target), &f))
            << f.text.toStdString();
        server.releaseWork(workB);
        testsupport::cluster().execute(newName,
                                       QStringLiteral("INSERT INTO incidents (incidentid, incidentnumber, "
                                                      "incidentname) VALUES (1, 'AZ-1', '%1')")
                                           .arg(mark));
    };
    // FORCE ends sessions still on the database, which would otherwise block the drop. IF EXISTS
    // allows for the first round, when there is none.
    auto clear = [&] {
        testsupport::cluster().execute(
            "postgres", QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(newName));
        QFile::remove(target);
    };
    // An absent file reads as empty bytes, so one comparison covers both a file and none.
    auto fileText = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    struct Case {
        const char* what;
        // agreedTo runs before the holder is read and meanwhile after it; the switch has to notice
        // the difference between the two.
        std::function<void()> agreedTo, meanwhile;
        bool detached; // what stands there at the end is a file only
    };
    const Case cases[] = {
        {"nothing, then a database came", [] {}, [&] { put("Theirs"); }, false},
        {"a database, then another in its place", [&] { put("Agreed"); },
         [&] {
             // The new database has the name and the path of the old one, so comparing names would
             // not be enough to notice the change.
             clear();
             put("Theirs");
         },
         false},
        {"a detached file, then another file",
         [&] {
             put("Agreed");
             // Detaching leaves the file without its database, so here the agreement is about a
             // file alone.
             ASSERT_TRUE(server.detachResult(target, &f)) << f.text.toStdString();
         },
         [&] {
             // The other file is written beside the target and renamed into its place, so a
             // different file stands there and not the old one rewritten. The old one is removed
             // first because QFile::rename() does not replace an existing file.
             QFile other(target + ".other");
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("Theirs");
             other.close();
             ASSERT_TRUE(QFile::remove(target) && QFile::rename(target + ".other", target));
         },
         true},
    };
    for (const Case& c : cases) {
        clear();
        c.agreedTo();
        // This is the moment of the user's agreement; whatever changes at the target from here on
        // must stop the switch.
        const lurra::TargetHolder agreed = server.targetHolder(target);
        c.meanwhile();
        const QByteArray theirs = fileText();
        ASSERT_TRUE(server.makeWorkCopy(dataPath(source), workA, &f)) << f.text.toStdString();
        EXPECT_FALSE(server.copyAndAttach(workA, target, newName, agreed, &f)) << c.what;
        EXPECT_TRUE(f.text.contains("changed after you agreed to replace it"))
            << c.what << f.text.toStdString();
        // A refused switch leaves the work database with the caller, who releases it at the end of
        // the round.
        EXPECT_TRUE(attached(workA)) << c.what;
        EXPECT_TRUE(fileText() == theirs) << c.what;
        // In the case of the detached file there is no database to ask; the comparison of the
        // bytes above covers it.
        if (!c.detached) {
            EXPECT_EQ(scalarIn(newName, "SELECT incidentname FROM incidents"), "Theirs") << c.what;
        }
        EXPECT_EQ(scratchDatabases(newName), "") << c.what;
        server.releaseWork(workA);
    }
    clear();
}

class SplitTest : public WizardTest {
protected:
    // Three incidents in one source, so that a split can keep some and drop one between them.
    void SetUp() override {
        WizardTest::SetUp();
        for (quint32 seed : {3u, 4u, 5u})
            generate(source, seed, 6, 12);
    }
    testsupport::TestDatabase source;
};

TEST_F(SplitTest, TheTickedIncidentsAndNothingElse) {
    const QString before = checksum(source, "persons");
    // No work copy is made here, unlike for a merge: the split is given the source's path and a
    // work name, and initialize() does the rest.
    Split s(context, server);
    s.sourcePath = dataPath(source);
    s.targetDBPath = target;
    s.work = workA;
    ASSERT_TRUE(s.initialize()) << progress.lines(ListKind::Split).join("\n").toStdString();
    ASSERT_EQ(s.incidents.size(), 3);
    // The incident in the middle is dropped: from 1, 2 and 3 the result keeps 1 and 3. Deleting by
    // a range of keys instead of by the list would show.
    const qint64 dropped = s.incidents[1].id;
    const QList<qint64> kept{s.incidents[0].id, s.incidents[2].id};
    ASSERT_TRUE(s.execute(kept)) << progress.lines(ListKind::Split).join("\n").toStdString();
    EXPECT_TRUE(attached(newName));
    const QString keptList = QStringLiteral("%1,%2").arg(kept[0]).arg(kept[1]);
    EXPECT_EQ(
        scalarIn(newName, "SELECT string_agg(incidentid::text, ',' ORDER BY incidentid) FROM incidents"),
        keptList);
    // Whole rows are compared, keys included, so the split must leave the kept incidents' keys as
    // they are in the source.
    EXPECT_EQ(
        scalarIn(newName, QStringLiteral("SELECT md5(string_agg(t::text, '|' ORDER BY t::text)) FROM "
                                         "resources t")),
        source.scalar(QStringLiteral("SELECT md5(string_agg(t::text, '|' ORDER BY t::text)) FROM resources t "
                                     "WHERE incidentid IN (%1)")
                          .arg(keptList)));
    EXPECT_EQ(
        scalarIn(newName,
                 QStringLiteral("SELECT count(*) FROM accountingcodes WHERE incidentid = %1").arg(dropped)),
        "0");
    EXPECT_EQ(checksum(source, "persons"), before);
    EXPECT_TRUE(progress.lines(ListKind::Split).contains("Done. Press Next to finish."));
}

// A source database that carries its own code (an event trigger, a routine with its owner's
// rights): its work copy is refused before anything of it runs.
TEST_F(WizardTest, AWorkCopyOfADatabaseWithPlantedCodeIsRefused) {
    plantedcode::Marker marker;
    for (plantedcode::Kind kind : {plantedcode::Kind::EventTrigger, plantedcode::Kind::SecurityDefiner}) {
        // A new source for each kind of planted code, so that the second refusal cannot be owed to
        // the first kind.
        testsupport::TestDatabase source;
        plantedcode::plant(source.name(), kind, marker);
        server::Failure f;
        EXPECT_FALSE(server.makeWorkCopy(dataPath(source), workA, &f));
        EXPECT_EQ(f.number, server::adminerr::Refused);
        EXPECT_TRUE(f.text.contains("which the suite never writes") && f.text.contains("takeover"))
            << f.text.toStdString();
        // The refusal alone would not be enough: the marker shows that the planted code did not
        // run while the database was examined.
        EXPECT_FALSE(marker.ran());
        EXPECT_FALSE(attached(workA));
    }
}

// A newer build's database is not worked on: the step fails with the words why, the database
// as it was.
TEST_F(WizardTest, ADatabaseOfANewerBuildIsNotOpened) {
    testsupport::TestDatabase newer;
    newer.exec("UPDATE version SET version = '99.00.00' WHERE module = 'Database'");
    QString error;
    EXPECT_EQ(server.openData(newer.name(), &error), nullptr);
    // The message has two parts, the reason with both the database and its version, then the line
    // naming the server.
    EXPECT_EQ(error, suitedb::newerDatabaseText(newer.name(), "99.00.00") + "\n" +
                         corvane::serverLine(context.serverName, newer.name()));
    // Opening must not bring the version row to this build's number before it notices that the
    // database is newer.
    EXPECT_EQ(newer.scalar("SELECT version FROM version WHERE module = 'Database'"), "99.00.00");
}

// A database of the user that holds a run's work name: no work copy is made over it and the
// run never drops it; each run names work databases of its own.
TEST_F(WizardTest, AUserDatabaseNamedLikeAWorkDatabaseSurvives) {
    testsupport::TestDatabase source;
    makeUsersDatabase(workA);
    server::Failure f;
    EXPECT_FALSE(server.makeWorkCopy(dataPath(source), workA, &f));
    // Releases the name even though no copy was made, as a run's clean-up might. The user's
    // database must survive that as well as the attempted copy.
    server.releaseWork(workA);
    EXPECT_EQ(scalarIn(workA, "SELECT incidentname FROM incidents"), "Mine");

    // The work names are set when the options are made, so two runs on one server get different
    // ones without agreeing on them.
    const lurra::Wizard::Options one, two;
    EXPECT_NE(one.workA, two.workA);
    EXPECT_NE(one.workA, one.workB);
    EXPECT_TRUE(one.workA.startsWith("w_o_r_k_a_") && one.workB.startsWith("w_o_r_k_b_"));
    // The reserved names are recognised by their beginning, in upper or lower case and with or
    // without something after it. A name such as work_a stays free for the user.
    for (const QString& reserved : {one.workA, QStringLiteral("W_O_R_K_A"), QStringLiteral("w_O_r_K_b_mine")})
        EXPECT_TRUE(suitedb::isWorkDatabaseName(reserved)) << reserved.toStdString();
    EXPECT_FALSE(suitedb::isWorkDatabaseName("work_a"));
}
