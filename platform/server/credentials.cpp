/*
 * Finds, enters and generates the passwords of the suite's logins, kept as key=value lines under
 * section headers. The local server has one settings file, with its administrator under Local and
 * the suite logins under Logins; catalogued servers have a section of their own name in the user's
 * file or the machine's. Lookups and changes first decide whether a name means the local server or
 * a catalogued one, then load the file into a SecretIni. Changes are made in that copy and written
 * back whole, so a refused load or a rejected value leaves the file as it was. New local passwords
 * can also be staged in a second file, which a later rename puts in place.
 */
#include "platform/server/credentials.h"

#include "platform/server/secretfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace server {

namespace {

const QString kLocalSection = QStringLiteral("Local");
const QString kLoginsSection = QStringLiteral("Logins");

// A settings file of passwords: sections of key=value lines, names compared without
// regard to case. Lines it does not touch stay as they are.
class SecretIni {
public:
    // A missing file is empty. False, with the reason, when the file is open to others
    // or cannot be read. `group`: the group that reads the file too, or none.
    bool load(const QString& path, QString* refusal, const QString& group = {}) {
        m_lines.clear();
        QFile f(path);
        // Returns true with no lines, so a first password can be set and saved before the file
        // exists.
        if (!f.exists()) return true;
        // Checked before the file is opened: a password file with too wide permissions is refused,
        // not read. A named group loosens the check for that group's access.
        if (openToOthers(path, !group.isEmpty())) {
            setError(refusal, openToOthersText(path, !group.isEmpty()));
            return false;
        }
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QString text = QStringLiteral("Cannot read the password file %1: %2").arg(path, f.errorString());
            // The advice about group membership is added only when access itself is denied;
            // another cause, such as an I/O error, keeps the plain message.
            if (!group.isEmpty() && !readable(path)) text += notInGroupText(group);
            setError(refusal, text);
            return false;
        }
        const QString text = QString::fromUtf8(f.readAll());
        m_lines = text.split(QLatin1Char('\n'));
        // Text ending in a newline splits into one extra empty piece: "a\nb\n" gives "a", "b" and
        // "". Dropping it keeps text(), which ends each line with a newline, from adding a blank
        // line at every save.
        if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
        return true;
    }

    // Empty both for a missing key and for a key with nothing after the "="; callers treat the two
    // alike, as no password.
    QString value(const QString& section, const QString& key) const {
        const int at = find(section, key);
        if (at < 0) return {};
        const QString& line = m_lines.at(at);
        // Cuts at the first "=", so a password may contain that character: "QELMS=a=b" yields
        // "a=b".
        return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    }

    // Replaces the line find() returns, the one value() reads, so the new value is what a later
    // lookup sees. Otherwise the key joins the first section of that name, or a new section at the
    // end of the file.
    void set(const QString& section, const QString& key, const QString& value) {
        const QString line = key + QLatin1Char('=') + value;
        const int at = find(section, key);
        if (at >= 0) {
            m_lines[at] = line;
            return;
        }
        int header = -1;
        for (int i = 0; i < m_lines.size() && header < 0; ++i)
            if (isHeader(m_lines.at(i), section)) header = i;
        if (header < 0) {
            // Separates a new section from the text above with one blank line, unless the file is
            // empty or already ends in one.
            if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) m_lines << QString();
            m_lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
            return;
        }
        // The section runs to the next header or the end of the file. Stepping back over its
        // trailing blank lines puts the new key right below the last entry: with the header at 0,
        // a key at 1, a blank at 2 and the next header at 3, end goes from 3 to 2.
        int end = header + 1;
        while (end < m_lines.size() && !isAnyHeader(m_lines.at(end)))
            ++end;
        while (end > header + 1 && m_lines.at(end - 1).trimmed().isEmpty())
            --end;
        m_lines.insert(end, line);
    }

    QByteArray text() const {
        QByteArray out;
        for (const QString& line : m_lines)
            out += line.toUtf8() + '\n';
        return out;
    }

