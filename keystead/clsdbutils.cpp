#include "keystead/clsdbutils.h"

#include "corvane/servers.h"
#include "database/logins.h"
#include "keystead/ctspuser.h"
#include "keystead/serverlogins.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/server/administration.h"
#include "platform/vb/datetime.h"
#include "platform/vb/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace keystead {

namespace {

const qint32 kNoRecords = 99999;

} // namespace

server::RestoreRules SuiteRestore(const ServerLogin& login) {
    return suitedb::restoreRules(server::LocalServer(), server::Login{login.user, login.password});
}

void clsDbUtils::fail(qint32 number, const QString& text) {
    m_errorNumber = number;
    m_errorText = text;
}

void clsDbUtils::clear() {
    m_errorNumber = 0;
    m_errorText.clear();
}

bool clsDbUtils::loginFor(const QString& server, ServerLogin* login) {
    const LoginLookup found = m_login ? LoginLookup{m_login, {}} : administratorLogin(server);
    if (!found.login) {
        fail(static_cast<qint32>(ado::err::LoginFailed), found.error);
        return false;
    }
    *login = *found.login;
    return true;
}

namespace {

// Opens the console's connection to a server's maintenance database. A server away is told with
// who starts it: the text reaches the boxes as it stands.
bool openServer(clsDbUtils&, const QString& server, const ServerLogin& login, server::AdminConnection& c,
                server::Failure* failure) {
    if (c.open(server, server::Login{login.user, login.password}, failure)) return true;
    if (failure->number == server::adminerr::NoServer)
        failure->text = corvane::serverAwayText(failure->text, server);
    return false;
}

} // namespace

QString clsDbUtils::GetAttached(const QString& server) {
    clear();
    ServerLogin login;
    if (!loginFor(server, &login)) return {};
    server::AdminConnection c;
    server::Failure f;
    QStringList names;
    if (openServer(*this, server, login, c, &f)) names = server::userDatabases(c, &f);
    if (f.number) {
        fail(f.number, f.text);
        return {};
    }
    return names.join(QLatin1Char(','));
}

bool clsDbUtils::Attached(const QString& server, const QString& database) {
    const QString names = GetAttached(server);
    return !names.isEmpty() && names.split(QLatin1Char(',')).contains(database);
}

bool clsDbUtils::giveCtspUser(const QString& server, const ServerLogin& login, const QString& database) {
    QString why;
    if (AddCtspUser(server, login, database, &why)) return true;
    fail(static_cast<qint32>(server::adminerr::Failed), why);
    return false;
}

bool clsDbUtils::Attach(const QString& server, const QString& dataFile, const QString& database) {
    clear();
    ServerLogin login;
    if (!loginFor(server, &login)) return false;
    server::AdminConnection c;
    server::Failure f;
    if (!openServer(*this, server, login, c, &f) ||
        !server::attachFile(c, server::LocalServer(), dataFile, database, SuiteRestore(login), &f)) {
        fail(f.number, f.text);
        return false;
    }
    return giveCtspUser(server, login, database);
}

bool clsDbUtils::Detach(const QString& server, const QString& database, qint16& attempt) {
    clear();
    ServerLogin login;
    if (!loginFor(server, &login)) return false;
    server::AdminConnection c;
    server::Failure f;
    if (openServer(*this, server, login, c, &f) && server::detachDatabase(c, database, &f)) return true;
    c.close();
    fail(f.number, f.text);
    if (attempt >= 6 || f.number != server::adminerr::InUse) return false;
    ++attempt;
    return Detach(server, database, attempt);
}

QString clsDbUtils::EnumConnections(const QString& server, const QString& dataFile) {
    clear();
    ServerLogin login;
    if (!loginFor(server, &login)) return {};
    server::AdminConnection c;
    server::Failure f;
    QStringList items;
    if (openServer(*this, server, login, c, &f)) {
        const QString database = dataFile.isEmpty() ? QString() : server::databaseUsingFile(c, dataFile);
        const QList<server::Process> rows = server::processes(c, &f);
        for (const server::Process& p : rows) {
            if (p.host.trimmed().isEmpty() || p.program.trimmed().isEmpty()) continue;
            if (!dataFile.isEmpty() && (database.isEmpty() || p.database.trimmed() != database)) continue;
            items << p.host.trimmed() + QLatin1Char('|') + p.program.trimmed();
        }
    }
    if (f.number) fail(f.number, f.text);
    return items.join(QLatin1Char(','));
}

QList<QPair<QString, QString>> clsDbUtils::EnumIncidents(const QString& server, const QString& database) {
    clear();
    QList<QPair<QString, QString>> out;
    ServerLogin login;
    if (!loginFor(server, &login)) return out;
    const ado::ConnectionPtr connection = ado::Connection::create();
    if (!connection->Open(connectionText(login, server, database))) {
        fail(static_cast<qint32>(connection->Errors().Number()), connection->Errors().Description());
        return out;
    }
    const ado::RecordsetPtr rs =
        connection->Execute(QStringLiteral("Select IncidentNumber, IncidentName from Incidents"));
    if (!rs) {
        fail(static_cast<qint32>(connection->Errors().Number()), connection->Errors().Description());
    } else {
        while (!rs->Eof()) {
            out.append(
                {rs->Fields(0).Value().toString().trimmed(), rs->Fields(1).Value().toString().trimmed()});
            rs->MoveNext();
        }
        rs->Close();
    }
    connection->Close();
    return out;
}

