#include "database/logins.h"

#include "platform/server/networkserver.h"

#include "platform/server/credentials.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>

namespace suitedb {

namespace {

struct ConnCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, ConnCloser>;

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

QString pqError(PGconn* conn) {
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

bool exec(PGconn* conn, const QByteArray& sql, QString* error) {
    PGresult* res = PQexec(conn, sql.constData());
    const auto status = PQresultStatus(res);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) setError(error, pqError(conn));
    PQclear(res);
    return ok;
}

Conn connectAdmin(const server::AdminServer& server, const QString& database, QString* error) {
    Conn conn(PQconnectdb(server.adminConnInfo(database).toUtf8().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        setError(error, pqError(conn.get()));
        return nullptr;
    }
    // "already a member" and the like are no news to the caller.
    PQsetNoticeProcessor(
        conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
}

QByteArray ident(const QString& name) {
    return server::quoteIdentifier(name).toUtf8();
}

// The password as a SCRAM verifier, so that the clear text never reaches the server
// or its log.
QByteArray verifierLiteral(PGconn* conn, const QString& login, const QString& password, QString* error) {
    const QByteArray pw = password.toUtf8();
    const QByteArray user = login.toUtf8();
    char* verifier = PQencryptPasswordConn(conn, pw.constData(), user.constData(), "scram-sha-256");
    if (!verifier) {
        setError(error, QStringLiteral("Cannot prepare the password of %1: %2").arg(login, pqError(conn)));
        return {};
    }
    char* literal = PQescapeLiteral(conn, verifier, std::strlen(verifier));
    PQfreemem(verifier);
    if (!literal) {
        setError(error, pqError(conn));
        return {};
    }
    QByteArray out(literal);
    PQfreemem(literal);
    return out;
}

bool roleExists(PGconn* conn, const QString& role, bool* exists, QString* error) {
    const QByteArray name = role.toUtf8();
    const char* values[] = {name.constData()};
    PGresult* res = PQexecParams(conn, "select 1 from pg_roles where rolname = $1", 1, nullptr, values,
                                 nullptr, nullptr, 0);
    const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
    if (ok)
        *exists = PQntuples(res) > 0;
    else
        setError(error, pqError(conn));
    PQclear(res);
    return ok;
}

// Rights the application logins hold on every schema of a suite database.
const char* const kGrantSql = R"SQL(
DO $grants$
DECLARE
    s name;
    apps text := 'qdalvapp, qelms, vesapp';
BEGIN
    FOR s IN SELECT nspname FROM pg_namespace
             WHERE nspname NOT LIKE 'pg\_%' AND nspname <> 'information_schema'
    LOOP
        EXECUTE format('GRANT USAGE, CREATE ON SCHEMA %I TO corvane_owner', s);
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO %s, ctspctsp', s, apps);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON ALL TABLES IN SCHEMA %I TO %s', s, apps);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO ctspctsp', s);
        EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO %s, ctspctsp', s, apps);
        EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO %s', s, apps);
        -- Objects the schema updates add later get the same rights.
        EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE corvane_owner, vesapp, %I IN SCHEMA %I '
                       'GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON TABLES TO %s', current_user, s, apps);
        EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE corvane_owner, vesapp, %I IN SCHEMA %I '
                       'GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO ctspctsp', current_user, s);
        EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE corvane_owner, vesapp, %I IN SCHEMA %I '
                       'GRANT USAGE, SELECT ON SEQUENCES TO %s, ctspctsp', current_user, s, apps);
        EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE corvane_owner, vesapp, %I IN SCHEMA %I '
                       'GRANT EXECUTE ON FUNCTIONS TO %s', current_user, s, apps);
    END LOOP;
    EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %s, ctspctsp', current_database(), apps);
END
$grants$;
)SQL";

// Hands the suite's own objects (not those of extensions) to the owner role, so that
// the administration tool can change the schema without being a superuser.
const char* const kOwnershipSql = R"SQL(
DO $owner$
DECLARE
    r record;
