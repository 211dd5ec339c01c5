#pragma once
// The passwords the suite holds for its server logins, by server. Every program and
// tool asks here, so that a password is only ever sent to the server it belongs to.
//
// The local instance: the passwords the suite generated for it, kept in the instance's
// settings file (LocalServer::defaultCredentialsFile(): [Local] its administrator,
// [Logins] the suite's logins). A server of the catalogue: the passwords its
// administrator entered with "corvane-server set-password" (or that "prepare" made), kept
// in logins.ini in the user's settings folder, or once for every user of the machine in
// logins.ini beside the catalogue, one section per server as the catalogue names it (the
// user's own file wins):
//   [FIRECAMP\CORVANE]
//   SA=...            the server's administrator
//   SA.Role=postgres  the server role a login maps to, when not its own name
//   QELMS=...
// A name the catalogue holds is that server, even when it also reads as the local
// instance. A user's file must be readable by its owner only, the machine's by its owner and
// its group (the "corvane" group of the users who run the suite): a file others may read
// gives no password, and the refusal says so.

#include "platform/server/localserver.h"
#include "platform/server/servercatalogue.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace server {

// The server's system administrator, as the programs spell the login.
inline const QString kAdministratorLogin = QStringLiteral("SA");

// The suite's own logins: QDALVAPP, QELMS, VESAPP, CTSPCTSP.
QStringList suiteLogins();

// The server role of a suite login: roles are created unquoted, so lower case.
QString roleName(const QString& login);

struct Login {
    QString user; // the server role
    QString password;
};

class Credentials {
public:
    static QString defaultServersFile();
    // logins.ini beside the catalogue.
    static QString defaultMachineFile();

    struct Files {
        QString local = LocalServer::defaultCredentialsFile();
        QString servers = Credentials::defaultServersFile();
        QString catalogue = ServerCatalogue::defaultFile();
        QString machine = Credentials::defaultMachineFile();
        // The users who read the machine's file: "corvane", or $CORVANE_SUITE_GROUP.
        QString group = qEnvironmentVariable("CORVANE_SUITE_GROUP", QStringLiteral("corvane"));
    };
    // Which file a server's password is kept in.
    enum class Scope { User, Machine };

    Credentials();
    explicit Credentials(Files files);
    const Files& files() const { return m_files; }

    // The name means the local instance: a local name the catalogue does not hold.
    bool isLocal(const QString& serverName) const;

    // A login on a server, with its password. Nothing when none is held; `refusal` then
    // says why when a password file could not be used (empty when simply none was entered).
    std::optional<Login> login(const QString& serverName, const QString& login,
                               QString* refusal = nullptr) const;
    // The file that holds the password in use for a login on a server of the catalogue.
    std::optional<Scope> heldIn(const QString& serverName, const QString& login) const;
    // The password alone; empty when none is held.
    QString password(const QString& serverName, const QString& login, QString* refusal = nullptr) const;

    // Keeps the password an administrator entered for a login on a server of the
    // catalogue; `role` is the server role it maps to (empty: the login's own name).
    bool enter(const QString& serverName, const QString& login, const QString& password, const QString& role,
               QString* error = nullptr, Scope scope = Scope::User) const;
    // The file a scope keeps its passwords in.
    QString file(Scope scope) const { return scope == Scope::Machine ? m_files.machine : m_files.servers; }

    // The suite logins' passwords for a server of the catalogue in one file, generating and
    // keeping the missing ones (a server being prepared).
    bool ensureServerPasswords(const QString& serverName, Scope scope, QMap<QString, QString>* passwords,
                               QStringList* generated, QString* error = nullptr) const;

    // Records a suite login's new password for the local instance, once the server took
    // it (the console's first start and password change). The administrator's is never set here.
    bool setLocalPassword(const QString& login, const QString& password, QString* error = nullptr) const;
    // The same for several logins in two steps: the new file is written beside the old one
    // (`staged`), and put in its place by placeStaged once the server took the passwords.
    bool stageLocalPasswords(const QMap<QString, QString>& passwords, QString* staged,
                             QString* error = nullptr) const;
    bool placeStaged(const QString& staged, QString* error = nullptr) const;

    // The local instance's suite logins: reads their passwords, generating and saving the
    // missing ones. `generated` receives the logins whose password is new.
    bool ensureLocalPasswords(QMap<QString, QString>* passwords, QStringList* generated,
                              QString* error = nullptr) const;

private:
    bool catalogueHolds(const QString& serverName) const;
    Files m_files;
};

// The local instance's administrator as its settings file records it; false with the
// reason when the file is missing, incomplete or open to others.
bool readLocalAdministrator(const QString& file, Login* admin, QString* error = nullptr);

// The text of the local instance's settings file for a newly made instance.
QByteArray localSettingsText(const Login& admin);

} // namespace server
