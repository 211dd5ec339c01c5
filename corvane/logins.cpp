#include "corvane/logins.h"

#include "platform/server/credentials.h"

namespace corvane {

namespace {

// A value of the connection text, quoted when it holds a character the text's own
// syntax uses, so that a name cannot add or change a setting.
QString textValue(const QString& v) {
    const bool plain = !v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('=')) &&
                       !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\'')) && v == v.trimmed();
    if (plain) return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

std::optional<SqlLogin> libraryLogin(const QString& server, const QString& login, QString* refusal) {
    const QString password = libraryPassword(server, login, refusal);
    if (password.isEmpty()) return std::nullopt;
    return SqlLogin{login, password};
}

} // namespace

QString libraryPassword(const QString& server, const QString& login, QString* refusal) {
    return server::Credentials().password(server, login, refusal);
}

QString connectionValue(const QString& v) {
    return textValue(v);
}

QString loginNameFor(const QString& appCode, const QString& userId, const QString& password) {
    const QString code = appCode.toUpper();
    const bool given = !userId.isEmpty() && !password.isEmpty();
    if (code == QLatin1String("DALVO")) return given ? userId : kDalvoLogin;
    if (code == QLatin1String("FENNIC") || code == QLatin1String("TOVAN") || code == QLatin1String("RUSKO") ||
        code == QLatin1String("LURRA"))
        return kSharedLogin;
    if (code == QLatin1String("CORVANEKEYSTEAD") && given) return userId;
    return {};
}

std::optional<SqlLogin> loginFor(const QString& appCode, const QString& server, const QString& userId,
                                 const QString& password, QString* refusal) {
    if (refusal) refusal->clear();
    const QString code = appCode.toUpper();
    // A login the program gives comes with its password; the library's own are kept.
    if (!userId.isEmpty() && !password.isEmpty() &&
        (code == QLatin1String("DALVO") || code == QLatin1String("CORVANEKEYSTEAD")))
        return SqlLogin{userId, password};
    const QString name = loginNameFor(appCode, userId, password);
    if (name.isEmpty()) return std::nullopt;
    return libraryLogin(server, name, refusal);
}

QString connectionText(const SqlLogin& login, const QString& server, const QString& database) {
    return QStringLiteral("provider=SQLOLEDB;Persist security info=False;user id=") + textValue(login.user) +
           QStringLiteral(";pwd=") + textValue(login.password) + QStringLiteral(";initial catalog=") +
           textValue(database) + QStringLiteral(";data source=") + textValue(server) +
           QStringLiteral(";connect timeout = 15");
}

} // namespace corvane
