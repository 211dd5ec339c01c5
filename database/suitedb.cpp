#include "database/suitedb.h"

#include "database/logins.h"

#include <QDir>
#include <QFile>

namespace suitedb {

QStringList scriptNames() {
    QStringList names =
        QDir(QStringLiteral(":/suitedb/sql")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    return names;
}

QString scriptText(const QString& name) {
    QFile f(QStringLiteral(":/suitedb/sql/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool loadSchema(const server::LocalServer& server, const QString& database, QString* error) {
    for (const QString& name : scriptNames()) {
        QString why;
        if (!server.execute(database, scriptText(name), &why)) {
            if (error) *error = name + QStringLiteral(": ") + why;
            return false;
        }
    }
    return true;
}

bool createSuiteDatabase(const server::LocalServer& server, const QString& database, QString* error) {
    if (!server.execute(QStringLiteral("postgres"),
                        QStringLiteral("CREATE DATABASE %1").arg(server::quoteIdentifier(database)), error))
        return false;
    // The logins' passwords live beside the server's own settings.
    if (loadSchema(server, database, error) &&
        ensureLogins(server, server.options().credentialsFile, error) &&
        grantSuiteRights(server, database, error))
        return true;
    server.execute(QStringLiteral("postgres"),
                   QStringLiteral("DROP DATABASE %1").arg(server::quoteIdentifier(database)));
    return false;
}

} // namespace suitedb
