// A database made by an earlier build is brought up to this build's procedures, functions
// and views when the console updates it; its rows stay as they were.
#include "database/logins.h"
#include "database/routines.h"
#include "database/suitedb.h"
#include "platform/server/administration.h"
#include "tests/support/earlierbuild.h"
#include "tests/support/suitelogin.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Every row of every table but the version table, as one text.
const char* const kRowsSql = R"SQL(
DO $$
DECLARE t regclass; h text; all_rows text := '';
BEGIN
    FOR t IN SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
             WHERE n.nspname IN ('public', 'dbo') AND c.relkind = 'r' AND c.relname <> 'version'
             ORDER BY c.relname LOOP
        EXECUTE format('SELECT md5(coalesce(string_agg(x::text, ''|'' ORDER BY x::text), '''')) FROM %s x', t)
            INTO h;
        all_rows := all_rows || t::text || h;
    END LOOP;
    CREATE TEMP TABLE IF NOT EXISTS all_rows (v text);
    DELETE FROM all_rows;
    INSERT INTO all_rows VALUES (md5(all_rows));
END $$
)SQL";

QString scalar(const QString& database, const QString& sql) {
    return testsupport::scalarIn(database, sql);
}

// Gives one md5 over the contents of the tables. A DO block cannot return a value, so it leaves
// the hash in a temporary table, which only the same session can read: both statements must run on
// c. Rows are sorted as text, so their physical order does not matter, and the version table is
// left out because an update writes to it. A failed read returns "unread: " and the reason in
// place of the hash.
QString rowsOf(server::AdminConnection& c) {
    server::Failure f;
    QList<QStringList> rows;
    if (!c.exec(QString::fromUtf8(kRowsSql), &f) ||
        !c.query(QStringLiteral("SELECT v FROM all_rows"), {}, &rows, &f))
        return QStringLiteral("unread: ") + f.text;
    // value() yields an empty text if no row came back, where an index would be out of range.
    return rows.value(0).value(0);
}

// An empty login means the cluster's administrator. The reason for a failure is reported here, and
// the result lets the caller stop with ASSERT_TRUE, which cannot be used in a function that
// returns a value.
bool openOn(server::AdminConnection& c, const QString& database, const QString& login) {
    server::Failure f;
    const auto& cluster = testsupport::cluster();
    const server::Login who = login.isEmpty() ? server::Login{cluster.adminUser(), cluster.adminPassword()}
                                              : testsupport::suiteLogin(login);
    const bool ok = c.open(server::LocalServer::instanceName(), who, &f, database);
    EXPECT_TRUE(ok) << f.text.toStdString();
    return ok;
}

} // namespace

TEST(SuiteRoutines, EarlierDatabaseIsBroughtUpToThisBuildRowsUntouched) {
    testsupport::EarlierBuildDatabase old;
    const testsupport::TestDatabase today;
    const QString todays = scalar(today.name(), testsupport::kRoutineDefinitionsSql);
    // Without a difference at the start, the later comparison would pass even if nothing had been
    // rewritten.
    ASSERT_NE(scalar(old.name(), testsupport::kRoutineDefinitionsSql), todays)
        << "the fixture should hold an earlier procedure";
    EXPECT_EQ(scalar(today.name(), "SELECT version FROM version WHERE module = 'Routines'"),
              suitedb::routinesMark());

    // Its rows as a clerk left them, one changed from what the scripts write.
    testsupport::cluster().execute(old.name(),
                                   "UPDATE l_kind SET kinddesc = 'Kept as typed' WHERE kindcode = 'HEL4'");
    server::AdminConnection c;
    ASSERT_TRUE(openOn(c, old.name(), QStringLiteral("VESAPP")));
    const QString rowsBefore = rowsOf(c);

    const suitedb::RoutinesOutcome outcome = suitedb::bringRoutinesUpToDate(c, old.name());
    EXPECT_EQ(outcome.state, suitedb::RoutinesState::Brought) << outcome.text.toStdString();
    // The goal is the same definitions as in a newly made database, not merely a new version mark.
    EXPECT_EQ(scalar(old.name(), testsupport::kRoutineDefinitionsSql), todays);
    EXPECT_EQ(rowsOf(c), rowsBefore);
    EXPECT_EQ(scalar(old.name(), "SELECT version FROM version WHERE module = 'Routines'"),
              suitedb::routinesMark());
    // The routines have a version row of their own; the database version is not raised by
    // rewriting them.
    EXPECT_EQ(scalar(old.name(), "SELECT version FROM version WHERE module = 'Database'"), "5.01.00");
    // The programs' logins still run what was rewritten.
    EXPECT_EQ(scalar(old.name(),
                     "SELECT has_function_privilege('qdalvapp', 'usp_projection_manager(integer, "
                     "text)', 'EXECUTE') AND has_table_privilege('qelms', 'q_dataentry', 'SELECT')"),
              "t");

    // Once brought, the next opening reads the version and nothing more.
    EXPECT_EQ(suitedb::bringRoutinesUpToDate(c, old.name()).state, suitedb::RoutinesState::Current);
}

TEST(SuiteRoutines, NewerDatabaseIsRefusedAndLeftAlone) {
    testsupport::EarlierBuildDatabase old;
    testsupport::cluster().execute(old.name(),
                                   "UPDATE version SET version = '5.02.00' WHERE module = 'Database'");
    // The definitions are read after the version is raised. They are an earlier build's, so a
    // rewrite would show as a difference below.
    const QString before = scalar(old.name(), testsupport::kRoutineDefinitionsSql);
    server::AdminConnection c;
    ASSERT_TRUE(openOn(c, old.name(), QStringLiteral("VESAPP")));
    const suitedb::RoutinesOutcome outcome = suitedb::bringRoutinesUpToDate(c, old.name());
    EXPECT_EQ(outcome.state, suitedb::RoutinesState::Newer);
    EXPECT_EQ(
        outcome.text.toStdString(),
        QStringLiteral("The database %1 was made by a newer build of the suite (database version 5.02.00; "
                       "this build knows 5.01.00). It is left as it is: work on it with that build or a "
                       "later one.")
            .arg(old.name())
            .toStdString());
    EXPECT_EQ(scalar(old.name(), testsupport::kRoutineDefinitionsSql), before);
}

TEST(SuiteRoutines, FailedRewriteChangesNothing) {
    testsupport::EarlierBuildDatabase old;
    // A column default built on a suite function: the rewrite may not drop it.
    testsupport::cluster().execute(old.name(), "ALTER TABLE l_kind ADD COLUMN sorted text DEFAULT "
                                               "dbo.f_sortrequestnumber('E-1')");
    const QString before = scalar(old.name(), testsupport::kRoutineDefinitionsSql);
    server::AdminConnection c;
    // The administrator opens this one, so the failure comes from the dependent column and not
    // from missing rights.
    ASSERT_TRUE(openOn(c, old.name(), QString()));
    const suitedb::RoutinesOutcome outcome = suitedb::bringRoutinesUpToDate(c, old.name());
    EXPECT_EQ(outcome.state, suitedb::RoutinesState::Failed);
    // Only the beginning is compared, since the reason for the failure follows after the line
    // break.
    EXPECT_TRUE(
        outcome.text.startsWith(QStringLiteral("The procedures, functions and views of the database %1 "
                                               "could not be brought up to this build's; nothing in it "
                                               "was changed.\n")
                                    .arg(old.name())))
        << outcome.text.toStdString();
    EXPECT_EQ(scalar(old.name(), testsupport::kRoutineDefinitionsSql), before);
    // No mark may be left behind, or the next opening would take the old routines for current.
    EXPECT_EQ(scalar(old.name(), "SELECT count(*) FROM version WHERE module = 'Routines'"), "0");
}

TEST(SuiteRoutines, VersionsCompareByPart) {
    const struct {
        const char *version, *than;
        bool later;
    } cases[] = {{"5.02.00", "5.01.00", true},  {"5.01.00", "5.01.00", false}, {"5.10.00", "5.9.1", true},
                 {"4.25", "5.01.00", false},    {"6", "5.01.00", true},        {"", "5.01.00", false},
                 {"5.01.00.1", "5.01.00", true}};
    for (const auto& c : cases)
        EXPECT_EQ(suitedb::laterVersion(c.version, c.than), c.later) << c.version << " " << c.than;
}
