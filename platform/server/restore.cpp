// Databases made from archives from outside: screened, restored without the administrator's
// rights, and dropped again only when this process made them (see administration.h).

#include "platform/server/administration.h"
#include "platform/server/clienttool.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace server {

namespace {

bool refuse(Failure* failure, qint32 number, const QString& text) {
    if (failure) *failure = Failure{number, text};
    return false;
}

// One line of pg_restore --list: "id; catalog oid DESC namespace tag owner".
struct TocEntry {
    QString line;    // as listed
    QString catalog; // the system catalog of the object: a number before any name
    QString text;    // DESC namespace tag
    QString owner;   // empty for entries without one (extensions)
};

QList<TocEntry> tableOfContents(const QByteArray& listed) {
    static const QRegularExpression entry(QStringLiteral("^\\d+; (\\d+) \\d+ (.*)$"));
    QList<TocEntry> out;
    for (const QByteArray& raw : listed.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const auto m = entry.match(line);
        if (!m.hasMatch()) continue;
        TocEntry e;
        e.line = line;
        e.catalog = m.captured(1);
        const QString rest = m.captured(2);
        const qsizetype cut = rest.lastIndexOf(QLatin1Char(' '));
        e.text = cut < 0 ? rest : rest.left(cut);
        e.owner = cut < 0 ? QString() : rest.mid(cut + 1);
        out << e;
    }
    return out;
}

bool isRoutine(const TocEntry& e) {
    return e.catalog == QLatin1String("1255") || e.text.startsWith(QLatin1String("FUNCTION ")) ||
           e.text.startsWith(QLatin1String("PROCEDURE ")) || e.text.startsWith(QLatin1String("AGGREGATE "));
}

bool isOwnRoutine(const TocEntry& e, const QStringList& own) {
    for (const QString& routine : own)
        if (e.text == QStringLiteral("FUNCTION ") + routine.section(QLatin1Char('.'), 0, 0) +
                          QLatin1Char(' ') + routine.section(QLatin1Char('.'), 1))
            return true;
    return false;
}

// What the entry is when the suite never writes one like it; empty when it may.
QString refusedKind(const TocEntry& e, const RestoreRules& rules) {
    struct Kind {
        const char* catalog;
        const char* desc;
        const char* words;
    };
    static const Kind kinds[] = {{"3466", "EVENT TRIGGER ", "an event trigger"},
                                 {"2612", "PROCEDURAL LANGUAGE ", "a procedural language"},
                                 {"1417", "SERVER ", "a foreign server"},
                                 {"2328", "FOREIGN DATA WRAPPER ", "a foreign-data wrapper"},
                                 {"1418", "USER MAPPING ", "a user mapping"}};
    for (const Kind& k : kinds)
        if (e.catalog == QLatin1String(k.catalog) || e.text.startsWith(QLatin1String(k.desc)))
            return QString::fromLatin1(k.words);
    if (e.catalog == QLatin1String("3079") || e.text.startsWith(QLatin1String("EXTENSION "))) {
        const QString name = e.text.section(QLatin1Char(' '), 2);
        if (!rules.extensions.contains(name)) return QStringLiteral("an extension");
    }
    return {};
}

bool writeList(QTemporaryFile& file, const QByteArray& text, Failure* failure) {
    if (!file.open() || file.write(text) != text.size() || !file.flush())
        return refuse(failure, adminerr::FileFailed, QStringLiteral("Cannot write a temporary file."));
    return true;
}

QString refusal(const QString& archive, const QString& kind, const QString& entry) {
    return QStringLiteral("The file %1 is refused: it holds %2 (%3), which the suite never writes.")
        .arg(archive, kind, entry);
}

} // namespace