bool clsDbUtils::CopyDB(const QString& server, const QString& sourceFile, const QString& folder,
                        const QString& name) {
    clear();
    ServerLogin login;
    if (!loginFor(server, &login)) return false;
    server::AdminConnection c;
    server::Failure f;
    if (!openServer(*this, server, login, c, &f)) {
        fail(f.number, f.text);
        return false;
    }
    QString source = server::databaseUsingFile(c, sourceFile);
    if (source.isEmpty()) source = QFileInfo(sourceFile).completeBaseName();
    const QString snapshot = QFileInfo(sourceFile).absolutePath() + QStringLiteral("/Backup/") + source +
                             vb::Now().toString(QStringLiteral("_MMddyy_HHmmss")) + QStringLiteral(".BAK");
    if (!server::copyDatabase(c, server::LocalServer(), sourceFile, folder, name, snapshot,
                              SuiteRestore(login), &f)) {
        fail(f.number, f.text);
        return false;
    }
    return giveCtspUser(server, login, name);
}

bool clsDbUtils::CreateRepository(const QString& server, const QString& sourceFile, QString& name) {
    clear();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!server::isFileName(name)) {
        fail(server::adminerr::BadName, QStringLiteral("%1 is not a file name.").arg(name));
        return false;
    }
    ServerLogin login;
    if (!loginFor(server, &login)) return false;
    server::AdminConnection c;
    server::Failure f;
    if (!openServer(*this, server, login, c, &f)) {
        fail(f.number, f.text);
        return false;
    }
    const QString folder = server::repositoryFolder();
    const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".mdf");
    if (QFileInfo::exists(target)) {
        fail(server::adminerr::NameTaken, QStringLiteral("The file %1 already exists.").arg(target));
        return false;
    }
    // The copy is blanked in a database of its own before anything reaches the repository.
    server::TemporaryDatabase work(server::LocalServer(), QStringLiteral("repository"));
    const QString snapshot = server::backupFolder() + QLatin1Char('/') + work.name() + QStringLiteral(".BAK");
    bool ok = server::ensureFolder(folder, &f) && server::ensureFolder(server::backupFolder(), &f);
    const QString source = ok ? server::databaseUsingFile(c, sourceFile) : QString();
    if (ok && !source.isEmpty())
        ok = server::dumpDatabase(c, source, snapshot, &f) && work.restore(snapshot, SuiteRestore(login), &f);
    else if (ok)
        ok = server::verifyArchive(sourceFile, &f) && work.restore(sourceFile, SuiteRestore(login), &f);
    if (ok) {
        server::AdminConnection blank;
        QList<QStringList> left;
        ok = c.openSibling(&blank, work.name(), &f) && blank.exec(QStringLiteral("BEGIN"), &f) &&
             blank.exec(QStringLiteral("Update Persons set SSN = '999999999'"), &f) &&
             blank.exec(QStringLiteral("Update Contractor Set ContractorNum = '999999999'"), &f) &&
             blank.query(QStringLiteral("SELECT (SELECT count(*) FROM Persons WHERE SSN IS DISTINCT FROM "
                                        "'999999999') + (SELECT count(*) FROM Contractor WHERE ContractorNum "
                                        "IS DISTINCT FROM '999999999')"),
                         {}, &left, &f);
        if (ok && left.value(0).value(0) != QLatin1String("0")) {
            f = {server::adminerr::Failed, QStringLiteral("The copy still holds identity numbers.")};
            ok = false;
        }
        ok = ok && blank.exec(QStringLiteral("COMMIT"), &f);
        blank.close();
    }
    ok = ok && server::dumpDatabase(c, work.name(), target, &f);
    QFile::remove(snapshot);
    if (!ok) {
        fail(f.number, f.text);
        return false;
    }
    return true;
}

QString clsDbUtils::GetDbVersion(const QString& server, const QString& database) {
    m_errorNumber = 0;
    m_errorText.clear();
    const LoginLookup admin = m_login ? LoginLookup{m_login, {}} : administratorLogin(server);
    if (!admin.login) {
        fail(static_cast<qint32>(ado::err::LoginFailed), admin.error);
        return {};
    }
    const ado::ConnectionPtr connection = ado::Connection::create();
    if (!connection->Open(connectionText(*admin.login, server, database))) {
        fail(static_cast<qint32>(connection->Errors().Number()), connection->Errors().Description());
        return {};
    }
    QString version;
    const ado::RecordsetPtr rs =
        connection->Execute(QStringLiteral("Select Version from version Where module = 'Database'"));
    if (!rs) {
        fail(static_cast<qint32>(connection->Errors().Number()), connection->Errors().Description());
    } else if (rs->Bof() && rs->Eof()) {
        fail(kNoRecords, QStringLiteral("There were no records returned"));
    } else {
        const QVariant value = rs->Fields(0).Value();
        if (value.isNull())
            fail(vb::Error::InvalidNull, vb::Error::standardText(vb::Error::InvalidNull));
        else
            version = value.toString();
    }
    if (rs) rs->Close();
    connection->Close();
    return version;
}

} // namespace keystead
