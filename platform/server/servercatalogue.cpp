#include "platform/server/servercatalogue.h"

#include "platform/profile/profile.h"

#include <QFile>
#include <QSysInfo>
#include <QTextStream>

namespace server {

namespace {

// [Servers] entries in file order; names compared without regard to case.
QList<QPair<QString, QString>> readEntries(const QString& file) {
    QList<QPair<QString, QString>> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    bool inServers = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inServers = line.compare(QLatin1String("[Servers]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!inServers || eq <= 0 || line.startsWith(QLatin1Char(';'))) continue;
        out.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return out;
}

} // namespace

QString ServerCatalogue::defaultFile() {
    if (qEnvironmentVariableIsSet("CORVANE_SERVER_CATALOGUE"))
        return qEnvironmentVariable("CORVANE_SERVER_CATALOGUE");
    // The machine's servers are the same for every user.
    return profile::machineFolder() + QStringLiteral("/servers.ini");
}

ServerCatalogue::ServerCatalogue(QString file)
    : m_file(std::move(file)) {}

bool ServerCatalogue::isLocalName(const QString& serverName) {
    const QString name = serverName.trimmed().toUpper();
    const QString host = QSysInfo::machineHostName().toUpper();
    return name.isEmpty() || name == QLatin1String("(LOCAL)") || name == QLatin1String(".") ||
           name == QLatin1String("LOCALHOST") || name == host || name == LocalServer::instanceName() ||
           name == QLatin1String("(LOCAL)\\CORVANE") || name == QLatin1String(".\\CORVANE") ||
           name == QLatin1String("LOCALHOST\\CORVANE");
}

std::optional<Endpoint> ServerCatalogue::resolve(const QString& serverName) const {
    for (const auto& [name, target] : readEntries(m_file)) {
        if (name.compare(serverName.trimmed(), Qt::CaseInsensitive) != 0) continue;
        Endpoint e;
        const int colon = target.lastIndexOf(QLatin1Char(':'));
        e.host = colon > 0 ? target.left(colon) : target;
        e.port = colon > 0 ? target.mid(colon + 1).toInt() : 5432;
        if (e.port <= 0) e.port = 5432;
        return e;
    }
    if (isLocalName(serverName)) return LocalServer().endpoint();
    return std::nullopt;
}

QStringList ServerCatalogue::names() const {
    QStringList out;
    for (const auto& entry : readEntries(m_file))
        out << entry.first;
    return out;
}

} // namespace server
