#include "keystead/console/toolpassword.h"

#include "corvane/passwords.h"
#include "corvane/security.h"
#include "corvane/servers.h"
#include "database/logins.h"
#include "keystead/console/session.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/profile/profile.h"
#include "platform/server/credentials.h"
#include "platform/server/secretfile.h"

#include <QDir>
#include <QFile>

namespace keystead {

namespace {

QString errorText(const QString& progress, const QString& description, qint32 number) {
    return QStringLiteral("Error ") + progress + QStringLiteral("\r\n") + description + QLatin1Char(' ') +
           QString::number(number);
}

} // namespace

bool EnsureServerLogins() {
    forms::Hourglass hourglass;
    QString progress = QStringLiteral("connecting to MSDE");
    server::LocalServer local;
    QString why;
    if (!local.isRunning() && !corvane::startLocalServer(server::LocalServer::instanceName(), &why)) {
        forms::setHourglass(false);
        forms::msgBox(ServerStoppedText(server::LocalServer::instanceName(), why), forms::Buttons::OK,
                      forms::Icon::None, QStringLiteral("Login Failed"));
        return false;
    }
    local = server::LocalServer();
    progress = QStringLiteral("creating new login");
    if (!suitedb::ensureLogins(local, &why)) {
        forms::setHourglass(false);
        forms::msgBox(errorText(progress, why, server::adminerr::Failed));
        return false;
    }
    return true;
}

QString ServerStoppedText(const QString& server, const QString& whyNotStarted) {
    const QString text = QStringLiteral("The server is stopped.\n") + corvane::serverLine(server);
    // A start by hand could not help then: why the start failed is what there is to say.
    if (!whyNotStarted.isEmpty()) return text + QLatin1Char('\n') + whyNotStarted;
    return text + QLatin1Char(' ') + corvane::startServerHint(server) +
           QStringLiteral(", then log in again.");
}

bool TestConnection(const QString& server, const QString& login, const QString& password,
                    server::Failure* failure) {
    server::AdminConnection c;
    return c.open(server, server::Login{login, password}, failure);
}

bool IsFirstStart() {
    return !corvane::toolPasswordSet();
}

NewPasswordCheck CheckNewPassword(const QString& typed, const QString& confirmation) {
    if (typed.isEmpty() || confirmation.isEmpty()) return NewPasswordCheck::Empty;
    if (typed.size() > 12 || confirmation.size() > 12) return NewPasswordCheck::TooLong;
    if (!IsAlphaNumeric(confirmation) || !IsAlphaNumeric(typed)) return NewPasswordCheck::BadCharacter;
    if (typed != confirmation) return NewPasswordCheck::Mismatch;
    return NewPasswordCheck::Fine;
}

bool ChangeToolPassword(const QString& server, const QString* oldTyped, const QString& newTyped,
                        server::Failure* failure, bool* oldRefused) {
    if (oldRefused) *oldRefused = false;
    const QString sqlForm = corvane::sqlFormOfPassword(newTyped);
    if (oldTyped) {
        server::Failure test;
        if (!TestConnection(server, QStringLiteral("VESAPP"), corvane::sqlFormOfPassword(*oldTyped), &test)) {
            if (oldRefused) *oldRefused = test.number == server::adminerr::LoginRefused;
            if (failure) *failure = test;
            return false;
        }
    }
    auto notChanged = [&](qint32 number, const QString& why) {
        if (failure) *failure = {number, QStringLiteral("The password was not changed: ") + why};
        return false;
    };
    // The other programs log in with what the credential file holds: its new text is written
    // first, so that a folder that takes no file stops the change before the server's move.
    const server::Credentials credentials;
    QString staged, why;
    // A new account has no settings folder yet; without it the hash is never kept and every
    // start would be a first start.
    QDir().mkpath(profile::settingsFolder());
    if (!credentials.stageLocalPasswords(
            {{QStringLiteral("VESAPP"), sqlForm}, {QStringLiteral("CTSPCTSP"), newTyped}}, &staged, &why))
        return notChanged(server::adminerr::FileFailed, why);
    const server::LocalServer local;
    server::AdminConnection admin;
    QList<QStringList> old;
    auto setVerifiers = [&](const QList<QStringList>& verifiers, server::Failure* f) {
        if (!admin.exec(QStringLiteral("BEGIN"), f)) return false;
        for (const QStringList& row : verifiers) {
            QString literal = row.value(1);
            literal.replace(QLatin1Char('\''), QLatin1String("''"));
            const QString password = row.value(1).isNull() ? QStringLiteral("NULL")
                                                           : QLatin1Char('\'') + literal + QLatin1Char('\'');
            if (!admin.exec(QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(row.value(0), password), f)) {
                server::Failure ignored;
                admin.exec(QStringLiteral("ROLLBACK"), &ignored);
                return false;
            }
        }
        return admin.exec(QStringLiteral("COMMIT"), f);
    };
    if (!admin.open(server, server::Login{local.adminUser(), local.adminPassword()}, failure) ||
        !admin.query(QStringLiteral("SELECT rolname, rolpassword FROM pg_authid "
                                    "WHERE rolname IN ('vesapp', 'ctspctsp') ORDER BY rolname"),
                     {}, &old, failure) ||
        !setVerifiers({{QStringLiteral("vesapp"), corvane::scramVerifier(sqlForm)},
                       {QStringLiteral("ctspctsp"), corvane::scramVerifier(newTyped)}},
                      failure)) {
        QFile::remove(staged);
        return false;
    }
    // Then the file and the settings file's hash; a failure there sets the server back.
    const QString file = settingsFile();
    const QString section = QStringLiteral("Corvane");
    const QString oldSerial = GetIniString(file, section, QStringLiteral("Serial#"));
    const QString oldBuild = GetIniString(file, section, QStringLiteral("Build"));
    QFile credentialFile(credentials.files().local);
    const QByteArray oldCredentials =
        credentialFile.open(QIODevice::ReadOnly) ? credentialFile.readAll() : QByteArray();
    credentialFile.close();
    const bool placed = credentials.placeStaged(staged, &why);
    corvane::Security security;
    security.SetIniPath(AddBackslash(profile::settingsFolder()));
    bool done = placed && security.Keystead(newTyped);
    if (placed && !done) why = QStringLiteral("the settings file %1 cannot be written.").arg(file);
    if (done && !QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner)) {
        done = false;
        why = QStringLiteral("the settings file %1 cannot be made the owner's only.").arg(file);
    }
    if (done) {
        session().SessionPassword = sqlForm;
        return true;
    }
    QString text = QStringLiteral("The password was not changed: ") + why;
    server::Failure back;
    if (!setVerifiers(old, &back))
        text +=
            QStringLiteral(" The server's passwords could not be set back (%1): the other programs may not "
                           "log in until the password is changed again.")
                .arg(back.text);
    if (placed) {
        QString undone;
        if (!server::writeSecretFile(credentials.files().local, oldCredentials, &undone))
            text += QStringLiteral(" The credential file could not be set back: ") + undone;
        profile::WritePrivateProfileString(section, QStringLiteral("Serial#"), oldSerial, file);
        profile::WritePrivateProfileString(section, QStringLiteral("Build"), oldBuild, file);
    }
    if (failure) *failure = {server::adminerr::FileFailed, text};
    return false;
}

} // namespace keystead
