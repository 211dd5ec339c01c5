#include "lurrawizard/serverops.h"

#include "corvane/logins.h"
#include "corvane/routinesatopen.h"
#include "corvane/servers.h"
#include "database/logins.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/server/credentials.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>
#include <sys/stat.h>

namespace lurra {

namespace {

QString ident(const QString& name) {
    return server::quoteIdentifier(name);
}

bool fail(server::Failure* failure, qint32 number, const QString& text) {
    if (failure) *failure = {number, text};
    return false;
}

QString scratchName(const QString& base) {
    return base.left(40) + QStringLiteral("_lurra_") +
           QString::number(QRandomGenerator::global()->generate(), 16);
}

bool renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A file replaced in place by another keeps its path but not its inode or change time.
QString fileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(st.st_dev)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_ctim.tv_sec)
        .arg(st.st_ctim.tv_nsec);
}

// What stands at the path: `database` is the attached database that records it, looked up
// by the caller under the name it has now.
TargetHolder holderAt(server::AdminConnection& c, const QString& path, const QString& database,
                      const QString& nameNow) {
    TargetHolder h;
    h.database = database;
    if (!database.isEmpty()) {
        QList<QStringList> rows;
        server::Failure f;
        if (c.query(QStringLiteral("SELECT oid::text FROM pg_database WHERE datname = $1"), {nameNow}, &rows,
                    &f))
            h.oid = rows.value(0).value(0);
    }
    h.fileStamp = fileStamp(path);
    h.file = !h.fileStamp.isEmpty();
    return h;
}

// The server's own or a client tool's text, as against the platform's and the wizard's words.
bool serversOwnText(const QString& text) {
    static const QRegularExpression own(
        QStringLiteral("^(ERROR|FATAL|PANIC):|^(pg_dump|pg_restore|psql) failed:|could not connect"));
    return own.match(text).hasMatch();
}

// That the server does not answer, in the platform's words where it gave them.
QString notAnswering(const server::Failure& failure, const QString& serverName) {
    return serversOwnText(failure.text) || failure.text.isEmpty()
               ? QStringLiteral("The server %1 does not answer.").arg(serverName)
               : failure.text;
}

} // namespace

QString failureWords(const server::Failure& failure, const QString& serverName) {
    const QString& text = failure.text;
    switch (failure.number) {
    case server::adminerr::NoServer:
        return corvane::serverAwayText(notAnswering(failure, serverName), serverName);
    case server::adminerr::LoginRefused:
        return QStringLiteral(
                   "The server %1 refused the wizard's login; nothing was done on it. Go back to the "
                   "first page and log in again with the tool password.")
            .arg(serverName);
    case server::adminerr::InUse:
        return QStringLiteral("Another program is connected to the database on the server %1; nothing was "
                              "done on it. Close the database in the other programs, then try again.")
            .arg(serverName);
    default:
        if (!serversOwnText(text) && !text.isEmpty()) return text;
        return QStringLiteral(
                   "The server %1 refused a step of the copy; it was not done. Try it again; if it "
                   "stops here again, ask whoever looks after the incident's databases.")
            .arg(serverName);
    }
}

bool WizardServer::open(server::AdminConnection& c, server::Failure* failure, const QString& database) {
    return c.open(m_context.serverName,
                  server::Login{suitedb::roleName(QStringLiteral("VESAPP")), m_context.loginPassword},
                  failure, database);
}

qint32 WizardServer::testServerLogin(const QString& serverName, const QString& password) {
    server::AdminConnection c;
    server::Failure f;
    if (!c.open(serverName, server::Login{suitedb::roleName(QStringLiteral("VESAPP")), password}, &f))
        return f.number ? f.number : server::adminerr::Failed;
    QList<QStringList> rows;
    if (!c.query(QStringLiteral("SELECT version()"), {}, &rows, &f)) return f.number;
    // Copies are restored as the server's administrator, through this computer's instance.
    const server::Credentials credentials;
    if (!credentials.login(serverName, server::kAdministratorLogin)) return kNoAdministratorPassword;
    if (!credentials.isLocal(serverName)) return kOtherComputer;
    return 0;
}