BEGIN
    FOR r IN
        SELECT c.oid, n.nspname, c.relname, c.relkind
        FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
        WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')
          AND n.nspname NOT LIKE 'pg\_%' AND n.nspname <> 'information_schema'
          AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid
                          AND d.deptype IN ('e', 'a', 'i'))
          AND pg_get_userbyid(c.relowner) <> 'corvane_owner'
    LOOP
        EXECUTE format(CASE r.relkind WHEN 'v' THEN 'ALTER VIEW %I.%I OWNER TO corvane_owner'
                                      WHEN 'm' THEN 'ALTER MATERIALIZED VIEW %I.%I OWNER TO corvane_owner'
                                      WHEN 'S' THEN 'ALTER SEQUENCE %I.%I OWNER TO corvane_owner'
                                      WHEN 'f' THEN 'ALTER FOREIGN TABLE %I.%I OWNER TO corvane_owner'
                                      ELSE 'ALTER TABLE %I.%I OWNER TO corvane_owner' END,
                       r.nspname, r.relname);
    END LOOP;
    FOR r IN
        SELECT p.oid FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
        WHERE n.nspname NOT LIKE 'pg\_%' AND n.nspname <> 'information_schema'
          AND p.proname <> 'set_dalvo_password'
          AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid
                          AND d.deptype = 'e')
          AND pg_get_userbyid(p.proowner) <> 'corvane_owner'
    LOOP
        EXECUTE format('ALTER ROUTINE %s OWNER TO corvane_owner', r.oid::regprocedure);
    END LOOP;
    FOR r IN
        SELECT t.oid FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
        WHERE t.typtype = 'd' AND n.nspname NOT LIKE 'pg\_%' AND n.nspname <> 'information_schema'
          AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_type'::regclass AND d.objid = t.oid
                          AND d.deptype = 'e')
          AND pg_get_userbyid(t.typowner) <> 'corvane_owner'
    LOOP
        EXECUTE format('ALTER DOMAIN %s OWNER TO corvane_owner', r.oid::regtype);
    END LOOP;
END
$owner$;
)SQL";

// The shared login resets the time-recording login's password (the library's "set to
// default" and "change password"). It takes the password or its SCRAM verifier.
const char* const kDalvoPasswordSql = R"SQL(
CREATE OR REPLACE FUNCTION public.set_dalvo_password(newpassword text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $fn$
BEGIN
    IF newpassword IS NULL OR newpassword = '' THEN
        RAISE EXCEPTION 'The new password is empty.';
    END IF;
    EXECUTE format('ALTER ROLE %I PASSWORD %L', 'qdalvapp', newpassword);
END
$fn$;
REVOKE ALL ON FUNCTION public.set_dalvo_password(text) FROM PUBLIC, qdalvapp, vesapp, ctspctsp;
GRANT EXECUTE ON FUNCTION public.set_dalvo_password(text) TO qelms;
)SQL";

// Server functions whose effect outlives the transaction that calls them: ending or
// interrupting another session (of the same shared login, with its unsaved work) and writing
// to the log. Only the console's process list ends sessions.
const char* const kServerFunctionsSql = R"SQL(
DO $signals$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
             WHERE p.pronamespace = 'pg_catalog'::regnamespace
               AND p.proname IN ('pg_terminate_backend', 'pg_cancel_backend', 'pg_logical_emit_message')
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);
    END LOOP;
    FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
             WHERE p.pronamespace = 'pg_catalog'::regnamespace
               AND p.proname IN ('pg_terminate_backend', 'pg_cancel_backend')
    LOOP
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO vesapp', f);
    END LOOP;
END
$signals$;
)SQL";

// Databases the administrator still owns pass to the console's login. One dropped by
// another session meanwhile is passed over.
const char* const kDatabaseOwnerSql = R"SQL(
DO $dbowner$
DECLARE
    d name;
BEGIN
    FOR d IN SELECT datname FROM pg_database
             WHERE datdba = (SELECT oid FROM pg_roles WHERE rolname = current_user)
               AND NOT datistemplate AND datname <> 'postgres'
    LOOP
        BEGIN
            EXECUTE format('ALTER DATABASE %I OWNER TO vesapp', d);
        EXCEPTION WHEN invalid_catalog_name OR undefined_object THEN NULL;
        END;
    END LOOP;
END
$dbowner$;
)SQL";

// What the suite never makes and what would run with the administrator's rights once the
// statements below touch the database: an event trigger fires on the ownership statements, a
// SECURITY DEFINER routine runs as its owner. The suite's own password routine is made afresh.
const char* const kForeignCodeSql = R"SQL(
SELECT 'the event trigger ' || quote_ident(evtname) FROM pg_catalog.pg_event_trigger
UNION ALL
SELECT 'the SECURITY DEFINER routine ' || p.oid::pg_catalog.regprocedure::pg_catalog.text
FROM pg_catalog.pg_proc p
WHERE p.prosecdef
  AND NOT (p.oid = pg_catalog.to_regprocedure('public.set_dalvo_password(text)')
           AND p.proowner = (SELECT oid FROM pg_catalog.pg_roles WHERE rolname = current_user))
LIMIT 1
)SQL";

bool refuseForeignCode(PGconn* c, const QString& database, QString* error) {
    PGresult* res = PQexec(c, kForeignCodeSql);
    const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
    if (!ok)
        setError(error, pqError(c));
    else if (PQntuples(res) > 0)
        setError(error,
                 QStringLiteral("The database %1 holds %2, which the suite never makes; it is given no "
                                "rights.")
                     .arg(database, QString::fromUtf8(PQgetvalue(res, 0, 0))));
    const bool clean = ok && PQntuples(res) == 0;
    PQclear(res);
    return clean;
}

} // namespace

QStringList loginNames() {
    return server::suiteLogins();
}

QString roleName(const QString& login) {
    return server::roleName(login);
}

