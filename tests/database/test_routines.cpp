// A database made by an earlier build is brought up to this build's procedures, functions
// and views when the console updates it; its rows stay as they were.
#include "database/logins.h"
#include "database/routines.h"
#include "database/suitedb.h"
#include "platform/server/administration.h"
#include "tests/support/suitelogin.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A database as the build before the exact-money mend made it: today's scripts but the two
// of that build kept under earlier/, and no 'Routines' row (that build wrote none).
class EarlierDatabase {
public:
    EarlierDatabase()
        : m_name(QStringLiteral("earlier_%1").arg(QCoreApplication::applicationPid())) {
        QString error;
        const auto& server = testsupport::cluster();
        if (!server.execute(QStringLiteral("postgres"),
                            QStringLiteral("CREATE DATABASE %1 OWNER vesapp").arg(m_name), &error))
            throw std::runtime_error(error.toStdString());
        const QDir earlier(testsupport::sourceDir() + QStringLiteral("/tests/database/earlier"));
        for (const QString& name : suitedb::scriptNames()) {
            QString text = suitedb::scriptText(name);
            QFile kept(earlier.filePath(name));
            if (kept.exists()) {
                if (!kept.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture unreadable");
                text = QString::fromUtf8(kept.readAll());
            }
            if (!server.execute(m_name, text, &error))
                throw std::runtime_error(QString(name + error).toStdString());
        }
        if (!suitedb::grantSuiteRights(server, m_name, &error)) throw std::runtime_error(error.toStdString());
    }
    ~EarlierDatabase() {
        testsupport::cluster().execute(QStringLiteral("postgres"),
                                       QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// Every routine, view and trigger definition of a database, as one text.
const char* const kDefinitionsSql = R"SQL(
SELECT string_agg(d, E'\n' ORDER BY d) FROM (
    SELECT pg_get_functiondef(p.oid) || coalesce(obj_description(p.oid, 'pg_proc'), '') ||
           pg_get_userbyid(p.proowner) AS d
    FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
    WHERE n.nspname IN ('public', 'dbo') AND p.prokind = 'f'
      AND NOT EXISTS (SELECT 1 FROM pg_depend e WHERE e.objid = p.oid AND e.deptype = 'e')
    UNION ALL
    SELECT c.relname || pg_get_viewdef(c.oid) || pg_get_userbyid(c.relowner)
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE n.nspname IN ('public', 'dbo') AND c.relkind = 'v'
    UNION ALL
    SELECT pg_get_triggerdef(t.oid) FROM pg_trigger t WHERE NOT t.tgisinternal) x
)SQL";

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

QString rowsOf(server::AdminConnection& c) {
    server::Failure f;
    QList<QStringList> rows;
    if (!c.exec(QString::fromUtf8(kRowsSql), &f) ||
        !c.query(QStringLiteral("SELECT v FROM all_rows"), {}, &rows, &f))
        return QStringLiteral("unread: ") + f.text;
    return rows.value(0).value(0);
}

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
    EarlierDatabase old;
    const testsupport::TestDatabase today;
    const QString todays = scalar(today.name(), kDefinitionsSql);
    ASSERT_NE(scalar(old.name(), kDefinitionsSql), todays) << "the fixture should hold an earlier procedure";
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
    EXPECT_EQ(scalar(old.name(), kDefinitionsSql), todays);
    EXPECT_EQ(rowsOf(c), rowsBefore);
    EXPECT_EQ(scalar(old.name(), "SELECT version FROM version WHERE module = 'Routines'"),
              suitedb::routinesMark());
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
    EarlierDatabase old;
    testsupport::cluster().execute(old.name(),
                                   "UPDATE version SET version = '5.02.00' WHERE module = 'Database'");
    const QString before = scalar(old.name(), kDefinitionsSql);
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
    EXPECT_EQ(scalar(old.name(), kDefinitionsSql), before);
}

TEST(SuiteRoutines, FailedRewriteChangesNothing) {
    EarlierDatabase old;
    // A column default built on a suite function: the rewrite may not drop it.
    testsupport::cluster().execute(old.name(), "ALTER TABLE l_kind ADD COLUMN sorted text DEFAULT "
                                               "dbo.f_sortrequestnumber('E-1')");
    const QString before = scalar(old.name(), kDefinitionsSql);
    server::AdminConnection c;
    ASSERT_TRUE(openOn(c, old.name(), QString()));
    const suitedb::RoutinesOutcome outcome = suitedb::bringRoutinesUpToDate(c, old.name());
    EXPECT_EQ(outcome.state, suitedb::RoutinesState::Failed);
    EXPECT_TRUE(
        outcome.text.startsWith(QStringLiteral("The procedures, functions and views of the database %1 "
                                               "could not be brought up to this build's; nothing in it "
                                               "was changed.\n")
                                    .arg(old.name())))
        << outcome.text.toStdString();
    EXPECT_EQ(scalar(old.name(), kDefinitionsSql), before);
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
