#include "platform/server/servercatalogue.h"

#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>

namespace server {

namespace {

struct Entry {
    QString name, target;
    int line = 0;
};

// [Servers] entries in file order; names compared without regard to case.
QList<Entry> readEntries(const QString& file) {
    QList<Entry> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    bool inServers = false;
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inServers = line.compare(QLatin1String("[Servers]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!inServers || eq <= 0 || line.startsWith(QLatin1Char(';'))) continue;
        out.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), number});
    }
    return out;
}

} // namespace

QString ServerCatalogue::defaultFile() {
    if (qEnvironmentVariableIsSet("CORVANE_SERVER_CATALOGUE"))
        return qEnvironmentVariable("CORVANE_SERVER_CATALOGUE");
    // The machine's servers are the same for every user, and stay where the README says when a
    // program keeps its registry elsewhere: the first system folder of the configuration search
    // path (/etc/xdg).
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString system = dirs.size() > 1 ? dirs.at(1) : QStringLiteral("/etc/xdg");
    return system + QStringLiteral("/corvane/servers.ini");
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

std::optional<Endpoint> ServerCatalogue::resolve(const QString& serverName, QString* error) const {
    if (error) error->clear();
    for (const Entry& entry : readEntries(m_file)) {
        if (entry.name.compare(serverName.trimmed(), Qt::CaseInsensitive) != 0) continue;
        Endpoint e;
        const int colon = entry.target.lastIndexOf(QLatin1Char(':'));
        e.host = colon >= 0 ? entry.target.left(colon) : entry.target;
        bool ok = true;
        e.port = colon >= 0 ? entry.target.mid(colon + 1).toInt(&ok) : 5432;
        // A mistyped port would send the clerk to another server, or to none with a wrong reason.
        if (!ok || e.port < 1 || e.port > 65535 || e.host.isEmpty()) {
            if (error)
                *error =
                    QStringLiteral("Line %1 of the server catalogue %2 (\"%3=%4\") is not host:port with "
                                   "a port from 1 to 65535.")
                        .arg(entry.line)
                        .arg(m_file, entry.name, entry.target);
            return std::nullopt;
        }
        return e;
    }
    if (isLocalName(serverName)) return LocalServer().endpoint();
    return std::nullopt;
}

QStringList ServerCatalogue::names() const {
    QStringList out;
    for (const Entry& entry : readEntries(m_file))
        out << entry.name;
    return out;
}

} // namespace server
