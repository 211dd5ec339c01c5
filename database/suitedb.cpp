#include "database/suitedb.h"

#include "database/logins.h"
#include "database/routines.h"
#include "platform/server/administration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sqlite3.h>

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

bool loadSchema(const server::AdminServer& server, const QString& database, QString* error) {
    for (const QString& name : scriptNames()) {
        QString why;
        if (!server.execute(database, scriptText(name), &why)) {
            if (error) *error = name + QStringLiteral(": ") + why;
            return false;
        }
    }
    // A database made now holds this build's routines; the console need not write them again.
    return server.execute(database,
                          QStringLiteral("INSERT INTO version (module, version) VALUES ('%1', '%2')")
                              .arg(routinesModule(), routinesMark()),
                          error);
}

bool createSuiteDatabase(const server::AdminServer& server, const QString& database, QString* error,
                         server::MadeDatabase* made) {
    // The console's login owns the database, so it must exist first.
    if (!ensureLogins(server, error)) return false;
    server::AdminConnection c;
    server::Failure failure;
    server::MadeDatabase ours;
    if (!c.openAsAdministrator(server, &failure) ||
        !c.exec(QStringLiteral("CREATE DATABASE %1 OWNER vesapp").arg(server::quoteIdentifier(database)),
                &failure) ||
        !server::madeDatabase(c, database, &ours, &failure)) {
        if (error) *error = failure.text;
        return false;
    }
    c.close();
    if (loadSchema(server, database, error) && grantSuiteRights(server, database, error)) {
        if (made) *made = ours;
        return true;
    }
    server::dropMade(server, ours);
    return false;
}

bool placeEmptyArchive(const server::LocalServer& server, const QString& file, QString* error) {
    if (QFileInfo::exists(file)) return true;
    // Named after the process too: programs making theirs at once on one server tell theirs apart.
    const QString scratch = QStringLiteral("corvane_empty_%1_%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    server::MadeDatabase made;
    if (!createSuiteDatabase(server, scratch, error, &made)) return false;
    server::AdminConnection c;
    server::Failure failure;
    const bool ok =
        c.open(server::LocalServer::instanceName(), {server.adminUser(), server.adminPassword()}, &failure) &&
        server::dumpDatabase(c, scratch, file, &failure);
    c.close();
    server::dropMade(server, made);
    if (!ok && error) *error = failure.text;
    return ok;
}

QString workDatabaseName(const QString& letter) {
    return QStringLiteral("w_o_r_k_%1_%2")
        .arg(letter)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

bool isWorkDatabaseName(const QString& name) {
    return name.startsWith(QLatin1String("w_o_r_k_"), Qt::CaseInsensitive);
}

QStringList legacyScriptNames() {
    return QDir(QStringLiteral(":/suitedb/legacy"))
        .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

QString legacyScriptText(const QString& name) {
    QFile f(QStringLiteral(":/suitedb/legacy/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool createLegacyDatabase(const QString& file, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (QFileInfo::exists(file)) return fail(QStringLiteral("%1 exists already.").arg(file));
    // Built under a name of its own beside the target, then renamed into place.
    const QString building = file + QStringLiteral(".new");
    QFile::remove(building);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(building.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return fail(QStringLiteral("%1: %2").arg(building, why));
    }
    QString why;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const QString& name : legacyScriptNames()) {
        if (!ok) break;
        char* message = nullptr;
        ok = sqlite3_exec(db, legacyScriptText(name).toUtf8().constData(), nullptr, nullptr, &message) ==
             SQLITE_OK;
        if (!ok) why = name + QStringLiteral(": ") + QString::fromUtf8(message);
        sqlite3_free(message);
    }
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ok = false;
        why = QString::fromUtf8(sqlite3_errmsg(db));
    }
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        ok = false;
        why = QStringLiteral("%1 could not be closed.").arg(building);
    }
    if (ok && !QFile::rename(building, file)) {
        ok = false;
        why = QStringLiteral("%1 could not be renamed to %2.").arg(building, file);
    }
    if (!ok) {
        QFile::remove(building);
        return fail(why.isEmpty() ? QStringLiteral("the legacy scripts could not be run") : why);
    }
    return true;
}

} // namespace suitedb