private:
    // Read with the rights of this process, as the open is.
    static bool readable(const QString& path) {
        // AT_EACCESS tests the effective user and group, where plain access() would test the real
        // ones. Any error other than EACCES counts as readable, because joining a group would not
        // cure it.
        return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) == 0 ||
               errno != EACCES;
    }
    // A clerk's account outside the group, or in it since this log-in only.
    static QString notInGroupText(const QString& group) {
        // The effective user's name goes into the suggested command; a user id without an account
        // entry leaves the placeholder USER.
        const passwd* pw = ::getpwuid(::geteuid());
        const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("USER");
        return QStringLiteral(
                   ".\n\nOnly members of the group %1 may read it. As root, add this user to the group "
                   "(usermod -aG %1 %2), then log out and in again: a new membership counts from the "
                   "next log-in.")
            .arg(group, user);
    }
    static bool isAnyHeader(const QString& line) {
        const QString t = line.trimmed();
        return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
    }
    static bool isHeader(const QString& line, const QString& section) {
        // Strips the brackets and the blanks inside them, so "[ Logins ]" matches "Logins" in any
        // case.
        return isAnyHeader(line) && line.trimmed().mid(1).chopped(1).trimmed().compare(
                                        section.trimmed(), Qt::CaseInsensitive) == 0;
    }
    // Index of the first line that holds the key in a section of that name, or -1. A section that
    // appears twice is searched in both places, since each header switches inSection anew.
    int find(const QString& section, const QString& key) const {
        bool inSection = false;
        for (int i = 0; i < m_lines.size(); ++i) {
            const QString& line = m_lines.at(i);
            if (isAnyHeader(line)) {
                inSection = isHeader(line, section);
                continue;
            }
            // Above 0 leaves out lines without "=" (-1) and lines without a key before it (0).
            const int eq = line.indexOf(QLatin1Char('='));
            if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    QStringList m_lines;
};

// `group`: the group that reads the file too (the machine's), or none.
bool saveIni(const QString& path, const SecretIni& ini, QString* error, const QString& group = {}) {
    // The writers below need the folder to exist; mkpath also succeeds when it already does.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        setError(error, QStringLiteral("Cannot create the folder of %1.").arg(path));
        return false;
    }
    return group.isEmpty() ? writeSecretFile(path, ini.text(), error)
                           : writeGroupSecretFile(path, ini.text(), group, error);
}

// Guards what SecretIni can store and give back: value() trims, so a password with outer blanks
// would come back different, and a line break would split the entry in two.
bool validPassword(const QString& password, QString* error) {
    // The file holds one value per line, read trimmed.
    if (password.isEmpty() || password != password.trimmed() || password.contains(QLatin1Char('\n')) ||
        password.contains(QLatin1Char('\r'))) {
        setError(error, QStringLiteral("A password may not be empty, nor begin or end with a blank."));
        return false;
    }
    return true;
}

// Accepts the administrator and the suite's logins in any case. Callers use it as a gate before a
// login name serves as a key.
bool isLogin(const QString& login) {
    return login.compare(kAdministratorLogin, Qt::CaseInsensitive) == 0 ||
           suiteLogins().contains(login.toUpper());
}

} // namespace

// Upper case is the stored spelling. Membership tests convert to upper case first, so an entry
// added in lower case would never match.
QStringList suiteLogins() {
    return {QStringLiteral("QDALVAPP"), QStringLiteral("QELMS"), QStringLiteral("VESAPP"),
            QStringLiteral("CTSPCTSP")};
}

QString roleName(const QString& login) {
    return login.toLower();
}

// A missing file loads as empty and so ends in the error about missing settings. Only the user
// name is required: an empty password is returned as it is.
bool readLocalAdministrator(const QString& file, Login* admin, QString* error) {
    SecretIni ini;
    if (!ini.load(file, error)) return false;
    admin->user = ini.value(kLocalSection, QStringLiteral("AdminUser"));
    admin->password = ini.value(kLocalSection, QStringLiteral("AdminPassword"));
    if (admin->user.isEmpty()) {
        setError(error, QStringLiteral("The local server's settings %1 are missing.").arg(file));
        return false;
    }
    return true;
}

// Writes the same section and keys that readLocalAdministrator reads, so the two must change
// together.
QByteArray localSettingsText(const Login& admin) {
    return QStringLiteral("[Local]\nAdminUser=%1\nAdminPassword=%2\n")
        .arg(admin.user, admin.password)
        .toUtf8();
}

QString Credentials::defaultServersFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/corvane/logins.ini");
}

QString Credentials::defaultMachineFile() {
    return QFileInfo(ServerCatalogue::defaultFile()).absolutePath() + QStringLiteral("/logins.ini");
}

Credentials::Credentials()
    : Credentials(Files{}) {}

Credentials::Credentials(Files files)
    : m_files(std::move(files)) {}