bool screenArchive(const QString& archive, const RestoreRules& rules, const QString& administrator,
                   QByteArray* list, Failure* failure) {
    QByteArray listed;
    Failure why;
    if (!runClient(QStringLiteral("pg_restore"), {QStringLiteral("--list"), archive}, {}, &why,
                   adminerr::NotArchive, &listed))
        return refuse(failure, adminerr::NotArchive, notWholeBackupText(archive));
    const QStringList owners = QStringList{rules.role, administrator} + rules.owners;
    QByteArray routines;
    QByteArray restored;
    const QList<TocEntry> entries = tableOfContents(listed);
    for (const TocEntry& e : entries) {
        const QString kind = refusedKind(e, rules);
        if (!kind.isEmpty()) return refuse(failure, adminerr::Refused, refusal(archive, kind, e.text));
        if (isOwnRoutine(e, rules.ownRoutines)) continue;
        // Rights and comments name their object's owner; default rights are never restored.
        const bool owned = e.catalog != QLatin1String("0") && e.catalog != QLatin1String("826");
        if (owned && !e.owner.isEmpty() && !owners.contains(e.owner))
            return refuse(failure, adminerr::Refused,
                          refusal(archive, QStringLiteral("an object of the role %1").arg(e.owner), e.text));
        if (isRoutine(e)) routines += e.line.toUtf8() + '\n';
    }
    for (const TocEntry& e : entries)
        restored += (isOwnRoutine(e, rules.ownRoutines) ? ";" : "") + e.line.toUtf8() + '\n';

    // The routines' text: whether one runs with its owner's rights shows only there.
    if (!routines.isEmpty()) {
        QTemporaryFile only;
        QByteArray text;
        if (!writeList(only, routines, failure)) return false;
        if (!runClient(QStringLiteral("pg_restore"),
                       {QStringLiteral("--use-list=") + only.fileName(), QStringLiteral("--file=-"), archive},
                       {}, &why, adminerr::NotArchive, &text))
            return refuse(failure, adminerr::NotArchive, notWholeBackupText(archive));
        static const QRegularExpression definer(QStringLiteral("\\bSECURITY\\s+DEFINER\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QString sql = QString::fromUtf8(text);
        const auto m = definer.match(sql);
        if (m.hasMatch()) {
            static const QRegularExpression header(QStringLiteral("^-- Name: ([^\\n]*?); Type: ([^;\\n]*)"),
                                                   QRegularExpression::MultilineOption);
            QString name;
            for (auto it = header.globalMatch(sql.left(m.capturedStart())); it.hasNext();) {
                const auto h = it.next();
                name = h.captured(2) + QLatin1Char(' ') + h.captured(1);
            }
            return refuse(failure, adminerr::Refused,
                          refusal(archive, QStringLiteral("a SECURITY DEFINER routine"), name));
        }
    }
    if (list) *list = restored;
    return true;
}

bool madeDatabase(AdminConnection& c, const QString& name, MadeDatabase* made, Failure* failure) {
    QList<QStringList> rows;
    if (!c.query(QStringLiteral("SELECT oid::text FROM pg_database WHERE datname = $1"), {name}, &rows,
                 failure))
        return false;
    if (rows.isEmpty())
        return refuse(failure, adminerr::Failed, QStringLiteral("%1 was not made.").arg(name));
    *made = MadeDatabase{name, rows.value(0).value(0)};
    return true;
}

bool dropMade(AdminConnection& c, const MadeDatabase& made, Failure* failure, bool endSessions) {
    if (made.isNull()) return true;
    QList<QStringList> rows;
    if (!c.query(QStringLiteral("SELECT oid::text FROM pg_database WHERE datname = $1"), {made.name}, &rows,
                 failure))
        return false;
    if (rows.isEmpty()) return true;
    if (rows.value(0).value(0) != made.oid)
        return refuse(failure, adminerr::NameTaken,
                      QStringLiteral("%1 changed after you agreed to replace it. Nothing was replaced.")
                          .arg(made.name));
    return c.exec(
        QStringLiteral("DROP DATABASE %1%2")
            .arg(quoteIdentifier(made.name), endSessions ? QStringLiteral(" WITH (FORCE)") : QString()),
        failure);
}

bool dropMade(const AdminServer& admin, const MadeDatabase& made, Failure* failure, bool endSessions) {
    if (made.isNull()) return true;
    AdminConnection a;
    return a.openAsAdministrator(admin, failure) && dropMade(a, made, failure, endSessions);
}

bool restoreNewDatabase(const LocalServer& admin, const QString& database, const QString& archive,
                        const RestoreRules& rules, Failure* failure, MadeDatabase* made) {
    QByteArray list;
    if (!screenArchive(archive, rules, admin.adminUser(), &list, failure)) return false;
    QTemporaryFile listFile;
    if (!writeList(listFile, list, failure)) return false;
    AdminConnection a;
    MadeDatabase ours;
    if (!a.openAsAdministrator(admin, failure) ||
        !a.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2")
                    .arg(quoteIdentifier(database), quoteIdentifier(rules.login.user.toLower())),
                failure) ||
        !madeDatabase(a, database, &ours, failure))
        return false;
    // The role makes every object of the archive; it may create in the new database until the
    // rows are in.
    const QString role = quoteIdentifier(rules.role);
    QString why;
    bool ok = admin.execute(database,
                            QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2; "
                                           "GRANT USAGE, CREATE ON SCHEMA public TO %2")
                                .arg(quoteIdentifier(database), role),
                            &why) ||
              refuse(failure, adminerr::Failed, why);
    if (ok) {
        QStringList args{
            QStringLiteral("--exit-on-error"),      QStringLiteral("--single-transaction"),
            QStringLiteral("--no-owner"),           QStringLiteral("--no-privileges"),
            QStringLiteral("--role=") + rules.role, QStringLiteral("--use-list=") + listFile.fileName()};
        args += connectionArgs(admin.endpoint(), rules.login.user.toLower(), database);
        args << archive;
        ok = runClient(QStringLiteral("pg_restore"), args, rules.login.password, failure, adminerr::Failed);
    }
    if (ok)
        ok = a.exec(
            QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2").arg(quoteIdentifier(database), role),
            failure);
    if (ok && rules.hook && !rules.hook(database, &why)) ok = refuse(failure, adminerr::Failed, why);
    if (!ok) {
        dropMade(admin, ours);
        return false;
    }
    if (made) *made = ours;
    return true;
}

TemporaryDatabase::TemporaryDatabase(const LocalServer& admin, const QString& prefix)
    : m_admin(admin)
    , m_name(QStringLiteral("%1_%2").arg(prefix).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                     QLatin1Char('0'))) {}

TemporaryDatabase::~TemporaryDatabase() {
    dropMade(m_admin, m_made);
}

bool TemporaryDatabase::restore(const QString& archive, const RestoreRules& rules, Failure* failure) {
    return restoreNewDatabase(m_admin, m_name, archive, rules, failure, &m_made);
}

} // namespace server