QString ownerRole() {
    return QStringLiteral("corvane_owner");
}

bool ensureLogins(const server::AdminServer& server, QString* error) {
    QMap<QString, QString> passwords;
    QStringList generated;
    if (!server.suitePasswords(&passwords, &generated, error)) return false;
    Conn conn = connectAdmin(server, QStringLiteral("postgres"), error);
    if (!conn) return false;
    PGconn* c = conn.get();
    if (!exec(c,
              "DO $r$ BEGIN CREATE ROLE corvane_owner NOLOGIN; "
              "EXCEPTION WHEN duplicate_object THEN NULL; END $r$",
              error))
        return false;
    for (const QString& login : loginNames()) {
        bool exists = false;
        const QString role = roleName(login);
        if (!roleExists(c, role, &exists, error)) return false;
        const QByteArray attributes = login == QLatin1String("VESAPP")
                                          ? "LOGIN NOSUPERUSER CREATEDB NOCREATEROLE INHERIT"
                                          : "LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT";
        QByteArray sql;
        if (!exists || generated.contains(login)) {
            const QByteArray verifier = verifierLiteral(c, role, passwords.value(login), error);
            if (verifier.isEmpty()) return false;
            sql = (exists ? "ALTER ROLE " : "CREATE ROLE ") + ident(role) + ' ' + attributes + " PASSWORD " +
                  verifier;
        } else {
            sql = "ALTER ROLE " + ident(role) + ' ' + attributes;
        }
        QString why;
        if (!exec(c, sql, &why)) {
            // Another process created it a moment ago: bring it in line instead.
            bool nowExists = false;
            if (exists || !roleExists(c, role, &nowExists, error) || !nowExists) {
                setError(error, QStringLiteral("Cannot set up the login %1: %2").arg(login, why));
                return false;
            }
        }
    }
    // The console lists and ends other programs' sessions and owns the incident databases,
    // so that it renames, drops and dumps them without being a superuser.
    if (!exec(c, "GRANT corvane_owner, pg_signal_backend, pg_read_all_stats TO vesapp", error)) return false;
    // A shared server's other databases are not the suite's to take. The suite's own server's
    // maintenance database, which the program logins reach too, ends no session for them either.
    return !server.endpoint().local ||
           (exec(c, kDatabaseOwnerSql, error) && exec(c, kServerFunctionsSql, error));
}

bool mendRefusedLogins(const server::AdminServer& server, QStringList* mended, QString* error) {
    QMap<QString, QString> passwords;
    QStringList generated;
    if (!server.suitePasswords(&passwords, &generated, error)) return false;
    Conn conn = connectAdmin(server, QStringLiteral("postgres"), error);
    if (!conn) return false;
    for (const QString& login : loginNames()) {
        const QString role = roleName(login);
        QString answer;
        if (server::checkLogin(server.endpoint(), {role, passwords.value(login)}, &answer) !=
            server::LoginCheck::Refused)
            continue;
        const QByteArray verifier = verifierLiteral(conn.get(), role, passwords.value(login), error);
        if (verifier.isEmpty() ||
            !exec(conn.get(), "ALTER ROLE " + ident(role) + " PASSWORD " + verifier, error))
            return false;
        if (server::checkLogin(server.endpoint(), {role, passwords.value(login)}, &answer) ==
            server::LoginCheck::Refused) {
            // Its password is not what stops it (the server's access rules, say).
            setError(error, QStringLiteral("%1 still refuses the login %2 with the password kept for it: %3")
                                .arg(server.endpoint().host, login, answer));
            return false;
        }
        if (mended) *mended << login;
    }
    return true;
}

bool grantSuiteRights(const server::AdminServer& server, const QString& database, QString* error) {
    Conn conn = connectAdmin(server, database, error);
    if (!conn) return false;
    PGconn* c = conn.get();
    // Names resolve to the server's own functions and operators only, never to the database's.
    return exec(c, "SET search_path = pg_catalog, pg_temp", error) && refuseForeignCode(c, database, error) &&
           exec(c, kOwnershipSql, error) && exec(c, kGrantSql, error) && exec(c, kDalvoPasswordSql, error) &&
           exec(c, kServerFunctionsSql, error);
}

server::RestoreRules restoreRules(const server::LocalServer& admin, const server::Login& login) {
    server::RestoreRules rules;
    rules.login = login;
    rules.role = ownerRole();
    // The console's login makes objects through the schema updates; the public schema belongs
    // to whoever owns the database.
    rules.owners = {login.user.toLower(), QStringLiteral("pg_database_owner")};
    rules.extensions = {QStringLiteral("citext"), QStringLiteral("plpgsql")};
    rules.ownRoutines = {QStringLiteral("public.set_dalvo_password(text)")};
    rules.hook = [admin](const QString& database, QString* error) {
        return grantSuiteRights(admin, database, error);
    };
    return rules;
}

} // namespace suitedb
