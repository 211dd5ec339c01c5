#include "database/routines.h"

#include "database/logins.h"
#include "database/sqlscript.h"
#include "database/suitedb.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace suitedb {

namespace {

// Table definitions, indexes and rows run once, when a database is made; only these are
// written again.
bool definesRoutine(const QString& statement) {
    static const QRegularExpression kind(
        QStringLiteral("^(CREATE\\s+(OR\\s+REPLACE\\s+)?(FUNCTION|PROCEDURE|VIEW|TRIGGER)\\s+(?!pg_temp\\.)|"
                       "COMMENT\\s+ON\\s+(FUNCTION|PROCEDURE|VIEW|TRIGGER)\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList lines = statement.split(QLatin1Char('\n'));
    while (!lines.isEmpty() &&
           (lines.first().trimmed().isEmpty() || lines.first().trimmed().startsWith(u"--")))
        lines.removeFirst();
    return kind.match(lines.join(QLatin1Char('\n')).trimmed()).hasMatch();
}

// Every view, trigger and routine the suite's scripts may have made, so that one an earlier
// build made and this one no longer does goes too. The password routine belongs to the
// logins' rights, the extensions' routines to the extensions.
const char* const kDropSql = R"SQL(
DO $routines$
DECLARE
    r record;
    routines oid[];
    f oid;
BEGIN
    FOR r IN SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
             WHERE c.relkind = 'v' AND n.nspname NOT LIKE 'pg\_%' AND n.nspname <> 'information_schema'
               AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass
                               AND d.objid = c.oid AND d.deptype = 'e')
    LOOP
        -- one may have gone with a view it was built on
        IF EXISTS (SELECT 1 FROM pg_class WHERE oid = r.oid) THEN
            EXECUTE format('DROP VIEW %s CASCADE', r.oid::regclass);
        END IF;
    END LOOP;
    routines := ARRAY(
        SELECT p.oid FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
        WHERE p.prokind IN ('f', 'p') AND n.nspname NOT LIKE 'pg\_%' AND n.nspname <> 'information_schema'
          AND p.oid <> coalesce(to_regprocedure('public.set_dalvo_password(text)')::oid, 0)
          AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass
                          AND d.objid = p.oid AND d.deptype = 'e'));
    FOR r IN SELECT g.tgname, g.tgrelid FROM pg_trigger g WHERE g.tgfoid = ANY (routines) AND NOT g.tgisinternal
    LOOP
        EXECUTE format('DROP TRIGGER %I ON %s', r.tgname, r.tgrelid::regclass);
    END LOOP;
    FOREACH f IN ARRAY routines LOOP
        -- no CASCADE: a column default or check built on one stops the rewrite instead
        EXECUTE format('DROP ROUTINE %s', f::regprocedure);
    END LOOP;
END
$routines$
)SQL";

// Rolls back what a rewrite began unless it got to its commit.
class Rewrite {
public:
    explicit Rewrite(server::AdminConnection& c)
        : m_c(c) {}
    ~Rewrite() {
        if (m_begun && !m_done) m_c.exec(QStringLiteral("ROLLBACK"), nullptr);
    }
    Rewrite(const Rewrite&) = delete;
    Rewrite& operator=(const Rewrite&) = delete;
    bool begin(server::Failure* f) { return m_begun = m_c.exec(QStringLiteral("BEGIN"), f); }
    bool commit(server::Failure* f) { return m_done = m_c.exec(QStringLiteral("COMMIT"), f); }

private:
    server::AdminConnection& m_c;
    bool m_begun = false;
    bool m_done = false;
};

QList<int> versionParts(const QString& version) {
    QList<int> parts;
    for (const QString& piece : version.trimmed().split(QLatin1Char('.')))
        parts << piece.toInt();
    return parts;
}

} // namespace

QStringList routineStatements() {
    QStringList out;
    for (const QString& name : scriptNames())
        for (const QString& statement : splitSqlStatements(scriptText(name)))
            if (definesRoutine(statement)) out << statement;
    return out;
}

QString routinesMark() {
    static const QString mark =
        QString::fromLatin1(QCryptographicHash::hash(routineStatements().join(QLatin1String(";\n")).toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(16));
    return mark;
}

QString routinesModule() {
    return QStringLiteral("Routines");
}

QString schemaVersion() {
    static const QRegularExpression row(QStringLiteral("\\('Database',\\s*'([^']+)'\\)"));
    return row.match(scriptText(QStringLiteral("010_version.sql"))).captured(1);
}

bool laterVersion(const QString& version, const QString& than) {
    const QList<int> a = versionParts(version), b = versionParts(than);
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

QString newerDatabaseText(const QString& database, const QString& version) {
    return QStringLiteral("The database %1 was made by a newer build of the suite (database version %2; "
                          "this build knows %3). It is left as it is: work on it with that build or a "
                          "later one.")
        .arg(database, version.trimmed(), schemaVersion());
}

RoutinesOutcome bringRoutinesUpToDate(server::AdminConnection& c, const QString& database) {
    server::Failure failure;
    QList<QStringList> rows;
    // A database without a version table is none of the suite's: nothing to bring.
    if (!c.query(QStringLiteral("SELECT lower(module::text), version::text FROM version "
                                "WHERE lower(module::text) IN ('database', 'routines')"),
                 {}, &rows, &failure))
        return {RoutinesState::Other, {}};
    QString version, mark;
    for (const QStringList& row : rows)
        (row[0] == QLatin1String("database") ? version : mark) = row[1];
    const QString ours = schemaVersion();
    if (laterVersion(version, ours)) return {RoutinesState::Newer, newerDatabaseText(database, version)};
    if (version.trimmed() != ours) return {RoutinesState::Other, {}};
    if (mark == routinesMark()) return {RoutinesState::Current, {}};

    const auto failed = [&](const QString& why) {
        return RoutinesOutcome{
            RoutinesState::Failed,
            QStringLiteral("The procedures, functions and views of the database %1 could not "
                           "be brought up to this build's; nothing in it was changed.\n%2")
                .arg(database, why)};
    };
    Rewrite rewrite(c);
    if (!rewrite.begin(&failure) || !c.exec(QString::fromUtf8(kDropSql), &failure) ||
        // what is made now belongs to the suite's owner role, as on a new database
        !c.exec(QStringLiteral("SET LOCAL ROLE %1").arg(ownerRole()), &failure))
        return failed(failure.text);
    for (const QString& statement : routineStatements())
        if (!c.exec(statement, &failure)) return failed(failure.text);
    if (!c.exec(
            QStringLiteral("INSERT INTO version (module, version) VALUES ($1, $2) ON CONFLICT (module) DO "
                           "UPDATE SET version = EXCLUDED.version"),
            &failure, {routinesModule(), routinesMark()}) ||
        !rewrite.commit(&failure))
        return failed(failure.text);
    return {RoutinesState::Brought, {}};
}

} // namespace suitedb
