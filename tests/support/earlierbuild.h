#pragma once
// A suite database as the build before the exact-money mend made it: today's scripts but those
// of that build kept under tests/database/earlier/, and no 'Routines' row (that build wrote none).
// Header-only; its user links suitedb.

#include "database/logins.h"
#include "database/suitedb.h"
#include "platform/server/localserver.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace testsupport {

class EarlierBuildDatabase {
public:
    explicit EarlierBuildDatabase(
        const server::AdminServer& server = cluster(),
        const QString& name = QStringLiteral("earlier_%1").arg(QCoreApplication::applicationPid()))
        : m_server(server)
        , m_name(name) {
        QString error;
        if (!server.execute(
                QStringLiteral("postgres"),
                QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(m_name, suitedb::roleName("VESAPP")),
                &error))
            throw std::runtime_error(error.toStdString());
        const QDir earlier(sourceDir() + QStringLiteral("/tests/database/earlier"));
        for (const QString& script : suitedb::scriptNames()) {
            QString text = suitedb::scriptText(script);
            QFile kept(earlier.filePath(script));
            if (kept.exists()) {
                if (!kept.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture unreadable");
                text = QString::fromUtf8(kept.readAll());
            }
            if (!server.execute(m_name, text, &error))
                throw std::runtime_error(QString(script + error).toStdString());
        }
        if (!suitedb::grantSuiteRights(server, m_name, &error)) throw std::runtime_error(error.toStdString());
    }
    ~EarlierBuildDatabase() {
        m_server.execute(QStringLiteral("postgres"),
                         QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    EarlierBuildDatabase(const EarlierBuildDatabase&) = delete;
    EarlierBuildDatabase& operator=(const EarlierBuildDatabase&) = delete;
    const QString& name() const { return m_name; }

private:
    const server::AdminServer& m_server;
    QString m_name;
};

// Every routine, view and trigger definition of a database, as one text.
inline const char* const kRoutineDefinitionsSql = R"SQL(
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

} // namespace testsupport
