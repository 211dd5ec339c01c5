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
        forms::msgBox(QStringLiteral("The server is stopped."), forms::Buttons::OK, forms::Icon::None,
                      QStringLiteral("Login Failed"));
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

bool TestConnection(const QString& server, const QString& login, const QString& password,
                    server::Failure* failure) {
    server::AdminConnection c;
    return c.open(server, server::Login{login, password}, failure);
}

bool IsFirstStart() {
    return GetIniString(settingsFile(), QStringLiteral("Corvane"), QStringLiteral("Serial#")).isEmpty();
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
    const server::LocalServer local;
    server::AdminConnection admin;
    const QString vesapp = corvane::scramVerifier(sqlForm);
    const QString ctsp = corvane::scramVerifier(newTyped);
    auto alter = [&](const QString& role, const QString& verifier) {
        QString literal = verifier;
        literal.replace(QLatin1Char('\''), QLatin1String("''"));
        return admin.exec(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(role, literal), failure);
    };
    if (!admin.open(server, server::Login{local.adminUser(), local.adminPassword()}, failure)) return false;
    if (!admin.exec(QStringLiteral("BEGIN"), failure) || !alter(QStringLiteral("vesapp"), vesapp) ||
        !alter(QStringLiteral("ctspctsp"), ctsp) || !admin.exec(QStringLiteral("COMMIT"), failure)) {
        server::Failure ignored;
        admin.exec(QStringLiteral("ROLLBACK"), &ignored);
        return false;
    }
    admin.close();
    session().SessionPassword = sqlForm;
    QString why;
    const server::Credentials credentials;
    if (!credentials.setLocalPassword(QStringLiteral("VESAPP"), sqlForm, &why) ||
        !credentials.setLocalPassword(QStringLiteral("CTSPCTSP"), newTyped, &why)) {
        if (failure) *failure = {server::adminerr::FileFailed, why};
        return false;
    }
    corvane::Security security;
    security.SetIniPath(AddBackslash(profile::settingsFolder()));
    security.Keystead(newTyped);
    QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace keystead
