#include "keystead/console/session.h"

#include "corvane/servers.h"
#include "database/routines.h"
#include "keystead/clsdbutils.h"
#include "keystead/schema/clsupdatedb.h"
#include "platform/forms/dialogs.h"
#include "platform/profile/profile.h"
#include "platform/server/administration.h"
#include "platform/server/credentials.h"
#include "platform/vb/datetime.h"
#include "platform/vb/error.h"
#include "platform/vb/system.h"
#include "platform/vb/value.h"
#include "platform/vb/vbdate.h"

#include <QCoreApplication>
#include <QDir>

namespace keystead {

namespace {

// Section names of the settings file. Reading and writing share them, so a changed name would
// leave existing settings unread.
const QString kProduct = QStringLiteral("Keystead");
const QString kAutoBackup = QStringLiteral("AutoBackup");

// Checks the form alone: "999999" passes although it is neither a date nor a time.
bool isSixDigits(const QString& text) {
    if (text.size() != 6) return false;
    for (const QChar ch : text)
        if (!ch.isDigit()) return false;
    return true;
}

} // namespace

// Made at the first call and kept until the program ends. The initialiser gives NextBackupTime the
// zero date, so "no backup planned" has one fixed value from the start.
Session& session() {
    static Session s = [] {
        Session made;
        made.NextBackupTime = zeroDateTime();
        return made;
    }();
    return s;
}

// Midnight on the VB base date stands for "no time set"; WriteSettings compares with it and writes
// an empty text instead.
QDateTime zeroDateTime() {
    return QDateTime(vb::baseDate(), QTime(0, 0));
}

void resetSession() {
    // Assigned in place, so references obtained earlier from session() stay valid and see the new
    // values. NextBackupTime needs its zero date again because Session{} replaces every field.
    session() = Session{};
    session().NextBackupTime = zeroDateTime();
}

QString settingsFile() {
    return AddBackslash(profile::settingsFolder()) + QStringLiteral("corvanekeystead.ini");
}

// Adds a forward slash, whatever the name says, and does not double one already there. An empty
// path becomes "/".
QString AddBackslash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString TrimNull(const QString& text) {
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

QString GetIniString(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue) {
    QString buffer;
    profile::GetPrivateProfileString(section, key, defaultValue, &buffer, 255, file);
    return TrimNull(buffer);
}

void WriteIniString(const QString& file, const QString& section, const QString& key, const QVariant& value) {
    profile::WritePrivateProfileString(section, key, value.isNull() ? QString() : vb::CStr(value), file);
}

QString ReadIniSetting(const QString& key) {
    // Any other key gives an empty string without reading the file.
    if (key != QLatin1String("ServerName")) return {};
    return GetIniString(settingsFile(), kProduct, key, QString());
}

QString GetMachineName() {
    return TrimNull(vb::GetComputerName());
}

// Each "/.." takes one folder off the end of the program's folder, and what follows the last one
// is appended. With "/opt/app/bin", the path "/../../data/x.mdf" counts two, leaves "/opt" and
// gives "/opt/data/x.mdf". No separator is added at the join, so path should begin with a slash.
QString ResolveRelativePath(const QString& path, const QString& programFolder) {
    QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    const QString segment = QStringLiteral("/..");
    int count = 0;
    qsizetype from = 0;
    QString remainder = path;
    for (qsizetype at = path.indexOf(segment, from); at >= 0; at = path.indexOf(segment, from)) {
        ++count;
        from = at + segment.size();
        remainder = path.mid(from);
    }
    for (int i = 0; i < count; ++i) {
        const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
        // More steps up than there are folders stop at the root instead of failing.
        if (cut < 0) break;
        folder = folder.left(cut);
    }
    return remainder.isEmpty() ? folder : folder + remainder;
}

QString GetDbFolder(const QString& path) {
    // Drops a four-character extension such as ".mdf", then the file name: "/data/main.mdf" gives
    // "/data". The qMin keeps chopped() within its allowed range for shorter texts.
    const QString rest = path.chopped(qMin<qsizetype>(4, path.size()));
    const qsizetype at = rest.lastIndexOf(QLatin1Char('/'));
    if (at < 0) return server::databaseFolder();
    return rest.left(at);
}

// Compares the last part of the path without regard to case by listing its folder, since a direct
// test would follow the file system's own case rule. The folder part must still match as written.
// A path without a slash, or ending in one, is false.
bool PathExists(const QString& path) {
    const qsizetype at = path.lastIndexOf(QLatin1Char('/'));
    if (at < 0) return false;
    const QString folder = path.left(at + 1);
    const QString name = path.mid(at + 1);
    if (name.isEmpty()) return false;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Only ASCII letters and digits pass, so an accented letter, a space or an underscore is refused,
// and so is an empty text.
bool IsAlphaNumeric(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar ch : text) {
        const ushort c = ch.unicode();
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// Undoes BackupFileName by counting from the end, where the suffix is 18 characters long.
// "Main_030524_140709.BAK" has 22: the time starts at 12, the date at 5, and the first 4 are
// "Main". A folder in front is removed as well. A name without both digit groups comes back
// unchanged.
QString DbNameFromBackupFile(const QString& fileName) {
    const qsizetype n = fileName.size();
    if (n < 18) return fileName;
    if (!isSixDigits(fileName.mid(n - 10, 6)) || !isSixDigits(fileName.mid(n - 17, 6))) return fileName;
    const QString rest = fileName.left(n - 18);
    return rest.mid(rest.lastIndexOf(QLatin1Char('/')) + 1);
}

QString BackupFileName(const QString& database, const QDateTime& at) {
    // The widths are fixed because DbNameFromBackupFile counts on them; change both together. The
    // extension stays out of the format string, where Qt would read its "A" as the AM/PM marker.
    return database + at.toString(QStringLiteral("_MMddyy_HHmmss")) + QStringLiteral(".BAK");
}

// Fills the session from the file and returns false only when NextBackup is not a date; the other
// settings are loaded even then. The message is set in that case alone, and problem may be null.
bool ReadSettings(QString* problem) {
    Session& s = session();
    const QString file = settingsFile();
    s.SessionServer = ReadIniSetting(QStringLiteral("ServerName")).trimmed();
    s.known << QStringLiteral("ServerName");
    const QString enabled = GetIniString(file, kAutoBackup, QStringLiteral("Enabled")).trimmed();
    const QString names = GetIniString(file, kAutoBackup, QStringLiteral("DBName")).trimmed();
    const QString interval = GetIniString(file, kAutoBackup, QStringLiteral("Interval")).trimmed();
    const QString next = GetIniString(file, kAutoBackup, QStringLiteral("NextBackup")).trimmed();
    const QString destination = GetIniString(file, kAutoBackup, QStringLiteral("Destination")).trimmed();
    s.AutoBackupInterval = interval;
    s.AutoBackupDestination = destination;
    // Splitting an empty text would give a list with one empty name, hence the test.
    s.AutoBackupDatabases = names.isEmpty() ? QStringList() : names.split(QLatin1Char(','));
    s.known << QStringLiteral("Enabled") << QStringLiteral("DBName") << QStringLiteral("Interval")
            << QStringLiteral("Destination");
    bool ok = true;
    if (!next.isEmpty()) {
        try {
            s.NextBackupTime = vb::CDate(QVariant(next));
            // Recorded only after the conversion worked. An unreadable date is thus not in known,
            // and WriteSettings leaves the text in the file as the user wrote it.
            s.known << QStringLiteral("NextBackup");
        } catch (const vb::Error&) {
            ok = false;
            if (problem)
                *problem =
                    QStringLiteral("The setting NextBackup in %1 is not a date (\"%2\"); the scheduled "
                                   "backup is off until it is set again.")
                        .arg(file, next);
        }
    } else {
        s.known << QStringLiteral("NextBackup");
    }
    // The schedule runs only when its next time is known.
    s.AutoBackupEnabled = ok && enabled == QLatin1String("True");
    return ok;
}

void WriteSettings() {
    Session& s = session();
    const QString file = settingsFile();
    QString names = s.AutoBackupDatabases.join(QLatin1Char(','));
    // An empty last entry leaves a comma at the end, which would come back as an empty name at the
    // next reading: "A,B," is written as "A,B".
    if (names.trimmed().endsWith(QLatin1Char(','))) names = names.trimmed().chopped(1);
    auto write = [&](const QString& section, const QString& key, const QVariant& value) {
        // A key that ReadSettings did not record is skipped, so a value that was never properly
        // read cannot overwrite the one in the file.
        if (s.known.contains(key)) WriteIniString(file, section, key, value);
    };
    write(kProduct, QStringLiteral("ServerName"), s.SessionServer);
    write(kAutoBackup, QStringLiteral("Enabled"),
          s.AutoBackupEnabled ? QStringLiteral("True") : QStringLiteral("False"));
    write(kAutoBackup, QStringLiteral("Interval"), s.AutoBackupInterval.toString());
    write(kAutoBackup, QStringLiteral("NextBackup"),
          s.NextBackupTime == zeroDateTime() ? QString() : vb::DateText(s.NextBackupTime));
    write(kAutoBackup, QStringLiteral("Destination"), s.AutoBackupDestination.toString());
    write(kAutoBackup, QStringLiteral("DBName"), names);
}

QString FailureText(const server::Failure& failure) {
    if (failure.number != server::adminerr::NoServer)
        return failure.text + QLatin1Char(' ') + QString::number(failure.number);
    // A server away is no fault to look up by number: the user needs who starts it, once.
    const QString server = session().SessionServer;
    if (failure.text.contains(corvane::startServerHint(server))) return failure.text;
    return corvane::serverAwayText(failure.text, server);
}

void ShowFailure(const server::Failure& failure) {
    forms::msgBox(FailureText(failure));
}

QString OpenFailureText(const QString& notDone, const ado::Errors& errors, const QString& database) {
    const QString server = session().SessionServer;
    if (errors.NativeError() != ado::native::ServerNotFound)
        return notDone + QStringLiteral(": ") + errors.Description() + QLatin1Char('\n') +
               corvane::serverLine(server, database);
    return notDone + QStringLiteral(": the server ") + server + QStringLiteral(" does not answer.\n") +
           corvane::startServerHint(server) + QStringLiteral(", then try again.");
}

namespace {

// After the schema update: a database made by an earlier build gets this build's procedures,
// functions and views; one made by a newer build is left alone and the user told.
void bringRoutines(const QString& database) {
    const Session& s = session();
    server::AdminConnection c;
    server::Failure failure;
    // A database that cannot be opened is passed over, which lets UpdateAllDatabases go on to the
    // next.
    if (!c.open(s.SessionServer, server::Login{s.SessionLogin, s.SessionPassword}, &failure, database))
        return;
    const suitedb::RoutinesOutcome outcome = suitedb::bringRoutinesUpToDate(c, database);
    if (!outcome.text.isEmpty()) forms::msgBox(outcome.text, forms::Buttons::OK, forms::Icon::Exclamation);
}

} // namespace

void UpdateAllDatabases() {
    clsDbUtils utils(session().login());
    const QString names = utils.GetAttached(session().SessionServer);
    // Without this, splitting the empty text would yield one empty name and an update would be
    // tried on it.
    if (names.isEmpty()) return;
    clsUpdateDb update(session().login());
    for (const QString& name : names.split(QLatin1Char(','))) {
        update.ExecuteUpdate(session().SessionServer, name);
        bringRoutines(name);
    }
}

void UpdateDatabase(const QString& database) {
    clsUpdateDb update(session().login());
    update.ExecuteUpdate(session().SessionServer, database);
    bringRoutines(database);
}

} // namespace keystead
