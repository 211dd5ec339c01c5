#include "corvane/security.h"

#include "corvane/companion.h"
#include "corvane/librarysettings.h"
#include "corvane/libstate.h"
#include "corvane/loginhistory.h"
#include "corvane/logins.h"
#include "corvane/passworddialog.h"
#include "corvane/passwords.h"
#include "corvane/routinesatopen.h"
#include "corvane/serverchoice.h"
#include "corvane/serverpicker.h"
#include "corvane/servers.h"
#include "corvane/waitbox.h"
#include "platform/ado/ado.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/keys.h"
#include "platform/forms/mdi.h"
#include "platform/forms/startfocus.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/server/credentials.h"
#include "platform/server/servercatalogue.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>

#include <optional>

namespace corvane {

namespace {

using detail::libraryState;

const QString kConnectionErrorTitle = QStringLiteral("Corvane Connection Error");

bool isSuiteCode(const QString& code) {
    static const QStringList codes{QStringLiteral("DALVO"), QStringLiteral("FENNIC"),
                                   QStringLiteral("TOVAN"), QStringLiteral("RUSKO"),
                                   QStringLiteral("LURRA"), QStringLiteral("CORVANEKEYSTEAD")};
    return codes.contains(code);
}

// "Login failed for user." with which login on which server; when no password is kept, what
// gives it one.
QString noPasswordText(const QString& login, const QString& server) {
    if (server::Credentials().isLocal(server))
        return QStringLiteral(
                   "No password is kept for the login %1 on this computer's server: the suite makes "
                   "them when it starts it (corvane-server start).")
            .arg(login.toUpper());
    return QStringLiteral(
               "No password is kept for the login %1 on the server %2. Its administrator keeps one "
               "for every user of this computer with:\n"
               "corvane-server set-password --machine '%2' %1")
        .arg(login.toUpper(), server);
}

// A network server refused the password kept here: the technician's way out, and which file
// is in use. The server machine's file is the one every clerk's machine copies; `prepare` run
// again gives the server its passwords.
QString refusedPasswordText(const QString& login, const QString& server, const QString& database) {
    const server::Credentials credentials;
    QString text =
        QStringLiteral(
            " The password kept for it on this computer is not the server's. Ask the technician to "
            "run, on the machine that prepared the server:\n"
            "corvane-server prepare --machine '%1' %2\n"
            "which gives the server the passwords its %3 keeps, and to copy that file to this "
            "computer again.")
            .arg(server, database.isEmpty() ? QStringLiteral("incident") : database,
                 credentials.files().machine);
    if (credentials.heldIn(server, login) == server::Credentials::Scope::User)
        text += QStringLiteral("\n\nThe password in use is the one in your own file %1, which wins over "
                               "the machine's: correct it with corvane-server set-password '%2' %3, or "
                               "delete its line there.")
                    .arg(credentials.files().servers, server, login.toUpper());
    // The server box reads an empty list anew when it is opened.
    text += QStringLiteral("\n\nOnce that is done, open the database list again: it asks the server anew.");
    return text;
}

QString loginFailedText(const QString& login, const QString& server, const QString& database,
                        bool passwordKept) {
    if (!passwordKept) return QStringLiteral("Login failed for user.\n\n") + noPasswordText(login, server);
    QString text = QStringLiteral("Login failed for user.\n\nThe server %1 refused the login %2.")
                       .arg(server, login.toUpper());
    if (!login.isEmpty() && !server::Credentials().isLocal(server))
        text += refusedPasswordText(login, server, database);
    return text;
}

QString closedText(const QString& server, const QString& database) {
    return QStringLiteral("The server is closed.\n") + serverLine(server, database) + QLatin1Char('\n') +
           startServerHint(server) + QStringLiteral(", then choose it again.");
}

QString notFoundText(const QString& server, const QString& database) {
    const QString tried = serverLine(server, database);
    return QStringLiteral("Server or database does not exist or access denied.\n") + tried +
           (tried.contains(QLatin1String("[Servers]"))
                ? QString()
                : QStringLiteral("\nChoose a database the server lists, or ask the technician whether "
                                 "the login may use it."));
}

// Why an open failed, in the words the users know. A server that is known by its name
// but does not answer is closed; a catalogue line that cannot be read is named.
QString failureText(const ado::Errors& errors, const QString& server, const QString& database,
                    const QString& login) {
    switch (errors.NativeError()) {
    case ado::native::ServerNotFound: {
        QString badLine;
        if (server::ServerCatalogue().resolve(server, &badLine)) return closedText(server, database);
        if (!badLine.isEmpty()) return badLine;
        return notFoundText(server, database);
    }
    case ado::native::CannotOpenDatabase:
        return notFoundText(server, database);
    case ado::native::LoginFailed:
        return loginFailedText(login, server, database, true);
    default:
        break;
    }
    const QString state = errors.SQLState();
    // Shutting down, starting up, or out of connection slots.
    if (state.startsWith(QLatin1String("57P")) || state == QLatin1String("53300"))
        return closedText(server, database);
    return QStringLiteral("Error: ") + QString::number(errors.Number()) + QStringLiteral(": ") +
           errors.Description();
}

struct Attempt {
    ado::ConnectionPtr connection;
    QString failure; // in the users' words
    long number = 0; // the error as it came
    QString description;
};

// `loginName`: the login the program connects under, named when it fails.
Attempt tryOpen(const std::optional<SqlLogin>& login, const QString& server, const QString& database,
                const QString& refusal = {}, const QString& loginName = {}) {
    if (!login) {
        // A password file that may not be used says so, rather than a failed log-in.
        if (!refusal.isEmpty()) return {nullptr, refusal, ado::err::LoginFailed, refusal};
        // No password is kept for this server: say so only of a server that exists.
        QString badLine;
        if (!server::ServerCatalogue().resolve(server, &badLine)) {
            if (!badLine.isEmpty()) return {nullptr, badLine, ado::err::ProviderFailed, badLine};
            return {nullptr, notFoundText(server, database), ado::err::ProviderFailed,
                    QStringLiteral("No server is known by the name ") + server};
        }
        return {nullptr, loginFailedText(loginName, server, database, false), ado::err::LoginFailed,
                QStringLiteral("Login failed for user.")};
    }
    forms::Hourglass hourglass;
    auto conn = ado::Connection::create();
    conn->SetConnectionTimeout(15);
    const QString text = connectionText(*login, server, database);
    if (conn->Open(text)) return {conn, {}, 0, {}};
    // The local instance is not running (after a reboot, say): start it, then try once more.
    if (conn->Errors().NativeError() == ado::native::ServerNotFound) {
        QString why;
        if (startLocalServer(server, &why)) {
            if (conn->Open(text)) return {conn, {}, 0, {}};
        } else if (!why.isEmpty()) {
            return {nullptr,
                    QStringLiteral("The server is closed.\n") + serverLine(server, database) +
                        QLatin1Char('\n') + why,
                    ado::err::ProviderFailed, why};
        }
    }
    const auto& e = conn->Errors();
    return {nullptr, failureText(e, server, database, login->user), e.Number(), e.Description()};
}

struct Choice {
    QString server;
    QString database;
};

// The picker, over the servers found while the wait box shows.
std::optional<Choice> pick(const QString& app, const QString& iniPath, const QString& server,
                           const QString& database, const QString& userId, const QString& password) {
    showWaitBox(QStringLiteral("Looking for database servers, please wait..."));
    forms::doEvents();
    const QStringList servers = offeredServers(iniPath);
    hideWaitBox();
    // How each server's last list failed: the hint beside an empty list tells it without
    // connecting to the server again.
    QHash<QString, long> listFailures;
    ServerPicker picker(
        app, servers,
        [&](const QString& s) {
            const auto login = loginFor(app, s, userId, password);
            long failure = 0;
            const QStringList names = login ? suiteDatabases(s, *login, &failure) : QStringList();
            listFailures.insert(s.toLower(), failure);
            return names;
        },
        QApplication::activeWindow());
    picker.setEmptyListHint([&](const QString& s) {
        QString refusal;
        if (const auto login = loginFor(app, s, userId, password, &refusal)) {
            // A kept password the server refuses lists nothing: the reason and the way on show
            // beside the empty list, not only once OK is pressed.
            const long failure = listFailures.value(s.toLower());
            if (failure == ado::err::LoginFailed)
                return loginFailedText(login->user, s, picker.database(), true);
            // A server that did not answer: its list is read again when opened.
            if (failure != 0)
                return QStringLiteral("The databases of the server %1 could not be read. Once it answers, "
                                      "open the list again.")
                    .arg(s);
            return QString();
        }
        if (!refusal.isEmpty()) return refusal;
        QString badLine;
        if (!server::ServerCatalogue().resolve(s, &badLine)) return badLine;
        return noPasswordText(loginNameFor(app, userId, password), s);
    });
    QString presetServer = server;
    QString presetDatabase = database;
    // The user's choice in any program of the suite, before this program's own history.
    if (presetServer.isEmpty()) {
        const ServerChoice chosen = chosenServer();
        presetServer = chosen.server;
        if (presetDatabase.isEmpty()) presetDatabase = chosen.database;
    }
    if (presetServer.isEmpty() && !iniPath.isEmpty()) {
        const auto recent = recentLogins(iniPath);
        if (!recent.isEmpty()) {
            presetServer = recent.first().server;
            if (presetDatabase.isEmpty()) presetDatabase = recent.first().catalog;
        }
    }
    // A first start offers the local instance, the first server of the list.
    if (presetServer.isEmpty() && !servers.isEmpty()) presetServer = servers.first();
    if (!presetServer.isEmpty()) picker.preset(presetServer, presetDatabase);
    // At a first start it opens by itself, maybe while the user types in another program.
    if (forms::execOpenedByItself(&picker) != QDialog::Accepted) return std::nullopt;
    return Choice{picker.server(), picker.database()};
}

// The library's connection opens again as it was opened, starting the local server first
// when that is the one named and it is down.
void keepOpen(const ado::ConnectionPtr& connection, const QString& server) {
    connection->SetServerStarter([server](QString* why) {
        forms::Hourglass hourglass;
        const bool started = startLocalServer(server, why);
        if (!started && !why->isEmpty())
            forms::debugLog(QStringLiteral("the local server could not be started: ") + *why);
        return started;
    });
}

void noConnectionBox(const QString& server, const QString& database) {
    forms::msgBox(QStringLiteral("Cannot connect to ...\nServer: ") + server +
                      QStringLiteral("\nDatabase: ") + database,
                  forms::Buttons::OK, forms::Icon::Critical, QStringLiteral("No Connection"));
}

// The Dalvo password commands' box when they could not do their work: that nothing was changed,
// then why and the way on in the words of the log-ins (no error number, no driver text).
QString notChangedText(const QString& why) {
    return QStringLiteral("The Dalvo password was not changed.\n") + why;
}

// An open that failed, in words; the log-ins' last resort carries the error number.
QString openFailureWords(const Attempt& a, const QString& server) {
    if (!a.failure.startsWith(QLatin1String("Error: "))) return a.failure;
    return QStringLiteral("The server %1 refused the connection.\n%2\nAsk the technician why.")
        .arg(server, serverLine(server));
}

// A suite database of the server where the shared login may set the time-recording
// login's password, with the shared login connected to it; the current database first.
// Not found: `failure` says why.
struct PasswordSite {
    QString database;
    ado::ConnectionPtr shared;
    QString failure;
};

PasswordSite passwordSite(const QString& server) {
    PasswordSite site;
    QString refusal;
    const auto login = loginFor(QStringLiteral("Lurra"), server, {}, {}, &refusal);
    if (!login) {
        site.failure = openFailureWords(tryOpen(login, server, {}, refusal, kSharedLogin), server);
        return site;
    }
    QStringList candidates;
    const auto& state = libraryState();
    if (!state.database.isEmpty() && state.server.compare(server, Qt::CaseInsensitive) == 0)
        candidates << state.database;
    long listFailure = 0;
    for (const QString& db : suiteDatabases(server, *login, &listFailure))
        if (!candidates.contains(db)) candidates << db;
    if (candidates.isEmpty()) {
        if (listFailure == 0) {
            site.failure = QStringLiteral("The server %1 holds no incident database, where the password is "
                                          "set. Attach or create one first.")
                               .arg(server);
            return site;
        }
        // Unlisted: the open of the server's own database tells why in words.
        const Attempt a = tryOpen(login, server, QStringLiteral("postgres"), {}, kSharedLogin);
        if (a.connection) a.connection->Close();
        site.failure =
            a.connection ? QStringLiteral("The server %1 did not list its databases. Try again.").arg(server)
                         : openFailureWords(a, server);
        return site;
    }
    for (const QString& db : candidates) {
        const Attempt a = tryOpen(login, server, db, {}, kSharedLogin);
        if (!a.connection) {
            site.failure = openFailureWords(a, server);
            continue;
        }
        auto rs = a.connection->Execute(
            QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = 'set_dalvo_password'"));
        if (rs && rs->State() == ado::ObjectState::Open && !rs->Eof()) {
            site.database = db;
            site.shared = a.connection;
            return site;
        }
        a.connection->Close();
    }
    if (site.failure.isEmpty())
        site.failure = QStringLiteral("No incident database of the server %1 is of this build, which sets "
                                      "the password. Ask the technician to bring them up to date.")
                           .arg(server);
    return site;
}

enum class LoginCheck { Works, Refused, Unanswered };

// Whether the server takes the password for the login; a server that did not answer is no
// refusal. `why`: the failure in words.
LoginCheck checkLogin(const QString& server, const QString& database, const QString& user,
                      const QString& password, QString* why = nullptr) {
    if (database.isEmpty() || password.isEmpty()) return LoginCheck::Refused;
    const Attempt a = tryOpen(SqlLogin{user, password}, server, database);
    if (a.connection) {
        a.connection->Close();
        return LoginCheck::Works;
    }
    if (a.number == ado::err::LoginFailed) return LoginCheck::Refused;
    if (why) *why = openFailureWords(a, server);
    return LoginCheck::Unanswered;
}

// Sets the time-recording login's password through the shared login; the server gets
// only the password's verifier. `why`: the failure in words.
bool setDalvoPassword(const ado::ConnectionPtr& shared, const QString& server, const QString& password,
                      QString* why) {
    const QString verifier = scramVerifier(password);
    if (verifier.isEmpty()) {
        *why = QStringLiteral("The password holds characters a login password cannot.");
        return false;
    }
    shared->Errors().Clear();
    if (shared->Execute(QStringLiteral("SELECT set_dalvo_password(?)"), QVariantList{verifier})) return true;
    // A lost link or a refusal of the server in the data layer's words, as every box tells them.
    *why = ado::serverFailureWords(shared->Errors());
    if (why->isEmpty())
        *why = QStringLiteral("The server %1 refused the change: the login QELMS may not set the password of "
                              "QDALVAPP there.\nAsk the technician to give it that right.")
                   .arg(server);
    return false;
}

LastOpen& lastOpenState() {
    static LastOpen last;
    return last;
}

} // namespace

LastOpen Security::lastOpen() const {
    return lastOpenState();
}

QString Security::dbConnStrMSDE(const QString& sApp, const QString& sIniPath, QString& sServer,
                                QString& sDBName, bool bOpen, const QString& sUserID, const QString& sPwd,
                                const QString& sVer) {
    auto& state = libraryState();
    LastOpen& last = lastOpenState();
    last = {};
    state.version = sVer;
    const QString code = sApp.toUpper();
    if (!isSuiteCode(code)) return {};
    // The administration tool connects only with the login it gives.
    if (code == QLatin1String("CORVANEKEYSTEAD") && (sUserID.isEmpty() || sPwd.isEmpty())) return {};

    QString server = sServer.trimmed();
    QString database = sDBName.trimmed();
    bool showPicker = bOpen || server.isEmpty() || database.isEmpty();
    bool fellBack = false;
    bool picked = false;
    for (;;) {
        if (showPicker) {
            const auto choice = pick(sApp, sIniPath, server, database, sUserID, sPwd);
            if (!choice) {
                // Giving up with the open flag set keeps the names passed in, when there are both.
                if (!bOpen || sServer.trimmed().isEmpty() || sDBName.trimmed().isEmpty()) return {};
                server = sServer.trimmed();
                database = sDBName.trimmed();
                fellBack = true;
            } else {
                server = choice->server;
                database = choice->database;
                picked = true;
            }
        }
        QString refusal;
        const auto login = loginFor(sApp, server, sUserID, sPwd, &refusal);
        const Attempt attempt = tryOpen(login, server, database, refusal, loginNameFor(sApp, sUserID, sPwd));
        if (attempt.connection && !bringRoutinesAtOpen(attempt.connection, server, database)) {
            attempt.connection->Close();
            last = {OpenFailure::NewerDatabase, server, database};
            if (fellBack) return {};
            // As after a failed open: the picker comes back to choose another database.
            showPicker = true;
            continue;
        }
        if (attempt.connection) {
            last = {};
            state.connection = attempt.connection;
            keepOpen(state.connection, server);
            state.server = server;
            state.database = database;
            state.user = login->user;
            state.password = login->password;
            // The connection stands without the history; only the next picker misses it.
            if (!sIniPath.isEmpty() && !recordLogin(sIniPath, server, database, QDateTime::currentDateTime()))
                forms::debugLog(QStringLiteral("the log-in history could not be written to ") + sIniPath);
            // The user's choice holds for every program of the suite; the merge wizard's does not,
            // as it reads other incidents' databases than the one the user works in.
            if (picked && code != QLatin1String("LURRA") && !chooseServer({server, database}))
                forms::debugLog(QStringLiteral("the server chosen could not be written to ") +
                                LibrarySettings::defaultFile());
            sServer = server;
            sDBName = database;
            startCompanion();
            return connectionText(*login, server, database);
        }
        last = {OpenFailure::Connection, server, database};
        if (fellBack) {
            noConnectionBox(server, database);
            return {};
        }
        forms::msgBox(attempt.failure, forms::Buttons::OK, forms::Icon::Exclamation, kConnectionErrorTitle);
        // The picker comes back on the server that failed, to mend the choice rather than redo it.
        showPicker = true;
    }
}

QString Security::dbConnStr(const QString& sPath) {
    auto conn = ado::Connection::create();
    const QString text =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + connectionValue(sPath);
    if (sPath.trimmed().isEmpty() || !conn->Open(text)) return {};
    auto& state = libraryState();
    state.connection = conn;
    state.server.clear();
    state.database = sPath;
    state.user.clear();
    state.password.clear();
    return text;
}

ado::ConnectionPtr Security::dbConn() const {
    return libraryState().connection;
}

bool Security::Reopen() {
    const ado::ConnectionPtr connection = libraryState().connection;
    if (!connection) return false;
    if (!connection->LinkLost()) return connection->State() == ado::ObjectState::Open;
    forms::debugLog(QStringLiteral("the link to the server was lost: opening the connection again"));
    forms::Hourglass hourglass;
    if (!connection->Reopen()) {
        forms::debugLog(QStringLiteral("the connection could not be opened again: ") +
                        connection->Errors().Description());
        return false;
    }
    forms::debugLog(QStringLiteral("the connection is open again"));
    return true;
}

void Security::CloseDBConn() {
    auto& state = libraryState();
    if (state.connection) state.connection->Close();
    state.connection.reset();
}

QString Security::CurPwd() const {
    return libraryState().password;
}

QString Security::CurUserID() const {
    return libraryState().user;
}

void Security::ChangePassword(const QString& server) {
    PasswordSite site;
    QString defaultPassword;
    bool stillDefault = false;
    {
        forms::Hourglass hourglass;
        site = passwordSite(server);
        if (site.shared) {
            defaultPassword = libraryPassword(server, kDalvoLogin);
            stillDefault =
                checkLogin(server, site.database, kDalvoLogin, defaultPassword) == LoginCheck::Works;
        }
    }
    // Unread, the dialog could only guess whether the old password is asked for.
    if (!site.shared) {
        forms::msgBox(notChangedText(site.failure));
        return;
    }
    const auto mode = stillDefault ? PasswordDialog::Mode::Set : PasswordDialog::Mode::Change;
    PasswordDialog dialog(
        mode,
        [&](const QString& typedOld, const QString& typedNew) -> QString {
            forms::Hourglass hourglass;
            // The link lost at an earlier OK: looked for again, so that the typing is stored once
            // the server is back.
            if (!site.shared) {
                site = passwordSite(server);
                if (!site.shared) return notChangedText(site.failure);
            }
            if (!stillDefault) {
                QString why;
                switch (checkLogin(server, site.database, kDalvoLogin, sqlFormOfPassword(typedOld), &why)) {
                case LoginCheck::Works:
                    break;
                case LoginCheck::Refused:
                    return QStringLiteral("The old password is incorrect.  The password was not changed.");
                case LoginCheck::Unanswered:
                    return notChangedText(why);
                }
            }
            QString why;
            if (!setDalvoPassword(site.shared, server, sqlFormOfPassword(typedNew), &why)) {
                if (site.shared->LinkLost() || site.shared->State() != ado::ObjectState::Open) {
                    site.shared->Close();
                    site.shared.reset();
                }
                return notChangedText(why);
            }
            return {};
        },
        QApplication::activeWindow());
    dialog.exec();
    if (site.shared) site.shared->Close();
}

void Security::SetPasswordToDefault(const QString& server) {
    QString why;
    bool ok = false;
    {
        forms::Hourglass hourglass;
        const PasswordSite site = passwordSite(server);
        const QString defaultPassword = libraryPassword(server, kDalvoLogin);
        if (!site.shared)
            why = site.failure;
        else if (defaultPassword.isEmpty())
            why = noPasswordText(kDalvoLogin, server);
        else
            ok = setDalvoPassword(site.shared, server, defaultPassword, &why);
        if (site.shared) site.shared->Close();
    }
    if (!ok) forms::msgBox(notChangedText(why));
}

void Security::SetIniPath(const QString& folder) {
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    libraryState().settingsFile = path + QStringLiteral("corvanekeystead.ini");
}

QString Security::IniPath() const {
    return libraryState().settingsFile;
}

bool toolPasswordSet() {
    QString serial;
    profile::GetPrivateProfileString(QStringLiteral("Corvane"), QStringLiteral("Serial#"), QString(), &serial,
                                     255, profile::settingsFolder() + QStringLiteral("/corvanekeystead.ini"));
    return !serial.isEmpty() && serial.at(0) != QChar(0);
}

bool Security::Keystead(const QString& password) {
    forms::Hourglass hourglass;
    QString file = libraryState().settingsFile;
    if (file.isEmpty()) file = QStringLiteral("corvanekeystead.ini");
    // Only a salted hash is kept: the tool never reads it back, so nothing can recover it.
    const QString serial = hashPassword(password);
    const QString build = vb::DateText(QDateTime::currentDateTime());
    const QString section = QStringLiteral("Corvane");
    if (!profile::WritePrivateProfileString(section, QStringLiteral("Serial#"), serial, file) ||
        !profile::WritePrivateProfileString(section, QStringLiteral("Build"), build, file)) {
        const profile::Error e = profile::lastError();
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Err: ") + QString::number(e.code ? e.code : profile::WriteFault) +
                      QStringLiteral("Desc: ") + e.message);
        return false;
    }
    // The machine-wide copy is a courtesy: a store the user may not write is passed over.
    registry::HKEY key{};
    if (registry::RegCreateKeyEx(registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Corvane"),
                                 registry::KEY_WRITE, &key) == registry::ERROR_SUCCESS) {
        registry::RegSetValueEx(key, QStringLiteral("Serial#"), registry::REG_SZ,
                                registry::stringData(serial));
        registry::RegSetValueEx(key, QStringLiteral("Build"), registry::REG_SZ, registry::stringData(build));
        registry::RegCloseKey(key);
    }
    return true;
}

} // namespace corvane
