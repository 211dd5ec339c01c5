#include "corvane/servers.h"

#include "corvane/loginhistory.h"
#include "corvane/waitbox.h"
#include "platform/ado/ado.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"
#include "platform/server/servercatalogue.h"

#include <QCoreApplication>
#include <cstdio>

namespace corvane {

namespace {

void addOnce(QStringList& list, const QString& name) {
    if (name.trimmed().isEmpty()) return;
    for (const QString& s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0) return;
    list << name.trimmed();
}

// A short wait: the picker lists while the user looks at it.
constexpr int kListTimeout = 5;

ado::ConnectionPtr openQuietly(const SqlLogin& login, const QString& server, const QString& database,
                               long* failure = nullptr) {
    auto conn = ado::Connection::create();
    conn->SetConnectionTimeout(kListTimeout);
    // Named as only listing: the console restoring or renaming a database meanwhile neither asks
    // about this session nor refuses for it.
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty()) application = QStringLiteral("corvane");
    const QString text = connectionText(login, server, database)
                             .replace(QStringLiteral("connect timeout = 15"),
                                      QStringLiteral("connect timeout = %1").arg(kListTimeout)) +
                         QStringLiteral(";Application Name = ") + application + server::kListingSessionMark;
    const bool opened = conn->Open(text);
    if (failure) *failure = opened ? 0 : conn->Errors().Number();
    return opened ? conn : nullptr;
}

} // namespace

QStringList offeredServers(const QString& iniPath) {
    QStringList out;
    addOnce(out, server::LocalServer::instanceName());
    for (const QString& name : server::ServerCatalogue().names())
        addOnce(out, name);
    if (!iniPath.isEmpty())
        for (const LoginEntry& e : recentLogins(iniPath))
            addOnce(out, e.server);
    return out;
}

bool startLocalServer(const QString& server, QString* error) {
    if (!server::Credentials().isLocal(server)) return false;
    server::LocalServer local;
    if (local.isRunning()) return false;
    // Made on first use, this takes many seconds with no window of the program yet on the screen.
    const bool hadBox = waitBox() != nullptr;
    showWaitBox(kPreparingServerText);
    QCoreApplication::processEvents();
    const bool started = local.ensureRunning(error);
    if (!hadBox) hideWaitBox();
    // The user who stopped it learns why it runs again; a start another program made meanwhile
    // is that program's to tell.
    if (local.startedIt())
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(local.startedText()));
    return started;
}

QString serverLine(const QString& server, const QString& database) {
    QString where = server;
    if (server::Credentials().isLocal(server)) {
        where += QStringLiteral(" (this computer's private server)");
    } else if (const auto at = server::ServerCatalogue().resolve(server)) {
        where += QStringLiteral(" at %1 port %2").arg(at->host).arg(at->port);
    } else {
        return QStringLiteral("Server: %1, named in no line of %2. Choose a server of the list, or ask the "
                              "technician for its line of [Servers].")
            .arg(server, server::ServerCatalogue::defaultFile());
    }
    return database.isEmpty() ? QStringLiteral("Server: %1.").arg(where)
                              : QStringLiteral("Server: %1; database: %2.").arg(where, database);
}

QString startServerHint(const QString& server) {
    return server::Credentials().isLocal(server)
               ? QStringLiteral("Start it with corvane-server start")
               : QStringLiteral("Ask the technician whether it runs and whether this computer reaches it");
}

QString serverAwayText(const QString& notAnswered, const QString& server) {
    return notAnswered + QStringLiteral(" Nothing was done on it.\n") + startServerHint(server) +
           QStringLiteral(", then try again.");
}

QStringList suiteDatabases(const QString& server, const SqlLogin& login, long* failure) {
    QStringList out;
    auto catalogue = openQuietly(login, server, QStringLiteral("postgres"), failure);
    if (!catalogue && startLocalServer(server))
        catalogue = openQuietly(login, server, QStringLiteral("postgres"), failure);
    if (!catalogue) return out;
    auto rs = catalogue->Execute(QStringLiteral(
        "SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate "
        "AND datname <> 'postgres' AND has_database_privilege(datname, 'CONNECT') ORDER BY datname"));
    QStringList names;
    for (; rs && rs->State() == ado::ObjectState::Open && !rs->Eof(); rs->MoveNext())
        names << rs->Value(0).toString();
    catalogue->Close();
    for (const QString& name : names) {
        auto conn = openQuietly(login, server, name);
        if (!conn) continue;
        auto v = conn->Execute(
            QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_name = 'version' "
                           "AND table_type = 'BASE TABLE'"));
        if (v && v->State() == ado::ObjectState::Open && !v->Eof()) out << name;
        conn->Close();
    }
    return out;
}

} // namespace corvane