QString WizardServer::databaseUsingFile(const QString& path, server::Failure* failure) {
    server::AdminConnection c;
    server::Failure f;
    if (path.trimmed().isEmpty()) return {};
    if (!open(c, &f)) {
        if (failure) *failure = f;
        return {};
    }
    return server::databaseUsingFile(c, path.trimmed());
}

bool WizardServer::dataFileExists(const QString& path, server::Failure* failure) {
    server::AdminConnection c;
    server::Failure f;
    if (!open(c, &f)) {
        if (!failure) return QFileInfo::exists(path);
        *failure = f;
        return false;
    }
    return server::dataFileExists(c, path);
}

QString WizardServer::fileOf(const QString& database) {
    server::AdminConnection c;
    server::Failure f;
    if (database.isEmpty() || !open(c, &f)) return {};
    const QString file = server::recordedFile(c, database);
    return QFileInfo(file).isFile() ? file : QString();
}

bool WizardServer::openConnections(const QString& path, QString* name) {
    name->clear();
    server::AdminConnection c;
    server::Failure f;
    if (open(c, &f)) {
        const QString db =
            path.trimmed().isEmpty() ? QString() : server::databaseUsingFile(c, path.trimmed());
        if (db.isEmpty()) return true;
        const QList<int> others = server::sessionsOn(c, db, &f);
        if (f.text.isEmpty()) {
            if (!others.isEmpty()) *name = db;
            return true;
        }
    }
    forms::msgBox(failureWords(f, m_context.serverName), forms::Buttons::OK, forms::Icon::None,
                  QStringLiteral("Lurra"));
    return false;
}

bool WizardServer::getDatabaseVersions(const QString& path, QString* version, QString* mergeVersion,
                                       ListKind list, bool* unanswered) {
    auto failed = [&](const QString& text) {
        m_context.log(list, QStringLiteral("Error Occured: ") + text, false);
        return false;
    };
    server::Failure unasked;
    const QString db = databaseUsingFile(path, &unasked);
    // A server that does not answer says so, not that no database uses the file.
    if (unanswered) *unanswered = !unasked.text.isEmpty();
    // A caller that asks tells the way on itself, on a line of its own.
    if (!unasked.text.isEmpty())
        return failed(unanswered && unasked.number == server::adminerr::NoServer
                          ? notAnswering(unasked, m_context.serverName)
                          : failureWords(unasked, m_context.serverName));
    if (db.isEmpty())
        return failed(QStringLiteral("No database on the server uses the file %1.").arg(path.trimmed()));
    QString error;
    const ado::ConnectionPtr conn = openData(db, &error);
    if (!conn) return failed(error);
    ado::RecordsetPtr rs = conn->Execute(QStringLiteral(
        "SELECT module, version FROM version WHERE UPPER(module) IN ('DATABASE','MERGEVERSION')"));
    if (!rs)
        return failed(conn->Errors().isEmpty() ? QStringLiteral("The version rows cannot be read.")
                                               : failureWords(conn->Errors(), m_context.serverName));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString module = rs->Value(0).toString().toUpper();
        if (module == QLatin1String("DATABASE"))
            *version = rs->Value(1).toString();
        else if (module == QLatin1String("MERGEVERSION"))
            *mergeVersion = rs->Value(1).toString();
    }
    conn->Close();
    return true;
}

ado::ConnectionPtr WizardServer::openData(const QString& database, QString* error) {
    return connect(database, false, error);
}

ado::ConnectionPtr WizardServer::openOwner(const QString& database, QString* error) {
    return connect(database, true, error);
}

