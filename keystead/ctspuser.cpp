#include "keystead/ctspuser.h"

#include "platform/server/administration.h"

namespace keystead {

namespace {

const char* const kCtspSql = R"SQL(
DO $ctsp$
DECLARE
    s name;
BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM ctspctsp', current_database());
    FOR s IN SELECT nspname FROM pg_namespace
             WHERE nspname NOT LIKE 'pg\_%' AND nspname <> 'information_schema'
    LOOP
        EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM ctspctsp', s);
        EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA %I FROM ctspctsp', s);
        EXECUTE format('REVOKE ALL ON SCHEMA %I FROM ctspctsp', s);
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO ctspctsp', s);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO ctspctsp', s);
        EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO ctspctsp', s);
    END LOOP;
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO ctspctsp', current_database());
END
$ctsp$;
)SQL";

} // namespace

bool AddCtspUser(const QString& server, const ServerLogin& login, const QString& database, QString* error) {
    server::AdminConnection c;
    server::Failure f;
    const bool ok = c.open(server, server::Login{login.user, login.password}, &f, database) &&
                    c.exec(QStringLiteral("BEGIN"), &f) && c.exec(QString::fromLatin1(kCtspSql), &f) &&
                    c.exec(QStringLiteral("COMMIT"), &f);
    if (!ok && error) *error = f.text;
    return ok;
}

} // namespace keystead