bool Credentials::catalogueHolds(const QString& serverName) const {
    for (const QString& name : ServerCatalogue(m_files.catalogue).names())
        if (name.compare(serverName.trimmed(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The catalogue wins: a name that would otherwise mean this machine counts as remote once it has
// an entry there.
bool Credentials::isLocal(const QString& serverName) const {
    return ServerCatalogue::isLocalName(serverName) && !catalogueHolds(serverName);
}

// Returns the role name and password to connect with, or nothing. An empty refusal then means that
// no password is held, a filled one that a file could not be used.
std::optional<Login> Credentials::login(const QString& serverName, const QString& login,
                                        QString* refusal) const {
    // Clears a text left from an earlier call, so that a filled refusal belongs to this lookup.
    setError(refusal, {});
    if (!isLogin(login)) return std::nullopt;
    const bool administrator = login.compare(kAdministratorLogin, Qt::CaseInsensitive) == 0;
    if (isLocal(serverName)) {
        // The local administrator comes from the Local section under its own user name, not from
        // Logins like the suite's logins.
        if (administrator) {
            Login admin;
            QString why;
            if (!readLocalAdministrator(m_files.local, &admin, &why)) {
                // A file that is merely missing is no refusal.
                if (QFileInfo::exists(m_files.local)) setError(refusal, why);
                return std::nullopt;
            }
            return admin;
        }
        SecretIni ini;
        if (!ini.load(m_files.local, refusal)) return std::nullopt;
        const QString password = ini.value(kLoginsSection, login);
        if (password.isEmpty()) return std::nullopt;
        return Login{roleName(login), password};
    }
    if (!catalogueHolds(serverName)) return std::nullopt;
    // Trimmed as in catalogueHolds, so a name accepted with outer blanks still finds its section.
    const QString section = serverName.trimmed();
    // The user's own file first, then the machine's.
    for (const Scope scope : {Scope::User, Scope::Machine}) {
        SecretIni ini;
        // A user file that is refused ends the search; falling through to the machine's file could
        // return another password without telling the caller why. A missing user file loads as
        // empty and the search goes on.
        if (!ini.load(file(scope), refusal, scope == Scope::Machine ? m_files.group : QString()))
            return std::nullopt;
        const QString password = ini.value(section, login);
        if (password.isEmpty()) continue;
        // An optional second key names a server role that differs from the login: QELMS.Role=abc
        // connects as abc, while without it QELMS connects as qelms.
        QString role = ini.value(section, login + QStringLiteral(".Role"));
        if (role.isEmpty()) role = roleName(login);
        return Login{role, password};
    }
    return std::nullopt;
}

// Follows the same file order as login(), so the scope returned is the file whose password login()
// would use. The local server has no scope and yields nothing.
std::optional<Credentials::Scope> Credentials::heldIn(const QString& serverName, const QString& login) const {
    if (!isLogin(login) || isLocal(serverName) || !catalogueHolds(serverName)) return std::nullopt;
    for (const Scope scope : {Scope::User, Scope::Machine}) {
        SecretIni ini;
        if (!ini.load(file(scope), nullptr, scope == Scope::Machine ? m_files.group : QString()))
            return std::nullopt;
        if (!ini.value(serverName.trimmed(), login).isEmpty()) return scope;
    }
    return std::nullopt;
}

QString Credentials::password(const QString& serverName, const QString& login, QString* refusal) const {
    const auto found = this->login(serverName, login, refusal);
    return found ? found->password : QString();
}

// Checks the login, server, password and scope before it loads the file, and writes only when all
// of them pass.
bool Credentials::enter(const QString& serverName, const QString& login, const QString& password,
                        const QString& role, QString* error, Scope scope) const {
    if (!isLogin(login)) {
        setError(
            error,
            QStringLiteral("%1 is not a login of the suite (%2).")
                .arg(login, (QStringList{kAdministratorLogin} + suiteLogins()).join(QStringLiteral(", "))));
        return false;
    }
    if (!catalogueHolds(serverName)) {
        setError(error, isLocal(serverName)
                            ? QStringLiteral("The local server's passwords are made by the suite itself.")
                            : QStringLiteral("%1 is not named in the server catalogue %2.")
                                  .arg(serverName, m_files.catalogue));
        return false;
    }
    if (!validPassword(password, error)) return false;
    const bool shared = scope == Scope::Machine;
    // Every user of the machine reads its file.
    if (shared && login.compare(kAdministratorLogin, Qt::CaseInsensitive) == 0) {
        setError(error, QStringLiteral("The administrator's password is kept in the administrator's own file "
                                       "only, never in the machine's."));
        return false;
    }
    SecretIni ini;
    // Loads the current content first, because saveIni writes the whole file and the other
    // servers' entries must survive.
    if (!ini.load(file(scope), error, shared ? m_files.group : QString())) return false;
    const QString section = serverName.trimmed();
    ini.set(section, login.toUpper(), password);
    // A blank role writes no line; where the file holds none for the login, login() uses the
    // lower-case login name.
    if (!role.trimmed().isEmpty())
        ini.set(section, login.toUpper() + QStringLiteral(".Role"), role.trimmed());
    return saveIni(file(scope), ini, error, shared ? m_files.group : QString());
}

// Completes one file for a catalogued server: passwords already there are kept and missing ones
// generated, so a second call changes nothing. It looks at the given scope's file alone, even when
// the other file holds a password for the same login.
bool Credentials::ensureServerPasswords(const QString& serverName, Scope scope,
                                        QMap<QString, QString>* passwords, QStringList* generated,
                                        QString* error) const {
    if (!catalogueHolds(serverName)) {
        setError(
            error,
            QStringLiteral("%1 is not named in the server catalogue %2.").arg(serverName, m_files.catalogue));
        return false;
    }
    const bool shared = scope == Scope::Machine;
    SecretIni ini;
    if (!ini.load(file(scope), error, shared ? m_files.group : QString())) return false;
    const QString section = serverName.trimmed();
    QMap<QString, QString> values;
    QStringList added;
    for (const QString& login : suiteLogins()) {
        QString password = ini.value(section, login);
        if (password.isEmpty()) {
            password = generatePassword(16);
            ini.set(section, login, password);
            added << login;
        }
        values.insert(login, password);
    }
    // Written only when something was generated. The results are handed out after the save, so a
    // caller never receives a new password that failed to reach the file.
    if (!added.isEmpty() && !saveIni(file(scope), ini, error, shared ? m_files.group : QString()))
        return false;
    if (passwords) *passwords = values;
    if (generated) *generated = added;
    return true;
}

// Stages and places in one go. A caller that must do something between the two steps uses them
// separately.
bool Credentials::setLocalPassword(const QString& login, const QString& password, QString* error) const {
    QString staged;
    return stageLocalPasswords({{login, password}}, &staged, error) && placeStaged(staged, error);
}

// Writes the current local settings plus the given passwords to a second file and leaves the live
// one alone until placeStaged. One bad login or password fails the whole set before anything is
// written.
bool Credentials::stageLocalPasswords(const QMap<QString, QString>& passwords, QString* staged,
                                      QString* error) const {
    SecretIni ini;
    if (!ini.load(m_files.local, error)) return false;
    for (auto it = passwords.begin(); it != passwords.end(); ++it) {
        // The administrator is not among these logins, so its password cannot be changed this way.
        if (!suiteLogins().contains(it.key().toUpper())) {
            setError(error, QStringLiteral("%1 is not a login of the suite.").arg(it.key()));
            return false;
        }
        if (!validPassword(it.value(), error)) return false;
        ini.set(kLoginsSection, it.key().toUpper(), it.value());
    }
    *staged = m_files.local + QStringLiteral(".new");
    return saveIni(*staged, ini, error);
}

// The staged file lies in the same folder, so the rename replaces the settings in one step and a
// reader opens either the old file or the new one. On failure the staged copy is removed, since it
// holds passwords, and the old settings stay in force.
bool Credentials::placeStaged(const QString& staged, QString* error) const {
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(m_files.local).constData()) == 0)
        return true;
    setError(error, QStringLiteral("Cannot put %1 in place: %2").arg(m_files.local, qt_error_string(errno)));
    QFile::remove(staged);
    return false;
}

// The local counterpart of ensureServerPasswords, working on the Logins section. Since the whole
// file is loaded and saved, the administrator's entries under Local are carried over.
bool Credentials::ensureLocalPasswords(QMap<QString, QString>* passwords, QStringList* generated,
                                       QString* error) const {
    SecretIni ini;
    if (!ini.load(m_files.local, error)) return false;
    QMap<QString, QString> values;
    QStringList added;
    for (const QString& login : suiteLogins()) {
        QString password = ini.value(kLoginsSection, login);
        if (password.isEmpty()) {
            password = generatePassword(10);
            ini.set(kLoginsSection, login, password);
            added << login;
        }
        values.insert(login, password);
    }
    // As with the servers, a failed save returns before either result is filled in.
    if (!added.isEmpty() && !saveIni(m_files.local, ini, error)) return false;
    if (passwords) *passwords = values;
    if (generated) *generated = added;
    return true;
}

} // namespace server