ado::ConnectionPtr WizardServer::connect(const QString& database, bool asOwner, QString* error) {
    // A database of the wizard's own run: one that cannot be opened fails the step, with no
    // server picker offering another database in its place.
    const QString serverName = m_context.serverName;
    QString refusal;
    const auto login = corvane::loginFor(QStringLiteral("Lurra"), serverName, {}, {}, &refusal);
    if (!login) {
        if (error)
            *error = refusal.isEmpty()
                         ? QStringLiteral("No password is kept for the login %1 on the server %2.")
                               .arg(corvane::loginNameFor(QStringLiteral("Lurra"), {}, {}), serverName)
                         : refusal;
        return nullptr;
    }
    const QString text = corvane::connectionText(*login, serverName, database);
    auto conn = ado::Connection::create();
    conn->SetConnectionTimeout(15);
    if (!asOwner) conn->SetCursorLocation(ado::CursorLocation::Client);
    const auto open = [&] {
        return asOwner ? conn->Open(text, QStringLiteral("VESAPP"), m_context.loginPassword)
                       : conn->Open(text);
    };
    bool opened = open();
    // This computer's server stopped since the run began is started again, as at any log-in.
    if (!opened && conn->Errors().NativeError() == ado::native::ServerNotFound &&
        corvane::startLocalServer(serverName))
        opened = open();
    if (!opened) {
        if (error)
            *error = conn->Errors().NativeError() == ado::native::ServerNotFound
                         ? QStringLiteral("The server %1 does not answer.").arg(serverName)
                     : !ado::serverFailureWords(conn->Errors()).isEmpty()
                         ? ado::serverFailureWords(conn->Errors())
                         : QStringLiteral("The database %1 on the server %2 cannot be opened. Check that the "
                                          "console lists it, then try again.")
                               .arg(database, serverName);
        return nullptr;
    }
    // A newer build's database is told and not worked on.
    if (!corvane::bringRoutinesAtOpen(conn, serverName, database, &refusal)) {
        conn->Close();
        if (error) *error = refusal;
        return nullptr;
    }
    return conn;
}

bool WizardServer::makeWorkCopy(const QString& sourcePath, const QString& name, server::Failure* failure) {
    server::AdminConnection c;
    if (!open(c, failure)) return false;
    const QString source = server::databaseUsingFile(c, sourcePath.trimmed());
    if (source.isEmpty())
        return fail(failure, server::adminerr::Failed,
                    QStringLiteral("No database on the server uses the file %1.").arg(sourcePath.trimmed()));
    // A work database of an earlier step of this run goes; a database of that name this run did
    // not make stays, and the restore then fails on its name.
    releaseWork(name);
    const QString archive = m_context.workFile(name.toUpper() + QStringLiteral(".tmp"));
    if (!server::ensureFolder(m_context.workFolder, failure)) return false;
    // A snapshot: the source stays in use, nobody is asked to leave.
    if (!server::dumpDatabase(c, source, archive, failure)) return false;
    server::MadeDatabase made;
    if (!server::restoreNewDatabase(server::LocalServer(), name, archive,
                                    suitedb::restoreRules(server::LocalServer(), c.login()), failure,
                                    &made)) {
        QFile::remove(archive);
        return false;
    }
    if (!server::recordFile(c, name, archive, failure)) {
        server::dropMade(server::LocalServer(), made);
        QFile::remove(archive);
        return false;
    }
    m_made.insert(name, made);
    return true;
}

void WizardServer::releaseWork(const QString& name) {
    const server::MadeDatabase made = m_made.take(name);
    if (made.isNull()) return;
    server::AdminConnection c;
    server::Failure f;
    if (open(c, &f)) {
        // Only this program's own sessions: another program's stay and the drop then fails.
        QList<QStringList> rows;
        c.query(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                               "WHERE datname = $1 AND pid <> pg_backend_pid() AND application_name = $2"),
                {name, QCoreApplication::applicationName().isEmpty() ? QStringLiteral("corvane")
                                                                     : QCoreApplication::applicationName()},
                &rows, &f);
        server::dropMade(server::LocalServer(), made, &f, false);
    }
    QFile::remove(m_context.workFile(name.toUpper() + QStringLiteral(".tmp")));
}

