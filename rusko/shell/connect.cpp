#include "rusko/shell/connect.h"

#include "corvane/servers.h"
#include "corvane/version.h"

#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/server/localserver.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "rusko/shell/columns.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/settings.h"
#include "rusko/shell/state.h"

#include <array>
#include <exception>

namespace rusko {

namespace {

const QString kApplicationCode = QStringLiteral("Rusko");
constexpr std::array<qint16, 3> kRequired = {5, 0, 6};

ConnectRefusal& refusal() {
    static ConnectRefusal last;
    return last;
}

QString readDatabaseVersion(const ado::ConnectionPtr& connection) {
    const std::optional<QString> version = corvane::ReadDatabaseVersion(connection);
    if (!version) throw vb::Error(0, QStringLiteral("The database version cannot be read."));
    return *version;
}

} // namespace

QString ErrorDescription(const std::exception& e) {
    if (const auto* error = dynamic_cast<const vb::Error*>(&e)) return error->description();
    return QString::fromUtf8(e.what());
}

bool IsPriorDbVersion(const QString& version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 2)
        throw vb::Error(vb::Error::TypeMismatch,
                        QStringLiteral("The database version \"%1\" cannot be read.").arg(version));
    std::array<qint16, 3> found = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        found[static_cast<size_t>(i)] = vb::CInt(parts[i]);
    return found < kRequired;
}

bool IsPriorDbVersion() {
    return IsPriorDbVersion(State().gDatabaseVersion);
}

QString PriorVersionMessage(const QString& version, const QString& tried) {
    return QStringLiteral("You are trying to connect to a prior year database (version ") + version +
           QStringLiteral(
               ").  This version of Rusko requires a 2005 database (version 5.01.00 or greater).") +
           QStringLiteral("\r\n\r\nOptions:\r\n") +
           QStringLiteral(
               "1)  If you're using a 2004 database (version 4.xx) you must upgrade it using the Lurra "
               "(Lurra) utility.  Select the Cancel button below.") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral(
               "2)  If you're trying to open a 2005 database, select the OK button below and let Corvane "
               "check for existing servers/databases.  Once this is done, the Server and Database "
               "Selection window will appear.  Select or type the server name with \\Corvane at the "
               "end (ex. ") +
           server::LocalServer::instanceName() +
           QStringLiteral("), then select or type the database name and select the OK button.") +
           (tried.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + tried);
}

ConnectRefusal LastConnectRefusal() {
    return refusal();
}

bool ConnectDatabase() {
    ProgramState& s = State();
    s.gSecurity = corvane::Security();
    refusal() = {};
    try {
        const QString text = s.gSecurity.dbConnStrMSDE(kApplicationCode, SettingsFilePath(), s.gServerName,
                                                       s.gDBName, false, {}, {}, {});
        if (text.isEmpty()) {
            const corvane::LastOpen last = s.gSecurity.lastOpen();
            if (last.failure != corvane::OpenFailure::None)
                refusal() = {last.failure == corvane::OpenFailure::NewerDatabase
                                 ? ConnectFailure::NewerDatabase
                                 : ConnectFailure::Connection,
                             last.server, last.database};
            s.gDbConnection.reset();
            CloseAllForms();
            return false;
        }
        s.gDbConnection = s.gSecurity.dbConn();
        // What follows refuses the database the library opened.
        refusal() = {ConnectFailure::Unreadable, s.gServerName, s.gDBName};
        // A new connection may sit where a closed one was: nothing read through that one holds.
        ForgetColumnOrder();
        s.gDatabaseVersion = readDatabaseVersion(s.gDbConnection);
        if (!IsPriorDbVersion()) {
            refusal() = {};
            return true;
        }
        refusal().failure = ConnectFailure::PriorDatabase;
        const forms::Answer answer = forms::msgBox(
            PriorVersionMessage(s.gDatabaseVersion, corvane::serverLine(s.gServerName, s.gDBName)),
            forms::Buttons::OKCancel, forms::Icon::Exclamation, QStringLiteral("Incorrect Database Version"));
        if (answer == forms::Answer::OK) {
            s.gServerName.clear();
            s.gDBName.clear();
            // The refused connection must not count as success, so the nested attempt's own
            // answer decides (a nested error keeps a connection but answers False).
            const ConnectRefusal prior = refusal();
            const bool connected = ConnectDatabase();
            // The picker given up with nothing tried: the refusal stands as the reason.
            if (!connected && refusal().failure == ConnectFailure::None) refusal() = prior;
            return connected;
        }
        s.gDbConnection.reset();
        CloseAllForms();
        return false;
    } catch (const std::exception& e) {
        forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical);
        return false;
    }
}

} // namespace rusko