TargetHolder WizardServer::targetHolder(const QString& path) {
    const QString target = QFileInfo(path.trimmed()).absoluteFilePath();
    server::AdminConnection c;
    server::Failure f;
    if (!open(c, &f)) return holderAt(c, target, {}, {});
    const QString db = server::databaseUsingFile(c, target);
    return holderAt(c, target, db, db);
}

bool WizardServer::copyAndAttach(const QString& workName, const QString& targetPath, const QString& newName,
                                 const TargetHolder& agreed, server::Failure* failure) {
    server::AdminConnection c;
    if (!open(c, failure)) return false;
    if (!server::isDatabaseName(newName))
        return fail(failure, server::adminerr::BadName, server::kBadDatabaseNameText);
    const QString target = QFileInfo(targetPath.trimmed()).absoluteFilePath();
    if (!server::ensureFolder(QFileInfo(target).absolutePath(), failure)) return false;
    const QString part =
        target + QStringLiteral(".part-") + QString::number(QRandomGenerator::global()->generate(), 16);
    if (!server::dumpDatabase(c, workName, part, failure)) return false;
    // The work database itself becomes the result: the archive just written is its record,
    // so a second restore would only make the same rows again.
    const QString made = scratchName(newName);
    server::Failure ignored;
    auto giveBack = [&] {
        c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(made), ident(workName)), &ignored);
        QFile::remove(part);
    };
    if (!c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(workName), ident(made)),
                failure)) {
        QFile::remove(part);
        return false;
    }
    // The switch: the old database aside (refused while in use), the file over the target,
    // the result under its name.
    const QString old = server::databaseUsingFile(c, target);
    const QString aside = old.isEmpty() ? QString() : scratchName(old);
    if (!old.isEmpty() &&
        !c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(old), ident(aside)), failure)) {
        giveBack();
        return false;
    }
    // Checked with the old database held aside, so that nothing takes its place meanwhile.
    const TargetHolder now = holderAt(c, target, old, aside);
    if (!(now == agreed)) {
        if (!old.isEmpty())
            c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(aside), ident(old)), &ignored);
        giveBack();
        return fail(
            failure, server::adminerr::NameTaken,
            QStringLiteral("%1 changed after you agreed to replace it. Nothing was replaced.").arg(target));
    }
    const QString kept =
        target + QStringLiteral(".old-") + QString::number(QRandomGenerator::global()->generate(), 16);
    const bool hadFile = QFileInfo::exists(target);
    bool movedOld = false, placed = false, renamed = false;
    bool ok = !hadFile || (movedOld = renameFile(target, kept));
    if (!ok) fail(failure, server::adminerr::FileFailed, QStringLiteral("Cannot move %1 aside.").arg(target));
    if (ok && !(placed = renameFile(part, target)))
        ok = fail(failure, server::adminerr::FileFailed,
                  QStringLiteral("Cannot move the new file to %1.").arg(target));
    if (ok)
        ok = renamed = c.exec(
            QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(made), ident(newName)), failure);
    if (ok) ok = server::recordFile(c, newName, target, failure);
    if (!ok) {
        if (renamed)
            c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(newName), ident(made)),
                   &ignored);
        if (placed) QFile::remove(target);
        if (movedOld) renameFile(kept, target);
        if (!old.isEmpty())
            c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(aside), ident(old)), &ignored);
        giveBack();
        return false;
    }
    if (!old.isEmpty())
        server::dropMade(server::LocalServer(), server::MadeDatabase{aside, agreed.oid}, &ignored);
    if (movedOld) QFile::remove(kept);
    return true;
}

bool WizardServer::detachResult(const QString& path, server::Failure* failure) {
    server::AdminConnection c;
    if (!open(c, failure)) return false;
    const QString db = server::databaseUsingFile(c, path.trimmed());
    if (db.isEmpty()) return true;
    return server::detachDatabase(c, db, failure);
}

} // namespace lurra
